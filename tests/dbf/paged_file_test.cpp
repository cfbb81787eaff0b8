// Paged file: modes, record count from the file length, the window, byte-range locks against a
// second process, and exclusive access.
#include "dbf/dbf_error.h"
#include "dbf/paged_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace dbf {
namespace {

using test::ChildProcess;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Sizes the tests' files use: a header of kHeader bytes followed by records of kRecord bytes each.
constexpr int kHeader = 129;
constexpr int kRecord = 24;

// Record i is kRecord copies of first + i, so records(3) is three 24-byte runs of 'a', 'b' and
// 'c', and each record can be recognised by its letter.
std::string records(int count, char first = 'a')
{
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += std::string(kRecord, static_cast<char>(first + i));
    return bytes;
}

// A file of a header, records and an end-of-file byte, opened as pages after the header.
void openTable(PagedFile& file, const std::string& name, PagedFileMode mode)
{
    // The sizes are set after the open; the record count then comes from the file length and these
    // two sizes.
    file.setFileName(name);
    file.setMode(mode);
    file.openFile();
    file.setRecordSize(kRecord);
    file.setHeaderSize(kHeader);
}

TEST(PagedFileModes, CreateAndShareFollowTheModeTable)
{
    struct Case {
        PagedFileMode mode;
        bool creates;
        bool shared;
    };
    // Only the Create modes make a file, and only the read-write and read-only modes share. pfNone
    // and the memory and exclusive modes pass the exclusive check.
    const Case cases[] = {
        {pfNone, false, false},           {pfMemoryCreate, true, false},
        {pfMemoryOpen, false, false},     {pfExclusiveCreate, true, false},
        {pfExclusiveOpen, false, false},  {pfReadWriteCreate, true, true},
        {pfReadWriteOpen, false, true},   {pfReadOnly, false, true},
    };
    for (const Case& c : cases) {
        PagedFile file;
        file.setMode(c.mode);
        EXPECT_EQ(file.fileCreated(), c.creates) << c.mode;
        EXPECT_EQ(file.isSharedAccess(), c.shared) << c.mode;
        if (c.shared) {
            try {
                file.checkExclusiveAccess();
                ADD_FAILURE() << "shared mode passed the exclusive check";
            } catch (const DbfError& e) {
                EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
            }
        } else {
            EXPECT_NO_THROW(file.checkExclusiveAccess());
        }
    }
}

TEST(PagedFileOpen, MissingFileIsCreatedOnlyWithAutoCreate)
{
    TempDir dir;
    const std::string name = dir.file("new.dbf");
    PagedFile plain;
    plain.setFileName(name);
    plain.setMode(pfReadWriteOpen);
    try {
        plain.openFile();
        ADD_FAILURE() << "opened a missing file";
    } catch (const PagedFileError& e) {
        // The error message quotes the full path.
        EXPECT_EQ(std::string(e.what()), "Open: file not found: \"" + name + "\".");
    }
    // A failed open leaves the object inactive.
    EXPECT_FALSE(plain.active());

    PagedFile created;
    created.setFileName(name);
    created.setMode(pfReadWriteOpen);
    created.setAutoCreate(true);
    created.openFile();
    EXPECT_EQ(created.mode(), pfReadWriteCreate);
    // The file made by auto-create is empty.
    EXPECT_EQ(readFile(name), "");
    created.closeFile();
    EXPECT_EQ(created.mode(), pfReadWriteOpen);  // back to the mode it was opened with
}

TEST(PagedFileOpen, CreatingModeEmptiesAnExistingFile)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    // A creating mode truncates the existing contents.
    writeFile(name, "old contents");
    PagedFile file;
    file.setFileName(name);
    file.setMode(pfExclusiveCreate);
    file.openFile();
    file.closeFile();
    EXPECT_EQ(readFile(name), "");
}

TEST(PagedFileRecords, CountComesFromTheFileLength)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    // 129 header bytes, three 24-byte records and one end-of-file byte make 202 bytes, which
    // yields a count of 3.
    writeFile(name, std::string(kHeader, 'H') + records(3) + "\x1A");
    PagedFile file;
    openTable(file, name, pfReadWriteOpen);
    EXPECT_EQ(file.recordCount(), 3);  // the trailing end-of-file byte is no record
    EXPECT_TRUE(file.isRecordPresent(0));
    EXPECT_TRUE(file.isRecordPresent(3));
    EXPECT_FALSE(file.isRecordPresent(4));
    // Page 0 maps to offset 0 and page n to the header plus n - 1 records, so page 2 starts at 129
    // + 24 = 153.
    EXPECT_EQ(file.calcPageOffset(0), 0);
    EXPECT_EQ(file.calcPageOffset(2), kHeader + kRecord);

    file.setRecordCount(2);
    EXPECT_EQ(file.recordCount(), 2);
    // Cutting to two records truncates the file to 129 + 2 * 24 = 177 bytes; no end-of-file byte
    // is written back.
    EXPECT_EQ(readFile(name).size(), 177u);
    EXPECT_EQ(readFile(name), std::string(kHeader, 'H') + records(2));
}

