#pragma once
// The per-user grid layouts of every screen: BRULGRID.BGF, an INI file in a folder named after the user
// beside the program. A screen loads its grids' layouts when it is created and saves them when it closes.
#include <functional>
#include <string>

namespace ui {
class TForm;
class TDBGrid;
}  // namespace ui

namespace coreui {

inline constexpr const char* kGridLayoutFileName = "BRULGRID.BGF";

// Whether the signed-in user may save grid layouts (the user's USETUP.GRIDDEF). The login installs it;
// while none is installed nobody may.
using TGridRightCheck = std::function<bool()>;
void SetGridLayoutRightCheck(TGridRightCheck check);
// Whether the signed-in user keeps grid layouts: the installed check's answer, false without one.
bool UserMayDefineGrids();

// The program folder, then the user's name as a folder name, then the file.
std::string GridLayoutFilePath();

// Applies the file to every data grid the screen owns, in component order; nothing when there is no file.
void LoadGridLayout(ui::TForm& screen);
// Writes the layout of every data grid the screen owns, when the user may; warns and writes nothing when
// the file is read-only.
void SaveGridLayout(ui::TForm& screen);

// One grid's sections: "\<base>", "\<base>\Band\Band<n>", "\<base>\Columns\<column name>".
std::string GridLayoutSectionBase(const ui::TForm& screen, const ui::TDBGrid& grid);

}  // namespace coreui
