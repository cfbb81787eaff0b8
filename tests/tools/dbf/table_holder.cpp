// The second process of the tool's sharing tests, built on the engine:
//   dbf_tool_table_holder open FILE        holds FILE open shared until its standard input ends
//   dbf_tool_table_holder guard FILE MS    holds it open and also takes the append guard (the
//                                          lock of page 0) for MS milliseconds
// It prints "ready" once it holds what was asked for.
#include "dbf/dbf_file.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "guard") == 0 && argc < 4)) {
        std::fprintf(stderr, "usage: %s open|guard FILE [MS]\n", argv[0]);
        return 2;
    }
    try {
        dbf::DbfFile file;
        file.setFileName(argv[2]);
        file.setMode(dbf::pfReadWriteOpen);
        file.open();
        const bool guard = std::strcmp(argv[1], "guard") == 0;
        if (guard && !file.lockPage(0, false)) {
            std::fprintf(stderr, "cannot take the append guard\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        if (guard) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[3])));
            file.unlockPage(0);
        }
        char buffer[256];
        while (::read(0, buffer, sizeof buffer) > 0) {
        }
        file.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
