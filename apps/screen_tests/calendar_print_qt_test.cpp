// The calendar's print preview printing through Qt's print dialog to a real CUPS queue: the cups-pdf printer
// ("PDF") of a running scheduler, which writes each job as a PDF file. Machines without a scheduler or without
// that queue skip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "areas/mrp/calendar/print_preview.h"
#include "areas/mrp/calendar/vyx_calendar.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/report/report_printer.h"

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A line of pdfinfo ("Pages:", "Page size:"); empty while the file is not a whole PDF yet.
std::string PdfInfo(const std::filesystem::path& pdf, const std::string& key) {
  const std::string info = Shell("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find(key);
  if (at == std::string::npos) return {};
  const size_t from = info.find_first_not_of(' ', at + key.size());
  return info.substr(from, info.find('\n', from) - from);
}

std::string PageCount(const std::filesystem::path& pdf) { return PdfInfo(pdf, "Pages:"); }

// The PDF files cups-pdf has written: into the job owner's ~/PDF, or its anonymous folder.
std::set<std::filesystem::path> PrintedFiles() {
  std::vector<std::string> folders{"/var/spool/cups-pdf/ANONYMOUS"};
  if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/PDF");
  std::set<std::filesystem::path> files;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().extension() == ".pdf") files.insert(e.path());
  }
  return files;
}

void Pause(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
}

TEST(CalendarPrintQt, PagesTwoToThreeInTwoCopiesReachTheCupsPdfQueueAsTwoDocumentsOfTwoPages) {
  if (Shell("lpstat -r 2>/dev/null").find("is running") == std::string::npos) GTEST_SKIP() << "no CUPS scheduler";
  std::string queue;
  for (const std::string& name : qtui::PrinterNames())
    if (name == "PDF" || name == "Cups-PDF") queue = name;
  if (queue.empty()) GTEST_SKIP() << "CUPS has no cups-pdf queue (\"PDF\")";
  const std::set<std::filesystem::path> before = PrintedFiles();

  ui::TOwned<mrp::TfrmPrintPreview> preview(ui::Create<mrp::TfrmPrintPreview>(nullptr));
  preview->OnDrawPage = mrp::CalendarYearPages(2030, ui::TFont(), 10);
  preview->SetPageCount(12);
  preview->SetCurrentPage(2);
  preview->PrintRange = mrp::TPrintRange::prPageNums;
  preview->PrinterName = queue;
  preview->SetPaper("Letter", false);  // as Printer Setup would have chosen it
  preview->DeviceFactory = [] { return std::make_unique<qtui::TQtPrinterDevice>(); };  // the program's printer
  preview->Show();
  qtui::TQtApplication::Flush();
  // The machine's print dialog, offered on the queue and the current page, is answered: pages 2 to 3, two copies.
  bool answered = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no print dialog";
    EXPECT_EQ(dialog->printer()->printerName().toStdString(), queue);
    EXPECT_EQ(dialog->fromPage(), 2);
    EXPECT_EQ(dialog->toPage(), 2);
    EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::PageRange);
    auto* to = dialog->findChild<QSpinBox*>("to");
    auto* copies = dialog->findChild<QSpinBox*>("copies");
    ASSERT_NE(to, nullptr);
    ASSERT_NE(copies, nullptr);
    to->setValue(3);
    copies->setValue(2);
    answered = true;
    dialog->accept();
  });
  preview->btnPrint->Click();
  ASSERT_TRUE(answered);

  std::vector<std::filesystem::path> printed;
  for (int i = 0; i < 300 && printed.size() < 2; ++i) {
    Pause(100);
    printed.clear();
    for (const auto& file : PrintedFiles())
      if (!before.count(file)) printed.push_back(file);
  }
  ASSERT_EQ(printed.size(), 2u) << "cups-pdf did not write one file per copy within 30 s";
  for (const auto& file : printed) {
    std::string pages = PageCount(file);
    for (int i = 0; i < 200 && pages.empty(); ++i) {  // the backend may still be writing
      Pause(100);
      pages = PageCount(file);
    }
    EXPECT_EQ(pages, "2") << file;  // (the print system's fonts keep no text to read back)
    EXPECT_EQ(PdfInfo(file, "Page size:").rfind("612 x 792 pts", 0), 0u) << file;  // Letter, not A4
  }
}

}  // namespace
