// The second process of the engine tests: opens a table the way another copy of the program
// would and locks, holds or appends on command, reporting on standard output line by line.
//   hold FILE                  open shared; "open"; wait for end of input
//   lockpage FILE PAGE         lock page PAGE of the paged file; "locked"/"refused"; a line
//                              "release" unlocks ("released"); end of input ends
//   lockrecord FILE RECNO      lock the record for editing; "locked" or "error MSG"; wait
//   append FILE COUNT TAG      append COUNT records (C field 1: TAG-i, N field 2: i), trying an
//                              append refused with "Record locked." again; "done RETRIES"
//   fulldisk FILE LIMIT MODE   with files limited to LIMIT bytes and SIGXFSZ ignored, append
//                              until a write fails (MODE shared or exclusive); "error MSG",
//                              "appended N", then "closed" or "close-error MSG"
//   pack FILE LIMIT            pack the table exclusively with files limited to LIMIT bytes
//                              (0: no limit); "packed N" or "error MSG"
//   appendmemos FILE COUNT TAG append COUNT records (C field 1: TAG-i, memo field 2: memoText
//                              of TAG-i), retrying refused appends; "done"
//   lockmemo FILE              open shared and lock the memo file's header block; "locked" or
//                              "refused"; end of input ends
//   packcrash FILE STEP        pack exclusively and die at step STEP of putting the rebuilt
//                              table and memo file in place (see table_replacement.h)
//   packkilled FILE LIMIT      pack exclusively, killed (SIGXFSZ) by the first write past LIMIT
//                              bytes, while the copy is made
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/field_value.h"
#include "dbf/table_replacement.h"
#include "memo_text.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace dbf;

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

void waitForEndOfInput()
{
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

int hold(const std::string& file)
{
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfReadWriteOpen);
    table.open();
    say("open");
    waitForEndOfInput();
    table.close();
    return 0;
}

int lockPage(const std::string& file, int page)
{
    PagedFile paged;
    paged.setFileName(file);
    paged.setMode(pfReadWriteOpen);
    paged.openFile();
    say(paged.lockPage(page, false) ? "locked" : "refused");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "release") {
            paged.unlockPage(page);
            say("released");
        }
    }
    return 0;
}

int lockRecord(const std::string& file, int recNo)
{
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfReadWriteOpen);
    table.open();
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.readRecord(recNo, image.data());
    try {
        table.lockRecord(recNo, image.data(), false);
        say("locked");
    } catch (const DbfError& e) {
        say(std::string("error ") + e.what());
    }
    waitForEndOfInput();
    return 0;
}

int append(const std::string& file, int count, const std::string& tag)
{
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfReadWriteOpen);
    table.open();
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    long retries = 0;
    for (int i = 1; i <= count; ++i) {
        table.initRecord(image.data());
        writeFieldValue(table, 0, tag + "-" + std::to_string(i), image.data());
        writeFieldValue(table, 1, static_cast<std::int64_t>(i), image.data());
        for (;;) {
            try {
                table.insert(image.data());
                break;
            } catch (const DbfError& e) {
                if (std::string(e.what()) != "Record locked.") throw;
                ++retries;
                std::this_thread::sleep_for(std::chrono::microseconds(200 + (retries % 7) * 100));
            }
        }
    }
    table.close();
    say("done " + std::to_string(retries));
    return 0;
}

int fullDisk(const std::string& file, long limit, const std::string& mode)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit bound{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &bound) != 0) return 3;
    DbfFile table;
    table.setFileName(file);
    table.setMode(mode == "exclusive" ? pfExclusiveOpen : pfReadWriteOpen);
    table.open();
    table.updateLock();
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    int appended = 0;
    try {
        for (int i = 1; i <= 100000; ++i) {
            table.initRecord(image.data());
            writeFieldValue(table, 0, "row-" + std::to_string(i), image.data());
            writeFieldValue(table, 1, static_cast<std::int64_t>(i), image.data());
            table.insert(image.data());
            ++appended;
        }
    } catch (const std::exception& e) {
        say(std::string("error ") + e.what());
    }
    say("appended " + std::to_string(appended));
    try {
        table.close();
        say("closed");
    } catch (const std::exception& e) {
        say(std::string("close-error ") + e.what());
    }
    return 0;
}

int pack(const std::string& file, long limit)
{
    if (limit > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit bound{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_FSIZE, &bound) != 0) return 3;
    }
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfExclusiveOpen);
    table.open();
    table.updateLock();
    try {
        table.restructureTable(nullptr, true);
        say("packed " + std::to_string(table.recordCount()));
    } catch (const std::exception& e) {
        say(std::string("error ") + e.what());
    }
    table.close();
    return 0;
}

// Packs with files limited to LIMIT bytes and SIGXFSZ left as it is: the process is killed by
// the first write past the limit, in the middle of copying the table.
int packKilled(const std::string& file, long limit)
{
    rlimit bound{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &bound) != 0) return 3;
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfExclusiveOpen);
    table.open();
    table.updateLock();
    table.restructureTable(nullptr, true);
    say("packed " + std::to_string(table.recordCount()));
    return 0;
}

int appendMemos(const std::string& file, int count, const std::string& tag)
{
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfReadWriteOpen);
    table.open();
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    for (int i = 1; i <= count; ++i) {
        const std::string key = tag + "-" + std::to_string(i);
        table.initRecord(image.data());
        writeFieldValue(table, 0, key, image.data());
        table.writeMemoField(1, test::memoText(key), image.data());
        for (;;) {
            try {
                table.insert(image.data());
                break;
            } catch (const DbfError& e) {
                if (std::string(e.what()) != "Record locked.") throw;
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        }
    }
    table.close();
    say("done");
    return 0;
}

int lockMemo(const std::string& file)
{
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfReadWriteOpen);
    table.open();
    say(table.memoFile() != nullptr && table.memoFile()->lockPage(0, false) ? "locked" : "refused");
    waitForEndOfInput();
    return 0;
}

int crashStep = -1;

int packCrash(const std::string& file, int step)
{
    crashStep = step;
    setReplacementStepHook([](int number) {
        if (number == crashStep) ::_exit(42);
    });
    DbfFile table;
    table.setFileName(file);
    table.setMode(pfExclusiveOpen);
    table.open();
    table.restructureTable(nullptr, true);
    say("packed " + std::to_string(table.recordCount()));
    table.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    const std::string command = argv[1];
    const std::string file = argv[2];
    try {
        if (command == "hold") return hold(file);
        if (command == "lockpage" && argc == 4) return lockPage(file, std::stoi(argv[3]));
        if (command == "lockrecord" && argc == 4) return lockRecord(file, std::stoi(argv[3]));
        if (command == "append" && argc == 5) return append(file, std::stoi(argv[3]), argv[4]);
        if (command == "fulldisk" && argc == 5) return fullDisk(file, std::stol(argv[3]), argv[4]);
        if (command == "pack" && argc == 4) return pack(file, std::stol(argv[3]));
        if (command == "packkilled" && argc == 4) return packKilled(file, std::stol(argv[3]));
        if (command == "appendmemos" && argc == 5) return appendMemos(file, std::stoi(argv[3]), argv[4]);
        if (command == "lockmemo") return lockMemo(file);
        if (command == "packcrash" && argc == 4) return packCrash(file, std::stoi(argv[3]));
    } catch (const std::exception& e) {
        say(std::string("failed ") + e.what());
        return 1;
    }
    return 2;
}
