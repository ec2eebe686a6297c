/*
 * Saves a grid's arrangement to INI sections and applies it back. Writing and reading build
 * section names through the same helpers, so a band or column is found again under the name it was
 * stored with. Reading runs inside one BeginUpdate/EndUpdate pair and goes from grid options to
 * bands to columns. Band order is settled before the columns are read, and sorting, grouping and
 * column order are first collected into lists and applied only once every column has been visited.
 */
#include "platform/ui/grids/grid_layout.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/ini_file.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/grids/grid.h"

namespace ui {

namespace {

// The number is the band's position when written, so base "\Orders" and band 2 give
// "\Orders\Band\Band2". Which band the section belongs to is decided by its ID key.
std::string BandSection(const std::string& base, int band) { return base + "\\Band\\Band" + std::to_string(band); }
std::string ColumnSection(const std::string& base, const TGridColumn& column) {
  return base + "\\Columns\\" + (column.Name().empty() ? column.FieldName() : column.Name());
}
// A negative ID counts as unset and the band's position stands in, so the result is never negative
// for a valid band.
int BandId(TDBGrid& grid, int band) {
  const TGridBand& b = grid.Bands(band);
  return b.ID >= 0 ? b.ID : band;
}

// Puts the grid's bands in the order of the keys (stable), moving the columns' band numbers with them.
void ReorderBands(TDBGrid& grid, const std::vector<int>& keys) {
  // With keys {2, 0, 1} order becomes {1, 2, 0} and newPlace becomes {2, 0, 1}: old band 0 ends up
  // at position 2, and the columns on it follow.
  std::vector<int> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  // The bands are copied out first because writing them back in place would overwrite bands that
  // still have to be moved.
  std::vector<TGridBand> bands;
  std::vector<int> newPlace(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    bands.push_back(grid.Bands(order[i]));
    newPlace[static_cast<size_t>(order[i])] = static_cast<int>(i);
  }
  for (size_t i = 0; i < bands.size(); ++i) grid.Bands(static_cast<int>(i)) = bands[i];
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    TGridColumn* column = grid.Columns(c);
    // Columns whose band number lies outside the band list keep it unchanged.
    if (column->BandIndex >= 0 && column->BandIndex < static_cast<int>(newPlace.size()))
      column->BandIndex = newPlace[static_cast<size_t>(column->BandIndex)];
  }
}

}  // namespace

std::string GridLayoutBase(const TDBGrid& grid) {
  return "\\" + (grid.IniSectionName.empty() ? grid.Name() : grid.IniSectionName);
}

