/*
 * Edits the process categories in the main grid and, on a second page, the work centre and
 * subcontract processes that belong to the current category. The constructor builds the page, its
 * actions and its grid, and DefineSubPages then ties that grid to the sub-table and keeps the page
 * index in ProcessPage. Both assign actions run through AssignProcess, which takes a choice from a
 * lookup, adds a row through ProcessPage and posts it. UpdateAction and SetupShortcuts make the
 * process actions depend on the active page.
 */
#include "areas/bom/workcentres/prcs_category_form.h"

#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace bom {

// Returns a reference to the one static pointer, so the destructor can reset it through the same
// call.
TFrmPrcsCategory*& TFrmPrcsCategory::Instance() {
  static TFrmPrcsCategory* instance = nullptr;
  return instance;
}

TFrmPrcsCategory::TFrmPrcsCategory(ui::TComponent* owner) : TFrmTableObj(owner) {
  SetName("FrmPrcsCategory");
  tbsProcess = pgcMain->AddPage("Processes", "tbsProcess");
  pnlProcessTools = coreui::MakePanel(this, tbsProcess, "pnlProcessTools", ui::TAlign::alTop, 32);
  auto action = [this](const char* name, const std::string& hint, std::function<void()> run) {
    return MakeAction(name, "", hint, std::move(run));
  };
  actAddProc = action("actAddProc", "Assign Process", [this] {
    coreui::TFrmDropMenu::ShowActionMenu(btnAddProc, {actAssignWC, actAssignSub});
  });
  // The body is empty because the action is handed to RegisterSubPage in DefineSubPages, together
  // with the page it removes from.
  actDelProc = action("actDelProc", "Remove Process", [] {});
  actOutpProc = action("actOutpProc", "Output Process Grid", [this] { OutputGrid(grdProcess, &GetOutputExclusions()); });
  actAssignWC = action("actAssignWC", "Assign Work Center Process", [this] { AssignProcess(false); });
  actAssignWC->SetCaption("Assign &Work Center Process");
  actAssignSub = action("actAssignSub", "Assign Subcontractor Process", [this] { AssignProcess(true); });
  actAssignSub->SetCaption("Assign &Subcontract Process");
  btnAddProc = coreui::MakeButton(this, pnlProcessTools, "btnAddProc", "&Assign", "Assign Process", 4, 4);
  btnDelProc = coreui::MakeButton(this, pnlProcessTools, "btnDelProc", "&Remove", "Remove Process", 92, 4);
  btnOutpProc = coreui::MakeButton(this, pnlProcessTools, "btnOutpProc", "&Output", "Output Process Grid", 180, 4);
  btnAddProc->SetAction(actAddProc);
  btnDelProc->SetAction(actDelProc);
  btnOutpProc->SetAction(actOutpProc);
  // The captions are set after SetAction so that the buttons show these texts whatever the linked
  // actions carry.
  btnAddProc->SetCaption("&Assign");
  btnDelProc->SetCaption("&Remove");
  btnOutpProc->SetCaption("&Output");
  grdProcess = ui::Create<ui::TDBGrid>(this);
  grdProcess->SetName("grdProcess");
  grdProcess->SetParent(tbsProcess);
  grdProcess->SetAlign(ui::TAlign::alClient);
  grdProcess->ReadOnly = true;
  grdProcess->SetColor(kReadOnlyColor);
}

TFrmPrcsCategory::~TFrmPrcsCategory() {
  // Clears the pointer only when it refers to this form, so destroying a second form leaves the
  // registered one in place.
  if (Instance() == this) Instance() = nullptr;
}

void TFrmPrcsCategory::SetNames() {
  SingularName = "Category";
  PluralName = "Categories";
  IdCaption = "Category ID";
}

void TFrmPrcsCategory::DeriveNames() {
  TFrmTableObj::DeriveNames();
  SetCaption("Process " + PluralName);
}

std::unique_ptr<core::TTableEditObj> TFrmPrcsCategory::CreateTableObj() {
  return core::TTableRowObj::Create<TPRCSCTGRYTableObj>();
}

core::TTableEditObj* TFrmPrcsCategory::Processes(bool create) { return SubTableOf<TPRCSCTGRYProcs>()(create); }

void TFrmPrcsCategory::DefineSubPages() {
  // The returned index has to be kept: AssignProcess passes it to AddSubRow to say which page gets
  // the new row.
  ProcessPage = RegisterSubPage(SubTableOf<TPRCSCTGRYProcs>(), tbsProcess, true, actDelProc, nullptr, "PROCESS_ID",
                                nullptr, grdProcess);
}

void TFrmPrcsCategory::SetupMainGrid() {
  grdMain->ClearColumns();
  ui::TGridColumn* id = grdMain->CreateColumn("STAGE_CTGRY_ID", "", "grdMainID");
  EditUpperCase(id);
  ui::TGridColumn* descr = grdMain->CreateColumn("STAGE_CTGRY_DESCR", "", "grdMainDESCR");
  ui::TGridColumn* active = grdMain->CreateColumn("STAGE_CTGRY_ACTIVE", "", "grdMainACTIVE");
  active->Kind = ui::TColumnKind::ckCheck;
  for (auto [column, width] : {std::pair{id, 140}, {descr, 320}, {active, 60}}) column->SetWidth(width);
  TFrmTableObj::SetupMainGrid();
  SetStandardCaptions(id, descr, active);
  // The category ID links its processes: typed on new rows only.
  RegisterNewRowColumns(grdMain, TableObj());
}

