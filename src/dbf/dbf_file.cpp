// Table file: opening (header, level, code pages, field descriptors, memo and production-index
// links), creating, and closing.
#include "dbf/dbf_file.h"

#include "dbf/byte_order.h"
#include "dbf/dbf_error.h"
#include "dbf/dbf_globals.h"
#include "dbf/dbf_messages.h"
#include "dbf/file_names.h"
#include "dbf/language_table.h"
#include "dbf/table_replacement.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace dbf {

namespace {

// The main header is 32 bytes, a level-7 header 68; descriptors are 32 and 48 bytes. FoxPro header
// sizes count 263 more bytes after the terminator.
constexpr int kMainHeaderSize = 32;
constexpr int kLevel7HeaderSize = 68;
constexpr int kDescriptorSize = 32;
constexpr int kLevel7DescriptorSize = 48;
constexpr char kTerminator = 0x0D;
constexpr int kFoxProBacklinkSize = 263;
constexpr int kMaxFieldCount = 4095;
constexpr int kMaxHeaderOrRecordSize = 65535;
// Page number locked as the append slot; writeRepairedHeader takes it before rewriting a shared
// header.
constexpr int kAppendSlotPage = -1;

// Where things sit in a field descriptor of each layout.
struct DescriptorLayout {
    int areaStart;
    int size;
    int nameSize;
    int typeOffset;
    int sizeOffset;
    int precisionOffset;
};
// Classic descriptors start at byte 32 with an 11-byte name and type, size and precision at 11, 16
// and 17; level-7 ones start at byte 68 with a 32-byte name and those at 32, 33 and 34.
constexpr DescriptorLayout kClassicLayout{kMainHeaderSize, kDescriptorSize, 11, 11, 16, 17};
constexpr DescriptorLayout kLevel7Layout{kLevel7HeaderSize, kLevel7DescriptorSize, 32, 32, 33, 34};
// FoxPro keeps each field's record offset at byte 12 and flags at byte 18; level 7 keeps the next
// auto-increment value at byte 42, which only its 48-byte descriptor reaches.
constexpr int kFoxProFieldOffsetAt = 12;
constexpr int kFoxProFlagsAt = 18;
constexpr std::uint8_t kFoxProNullable = 0x02;
constexpr int kAutoIncAt = 42;

const DescriptorLayout& layoutFor(XBaseVersion version)
{
    return version == xBaseVII ? kLevel7Layout : kClassicLayout;
}

[[noreturn]] void throwInvalidFile(const std::string& reason) { throw DbfError(messages::invalidDbfFile(reason)); }

std::string hexByte(std::uint8_t value)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    // For 200 the high nibble 12 and low nibble 8 give "0xC8".
    return std::string("0x") + kDigits[value >> 4] + kDigits[value & 15];
}

// A type letter as the message shows it: the letter, or the byte's value when it is no letter.
std::string typeText(char type)
{
    // Printable characters other than space are quoted; anything else, such as a zero byte, shows
    // in hex.
    const auto byte = static_cast<std::uint8_t>(type);
    return byte > 0x20 && byte < 0x7F ? std::string("'") + type + "'" : hexByte(byte);
}

std::string fieldLabel(int number, const std::string& name)
{
    return name.empty() ? "Field " + std::to_string(number) : "Field \"" + name + "\"";
}

void upperAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// The level a version byte gives; xUnknown for a byte no level has.
XBaseVersion versionFromByte(std::uint8_t version, std::uint8_t languageId)
{
    // Only the low three bits choose the level: 0x83 and 0x8B both give 3, then level III or V by
    // whether the language byte is nonzero. Of the bytes whose low bits are 0, 1, 6 or 7, only
    // 0x30 and 0x31 are known.
    switch (version & 7) {
    case 2:
    case 5: return xFoxPro;
    case 3: return languageId != 0 ? xBaseV : xBaseIII;
    case 4: return xBaseVII;
    default: return version == 0x30 || version == 0x31 ? xFoxPro : xUnknown;
    }
}

}  // namespace

DbfFile::DbfFile() : m_fieldDefs(this) {}

DbfFile::~DbfFile()
{
    try {
        close();
    } catch (...) {
        // Destruction cannot report; owners close explicitly to see failures.
    }
}

void DbfFile::setDbfVersion(XBaseVersion value)
{
    // The field definitions take the same level, so open sets it before loading the descriptors.
    m_dbfVersion = value;
    m_fieldDefs.setDbfVersion(value);
}

std::vector<IndexFile*> DbfFile::indexFiles() const
{
    // Raw pointers; m_indexFiles keeps ownership, so they stay valid only until the index is
    // removed, or dropped by close or deleteMdxFile.
    std::vector<IndexFile*> result;
    for (const auto& index : m_indexFiles) result.push_back(index.get());
    return result;
}

