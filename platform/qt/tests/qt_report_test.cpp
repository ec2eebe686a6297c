// The report windows on real widgets: the preview over a long report made while it is looked at, printing through
// Qt's print support, and the designer changing a layout that then prints.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageRanges>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/base/date_text.h"
#include "platform/db/query.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/renderer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/report/page_painter.h"
#include "platform/qt/report/report_designer.h"
#include "platform/qt/report/report_preview.h"
#include "platform/qt/report/report_printer.h"
#include "platform/report/device.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"
#include "testing/cups_pdf.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

using testing_support::NewestCupsPdf;
using testing_support::PdfInfo;
using testing_support::WaitForCupsPdf;

std::string PdfText(const std::string& pdf, int page) {
  return Shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
}

// Ink of page 1 rendered small: the runs of dark pixels seen across the sheet (along x) and down it (along y).
struct InkRuns {
  int Width = 0, Height = 0, AlongX = 0, AlongY = 0;
};
InkRuns SheetInk(const std::string& pdf, const std::string& stem) {
  InkRuns out;
  // Without smoothing: text this small would render too pale to count as ink.
  Shell("pdftoppm -r 18 -gray -aa no -aaVector no -f 1 -l 1 '" + pdf + "' '" + stem + "' 2>/dev/null");
  std::string pgm;
  if (FILE* f = std::fopen((stem + "-1.pgm").c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) pgm.append(buf, n);
    std::fclose(f);
  }
  int maxValue = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &out.Width, &out.Height, &maxValue, &used) != 3) return out;
  const auto* px = reinterpret_cast<const unsigned char*>(pgm.data()) + used + 1;
  if (pgm.size() < static_cast<size_t>(used + 1 + out.Width * out.Height)) return {};
  std::vector<int> columns(static_cast<size_t>(out.Width)), rows(static_cast<size_t>(out.Height));
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x)
      if (px[y * out.Width + x] < 128) ++columns[static_cast<size_t>(x)], ++rows[static_cast<size_t>(y)];
  auto runs = [](const std::vector<int>& profile) {
    int count = 0;
    for (size_t i = 0; i < profile.size(); ++i) count += profile[i] > 0 && (i == 0 || profile[i - 1] == 0);
    return count;
  };
  out.AlongX = runs(columns);
  out.AlongY = runs(rows);
  return out;
}

struct Collect : rpt::TppDevice {
  std::vector<rpt::TppPage> pages;
  std::string DeviceName() const override { return "Collect"; }
  void ReceivePage(const rpt::TppPage& p) override { pages.push_back(p); }
  const rpt::TDrawText* Find(const std::string& text) const {
    for (const auto& page : pages)
      for (const auto& c : page.Commands)
        if (auto* t = std::get_if<rpt::TDrawText>(&c); t && t->FullText() == text) return t;
    return nullptr;
  }
};

// A listing of LINES rows from the company database, ten 25 mm rows a page: "Line n" and the row's item.
class ReportWindows : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    qtui::InstallReportDevices();
    folder_ = Dbs().Folder();
  }

  void MakeListing(int rows) {
    Company().ExecuteImmediate("CREATE TABLE LISTING (ID INTEGER NOT NULL PRIMARY KEY, ITEM VARCHAR(20))");
    Company().ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(rows) +
                               ") DO BEGIN INSERT INTO LISTING VALUES (:I, 'ITEM-' || :I); I = I + 1; END END");
    query_ = std::make_unique<db::TQuery>();
    query_->SQL = "SELECT ID, ITEM FROM LISTING ORDER BY ID";
    pipe_ = std::make_unique<rpt::TppDBPipeline>("ppListing", query_.get());
    report_ = std::make_unique<rpt::TppReport>();
    rpt::TppReport& r = *report_;
    r.AddPipeline(pipe_.get());
    r.SetDataPipeline(pipe_.get());
    r.PrintSetup.DocumentName = "Listing";
    r.PrintSetup.mmMarginTop = r.PrintSetup.mmMarginBottom = 23500;
    r.DetailBand().mmHeight = 25000;
    auto& id = r.DetailBand().Add<rpt::TppDBText>("ppId");
    id.DataField = "ID";
    id.mmWidth = 30000;
    id.mmHeight = 6000;
    auto& item = r.DetailBand().Add<rpt::TppDBText>("ppItem");
    item.DataField = "ITEM";
    item.mmLeft = 40000;
    item.mmWidth = 60000;
    item.mmHeight = 6000;
  }

  // Runs `check` on the preview window once the modal loop of Print shows it, then closes the window.
  void PrintToScreen(const std::function<void(qtui::TPreviewWindow&)>& check) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* window = dynamic_cast<qtui::TPreviewWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(window, nullptr) << "no preview window";
      ran = true;
      check(*window);
      window->reject();
    });
    report_->DeviceType = "Screen";
    report_->Print();
    EXPECT_TRUE(ran);
  }

  std::string folder_;
  std::unique_ptr<db::TQuery> query_;
  std::unique_ptr<rpt::TppDBPipeline> pipe_;
  std::unique_ptr<rpt::TppReport> report_;
};

