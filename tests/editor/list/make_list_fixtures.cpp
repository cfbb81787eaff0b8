// Writes the list pairs that stand in, in tests/fixtures, for lists of other programs whose files
// we may not copy: the same columns, widths and header bytes, with invented data.
//
//   make_list_fixtures DIR
//
// DIR/list-other-program/   a list pair of another program in the 1403+ template layout (month 7
//                           of 1404, three workers), with the defects that program writes;
// DIR/list-empty-template/  the insurer's empty template: the same layout without any row, not
//                           even the header's.
// scripts/make-list-fixtures.sh runs it over tests/fixtures; a test checks that it still writes
// exactly the committed files.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "codecs/iran_system.h"
#include "editor/list/list_generator.h"

namespace {

using editor::FieldValues;

std::string persian(std::string_view text) { return codecs::unicodeToIranSystem(text); }

// The program's Iran System encoder writes the alef after a reh in its joined form (0x91), where
// the isolated form (0x90) belongs: "ايراني" as it stores it.
std::string iranianAsThatProgramWritesIt() {
    std::string stored = persian("ايراني");
    const std::size_t alef = stored.find('\x90');
    if (alef != std::string::npos && alef > 0) stored[alef] = '\x91';
    return stored;
}

struct Worker {
    const char* insuranceNumber;
    const char* firstName;
    const char* familyName;
    const char* fatherName;
    const char* nationalCode;
    const char* birth;
    const char* sex;
    int days;
    std::int64_t daily;
    std::int64_t seniority;
    std::int64_t allowance;
    std::int64_t otherBenefits;
};

// Invented workers. The first has 31 days in month 7, which has 30: that program does not clamp.
constexpr Worker kWorkers[] = {
    {"31415926", "علي", "مرادي", "حسين", "4488123058", "13650515", "مرد", 31, 1'600'000, 94'000, 5'000'000, 0},
    {"27182818", "زهرا", "كريمي", "", "1029384754", "13700823", "زن", 30, 1'450'000, 0, 0, 4'000'000},
    {"16180339", "مهدي", "رستمي", "رضا", "5566770010", "13680210", "مرد", 30, 1'900'000, 94'000, 5'000'000, 1'000'000},
};

FieldValues worker(const Worker& w) {
    FieldValues v;
    v["DSW_ID"] = std::string("4455667788");
    v["DSW_YY"] = std::int64_t{4};
    v["DSW_MM"] = std::int64_t{7};
    v["DSW_LISTNO"] = std::string("140407001");
    v["DSW_ID1"] = std::string(w.insuranceNumber);
    v["DSW_FNAME"] = persian(w.firstName);
    v["DSW_LNAME"] = persian(w.familyName);
    if (*w.fatherName != '\0') v["DSW_DNAME"] = persian(w.fatherName);
    v["DSW_IDNO"] = std::string(w.insuranceNumber).substr(0, 4);
    v["DSW_IDPLC"] = persian("تهران");
    v["DSW_IDATE"] = std::string("13900101");
    v["DSW_BDATE"] = std::string(w.birth);
    v["DSW_SEX"] = persian(w.sex);
    v["DSW_NAT"] = iranianAsThatProgramWritesIt();
    v["DSW_OCP"] = persian("كارگر ساده");
    v["DSW_SDATE"] = std::string("14040701");
    const std::int64_t monthly = (w.daily + w.seniority) * w.days;
    const std::int64_t benefits = w.allowance + w.otherBenefits;
    v["DSW_DD"] = std::int64_t{w.days};
    v["DSW_ROOZ"] = w.daily;
    v["DSW_MAH"] = monthly;
    v["DSW_MAZ"] = benefits;
    v["DSW_MASH"] = monthly + benefits;
    v["DSW_TOTL"] = monthly + benefits;
    v["DSW_BIME"] = (monthly + benefits) * 7 / 100;
    v["DSW_PRATE"] = std::int64_t{0};
    v["DSW_JOB"] = std::string("931301");
    v["PER_NATCOD"] = std::string(w.nationalCode);
    v["DSW_INC"] = w.seniority;
    v["DSW_SPOUSE"] = w.allowance;
    return v;
}

FieldValues header() {
    FieldValues h;
    h["DSK_ID"] = std::string("4455667788");
    h["DSK_NAME"] = persian("شركت نمونه پارس");
    h["DSK_FARM"] = persian("مريم احمدي");
    h["DSK_ADRS"] = persian("تهران خيابان آزادي");
    h["DSK_KIND"] = std::int64_t{1};
    h["DSK_YY"] = std::int64_t{4};
    h["DSK_MM"] = std::int64_t{7};
    h["DSK_LISTNO"] = std::string("140407001");
    h["DSK_DISC"] = persian("ليست مهر");
    h["DSK_BIMH"] = std::int64_t{0};
    return h;
}

// The header's last-update date as that program leaves it: the year as year % 100.
void setHeaderDate(const std::filesystem::path& file, int year, int month, int day) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(1);
    const char date[3] = {static_cast<char>(year), static_cast<char>(month), static_cast<char>(day)};
    out.write(date, sizeof date);
    if (!out) throw std::runtime_error("cannot write the header date of " + file.string());
}

// The template's files end with the end-of-file byte right after the header.
void appendEndOfFileMark(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out.put('\x1A');
    if (!out) throw std::runtime_error("cannot end " + file.string());
}

void writeOtherProgramsList(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    editor::ListContents list{header(), {}};
    for (const Worker& w : kWorkers) list.workers.push_back(worker(w));
    editor::setHeaderTotals(list);
    // Its header columns are shifted against their names, and it leaves the shares out.
    list.header["DSK_RATE"] = std::int64_t{30000};
    list.header["DSK_PRATE"] = std::int64_t{7};
    list.header["MON_PYM"] = std::string("407");
    list.header["DSK_TKOSO"] = std::int64_t{0};
    list.header["DSK_BIC"] = std::int64_t{0};
    const editor::ListFileShape shape{.columns = editor::ListColumns::Template1403};
    editor::writeListFiles(folder.string() + "/", shape, list.header, list.workers);
    for (const char* name : {"DSKKAR00.DBF", "DSKWOR00.DBF"}) setHeaderDate(folder / name, 25, 11, 23);
}

void writeEmptyTemplate(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const editor::ListFileShape shape{
        .columns = editor::ListColumns::Template1403, .headerName = "dskkar00.dbf", .workerName = "dskwor00.dbf"};
    const auto none = [](int, FieldValues&) {};
    editor::writeListTable(folder.string() + "/", shape.headerName, shape, editor::ListTable::Header, 0, none);
    editor::writeListTable(folder.string() + "/", shape.workerName, shape, editor::ListTable::Worker, 0, none);
    setHeaderDate(folder / shape.headerName, 7, 8, 8);
    setHeaderDate(folder / shape.workerName, 10, 10, 9);
    for (const std::string& name : {shape.headerName, shape.workerName}) appendEndOfFileMark(folder / name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_list_fixtures DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        writeOtherProgramsList(root / "list-other-program");
        writeEmptyTemplate(root / "list-empty-template");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_list_fixtures: " << error.what() << "\n";
        return 1;
    }
}
