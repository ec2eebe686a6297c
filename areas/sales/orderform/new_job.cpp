/*
 * Builds the New Job dialog, keeps its start and finish dates in step through SP_JOB_DATES, and
 * turns an accepted answer into a saved job. A change of the BOM parent reloads its revisions, and
 * a change of days or dates reruns ComputeDates; both end in RefreshOkState, which decides whether
 * OK can be pressed. The flag settingDates_ is shared by the code that writes the date pickers, so
 * that its own writes do not start another calculation. CreateMakeJobFromDialog runs the dialog,
 * then builds, numbers and saves the job from the record the dialog filled.
 */
#include "areas/sales/orderform/new_job.h"

#include <cmath>
#include <tuple>

#include "core/data/modules/error_box.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/dialogs/progress_windows.h"
#include "platform/base/strings.h"

namespace sales {

namespace {

// The form is both owner and parent of the new control, and the height is fixed at 21. An empty
// caption is not set at all, which is how the edits, combo boxes and pickers are made.
template <class T>
T* Make(TFrmNewJob* form, const std::string& name, const std::string& caption, int left, int top, int width) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  if (!caption.empty()) c->SetCaption(caption);
  c->SetBounds(left, top, width, 21);
  return c;
}

}  // namespace

TFrmNewJob::TFrmNewJob(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("FrmNewJob");
  SetCaption("New Job");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(300);
  // The captions of the fields; the revision's label is a member, the only one the dialog changes.
  for (const auto& [name, caption, top] :
       {std::tuple{"lblJobType", "Job Type", 10}, {"lblBOM", "BOM Parent", 38}, {"lblDescription", "Description", 64},
        {"lblUnit", "Unit", 90}, {"lblQty", "Quantity", 142}, {"lblLeadDays", "Lead Days", 168},
        {"lblStart", "Start / Finish", 194}})
    Make<ui::TLabel>(this, name, caption, 8, top, 100);
  Make<ui::TLabel>(this, "lblJobDays", "Job Days", 190, 168, 66);
  cbxJobType = Make<ui::TComboBox>(this, "cbxJobType", "", 120, 8, 200);
  lblStatus = Make<ui::TLabel>(this, "lblStatus", "NEW", 330, 10, 80);
  edtBOM = Make<ui::TEdit>(this, "edtBOM", "", 120, 36, 200);
  edtDescription = Make<ui::TEdit>(this, "edtDescription", "", 120, 62, 280);
  edtUnit = Make<ui::TEdit>(this, "edtUnit", "", 120, 88, 80);
  lblRevision = Make<ui::TLabel>(this, "lblRevision", "Revision", 8, 116, 100);
  cbxRevision = Make<ui::TComboBox>(this, "cbxRevision", "", 120, 114, 160);
  edtQty = Make<ui::TSpinEdit>(this, "edtQty", "", 120, 140, 100);
  // Quantity and job days take fractions; lead days keep the default type and are read with
  // IntValue.
  edtQty->ValueType = ui::TSpinValueType::vtFloat;
  edtLeadDays = Make<ui::TSpinEdit>(this, "edtLeadDays", "", 120, 166, 60);
  edtJobDays = Make<ui::TSpinEdit>(this, "edtJobDays", "", 260, 166, 60);
  edtJobDays->ValueType = ui::TSpinValueType::vtFloat;
  btnJobDaysCalc = Make<ui::TButton>(this, "btnJobDaysCalc", "...", 330, 166, 24);
  // Hidden until edtBOMChange finds a revision that has stages.
  btnJobDaysCalc->SetVisible(false);
  dtpStart = Make<ui::TDateTimePicker>(this, "dtpStart", "", 120, 192, 120);
  dtpFinish = Make<ui::TDateTimePicker>(this, "dtpFinish", "", 260, 192, 120);
  btnOk = Make<ui::TButton>(this, "btnOk", "&OK", 240, 260, 75);
  // OK closes the dialog by its modal result and has no click handler, so the enabled state set by
  // RefreshOkState is the check on the input.
  btnOk->SetModalResult(ui::mrOk);
  btnOk->SetDefault(true);
  btnCancel = Make<ui::TButton>(this, "btnCancel", "&Cancel", 325, 260, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);

  // The sort puts the DEFJOBTYPE setting first, so selecting index 0 below picks it. If that type
  // is inactive or not among the make types, index 0 is the first remaining type by name.
  auto types = core::OpenRoutineQuery(
      "select T.JOBTYPE from JOBTYPE T join SP_JOB_TYPE_MAKE M on M.JOBTYPE = T.JOBTYPE where T.ISINACTIVE is null "
      "or T.ISINACTIVE <> 'T' order by case when T.JOBTYPE = :DEF then 0 else 1 end, T.JOBTYPE",
      {{"DEF", core::GetSetupString("DEFJOBTYPE")}});
  for (; !types->Eof(); types->Next()) cbxJobType->Items().Add(types->Fields(0).AsString());
  types->Close();
  if (cbxJobType->Items().Count() > 0) cbxJobType->SetItemIndex(0);

  cbxJobType->OnChange = [this](ui::TComponent*) { lblStatus->SetCaption("NEW"); };
  // Set before the lookup binds the edit, which chains the handler it finds.
  edtBOM->OnChange = [this](ui::TComponent*) { edtBOMChange(); };
  BomLookup = ui::Create<coreui::TFrmPopDrpBomLookup>(this);
  BomLookup->BindEditWithOnClose(edtBOM, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    BomLookupClose(result);
  });
  edtQty->OnChange = [this](ui::TComponent*) { RefreshOkState(); };
  edtLeadDays->OnChange = [this](ui::TComponent*) { LeadOrJobDaysChange(); };
  edtJobDays->OnChange = [this](ui::TComponent*) { LeadOrJobDaysChange(); };
  dtpStart->OnChange = [this](ui::TComponent*) { StartDateChange(); };
  dtpFinish->OnChange = [this](ui::TComponent*) { FinishDateChange(); };
  btnJobDaysCalc->OnClick = [this](ui::TComponent*) { btnJobDaysCalcClick(); };
  // While the flag is up, a change event raised by SetDate returns at once from ComputeDates.
  // Without it, filling in the date would already query the database.
  settingDates_ = true;
  dtpStart->SetDate(base::DateOf(core::GetServerTimestamp()));
  settingDates_ = false;
  LeadOrJobDaysChange();
  RefreshOkState();
}

