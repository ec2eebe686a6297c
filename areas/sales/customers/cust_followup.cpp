/*
 * Asks for a range of days and a status and prints the matching job notes as a landscape report.
 * OK stores the choice in shared state, opens the query through OpenFollowUpQuery and then calls
 * PrintFollowUp, which lays out the report in code over that open query and takes the dates in its
 * heading from the shared state. ShowFollowUpReport keeps to a single window, which is freed when
 * it closes, while the state lives on.
 */
#include "areas/sales/customers/cust_followup.h"

#include "areas/sales/customers/cust_master.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"

namespace sales {

namespace {

// The range and status of the last run, kept while the program runs.
struct TFollowUpChoice {
  // Written on OK and read back for the report heading; a new window does not start from them but
  // from today and a week ahead.
  base::TDateTime From, To;
  int Status = 0;
  TfrmFollowUp* Open = nullptr;
};

TFollowUpChoice& Choice() {
  static TFollowUpChoice choice;
  return choice;
}

}  // namespace

TfrmFollowUp::TfrmFollowUp(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmFollowUp");
  SetCaption("Follow-Up Report");
  SetBounds(0, 0, 360, 220);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  coreui::MakeLabel(this, this, "lblFrom", "Date From", 12, 14, 70);
  coreui::MakeLabel(this, this, "lblTo", "Date To", 12, 44, 70);
  dtpFrom = ui::Create<ui::TDateTimePicker>(this);
  dtpFrom->SetName("dtpFrom");
  dtpFrom->SetParent(this);
  dtpFrom->SetBounds(90, 10, 110, 22);
  dtpFrom->SetDateTime(base::Date());
  dtpTo = ui::Create<ui::TDateTimePicker>(this);
  dtpTo->SetName("dtpTo");
  dtpTo->SetParent(this);
  dtpTo->SetBounds(90, 40, 110, 22);
  dtpTo->SetDateTime(base::IncDay(base::Date(), 7));
  rgStatus = ui::Create<ui::TRadioGroup>(this);
  rgStatus->SetName("rgStatus");
  rgStatus->SetCaption("Choose Status");
  rgStatus->SetParent(this);
  rgStatus->SetBounds(220, 6, 120, 90);
  for (const char* item : {"All", "Open", "Closed"}) rgStatus->Items().Add(item);
  // The last status comes back here, before OnClick is attached. Index 0 is All, 1 Open and 2
  // Closed, the same numbers OpenFollowUpQuery expects, so the order of the items matters.
  rgStatus->SetItemIndex(Choice().Status);
  rgStatus->OnClick = [this](ui::TComponent*) { Choice().Status = rgStatus->ItemIndex(); };
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 90, 140, 84);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 184, 140, 84);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  qryFollowUp.SetDatabase(core::TDMVyx::GetJobDatabase());
  // The window is shown without waiting for it, so no caller is left to free it; caFree disposes
  // of it on closing.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  Choice().Open = this;
}

TfrmFollowUp::~TfrmFollowUp() {
  qryFollowUp.Close();
  if (Choice().Open == this) Choice().Open = nullptr;
}

void TfrmFollowUp::btnOkClick() {
  Choice().From = dtpFrom->Date();
  Choice().To = dtpTo->Date();
  // No selected button gives -1, which is taken as 0, All.
  Choice().Status = rgStatus->ItemIndex() < 0 ? 0 : rgStatus->ItemIndex();
  OpenFollowUpQuery(qryFollowUp, Choice().From, Choice().To, Choice().Status);
  PrintFollowUp();
}

// Needs the query open and the dates in Choice() filled, which btnOkClick does just before.
void TfrmFollowUp::PrintFollowUp() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  // Declared before the report and therefore destroyed after it, so the report does not outlive
  // the pipeline it points to.
  rpt::TppDBPipeline pipe("plFollowUp", &qryFollowUp);
  rpt::TppReport report;
  report.Name = "ppFollowUp";
  report.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  report.PrintSetup.SetPaperName("A4");
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 36000;
  Label(h, "ppLblTitle", "Follow-Up Report", 0, 0, 120).Font.Size = 14;
  Label(h, "ppLblSelections", "Selections", 0, 10, 30);
  Label(h, "ppLblFrom", "From:  " + base::ShortDateText(Choice().From), 0, 15, 60);
  Label(h, "ppLblTo", "To:  " + base::ShortDateText(Choice().To), 0, 20, 60);
  Label(h, "ppLblPrintDate", "Print Date:  " + base::ShortDateText(base::Now()), 220, 0, 60);
  Label(h, "ppLblPrintTime", "Print Time:  " + base::TimeToStr(base::Now()), 220, 5, 60);
  auto& page = Put<rpt::TppSystemVariable>(h, "ppPageNo", 220, 10, 60);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  // Each heading shares its left edge with the field below it: Description starts at 80 and its
  // field is 79 wide, so it ends at 159, just before Status at 160. Move a heading and its field
  // together.
  const std::pair<const char*, std::pair<const char*, int>> heads[] = {
      {"ppLblType", {"Type", 0}},          {"ppLblCreated", {"Created Date", 30}}, {"ppLblAction", {"Action Date", 55}},
      {"ppLblDescrip", {"Description", 80}}, {"ppLblStatus", {"Status", 160}},     {"ppLblJob", {"Job", 180}},
      {"ppLblStage", {"Stage", 200}},       {"ppLblRespons", {"Responsible", 230}}};
  for (const auto& [name, text] : heads) Label(h, name, text.first, text.second, 30, 24);
  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 10000;
  // The band takes its height from its contents, so with Stretch on the NOTES memo a long note
  // makes its record taller instead of being cut off.
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  Field(d, "ppNOTETYPE", pipe, "NOTETYPE", 0, 0, 29);
  Field(d, "ppCDATE", pipe, "CDATE", 30, 0, 24).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppNDATE", pipe, "NDATE", 55, 0, 24).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppDESCRIP", pipe, "DESCRIP", 80, 0, 79);
  Field(d, "ppSTATUS", pipe, "STATUS", 160, 0, 19);
  Field(d, "ppJOBNO", pipe, "JOBNO", 180, 0, 19);
  Field(d, "ppSTAGEID", pipe, "STAGEID", 200, 0, 29);
  Field(d, "ppRESPONS", pipe, "RESPONS", 230, 0, 45);
  auto& memo = Put<rpt::TppDBMemo>(d, "ppNOTES", 30, 5, 245);
  memo.DataPipeline = &pipe;
  memo.DataPipelineName = pipe.Name;
  memo.DataField = "NOTES";
  memo.Stretch = true;
  coreui::PrintReportWithHook(
      report,
      [this](ui::TForm*, rpt::TppReport& r) {
        if (OnPrinting) OnPrinting(r);
      },
      this);
}

void ShowFollowUpReport() {
  if (TfrmFollowUp* open = Choice().Open) {
    open->SetWindowState(ui::TWindowState::wsNormal);
    open->BringToFront();
  } else {
    auto* form = ui::Create<TfrmFollowUp>(&ui::Application());
    form->Show();
  }
  // Open is set after either branch, because the constructor of a new form enters itself there;
  // without that this line would dereference null.
  Choice().Status = Choice().Open->rgStatus->ItemIndex();
}

}  // namespace sales