TEST_F(ReportWindows, ALongReportShowsItsFirstPageBeforeTheLastIsMade) {
  MakeListing(5000);
  testing_support::TScriptedDialogs dialogs;
  std::string pdf = folder_ + "/listing.pdf";
  dialogs.ExpectSaveFile(pdf);
  PrintToScreen([&](qtui::TPreviewWindow& w) {
    rpt::TppPreview& preview = w.Preview();
    EXPECT_EQ(w.ShownPage(), 1);
    EXPECT_FALSE(preview.Complete());
    EXPECT_LT(preview.PageCount(), 500);
    EXPECT_FALSE(w.ShowsError());

    w.NextPage();
    EXPECT_EQ(w.ShownPage(), 2);
    w.LastPage();
    EXPECT_EQ(w.ShownPage(), 500);
    EXPECT_TRUE(preview.Complete());
    EXPECT_EQ(w.PageCountLabel()->text(), "of 500");
    w.PageBox()->setFocus();
    w.PageBox()->clear();
    QTest::keyClicks(w.PageBox(), "137");
    QTest::keyClick(w.PageBox(), Qt::Key_Return);
    EXPECT_EQ(w.ShownPage(), 137);
    EXPECT_EQ(preview.Page(137).Texts()[0], "1361");  // the page's first row
    QTest::keyClick(w.PageView(), Qt::Key_PageUp);
    EXPECT_EQ(w.ShownPage(), 136);
    QTest::keyClick(w.PageView(), Qt::Key_End);
    EXPECT_EQ(w.ShownPage(), 500);
    QTest::keyClick(w.PageView(), Qt::Key_Home);
    EXPECT_EQ(w.ShownPage(), 1);
    w.GotoTypedPage();

    w.ZoomWholePage();
    double whole = w.PageScale();
    w.ZoomPageWidth();
    double width = w.PageScale();
    EXPECT_GT(width, whole * 1.1);
    EXPECT_NEAR(width * 210, w.PageView()->width() - 48, 2.0);
    w.ZoomPercent(100);
    EXPECT_NEAR(w.PageScale(), 96 / 25.4, 1e-9);

    EXPECT_TRUE(w.FindText("item-2345"));
    EXPECT_EQ(w.ShownPage(), 235);

    EXPECT_TRUE(w.SaveAs("PDFFile"));
  });
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "500");
  EXPECT_NE(PdfText(pdf, 137).find("ITEM-1370"), std::string::npos);
}

// A report that opens its preview at a percentage shows that percentage in the zoom box, not the list's first entry.
TEST_F(ReportWindows, TheZoomBoxNamesTheZoomThePageIsDrawnAt) {
  MakeListing(20);
  report_->Handlers.Register("Actual", rpt::TppNotifyEvent([&](rpt::TppPersistent&) {
    report_->Preview()->SetZoomPercentage(100);
  }));
  report_->SetEventName("OnPreviewFormCreate", "Actual");
  PrintToScreen([&](qtui::TPreviewWindow& w) {
    EXPECT_EQ(w.ZoomBox()->currentText().toStdString(), "100%");
    EXPECT_NEAR(w.PageScale(), 96 / 25.4, 1e-9);
    const int entries = w.ZoomBox()->count();
    w.ZoomPercent(120);  // not one of the box's entries
    EXPECT_EQ(w.ZoomBox()->currentText().toStdString(), "120%");
    EXPECT_NEAR(w.PageScale(), 1.2 * 96 / 25.4, 1e-9);
    w.ZoomPercent(120);
    EXPECT_EQ(w.ZoomBox()->count(), entries + 1);
    w.ZoomWholePage();
    EXPECT_EQ(w.ZoomBox()->currentIndex(), 0);
    EXPECT_LT(w.PageScale(), 96 / 25.4);
  });
}

// The whole page fills the window it opens in: worked out from the window's final size, not from the size its
// page area had before the window showed.
TEST_F(ReportWindows, AWholePagePreviewFillsTheWindowItOpensIn) {
  MakeListing(20);
  PrintToScreen([&](qtui::TPreviewWindow& w) {
    ASSERT_EQ(w.ZoomBox()->currentIndex(), 0);  // whole page
    QWidget* area = w.PageView()->parentWidget();
    while (area && !qobject_cast<QAbstractScrollArea*>(area->parentWidget())) area = area->parentWidget();
    ASSERT_NE(area, nullptr);
    const double across = (w.PageView()->width() - 48.0) / (area->width() - 48.0);
    const double down = (w.PageView()->height() - 48.0) / (area->height() - 48.0);
    EXPECT_NEAR(std::max(across, down), 1.0, 0.02) << w.PageView()->width() << "x" << w.PageView()->height() << " in "
                                                  << area->width() << "x" << area->height();
  });
}

TEST_F(ReportWindows, AFailedReportShowsItsErrorInThePreviewAndSavesNothing) {
  MakeListing(100);
  report_->Handlers.Register("Fail", rpt::TppNotifyEvent([&](rpt::TppPersistent&) {
    if (pipe_->GetFieldValue("ID").AsInteger() == 5) throw rpt::ERptError("The item of line 5 cannot be priced");
  }));
  report_->DetailBand().SetEventName("BeforePrint", "Fail");
  PrintToScreen([&](qtui::TPreviewWindow& w) {
    EXPECT_TRUE(w.ShowsError());
    EXPECT_NE(w.ErrorText().indexOf("The item of line 5 cannot be priced"), -1);
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile(folder_ + "/failed.pdf");
    dialogs.Expect(ui::TMsgDlgType::mtError, "cannot be priced", ui::mrOk);
    EXPECT_FALSE(w.SaveAs("PDFFile"));
  });
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/failed.pdf"));
}