int DbfFile::languageId() const
{
    // 0 when the header is too short to hold the language byte.
    return headerSize() > kLanguageIdOffset
               ? static_cast<unsigned char>(header()[kLanguageIdOffset])
               : 0;
}

std::string DbfFile::languageStr() const
{
    // Only level-7 headers carry a driver name; it ends at the first zero byte or after
    // kLanguageNameSize bytes.
    if (m_dbfVersion != xBaseVII || headerSize() < kLanguageNameOffset + kLanguageNameSize) return {};
    const char* name = header() + kLanguageNameOffset;
    return std::string(name, strnlen(name, kLanguageNameSize));
}

std::uint32_t DbfFile::headerRecordCount() const
{
    // Before a full main header exists the getter gives 0 and the setter does nothing.
    return headerSize() >= kMainHeaderSize ? bytes::readLE32(header() + kRecordCountOffset) : 0;
}

void DbfFile::setHeaderRecordCount(std::uint32_t count)
{
    if (headerSize() >= kMainHeaderSize) bytes::writeLE32(header() + kRecordCountOffset, count);
}

DbfFieldDef* DbfFile::getFieldInfo(std::string_view fieldName)
{
    // Names are stored upper-cased (ASCII only) when loaded or created, so upper-casing the wanted
    // name makes the search case-insensitive for ASCII letters.
    std::string wanted(fieldName);
    upperAscii(wanted);
    for (int i = 0; i < m_fieldDefs.count(); ++i)
        if (m_fieldDefs[i].fieldName() == wanted) return &m_fieldDefs[i];
    return nullptr;
}

const DbfFieldDef* DbfFile::getFieldInfo(std::string_view fieldName) const
{
    return const_cast<DbfFile*>(this)->getFieldInfo(fieldName);
}

void DbfFile::setRecordSize(int newSize)
{
    // The previous-record buffer is refilled with spaces only when the size changes; a size of 0
    // or less leaves it empty.
    if (newSize != recordSize()) {
        m_prevBuffer.clear();
        if (newSize > 0) m_prevBuffer.assign(static_cast<std::size_t>(newSize), ' ');
    }
    PagedFile::setRecordSize(newSize);
}

// --------------------------------------------------------------------------- open

void DbfFile::open()
{
    // Opening an open table does nothing.
    if (active()) return;
    // A rebuilt table and memo file whose replacement a crash interrupted are put in place first.
    if (!isMemoryMode() && !fileName().empty()) completeInterruptedReplacement(fileName());
    openFile();
    m_forceClose = false;
    m_forceCloseReason.clear();
    bool headerChanged = false;
    // Everything up to the end-of-file check is skipped for a file this open created.
    if (!fileCreated()) {
        if (headerSize() == kMainHeaderSize) loadHeader();
        else setHeaderSize(kMainHeaderSize);

        const auto versionByte = static_cast<std::uint8_t>(header()[kVersionOffset]);
        const XBaseVersion version =
            versionFromByte(versionByte, static_cast<std::uint8_t>(header()[kLanguageIdOffset]));
        if (version == xUnknown) throwInvalidFile("The version byte " + hexByte(versionByte) + " names no table level");
        setDbfVersion(version);

        const int newRecordSize = bytes::readLE16(header() + kRecordSizeOffset);
        const int newHeaderSize = bytes::readLE16(header() + kHeaderSizeOffset);
        // The sizes are set before any descriptor is read, since loadFieldDescriptors and
        // checkRecordSizeAgainstFile work from headerSize() and recordSize().
        setRecordSize(newRecordSize);
        setHeaderSize(newHeaderSize);
        const std::int64_t length = stream()->size();
        // A zero size does not throw: the table is flagged for forced close with a reason and open
        // returns with both sizes 0. The reason prefers a file too short to hold the record-size
        // field, then a zero header size, then a zero record size.
        if (newHeaderSize == 0 || newRecordSize == 0) {
            setHeaderSize(0);
            setRecordSize(0);
            m_forceClose = true;
            m_forceCloseReason = messages::invalidDbfFile(
                length < kRecordSizeOffset + 2 ? "The file of " + std::to_string(length) + " bytes ends inside its header"
                : newHeaderSize == 0        ? std::string("The header gives its size as 0 bytes")
                                            : std::string("The header gives the record size as 0 bytes"));
            return;
        }
        // Nothing is believed, and nothing written, before the sizes are known to fit the file.
        if (newHeaderSize > length)
            throwInvalidFile("The header gives its size as " + std::to_string(newHeaderSize) + " bytes, but the file has " +
                             std::to_string(length));

        // Levels other than 7 take the code page from the language byte, level 7 from the driver
        // name; a page of 0 falls back to the global default for opening.
        if (version != xBaseVII) {
            m_fileLangId = static_cast<unsigned char>(header()[kLanguageIdOffset]);
            m_fileCodePage = codePageOfLanguageId(m_fileLangId);
        } else {
            const std::string name = languageStr();
            m_fileCodePage = codePageFromLanguageDriverName(name);
            m_fileLangId = languageIdFromName(name);
        }
        m_useCodePage =
            m_fileCodePage != 0 ? m_fileCodePage : DbfGlobals::instance().defaultOpenCodePage();

        loadFieldDescriptors();
        checkRecordSizeAgainstFile(length);

        // The header's count is corrected in memory when it differs from recordCount(); open
        // writes it only through writeRepairedHeader.
        const int count = recordCount();
        if (static_cast<std::uint32_t>(count) != headerRecordCount()) {
            setHeaderRecordCount(static_cast<std::uint32_t>(count));
            headerChanged = true;
        }
        // May flip the version byte's 0x80 bit to match whether any field is a blob, marking the
        // header changed.
        linkMemoFile(headerChanged);
        // Index files kept from an earlier open (.ndx files the caller added) open again with
        // the table, so keys stay in step after a close and reopen, as after a pack.
        for (auto& index : m_indexFiles) index->open();
        // A nonzero index flag links the production index, which may also clear the flag.
        if (header()[kMdxFlagOffset] != 0) linkProductionIndex(headerChanged);
        // A read-only open keeps its repairs in memory.
        if (headerChanged && !isReadOnlyMode()) writeRepairedHeader();
    }

    // An end-of-file byte right after the last record is not part of the data.
    const int count = recordCount();
    const std::int64_t endOfRecords = offsetAfterPage(count);
    // Tables without a record size skip this; the byte is read only when the cached size is
    // exactly one past the last record.
    if (recordSize() > 0 && cachedSize() == endOfRecords + 1) {
        char last = 0;
        if (readBytesAt(&last, 1, endOfRecords) == 1 && last == 0x1A) setCachedSize(endOfRecords);
    }
}

