#include "core/ui/grid/grid_layout_file.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/ui/screens/folder_names.h"
#include "platform/base/ini_file.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/grid_layout.h"

namespace fs = std::filesystem;

namespace coreui {

namespace {

TGridRightCheck& RightCheck() {
  static TGridRightCheck check;
  return check;
}

std::string LayoutFolder() { return ui::Application().ExeDir() + SafeFolderName(core::CurrentUserName()); }

std::vector<ui::TDBGrid*> OwnedGrids(ui::TForm& screen) {
  std::vector<ui::TDBGrid*> grids;
  for (int i = 0; i < screen.ComponentCount(); ++i)
    if (auto* grid = dynamic_cast<ui::TDBGrid*>(screen.Components(i))) grids.push_back(grid);
  return grids;
}

bool IsReadOnlyFile(const std::string& path) {
  std::error_code ec;
  const fs::perms p = fs::status(path, ec).permissions();
  if (ec) return false;
  // The permission bits, not access(): the program may run with rights that write any file.
  return (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
}

}  // namespace

void SetGridLayoutRightCheck(TGridRightCheck check) { RightCheck() = std::move(check); }

bool UserMayDefineGrids() { return RightCheck() && RightCheck()(); }

std::string GridLayoutFilePath() { return LayoutFolder() + "/" + kGridLayoutFileName; }

std::string GridLayoutSectionBase(const ui::TForm& screen, const ui::TDBGrid& grid) {
  const std::string name = grid.IniSectionName.empty() ? screen.Name() + "_" + grid.Name() : grid.IniSectionName;
  return "\\" + name;
}

void LoadGridLayout(ui::TForm& screen) {
  std::error_code ec;
  fs::create_directories(LayoutFolder(), ec);
  const std::string path = GridLayoutFilePath();
  if (!fs::exists(path)) return;
  base::TIniFile ini(path);
  for (ui::TDBGrid* grid : OwnedGrids(screen)) ui::ReadGridLayout(ini, GridLayoutSectionBase(screen, *grid), *grid);
}

void SaveGridLayout(ui::TForm& screen) {
  if (base::Trim(core::CurrentUserName()).empty() || !UserMayDefineGrids()) return;
  std::error_code ec;
  fs::create_directories(LayoutFolder(), ec);
  if (!fs::is_directory(LayoutFolder())) return;
  const std::string path = GridLayoutFilePath();
  if (fs::exists(path) && IsReadOnlyFile(path)) {
    ui::MessageDlg("Grid setting file is read only, settings will not be saved", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  base::TIniFile ini(path);
  for (ui::TDBGrid* grid : OwnedGrids(screen)) {
    try {
      if (grid->AllowSort) {
        grid->AllowSort = false;
        grid->AllowSort = true;
      }
      ui::WriteGridLayout(ini, GridLayoutSectionBase(screen, *grid), *grid);
      ini.UpdateFile();
    } catch (const std::exception& e) {
      core::ShowErrorBox(std::string("Failed to save this screens grid layout") + "\r" + e.what());
      return;
    }
  }
}

}  // namespace coreui