TEST_F(ReportWindows, CtrlPPrintsThePagesInTheRangeTheDialogChoseAndTheWindowOpensAsThePreviewSays) {
  MakeListing(50);
  report_->PrintSetup.PrinterName = "No Such Printer Here";
  report_->SpoolFolder = folder_ + "/spool";
  report_->ShowPrintDialog = true;
  int asked = 0;
  report_->PrintDialogHook = [&asked](rpt::TppReport& r) {
    ++asked;
    r.PrintSetup.PageRange = "2-3";
    return true;
  };
  report_->Handlers.Register("Maximise", rpt::TppNotifyEvent([&](rpt::TppPersistent&) {
    report_->Preview()->WindowState = rpt::TppWindowState::wsMaximized;
  }));
  report_->SetEventName("OnPreviewFormCreate", "Maximise");
  // The printer the set-up names is not there: the person is told and saves the chosen pages as a PDF file.
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Save the pages as a PDF file instead?", ui::mrYes);
  const std::string saved = folder_ + "/ctrl-p.pdf";
  dialogs.ExpectSaveFile(saved);
  // The dialog before the preview is answered once: its range holds for the print the preview's Ctrl+P makes,
  // without asking again.
  PrintToScreen([&](qtui::TPreviewWindow& w) {
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(report_->PrintSetup.PageRange, "2-3");
    QTest::keyClick(w.PageView(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(report_->PrintSetup.PageRange, "2-3");
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(report_->PrintSetup.PageRange, "") << "the range was for that print";
  // A machine with no printer at all says that instead.
  EXPECT_TRUE(dialogs.WasShown(qtui::HaveAnyPrinter()
                                   ? "The printer \"No Such Printer Here\" is not set up on this computer."
                                   : "No printer is set up on this computer."));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/spool")) << "nothing is spooled behind the person's back";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(PdfInfo(saved, "Pages"), "2");
  std::string text = PdfText(saved, 1);
  EXPECT_EQ(text.substr(text.find_first_not_of(" \n"), 3), "11 ");
}

TEST_F(ReportWindows, TheDesignerAddsDeletesUndoesAndSetsThePageUp) {
  MakeListing(3);
  rpt::TppDesigner designer(*report_);
  qtui::TDesignerWindow w(designer);
  w.show();
  designer.SelectByName("ppItem");
  w.AddComponent("TppLabel");
  ASSERT_EQ(designer.Selection().size(), 1u);
  rpt::TppComponent* added = designer.Selection().front();
  EXPECT_EQ(added->Band(), &report_->DetailBand());
  EXPECT_EQ(added->ClassName(), "TppLabel");
  const std::string name = added->Name;
  EXPECT_FALSE(w.ComponentRect(*added).isEmpty());
  w.DeleteSelection();
  EXPECT_EQ(report_->FindComponent(name), nullptr);
  w.Undo();
  EXPECT_NE(report_->FindComponent(name), nullptr);
  EXPECT_TRUE(designer.Selection().empty());
  // A property the component does not take is refused with a message and changes nothing.
  designer.SelectByName("ppItem");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
  EXPECT_FALSE(w.SetPropertyText("mmLeft", "'forty'"));
  EXPECT_EQ(report_->FindComponent("ppItem")->mmLeft, 40000);

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto combos = dialog->findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 2);
    combos[0]->setCurrentText("Letter");
    combos[1]->setCurrentIndex(1);
    auto margins = dialog->findChildren<QDoubleSpinBox*>();
    ASSERT_EQ(margins.size(), 4u);
    margins[0]->setValue(12.5);
    dialog->accept();
  });
  ASSERT_TRUE(w.PageSetup());
  EXPECT_EQ(report_->PrintSetup.PaperName, "Letter");
  EXPECT_EQ(report_->PrintSetup.mmPaperWidth, 215900);
  EXPECT_EQ(report_->PrintSetup.Orientation, static_cast<int>(rpt::TppOrientation::poLandscape));
  EXPECT_EQ(report_->PrintSetup.mmMarginTop, 12500);
  EXPECT_EQ(w.Canvas()->width(), static_cast<int>(279.4 * qtui::TDesignerWindow::kPxPerMm + 0.5) + 20);
  w.Undo();
  EXPECT_EQ(report_->PrintSetup.PaperName, "A4");
  EXPECT_EQ(report_->PrintSetup.Orientation, 0);
}

TEST(PrinterChoice, WhatIsChosenOnThePrinterGoesBackIntoTheSetUp) {
  rpt::TppPrintSetup setup;
  setup.SetPaperName("Letter");
  setup.Copies = 2;
  setup.Collation = false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  qtui::ConfigurePrinter(printer, setup, setup.Copies, setup.Collation);
  rpt::TppPrintSetup unchanged;
  qtui::ReadPrinterChoice(printer, unchanged);
  EXPECT_EQ(unchanged.PaperName, "Letter");
  EXPECT_EQ(unchanged.mmPaperWidth, 215900);
  EXPECT_EQ(unchanged.Copies, 2);
  EXPECT_FALSE(unchanged.Collation);
  EXPECT_EQ(unchanged.Orientation, 0);
  EXPECT_EQ(unchanged.PageRange, "");
  printer.setPageSize(QPageSize(QPageSize::A5));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setCopyCount(3);
  printer.setCollateCopies(true);
  printer.setPrintRange(QPrinter::PageRange);
  QPageRanges ranges;
  ranges.addRange(2, 4);
  ranges.addPage(7);
  printer.setPageRanges(ranges);
  rpt::TppPrintSetup chosen;
  qtui::ReadPrinterChoice(printer, chosen);
  EXPECT_EQ(chosen.PaperName, "A5");
  EXPECT_EQ(chosen.mmPaperHeight, 210000);
  EXPECT_EQ(chosen.Orientation, static_cast<int>(rpt::TppOrientation::poLandscape));
  EXPECT_EQ(chosen.Copies, 3);
  EXPECT_TRUE(chosen.Collation);
  EXPECT_EQ(chosen.PageRange, "2-4,7");
  EXPECT_EQ(qtui::PagesInRange(chosen.PageRange, 10), (std::vector<int>{2, 3, 4, 7}));
}

TEST(PageRanges, TextsTurnIntoPageNumbers) {
  struct Case {
    std::string Range;
    std::vector<int> Pages;
  } cases[] = {{"", {1, 2, 3, 4, 5}}, {"2", {2}}, {"1-3,5", {1, 2, 3, 5}}, {"4-", {4, 5}},
               {"-2", {1, 2}},        {"3,1,3", {1, 3}}, {"4-9", {4, 5}}};
  for (const auto& c : cases) EXPECT_EQ(qtui::PagesInRange(c.Range, 5), c.Pages) << c.Range;
  for (const char* bad : {"x", "3-1", "0", "1,,2", "1-2-3"}) EXPECT_THROW(qtui::PagesInRange(bad, 5), rpt::ERptError) << bad;
}

// The printer path on a PDF printer of Qt's own: the set-up the Printer device applies to a real printer.
TEST_F(ReportWindows, ThePrinterSetUpGivesTheJobItsPaperOrientationAndRange) {
  MakeListing(25);
  report_->PrintSetup.SetPaperName("Letter");
  report_->PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  report_->PrintSetup.mmMarginTop = report_->PrintSetup.mmMarginBottom = 15000;  // 186 mm: seven rows a page
  Collect pages;
  report_->PrintToDevice(pages);
  ASSERT_EQ(pages.pages.size(), 4u);
  struct Case {
    std::string Range;
    int Copies;
    bool Collate;
    std::string Pages;
    std::vector<std::string> FirstRows;
  } cases[] = {{"1-3", 1, true, "3", {"1", "8", "15"}},
               {"2,4", 2, false, "4", {"8", "8", "22", "22"}},
               {"2,4", 2, true, "4", {"8", "22", "8", "22"}}};
  for (const auto& c : cases) {
    std::string pdf = folder_ + "/printed.pdf";
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      qtui::ConfigurePrinter(printer, report_->PrintSetup, c.Copies, c.Collate);
      qtui::PrintPages(printer, pages.pages, c.Range);
    }
    EXPECT_EQ(PdfInfo(pdf, "Pages"), c.Pages) << c.Range;
    EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 9), "792 x 612") << c.Range;  // Letter, landscape
    for (size_t i = 0; i < c.FirstRows.size(); ++i) {
      std::string text = PdfText(pdf, static_cast<int>(i) + 1);
      EXPECT_EQ(text.substr(text.find_first_not_of(" \n"), c.FirstRows[i].size() + 1), c.FirstRows[i] + " ")
          << c.Range << " page " << i + 1;
    }
  }
}