void WriteGridLayout(base::TIniFile& ini, const std::string& base, TDBGrid& grid) {
  base::TStringList sections;
  ini.ReadSections(sections);
  // Clearing first removes sections of columns and bands that no longer exist. The backslash in
  // the prefix matters: without it, saving "\Orders" would also erase "\Orders2".
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string& name = sections[i];
    if (base::SameText(name, base) || base::StartsText(base + "\\", name)) ini.EraseSection(name);
  }
  ini.WriteBool(base, "ShowGrid", grid.ShowGrid);
  ini.WriteBool(base, "ShowPreviewGrid", grid.ShowPreviewGrid);
  ini.WriteBool(base, "ShowGroupPanel", grid.ShowGroupPanel);
  ini.WriteBool(base, "ShowFooter", grid.ShowFooter);
  ini.WriteBool(base, "ShowGroupFooters", grid.ShowGroupFooters);
  ini.WriteBool(base, "ShowHeader", grid.ShowHeader);
  ini.WriteBool(base, "ShowFilterRow", grid.FilterRowVisible());
  ini.WriteInteger(base, "BandRowCount", grid.BandRowCount);
  ini.WriteInteger(base, "DefaultRowHeight", grid.RowHeight);
  ini.WriteInteger(base, "HeaderHeight", grid.HeaderHeight);
  ini.WriteInteger(base, "FooterHeight", grid.FooterHeight);
  ini.WriteInteger(base, "HeaderPanelRowCount", grid.HeaderPanelRowCount);
  for (int b = 0; b < grid.BandCount(); ++b) {
    const std::string section = BandSection(base, b);
    ini.WriteInteger(section, "ID", BandId(grid, b));
    ini.WriteBool(section, "Visible", grid.Bands(b).Visible);
    ini.WriteInteger(section, "Index", b);
    // A band without a positive width of its own is stored with the width the grid reports for it,
    // and reading makes that number the band's Width.
    ini.WriteInteger(section, "Width", grid.Bands(b).Width > 0 ? grid.Bands(b).Width : grid.BandWidth(b));
  }
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    const TGridColumn& column = *grid.Columns(c);
    const std::string section = ColumnSection(base, column);
    ini.WriteInteger(section, "BandIndex", column.BandIndex);
    ini.WriteInteger(section, "RowIndex", column.RowIndex);
    ini.WriteInteger(section, "ColIndex", column.ColIndex);
    ini.WriteBool(section, "Visible", column.Visible());
    ini.WriteInteger(section, "Index", column.Index());
    ini.WriteInteger(section, "Width", column.Width());
    // The sort direction is stored as the enum's number, of which the reader accepts only 1 and 2.
    ini.WriteInteger(section, "Sorted", static_cast<int>(column.SortOrder()));
    ini.WriteInteger(section, "SortedOrder", column.SortIndex());
    ini.WriteInteger(section, "GroupIndex", column.GroupIndex());
    ini.WriteInteger(section, "StoredRowIndex", column.StoredRowIndex);
    const std::string filter = grid.FilterText(&column);
    // An empty filter leaves no key, which the reader takes as no filter.
    if (!filter.empty()) ini.WriteString(section, "Filter", filter);
  }
}

