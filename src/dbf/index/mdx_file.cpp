// .mdx files: file header, tag table, tag headers, node blocks with a free-block chain,
// creating and removing tags, regeneration.
#include "dbf/index/mdx_file.h"

#include "dbf/byte_order.h"
#include "dbf/file_names.h"
#include "dbf/index/bcd_key.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

namespace dbf::index {

namespace {

// File header.
constexpr int kHeaderSize = 2048;  // pages 0-3: header and tag table
constexpr std::uint32_t kFirstBlockPage = kHeaderSize / MdxFile::kPageSize;
constexpr int kVersionOffset = 0;
constexpr int kCreatedOffset = 1;
constexpr int kTableNameOffset = 4;
constexpr int kTableNameSize = 16;
constexpr int kBlockPagesOffset = 20;
constexpr int kBlockSizeOffset = 22;
constexpr int kProductionOffset = 24;
constexpr int kTagSlotsOffset = 25;
constexpr int kTagEntrySizeOffset = 26;
constexpr int kTagsInUseOffset = 28;
constexpr int kPageCountOffset = 32;
constexpr int kFreeBlockOffset = 36;
constexpr int kUpdatedOffset = 44;
constexpr int kTagTableOffset = 544;
constexpr int kTagEntrySize = 32;
constexpr int kTagTableSlots = 48;
constexpr char kVersion = 2;

// Tag table entry.
constexpr int kEntryHeaderPage = 0;
constexpr int kEntryName = 4;
constexpr int kEntryNameSize = 11;
constexpr int kEntryKeyFormat = 15;
constexpr int kEntryLess = 16;
constexpr int kEntryGreater = 17;
constexpr int kEntryParent = 18;
constexpr int kEntryMarker = 19;
constexpr int kEntryKeyType = 20;
constexpr int kMaxTagNameLength = 10;

// Tag header.
constexpr int kTagRoot = 0;
constexpr int kTagPages = 4;
constexpr int kTagKeyFormat = 8;
constexpr int kTagKeyType = 9;
constexpr int kTagMarker = 11;
constexpr int kTagKeyLength = 12;
constexpr int kTagKeysPerBlock = 14;
constexpr int kTagDateKeys = 16;
constexpr int kTagEntrySizeField = 18;
constexpr int kTagSerial = 20;
constexpr int kTagUnique = 23;
constexpr int kTagExpression = 24;
constexpr int kTagExpressionSpace = 220;
constexpr int kTagHasFor = 245;
constexpr int kTagHasKeys = 246;
constexpr int kTagFirstLeaf = 248;
constexpr int kTagLastLeaf = 252;
constexpr int kTagDate = 257;
constexpr int kTagLoneField = 480;
constexpr int kTagForExpression = 762;

constexpr unsigned char kFormatBase = 0x10;
constexpr unsigned char kFormatDescending = 0x08;
constexpr unsigned char kFormatUnique = 0x40;

// TreeNode block.
constexpr int kNodeEntries = 8;

int entrySizeFor(int keyLength) { return (keyLength + 4 + 3) / 4 * 4; }
// Keys a block takes when an interior node's last child pointer (or a leaf's zero mark) has
// to follow them.
int blockCapacity(int blockSize, int entrySize) { return (blockSize - kNodeEntries - 4) / entrySize; }

void putToday(char* at)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    at[0] = static_cast<char>(local.tm_year % 256);
    at[1] = static_cast<char>(local.tm_mon + 1);
    at[2] = static_cast<char>(local.tm_mday);
}

std::string cString(const char* at, std::size_t space) { return std::string(at, strnlen(at, space)); }

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The table name as the header keeps it: the file name without folder and extension.
std::string storedTableName(const std::string& fileName)
{
    std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    name = upper(name);
    if (name.size() > static_cast<std::size_t>(kTableNameSize)) name.resize(kTableNameSize);
    return name;
}

}  // namespace