// A real CUPS queue: the cups-pdf printer ("PDF") of a running scheduler, which writes each job as a PDF file.
std::string CupsPdfQueue(std::string& why) { return testing_support::CupsPdfQueue(qtui::PrinterNames(), why); }

TEST_F(ReportWindows, AThreePageReportPrintsToACupsPdfQueue) {
  std::string why;
  const std::string queue = CupsPdfQueue(why);
  if (queue.empty()) GTEST_SKIP() << why;
  const std::filesystem::path before = NewestCupsPdf();
  MakeListing(25);
  report_->PrintSetup.PrinterName = queue;
  report_->PrintSetup.SetPaperName("A4");
  report_->PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  report_->PrintSetup.mmMarginTop = report_->PrintSetup.mmMarginBottom = 15000;
  report_->PrintSetup.PageRange = "1-3";
  qtui::TQtPrinterDevice device;
  report_->PrintToDevice(device);
  EXPECT_TRUE(device.LastSpoolFile.empty());
  std::string pages;
  const std::filesystem::path printed = WaitForCupsPdf(before, pages, "ITEM-");
  ASSERT_FALSE(printed.empty()) << "cups-pdf wrote no file within 20 s";
  EXPECT_EQ(pages, "3");
  // A4 sheets, fed as printers feed them, with the landscape pages turned onto them: the seven rows of page 1 lie
  // side by side across the sheet's width, its columns (ID, ITEM) one above the other.
  EXPECT_EQ(PdfInfo(printed.string(), "Page size").substr(0, 9), "595 x 842");
  InkRuns ink = SheetInk(printed.string(), folder_ + "/sheet");
  EXPECT_LT(ink.Width, ink.Height);
  EXPECT_EQ(ink.AlongX, 7);
  EXPECT_LT(ink.AlongY, ink.AlongX);
  // Its words are text, not drawings of glyphs: a reader finds them.
  EXPECT_NE(PdfText(printed.string(), 1).find("ITEM-1"), std::string::npos) << PdfText(printed.string(), 1);
}

