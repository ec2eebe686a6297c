#pragma once
// Grids written to files: the fixed CSV form, and all rows of the visible columns laid out as pages for the
// spreadsheet, web-page, text and printed outputs.
#include <string>
#include <vector>

#include "platform/report/draw_page.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

class TExportGrid {
 public:
  // The visible columns' captions, then every row of the grid's dataset from the first to the last; every value and
  // caption in double quotes with inner quotes doubled, comma-separated, CR LF after each line. The dataset comes back
  // to its row and its controls' state; file errors pass to the caller.
  static void ExportToCsv(ui::TDBGrid& grid, const std::string& fileName);
};

// One CSV field: in double quotes, inner ones doubled.
std::string CsvQuote(const std::string& value);

// The rows a grid shows (every data row, in the grid's order) or a tree list's nodes, as pages headed by the title and
// the column captions.
std::vector<rpt::TppPage> GridToPages(ui::TDBGrid& grid, const std::string& title);
std::vector<rpt::TppPage> TreeListToPages(ui::TTreeList& tree, const std::string& title);

void ExportGridToSpreadsheet(ui::TDBGrid& grid, const std::string& fileName, const std::string& title = {});
// An .xlsx book of one sheet: the visible columns' captions in the first row, then one row per data row in the
// grid's order, numbers, dates and flags as typed cells. File errors pass to the caller.
void ExportGridToXlsx(ui::TDBGrid& grid, const std::string& fileName);
void ExportGridToHtml(ui::TDBGrid& grid, const std::string& fileName, const std::string& title = {});
// Each row a line, values between `encloser`s, separated by `delimiter` (a tab when empty).
void ExportGridToText(ui::TDBGrid& grid, const std::string& fileName, const std::string& delimiter,
                      const std::string& encloser);

// Puts the exports above, and the desktop's opener for the written file, into the main data module's output menu.
void InstallGridExportHooks();

}  // namespace coreui
