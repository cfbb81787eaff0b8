// Field definitions: native type letters, the value kinds they present as, and size rules.
#include "dbf/field_def.h"

#include "dbf/code_page_conversion.h"
#include "dbf/dbf_error.h"
#include "dbf/dbf_globals.h"
#include "dbf/dbf_messages.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {

// Native types with one size whatever the level and the stored size.
struct FixedSize {
    // The type letter that checkSizePrecision matches against m_nativeFieldType.
    char letter;
    int size;
    int precision;
};
// checkSizePrecision consults this table first, and a match sets both size and precision and ends
// the check. So a "Y" field always ends up 8 bytes with 4 decimals, and a "D" field 8 bytes,
// whatever size was requested.
constexpr FixedSize kFixedSizes[] = {
    {'L', 1, 0}, {'D', 8, 0}, {'I', 4, 0}, {'+', 4, 0}, {'O', 8, 0}, {'@', 8, 0}, {'Y', 8, 4},
};

// Native types with one value kind whatever the level, size and decimal count.
struct FixedKind {
    char letter;
    FieldType type;
};
// deriveFieldType consults this table first. The letters not listed ("N", "F", "B", "+", "Y") take
// a kind that depends on the stored size and decimals, the table level, or a global setting.
constexpr FixedKind kFixedKinds[] = {
    {'C', ftString},  {'\x91', ftString}, {'L', ftBoolean},   {'D', ftDate},
    {'M', ftMemo},    {'G', ftDBaseOle},  {'I', ftInteger},   {'O', ftFloat},
    {'@', ftDateTime}, {'T', ftDateTime}, {'0', ftBytes},
};

}  // namespace

// The collection may be null. The field then reports level xBaseIII and index -1.
DbfFieldDef::DbfFieldDef(DbfFieldDefs* collection) : m_collection(collection) {}

XBaseVersion DbfFieldDef::dbfVersion() const
{
    return m_collection != nullptr ? m_collection->dbfVersion() : xBaseIII;
}

int DbfFieldDef::index() const { return m_collection != nullptr ? m_collection->indexOf(this) : -1; }

// The default, minimum and maximum buffers lie back to back in m_buffers, each m_allocSize bytes,
// selected by which = 0, 1 or 2. With m_allocSize 10 the maximum starts at byte 20. Before
// allocBuffers gives a positive size, this returns null.
char* DbfFieldDef::buffer(int which)
{
    return m_allocSize > 0 ? m_buffers.data() + which * m_allocSize : nullptr;
}

const char* DbfFieldDef::buffer(int which) const
{
    return m_allocSize > 0 ? m_buffers.data() + which * m_allocSize : nullptr;
}

bool DbfFieldDef::isBlob() const
{
    return m_nativeFieldType == 'B' || m_nativeFieldType == 'G' || m_nativeFieldType == 'M';
}

// A FoxPro "B" is a blob letter that does not go to the memo file.
bool DbfFieldDef::storesInMemoFile() const
{
    return isBlob() && !(m_nativeFieldType == 'B' && dbfVersion() == xFoxPro);
}

// The size is clamped at once, so it may not stick. For example, setSize(300) on a "C" field at a
// non-FoxPro level keeps 255, and on a "D" field any value becomes 8.
void DbfFieldDef::setSize(int value)
{
    m_size = value;
    checkSizePrecision();
}

// Like setSize, the value is clamped at once. For example, precision 9 on an "N" field of size 10
// becomes 8.
void DbfFieldDef::setPrecision(int value)
{
    m_precision = value;
    checkSizePrecision();
}

// Only m_fieldType is set here; size and precision are left as they are.
void DbfFieldDef::deriveFieldType()
{
    const bool foxPro = dbfVersion() == xFoxPro;
    for (const FixedKind& k : kFixedKinds) {
        if (k.letter == m_nativeFieldType) {
            m_fieldType = k.type;
            return;
        }
    }
    switch (m_nativeFieldType) {
    case 'N':
    case 'F':
        // Decided on the size and decimal count as stored, before the size rule.
        if (m_precision != 0) m_fieldType = ftFloat;
        else if (m_size <= 4) m_fieldType = ftSmallint;
        else if (m_size <= 9) m_fieldType = ftInteger;
        else m_fieldType = ftLargeint;
        return;
    case 'B': m_fieldType = foxPro ? ftFloat : ftBlob; return;
    // An auto-increment letter is accepted only at level 7. Elsewhere it becomes ftUnknown, and
    // setNativeFieldType then clears the letter.
    case '+': m_fieldType = dbfVersion() == xBaseVII ? ftAutoInc : ftUnknown; return;
    // The global setting is read when the kind is derived. Definitions derived earlier keep the
    // kind they got.
    case 'Y': m_fieldType = DbfGlobals::instance().currencyAsBCD() ? ftBCD : ftCurrency; return;
    default: m_fieldType = ftUnknown; return;
    }
}

