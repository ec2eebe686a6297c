/*
 * Provides the common behaviour of screens that edit one table object in a main grid, with further
 * pages for its sub tables. InitForm runs the set-up steps in a fixed order, many of them
 * overridden by the concrete screen, and hooks the table object's events. Page changes and row
 * steps first check the page being left, then bind the new page to the sub table of the current
 * main row. Saving, cancelling and loading suspend the display, and saving and cancelling also put
 * the user back on the same row. Pending changes, judged from the screen's own flag and the table
 * objects together, decide which actions are enabled and whether closing asks a question.
 */
#include "areas/bom/workcentres/table_obj_form.h"

#include <exception>

#include "areas/bom/routing/stage_prcs_swap.h"
#include "areas/bom/workcentres/wc_where_used.h"
#include "core/data/modules/error_box.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

using core::kInternalRowIdField;
using core::kUpdateStateField;

namespace {

// Windows virtual key codes of the plus and minus keys on the number pad, used with Ctrl in
// SetupShortcuts.
constexpr int kNumPadPlus = 0x6B, kNumPadMinus = 0x6D;

// The data-aware controls inside a container, at any depth.
template <class F>
void ForEachDataAware(ui::TWinControl* parent, F&& apply) {
  // A sub page may be registered without a detail panel, which arrives here as null.
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    ui::TControl* c = parent->Controls(i);
    // The two tests are independent, since a control may be data-aware and a container as well.
    if (auto* aware = dynamic_cast<ui::TDataAware*>(c)) apply(*aware);
    if (auto* win = dynamic_cast<ui::TWinControl*>(c)) ForEachDataAware(win, apply);
  }
}

}  // namespace

// Only builds controls and events. The overrides of a derived screen cannot be reached from a base
// constructor, so the rest of the set-up waits for AfterConstruction.
TFrmTableObj::TFrmTableObj(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmTableObj");
  SetCaption("Edit Table Object");
  SetBounds(0, 0, 760, 480);
  BuildLayout();
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = CanCloseScreen(); };
  // Only a screen opened through Show frees itself on closing; otherwise its owner or caller
  // decides how long it lives.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (OpenedByShow) action = ui::TCloseAction::caFree;
  };
  coreui::UpdateWhenIdle(this, [this] { RefreshActions(); });
}

TFrmTableObj::~TFrmTableObj() {
  // The controls outlive this part of the screen: they let go of the table object's rows first.
  ForEachDataAware(this, [](ui::TDataAware& aware) { aware.SetDataSource(nullptr); });
  grdMain->SetDataSource(nullptr);
  for (TSubData& s : SubPages)
    if (s.Grid) s.Grid->SetDataSource(nullptr);
  // The events are cut before DoneForm closes the table object; otherwise its OnClose would call
  // back into a screen that is being destroyed.
  if (tableObj_) {
    tableObj_->OnChange = nullptr;
    tableObj_->OnLoad = nullptr;
    tableObj_->OnClose = nullptr;
  }
  // Called from a destructor, this reaches the version of this class and not an override, whose
  // part of the object is already gone. A derived screen has to release its own things in its own
  // destructor.
  DoneForm();
}

// The object is complete by now, so the virtual steps in InitForm reach the derived screen's
// overrides.
void TFrmTableObj::AfterConstruction() {
  ui::TForm::AfterConstruction();
  InitForm();
}