// A report that asks for its print dialog and goes to the preview asks once: the dialog, then the preview, whose
// Print sends the pages to the queue accepted in that dialog without asking again.
TEST_F(ReportWindows, APreviewAfterTheReportsPrintDialogPrintsWithoutASecondDialog) {
  std::string why;
  const std::string queue = CupsPdfQueue(why);
  if (queue.empty()) GTEST_SKIP() << why;
  const std::filesystem::path before = NewestCupsPdf();
  MakeListing(25);
  report_->ShowPrintDialog = true;
  report_->PrintSetup.PrinterName = queue;
  std::vector<std::string> seen;
  auto answerDialog = [&seen] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      seen.push_back("dialog");
      dialog->accept();
    }
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) return answerDialog();
    auto* window = dynamic_cast<qtui::TPreviewWindow*>(QApplication::activeModalWidget());
    if (!window) return;
    poll.stop();
    seen.push_back("preview");
    QTimer::singleShot(0, answerDialog);
    QAction* print = nullptr;
    for (QAction* a : window->ToolBar()->actions())
      if (a->text() == "Print") print = a;
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(window->ToolBar()->widgetForAction(print), Qt::LeftButton);
    QTest::qWait(50);
    seen.push_back("printed");
    window->reject();
  });
  poll.start(50);
  report_->DeviceType = "Screen";
  report_->Print();
  poll.stop();
  EXPECT_EQ(seen, (std::vector<std::string>{"dialog", "preview", "printed"}));
  std::string pages;
  const std::filesystem::path printed = WaitForCupsPdf(before, pages, "ITEM-");
  ASSERT_FALSE(printed.empty()) << "cups-pdf wrote no file within 20 s";
  EXPECT_EQ(pages, "3");
}

// Print in a preview opens the print system's print dialog, whatever the report's own switch says, and the pages
// go to the queue accepted there. Answered by the test, as a person would: the dialog is Qt's own, offscreen.
TEST_F(ReportWindows, ThePreviewsPrintOpensThePrintDialogAndPrintsToTheQueueAcceptedThere) {
  std::string why;
  const std::string queue = CupsPdfQueue(why);
  if (queue.empty()) GTEST_SKIP() << why;
  const std::filesystem::path before = NewestCupsPdf();
  MakeListing(25);
  report_->ShowPrintDialog = false;
  report_->PrintSetup.PrinterName = queue;
  bool dialogSeen = false;
  PrintToScreen([&](qtui::TPreviewWindow& w) {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no print dialog";
      dialogSeen = true;
      EXPECT_EQ(dialog->printer()->printerName().toStdString(), queue) << "the set-up's printer is offered";
      dialog->accept();
    });
    QAction* print = nullptr;
    for (QAction* a : w.ToolBar()->actions())
      if (a->text() == "Print") print = a;
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(w.ToolBar()->widgetForAction(print), Qt::LeftButton);
  });
  EXPECT_TRUE(dialogSeen);
  std::string pages;
  const std::filesystem::path printed = WaitForCupsPdf(before, pages, "ITEM-");
  ASSERT_FALSE(printed.empty()) << "cups-pdf wrote no file within 20 s";
  EXPECT_EQ(pages, "3") << "the listing's three pages";
}

// A print straight to the printer (no preview) opens the print dialog when the report asks for it, and prints to
// the queue chosen there; cancelled, nothing is printed.
TEST_F(ReportWindows, APrintWithItsDialogGoesToTheQueueChosenThereAndNotWhenCancelled) {
  std::string why;
  const std::string queue = CupsPdfQueue(why);
  if (queue.empty()) GTEST_SKIP() << why;
  MakeListing(5);
  report_->DeviceType = "Printer";
  report_->ShowPrintDialog = true;
  report_->PrintSetup.PrinterName = queue;
  int dialogs = 0;
  auto answer = [&](bool accept) {
    QTimer::singleShot(0, [&dialogs, accept] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no print dialog";
      ++dialogs;
      if (accept) dialog->accept();
      else dialog->reject();
    });
  };
  std::filesystem::path before = NewestCupsPdf();
  answer(false);
  report_->Print();
  EXPECT_EQ(dialogs, 1);
  QTest::qWait(1500);
  EXPECT_EQ(NewestCupsPdf(), before) << "a cancelled dialog prints nothing";
  answer(true);
  report_->Print();
  EXPECT_EQ(dialogs, 2);
  std::string pages;
  ASSERT_FALSE(WaitForCupsPdf(before, pages, "ITEM-").empty()) << "cups-pdf wrote no file within 20 s";
  EXPECT_EQ(pages, "1");
}

// With no printer set up at all, the preview's Print says so and offers the PDF file; the saved file counts as the
// print (the preview's print notice runs, as a report marks its document printed then).
TEST_F(ReportWindows, WithNoPrinterSetUpThePreviewsPrintOffersThePdfFile) {
  if (qtui::HaveAnyPrinter()) GTEST_SKIP() << "this machine has printers set up";
  MakeListing(25);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "No printer is set up on this computer.", ui::mrYes);
  const std::string saved = folder_ + "/no printer.pdf";
  dialogs.ExpectSaveFile(saved);
  int printed = 0;
  PrintToScreen([&](qtui::TPreviewWindow& w) {
    w.Preview().OnPrint = [&](rpt::TppPreview&) { ++printed; };
    w.Print();
  });
  EXPECT_EQ(printed, 1);
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(PdfInfo(saved, "Pages"), "3");
}

