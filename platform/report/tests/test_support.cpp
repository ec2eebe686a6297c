/*
 * Helpers for the report tests: shell wrappers that read PDF files back as text, and a complete
 * orders report over known data. One constant table of orders feeds both sides of a test. The
 * fixture writes it into the database and builds queries, pipelines and report on top, while the
 * expected regions and totals come from the same rows without the database. Printed and expected
 * totals are thus added up by separate routes.
 */
#include "platform/report/tests/test_support.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/base/format_float.h"
#include "platform/report/components.h"

namespace rpt_test {

// A command that can't be started and one that prints nothing both give an empty string, and the
// exit status is dropped, so callers judge by the text alone.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

bool HaveTool(const std::string& tool) { return !RunCommand("command -v " + tool + " 2>/dev/null").empty(); }

// Binary mode keeps CR LF pairs as they are on disk. A file that can't be opened reads as an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Page 2 becomes -f 2 -l 2, and the final dash sends the text to standard output. Error output is
// merged in, so a failed run returns its message.
std::string PdfText(const std::string& pdf, int page) {
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return RunCommand("pdftotext -layout" + range + " '" + pdf + "' - 2>&1");
}

// Gives -1 when the output has no page count, as with a missing file. The 6 skips the label, and
// stoi passes over the blanks before the number.
int PdfPageCount(const std::string& pdf) {
  std::string info = RunCommand("pdfinfo '" + pdf + "' 2>&1");
  auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

namespace {

// Orders: region, number, customer; lines: four per order with amounts that make distinct totals.
struct OrderRow {
  const char* Region;
  int OrdNo;
  const char* Cust;
};
// Rows of one region must stay together, in the order the report query sorts them (region, then
// number): the expected regions are built by comparing neighbours.
const OrderRow kOrders[] = {{"EAST", 101, "Acme"},   {"EAST", 102, "Bolt"},   {"EAST", 103, "Cog"},
                            {"NORTH", 201, "Dyne"},  {"NORTH", 202, "Ergo"},  {"WEST", 301, "Flux"},
                            {"WEST", 302, "Gear"},   {"WEST", 303, "Hinge"},  {"WEST", 304, "Iris"}};
double LineAmount(int ordNo, int line) { return ordNo * 0.5 + line * 10.25; }

}  // namespace

std::vector<RegionExpect> ExpectedRegions() {
  std::vector<RegionExpect> out;
  for (const auto& o : kOrders) {
    if (out.empty() || out.back().Region != o.Region) out.push_back({o.Region, {}, {}});
    out.back().Orders.push_back(o.OrdNo);
  }
  for (auto& r : out) {
    double total = 0;
    for (int ord : r.Orders)
      for (int l = 1; l <= 4; ++l) total += LineAmount(ord, l);
    // The mask is that of the report's total variables, so the strings compare directly: EAST is
    // 304.50 + 306.50 + 308.50, shown as 919.50.
    r.Total = base::FormatFloat("#,0.00", total);
  }
  return out;
}

// Creates its tables without looking for existing ones, so a database takes this fixture once. The
// members are declared queries first and report last, so destruction runs from the report back to
// the queries it draws on.
OrdersReport::OrdersReport(db::TDatabase& company) {
  company.ExecuteImmediate(
      "CREATE TABLE RPT_ORDERS (ORDNO INTEGER NOT NULL PRIMARY KEY, REGION VARCHAR(10), CUST VARCHAR(30))");
  company.ExecuteImmediate(
      "CREATE TABLE RPT_LINES (ORDNO INTEGER NOT NULL, LINENO INTEGER NOT NULL, ITEM VARCHAR(20), "
      "AMOUNT DOUBLE PRECISION, PRIMARY KEY (ORDNO, LINENO))");
  // Inserted out of order: the query's ORDER BY gives the report its order.
  for (int i = static_cast<int>(std::size(kOrders)) - 1; i >= 0; --i) {
    const auto& o = kOrders[i];
    company.Execute("INSERT INTO RPT_ORDERS VALUES (?, ?, ?)", {o.OrdNo, o.Region, o.Cust});
    for (int l = 1; l <= 4; ++l)
      company.Execute("INSERT INTO RPT_LINES VALUES (?, ?, ?, ?)",
                      {o.OrdNo, l, "ITEM-" + std::to_string(o.OrdNo) + "-" + std::to_string(l), LineAmount(o.OrdNo, l)});
  }
  Orders = std::make_unique<db::TQuery>("qryOrders");
  // ORDTOTAL brings the sum of an order's lines with the order row, so the region total can add
  // one value per order without the lines pipeline.
  Orders->SQL = "SELECT O.ORDNO, O.REGION, O.CUST, (SELECT SUM(L.AMOUNT) FROM RPT_LINES L WHERE L.ORDNO = O.ORDNO) "
                "AS ORDTOTAL FROM RPT_ORDERS O ORDER BY O.REGION, O.ORDNO";
  Lines = std::make_unique<db::TQuery>("qryLines");
  Lines->SQL = "SELECT ORDNO, LINENO, ITEM, AMOUNT FROM RPT_LINES ORDER BY ORDNO, LINENO";
  OrdersPipe = std::make_unique<rpt::TppDBPipeline>("ppBDEOrders", Orders.get());
  OrdersPipe->AddField("CUST", "Customer");
  LinesPipe = std::make_unique<rpt::TppDBPipeline>("ppBDELines", Lines.get());
  LinesPipe->MasterDataPipeline = OrdersPipe.get();
  LinesPipe->MasterFieldLinks = {{"ORDNO", "ORDNO"}};

  using namespace rpt;
  Report = std::make_unique<TppReport>();
  TppReport& r = *Report;
  r.Name = "ppOrders";
  r.PrintSetup.DocumentName = "Orders";
  r.PrintSetup.SetPaperName("A4");
  r.AddPipeline(OrdersPipe.get());
  r.AddPipeline(LinesPipe.get());
  r.SetDataPipeline(OrdersPipe.get());

  // Takes positions in millimetres. The user name drops the first two characters, ppTitle giving
  // Title, so names need that prefix. The returned reference lets a caller set more properties.
  auto label = [](TppBand& band, const std::string& name, const std::string& caption, double left, double top,
                  double width, unsigned style = 0, double size = 10) -> TppLabel& {
    auto& l = band.Add<TppLabel>(name);
    l.UserName = name.substr(2);
    l.Caption = caption;
    l.mmLeft = MmToMicrons(left);
    l.mmTop = MmToMicrons(top);
    l.mmWidth = MmToMicrons(width);
    l.mmHeight = MmToMicrons(5);
    l.Font.Style = style;
    l.Font.Size = size;
    return l;
  };
  auto dbtext = [](TppBand& band, const std::string& name, const std::string& field, double left, double top,
                   double width) -> TppDBText& {
    auto& t = band.Add<TppDBText>(name);
    t.UserName = name.substr(2);
    t.DataField = field;
    t.mmLeft = MmToMicrons(left);
    t.mmTop = MmToMicrons(top);
    t.mmWidth = MmToMicrons(width);
    t.mmHeight = MmToMicrons(5);
    return t;
  };

  TppTitleBand& title = r.TitleBand();
  title.mmHeight = MmToMicrons(12);
  label(title, "ppTitle", "Orders by Region", 0, 2, 120, fsBold, 16);
  r.HeaderBand().mmHeight = MmToMicrons(8);
  label(r.HeaderBand(), "ppHdrOrder", "Order", 0, 1, 20, fsBold);
  label(r.HeaderBand(), "ppHdrCust", "Customer", 25, 1, 40, fsBold);
  auto& amountHdr = label(r.HeaderBand(), "ppHdrAmount", "Amount", 150, 1, 30, fsBold);
  amountHdr.TextAlignment = static_cast<int>(TppTextAlignment::taRightJustified);

  TppGroup& group = r.AddGroup("ppGroupRegion", "REGION");
  group.NewPage = true;
  group.HeaderBand().mmHeight = MmToMicrons(8);
  label(group.HeaderBand(), "ppRegionCaption", "Region:", 0, 1, 20, fsBold);
  auto& region = dbtext(group.HeaderBand(), "ppRegion", "REGION", 22, 1, 40);
  region.Font.Style = fsBold;
  group.FooterBand().mmHeight = MmToMicrons(8);
  label(group.FooterBand(), "ppRegionTotalCaption", "Region total", 100, 1, 40, fsBold);
  auto& regionTotal = group.FooterBand().Add<TppVariable>("ppVariable2");
  regionTotal.UserName = "RegionTotal";
  regionTotal.DataType = static_cast<int>(TppDataType::dtDouble);
  // The handler only adds to the value, so it has to start again with each region; otherwise NORTH
  // would go on from EAST's 919.50.
  regionTotal.ResetType = static_cast<int>(TppCalcType::veGroupStart);
  regionTotal.ResetComponent = "ppGroupRegion";
  regionTotal.DisplayFormat = "#,0.00";
  regionTotal.TextAlignment = static_cast<int>(TppTextAlignment::taRightJustified);
  regionTotal.mmLeft = MmToMicrons(150);
  regionTotal.mmTop = MmToMicrons(1);
  regionTotal.mmWidth = MmToMicrons(30);
  regionTotal.mmHeight = MmToMicrons(5);
  regionTotal.Font.Style = fsBold;
  regionTotal.SetEventName("OnCalc", "ppVariable2Calc");

  TppDetailBand& detail = r.DetailBand();
  detail.mmHeight = MmToMicrons(12);
  // The band has to grow: four lines of 5 mm and a 6 mm summary take 26 mm, while the sub-report
  // starts at 7 mm in a band of 12.
  detail.PrintHeight = static_cast<int>(TppPrintHeight::phDynamic);
  dbtext(detail, "ppOrdNo", "ORDNO", 0, 1, 20).Font.Style = fsBold;
  dbtext(detail, "ppCust", "Customer", 25, 1, 50);  // by its alias
  auto& sub = detail.Add<TppSubReport>("ppSubLines");
  sub.UserName = "SubLines";
  sub.mmLeft = MmToMicrons(10);
  sub.mmTop = MmToMicrons(7);
  sub.mmWidth = MmToMicrons(180);
  sub.mmHeight = MmToMicrons(5);
  TppChildReport& child = sub.ChildReport();
  child.Name = "ppChildLines";
  child.SetDataPipeline(LinesPipe.get());
  child.DetailBand().mmHeight = MmToMicrons(5);
  dbtext(child.DetailBand(), "ppLineNo", "LINENO", 0, 0, 10);
  dbtext(child.DetailBand(), "ppItem", "ITEM", 15, 0, 60);
  auto& amount = dbtext(child.DetailBand(), "ppAmount", "AMOUNT", 130, 0, 30);
  amount.DisplayFormat = "#,0.00";
  amount.TextAlignment = static_cast<int>(TppTextAlignment::taRightJustified);
  child.SummaryBand().mmHeight = MmToMicrons(6);
  label(child.SummaryBand(), "ppOrderTotalCaption", "Order total", 90, 0, 30);
  auto& orderTotal = child.SummaryBand().Add<TppVariable>("ppVariable1");
  orderTotal.UserName = "OrderTotal";
  orderTotal.DataType = static_cast<int>(TppDataType::dtDouble);
  orderTotal.DisplayFormat = "#,0.00";
  orderTotal.TextAlignment = static_cast<int>(TppTextAlignment::taRightJustified);
  orderTotal.mmLeft = MmToMicrons(130);
  orderTotal.mmWidth = MmToMicrons(30);
  orderTotal.mmHeight = MmToMicrons(5);
  orderTotal.SetEventName("OnCalc", "ppVariable1Calc");

  TppFooterBand& footer = r.FooterBand();
  footer.mmHeight = MmToMicrons(8);
  auto& pages = footer.Add<TppSystemVariable>("ppPageNo");
  pages.UserName = "PageNo";
  pages.VarType = static_cast<int>(TppVarType::vtPageSetDesc);
  pages.TextAlignment = static_cast<int>(TppTextAlignment::taCentered);
  pages.mmLeft = MmToMicrons(60);
  pages.mmTop = MmToMicrons(2);
  pages.mmWidth = MmToMicrons(70);
  pages.mmHeight = MmToMicrons(5);
  RegisterHandlers(r);
}

// The names here must match the event names set on the variables; another report that uses the
// same names can be passed in too. The lambdas keep this object and its pipelines by pointer, so
// it must stay in place and outlive their use.
void OrdersReport::RegisterHandlers(rpt::TppReport& report) {
  rpt::TppDBPipeline* orders = OrdersPipe.get();
  rpt::TppDBPipeline* lines = LinesPipe.get();
  // The value comes in holding the sum so far; for order 101 it goes 60.75, 131.75, 213.00,
  // 304.50.
  report.Handlers.Register("ppVariable1Calc", rpt::TppCalcEvent([this, lines](rpt::TppVariable&, base::Variant& value) {
    ++OrderTotalCalcs;
    value = value.AsFloat() + lines->GetFieldValue("AMOUNT").AsFloat();
  }));
  report.Handlers.Register("ppVariable2Calc", rpt::TppCalcEvent([orders](rpt::TppVariable&, base::Variant& value) {
    value = value.AsFloat() + orders->GetFieldValue("ORDTOTAL").AsFloat();
  }));
}

}  // namespace rpt_test
