/*
 * Carries out the jobs form's actions on routing sequences and detail lines: it adds, generates,
 * deletes and replaces sequences, picks stages and dates for new lines, and inserts many lines at
 * once from the speed entry window. Single changes go through the form's own tables, which are
 * re-read afterwards. Deleting, replacing and bulk posting each run in one jobs transaction, so
 * their rows stand or fall together. Speed entry checks the job before its window opens and again
 * before posting, since the job may change in between. One shared instance keeps the lookup
 * windows and the progress window for reuse.
 */
#include "areas/jobs/job/garage_jr.h"

#include "areas/bom/routing/routing_gen.h"
#include "areas/bom/routing/stage_details.h"
#include "areas/items/master/speed_entry.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/jobs/job/jobs_transaction.h"
#include "areas/jobs/job/seq_status_utils.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/jobs/jobs_layout_text.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// The order matters: emptiness is asked only of a table that is open.
bool HasRows(db::TDataSet& ds) { return ds.Active() && !ds.IsEmpty(); }

// The sequence's own job number comes first; the job table is used when no sequences are loaded.
// With neither, the result is empty and queries bound to it find no rows.
std::string JobNoOf(coreui::TfrmJobsBase& form) {
  if (HasRows(form.tblstage)) return base::Trim(form.tblstage.FieldByName("JOBNO").AsString());
  return HasRows(form.tblJobs) ? base::Trim(form.tblJobs.FieldByName("JOBNO").AsString()) : std::string();
}

// Re-reads a table of the form and comes back to the row it showed.
void RefreshKeeping(db::TDataSet& ds, const char* keyField) {
  if (!ds.Active()) return;
  // A pending edit is posted before the table is closed, and the key is read after that, so a row
  // just inserted can be found again with the key it was stored under.
  core::PostIfEditing(ds);
  const base::Variant key = ds.IsEmpty() ? base::Variant::Null() : ds.FieldByName(keyField).Value();
  ds.Close();
  ds.Open();
  if (!key.IsNullOrEmpty()) ds.Locate(keyField, key);
}

base::Variant Or(const base::Variant& value, const base::Variant& fallback) {
  return value.IsNullOrEmpty() ? fallback : value;
}

}  // namespace

TGarageJr& TGarageJr::Instance() {
  // Never destroyed: its menus and forms are screen components, which cannot be freed once the screen layer
  // has gone at program exit.
  static TGarageJr* instance = new TGarageJr;
  return *instance;
}

// Each slot is tied to one window class, and callers ask GetObject for the same slot with the same
// class: gjoSubProcess goes with TFrmPopDrpSubPrcCtgy, for instance. Change the two together.
TGrgJrObjMgr::TGrgJrObjMgr() : coreui::TObjectMgr(TGrgJrObjType::gjoSwapSubProcess) {
  DefineQuery(static_cast<int>(TGrgJrObjType::gjoStages), "SELECT STAGE FROM STAGE WHERE JOBNO = :JOBNO ORDER BY STAGE");
  DefineQuery(static_cast<int>(TGrgJrObjType::gjoStageWorkCentre),
              "SELECT WORKCENTERNAME FROM STAGE WHERE JOBNO = :JOBNO AND STAGE = :STAGE");
  SetSlotClass(static_cast<int>(TGrgJrObjType::gjoWcProcess), &coreui::SlotClassOf<coreui::TFrmPopDrpWCPrcCtgy>());
  SetSlotClass(static_cast<int>(TGrgJrObjType::gjoSubProcess), &coreui::SlotClassOf<coreui::TFrmPopDrpSubPrcCtgy>());
  SetSlotClass(static_cast<int>(TGrgJrObjType::gjoRoutingGen), &coreui::SlotClassOf<bom::TFrmRoutingGen>());
  SetSlotClass(static_cast<int>(TGrgJrObjType::gjoSwapWcProcess),
               &coreui::SlotClassOf<coreui::TFrmPopDrpSwpWCPrcCtgy>());
  SetSlotClass(static_cast<int>(TGrgJrObjType::gjoSwapSubProcess),
               &coreui::SlotClassOf<coreui::TFrmPopDrpSwpSubPrcCtgy>());
}

TGrgJrObjMgr& TGarageJr::ObjMgr() {
  if (!objMgr_) objMgr_ = std::make_unique<TGrgJrObjMgr>();
  return *objMgr_;
}

void TGarageJr::PrepareJobsForm(coreui::TfrmJobsBase& form) {
  // The user's stored layouts of the form's grids, the routing grid's among them.
  coreui::LoadGridLayout(form);
  coreui::SetFocusIfPossible(form.dbgJobs);
  form.tblSetup.Open();
  form.tblSetup.Close();
  form.refreshstate(1);
  coreui::BuildJobsGridColumnConfig(form);
  form.ShowJobInStatusBar(false);
}

// The last detail line decides; the first sequence is used only when there are no lines. If the
// last line has no stage, the result is false even though the job may have sequences. The search
// moves the cursor of the table it uses, so callers must not rely on the current row afterwards.
bool TGarageJr::GetDefaultLineStage(coreui::TfrmJobsBase& form, std::string& stage, std::string& workCentre) {
  stage.clear();
  workCentre.clear();
  if (form.tblJobdet.Active() && !form.tblJobdet.IsEmpty()) {
    // A line still being entered is posted first, so that it can count as the last line and is not
    // left pending when the cursor moves.
    if (form.tblJobdet.State() == db::TDataSetState::dsEdit || form.tblJobdet.State() == db::TDataSetState::dsInsert)
      form.tblJobdet.Post();
    form.tblJobdet.Last();
    stage = base::Trim(form.tblJobdet.FieldByName("STAGEID").AsString());
    if (!stage.empty())
      workCentre =
          core::RoutineFirstText("select WORKCENTERNAME from STAGE where JOBNO = :JOBNO and STAGE = :STAGE",
                                 {{"JOBNO", form.tblJobdet.FieldByName("JOBNO").AsString()}, {"STAGE", stage}});
  } else if (form.tblstage.Active() && !form.tblstage.IsEmpty()) {
    form.tblstage.First();
    stage = base::Trim(form.tblstage.FieldByName("STAGE").AsString());
    workCentre = base::Trim(form.tblstage.FieldByName("WORKCENTERNAME").AsString());
  }
  return !stage.empty();
}

