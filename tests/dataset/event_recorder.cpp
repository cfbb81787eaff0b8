// The event recorder for the event-order tests.
#include "event_recorder.h"

#include <array>

namespace dataset_test {

// The event's numeric value indexes the list, so the names must follow the enumeration's order; a
// value past the 15 names makes at() throw std::out_of_range.
std::string dataEventName(DataEvent event) {
    static constexpr std::array<const char*, 15> kNames = {
        "deFieldChange", "deRecordChange", "deDataSetChange", "deDataSetScroll", "deLayoutChange",
        "deUpdateRecord", "deUpdateState", "deCheckBrowseMode", "dePropertyChange", "deFieldListChange",
        "deFocusControl", "deParentScroll", "deConnectChange", "deReconcileError", "deDisabledStateChange"};
    return kNames.at(event);
}

void EventRecorder::watch(DataSet& d) {
    // Builds one handler per hook that only appends its fixed name; the handlers keep a pointer to
    // this recorder, so it must outlive any event raised later.
    auto note = [this](const char* name) { return [this, name](DataSet&) { add(name); }; };
    // Assigning replaces whatever handler the hook held before.
    d.beforeOpen = note("BeforeOpen");
    d.afterOpen = note("AfterOpen");
    d.beforeClose = note("BeforeClose");
    d.afterClose = note("AfterClose");
    d.beforeInsert = note("BeforeInsert");
    d.afterInsert = note("AfterInsert");
    d.beforeEdit = note("BeforeEdit");
    d.afterEdit = note("AfterEdit");
    d.beforePost = note("BeforePost");
    d.afterPost = note("AfterPost");
    d.beforeCancel = note("BeforeCancel");
    d.afterCancel = note("AfterCancel");
    d.beforeDelete = note("BeforeDelete");
    d.afterDelete = note("AfterDelete");
    d.beforeScroll = note("BeforeScroll");
    d.afterScroll = note("AfterScroll");
    // The refresh hooks are watched as well, though no event-order case calls refresh.
    d.beforeRefresh = note("BeforeRefresh");
    d.afterRefresh = note("AfterRefresh");
    d.onNewRecord = note("OnNewRecord");
}

void EventRecorder::watch(DataSource& source, const std::string& prefix) {
    // The state is written through dataSetStateName, giving lines such as "OnStateChange(dsEdit)".
    source.onStateChange = [this, prefix](DataSource& s) {
        add(prefix + "OnStateChange(" + std::string(dataSetStateName(s.state())) + ")");
    };
    // A null field means a change of the whole record and gives "OnDataChange()"; otherwise the
    // field name goes in the parentheses.
    source.onDataChange = [this, prefix](DataSource&, Field* field) {
        add(prefix + "OnDataChange(" + (field != nullptr ? field->fieldName() : std::string()) + ")");
    };
    // The prefix lets a test watching several sources tell their lines apart.
    source.onUpdateData = [this, prefix](DataSource&) { add(prefix + "OnUpdateData"); };
}

void EventRecorder::watch(Field& field) {
    // Each field's own hooks are overwritten, so calling watch again on the same field adds no
    // duplicate lines.
    field.onChange = [this](Field& f) { add("OnChange(" + f.fieldName() + ")"); };
    field.onValidate = [this](Field& f) { add("OnValidate(" + f.fieldName() + ")"); };
}

void EventRecorder::watchFields(DataSet& dataSet) {
    // Covers only the fields that exist when called; fields created later are not watched.
    for (int i = 0; i < dataSet.fieldCount(); ++i) watch(dataSet.field(i));
}

// The info argument is not recorded; a line looks like "name:deFieldChange(DD)", with the
// parentheses only when a field comes with the event.
void RecordingLink::dataEvent(DataEvent event, Field* field, int) {
    std::string line = m_name + ":" + dataEventName(event);
    if (field != nullptr) line += "(" + field->fieldName() + ")";
    m_recorder.add(line);
}

}  // namespace dataset_test
