// Data sources relay a dataset's notifications to the controls attached to them (data links)
// and raise the state-change, data-change and update-data events the editor listens to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dataset/data_set_types.h"

namespace dataset {

class DataSet;
class DataSource;
class Field;

// A control's attachment to a data source: it receives every notification the source relays,
// and says how many rows it shows at once (the dataset's row window is sized to the largest).
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    // Whether the source is attached to an open dataset and enabled.
    bool active() const;

    int bufferCount() const { return m_bufferCount; }
    void setBufferCount(int count);

    // field: the changed field for deFieldChange, the field to focus for deFocusControl;
    // info: the distance for deDataSetScroll.
    virtual void dataEvent(DataEvent event, Field* field, int info) = 0;

private:
    friend class DataSource;
    DataSource* m_dataSource = nullptr;
    int m_bufferCount = 1;
};

class DataSource {
public:
    using Notify = std::function<void(DataSource& sender)>;
    using DataChange = std::function<void(DataSource& sender, Field* field)>;

    explicit DataSource(std::string name = {});
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const std::string& name() const { return m_name; }
    DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(DataSet* dataSet);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool value);
    // The dataset's state while enabled and attached, else dsInactive.
    DataSetState state() const { return m_state; }

    Notify onStateChange;
    DataChange onDataChange;
    Notify onUpdateData;

    const std::vector<DataLink*>& dataLinks() const { return m_dataLinks; }
    // The most rows any attached control shows (at least 1).
    int maxBufferCount() const;

private:
    friend class DataSet;
    friend class DataLink;
    void addDataLink(DataLink* link);
    void removeDataLink(DataLink* link);
    // Called by the dataset for every notification, in the order the sources were attached.
    void dataEvent(DataEvent event, Field* field, int info);
    void updateState();
    void notifyLinks(DataEvent event, Field* field, int info);
    void raiseDataChange(Field* field);

    std::string m_name;
    DataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    DataSetState m_state = dsInactive;
    std::vector<DataLink*> m_dataLinks;
};

}  // namespace dataset