// The handlers call virtual methods through this, so a derived screen changes what a button does
// by overriding the method, without touching the action.
void TFrmTableObj::BuildLayout() {
  actsMain = ui::Create<ui::TActionList>(this);
  auto action = [this](const std::string& name, const std::string& caption, std::function<void()> run) {
    return MakeAction(name, caption, "", std::move(run));
  };
  actAddMain = action("actAddMain", "&Add", [this] { AddMainRow(); });
  actDelMain = action("actDelMain", "&Delete", [this] { DeleteMainRow(); });
  actOutpMain = action("actOutpMain", "&Output", [this] { OutputMainGrid(); });
  actSave = action("actSave", "&Save", [this] { SaveChanges(); });
  actCancel = action("actCancel", "&Cancel", [this] { CancelChanges(); });
  actClose = action("actClose", "&Close", [this] { CloseScreen(); });
  actSave->SetHint("Save Changes");
  actCancel->SetHint("Cancel Changes");

  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  chxIncludeInactive = ui::Create<ui::TCheckBox>(this);
  chxIncludeInactive->SetName("chxIncludeInactive");
  chxIncludeInactive->SetParent(pnlBottom);
  chxIncludeInactive->SetCaption("Include Inactive");
  chxIncludeInactive->SetBounds(8, 10, 140, 20);
  pnlButtons = coreui::MakePanel(this, pnlBottom, "pnlButtons", ui::TAlign::alRight, 290);
  btnSave = coreui::MakeButton(this, pnlButtons, "btnSave", "&Save", "Save Changes", 8, 8);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "Cancel Changes", 100, 8);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 192, 8);
  btnSave->SetAction(actSave);
  btnCancel->SetAction(actCancel);
  btnClose->SetAction(actClose);

  pgcMain = coreui::MakePageControl(this, this, "pgcMain");
  tbsMain = pgcMain->AddPage("Main", "tbsMain");
  // Runs before the page changes and can refuse it, while the old page is still the active one;
  // PageChanged runs afterwards with the new one.
  pgcMain->OnChanging = [this](ui::TComponent*, bool& allow) { PageChanging(allow); };
  pgcMain->OnChange = [this](ui::TComponent*) { PageChanged(); };

  pnlTools = coreui::MakePanel(this, tbsMain, "pnlTools", ui::TAlign::alTop, 32);
  btnAddMain = coreui::MakeButton(this, pnlTools, "btnAddMain", "&Add", "", 4, 4);
  btnDelMain = coreui::MakeButton(this, pnlTools, "btnDelMain", "&Delete", "", 92, 4);
  btnOutpMain = coreui::MakeButton(this, pnlTools, "btnOutpMain", "&Output", "", 180, 4);
  btnAddMain->SetAction(actAddMain);
  btnDelMain->SetAction(actDelMain);
  btnOutpMain->SetAction(actOutpMain);

  pnlNav = coreui::MakePanel(this, tbsMain, "pnlNav", ui::TAlign::alTop, 36);
  edtNavId = ui::Create<ui::TDBEdit>(this);
  edtNavId->SetName("edtNavId");
  edtNavId->SetParent(pnlNav);
  edtNavId->SetBounds(8, 6, 140, 24);
  edtNavId->SetReadOnly(true);
  edtNavDescr = ui::Create<ui::TDBEdit>(this);
  edtNavDescr->SetName("edtNavDescr");
  edtNavDescr->SetParent(pnlNav);
  edtNavDescr->SetBounds(156, 6, 300, 24);
  edtNavDescr->SetReadOnly(true);
  chkNavActive = ui::Create<ui::TDBCheckBox>(this);
  chkNavActive->SetName("chkNavActive");
  chkNavActive->SetParent(pnlNav);
  chkNavActive->SetBounds(464, 8, 70, 20);
  chkNavActive->SetReadOnly(true);
  btnNavPrior = coreui::MakeGlyphButton(this, pnlNav, "btnNavPrior", ui::TStockGlyph::Prior, "Previous", 540, 6, 28, 24);
  btnNavNext = coreui::MakeGlyphButton(this, pnlNav, "btnNavNext", ui::TStockGlyph::Next, "Next", 570, 6, 28, 24);
  btnNavPrior->OnClick = [this](ui::TComponent*) { StepMainRow(false); };
  btnNavNext->OnClick = [this](ui::TComponent*) { StepMainRow(true); };
  // Hidden at first: it is shown only on sub pages, where the main grid cannot be seen.
  pnlNav->SetVisible(false);

  grdMain = ui::Create<ui::TDBGrid>(this);
  grdMain->SetName("grdMain");
  grdMain->SetParent(tbsMain);
  grdMain->SetAlign(ui::TAlign::alClient);
  grdMain->IncSearch = true;
}

// ---- Set-up

void TFrmTableObj::InitForm() {
  // While this is set, TableObjChanged ignores events, so building the screen does not count as a
  // user's change.
  inSetup_ = true;
  // Dropped so that GetOutputExclusions builds the list again for this set-up.
  exclusions_.reset();
  EditNewData.clear();
  // The order below matters: captions need the names, grids and sub pages need the table object,
  // and SetupSubGrids fills grids whose pages DefineSubPages has registered.
  SetNames();
  DeriveNames();
  tableObj_ = CreateTableObj();
  HookTableObj();
  DefineSubPages();
  SetupMainGrid();
  SetupNavPanel();
  SetupSubGrids();
  SetupPages();
  SetupDetail();
  SetupMainActions();
  SetupOtherActions();
  pgcMain->SetActivePage(tbsMain);
  PageChanged();
  Modified = false;
  inSetup_ = false;
}

// The table object is null when the screen goes away before InitForm has made one.
void TFrmTableObj::DoneForm() {
  if (tableObj_) tableObj_->Close();
}

// Fills in only what SetNames left empty, so a screen with an irregular plural has to set
// PluralName itself.
void TFrmTableObj::DeriveNames() {
  if (PluralName.empty()) PluralName = SingularName + "s";
  if (IdCaption.empty()) IdCaption = SingularName + " ID";
  SetCaption(PluralName);
}

void TFrmTableObj::HookTableObj() {
  core::TTableEditObj& obj = TableObj();
  obj.OnChange = [this](void*) { TableObjChanged(); };
  obj.OnLoad = [this](void*) { TableObjLoaded(); };
  obj.OnClose = [this](void*) { TableObjClosed(); };
  // The handler is taken off before the box is unticked, so that resetting it cannot start a
  // reload during set-up.
  chxIncludeInactive->OnClick = nullptr;
  chxIncludeInactive->SetChecked(false);
  // Inactive rows are hidden when a screen opens.
  const bool active = dynamic_cast<TActiveTblEdtObj*>(&obj) != nullptr;
  // Only a table object with an active column can hide rows, so for others the box is not shown.
  chxIncludeInactive->SetVisible(active);
  if (active) chxIncludeInactive->OnClick = [this](ui::TComponent*) { IncludeInactiveClick(); };
}

