/*
 * Runs the editing screen for subcontractors on top of the general table screen, adding a
 * Processes page with a grid, its actions and two note memos. The constructor only makes controls;
 * the base InitForm then calls the overrides here to make the table object, register the page and
 * build the grids. Moving to the Processes page or saving binds the grid and memos to the current
 * subcontractor's process table. A list of suppliers added since the last save or cancel is shared
 * by the add, delete, save and cancel methods, so that the supplier lookup leaves them out.
 */
#include "areas/bom/workcentres/subcntr_form.h"

#include "areas/bom/routing/stage_prcs_swap.h"
#include "areas/bom/workcentres/wc_where_used.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/lookups/qty_multiplier.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace bom {

namespace {

// The memo gets a field but no data source here. BindSubPage in the base gives it one, finding it
// by walking the detail panel, so the panel passed in must lie inside the one registered as the
// page's detail.
ui::TDBMemo* NotesMemo(ui::TComponent* owner, ui::TPanel* panel, const std::string& name, const std::string& label,
                       const std::string& field) {
  coreui::MakeLabel(owner, panel, "lbl" + name, label, 4, 2, 200)->SetAlign(ui::TAlign::alTop);
  auto* memo = ui::Create<ui::TDBMemo>(owner);
  memo->SetName(name);
  memo->SetParent(panel);
  memo->SetAlign(ui::TAlign::alClient);
  memo->SetDataField(field);
  return memo;
}

}  // namespace

// Returns a reference to the pointer itself, so the same call serves to read it, to set it and, in
// the destructor, to clear it.
TFrmSubCntr*& TFrmSubCntr::Instance() {
  static TFrmSubCntr* instance = nullptr;
  return instance;
}

// No table object exists yet: InitForm runs later, from AfterConstruction. Code here may therefore
// only create controls and store lambdas that fetch the table when they run.
TFrmSubCntr::TFrmSubCntr(ui::TComponent* owner) : TFrmTableObj(owner) {
  SetName("FrmSubCntr");
  SetBounds(0, 0, 900, 560);
  actSubWhrUsd = MakeAction("actSubWhrUsd", "&Where Used", "Subcontractor Where Used", [this] {
    TFrmSubConPrcsWhrUsd::ShowWhereUsed(Subcontractors().EditDataSet().FieldByName("WORKCENTERNAME").AsString());
  });
  btnSubWhrUsd = coreui::MakeButton(this, pnlTools, "btnSubWhrUsd", "&Where Used", "Subcontractor Where Used", 268, 4);
  btnSubWhrUsd->SetAction(actSubWhrUsd);
  edtNavSupplier = ui::Create<ui::TDBEdit>(this);
  edtNavSupplier->SetName("edtNavSupplier");
  edtNavSupplier->SetParent(pnlNav);
  edtNavSupplier->SetBounds(604, 6, 150, 24);
  edtNavTradingName = ui::Create<ui::TDBEdit>(this);
  edtNavTradingName->SetName("edtNavTradingName");
  edtNavTradingName->SetParent(pnlNav);
  edtNavTradingName->SetBounds(758, 6, 130, 24);

  tbsProcess = pgcMain->AddPage("Processes", "tbsProcess");
  pnlProcessTools = coreui::MakePanel(this, tbsProcess, "pnlProcessTools", ui::TAlign::alTop, 32);
  // The address of grdProcess is handed over, not its value, because the grid is created further
  // down; the Output action reads the pointer only when it runs.
  const TProcessActions processActions =
      MakeProcessActions(true, &grdProcess, SubTableOf<TSubCntrPrcsTblObj>(), "&BOM Mass Update", "BOM Mass Update");
  actAddProcess = processActions.Add;
  actDelProcess = processActions.Delete;
  actOutpProcess = processActions.Output;
  actSubPrcsWhrUsd = processActions.WhereUsed;
  actSubPrcsSwap = processActions.Update;
  // Each button is 120 wide with a gap of 4, so they start at 4, 128, 252, 376 and 500. Cutting
  // "act" off the action's name gives the button's name: actAddProcess becomes btnAddProcess.
  int left = 4;
  for (auto [button, action] : {std::pair{&btnAddProcess, actAddProcess}, {&btnDelProcess, actDelProcess},
                                {&btnOutpProcess, actOutpProcess}, {&btnPrcsWhrUsd, actSubPrcsWhrUsd},
                                {&btnPrcsSwap, actSubPrcsSwap}}) {
    *button = coreui::MakeButton(this, pnlProcessTools, "btn" + action->Name().substr(3), action->Caption(),
                                 action->Hint(), left, 4, 120);
    (*button)->SetAction(action);
    left += 124;
  }
  pnlNotes = coreui::MakePanel(this, tbsProcess, "pnlNotes", ui::TAlign::alBottom, 110);
  pnlTravNotes = coreui::MakePanel(this, pnlNotes, "pnlTravNotes", ui::TAlign::alLeft, 450);
  pnlPoNotes = coreui::MakePanel(this, pnlNotes, "pnlPoNotes", ui::TAlign::alLeft, 430);
  memTravNotes = NotesMemo(this, pnlTravNotes, "memTravNotes", " Traveler Notes", "TRAVL_NOTES");
  memPoNotes = NotesMemo(this, pnlPoNotes, "memPoNotes", " PO Notes", "PONOTES");
  grdProcess = ui::Create<ui::TDBGrid>(this);
  grdProcess->SetName("grdProcess");
  grdProcess->SetParent(tbsProcess);
  grdProcess->SetAlign(ui::TAlign::alClient);
}

