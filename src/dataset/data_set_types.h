// The small vocabularies of the dataset framework: states, notifications, fetch modes,
// bookmark flags and the answers of the error events.
#pragma once

#include <cstdint>
#include <string_view>

namespace dataset {

enum DataSetState : std::uint8_t {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

// Notifications a dataset sends to its data sources and they relay to their data links.
enum DataEvent : std::uint8_t {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
    deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

// Where a fetch moves the cursor before reading.
enum GetMode : std::uint8_t { gmCurrent, gmNext, gmPrior };

// What a fetch found: a row, the start, the end, or no acceptable row at the cursor.
enum GetResult : std::uint8_t { grOK, grBOF, grEOF, grError };

// What a buffered row stands for.
enum BookmarkFlag : std::uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };

// The answer of an error event: let the error through, end silently, or try again.
enum DataAction : std::uint8_t { daFail, daAbort, daRetry };

enum FieldKind : std::uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// Options of re-fetching the row window around the cursor.
enum ResyncOption : std::uint8_t { rmExact = 1, rmCenter = 2 };
using ResyncMode = std::uint8_t;

std::string_view dataSetStateName(DataSetState state);

}  // namespace dataset