void TGarageJr::SetLineRequiredDate(coreui::TfrmJobsBase& form, bool& itemChanged) {
  if (!itemChanged) return;
  // Cleared before the early exits, so one change of item is handled once, even when the item has
  // been blanked.
  itemChanged = false;
  db::TTable& line = form.tblJobdet;
  const std::string item = base::Trim(line.FieldByName("REFID").AsString());
  if (item.empty()) return;
  const db::TField& need = form.tblJobs.FieldByName("NEEDDATE");
  // The time of day is dropped, since the rule works with whole days; an order without a date
  // passes an empty one.
  const base::TDateTime requested = need.IsNull() ? base::TDateTime() : base::DateOf(need.AsDateTime());
  TSODetlDateInfo info;
  TJobUtils::GetSODetlReqDate(item, false, info, requested);
  // A line already being edited or inserted stays in that state; only a browsed line has to be
  // opened for editing first.
  if (line.State() == db::TDataSetState::dsBrowse) line.Edit();
  // An item the rule does not know keeps the order's date; an order without one leaves the line undated.
  if (info.resultDate.value == 0) {
    line.FieldByName("REQDATE").Clear();
    return;
  }
  line.FieldByName("REQDATE").SetAsDateTime(info.resultDate);
  db::TField& expected = line.FieldByName("JOBDETL_EXPECTED_SHIP_DATE");
  // The expected ship date is moved later but not earlier. With a required day of 110, an expected
  // day of 105 becomes 110, while 112 stays.
  if (expected.IsNull() || expected.AsDateTime().value < info.resultDate.value) expected.SetAsDateTime(info.resultDate);
  // The requested date was kept although the rule has an earliest date of its own, so both are
  // logged for the line.
  if (info.requestKept)
    core::TJobDetlAudit::LogEarlyReqDate(base::Trim(form.tblJobs.FieldByName("JOBNO").AsString()),
                                         line.FieldByName("JOBDETNO").AsFloat(), info.resultDate, info.earliestDate);
}

// ---- Routing sequences on the form

coreui::TFrmDropMenu* TGarageJr::ShowAddSequenceMenu(coreui::TfrmJobsBase& form, ui::TControl* addButton) {
  // Captions and actions are paired by position, so a new entry needs both at the same place. The
  // actions refer to the form, which must still exist when one is chosen.
  return coreui::TFrmDropMenu::ShowDropMenuCaptions(
      addButton, {"Work Center Process", "Subcontractor Process", "Routing &Generator"},
      {[this, &form](ui::TComponent*) { AddWorkCentreProcessSequence(form); },
       [this, &form](ui::TComponent*) { AddSubcontractProcessSequence(form); },
       [this, &form](ui::TComponent*) { GenerateRouting(form); }});
}

coreui::TFrmDropMenu* TGarageJr::ShowDeleteReplaceSequenceMenu(coreui::TfrmJobsBase& form, ui::TControl* deleteButton) {
  // The check shows its own message for labor, receipts or a purchase order, so callers can take a
  // null menu as "nothing to do".
  if (!HasRows(form.tblstage) || !CanDeleteOrReplaceSequence(form.tblstage.FieldByName("REFNO").AsFloat()))
    return nullptr;
  return coreui::TFrmDropMenu::ShowDropMenuCaptions(deleteButton, {"Delete Sequence", "Replace Sequence"},
                                                    {[this, &form](ui::TComponent*) { DeleteCurrentSequence(form); },
                                                     [this, &form](ui::TComponent*) { ReplaceSequence(form); }});
}

std::string TGarageJr::NewSequenceName(coreui::TfrmJobsBase& form, const std::string& processId) {
  // The names come from a separate query, not from the form's table, so finding the next one does
  // not move the user's current row. Sequences not yet posted do not count.
  auto stages = core::OpenRoutineQuery("SELECT STAGE FROM STAGE WHERE JOBNO = :JOBNO ORDER BY STAGE",
                                       {{"JOBNO", JobNoOf(form)}});
  std::string name = coreui::TBomUtils::NextStageName(*stages, processId);
  stages->Close();
  return name;
}

void TGarageJr::AfterSequenceAdded(coreui::TfrmJobsBase& form, const std::string& workCentre,
                                   const std::string& processId, bool withTasks) {
  form.tblstage.Post();
  // The new sequence is stored and made current again before any tasks are added for it.
  RefreshKeeping(form.tblstage, "REFNO");
  // Subcontract sequences arrive with withTasks false and get no tasks; otherwise the task table
  // has to be open.
  if (!withTasks || !form.tbltask.Active()) return;
  coreui::TBomUtils::LoadProcessTasks(workCentre, processId, form.tbltask);
  form.tbltask.First();
}

// Both kinds of sequence take the same path and differ in the lookup window, its caption and
// whether tasks are loaded.
bool TGarageJr::AddProcessSequence(coreui::TfrmJobsBase& form, bool subcontract) {
  coreui::TFrmPopDrpWCProcs* lookup =
      subcontract ? static_cast<coreui::TFrmPopDrpWCProcs*>(
                        ObjMgr().GetObject<coreui::TFrmPopDrpSubPrcCtgy>(TGrgJrObjType::gjoSubProcess))
                  : ObjMgr().GetObject<coreui::TFrmPopDrpWCPrcCtgy>(TGrgJrObjType::gjoWcProcess);
  // The lookup window is kept between uses, so the search left from last time is removed.
  lookup->ClearSearch();
  lookup->SetCaption(subcontract ? "Subcontractor Process Selection" : "Work Center Process Selection");
  // Cancelling, or confirming without a process, leaves before Append, so the routing table is
  // untouched.
  if (lookup->Popup() != ui::mrOk || lookup->GetProcessId().empty()) return false;
  const std::string processId = lookup->GetProcessId(), workCentre = lookup->GetWorkCenterName();
  // The name is settled before the new row is appended, because it depends on the sequences
  // already stored.
  const std::string name = NewSequenceName(form, processId);
  form.tblstage.Append();
  lookup->CopyToRoutingRow(form.tblstage, name);
  AfterSequenceAdded(form, workCentre, processId, !subcontract);
  return true;
}

bool TGarageJr::AddWorkCentreProcessSequence(coreui::TfrmJobsBase& form) { return AddProcessSequence(form, false); }

bool TGarageJr::AddSubcontractProcessSequence(coreui::TfrmJobsBase& form) { return AddProcessSequence(form, true); }