void DbfFile::writeRepairedHeader()
{
    if (!isSharedAccess()) {
        // With exclusive access nothing else can append, so the repaired header is written as is.
        writeHeader();
        return;
    }
    // Another program's append raises the header's count before its record reaches the file, so
    // the count is compared again, and the header written, only while no append runs. The header
    // is read anew for it; of this open's repairs the memo bit and the index link are kept.
    // Without the append slot the repairs stay in memory.
    const char version = header()[kVersionOffset];
    const char mdxFlag = header()[kMdxFlagOffset];
    const PageLock appendSlot(*this, kAppendSlotPage, true);
    if (!appendSlot.held()) return;
    loadHeader();
    // The freshly read header is kept so that a write happens only when the repairs change it.
    const std::vector<char> stored(header(), header() + headerSize());
    header()[kVersionOffset] = version;
    header()[kMdxFlagOffset] = mdxFlag;
    // The count is taken again after reloading, since another program's append may have changed
    // the stored one.
    setHeaderRecordCount(static_cast<std::uint32_t>(recordCount()));
    if (!std::equal(stored.begin(), stored.end(), header())) writeHeader();
}

void DbfFile::loadFieldDescriptors()
{
    // All state derived from descriptors is reset so a reload never keeps a lock or null field
    // from the previous layout.
    m_fieldDefs.clear();
    m_storedSizes.clear();
    m_lockField = nullptr;
    m_nullField = nullptr;
    m_autoIncPresent = false;

    const DescriptorLayout& layout = layoutFor(m_dbfVersion);
    const bool foxPro = m_dbfVersion == xFoxPro;
    const int size = headerSize();
    const char* h = header();
    // A header without room for its terminator is damaged; so is a descriptor reaching past the
    // header or a field reaching past the record.
    if (size < layout.areaStart + 1)
        throwInvalidFile("The header of " + std::to_string(size) + " bytes has no room for its field descriptors");
    // Descriptor slots that fit the header: a classic header of 97 bytes gives (97 - 32) / 32 = 2.
    // The loop stops at slot n or at an earlier terminator.
    const int n = (size - layout.areaStart) / layout.size;
    const DbfGlobals& globals = DbfGlobals::instance();

    int nullBit = 0;
    // Byte 0 of each record belongs to no field, so the first field starts at offset 1.
    int offset = 1;
    int position = layout.areaStart;
    if (h[layout.areaStart] == kTerminator) {
        position = layout.areaStart + 1;  // a table without fields
    } else {
        for (int i = 1;; ++i) {
            const int at = layout.areaStart + (i - 1) * layout.size;
            if (at + layout.size > size)
                throwInvalidFile("Field descriptor " + std::to_string(i) + " reaches past the header of " +
                                 std::to_string(size) + " bytes");
            const char* d = h + at;

            // The name ends at the first zero byte or after the layout's name size.
            std::string name(d, strnlen(d, static_cast<std::size_t>(layout.nameSize)));
            upperAscii(name);
            const char type = d[layout.typeOffset];
            int fieldSize = static_cast<unsigned char>(d[layout.sizeOffset]);
            int precision = static_cast<unsigned char>(d[layout.precisionOffset]);
            std::uint32_t autoInc = 0;
            if (m_dbfVersion == xBaseVII) {
                autoInc = bytes::readLE32(d + kAutoIncAt);
                if (type == '+') m_autoIncPresent = true;
            }
            // Nullable FoxPro fields get consecutive bits 0, 1, 2 in field order; _NULLFLAGS
            // itself is never nullable.
            const bool nullable = foxPro && (d[kFoxProFlagsAt] & kFoxProNullable) != 0 &&
                                  name != "_NULLFLAGS";
            // FoxPro character fields use the precision byte as the size's high byte: size byte 44
            // with precision 1 gives 300 and precision 0.
            if (foxPro && (type == 'C' || type == 'c')) {
                fieldSize += 256 * precision;
                precision = 0;
            }

            DbfFieldDef& def = m_fieldDefs.addFieldDef();
            def.setFieldName(name);
            def.setOffset(offset);
            def.setSize(fieldSize);
            def.setPrecision(precision);
            def.setAutoInc(autoInc);
            def.setNativeFieldType(type);
            def.setNullPosition(nullable ? nullBit++ : -1);
            // m_storedSizes keeps the width from the descriptor, which offsets advance by; the
            // definition's own size may differ, so the range check uses the larger of the two.
            m_storedSizes.push_back(fieldSize);
            if (name.empty()) throwInvalidFile(fieldLabel(i, name) + " has no name");
            if (def.nativeFieldType() == 0)
                throwInvalidFile(fieldLabel(i, name) + " has the type " + typeText(type) +
                                 ", which this table level does not know");
            if (offset + std::max(fieldSize, def.size()) > recordSize())
                throwInvalidFile(fieldLabel(i, name) + " reaches past the record size of " +
                                 std::to_string(recordSize()) + " bytes");

            // A _DBASELOCK character field of at least 8 bytes is the lock field; its user-name
            // part is the bytes past 8, capped at the global user-name length: 24 bytes with a
            // limit of 10 gives 10.
            if (name == "_DBASELOCK" && def.nativeFieldType() == 'C' && def.size() >= 8) {
                m_lockField = &def;
                def.setIsLockField(true);
                m_lockUserLen = std::min(def.size() - 8, globals.userNameLen());
            } else if (name == "_NULLFLAGS") {
                m_nullField = &def;
            }
            offset += fieldSize;

            // Slot n is the last that fits the header.
            if (i >= n) {
                position = layout.areaStart + i * layout.size;
                // The header must still hold the terminator after the last descriptor: a header
                // size cut short would otherwise open as a table of its first fields, read from
                // where its descriptors go on.
                if (position >= size || h[position] != kTerminator)
                    throwInvalidFile("The field descriptors do not end with the byte 0x0D within the header of " +
                                     std::to_string(size) + " bytes");
                break;
            }
            // A terminator after descriptor i ends the list early, and properties start past it.
            if (h[layout.areaStart + i * layout.size] == kTerminator) {
                position = layout.areaStart + i * layout.size + 1;
                break;
            }
        }
    }
    if (m_fieldDefs.count() > kMaxFieldCount) throw DbfError(messages::invalidFieldCount(m_fieldDefs.count()));
    // Level-7 properties begin right after the terminator.
    if (m_dbfVersion == xBaseVII) loadFieldProperties(position);
}

