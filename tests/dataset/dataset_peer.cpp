// A second program using a table at the same time as the tests: it reads one command a line on
// standard input and answers one line, "ok ..." or "error <message>".
//   open PATH [exclusive]   open the table (shared unless exclusive)
//   edit RECNO              go to the row with that physical number and start editing it
//   set FIELD TEXT          assign a field's text
//   post | cancel | close
//   append NAME DD [AMOUNT] append a row and post it
//   count                   answer the record count
//   deleteindex NAME        remove an index (a tag of the production index)
//   replacefile PATH        put a copy of the file in its place under its name (a new file)
//   removefile PATH         delete the file
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "dataset/dbf_table.h"

int main() {
    std::cout.setf(std::ios::unitbuf);
    dataset::DbfTable table("PEER");
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        try {
            std::string answer;
            if (command == "open") {
                std::string path, mode;
                words >> path >> mode;
                table.setTableName(path);
                table.setExclusive(mode == "exclusive");
                table.open();
            } else if (command == "edit") {
                int recNo = 0;
                words >> recNo;
                table.setPhysicalRecNo(recNo);
                table.edit();
            } else if (command == "set") {
                std::string field, text;
                words >> field >> text;
                table.fieldByName(field).setAsString(text);
            } else if (command == "post") {
                table.post();
            } else if (command == "cancel") {
                table.cancel();
            } else if (command == "close") {
                table.close();
            } else if (command == "append") {
                std::string name, days, amount;
                words >> name >> days >> amount;
                table.append();
                table.fieldByName("NAME").setAsString(name);
                table.fieldByName("DD").setAsString(days);
                if (!amount.empty()) table.fieldByName("AMOUNT").setAsString(amount);
                table.post();
                answer = " " + std::to_string(table.physicalRecNo());
            } else if (command == "count") {
                answer = " " + std::to_string(table.recordCount());
            } else if (command == "deleteindex") {
                std::string name;
                words >> name;
                table.deleteIndex(name);
            } else if (command == "replacefile") {
                std::string path;
                words >> path;
                std::filesystem::copy_file(path, path + ".new");
                std::filesystem::rename(path + ".new", path);
            } else if (command == "removefile") {
                std::string path;
                words >> path;
                std::filesystem::remove(path);
            } else {
                throw std::runtime_error("unknown command " + command);
            }
            std::cout << "ok" << answer << "\n";
        } catch (const std::exception& e) {
            std::cout << "error " << e.what() << "\n";
        }
    }
    return 0;
}