// Gives the grid the two hidden columns that identify a row and tell whether it is new. Existing
// columns are reused, so calling it twice adds nothing, and it has to be called again after
// ClearColumns.
void TFrmTableObj::BindRowColumns(ui::TDBGrid* grid) {
  grid->KeyFieldName = kInternalRowIdField;
  for (const std::string& field : {kInternalRowIdField, kUpdateStateField}) {
    ui::TGridColumn* c = grid->ColumnByFieldName(field);
    if (!c) c = grid->CreateColumn(field, field);
    c->SetVisible(false);
    c->ReadOnly = true;
  }
}

void TFrmTableObj::SetStandardCaptions(ui::TGridColumn* id, ui::TGridColumn* descr, ui::TGridColumn* active) {
  if (id) id->SetCaption(IdCaption);
  if (descr) descr->SetCaption("Description");
  if (active) active->SetCaption("Active");
}

void TFrmTableObj::SetupMainGrid() {
  BindRowColumns(grdMain);
  // Reuses the first band, so running the set-up again does not add a second one.
  if (grdMain->BandCount() == 0) grdMain->AddBand(PluralName);
  else grdMain->Bands(0).Caption = PluralName;
  grdMain->SetDataSource(&MainSource());
}

void TFrmTableObj::SetupNavPanel() {
  pnlNav->SetVisible(false);
  auto bind = [this](ui::TDataAware& aware) { aware.SetDataSource(&MainSource()); };
  // Covers the controls a derived screen has put on the panel too. They need only their field
  // names.
  ForEachDataAware(pnlNav, bind);
  // The panel shows the main grid's ID, description and active columns.
  const core::TTableEditObj& obj = TableObj();
  // The first key column serves as the ID, here as well as in AddMainRow and DeleteMainRow.
  if (obj.KeyColumns().Count() > 0) edtNavId->SetDataField(obj.KeyColumns()[0]);
  edtNavId->SetColor(kReadOnlyColor);
  edtNavDescr->SetDataField("DESCRIPT");
  edtNavDescr->SetColor(kReadOnlyColor);
  if (auto* active = dynamic_cast<TActiveTblEdtObj*>(tableObj_.get())) {
    chkNavActive->SetDataField(active->GetActiveColumnName());
    chkNavActive->SetCaption("Active");
  } else {
    chkNavActive->SetVisible(false);
  }
  btnNavPrior->SetHint("Previous " + SingularName);
  btnNavNext->SetHint("Next " + SingularName);
}

void TFrmTableObj::SetupPages() { tbsMain->SetCaption(PluralName); }

void TFrmTableObj::SetupMainActions() {
  actAddMain->SetHint("Add " + SingularName);
  actDelMain->SetHint("Delete " + SingularName);
  actOutpMain->SetHint("Output " + SingularName + " Grid");
}

// PageChanged is called explicitly so that the navigation panel and the shortcuts follow the new
// page; nothing happens when the main page is already active.
void TFrmTableObj::ShowMainPage() {
  if (pgcMain->ActivePage() != tbsMain) {
    pgcMain->SetActivePage(tbsMain);
    PageChanged();
  }
}

void TFrmTableObj::FocusMainGrid() {
  if (grdMain->CanFocus()) grdMain->SetFocus();
}

// ---- Loading

void TFrmTableObj::LoadData() {
  ShowMainPage();
  actSave->SetEnabled(false);
  SuspendDisplay(true);
  try {
    LoadRows();
  } catch (...) {
    // The display has to be resumed before the error goes on, or the grids would stay frozen.
    SuspendDisplay(false);
    throw;
  }
  SuspendDisplay(false);
  // Cleared after the load, so that changes reported by the loading itself do not count as the
  // user's.
  Modified = false;
}

// The state of the box must reach the table object before Load, which is what makes a reload
// follow it. Errors are left to the callers, which resume the display.
void TFrmTableObj::LoadRows() {
  if (auto* active = dynamic_cast<TActiveTblEdtObj*>(tableObj_.get()))
    active->SetIncludeInactive(chxIncludeInactive->Checked());
  TableObj().Load();
}

void TFrmTableObj::TableObjChanged() {
  if (!inSetup_) Modified = true;
}

// Any one source is enough: the screen's flag, the main table's own mark, or a modified sub table.
bool TFrmTableObj::HasPendingChanges() {
  core::TTableEditObj& obj = TableObj();
  return Modified || obj.IsChanged || obj.HasModifiedSubTables();
}

