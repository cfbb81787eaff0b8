// Pairing of the two files of an insurance list: from the file the user chose, the name of its
// partner (DSKWOR workers <-> DSKKAR header) in the same folder, and the checks that both exist.
// Plain C++ on UTF-8 paths, without any window, so the rules are tested as tables.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// The bare file names of a pair, derived from the bare name of the chosen file.
struct ListFileNames {
    std::string headerName;
    std::string workerName;
};

// A name holding "DSKWOR" (in any letter case) is the worker file and every occurrence becomes
// "DSKKAR" for the header; any other name is the header file and every "DSKKAR" becomes
// "DSKWOR" (so a name with neither stem pairs with itself). The rest of the name keeps its case.
ListFileNames deriveListFileNames(std::string_view bareName);

// Whether a bare file name holds either stem (in any letter case): a file of some list.
bool namesListFile(std::string_view bareName);

// What the editor opens once both files are there.
struct ListFilePair {
    std::string folder;      // up to and including the last "/"
    std::string headerName;  // bare names as they are on disk
    std::string workerName;

    bool operator==(const ListFilePair&) const = default;
};

enum class PairingStatus { ChosenFileMissing, HeaderMissing, WorkerMissing, Paired };

struct PairingOutcome {
    PairingStatus status = PairingStatus::ChosenFileMissing;
    ListFilePair pair;    // the pair when Paired
    std::string message;  // what to tell the user when a partner is missing; empty otherwise
};

// The missing-file messages, completed by the bare file name on the next line.
inline constexpr std::string_view kHeaderMissingMessage = "فايل ليست ماهانه وجود ندارد.\r\n";
inline constexpr std::string_view kWorkerMissingMessage = "فايل ليست ريز كاركرد وجود ندارد.\r\n";

// Pairs the chosen file with its partner and checks that both exist. Lists often come from
// systems whose file names ignore letter case: a derived name that is not on disk as written is
// found in any letter case, and the pair carries the name as it is on disk.
PairingOutcome pairListFiles(const std::string& listFileName);

}  // namespace editor
