/*
 * Turns grids and tree lists into files or into report pages. CSV export walks the dataset itself
 * and takes the fields' own strings, while the other grid outputs read through the grid, so they
 * follow its sorting and filtering. For the spreadsheet, web and preview outputs, columns and
 * cells are collected first, TableToPages lays them out in millimetres, and RenderTo feeds the
 * pages to a named report device. The xlsx and text exports skip the page layout and write cells
 * or lines directly. File errors surface as exceptions.
 */
#include "core/ui/grid/export_grid.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "core/ui/screens/dm_module.h"
#include "platform/base/exception.h"
#include "platform/os/launch.h"
#include "platform/report/device.h"
#include "platform/report/excel_device.h"
#include "platform/report/html_device.h"
#include "platform/sheet/book.h"

namespace coreui {

namespace {

// Puts the dataset back where it was, and its controls' state, however the export ends.
class TDataSetRestore {
 public:
  // Remembers whether the controls were already disabled, so that the destructor doesn't re-enable
  // what a caller had turned off. The bookmark is taken before the export moves the dataset.
  explicit TDataSetRestore(db::TDataSet& ds) : ds_(ds), wasDisabled_(ds.ControlsDisabled()) {
    if (!wasDisabled_) ds_.DisableControls();
    bookmark_ = ds_.GetBookmark();
  }
  // Goes back to the bookmark before enabling the controls, so they wake up on the original row.
  // Exceptions stop here because one leaving a destructor would end the program.
  ~TDataSetRestore() {
    try {
      if (bookmark_ != 0 && ds_.BookmarkValid(bookmark_)) ds_.GotoBookmark(bookmark_);
    } catch (...) {
      // The row may be gone; the export's own outcome is what the caller hears about.
    }
    if (!wasDisabled_) ds_.EnableControls();
  }
  // A copy would restore the row and the controls a second time.
  TDataSetRestore(const TDataSetRestore&) = delete;
  TDataSetRestore& operator=(const TDataSetRestore&) = delete;

 private:
  db::TDataSet& ds_;
  bool wasDisabled_;
  db::TBookmark bookmark_ = 0;
};

// Checks the stream after each line, so a failed write ends the export early. The stream buffers,
// so an error may show only on a later line or at close. The file name serves the message alone.
void WriteLine(std::ofstream& out, const std::vector<std::string>& fields, const std::string& fileName) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    out << CsvQuote(fields[i]);
  }
  out << "\r\n";
  if (!out) throw base::EFileError("Cannot write to \"" + fileName + "\".");
}

// GridColumns and TreeListToPages fill this by position, so the order of the fields matters.
struct TTableColumn {
  std::string Caption;
  int WidthPx = 64;
  bool Right = false;
};

// Text is what gets drawn; Value goes along with it for numeric cells. Tree list cells leave Value
// empty.
struct TTableCell {
  std::string Text;
  base::Variant Value;
};

// Millimetres per pixel at 96 pixels to the inch: a 64-pixel column is about 16.9 mm wide.
constexpr double kMmPerPx = 25.4 / 96.0;

