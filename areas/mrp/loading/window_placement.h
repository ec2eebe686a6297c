#pragma once
// Where a loading screen stood when it was last closed, kept in the user's settings under the screen's section.
#include <string>

namespace ui {
class TForm;
}

namespace mrp {

void RestoreWindowPlacement(ui::TForm& form, const std::string& section);
void SaveWindowPlacement(const ui::TForm& form, const std::string& section);

}  // namespace mrp
