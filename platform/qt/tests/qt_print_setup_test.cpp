// A report's bin, copies, collation and two-sided printing reach the print system's job: printed to a queue of a
// running scheduler whose driver lists bins of its own, each job held there and read back.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTest>
#include <string>
#include <vector>

#include "platform/qt/report/print_setup.h"
#include "platform/qt/report/report_printer.h"
#include "platform/report/draw_page.h"
#include "testing/print_queue.h"

namespace {

TEST(QtPrintSetup, TheBinCopiesCollationAndSidesOfTheSetUpAreTheJobsOptions) {
  testing_support::TTestPrintQueue queue;
  if (!queue.Ready()) GTEST_SKIP() << queue.Why();
  struct Case {
    std::string Bin;
    int Copies;
    bool Collate;
    int Duplex;
    std::string Slot, Sides;  // the job's InputSlot (empty: none given) and sides
  };
  const Case cases[] = {
      {"Tray 2", 2, true, 2, "Tray2", "two-sided-long-edge"},        // the driver's text, blanks aside
      {"high capacity feeder", 3, false, 1, "BigFeeder", "two-sided-short-edge"},  // its text, letter case aside
      {"Upper", 1, true, 0, "Upper", "one-sided"},                  // a standard name that is its keyword
      {"Manual", 1, true, 0, "Manual", "one-sided"},
      {"Cassette", 1, true, 0, "", "one-sided"},  // a standard name the queue has no bin for
      {"Default", 1, true, 0, "", "one-sided"},
  };
  const std::vector<rpt::TppPage> pages(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bin);
    rpt::TppPrintSetup setup;
    setup.PrinterName = queue.Name();
    setup.BinName = c.Bin;
    setup.Duplex = c.Duplex;
    const std::string before = queue.LastJob();
    {
      QPrinter printer(QPrinter::HighResolution);
      qtui::ConfigurePrinter(printer, setup, c.Copies, c.Collate);
      qtui::PrintPages(printer, pages, "");
    }
    std::string job = queue.LastJob();
    for (int i = 0; i < 100 && job == before; ++i) {
      QTest::qWait(100);
      job = queue.LastJob();
    }
    ASSERT_NE(job, before) << "no new job on " << queue.Name();
    const std::string attributes = queue.JobAttributes(job);
    const auto has = [&](const std::string& line) { return attributes.find(line) != std::string::npos; };
    EXPECT_TRUE(has("job-state (enum) = pending-held")) << attributes;
    if (c.Slot.empty()) {
      EXPECT_FALSE(has("InputSlot (")) << attributes;
      EXPECT_FALSE(has("media-source (")) << attributes;
    } else {
      EXPECT_TRUE(has("InputSlot (nameWithoutLanguage) = " + c.Slot)) << attributes;
    }
    EXPECT_TRUE(has("sides (keyword) = " + c.Sides)) << attributes;
    if (c.Copies > 1) {
      EXPECT_TRUE(has("copies (integer) = " + std::to_string(c.Copies))) << attributes;
      EXPECT_EQ(has("Collate (boolean) = true") || has("collate (boolean) = true"), c.Collate) << attributes;
    }
  }
}

}  // namespace