void TFrmTableObj::IncludeInactiveClick() {
  if (!HasPendingChanges()) {
    // With nothing pending, cancelling loses nothing and serves as the reload that applies the new
    // state of the box.
    CancelChanges();
    return;
  }
  const ui::TModalResult answer = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      "You have pending changes.\r\nWhat would you like to fo before reloading the " + base::Trim(Caption()) +
          " screen?",
      ui::TMsgDlgType::mtConfirmation, "Reload");
  // SaveChanges hands the box's state to the table object before it saves, so no separate step is
  // needed here.
  if (answer == ui::mrYes) SaveChanges();
  else if (answer == ui::mrNo) CancelChanges();
  // Cancel: the box keeps its new state and takes effect at the next load.
}

// ---- Pages

bool TFrmTableObj::ValidatePage(ui::TTabSheet* sheet, core::TTableEditObj& object, bool& ok) {
  // Two results: the return value tells whether this sheet is the active one and so was the one to
  // check, and ok tells whether it may be left. False leaves ok as it was, and the caller tries
  // the next sheet.
  if (pgcMain->ActivePage() != sheet) return false;
  ok = true;
  try {
    // Posted first, so that the check sees what is still being typed. Only the current row is
    // checked.
    object.PostRow();
    db::TDataSet& d = object.EditDataSet();
    if (!d.Active() || d.IsEmpty()) return true;
    std::string reason;
    std::vector<std::string> names;
    // Key columns come first, then the required columns that are not keys, so a field that is both
    // is reported once.
    for (int i = 0; i < object.KeyColumns().Count(); ++i) names.push_back(object.KeyColumns()[i]);
    const core::TNamValColDefs& required = object.RequiredColumns();
    for (int i = 0; i < required.Count(); ++i)
      if (object.KeyColumns().IndexOf(required.GetName(i)) < 0) names.push_back(required.GetName(i));
    for (const std::string& name : names) {
      db::TField* f = d.FindField(name);
      // Spaces count as empty. The message uses the required column's text where there is one and
      // otherwise the bare field name, as in "PROCESS_ID requires a value."
      if (f && (f->IsNull() || base::Trim(f->AsString()).empty()))
        reason += "\r\n" + (required.Has(name) ? required.TextOf(name) : name) + " requires a value.";
    }
    if (!reason.empty()) {
      ui::WarningBox("Sorry, " + reason);
      ok = false;
    }
  } catch (const std::exception& e) {
    // A row that cannot be posted keeps the user on the page, just like a missing value.
    core::ShowErrorBox(e.what());
    ok = false;
  }
  return true;
}

void TFrmTableObj::PageChanging(bool& allow) {
  allow = true;
  core::TTableEditObj& obj = TableObj();
  // Without changes there is nothing to check, so a user can leave even a page with blank fields.
  if (!Modified && !obj.IsChanged && !obj.HasModifiedSubTables()) return;
  bool ok = true;
  // The main page is tried first, then each sub page with an existing table. The first one that is
  // active decides; if none matches, the change stays allowed.
  if (ValidatePage(tbsMain, obj, ok)) {
    allow = ok;
    return;
  }
  for (TSubData& s : SubPages) {
    core::TTableEditObj* sub = s.Table ? s.Table(false) : nullptr;
    if (sub && ValidatePage(s.Sheet, *sub, ok)) {
      allow = ok;
      return;
    }
  }
}

void TFrmTableObj::AddProcessActiveColumns(ui::TDBGrid* grid) {
  ui::TGridColumn* active = grid->CreateColumn("PROCESS_ACTIVE", "Active");
  active->Kind = ui::TColumnKind::ckCheck;
  // Only colours the cell: "T" with 2 pending gets the read-only colour, "F" with 2 or "T" with 0
  // does not. The pending count is read from the hidden column added below, so that column has to
  // stay.
  active->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.Value.AsString() == "T" && info.ValueOf("PENDACTCOUNT").AsInteger() > 0) info.Color = kReadOnlyColor;
  };
  grid->CreateColumn("USEDCOUNT", "Used")->SetVisible(false);
  grid->CreateColumn("PENDACTCOUNT", "Pending")->SetVisible(false);
}

// Clearing the columns also removes the hidden row columns added by RegisterSubPage, so they are
// bound again. The ID column is returned so that the caller can adjust it.
ui::TGridColumn* TFrmTableObj::BeginProcessGrid(ui::TDBGrid* grid, const std::string& band,
                                               const std::string& centreCaption) {
  grid->ClearColumns();
  BindRowColumns(grid);
  grid->AddBand(band);
  grid->CreateColumn("WORKCENTERNAME", centreCaption)->SetVisible(false);
  ui::TGridColumn* id = grid->CreateColumn("PROCESS_ID", "Process ID");
  EditUpperCase(id);
  return id;
}

// Sets the editor itself to capitals, so the user sees the ID as it will be stored; the test
// avoids setting it again at each keystroke.
void TFrmTableObj::EditUpperCase(ui::TGridColumn* column) {
  column->OnEditorChange = [](ui::TGridColumn&, ui::TCustomEdit& editor) {
    if (editor.CharCase() != ui::TEditCharCase::ecUpperCase) editor.SetCharCase(ui::TEditCharCase::ecUpperCase);
  };
}