// Clears the shared pointer only when it points here, so that destroying a second screen does not
// unregister another one.
TFrmSubCntr::~TFrmSubCntr() {
  if (Instance() == this) Instance() = nullptr;
}

// The base InitForm clears EditNewData and makes a new table object. The flag has to fall with
// them, or BindSubPage would skip registering the process grid against the new process table.
void TFrmSubCntr::InitForm() {
  added_.Clear();
  processGridRegistered_ = false;
  TFrmTableObj::InitForm();
}

void TFrmSubCntr::DoneForm() {
  added_.Clear();
  TFrmTableObj::DoneForm();
}

// The singular is enough: DeriveNames makes "Subcontractors" and "Subcontractor ID" from it.
void TFrmSubCntr::SetNames() { SingularName = "Subcontractor"; }

std::unique_ptr<core::TTableEditObj> TFrmSubCntr::CreateTableObj() {
  return core::TTableRowObj::Create<TSubCntrTableObj>();
}

// With create false the result can be null, and callers have to check it; BindSubPage in the base
// asks with true when the page is shown.
TSubCntrPrcsTblObj* TFrmSubCntr::Processes(bool create) {
  return static_cast<TSubCntrPrcsTblObj*>(SubTableOf<TSubCntrPrcsTblObj>()(create));
}

// Registering replaces the empty handlers of the add and delete actions with AddSubRow and
// DeleteSubRow for this page. PROCESS_ID is the key named in the delete question, and pnlNotes is
// the panel whose memos are bound.
void TFrmSubCntr::DefineSubPages() {
  ProcessPage = RegisterSubPage(SubTableOf<TSubCntrPrcsTblObj>(), tbsProcess, true, actDelProcess, actAddProcess,
                                "PROCESS_ID", pnlNotes, grdProcess);
}

// Columns created with an empty caption get it from SetStandardCaptions below.
void TFrmSubCntr::SetupMainGrid() {
  grdMain->ClearColumns();
  ui::TGridColumn* id = grdMain->CreateColumn("WORKCENTERNAME", "", "grdMainID");
  EditUpperCase(id);
  ui::TGridColumn* descr = grdMain->CreateColumn("DESCRIPT", "", "grdMainDESCR");
  ui::TGridColumn* supplier = grdMain->CreateColumn("SUPPNAME", "Supplier", "grdMainSUPPNAME");
  ui::TGridColumn* trading = grdMain->CreateColumn("TRADINGNAME", "Trading Name", "grdMainTRADINGNAME");
  ui::TGridColumn* active = grdMain->CreateColumn("WC_ACTIVE", "", "grdMainACTIVE");
  active->Kind = ui::TColumnKind::ckCheck;
  grdMain->CreateColumn("USEDCOUNT", "Used", "grdMainUSEDCOUNT")->SetVisible(false);
  for (auto [column, width] : {std::pair{id, 140}, {descr, 240}, {supplier, 200}, {trading, 200}, {active, 60}})
    column->SetWidth(width);
  // The order from here on matters. The base adds the hidden row state column, without which
  // RegisterNewRowColumns returns at once, and AddReadOnlyColumns only extends entries that
  // RegisterNewRowColumns has already made.
  TFrmTableObj::SetupMainGrid();
  SetStandardCaptions(id, descr, active);
  RegisterNewRowColumns(grdMain, TableObj());
  AddReadOnlyColumns(grdMain, {"SUPPNAME", "TRADINGNAME"});
}

