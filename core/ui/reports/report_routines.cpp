#include "core/ui/reports/report_routines.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "core/data/modules/host_routines.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/folder_names.h"
#include "core/ui/reports/rep_design.h"
#include "core/ui/reports/report_script.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace fs = std::filesystem;

namespace coreui {

namespace {

std::string g_lastArchiveFile;

std::string TemplateName(const rpt::TppReport& report, const std::string& templateName) {
  return base::Trim(templateName).empty() ? report.Name : templateName;
}

std::string TemplatePath(const std::string& name, bool expanded) {
  // The name may come from stored data (a job type's layout): it stays one file inside the Reports folder.
  const std::string path = ui::Application().ExeDir() + "Reports/" + SafeFolderName(name) + ".rtm";
  return expanded ? core::ExpandTemplatePath(path) : path;
}

void LoadWhenPresent(rpt::TppReport& report, const std::string& path) {
  if (fs::is_regular_file(path)) report.LoadFromFile(path);
}

// The preview opens maximised or normal by the setting; a handler the template names still runs.
void PreviewHook(rpt::TppReport& report) {
  const std::string named = report.EventName("OnPreviewFormCreate");
  // Bound by an earlier call and no template loaded since: that binding already calls the template's handler.
  if (named.empty() && report.Handler("OnPreviewFormCreate")) return;
  report.SetEventName("OnPreviewFormCreate", "");
  report.BindEvent("OnPreviewFormCreate", rpt::TppNotifyEvent([&report, named](rpt::TppPersistent& sender) {
                     if (rpt::TppPreview* preview = report.Preview())
                       preview->WindowState = ReportPrintSettings().MaximizePreview ? rpt::TppWindowState::wsMaximized
                                                                                    : rpt::TppWindowState::wsNormal;
                     if (named.empty()) return;
                     if (const rpt::TppHandler* h = report.Handlers.Find(named))
                       if (auto* notify = std::get_if<rpt::TppNotifyEvent>(h)) (*notify)(sender);
                   }));
}

void Device(rpt::TppReport& report) { report.DeviceType = ReportPrintSettings().ShowPreview ? "Screen" : "Printer"; }

void Paper(rpt::TppReport& report) {
  const std::string& paper = ReportPrintSettings().GlobalPaperSize;
  const std::string& designed = report.PrintSetup.PaperName;
  if (!paper.empty() && (base::SameText(designed, "A4") || base::SameText(designed, "Letter")))
    report.PrintSetup.SetPaperName(paper);
}

void PrintDialog(rpt::TppReport& report) { report.ShowPrintDialog = ReportPrintSettings().ShowPrintDialog; }

bool IsGroupOrderedForm(const std::string& name) {
  return base::ContainsText(
      "[ppInvoiceRemittance][ppInvoice][ppJobsheet][ppJobSheetStages][ppslip][ppQuote][ppQuoteLetter]"
      "[ppQuoteLetterDetail]",
      "[" + name + "]");
}

void OrderByGroups(rpt::TppCustomReport& report) {
  if (report.Groups().empty()) return;
  rpt::TppDBPipeline* pipeline = report.DataPipeline;
  if (!pipeline && !report.DataPipelineName.empty()) pipeline = report.Root().FindPipeline(report.DataPipelineName);
  auto* query = pipeline ? dynamic_cast<db::TQuery*>(pipeline->DataSet) : nullptr;
  if (!query) return;
  struct TSavedParam {
    std::string name;
    db::TFieldType type;
    base::Variant value;
  };
  std::vector<TSavedParam> saved;
  for (int i = 0; i < query->Params.Count(); ++i)
    saved.push_back({query->Params[i].Name, query->Params[i].DataType, query->Params[i].Value});
  std::string sql = query->SQL.Text();
  if (size_t at = base::UpperCase(sql).find("ORDER BY"); at != std::string::npos) sql.resize(at);
  std::string breaks;
  for (const auto& group : report.Groups()) {
    if (group->BreakType != static_cast<int>(rpt::TppBreakType::btDataField) || group->BreakName.empty()) continue;
    if (!breaks.empty()) breaks += ", ";
    breaks += group->BreakName;
  }
  if (breaks.empty()) return;
  // Handlers read the form's queries before the pipeline first opens them: an open query stays open.
  const bool wasActive = query->Active();
  if (wasActive) query->Close();
  query->SQL = sql + " Order By " + breaks;
  for (const TSavedParam& p : saved) {
    db::TParam& param = query->ParamByName(p.name);
    param.DataType = p.type;
    param.Value = p.value;
  }
  if (wasActive) query->Open();
}

std::vector<rpt::TppSubReport*> SubReportsOf(rpt::TppCustomReport& report) {
  std::vector<rpt::TppSubReport*> subs;
  for (rpt::TppBand* band : ReportBandsInOrder(report))
    for (const auto& object : band->Components())
      if (auto* sub = dynamic_cast<rpt::TppSubReport*>(object.get())) subs.push_back(sub);
  return subs;
}

void ScriptStep(rpt::TppReport& report) { PrepareReportScripts(report); }

void OpenDesigner(rpt::TppReport& report) {
  auto module = std::unique_ptr<TDMRepDesign, ui::TComponentDeleter>(ui::Create<TDMRepDesign>(nullptr));
  module->ShowDesigner(report);
}

}  // namespace

TReportPrintSettings& ReportPrintSettings() {
  static TReportPrintSettings settings;
  return settings;
}

void LoadReportPrintSettings() {
  TReportPrintSettings& s = ReportPrintSettings();
  s.ShowPrintDialog = core::GetSetupString("SHOWPDLG") == "T";
  s.ShowPreview = core::GetSetupString("SHOWPREV") == "T";
  s.MaximizePreview = core::GetSetupString("MAXPREV") == "T";
  s.GlobalPaperSize = base::Trim(core::GetSetupString("GLOBALPAPERSIZE"));
  s.ArchiveReports = core::GetSetupString("RAF") == "T";
  s.EmailDocumentType = core::RoutineFirstText("select DFDOCTYP from SETUP");  // a number column
}

void SetReportFileType(int fileType) {
  static const struct {
    const char* device;
    const char* ext;
  } kTypes[] = {{"RTFFile", "RTF"}, {"TEXTFile", "TXT"}, {"EXCELFile", "XLS"}, {"PDFFile", "PDF"}};
  if (fileType < 0 || fileType > 3) return;
  ReportPrintSettings().ReportFileDevice = kTypes[fileType].device;
  ReportPrintSettings().ReportFileExt = kTypes[fileType].ext;
}

void UseEmailDocumentType() {
  const std::string& type = ReportPrintSettings().EmailDocumentType;
  SetReportFileType(type.empty() ? 3 : std::atoi(type.c_str()));
}

std::string ReportTemplateFile(const rpt::TppReport& report, const std::string& templateName, bool expanded) {
  return TemplatePath(TemplateName(report, templateName), expanded);
}

void ApplyGroupOrdering(rpt::TppReport& report) {
  if (!IsGroupOrderedForm(report.Name)) return;
  OrderByGroups(report);
  for (rpt::TppSubReport* sub : SubReportsOf(report)) {
    OrderByGroups(sub->ChildReport());
    for (rpt::TppSubReport* inner : SubReportsOf(sub->ChildReport())) OrderByGroups(inner->ChildReport());
  }
}

void PrepareReport(rpt::TppReport& report, const std::string& templateName) {
  LoadWhenPresent(report, ReportTemplateFile(report, templateName, true));
  PreviewHook(report);
  Device(report);
  Paper(report);
  PrintDialog(report);
  ScriptStep(report);
  ApplyGroupOrdering(report);
}

void PrintReportTemplate(rpt::TppReport& report, const std::string& templateName, const TReportHook& hook,
                         ui::TForm* screen) {
  PrepareReport(report, templateName);
  if (hook) hook(screen, report);
  report.Print();
}

void PrintReportNamed(rpt::TppReport& report, const std::string& templateName) {
  PrintReportTemplate(report, templateName, {}, nullptr);
}

void PrintOwnReport(rpt::TppReport& report) { PrintReportNamed(report, ""); }

void PrintReportWithHook(rpt::TppReport& report, const TReportHook& hook, ui::TForm* screen) {
  PrintReportTemplate(report, "", hook, screen);
}

void PrintReportAfterHook(rpt::TppReport& report, const TReportHook& hook, ui::TForm* screen) {
  if (hook) hook(screen, report);
  report.Print();
}

void LoadReportWithDevice(rpt::TppReport& report, const std::string& templateName) {
  LoadWhenPresent(report, TemplatePath(templateName, false));
  PreviewHook(report);
  Device(report);
  PrintDialog(report);
}

bool ArchiveReport(const std::string& folder, const std::string& fileName, rpt::TppReport& report,
                   const std::string& templateName) {
  LoadWhenPresent(report, ReportTemplateFile(report, templateName, false));
  report.DeviceType = "ArchiveFile";
  Paper(report);
  // Both names come from the caller: each stays one folder or file inside ArchiveFiles.
  const std::string archiveFolder = ui::Application().ExeDir() + "ArchiveFiles/" + SafeFolderName(folder);
  fs::create_directories(archiveFolder);
  const std::string number = base::FloatToStr(core::GetDMVyx().GetNextUNumber());
  g_lastArchiveFile = archiveFolder + "/" + SafeFolderName(fileName) + "-" + number + ".RAF";
  report.SetTextFileName(g_lastArchiveFile);
  report.ShowPrintDialog = false;
  ScriptStep(report);
  ApplyGroupOrdering(report);
  report.Print();
  return true;
}

const std::string& LastArchiveFile() { return g_lastArchiveFile; }

void DesignReport(rpt::TppReport& report, const std::string& templateName) {
  const std::string path = ReportTemplateFile(report, templateName, true);
  report.TemplateFileName = path;
  LoadWhenPresent(report, path);
  ApplyGroupOrdering(report);
  OpenDesigner(report);
}

void DesignReportTemplate(rpt::TppReport& report, const std::string& templateName) {
  const std::string path = TemplatePath(templateName, false);
  report.TemplateFileName = path;
  LoadWhenPresent(report, path);
  OpenDesigner(report);
}

void ShowReportLayoutWarning() {
  ui::MessageDlg(std::string("PLEASE DO NOT DELETE any fields when you are editing report layouts.") + "\r" +
                     "For fields that are not required to be printed on the report, right click" + "\r" +
                     "your mouse button on the field and uncheck the visible property.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace coreui