// The grid comes as a pointer to the screen's pointer, because it may be created only after this
// call.
TFrmTableObj::TProcessActions TFrmTableObj::MakeProcessActions(bool subcontract, ui::TDBGrid* const* grid,
                                                               TSubTableGetter processes,
                                                               const std::string& updateCaption,
                                                               const std::string& updateHint) {
  const std::string prefix = subcontract ? "actSub" : "actWC";
  // Reads the centre from the main row and the process from its sub table. Returns false without a
  // sub table, with the process left empty. The actions keep a copy of this lambda, as they run
  // long after the method has returned.
  auto current = [this, processes](std::string& centre, std::string& process) {
    core::TTableEditObj* p = processes(false);
    centre = TableObj().EditDataSet().FieldByName("WORKCENTERNAME").AsString();
    process = p ? p->EditDataSet().FieldByName("PROCESS_ID").AsString() : std::string();
    return p != nullptr;
  };
  TProcessActions a{};
  // Add and Delete start with empty handlers; RegisterSubPage sets the real ones once the page has
  // an index.
  a.Add = MakeAction("actAddProcess", "&Add", "Add Processes", [] {});
  a.Delete = MakeAction("actDelProcess", "&Delete", "Delete Processes", [] {});
  a.Output = MakeAction("actOutpProcess", "&Output", "Output Processes Grid",
                        [this, grid] { OutputGrid(*grid, &GetOutputExclusions()); });
  a.WhereUsed = MakeAction(prefix + "PrcsWhrUsd", "Where &Used", "Process Where Used", [current, subcontract] {
    std::string centre, process;
    // The result is not needed here: without a sub table the screen opens for the centre with a
    // blank process, whereas the update below does nothing.
    current(centre, process);
    if (subcontract)
      TFrmSubConPrcsWhrUsd::ShowWhereUsed(centre, process);
    else
      TFrmWkCntPrcsWhrUsd::ShowWhereUsed(centre, process);
  });
  a.Update = MakeAction(prefix + "PrcsSwap", updateCaption, updateHint, [current] {
    std::string centre, process;
    if (current(centre, process)) TFrmStagePrcsSwap::ShowProcessUpdate(centre, process);
  });
  return a;
}

ui::TAction* TFrmTableObj::MakeAction(const std::string& name, const std::string& caption, const std::string& hint,
                                      std::function<void()> run) {
  ui::TAction* a = coreui::MakeAction(this, actsMain, name, caption, std::move(run));
  if (!hint.empty()) a->SetHint(hint);
  return a;
}

// Moving to another main row counts as leaving the page, so the same check can refuse it.
// PageChanged then binds the open sub page to the sub table of the new row.
void TFrmTableObj::StepMainRow(bool forward) {
  bool allow = true;
  PageChanging(allow);
  if (!allow) return;
  db::TDataSet& d = TableObj().EditDataSet();
  if (!d.Active()) return;
  forward ? d.Next() : d.Prior();
  PageChanged();
}

// Also called after a save and after a step to another row, so it must be able to run repeatedly
// for the same page.
void TFrmTableObj::PageChanged() {
  for (size_t i = 0; i < SubPages.size(); ++i)
    if (SubPages[i].Sheet == pgcMain->ActivePage()) {
      BindSubPage(static_cast<int>(i));
      ShowNavPanel(SubPages[i].ShowNav);
    }
  if (pgcMain->ActivePage() == tbsMain) ShowNavPanel(false);
  SetupShortcuts();
}

void TFrmTableObj::BindSubPage(int index) {
  TSubData& s = SubPages.at(static_cast<size_t>(index));
  // Asks for the sub table to be created if it does not exist yet. When there is none, the source
  // is emptied so that the controls do not go on showing the previous row's data.
  core::TTableEditObj* sub = s.Table ? s.Table(true) : nullptr;
  s.Source->SetDataSet(sub ? &sub->EditDataSet() : nullptr);
  if (s.Grid) s.Grid->SetDataSource(s.Source.get());
  ForEachDataAware(s.Detail, [&](ui::TDataAware& aware) { aware.SetDataSource(s.Source.get()); });
}

void TFrmTableObj::ShowNavPanel(bool show) {
  if (show) {
    // There is one panel for all sub pages, and it moves to whichever is active. When hidden it
    // stays on its last page.
    pnlNav->SetParent(pgcMain->ActivePage());
    pnlNav->SetAlign(ui::TAlign::alTop);
    pnlNav->BringToFront();
  }
  pnlNav->SetVisible(show);
}