bool TGarageJr::GenerateRouting(coreui::TfrmJobsBase& form) {
  auto* generator = ObjMgr().GetObject<bom::TFrmRoutingGen>(TGrgJrObjType::gjoRoutingGen);
  generator->ResetAndLoad();
  if (generator->ShowModal() != ui::mrOk) return false;
  db::TMemData& rows = generator->dxStages;
  if (!rows.Active() || rows.IsEmpty()) return false;
  const std::string jobNo = JobNoOf(form);
  std::vector<std::string> processIds;
  // The rows are walked twice: first to collect the processes so that all names can be worked out
  // together, then to add the sequences.
  for (rows.First(); !rows.Eof(); rows.Next()) processIds.push_back(rows.FieldByName("PROCESS_ID").AsString());
  const std::vector<std::string> names =
      GeneratedSequenceNames(jobNo, processIds, core::TBomSettingsObj::GetCurrent().SequenceStyle());
  db::TTable& stage = form.tblstage;
  // Counts rows in step with the second walk, so names[i] belongs to the i-th generated row. Both
  // walks must visit the same rows in the same order.
  size_t i = 0;
  for (rows.First(); !rows.Eof(); rows.Next(), ++i) {
    auto row = [&rows](const char* column) { return rows.FieldByName(column).Value(); };
    auto set = [&](const char* column, const base::Variant& value) {
      // Columns are set by name where the table has them, so a column the form's table lacks does
      // not stop the run.
      core::SetFieldValueIfExists(stage, column, value);
    };
    stage.Append();
    set("STAGE", names[i]);
    // These columns are copied as they are, blanks included; the numeric ones below get a default,
    // for example a blank UTILIZATION becomes 1.0.
    for (const char* column : {"WORKCENTERNAME", "ISOUTSIDE", "PROCESS_ID", "MACHINESID", "SUPPNAME"}) set(column, row(column));
    set("DESCRIPT", row("PROCESS_DESCR"));
    set("SETUPHOURS", Or(row("SETUPHOURS"), 0.0));
    set("PARTSHOUR", Or(row("PARTSHOUR"), 0.0));
    set("UTILIZATION", Or(row("UTILIZATION"), 1.0));
    set("BACKFLUSH", Or(row("BACKFLUSH"), "T"));
    set("QTYDAYS", Or(row("QTYDAYS"), 0.0));
    set("SUPPPRICE", Or(row("SUPPPRICE"), 0.0));
    set("SUPPUOM", Or(row("SUPPUOM"), ""));
    // A multiplier of 0 or less is none, as when one sequence is added.
    set("SUPPMULTIPLIER", rows.FieldByName("SUPPMULTIPLIER").AsFloat() > 0 ? row("SUPPMULTIPLIER") : base::Variant(1.0));
    set("COST", Or(row("COST"), 0.0));
    set("LEADTIME", Or(row("LEADTIME"), 0.0));
    // The generator may offer no field for a kind of note; the sequence then keeps its own value
    // in that column.
    if (db::TField* notes = generator->GetTravelNotesField()) set("NOTES", notes->Value());
    if (db::TField* notes = generator->GetPONotesField()) set("PONOTES", notes->Value());
    // The sequence is posted before its process tasks are loaded, so the tasks follow a stored
    // row.
    stage.Post();
    if (form.tbltask.Active())
      coreui::TBomUtils::LoadProcessTasks(rows.FieldByName("WORKCENTERNAME").AsString(),
                                          rows.FieldByName("PROCESS_ID").AsString(), form.tbltask);
  }
  core::PostIfEditing(stage);
  if (form.tbltask.Active()) core::PostIfEditing(form.tbltask);
  return true;
}

bool TGarageJr::DeleteCurrentSequence(coreui::TfrmJobsBase& form) {
  if (!HasRows(form.tblstage)) return false;
  // The deletion changes detail lines directly in the database, so an edit pending in the form's
  // table is stored first.
  if (form.tblJobdet.Active()) core::PostIfEditing(form.tblJobdet);
  const bool done = DeleteSequence(form.tblstage.FieldByName("REFNO").AsFloat());
  if (!done) return false;
  // The rows were changed by SQL, which the open tables do not notice; lines, sequences and tasks
  // are each read again to show the result.
  RefreshKeeping(form.tblJobdet, "JOBDETNO");
  RefreshKeeping(form.tblstage, "REFNO");
  if (form.tbltask.Active()) RefreshKeeping(form.tbltask, "UNINO");
  return true;
}

bool TGarageJr::ReplaceSequence(coreui::TfrmJobsBase& form) {
  if (!HasRows(form.tblstage)) return false;
  // Null stands for a closed task table from here on, and the steps below skip the tasks in that
  // case.
  db::TDataSet* tasks = form.tbltask.Active() ? &form.tbltask : nullptr;
  bool swapped = false, outside = false;
  // The new process and its tasks are written together: a failure half-way leaves the old sequence whole.
  const bool written = RunInJobsTransaction("", [&] {
    swapped = coreui::SwapWorkCenterProcess(
                  form.tblstage, tasks, 1,
                  ObjMgr().GetObject<coreui::TFrmPopDrpSwpSubPrcCtgy>(TGrgJrObjType::gjoSwapSubProcess),
                  ObjMgr().GetObject<coreui::TFrmPopDrpSwpWCPrcCtgy>(TGrgJrObjType::gjoSwapWcProcess)) == 1;
    // Leaving here still ends the transaction normally: written is true and swapped false, so
    // nothing is refreshed and the method returns false.
    if (!swapped) return;
    // Read after the swap, so it describes the process now in the row.
    outside = base::Trim(form.tblstage.FieldByName("ISOUTSIDE").AsString()) == "T";
    const double refNo = form.tblstage.FieldByName("REFNO").AsFloat();
    if (tasks) core::PostIfEditing(*tasks);
    core::PostIfEditing(form.tblstage);
    if (outside) {
      // The line is posted before the unlinking updates JOBDETL by SQL, so a later post from the
      // form cannot bring the old values back.
      if (form.tblJobdet.Active()) core::PostIfEditing(form.tblJobdet);
      UnlinkReplacedSubcontractSequence(refNo);
    }
  });
  if (!written) {
    // The tables show the rows as the database keeps them again.
    core::CancelIfEditing(form.tblstage);
    if (tasks) core::CancelIfEditing(*tasks);
  }
  // A refresh is needed in two cases: after a failure, to drop values that were undone, and after
  // a swap, to show what was stored. A cancelled swap needs neither.
  if (!written || swapped) {
    RefreshKeeping(form.tblstage, "REFNO");
    if (tasks) RefreshKeeping(*tasks, "UNINO");
    if (outside) RefreshKeeping(form.tblJobdet, "JOBDETNO");
  }
  return written && swapped;
}