TEST(PagedFileRecords, SharedOpenerSeesRecordsAppendedElsewhere)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    writeFile(name, std::string(kHeader, 'H') + records(2));
    PagedFile reader;
    openTable(reader, name, pfReadWriteOpen);
    ASSERT_EQ(reader.recordCount(), 2);
    {
        PagedFile writer;
        openTable(writer, name, pfReadWriteOpen);
        // The second opener writes record 3 one past the end; leaving the block destroys it, which
        // closes it before the reader looks.
        writer.writeRecord(3, records(1, 'z').data());
    }
    // The shared reader takes its count from the current file length, so it sees the new record
    // without reopening.
    EXPECT_EQ(reader.recordCount(), 3);
    std::string record(kRecord, ' ');
    EXPECT_EQ(reader.readRecord(3, record.data()), kRecord);
    EXPECT_EQ(record, records(1, 'z'));
    // A read past the last record returns 0 bytes instead of throwing.
    EXPECT_EQ(reader.readRecord(4, record.data()), 0);
}

TEST(PagedFileWindow, SequentialWritesWaitForTheWindowAndJumpsWriteInPlace)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    const std::string original = std::string(kHeader, 'H') + records(5);
    writeFile(name, original);
    PagedFile file;
    openTable(file, name, pfExclusiveOpen);
    // With buffering ahead on, sequential writes are held in memory.
    file.setBufferAhead(true);

    std::string record(kRecord, ' ');
    ASSERT_EQ(file.readRecord(3, record.data()), kRecord);  // the window now starts at record 3
    EXPECT_EQ(record, records(1, 'c'));
    file.writeRecord(3, records(1, 'X').data());
    file.writeRecord(4, records(1, 'Y').data());
    // Record 6 lies one past the five on disk. Writing it extends the window and the count, yet
    // the file is still unchanged.
    file.writeRecord(6, records(1, 'Z').data() - 0);  // continues the window past the end
    EXPECT_EQ(readFile(name), original) << "no write before the window is flushed";
    EXPECT_EQ(file.recordCount(), 6);

    file.writeRecord(1, records(1, 'W').data());  // before the window: flushes it, then in place
    const std::string afterJump = readFile(name);
    // The jump put the window's records on disk: 3 and 4 at header + 2 records, and 6 at header +
    // 5 records.
    EXPECT_EQ(afterJump.substr(kHeader + 2 * kRecord, 2 * kRecord), records(1, 'X') + records(1, 'Y'));
    EXPECT_EQ(afterJump.substr(kHeader + 5 * kRecord, kRecord), records(1, 'Z'));

    file.closeFile();
    const std::string final = readFile(name);
    EXPECT_EQ(final.substr(kHeader, kRecord), records(1, 'W'));
    // The final length is the header plus six records, with no end-of-file byte.
    EXPECT_EQ(final.size(), static_cast<std::size_t>(kHeader + 6 * kRecord));
}

TEST(PagedFileHeader, SharedModesWriteTheHeaderAtOnceExclusiveOnClose)
{
    TempDir dir;
    // Both modes run the same steps; they differ only in when the header reaches the file.
    for (const PagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
        const std::string name = dir.file("h" + std::to_string(mode) + ".dbf");
        writeFile(name, std::string(8, 'H'));
        PagedFile file;
        file.setFileName(name);
        file.setMode(mode);
        file.openFile();
        file.setHeaderSize(16);  // longer than the file: the rest reads as zero
        EXPECT_EQ(std::string(file.header(), 16), std::string(8, 'H') + std::string(8, '\0'));
        file.header()[0] = 'x';
        file.writeHeader();
        // A shared mode writes the header at once; the exclusive mode still shows 'H' until it
        // closes.
        EXPECT_EQ(readFile(name)[0], mode == pfReadWriteOpen ? 'x' : 'H') << mode;
        file.closeFile();
        EXPECT_EQ(readFile(name).substr(0, 1), "x");
        // Closing writes the 16-byte header in both modes, so the 8-byte file grows to 16.
        EXPECT_EQ(readFile(name).size(), 16u);
    }
}

TEST(PagedFileHeader, ReadOnlyOpenerChangesItsHeaderOnlyInMemory)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    writeFile(name, std::string(16, 'H'));
    PagedFile file;
    file.setFileName(name);
    file.setMode(pfReadOnly);
    file.openFile();
    file.setHeaderSize(16);
    file.header()[0] = 'x';
    // On a read-only opener neither writeHeader nor close throws, and the file keeps its 16 'H'
    // bytes.
    EXPECT_NO_THROW(file.writeHeader());
    EXPECT_NO_THROW(file.closeFile());
    EXPECT_EQ(readFile(name), std::string(16, 'H'));
}

