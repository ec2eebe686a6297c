#pragma once
// The print link of a spreadsheet book: the used range of one sheet laid out on pages (down, then across),
// with the row and column headings as fixed cells, the cells' fills, texts, alignments and border lines.
#include <memory>
#include <string>
#include <vector>

#include "platform/report/device.h"
#include "platform/report/draw_page.h"
#include "platform/sheet/book.h"

namespace rpt {

class TppPreview;

class TSpreadSheetReportLink {
 public:
  TSpreadSheetReportLink();

  const sheet::TBook* Component = nullptr;
  int SheetIndex = 0;
  std::string ReportTitle = "New Report";
  double PageWidthMm = 215.9, PageHeightMm = 279.4;  // Letter
  double MarginMm = 12.7, HeaderMm = 6.35, FooterMm = 6.35;
  TppFont FixedFont, TitleFont, PageHeaderFooterFont;
  bool PrintHeadings = true, PrintGridLines = true;

  // Raises ERptError without a book.
  std::vector<TppPage> BuildPages() const;
  void PrintTo(TppDevice& device) const;
  // The pages for the preview window, opened maximised.
  std::unique_ptr<TppPreview> Preview() const;
};

}  // namespace rpt
