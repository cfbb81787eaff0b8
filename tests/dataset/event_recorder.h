// Records every event of a dataset, its data sources, their data links and its fields as text
// lines, so that a test can compare the exact order with the expected one.
#pragma once

#include <string>
#include <vector>

#include "dataset/data_set.h"
#include "dataset/data_source.h"

namespace dataset_test {

using namespace dataset;

using Lines = std::vector<std::string>;

std::string dataEventName(DataEvent event);

class EventRecorder {
public:
    std::vector<std::string> lines;

    void add(std::string line) { lines.push_back(std::move(line)); }
    void clear() { lines.clear(); }

    // Every dataset event: "BeforeEdit", "AfterPost", "OnNewRecord", ...
    void watch(DataSet& dataSet);
    // "OnStateChange(dsEdit)", "OnDataChange()", "OnDataChange(NAME)", "OnUpdateData"; with a
    // prefix when several sources are watched.
    void watch(DataSource& source, const std::string& prefix = {});
    // "OnChange(NAME)" and "OnValidate(NAME)".
    void watch(Field& field);
    void watchFields(DataSet& dataSet);
};

// A data link that records the notifications it receives.
class RecordingLink : public DataLink {
public:
    RecordingLink(EventRecorder& recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {}
    void dataEvent(DataEvent event, Field* field, int info) override;

private:
    EventRecorder& m_recorder;
    std::string m_name;
};

}  // namespace dataset_test