// Add and delete use the same two keys on each page, so only the active page's actions may hold
// them; the others are set to none.
void TFrmTableObj::SetupShortcuts() {
  const ui::TShortCut add = ui::ShortCut(kNumPadPlus, ui::ssCtrl), del = ui::ShortCut(kNumPadMinus, ui::ssCtrl);
  const bool onMain = pgcMain->ActivePage() == tbsMain;
  actAddMain->SetShortCut(onMain ? add : ui::scNone);
  actDelMain->SetShortCut(onMain ? del : ui::scNone);
  for (TSubData& s : SubPages) {
    const bool on = pgcMain->ActivePage() == s.Sheet;
    if (s.AddAction) s.AddAction->SetShortCut(on ? add : ui::scNone);
    if (s.DeleteAction) s.DeleteAction->SetShortCut(on ? del : ui::scNone);
  }
}

int TFrmTableObj::RegisterSubPage(TSubTableGetter table, ui::TTabSheet* sheet, bool showNav,
                                  ui::TAction* deleteAction, ui::TAction* addAction, const std::string& keyColumn,
                                  ui::TWinControl* detailPanel, ui::TDBGrid* grid) {
  TSubData s;
  s.Table = std::move(table);
  s.Sheet = sheet;
  s.ShowNav = showNav;
  s.DeleteAction = deleteAction;
  s.AddAction = addAction;
  s.KeyColumn = keyColumn;
  s.Detail = detailPanel;
  s.Grid = grid;
  // The source lives on the heap because grids and controls keep its address, while SubPages may
  // move its entries as it grows.
  s.Source = std::make_unique<db::TDataSource>();
  SubPages.push_back(std::move(s));
  const int index = static_cast<int>(SubPages.size()) - 1;
  if (grid) BindRowColumns(grid);
  // The handlers keep the index and not a reference to the entry, for the same reason. Indexes
  // stay valid because entries are only appended here.
  if (addAction) addAction->OnExecute = [this, index](ui::TComponent*) { AddSubRow(index); };
  if (deleteAction) deleteAction->OnExecute = [this, index](ui::TComponent*) { DeleteSubRow(index); };
  return index;
}

// Does not create a sub table: without one nothing is added and null is returned.
core::TTableEditObj* TFrmTableObj::AddSubRow(int index) {
  TSubData& s = SubPages.at(static_cast<size_t>(index));
  core::TTableEditObj* sub = s.Table ? s.Table(false) : nullptr;
  if (sub) sub->AppendRow();
  return sub;
}

void TFrmTableObj::DeleteSubRow(int index) {
  TSubData& s = SubPages.at(static_cast<size_t>(index));
  if (core::TTableEditObj* sub = s.Table ? s.Table(false) : nullptr) ConfirmDeleteSubRow(*sub, s.KeyColumn);
}

void TFrmTableObj::ConfirmDeleteSubRow(core::TTableEditObj& subTable, const std::string& keyColumn) {
  if (!subTable.EditDataSet().Active() || subTable.GetRowCount() == 0) return;
  db::TField* key = keyColumn.empty() ? nullptr : subTable.FindField(keyColumn);
  const bool isNew = subTable.GetUpdateState() == core::rusInserted;
  // A new row whose key is still blank has nothing worth asking about and goes at once. The same
  // holds for a new row on a page without a key column.
  if (isNew && (!key || base::Trim(key->AsString()).empty())) {
    subTable.DeleteRow();
    return;
  }
  // The required column's text replaces the field name where there is one; otherwise the question
  // reads, for example, "delete PROCESS_ID 'WELD'?"
  std::string caption = keyColumn;
  if (subTable.RequiredColumns().Has(keyColumn)) caption = subTable.RequiredColumns().TextOf(keyColumn);
  const std::string question = "Are you sure you want to delete " + caption + " '" + (key ? key->AsString() : "") + "'?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) == ui::mrYes)
    subTable.DeleteRow();
}

// Read-only columns are refused in any row, ordinary columns are allowed, and key columns are
// allowed only while the current row is newly inserted, so the key of a saved row cannot change.
bool TFrmTableObj::IsKeyCellEditable(TEditNewData& data, const std::string& field) {
  if (data.ReadOnlyColumns.IndexOf(field) >= 0) return false;
  if (data.KeyColumns.IndexOf(field) < 0) return true;
  return data.Object->EditDataSet().Active() && data.Object->GetUpdateState() == core::rusInserted;
}

