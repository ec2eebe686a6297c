// The actions of the editor's Routing tab: sequences from a work-centre or subcontract process or from the
// routing generator, a sequence's process replaced, the routing renumbered, tasks from templates, and the
// revision's job-days and routing-costs inquiries.
#include <stdexcept>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/routing/job_task.h"
#include "areas/bom/routing/routing_costs_inq.h"
#include "areas/bom/routing/routing_gen.h"
#include "areas/bom/routing/stage_details.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

using L = TBomLevel;
using T = TBomFrmObjType;

// Each slot is tied to the window class it holds. The GetObject calls below name a slot and a
// class together, so a class changed here must be changed there too. The base constructor gets the
// last slot, so a slot added after it must replace it there.
TBomFrmObjMgr::TBomFrmObjMgr() : coreui::TObjectMgr(T::bftPpDrpSwapSubPrc) {
  SetSlotClass(static_cast<int>(T::bftPpDrpWcPrc), &coreui::SlotClassOf<coreui::TFrmPopDrpWCPrcCtgy>());
  SetSlotClass(static_cast<int>(T::bftPpDrpSubPrc), &coreui::SlotClassOf<coreui::TFrmPopDrpSubPrcCtgy>());
  SetSlotClass(static_cast<int>(T::bftRoutGen), &coreui::SlotClassOf<TFrmRoutingGen>());
  SetSlotClass(static_cast<int>(T::bftPpDrpSwapWcPrc), &coreui::SlotClassOf<coreui::TFrmPopDrpSwpWCPrcCtgy>());
  SetSlotClass(static_cast<int>(T::bftPpDrpSwapSubPrc), &coreui::SlotClassOf<coreui::TFrmPopDrpSwpSubPrcCtgy>());
}

namespace {

// The grids of the module's active levels stop painting and the stage details let go of their source for a
// scope, whatever way it is left.
struct THoldRouting {
  // Only levels that have a grid are held, and each held grid is remembered, so that the
  // destructor ends exactly the updates begun here even if the active levels change meanwhile.
  THoldRouting(TfrmBOM &form, TDmBom &dm, TFraStageDtlsBom *details) : frame(details) {
    coreui::TBdtEnumer e(dm.ActiveLevels());
    while (e.MoveNext())
      if (ui::TDBGrid *g = form.Grids[static_cast<size_t>(e.Current())]) {
        g->BeginUpdate();
        grids.push_back(g);
      }
    if (frame) frame->dSrcStage.Enabled = false;
  }
  // The details get their source back before the grids paint again.
  ~THoldRouting() {
    if (frame) frame->dSrcStage.Enabled = true;
    for (ui::TDBGrid *g : grids) g->EndUpdate();
  }
  TFraStageDtlsBom *frame;
  std::vector<ui::TDBGrid *> grids;
};

// The unit of a subcontract sequence: the process's, else the revision's, else the bill's.
std::string SubconUom(TDmBom &dm, const std::string &processUom) {
  // Blanks count as no unit at every step. With a process unit of two spaces, a revision unit of
  // "KG" and a bill unit of "EA", the result is "KG". If all three are blank the result is empty.
  const std::string own = base::Trim(processUom);
  if (!own.empty()) return own;
  const std::string revision = base::Trim(dm.GetString(L::blMethod, "UOM"));
  return revision.empty() ? base::Trim(dm.GetString(L::blBom, "UOM")) : revision;
}

}  // namespace

