#pragma once
// Controls the MRP screens build in code.
#include <functional>
#include <string>

#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpSQLLookup;
}

namespace mrp {

// A cell of the grid's focused or selected row: it keeps the highlight colours.
inline bool Highlighted(const ui::TCellDrawInfo& info) {
  return info.Selected || (info.Grid && info.Row == info.Grid->FocusedRow());
}

// A read-only edit in the program's read-only grey, out of the tab order.
ui::TEdit* ReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top,
                        int width);
// The same below its caption; the label is named after the edit ("edtUM" gets "lblUM").
ui::TEdit* CaptionedReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                                 const std::string& caption, int left, int top, int width);

// The lookup on the edit calls chosen for a typed name it finds and for a row the user accepts.
void BindLookupChoice(coreui::TFrmPopDrpSQLLookup* lookup, ui::TCustomEdit* edit,
                      std::function<void(coreui::TFrmPopDrpSQLLookup&)> chosen);

}  // namespace mrp