// Call once per grid and set-up, after BindRowColumns: without the state column it returns at
// once, and each further call would wrap the grid's handlers another time.
void TFrmTableObj::RegisterNewRowColumns(ui::TDBGrid* grid, core::TTableEditObj& object) {
  if (!grid->ColumnByFieldName(kUpdateStateField)) return;
  auto data = std::make_unique<TEditNewData>();
  data->Grid = grid;
  data->Object = &object;
  for (int i = 0; i < object.KeyColumns().Count(); ++i)
    if (grid->ColumnByFieldName(object.KeyColumns()[i])) data->KeyColumns.Add(object.KeyColumns()[i]);
  // Link fields, which tie a row to its parent, are locked like keys; the second test avoids
  // listing one twice.
  for (int i = 0; i < object.LinkFieldNames().Count(); ++i)
    if (grid->ColumnByFieldName(object.LinkFieldNames()[i]) && data->KeyColumns.IndexOf(object.LinkFieldNames()[i]) < 0)
      data->KeyColumns.Add(object.LinkFieldNames()[i]);
  // The handlers keep this plain pointer. It stays valid because the entry is on the heap and
  // owned by EditNewData, even when that vector grows.
  TEditNewData* raw = data.get();
  auto oldDraw = grid->OnCustomDrawCell;
  grid->OnCustomDrawCell = [this, raw, oldDraw](ui::TDBGrid& g, ui::TCellDrawInfo& info) {
    if (oldDraw) oldDraw(g, info);
    if (!info.Column) return;
    const std::string field = info.Column->FieldName();
    const bool never = raw->ReadOnlyColumns.IndexOf(field) >= 0;
    const bool key = raw->KeyColumns.IndexOf(field) >= 0;
    // Takes the state from the row being drawn, not from the current row, because painting goes
    // through all visible rows. OnEditing can ask the table object instead, since editing happens
    // in the current row.
    if (never || (key && info.ValueOf(kUpdateStateField).AsInteger() != core::rusInserted)) {
      info.Color = kReadOnlyColor;
      info.FontColor = ui::clBlack;
    }
  };
  auto oldEditing = grid->OnEditing;
  grid->OnEditing = [this, raw, oldEditing](ui::TDBGrid& g, ui::TGridColumn* column, bool& allow) {
    if (oldEditing) oldEditing(g, column, allow);
    // Can only narrow the answer: what an earlier handler refused stays refused.
    if (allow && column) allow = IsKeyCellEditable(*raw, column->FieldName());
  };
  EditNewData.push_back(std::move(data));
}

// Extends the entries RegisterNewRowColumns has made for this grid; for a grid not yet registered
// it does nothing.
void TFrmTableObj::AddReadOnlyColumns(ui::TDBGrid* grid, const std::vector<std::string>& fields) {
  for (auto& d : EditNewData)
    if (d->Grid == grid)
      for (const std::string& f : fields) d->ReadOnlyColumns.Add(f);
}

// ---- Display and actions

void TFrmTableObj::SuspendDisplay(bool on) {
  auto apply = [on](db::TDataSet& d) { on ? d.DisableControls() : d.EnableControls(); };
  apply(TableObj().EditDataSet());
  for (TSubData& s : SubPages)
    if (core::TTableEditObj* sub = s.Table ? s.Table(false) : nullptr) apply(sub->EditDataSet());
}

void TFrmTableObj::RefreshActions() {
  for (int i = 0; i < actsMain->ActionCount(); ++i) {
    bool handled = false;
    UpdateAction(actsMain->Actions(i), handled);
  }
  // Sub page actions may belong to another action list, which the loop above does not reach.
  for (TSubData& s : SubPages)
    for (ui::TAction* a : {s.AddAction, s.DeleteAction})
      if (a && a->ActionList() != actsMain) {
        bool handled = false;
        UpdateAction(a, handled);
      }
}

void TFrmTableObj::UpdateAction(ui::TAction* action, bool& handled) {
  // An override that has already decided sets handled, and its decision then stands.
  if (handled || !action) return;
  core::TTableEditObj& obj = TableObj();
  const bool hasRows = obj.EditDataSet().Active() && obj.GetRowCount() > 0;
  if (action == actSave || action == actCancel) {
    action->SetEnabled(HasPendingChanges());
    handled = true;
  } else if (action == actDelMain || action == actOutpMain) {
    action->SetEnabled(hasRows);
    handled = true;
  }
  for (TSubData& s : SubPages) {
    if (action != s.AddAction && action != s.DeleteAction) continue;
    // Without a main row there is no parent for sub rows, so both actions are off. Add needs only
    // a sub table, Delete needs a row in it.
    core::TTableEditObj* sub = hasRows && s.Table ? s.Table(false) : nullptr;
    action->SetEnabled(action == s.AddAction ? sub != nullptr : sub && sub->GetRowCount() > 0);
    handled = true;
  }
}

// ---- Commands

bool TFrmTableObj::SaveChanges() {
  core::TTableEditObj& obj = TableObj();
  SuspendDisplay(true);
  bool saved = false;
  try {
    // Posts what is still being typed, here and in each sub table below, so that it is part of the
    // save.
    obj.PostRow();
    // The positions are noted before the save and restored after it. Sub pages are remembered by
    // index and their tables fetched again, because the objects from before the save need not be
    // the ones in use afterwards.
    core::TTblObjReLocator main(obj);
    std::vector<std::pair<size_t, core::TTblObjReLocator>> subs;
    for (size_t i = 0; i < SubPages.size(); ++i)
      if (core::TTableEditObj* sub = SubPages[i].Table ? SubPages[i].Table(false) : nullptr) {
        sub->PostRow();
        subs.emplace_back(i, core::TTblObjReLocator(*sub));
      }
    if (auto* active = dynamic_cast<TActiveTblEdtObj*>(&obj)) active->SetIncludeInactive(chxIncludeInactive->Checked());
    saved = obj.Save();
    if (saved) {
      Modified = false;
      main.Relocate(obj);
      for (auto& [i, locator] : subs)
        if (core::TTableEditObj* sub = SubPages[i].Table ? SubPages[i].Table(true) : nullptr) locator.Relocate(*sub);
      // Binds the open page again, so that its controls show the sub table in use after the save.
      PageChanged();
    }
  } catch (const std::exception& e) {
    // A failed save keeps the rows in memory as they were typed.
    core::ShowErrorBox(e.what());
    saved = false;
  }
  SuspendDisplay(false);
  return saved;
}

