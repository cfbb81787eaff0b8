// .ndx files: header, node pages, creation and regeneration.
#include "dbf/index/ndx_file.h"

#include "dbf/byte_order.h"
#include "dbf/index/julian_date.h"

#include <cstring>

namespace dbf::index {

namespace {

constexpr int kRootOffset = 0;
constexpr int kPageCountOffset = 4;
constexpr int kKeyLengthOffset = 12;
constexpr int kKeysPerPageOffset = 14;
constexpr int kKeyTypeOffset = 16;
constexpr int kEntrySizeOffset = 18;
constexpr int kUniqueOffset = 23;
constexpr int kExpressionOffset = 24;
constexpr int kExpressionSpace = NdxFile::kPageSize - kExpressionOffset;
constexpr int kNodeEntriesOffset = 4;
// An interior node needs room for its keys and one more child pointer.
constexpr int kNodeSpace = NdxFile::kPageSize - kNodeEntriesOffset - 4;
// Entries larger than this leave fewer than two keys a page, too few for a B-tree.
constexpr int kMaxEntrySize = kNodeSpace / 2;

// The key plus 8 bytes for the child page and record number, rounded up to a multiple of 4: a key
// of 10 gives 18, then 20; a key of 8 gives 16.
int entrySizeFor(int keyLength) { return (keyLength + 8 + 3) / 4 * 4; }

}  // namespace

NdxFile::NdxFile(DbfFile& table) : TaggedIndexFile(table) {}

// close() may throw, and a destructor must not let that escape, so any error is dropped here.
NdxFile::~NdxFile()
{
    try {
        close();
    } catch (...) {
    }
}

std::vector<std::string> NdxFile::indexNames() const { return {fileName()}; }

// Empty until open() has read a header, and again after close().
std::vector<IndexTag*> NdxFile::tags()
{
    if (!m_tag) return {};
    return {m_tag.get()};
}

IndexTag& NdxFile::tag()
{
    checkActive();
    return *m_tag;
}

void NdxFile::openPages()
{
    setPageOffsetByHeader(false);
    setHeaderOffset(0);
    setRecordSize(kPageSize);
    openFile();
    setHeaderSize(kPageSize);
}

void NdxFile::saveHeader()
{
    writeHeader();
    storeHeader();
}

// Parses the expression and collects every key first. It then writes a header-only file in the
// creating mode, builds the tree, closes, and reopens in the opening mode so readHeader() makes
// the tag from what was written.
void NdxFile::create(const std::string& expression, bool unique, DateKeyForm dateKeys)
{
    const PagedFileMode userMode = mode();
    close();
    // The key first: an expression that does not parse leaves no file behind.
    TagOptions options;
    options.unique = unique;
    // The keys are read before the file is made, so a build that is aborted leaves none.
    BuildEntries entries;
    {
        // The probe tag only parses the expression and reads keys; its key length fixes the entry
        // size. It is destroyed at the end of the block, before any file exists.
        IndexTag probe(table(), expression, expression, options, NumericKeyForm::nkDouble, *this);
        m_keyLength = probe.format().length;
        entries = probe.collectKeys(table(), buildProgress());
    }
    // Expressions of 488 bytes or more are refused because the header also needs room for the NUL
    // after the expression.
    if (static_cast<int>(expression.size()) >= kExpressionSpace)
        throw DbfError("The key expression of index \"" + fileName() + "\" is too long.");
    m_entrySize = entrySizeFor(m_keyLength);
    // A key of 10 bytes gives 20-byte entries and 504 / 20 = 25 keys a page.
    m_capacity = kNodeSpace / m_entrySize;

    setMode(creatingMode(userMode));
    setAutoCreate(true);
    openPages();
    char* h = header();
    std::memset(h, 0, kPageSize);
    // A count of 1 means only the header page exists; build() allocates the node pages after it.
    bytes::writeLE32(h + kPageCountOffset, 1);
    bytes::writeLE16(h + kKeyLengthOffset, static_cast<std::uint16_t>(m_keyLength));
    bytes::writeLE16(h + kKeysPerPageOffset, static_cast<std::uint16_t>(m_capacity));
    m_tag = std::make_unique<IndexTag>(table(), fileName(), expression, options, NumericKeyForm::nkDouble, *this);
    m_tag->setDateKeyForm(dateKeys);
    // Only character keys are of type 0; numeric and date keys are both 8-byte doubles of type 1.
    bytes::writeLE16(h + kKeyTypeOffset, m_tag->format().type == 'C' ? 0 : 1);
    bytes::writeLE16(h + kEntrySizeOffset, static_cast<std::uint16_t>(m_entrySize));
    h[kUniqueOffset] = unique ? 1 : 0;
    // The header was zeroed above, so the expression is NUL-terminated.
    std::memcpy(h + kExpressionOffset, expression.data(), expression.size());
    saveHeader();
    m_tag->build(entries);
    // m_tag is dropped here so that open() finds no tag and makes a new one from the header just
    // written.
    closeFile();
    m_tag.reset();
    setAutoCreate(false);
    setMode(openingMode(userMode));
    open();
    // An empty file does not tell the form of its date keys.
    if (dateKeys != DateKeyForm::dkJulianDay) m_tag->setDateKeyForm(dateKeys);
}

// A header that fails validation closes the file again, so the object is not left active with a
// bad header.
void NdxFile::open()
{
    if (active()) return;
    openPages();
    try {
        readHeader();
    } catch (...) {
        closeFile();
        throw;
    }
}

void NdxFile::close()
{
    if (!active()) return;
    m_tag.reset();
    m_retired.clear();
    closeFile();
}

// Page 0 is reloaded and validated again. An unchanged definition keeps the current tag object.
void NdxFile::refreshHeaders()
{
    loadHeader();
    readHeader();
}

// For a key length of 10, the entry size must lie between 18 and 252, the largest entry that still
// leaves two keys a page.
void NdxFile::readHeader()
{
    if (stream()->size() < kPageSize) damaged("it is shorter than its header");
    const char* h = header();
    const int keyLength = bytes::readLE16(h + kKeyLengthOffset);
    const int entrySize = bytes::readLE16(h + kEntrySizeOffset);
    const int keyType = bytes::readLE16(h + kKeyTypeOffset);
    const int keysPerPage = bytes::readLE16(h + kKeysPerPageOffset);
    if (keyLength <= 0 || entrySize < keyLength + 8 || entrySize > kMaxEntrySize)
        damaged("its key length " + std::to_string(keyLength) + " and entry size " + std::to_string(entrySize) +
                " do not fit a page");
    if (keyType != 0 && keyType != 1) damaged("its key type " + std::to_string(keyType) + " is unknown");
    // strnlen stops at the end of the page, so a header without a NUL still gives an expression of
    // at most 488 bytes.
    const std::string expression(h + kExpressionOffset, strnlen(h + kExpressionOffset, kExpressionSpace));
    const bool unique = h[kUniqueOffset] != 0;

    // Any change in expression, key length, entry size or uniqueness replaces the tag. Otherwise
    // the existing tag object stays and only the sizes below are refreshed.
    const bool newTag = !m_tag || m_tag->expression() != expression || m_keyLength != keyLength ||
                        m_entrySize != entrySize || m_tag->options().unique != unique;
    if (newTag) {
        // Redefined by another program: the old index stays for the cursors that hold it.
        if (m_tag) {
            m_tag->markRemoved();
            m_retired.push_back(std::move(m_tag));
        }
        TagOptions options;
        options.unique = unique;
        // The stored key length is passed for character keys and 0 for numeric ones.
        auto tag = std::make_unique<IndexTag>(table(), fileName(), expression, options, NumericKeyForm::nkDouble,
                                              *this, keyType == 0 ? keyLength : 0);
        if (keyType == 0 && tag->format().type == 'D' && keyLength == kNumericKeyLength)
            tag->setDateKeyForm(DateKeyForm::dkText);
        // Character keys need a character expression; type-1 keys need a non-character expression
        // and 8-byte keys.
        const bool fits = keyType == 0 ? tag->format().type == 'C' : (tag->format().type != 'C' && keyLength == 8);
        if (!fits) damaged("its keys are not of the kind its key expression \"" + expression + "\" gives");
        m_tag = std::move(tag);
    }
    m_keyLength = keyLength;
    m_entrySize = entrySize;
    // The header's keys-per-page count can only lower the computed capacity, and only when it is
    // at least 2. With 20-byte entries the capacity is 25: a header value of 24 gives 24, while 1
    // or 30 leave 25.
    m_capacity = kNodeSpace / entrySize;
    if (keysPerPage >= 2 && keysPerPage < m_capacity) m_capacity = keysPerPage;
    const std::uint32_t root = rootPage();
    // Page 0 is the header, so a root of 0 could only be damage.
    if (root == 0) damaged("its root page is the header");
    // Only a newly made tag with numeric keys and a date expression has its date form read from
    // the stored data.
    if (newTag && keyType == 1 && m_tag->expressionType() == ValueType::vtDate) m_tag->setDateKeyForm(storedDateKeyForm());
}

DateKeyForm NdxFile::storedDateKeyForm()
{
    // Every date since year 1 is a Julian day above kFirstJulianDay; days counted from 1900
    // stay below it until the year 6613. The greatest key tells (an empty index: Julian days).
    TreeNode node = readNode(rootPage());
    // Following the last child link down reaches the rightmost leaf, which holds the greatest key.
    // The depth limit stops a loop of links.
    for (int depth = 0; !node.leaf; ++depth) {
        if (depth > 32) damaged("its tree is deeper than any real index");
        node = readNode(node.links.back());
    }
    if (node.keys.empty()) return DateKeyForm::dkJulianDay;
    const double greatest = decodeDoubleKey(node.keys.back());
    // A greatest key of 0 or less, or at or above kFirstJulianDay, is taken as a Julian day.
    return greatest > 0 && greatest < kFirstJulianDay ? DateKeyForm::dkDaysFrom1900 : DateKeyForm::dkJulianDay;
}

std::uint32_t NdxFile::rootPage() { return bytes::readLE32(header() + kRootOffset); }

// The header is saved at once, so the file always names the current root.
void NdxFile::setRootPage(std::uint32_t page)
{
    bytes::writeLE32(header() + kRootOffset, page);
    saveHeader();
}

// A file of 1536 bytes gives page 3; one of 1537 bytes gives page 4, so a partial last page is
// never reused. The header count is set one past the new page.
std::uint32_t NdxFile::allocatePage()
{
    // New pages go at the end of the file, whatever the header's count says (a damaged count
    // must not send a write far beyond the file).
    const auto page = static_cast<std::uint32_t>((stream()->size() + kPageSize - 1) / kPageSize);
    bytes::writeLE32(header() + kPageCountOffset, page + 1);
    saveHeader();
    return page;
}

TreeNode NdxFile::readNode(std::uint32_t page)
{
    std::size_t entries = 0;
    return read(page, true, entries);
}

// Keys are skipped. A leaf's record numbers are collected only with keys, so a leaf's shape has no
// children.
NodeShape NdxFile::readShape(std::uint32_t page)
{
    NodeShape shape;
    TreeNode node = read(page, false, shape.entries);
    shape.leaf = node.leaf;
    shape.children = std::move(node.links);
    return shape;
}

// Page 0 and pages not wholly inside the file are rejected before anything is read.
TreeNode NdxFile::read(std::uint32_t page, bool withKeys, std::size_t& entries)
{
    if (page == 0) damaged("a node points at the header");
    if ((static_cast<std::int64_t>(page) + 1) * kPageSize > stream()->size())
        damaged("page " + std::to_string(page) + " lies beyond the end of the file");
    char buffer[kPageSize];
    if (readRecord(static_cast<int>(page), buffer) < kPageSize) damaged("a page lies beyond the end of the file");
    TreeNode node;
    node.page = page;
    const std::uint32_t count = bytes::readLE32(buffer);
    const auto entry = [&](std::uint32_t i) { return buffer + kNodeEntriesOffset + i * static_cast<std::uint32_t>(m_entrySize); };
    // A node is a leaf when it is empty or its first entry's child field is 0; writeNode() writes
    // exactly that.
    node.leaf = count == 0 || bytes::readLE32(entry(0)) == 0;
    // An interior node loses 4 bytes to its trailing child link, so its key room is 504 / entry
    // size against 508 / entry size for a leaf.
    const std::uint32_t room = static_cast<std::uint32_t>((node.leaf ? kNodeSpace + 4 : kNodeSpace) / m_entrySize);
    if (count > room) damaged("page " + std::to_string(page) + " claims " + std::to_string(count) + " keys");
    entries = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (withKeys) node.keys.emplace_back(entry(i) + 8, static_cast<std::size_t>(m_keyLength));
        if (node.leaf) {
            const std::uint32_t recNo = bytes::readLE32(entry(i) + 4);
            // Record numbers start at 1, so a leaf entry naming record 0 is damage.
            if (recNo == 0) damaged("page " + std::to_string(page) + " has a key without a record");
            if (withKeys) node.links.push_back(recNo);
        }
    }
    if (!node.leaf) {
        // An interior node holds count + 1 children; the last sits in the slot just after the n-th
        // entry. A link of 0, or one back to the same page, would loop or reach the header.
        for (std::uint32_t i = 0; i <= count; ++i) {
            const std::uint32_t child = bytes::readLE32(entry(i));
            if (child == 0 || child == page) damaged("page " + std::to_string(page) + " has a bad child link");
            node.links.push_back(child);
        }
    }
    return node;
}

