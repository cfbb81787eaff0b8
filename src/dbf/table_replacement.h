// Putting a rebuilt table and its memo file in place of the old pair. A table's records hold block
// numbers of its own memo file, so the two must always be replaced together; but two files cannot
// be renamed in one step. The replacement is therefore written down first, in a journal beside
// the table ("<table>.replace") that is durable before the first rename, and every open of the
// table finishes a replacement that a crash interrupted before it reads anything. At any moment
// the files on disk are the old pair, or the old and the new files with the journal that turns
// them into the new pair, or the new pair.
#pragma once

#include <string>
#include <vector>

namespace dbf {

struct FileMove {
    std::string from;
    std::string to;
};

// Moves the files into place in the given order (each move within the table's folder; the
// table's own move last). A single move is one rename and needs no journal. Raises DbfError when
// a move fails; a journal written by then stays, so the next open finishes the work.
void replaceTableFiles(const std::string& tableName, const std::vector<FileMove>& moves);

// Finishes a replacement of tableName's files that was interrupted; nothing when there is none.
// A rebuild that was interrupted before its replacement was decided (see RebuildJournal) is
// abandoned instead: its temporary files and its journal are removed. Raises DbfError when a
// file cannot be moved.
void completeInterruptedReplacement(const std::string& tableName);

// Whether a replacement of tableName's files has been decided and not yet finished.
bool replacementDecided(const std::string& tableName);

// The journal of a rebuild in progress: before the rebuild makes its temporary files it writes
// their names in the table's journal and holds a lock on it for as long as it lives. An open
// that finds such a journal unlocked (its writer died) removes the files and the journal. Once
// the replacement is decided its journal takes the name; the rebuild's own goes when it ends.
class RebuildJournal {
public:
    // Raises DbfError when the journal cannot be written.
    RebuildJournal(const std::string& tableName, const std::vector<std::string>& temporaries);
    ~RebuildJournal();
    RebuildJournal(const RebuildJournal&) = delete;
    RebuildJournal& operator=(const RebuildJournal&) = delete;

    // The rebuild's files are in place (their moves durable): the journal then goes without a
    // sync of its folder.
    void finish();

private:
    std::string m_name;
    int m_fd = -1;
    bool m_finished = false;
};

// The journal's name for a table.
std::string replacementJournalName(const std::string& tableName);

// For crash tests: called at each step of a replacement of several files: 0 before its journal
// is written (the rebuild's journal is there), 1 once it is durable, then after each move (2, 3,
// ...), the last before the journal goes. A replacement of the table alone calls it once, with
// 2, when its move is durable (the rebuild's journal is still there).
using ReplacementStepHook = void (*)(int step);
void setReplacementStepHook(ReplacementStepHook hook);

// Forces the names in the folder of fileName (created, renamed, removed) to stable storage.
void syncFolderOf(const std::string& fileName);

}  // namespace dbf
