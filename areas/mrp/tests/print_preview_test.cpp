#include "areas/mrp/calendar/print_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "areas/mrp/calendar/vyx_calendar.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

struct TRecordedJobs {
  std::vector<std::vector<rpt::TppPage>> Jobs;
  std::vector<std::string> Printers;
  std::vector<rpt::TppPrintSetup> Setups;  // the paper each job asks the printer for
};

// The month titles of each printed document.
std::vector<std::vector<std::string>> Titles(const TRecordedJobs& jobs) {
  std::vector<std::vector<std::string>> out;
  for (const auto& job : jobs.Jobs) {
    out.emplace_back();
    for (const rpt::TppPage& page : job)
      for (const std::string& text : page.Texts())
        if (text.find(", 2030") != std::string::npos) out.back().push_back(text);
  }
  return out;
}

// Scripted dialogs whose printer set-up and print dialog come back on a chosen paper and orientation.
class TPaperDialogs : public testing_support::TScriptedDialogs {
 public:
  TPaperDialogs(std::string paper, bool landscape) : paper_(std::move(paper)), landscape_(landscape) {}
  bool PrinterSetup(ui::TPrinterSettings& settings) override {
    if (!TScriptedDialogs::PrinterSetup(settings)) return false;
    settings.PaperName = paper_;
    settings.Landscape = landscape_;
    return true;
  }
  bool PrintDialog(ui::TPrintRequest& request) override {
    if (!TScriptedDialogs::PrintDialog(request)) return false;
    request.Printer.PaperName = paper_;
    request.Printer.Landscape = landscape_;
    return true;
  }

 private:
  std::string paper_;
  bool landscape_;
};

class TRecordingDevice : public rpt::TppDevice {
 public:
  explicit TRecordingDevice(TRecordedJobs& jobs) : jobs_(jobs) {}
  std::string DeviceName() const override { return "Recording"; }
  void StartJob(const rpt::TppJobInfo& job) override {
    TppDevice::StartJob(job);
    jobs_.Jobs.emplace_back();
    jobs_.Printers.push_back(job.PrinterName);
    jobs_.Setups.push_back(job.Report ? job.Report->PrintSetup : rpt::TppPrintSetup{});
  }
  void ReceivePage(const rpt::TppPage& page) override { jobs_.Jobs.back().push_back(page); }

 private:
  TRecordedJobs& jobs_;
};

TEST(PrintPreviewTest, NavigationFollowsThePageCount) {
  TfrmPrintPreview preview;
  const struct {
    int count, current;
    bool first, prior, next, last;
  } cases[] = {
      {1, 1, false, false, false, false},
      {12, 6, true, true, true, true},
      {12, 1, false, false, true, true},
      {12, 12, true, true, false, false},
  };
  for (const auto& c : cases) {
    preview.SetPageCount(c.count);
    preview.SetCurrentPage(c.current);
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.current));
    EXPECT_EQ(preview.CurrentPage(), c.current);
    EXPECT_EQ(preview.btnFirst->Enabled(), c.first);
    EXPECT_EQ(preview.btnPrior->Enabled(), c.prior);
    EXPECT_EQ(preview.btnNext->Enabled(), c.next);
    EXPECT_EQ(preview.btnLast->Enabled(), c.last);
    EXPECT_EQ(preview.lblStatus->Caption(), "Page " + std::to_string(c.current) + " of " + std::to_string(c.count));
  }
  preview.btnFirstClick();
  EXPECT_EQ(preview.CurrentPage(), 1);
  preview.btnLastClick();
  preview.btnPriorClick();
  EXPECT_EQ(preview.CurrentPage(), 11);
}

TEST(PrintPreviewTest, APageRangeInCopiesPrintsOneDocumentPerCopy) {
  TfrmPrintPreview preview;
  TRecordedJobs jobs;
  preview.DeviceFactory = [&jobs] { return std::make_unique<TRecordingDevice>(jobs); };
  preview.OnDrawPage = CalendarYearPages(2030, ui::TFont(), 10);
  preview.SetPageCount(12);
  preview.SetCurrentPage(3);
  // The screen page is drawn by the same callback.
  bool march = false;
  for (const ui::TCanvasCommand& c : preview.Page->Canvas().Commands()) march |= c.Text == "March, 2030";
  EXPECT_TRUE(march);
  preview.PrintRange = TPrintRange::prPageNums;
  preview.PrintPages(3, 5, 2);
  ASSERT_EQ(jobs.Jobs.size(), 2u);
  for (const auto& job : jobs.Jobs) {
    ASSERT_EQ(job.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const std::vector<std::string> texts = job[i].Texts();
      const std::string title = std::vector<std::string>{"March, 2030", "April, 2030", "May, 2030"}[i];
      EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << title;
    }
  }
  // Every page unless the range is page numbers.
  jobs.Jobs.clear();
  preview.PrintRange = TPrintRange::prAllPages;
  preview.PrintPages(3, 5, 1);
  ASSERT_EQ(jobs.Jobs.size(), 1u);
  EXPECT_EQ(jobs.Jobs[0].size(), 12u);
}