// The key count is checked against the same room that read() allows, so no node is written that
// read() would reject.
void NdxFile::writeNode(const TreeNode& node)
{
    if (static_cast<int>(node.keys.size()) > (node.leaf ? kNodeSpace + 4 : kNodeSpace) / m_entrySize)
        damaged("a node outgrew its page");
    // The zeroed buffer leaves shorter keys padded with zero bytes and fills the unused tail of
    // the page with zeros.
    char buffer[kPageSize] = {};
    bytes::writeLE32(buffer, static_cast<std::uint32_t>(node.keys.size()));
    for (std::size_t i = 0; i < node.keys.size(); ++i) {
        char* entry = buffer + kNodeEntriesOffset + i * static_cast<std::size_t>(m_entrySize);
        bytes::writeLE32(entry, node.leaf ? 0 : node.links[i]);
        bytes::writeLE32(entry + 4, node.leaf ? node.links[i] : 0);
        // A key longer than m_keyLength is cut to it.
        std::memcpy(entry + 8, node.keys[i].data(), std::min(node.keys[i].size(), static_cast<std::size_t>(m_keyLength)));
    }
    // The final child follows the n entries, in the slot read() takes it from.
    if (!node.leaf)
        bytes::writeLE32(buffer + kNodeEntriesOffset + node.keys.size() * static_cast<std::size_t>(m_entrySize),
                         node.links.back());
    writeRecord(static_cast<int>(node.page), buffer);
}

// After every key has been read, the header's page count and the file's record count go back to 1,
// the header alone, and build() writes the tree anew.
void NdxFile::regenerate()
{
    Access access(*this, true);
    // Every key is read before a page is written: an aborted rebuild keeps the index as it was.
    const BuildEntries entries = m_tag->collectKeys(table(), buildProgress());
    bytes::writeLE32(header() + kPageCountOffset, 1);
    saveHeader();
    setRecordCount(1);
    m_tag->build(entries);
}

// An empty name gives an in-memory copy; otherwise a new file is created exclusively. The copy
// takes this index's expression, uniqueness and date key form, and create() fills it from
// copyTable.
std::unique_ptr<IndexFile> NdxFile::createCopyFor(DbfFile& copyTable, const std::string& name)
{
    checkActive();
    auto copy = std::make_unique<NdxFile>(copyTable);
    copy->setFileName(name);
    copy->setMode(name.empty() ? pfMemoryCreate : pfExclusiveCreate);
    copy->create(m_tag->expression(), m_tag->options().unique, m_tag->dateKeyForm());
    return copy;
}

}  // namespace dbf::index