void DbfFile::checkRecordSizeAgainstFile(std::int64_t length) const
{
    // Records longer than their fields are padding some writers leave. A record size that lies
    // shows in the file: its records are exactly as long as their fields and the header's count
    // of them fits, while the size given fits no whole number of them. Believed, it would read
    // rows that are not there and write over the ones that are.
    int fieldsEnd = 1;
    // Where the fields end: byte 0 plus every stored width.
    for (const int width : m_storedSizes) fieldsEnd += width;
    const int size = recordSize();
    const std::uint32_t count = headerRecordCount();
    // Nothing to check when the record is no longer than its fields or the header counts no
    // records.
    if (size <= fieldsEnd || count == 0) return;
    const std::int64_t data = length - headerSize();
    const auto fits = [&](std::int64_t records, int recordLength) {
        return records == static_cast<std::int64_t>(count) * recordLength ||
               records == static_cast<std::int64_t>(count) * recordLength + 1;  // end-of-file byte
    };
    // Fields of 10 and 5 bytes end at 16; a header size of 20 with 100 records over 1600 or 1601
    // data bytes fits 16 but not 20 (2000 or 2001), so open fails. With 2000 data bytes the
    // padding is believed.
    if (fits(data, fieldsEnd) && !fits(data, size))
        throwInvalidFile("The header gives the record size as " + std::to_string(size) + " bytes, but its " +
                         std::to_string(count) + " records are " + std::to_string(fieldsEnd) + " bytes long");
}

