/*
 * Connects a report to the designer component and hands control to the installed window, or only
 * activates the designer when there is none. The window and the page set-up dialog are separate
 * callbacks shared by every module instance.
 */
#include "core/ui/reports/rep_design.h"

#include "core/data/modules/host_routines.h"
#include "core/ui/reports/report_routines.h"

namespace coreui {

namespace {
TReportDesignerWindow& Window() {
  static TReportDesignerWindow window;
  return window;
}
TReportPageSetupDialog& PageSetupDialog() {
  static TReportPageSetupDialog dialog;
  return dialog;
}
}  // namespace

void SetReportDesignerWindow(TReportDesignerWindow window) { Window() = std::move(window); }
void SetReportPageSetupDialog(TReportPageSetupDialog dialog) { PageSetupDialog() = std::move(dialog); }

bool TDMRepDesign::PageSetup(rpt::TppReport& report) { return PageSetupDialog() && PageSetupDialog()(report); }

TDMRepDesign::TDMRepDesign(ui::TComponent* owner) : ui::TComponent(owner) {
  SetName("DMRepDesign");
  ImageList1 = new ui::TImageList(this);
  ImageList1->SetName("ImageList1");
}

// Keeps a pointer to the report, which must therefore outlive its use here, and replaces the
// designer of any earlier report.
void TDMRepDesign::ShowDesigner(rpt::TppReport& report) {
  ReportDesigner.Report = &report;
  ReportDesigner.Designer = std::make_unique<rpt::TppDesigner>(report);
  if (Window())
    Window()(*this);
  else
    ReportDesignerActivate();
}

void TDMRepDesign::DesignerFileCommand(const std::string& command) {
  // An open window takes every command itself, even when no report is set.
  if (ReportDesigner.FileCommand) {
    ReportDesigner.FileCommand(command);
    return;
  }
  if (!ReportDesigner.Report) return;
  if (command == "Page Setup...") {
    PageSetup(*ReportDesigner.Report);
  } else if (command == "Save" && ReportDesigner.OnCustomSaveDoc) {
    // The save callback takes a designer by reference, so one is created when a report was set
    // without ShowDesigner.
    if (!ReportDesigner.Designer) ReportDesigner.Designer = std::make_unique<rpt::TppDesigner>(*ReportDesigner.Report);
    ReportDesigner.OnCustomSaveDoc(*ReportDesigner.Designer);
  }
}

void TDMRepDesign::ReportDesignerActivate() {
  // The picture index is set only when the icon fails to load; otherwise it keeps its earlier
  // value.
  if (!LoadReportIcon()) ReportDesigner.IconImageIndex = 2;
  ShowReportLayoutWarning();
}

bool TDMRepDesign::LoadReportIcon() {
  if (!core::LoadAppIcon()) return false;
  ReportDesigner.IconBytes = core::AppIconBytes();
  return true;
}

}  // namespace coreui