// Lays the table out from top to bottom, repeating the title and captions on each page. Columns
// are not split across pages; a wide table gets a wider page instead.
std::vector<rpt::TppPage> TableToPages(const std::string& title, const std::vector<TTableColumn>& columns,
                                       const std::vector<std::vector<TTableCell>>& rows) {
  constexpr double kMargin = 12.7;
  rpt::TppFont font;
  font.Name = "Arial";
  font.Size = 9;
  rpt::TppFont bold = font;
  bold.Style = rpt::fsBold;
  double tableWidth = 0;
  for (const auto& c : columns) tableWidth += c.WidthPx * kMmPerPx;
  // Within the margins 215.9 mm leaves 190.5 mm, which is 720 pixels of columns. Anything wider
  // stretches the page, while the height stays fixed.
  const double pageWidth = std::max(215.9, tableWidth + 2 * kMargin), pageHeight = 279.4;
  const double line = rpt::LineHeightMm(font);
  // The title takes one and a half lines and the captions one. With a title and 4 mm lines the
  // body would start at 12.7 + 6 + 4 = 22.7 mm, leaving room for 244 / 4 = 61 rows.
  const double bodyTop = kMargin + (title.empty() ? 0 : 1.5 * line) + line;
  // At least one row per page, or the page loop below would not advance.
  const int perPage = std::max(1, static_cast<int>((pageHeight - kMargin - bodyTop) / line));

  // Builds one line of text whose box is the column's width. Right-aligned text starts at left +
  // width - w: in a box at 50 mm, 20 mm wide, a 12 mm text starts at 58.
  auto text = [&](double left, double top, double width, const std::string& s, const rpt::TppFont& f, bool right,
                  const base::Variant& value) {
    rpt::TDrawText t;
    t.Left = left;
    t.Top = top;
    t.Width = width;
    t.Height = line;
    t.Font = f;
    t.Alignment = right ? rpt::TppTextAlignment::taRightJustified : rpt::TppTextAlignment::taLeftJustified;
    const double w = rpt::TextWidthMm(f, s);
    t.Lines.push_back({right ? left + width - w : left, top + rpt::AscentMm(f), w, s});
    t.Value = value;
    return t;
  };

  std::vector<rpt::TppPage> pages;
  // With 61 rows to a page, 130 rows start pages at 0, 61 and 122, the last holding 8. The
  // pages.empty() test gives a table without rows one page with its headings.
  for (size_t first = 0; first < rows.size() || pages.empty(); first += static_cast<size_t>(perPage)) {
    rpt::TppPage page;
    page.WidthMm = pageWidth;
    page.HeightMm = pageHeight;
    page.AbsolutePageNo = static_cast<int>(pages.size()) + 1;
    double top = kMargin;
    if (!title.empty()) {
      page.Commands.emplace_back(text(kMargin, top, tableWidth, title, bold, false, {}));
      top += 1.5 * line;
    }
    double left = kMargin;
    for (const auto& c : columns) {
      page.Commands.emplace_back(text(left, top, c.WidthPx * kMmPerPx, c.Caption, bold, c.Right, {}));
      left += c.WidthPx * kMmPerPx;
    }
    top += line;
    for (size_t r = first; r < rows.size() && r < first + static_cast<size_t>(perPage); ++r) {
      left = kMargin;
      // A row with fewer cells than there are columns leaves the rest blank.
      for (size_t c = 0; c < columns.size() && c < rows[r].size(); ++c) {
        const double w = columns[c].WidthPx * kMmPerPx;
        const base::Variant& v = rows[r][c].Value;
        // Only numeric values go along with the text; for other types the device gets an empty
        // value and has just the text to work with.
        page.Commands.emplace_back(text(left, top, w, rows[r][c].Text, font, columns[c].Right,
                                        v.IsNumeric() ? v : base::Variant()));
        left += w;
      }
      top += line;
    }
    pages.push_back(std::move(page));
    if (rows.empty()) break;
  }
  return pages;
}

// Calls `row` with the grid's row of each data row, in the grid's order, read through the grid so sorting and
// filtering apply.
void ForEachGridDataRow(ui::TDBGrid& grid, const std::function<void(int row)>& row) {
  grid.DataRowCount();  // reads every row
  // A negative DataRowOf marks a grid row with no data row behind it, which is skipped. The
  // callback gets r, the grid's row number, which is what CellText and CellValue take.
  for (int r = 0; grid.RowExists(r); ++r)
    if (grid.DataRowOf(r) >= 0) row(r);
}

// Every data row of the grid with its cells' texts and values.
std::vector<std::vector<TTableCell>> GridRows(ui::TDBGrid& grid, const std::vector<ui::TGridColumn*>& columns) {
  std::vector<std::vector<TTableCell>> rows;
  ForEachGridDataRow(grid, [&](int r) {
    std::vector<TTableCell> row;
    // Cells follow the order of `columns`, so a cell's index matches the one in GridColumns'
    // result.
    for (ui::TGridColumn* c : columns) row.push_back({grid.CellText(r, c), grid.CellValue(r, c)});
    rows.push_back(std::move(row));
  });
  return rows;
}

// Only right alignment carries over; a centred column is laid out to the left.
std::vector<TTableColumn> GridColumns(const std::vector<ui::TGridColumn*>& columns) {
  std::vector<TTableColumn> out;
  for (ui::TGridColumn* c : columns)
    out.push_back({c->DisplayCaption(), c->Width(), c->Alignment == ui::TAlignment::taRightJustify});
  return out;
}