void DbfFile::loadFieldProperties(int p)
{
    // The level-7 standard properties: required flags, minimum, maximum and default values.
    const int size = headerSize();
    // p is the byte after the terminator: a 16-bit entry count and a 16-bit start of the entries
    // relative to p, each entry 15 bytes. Too short a tail means no properties.
    if (p + 16 >= size) return;
    const char* h = header();
    const int entries = bytes::readLE16(h + p);
    const int start = bytes::readLE16(h + p + 2);
    constexpr int kEntrySize = 15;
    for (int j = 0; j < entries; ++j) {
        const long at = static_cast<long>(p) + start + static_cast<long>(kEntrySize) * j;
        // An entry past the header ends the list; one naming no field, an unknown code, or data
        // past the header is skipped.
        if (at + kEntrySize > size) break;
        const char* e = h + at;
        // An entry names its field 1-based at byte 2, the property at byte 4 (1 required, 2
        // minimum, 3 maximum, 4 default), and its data's offset from p and length at bytes 11 and
        // 13.
        const int fieldNo = bytes::readLE16(e + 2);
        const int code = static_cast<unsigned char>(e[4]);
        const int dataOffset = bytes::readLE16(e + 11);
        int length = bytes::readLE16(e + 13);
        if (fieldNo == 0 || fieldNo > m_fieldDefs.count()) continue;
        DbfFieldDef& def = m_fieldDefs[fieldNo - 1];
        if (code == 1) {
            def.setRequired(true);
            continue;
        }
        if (code < 2 || code > 4) continue;
        def.allocBuffers();
        // Data longer than the field is cut to the field's size.
        length = std::min(length, def.size());
        if (static_cast<long>(p) + dataOffset + length > size) continue;
        char* target = code == 2 ? def.minBuf() : (code == 3 ? def.maxBuf() : def.defaultBuf());
        if (length > 0) std::memcpy(target, h + p + dataOffset, static_cast<std::size_t>(length));
        if (code == 2) def.setHasMin(true);
        else if (code == 3) def.setHasMax(true);
        else def.setHasDefault(true);
    }
}

Stream* DbfFile::memoStream()
{
    // An override stream wins; otherwise the table's own memory stream is made on first use and
    // kept.
    if (m_memoStreamOverride != nullptr) return m_memoStreamOverride;
    if (!m_ownMemoStream) m_ownMemoStream = std::make_unique<MemoryStream>();
    return m_ownMemoStream.get();
}

bool DbfFile::keepsMemos() const
{
    for (int i = 0; i < m_fieldDefs.count(); ++i)
        if (m_fieldDefs[i].storesInMemoFile()) return true;
    return false;
}

// The layout of the memo blocks. Levels 3 to 5 share the version byte's low bits, so the table
// level does not tell them apart (a level-4 table without a language byte opens as level 3, a
// level-3 one with a language byte as level 5); the memo bit 0x08 of the version byte does: set,
// the memo file has block headers and its own block size, clear, it is a level-3 memo file.
XBaseVersion DbfFile::memoLevel() const
{
    // FoxPro and level 7 have their own memo layouts; for the others, 0x83 gives level III and
    // 0x8B gives the table's level, at least IV.
    if (m_dbfVersion == xFoxPro || m_dbfVersion == xBaseVII) return m_dbfVersion;
    const auto version = static_cast<std::uint8_t>(header()[kVersionOffset]);
    if ((version & 0x08) == 0) return xBaseIII;
    return m_dbfVersion >= xBaseIV ? m_dbfVersion : xBaseIV;
}

void DbfFile::openMemoFile(const std::string& memoName, bool fileExists, bool autoCreate, int memoSize)
{
    // The memo file takes the table's mode and lock wait limit; in memory mode it gets the memo
    // stream before opening.
    m_memoFile = createMemoFile(*this, memoName, fileExists);
    m_memoFile->setFileName(memoName);
    if (isMemoryMode()) m_memoFile->setStream(memoStream());
    m_memoFile->setMode(mode());
    m_memoFile->setAutoCreate(autoCreate);
    m_memoFile->setMemoRecordSize(memoSize);
    m_memoFile->setDbfVersion(memoLevel());
    m_memoFile->setLockWaitLimit(lockWaitLimit());
    m_memoFile->open();
}

