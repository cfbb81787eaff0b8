// One field of a table (DbfFieldDef) and the ordered list of them (DbfFieldDefs): name, native
// type letter and the value kind it presents as, size and decimal count with the size rules of
// each type, place in the record, and the level-7 extras (required flag, default, minimum and
// maximum values, auto-increment counter).
#pragma once

#include "dbf/field_type.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

class DbfFieldDefs;

// A field definition as the dataset framework describes one: what a table is created from.
struct FieldDefSource {
    std::string name;  // UTF-8; stored in the ANSI code page
    FieldType dataType = ftUnknown;
    int size = 0;  // 0: the default size of the type
    int precision = 0;
    bool required = false;
};

class DbfFieldDef {
public:
    explicit DbfFieldDef(DbfFieldDefs* collection);
    DbfFieldDef(const DbfFieldDef&) = delete;
    DbfFieldDef& operator=(const DbfFieldDef&) = delete;

    const std::string& fieldName() const { return m_fieldName; }
    void setFieldName(std::string value) { m_fieldName = std::move(value); }
    FieldType fieldType() const { return m_fieldType; }
    // Derives the native type and the default size; a kind without a native type raises
    // DbfError "Cannot create field ...".
    void setFieldType(FieldType value);
    // The native type letter, always upper case; 0 when unknown.
    char nativeFieldType() const { return m_nativeFieldType; }
    // Upper-cases a letter, derives the value kind, re-checks size and precision.
    void setNativeFieldType(char value);
    int nullPosition() const { return m_nullPosition; }
    void setNullPosition(int value) { m_nullPosition = value; }
    int size() const { return m_size; }
    void setSize(int value);
    int precision() const { return m_precision; }
    void setPrecision(int value);
    bool required() const { return m_required; }
    void setRequired(bool value) { m_required = value; }
    // The default, minimum and maximum values: size() bytes each, once allocBuffers() ran.
    char* defaultBuf() { return buffer(0); }
    char* minBuf() { return buffer(1); }
    char* maxBuf() { return buffer(2); }
    const char* defaultBuf() const { return buffer(0); }
    const char* minBuf() const { return buffer(1); }
    const char* maxBuf() const { return buffer(2); }
    bool hasDefault() const { return m_hasDefault; }
    void setHasDefault(bool value) { m_hasDefault = value; }
    bool hasMin() const { return m_hasMin; }
    void setHasMin(bool value) { m_hasMin = value; }
    bool hasMax() const { return m_hasMax; }
    void setHasMax(bool value) { m_hasMax = value; }
    // Offset inside the record image; the first field is at 1 (byte 0 is the deletion flag).
    int offset() const { return m_offset; }
    void setOffset(int value) { m_offset = value; }
    std::uint32_t autoInc() const { return m_autoInc; }
    void setAutoInc(std::uint32_t value) { m_autoInc = value; }
    bool isLockField() const { return m_isLockField; }
    void setIsLockField(bool value) { m_isLockField = value; }
    // Index of the field this one was copied from, -1 when none (restructuring copies by it).
    int copyFrom() const { return m_copyFrom; }
    void setCopyFrom(int value) { m_copyFrom = value; }

    void assign(const DbfFieldDef& source);
    void assignDb(const FieldDefSource& source, int sourceIndex);
    FieldDefSource assignTo() const;
    void checkSizePrecision();
    void setDefaultSize();
    void allocBuffers();
    bool isBlob() const;
    // The record holds a block number of the memo file: a blob field, except a FoxPro "B"
    // (a double kept in the record).
    bool storesInMemoFile() const;
    int index() const;
    XBaseVersion dbfVersion() const;

private:
    char* buffer(int which);
    const char* buffer(int which) const;
    void deriveFieldType();

    DbfFieldDefs* m_collection;
    std::string m_fieldName;
    FieldType m_fieldType = ftUnknown;
    char m_nativeFieldType = 0;
    std::vector<char> m_buffers;  // default, minimum, maximum: m_allocSize bytes each
    int m_size = 0;
    int m_precision = 0;
    bool m_hasDefault = false;
    bool m_hasMin = false;
    bool m_hasMax = false;
    int m_allocSize = 0;
    int m_copyFrom = -1;
    int m_offset = 0;
    std::uint32_t m_autoInc = 0;
    bool m_required = false;
    bool m_isLockField = false;
    int m_nullPosition = -1;
};

class DbfFieldDefs {
public:
    explicit DbfFieldDefs(void* owner = nullptr) : m_owner(owner) {}
    DbfFieldDefs(const DbfFieldDefs&) = delete;
    DbfFieldDefs& operator=(const DbfFieldDefs&) = delete;

    // A new definition of the given kind; size 0 keeps the type's default size.
    DbfFieldDef& add(const std::string& name, FieldType dataType, int size = 0,
                     bool required = false);
    DbfFieldDef& addFieldDef();
    // Copies every definition of source (each remembering its source index in copyFrom).
    void assign(const DbfFieldDefs& source);
    void clear() { m_items.clear(); }
    int count() const { return static_cast<int>(m_items.size()); }
    DbfFieldDef& items(int i) { return *m_items.at(static_cast<std::size_t>(i)); }
    const DbfFieldDef& items(int i) const { return *m_items.at(static_cast<std::size_t>(i)); }
    DbfFieldDef& operator[](int i) { return items(i); }
    const DbfFieldDef& operator[](int i) const { return items(i); }
    int indexOf(const DbfFieldDef* def) const;

    XBaseVersion dbfVersion() const { return m_dbfVersion; }
    void setDbfVersion(XBaseVersion value) { m_dbfVersion = value; }
    void* owner() const { return m_owner; }

private:
    void* m_owner;
    XBaseVersion m_dbfVersion = xBaseIII;
    std::vector<std::unique_ptr<DbfFieldDef>> m_items;
};

}  // namespace dbf