// The file name and job information are set before StartJob; the pages then go out in order, and
// EndJob closes the job.
void RenderTo(const std::string& deviceName, const std::vector<rpt::TppPage>& pages, const std::string& fileName,
              const std::string& title) {
  auto device = rpt::CreateDevice(deviceName);
  device->FileName = fileName;
  rpt::TppJobInfo job;
  job.DocumentName = title;
  device->StartJob(job);
  for (const auto& page : pages) device->ReceivePage(page);
  device->EndJob();
}

}  // namespace

// For example, say "hi" becomes "say ""hi""", and an empty value becomes a bare pair of quotes.
std::string CsvQuote(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void TExportGrid::ExportToCsv(ui::TDBGrid& grid, const std::string& fileName) {
  db::TDataSet* ds = grid.DataSet();
  if (ds == nullptr) throw base::Exception("The grid has no dataset to export.");
  // Created before the file is opened, so a failure to create it also leaves the dataset as it
  // was.
  TDataSetRestore restore(*ds);
  // The result is ignored, since a missing old file is the normal case; a real obstacle shows when
  // the stream opens.
  std::remove(fileName.c_str());
  // Binary mode keeps the CR LF written by WriteLine as it is on any platform.
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw base::EFCreateError("Cannot create file \"" + fileName + "\".");
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  std::vector<std::string> fields;
  for (ui::TGridColumn* c : columns) fields.push_back(c->DisplayCaption());
  WriteLine(out, fields, fileName);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    fields.clear();
    for (ui::TGridColumn* c : columns) {
      db::TField* field = c->Field();
      fields.push_back(field != nullptr ? field->AsString() : std::string());  // a column without a field: empty
    }
    WriteLine(out, fields, fileName);
  }
  // Closing flushes the last buffered data, so the check that follows catches a failure there too.
  out.close();
  if (!out) throw base::EFileError("Cannot write to \"" + fileName + "\".");
}

std::vector<rpt::TppPage> GridToPages(ui::TDBGrid& grid, const std::string& title) {
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  return TableToPages(title, GridColumns(columns), GridRows(grid, columns));
}

std::vector<rpt::TppPage> TreeListToPages(ui::TTreeList& tree, const std::string& title) {
  std::vector<TTableColumn> columns;
  // Maps a printed column to the tree's own column: with column 1 hidden, shown is {0, 2} and the
  // second printed column reads Texts(2).
  std::vector<int> shown;
  for (size_t i = 0; i < tree.Columns.size(); ++i) {
    if (!tree.Columns[i].Visible) continue;
    shown.push_back(static_cast<int>(i));
    columns.push_back(
        {tree.Columns[i].Caption, tree.Columns[i].Width, tree.Columns[i].Alignment == ui::TAlignment::taRightJustify});
  }
  std::vector<std::vector<TTableCell>> rows;
  for (ui::TTreeListNode* node : tree.AllNodes()) {
    std::vector<TTableCell> row;
    for (size_t c = 0; c < shown.size(); ++c) {
      std::string text = node->Texts(shown[c]);
      // The first visible column shows the depth with four spaces per level, so a node at level 2
      // is indented by eight.
      if (c == 0) text = std::string(static_cast<size_t>(node->Level()) * 4, ' ') + text;
      row.push_back({text, {}});
    }
    rows.push_back(std::move(row));
  }
  return TableToPages(title, columns, rows);
}

void ExportGridToSpreadsheet(ui::TDBGrid& grid, const std::string& fileName, const std::string& title) {
  RenderTo("EXCELFile", GridToPages(grid, title), fileName, title);
}

