/*
 * Sends report pages to a Qt printer and offers a PDF file when there is no printer to use.
 * Settings travel from the report's set-up into a QPrinter, through the print dialog and back into
 * the set-up, so what the person chose is what gets printed. PrintPages is the common last step:
 * it picks the page range, sees to the copies and paints. The printer device only gathers pages
 * during a job and does all its printing when the job ends.
 */
#include "platform/qt/report/report_printer.h"

#include <QApplication>
#include <QPageSize>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/base/strings.h"
#include "platform/qt/paper_bins.h"
#include "platform/qt/report/print_setup.h"
#include "platform/qt/report/page_painter.h"
#include "platform/report/device.h"
#include "platform/report/report_error.h"
#include "platform/ui/model/dialogs.h"

namespace qtui {

namespace {

// Blank text and "Default" in any case, with or without spaces around it, both stand for the
// system's default printer.
bool IsDefaultName(const std::string& name) { return base::Trim(name).empty() || base::SameText(base::Trim(name), "Default"); }

}  // namespace

std::vector<std::string> PrinterNames() {
  std::vector<std::string> out;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
  return out;
}

// For a default name this asks whether a default is set, which can be false even though printers
// are installed; EndJob depends on that difference.
bool HavePrinter(const std::string& name) {
  if (IsDefaultName(name)) return !QPrinterInfo::defaultPrinterName().isEmpty();
  return !QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull();
}

// The printer is named before paper and options are set, so that these apply to the printer that
// will be used. Copies and collation are arguments because a job may carry values other than the
// set-up's.
void ConfigurePrinter(QPrinter& printer, const rpt::TppPrintSetup& setup, int copies, bool collation) {
  if (printer.outputFormat() == QPrinter::NativeFormat && !IsDefaultName(setup.PrinterName))
    printer.setPrinterName(QString::fromStdString(setup.PrinterName));
  // Together with the zero margins below this puts the origin at the paper's corner, where the
  // page coordinates start, instead of at the printable area.
  printer.setFullPage(true);
  // The set-up counts in thousandths of a millimetre: 210000 by 297000 becomes 210 by 297 mm. The
  // fuzzy match lets a size slightly off a standard paper still count as that paper.
  QPageSize size(QSizeF(setup.mmPaperWidth / 1000.0, setup.mmPaperHeight / 1000.0), QPageSize::Millimeter,
                 QString::fromStdString(setup.PaperName), QPageSize::FuzzyMatch);
  printer.setPageSize(size);
  printer.setPageOrientation(setup.Orientation == static_cast<int>(rpt::TppOrientation::poLandscape)
                                 ? QPageLayout::Landscape
                                 : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer.setDocName(QString::fromStdString(setup.DocumentName));
  ApplyPrintSetup(printer, setup, copies, collation);
}

void ReadPrinterChoice(const QPrinter& printer, rpt::TppPrintSetup& setup) {
  if (printer.outputFormat() == QPrinter::NativeFormat)
    setup.PrinterName = printer.printerName().isEmpty() ? "Default" : printer.printerName().toStdString();
  const QPageLayout layout = printer.pageLayout();
  const QPageSize size = layout.pageSize();
  std::string paper;
  // Recognises the paper by Qt's size id instead of its name. Custom is ruled out because
  // unrelated odd sizes share that id.
  for (const char* name : {"A4", "Letter", "Legal", "A3", "A5", "B5", "Executive", "Tabloid"}) {
    int w = 0, h = 0;
    rpt::PaperSize(name, w, h);
    if (QPageSize(QSizeF(w / 1000.0, h / 1000.0), QPageSize::Millimeter, {}, QPageSize::FuzzyMatch).id() == size.id() &&
        size.id() != QPageSize::Custom)
      paper = name;
  }
  if (!paper.empty()) {
    setup.SetPaperName(paper);
  } else {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    setup.PaperName = size.name().toStdString();
    // Kept upright with the short side as the width, since Orientation alone tells the turn: paper
    // of 300 by 200 mm is stored as 200000 by 300000.
    setup.mmPaperWidth = static_cast<int>(std::lround(std::min(mm.width(), mm.height()) * 1000));
    setup.mmPaperHeight = static_cast<int>(std::lround(std::max(mm.width(), mm.height()) * 1000));
  }
  setup.Orientation = static_cast<int>(layout.orientation() == QPageLayout::Landscape ? rpt::TppOrientation::poLandscape
                                                                                      : rpt::TppOrientation::poPortrait);
  setup.Copies = std::max(1, printer.copyCount());
  setup.Collation = printer.collateCopies();
  // 1 is duplex over the short side, 2 over the long side or automatic, 0 anything else.
  setup.Duplex = printer.duplex() == QPrinter::DuplexShortSide                                        ? 1
                 : printer.duplex() == QPrinter::DuplexLongSide || printer.duplex() == QPrinter::DuplexAuto ? 2
                                                                                                         : 0;
  // Any other choice than a page range is stored as blank, which PagesInRange takes as all pages.
  setup.PageRange = printer.printRange() == QPrinter::PageRange ? printer.pageRanges().toString().toStdString() : "";
}

// The set-up supplies the dialog's starting values and receives the result. It is read back only
// after the dialog was accepted, so a cancel leaves it as it was.
bool ChoosePrinter(QPrinter& printer, rpt::TppPrintSetup& setup, bool allowPrintToFile, QWidget* parent) {
  ConfigurePrinter(printer, setup, setup.Copies, setup.Collation);
  if (!ExecPrintDialog(printer, allowPrintToFile, parent)) return false;
  ReadPrinterChoice(printer, setup);
  return true;
}

bool ShowReportPrintDialog(rpt::TppReport& report) {
  // True without asking lets the job go on to EndJob, which tells the person and offers a PDF
  // file.
  if (!HaveAnyPrinter()) return true;
  QPrinter printer(QPrinter::HighResolution);
  if (!ChoosePrinter(printer, report.PrintSetup, report.AllowPrintToFile)) return false;
  // Cleared first so that the file name of an earlier print is not used again.
  report.PrintToFileName.clear();
  if (report.AllowPrintToFile && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    report.PrintToFileName = printer.outputFileName().toStdString();
  return true;
}

// Returns the name of the file written, or an empty string when the person declined the offer or
// cancelled the file dialog. Callers take the empty string as nothing saved.
std::string OfferPdfInstead(const std::vector<rpt::TppPage>& pages, const std::string& printerName,
                            const std::string& documentName) {
  const std::string why = !HaveAnyPrinter()           ? "No printer is set up on this computer."
                          : IsDefaultName(printerName) ? "No default printer is set up on this computer."
                                                       : "The printer \"" + base::Trim(printerName) +
                                                             "\" is not set up on this computer.";
  if (ui::MessageDlg(why + "\n\nSave the pages as a PDF file instead?", ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo,
                     ui::mbYes) != ui::mrYes)
    return {};
  ui::TFileDialogRequest request;
  request.Save = true;
  request.Title = "Save As PDF File";
  request.Filter = "PDF files (*.pdf)|*.pdf";
  request.DefaultExt = "pdf";
  request.OverwritePrompt = true;
  if (!base::Trim(documentName).empty()) request.FileName = base::Trim(documentName) + ".pdf";
  if (!ui::Dialogs().FileDialog(request) || request.FileName.empty()) return {};
  std::unique_ptr<rpt::TppDevice> pdf = rpt::CreateDevice("PDFFile");
  // The device is driven by hand in the order of a normal job: file name, start, the pages one by
  // one, end.
  pdf->FileName = request.FileName;
  rpt::TppJobInfo job;
  job.DocumentName = documentName;
  pdf->StartJob(job);
  for (const rpt::TppPage& page : pages) pdf->ReceivePage(page);
  pdf->EndJob();
  return request.FileName;
}

bool PrintPagesWithChoice(const std::vector<rpt::TppPage>& pages, rpt::TppPrintSetup& setup, QWidget* parent) {
  if (!HaveAnyPrinter()) return !OfferPdfInstead(pages, setup.PrinterName, setup.DocumentName).empty();
  QPrinter printer(QPrinter::HighResolution);
  if (!ChoosePrinter(printer, setup, true, parent)) return false;
  PrintPages(printer, pages, setup.PageRange);
  return true;
}

// Turns a typed range into ascending page numbers without repeats: "5,1-3,2" for ten pages gives
// 1, 2, 3, 5. The set does both the sorting and the dropping of doubles. Text that cannot be read
// throws ERptError with the range quoted.
std::vector<int> PagesInRange(const std::string& range, int pageCount) {
  std::vector<int> out;
  if (base::Trim(range).empty()) {
    for (int i = 1; i <= pageCount; ++i) out.push_back(i);
    return out;
  }
  std::set<int> chosen;
  auto bad = [&] { return rpt::ERptError("\"" + range + "\" is not a page range (for example 1-3,5)"); };
  auto number = [&](const std::string& t) {
    std::string s = base::Trim(t);
    // Digits only, so signs and a second dash, as in "1-2-3", are refused. The limit of six digits
    // keeps stoi within an int.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 6) throw bad();
    return std::stoi(s);
  };
  for (const std::string& part : base::SplitString(range, ",")) {
    std::string p = base::Trim(part);
    if (p.empty()) throw bad();
    size_t dash = p.find('-');
    int from = 0, to = 0;
    if (dash == std::string::npos) {
      from = to = number(p);
    } else {
      // Either end may be left open: "-3" means 1 to 3, and "4-" in a report of six pages means 4
      // to 6.
      from = dash == 0 ? 1 : number(p.substr(0, dash));
      to = dash + 1 == p.size() ? pageCount : number(p.substr(dash + 1));
    }
    // Refuses "0" as well as a range that runs backwards, such as "5-3".
    if (from < 1 || to < from) throw bad();
    // Pages past the end are dropped without an error: "8-12" of ten pages gives 8, 9 and 10, and
    // "12" alone gives none.
    for (int i = from; i <= std::min(to, pageCount); ++i) chosen.insert(i);
  }
  return {chosen.begin(), chosen.end()};
}

void PrintPages(QPrinter& printer, const std::vector<rpt::TppPage>& pages, const std::string& range) {
  std::vector<rpt::TppPage> chosen;
  for (int n : PagesInRange(range, static_cast<int>(pages.size()))) chosen.push_back(pages[static_cast<size_t>(n - 1)]);
  // Beginning a painter would open a print job, so an empty choice leaves before that.
  if (chosen.empty()) return;
  // A printer that cannot make copies itself (a PDF file) gets them as pages.
  if (!printer.supportsMultipleCopies() && printer.copyCount() > 1) {
    // Two pages in two copies become 1, 2, 1, 2 when collated and 1, 1, 2, 2 when not. The
    // printer's own count then goes back to 1, as the copies are already in the list.
    chosen = rpt::PagesForCopies(chosen, printer.copyCount(), printer.collateCopies());
    printer.setCopyCount(1);
  }
  // Qt hands CUPS a PDF whose fonts are all CID fonts, which the print system's default PostScript step
  // (Ghostscript) turns into Type 3 drawings with no text behind them; cairo's step keeps them fonts, so a PDF
  // queue's file has text a reader finds and copies. Set here, after any print dialog, for every printed job.
  if (printer.outputFormat() == QPrinter::NativeFormat) SetPrintJobOption(printer, "pdftops-renderer", "pdftocairo");
  QPainter painter;
  if (!painter.begin(&printer))
    throw rpt::ERptError("The printer \"" + printer.printerName().toStdString() + "\" could not start the job");
  // An inch is 25.4 mm, so a printer of 600 dots an inch gets about 23.6 pixels to the millimetre.
  const double pxPerMm = printer.resolution() / 25.4;
  for (size_t i = 0; i < chosen.size(); ++i) {
    // Beginning the painter has already opened the first sheet; asking for a new one there would
    // put a blank page in front.
    if (i > 0 && !printer.newPage()) throw rpt::ERptError("The printer could not start a new page");
    PaintPage(painter, chosen[i], pxPerMm);
  }
  if (!painter.end()) throw rpt::ERptError("The printer could not finish the job");
}

void TQtPrinterDevice::StartJob(const rpt::TppJobInfo& job) {
  TppDevice::StartJob(job);
  // A device used for a second job must not print the first job's pages again.
  pages_.clear();
}

// Works on its own copy of the set-up, so a printer chosen here does not change the report's. A
// job without a report brings only its printer and bin names; the document name comes from the job
// in both cases.
void TQtPrinterDevice::EndJob() {
  rpt::TppPrintSetup setup;
  if (Job().Report) {
    setup = Job().Report->PrintSetup;
  } else {
    setup.PrinterName = Job().PrinterName;
    setup.BinName = Job().BinName;
  }
  setup.DocumentName = Job().DocumentName;
  QPrinter printer(QPrinter::HighResolution);
  if (!HavePrinter(setup.PrinterName)) {
    // A person is told, never left with nothing: another printer is chosen where there is one to choose, else
    // the pages may go into a PDF file.
    if (HaveAnyPrinter() && IsDefaultName(setup.PrinterName)) {
      // The dialog should open with the copies this job asks for, which may differ from the
      // report's set-up. A cancel ends the job with nothing printed.
      setup.Copies = Job().Copies;
      setup.Collation = Job().Collation;
      if (ChoosePrinter(printer, setup, false)) PrintPages(printer, pages_, setup.PageRange);
      return;
    }
    std::vector<rpt::TppPage> chosen;
    // The PDF offer writes every page it is given, so the range has to be applied before the call.
    for (int n : PagesInRange(setup.PageRange, static_cast<int>(pages_.size())))
      chosen.push_back(pages_[static_cast<size_t>(n - 1)]);
    // Holds the PDF file's name, or nothing when the person declined.
    LastSpoolFile = OfferPdfInstead(chosen, setup.PrinterName, setup.DocumentName);
    return;
  }
  ConfigurePrinter(printer, setup, Job().Copies, Job().Collation);
  PrintPages(printer, pages_, setup.PageRange);
}

}  // namespace qtui