void ReadGridLayout(const base::TIniFile& ini, const std::string& base, TDBGrid& grid) {
  grid.BeginUpdate();
  grid.ShowGrid = ini.ReadBool(base, "ShowGrid", grid.ShowGrid);
  grid.ShowPreviewGrid = ini.ReadBool(base, "ShowPreviewGrid", grid.ShowPreviewGrid);
  grid.ShowGroupPanel = ini.ReadBool(base, "ShowGroupPanel", grid.ShowGroupPanel);
  grid.ShowFooter = ini.ReadBool(base, "ShowFooter", grid.ShowFooter);
  grid.ShowGroupFooters = ini.ReadBool(base, "ShowGroupFooters", grid.ShowGroupFooters);
  grid.ShowHeader = ini.ReadBool(base, "ShowHeader", grid.ShowHeader);
  grid.SetFilterRowVisible(ini.ReadBool(base, "ShowFilterRow", grid.FilterRowVisible()));
  grid.BandRowCount = ini.ReadInteger(base, "BandRowCount", grid.BandRowCount);
  grid.RowHeight = ini.ReadInteger(base, "DefaultRowHeight", grid.RowHeight);
  grid.HeaderHeight = ini.ReadInteger(base, "HeaderHeight", grid.HeaderHeight);
  grid.FooterHeight = ini.ReadInteger(base, "FooterHeight", grid.FooterHeight);
  const int headerRows = ini.ReadInteger(base, "HeaderPanelRowCount", grid.HeaderPanelRowCount);
  // A stored -1 is skipped, so the grid keeps its present number of header panel rows.
  if (headerRows != -1) grid.HeaderPanelRowCount = headerRows;

  // Bands: sections match bands by identity, not by position.
  std::vector<int> bandKeys(static_cast<size_t>(grid.BandCount()));
  // Each band starts with its own position as key, so one without a section still sorts near its
  // old place. If only band 2 of three is stored, with Index 0, the keys are {0, 1, 0} and the
  // order becomes 0, 2, 1.
  for (int b = 0; b < grid.BandCount(); ++b) bandKeys[static_cast<size_t>(b)] = b;
  for (int n = 0; n < grid.BandCount(); ++n) {
    const std::string section = BandSection(base, n);
    if (!ini.SectionExists(section)) continue;
    // A section without an ID reads as -1, which BandId never returns here, so it matches no band.
    const int id = ini.ReadInteger(section, "ID", -1);
    for (int b = 0; b < grid.BandCount(); ++b) {
      if (BandId(grid, b) != id) continue;
      TGridBand& band = grid.Bands(b);
      // Fixing the ID matters for bands that were matched by position, since the reordering below
      // can change that position.
      band.ID = id;
      band.Visible = ini.ReadBool(section, "Visible", band.Visible);
      band.Width = ini.ReadInteger(section, "Width", band.Width);
      bandKeys[static_cast<size_t>(b)] = ini.ReadInteger(section, "Index", b);
      break;
    }
  }
  // This has to precede the column loop: stored BandIndex values count bands in the saved order,
  // while columns without a section need their present band number remapped.
  ReorderBands(grid, bandKeys);

  // Columns: visibility, width, sorting, grouping and filter, then their order.
  struct TPlace {
    TGridColumn* column;
    // Holds the sort rank, the group level or the column position, depending on which list the
    // entry is in.
    int key;
    TSortOrder order = TSortOrder::soNone;
  };
  std::vector<TPlace> sorts, groups, order;
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    TGridColumn* column = grid.Columns(c);
    const std::string section = ColumnSection(base, *column);
    // Starting from the column's present state lets a column without a section keep its sorting
    // and grouping, although both are cleared and rebuilt below.
    int sorted = static_cast<int>(column->SortOrder()), sortedOrder = column->SortIndex(), index = c;
    int groupIndex = column->GroupIndex();
    if (ini.SectionExists(section)) {
      column->SetVisible(ini.ReadBool(section, "Visible", column->Visible()));
      column->SetWidth(ini.ReadInteger(section, "Width", column->Width()));
      sorted = ini.ReadInteger(section, "Sorted", sorted);
      // A missing rank becomes -1 and so sorts ahead of the stored ranks from 0 up.
      sortedOrder = ini.ReadInteger(section, "SortedOrder", -1);
      groupIndex = ini.ReadInteger(section, "GroupIndex", groupIndex);
      index = ini.ReadInteger(section, "Index", c);
      column->BandIndex = ini.ReadInteger(section, "BandIndex", column->BandIndex);
      column->RowIndex = ini.ReadInteger(section, "RowIndex", column->RowIndex);
      column->ColIndex = ini.ReadInteger(section, "ColIndex", column->ColIndex);
      column->StoredRowIndex = ini.ReadInteger(section, "StoredRowIndex", column->StoredRowIndex);
      grid.SetFilterText(column, ini.ReadString(section, "Filter", ""));
    }
    // Other numbers mean the column is left out of the sorting, and they never reach the enum
    // cast.
    if (sorted == 1 || sorted == 2) sorts.push_back({column, sortedOrder, static_cast<TSortOrder>(sorted)});
    if (groupIndex >= 0) groups.push_back({column, groupIndex});
    order.push_back({column, index});
  }
  auto byKey = [](const TPlace& a, const TPlace& b) { return a.key < b.key; };
  // SetSortOrder receives only a direction, so the precedence of the sort columns is conveyed by
  // the order of the calls. That is why the list is sorted by rank before the loop.
  grid.ClearSorting();
  std::stable_sort(sorts.begin(), sorts.end(), byKey);
  for (const TPlace& s : sorts) s.column->SetSortOrder(s.order);
  grid.ClearGrouping();
  std::stable_sort(groups.begin(), groups.end(), byKey);
  // Levels are renumbered without gaps: stored levels 0 and 3 become 0 and 1.
  for (size_t i = 0; i < groups.size(); ++i) groups[i].column->SetGroupIndex(static_cast<int>(i));
  std::stable_sort(order.begin(), order.end(), byKey);
  // Ties and gaps are resolved the same way: columns A, B and C with Index 5, 2 and 2 end up as B,
  // C, A. The entries hold column pointers, so moving one column does not change which column a
  // later entry means.
  for (size_t i = 0; i < order.size(); ++i) order[i].column->SetIndex(static_cast<int>(i));
  grid.EndUpdate();
}

}  // namespace ui
