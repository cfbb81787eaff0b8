// Pairing of the list files: derived names as a table, then the existence checks on real files.
#include "editor/list/list_pairing.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace editor {
namespace {

using test::TempFolder;

// The stem found in the chosen name is replaced everywhere, in any letter case, by the other stem
// in upper case, and the rest of the name is kept as written. A worker stem takes precedence, and
// a name with neither stem, or only part of one, is both files.
TEST(ListPairing, DerivesThePartnerName) {
    struct Case { const char* chosen; const char* header; const char* worker; };
    const Case cases[] = {
        {"DSKWOR00.DBF", "DSKKAR00.DBF", "DSKWOR00.DBF"},
        {"DSKKAR00.DBF", "DSKKAR00.DBF", "DSKWOR00.DBF"},
        {"dskwor00.dbf", "DSKKAR00.dbf", "dskwor00.dbf"},       // the stem goes in as written
        {"dskkar00.dbf", "dskkar00.dbf", "DSKWOR00.dbf"},
        {"DsKwOr12.Dbf", "DSKKAR12.Dbf", "DsKwOr12.Dbf"},
        {"DSKWOR_dskwor.DBF", "DSKKAR_DSKKAR.DBF", "DSKWOR_dskwor.DBF"},  // every occurrence
        {"DSKKAR_dskkar.DBF", "DSKKAR_dskkar.DBF", "DSKWOR_DSKWOR.DBF"},
        {"DSKWORDSKKAR.DBF", "DSKKARDSKKAR.DBF", "DSKWORDSKKAR.DBF"},    // the worker stem decides
        {"list.dbf", "list.dbf", "list.dbf"},                   // neither stem: the file is both
        {"ليست DSKWOR 1403.DBF", "ليست DSKKAR 1403.DBF", "ليست DSKWOR 1403.DBF"},
        {"DSKWO.DBF", "DSKWO.DBF", "DSKWO.DBF"},
    };
    for (const Case& c : cases) {
        // The chosen name always comes back unchanged on its own side of the pair.
        const ListFileNames names = deriveListFileNames(c.chosen);
        EXPECT_EQ(names.headerName, c.header) << c.chosen;
        EXPECT_EQ(names.workerName, c.worker) << c.chosen;
    }
}

TEST(ListPairing, BothFilesPresentGiveThePair) {
    // The folder name has Persian letters and a space, so paths beyond ASCII are covered.
    TempFolder dir("ليست بيمه 1403");
    dir.touch("DSKWOR00.DBF");
    dir.touch("DSKKAR00.DBF");
    // Choosing either file of the pair gives the same result.
    for (const char* chosen : {"DSKWOR00.DBF", "DSKKAR00.DBF"}) {
        const PairingOutcome outcome = pairListFiles(dir.file(chosen));
        EXPECT_EQ(outcome.status, PairingStatus::Paired) << chosen;
        // The pair holds the folder and the two bare names, header first; on success the message
        // stays empty.
        EXPECT_EQ(outcome.pair, (ListFilePair{dir.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF"})) << chosen;
        EXPECT_TRUE(outcome.message.empty());
    }
}

TEST(ListPairing, MissingFilesAreReportedWithTheBareName) {
    struct Case {
        const char* name;
        std::vector<const char*> present;
        const char* chosen;
        PairingStatus status;
        const char* message;
    };
    // A missing partner is reported by a message that ends with CR LF and the derived bare name,
    // never a path. A missing chosen file gives an empty message.
    const Case cases[] = {
        {"header missing", {"DSKWOR00.DBF"}, "DSKWOR00.DBF", PairingStatus::HeaderMissing,
         "فايل ليست ماهانه وجود ندارد.\r\nDSKKAR00.DBF"},
        {"worker missing", {"DSKKAR00.DBF"}, "DSKKAR00.DBF", PairingStatus::WorkerMissing,
         "فايل ليست ريز كاركرد وجود ندارد.\r\nDSKWOR00.DBF"},
        {"lower-case worker, header missing", {"dskwor00.dbf"}, "dskwor00.dbf", PairingStatus::HeaderMissing,
         "فايل ليست ماهانه وجود ندارد.\r\nDSKKAR00.dbf"},
        {"chosen file gone", {"DSKKAR00.DBF"}, "DSKWOR00.DBF", PairingStatus::ChosenFileMissing, ""},
        {"chosen name is a folder", {}, "sub", PairingStatus::ChosenFileMissing, ""},
    };
    for (const Case& c : cases) {
        TempFolder dir("a folder");
        for (const char* f : c.present) dir.touch(f);
        // A sub folder exists in every case, so a chosen name that is a folder counts as a missing
        // file.
        std::filesystem::create_directory(dir.file("sub"));
        const PairingOutcome outcome = pairListFiles(dir.file(c.chosen));
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        // Every failure leaves the pair at its default value.
        EXPECT_EQ(outcome.pair, ListFilePair{}) << c.name;  // nothing to open
    }
}

// The derived header name would be DSKKAR00.dbf, yet the lower-case file on disk is returned, so
// the partner is looked up without regard to letter case.
TEST(ListPairing, PartnerIsFoundInAnyLetterCase) {
    TempFolder dir;
    dir.touch("dskwor00.dbf");
    dir.touch("dskkar00.dbf");
    const PairingOutcome fromWorker = pairListFiles(dir.file("dskwor00.dbf"));
    EXPECT_EQ(fromWorker.status, PairingStatus::Paired);
    EXPECT_EQ(fromWorker.pair, (ListFilePair{dir.folder(), "dskkar00.dbf", "dskwor00.dbf"}));
    const PairingOutcome fromHeader = pairListFiles(dir.file("dskkar00.dbf"));
    EXPECT_EQ(fromHeader.pair, (ListFilePair{dir.folder(), "dskkar00.dbf", "dskwor00.dbf"}));
}

// Where names that differ only in case can exist side by side, the file spelled exactly as derived
// is taken.
TEST(ListPairing, ExactSpellingWinsOverOtherCases) {
    TempFolder dir;
    dir.touch("DSKWOR00.DBF");
    dir.touch("dskkar00.DBF");
    dir.touch("DSKKAR00.DBF");
    EXPECT_EQ(pairListFiles(dir.file("DSKWOR00.DBF")).pair.headerName, "DSKKAR00.DBF");
}

TEST(ListPairing, NameWithNeitherStemIsBothFiles) {
    // A name without either stem pairs with itself, here in a folder whose name has spaces.
    TempFolder dir("پوشه با فاصله");
    dir.touch("list.dbf");
    const PairingOutcome outcome = pairListFiles(dir.file("list.dbf"));
    EXPECT_EQ(outcome.status, PairingStatus::Paired);
    EXPECT_EQ(outcome.pair, (ListFilePair{dir.folder(), "list.dbf", "list.dbf"}));
}

}  // namespace
}  // namespace editor
