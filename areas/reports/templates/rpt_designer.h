#pragma once
// The holder that joins a report form's report to a template stored in the System database: loads and prints
// it, designs it with the designer saving into the store in place of a file, and creates new empty templates.
#include <memory>
#include <string>

#include "core/ui/reports/rep_design.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/report/report.h"
#include "platform/ui/controls/menus.h"

namespace reports {

class TfrmRptDesigner : public coreui::TVyxForm {
 public:
  explicit TfrmRptDesigner(ui::TComponent* owner = nullptr);
  ~TfrmRptDesigner() override;

  rpt::TppReport* Report = nullptr;  // the caller's, except the empty report of a new template
  double RtmID = 0;
  std::string ReportID;
  std::string RptName;
  coreui::TDMRepDesign* ppRptDesigner;
  // Merged into the designer's menu: each item runs the designer's own File command.
  ui::TMainMenu* mnu;
  ui::TMenuItem *mnuFile, *mnuPageSetup, *mnuSave, *mnuSeparator, *mnuExit;

  // Each runs on a single instance of the holder, made and freed for the call.
  static void DesignStoredTemplate(rpt::TppReport& report, double rtmId);
  static void PrintStoredTemplate(rpt::TppReport& report, double rtmId);
  // A new user-defined template of the company with the page the user sets up (the default page when the
  // Page Setup is cancelled); its RTMS_ID.
  static double NewReportTemplate(const std::string& reportId, const std::string& name);

  void LoadStoredTemplate();
  // Whether the design differs from the stored text, byte for byte.
  bool TemplateChanged();
  void SaveStoredTemplate();

 private:
  void Design();
  double CreateNew();
  // The report's template with the designer on its design page and without data; the tab is put back after.
  std::string DesignText(const std::string& doing);
  std::unique_ptr<rpt::TppReport> ownReport_;
};

}  // namespace reports