struct MdxFile::Slot {
    std::uint32_t headerPage = 0;
    std::string name;
    std::string header;  // the tag header block
    int keyLength = 0;
    int entrySize = 0;
    int capacity = 0;
    bool structureChanged = false;
    std::unique_ptr<TagStore> store;
    std::unique_ptr<IndexTag> tag;
};

class MdxFile::TagStore final : public NodeStore {
public:
    TagStore(MdxFile& file, Slot& slot) : m_file(file), m_slot(slot) {}

    TreeNode readNode(std::uint32_t page) override
    {
        std::size_t entries = 0;
        return read(page, true, entries);
    }

    NodeShape readShape(std::uint32_t page) override
    {
        NodeShape shape;
        TreeNode node = read(page, false, shape.entries);
        shape.leaf = node.leaf;
        shape.children = std::move(node.links);
        return shape;
    }

    // A node, with its keys and record numbers or (withKeys false, for counting) only its
    // shape: the children of an interior node and the number of entries.
    TreeNode read(std::uint32_t page, bool withKeys, std::size_t& entries)
    {
        m_file.checkPage(page, "a node");
        const std::string block = m_file.readBlock(page);
        const char* b = block.data();
        const std::uint32_t count = bytes::readLE32(b);
        if (count > static_cast<std::uint32_t>(blockCapacity(m_file.m_blockSize, m_slot.entrySize)))
            m_file.damaged("block " + std::to_string(page) + " of tag " + m_slot.name + " claims " +
                           std::to_string(count) + " keys");
        const auto entry = [&](std::uint32_t i) { return b + kNodeEntries + i * static_cast<std::uint32_t>(m_slot.entrySize); };
        TreeNode node;
        node.page = page;
        node.leaf = bytes::readLE32(entry(count)) == 0;
        entries = count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t link = bytes::readLE32(entry(i));
            if (link == 0 || (!node.leaf && link == page))
                m_file.damaged("block " + std::to_string(page) + " of tag " + m_slot.name + " has a bad link");
            if (!withKeys && node.leaf) continue;
            if (withKeys) node.keys.emplace_back(entry(i) + 4, static_cast<std::size_t>(m_slot.keyLength));
            node.links.push_back(link);
        }
        if (!node.leaf) {
            const std::uint32_t last = bytes::readLE32(entry(count));
            if (last == page) m_file.damaged("block " + std::to_string(page) + " of tag " + m_slot.name + " has a bad link");
            node.links.push_back(last);
        }
        return node;
    }

    void writeNode(const TreeNode& node) override
    {
        if (static_cast<int>(node.keys.size()) > blockCapacity(m_file.m_blockSize, m_slot.entrySize))
            m_file.damaged("a node of tag " + m_slot.name + " outgrew its block");
        std::string block(static_cast<std::size_t>(m_file.m_blockSize), '\0');
        char* b = block.data();
        bytes::writeLE32(b, static_cast<std::uint32_t>(node.keys.size()));
        for (std::size_t i = 0; i < node.keys.size(); ++i) {
            char* entry = b + kNodeEntries + i * static_cast<std::size_t>(m_slot.entrySize);
            bytes::writeLE32(entry, node.links[i]);
            std::memcpy(entry + 4, node.keys[i].data(),
                        std::min(node.keys[i].size(), static_cast<std::size_t>(m_slot.keyLength)));
        }
        if (!node.leaf)
            bytes::writeLE32(b + kNodeEntries + node.keys.size() * static_cast<std::size_t>(m_slot.entrySize),
                             node.links.back());
        m_file.writeBlock(node.page, block);
        if (node.leaf && !node.keys.empty() && m_slot.header[kTagHasKeys] == 0) {
            m_slot.header[kTagHasKeys] = 1;
            m_slot.structureChanged = true;
        }
    }

    std::uint32_t allocatePage() override
    {
        const std::uint32_t page = m_file.allocateBlock();
        char* h = m_slot.header.data();
        bytes::writeLE32(h + kTagPages, bytes::readLE32(h + kTagPages) + static_cast<std::uint32_t>(m_file.m_blockPages));
        m_slot.structureChanged = true;
        return page;
    }

    void releasePage(std::uint32_t page) override
    {
        m_file.releaseBlock(page);
        m_slot.structureChanged = true;
    }

    std::uint32_t rootPage() override { return bytes::readLE32(m_slot.header.data() + kTagRoot); }

    void setRootPage(std::uint32_t page) override
    {
        bytes::writeLE32(m_slot.header.data() + kTagRoot, page);
        m_file.writeTagHeader(m_slot);
        m_slot.structureChanged = true;
    }

    int nodeCapacity() const override { return m_slot.capacity; }

