/*
 * Places the texts of all pages on a grid of rows and columns and writes that grid as a
 * spreadsheet. SheetCells builds the grid for both output forms. With libxlsxwriter, EndJob lets
 * WriteWorkbook fill the temporary file directly; without it, the base class's EndJob calls Render
 * and stores the XML it returns.
 */
#include "platform/report/excel_device.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/report/report_error.h"
#include "platform/base/strings.h"

#ifdef BRUL_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace rpt {

std::vector<TSheetCell> SheetCells(const std::vector<TppPage>& pages) {
  // Columns: the distinct left edges (to the millimetre) of every text of the report, in order.
  std::vector<double> lefts;
  for (const auto& page : pages)
    for (const auto& cmd : page.Commands)
      if (const auto* t = std::get_if<TDrawText>(&cmd); t && !t->Lines.empty()) lefts.push_back(std::round(t->Left));
  std::sort(lefts.begin(), lefts.end());
  lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
  auto column = [&](double left) {
    // The same rounding as above makes lower_bound hit an exact entry: lefts of 9.8, 10.2 and 50
    // give columns 0, 0 and 1.
    return static_cast<int>(std::lower_bound(lefts.begin(), lefts.end(), std::round(left)) - lefts.begin());
  };
  std::vector<TSheetCell> cells;
  int rowBase = 0;
  for (const auto& page : pages) {
    std::vector<const TDrawText*> texts;
    for (const auto& cmd : page.Commands)
      if (const auto* t = std::get_if<TDrawText>(&cmd); t && !t->Lines.empty()) texts.push_back(t);
    // A stable sort keeps drawing order among texts of equal Top.
    std::stable_sort(texts.begin(), texts.end(), [](const TDrawText* a, const TDrawText* b) { return a->Top < b->Top; });
    // Row starts one short and rowTop far above the page, so the first text opens row rowBase.
    int row = rowBase - 1;
    double rowTop = -1e9;
    for (const TDrawText* t : texts) {
      // The distance is measured from the text that opened the row, so small steps cannot add up:
      // tops of 10, 11 and 12 mm put the first two in one row and the third, beyond 11.5, in the
      // next.
      if (t->Top > rowTop + 1.5) {
        ++row;
        rowTop = t->Top;
      }
      TSheetCell cell;
      cell.Row = row;
      cell.Column = column(t->Left);
      cell.Text = t->FullText();
      base::VarType vt = t->Value.Type();
      // Strings stay text even if they look like numbers, so a code such as "007" keeps its zeros.
      if (t->Value.IsNumeric() && vt != base::VarType::Boolean && vt != base::VarType::String) {
        cell.IsNumber = true;
        cell.Number = t->Value.AsFloat();
      }
      // Two texts in one cell: the later one goes to the next free column of the row.
      for (const auto& c : cells)
        if (c.Row == cell.Row && c.Column == cell.Column) cell.Column = c.Column + 1;
      cells.push_back(cell);
    }
    // Rows 0 to 2 on the first page give a rowBase of 4, leaving row 3 empty.
    rowBase = row + 2;  // a blank row between pages
  }
  return cells;
}

// Must follow the same build switch as EndJob, since DeviceFileExtension picks XLSX or XLS by it.
bool SpreadsheetWritesXlsx() {
#ifdef BRUL_HAVE_XLSXWRITER
  return true;
#else
  return false;
#endif
}


std::string TppExcelDevice::Render(const std::vector<TppPage>& pages) {
  std::vector<TSheetCell> cells = SheetCells(pages);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet ss:Name=\"Report\">\n<Table>\n";
  // The rows point into cells, which must not change from here on.
  std::map<int, std::vector<const TSheetCell*>> rows;
  for (const auto& c : cells) rows[c.Row].push_back(&c);
  for (auto& [r, list] : rows) {
    // The format wants rising indexes: the map orders the rows, this sort the cells. ss:Index
    // counts from 1 and lets blank rows and columns be skipped.
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->Column < b->Column; });
    out += "<Row ss:Index=\"" + std::to_string(r + 1) + "\">";
    for (auto* c : list)
      out += "<Cell ss:Index=\"" + std::to_string(c->Column + 1) + "\"><Data ss:Type=\"" +
             (c->IsNumber ? "Number\">" + base::Variant(c->Number).AsString() : "String\">" + base::XmlEscape(c->Text, true, true)) +
             "</Data></Cell>";
    out += "</Row>\n";
  }
  out += "</Table>\n</Worksheet>\n</Workbook>\n";
  return out;
}

void TppExcelDevice::EndJob() {
#ifdef BRUL_HAVE_XLSXWRITER
  std::string target = TargetFile();
  // The library writes to a path of its own accord, so it gets the temporary one and the target is
  // replaced only after WriteWorkbook returns.
  WriteFileReplacing(target, [&](const std::string& path) { WriteWorkbook(path); });
#else
  TppFileDevice::EndJob();
#endif
}

void TppExcelDevice::WriteWorkbook(const std::string& path) {
#ifdef BRUL_HAVE_XLSXWRITER
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) throw ERptError("Cannot create the spreadsheet file \"" + path + "\"");
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
  lxw_format* wrap = workbook_add_format(book);
  format_set_text_wrap(wrap);
  for (const auto& c : SheetCells(Pages())) {
    if (c.IsNumber)
      worksheet_write_number(sheet, static_cast<lxw_row_t>(c.Row), static_cast<lxw_col_t>(c.Column), c.Number, nullptr);
    else
      worksheet_write_string(sheet, static_cast<lxw_row_t>(c.Row), static_cast<lxw_col_t>(c.Column), c.Text.c_str(),
                             c.Text.find('\n') != std::string::npos ? wrap : nullptr);
  }
  // Closing is what writes the file, and it frees the book along with its sheet and format, so
  // none of them may be used afterwards. Throwing on an error makes WriteFileReplacing drop the
  // temporary file.
  lxw_error err = workbook_close(book);
  if (err != LXW_NO_ERROR)
    throw ERptError("Cannot write the spreadsheet file \"" + path + "\": " + lxw_strerror(err));
#else
  (void)path;
#endif
}

}  // namespace rpt