void TFrmSubCntr::SetupNavPanel() {
  TFrmTableObj::SetupNavPanel();
  edtNavSupplier->SetDataSource(&MainSource());
  edtNavSupplier->SetDataField("SUPPNAME");
  edtNavTradingName->SetDataSource(&MainSource());
  edtNavTradingName->SetDataField("TRADINGNAME");
  for (ui::TDBEdit* e : {edtNavSupplier, edtNavTradingName}) {
    e->SetReadOnly(true);
    e->SetColor(kReadOnlyColor);
  }
}

void TFrmSubCntr::SetupSubGrids() {
  // Has to come first, because it clears the grid's columns before adding its own.
  BeginProcessGrid(grdProcess, "Subcontractor Processes", "Subcontractor");
  grdProcess->CreateColumn("PROCESS_DESCR", "Description")->SetWidth(220);
  grdProcess->CreateColumn("SUPPPRICE", "Supp Price");
  grdProcess->CreateColumn("SUPPUOM", "Supp UM");
  ui::TGridColumn* multiplier = grdProcess->CreateColumn("SUPPMULTIPLIER", "Multiplier");
  multiplier->Kind = ui::TColumnKind::ckButton;
  multiplier->Buttons.assign(1, ui::TEditButton{});
  multiplier->OnButtonClick = [this](ui::TGridColumn&, int) { MultiplierButtonClick(); };
  grdProcess->CreateColumn("COST", "Est Cost");
  grdProcess->CreateColumn("LEADTIME", "Days to Next");
  AddProcessActiveColumns(grdProcess);
}

// Nothing is left to do: the memos got their fields in the constructor and get their source in
// BindSubPage.
void TFrmSubCntr::SetupDetail() {}

void TFrmSubCntr::SetupOtherActions() {}

// The base call comes first because it asks for the process table to be created, which
// Processes(false) then finds. This runs at each visit to the page and after a save, while
// RegisterNewRowColumns wraps the grid's handlers anew at each call, hence the flag.
void TFrmSubCntr::BindSubPage(int index) {
  TFrmTableObj::BindSubPage(index);
  if (index != ProcessPage) return;
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  if (ui::TGridColumn* c = grdProcess->ColumnByFieldName("SUPPPRICE")) decimals.SetUnitCostDisplayFormat(c);
  if (ui::TGridColumn* c = grdProcess->ColumnByFieldName("COST")) decimals.SetUnitPriceDisplayFormat(c);
  if (TSubCntrPrcsTblObj* p = Processes(false); p && !processGridRegistered_) {
    RegisterNewRowColumns(grdProcess, *p);
    processGridRegistered_ = true;
  }
}

// The row goes into edit mode only after OK, so cancelling the dialog leaves it untouched and the
// screen without a pending change.
void TFrmSubCntr::MultiplierButtonClick() {
  TSubCntrPrcsTblObj* p = Processes(false);
  if (!p || p->GetRowCount() == 0) return;
  db::TDataSet& row = p->EditDataSet();
  double multiplier = row.FieldByName("SUPPMULTIPLIER").AsFloat();
  if (coreui::TfrmQtyMultiplier::AskMultiplier(multiplier, "", 1, 1, row.FieldByName("SUPPUOM").AsString(), "Stock") !=
      ui::mrOk)
    return;
  core::EditIfNotEditing(row);
  row.FieldByName("SUPPMULTIPLIER").SetAsFloat(multiplier);
}

