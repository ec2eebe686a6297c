/*
 * Runs three small job dialogs and keeps the shared settings object behind one of them. The cost
 * basis dialog edits DEFAULTMJ and SETUP directly through two tables, and a changed basis drops
 * the shared object so that the next GetCurrent has to make a new one. The order dialog is filled
 * by Load before it is shown, and stays hidden when Load finds no order. The release warning is
 * given the allocation result first, is then shown, and is read through its radio buttons after it
 * closes.
 */
#include "areas/jobs/job/job_defaults.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

// ---- TMJDefaultSettingsObj

namespace {

// A function-local static, so the holder is built at the first call and not during program
// start-up. It is returned by reference because GetCurrent fills and FreeCurrent empties the same
// pointer.
std::unique_ptr<TMJDefaultSettingsObj>& CurrentMJDefaults() {
  static std::unique_ptr<TMJDefaultSettingsObj> instance;
  return instance;
}

// The label's name is the edit's with the first three letters swapped, so "edtPhone" gives
// "lblPhone". Names must therefore have at least three characters, or substr throws.
ui::TEdit* InfoEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                    const std::string& caption, int top) {
  coreui::MakeLabel(owner, parent, "lbl" + name.substr(3), caption, 12, top + 3, 90);
  auto* edit = shell::PlaceControl<ui::TEdit>(owner, parent, name, 110, top, 220, 22);
  edit->SetReadOnly(true);
  return edit;
}

}  // namespace

// "A" is also what the dialog writes into a new DEFAULTMJ row, so the two places have to be
// changed together.
void TMJDefaultSettingsObj::DefineColumns() {
  DefineColumnAt(colReceiptCostBasis, "RECEIPT_COST_BASIS", std::string("A"));
}

// The reference is good until FreeCurrent runs, so fetch it again for each use rather than keep
// it.
TMJDefaultSettingsObj& TMJDefaultSettingsObj::GetCurrent() {
  core::CreateSettingsInstance(CurrentMJDefaults());
  return *CurrentMJDefaults();
}

// Destroys the shared object; with none there, reset does nothing. References handed out by
// GetCurrent dangle from here on.
void TMJDefaultSettingsObj::FreeCurrent() { CurrentMJDefaults().reset(); }

// ---- TfrmMJDefault

TfrmMJDefault::TfrmMJDefault(ui::TComponent* owner) : coreui::TVyxForm(owner), tblMJD("tblMJD"), tblSetup("tblSetup") {
  SetName("frmMJDefault");
  SetCaption("Job Cost Basis");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(170);
  lblWorkCenter = coreui::MakeLabel(this, this, "lblWorkCenter", "Default Work Center", 12, 16, 120);
  cbDefaultWorkCenter = shell::PlaceControl<ui::TComboBox>(this, this, "cbDefaultWorkCenter", 140, 12, 180, 22);
  cbDefaultWorkCenter->SetStyle(ui::TComboBoxStyle::csDropDownList);
  gbCostBasis = shell::PlaceControl<ui::TGroupBox>(this, this, "gbCostBasis", 8, 44, 314, 76);
  gbCostBasis->SetCaption(" Job Receipts Cost Basis ");
  rbActualCost = shell::PlaceControl<ui::TRadioButton>(this, gbCostBasis, "rbActualCost", 16, 20, 200, 20);
  rbActualCost->SetCaption("Actual Job Cost");
  rbEstCost = shell::PlaceControl<ui::TRadioButton>(this, gbCostBasis, "rbEstCost", 16, 44, 200, 20);
  rbEstCost->SetCaption("Estimated Job Cost");
  btnOK = coreui::MakeButton(this, this, "btnOK", "&Save", "", 150, 132, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Close", "", 240, 132, 80);
  // btnOKClick sets the modal result as its last step, so an exception while posting skips it.
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };

  tblMJD.DatabaseName = "JOBDATA2";
  tblMJD.TableName = "DEFAULTMJ";
  tblMJD.Open();
  // The reads below and the edit in btnOKClick need a current record, so an empty table gets its
  // row here. It is posted at once and therefore stays even when the user closes the dialog
  // without saving.
  if (tblMJD.IsEmpty()) {
    tblMJD.Append();
    tblMJD.FieldByName("DEFAULTMJ_ID").SetAsInteger(1);
    tblMJD.FieldByName("ITEMPRIFIX").SetAsString("Z");
    tblMJD.FieldByName("DJOBDAYS").SetAsFloat(0);
    tblMJD.FieldByName("DLEADDAYS").SetAsFloat(0);
    tblMJD.FieldByName("CATEGORY").SetAsString("Z-CUSTOM");
    tblMJD.FieldByName("RECEIPT_COST_BASIS").SetAsString("A");
    tblMJD.Post();
  }
  tblSetup.DatabaseName = "JOBDATA2";
  tblSetup.TableName = "SETUP";
  tblSetup.Open();
  // Trimmed, as padding from the column would make the comparisons with "A" and "E" fail.
  storedBasis_ = base::Trim(tblMJD.FieldByName("RECEIPT_COST_BASIS").AsString());
  // A stored value other than "A" or "E" leaves both buttons unchecked, a state that btnOKClick
  // handles.
  rbActualCost->SetChecked(storedBasis_ == "A");
  rbEstCost->SetChecked(storedBasis_ == "E");

  db::TQuery centres("qryWorkCenters");
  centres.DatabaseName = "JOBDATA2";
  centres.SQL = "SELECT WORKCENTERNAME FROM WORKCENTER ORDER BY WORKCENTERNAME";
  centres.Open();
  // The blank entry lets the user clear the default; Save then writes an empty string.
  cbDefaultWorkCenter->Items().Add("");
  for (; !centres.Eof(); centres.Next()) cbDefaultWorkCenter->Items().Add(centres.FieldByName("WORKCENTERNAME").AsString());
  // Remembered as the value to compare with on Save, so that SETUP is written just when the choice
  // has changed.
  storedWorkCenter_ = tblSetup.IsEmpty() ? std::string() : tblSetup.FieldByName("DEFAULTWKC").AsString();
  cbDefaultWorkCenter->SetText(storedWorkCenter_);
}

