// Names of the dataset states, for messages and test output.
#include "dataset/data_set_types.h"

#include <array>

namespace dataset {

std::string_view dataSetStateName(DataSetState state) {
    static constexpr std::array<std::string_view, 13> kNames = {
        "dsInactive", "dsBrowse",   "dsEdit",     "dsInsert",      "dsSetKey",
        "dsCalcFields", "dsFilter", "dsNewValue", "dsOldValue",    "dsCurValue",
        "dsBlockRead", "dsInternalCalc", "dsOpening"};
    return state < kNames.size() ? kNames[state] : "?";
}

}  // namespace dataset
