/*
 * Checks that a report can be made one page at a time, through a stream or a preview, with the
 * same pages as a whole print, and that a failed report writes no new file. Listing supplies the
 * rows and, through its BeforePrint handler, counts them or breaks off at a chosen one; the
 * collecting devices record what a print delivers. While a stream is open it holds the report, so
 * a second print or a nested request for a page is refused. The page counts follow from ten rows
 * to a page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/exception.h"
#include "platform/db/mem_data.h"
#include "platform/report/device.h"
#include "platform/report/page_stream.h"
#include "platform/report/pdf_device.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/tests/test_support.h"
#include "testing/db_fixture.h"

using namespace rpt;

namespace {

// A listing of `rows` rows, ten to a page, whose detail band counts how often it printed.
class Listing {
 public:
  explicit Listing(int rows) {
    data.FieldDefs.Add("ID", db::TFieldType::ftInteger);
    data.CreateDataSet();
    for (int i = 1; i <= rows; ++i) {
      data.Append();
      data.FieldByName("ID").SetAsInteger(i);
      data.Post();
    }
    pipe.DataSet = &data;
    report.AddPipeline(&pipe);
    report.SetDataPipeline(&pipe);
    // Lengths are in thousandths of a millimetre: an A4 page of 297 mm less two margins of 23.5 mm
    // leaves 250 mm, room for ten bands of 25 mm. The page counts in the tests depend on these
    // figures.
    report.PrintSetup.mmMarginTop = report.PrintSetup.mmMarginBottom = 23500;
    report.DetailBand().mmHeight = 25000;
    auto& id = report.DetailBand().Add<TppDBText>("ppId");
    id.DataField = "ID";
    id.mmWidth = 30000;
    id.mmHeight = 5000;
    // The handler keeps a pointer to this Listing, so the object must stay where it was built for
    // as long as the report can print.
    report.Handlers.Register("Band", TppNotifyEvent([this](TppPersistent&) {
      ++printed;
      // A failAt of 0 turns the failure off. The throw comes before the row is printed, so with 35
      // the fourth page breaks off at its fifth row and three whole pages remain.
      if (failAt && printed == failAt) throw ERptError("The row " + std::to_string(printed) + " cannot be read");
    }));
    report.DetailBand().SetEventName("BeforePrint", "Band");
  }
  // Members are destroyed in reverse order: first the report, then the pipeline it points to, then
  // the dataset the pipeline points to.
  db::TMemData data;
  TppDBPipeline pipe{"ppRows"};
  TppReport report;
  int printed = 0;
  int failAt = 0;
};

struct TPageCollector : TppDevice {
  std::vector<TppPage> pages;
  std::string DeviceName() const override { return "Collect"; }
  void ReceivePage(const TppPage& p) override { pages.push_back(p); }
};

TEST(PageStream, MakesEachPageWhenAskedAndTheSamePagesAsAPrint) {
  Listing l(95);
  TPageCollector batch;
  l.report.PrintToDevice(batch);
  ASSERT_EQ(batch.pages.size(), 10u);
  l.printed = 0;
  l.data.First();
  TppPageStream stream(l.report);
  TppPage page;
  ASSERT_TRUE(stream.Next(page));
  EXPECT_EQ(page.AbsolutePageNo, 1);
  // The first page needs its ten rows and the look-ahead of one more, not the other 84.
  EXPECT_LE(l.printed, 11);
  EXPECT_FALSE(stream.Finished());
  // Starts with the page already taken, so that page i of the stream is compared with page i of
  // the batch.
  std::vector<TppPage> pages{page};
  while (stream.Next(page)) pages.push_back(page);
  EXPECT_TRUE(stream.Finished());
  ASSERT_EQ(pages.size(), batch.pages.size());
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].Texts(), batch.pages[i].Texts()) << "page " << i + 1;
  EXPECT_FALSE(stream.Next(page));
}

TEST(PageStream, ADroppedStreamUnwindsSoTheReportPrintsAgain) {
  Listing l(95);
  {
    TppPageStream stream(l.report);
    TppPage page;
    ASSERT_TRUE(stream.Next(page));
    EXPECT_NE(l.report.ActiveGenerator(), nullptr);
  }
  EXPECT_EQ(l.report.ActiveGenerator(), nullptr);
  l.data.First();
  TPageCollector again;
  l.report.PrintToDevice(again);
  EXPECT_EQ(again.pages.size(), 10u);
}

TEST(PageStream, APrintWhileAStreamIsOpenIsRefused) {
  Listing l(30);
  TppPageStream stream(l.report);
  TppPage page;
  ASSERT_TRUE(stream.Next(page));
  TPageCollector other;
  EXPECT_THROW(l.report.PrintToDevice(other), ERptError);
  // The refused print must leave the open stream as it was: 30 rows fill exactly three pages, and
  // one was taken above.
  int n = 1;
  while (stream.Next(page)) ++n;
  EXPECT_EQ(n, 3);
}

TEST(PageStream, APageAskedForWhileOneIsBeingMadeIsRefused) {
  Listing l(30);
  // The handler is registered before the stream exists, so it reaches the stream through this
  // pointer, which must be set before the first Next prints a band.
  TppPageStream* self = nullptr;
  std::string refusal;
  l.report.Handlers.Register("Pump", TppNotifyEvent([&](TppPersistent&) {
    TppPage inner;
    try {
      self->Next(inner);
    } catch (const ERptError& e) {
      refusal = e.what();
    }
  }));
  l.report.DetailBand().SetEventName("BeforePrint", "Pump");
  TppPageStream stream(l.report);
  self = &stream;
  TppPage page;
  ASSERT_TRUE(stream.Next(page));
  EXPECT_EQ(refusal, "The report ppReport1 is making a page already");
  int n = 1;
  while (stream.Next(page)) ++n;
  EXPECT_EQ(n, 3);
}

// Asked of the address checker's run-time where the program links it; absent otherwise.
extern "C" const char* __asan_locate_address(void* addr, char* name, size_t nameSize, void** regionAddress,
                                             size_t* regionSize) __attribute__((weak));

// Whatever this file was compiled with: a build that checks only some folders runs their code on the report's
// stack too, and a checker that took that stack for none of the thread's would leave the frames an exception
// unwinds there marked out of scope, for later calls to trip over.
TEST(PageStream, TheAddressCheckerKnowsTheStackTheReportRunsOn) {
  // A weak function that nothing defines has a null address, which shows that the checker is
  // absent.
  if (!__asan_locate_address) GTEST_SKIP() << "the program runs without the address checker";
  Listing l(15);
  std::vector<std::string> kinds;
  l.report.Handlers.Register("Band", TppNotifyEvent([&](TppPersistent&) {
    volatile char local = 0;
    char name[1];
    void* region = nullptr;
    size_t size = 0;
    kinds.emplace_back(__asan_locate_address(const_cast<char*>(&local), name, sizeof name, &region, &size));
  }));
  TppPageStream stream(l.report);
  TppPage page;
  int pages = 0;
  while (stream.Next(page)) ++pages;
  EXPECT_EQ(pages, 2);
  // If the handler never ran, the loop below would have nothing to compare and the test would pass
  // for no reason.
  ASSERT_FALSE(kinds.empty());
  for (const auto& kind : kinds) EXPECT_EQ(kind, "stack");
}

TEST(PageStream, PreviewMakesPagesAsTheyAreLookedAt) {
  Listing l(95);
  TppPreview preview(std::make_unique<TppPageStream>(l.report), "Listing", &l.report);
  EXPECT_EQ(preview.PageCount(), 0);
  // Page 3 comes only after pages 1 and 2 are made, so the count goes from 0 to 3.
  EXPECT_EQ(preview.Page(3).AbsolutePageNo, 3);
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_FALSE(preview.Complete());
  preview.GotoPage(5);
  EXPECT_EQ(preview.CurrentPage(), 5);
  EXPECT_EQ(preview.PageCount(), 5);
  preview.GotoPage(500);  // beyond the end: held to the last page, which is made
  EXPECT_EQ(preview.CurrentPage(), 10);
  EXPECT_TRUE(preview.Complete());
  EXPECT_TRUE(preview.GenerationError().empty());
}

// Sees the page range the job is printed with.
struct RangeSeen : TPageCollector {
  std::string range;
  void StartJob(const TppJobInfo& job) override {
    TPageCollector::StartJob(job);
    range = job.Report ? job.Report->PrintSetup.PageRange : "?";
  }
};

TEST(PrintDialog, TheProgramsDialogServesReportsWithoutTheirOwnAndItsRangeHoldsForOnePrint) {
  Listing l(30);
  l.report.ShowPrintDialog = true;
  int asked = 0;
  bool answer = false;
  // The default dialog is shared by the whole program and this one refers to locals of the test,
  // so the previous one has to be put back at the end. The checks in between are EXPECTs, since a
  // failed ASSERT would return before that.
  auto previous = SetDefaultPrintDialog([&](TppReport& r) {
    ++asked;
    r.PrintSetup.PageRange = "2";
    return answer;
  });
  RangeSeen cancelled;
  l.report.PrintToDevice(cancelled);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(cancelled.pages.empty());
  // The dialog wrote "2" into the setup before it was refused; the old range comes back all the
  // same.
  EXPECT_EQ(l.report.PrintSetup.PageRange, "");
  answer = true;
  RangeSeen printed;
  l.report.PrintToDevice(printed);
  EXPECT_EQ(printed.range, "2");
  EXPECT_EQ(l.report.PrintSetup.PageRange, "");
  // A report's own dialog comes first.
  l.report.PrintDialogHook = [](TppReport&) { return true; };
  l.data.First();
  RangeSeen own;
  l.report.PrintToDevice(own);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(own.range, "");
  SetDefaultPrintDialog(std::move(previous));
}

class FailedGeneration : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testing_support::MakeTempFolder("brul-fail"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) out.push_back(e.path().filename().string());
    return out;
  }
  std::string folder_;
};

TEST_F(FailedGeneration, ThePreviewKeepsThePagesMadeAndTheErrorAndExportsNothing) {
  Listing l(95);
  l.failAt = 35;
  TppPreview preview(std::make_unique<TppPageStream>(l.report), "Listing", &l.report);
  // Asking for the last page runs the stream until row 35 fails. The preview holds the error
  // instead of throwing it, and counts as complete with pages 1 to 3.
  preview.LastPage();
  EXPECT_TRUE(preview.Complete());
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.GenerationError(), "The row 35 cannot be read");
  EXPECT_EQ(l.report.ActiveGenerator(), nullptr);
  std::string pdf = folder_ + "/listing.pdf";
  try {
    preview.Export("PDFFile", pdf);
    ADD_FAILURE() << "a failed report was exported";
  } catch (const ERptError& e) {
    EXPECT_STREQ(e.what(), "The report could not be generated: The row 35 cannot be read");
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(FailedGeneration, AFileDeviceLeavesTheEarlierFileAsItWasAndNoPartLeftOver) {
  std::string pdf = folder_ + "/listing.pdf";
  {
    std::ofstream(pdf) << "the earlier listing";
  }
  Listing l(95);
  l.failAt = 35;
  TppPDFDevice device;
  device.FileName = pdf;
  EXPECT_THROW(l.report.PrintToDevice(device), ERptError);
  EXPECT_EQ(rpt_test::ReadFile(pdf), "the earlier listing");
  // A write that fails half-way leaves the earlier file too, and no temporary file beside it.
  EXPECT_THROW(WriteFileReplacing(pdf,
                                  [](const std::string& temp) {
                                    // The unnamed stream closes at the semicolon, so a
                                    // half-written temporary file is on disk when the exception is
                                    // thrown.
                                    std::ofstream(temp) << "half";
                                    throw base::EFCreateError("disk full");
                                  }),
               base::EFCreateError);
  EXPECT_EQ(rpt_test::ReadFile(pdf), "the earlier listing");
  EXPECT_EQ(Files(), std::vector<std::string>{"listing.pdf"});
  l.failAt = 0;
  l.data.First();
  l.report.PrintToDevice(device);
  EXPECT_EQ(rpt_test::PdfPageCount(pdf), 10);
  EXPECT_EQ(Files(), std::vector<std::string>{"listing.pdf"});
}

}  // namespace