void TfrmBOM::BuildRoutingActions() {
  // Made before the actions are bound, because the add, generate and replace handlers take their
  // windows from it.
  objMgr_ = std::make_unique<TBomFrmObjMgr>();
  auto run = [this](const char *name, std::function<void()> body) { RunOn(name, std::move(body)); };
  run("actBomStageAdd", [this] { ShowDropMenu("btnBomStageAdd"); });
  run("actBomStageRemove", [this] { ShowDropMenu("btnBomStageRemove"); });
  run("actBomStageAddWC", [this] { AddWorkCentreSequence(); });
  run("actBomStageAddSub", [this] { AddSubcontractSequence(); });
  run("actBomStageAddRoutGen", [this] { GenerateRouting(); });
  run("actBomStageSwap", [this] { ReplaceSequence(); });
  run("actBomStageResequence", [this] { ResequenceRouting(); });
  RevertOn("actBomStageCancel", L::blStage);
  RevertOn("actBomStageTaskCancel", L::blTask);
  Action("actJobDaysCalc").SetHint(" Job Days Inquiry");
  // The item, revision and quantity are read when the action runs, not when it is bound, so the
  // inquiry follows the bill then open.
  run("actJobDaysCalc", [this] { coreui::ShowJobDaysCalc(dm_->GetParentItemCode(), dm_->GetMethod(), InquiryQuantity()); });
  Action("actBomStageCostInq").SetHint("Routing Costs Inquiry");
  run("actBomStageCostInq", [this] {
    TFrmBomRoutingCostsInquiry::ShowRoutingCosts(dm_->GetParentItemCode(), dm_->GetMethod(), InquiryQuantity());
  });
  Action("actBomStageCancel").SetHint("Undo Changes to Routing");
  Action("actBomStageTaskCancel").SetHint("Undo Changes to Tasks");
  Action("actBomStageOutput").SetHint("Output Routing Grid");
  Action("actBomStageTaskOutput").SetHint("Output Tasks Grid");
  Action("actBomStageTaskDel").SetHint("Delete Task");

  // The routing's further buttons beside the add and remove menus, and the task tool bar.
  auto linked = [this](ui::TWinControl *parent, const std::string &name, const char *action, const std::string &caption,
                       int left, int width) { return ActionButton(parent, name, action, caption, left, width); };
  // The bar is found by its name, "pnlBar" plus the name of the tab, and used without a null test.
  // It must exist before this method runs, and renaming the tab's control between the two would
  // break the lookup.
  auto *stageBar = static_cast<ui::TPanel *>(FindComponent("pnlBar" + tbsStage->Name()));
  linked(stageBar, "btnBomStageCancel", "actBomStageCancel", "&Undo", 180, 84);
  linked(stageBar, "btnBomStageResequence", "actBomStageResequence", "Re&sequence", 268, 84);
  linked(stageBar, "btnBomStageOutput", "actBomStageOutput", "&Output", 356, 84);
  linked(stageBar, "btnJobDaysCalc", "actJobDaysCalc", "&Job Days", 444, 84);
  linked(stageBar, "btnBomStageCostInq", "actBomStageCostInq", "C&osts", 532, 84);
  // Unlike the routing's bar, the task bar is created here, under the same naming pattern.
  auto *taskBar = coreui::MakePanel(this, tbsStageTask, "pnlBar" + tbsStageTask->Name(), ui::TAlign::alTop, 32);
  linked(taskBar, "btnBomStageTaskAdd", "actBomStageTaskAdd", "Add", 4, 60);
  linked(taskBar, "btnBomStageTaskDel", "actBomStageTaskDel", "Delete", 68, 60);
  linked(taskBar, "btnBomStageTaskCancel", "actBomStageTaskCancel", "Undo", 132, 60);
  linked(taskBar, "btnBomStageTaskOutput", "actBomStageTaskOutput", "Output", 196, 60);
  // A plain button, not an action: it stays enabled whatever the task actions' state.
  btnTaskTempl = coreui::MakeButton(this, taskBar, "btnTaskTempl", "Add Task Template", "Add Task Template", 264, 3, 120);
  btnTaskTempl->OnClick = [this](ui::TComponent *) { AddTaskFromTemplate(); };
  // The task grid inserts and deletes rows from the keyboard, the routing grid does not.
  ui::TDBGrid *tasks = Grids[static_cast<size_t>(L::blTask)];
  tasks->AllowInserting = tasks->AllowDeleting = true;
  ui::TDBGrid *stages = Grids[static_cast<size_t>(L::blStage)];
  stages->AllowInserting = stages->AllowDeleting = false;
}