private:
    MdxFile& m_file;
    Slot& m_slot;
};

MdxFile::MdxFile(DbfFile& table) : TaggedIndexFile(table) {}

MdxFile::~MdxFile()
{
    try {
        close();
    } catch (...) {
    }
}

std::vector<std::string> MdxFile::indexNames() const
{
    std::vector<std::string> names;
    for (const auto& slot : m_slots) names.push_back(slot->name);
    return names;
}

std::vector<IndexTag*> MdxFile::tags()
{
    std::vector<IndexTag*> result;
    for (const auto& slot : m_slots) result.push_back(slot->tag.get());
    return result;
}

void MdxFile::openPages()
{
    setPageOffsetByHeader(false);
    setHeaderOffset(0);
    setRecordSize(kPageSize);
    openFile();
    setHeaderSize(kHeaderSize);
}

void MdxFile::saveHeader()
{
    putToday(header() + kUpdatedOffset);
    writeHeader();
    storeHeader();
}

void MdxFile::create()
{
    const PagedFileMode userMode = mode();
    close();
    setMode(creatingMode(userMode));
    setAutoCreate(true);
    openPages();
    char* h = header();
    std::memset(h, 0, kHeaderSize);
    h[kVersionOffset] = kVersion;
    putToday(h + kCreatedOffset);
    const std::string tableName = storedTableName(table().fileName());
    std::memcpy(h + kTableNameOffset, tableName.data(), tableName.size());
    bytes::writeLE16(h + kBlockPagesOffset, kCreatedBlockSize / kPageSize);
    bytes::writeLE16(h + kBlockSizeOffset, kCreatedBlockSize);
    h[kProductionOffset] = 1;
    h[kTagSlotsOffset] = kTagTableSlots;
    h[kTagEntrySizeOffset] = kTagEntrySize;
    bytes::writeLE32(h + kPageCountOffset, kFirstBlockPage);
    saveHeader();
    closeFile();
    setAutoCreate(false);
    setMode(openingMode(userMode));
    open();
}

void MdxFile::open()
{
    if (active()) return;
    openPages();
    try {
        readHeader();
        readTags();
    } catch (...) {
        m_slots.clear();
        closeFile();
        throw;
    }
}

void MdxFile::close()
{
    if (!active()) return;
    m_slots.clear();
    m_retired.clear();
    closeFile();
}

void MdxFile::refreshHeaders()
{
    loadHeader();
    readHeader();
    readTags();
}

void MdxFile::readHeader()
{
    if (stream()->size() < kHeaderSize) damaged("it is shorter than its header");
    const char* h = header();
    int blockPages = bytes::readLE16(h + kBlockPagesOffset);
    int blockSize = bytes::readLE16(h + kBlockSizeOffset);
    if (blockSize == 0) blockSize = blockPages * kPageSize;
    if (blockPages == 0) blockPages = blockSize / kPageSize;
    if (blockSize < kPageSize || blockSize % kPageSize != 0 || blockPages * kPageSize != blockSize)
        damaged("its block size " + std::to_string(blockSize) + " is not a whole number of pages");
    if (static_cast<unsigned char>(h[kTagEntrySizeOffset]) != kTagEntrySize)
        damaged("its tag table entries are not " + std::to_string(kTagEntrySize) + " bytes long");
    if (bytes::readLE16(h + kTagsInUseOffset) > kMaxTags) damaged("it claims more than 47 tags");
    if (blockSize != m_blockSize) {
        for (auto& slot : m_slots) {
            slot->tag->markRemoved();
            m_retired.push_back(std::move(slot));
        }
        m_slots.clear();
        m_blockSize = blockSize;
    }
    m_blockPages = blockPages;
    setRecordSize(m_blockSize);
    setPageSize(kPageSize);
}

