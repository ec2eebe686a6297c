#pragma once
// Binding the report components of screens to their template files in the Reports folder, the program-wide
// print settings, and designing, printing or archiving a report.
#include <functional>
#include <string>

namespace rpt {
class TppReport;
}
namespace ui {
class TForm;
}

namespace coreui {

struct TReportPrintSettings {
  bool ShowPrintDialog = false;   // SETUP.SHOWPDLG
  bool ShowPreview = false;       // SETUP.SHOWPREV: "Screen" instead of "Printer"
  bool MaximizePreview = false;   // SETUP.MAXPREV
  std::string GlobalPaperSize;    // SETUP.GLOBALPAPERSIZE: replaces A4 and Letter when not empty
  std::string ReportFileDevice;   // the file output of e-mailing screens (SetReportFileType)
  std::string ReportFileExt;
  bool ArchiveReports = false;    // SETUP.RAF: printed documents are archived too
  std::string EmailDocumentType;  // SETUP.DFDOCTYP: the file type of e-mailed documents, as SetReportFileType
};

TReportPrintSettings& ReportPrintSettings();
// The settings of the SETUP row, as the company set-up and the order and job screens load them.
void LoadReportPrintSettings();
// 0 RTF, 1 text, 2 spreadsheet, 3 PDF; any other number changes nothing.
void SetReportFileType(int fileType);
// The file output of e-mailed documents by EmailDocumentType; PDF when it is empty.
void UseEmailDocumentType();

// Called with the screen and the report just before printing.
using TReportHook = std::function<void(ui::TForm* screen, rpt::TppReport& report)>;

// Reports\<name>.rtm in the program's folder; a blank name means the report's own.
std::string ReportTemplateFile(const rpt::TppReport& report, const std::string& templateName, bool expanded);

void PrepareReport(rpt::TppReport& report, const std::string& templateName);
void PrintReportTemplate(rpt::TppReport& report, const std::string& templateName, const TReportHook& hook,
                         ui::TForm* screen);
void PrintReportNamed(rpt::TppReport& report, const std::string& templateName);
void PrintOwnReport(rpt::TppReport& report);
void PrintReportWithHook(rpt::TppReport& report, const TReportHook& hook, ui::TForm* screen);
void PrintReportAfterHook(rpt::TppReport& report, const TReportHook& hook, ui::TForm* screen);
void LoadReportWithDevice(rpt::TppReport& report, const std::string& templateName);
// Prints into ArchiveFiles\<folder>\<file name>-<unique number>.RAF; true.
bool ArchiveReport(const std::string& folder, const std::string& fileName, rpt::TppReport& report,
                   const std::string& templateName);
// The archive file ArchiveReport wrote last.
const std::string& LastArchiveFile();
void DesignReport(rpt::TppReport& report, const std::string& templateName);
void DesignReportTemplate(rpt::TppReport& report, const std::string& templateName);
void ShowReportLayoutWarning();

// The printed forms whose rows must come in the order of their groups: the query behind the report and its
// sub-reports (two levels) is ordered by the fields its groups break on.
void ApplyGroupOrdering(rpt::TppReport& report);

}  // namespace coreui