double TfrmBOM::InquiryQuantity() {
  // The inquiries cost a formula bill for one batch and any other bill for its standard cost
  // quantity.
  return dm_->GetBomType() == TBomType::bmtFormula ? dm_->GetBatchSize() : dm_->GetFloat(L::blBom, "STDCOSTQTY");
}

// A Batch bill carries the items per process down its routing: an empty routing takes the batch size, else
// the last in-house sequence as the grid shows it. Every other bill takes the process's own value.
double TfrmBOM::NewSequenceUtilization(double processUtilization) {
  if (dm_->GetBomType() != TBomType::bmtFormula) return processUtilization;
  db::TMemData &stages = dm_->GetDataSet(L::blStage);
  // There is no earlier sequence to carry a quantity from, so the batch size starts the chain.
  if (!stages.Active() || stages.IsEmpty()) return dm_->GetBatchSize();
  ui::TDBGrid *g = Grids[static_cast<size_t>(L::blStage)];
  // Both columns are needed: one to tell outside sequences, the other for the value. If the grid
  // lacks either, the process's own value is used.
  ui::TGridColumn *outside = g->ColumnByFieldName("ISOUTSIDE"), *utilization = g->ColumnByFieldName("UTILIZATION");
  if (!outside || !utilization) return processUtilization;
  int rows = 0;
  while (g->RowExists(rows)) ++rows;
  // Read from the bottom up, in the grid's own order, which may differ from the dataset's. With
  // rows of 500 in-house, 400 in-house and then a subcontract one, the last is skipped and the
  // result is 400. If every row is outside, the loop ends and the process's value is returned.
  for (int row = rows - 1; row >= 0; --row) {
    // A grid row with no data row behind it has no sequence to read.
    if (g->DataRowOf(row) < 0) continue;
    if (base::Trim(g->CellValue(row, outside).AsString()).rfind('T', 0) == 0) continue;
    return g->CellValue(row, utilization).AsFloat();
  }
  return processUtilization;
}

void TfrmBOM::AddWorkCentreSequence() {
  auto *pick = objMgr_->GetObject<coreui::TFrmPopDrpWCPrcCtgy>(T::bftPpDrpWcPrc);
  std::string workCentre, process;
  // The window opens inside the callback that fills the new row's values. Setting cancel there
  // gives up the append, so closing the window without OK leaves the routing as it was.
  const bool added = AppendLevelRow(L::blStage, [&](core::TFieldNameVals &values, bool &cancel) {
    pick->ClearSearch();
    pick->SetCaption(pick->GetKindCaption() + " Process Selection");
    if (pick->Popup() != ui::mrOk) {
      cancel = true;
      return;
    }
    workCentre = pick->GetWorkCenterName();
    process = pick->GetProcessId();
    // The sequence code depends on the process picked, so it can only be worked out after the
    // window closes.
    core::AddFieldNameValue(values, "STAGE", dm_->NextStageCode(process));
    core::AddFieldNameValue(values, "ISOUTSIDE", core::BoolToTFText(pick->IsSubcontract()));
    core::AddFieldNameValue(values, "DESCRIPT", pick->GetProcessDescr());
    core::AddFieldNameValue(values, "WORKCENTERNAME", workCentre);
    core::AddFieldNameValue(values, "PROCESS_ID", process);
    core::AddFieldNameValue(values, "MACHINESID", pick->GetMachineId());
    core::AddFieldNameValue(values, "SETUPHOURS", pick->GetSetupHours());
    core::AddFieldNameValue(values, "PARTSHOUR", pick->GetPartsPerHour());
    // For a formula bill this replaces the process's own utilization with the quantity carried
    // down the routing.
    core::AddFieldNameValue(values, "UTILIZATION", NewSequenceUtilization(pick->GetUtilization()));
    core::AddFieldNameValue(values, "BACKFLUSH", pick->GetBackflush());
    core::AddFieldNameValue(values, "QTYDAYS", pick->GetQueueDays());
    core::AddFieldNameValue(values, "NOTES", pick->GetTravellerNotes());
  });
  // The tasks below belong to the new sequence. After a cancelled append they would be loaded for
  // whichever sequence is current.
  if (!added) return;
  // Work centre and process are read back from the current routing row, which is the one just
  // appended.
  dm_->LoadProcessTasks(dm_->GetString(L::blStage, "WORKCENTERNAME"), dm_->GetString(L::blStage, "PROCESS_ID"));
  // The tasks came in after the append, so the pending levels are taken again to include them.
  pending_ = dm_->GetPendingLevels();
}

