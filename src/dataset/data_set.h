// The dataset framework: a current row inside a window of buffered rows, states with their
// events and notifications, field objects, navigation and the editing protocol. A concrete
// dataset (DbfTable) supplies the storage side through the protected row-protocol operations.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dataset/data_set_types.h"
#include "dataset/database_error.h"
#include "dataset/field.h"
#include "dataset/field_defs.h"
#include "dataset/variant.h"

namespace dataset {

class DataSource;

// A bookmark's bytes; an empty bookmark is "no bookmark".
using Bookmark = std::string;

class DataSet {
public:
    using Notify = std::function<void(DataSet& dataSet)>;
    using ErrorEvent = std::function<void(DataSet& dataSet, const std::exception& error, DataAction& action)>;
    using FilterRecordEvent = std::function<void(DataSet& dataSet, bool& accept)>;

    explicit DataSet(std::string name = {});
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // The component name that prefixes the dataset's own messages.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // State.
    DataSetState state() const { return m_state; }
    bool active() const { return m_state != dsInactive; }
    bool modified() const { return m_modified; }
    void setModified(bool value) { m_modified = value; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // No current row.
    bool isEmpty() const { return m_activeRecord >= m_recordCount; }
    virtual bool canModify() const { return active(); }

    // Lifecycle.
    void open();
    void close();
    void setActive(bool value) { value ? open() : close(); }

    // Field objects. Declared fields are added before opening; a dataset without declared
    // fields gets one field per visible definition at open, and loses them at close.
    Field& addField(std::unique_ptr<Field> field);
    template <typename F, typename... Args>
    F& createField(Args&&... args) {
        static_assert(std::is_base_of_v<Field, F>);
        return static_cast<F&>(addField(std::make_unique<F>(std::forward<Args>(args)...)));
    }
    void removeField(Field& field);
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& field(int index) const { return *m_fields.at(index); }
    Field* findField(std::string_view name) const;
    Field& fieldByName(std::string_view name) const;
    Variant fieldValue(std::string_view name) const { return fieldByName(name).asVariant(); }
    void setFieldValue(std::string_view name, const Variant& value) { fieldByName(name).setAsVariant(value); }
    FieldDefs& fieldDefs();
    bool hasDeclaredFields() const;

    // Navigation.
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance);
    virtual int recNo() const { return -1; }
    virtual void setRecNo(int) {}
    virtual int recordCount() const { return 0; }

    // Editing.
    void edit();
    void insert();
    void append();
    virtual void post();
    virtual void cancel();
    void deleteRecord();
    void checkBrowseMode();
    void updateRecord();
    // One-call insert and append of a whole row; null values leave a field empty.
    void insertRecord(const std::vector<Variant>& values) { addRecord(values, false); }
    void appendRecord(const std::vector<Variant>& values) { addRecord(values, true); }

    // The row window re-fetched around the cursor; refresh re-reads it from storage.
    virtual void resync(ResyncMode mode);
    void refresh();

    // Bookmarks of rows.
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& bookmark);
    virtual int compareBookmarks(const Bookmark& a, const Bookmark& b) const;
    virtual bool bookmarkValid(const Bookmark&) const { return false; }

    // The value of resultField in the first row whose keyFields (names separated by ";")
    // hold keyValues, or null; the current row does not move.
    virtual Variant lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                           std::string_view resultField);

    // Notifications to data sources are held back while disabled.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Row window, for data links.
    int bufferCount() const { return m_bufferCount; }
    int windowRowCount() const { return m_recordCount; }
    int activeRecord() const { return m_activeRecord; }
    // Sizes the window to the most demanding attached control.
    void updateBufferCount();

    // Events.
    Notify beforeOpen, afterOpen, beforeClose, afterClose;
    Notify beforeInsert, afterInsert, beforeEdit, afterEdit;
    Notify beforePost, afterPost, beforeCancel, afterCancel;
    Notify beforeDelete, afterDelete, beforeScroll, afterScroll;
    Notify beforeRefresh, afterRefresh;
    Notify onNewRecord, onCalcFields;
    ErrorEvent onEditError, onPostError, onDeleteError;
    FilterRecordEvent onFilterRecord;

    // Raises a DatabaseError whose text carries this dataset's name in front.
    [[noreturn]] void databaseError(std::string_view message) const;

    // Reads the fields of a row that is not the current one: while a view exists, field
    // access means the given buffer. Nothing is notified and the window does not change.
    class RowView {
    public:
        RowView(DataSet& dataSet, char* buffer);
        ~RowView();
        RowView(const RowView&) = delete;
        RowView& operator=(const RowView&) = delete;

    private:
        DataSet& m_dataSet;
        char* m_previous;
    };