TEST(PagedFileMemory, MemoryModesKeepTheirDataAcrossCloseAndOpen)
{
    PagedFile file;
    file.setMode(pfMemoryOpen);
    file.openFile();
    // Opening pfMemoryOpen with no data held reports pfMemoryCreate.
    EXPECT_EQ(file.mode(), pfMemoryCreate);
    file.setRecordSize(4);
    file.setHeaderSize(8);
    file.writeRecord(1, "abcd");
    file.writeRecord(2, "efgh");
    file.closeFile();
    // Reopening the same object in a memory mode finds the two records written before the close.
    file.setMode(pfMemoryOpen);
    file.openFile();
    EXPECT_EQ(file.recordCount(), 2);
    char record[4];
    ASSERT_EQ(file.readRecord(2, record), 4);
    EXPECT_EQ(std::string(record, 4), "efgh");
}

// Which process holds a write lock at the offset, seen through a file description of our own.
bool lockedByOther(const std::string& name, std::uint64_t offset, std::uint64_t length = 1)
{
    // A fresh open gives a separate open file description, and F_OFD_GETLK reports locks held
    // through any other description, including the PagedFile's own in this process.
    const int fd = ::open(name.c_str(), O_RDWR);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = static_cast<off_t>(offset);
    probe.l_len = static_cast<off_t>(length);
    ::fcntl(fd, F_OFD_GETLK, &probe);
    ::close(fd);
    // GETLK leaves l_type as F_UNLCK only when no conflicting lock covers the range; otherwise it
    // describes that lock.
    return probe.l_type != F_UNLCK;
}

TEST(PagedFileLocks, RecordLockIsOneByteFarBeyondTheDataAndRefusedToAnotherProcess)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    writeFile(name, std::string(kHeader, 'H') + records(8));
    // The helper process locks page 5, answers "locked", and keeps the lock until it is told
    // "release".
    ChildProcess holder({"lockpage", name, "5"});
    ASSERT_EQ(holder.readLine(), "locked");
    // The tests place page n at 0xEFFFFFFF minus (n + 1), so page 5's byte is 0xEFFFFFF9 while its
    // neighbours stay free.
    EXPECT_TRUE(lockedByOther(name, 0xEFFFFFF9));
    EXPECT_FALSE(lockedByOther(name, 0xEFFFFFF8));
    EXPECT_FALSE(lockedByOther(name, 0xEFFFFFFA));

    PagedFile file;
    openTable(file, name, pfReadWriteOpen);
    const auto before = std::chrono::steady_clock::now();
    // Without waiting, the refusal comes at once, well under a second.
    EXPECT_FALSE(file.lockPage(5, false));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_TRUE(file.lockPage(6, false));  // other records stay free

    // Waiting gets the lock once the holder lets go.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.writeLine("release");
    });
    // The waiting call returns only after the thread tells the holder to release, about 200 ms
    // later.
    EXPECT_TRUE(file.lockPage(5, true));
    release.join();
    EXPECT_EQ(holder.readLine(), "released");
}

TEST(PagedFileLocks, WaitingForALockThatIsNeverReleasedEndsInARefusal)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    writeFile(name, std::string(kHeader, 'H') + records(2));
    ChildProcess holder({"lockpage", name, "-1"});  // the append slot, held for good
    ASSERT_EQ(holder.readLine(), "locked");
    // Page -1 maps to 0xEFFFFFFF, following the same pattern.
    EXPECT_TRUE(lockedByOther(name, 0xEFFFFFFF));

    PagedFile file;
    openTable(file, name, pfReadWriteOpen);
    file.setLockWaitLimit(std::chrono::milliseconds(300));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.lockPage(-1, true));
    const auto waited = std::chrono::steady_clock::now() - before;
    // The refusal comes no sooner than the 300 ms limit, and long before the 10 s default checked
    // below.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(PagedFile().lockWaitLimit(), std::chrono::seconds(10));
}