void MdxFile::readTags()
{
    const char* h = header();
    const int count = bytes::readLE16(h + kTagsInUseOffset);
    std::vector<std::unique_ptr<Slot>> slots;
    for (int i = 0; i < count; ++i) {
        const char* entry = h + kTagTableOffset + i * kTagEntrySize;
        auto slot = std::make_unique<Slot>();
        slot->headerPage = bytes::readLE32(entry + kEntryHeaderPage);
        std::string name = cString(entry + kEntryName, kEntryNameSize);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        slot->name = name;
        checkPage(slot->headerPage, "a tag header");
        slot->header = readBlock(slot->headerPage);
        const char* t = slot->header.data();
        const char keyType = static_cast<char>(std::toupper(static_cast<unsigned char>(t[kTagKeyType])));
        slot->keyLength = bytes::readLE16(t + kTagKeyLength);
        slot->entrySize = bytes::readLE16(t + kTagEntrySizeField);
        const bool fits = (keyType == 'C' && slot->keyLength > 0) || (keyType == 'N' && slot->keyLength == kBcdKeyLength) ||
                          (keyType == 'D' && slot->keyLength == kNumericKeyLength);
        if (!fits || slot->entrySize < slot->keyLength + 4 || blockCapacity(m_blockSize, slot->entrySize) < 2)
            damaged("tag " + name + " has keys of a kind or size no index holds");
        slot->capacity = blockCapacity(m_blockSize, slot->entrySize);
        const int perBlock = bytes::readLE16(t + kTagKeysPerBlock);
        if (perBlock >= 2 && perBlock < slot->capacity) slot->capacity = perBlock;

        const auto format = static_cast<unsigned char>(t[kTagKeyFormat]);
        TagOptions options;
        options.unique = t[kTagUnique] != 0 || (format & kFormatUnique) != 0;
        options.descending = (format & kFormatDescending) != 0;
        const std::string expression = cString(t + kTagExpression, kTagExpressionSpace);
        if (t[kTagHasFor] != 0 && m_blockSize > kTagForExpression)
            options.forExpression = cString(t + kTagForExpression, static_cast<std::size_t>(m_blockSize - kTagForExpression));

        // A tag read before with the same definition keeps its parsed expressions (and the
        // cursors standing on it), wherever its header now lies.
        for (auto& old : m_slots) {
            if (old && old->name == slot->name && old->tag &&
                old->tag->expression() == expression && old->tag->options().unique == options.unique &&
                old->tag->options().descending == options.descending &&
                old->tag->options().forExpression == options.forExpression && old->keyLength == slot->keyLength &&
                old->entrySize == slot->entrySize) {
                old->headerPage = slot->headerPage;
                old->header = std::move(slot->header);
                old->capacity = slot->capacity;
                slot = std::move(old);
                break;
            }
        }
        if (!slot->tag) {
            slot->store = std::make_unique<TagStore>(*this, *slot);
            slot->tag = std::make_unique<IndexTag>(table(), name, expression, options, NumericKeyForm::nkDecimal,
                                                   *slot->store, keyType == 'C' ? slot->keyLength : 0);
            if (slot->tag->format().type != keyType)
                damaged("tag " + name + " keeps " + std::string(1, keyType) + " keys but its expression \"" + expression +
                        "\" gives others");
        }
        slots.push_back(std::move(slot));
    }
    // Tags that went (another program removed or redefined them) stay for the cursors that
    // still hold them.
    for (auto& old : m_slots) {
        if (!old || !old->tag) continue;
        old->tag->markRemoved();
        m_retired.push_back(std::move(old));
    }
    m_slots = std::move(slots);
}

