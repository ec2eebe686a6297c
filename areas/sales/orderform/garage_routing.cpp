// The routing page of the order and job form: the rules every inserted, changed or deleted sequence and task
// goes through, whoever started the change, and the re-dating of the job's operations when one of their end
// dates is raised through the form.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "areas/bom/routing/stage_details.h"
#include "areas/jobs/job/garage_jr.h"
#include "areas/jobs/job/seq_status_utils.h"
#include "areas/sales/orderform/flag_scope.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/jobs/stage_cost_element.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/text_metrics.h"

namespace sales {

namespace {

// Null, empty and blanks-only all count as not filled in, so a field holding a single space fails
// the required checks below.
bool IsBlankValue(const db::TField& field) { return field.IsNull() || base::Trim(field.AsString()).empty(); }
// Null counts as 0, which lets the quantity sums work on rows whose columns were never filled.
double Num(const db::TField& field) { return field.IsNull() ? 0.0 : field.AsFloat(); }

// The after-save statements of a sequence run after the row is saved: a failing one is shown and the row stays.
template <class F>
void ShowingStatementError(F&& work) {
  // The abort exception is caught first and passed on, because it is a silent stop and must not
  // appear as a message. After any other error the caller carries on with its next step.
  try {
    work();
  } catch (const base::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

}  // namespace

// Builds the page in dependency order: the datasets are linked before the grids are bound to them,
// and the add button is wrapped last, once both grids exist to be compared with the focus.
void TfrmJobs::BuildRoutingPage() {
  // The current sequence's details take the place the base form keeps for them, between the grid and the tasks.
  FraStageDetails1->Free();
  stageDetails_ = ui::Create<bom::TFraStageDtlsJob>(this);
  stageDetails_->SetName("FraStageDetails1");
  stageDetails_->SetParent(tbsStage);
  stageDetails_->SetAlign(ui::TAlign::alBottom);
  stageDetails_->SetHeight(stageDetails_->FieldsHeight());
  stageDetails_->OnGetPoLine = [this](bom::TFraStageDtlsJob&, bom::TStagePoLine& line) {
    std::string sortNo;
    jobs::TGarageJr::Instance().GetSequenceLineInfo(*this, sortNo, line.Supplier, line.Uom, line.UnitCost);
    if (sortNo.empty()) return false;
    line.LineNo = static_cast<int>(std::lround(std::atof(sortNo.c_str())));
    return true;
  };
  stageDetails_->OnHasLabour = [this](bom::TFraStageDtlsJob&) {
    return jobs::TGarageJr::Instance().CurrentSequenceHasLabor(*this);
  };
  // Code that goes through the old pointer reaches the new frame from here on. Until this line it
  // still refers to the freed one and must not be used.
  FraStageDetails1 = stageDetails_;
  // Here the sequence's notes are the ones its traveler prints.
  if (const bom::TRegStrPnl* notes = stageDetails_->FindPanel("NOTES")) {
    const std::string caption = "Traveler Notes ";
    notes->Label->SetCaption(caption);
    // The label is only ever widened, so the longer caption is not cut off and a label that is
    // already wide enough keeps its width.
    notes->Label->SetWidth(std::max(notes->Label->Width(), ui::TextWidthPx(notes->Label->Font(), caption)));
  }
  dsStage.SetDataSet(&tblstage);
  dsTask.SetDataSet(&tbltask);
  // The tables form a chain: the job selects its sequences by JOBNO, and the current sequence
  // selects its tasks by REFNO. Each index starts with the link column and then gives the order in
  // which the rows are shown.
  tblstage.IndexFieldNames = "JOBNO;STAGE";
  tblstage.MasterFields = "JOBNO";
  tblstage.SetMasterSource(&dsJobs);
  tbltask.IndexFieldNames = "REFNO;TASKNO";
  tbltask.MasterFields = "REFNO";
  tbltask.SetMasterSource(&dsStage);
  tblOperations.IndexFieldNames = "JOBNO;SQUENCES;OPERNAME;UNIID";
  // The responsible resource of a sequence and the template of a task, shown from their own tables.
  qryResponsLookup.DatabaseName = "JOBDATA2";
  qryResponsLookup.SQL.SetText("select RESPONSID from RESPONS order by RESPONSID");
  qryTaskTypeLookup.DatabaseName = "JOBDATA2";
  qryTaskTypeLookup.SQL.SetText("select TASKNOTE from TASKNOTE order by TASKNOTE");
  // The key is matched against the same column that is shown. The text therefore appears only when
  // the code still exists in its own table, and a code removed there shows blank.
  auto lookup = [](db::TDataSet& data, const char* name, int size, db::TQuery& source, const char* key,
                   const char* result) {
    db::TField& field = data.AddCalcField(name, db::TFieldType::ftString, size, db::TFieldKind::fkLookup);
    field.LookupDataSet = &source;
    field.KeyFields = key;
    field.LookupKeyFields = result;
    field.LookupResultField = result;
  };
  lookup(tblstage, "Responsibility", 30, qryResponsLookup, "RESPONS", "RESPONSID");
  lookup(tbltask, "tasktypeid", 30, qryTaskTypeLookup, "TASKTYPE", "TASKNOTE");
  // The lookup query must be open before the table is, because the lookup field is filled from it
  // as the rows are read.
  tblstage.BeforeOpen = [this](db::TDataSet&) {
    if (!qryResponsLookup.Active()) qryResponsLookup.Open();
  };
  tbltask.BeforeOpen = [this](db::TDataSet&) {
    if (!qryTaskTypeLookup.Active()) qryTaskTypeLookup.Open();
  };

  dxDBGstage->SetDataSource(&dsStage);
  dxDBGstage->AddBand("Sequences");
  dxDBGstage->KeyFieldName = "REFNO";
  dxDBGstageSTAGE = dxDBGstage->CreateColumn("STAGE", "Sequence", "dxDBGstageSTAGE");
  dxDBGstage->CreateColumn("DESCRIPT", "Description", "dxDBGstageDESCRIPT");
  dxDBGstage->CreateColumn("PROCESS_ID", "Process ID", "dxDBGstagePROCESS_ID");
  dxDBGstageWORKCENTERNAME = dxDBGstage->CreateColumn("WORKCENTERNAME", "Work Center", "dxDBGstageWORKCENTERNAME");
  dxDBGstageISOUTSIDE = dxDBGstage->CreateColumn("ISOUTSIDE", "Subcon", "dxDBGstageISOUTSIDE");
  dxDBGstageISOUTSIDE->Kind = ui::TColumnKind::ckCheck;
  dxDBGstageSATAUS = dxDBGstage->CreateColumn("SATAUS", "Status", "dxDBGstageSATAUS");
  dxDBGstageSATAUS->Kind = ui::TColumnKind::ckPickList;
  dxDBGstageSATAUS->PickList = {"Open", "Next", "Started", "Closed"};
  dxDBGstage->CreateColumn("NOTES", "Note", "dxDBGstageNOTES");
  // The current quantities change only by the additional ones, which the save folds in.
  const struct {
    const char* field;
    const char* caption;
    bool readOnly;
  } quantities[] = {{"COMPQTY", "Current Comp Qty", true},
                    {"BCOMPQTY", "Additional Comp Qty", false},
                    {"SCRAPQTY", "Current SCR QTY", true},
                    {"BSCRAPQTY", "Additional SCR Qty", false},
                    {"BCOMPLETE", "% Completed", false}};
  for (const auto& q : quantities)
    dxDBGstage->CreateColumn(q.field, q.caption, std::string("dxDBGstage") + q.field)->ReadOnly = q.readOnly;
  dxDBGstage->CreateColumn("Responsibility", "Responsibility", "dxDBGstageResponsibility")->ReadOnly = true;

  pnlTasks = MakeControl<ui::TPanel>(tbsStage, "pnlTasks", "Tasks");
  pnlTasks->SetAlign(ui::TAlign::alBottom);
  pnlTasks->SetHeight(180);
  pgTasks = MakeControl<ui::TPageControl>(pnlTasks, "pgTasks");
  pgTasks->SetAlign(ui::TAlign::alClient);
  tbsTaskGrid = new ui::TTabSheet(this);
  tbsTaskGrid->SetName("tbsTaskGrid");
  tbsTaskGrid->SetPageControl(pgTasks);
  tbsTaskGrid->SetCaption("Tasks");
  tbsTaskNotes = new ui::TTabSheet(this);
  tbsTaskNotes->SetName("tbsTaskNotes");
  tbsTaskNotes->SetPageControl(pgTasks);
  tbsTaskNotes->SetCaption("Notes");
  dxDBGtask = MakeControl<ui::TDBGrid>(tbsTaskGrid, "dxDBGtask");
  dxDBGtask->SetAlign(ui::TAlign::alClient);
  dxDBGtask->SetDataSource(&dsTask);
  dxDBGtask->KeyFieldName = "UNINO";
  dxDBGtask->AllowInserting = true;
  dxDBGtask->AllowDeleting = true;
  dxDBGtaskTASKNO = dxDBGtask->CreateColumn("TASKNO", "Order", "dxDBGtaskTASKNO");
  dxDBGtaskTASKTYPE = dxDBGtask->CreateColumn("TASKTYPE", "Task", "dxDBGtaskTASKTYPE");
  dxDBGtaskTASKTYPE->Kind = ui::TColumnKind::ckButton;
  dxDBGtaskTASKTYPE->OnButtonClick = [this](ui::TGridColumn&, int) { dxDBGtaskTASKTYPEButtonClick(); };
  dxDBGtask->CreateColumn("DESCRIPT", "Description", "dxDBGtaskDESCRIPT");
  dxDBGtask->CreateColumn("FOLLOWUP", "Follow-up", "dxDBGtaskFOLLOWUP")->Kind = ui::TColumnKind::ckDate;
  dxDBGtaskSTATUS = dxDBGtask->CreateColumn("STATUS", "Status", "dxDBGtaskSTATUS");
  dxDBGtaskSTATUS->Kind = ui::TColumnKind::ckPickList;
  dxDBGtaskSTATUS->PickList = {"Open", "Closed"};
  dbmTaskNotes = MakeControl<ui::TDBMemo>(tbsTaskNotes, "dbmTaskNotes");
  dbmTaskNotes->SetAlign(ui::TAlign::alClient);
  dbmTaskNotes->SetDataSource(&dsTask);
  dbmTaskNotes->SetDataField("NOTES");

  // The field handlers are attached after each open, when the fields can be found by name.
  tblstage.AfterOpen = [this](db::TDataSet&) { AttachRoutingFieldEvents(); };
  // An insert runs through these in order: before the insert the last sequence is still readable,
  // the new record takes its defaults from what was noted there, and the key is given afterwards.
  tblstage.BeforeInsert = [this](db::TDataSet&) { tblstage_BeforeInsert(); };
  tblstage.OnNewRecord = [this](db::TDataSet&) { tblstage_NewRecord(); };
  tblstage.AfterInsert = [this](db::TDataSet&) { tblstage_AfterInsert(); };
  tblstage.BeforePost = [this](db::TDataSet&) { tblstage_BeforePost(); };
  tblstage.AfterPost = [this](db::TDataSet&) { tblstage_AfterPost(); };
  tblstage.BeforeDelete = [this](db::TDataSet&) { tblstage_BeforeDelete(); };
  tblstage.AfterCancel = [this](db::TDataSet&) { bbnCancel->SetEnabled(false); };
  tblstage.AfterScroll = [this](db::TDataSet&) { jobs::TGarageJr::Instance().UpdateStageDeleteButton(*this); };
  tbltask.AfterOpen = [this](db::TDataSet&) {
    tbltask.FieldByName("TASKTYPE").OnValidate = [this](db::TField& f) { tbltask_TASKTYPEValidate(f); };
  };
  tbltask.BeforeInsert = [this](db::TDataSet&) { tbltask_BeforeInsert(); };
  tbltask.AfterInsert = [this](db::TDataSet&) { tbltask_AfterInsert(); };
  tbltask.BeforePost = [this](db::TDataSet&) { tbltask_BeforePost(); };

  tblOperations.AfterOpen = [this](db::TDataSet&) { AttachOperationFieldEvents(); };
  tblOperations.AfterScroll = [this](db::TDataSet&) { ShowOperationCompletedColumn(); };
  // Posting can change the status without moving the cursor, so the scroll handler alone would
  // miss it.
  tblOperations.AfterPost = [this](db::TDataSet&) { ShowOperationCompletedColumn(); };
  tblOperations.AfterEdit = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  tblOperations.AfterCancel = [this](db::TDataSet&) { bbnCancel->SetEnabled(false); };
  tblOperations.BeforePost = [this](db::TDataSet&) { tblOperations_BeforePost(); };

  // Entering a grid enables its commands; leaving it saves its pending row.
  dxDBGstage->OnEnter = [this](ui::TComponent*) {
    bbnDelete->SetEnabled(true);
    bbnAddLine->SetEnabled(true);
  };
  dxDBGstage->OnExit = [this](ui::TComponent*) { PostIfEditing(tblstage, true); };
  dxDBGtask->OnEnter = [this](ui::TComponent*) {
    bbnDelete->SetEnabled(true);
    bbnCancel->SetEnabled(true);
  };
  dxDBGtask->OnExit = [this](ui::TComponent*) { PostIfEditing(tbltask, true); };

  pgDetail->OnChanging = [this](ui::TComponent*, bool& allow) { pgDetailChanging(allow); };

  // The earlier handler is copied before it is replaced. It still serves the click whenever
  // neither routing grid has the focus.
  auto addLine = bbnAddLine->OnClick;
  bbnAddLine->OnClick = [this, addLine](ui::TComponent* sender) {
    ui::TControl* focus = ActiveControl();
    if (focus && (focus == dxDBGstage || focus == dxDBGtask)) {
      RoutingAddClick();
      return;
    }
    if (addLine) addLine(sender);
  };
}

void TfrmJobs::AttachRoutingFieldEvents() {
  tblstage.FieldByName("WORKCENTERNAME").OnValidate = [this](db::TField& f) { tblstage_WORKCENTERNAMEValidate(f); };
  // The validation may still refuse the new work center, so the flag is set on change and not
  // there. The after-post step reads it to decide whether the cost rates must be fetched again.
  tblstage.FieldByName("WORKCENTERNAME").OnChange = [this](db::TField&) { stageWorkCentreChanged_ = true; };
  for (const char* name : {"SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER"})
    tblstage.FieldByName(name).OnValidate = [this](db::TField& f) { tblstage_SupplierValidate(f); };
  // Start date and days from start each recalculate the other. The two guard flags stop the second
  // change from answering the first.
  tblstage.FieldByName("STADATE").OnChange = [this](db::TField&) { tblstage_STADATEChange(); };
  tblstage.FieldByName("DAYSFSTA").OnChange = [this](db::TField&) { tblstage_DAYSFSTAChange(); };
}

void TfrmJobs::RoutingPageShown() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // Operations are opened along with the sequences because saving an outside sequence reads the
  // current operation's UNIID. Sequences come before tasks, which depend on the current sequence.
  if (!tblOperations.Active()) tblOperations.Open();
  if (!tblstage.Active()) tblstage.Open();
  if (!tbltask.Active()) tbltask.Open();
  jobs::TGarageJr::Instance().StagePageChanged(*this);
}

// ---- Sequences

void TfrmJobs::tblstage_BeforeInsert() {
  if (tblstage.IsEmpty()) {
    const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
    // The first sequence starts with the quantity of the job's primary output line, the one with
    // the lowest sort number if there are several. With no such line or a quantity of 0 it starts
    // with 1.
    const double qty = core::RoutineFirstFloat(
        "select first 1 QTY from JOBDETL where JOBNO = :JOBNO and INOUT = 'Output' and PRIMOUT = 'T' "
        "order by SORTNO, JOBDETNO",
        {{"JOBNO", jobNo}});
    nextStageStartQty_ = qty == 0 ? 1 : qty;
    nextStageStatus_ = "Open";
    return;
  }
  // A new sequence continues from the last one, so the cursor moves there first, whichever row was
  // current.
  tblstage.Last();
  // A last row without a sequence code is unfinished. The insert is stopped silently instead of
  // adding another row after it.
  if (IsBlankValue(tblstage.FieldByName("STAGE"))) base::Abort();
  // What the last sequence scrapped does not reach the next one: a start of 100 with 4 scrapped
  // gives 96.
  nextStageStartQty_ = Num(tblstage.FieldByName("STARTQTY")) - Num(tblstage.FieldByName("SCRAPQTY"));
  nextStageStatus_ = base::Trim(tblstage.FieldByName("SATAUS").AsString());
  dxDBGstage->SetFocusedColumn(dxDBGstageSTAGE);
}

void TfrmJobs::tblstage_NewRecord() {
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  tblstage.FieldByName("JOBNO").SetAsString(jobNo);
  tblstage.FieldByName("LINENO").SetAsFloat(core::TJobUtils::GetNextStageLineNo(jobNo));
  tblstage.FieldByName("STARTQTY").SetAsFloat(nextStageStartQty_);
  // The unit is cut to 8 characters before it goes into the two unit columns.
  const std::string unit = core::GetJobPrimaryOutputUnit(jobNo).substr(0, 8);
  {
    // The supplier rules are for what the user enters, not for the defaults.
    TFlagScope defaults(stageSupplierDefaults_);
    // The flag is set for this block only and is released at its closing brace, so the validation
    // works again as soon as the defaults are in.
    tblstage.FieldByName("SUPPUOM").SetAsString(unit);
    tblstage.FieldByName("UOM").SetAsString(unit);
    tblstage.FieldByName("SUPPMULTIPLIER").SetAsFloat(1);
    tblstage.FieldByName("SUPPPRICE").SetAsFloat(0);
  }
  // The status follows the last sequence. After one that is Started or Closed the new one is Next.
  // After Open, Next, Ready or New it is New on a job still marked NEW, otherwise Open. A status
  // outside these leaves it empty.
  const std::string& d = nextStageStatus_;
  std::string status;
  if (d == "Open" || d == "Next" || d == "Ready" || d == "New")
    status = base::Trim(tblJobs.FieldByName("JOBSTATS").AsString()) == "NEW" ? "New" : "Open";
  else if (d == "Started" || d == "Closed")
    status = "Next";
  tblstage.FieldByName("SATAUS").SetAsString(status);
}

void TfrmJobs::tblstage_AfterInsert() {
  // This key links the sequence to its tasks, its stage cost and its job line, so it must be there
  // before the first save.
  tblstage.FieldByName("REFNO").SetAsFloat(shell::GetNextUniqueNo());
  bbnCancel->SetEnabled(true);
}

void TfrmJobs::tblstage_BeforePost() {
  db::TTable& s = tblstage;
  // The additional quantities are folded in and then cleared: 10 completed plus 5 additional is
  // saved as 15 and 0. Clearing them in the same step matters, because a check below can stop the
  // save, and a second attempt would otherwise add the 5 again.
  s.FieldByName("COMPQTY").SetAsFloat(Num(s.FieldByName("COMPQTY")) + Num(s.FieldByName("BCOMPQTY")));
  s.FieldByName("SCRAPQTY").SetAsFloat(Num(s.FieldByName("SCRAPQTY")) + Num(s.FieldByName("BSCRAPQTY")));
  s.FieldByName("BCOMPQTY").SetAsFloat(0);
  s.FieldByName("BSCRAPQTY").SetAsFloat(0);
  if (IsBlankValue(s.FieldByName("STAGE"))) {
    // A row without a sequence code is thrown away without a message, together with everything
    // else entered in it.
    s.Cancel();
    base::Abort();
  }
  const bool inserting = s.State() == db::TDataSetState::dsInsert;
  const std::string workCentre = base::Trim(s.FieldByName("WORKCENTERNAME").AsString());
  // The work center is demanded of new rows only; an existing row without one can still be saved.
  if (inserting && workCentre.empty()) {
    ui::WarningBox("Please select a Work Center.");
    base::Abort();
  }
  if (base::Trim(s.FieldByName("ISOUTSIDE").AsString()) == "T") {
    // The same limits apply while a supplier field is changed, but that check is skipped for the
    // defaults and while the row is not marked outside. A row marked outside later is caught here.
    if (Num(s.FieldByName("SUPPMULTIPLIER")) <= 0) {
      ui::WarningBox("Supplier Multiplier must be greater than zero.");
      base::Abort();
    }
    if (Num(s.FieldByName("SUPPPRICE")) < 0) {
      ui::WarningBox("Supplier Price cannot be less than zero.");
      base::Abort();
    }
    if (IsBlankValue(s.FieldByName("SUPPUOM"))) {
      ui::WarningBox("Supplier UM cannot be blank.");
      base::Abort();
    }
  }
  // The ordered quantity is fixed at the first save. Later changes of the start quantity do not
  // touch it.
  if (inserting) s.FieldByName("ORDERQTY").SetValue(s.FieldByName("STARTQTY").Value());
  // Zero, a negative value and null all become 1 before the row reaches the cost routines.
  if (Num(s.FieldByName("UTILIZATION")) <= 0) s.FieldByName("UTILIZATION").SetAsFloat(1);
  const double refNo = s.FieldByName("REFNO").AsFloat();
  // A new sequence at an outside work center needs a job line under the same key. The test for a
  // missing line keeps a second one from being added when the key already has one.
  if (inserting && core::IsOutsideWorkCenter(workCentre) && core::IsJobLineMissing(refNo)) {
    const std::string jobNo = s.FieldByName("JOBNO").AsString();
    // With no current operation the line is created under operation 0.
    const double operation =
        tblOperations.Active() && !tblOperations.IsEmpty() ? tblOperations.FieldByName("UNIID").AsFloat() : 0;
    core::InsertJobDetailLine(s.FieldByName("STAGE").AsString(), jobNo, workCentre,
                              s.FieldByName("DESCRIPT").AsString(), core::GetJobPrimaryOutputUnit(jobNo), operation,
                              Num(s.FieldByName("STARTQTY")), refNo, Num(s.FieldByName("COST")),
                              s.FieldByName("NOTES").AsString(), s.FieldByName("SUPPNAME").AsString());
    // The line number given by default is replaced by the sort number of the line just created, so
    // sequence and job line show the same number.
    s.FieldByName("LINENO").SetAsFloat(core::GetJobLineSortNo(refNo));
  }
  // After the post the table is no longer in insert state, so the answer is kept here for the
  // after-post step.
  stageWasInserted_ = inserting;
}

void TfrmJobs::tblstage_AfterPost() {
  db::TTable& s = tblstage;
  // The key, job and work center are copied out before the refresh at the end can change the
  // current row.
  const double refNo = s.FieldByName("REFNO").AsFloat();
  const std::string jobNo = s.FieldByName("JOBNO").AsString();
  const std::string workCentre = base::Trim(s.FieldByName("WORKCENTERNAME").AsString());
  ShowingStatementError([&] {
    // A new sequence is left out because its job line was created with its cost just before the
    // save.
    if (!stageWasInserted_ && base::Trim(s.FieldByName("ISOUTSIDE").AsString()) == "T") {
      const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
      // The unit cost is the supplier price times the multiplier, rounded to the unit cost
      // decimals: 2.50 times 12 gives 30.00.
      const double cost =
          decimals.RoundUnitCost(Num(s.FieldByName("SUPPPRICE")) * Num(s.FieldByName("SUPPMULTIPLIER")));
      // The extended cost is calculated again from the line's own quantity, so 3 at 30.00 gives
      // 90.00. The comparison at the configured decimals guards the whole statement: when the unit
      // cost is equal at that precision, nothing on the line is written.
      core::ExecRoutineSql(
          "update JOBDETL set UNITCOST = :COST, SUPPNAME = :SUPPNAME, EXTCOST = (select D_RESULT from "
          "ROUND_NUM(coalesce(QTY, 0) * :COST, 2)) where JOBDETNO = :REFNO and (select COMPARE_RESULT from "
          "COMPARE_DOUBLES(UNITCOST, :COST, :DECIMALS)) <> 0",
          {{"COST", cost},
           {"SUPPNAME", s.FieldByName("SUPPNAME").AsString()},
           {"REFNO", refNo},
           {"DECIMALS", decimals.GetUnitCostDecimals()}});
      // The statement goes past the open table, which would otherwise keep showing the old cost.
      if (tblJobdet.Active()) tblJobdet.Refresh();
    }
    if (!core::IsOutsideWorkCenter(workCentre)) {
      // Inside work centers carry a stage cost row instead of a job line. It is created on the
      // first save that finds none, so an older sequence without one gets it here too.
      if (core::HasNoStageCost(refNo)) {
        core::InsertStageCost(s.FieldByName("STAGE").AsString(), jobNo, workCentre, refNo,
                              Num(s.FieldByName("SETUPHOURS")), Num(s.FieldByName("ORDERQTY")),
                              Num(s.FieldByName("COMPQTY")) + Num(s.FieldByName("SCRAPQTY")),
                              Num(s.FieldByName("PARTSHOUR")), Num(s.FieldByName("UTILIZATION")));
      } else {
        // Rates are fetched again only after a change of work center, so other edits keep the
        // rates already stored. The planned costs are recalculated on every save, and after the
        // rates.
        if (stageWorkCentreChanged_) {
          stageWorkCentreChanged_ = false;
          core::UpdateStageCostRates("", refNo);
        }
        core::UpdateStagePlannedCosts("", refNo);
      }
    }
  });
  // This stands outside the error wrapper, so the statuses are recalculated even when a cost
  // statement failed and was shown. The refresh below then brings them into the grid.
  jobs::TSeqStatusUtils::RecalcJobSequenceStatuses(jobNo);
  // The engine writes a posted row through at once: there is no table cache to flush here.
  s.Refresh();
}

void TfrmJobs::tblstage_BeforeDelete() {
  // The cost row and subcontract line are found by the sequence's key and work center, which can
  // only be read while the row still exists. An error here also stops the delete.
  core::DeleteStageCostAndSubconLine(tblstage.FieldByName("REFNO").AsFloat(),
                                     tblstage.FieldByName("WORKCENTERNAME").AsString());
}

void TfrmJobs::tblstage_WORKCENTERNAMEValidate(db::TField&) {
  // New rows are exempt, as they cannot have recorded work yet. On a saved row a single nonzero
  // quantity or hour is enough to refuse the change.
  if (tblstage.State() != db::TDataSetState::dsEdit) return;
  for (const char* name : {"COMPQTY", "SCRAPQTY", "LABORHOUR", "LSETUPHOUR"})
    if (Num(tblstage.FieldByName(name)) != 0)
      throw core::EVyxError(
          "Sorry - You cannot change the Workcenter of a stage with recorded labor hours or completions.");
}

void TfrmJobs::tblstage_SupplierValidate(db::TField& field) {
  // The rules hold for outside sequences only, and not while the defaults of a new record are
  // being filled in.
  if (stageSupplierDefaults_ || tblstage.FieldByName("ISOUTSIDE").AsString() != "T") return;
  if (field.FieldName == "SUPPPRICE" && Num(field) < 0) {
    ui::WarningBox("Supplier Price cannot be less than zero.");
    base::Abort();
  }
  if (field.FieldName == "SUPPUOM" && IsBlankValue(field)) {
    ui::WarningBox("Supplier UM cannot be blank.");
    base::Abort();
  }
  // The multiplier must be above zero while the price may be zero, because the unit cost is the
  // product of the two and a free service is allowed.
  if (field.FieldName == "SUPPMULTIPLIER" && Num(field) <= 0) {
    ui::WarningBox("Supplier multiplier must be greater than zero.");
    base::Abort();
  }
}

void TfrmJobs::tblstage_STADATEChange() {
  // When the days field caused this change the date is already right; calculating the days back
  // from it would set the event off again.
  if (stageDaysGuard_) return;
  TFlagScope guard(stageDateGuard_);
  const db::TField& start = tblstage.FieldByName("STADATE");
  const db::TField& jobStart = tblJobs.FieldByName("STARDATE");
  if (start.IsNull() || jobStart.IsNull()) return;
  // The table may only be browsing when the date is set from code, and a field can be written only
  // in edit or insert.
  if (tblstage.State() == db::TDataSetState::dsBrowse) tblstage.Edit();
  // A fraction over a thousandth of a day counts as a further day.
  tblstage.FieldByName("DAYSFSTA")
      .SetAsFloat(std::trunc(start.AsDateTime().value + 0.999 - jobStart.AsDateTime().value));
}

void TfrmJobs::tblstage_DAYSFSTAChange() {
  // The mirror of the date handler: it ignores changes that the date handler made itself.
  if (stageDateGuard_) return;
  TFlagScope guard(stageDaysGuard_);
  const db::TField& days = tblstage.FieldByName("DAYSFSTA");
  const db::TField& jobStart = tblJobs.FieldByName("STARDATE");
  if (days.IsNull() || jobStart.IsNull()) return;
  if (tblstage.State() == db::TDataSetState::dsBrowse) tblstage.Edit();
  // The days are added to the job's full start value, so its time of day is kept and a fraction of
  // a day moves the time.
  tblstage.FieldByName("STADATE").SetAsDateTime(base::TDateTime(jobStart.AsDateTime().value + days.AsFloat()));
}

// ---- Tasks

void TfrmJobs::tbltask_BeforeInsert() {
  // The first task of a sequence can always be added. After that the current task must have its
  // type before another can follow.
  if (tbltask.IsEmpty()) return;
  if (IsBlankValue(tbltask.FieldByName("TASKTYPE"))) base::Abort();
  dxDBGtask->SetFocusedColumn(dxDBGtaskTASKTYPE);
}

void TfrmJobs::tbltask_AfterInsert() {
  // The new task is tied to the current sequence. With none the key is null, which the before-post
  // check reads as 0, and the row is dropped there.
  tbltask.FieldByName("REFNO").SetValue(tblstage.Active() && !tblstage.IsEmpty()
                                            ? tblstage.FieldByName("REFNO").Value()
                                            : base::Variant::Null());
  tbltask.FieldByName("UNINO").SetAsFloat(shell::GetNextUniqueNo());
  // The default is given only if nothing has set a status already.
  if (IsBlankValue(tbltask.FieldByName("STATUS"))) tbltask.FieldByName("STATUS").SetAsString("Open");
  bbnCancel->SetEnabled(true);
}

void TfrmJobs::tbltask_TASKTYPEValidate(db::TField& field) {
  // A blank type is always refused, but the message appears only when the list already has tasks.
  // On the very first one the change is stopped silently.
  if (!IsBlankValue(field)) return;
  if (!tbltask.IsEmpty())
    ui::MessageDlg("Sorry - The Task type can`t be left blank", ui::TMsgDlgType::mtInformation, ui::mbOK);
  base::Abort();
}

void TfrmJobs::tbltask_BeforePost() {
  // A task without a type or without a sequence is cancelled and not saved, and no message is
  // shown.
  if (IsBlankValue(tbltask.FieldByName("TASKTYPE")) || Num(tbltask.FieldByName("REFNO")) == 0) {
    tbltask.Cancel();
    base::Abort();
  }
}

void TfrmJobs::dxDBGtaskTASKTYPEButtonClick() {
  if (!tbltask.Active()) return;
  // A cancelled pick leaves the task as it is, even when its type names a template.
  const std::optional<std::string> chosen = coreui::ChooseFromQueryLookup(
      "TASKNOTE", "TASKNOTE,DESCRIPT,NOTES", "T,T,F", "Type,Description,Notes", "TASKNOTE", "TASKNOTE",
      "Select a Task Template", base::Trim(tbltask.FieldByName("TASKTYPE").AsString()), "", "", 0, "");
  // No value means the pick was cancelled, which is why the current type is not used as a
  // fallback. An accepted empty code is stopped in CopyTaskTemplate.
  if (chosen) CopyTaskTemplate(*chosen);
}

void TfrmJobs::CopyTaskTemplate(const std::string& templateCode) {
  if (templateCode.empty()) return;
  auto row = core::OpenRoutineQuery("select TASKNOTE, DESCRIPT, NOTES from TASKNOTE where TASKNOTE = :CODE",
                                    {{"CODE", templateCode}});
  if (row->Eof()) return;
  // A task just appended is already in insert state and stays so; only a row being browsed has to
  // be put in edit.
  if (tbltask.State() == db::TDataSetState::dsBrowse) tbltask.Edit();
  // The template's texts replace what the task holds, and a null in the template clears the field.
  // The type is written first, so its validation can stop the copy before the texts are touched.
  tbltask.FieldByName("TASKTYPE").SetValue(row->FieldByName("TASKNOTE").Value());
  tbltask.FieldByName("DESCRIPT").SetValue(row->FieldByName("DESCRIPT").Value());
  tbltask.FieldByName("NOTES").SetValue(row->FieldByName("NOTES").Value());
}

void TfrmJobs::RoutingAddClick() {
  // Only the sequence grid has a menu of ways to add. Any other focus adds a task, so the caller
  // checks first that one of the two grids is active.
  if (ActiveControl() == dxDBGstage) {
    jobs::TGarageJr::Instance().ShowAddSequenceMenu(*this, bbnAddLine);
    return;
  }
  if (!tbltask.Active()) return;
  // If the current task still has no type, the before-insert check aborts here and the question
  // about a template is not asked.
  tbltask.Append();
  if (ui::MessageDlg("Copy in a Task Template?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    dxDBGtaskTASKTYPEButtonClick();
}

// ---- Operations

void TfrmJobs::AttachOperationFieldEvents() {
  tblOperations.FieldByName("ENDDATE").OnChange = [this](db::TField&) { tblOperations_ENDDATEChange(); };
  tblOperations.FieldByName("STARTDATE").OnChange = [this](db::TField&) { tblOperations_STARTDATEChange(); };
}

void TfrmJobs::ShowOperationCompletedColumn() {
  if (!tblOperations.Active() || tblOperations.IsEmpty()) return;
  // The completed quantity of the job lines is locked while the current operation is completed.
  // With no operations the column keeps the state it had.
  dbJobDetlCOMPLETED->ReadOnly = tblOperations.FieldByName("STATUS").AsString() == "Completed";
}

void TfrmJobs::tblOperations_BeforePost() {
  if (IsBlankValue(tblOperations.FieldByName("OPERNAME"))) {
    ui::WarningBox("Sorry - Please enter Operation Name");
    base::Abort();
  }
  const db::TField& start = tblOperations.FieldByName("STARTDATE");
  const db::TField& end = tblOperations.FieldByName("ENDDATE");
  // Equal dates are accepted, and the order is checked only when both are filled in.
  if (!start.IsNull() && !end.IsNull() && start.AsDateTime().value > end.AsDateTime().value) {
    ui::WarningBox("Sorry - Start Date is later than End Date");
    base::Abort();
  }
}

void TfrmJobs::tblOperations_ENDDATEChange() {
  db::TTable& op = tblOperations;
  if (!Settings.noSchedule && !core::GetSetupBoolean("INDESCHE")) {
    op.Refresh();
    op.Next();
    if (!op.Eof()) {
      op.Edit();
      op.FieldByName("STARTDATE").SetAsDateTime(base::Now());
    }
  }
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  double end = op.FieldByName("ENDDATE").IsNull() ? 0 : op.FieldByName("ENDDATE").AsDateTime().value;
  // The job ends at the later of the current row's end and the last operation end found for the
  // job. A null end counts as 0, so then the job's last operation decides.
  end = std::max(end, core::GetJobLastOperationEnd(jobNo).value);
  if (tblJobs.State() == db::TDataSetState::dsBrowse) tblJobs.Edit();
  tblJobs.FieldByName("ENDDATE").SetAsDateTime(base::TDateTime(end));
}

void TfrmJobs::tblOperations_STARTDATEChange() {
  db::TTable& op = tblOperations;
  // The key is kept because writing the end date below runs the end date handler, which can move
  // the cursor to another operation.
  const base::Variant key = op.FieldByName("UNIID").Value();
  const std::string text = "JobNo:" + op.FieldByName("JOBNO").AsString() +
                           " and Operation:" + op.FieldByName("OPERNAME").AsString();
  core::WriteScheduleLog("OperationStartDateChanged", text);
  const base::TDateTime now = base::Now();
  const std::string atNow = text + base::DateTimeToStr(now);
  core::WriteScheduleLog("CompareEndDatesFromOpandRes", atNow);
  const db::TField& end = op.FieldByName("ENDDATE");
  // A missing or past end date becomes now, since an operation whose start has just moved cannot
  // be finished already.
  if (end.IsNull() || end.AsDateTime().value <= now.value) {
    // Writing the field also runs the end date handler, which carries the new date on to the job.
    op.FieldByName("ENDDATE").SetAsDateTime(now);
    core::WriteScheduleLog("ReCalOpEndDate>OldEndDate", atNow);
  } else {
    core::WriteScheduleLog("ReCalOpEndDate<OldEndDate", atNow);
    // A future end date is replaced by the end of the operation's last resource, but never by a
    // moment before now. With now at 10:00 and an end of 15:00, a last resource at 12:00 gives
    // 12:00 and one at 09:00 gives 10:00.
    const base::TDateTime latest = core::GetOperationLastResourceEnd(key.AsFloat());
    core::WriteScheduleLog("LatestResDate", text + base::DateTimeToStr(latest));
    if (latest.value >= now.value) {
      core::WriteScheduleLog("LatestResDate>=ReCalOpEndDate", text);
      op.FieldByName("ENDDATE").SetAsDateTime(latest);
    } else {
      core::WriteScheduleLog("LatestResDate<ReCalOpEndDate", text);
      op.FieldByName("ENDDATE").SetAsDateTime(now);
    }
  }
  // The daily loading is deleted only when the job is explicitly marked as not booked; a blank or
  // any other value keeps it.
  if (tblJobs.FieldByName("SHEDULEBOOKED").AsString() == "F")
    core::DeleteJobDailyLoading(tblJobs.FieldByName("JOBNO").AsString());
  // Returns to the operation whose start date was changed.
  op.Locate("UNIID", key);
}

// ---- Sub-pages of the lines page

void TfrmJobs::pgDetailChanging(bool& allowChange) {
  // With the lines closed there is nothing to save, and the decision passed in is left as it is.
  if (!tblJobdet.Active()) return;
  // A line without an item reference keeps the user on the page. The edit test covers a first line
  // that is not saved yet, while the table still counts as empty.
  if ((tblJobdet.IsEditing() || !tblJobdet.IsEmpty()) && IsBlankValue(tblJobdet.FieldByName("REFID"))) {
    allowChange = false;
    return;
  }
  // The pending line is saved before the page changes, and a save that does not succeed also
  // blocks the change.
  if (!PostIfEditing(tblJobdet, true)) {
    allowChange = false;
    return;
  }
  // The lines page can be left only once the job has at least one line. This is tested after the
  // save, so a first line just entered already counts.
  if (pgDetail->ActivePage() == tbsDetailLines && tblJobdet.IsEmpty()) allowChange = false;
}

}  // namespace sales