void DbfFieldDef::setNativeFieldType(char value)
{
    // Only ASCII letters are upper-cased; codes such as "+", "@", "0" and "\x91" pass through
    // unchanged.
    if (value >= 'a' && value <= 'z') value = static_cast<char>(value - 'a' + 'A');
    m_nativeFieldType = value;
    deriveFieldType();
    // An unrecognised letter is never kept: it becomes 0, and checkSizePrecision then matches no
    // case and leaves the size alone.
    if (m_fieldType == ftUnknown) m_nativeFieldType = 0;
    checkSizePrecision();
}

// The native letter depends on the level. The exception is thrown before any member changes, so a
// failed call leaves the definition as it was.
void DbfFieldDef::setFieldType(FieldType value)
{
    const XBaseVersion level = dbfVersion();
    char native = 0;
    switch (value) {
    case ftString:
    case ftFixedChar:
    case ftWideString: native = 'C'; break;
    case ftSmallint:
    case ftWord:
    case ftFloat:
    case ftLargeint: native = 'N'; break;
    // At level 7 an integer is a 4-byte "I" field; at other levels it is an "N" text number.
    case ftInteger: native = level == xBaseVII ? 'I' : 'N'; break;
    case ftBoolean: native = 'L'; break;
    case ftCurrency:
    // Currency kinds exist only at FoxPro level; at other levels native stays 0 and the call
    // throws.
    case ftBCD: native = level == xFoxPro ? 'Y' : 0; break;
    case ftDate: native = 'D'; break;
    // Below FoxPro and level 7 a date-time is stored as a "D" date, while m_fieldType still
    // becomes ftDateTime.
    case ftDateTime: native = level == xBaseVII ? '@' : (level == xFoxPro ? 'T' : 'D'); break;
    case ftAutoInc: native = '+'; break;
    case ftBlob: native = 'B'; break;
    case ftMemo: native = 'M'; break;
    case ftDBaseOle: native = 'G'; break;
    default: break;
    }
    if (native == 0)
        throw DbfError(messages::fieldTypeNotSupported(m_fieldName, static_cast<int>(value)));
    // Both members are set directly, so deriveFieldType does not run and the requested kind is
    // kept. For example, ftWord stays ftWord, although an "N" field of size 4 would derive as
    // ftSmallint.
    m_fieldType = value;
    m_nativeFieldType = native;
    setDefaultSize();
}

// Kinds not listed here (text, dates, memos, booleans and so on) keep their current size, and
// checkSizePrecision then forces the sizes of fixed-size letters. ftInteger gets size 4 at level 7
// (letter "I") and 9 elsewhere (letter "N").
void DbfFieldDef::setDefaultSize()
{
    const bool level7 = dbfVersion() == xBaseVII;
    switch (m_fieldType) {
    case ftInteger:
    case ftAutoInc:
        m_size = level7 ? 4 : 9;
        m_precision = 0;
        break;
    case ftSmallint:
    case ftWord:
        m_size = 4;
        m_precision = 0;
        break;
    case ftFloat:
        // 18 digits with 8 decimals passes the "N" rule, since 8 does not exceed 18 - 2.
        m_size = 18;
        m_precision = 8;
        break;
    case ftCurrency:
    case ftBCD:
        m_size = 8;
        m_precision = 4;
        break;
    case ftLargeint:
        m_size = 18;
        m_precision = 0;
        break;
    default: break;
    }
    checkSizePrecision();
}

// Letters that are neither in kFixedSizes nor in the switch, including 0, leave size and precision
// untouched.
void DbfFieldDef::checkSizePrecision()
{
    const bool foxPro = dbfVersion() == xFoxPro;
    for (const FixedSize& f : kFixedSizes) {
        if (f.letter == m_nativeFieldType) {
            m_size = f.size;
            m_precision = f.precision;
            return;
        }
    }
    switch (m_nativeFieldType) {
    case 'C':
        // Negative sizes become 0. The upper bound is 255, or 65535 at FoxPro level.
        m_size = std::clamp(m_size, 0, foxPro ? 65535 : 255);
        m_precision = 0;
        break;
    case 'N':
    case 'F':
        m_size = std::clamp(m_size, 1, 20);
        // The decimals leave room for at least a point and one digit. For example, size 10 with
        // precision 12 gives 8, and size 1 gives a limit of -1, which the next line raises to 0.
        if (m_precision > m_size - 2) m_precision = m_size - 2;
        if (m_precision < 0) m_precision = 0;
        break;
    case 'M':
    case 'G':
        // Outside FoxPro this is always 10. At FoxPro only 4 or 10 are accepted, and any other
        // size becomes 4.
        if (!foxPro) m_size = 10;
        else if (m_size != 4 && m_size != 10) m_size = 4;
        m_precision = 0;
        break;
    case 'B':
        // At FoxPro level a "B" field keeps whatever size it was given.
        if (!foxPro) m_size = 10;
        m_precision = 0;
        break;
    case 'T':
        m_size = foxPro ? 8 : 14;
        m_precision = 0;
        break;
    case '0':
    // These letters keep their size; only the decimal count is cleared.
    case '\x91': m_precision = 0; break;
    default: break;
    }
}

