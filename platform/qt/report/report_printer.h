#pragma once
#include <QPrinter>
#include <string>
#include <vector>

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
// InstallReportDevices); false when the person cancelled.
bool ShowReportPrintDialog(rpt::TppReport& report);
// Page numbers of a range text ("1-3,5", "4-"); all pages when empty; raises ERptError for text that is not one.
std::vector<int> PagesInRange(const std::string& range, int pageCount);
// Draws the pages in the range on a configured printer, with the copies the printer does not make itself.
void PrintPages(QPrinter& printer, const std::vector<rpt::TppPage>& pages, const std::string& range);

// "Printer" in the Qt program: the pages go to the real printer the set-up names through Qt's print support; a
// machine without that printer spools PDF as the headless printer does.
class TQtPrinterDevice : public rpt::TppDevice {
 public:
  std::string DeviceName() const override { return "Printer"; }
  void StartJob(const rpt::TppJobInfo& job) override;
  void ReceivePage(const rpt::TppPage& page) override { pages_.push_back(page); }
  void TakePage(rpt::TppPage&& page) override { pages_.push_back(std::move(page)); }
  void EndJob() override;
  std::string LastSpoolFile;  // when the job was spooled

 private:
  std::vector<rpt::TppPage> pages_;
};

}  // namespace qtui
