#include "areas/mrp/calendar/print_preview.h"

#include <gtest/gtest.h>

#include "areas/mrp/calendar/vyx_calendar.h"
#include "platform/ui/model/application.h"

using namespace mrp;

namespace {

struct TRecordedJobs {
  std::vector<std::vector<rpt::TppPage>> Jobs;
};

class TRecordingDevice : public rpt::TppDevice {
 public:
  explicit TRecordingDevice(TRecordedJobs& jobs) : jobs_(jobs) {}
  std::string DeviceName() const override { return "Recording"; }
  void StartJob(const rpt::TppJobInfo& job) override {
    TppDevice::StartJob(job);
    jobs_.Jobs.emplace_back();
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

}  // namespace
