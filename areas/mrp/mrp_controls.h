#pragma once
// Controls the MRP screens build in code.
#include <string>

#include "platform/ui/controls/std_controls.h"

namespace mrp {

// A read-only edit in the program's read-only grey, out of the tab order.
ui::TEdit* ReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top,
                        int width);
// The same below its caption; the label is named after the edit ("edtUM" gets "lblUM").
ui::TEdit* CaptionedReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                                 const std::string& caption, int left, int top, int width);

}  // namespace mrp