std::uint32_t MdxFile::endPage()
{
    // New blocks go at the end of the file, whatever the header's count says (a damaged count
    // must not send a write far beyond the file).
    const auto blockPages = static_cast<std::uint32_t>(m_blockPages);
    const auto filePages = static_cast<std::uint32_t>((stream()->size() + kPageSize - 1) / kPageSize);
    return std::max(kFirstBlockPage, (filePages + blockPages - 1) / blockPages * blockPages);
}

void MdxFile::checkPage(std::uint32_t page, const char* what)
{
    const std::int64_t end = (static_cast<std::int64_t>(page) + m_blockPages) * kPageSize;
    if (page < kFirstBlockPage || end > stream()->size())
        damaged(std::string(what) + " lies at page " + std::to_string(page) + ", outside the file's blocks");
}

std::string MdxFile::readBlock(std::uint32_t page)
{
    std::string block(static_cast<std::size_t>(m_blockSize), '\0');
    if (readRecord(static_cast<int>(page), block.data()) < m_blockSize)
        damaged("block " + std::to_string(page) + " lies beyond the end of the file");
    return block;
}

void MdxFile::writeBlock(std::uint32_t page, const std::string& block) { writeRecord(static_cast<int>(page), block.data()); }

std::uint32_t MdxFile::allocateBlock()
{
    char* h = header();
    const std::uint32_t free = bytes::readLE32(h + kFreeBlockOffset);
    if (free != 0) {
        checkPage(free, "a free block");
        const std::string block = readBlock(free);
        const std::uint32_t next = bytes::readLE32(block.data() + 4);
        if (next == free) damaged("its free block chain loops");
        bytes::writeLE32(h + kFreeBlockOffset, next);
        saveHeader();
        return free;
    }
    const std::uint32_t page = endPage();
    bytes::writeLE32(h + kPageCountOffset, page + static_cast<std::uint32_t>(m_blockPages));
    saveHeader();
    // The file covers the block at once, so that it can be read before its node is written.
    writeBlock(page, std::string(static_cast<std::size_t>(m_blockSize), '\0'));
    return page;
}

void MdxFile::releaseBlock(std::uint32_t page)
{
    std::string block(static_cast<std::size_t>(m_blockSize), '\0');
    bytes::writeLE32(block.data() + 4, bytes::readLE32(header() + kFreeBlockOffset));
    writeBlock(page, block);
    bytes::writeLE32(header() + kFreeBlockOffset, page);
    saveHeader();
}

void MdxFile::writeTagHeader(Slot& slot) { writeBlock(slot.headerPage, slot.header); }

void MdxFile::fillTagHeader(Slot& slot)
{
    const IndexTag& tag = *slot.tag;
    slot.header.assign(static_cast<std::size_t>(m_blockSize), '\0');
    char* t = slot.header.data();
    bytes::writeLE32(t + kTagPages, static_cast<std::uint32_t>(m_blockPages));
    unsigned char format = kFormatBase;
    if (tag.options().descending) format |= kFormatDescending;
    if (tag.options().unique) format |= kFormatUnique;
    t[kTagKeyFormat] = static_cast<char>(format);
    t[kTagKeyType] = tag.format().type;
    t[kTagMarker] = 0x1B;
    bytes::writeLE16(t + kTagKeyLength, static_cast<std::uint16_t>(slot.keyLength));
    bytes::writeLE16(t + kTagKeysPerBlock, static_cast<std::uint16_t>(slot.capacity));
    bytes::writeLE16(t + kTagDateKeys, tag.format().type == 'D' ? 1 : 0);
    bytes::writeLE16(t + kTagEntrySizeField, static_cast<std::uint16_t>(slot.entrySize));
    t[kTagSerial] = 1;
    t[kTagUnique] = tag.options().unique ? 1 : 0;
    std::memcpy(t + kTagExpression, tag.expression().data(), tag.expression().size());
    putToday(t + kTagDate);
    t[kTagLoneField] = tag.isSingleField() ? 1 : 0;
    const std::string& condition = tag.options().forExpression;
    if (!condition.empty()) {
        t[kTagHasFor] = 1;
        std::memcpy(t + kTagForExpression, condition.data(), condition.size());
    }
}

