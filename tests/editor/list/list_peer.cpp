// A second program holding a list file while the tests work on it: one command a line on
// standard input, one answer line ("ok" or "error <message>") on standard output.
//   open PATH     open the table shared (PATH is the rest of the line)
//   lock RECNO    go to the row with that physical number and start editing it (its lock held)
//   cancel        end the edit
//   close         close the table
#include <iostream>
#include <sstream>
#include <string>

#include "dataset/dbf_table.h"

int main() {
    std::cout.setf(std::ios::unitbuf);
    dataset::DbfTable table("PEER");
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
        try {
            if (command == "open") {
                table.setTableName(argument);
                table.open();
            } else if (command == "lock") {
                table.setPhysicalRecNo(std::stoi(argument));
                table.edit();
            } else if (command == "cancel") {
                table.cancel();
            } else if (command == "close") {
                table.close();
            } else {
                throw std::runtime_error("unknown command " + command);
            }
            std::cout << "ok\n";
        } catch (const std::exception& e) {
            std::cout << "error " << e.what() << "\n";
        }
    }
    return 0;
}
