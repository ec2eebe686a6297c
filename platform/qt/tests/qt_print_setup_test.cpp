// A report's bin, copies, collation and two-sided printing reach the print system's job: printed to a queue of a
// running scheduler whose driver lists bins of its own, each job held there and read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/print_queues.h"
#include "platform/qt/qt_dialogs.h"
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

// Runs `answer` on the printer set-up dialog once it shows, and the dialog itself.
bool RunPrinterSetup(ui::TPrinterSettings& settings, const std::function<void(QDialog&)>& answer) {
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no printer set-up dialog";
      return;
    }
    answer(*dialog);
  });
  return qtui::TQtDialogs().PrinterSetup(settings);
}

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

TEST(QtPrintSetup, ThePrinterSetUpOffersTheQueuesOwnBinsAndTheChosenOneReachesItsJobs) {
  testing_support::TTestPrintQueue queue;
  if (!queue.Ready()) GTEST_SKIP() << queue.Why();
  ui::TPrinterSettings settings;
  settings.PrinterName = queue.Name();
  settings.BinName = "Upper";  // a standard name the driver calls "Upper Tray"
  settings.PaperName = "A4";
  const bool accepted = RunPrinterSetup(settings, [](QDialog& dialog) {
    auto* source = dialog.findChild<QComboBox*>("paperSource");
    auto* size = dialog.findChild<QComboBox*>("paperSize");
    ASSERT_TRUE(source && size);
    EXPECT_EQ(Items(*source),
              (QStringList{"Default", "Automatic", "Upper Tray", "Tray 2", "Manual Feed", "High Capacity Feeder"}));
    EXPECT_EQ(source->currentText(), "Upper Tray");
    EXPECT_EQ(size->currentData().toString(), "A4");
    source->setCurrentText("Tray 2");
    size->setCurrentIndex(size->findData("Letter"));
    dialog.findChild<QRadioButton*>("landscape")->setChecked(true);
    dialog.accept();
  });
  ASSERT_TRUE(accepted);
  EXPECT_EQ(settings.PrinterName, queue.Name());
  EXPECT_EQ(settings.BinName, "Tray 2");
  EXPECT_EQ(settings.PaperName, "Letter");  // the name reports store, not the toolkit's "Letter / ANSI A"
  EXPECT_TRUE(settings.Landscape);
  const std::optional<os::TPaperBin> bin = os::MatchPaperBin(os::PrinterPaperBins(queue.Name()), settings.BinName);
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->Keyword, "Tray2");
}

TEST(QtPrintSetup, ThePrinterSetUpKeepsABinThePrinterDoesNotListAndACancelChangesNothing) {
  ui::TPrinterSettings settings;
  settings.BinName = "Cassette";
  settings.Copies = 3;
  EXPECT_FALSE(RunPrinterSetup(settings, [](QDialog& dialog) {
    dialog.findChild<QComboBox*>("paperSource")->setCurrentIndex(0);
    dialog.reject();
  }));
  EXPECT_EQ(settings.BinName, "Cassette");
  ASSERT_TRUE(RunPrinterSetup(settings, [](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QComboBox*>("paperSource")->currentText(), "Cassette");
    dialog.accept();
  }));
  EXPECT_EQ(settings.BinName, "Cassette");
  EXPECT_EQ(settings.Copies, 3);
}

}  // namespace
