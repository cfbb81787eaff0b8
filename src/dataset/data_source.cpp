// Relaying a dataset's notifications to data links and raising the data source's events.
#include "dataset/data_source.h"

#include <algorithm>

#include "dataset/data_set.h"

namespace dataset {

// Leaving the source here removes this link from the source's list, so the source never keeps a
// pointer to a destroyed link.
DataLink::~DataLink() { setDataSource(nullptr); }

// No own assignment of m_dataSource is needed: removeDataLink clears it and addDataLink sets it.
// The early return avoids resizing the dataset's window when nothing changes.
void DataLink::setDataSource(DataSource* source) {
    if (source == m_dataSource) return;
    if (m_dataSource != nullptr) m_dataSource->removeDataLink(this);
    if (source != nullptr) source->addDataLink(this);
}

DataSet* DataLink::dataSet() const { return m_dataSource != nullptr ? m_dataSource->dataSet() : nullptr; }

bool DataLink::active() const { return m_dataSource != nullptr && m_dataSource->state() != dsInactive; }

// Counts below 1 become 1. Only a real change asks the dataset to resize its row window, which
// follows the largest count of any attached link.
void DataLink::setBufferCount(int count) {
    count = std::max(1, count);
    if (count == m_bufferCount) return;
    m_bufferCount = count;
    if (DataSet* set = dataSet()) set->updateBufferCount();
}

DataSource::DataSource(std::string name) : m_name(std::move(name)) {}

// The links' back pointers are cleared before the source goes away, so a link destroyed later does
// not call removeDataLink on freed memory.
DataSource::~DataSource() {
    const auto links = m_dataLinks;
    for (DataLink* link : links) link->m_dataSource = nullptr;
    m_dataLinks.clear();
    if (m_dataSet != nullptr) m_dataSet->detachDataSource(this);
}

void DataSource::setDataSet(DataSet* dataSet) {
    if (dataSet == m_dataSet) return;
    if (m_dataSet != nullptr) m_dataSet->detachDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet != nullptr) m_dataSet->attachDataSource(this);
    // Re-derives the state from the new dataset, which may turn the links active or inactive at
    // once.
    updateState();
}

void DataSource::setEnabled(bool value) {
    if (value == m_enabled) return;
    m_enabled = value;
    updateState();
}

// Starts at 1, so a source with no links still asks for a one-row window.
int DataSource::maxBufferCount() const {
    int count = 1;
    for (const DataLink* link : m_dataLinks) count = std::max(count, link->bufferCount());
    return count;
}

void DataSource::addDataLink(DataLink* link) {
    m_dataLinks.push_back(link);
    link->m_dataSource = this;
    if (m_dataSet != nullptr) m_dataSet->updateBufferCount();
}

void DataSource::removeDataLink(DataLink* link) {
    m_dataLinks.erase(std::remove(m_dataLinks.begin(), m_dataLinks.end(), link), m_dataLinks.end());
    link->m_dataSource = nullptr;
    if (m_dataSet != nullptr) m_dataSet->updateBufferCount();
}

void DataSource::notifyLinks(DataEvent event, Field* field, int info) {
    // A link may go away while an earlier one handles the notification.
    const auto links = m_dataLinks;
    for (DataLink* link : links) {
        if (std::find(m_dataLinks.begin(), m_dataLinks.end(), link) != m_dataLinks.end())
            link->dataEvent(event, field, info);
    }
}

void DataSource::raiseDataChange(Field* field) {
    if (!onDataChange) return;
    const DataChange handler = onDataChange;  // the handler may detach itself meanwhile
    handler(*this, field);
}

void DataSource::updateState() {
    // A source without a dataset, or one that is disabled, counts as inactive whatever the
    // dataset's state.
    const DataSetState state = (m_dataSet != nullptr && m_enabled) ? m_dataSet->state() : dsInactive;
    if (state == m_state) return;
    const DataSetState previous = m_state;
    m_state = state;
    notifyLinks(deUpdateState, nullptr, 0);
    if (onStateChange) {
        const Notify handler = onStateChange;
        handler(*this);
    }
    // Leaving dsInactive, for example when the dataset opens, also reports a whole-row data change
    // with a null field.
    if (previous == dsInactive) raiseDataChange(nullptr);
}

void DataSource::dataEvent(DataEvent event, Field* field, int info) {
    // deUpdateState is handled even while inactive, since it is how the source becomes active. All
    // other events are dropped while inactive.
    if (event == deUpdateState) {
        updateState();
        return;
    }
    if (m_state == dsInactive) return;
    notifyLinks(event, field, info);
    switch (event) {
        case deFieldChange: raiseDataChange(field); break;
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange: raiseDataChange(nullptr); break;
        case deUpdateRecord:
            if (onUpdateData) {
                const Notify handler = onUpdateData;
                handler(*this);
            }
            break;
        default: break;
    }
}

}  // namespace dataset