void TfrmBOM::AddSubcontractSequence() {
  auto *pick = objMgr_->GetObject<coreui::TFrmPopDrpSubPrcCtgy>(T::bftPpDrpSubPrc);
  // Works like the work-centre sequence, with supplier, price and lead time in place of machine
  // and hours. No process tasks are loaded afterwards, so the result of the append isn't needed.
  AppendLevelRow(L::blStage, [&](core::TFieldNameVals &values, bool &cancel) {
    pick->ClearSearch();
    pick->SetCaption(pick->GetKindCaption() + " Process Selection");
    if (pick->Popup() != ui::mrOk) {
      cancel = true;
      return;
    }
    const std::string process = pick->GetProcessId();
    core::AddFieldNameValue(values, "STAGE", dm_->NextStageCode(process));
    core::AddFieldNameValue(values, "ISOUTSIDE", core::BoolToTFText(pick->IsSubcontract()));
    core::AddFieldNameValue(values, "DESCRIPT", pick->GetProcessDescr());
    core::AddFieldNameValue(values, "WORKCENTERNAME", pick->GetWorkCenterName());
    core::AddFieldNameValue(values, "PROCESS_ID", process);
    core::AddFieldNameValue(values, "SUPPNAME", pick->GetSupplier());
    core::AddFieldNameValue(values, "SUPPPRICE", pick->GetPrice());
    core::AddFieldNameValue(values, "SUPPMULTIPLIER", pick->GetMultiplier());
    // A process without a unit of its own takes the revision's or the bill's.
    core::AddFieldNameValue(values, "SUPPUOM", SubconUom(*dm_, pick->GetUom()));
    core::AddFieldNameValue(values, "COST", pick->GetCost());
    core::AddFieldNameValue(values, "LEADTIME", pick->GetLeadTime());
    core::AddFieldNameValue(values, "NOTES", pick->GetTravellerNotes());
    core::AddFieldNameValue(values, "PONOTES", pick->GetPoNotes());
  });
}