void MdxFile::updateLeafLinks(Slot& slot)
{
    BTree& tree = slot.tag->tree();
    const TreePath first = tree.first();
    const TreePath last = tree.last();
    char* t = slot.header.data();
    bytes::writeLE32(t + kTagFirstLeaf, first.frames.back().node.page);
    bytes::writeLE32(t + kTagLastLeaf, last.frames.back().node.page);
    t[kTagHasKeys] = first.onEntry() ? 1 : 0;
}

void MdxFile::finishChange()
{
    for (const auto& slot : m_slots) {
        if (!slot->structureChanged) continue;
        slot->structureChanged = false;
        updateLeafLinks(*slot);
        writeTagHeader(*slot);
    }
}

void MdxFile::writeTagTable()
{
    char* h = header();
    std::memset(h + kTagTableOffset, 0, kHeaderSize - kTagTableOffset);
    const std::size_t count = m_slots.size();
    // The names form a binary search tree in the order the tags were added.
    std::vector<int> less(count, 0), greater(count, 0), parent(count, 0);
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t at = 0;
        for (;;) {
            std::vector<int>& side = m_slots[i]->name < m_slots[at]->name ? less : greater;
            if (side[at] == 0) {
                side[at] = static_cast<int>(i) + 1;
                parent[i] = static_cast<int>(at) + 1;
                break;
            }
            at = static_cast<std::size_t>(side[at] - 1);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        char* entry = h + kTagTableOffset + i * kTagEntrySize;
        const Slot& slot = *m_slots[i];
        bytes::writeLE32(entry + kEntryHeaderPage, slot.headerPage);
        std::memcpy(entry + kEntryName, slot.name.data(), std::min(slot.name.size(), static_cast<std::size_t>(kMaxTagNameLength)));
        entry[kEntryKeyFormat] = static_cast<char>(kFormatBase);
        entry[kEntryLess] = static_cast<char>(less[i]);
        entry[kEntryGreater] = static_cast<char>(greater[i]);
        entry[kEntryParent] = static_cast<char>(parent[i]);
        entry[kEntryMarker] = 0x02;
        entry[kEntryKeyType] = slot.tag->format().type;
    }
    bytes::writeLE16(h + kTagsInUseOffset, static_cast<std::uint16_t>(count));
    saveHeader();
}

void MdxFile::addTag(const TagDefinition& definition)
{
    Access access(*this, true);
    std::string name = definition.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name = upper(name);
    const bool nameFits = !name.empty() && name.size() <= static_cast<std::size_t>(kMaxTagNameLength) &&
                          std::all_of(name.begin(), name.end(), [](char c) {
                              return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                          });
    if (!nameFits)
        throw DbfError("\"" + definition.name + "\" is not a tag name: up to 10 letters, digits or \"_\".");
    if (findTag(name) != nullptr) throw DbfError("The production index already has a tag \"" + name + "\".");
    if (m_slots.size() >= static_cast<std::size_t>(kMaxTags))
        throw DbfError("The production index holds at most " + std::to_string(kMaxTags) + " tags.");
    if (definition.expression.size() >= static_cast<std::size_t>(kTagExpressionSpace) ||
        definition.options.forExpression.size() >= static_cast<std::size_t>(std::max(0, m_blockSize - kTagForExpression)))
        throw DbfError("The expression of tag \"" + name + "\" is too long.");

    auto slot = std::make_unique<Slot>();
    slot->name = name;
    slot->store = std::make_unique<TagStore>(*this, *slot);
    slot->tag = std::make_unique<IndexTag>(table(), name, definition.expression, definition.options,
                                           NumericKeyForm::nkDecimal, *slot->store);
    slot->keyLength = slot->tag->format().length;
    slot->entrySize = entrySizeFor(slot->keyLength);
    slot->capacity = blockCapacity(m_blockSize, slot->entrySize);
    if (slot->capacity < 2) throw DbfError("The key of tag \"" + name + "\" is too long for the file's blocks.");
    // The keys are read before anything is written, so an aborted build leaves no tag behind.
    const BuildEntries entries = slot->tag->collectKeys(table(), buildProgress());
    slot->headerPage = allocateBlock();
    fillTagHeader(*slot);
    writeTagHeader(*slot);
    Slot& added = *slot;
    m_slots.push_back(std::move(slot));
    writeTagTable();
    added.tag->build(entries);
    added.structureChanged = true;
    finishChange();
}