// The buffers are reallocated only when the size changed or none exist yet. Reallocation
// zero-fills all three buffers, so earlier default, minimum and maximum bytes are lost. A negative
// size allocates nothing, and buffer() then returns null.
void DbfFieldDef::allocBuffers()
{
    if (m_allocSize == m_size && !m_buffers.empty()) return;
    m_allocSize = std::max(m_size, 0);
    m_buffers.assign(static_cast<std::size_t>(m_allocSize) * 3, '\0');
}

// Every member except m_collection is copied, including the value buffers. m_copyFrom becomes the
// source's position in its own collection, or -1 when the source belongs to none.
void DbfFieldDef::assign(const DbfFieldDef& source)
{
    m_fieldName = source.m_fieldName;
    m_fieldType = source.m_fieldType;
    m_nativeFieldType = source.m_nativeFieldType;
    m_size = source.m_size;
    m_precision = source.m_precision;
    m_required = source.m_required;
    m_isLockField = source.m_isLockField;
    m_nullPosition = source.m_nullPosition;
    m_allocSize = source.m_allocSize;
    m_buffers = source.m_buffers;
    m_hasDefault = source.m_hasDefault;
    m_hasMin = source.m_hasMin;
    m_hasMax = source.m_hasMax;
    m_offset = source.m_offset;
    m_autoInc = source.m_autoInc;
    m_copyFrom = source.index();
}

// The name, required flag and source index are set before setFieldType, so if setFieldType throws,
// those three members are already changed.
void DbfFieldDef::assignDb(const FieldDefSource& source, int sourceIndex)
{
    m_fieldName = utf8ToAnsi(source.name);
    m_required = source.required;
    m_copyFrom = sourceIndex;
    setFieldType(source.dataType);
    // A size of 0 keeps the defaults from setFieldType; a nonzero size replaces both size and
    // precision, which are then clamped.
    if (source.size != 0) {
        m_size = source.size;
        m_precision = source.precision;
        checkSizePrecision();
    }
    // The level-7 extras are reset; the value buffers are not touched.
    m_hasDefault = m_hasMin = m_hasMax = false;
    m_offset = 0;
    m_autoInc = 0;
}

// This is the reverse of assignDb, with the name converted back to UTF-8.
FieldDefSource DbfFieldDef::assignTo() const
{
    FieldDefSource result;
    result.name = ansiToUtf8(m_fieldName);
    result.dataType = m_fieldType;
    result.size = m_size;
    result.precision = m_precision;
    result.required = m_required;
    return result;
}

// --------------------------------------------------------------------------- DbfFieldDefs

DbfFieldDef& DbfFieldDefs::addFieldDef()
{
    // Each definition lives behind its own pointer, so references handed out and the addresses
    // indexOf compares stay valid as the vector grows.
    m_items.push_back(std::make_unique<DbfFieldDef>(this));
    return *m_items.back();
}

DbfFieldDef& DbfFieldDefs::add(const std::string& name, FieldType dataType, int size,
                               bool required)
{
    DbfFieldDef& def = addFieldDef();
    def.setFieldName(name);
    try {
        def.setFieldType(dataType);
    } catch (...) {
        // The definition just pushed is removed, so a rejected kind leaves the collection as it
        // was before the exception propagates.
        m_items.pop_back();
        throw;
    }
    // A size of 0 keeps the default size that setFieldType chose.
    if (size != 0) def.setSize(size);
    def.setRequired(required);
    return def;
}

void DbfFieldDefs::assign(const DbfFieldDefs& source)
{
    m_items.clear();
    // The level is copied before the items, so every copied definition reports the source's level.
    m_dbfVersion = source.m_dbfVersion;
    // Since source.items(i).index() is i, each copy's copyFrom ends up as i.
    for (int i = 0; i < source.count(); ++i) addFieldDef().assign(source.items(i));
}

// This is a linear search by address; a definition of another collection gives -1.
int DbfFieldDefs::indexOf(const DbfFieldDef* def) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == def) return static_cast<int>(i);
    return -1;
}

}  // namespace dbf
