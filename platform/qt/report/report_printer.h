#pragma once
#include <QPrinter>
#include <string>
#include <vector>

#include "platform/qt/qt_dialogs.h"
#include "platform/report/printer_device.h"
#include "platform/report/report.h"

namespace qtui {

// The machine's printers as the print system (CUPS) lists them, and whether one can take a job: a name of the
// list, or "Default"/empty when the machine has a default printer.
std::vector<std::string> PrinterNames();
bool HavePrinter(const std::string& name);

// A report's printer set-up on a QPrinter: printer, paper, orientation, then copies, collation, two-sided
// printing and the bin (ApplyPrintSetup). The page is the whole sheet, as the engine lays pages out from its
// corner.
void ConfigurePrinter(QPrinter& printer, const rpt::TppPrintSetup& setup, int copies, bool collation);
// What a person chose on a configured printer (in the print dialog) back into a set-up: printer, paper,
// orientation, copies, collation, two-sided printing and the page range.
void ReadPrinterChoice(const QPrinter& printer, rpt::TppPrintSetup& setup);
// The machine's print dialog over a report's set-up (the print dialog of reports, installed by
// InstallReportDevices); false when the person cancelled. With no printer set up at all it shows nothing and
// answers true: the printer device says so once the pages are made, and offers them as a PDF file.
bool ShowReportPrintDialog(rpt::TppReport& report);
// The print system's print dialog over `printer`, configured from the set-up (printer, paper, orientation,
// copies, collation, bin) and shown by ExecPrintDialog; what the person chose goes back into the set-up. False
// when cancelled.
bool ChoosePrinter(QPrinter& printer, rpt::TppPrintSetup& setup, bool allowPrintToFile, QWidget* parent = nullptr);
// Says that the printer cannot be had ("No printer is set up on this computer.", or the printer named is not
// set up) and offers the pages as a PDF file of the person's choosing instead; the file written, or empty when
// the person declined.
std::string OfferPdfInstead(const std::vector<rpt::TppPage>& pages, const std::string& printerName,
                            const std::string& documentName);
// Prints pages with the person's choice of printer, page range and copies: the print dialog over the set-up
// (its copies, collation and bin preset), then the chosen pages on the chosen printer; with no printer set up,
// says so and offers the PDF file. The choice stays in the set-up; false when nothing was printed or saved.
// For windows that hold the pages of a report or a document (previews of their own).
bool PrintPagesWithChoice(const std::vector<rpt::TppPage>& pages, rpt::TppPrintSetup& setup, QWidget* parent = nullptr);
// Page numbers of a range text ("1-3,5", "4-"); all pages when empty; raises ERptError for text that is not one.
std::vector<int> PagesInRange(const std::string& range, int pageCount);
// Draws the pages in the range on a configured printer, with the copies the printer does not make itself.
void PrintPages(QPrinter& printer, const std::vector<rpt::TppPage>& pages, const std::string& range);

// "Printer" in the Qt program: the pages go to the real printer the set-up names through Qt's print support.
// Without that printer the person is told so: with other printers but no default one set up, the print dialog
// chooses; otherwise the pages are offered as a PDF file.
class TQtPrinterDevice : public rpt::TppDevice {
 public:
  std::string DeviceName() const override { return "Printer"; }
  void StartJob(const rpt::TppJobInfo& job) override;
  void ReceivePage(const rpt::TppPage& page) override { pages_.push_back(page); }
  void TakePage(rpt::TppPage&& page) override { pages_.push_back(std::move(page)); }
  void EndJob() override;
  std::string LastSpoolFile;  // the PDF file the person saved the job to in place of a printer

 private:
  std::vector<rpt::TppPage> pages_;
};

}  // namespace qtui