void TfrmBOM::GenerateRouting() {
  auto *generator = objMgr_->GetObject<TFrmRoutingGen>(T::bftRoutGen);
  // The window is kept by the object manager and reused, so what was left from an earlier run is
  // cleared before it shows.
  generator->ResetAndLoad();
  if (generator->ShowModal() != ui::mrOk) return;
  db::TMemData &rows = generator->dxStages;
  // OK with nothing chosen leaves the routing untouched.
  if (!rows.Active() || rows.IsEmpty()) return;
  // Held until the method is left, also by the rethrow below, so the grids don't repaint for each
  // row and the details don't follow each append.
  THoldRouting hold(*this, *dm_, FraStageDtlsBom);
  // The two styles number differently. Sequence style goes on from the highest stage number and
  // builds the code from number and process. The other style gets its starting number and width
  // from the data module and pads the number with zeros; 40 at width 3 gives "040".
  const bool sequenceStyle = core::TBomSettingsObj::GetCurrent().SequenceStyle();
  int number = 0, width = 3;
  if (sequenceStyle)
    number = dm_->MaxStageNumber();
  else
    dm_->GetStageNumbering(number, width);
  db::TMemData &stage = dm_->GetDataSet(L::blStage);
  auto set = [&stage](const char *field, const base::Variant &value) { core::SetFieldValueIfExists(stage, field, value); };
  // Gives the fallback for a null field only; a stored 0 is kept. A null UTILIZATION becomes 1,
  // while a null SETUPHOURS becomes 0.
  auto value = [&rows](const char *field, const base::Variant &fallback) {
    const db::TField &f = rows.FieldByName(field);
    return f.IsNull() ? fallback : f.Value();
  };
  try {
    // The number is carried from one row to the next, so the new sequences follow one another in
    // the order of the generator's rows.
    for (rows.First(); !rows.Eof(); rows.Next()) {
      std::string code;
      if (sequenceStyle) {
        number = coreui::TBomUtils::NextSequenceNumber(number);
        code = coreui::TBomUtils::FormatSequenceStage(number, generator->GetSelectedProcessId());
      } else {
        number = coreui::TBomUtils::NextTensNumber(number);
        code = coreui::TBomUtils::ZeroPadNumber(number, width);
      }
      // Each generated row becomes a new routing row. It must be in edit mode before the fields
      // are set, and the append isn't relied on for that.
      dm_->AppendRow(L::blStage);
      core::EditIfNotEditing(stage);
      set("STAGE", code);
      set("WORKCENTERNAME", rows.FieldByName("WORKCENTERNAME").Value());
      set("ISOUTSIDE", rows.FieldByName("ISOUTSIDE").Value());
      set("PROCESS_ID", rows.FieldByName("PROCESS_ID").Value());
      set("DESCRIPT", rows.FieldByName("PROCESS_DESCR").Value());
      set("MACHINESID", rows.FieldByName("MACHINESID").Value());
      set("SETUPHOURS", value("SETUPHOURS", 0.0));
      set("PARTSHOUR", value("PARTSHOUR", 0.0));
      set("UTILIZATION", value("UTILIZATION", 1.0));
      set("BACKFLUSH", value("BACKFLUSH", std::string("T")));
      set("QTYDAYS", value("QTYDAYS", 0.0));
      set("SUPPNAME", rows.FieldByName("SUPPNAME").Value());
      set("SUPPPRICE", value("SUPPPRICE", 0.0));
      set("SUPPUOM", SubconUom(*dm_, rows.FieldByName("SUPPUOM").AsString()));
      // A multiplier of 0 or less is none, as when one sequence is added: a sequence refuses it.
      set("SUPPMULTIPLIER", rows.FieldByName("SUPPMULTIPLIER").AsFloat() > 0 ? rows.FieldByName("SUPPMULTIPLIER").Value()
                                                                             : base::Variant(1.0));
      set("COST", value("COST", 0.0));
      set("LEADTIME", value("LEADTIME", 0.0));
      // The generator may have no notes field to offer, for the traveller or for the purchase
      // order. The sequence's notes are then left as the append made them.
      if (db::TField *notes = generator->GetTravelNotesField()) set("NOTES", notes->Value());
      if (db::TField *notes = generator->GetPONotesField()) set("PONOTES", notes->Value());
      // Loaded inside the loop, while the sequence just filled is the current row the tasks belong
      // to.
      dm_->LoadProcessTasks(rows.FieldByName("WORKCENTERNAME").AsString(), rows.FieldByName("PROCESS_ID").AsString());
    }
    // No further append follows the last sequence, so its edit is posted here.
    core::PostIfEditing(stage);
  } catch (...) {
    // The sequences appended so far stay, pending.
    pending_ = dm_->GetPendingLevels();
    // The same refresh as on success, because the kept sequences can change which tabs are
    // available and what they say. The exception then goes on to the caller.
    EnableTabControls();
    RefreshTabCaptions();
    throw;
  }
  pending_ = dm_->GetPendingLevels();
  EnableTabControls();
  RefreshTabCaptions();
}

void TfrmBOM::ReplaceSequence() {
  // The task level may be closed. The swap then gets a null pointer and works on the routing
  // alone.
  db::TMemData &tasks = dm_->GetDataSet(L::blTask);
  coreui::SwapWorkCenterProcess(dm_->GetDataSet(L::blStage), tasks.Active() ? &tasks : nullptr, 0,
                                objMgr_->GetObject<coreui::TFrmPopDrpSwpSubPrcCtgy>(T::bftPpDrpSwapSubPrc),
                                objMgr_->GetObject<coreui::TFrmPopDrpSwpWCPrcCtgy>(T::bftPpDrpSwapWcPrc));
  // The tasks marked deleted leave the grid now; the save deletes them.
  if (tasks.Active() && tasks.Filtered()) tasks.Refilter();
  // Taken again whatever the user did in the swap, whose result isn't looked at here.
  pending_ = dm_->GetPendingLevels();
}