void DbfFile::linkMemoFile(bool& headerChanged)
{
    // Blob fields drive the version byte's 0x80 bit, memo fields decide whether a memo file opens;
    // the two are checked separately.
    bool blob = false;
    for (int i = 0; i < m_fieldDefs.count(); ++i) blob = blob || m_fieldDefs[i].isBlob();
    const bool foxPro = m_dbfVersion == xFoxPro;
    char& version = header()[kVersionOffset];
    if (keepsMemos()) {
        const std::string extension = foxPro ? ".fpt" : ".dbt";
        // In memory mode the memo file counts as existing when the memo stream holds any bytes.
        if (isMemoryMode()) {
            openMemoFile(changeFileExt(fileName(), extension), memoStream()->size() > 0, false, 0);
        } else {
            const std::string memoName = findSiblingFile(fileName(), extension);
            openMemoFile(memoName, fileExists(memoName), false, 0);
        }
    }
    // FoxPro's version byte is left alone; others get 0x80 set exactly when a blob field exists.
    if (blob && !foxPro && (version & 0x80) == 0) {
        version = static_cast<char>(version | 0x80);
        headerChanged = true;
    } else if (!blob && !foxPro && (version & 0x80) != 0) {
        version = static_cast<char>(version & 0x7F);
        headerChanged = true;
    }
}

void DbfFile::linkProductionIndex(bool& headerChanged)
{
    const std::string mdxName = findSiblingFile(fileName(), ".mdx");
    // In memory mode no file is looked for, so the link is treated as missing below.
    if (!isMemoryMode() && fileExists(mdxName)) {
        if (!indexFileFactory())
            throw DbfError("Cannot open the production index \"" + mdxName +
                           "\": index files are not supported yet.");
        std::unique_ptr<IndexFile> index = indexFileFactory()(*this, mdxName);
        index->setFileName(mdxName);
        index->setMode(mode());
        index->setAutoCreate(false);
        // Only a damaged index or a bad key expression goes to the handler; any other failure of
        // open propagates.
        std::exception_ptr failure;
        try {
            index->open();
        } catch (const DbfInvalidIndexError&) {
            failure = std::current_exception();
        } catch (const ExpressionParserError&) {
            failure = std::current_exception();
        }
        if (failure) {
            index->close();
            bool handled = false;
            bool deleteLink = false;
            // Without a handler, or one that leaves handled false, the original error is rethrown;
            // deleteLink clears the link in the header.
            if (onIndexInvalid) onIndexInvalid(*this, handled, deleteLink);
            if (!handled) std::rethrow_exception(failure);
            if (deleteLink) {
                header()[kMdxFlagOffset] = 0;
                headerChanged = true;
            }
            return;
        }
        // An index that asks to be force-closed is dropped unlinked when it goes out of scope.
        if (index->forceClose()) return;
        // The production index is owned in m_indexFiles like any other, with m_mdxFile pointing at
        // it so close can drop it.
        m_mdxFile = index.get();
        for (const std::string& name : index->indexNames()) m_indexNames.push_back({name, m_mdxFile});
        m_indexFiles.push_back(std::move(index));
        return;
    }
    // A missing index is ignored for FoxPro. For the others the link is cleared unless the handler
    // sets deleteLink false, which flags the table for forced close instead.
    if (m_dbfVersion == xFoxPro) return;
    bool deleteLink = true;
    if (onIndexMissing) onIndexMissing(deleteLink);
    if (deleteLink) {
        header()[kMdxFlagOffset] = 0;
        headerChanged = true;
    } else {
        m_forceClose = true;
        m_forceCloseReason = "The production index \"" + mdxName + "\" is missing.";
    }
}

// --------------------------------------------------------------------------- create