protected:
    // Row protocol, supplied by the concrete dataset.
    virtual std::unique_ptr<char[]> allocateRowBuffer() = 0;
    virtual GetResult fetchRow(char* buffer, GetMode mode, bool reportErrors) = 0;
    virtual void openTableCursor() = 0;
    virtual void closeTableCursor() = 0;
    virtual bool cursorIsOpen() const = 0;
    virtual void moveCursorToStart() = 0;
    virtual void moveCursorToEnd() = 0;
    virtual void moveCursorToRow(char* buffer) = 0;
    virtual void moveCursorToBookmark(const Bookmark& bookmark) = 0;
    virtual void initRowBuffer(char* buffer) = 0;
    virtual void clearCalculatedArea(char* buffer) = 0;
    virtual BookmarkFlag bookmarkFlag(const char* buffer) const = 0;
    virtual void setBookmarkFlag(char* buffer, BookmarkFlag flag) = 0;
    virtual Bookmark bookmarkData(const char* buffer) const = 0;
    virtual void setBookmarkData(char* buffer, const Bookmark& bookmark) = 0;
    virtual void beginRowEdit() = 0;
    virtual void writeRow() = 0;
    virtual void abandonRowEdit() = 0;
    virtual void markRowDeleted() = 0;
    virtual void refreshFromFile() {}
    virtual void loadFieldDefsFromFile() = 0;
    // Stores the active buffer, filled by insertRecord or appendRecord, as a new row.
    virtual void addRowDirect(bool append) = 0;
    // Leaves the key state of index searches (dsSetKey).
    virtual void endKeyState();
    // Whether an error is one the error events (onEditError ...) are asked about.
    virtual bool isDatabaseError(const std::exception& error) const;

    // Field access, called by the field objects.
    virtual bool getFieldData(const Field& field, void* buffer, bool nativeFormat) = 0;
    virtual void setFieldData(Field& field, const void* buffer, bool nativeFormat) = 0;
    virtual std::string readBlob(const Field& field);
    virtual void writeBlob(Field& field, std::string_view data);
    // String bytes between storage and the ANSI code page (to storage when toFile).
    virtual std::string translate(std::string_view text, bool toFile);
    virtual unsigned ansiCodePage() const { return 1256; }

    // Hooks around moves and notifications.
    virtual void doBeforeScroll();
    virtual void doAfterScroll();
    virtual void dataEvent(DataEvent event, Field* field = nullptr, int info = 0);
    // Holds the buffer that field access means in a state the framework does not own
    // (dsFilter, dsSetKey); null when the state has no such buffer.
    virtual char* stateBuffer(DataSetState) const { return nullptr; }

    // The whole row buffer (header included) that field access currently means, or null.
    char* currentRowBuffer() const;
    char* activeBuffer() const;
    char* spareBuffer() const { return m_buffers[m_recordCount].get(); }
    char* calcBuffer() const { return m_calcBuffer; }
    std::size_t calcFieldsSize() const { return m_calcFieldsSize; }
    bool hasCalculatedFields() const { return m_calcFieldCount > 0; }
    int currentRecord() const { return m_currentRecord; }

    void setState(DataSetState state);
    // A brief state change without notifications; restoreState puts the old one back.
    DataSetState setTempState(DataSetState state);
    void restoreState(DataSetState previous) { m_state = previous; }
    void checkActive() const;
    void checkInactive() const;
    void checkCanModify() const;

    // Fields against definitions.
    void createDefaultFields();
    void destroyDefaultFields();
    void bindFields();
    void unbindFields();
    // Computes the calculated and lookup fields of a buffer.
    void calculateFields(char* buffer);
    // Fields in field order that must have a value, checked before a row is written.
    void checkRequiredValues();

    // Runs one storage step of Edit, Post or Delete with its error event.
    void runWithErrorEvent(void (DataSet::*step)(), const ErrorEvent& event);

    // Closes without events, for the destructor of a concrete dataset; never raises.
    void closeForDestruction() noexcept;
    bool destroying() const { return m_destroying; }

    void cursorPosChanged() { m_currentRecord = -1; }
    void updateCursorPos();
    void clearBuffers();

private:
    friend class Field;
    friend class FieldDefs;
    friend class DataSource;

    void attachDataSource(DataSource* source);
    void detachDataSource(DataSource* source);
    void notifyDataSources(DataEvent event, Field* field, int info);

    void allocateWindow(int bufferCount);
    void releaseWindow();
    void setBufferCount(int count);
    void moveBuffer(int from, int to);
    void setCurrentRecord(int index);
    void activateBuffers();
    bool getNextRecord();
    bool getPriorRecord();
    int getNextRecords();
    int getPriorRecords();
    void beginInsertAppend();
    void endInsertAppend();
    void addRecord(const std::vector<Variant>& values, bool append);
    void initRecord(char* buffer);
    void closeAfterFailedOpen();
    static void raise(const Notify& event, DataSet& self);

    std::string m_name;
    DataSetState m_state = dsInactive;
    bool m_modified = false;
    bool m_bof = true;
    bool m_eof = true;
    bool m_destroying = false;

    std::vector<std::unique_ptr<Field>> m_fields;
    FieldDefs m_fieldDefs{*this};
    std::size_t m_calcFieldsSize = 0;
    int m_calcFieldCount = 0;
    char* m_calcBuffer = nullptr;
    char* m_viewBuffer = nullptr;

    // The row window: m_bufferCount rows plus one spare buffer that fetches land in.
    std::vector<std::unique_ptr<char[]>> m_buffers;
    int m_bufferCount = 0;
    int m_recordCount = 0;
    int m_activeRecord = 0;
    // Window index of the row the cursor stands on; -1 when it must be repositioned.
    int m_currentRecord = -1;

    std::vector<DataSource*> m_dataSources;
    int m_disableCount = 0;
    DataSetState m_disableState = dsInactive;
    DataEvent m_enableEvent = deDataSetChange;
};

}  // namespace dataset
