/*
 * Prints one report of orders grouped by region, with the order lines in a sub-report, from a
 * database to several devices, and checks what comes out. The fixture makes the folder and the
 * report afresh for each test; PrintTo sends the report to a named device and gives the path of
 * the file, while other tests pass PrintToDevice a small collector and look at texts or counts.
 * The expected figures come from ExpectedRegions, whose regions must stand in the order they
 * print, one to a page.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/report/archive_device.h"
#include "platform/report/pdf_device.h"
#include "platform/report/preview.h"
#include "platform/report/printer_device.h"
#include "platform/report/report_error.h"
#include "platform/report/tests/test_support.h"
#include "testing/db_fixture.h"

using namespace rpt;
using rpt_test::OrdersReport;

namespace {

class OrdersReportTest : public testing_support::DbTest {
 protected:
  // The report is built over the database, so the base SetUp comes first; TearDown goes the other
  // way and drops the report before the database.
  void SetUp() override {
    DbTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-rpt");
    orders_ = std::make_unique<OrdersReport>(Company());
  }
  void TearDown() override {
    orders_.reset();
    // BRUL_REPORT_TEST_OUTPUT keeps the files written, for looking at them.
    if (const char* keep = std::getenv("BRUL_REPORT_TEST_OUTPUT"); keep && *keep)
      std::filesystem::copy(folder_, keep, std::filesystem::copy_options::recursive |
                                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(folder_);
    DbTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Leaves the report set to this device and file. Each call sets both again, so one test can
  // print several formats in turn.
  std::string PrintTo(const std::string& device, const std::string& file) {
    TppReport& r = *orders_->Report;
    r.DeviceType = device;
    r.SetTextFileName(Path(file));
    r.Print();
    return Path(file);
  }
  std::string folder_;
  std::unique_ptr<OrdersReport> orders_;
};

TEST_F(OrdersReportTest, PdfHasEachRegionOnItsOwnPageWithTotalsAndPageOfPages) {
  if (!rpt_test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  std::string pdf = PrintTo("PDFFile", "orders.pdf");
  auto regions = rpt_test::ExpectedRegions();
  ASSERT_EQ(rpt_test::PdfPageCount(pdf), static_cast<int>(regions.size()));
  for (size_t i = 0; i < regions.size(); ++i) {
    SCOPED_TRACE(regions[i].Region);
    std::string text = rpt_test::PdfText(pdf, static_cast<int>(i) + 1);
    // The region name goes into the pattern as it is, so it must hold no regex signs. The line end
    // after it keeps a longer name from matching.
    EXPECT_TRUE(std::regex_search(text, std::regex("Region: +" + regions[i].Region + "\\n"))) << text;
    EXPECT_NE(text.find("Page " + std::to_string(i + 1) + " of 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Region total"), std::string::npos);
    EXPECT_NE(text.find(regions[i].Total), std::string::npos) << "region total " << regions[i].Total << "\n" << text;
    for (int ord : regions[i].Orders) {
      EXPECT_NE(text.find(std::to_string(ord)), std::string::npos);
      // The sub-report printed this order's lines and nothing of other orders.
      EXPECT_NE(text.find("ITEM-" + std::to_string(ord) + "-4"), std::string::npos);
    }
    for (size_t j = 0; j < regions.size(); ++j) {
      if (j == i) continue;
      // The dash after the number keeps a longer order number with the same beginning from being
      // taken for this one.
      for (int other : regions[j].Orders) EXPECT_EQ(text.find("ITEM-" + std::to_string(other) + "-"), std::string::npos);
    }
    // The title prints on the first page only, the column heading on every page.
    EXPECT_EQ(text.find("Orders by Region") != std::string::npos, i == 0);
    EXPECT_NE(text.find("Customer"), std::string::npos);
  }
  // Order 101: lines 50.5+10.25, +20.5, +30.75, +41 = 4 * 50.5 + 102.5 = 304.50; its order total prints after it.
  std::string first = rpt_test::PdfText(pdf, 1);
  // The search for the total starts at the order's fourth line, so a total printed earlier on the
  // page is not taken. If that line is missing, item is npos, the second search finds nothing
  // either and the ASSERT below stops the test.
  size_t item = first.find("ITEM-101-4"), total = first.find("Order total", item);
  ASSERT_NE(total, std::string::npos);
  EXPECT_NE(first.substr(total, 80).find("304.50"), std::string::npos) << first.substr(total, 80);
  EXPECT_NE(first.find("Acme"), std::string::npos);  // the customer, printed through its alias
}

// "Page 1 of 3" needs the total before the first page is printed, so the report runs once to count
// and once more to print. OnStartPage fires in both passes, but the device gets the pages of one.
TEST_F(OrdersReportTest, PageCountMakesTwoPassesButPrintsOnce) {
  int pagesReceived = 0, startPages = 0;
  orders_->Report->Handlers.Register("ppOrdersStartPage", TppNotifyEvent([&](TppPersistent&) { ++startPages; }));
  orders_->Report->SetEventName("OnStartPage", "ppOrdersStartPage");
  struct Counter : TppDevice {
    int* n;
    std::string DeviceName() const override { return "Counter"; }
    void ReceivePage(const TppPage&) override { ++*n; }
  } counter;
  counter.n = &pagesReceived;
  orders_->Report->PrintToDevice(counter);
  EXPECT_EQ(pagesReceived, 3);
  EXPECT_EQ(startPages, 6);  // three pages in each of the two passes
  EXPECT_EQ(orders_->Report->LastPageCount(), 3);
  // Without a page count the report makes one pass.
  orders_->Report->FooterBand().Remove(*orders_->Report->FindComponent("ppPageNo"));
  startPages = pagesReceived = 0;
  orders_->Report->PrintToDevice(counter);
  EXPECT_EQ(startPages, 3);
  EXPECT_EQ(pagesReceived, 3);
}

TEST_F(OrdersReportTest, SameReportToHtmlRtfTextSpreadsheetAndArchive) {
  auto regions = rpt_test::ExpectedRegions();
  std::string html = rpt_test::ReadFile(PrintTo("HTMLFile", "orders.html"));
  std::string rtf = rpt_test::ReadFile(PrintTo("RTFFile", "orders.rtf"));
  std::string txt = rpt_test::ReadFile(PrintTo("TEXTFile", "orders.txt"));
  for (const auto& reg : regions) {
    EXPECT_NE(html.find(">" + reg.Total + "<"), std::string::npos) << reg.Region;
    EXPECT_NE(rtf.find(" " + reg.Total + "\\par}"), std::string::npos) << reg.Region;
    EXPECT_NE(txt.find(reg.Total), std::string::npos) << reg.Region;
  }
  EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 0, true);
  // Form feeds stand between pages and not after the last, so three regions give two.
  EXPECT_EQ(static_cast<size_t>(std::count(txt.begin(), txt.end(), '\f')), regions.size() - 1);
  // A text page keeps the printed layout: the order number and its customer share a line.
  EXPECT_NE(txt.find("101      Acme"), std::string::npos) << txt.substr(0, 600);
  size_t pagesInRtf = 0;
  // This counts any control word that begins with \page, so a writer that put out another such
  // word would upset the number.
  for (size_t at = rtf.find("\\page"); at != std::string::npos; at = rtf.find("\\page", at + 1)) ++pagesInRtf;
  EXPECT_EQ(pagesInRtf, regions.size() - 1);
  size_t pagesInHtml = 0;
  for (size_t at = html.find("class=\"page\""); at != std::string::npos; at = html.find("class=\"page\"", at + 1)) ++pagesInHtml;
  EXPECT_EQ(pagesInHtml, regions.size());

  std::string xlsx = PrintTo("EXCELFile", "orders.xlsx");
  if (rpt_test::HaveTool("unzip")) {
    // An xlsx file is a zip archive. The texts are looked for in its shared strings, the numbers
    // in the sheet itself.
    std::string strings = rpt_test::RunCommand("unzip -p '" + xlsx + "' xl/sharedStrings.xml");
    std::string sheet = rpt_test::RunCommand("unzip -p '" + xlsx + "' xl/worksheets/sheet1.xml");
    EXPECT_NE(strings.find("ITEM-303-2"), std::string::npos);
    EXPECT_NE(strings.find("Region total"), std::string::npos);
    // Amounts stay numbers: line 1 of order 101 is 50.5 + 10.25.
    EXPECT_NE(sheet.find("<v>60.75</v>"), std::string::npos);
  }

  std::string raf = PrintTo("ArchiveFile", "orders.RAF");
  auto preview = TppPreview::FromArchiveFile(raf);
  ASSERT_EQ(preview->PageCount(), 3);
  EXPECT_EQ(preview->DocumentName(), "Orders");
  preview->LastPage();
  bool found = false;
  // The comparison binds tighter than |=, so a text must equal the total as a whole; one that
  // merely contains it does not count.
  for (const auto& t : preview->Page(preview->CurrentPage()).Texts()) found |= t == regions.back().Total;
  EXPECT_TRUE(found);
  preview->GotoPage(99);
  EXPECT_EQ(preview->CurrentPage(), 3);
  // The archive prints again without the database: the same text as printing the report itself.
  preview->Export("TEXTFile", Path("again.txt"));
  EXPECT_EQ(rpt_test::ReadFile(Path("again.txt")), txt);
}

TEST_F(OrdersReportTest, ScreenGivesAPreviewTheFormCanMaximiseAndPrintFrom) {
  TppReport& r = *orders_->Report;
  r.Handlers.Register("ppOrdersPreviewFormCreate", TppNotifyEvent([](TppPersistent& sender) {
    // The cast rests on the report being the sender of its own event. Its preview must exist by
    // the time the event fires.
    static_cast<TppReport&>(sender).Preview()->WindowState = TppWindowState::wsMaximized;
  }));
  r.SetEventName("OnPreviewFormCreate", "ppOrdersPreviewFormCreate");
  r.DeviceType = "Screen";
  r.SpoolFolder = Path("spool");
  r.PrintSetup.Copies = 2;
  r.Print();
  ASSERT_NE(r.Preview(), nullptr);
  TppPreview& p = *r.Preview();
  EXPECT_EQ(p.WindowState, TppWindowState::wsMaximized);
  EXPECT_EQ(p.PageCount(), 3);
  p.NextPage();
  EXPECT_EQ(p.CurrentPage(), 2);
  p.SetZoomPercentage(150);
  EXPECT_EQ(p.ZoomSetting, TppZoomSetting::zsPercentage);
  // At 96 dots to the inch a millimetre is 96 / 25.4 = 3.78 pixels, and 150 per cent makes that
  // 5.67. The window size plays no part here.
  EXPECT_NEAR(p.Scale(800, 600), 96.0 / 25.4 * 1.5, 1e-9);
  p.ZoomSetting = TppZoomSetting::zsPageWidth;
  EXPECT_NEAR(p.Scale(840, 600), 4.0, 1e-9);  // 840 pixels over 210 mm
  int printed = 0;
  p.OnPrint = [&](TppPreview& sender) {
    EXPECT_EQ(&sender, &p);
    ++printed;
  };
  p.Export("TEXTFile", Path("exported.txt"));
  EXPECT_EQ(printed, 0);  // an export is no print
  p.Print();
  EXPECT_EQ(printed, 1);
  // The empty braces make a default directory iterator, which marks the end of the range.
  auto files = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(Path("spool")), {});
  ASSERT_EQ(files.size(), 1u);
  if (rpt_test::HaveTool("pdfinfo")) {
    EXPECT_EQ(rpt_test::PdfPageCount(files[0].string()), 6);  // two copies
  }
}

TEST_F(OrdersReportTest, SkipsMastersWithoutDetailsOnlyWhenAsked) {
  Company().Execute("INSERT INTO RPT_ORDERS VALUES (?, ?, ?)", {401, "SOUTH", "Jolt"});
  // Closed so that the next print opens the query again and reads order 401, which has no lines.
  orders_->Orders->Close();
  auto texts = [&] {
    struct Collect : TppDevice {
      std::string all;
      std::string DeviceName() const override { return "Collect"; }
      void ReceivePage(const TppPage& p) override {
        for (auto& t : p.Texts()) all += t + "|";
      }
    } c;
    // Each call prints the whole report again into a new collector, so the texts of two prints do
    // not mix.
    orders_->Report->PrintToDevice(c);
    return c.all;
  };
  EXPECT_NE(texts().find("Jolt"), std::string::npos);
  orders_->LinesPipe->SkipWhenNoRecords = true;
  std::string skipped = texts();
  EXPECT_EQ(skipped.find("Jolt"), std::string::npos);
  EXPECT_EQ(skipped.find("SOUTH"), std::string::npos);  // its group had no other rows
  EXPECT_NE(skipped.find("Acme"), std::string::npos);
}

TEST_F(OrdersReportTest, TemplateNamingAnUnregisteredHandlerFailsNamingIt) {
  // The saved text holds the names of handlers, not their code, so the fresh report has to be
  // given its handlers and pipelines here. The pipelines still belong to orders_, which must
  // outlive it.
  std::string text = orders_->Report->SaveToText();
  TppReport fresh;
  fresh.Name = "ppOrders";
  fresh.AddPipeline(orders_->OrdersPipe.get());
  fresh.AddPipeline(orders_->LinesPipe.get());
  fresh.LoadFromText(text);
  orders_->RegisterHandlers(fresh);
  fresh.Handlers.Unregister("ppVariable1Calc");
  try {
    // Handler names are matched here and not while loading, so a missing one is reported without
    // printing. The message gives both the handler and the event that names it.
    fresh.Prepare();
    FAIL() << "no error";
  } catch (const ERptEventError& e) {
    EXPECT_NE(std::string(e.what()).find("\"ppVariable1Calc\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("ppVariable1.OnCalc"), std::string::npos) << e.what();
  }
  // Registered as the wrong kind of handler: refused as well.
  fresh.Handlers.Register("ppVariable1Calc", TppNotifyEvent([](TppPersistent&) {}));
  EXPECT_THROW(fresh.Prepare(), ERptEventError);
}

TEST_F(OrdersReportTest, LoadedTemplatePrintsTheSameAsTheReportItCameFrom) {
  struct Collect : TppDevice {
    std::vector<std::string> texts;
    std::string DeviceName() const override { return "Collect"; }
    void ReceivePage(const TppPage& p) override {
      for (auto& t : p.Texts()) texts.push_back(t);
    }
  } a, b;
  orders_->Report->PrintToDevice(a);
  std::string file = Path("orders.rtm");
  orders_->Report->SaveToFile(file);
  // Reads through the same pipelines as the original, so a difference in the texts points to the
  // template.
  TppReport loaded;
  loaded.Name = "ppOrders";
  loaded.AddPipeline(orders_->OrdersPipe.get());
  loaded.AddPipeline(orders_->LinesPipe.get());
  // Handlers may be registered before the template is loaded, as here, or after it, as in the test
  // above.
  orders_->RegisterHandlers(loaded);
  loaded.LoadFromFile(file);
  loaded.PrintToDevice(b);
  // The print date is the only text that may differ; this report has none.
  EXPECT_EQ(a.texts, b.texts);
  // Two reports that printed nothing would be equal too.
  EXPECT_FALSE(a.texts.empty());
}

}  // namespace