// Two copies go to the print system as the job's own options, collated or not as the set-up says, so that the
// printer makes them.
TEST_F(ReportWindows, TwoCopiesAndTheirCollationAreTheCupsJobsOptions) {
  std::string why;
  const std::string queue = CupsPdfQueue(why);
  if (queue.empty()) GTEST_SKIP() << why;
  if (Shell("command -v ipptool").empty()) GTEST_SKIP() << "no ipptool to read the job's attributes";
  auto lastJob = [&] {
    std::string last;
    std::istringstream jobs(Shell("lpstat -W all -o '" + queue + "' 2>/dev/null"));
    for (std::string line; std::getline(jobs, line);)
      if (!line.empty()) last = line.substr(0, line.find(' '));
    return last;
  };
  MakeListing(25);
  for (bool collated : {true, false}) {
    SCOPED_TRACE(collated ? "collated" : "page by page");
    const std::string before = lastJob();
    report_->PrintSetup.PrinterName = queue;
    report_->PrintSetup.Copies = 2;
    report_->PrintSetup.Collation = collated;
    report_->PrintSetup.PageRange = "1-2";
    qtui::TQtPrinterDevice device;
    report_->PrintToDevice(device);
    EXPECT_TRUE(device.LastSpoolFile.empty());
    std::string job = lastJob();
    for (int i = 0; i < 100 && job == before; ++i) {
      QTest::qWait(100);
      job = lastJob();
    }
    ASSERT_NE(job, before) << "no new job on " << queue;
    std::string attributes =
        Shell("ipptool -tv ipp://localhost/jobs/" + job.substr(job.rfind('-') + 1) + " get-job-attributes.test 2>&1");
    // Qt names the option as the queue's PPD does ("Collate"), CUPS's own form is "collate": either collates.
    for (char& c : attributes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(attributes.find("copies (integer) = 2"), std::string::npos) << attributes;
    EXPECT_EQ(attributes.find("collate (boolean) = true") != std::string::npos, collated) << attributes;
  }
}

// A print without a preview or a dialog, to a printer this machine does not have: the person hears of it and may
// keep the pages as a PDF file; declined, nothing is written anywhere.
TEST_F(ReportWindows, AMachineWithoutThatPrinterSaysSoAndOffersThePdfFile) {
  MakeListing(25);
  report_->PrintSetup.PrinterName = "No Such Printer Here";
  report_->SpoolFolder = folder_ + "/spool";
  const std::string saved = folder_ + "/listing.pdf";
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Save the pages as a PDF file instead?", ui::mrYes);
    dialogs.ExpectSaveFile(saved);
    qtui::TQtPrinterDevice device;
    report_->PrintToDevice(device);
    EXPECT_EQ(device.LastSpoolFile, saved);
    // A machine with no printer at all says that instead.
    EXPECT_TRUE(dialogs.WasShown(qtui::HaveAnyPrinter()
                                     ? "The printer \"No Such Printer Here\" is not set up on this computer."
                                     : "No printer is set up on this computer."));
    EXPECT_EQ(dialogs.LastFileRequest().FileName, "Listing.pdf") << "the document's name is offered";
  }
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(PdfInfo(saved, "Pages"), "3");
  std::filesystem::remove(saved);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Save the pages as a PDF file instead?", ui::mrNo);
    qtui::TQtPrinterDevice device;
    report_->PrintToDevice(device);
    EXPECT_TRUE(device.LastSpoolFile.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_FALSE(std::filesystem::exists(report_->SpoolFolder));
}

// One short date form, as the program takes it from the user's regional settings, decides how a date reads in a
// date edit, a data-aware edit, a grid and a report over the same company row; a date typed in that form is read.
TEST_F(ReportWindows, DatesOfOneRegionalFormReadAlikeInAnEditAGridAndAReport) {
  Company().ExecuteImmediate("CREATE TABLE DATED (ID INTEGER NOT NULL PRIMARY KEY, DAY_ DATE)");
  Company().ExecuteImmediate("INSERT INTO DATED VALUES (1, '2026-12-17')");
  struct TCase {
    const char* mask;
    const char* text;
  };
  for (const TCase& c : {TCase{"dd/mm/yyyy", "17/12/2026"}, TCase{"m/d/yyyy", "12/17/2026"},
                         TCase{"yyyy-mm-dd", "2026-12-17"}, TCase{"d.m.yy", "17.12.26"}}) {
    base::SetShortDateMask(c.mask);
    db::TQuery q;
    q.SQL = "SELECT ID, DAY_ FROM DATED";
    q.Open();
    db::TDataSource source(&q);
    ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 500, 300);
    auto* picker = ui::Create<ui::TDateTimePicker>(form.get());
    picker->SetParent(form.get());
    picker->SetBounds(8, 8, 140, 22);
    picker->SetDate(q.FieldByName("DAY_").AsDateTime());
    auto* edit = ui::Create<ui::TDBEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(160, 8, 140, 22);
    edit->SetDataSource(&source);
    edit->SetDataField("DAY_");
    auto* grid = ui::Create<ui::TDBGrid>(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(8, 40, 400, 200);
    grid->SetDataSource(&source);
    form->Show();
    qtui::TQtApplication::Flush();
    auto& renderer = qtui::TQtApplication::Instance()->Renderer();
    auto* dateEdit = qobject_cast<QDateTimeEdit*>(renderer.WidgetOf(picker));
    auto* lineEdit = qobject_cast<QLineEdit*>(renderer.WidgetOf(edit));
    auto* gridPeer = dynamic_cast<qtui::TGridPeer*>(renderer.PeerOf(grid));
    ASSERT_TRUE(dateEdit && lineEdit && gridPeer) << c.mask;
    EXPECT_EQ(dateEdit->text().toStdString(), c.text) << "the date edit, " << c.mask;
    EXPECT_EQ(lineEdit->text().toStdString(), c.text) << "the data-aware edit, " << c.mask;
    QAbstractItemModel* rows = gridPeer->View()->model();
    int dayColumn = -1;
    for (int i = 0; i < rows->columnCount(); ++i)
      if (rows->headerData(i, Qt::Horizontal).toString() == "DAY_") dayColumn = i;
    ASSERT_GE(dayColumn, 0);
    EXPECT_EQ(rows->index(0, dayColumn).data().toString().toStdString(), c.text) << "the grid, " << c.mask;

    rpt::TppDBPipeline pipe("ppDated", &q);
    rpt::TppReport report;
    report.AddPipeline(&pipe);
    report.SetDataPipeline(&pipe);
    auto& day = report.DetailBand().Add<rpt::TppDBText>("ppDay");
    day.DataField = "DAY_";
    day.mmWidth = 40000;
    day.mmHeight = 6000;
    Collect pages;
    report.PrintToDevice(pages);
    EXPECT_NE(pages.Find(c.text), nullptr) << "the report, " << c.mask;

    base::TDateTime typed;
    ASSERT_TRUE(base::TryShortDateTextToDateTime(c.text, typed)) << c.mask;
    EXPECT_EQ(typed.value, q.FieldByName("DAY_").AsDateTime().value) << "read back, " << c.mask;
  }
  base::SetShortDateMask("");
}

TEST_F(ReportWindows, TheDesignerMovesALabelAndChangesItsTextAndTheReportPrintsBoth) {
  MakeListing(3);
  auto& label = report_->HeaderBand().Add<rpt::TppLabel>("ppHeading");
  report_->HeaderBand().mmHeight = 15000;
  label.Caption = "Old heading";
  label.mmLeft = 10000;
  label.mmTop = 2000;
  label.mmWidth = 50000;
  label.mmHeight = 6000;
  std::string rtm = folder_ + "/listing.rtm";
  report_->SaveToFile(rtm);
  Collect before;
  report_->PrintToDevice(before);
  const rpt::TDrawText* old = before.Find("Old heading");
  ASSERT_NE(old, nullptr);
  const double oldLeft = old->Left, oldTop = old->Top;

  rpt::TppReport edited;
  edited.AddPipeline(pipe_.get());
  edited.LoadFromFile(rtm);
  rpt::TppDesigner designer(edited);
  {
    qtui::TDesignerWindow w(designer);
    w.show();
    QApplication::processEvents();
    rpt::TppComponent* heading = edited.FindComponent("ppHeading");
    ASSERT_NE(heading, nullptr);
    QWidget* canvas = w.Canvas();
    QPoint from = w.ComponentRect(*heading).center();
    QPoint to = from + QPoint(static_cast<int>(10 * qtui::TDesignerWindow::kPxPerMm), 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &press);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(canvas, &release);
    ASSERT_EQ(designer.Selection().size(), 1u);
    EXPECT_EQ(heading->mmLeft, 20000);
    EXPECT_EQ(heading->mmTop, 2000);

    QTableWidget* inspector = w.Inspector();
    int row = -1;
    for (int i = 0; i < inspector->rowCount(); ++i)
      if (inspector->item(i, 0)->text() == "Caption") row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(inspector->item(row, 1)->text(), "'Old heading'");
    inspector->item(row, 1)->setText("'New heading'");
    EXPECT_EQ(static_cast<rpt::TppLabel*>(heading)->Caption, "New heading");

    // Undo takes back the last edit only, and the edit again.
    ASSERT_TRUE(w.CanUndo());
    w.Undo();
    heading = edited.FindComponent("ppHeading");
    EXPECT_EQ(static_cast<rpt::TppLabel*>(heading)->Caption, "Old heading");
    EXPECT_EQ(heading->mmLeft, 20000);
    designer.Select(heading);
    EXPECT_TRUE(w.SetPropertyText("Caption", "'New heading'"));
    EXPECT_TRUE(w.Save());
  }

  rpt::TppReport reopened;
  reopened.AddPipeline(pipe_.get());
  reopened.LoadFromFile(rtm);
  auto* heading = dynamic_cast<rpt::TppLabel*>(reopened.FindComponent("ppHeading"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->Caption, "New heading");
  EXPECT_EQ(heading->mmLeft, 20000);
  Collect after;
  query_->Close();
  reopened.PrintToDevice(after);
  EXPECT_EQ(after.Find("Old heading"), nullptr);
  const rpt::TDrawText* moved = after.Find("New heading");
  ASSERT_NE(moved, nullptr);
  EXPECT_NEAR(moved->Left, oldLeft + 10, 1e-6);
  EXPECT_NEAR(moved->Top, oldTop, 1e-6);
  std::string pdf = folder_ + "/listing.pdf";
  rpt::TppPreview(after.pages, "Listing").Export("PDFFile", pdf);
  EXPECT_NE(PdfText(pdf, 1).find("New heading"), std::string::npos);
}

// The Preview page prints the design with its data; the model's page and the tabs follow each other; "Show
// Data" writes the data's values in place of the field names.
TEST_F(ReportWindows, TheDesignersPreviewPageAndShowDataOption) {
  MakeListing(3);
  rpt::TppDesigner designer(*report_);
  qtui::TDesignerWindow w(designer);
  w.show();
  QApplication::processEvents();
  rpt::TppComponent* item = report_->FindComponent("ppItem");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(designer.ComponentText(*item), "ITEM");
  w.ShowDataAction()->setChecked(true);
  EXPECT_TRUE(designer.ShowData);
  EXPECT_EQ(designer.ComponentText(*item), "ITEM-1");
  EXPECT_EQ(w.Tabs()->count(), 2);
  EXPECT_EQ(w.Tabs()->tabText(1), "Preview");
  w.Tabs()->setCurrentIndex(1);
  EXPECT_EQ(designer.TabIndex(), rpt::TppDesigner::kPreviewTab);
  EXPECT_EQ(w.PreviewPageCount(), 1);
  designer.SetTabIndex(rpt::TppDesigner::kDesignTab);
  EXPECT_EQ(w.Tabs()->currentIndex(), 0);
}

// A label inside a sub-report: the report list above the canvas shows the sub-report's bands, where the label is
// dragged and its text changed; saved and reopened, the sub-report holds both and prints them.
TEST_F(ReportWindows, TheDesignerEditsALabelInsideASubReport) {
  MakeListing(2);
  auto& sub = report_->DetailBand().Add<rpt::TppSubReport>("ppLines");
  sub.UserName = "Lines";
  sub.mmTop = 8000;
  sub.mmWidth = 150000;
  sub.mmHeight = 10000;
  sub.ChildReport().Name = "ppChildLines";
  sub.ChildReport().DetailBand().mmHeight = 8000;
  auto& label = sub.ChildReport().DetailBand().Add<rpt::TppLabel>("ppLineLabel");
  label.Caption = "Line text";
  label.mmLeft = 5000;
  label.mmWidth = 40000;
  label.mmHeight = 6000;
  const std::string rtm = folder_ + "/lines.rtm";
  report_->SaveToFile(rtm);

  rpt::TppReport edited;
  edited.AddPipeline(pipe_.get());
  edited.LoadFromFile(rtm);
  rpt::TppDesigner designer(edited);
  {
    qtui::TDesignerWindow w(designer);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.ReportList()->count(), 2);
    EXPECT_EQ(w.ReportList()->itemText(1), "Lines");
    rpt::TppComponent* line = edited.FindComponent("ppLineLabel");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(w.ComponentRect(*line).isNull());  // the main report's bands are shown
    w.ReportList()->setCurrentIndex(1);
    EXPECT_EQ(&designer.Current(), &static_cast<rpt::TppSubReport*>(edited.FindComponent("ppLines"))->ChildReport());
    QWidget* canvas = w.Canvas();
    const QPoint from = w.ComponentRect(*line).center();
    const QPoint to = from + QPoint(static_cast<int>(10 * qtui::TDesignerWindow::kPxPerMm), 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &press);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(canvas, &release);
    ASSERT_EQ(designer.Selection(), std::vector<rpt::TppComponent*>{line});
    EXPECT_EQ(line->mmLeft, 15000);
    EXPECT_TRUE(w.SetPropertyText("Caption", "'Changed line'"));
    // Undo keeps the sub-report on the canvas.
    w.Undo();
    EXPECT_EQ(w.ReportList()->currentIndex(), 1);
    line = edited.FindComponent("ppLineLabel");
    designer.Select(line);
    EXPECT_TRUE(w.SetPropertyText("Caption", "'Changed line'"));
    EXPECT_TRUE(w.Save());
  }

  rpt::TppReport reopened;
  reopened.AddPipeline(pipe_.get());
  reopened.LoadFromFile(rtm);
  auto* line = dynamic_cast<rpt::TppLabel*>(reopened.FindComponent("ppLineLabel"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Caption, "Changed line");
  EXPECT_EQ(line->mmLeft, 15000);
  EXPECT_NE(dynamic_cast<rpt::TppChildReport*>(line->Band()->Report()), nullptr);
  Collect after;
  query_->Close();
  reopened.PrintToDevice(after);
  const rpt::TDrawText* printed = after.Find("Changed line");
  ASSERT_NE(printed, nullptr);
  EXPECT_NEAR(printed->Left, reopened.PrintSetup.mmMarginLeft / 1000.0 + 15, 1e-6);
}

}  // namespace

// Chart wedges reach the page as filled outlines; the preview and the printer draw them where the PDF does.
TEST(PagePainter, AFilledOutlineIsDrawnInsideItsBoxAndNothingOutsideIt) {
  rpt::TppPage page;
  rpt::TDrawPolygon wedge;
  wedge.Left = 10;
  wedge.Top = 10;
  wedge.Width = wedge.Height = 20;
  wedge.Points = {{0, 0}, {20, 0}, {0, 20}};
  wedge.BrushColor = 0x0000FF;  // red, as the engine stores colours (BGR)
  wedge.PenColor = rpt::clNone;
  page.Commands.emplace_back(wedge);
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    qtui::PaintPage(painter, page, 1.0);
  }
  EXPECT_EQ(image.pixelColor(13, 13), QColor(Qt::red));   // inside the triangle
  EXPECT_EQ(image.pixelColor(27, 27), QColor(Qt::white)); // in its box, beyond the hypotenuse
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));   // outside its box
}