void TFrmTableObj::CancelChanges() {
  core::TTableEditObj& obj = TableObj();
  SuspendDisplay(true);
  // Noted before the reload, so that the user returns to the same row if it still exists; rows
  // that were only typed are gone.
  core::TTblObjReLocator locator(obj);
  Modified = false;
  try {
    LoadRows();
    ShowMainPage();
    locator.Relocate(obj);
  } catch (...) {
    SuspendDisplay(false);
    throw;
  }
  SuspendDisplay(false);
  Modified = false;
}

// A modal screen ends through its modal result, and closing it this way counts as Cancel for the
// caller.
void TFrmTableObj::CloseScreen() {
  if (IsModal()) SetModalResult(ui::mrCancel);
  else Close();
}

void TFrmTableObj::AddMainRow() {
  TableObj().AppendRow();
  // The focus is moved only when the grid is on the visible page.
  if (pgcMain->ActivePage() != tbsMain) return;
  FocusMainGrid();
  // Typing starts in the ID column when it can be edited, otherwise in the first visible column.
  ui::TGridColumn* id = TableObj().KeyColumns().Count() ? grdMain->ColumnByFieldName(TableObj().KeyColumns()[0]) : nullptr;
  if (id && id->Visible() && !id->ReadOnly) grdMain->SetFocusedColumn(id);
  else if (!grdMain->VisibleColumns().empty()) grdMain->SetFocusedColumn(grdMain->VisibleColumns().front());
}

void TFrmTableObj::DeleteMainRow() {
  core::TTableEditObj& obj = TableObj();
  if (!obj.EditDataSet().Active() || obj.GetRowCount() == 0) return;
  const std::string idField = obj.KeyColumns().Count() ? obj.KeyColumns()[0] : std::string();
  db::TField* id = idField.empty() ? nullptr : obj.FindField(idField);
  const std::string idText = id ? base::Trim(id->AsString()) : std::string();
  // A new row without an ID is dropped without a question, as in ConfirmDeleteSubRow.
  if (obj.GetUpdateState() == core::rusInserted && idText.empty()) {
    obj.DeleteRow();
    return;
  }
  ui::TGridColumn* column = idField.empty() ? nullptr : grdMain->ColumnByFieldName(idField);
  // Names the row by its ID when that column is visible, as in "delete Subcontractor ID ACME?",
  // and otherwise speaks of the current row. Declining is not reported, so an override has to
  // compare row counts.
  const std::string question = column && column->Visible()
                                   ? "Are you sure you want to delete " + column->Caption() + " " + idText + "?"
                                   : "Are you sure you want to delete the current " + SingularName + "?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) obj.DeleteRow();
}

void TFrmTableObj::CreateOutputExclusions(base::TStringList& list) {
  list.Add(kInternalRowIdField);
  list.Add(kUpdateStateField);
}

// Built at the first request and kept until the next InitForm, so an override of
// CreateOutputExclusions must not depend on later changes.
const base::TStringList& TFrmTableObj::GetOutputExclusions() {
  if (!exclusions_) {
    exclusions_ = std::make_unique<base::TStringList>();
    CreateOutputExclusions(*exclusions_);
  }
  return *exclusions_;
}

void TFrmTableObj::OutputGrid(ui::TDBGrid* grid, const base::TStringList* exclusions) {
  coreui::TFrmGridOutput::ExecuteNoTitle(grid, exclusions);
}

void TFrmTableObj::OutputMainGrid() { OutputGrid(grdMain, &GetOutputExclusions()); }

bool TFrmTableObj::CanCloseScreen() {
  // Leaving the grid posts what is typed in it.
  if (grdMain->Focused() && btnClose->CanFocus()) btnClose->SetFocus();
  // Posting comes before the test, so that an edit still open in the row counts as a pending
  // change.
  TableObj().PostRow();
  if (!HasPendingChanges()) return true;
  const ui::TModalResult answer = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      "CAUTION: You have not updated your changes.\r\nAre you sure you wish to close the " + base::Trim(Caption()) +
          " screen and lose your changes?",
      ui::TMsgDlgType::mtWarning, "Close");
  // No closes and drops the changes, Yes saves first, and any other answer keeps the screen open.
  if (answer == ui::mrNo) return true;
  if (answer != ui::mrYes) return false;
  // A save that fails keeps the screen open with what was typed.
  return SaveChanges();
}

}  // namespace bom