bool MdxFile::deleteTag(const std::string& name)
{
    Access access(*this, true);
    const IndexTag* target = findTag(name);
    const auto it = std::find_if(m_slots.begin(), m_slots.end(), [&](const auto& slot) { return slot->tag.get() == target; });
    if (target == nullptr || it == m_slots.end()) return false;
    std::vector<std::uint32_t> pages;
    try {
        pages = (*it)->tag->tree().pages();
    } catch (const DbfInvalidIndexError&) {
        pages.clear();  // a damaged tree's blocks are left where they are
    }
    pages.push_back((*it)->headerPage);
    m_slots.erase(it);
    for (const std::uint32_t page : pages) releaseBlock(page);
    writeTagTable();
    return true;
}

std::vector<TagDefinition> MdxFile::tagDefinitions()
{
    std::vector<TagDefinition> definitions;
    for (const auto& slot : m_slots) definitions.push_back({slot->name, slot->tag->expression(), slot->tag->options()});
    return definitions;
}

void MdxFile::regenerate()
{
    Access access(*this, true);
    // Every tag's keys are read before a block is written: an aborted rebuild keeps the file as
    // it was.
    std::vector<BuildEntries> entries;
    for (const auto& slot : m_slots) entries.push_back(slot->tag->collectKeys(table(), buildProgress()));
    // The file is written anew from its header on: tag headers first, then each tree.
    char* h = header();
    bytes::writeLE32(h + kFreeBlockOffset, 0);
    bytes::writeLE32(h + kPageCountOffset, kFirstBlockPage);
    saveHeader();
    setRecordCount(static_cast<int>(kFirstBlockPage));
    for (const auto& slot : m_slots) {
        slot->headerPage = allocateBlock();
        fillTagHeader(*slot);
        writeTagHeader(*slot);
    }
    writeTagTable();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i]->tag->build(entries[i]);
        m_slots[i]->structureChanged = true;
    }
    finishChange();
}

std::unique_ptr<IndexFile> MdxFile::createCopyFor(DbfFile& copyTable, const std::string& name)
{
    checkActive();
    auto copy = std::make_unique<MdxFile>(copyTable);
    copy->setFileName(name);
    copy->setMode(name.empty() ? pfMemoryCreate : pfExclusiveCreate);
    copy->create();
    for (const TagDefinition& definition : tagDefinitions()) {
        try {
            copy->addTag(definition);
        } catch (const ExpressionParserError&) {
            // A tag over a field the new structure no longer has is left out.
        }
    }
    return copy;
}

void MdxFile::prepareRename(const std::string& newFileName)
{
    if (!active()) return;
    char* h = header();
    std::memset(h + kTableNameOffset, 0, kTableNameSize);
    const std::string name = storedTableName(newFileName);
    std::memcpy(h + kTableNameOffset, name.data(), name.size());
    saveHeader();
}

}  // namespace dbf::index
