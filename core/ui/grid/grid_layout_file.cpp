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
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"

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

std::string BandSection(const std::string& base, int band) { return base + "\\Band\\Band" + std::to_string(band); }
std::string ColumnSection(const std::string& base, const ui::TGridColumn& column) {
  return base + "\\Columns\\" + column.Name();
}
int BandId(const ui::TDBGrid& grid, int band) {
  const ui::TGridBand& b = const_cast<ui::TDBGrid&>(grid).Bands(band);
  return b.ID >= 0 ? b.ID : band;
}

// Puts the grid's bands in the order of the keys (stable), moving the columns' band numbers with them.
void ReorderBands(ui::TDBGrid& grid, const std::vector<int>& keys) {
  std::vector<int> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  std::vector<ui::TGridBand> bands;
  std::vector<int> newPlace(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    bands.push_back(grid.Bands(order[i]));
    newPlace[static_cast<size_t>(order[i])] = static_cast<int>(i);
  }
  for (size_t i = 0; i < bands.size(); ++i) grid.Bands(static_cast<int>(i)) = bands[i];
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    ui::TGridColumn* column = grid.Columns(c);
    if (column->BandIndex >= 0 && column->BandIndex < static_cast<int>(newPlace.size()))
      column->BandIndex = newPlace[static_cast<size_t>(column->BandIndex)];
  }
}

void ReadGrid(const base::TIniFile& ini, const std::string& base, ui::TDBGrid& grid) {
  grid.ShowGrid = ini.ReadBool(base, "ShowGrid", grid.ShowGrid);
  grid.ShowPreviewGrid = ini.ReadBool(base, "ShowPreviewGrid", grid.ShowPreviewGrid);
  grid.BandRowCount = ini.ReadInteger(base, "BandRowCount", grid.BandRowCount);
  grid.RowHeight = ini.ReadInteger(base, "DefaultRowHeight", grid.RowHeight);
  const int headerRows = ini.ReadInteger(base, "HeaderPanelRowCount", grid.HeaderPanelRowCount);
  if (headerRows != -1) grid.HeaderPanelRowCount = headerRows;

  // Bands: sections match bands by identity, not by position.
  std::vector<int> bandKeys(static_cast<size_t>(grid.BandCount()));
  for (int b = 0; b < grid.BandCount(); ++b) bandKeys[static_cast<size_t>(b)] = b;
  for (int n = 0; n < grid.BandCount(); ++n) {
    const std::string section = BandSection(base, n);
    if (!ini.SectionExists(section)) continue;
    const int id = ini.ReadInteger(section, "ID", -1);
    for (int b = 0; b < grid.BandCount(); ++b) {
      if (BandId(grid, b) != id) continue;
      ui::TGridBand& band = grid.Bands(b);
      band.ID = id;
      band.Visible = ini.ReadBool(section, "Visible", band.Visible);
      band.Width = ini.ReadInteger(section, "Width", band.Width);
      bandKeys[static_cast<size_t>(b)] = ini.ReadInteger(section, "Index", b);
      break;
    }
  }
  ReorderBands(grid, bandKeys);

  // Columns: visibility, width and sorting, then their order.
  struct TSort {
    ui::TGridColumn* column;
    ui::TSortOrder order;
    int position;
  };
  std::vector<TSort> sorts;
  std::vector<std::pair<int, ui::TGridColumn*>> order;
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    ui::TGridColumn* column = grid.Columns(c);
    const std::string section = ColumnSection(base, *column);
    int sorted = static_cast<int>(column->SortOrder()), sortedOrder = column->SortIndex(), index = c;
    if (ini.SectionExists(section)) {
      column->SetVisible(ini.ReadBool(section, "Visible", column->Visible()));
      column->SetWidth(ini.ReadInteger(section, "Width", column->Width()));
      sorted = ini.ReadInteger(section, "Sorted", sorted);
      sortedOrder = ini.ReadInteger(section, "SortedOrder", -1);
      index = ini.ReadInteger(section, "Index", c);
    }
    if (sorted == 1 || sorted == 2) sorts.push_back({column, static_cast<ui::TSortOrder>(sorted), sortedOrder});
    order.emplace_back(index, column);
  }
  grid.ClearSorting();
  std::stable_sort(sorts.begin(), sorts.end(), [](const TSort& a, const TSort& b) { return a.position < b.position; });
  for (const TSort& s : sorts) s.column->SetSortOrder(s.order);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < order.size(); ++i) order[i].second->SetIndex(static_cast<int>(i));

  for (int c = 0; c < grid.ColumnCount(); ++c) {
    ui::TGridColumn* column = grid.Columns(c);
    const std::string section = ColumnSection(base, *column);
    column->BandIndex = ini.ReadInteger(section, "BandIndex", column->BandIndex);
    column->RowIndex = ini.ReadInteger(section, "RowIndex", column->RowIndex);
    column->StoredRowIndex = ini.ReadInteger(section, "StoredRowIndex", column->StoredRowIndex);
  }
}

void WriteGrid(base::TIniFile& ini, const std::string& base, ui::TDBGrid& grid) {
  base::TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string& name = sections[i];
    if (base::SameText(name, base) || base::StartsText(base + "\\", name)) ini.EraseSection(name);
  }
  ini.WriteBool(base, "ShowGrid", grid.ShowGrid);
  ini.WriteBool(base, "ShowPreviewGrid", grid.ShowPreviewGrid);
  ini.WriteInteger(base, "BandRowCount", grid.BandRowCount);
  ini.WriteInteger(base, "DefaultRowHeight", grid.RowHeight);
  ini.WriteInteger(base, "HeaderPanelRowCount", grid.HeaderPanelRowCount);
  for (int b = 0; b < grid.BandCount(); ++b) {
    const std::string section = BandSection(base, b);
    ini.WriteInteger(section, "ID", BandId(grid, b));
    ini.WriteBool(section, "Visible", grid.Bands(b).Visible);
    ini.WriteInteger(section, "Index", b);
    ini.WriteInteger(section, "Width", grid.Bands(b).Width > 0 ? grid.Bands(b).Width : grid.BandWidth(b));
  }
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    const ui::TGridColumn& column = *grid.Columns(c);
    const std::string section = ColumnSection(base, column);
    ini.WriteInteger(section, "BandIndex", column.BandIndex);
    ini.WriteInteger(section, "RowIndex", column.RowIndex);
    ini.WriteInteger(section, "ColIndex", column.ColIndex);
    ini.WriteBool(section, "Visible", column.Visible());
    ini.WriteInteger(section, "Index", column.Index());
    ini.WriteInteger(section, "Width", column.Width());
    ini.WriteInteger(section, "Sorted", static_cast<int>(column.SortOrder()));
    ini.WriteInteger(section, "SortedOrder", column.SortIndex());
    ini.WriteInteger(section, "StoredRowIndex", column.StoredRowIndex);
  }
  ini.UpdateFile();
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
  for (ui::TDBGrid* grid : OwnedGrids(screen)) ReadGrid(ini, GridLayoutSectionBase(screen, *grid), *grid);
}

void SaveGridLayout(ui::TForm& screen) {
  if (base::Trim(core::CurrentUserName()).empty() || !RightCheck() || !RightCheck()()) return;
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
      WriteGrid(ini, GridLayoutSectionBase(screen, *grid), *grid);
    } catch (const std::exception& e) {
      core::ShowErrorBox(std::string("Failed to save this screens grid layout") + "\r" + e.what());
      return;
    }
  }
}

}  // namespace coreui
