#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace rpt_test {

// The output of a command line, for the PDF tools (pdftotext, pdfimages) the tests read PDF files with.
std::string RunCommand(const std::string& command);
bool HaveTool(const std::string& tool);
std::string ReadFile(const std::string& path);
// pdftotext of one page (or all with page 0), in layout mode.
std::string PdfText(const std::string& pdf, int page = 0);
int PdfPageCount(const std::string& pdf);

// The orders report over the company database: orders grouped by region (a new page per region), a sub-report
// with each order's lines, a variable summing the lines of an order by its calculation event, a region total and
// "Page n of m" in the page footer.
struct OrdersReport {
  explicit OrdersReport(db::TDatabase& company);
  std::unique_ptr<db::TQuery> Orders, Lines;
  std::unique_ptr<rpt::TppDBPipeline> OrdersPipe, LinesPipe;
  std::unique_ptr<rpt::TppReport> Report;
  void RegisterHandlers(rpt::TppReport& report);
  int OrderTotalCalcs = 0;
};

// Expected contents: three regions, each with its orders and total.
struct RegionExpect {
  std::string Region;
  std::vector<int> Orders;
  std::string Total;
};
std::vector<RegionExpect> ExpectedRegions();

}  // namespace rpt_test
