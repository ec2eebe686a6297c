#pragma once
// What the screens of codes with member items share (cycle codes, MRP analysis codes): loading a list under
// the progress window, the page that holds an item from the server's page list, the row a list keeps its
// place on when the current one goes, due dates drawn red, and adding items one after another.
#include <functional>
#include <string>

#include "platform/base/datetime.h"

namespace db {
class TDataSet;
}
namespace ui {
struct TCellDrawInfo;
}

namespace coreui {

class TfrmProgressBar;
class TFrmPopDrpRepeaterItemLookup;

// "Loading <what> ...", the load, then "Loading of <what> is complete."; the rows the load read.
int LoadWithProgress(TfrmProgressBar& progress, const std::string& what, const std::function<int()>& load);
// The page list (PAGE_NO, PAGE_FIRST_ITEMCODE, by page descending) read to the page whose first item is not
// after the item; 1 when there is none.
int PageHoldingItem(db::TDataSet& pagesDescending, const std::string& itemCode);
// The item the list stands on once its current row is removed: the next row's, else the one before's; empty
// for the only row. The rows are left on the current row.
std::string ItemAfterRemoval(db::TDataSet& rows, const std::string& idField, const std::string& itemField);
// A date on or before today drawn red and bold.
void DrawDueDate(ui::TCellDrawInfo& info, base::TDateTime today);
// Shows the lookup until the user closes it, handing each chosen item to `add`, which answers whether to go
// on; the lookup's strip tells what was added last.
void AddItemsThroughLookup(TFrmPopDrpRepeaterItemLookup& lookup, const std::function<bool(const std::string&)>& add);

}  // namespace coreui