void TGarageJr::AddLineWithDefaultStage(coreui::TfrmJobsBase& form) {
  if (form.tblJobdet.Active()) core::PostIfEditing(form.tblJobdet);
  std::string stage, workCentre;
  // The default has to be found before Append, because the search posts a pending line and moves
  // the table's cursor, which would disturb a row just being added.
  const bool found = GetDefaultLineStage(form, stage, workCentre);
  form.tblJobdet.Append();
  if (found) form.tblJobdet.FieldByName("STAGEID").SetAsString(stage);
}

std::string TGarageJr::GetStageWorkCentre(coreui::TfrmJobsBase& form, const std::string& stage) {
  // A blank stage names no sequence, so no query is run for it.
  if (base::Trim(stage).empty()) return {};
  return core::RoutineFirstText("SELECT WORKCENTERNAME FROM STAGE WHERE JOBNO = :JOBNO AND STAGE = :STAGE",
                                {{"JOBNO", JobNoOf(form)}, {"STAGE", stage}});
}

void TGarageJr::GetSequenceLineInfo(coreui::TfrmJobsBase& form, std::string& sortNo, std::string& supplier,
                                    std::string& unit, double& unitCost) {
  sortNo.clear();
  supplier.clear();
  unit.clear();
  unitCost = 0;
  db::TTable& stage = form.tblstage;
  if (!stage.Active()) return;
  // A sequence still being inserted has no detail line to read. Supplier and cost come from the
  // row itself, the unit from the job's primary output, and the sort number is given as "0".
  if (stage.State() == db::TDataSetState::dsInsert) {
    sortNo = "0";
    supplier = base::Trim(stage.FieldByName("SUPPNAME").AsString());
    unitCost = stage.FieldByName("COST").AsFloat();
    unit = core::RoutineFirstText(
        "SELECT first 1 UNIT FROM JOBDETL WHERE JOBNO = :JOBNO AND INOUT = 'Output' AND PRIMOUT = 'T'",
        {{"JOBNO", JobNoOf(form)}});
  } else {
    if (stage.IsEmpty()) return;
    // A stored sequence and its detail line share one number: the sequence's REFNO is the line's
    // JOBDETNO. Without such a line the outputs stay empty and the cost 0.
    auto line = core::OpenRoutineQuery("SELECT SORTNO, SUPPNAME, UNIT, UNITCOST FROM JOBDETL WHERE JOBDETNO = :REFNO",
                                       {{"REFNO", stage.FieldByName("REFNO").AsFloat()}});
    if (line->Eof()) return;
    sortNo = base::Trim(line->Fields(0).AsString());
    supplier = base::Trim(line->Fields(1).AsString());
    unit = line->Fields(2).AsString();
    unitCost = line->Fields(3).AsFloat();
    line->Close();
  }
  // The unit is cut to 8 characters, so "THOUSANDS" becomes "THOUSAND"; shorter units are
  // unchanged.
  unit = unit.substr(0, 8);
}

void TGarageJr::StagePageChanged(coreui::TfrmJobsBase& form) {
  const bool onStages = form.tnJobs->ActivePage() == form.tbsStage;
  // Other pages and windows may have changed the sequences, so they are read again on entering the
  // page, with the current one kept.
  if (onStages && form.tblstage.Active()) RefreshKeeping(form.tblstage, "REFNO");
  form.FraStageDetails1->SetEnabled(onStages && form.tblstage.Active());
  // The detail frame is given the table only while the page is in front; elsewhere it gets null
  // and so is not tied to the sequences.
  if (auto* details = dynamic_cast<bom::TFraStageDtlsJob*>(form.FraStageDetails1))
    details->SetStageDataSet(onStages && form.tblstage.Active() ? &form.tblstage : nullptr);
  if (onStages) UpdateStageDeleteButton(form);
}

void TGarageJr::UpdateStageDeleteButton(coreui::TfrmJobsBase& form) {
  // The button is set here only while the sequence grid has the focus; in other cases its state is
  // left as it was.
  if (form.tnJobs->ActivePage() != form.tbsStage || !form.dxDBGstage->Focused()) return;
  // A sequence whose hours type the frame holds fixed has labour posted against it.
  auto* details = dynamic_cast<bom::TFraStageDtlsJob*>(form.FraStageDetails1);
  // A frame of another type cannot tell about labor, so that condition is then left out. The
  // others still apply: the frame enabled, a sequence present and no insert in progress.
  form.bbnDelete->SetEnabled(form.FraStageDetails1->Enabled() && (!details || details->CanChangeHoursType()) &&
                             HasRows(form.tblstage) && form.tblstage.State() != db::TDataSetState::dsInsert);
}

bool TGarageJr::CurrentSequenceHasLabor(coreui::TfrmJobsBase& form) {
  return HasRows(form.tblstage) && SequenceHasLabor(form.tblstage.FieldByName("REFNO").AsFloat());
}

bool TGarageJr::SequenceHasLabor(double refNo) {
  return core::RoutineHasRow("select first 1 UNIID from LABORENTRY where REFNO = :REFNO", {{"REFNO", refNo}});
}

// What blocks a change depends on the kind of sequence: posted labor for an inside one, received
// quantities or a linked purchase order line for an outside one. A REFNO that finds no sequence
// returns false without a message.
bool TGarageJr::CanDeleteOrReplaceSequence(double refNo) {
  auto stage = core::OpenRoutineQuery(
      "select ISOUTSIDE, coalesce(COMPQTY, 0), coalesce(SCRAPQTY, 0) from STAGE where REFNO = :REFNO",
      {{"REFNO", refNo}});
  if (stage->Eof()) return false;
  const bool outside = base::Trim(stage->Fields(0).AsString()) == "T";
  // Scrap counts as received too: 0 completed and 2 scrapped still blocks the change.
  const bool received = stage->Fields(1).AsFloat() != 0 || stage->Fields(2).AsFloat() != 0;
  stage->Close();
  if (!outside) {
    if (!SequenceHasLabor(refNo)) return true;
    ui::WarningBox("This Sequence has labor transactions and cannot be deleted or replaced.");
    return false;
  }
  if (received) {
    ui::WarningBox("This Sequence has had quantities received and cannot be deleted or replaced.");
    return false;
  }
  const std::string poNum =
      core::RoutineFirstText("select first 1 PONUM from PODETL where JOBDETNO = :REFNO", {{"REFNO", refNo}});
  // An empty number may mean no purchase order line or a line whose PONUM is blank. The second
  // query tells them apart, since even an unnumbered line blocks the change.
  if (poNum.empty() &&
      !core::RoutineHasRow("select first 1 UNIQU_ from PODETL where JOBDETNO = :REFNO", {{"REFNO", refNo}}))
    return true;
  ui::WarningBox("This subcontract sequence has a linked PO detail line (PO No. " + poNum +
       "), and cannot be deleted or replaced.  Delete the PO detail line first, and then you will be able to "
       "delete or replace the routing sequence.");
  return false;
}