TEST(PrintPreviewTest, EachZoomOfTheListScalesThePageAndPlacesItInTheScrollBox) {
  TfrmPrintPreview preview;
  preview.OnDrawPage = CalendarYearPages(2030, ui::TFont(), 10);
  preview.SetPageCount(12);
  EXPECT_EQ(TfrmPrintPreview::ZoomItems(),
            (std::vector<std::string>{"Fit To Page", "Fit To Width", "25%", "50%", "75%", "100%", "125%", "150%", "200%",
                                      "300%", "400%"}));
  ASSERT_EQ(preview.cboZoom->Items().Count(), 11);
  EXPECT_EQ(preview.ZoomIndex(), 0);  // the preview opens fitting the page
  const int roomX = preview.sbPage->ClientWidth(), roomY = preview.sbPage->ClientHeight();
  ASSERT_GT(roomY, 100);
  const struct {
    int index;
    double scale;
    bool fitPage, fitWidth, hundred;
  } cases[] = {
      {0, (roomY - 40) / 1123.0, true, false, false}, {1, (roomX - 40) / 794.0, false, true, false},
      {2, 0.25, false, false, false},  {3, 0.5, false, false, false},  {4, 0.75, false, false, false},
      {5, 1, false, false, true},      {6, 1.25, false, false, false}, {7, 1.5, false, false, false},
      {8, 2, false, false, false},     {9, 3, false, false, false},    {10, 4, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TfrmPrintPreview::ZoomItems()[c.index]);
    preview.cboZoom->UserSelect(c.index);
    const int width = static_cast<int>(794 * c.scale), height = static_cast<int>(1123 * c.scale);
    EXPECT_EQ(preview.pnlPage->Width(), width);
    EXPECT_EQ(preview.pnlPage->Height(), height);
    EXPECT_EQ(preview.btnFitPage->Down(), c.fitPage);
    EXPECT_EQ(preview.btnFitWidth->Down(), c.fitWidth);
    EXPECT_EQ(preview.btn100->Down(), c.hundred);
    // 20 pixels in where the page fills the box, centred where there is room to spare.
    EXPECT_EQ(preview.pnlPage->Left(), roomX < width + 20 ? 20 : (roomX - width) / 2);
    EXPECT_EQ(preview.pnlPage->Top(), roomY < height + 20 ? 20 : (roomY - height) / 2);
    // The month is drawn at the page's scale: the title across the picture's width, its text in a scaled font.
    const ui::TCanvasCommand* title = nullptr;
    for (const ui::TCanvasCommand& cmd : preview.Page->Canvas().Commands())
      if (cmd.Op == ui::TCanvasOp::TextRect && cmd.Text == "January, 2030") title = &cmd;
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->Rect.Right, width, 2);
  }
  // The buttons choose their zooms; the arrow keys leave the list as it is.
  preview.btn100->Click();
  EXPECT_EQ(preview.ZoomIndex(), 5);
  preview.cboZoom->UserKey(ui::vk::Down);
  EXPECT_EQ(preview.ZoomIndex(), 5);
  preview.btnFitWidth->Click();
  EXPECT_EQ(preview.ZoomIndex(), 1);
  preview.btnFitPage->Click();
  EXPECT_EQ(preview.ZoomIndex(), 0);
  // A resize settles first; a fit zoom then follows the new size.
  preview.SetBounds(0, 0, 900, 900);
  EXPECT_TRUE(preview.tmrResize->Enabled());
  preview.tmrResize->Fire();
  EXPECT_FALSE(preview.tmrResize->Enabled());
  EXPECT_EQ(preview.pnlPage->Height(), static_cast<int>(1123 * ((preview.sbPage->ClientHeight() - 40) / 1123.0)));
}