void ExportGridToXlsx(ui::TDBGrid& grid, const std::string& fileName) {
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  sheet::TBook book;
  book.SetAutoCalculate(false);
  book.BeginUpdate();
  sheet::TSheet& sheet = book.Sheet(0);
  sheet::TCellStyle heading = book.DefaultStyle();
  heading.FontStyle = sheet::fsBold;
  sheet::TCellStyle date = book.DefaultStyle(), dateTime = book.DefaultStyle();
  date.NumberFormat = "yyyy-mm-dd";
  dateTime.NumberFormat = "yyyy-mm-dd hh:mm:ss";
  // The styles are registered once, and the cells then carry just the index.
  const uint32_t headingStyle = book.StyleIndex(heading), dateStyle = book.StyleIndex(date),
                 dateTimeStyle = book.StyleIndex(dateTime);
  // At 7 pixels a character, a 140-pixel column becomes 20 characters wide, unless the default
  // width is larger.
  for (size_t c = 0; c < columns.size(); ++c) {
    sheet::TCell& cell = sheet.At(static_cast<int>(c), 0);
    cell.Value = sheet::TValue::Str(columns[c]->DisplayCaption());
    cell.Style = headingStyle;
    // Pixels of the grid to characters of the sheet's default font.
    sheet.SetColumnWidth(static_cast<int>(c), std::max(sheet::kDefaultColumnWidth, columns[c]->Width() / 7.0));
  }
  // The values go straight into their cells, without the display texts the page outputs need.
  int sheetRow = 0;
  // Sheet rows have their own counter, since r also counts grid rows that are skipped. It is
  // raised before use, so data starts in row 1, below the captions in row 0.
  ForEachGridDataRow(grid, [&](int r) {
    ++sheetRow;
    for (size_t c = 0; c < columns.size(); ++c) {
      const base::Variant v = grid.CellValue(r, columns[c]);
      // Empty values leave the sheet's cell untouched.
      if (v.IsNullOrEmpty()) continue;
      sheet::TCell& cell = sheet.At(static_cast<int>(c), sheetRow);
      switch (v.Type()) {
        case base::VarType::Integer:
        case base::VarType::Int64:
        case base::VarType::Double:
        case base::VarType::Currency: cell.Value = sheet::TValue::Num(v.AsFloat()); break;
        case base::VarType::Boolean: cell.Value = sheet::TValue::Bool(v.AsBoolean()); break;
        case base::VarType::Date: {
          const double d = v.AsFloat();
          cell.Value = sheet::TValue::Num(d);
          // A date is a count of days with the time as its fraction: 45000 shows as a date alone,
          // 45000.25 also shows 06:00:00. A timestamp at exactly midnight therefore shows without
          // its time.
          cell.Style = d == static_cast<double>(static_cast<int64_t>(d)) ? dateStyle : dateTimeStyle;
          break;
        }
        default: cell.Value = sheet::TValue::Str(v.AsString()); break;
      }
    }
  });
  book.EndUpdate();
  book.SaveToFile(fileName);
}

void ExportGridToHtml(ui::TDBGrid& grid, const std::string& fileName, const std::string& title) {
  RenderTo("HTMLFile", GridToPages(grid, title), fileName, title);
}

void ExportGridToText(ui::TDBGrid& grid, const std::string& fileName, const std::string& delimiter,
                      const std::string& encloser) {
  const std::string separator = delimiter.empty() ? "\t" : delimiter;
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw base::EFCreateError("Cannot create file \"" + fileName + "\".");
  // With separator ; and encloser ' the values a and b become 'a';'b'.
  auto line = [&](const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) out << (i ? separator : "") << encloser << values[i] << encloser;
    out << "\r\n";
  };
  std::vector<std::string> captions;
  for (ui::TGridColumn* c : columns) captions.push_back(c->DisplayCaption());
  line(captions);
  for (const auto& row : GridRows(grid, columns)) {
    std::vector<std::string> values;
    for (const auto& cell : row) values.push_back(cell.Text);
    line(values);
  }
  // A stream's error state stays set, so this one check after closing covers the lines written
  // before it.
  out.close();
  if (!out) throw base::EFileError("Cannot write to \"" + fileName + "\".");
}

// Replaces the main data module's hooks. They carry no title, so these pages start with the
// captions; the xlsx and text exports are not hooked up here.
void InstallGridExportHooks() {
  TdmModuleHooks& hooks = DmModule().Hooks;
  hooks.ExportToSpreadsheet = [](ui::TDBGrid& grid, const std::string& file) { ExportGridToSpreadsheet(grid, file); };
  hooks.ExportToHtml = [](ui::TDBGrid& grid, const std::string& file) { ExportGridToHtml(grid, file); };
  hooks.ExportToCsv = [](ui::TDBGrid& grid, const std::string& file) { TExportGrid::ExportToCsv(grid, file); };
  hooks.OpenDocument = [](const std::string& file) { os::OpenDocument(file); };
}

}  // namespace coreui
