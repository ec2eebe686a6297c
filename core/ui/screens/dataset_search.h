#pragma once
#include <functional>

#include "platform/db/dataset.h"

namespace coreui {

using TRecordTest = std::function<void(db::TDataSet& dataSet, bool& found)>;

// Walks the dataset from its first record until the test says found, with its controls held still.
// 0: the dataset is closed; 1: found (the dataset stays there unless restore is set); 2: not found (the
// old position is back).
int FindRecordByCallback(db::TDataSet& dataSet, bool restore, const TRecordTest& test);

}  // namespace coreui