// Reloads what depends on the BOM parent. The revision list and the calculator button are reset
// first, so nothing of the previous item stays when the new text is empty or has no methods.
void TFrmNewJob::edtBOMChange() {
  const std::string item = base::Trim(edtBOM->Text());
  cbxRevision->Items().Clear();
  cbxRevision->SetText("");
  btnJobDaysCalc->SetVisible(false);
  if (item.empty()) {
    edtDescription->SetText("");
    edtUnit->SetText("");
    edtQty->SetValue(0);
  } else {
    auto row = core::OpenRoutineQuery("select DESCRIPT, UOM from ITEM where ITEMCODE = :ITEM", {{"ITEM", item}});
    if (!row->Eof()) {
      edtDescription->SetText(row->Fields(0).AsString());
      edtUnit->SetText(row->Fields(1).AsString());
    }
    row->Close();
    auto methods = core::OpenRoutineQuery(
        "select M.METHOD, (select count(*) from BOMSTAGES S where S.BOMMNO = B.BOMMNO) as STAGES, B.COMPBATCH from "
        "BOMMDTYPE M join BOMMASTER B on B.METHOD = M.METHOD where B.PITEMCODE = :ITEM order by M.METHOD",
        {{"ITEM", item}});
    bool stages = false;
    double batch = 0;
    for (; !methods->Eof(); methods->Next()) {
      // The list is empty only on the first row, so stages and batch come from the first revision
      // by name, the same one selected after the loop. A null batch counts as 0 and leaves the
      // quantity alone.
      if (cbxRevision->Items().Count() == 0) {
        stages = methods->Fields(1).AsFloat() > 0;
        batch = methods->Fields(2).IsNull() ? 0 : methods->Fields(2).AsFloat();
      }
      cbxRevision->Items().Add(methods->Fields(0).AsString());
    }
    methods->Close();
    if (cbxRevision->Items().Count() > 0) cbxRevision->SetItemIndex(0);
    btnJobDaysCalc->SetVisible(stages);
    if (batch > 0) edtQty->SetValue(batch);
  }
  RefreshOkState();
}

// Takes over the lookup's values when the user accepted a row. The revision is searched among
// those edtBOMChange listed; one that is not there leaves the selection as it was, while lead days
// and job days are still copied.
void TFrmNewJob::BomLookupClose(uint8_t result) {
  if (result != coreui::prAccepted) return;
  const int revision = cbxRevision->Items().IndexOf(BomLookup->GetMethod());
  if (revision >= 0) cbxRevision->SetItemIndex(revision);
  edtLeadDays->SetValue(BomLookup->GetLeadTime());
  edtJobDays->SetValue(BomLookup->GetJobDays());
  RefreshOkState();
}

void TFrmNewJob::RefreshOkState() {
  // All four conditions must hold: a job type, a revision, a quantity above zero, and a start no
  // later than the finish. Start and finish on the same day are allowed.
  btnOk->SetEnabled(cbxJobType->ItemIndex() >= 0 && !base::Trim(cbxRevision->Text()).empty() &&
                    edtQty->Value() > 0 && dtpStart->Date() <= dtpFinish->Date());
}