// A table can still be in edit state here, for example after a Post that threw. Cancel drops the
// unfinished change before the table is closed.
TfrmMJDefault::~TfrmMJDefault() {
  for (db::TTable* table : {&tblMJD, &tblSetup})
    if (table->Active()) {
      if (table->IsEditing()) table->Cancel();
      table->Close();
    }
}

void TfrmMJDefault::btnOKClick() {
  // With neither button checked the stored value is taken, which makes the test below false, so an
  // unknown basis survives a Save unchanged.
  const std::string chosen = rbActualCost->Checked() ? "A" : rbEstCost->Checked() ? "E" : storedBasis_;
  if (chosen != storedBasis_) {
    tblMJD.Edit();
    tblMJD.FieldByName("RECEIPT_COST_BASIS").SetAsString(chosen);
    tblMJD.Post();
    // Kept in step with the posted row, so that a later comparison is made with what the table now
    // holds.
    storedBasis_ = chosen;
    // The receipts screen reads the basis through the program-wide object.
    TMJDefaultSettingsObj::FreeCurrent();
  }
  const std::string centre = cbDefaultWorkCenter->Text();
  // Edit needs a record, so an empty SETUP is left alone.
  if (centre != storedWorkCenter_ && !tblSetup.IsEmpty()) {
    tblSetup.Edit();
    tblSetup.FieldByName("DEFAULTWKC").SetAsString(centre);
    tblSetup.Post();
    tblSetup.Close();
    storedWorkCenter_ = centre;
    // The order and job form reads its own SETUP row again, so that new lines take the new work centre.
    if (coreui::TfrmJobsBase* jobs = coreui::JobsForm(); jobs && jobs->tblSetup.Active()) {
      jobs->tblSetup.Close();
      jobs->tblSetup.Open();
    }
  }
  // Also reached when nothing had changed, so Save closes the dialog in both cases.
  SetModalResult(ui::mrOk);
}

// The modal result is not looked at: btnOKClick has already written the tables by the time
// ShowModal returns.
void ShowMJDefault() {
  ui::TOwned<TfrmMJDefault> form(ui::Create<TfrmMJDefault>(&ui::Application()));
  form->ShowModal();
}

// ---- TfrmCTOJob

TfrmCTOJob::TfrmCTOJob(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCTOJob");
  SetCaption("CTO Job");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(344);
  SetClientHeight(220);
  edtSONo = InfoEdit(this, this, "edtSONo", "SO No", 12);
  edtCustomer = InfoEdit(this, this, "edtCustomer", "Customer", 40);
  edtContact = InfoEdit(this, this, "edtContact", "Contact", 68);
  edtPhone = InfoEdit(this, this, "edtPhone", "Phone", 96);
  edtEmail = InfoEdit(this, this, "edtEmail", "Email", 124);
  edtReqDate = InfoEdit(this, this, "edtReqDate", "Required", 152);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "Exit without saving", 250, 184, 80);
  btnClose->SetModalResult(ui::mrCancel);
}