void TFrmPrcsCategory::SetupSubGrids() {
  grdProcess->ClearColumns();
  TFrmTableObj::BindRowColumns(grdProcess);
  grdProcess->AddBand("Processes");
  // The linking category ID is part of the row but hidden, since it repeats the category selected
  // in the main grid.
  grdProcess->CreateColumn("STAGE_CTGRY_ID", "Category")->SetVisible(false);
  grdProcess->CreateColumn("WORKCENTERNAME", "Work Center")->SetWidth(130);
  ui::TGridColumn* subcon = grdProcess->CreateColumn("ISOUTSIDE", "Subcon");
  subcon->Kind = ui::TColumnKind::ckCheck;
  subcon->SetWidth(60);
  grdProcess->CreateColumn("PROCESS_ID", "Process ID")->SetWidth(130);
  grdProcess->CreateColumn("PROCESS_DESCR", "Description")->SetWidth(260);
  ui::TGridColumn* active = grdProcess->CreateColumn("PROCESS_ACTIVE", "Active");
  active->Kind = ui::TColumnKind::ckCheck;
  active->SetWidth(60);
  // Runs after the last CreateColumn so that it reaches every column; processes are added through
  // the lookups, not typed into the grid.
  for (int i = 0; i < grdProcess->ColumnCount(); ++i) grdProcess->Columns(i)->ReadOnly = true;
}

void TFrmPrcsCategory::SetupDetail() { tbsProcess->SetCaption("Processes"); }

void TFrmPrcsCategory::SetupOtherActions() {}

void TFrmPrcsCategory::SetupShortcuts() {
  TFrmTableObj::SetupShortcuts();
  // Ctrl+W and Ctrl+S belong to the assign actions only while the Processes page is active. On
  // another page they are cleared, which leaves the keys free there.
  const bool onProcesses = pgcMain->ActivePage() == tbsProcess;
  actAssignWC->SetShortCut(onProcesses ? ui::ShortCut('W', ui::ssCtrl) : ui::scNone);
  actAssignSub->SetShortCut(onProcesses ? ui::ShortCut('S', ui::ssCtrl) : ui::scNone);
}

void TFrmPrcsCategory::UpdateAction(ui::TAction* action, bool& handled) {
  if (!handled && (action == actAddProc || action == actAssignWC || action == actAssignSub || action == actDelProc ||
                   action == actOutpProc)) {
    // Asks with create set to false, so an enabled check does not request a new sub-table.
    // Assigning needs only the sub-table, while removing and output need a row: with 0 rows Assign
    // is enabled and Remove and Output are disabled.
    const bool bound = pgcMain->ActivePage() == tbsProcess && Processes(false) != nullptr;
    const bool rows = bound && Processes(false)->GetRowCount() > 0;
    action->SetEnabled(action == actDelProc || action == actOutpProc ? rows : bound);
    handled = true;
  }
  TFrmTableObj::UpdateAction(action, handled);
}

bool TFrmPrcsCategory::AssignProcess(bool subcontract) {
  // Asks for the sub-table to be created if needed, unlike UpdateAction; a null result ends the
  // call before a lookup is shown.
  core::TTableEditObj* processes = Processes(true);
  if (!processes) return false;
  coreui::TFrmPopDrpWCProcs* lookup = nullptr;
  if (subcontract) {
    // Each lookup is created on first use and owned by the form, so later calls reuse the same
    // one.
    if (!SubcontractProcesses) {
      SubcontractProcesses = ui::Create<coreui::TFrmPopDrpSubCntrProc>(this);
      SubcontractProcesses->SetCaption("Assign Subcontractor Process");
      SubcontractProcesses->SetShowInactiveOption(true);
    }
    lookup = SubcontractProcesses;
  } else {
    if (!WorkCentreProcesses) {
      WorkCentreProcesses = ui::Create<coreui::TFrmPopDrpWrkCentProc>(this);
      WorkCentreProcesses->SetCaption("Assign Work Center Process");
      WorkCentreProcesses->SetShowInactiveOption(true);
    }
    lookup = WorkCentreProcesses;
  }
  // The row is added only after the choice is confirmed, so cancelling leaves no empty row behind.
  if (lookup->Popup() != ui::mrOk) return false;
  AddSubRow(ProcessPage);
  db::TDataSet& row = processes->EditDataSet();
  core::EditIfNotEditing(row);
  // Work centre and process ID together name the assigned process; they are set outside the
  // BeginUpdate block below, which holds the display fields.
  row.FieldByName("WORKCENTERNAME").SetAsString(lookup->GetWorkCenterName());
  row.FieldByName("PROCESS_ID").SetAsString(lookup->GetProcessId());
  // What the joins show once saved, shown now: display only, never written.
  processes->BeginUpdate();
  row.FieldByName("ISOUTSIDE").SetAsString(core::BoolToTFText(lookup->IsSubcontract()));
  row.FieldByName("PROCESS_DESCR").SetAsString(lookup->GetProcessDescr());
  row.FieldByName("PROCESS_ACTIVE").SetAsString(core::BoolToTFText(lookup->IsProcessActive()));
  processes->EndUpdate();
  processes->PostRow();
  return true;
}

}  // namespace bom