TEST(PagedFileLocks, WholeFileLockFailsWhileARecordIsLockedAndBlocksAppends)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    writeFile(name, std::string(kHeader, 'H') + records(8));
    PagedFile file;
    openTable(file, name, pfReadWriteOpen);
    {
        ChildProcess holder({"lockpage", name, "7"});
        ASSERT_EQ(holder.readLine(), "locked");
        // The whole-file lock cannot be had while the child holds record 7; the attempt returns
        // false instead of throwing.
        EXPECT_FALSE(file.lockAllPages(false));
        EXPECT_FALSE(file.fileLocked());
        EXPECT_FALSE(lockedByOther(name, 0xEFFFFFFE, 2)) << "the two whole-file bytes were given back";
    }
    ASSERT_TRUE(file.lockAllPages(false));
    EXPECT_TRUE(file.fileLocked());
    // The whole-file lock holds the two bytes at 0xEFFFFFFE and 0xEFFFFFFF, the bytes of pages 0
    // and -1.
    EXPECT_TRUE(lockedByOther(name, 0xEFFFFFFE, 2));
    // 0xB46535FE plus 1000000000 bytes ends exactly at 0xEFFFFFFE, so no record byte below the
    // whole-file pair is still locked.
    EXPECT_FALSE(lockedByOther(name, 0xB46535FE, 1000000000)) << "the probe is released again";
    {
        ChildProcess appender({"lockpage", name, "0"});
        // The child's lock on page 0 falls inside our two bytes, so it is refused.
        EXPECT_EQ(appender.readLine(), "refused");
    }
    // Pages 0 and -1 are ours through the whole-file lock; releasing page 0 keeps it.
    EXPECT_TRUE(file.lockPage(0, false));
    file.unlockPage(0);
    // The byte at 0xEFFFFFFE stays locked after unlockPage(0).
    EXPECT_TRUE(lockedByOther(name, 0xEFFFFFFE, 1));
    file.unlockAllPages();
    EXPECT_FALSE(file.fileLocked());
    // Unlocking all pages gives both bytes back.
    EXPECT_FALSE(lockedByOther(name, 0xEFFFFFFE, 2));
}

TEST(PagedFileLocks, ExclusiveModesTakeNoLocks)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    writeFile(name, std::string(kHeader, 'H') + records(2));
    PagedFile file;
    openTable(file, name, pfExclusiveOpen);
    // Exclusive modes need no locks: lockPage reports success without taking page 1's byte at
    // 0xEFFFFFFD.
    EXPECT_FALSE(file.needLocks());
    EXPECT_TRUE(file.lockPage(1, false));
    EXPECT_FALSE(lockedByOther(name, 0xEFFFFFFD));
}

TEST(PagedFileExclusive, TryExclusiveStaysSharedWhileAnotherProcessHasTheFileOpen)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    writeFile(name, std::string(kHeader, 'H') + records(2));
    PagedFile file;
    openTable(file, name, pfReadWriteOpen);
    {
        // The child keeps the file open for as long as it holds record 1.
        ChildProcess other({"lockpage", name, "1"});
        ASSERT_EQ(other.readLine(), "locked");
        // A failed tryExclusive does not throw: the file stays open and shared in its old mode,
        // with no mode remembered.
        EXPECT_NO_THROW(file.tryExclusive());
        EXPECT_TRUE(file.active());
        EXPECT_TRUE(file.isSharedAccess());
        EXPECT_EQ(file.mode(), pfReadWriteOpen);
        EXPECT_EQ(file.tempMode(), pfNone);

        PagedFile exclusive;
        exclusive.setFileName(name);
        exclusive.setMode(pfExclusiveOpen);
        try {
            exclusive.openFile();
            ADD_FAILURE() << "exclusive open beside a sharing opener";
        } catch (const FileOpenError& e) {
            // A pfExclusiveOpen beside a sharing opener fails with a sharing violation.
            EXPECT_TRUE(e.sharingViolation());
        }
    }
    // Once the child has exited the switch succeeds, and tempMode keeps the mode to return to.
    file.tryExclusive();
    EXPECT_EQ(file.mode(), pfExclusiveOpen);
    EXPECT_EQ(file.tempMode(), pfReadWriteOpen);
    {
        // While exclusive, nobody else can open the file at all.
        PagedFile other;
        other.setFileName(name);
        other.setMode(pfReadOnly);
        EXPECT_THROW(other.openFile(), FileOpenError);
    }
    // endExclusive restores the saved mode and clears tempMode; the record count is still there.
    file.endExclusive();
    EXPECT_EQ(file.mode(), pfReadWriteOpen);
    EXPECT_EQ(file.tempMode(), pfNone);
    EXPECT_EQ(file.recordCount(), 2);
}

TEST(PagedFileProgress, AbortedProgressEndsSilently)
{
    PagedFile file;
    int calls = 0;
    file.setOnProgress([&](PagedFile&, int position, int max, bool& aborted, const std::string& message) {
        ++calls;
        EXPECT_EQ(message, "Packing records");
        aborted = position == max;
    });
    EXPECT_NO_THROW(file.doProgress(1, 2, "Packing records"));
    // The call whose callback sets aborted throws SilentAbort; the earlier call returned normally,
    // and both reached the callback.
    EXPECT_THROW(file.doProgress(2, 2, "Packing records"), SilentAbort);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace dbf