// Reads the order's header, with the date of one line fetched by a subquery. That line is found by
// JOBDETNO alone, so an unknown lineId still returns the order and merely gives a null date. Both
// values pass through SqlFloat and SqlStr because the statement is put together as text.
bool TfrmCTOJob::Load(const std::string& orderNo, double lineId) {
  db::TQuery& q = core::OpenSqlQuery(
      "select J.SCUSTNAME, J.CONTACT, J.CUSTPHO, J.EMAIL, (select REQDATE from JOBDETL where JOBDETNO = " +
      core::SqlFloat(lineId) + ") REQDATE " + "from JOBS J where J.JOBNO = " + core::SqlStr(orderNo));
  // Leaves before the first SetText, so the edits keep their content when the order is missing.
  if (q.Eof()) return false;
  edtSONo->SetText(orderNo);
  edtCustomer->SetText(q.FieldByName("SCUSTNAME").AsString());
  edtContact->SetText(q.FieldByName("CONTACT").AsString());
  edtPhone->SetText(q.FieldByName("CUSTPHO").AsString());
  edtEmail->SetText(q.FieldByName("EMAIL").AsString());
  edtReqDate->SetText(q.FieldByName("REQDATE").IsNull() ? std::string() : q.FieldByName("REQDATE").AsString());
  return true;
}

// The form has to exist before the lookup, since Load writes straight into its edits.
void ShowCtoJobInfo(const std::string& orderNo, double lineId) {
  ui::TOwned<TfrmCTOJob> form(coreui::TVyxForm::CreateSingleInstance<TfrmCTOJob>());
  if (form->Load(orderNo, lineId)) form->ShowModal();
  else ui::MessageDlg("Sales Order not found", ui::TMsgDlgType::mtError, ui::mbOK);
}

// ---- TfrmJobReleaseWarning

coreui::THoverNote MakeMaterialAllocationNote(coreui::TVyxForm* form, int left, int top) {
  return coreui::MakeHoverNote(
      form, form, "MatAllocHelp", left, top, "",
      {"Available material is allocated in demand date", "order to RELEASED Jobs first, then to NEW Jobs", "and Sales Orders."},
      260, true);
}

TfrmJobReleaseWarning::TfrmJobReleaseWarning(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJobReleaseWarning");
  SetCaption("Job Release Warning");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(200);
  lblWarning = coreui::MakeLabel(this, this, "lblWarning", "WARNING!", 12, 12, 200);
  lblWarning->SetFontStyle(ui::fsBold);
  lblWarning->SetFontColor(ui::clRed);
  lblMatAllocCaption = coreui::MakeLabel(this, this, "lblMatAllocCaption", "Material Allocation = ", 12, 40, 130);
  lblMatAlloc = coreui::MakeLabel(this, this, "lblMatAlloc", "", 142, 40, 90);
  lblMatAlloc->SetFontStyle(ui::fsBold);
  gbAction = shell::PlaceControl<ui::TGroupBox>(this, this, "gbAction", 8, 70, 314, 76);
  gbAction->SetCaption("Action");
  rbDoNotRelease = shell::PlaceControl<ui::TRadioButton>(this, gbAction, "rbDoNotRelease", 16, 20, 260, 20);
  rbDoNotRelease->SetCaption("Do not release");
  rbRelease = shell::PlaceControl<ui::TRadioButton>(this, gbAction, "rbRelease", 16, 44, 260, 20);
  rbRelease->SetCaption("Ignore warning and release anyway");
  // The cautious choice is preset, so a user who merely closes the dialog has answered no.
  rbDoNotRelease->SetChecked(true);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 240, 160, 80);
  btnOK->SetModalResult(ui::mrOk);
  const coreui::THoverNote help = MakeMaterialAllocationNote(this, 240, 38);
  imgMatAllocHelp = help.Image;
  pnlMatAllocHelp = help.Note;
}

// The constructor leaves this caption empty, so call this before the form is shown.
void TfrmJobReleaseWarning::SetAllocationOk(bool ok) {
  lblMatAlloc->SetCaption(ok ? "OK" : "Shortages");
  lblMatAlloc->SetFontColor(ok ? ui::clGreen : ui::clRed);
}

// The dialog appears for a good allocation too, then with a green "OK". The button must be read
// while `form` is still in scope.
bool AskJobReleaseWarning(bool allocationOk) {
  ui::TOwned<TfrmJobReleaseWarning> form(ui::Create<TfrmJobReleaseWarning>(&ui::Application()));
  form->SetAllocationOk(allocationOk);
  form->ShowModal();
  return form->rbRelease->Checked();
}

}  // namespace jobs