void DbfFile::finishCreate(DbfFieldDefs& fieldDefs, int memoSize)
{
    setRecordCount(0);
    const DbfGlobals& globals = DbfGlobals::instance();
    // A language id of 0 is replaced by the global default for creating, and both code pages
    // follow it.
    if (m_fileLangId == 0) m_fileLangId = globals.defaultCreateLangId();
    m_fileCodePage = codePageOfLanguageId(m_fileLangId);
    m_useCodePage = m_fileCodePage;

    const bool level7 = m_dbfVersion == xBaseVII;
    const bool foxPro = m_dbfVersion == xFoxPro;
    const DescriptorLayout& layout = layoutFor(m_dbfVersion);
    const int count = fieldDefs.count();
    if (count > kMaxFieldCount) throw DbfError(messages::invalidFieldCount(count));
    // Three classic fields give 32 * 3 + 32 + 1 = 129 bytes; FoxPro adds 263 for 392.
    const long newHeaderSize = static_cast<long>(layout.size) * count + layout.areaStart + 1 +
                               (foxPro ? kFoxProBacklinkSize : 0);
    if (newHeaderSize > kMaxHeaderOrRecordSize)
        throw DbfError("Too many fields: the header would take " + std::to_string(newHeaderSize) +
                       " bytes (at most 65535).");
    long newRecordSize = 1;
    // Negative sizes count as 0: fields of 10 and 8 bytes give 19.
    for (int i = 0; i < count; ++i) newRecordSize += std::max(fieldDefs[i].size(), 0);
    if (newRecordSize > kMaxHeaderOrRecordSize)
        throw DbfError("Records too long: " + std::to_string(newRecordSize) +
                       " bytes (at most 65535).");

    // Only the main area is sized and zeroed here; descriptors go to the file through
    // writeBytesAt.
    setHeaderSize(layout.areaStart);
    std::memset(header(), 0, static_cast<std::size_t>(layout.areaStart));
    char* h = header();
    if (level7) {
        h[kVersionOffset] = 0x04;
        // The driver name comes from the code page and the locale of the driver table entry at the
        // id's low byte, cut to 31 bytes.
        const std::string name = buildLanguageDriverName(
            m_fileCodePage, languageDrivers()[static_cast<std::size_t>(m_fileLangId & 0xFF)].locale,
            false);
        std::memcpy(h + kLanguageNameOffset, name.data(), std::min<std::size_t>(name.size(), 31));
    } else {
        h[kVersionOffset] = foxPro ? 0x30 : 0x03;
        // Level III stores no language id.
        h[kLanguageIdOffset] =
            static_cast<char>(m_dbfVersion == xBaseIII ? 0 : (m_fileLangId & 0xFF));
    }

    m_fieldDefs.clear();
    m_storedSizes.clear();
    m_lockField = nullptr;
    m_nullField = nullptr;
    m_autoIncPresent = false;
    int offset = 1;
    bool hasBlob = false;
    std::exception_ptr failure;
    try {
        for (int i = 0; i < count; ++i) {
            DbfFieldDef& d = fieldDefs[i];
            // With m_copyDateTimeAsString set, date-time fields become 22-byte strings; this
            // changes the caller's definitions, as does upper-casing the name below.
            if (m_copyDateTimeAsString && d.fieldType() == ftDateTime) {
                d.setFieldType(ftString);
                d.setSize(22);
            }
            std::string name = d.fieldName();
            upperAscii(name);
            d.setFieldName(name);
            d.setOffset(offset);
            hasBlob = hasBlob || d.isBlob();
            int size = d.size();
            int precision = d.precision();
            if (foxPro && d.nativeFieldType() == 'C') {
                // The inverse of the split on load: 300 gives size byte 44 and precision 1.
                precision = size / 256;
                size %= 256;
            }
            char descriptor[kLevel7DescriptorSize] = {};
            // Names are cut to 10 or 31 bytes so the zeroed descriptor keeps at least one zero
            // after them.
            std::memcpy(descriptor, name.data(),
                        std::min<std::size_t>(name.size(), level7 ? 31 : 10));
            descriptor[layout.typeOffset] = d.nativeFieldType();
            descriptor[layout.sizeOffset] = static_cast<char>(size);
            descriptor[layout.precisionOffset] = static_cast<char>(precision);
            if (foxPro) bytes::writeLE32(descriptor + kFoxProFieldOffsetAt, static_cast<std::uint32_t>(offset));
            // The descriptor carries the caller's auto-increment value while the table's copy
            // starts at 0.
            if (level7) bytes::writeLE32(descriptor + kAutoIncAt, d.autoInc());

            DbfFieldDef& copy = m_fieldDefs.addFieldDef();
            copy.assign(d);
            copy.setOffset(offset);
            copy.setAutoInc(0);
            // Stored sizes keep the whole width, before the FoxPro split.
            m_storedSizes.push_back(d.size());
            if (copy.nativeFieldType() == '+') m_autoIncPresent = true;
            if (copy.fieldName() == "_DBASELOCK" && copy.nativeFieldType() == 'C' && copy.size() >= 8) {
                m_lockField = &copy;
                copy.setIsLockField(true);
                m_lockUserLen = std::min(copy.size() - 8, globals.userNameLen());
            } else if (copy.fieldName() == "_NULLFLAGS") {
                m_nullField = &copy;
            }

            writeBytesAt(descriptor, static_cast<std::size_t>(layout.size),
                         layout.areaStart + static_cast<std::int64_t>(i) * layout.size);
            offset += d.size();
        }
        const char terminator = kTerminator;
        writeBytesAt(&terminator, 1, layout.areaStart + static_cast<std::int64_t>(count) * layout.size);

        if (hasBlob) {
            // A level-III table keeps the memo bit 0x08 clear unless m_levelFourMemo is set, so
            // memoLevel reads its memo file as level III; the others get 0x88.
            if (m_dbfVersion == xBaseIII && !m_levelFourMemo) h[kVersionOffset] = static_cast<char>(h[kVersionOffset] | 0x80);
            else if (!foxPro) h[kVersionOffset] = static_cast<char>(h[kVersionOffset] | 0x88);
        }
        // The record size written is the offset past the last field, which matches newRecordSize
        // when no size is negative.
        bytes::writeLE16(h + kRecordSizeOffset, static_cast<std::uint16_t>(offset));
        bytes::writeLE16(h + kHeaderSizeOffset, static_cast<std::uint16_t>(newHeaderSize));
        // The FoxPro area after the terminator is counted into the cached size.
        if (foxPro) setCachedSize(cachedSize() + kFoxProBacklinkSize);
        markHeaderModified();
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened, the sizes follow the header and the header is written.
    setRecordSize(bytes::readLE16(header() + kRecordSizeOffset));
    setHeaderSize(bytes::readLE16(header() + kHeaderSizeOffset));
    writeHeader();
    if (failure) std::rethrow_exception(failure);

    // A memo file opens here only when some field keeps memos and none is open yet, named after
    // the table, with memoSize as its block size and the table's autoCreate setting.
    if (keepsMemos() && !m_memoFile)
        openMemoFile(changeFileExt(fileName(), foxPro ? ".fpt" : ".dbt"), true, autoCreate(), memoSize);
}

// --------------------------------------------------------------------------- close

void DbfFile::closeIndexFiles()
{
    for (auto& index : m_indexFiles) index->close();
}

void DbfFile::close()
{
    if (!active()) return;
    // Everything is closed whatever fails on the way; the first failure is then reported.
    std::exception_ptr failure;
    const auto attempt = [&](auto&& step) {
        try {
            step();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    // Indexes first, then the memo file, then the record count and the table file itself.
    attempt([&] { closeIndexFiles(); });
    attempt([&] {
        if (m_memoFile) m_memoFile->close();
    });
    // The memo file is dropped even when its close failed.
    m_memoFile.reset();
    attempt([&] { flushRecordCount(); });
    attempt([&] { closeFile(); });
    // Only the production index is forgotten; indexes the caller added stay owned and reopen with
    // the next open.
    if (m_mdxFile != nullptr) {
        std::erase_if(m_indexNames, [&](const IndexName& n) { return n.file == m_mdxFile; });
        std::erase_if(m_indexFiles, [&](const auto& index) { return index.get() == m_mdxFile; });
        m_mdxFile = nullptr;
    }
    m_prevBuffer.clear();
    m_defaultBuffer.clear();
    // The language id is reset so a later create starts from the global default.
    m_fileLangId = 0;
    if (failure) std::rethrow_exception(failure);
}

void DbfFile::addIndexFile(std::unique_ptr<IndexFile> index)
{
    // The table takes ownership; each index's names are listed with it for lookups.
    for (const std::string& name : index->indexNames()) m_indexNames.push_back({name, index.get()});
    m_indexFiles.push_back(std::move(index));
}

void DbfFile::adoptProductionIndex(std::unique_ptr<IndexFile> mdx)
{
    // One production index at most; the link flag is set and the header written at once.
    if (m_mdxFile != nullptr) throw DbfError("The table already has a production index.");
    if (headerSize() <= kMdxFlagOffset) throw DbfError("The table has no header to link an index in.");
    m_mdxFile = mdx.get();
    addIndexFile(std::move(mdx));
    header()[kMdxFlagOffset] = 1;
    writeHeader();
}

void DbfFile::removeIndexFile(IndexFile* index)
{
    const auto found = std::find_if(m_indexFiles.begin(), m_indexFiles.end(),
                                    [&](const auto& owned) { return owned.get() == index; });
    // An index the table does not own is ignored.
    if (found == m_indexFiles.end()) return;
    // The index is moved out before erasing so it survives until closed after the lists are
    // updated, and is destroyed when the function ends.
    std::unique_ptr<IndexFile> owned = std::move(*found);
    m_indexFiles.erase(found);
    std::erase_if(m_indexNames, [&](const IndexName& n) { return n.file == index; });
    if (m_mdxFile == index) m_mdxFile = nullptr;
    owned->close();
}

void DbfFile::refreshIndexNames()
{
    // Rebuilt from every owned index's current names.
    m_indexNames.clear();
    for (const auto& index : m_indexFiles)
        for (const std::string& name : index->indexNames()) m_indexNames.push_back({name, index.get()});
}

void DbfFile::deleteMdxFile()
{
    if (headerSize() <= kMdxFlagOffset) return;
    // The open production index's own name takes precedence over the sibling search.
    std::string mdxName = findSiblingFile(fileName(), ".mdx");
    if (m_mdxFile != nullptr) {
        mdxName = m_mdxFile->fileName();
        m_mdxFile->close();
        std::erase_if(m_indexNames, [&](const IndexName& n) { return n.file == m_mdxFile; });
        std::erase_if(m_indexFiles, [&](const auto& index) { return index.get() == m_mdxFile; });
        m_mdxFile = nullptr;
    }
    // The header link is cleared and written before the file is removed; in memory mode no file is
    // removed.
    header()[kMdxFlagOffset] = 0;
    writeHeader();
    if (!isMemoryMode()) ::unlink(mdxName.c_str());
}

}  // namespace dbf