// The marks of components already carried to a new sequence code go back to 0, so that each moves once.
void TfrmBOM::ClearComponentStageMarks() {
  db::TMemData &m = dm_->GetDataSet(L::blComponent);
  // With the components closed, or without the mark field, there is nothing to clear.
  if (!m.Active() || !m.FindField("STAGEID_UPDATED")) return;
  // Keeps the data module marked as busy while the marks are rewritten, until the method is left.
  TDmBom::TUpdateGuard busy(*dm_);
  m.DisableControls();
  const db::TBookmark mark = m.GetBookmark();
  // Puts back the current row and then the controls on any way out, including an exception in the
  // loop. The row comes first, so that the linked controls wake on the component the user had
  // selected.
  struct Restore {
    db::TMemData &m;
    db::TBookmark mark;
    ~Restore() {
      if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
      m.EnableControls();
    }
  } restore{m, mark};
  // An open edit on the current component has to be posted before the walk moves off it.
  core::PostIfEditing(m);
  for (m.First(); !m.Eof(); m.Next()) {
    db::TField &f = m.FieldByName("STAGEID_UPDATED");
    // Only rows that need it are edited. With marks of 1, null and 0, the first two are set to 0
    // and posted and the third is left alone.
    if (!f.IsNull() && f.AsInteger() == 0) continue;
    m.Edit();
    f.SetAsInteger(0);
    m.Post();
  }
}

void TfrmBOM::ResequenceRouting() {
  if (ui::MessageDlg("Do you wish to renumber all Routing Sequences in increments of 10 and preserve the existing "
                     "sort order?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // The sequence lookup is closed first, as the codes it lists are about to change.
  CloseStageLookup();
  // Takes the stage details off their source while the codes change, and reconnects them on any
  // way out.
  struct Frame {
    TFraStageDtlsBom *frame;
    explicit Frame(TFraStageDtlsBom *f) : frame(f) {
      if (frame) frame->dSrcStage.Enabled = false;
    }
    ~Frame() {
      if (frame) frame->dSrcStage.Enabled = true;
    }
  } frame(FraStageDtlsBom);
  // Old and new codes can overlap. If 5 becomes 10 and 10 becomes 20, a component moved from 5 to
  // 10 must not be taken for one of the old 10 and moved on to 20. The marks prevent that, so they
  // must all be 0 before the renumbering starts.
  ClearComponentStageMarks();
  RenumberLevel(L::blStage, "STAGE", "STAGEUID");
  // Cleared again, so that the marks left by this run don't hold components back in a later one.
  ClearComponentStageMarks();
  // The components carry sequence codes too, so their grid has to show the new ones.
  Grids[static_cast<size_t>(L::blComponent)]->Repaint();
}

void TfrmBOM::AddTaskFromTemplate() {
  TTaskTemplate picked;
  if (!PickTaskTemplate(picked)) return;
  // The state of the add action may be stale after the pick window, so it is brought up to date
  // before it is tested.
  UpdateActions();
  ui::TAction &add = Action("actBomStageTaskAdd");
  if (!add.Enabled()) return;
  // Going through the action gives a template task the same treatment as one added by hand.
  add.Execute();
  // Executing the action doesn't say whether a task was started. Without a row in edit, the values
  // below would be meant for no new task.
  if (!dm_->GetDataSet(L::blTask).IsEditing()) return;
  // Only type, description and notes come from the template; the other fields stay as the add
  // action set them.
  dm_->SetString(L::blTask, "TASKTYPE", picked.Type);
  dm_->SetString(L::blTask, "DESCRIPT", picked.Description);
  dm_->SetString(L::blTask, "NOTES", picked.Notes);
}

}  // namespace bom
