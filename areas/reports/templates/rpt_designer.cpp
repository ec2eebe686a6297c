/*
 * Connects a report to a template text kept in the store, for designing, printing or creating one.
 * Each static entry makes a temporary holder form, fills in its fields and then runs the work,
 * which reads the report and key from those fields. DesignText supplies the text both for saving
 * and for comparing with the store, so the two agree on what counts as a change.
 */
#include "areas/reports/templates/rpt_designer.h"

#include "areas/reports/templates/rpt_utils.h"
#include "core/data/modules/vyx_error.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

namespace {

// Frees the holder however the call ends.
struct THolder {
  TfrmRptDesigner* form = coreui::TVyxForm::CreateSingleInstance<TfrmRptDesigner>();
  ~THolder() { form->Free(); }
  TfrmRptDesigner* operator->() const { return form; }
};

}  // namespace

TfrmRptDesigner::TfrmRptDesigner(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmRptDesigner");
  SetCaption("Save as Template");
  ppRptDesigner = new coreui::TDMRepDesign(this);
  ppRptDesigner->SetName("ppRptDesigner");
  // The designer's own save lands in the store; Report and RtmID must therefore be set before the
  // designer is shown.
  ppRptDesigner->ReportDesigner.OnCustomSaveDoc = [this](rpt::TppDesigner&) { SaveStoredTemplate(); };
  ppRptDesigner->ReportDesigner.Caption = "ReportBuilder";
  ppRptDesigner->ReportDesigner.ScreenCentered = true;

  mnu = new ui::TMainMenu(this);
  mnu->SetName("mnu");
  mnuFile = mnu->Items()->AddItem("File", {}, "mnuFile", this);
  mnuFile->SetGroupIndex(10);
  auto command = [this](const char* name) {
    return [this, name](ui::TComponent*) { ppRptDesigner->DesignerFileCommand(name); };
  };
  mnuPageSetup = mnuFile->AddItem("Page Setup...", command("Page Setup..."), "mnuPageSetup", this);
  mnuSave = mnuFile->AddItem("Save", command("Save"), "mnuSave", this);
  mnuSave->SetShortCut(ui::ShortCut('S', ui::TShiftState{ui::ssCtrl}));
  mnuSeparator = mnuFile->AddItem("-", {}, "mnuSeparator", this);
  mnuExit = mnuFile->AddItem("Exit", command("Close"), "mnuExit", this);
  ppRptDesigner->ReportDesigner.MergedMenu = mnu;
}

TfrmRptDesigner::~TfrmRptDesigner() {
  // The designer refers to the report and shows the menu: both go first.
  ppRptDesigner->ReportDesigner.MergedMenu = nullptr;
  ppRptDesigner->ReportDesigner.Designer.reset();
  // The body runs before ownReport_ is destroyed, so a report made by CreateNew is still alive
  // while the designer lets go of it.
  ppRptDesigner->ReportDesigner.Report = nullptr;
}

void TfrmRptDesigner::DesignStoredTemplate(rpt::TppReport& report, double rtmId) {
  THolder holder;
  holder->Report = &report;
  holder->RtmID = rtmId;
  holder->Design();
}

void TfrmRptDesigner::PrintStoredTemplate(rpt::TppReport& report, double rtmId) {
  THolder holder;
  holder->Report = &report;
  holder->RtmID = rtmId;
  holder->LoadStoredTemplate();
  report.Print();
}

double TfrmRptDesigner::NewReportTemplate(const std::string& reportId, const std::string& name) {
  THolder holder;
  holder->ReportID = reportId;
  holder->RptName = name;
  return holder->CreateNew();
}

void TfrmRptDesigner::LoadStoredTemplate() {
  const std::string data = TRptUtils::LoadRtmData(RtmID);
  // Loading a template names its own pipeline; the form's stays the report's.
  rpt::TppDBPipeline* pipeline = Report->DataPipeline;
  // With nothing stored the layout is cleared, or the report would keep the one it had before.
  if (data.empty())
    Report->ClearLayout();
  else
    Report->LoadFromText(data);
  Report->TemplateFileName = TRptUtils::RtmNameByRtmID(RtmID);
  Report->SetDataPipeline(pipeline);
  Report->AllowPrintToFile = true;
}

std::string TfrmRptDesigner::DesignText(const std::string& doing) {
  // The whole current design is what is compared and saved: the design page, without the data's values.
  rpt::TppDesigner* designer = ppRptDesigner->ReportDesigner.Designer.get();
  int tab = rpt::TppDesigner::kDesignTab;
  // Design also compares before it shows the designer, so there may be none yet; the report is
  // then written out as it stands.
  if (designer) {
    try {
      designer->ShowData = false;
      tab = designer->TabIndex();
      designer->SetTabIndex(rpt::TppDesigner::kDesignTab);
    } catch (const std::exception& e) {
      // The doing text completes the message, as in "error setting tab while checking changes".
      throw core::EVyxError("TfrmRptDesigner error setting tab while " + doing + "\n" + e.what());
    }
  }
  std::string text = Report->SaveToText();
  if (designer) {
    try {
      designer->SetTabIndex(tab);
    } catch (const std::exception& e) {
      throw core::EVyxError("TfrmRptDesigner error resetting tab while " + doing + "\n" + e.what());
    }
  }
  return text;
}

bool TfrmRptDesigner::TemplateChanged() {
  const std::string stored = TRptUtils::LoadRtmData(RtmID);
  return stored != DesignText("checking changes");
}

void TfrmRptDesigner::SaveStoredTemplate() { TRptUtils::SaveRtmData(DesignText("saving changes"), RtmID); }

// Loads the template, brings the stored text into the engine's own form, shows the designer and
// then offers to save what differs.
void TfrmRptDesigner::Design() {
  LoadStoredTemplate();
  // Stored text the engine writes differently would count as a change the user never made.
  if (TemplateChanged()) SaveStoredTemplate();
  ppRptDesigner->ShowDesigner(*Report);
  // A save made inside the designer has already updated the store, so the question comes up only
  // for changes since the last save. This relies on ShowDesigner returning once the user has
  // finished.
  if (TemplateChanged() &&
      ui::MessageDlg("Changes have been made.  Would you \nlike to save these changes?", ui::TMsgDlgType::mtWarning,
                     ui::mbYes | ui::mbNo) == ui::mrYes)
    SaveStoredTemplate();
}

double TfrmRptDesigner::CreateNew() {
  // The holder owns this report, which has to live until its text has been taken for the new
  // template below.
  ownReport_ = std::make_unique<rpt::TppReport>();
  Report = ownReport_.get();
  ppRptDesigner->ReportDesigner.Report = Report;
  ppRptDesigner->PageSetup(*Report);
  return TRptUtils::CreateRTM(RptName, ReportID, "", 1, Report->SaveToText());
}

}  // namespace reports