// Asks the stored procedure for both dates, giving it one of them and null for the other. Returns
// at once while the pickers are being written by code.
void TFrmNewJob::ComputeDates(bool backwards) {
  if (settingDates_) return;
  const double jobDays = edtJobDays->Value();
  // Part days are rounded away from zero to whole days: 2.1 becomes 3 and -2.1 becomes -3.
  const int days = static_cast<int>(jobDays >= 0 ? std::ceil(jobDays) : std::floor(jobDays));
  auto q = core::OpenRoutineQuery(
      "select JOB_START_DT, JOB_FINISH_DT from SP_JOB_DATES(:START_DT, :FINISH_DT, null, :LEAD, :DAYS, "
      "CURRENT_TIMESTAMP, null, null, null, null, null, null, null)",
      {{"START_DT", backwards ? base::Variant::Null() : base::Variant(dtpStart->Date())},
       {"FINISH_DT", backwards ? base::Variant(dtpFinish->Date()) : base::Variant::Null()},
       {"LEAD", edtLeadDays->IntValue()},
       {"DAYS", days}});
  // Both pickers may be written here, and the flag keeps the first write from starting a
  // calculation before the second is done. A null date from the procedure leaves its picker
  // unchanged.
  settingDates_ = true;
  if (!q->Eof()) {
    if (!q->Fields(0).IsNull()) dtpStart->SetDate(q->Fields(0).AsDateTime());
    if (!q->Fields(1).IsNull()) dtpFinish->SetDate(q->Fields(1).AsDateTime());
  }
  settingDates_ = false;
  q->Close();
  RefreshOkState();
}

// Changed days restart the schedule from today, replacing a start picked earlier, and the finish
// is then worked out from it. The flag is lowered before ComputeDates, which would otherwise
// return without doing anything.
void TFrmNewJob::LeadOrJobDaysChange() {
  if (settingDates_) return;
  settingDates_ = true;
  dtpStart->SetDate(base::Date());
  settingDates_ = false;
  ComputeDates(false);
}

void TFrmNewJob::StartDateChange() { ComputeDates(false); }
void TFrmNewJob::FinishDateChange() { ComputeDates(true); }

void TFrmNewJob::btnJobDaysCalcClick() {
  coreui::ShowJobDaysCalc(base::Trim(edtBOM->Text()), base::Trim(cbxRevision->Text()), edtQty->Value());
}

// Copies the controls into the record. InitJobInfo has to run first, because it prepares the whole
// record and the lines after it overwrite chosen fields.
void TFrmNewJob::FillJobInfo(jobs::TJobInfoRec& rec) const {
  jobs::TMakeJob::InitJobInfo(rec);
  // With no type selected the index is negative, so the list is not read and the type stays empty.
  rec.JobType = cbxJobType->ItemIndex() < 0 ? std::string() : cbxJobType->Items()[cbxJobType->ItemIndex()];
  rec.Status = lblStatus->Caption();
  rec.ItemCode = base::Trim(edtBOM->Text());
  rec.Revision = base::Trim(cbxRevision->Text());
  rec.Quantity = edtQty->Value();
  rec.StartDate = dtpStart->Date();
  rec.FinishDate = dtpFinish->Date();
  // The dialog has no separate need date; the finish date serves as both.
  rec.NeedDate = dtpFinish->Date();
  rec.JobDays = edtJobDays->Value();
  rec.CreateTime = core::GetServerTimestamp();
}

// If a dialog is already open, the early return leaves the record untouched. Otherwise the record
// is filled while the form still exists, since TOwned holds it until this method returns.
ui::TModalResult TFrmNewJob::Execute(jobs::TJobInfoRec& rec) {
  if (coreui::TVyxForm::ActivateInstance<TFrmNewJob>()) return ui::mrCancel;
  ui::TOwned<TFrmNewJob> dialog(coreui::TVyxForm::CreateSingleInstance<TFrmNewJob>());
  const ui::TModalResult result = dialog->ShowModal();
  dialog->FillJobInfo(rec);
  return result;
}

// Gives false for a cancelled dialog, a job number the user declined, or an exception, which is
// shown in an error box.
bool CreateMakeJobFromDialog(std::string& jobNo) {
  jobs::TJobInfoRec rec;
  if (TFrmNewJob::Execute(rec) != ui::mrOk) return false;
  coreui::ShowPleaseWait("Creating the New Job...");
  // The destructor takes the wait window down on whichever path leaves the function, including the
  // early return and the catch.
  struct THide {
    ~THide() { coreui::HidePleaseWait(); }
  } hide;
  try {
    jobs::TMakeJob job;
    job.BuildFromJobInfo(rec);
    // The number is settled before SaveJob, so declining here leaves the job unsaved. jobNo is set
    // only after the save has come back without an exception.
    if (!job.AskManualJobNo()) return false;
    job.SaveJob();
    jobNo = job.GetJobNo();
    return true;
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
}

}  // namespace sales
