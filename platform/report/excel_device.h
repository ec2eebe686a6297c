#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

// A spreadsheet of the report's texts: texts on one printed line share a row, texts starting at the same place
// across the report share a column; values of data components stay numbers. Written with libxlsxwriter when the
// build has it (.xlsx), else as a SpreadsheetML workbook (XML that spreadsheet programs open).
class TppExcelDevice : public TppFileDevice {
 public:
  std::string DeviceName() const override { return "EXCELFile"; }
  void EndJob() override;

 protected:
  std::string Render(const std::vector<TppPage>& pages) override;

 private:
  void WriteWorkbook(const std::string& path);
};

struct TSheetCell {
  int Row = 0, Column = 0;
  std::string Text;
  bool IsNumber = false;
  double Number = 0;
};
// The cells the spreadsheet gets, rows counted from 0 over all pages.
std::vector<TSheetCell> SheetCells(const std::vector<TppPage>& pages);
bool SpreadsheetWritesXlsx();

}  // namespace rpt