TEST(PrintPreviewTest, PrintAsksThePagesAndCopiesAndPrintsWhatTheDialogGives) {
  TfrmPrintPreview preview;
  TRecordedJobs jobs;
  preview.DeviceFactory = [&jobs] { return std::make_unique<TRecordingDevice>(jobs); };
  preview.OnDrawPage = CalendarYearPages(2030, ui::TFont(), 10);
  preview.SetPageCount(12);
  preview.SetCurrentPage(4);
  preview.PrintRange = TPrintRange::prPageNums;
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectPrint(2, 3, 2);
    preview.btnPrint->Click();
    const ui::TPrintRequest& asked = dialogs.LastPrintAsked();
    EXPECT_EQ(asked.MinPage, 1);
    EXPECT_EQ(asked.MaxPage, 12);
    EXPECT_EQ(asked.FromPage, 4);
    EXPECT_EQ(asked.ToPage, 4);
    EXPECT_TRUE(asked.PageNumbers);
  }
  using Docs = std::vector<std::vector<std::string>>;
  EXPECT_EQ(Titles(jobs), (Docs{{"February, 2030", "March, 2030"}, {"February, 2030", "March, 2030"}}));
  EXPECT_EQ(jobs.Printers, (std::vector<std::string>{"Default", "Default"}));
  // Every page, once, when the dialog says all pages; nothing when it is cancelled.
  jobs = {};
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectPrint(2, 3, 1, false);
    preview.btnPrint->Click();
  }
  ASSERT_EQ(jobs.Jobs.size(), 1u);
  EXPECT_EQ(jobs.Jobs[0].size(), 12u);
  EXPECT_EQ(preview.PrintRange, TPrintRange::prPageNums);  // the preset stays for the next print
  jobs = {};
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectPrint(1, 1, 1, true, false);
    preview.btnPrint->Click();
  }
  EXPECT_TRUE(jobs.Jobs.empty());
  // The printer set-up applies the zoom again when accepted.
  preview.SetZoom(5);
  {
    TPaperDialogs dialogs("A4", true);
    dialogs.ExpectPrinterSetup(true);
    preview.btnPrinterSetup->Click();
  }
  EXPECT_EQ(preview.pnlPage->Width(), 1123);
  EXPECT_EQ(preview.pnlPage->Height(), 794);
}

// The lowest edge drawn on a printed page, in millimetres.
double LowestEdge(const rpt::TppPage& page) {
  double lowest = 0;
  for (const auto& command : page.Commands)
    if (const auto* shape = std::get_if<rpt::TDrawShape>(&command)) lowest = std::max(lowest, shape->Top + shape->Height);
  return lowest;
}

TEST(PrintPreviewTest, ThePaperChosenInEitherDialogIsThePageShownAndPrinted) {
  const struct {
    bool setup;  // chosen in the printer set-up, else in the print dialog
    const char* paper;
    bool landscape;
    int width, height;  // at 96 pixels per inch
    double widthMm, heightMm;
  } cases[] = {
      {true, "Letter", false, 816, 1056, 215.9, 279.4},
      {true, "Letter", true, 1056, 816, 279.4, 215.9},
      {false, "Legal", false, 816, 1344, 215.9, 355.6},
      {false, "A4", true, 1123, 794, 297, 210},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + (c.landscape ? " landscape" : " portrait") + (c.setup ? " (set-up)" : ""));
    TfrmPrintPreview preview;
    TRecordedJobs jobs;
    preview.DeviceFactory = [&jobs] { return std::make_unique<TRecordingDevice>(jobs); };
    preview.OnDrawPage = CalendarYearPages(2030, ui::TFont(), 10);
    preview.SetPageCount(12);
    preview.SetZoom(5);
    {
      TPaperDialogs dialogs(c.paper, c.landscape);
      if (c.setup) {
        dialogs.ExpectPrinterSetup(true);
        preview.btnPrinterSetup->Click();
      }
      dialogs.ExpectPrint(1, 1, 1, true);
      preview.btnPrint->Click();
    }
    EXPECT_EQ(preview.pnlPage->Width(), c.width);
    EXPECT_EQ(preview.pnlPage->Height(), c.height);
    ASSERT_EQ(jobs.Jobs.size(), 1u);
    ASSERT_EQ(jobs.Jobs[0].size(), 1u);
    const rpt::TppPage& page = jobs.Jobs[0][0];
    EXPECT_NEAR(page.WidthMm, c.widthMm, 0.01);
    EXPECT_NEAR(page.HeightMm, c.heightMm, 0.01);
    // The month fills the paper down to its bottom edge, neither cut off nor shrunk.
    EXPECT_NEAR(LowestEdge(page), c.heightMm, 2);
    EXPECT_EQ(jobs.Setups[0].PaperName, c.paper);
    EXPECT_EQ(jobs.Setups[0].Orientation, static_cast<int>(c.landscape ? rpt::TppOrientation::poLandscape
                                                                        : rpt::TppOrientation::poPortrait));
  }
}

}  // namespace