void TFrmSubCntr::UpdateProcessActions() {
  TSubCntrPrcsTblObj* p = Processes(false);
  // Rows count only when the grid shows this very process table, not while it is unbound or still
  // shows another one.
  const bool bound = p && grdProcess->DataSource() && grdProcess->DataSource()->DataSet() == &p->EditDataSet();
  const bool rows = bound && p->GetRowCount() > 0;
  // The last process cannot be deleted: one row disables the action, two enable it unless the
  // current process is used.
  actDelProcess->SetEnabled(rows && !p->IsUsed() && p->GetRowCount() > 1);
  // A ticked process with active bill-of-material use cannot be unticked, while an inactive one
  // can still be made active.
  if (ui::TGridColumn* active = grdProcess->ColumnByFieldName("PROCESS_ACTIVE"))
    active->ReadOnly = !p || (rows && p->EditDataSet().FieldByName("PROCESS_ACTIVE").AsString() == "T" &&
                              p->HasActiveBomUse());
  for (ui::TDBMemo* m : {memTravNotes, memPoNotes}) m->SetEnabled(rows);
}

// Once handled is true, the base returns at once. That keeps its looser rule, under which one row
// is enough to delete, from overriding the decisions made here.
void TFrmSubCntr::UpdateAction(ui::TAction* action, bool& handled) {
  if (handled || !action) return;
  core::TTableEditObj& obj = TableObj();
  const bool hasRows = obj.EditDataSet().Active() && obj.GetRowCount() > 0;
  if (action == actDelMain) {
    action->SetEnabled(hasRows && !Subcontractors().IsUsed());
    handled = true;
  } else if (action == actSubWhrUsd) {
    action->SetEnabled(hasRows);
    handled = true;
  } else if (action == actSubPrcsWhrUsd || action == actSubPrcsSwap) {
    TSubCntrPrcsTblObj* p = hasRows ? Processes(false) : nullptr;
    action->SetEnabled(p && grdProcess->DataSource() && p->GetRowCount() > 0);
    handled = true;
  } else if (action == actDelProcess) {
    UpdateProcessActions();
    handled = true;
  }
  TFrmTableObj::UpdateAction(action, handled);
}

bool TFrmSubCntr::SaveChanges() {
  const bool saved = TFrmTableObj::SaveChanges();
  // After a failed save the new rows are still pending, so their suppliers must stay excluded from
  // the lookup.
  if (saved) added_.Clear();
  return saved;
}

void TFrmSubCntr::CancelChanges() {
  TFrmTableObj::CancelChanges();
  added_.Clear();
}

// A new subcontractor is a supplier that is none yet: its name, in capitals, is the ID.
void TFrmSubCntr::AddMainRow() {
  // Made on first use and kept; the excluded suppliers are passed again each time because the list
  // changes between calls.
  if (!SupplierLookup) SupplierLookup = ui::Create<coreui::TFrmPopDrpSuppNotSubCntr>(this);
  SupplierLookup->SetCaption("Add Subcontractor");
  SupplierLookup->SetExcludedSuppliers(added_);
  if (SupplierLookup->Popup() != ui::mrOk) return;
  const std::string name = SupplierLookup->GetSupplierName();
  // Checked before the base appends anything, so a blank choice leaves no empty row behind.
  if (base::Trim(name).empty()) return;
  TFrmTableObj::AddMainRow();
  db::TDataSet& row = TableObj().EditDataSet();
  core::EditIfNotEditing(row);
  // A supplier "Acme Tools" gets the ID "ACME TOOLS", while description and supplier name keep
  // "Acme Tools".
  row.FieldByName("WORKCENTERNAME").SetAsString(base::UpperCase(name));
  row.FieldByName("DESCRIPT").SetAsString(name);
  row.FieldByName("SUPPNAME").SetAsString(name);
  Subcontractors().SetTradingName(SupplierLookup->GetTradingName());
  added_.Add(name);
}

void TFrmSubCntr::DeleteMainRow() {
  core::TTableEditObj& obj = TableObj();
  if (!obj.EditDataSet().Active() || obj.GetRowCount() == 0) return;
  // Read before the delete, since afterwards the current row is a different one or none.
  const std::string supplier = obj.EditDataSet().FieldByName("SUPPNAME").AsString();
  const int before = obj.GetRowCount();
  TFrmTableObj::DeleteMainRow();
  // The base returns no result, so a lower row count tells that the user agreed. A supplier added
  // since the last save can then be chosen again; one saved earlier is not in the list.
  if (obj.GetRowCount() < before)
    if (const int i = added_.IndexOf(supplier); i >= 0) added_.Delete(i);
}

void TFrmSubCntr::CreateOutputExclusions(base::TStringList& list) {
  TFrmTableObj::CreateOutputExclusions(list);
  list.Add("USEDCOUNT");
}

}  // namespace bom
