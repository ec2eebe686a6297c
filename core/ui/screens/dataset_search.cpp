/*
 * Searches a dataset record by record with a caller's test, for conditions a field lookup can't
 * express.
 */
#include "core/ui/screens/dataset_search.h"

namespace coreui {

int FindRecordByCallback(db::TDataSet& dataSet, bool restore, const TRecordTest& test) {
  if (!dataSet.Active()) return 0;
  const db::TBookmark start = dataSet.GetBookmark();
  dataSet.DisableControls();
  // The destructor turns the controls back on at every exit, also when the test throws; otherwise
  // bound grids would stay frozen.
  struct TEnable {
    db::TDataSet& dataSet;
    ~TEnable() { dataSet.EnableControls(); }
  } enable{dataSet};
  bool found = false;
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    test(dataSet, found);
    if (found) break;
  }
  if ((!found || restore) && start && dataSet.BookmarkValid(start)) dataSet.GotoBookmark(start);
  return found ? 1 : 2;
}

}  // namespace coreui