bool TGarageJr::DeleteSequence(double refNo) {
  if (ui::MessageDlg("Are you sure you want to delete the current Sequence all and associated Tasks?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  // Job, name and work center are read up front, because they are needed by statements that run
  // while the sequence is being deleted and after it has gone.
  auto stage = core::OpenRoutineQuery("select JOBNO, STAGE, WORKCENTERNAME from STAGE where REFNO = :REFNO",
                                      {{"REFNO", refNo}});
  if (stage->Eof()) return false;
  const std::string jobNo = base::Trim(stage->Fields(0).AsString());
  const std::string name = base::Trim(stage->Fields(1).AsString());
  const std::string workCentre = stage->Fields(2).AsString();
  stage->Close();
  const bool done = RunInJobsTransaction("", [&] {
    // The same rows go as when the order form deletes the sequence: its cost rows and a subcontract line.
    core::DeleteStageCostAndSubconLine(refNo, workCentre);
    core::ExecRoutineSql("delete from TASK where REFNO = :REFNO", {{"REFNO", refNo}});
    // Detail lines point to a sequence by job and name, not by REFNO. They survive the deletion
    // and merely lose their stage.
    if (!name.empty())
      core::ExecRoutineSql("update JOBDETL set STAGEID = null where JOBNO = :JOBNO and STAGEID = :STAGE",
                           {{"JOBNO", jobNo}, {"STAGE", name}});
    // The sequence goes last, after the rows that refer to it have been deleted or cleared.
    core::ExecRoutineSql("delete from STAGE where REFNO = :REFNO", {{"REFNO", refNo}});
  });
  // The statuses depend on which sequences remain, so they are worked out again only when the
  // deletion has succeeded.
  if (done) TSeqStatusUtils::RecalcJobSequenceStatuses(jobNo);
  return done;
}

// In the caller's transaction: the replace commits or undoes it with the sequence.
void TGarageJr::UnlinkReplacedSubcontractSequence(double refNo) {
  // The detail line itself stays and only loses its PONAME. The purchase order lines stay as well,
  // but no longer point to the line, the job or the stage.
  core::ExecRoutineSql("update JOBDETL set PONAME = '' where JOBDETNO = :REFNO", {{"REFNO", refNo}});
  core::ExecRoutineSql("update PODETL set JOBDETNO = NULL, JOBNO = NULL, STAGE = '' where JOBDETNO = :REFNO",
                       {{"REFNO", refNo}});
}

// Returns one name for each process, in the same order, which GenerateRouting relies on when it
// indexes the result. Without processes the result is empty.
std::vector<std::string> TGarageJr::GeneratedSequenceNames(const std::string& jobNo,
                                                           const std::vector<std::string>& processIds,
                                                           bool prefixNaming) {
  auto stages = core::OpenRoutineQuery("select STAGE from STAGE where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  std::vector<std::string> names;
  if (prefixNaming) {
    int n = coreui::TBomUtils::MaxStageSequencePrefix(*stages);
    // The new rows are not stored yet, so each number is derived from the previous one and not
    // from the query; the assignment inside the call carries it to the next round.
    for (const std::string& process : processIds)
      names.push_back(coreui::TBomUtils::FormatSequenceStage(n = coreui::TBomUtils::NextSequenceNumber(n), process));
  } else {
    // In this style the process does not appear in the name. The scan supplies the starting number
    // and the width to which every new number is padded with zeros.
    int number = 0, width = 0;
    coreui::TBomUtils::ScanStageNumbers(*stages, number, width);
    for (size_t i = 0; i < processIds.size(); ++i)
      names.push_back(coreui::TBomUtils::ZeroPadNumber(number = coreui::TBomUtils::NextTensNumber(number), width));
  }
  stages->Close();
  return names;
}

// ---- Speed entry

namespace {

struct TModeWords {
  const char* word;
  const char* lower;
};
// Mode 1 is a job and 2 a quote; any other value is worded as a sales order.
TModeWords WordsOf(int mode) {
  if (mode == 1) return {"Job", "job"};
  if (mode == 2) return {"Quote", "quote"};
  return {"SO", "SO"};
}

double Round2(double v) { return core::MathUtils().Round2(v); }
double RoundPrice(double v) { return core::GetDecimalSettings().RoundUnitPrice(v); }
// Blankness is judged on the trimmed text, but a text that is not blank is kept with its spaces.
base::Variant BlankAsNull(const std::string& text) {
  return base::Trim(text).empty() ? base::Variant::Null() : base::Variant(text);
}

}  // namespace

// Failures end in a message box and false, including errors raised while loading, so callers need
// no handling of their own. The prefix is for the second check, when the user has already entered
// lines and must learn why they cannot be posted.
bool TGarageJr::SpeedEnterValidateJob(int mode, const std::string& number, bool withPrefix) {
  const TModeWords words = WordsOf(mode);
  const std::string prefix = withPrefix ? std::string("The ") + words.word +
                                              " has been changed (perhaps by another user), and new detail lines can "
                                              "no longer be added to it: \n\n"
                                        : std::string();
  try {
    TSpeedEntryJobInfoRec header;
    LoadSpeedEntryJobRec(mode, number, header);
    // One message covers both causes, because the load joins the job to its operations and finds
    // nothing if either is missing.
    if (!header.found) {
      ui::MessageDlg(prefix + words.word + " number " + number + " was not found, or had a missing Operations record.",
                     ui::TMsgDlgType::mtError, ui::mbOK);
      return false;
    }
    // The operation status is compared exactly as stored apart from trimming, while the job status
    // below was put in capitals when loaded.
    if (header.operationStatus == "Completed") {
      ui::MessageDlg(
          prefix + "The Operations record status for " + words.lower + " number " + number + " was 'Completed'.",
          ui::TMsgDlgType::mtError, ui::mbOK);
      return false;
    }
    if (header.jobStats == "FINISHED" || header.jobStats == "CLOSED") {
      if (mode == 0)
        ui::MessageDlg(prefix +
                           "You cannot create a new line when the SO status is FINISHED or CLOSED. To be able to "
                           "create a new line, change the SO status to ORDERED.",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
      else if (mode == 1)
        ui::MessageDlg(prefix +
                           "You cannot create a new line when the job status is FINISHED or CLOSED.  To be able to "
                           "create a new line, change the job status to RELEASED.",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An error occurred in SpeedEnterValidateJob.\n") + e.what(), ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return false;
  }
}

void TGarageJr::LoadSpeedEntryJobRec(int mode, const std::string& number, TSpeedEntryJobInfoRec& header) {
  // The record is reset before the query, so a caller reusing one gets found as false and no old
  // values when the job does not exist.
  header = TSpeedEntryJobInfoRec{};
  header.mode = mode;
  try {
    // The row with the lowest SQUENCES supplies the operation, and that is the operation the new
    // lines will belong to.
    auto q = core::OpenRoutineQuery(
        "select first 1 j.JOBNO, j.JOBTYPE, j.JOBSTATS, o.UNIID, o.STATUS, j.CUSTNAME, j.NEEDDATE, j.FCURRENCY, "
        "j.CURRATE, j.SCUSTNAME, j.TAXACTC, j.PRICECODE, j.DISCCODE, j.CUSTDISC, j.CUSTDELNAME, j.CONTRACT "
        "from JOBS j join OPERATIONS o on o.JOBNO = j.JOBNO where j.JOBNO = :JOBNO order by o.SQUENCES",
        {{"JOBNO", number}});
    if (q->Eof()) return;
    auto text = [&](const char* column) { return base::Trim(q->FieldByName(column).AsString()); };
    header.found = true;
    header.jobNo = text("JOBNO");
    header.jobType = text("JOBTYPE");
    header.jobStats = base::UpperCase(text("JOBSTATS"));
    header.operationId = q->FieldByName("UNIID").AsFloat();
    header.operationStatus = text("STATUS");
    header.custName = text("CUSTNAME");
    if (!q->FieldByName("NEEDDATE").IsNull()) header.needDate = base::DateOf(q->FieldByName("NEEDDATE").AsDateTime());
    header.curCode = text("FCURRENCY");
    header.curRate = q->FieldByName("CURRATE").AsFloat();
    header.sCustName = text("SCUSTNAME");
    header.taxCode = text("TAXACTC");
    header.priceCode = text("PRICECODE");
    header.discCode = text("DISCCODE");
    header.custDisc = q->FieldByName("CUSTDISC").AsFloat();
    header.custDelName = text("CUSTDELNAME");
    header.contract = text("CONTRACT");
    q->Close();
    if (header.curCode.empty()) header.curCode = core::TFXUtils::GetDefaultCurrencyCode();
    // A rate of 0 would turn every foreign price into 0; with 1 the foreign price equals the local
    // one.
    if (header.curRate == 0) header.curRate = 1;
    if (mode != 1) {
      const std::string lead =
          core::RoutineFirstText("select LEADID from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", header.custName}});
      // Asked separately because an empty LEADID does not tell whether the customer is missing or
      // merely has none.
      const bool isCustomer =
          core::RoutineHasRow("select CUSTNAME from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", header.custName}});
      if (isCustomer) {
        header.pricingCustomer = header.custName;
        // Prices follow the delivery customer only if the customer is set to "DelPricing" and the
        // delivery name is itself in CUST. Otherwise the ordering customer's prices apply; an
        // unknown customer leaves the field empty and the item's own price is used later.
        if (lead == "DelPricing" && core::RoutineHasRow("select CUSTNAME from CUST where CUSTNAME = :CUSTNAME",
                                                        {{"CUSTNAME", header.custDelName}}))
          header.pricingCustomer = header.custDelName;
      }
    }
  } catch (const std::exception& e) {
    // Each level adds the name of the step that failed, so the final message shows where the error
    // arose.
    throw base::Exception(std::string("An error occurred in LoadSpeedEntryJobRec.\n") + e.what());
  }
}

std::unique_ptr<db::TQuery> TGarageJr::LoadSpeedEntryItemRec(const std::string& itemCode) {
  try {
    // The open query is returned, so the caller checks for a row and closes it. The left join
    // keeps an item whose category is missing; only its CATTYPE is then empty.
    return core::OpenRoutineQuery(
        "select i.DESCRIPT, i.UOM, i.PRICE, i.COST, i.NOTE, i.FIXLEN, i.FIXWID, i.DIMCONV, i.FIXCON, i.TAXGRP, "
        "i.WARRCODE, c.CATTYPE from ITEM i left join ICATEG c on c.CATEGORY = i.CATEGORY where i.ITEMCODE = :ITEM",
        {{"ITEM", itemCode}});
  } catch (const std::exception& e) {
    throw base::Exception(std::string("An error occurred in LoadSpeedEntryItemRec.\n") + e.what());
  }
}

double TGarageJr::GetNextJobDetlSortNo(double operationId) {
  try {
    const base::Variant highest = core::RoutineFirstValue(
        "select max(SORTNO) from JOBDETL where OPERUNIID = :OPERUNIID", {{"OPERUNIID", operationId}});
    // An operation without lines starts at 10 and a highest number of 30 gives 40. Steps of ten
    // leave room to place a line between two others.
    return highest.IsNullOrEmpty() ? 10 : highest.AsFloat() + 10;
  } catch (const std::exception& e) {
    throw base::Exception(std::string("An error occurred in GarageJr.GetNextJobDetlSortNo.\n") + e.what());
  }
}

bool TGarageJr::PostSpeedEntryLines(int mode, const std::string& number, const std::vector<TSpeedEntry>& entries,
                                    const std::function<void(int done)>& onLine) {
  // The job is checked again here because it may have been finished, closed or deleted while the
  // user was entering items.
  if (entries.empty() || !SpeedEnterValidateJob(mode, number, true)) return false;
  TSpeedEntryJobInfoRec header;
  LoadSpeedEntryJobRec(mode, number, header);
  const bool marginOnPrice = core::TSetupUtils::GetMargin() != "F";
  const double purchaseTaxRate = core::GetDefaultPurchaseTaxRate();
  // All entries share one transaction, so an error in the fifth line also undoes the four before
  // it.
  return RunInJobsTransaction(
      mode == 1 ? "An error occurred in SpeedEnter." : "An error occurred in SpeedEnterSO.", [&] {
        // The call with 0 says that the checks have passed and posting begins; PostWithProgress
        // opens its window on it.
        if (onLine) onLine(0);
        auto postLine = [&](const TSpeedEntry& entry) {
          auto item = LoadSpeedEntryItemRec(entry.itemCode);
          if (item->Eof()) return;  // an unknown code is skipped
          auto f = [&](const char* column) -> db::TField& { return item->FieldByName(column); };
          // The cost is rounded before the purchase tax is taken from it. That rate is a fraction:
          // 4 pieces at 2.50 give 10.00, and a rate of 0.1 gives a POTAX of 1.00.
          const double cost = f("COST").AsFloat(), q = entry.quantity, extCost = Round2(cost * q);
          const base::TDateTime now = core::GetServerTimestamp();
          // Kept in a variable because the audit entry further down must name the same line as the
          // insert.
          const double lineNo = core::GetNextUniqueRefNo();
          core::TSqlParams values = {{"JOBNO", header.jobNo},
                                     {"REFID", entry.itemCode},
                                     {"DESCRIPT", f("DESCRIPT").AsString()},
                                     {"UNITCOST", cost},
                                     {"QTY", q},
                                     {"UNIT", f("UOM").AsString()},
                                     {"EXTCOST", extCost},
                                     {"POTAX", Round2(purchaseTaxRate * extCost)},
                                     {"JOBDETNO", lineNo},
                                     {"OPERUNIID", header.operationId},
                                     {"SORTNO", GetNextJobDetlSortNo(header.operationId)},
                                     {"CURCODE", header.curCode},
                                     {"CURRATE", header.curRate},
                                     {"UNAMESID", core::CurrentUserNum()},
                                     {"CREATETIME", now},
                                     {"CREATEDATE", base::DateOf(now)}};
          std::string columns =
              "JOBNO, REFID, DESCRIPT, UNITCOST, QTY, UNIT, EXTCOST, POTAX, JOBDETNO, OPERUNIID, SORTNO, CURCODE, "
              "CURRATE, "
              "JOBDETL_UNAMESID, JOBDETL_CREATETIME, JOBDETL_CREATEDATE, LINETYPE, TYPES, INOUT, ACTQTY, SHIPQTY, "
              "SUBCON_SERV_ELIGIBLE, JOBDETL_SOURCE, QLENGTH, QWIDTH, QTYISS, COSTRATIO, BOMDNO";
          // Matched with the column list by position, so both must change together. Some parameter
          // names are shorter than their columns, such as UNAMESID for JOBDETL_UNAMESID, and the
          // fixed values at the end need no entry in the values.
          std::string params =
              ":JOBNO, :REFID, :DESCRIPT, :UNITCOST, :QTY, :UNIT, :EXTCOST, :POTAX, :JOBDETNO, :OPERUNIID, :SORTNO, "
              ":CURCODE, :CURRATE, :UNAMESID, :CREATETIME, :CREATEDATE, 'Stock', 'Stock', 'Input', 0, 0, 'F', 0, 0, 0, "
              "0, 0, 0";
          // Extends columns, parameters and values in one step so that they cannot drift apart.
          // The column must not be in the starting list already, or the insert would name it
          // twice.
          auto add = [&](const char* column, base::Variant value) {
            columns += std::string(", ") + column;
            params += std::string(", :") + column;
            values.emplace_back(column, std::move(value));
          };
          // A job's input line keeps its stage and carries cost but no selling price, so the
          // price, tax and margin columns are filled with 0. The other modes work out prices, tax
          // and dates instead.
          if (mode == 1) {
            for (const char* zero : {"UNITPRCE", "OLDPRICE", "DISCOUNTPRICE", "EXTPRICE", "TAX", "FXUNITPRCE", "FXTAX",
                                     "FXEXTPRICE", "MARGIN", "FLENGTH", "FWIDTH", "CFACTOR"})
              add(zero, 0.0);
            add("STAGEID", entry.stage);
            add("CONSTANT", 1.0);
            add("USDF4", "T");
            add("ISPHANTOM", "F");
            add("PRIMOUT", "F");
            for (const char* empty :
                 {"BILLCUST", "PONAME", "SUPPNAME", "REFCODE", "ORDERTYPE", "WARRCODE", "USDF3", "ITEMGRP"})
              add(empty, "");
          } else {
            core::TTaxInfo tax;
            core::TTaxObj::GetSalesLineTaxInfo(header.sCustName, header.taxCode, tax, core::tlkStock, entry.itemCode);
            double list = 0, unit = 0;
            // Under "SpecialPricing" the lookup is skipped, so unit and list price stay 0 and the
            // line is posted without a price.
            if (header.contract != "SpecialPricing") {
              if (!header.pricingCustomer.empty()) {
                unit = TJobUtils::GetStockLinePrice(header.pricingCustomer, entry.itemCode, list, q, header.custDisc,
                                                    header.discCode, header.priceCode, "");
              } else {
                // Without a pricing customer the item's price serves as both list and unit price,
                // which makes the discount 0.
                list = unit = RoundPrice(f("PRICE").AsFloat());
              }
            }
            // The unit price is rounded before it is multiplied, so the line total agrees with the
            // price shown. With two decimals, 1.234 becomes 1.23 and 100 pieces come to 123.00,
            // not 123.40. The foreign total is likewise built from the rounded foreign price.
            unit = RoundPrice(unit);
            list = RoundPrice(list);
            const double fxUnit = RoundPrice(unit * header.curRate);
            const double extPrice = Round2(unit * q), fxExtPrice = Round2(fxUnit * q);
            add("BILLCUST", header.custName);
            add("UNITPRCE", unit);
            add("OLDPRICE", list);
            add("FXUNITPRCE", fxUnit);
            // List 80 and unit 60 give 25.00 percent. The small deduction pushes an exact half
            // down: list 800 and unit 703 give 12.125, which becomes 12.12499 and is stored as
            // 12.12. A list price equal to 0 would mean dividing by zero, so the discount is then
            // 0.
            add("DISCOUNTPRICE", core::GetDecimalSettings().CompareUnitPrices(list, 0) != 0
                                     ? Round2((1 - unit / list) * 100 - 0.00001)
                                     : 0.0);
            add("EXTPRICE", extPrice);
            add("FXEXTPRICE", fxExtPrice);
            // The sales tax rate is a percentage, unlike the purchase tax rate above: 10 on 200.00
            // gives 20.00. The foreign tax is taken from the foreign total and not converted from
            // this one.
            add("TAX", Round2(tax.Rate / 100 * extPrice));
            add("FXTAX", Round2(tax.Rate / 100 * fxExtPrice));
            add("TAXACTC", tax.Code);
            add("TAXORIGIN_ID", tax.Origin);
            add("NOTES", BlankAsNull(f("NOTE").AsString()));
            // The setup decides whether profit is measured against price or cost; any setting
            // other than "F" means against the price.
            add("MARGIN",
                marginOnPrice ? TJobUtils::CalcMarginOnPrice(unit, cost) : TJobUtils::CalcMarkupOnCost(unit, cost));
            add("PONAME", base::Trim(f("CATTYPE").AsString()) == "LOANFROMSUPP" ? "Consignment" : "");
            add("FLENGTH", f("FIXLEN").AsFloat());
            add("FWIDTH", f("FIXWID").AsFloat());
            add("CFACTOR", f("DIMCONV").AsFloat());
            add("CONSTANT", f("FIXCON").AsFloat());
            add("WARRCODE", f("WARRCODE").AsString());
            add("ITEMGRP", f("TAXGRP").AsString());
            for (const char* empty :
                 {"STAGEID", "SUPPNAME", "REFCODE", "ORDERTYPE", "USDF3", "USDF4", "ISPHANTOM", "PRIMOUT"})
              add(empty, "");
            TSODetlDateInfo date;
            // The rule gets the order's date as the requested one, and its result serves as both
            // the required and the expected ship date of the new line.
            TJobUtils::GetSODetlReqDate(entry.itemCode, false, date, header.needDate);
            add("REQDATE", date.resultDate);
            add("JOBDETL_EXPECTED_SHIP_DATE", date.resultDate);
            if (date.requestKept)
              core::TJobDetlAudit::LogEarlyReqDate(header.jobNo, lineNo, date.resultDate, date.earliestDate);
          }
          item->Close();
          try {
            core::ExecRoutineSql("insert into JOBDETL (" + columns + ") values (" + params + ")", values);
          } catch (const std::exception& e) {
            // The item code is added so the user can tell which entry failed; throwing again makes
            // the transaction undo the whole batch.
            throw base::Exception("An error occurred in InsertJobDetlRec Item ID: " + entry.itemCode + ".\n" +
                                  e.what());
          }
        };
        int done = 0;
        for (const TSpeedEntry& entry : entries) {
          postLine(entry);
          // Entries skipped for an unknown code count as well, so the progress still reaches the
          // number of entries.
          if (onLine) onLine(++done);
        }
      });
}

namespace {

// The rows the user left in the window's "Selected Items"; none unless it ended with OK.
std::vector<TSpeedEntry> TakeEntries(items::TFrmSpeedEntItem& window, bool withStage) {
  // The rows are copied out because the callers free the window straight afterwards.
  std::vector<TSpeedEntry> entries;
  if (window.ShowModal() != ui::mrOk || !window.dxEntries.Active()) return entries;
  for (window.dxEntries.First(); !window.dxEntries.Eof(); window.dxEntries.Next())
    entries.push_back({window.dxEntries.FieldByName("ITEMCD").AsString(),
                       withStage ? window.dxEntries.FieldByName("STAGEID").AsString() : std::string(),
                       window.dxEntries.FieldByName("QTY").AsFloat()});
  return entries;
}

}  // namespace

bool TGarageJr::SpeedEnter(int mode, const std::string& number) {
  if (!SpeedEnterValidateJob(mode, number, false)) return false;
  TSpeedEntryJobInfoRec header;
  try {
    LoadSpeedEntryJobRec(mode, number, header);
  } catch (const std::exception& e) {
    // The record only has to carry the mode and number onward, which are filled in below;
    // PostSpeedEntryLines loads the job's details afresh.
    ui::MessageDlg(std::string("An error occurred in SpeedEnter.\n") + e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  header.mode = mode;
  if (header.jobNo.empty()) header.jobNo = number;
  // Loaded before posting, which rounds and compares unit prices by these settings.
  core::LoadDecimalSettings();
  return mode == 1 ? SpeedEnterJob(header) : SpeedEnterSO(header);
}

bool TGarageJr::SpeedEnterSO(const TSpeedEntryJobInfoRec& header) {
  auto* window = ui::Create<items::TFrmSpeedEntItemSO>(&ui::Application());
  // Sales order entries are taken without a stage, which the insert for them leaves blank.
  const std::vector<TSpeedEntry> entries = TakeEntries(*window, false);
  window->Free();
  return !entries.empty() && PostWithProgress(header, entries);
}

bool TGarageJr::SpeedEnterJob(const TSpeedEntryJobInfoRec& header) {
  auto* window = ui::Create<items::TFrmSpeedEntItemJob>(&ui::Application());
  std::string stage, workCentre;
  coreui::TfrmJobsBase* form = coreui::JobsForm();
  // The stages are loaded into the window in any case, as that call comes first. A default is
  // offered only if the job has stages, the jobs form is open and a stage is found there;
  // otherwise both texts are cleared, so no half-filled pair remains.
  if (window->LoadJobStages(header.jobNo) == 0 || !form || !GetDefaultLineStage(*form, stage, workCentre))
    stage.clear(), workCentre.clear();
  window->SetStageId(stage);
  window->SetStageWorkCentre(workCentre);
  const std::vector<TSpeedEntry> entries = TakeEntries(*window, true);
  window->Free();
  return !entries.empty() && PostWithProgress(header, entries);
}

bool TGarageJr::PostWithProgress(const TSpeedEntryJobInfoRec& header, const std::vector<TSpeedEntry>& entries) {
  if (!progress_) progress_ = ui::Create<coreui::TfrmProgressBar>(&ui::Application());
  coreui::TfrmJobsBase* form = coreui::JobsForm();
  const int count = static_cast<int>(entries.size());
  // Stays false if the second check refuses the job. The progress window was then not shown nor
  // the form disabled, and there is nothing to restore.
  bool begun = false;
  const bool posted = PostSpeedEntryLines(header.mode, header.jobNo, entries, [&](int done) {
    if (done == 0) {
      begun = true;
      progress_->Reset();
      progress_->Show();
      // The form is disabled while the lines are written, so the user cannot change the job in the
      // meantime.
      if (form) form->SetEnabled(false);
      UpdateProgress(0, 0, 100, "Posting new detail lines ...");
    } else {
      // With five entries the bar runs from 1 to 5 on a scale of 0 to 5; the opening call used 0
      // to 100 just to show an empty bar.
      UpdateProgress(done, 0, count, "Posting new detail lines ...");
    }
  });
  // Reached as well when a line failed: the message box of the failure has been shown by then.
  if (begun) {
    UpdateProgress(count, 0, count, "Posting new detail lines is complete.");
    progress_->Hide();
    if (form) form->SetEnabled(true);
  }
  return posted;
}

void TGarageJr::UpdateProgress(int position, int minimum, int maximum, const std::string& message) {
  if (!progress_) progress_ = ui::Create<coreui::TfrmProgressBar>(&ui::Application());
  // Updates pass through one shared throttle instead of going to the window directly, since a long
  // batch reports after every line.
  throttle_.Update(*progress_, position, minimum, maximum, message);
}

}  // namespace jobs
