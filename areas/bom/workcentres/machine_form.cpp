/*
 * Edits machines in a grid with a notes memo below it, both working on the rows of a
 * TMachineTableObj. Whether a machine is in use decides if its Active flag can be changed and if
 * it can be deleted. The work centre lookup is attached to its grid column when the display
 * resumes and detached when the table object closes. The criteria class at the end narrows a
 * machine lookup to those outside a given work centre.
 */
#include "areas/bom/workcentres/machine_form.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace bom {

// The slot is returned by reference, so callers can set it as well as read it; it starts out null.
TFrmMachine*& TFrmMachine::Instance() {
  static TFrmMachine* instance = nullptr;
  return instance;
}

TFrmMachine::TFrmMachine(ui::TComponent* owner) : TFrmTableObj(owner) {
  SetName("FrmMachine");
  pnlNotes = coreui::MakePanel(this, tbsMain, "pnlNotes", ui::TAlign::alBottom, 90);
  lblNotes = coreui::MakeLabel(this, pnlNotes, "lblNotes", " Notes", 4, 2, 100);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(pnlNotes);
  memNotes->SetBounds(4, 20, 600, 66);
  memNotes->SetDataField("NOTES");
}

TFrmMachine::~TFrmMachine() {
  // Destroying a second window must not empty the slot while it points to another one.
  if (Instance() == this) Instance() = nullptr;
}

std::unique_ptr<core::TTableEditObj> TFrmMachine::CreateTableObj() {
  return core::TTableRowObj::Create<TMachineTableObj>();
}

void TFrmMachine::SetupMainGrid() {
  grdMain->ClearColumns();
  ui::TGridColumn* id = grdMain->CreateColumn("MACHINESID", "Machine ID", "grdMainID");
  EditUpperCase(id);
  ui::TGridColumn* descr = grdMain->CreateColumn("DESCRIPT", "Description", "grdMainDESCR");
  ui::TGridColumn* wc = grdMain->CreateColumn("WORKCENTERNAME", "Work Center", "grdMainWORKCENTERNAME");
  wc->Kind = ui::TColumnKind::ckButton;
  ui::TGridColumn* active = grdMain->CreateColumn("MCHN_ACTIVE", "Active", "grdMainACTIVE");
  active->Kind = ui::TColumnKind::ckCheck;
  active->CheckedValue = "T";
  active->UncheckedValue = "F";
  // A used machine cannot be made inactive: its Active cell shows as read only.
  active->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.ValueOf("USEDCOUNT").AsInteger() > 0) info.Color = kReadOnlyColor;
  };
  // Hidden, but the Active cell's drawing reads this value from the row.
  grdMain->CreateColumn("USEDCOUNT", "Used", "grdMainUSEDCOUNT")->SetVisible(false);
  for (auto [column, width] : {std::pair{id, 130}, {descr, 300}, {wc, 140}, {active, 60}}) column->SetWidth(width);
  TFrmTableObj::SetupMainGrid();
  SetStandardCaptions(id, descr, active);
  RegisterNewRowColumns(grdMain, TableObj());
}

void TFrmMachine::SetupPages() {
  TFrmTableObj::SetupPages();
  tbsMain->SetTabVisible(false);
  memNotes->SetDataSource(&MainSource());
}

void TFrmMachine::SuspendDisplay(bool on) {
  TFrmTableObj::SuspendDisplay(on);
  // Only resuming needs the lookup: it is created once, and the flag keeps later resumes from
  // binding it again.
  if (on) return;
  if (!WorkCentreLookup) WorkCentreLookup = ui::Create<coreui::TFrmPopDrpWCWrkCent>(this);
  if (!lookupBound_) WorkCentreLookup->BindGridColumn(grdMain->ColumnByFieldName("WORKCENTERNAME"));
  lookupBound_ = true;
}

void TFrmMachine::TableObjClosed() {
  TFrmTableObj::TableObjClosed();
  if (WorkCentreLookup && lookupBound_) WorkCentreLookup->BindGridColumn(nullptr);
  // Without this reset the next resume would skip the binding.
  lookupBound_ = false;
}

void TFrmMachine::UpdateAction(ui::TAction* action, bool& handled) {
  const bool used = Machines().IsUsed();
  // Runs for whichever action is being updated, so the lock keeps up with IsUsed().
  if (ui::TGridColumn* active = grdMain->ColumnByFieldName("MCHN_ACTIVE")) active->ReadOnly = used;
  if (action == actDelMain && !handled) {
    action->SetEnabled(Machines().EditDataSet().Active() && Machines().GetRowCount() > 0 && !used);
    // Set before the base call, which then receives the delete action as already decided.
    handled = true;
  }
  TFrmTableObj::UpdateAction(action, handled);
}

// ---- TMchnNotInWcCrit

void TMchnNotInWcCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  coreui::TMachineCrit::AssignTo(dest);
  // A destination of another criteria type gets the base fields only.
  if (auto* d = dynamic_cast<TMchnNotInWcCrit*>(&dest); d && d != this) d->NotInWorkCentre = NotInWorkCentre;
}

void TMchnNotInWcCrit::ClearSearchTexts() {
  coreui::TMachineCrit::ClearSearchTexts();
  NotInWorkCentre.clear();
}

// With "A1" given, machines in "A1" drop out while those in "B2" stay; a blank value adds no
// condition here.
void TMchnNotInWcCrit::AddFilterWhere() {
  // "<>" alone would leave out the machines of no work centre, which are the ones most often assigned.
  if (!base::Trim(NotInWorkCentre).empty())
    Builder().AddWhere("(M.WORKCENTERNAME IS NULL OR M.WORKCENTERNAME <> " + core::SqlStr(NotInWorkCentre) + ")");
  coreui::TMachineCrit::AddFilterWhere();
}

}  // namespace bom
