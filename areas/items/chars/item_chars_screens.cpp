/*
 * Lists the characteristics an item can carry and lets the user assign them, remove them or set
 * their print flags. Both forms load the same query into a memory dataset where each editable flag
 * sits beside its ORIG_ copy, and what gets written follows from the differences. The add/remove
 * form gathers them as SQL statements in a TItemCharChange and hands that to PostItemCharChange.
 * The item's page writes print flags itself, opens the add/remove form for assignments and reloads
 * after mrOk. Loading replaces the rows, so edits must follow it.
 */
#include "areas/items/chars/item_chars_screens.h"

#include "areas/items/chars/char_definition_form.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/items/chars/item_char_change.h"
#include "areas/items/master/item_utils.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

// The item code is tested in the join, not in WHERE, so a characteristic the item lacks still
// yields a row, with null IC columns and MEMBER 'F'. Assigned rows share one ITEMCODE, so NULLS
// LAST puts them first and CHARNAME orders each group.
std::string ItemCharListSql(bool withSerialized) {
  return std::string("SELECT DISTINCT CASE WHEN IC.ITEMCODE IS NULL THEN 'F' ELSE 'T' END MEMBER, ") +
         "CASE WHEN IC.ITEMCODE IS NULL THEN 'F' ELSE 'T' END ORIG_MEMBER, C.CHARNAME, C.DESCRIPT, C.CTYPE, " +
         (withSerialized ? "C.SERIALC, " : "") +
         "IC.ITEMCODE, IC.PRINTCHAR, IC.PRINTCHAR ORIG_PRINTCHAR FROM ITEMCHAR C "
         "LEFT JOIN ITEMUDF IC ON (C.CHARNAME = IC.UDFNAME AND IC.ITEMCODE = :ITEMCODE) "
         "WHERE C.FIXED = 'F' AND ((IC.ITEMCODE IS NOT NULL) OR (STATUS = 'A')) "
         "ORDER BY IC.ITEMCODE NULLS LAST, C.CHARNAME";
}

namespace {
const char* const kLoseChanges =
    "CAUTION: You have not updated your changes.\r\nAre you sure you wish to close this screen and lose your "
    "changes?";

ui::TGridColumn* CheckColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption, "col" + field);
  c->Kind = ui::TColumnKind::ckCheck;
  return c;
}

std::string Text(db::TDataSet& d, const char* field) { return d.FieldByName(field).AsString(); }

// Works on the current row and posts at once, so two calls in a row are two separate edits.
void SetText(db::TDataSet& d, const char* field, const std::string& value) {
  if (!d.IsEditing()) d.Edit();
  d.FieldByName(field).SetAsString(value);
  d.Post();
}

ui::TDBGrid* MakeGrid(ui::TForm* form, ui::TWinControl* parent) {
  auto* grid = ui::Create<ui::TDBGrid>(form);
  grid->SetName("Grid");
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  // Flags change through the click handlers, which apply the rules for each row, and not by typing
  // into cells.
  grid->ReadOnly = true;
  return grid;
}

// The query, memory dataset and grid of the characteristics an item could carry; clicks on the two check
// columns go to the handlers.
ui::TDBGrid* MakeCharList(ui::TForm* form, bool withSerialized, const std::string& printCaption,
                          std::unique_ptr<db::TQuery>& query, std::unique_ptr<db::TMemData>& mem,
                          std::unique_ptr<db::TDataSource>& source, std::function<void()> onAssigned,
                          std::function<void()> onPrint) {
  query = std::make_unique<db::TQuery>("qryList");
  query->SQL = ItemCharListSql(withSerialized);
  mem = std::make_unique<db::TMemData>("memList");
  source = std::make_unique<db::TDataSource>();
  source->SetDataSet(mem.get());
  ui::TDBGrid* grid = MakeGrid(form, form);
  CheckColumn(grid, "MEMBER", "Assigned");
  grid->CreateColumn("CHARNAME", "Characteristic", "colCHARNAME");
  grid->CreateColumn("DESCRIPT", "Description", "colDESCRIPT");
  grid->CreateColumn("CTYPE", "Type", "colCTYPE");
  if (withSerialized) CheckColumn(grid, "SERIALC", "Serialized");
  CheckColumn(grid, "PRINTCHAR", printCaption);
  // The lambda holds the raw grid pointer, which is valid because the grid itself owns the
  // handler. A click acts on the dataset's current row; the focused column only decides which
  // handler runs.
  grid->OnClick = [grid, onAssigned, onPrint](ui::TComponent*) {
    ui::TGridColumn* c = grid->FocusedColumn();
    if (!c) return;
    if (base::SameText(c->FieldName(), "MEMBER")) onAssigned();
    if (base::SameText(c->FieldName(), "PRINTCHAR")) onPrint();
  };
  return grid;
}

// The list of the item's characteristics into the memory dataset, where MEMBER and PRINTCHAR are edited.
void LoadCharList(db::TQuery& q, db::TMemData& mem, const std::string& itemCode) {
  q.Close();
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  q.Open();
  mem.Close();
  mem.CopyFrom(q, true);
  // SetText later writes MEMBER, PRINTCHAR and ORIG_PRINTCHAR, so no copied field may stay
  // read-only.
  for (int i = 0; i < mem.FieldCount(); ++i) mem.Fields(i).ReadOnly = false;
  q.Close();
  mem.First();
}
}  // namespace

// ---- add/remove screen

TFrmDefineItemChars::TFrmDefineItemChars(ui::TComponent* owner, bool multiSelect)
    : ui::TForm(owner), multiSelect_(multiSelect) {
  SetName(multiSelect ? "FrmDefItemChrsMulti" : "FrmDefItemChrSingle");
  SetBounds(0, 0, 620, 380);
  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 62);
  lblItemID = coreui::MakeLabel(this, pnlHeader, "lblItemID", "Item ID:", 8, 6, 400);
  lblDescription = coreui::MakeLabel(this, pnlHeader, "lblDescription", "Description:", 8, 24, 500);
  lblAssigned = coreui::MakeLabel(this, pnlHeader, "lblAssigned", "Assigned Characteristics", 8, 44, 200);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnUpdate = coreui::MakeButton(this, pnlBottom, "btnUpdate", "&Update", "", 430, 6);
  btnCancel = coreui::MakeButton(this, pnlBottom, "btnCancel", "&Close", "", 520, 6);
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  qryItem = std::make_unique<db::TQuery>("qryItem");
  qryItem->SQL = "SELECT ITEMCODE, DESCRIPT FROM ITEM WHERE ITEMCODE = :ITEMCODE";
  Grid = MakeCharList(this, true, "Print on Docs", qryList, memList, dsList, [this] { ClickAssigned(); },
                      [this] { ClickPrint(); });
  Grid->OnCustomDrawCell = [this](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    if (!memList->Active() || info.DataRow < 0) return;
    auto value = [&](const char* f) { return memList->ValueAt(info.DataRow, memList->FieldByName(f)).AsString(); };
    // In add mode a row that was unassigned at load is bold, and turns blue once ticked (MEMBER
    // 'T' against ORIG_MEMBER 'F'); an already assigned row is gray. Remove mode swaps the two
    // groups. This is the same test as in RowChangeable.
    const bool changeable = addMode_ ? value("ORIG_MEMBER") != "T" : value("ORIG_MEMBER") == "T";
    info.FontColor = value("MEMBER") != value("ORIG_MEMBER") ? ui::clBlue : changeable ? ui::clWindowText : ui::clGrayText;
    if (changeable) info.FontStyle = ui::TFontStyles{ui::TFontStyle::fsBold};
    (void)grid;
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

// The unique_ptr members are destroyed before the base form and the grid created with it as owner,
// so the grid must let go of the data source first.
TFrmDefineItemChars::~TFrmDefineItemChars() { Grid->SetDataSource(nullptr); }

// The mode must be set before Load, which picks the starting row by it.
void TFrmDefineItemChars::Setup(const std::string& itemCode, bool addMode) {
  itemCode_ = itemCode;
  addMode_ = addMode;
  SetCaption((addMode ? "Add/Edit Item Characteristics (" : "Remove Item Characteristics (") + itemCode + ")");
  Load();
}

// The enabled state of btnUpdate is itself the record of unsaved changes that HasChanges reads.
// Every edit therefore has to pass through here, and enabling the button for another reason would
// bring up the question on closing.
void TFrmDefineItemChars::UpdateButtons(bool changed) {
  btnUpdate->SetEnabled(changed);
  btnCancel->SetCaption(changed ? "&Cancel" : "&Close");
}

void TFrmDefineItemChars::Load() {
  UpdateButtons(false);
  // The grid is detached while the rows are replaced, and stays detached when the item is not
  // found.
  Grid->SetDataSource(nullptr);
  qryItem->Close();
  qryItem->ParamByName("ITEMCODE").SetAsString(itemCode_);
  qryItem->Open();
  if (qryItem->Eof()) {
    // With the dataset closed, RowChangeable and ClickPrint refuse every click, so nothing can be
    // edited for an unknown item.
    memList->Close();
    return;
  }
  lblItemID->SetCaption("Item ID: " + itemCode_);
  lblDescription->SetCaption("Description: " + qryItem->FieldByName("DESCRIPT").AsString());
  LoadCharList(*qryList, *memList, itemCode_);
  Grid->SetDataSource(dsList.get());
  // Assigned rows come first and cannot be ticked in add mode, so the cursor moves on to the first
  // unassigned one. When all are assigned the scan runs off the end and the next step returns to
  // the top.
  if (addMode_)
    for (memList->First(); !memList->Eof(); memList->Next())
      if (Text(*memList, "ORIG_MEMBER") != "T") break;
  if (memList->Eof()) memList->First();
}

bool TFrmDefineItemChars::PreselectChar(const std::string& charName) {
  // The page's Add and Remove buttons pass an empty name; the form then opens with nothing changed
  // and Update disabled.
  if (base::Trim(charName).empty()) return false;
  const bool found = memList->Active() && memList->Locate("CHARNAME", base::Variant(charName));
  if (found) {
    if (addMode_) {
      SetText(*memList, "MEMBER", "T");
      SetText(*memList, "PRINTCHAR", "T");
    } else {
      SetText(*memList, "MEMBER", "F");
    }
  }
  UpdateButtons(true);
  return found;
}

bool TFrmDefineItemChars::RowChangeable() {
  if (!memList->Active() || memList->IsEmpty()) return false;
  const bool assigned = Text(*memList, "ORIG_MEMBER") == "T";
  return addMode_ ? !assigned : assigned;
}

void TFrmDefineItemChars::ClickAssigned() {
  // In the single variant the ticks are fixed, so only the characteristic set by PreselectChar can
  // change.
  if (!multiSelect_ || !RowChangeable()) return;
  const bool member = Text(*memList, "MEMBER") == "T";
  SetText(*memList, "MEMBER", member ? "F" : "T");
  // A new assignment starts with its print flag on, and unticking clears the flag again, so an
  // unassigned row never keeps one.
  if (addMode_) SetText(*memList, "PRINTCHAR", member ? "F" : "T");
  UpdateButtons(true);
}

// Unlike ClickAssigned this does not ask RowChangeable: in add mode the print flag of an already
// assigned characteristic may change too, which then yields a print statement without any
// assignment.
void TFrmDefineItemChars::ClickPrint() {
  if (!addMode_ || !memList->Active() || memList->IsEmpty() || Text(*memList, "MEMBER") != "T") return;
  SetText(*memList, "PRINTCHAR", Text(*memList, "PRINTCHAR") == "T" ? "F" : "T");
  UpdateButtons(true);
}

void TFrmDefineItemChars::btnUpdateClick() {
  // A pending edit is completed before the rows are walked.
  memList->CheckBrowseMode();
  TItemCharChange change;
  change.ItemCode = itemCode_;
  change.AddMode = addMode_;
  // Names whose tick differs from the loaded state, in list order; in add mode each one is opened
  // in the definition editor below.
  std::vector<std::string> changed;
  std::vector<std::string> types;
  for (memList->First(); !memList->Eof(); memList->Next()) {
    const std::string name = base::Trim(Text(*memList, "CHARNAME"));
    const std::string member = Text(*memList, "MEMBER");
    // Comparing with the loaded state means that a row ticked and unticked again produces no
    // statement.
    if (member != Text(*memList, "ORIG_MEMBER")) {
      changed.push_back(name);
      if (member == "T") {
        core::TSQLInsertMaker m;
        m.TableName = "ITEMUDF";
        m.AddStringValue("ITEMCODE", itemCode_);
        m.AddStringValue("UDFNAME", name);
        // The generator call is passed with AddValue because it is an SQL expression for the
        // database to evaluate, not a string.
        m.AddValue("UNIQNO", "GEN_ID(NEXTUNIID, 1)");
        m.AddStringValue("VARORFIX", "F");
        m.AddStringValue("CTYPE", Text(*memList, "CTYPE"));
        // The row is inserted with 'F', and a ticked print flag follows as an UPDATE in
        // PrintStatements. For a newly ticked row PRINTCHAR is 'T' and the null ORIG_PRINTCHAR
        // counts as 'F', so the two differ. That UPDATE finds its row only after this INSERT has
        // run.
        m.AddStringValue("PRINTCHAR", "F");
        m.AddStringValue("COMMONENTRY", "F");
        change.AssignStatements.Add(m.GetSQL());
      } else {
        core::TSQLDeleteMaker m;
        m.TableName = "ITEMUDF";
        m.AddKeyString("ITEMCODE", itemCode_);
        m.AddKeyString("UDFNAME", name);
        change.AssignStatements.Add(m.GetSQL());
        change.Removed.push_back(name);
      }
    }
    // Anything but 'T', null included, counts as 'F', so a null flag against 'F' is no change.
    const std::string print = Text(*memList, "PRINTCHAR") == "T" ? "T" : "F";
    const std::string origPrint = Text(*memList, "ORIG_PRINTCHAR") == "T" ? "T" : "F";
    // A removed characteristic gets no print statement, since its ITEMUDF row is deleted.
    if (member == "T" && print != origPrint)
      change.PrintStatements.Add("UPDATE ITEMUDF SET PRINTCHAR = " + core::SqlStr(print) + " WHERE ITEMCODE = " +
                                 core::SqlStr(itemCode_) + " AND UDFNAME = " + core::SqlStr(name));
  }
  if (change.AssignStatements.Count() == 0 && change.PrintStatements.Count() == 0) {
    ui::MessageDlg("There are no changes to update.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  // Each added characteristic needs its definition for this item before anything is posted. With
  // only print flags changed the list is empty and the change goes straight to the poster.
  if (addMode_)
    for (const std::string& name : changed) {
      TCharRec oldRec, newRec;
      // Stopping in any one editor abandons the whole update: the change is local and nothing has
      // been posted, while the ticks stay on the screen for another try.
      if (TFrmCharEditNewItem::Execute(name, itemCode_, oldRec, newRec) != ui::mrOk) return;
      // These statements are appended behind the ITEMUDF inserts collected above.
      TCharSpec::BuildUpdateStatements(oldRec, newRec, change.AssignStatements);
      change.Added.push_back(newRec);
    }
  // A refused or failed posting leaves the form open with its ticks and Update still enabled.
  if (!PostItemCharChange(change)) return;
  UpdateButtons(false);
  // A modal caller gets mrOk and reloads its own list; a form shown otherwise stays open and reads
  // the new state.
  if (IsModal())
    SetModalResult(ui::mrOk);
  else
    Load();
}

void TFrmDefineItemChars::btnCancelClick() {
  if (IsModal()) {
    SetModalResult(ui::mrCancel);
    return;
  }
  // Outside a modal call the button has two steps: with unsaved changes it reloads and so discards
  // them, and without any it closes the form.
  if (HasChanges())
    Load();
  else
    Close();
}

void TFrmDefineItemChars::FormCloseQuery(bool& canClose) {
  // Only mrOk skips the question; a modal cancel with unsaved changes does not. Returning early
  // leaves canClose as the caller set it.
  if (ModalResult() == ui::mrOk || !HasChanges()) return;
  canClose = ui::MessageDlg(kLoseChanges, ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
}

// Takes over the form, which ShowAddChars and ShowRemoveChars create without an owner, and frees
// it on both the normal and the exception path, so the pointer is invalid afterwards. Setup must
// precede PreselectChar, which looks the name up in the loaded rows.
ui::TModalResult ShowDefineItemChars(TFrmDefineItemChars* form, const std::string& itemCode,
                                     const std::string& charName, bool addMode) {
  ui::TModalResult result = ui::mrCancel;
  try {
    form->Setup(itemCode, addMode);
    form->PreselectChar(charName);
    result = form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

// ---- history

void TItmCharHisCrit::AddColumns() {
  for (const char* c : {"CH.ITEMCODE", "CH.CHARNAME", "IC.DESCRIPT", "CH.START_DT", "CH.END_DT"}) Builder().AddColumn(c);
}
void TItmCharHisCrit::AddFrom() {
  Builder().AddFrom("ITEM_CHAR_DEF_HIST", "CH");
  // The left join keeps history rows whose characteristic is no longer in ITEMCHAR; they show
  // without a description.
  Builder().AddJoin("ITEMCHAR IC", "CH.CHARNAME = IC.CHARNAME", "LEFT JOIN");
}
// ItemCode must be set before the query is built, as btnCharHistoryClick does ahead of
// RefreshData.
void TItmCharHisCrit::AddWhere() { Builder().AddWhere("CH.ITEMCODE = " + core::SqlStr(ItemCode)); }
void TItmCharHisCrit::AddOrderBy() { Builder().AddOrderBy("CH.START_DT"); }
void TItmCharHisCrit::DefineColumns() {
  TSqlGridCriteria::DefineColumns();
  AddColumn("CHARNAME", "Characteristic");
  AddColumn("DESCRIPT", "Descritpion");
  AddColumn("START_DT", "Added");
  AddColumn("END_DT", "Removed");
}

// ---- the item's page

TFrmDisplayItemChars::TFrmDisplayItemChars(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmDisplayItemChars");
  SetCaption("Item Characteristics");
  SetBounds(0, 0, 600, 360);
  pnlTitle = coreui::MakePanel(this, this, "pnlTitle", ui::TAlign::alTop, 24);
  lblTitle = coreui::MakeLabel(this, pnlTitle, "lblTitle", "Lot/Serial Characteristics", 8, 4, 300);
  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 22);
  lblItem = coreui::MakeLabel(this, pnlHeader, "lblItem", "", 8, 3, 500);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 110);
  btnAdd = coreui::MakeButton(this, pnlButtons, "btnAdd", "&Add", "Add Characteristic Definitions", 8, 8, 94);
  btnRemove = coreui::MakeButton(this, pnlButtons, "btnRemove", "Remove", "Remove Characteristic Definition", 8, 38, 94);
  btnCharHistory = coreui::MakeButton(this, pnlButtons, "btnCharHistory", "Char History",
                                      "View History of Characteristic Assignments", 8, 68, 94);
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  btnRemove->OnClick = [this](ui::TComponent*) { btnRemoveClick(); };
  btnCharHistory->OnClick = [this](ui::TComponent*) { btnCharHistoryClick(); };
  // Both stay disabled until LoadItem knows which kinds of rows exist.
  btnAdd->SetEnabled(false);
  btnRemove->SetEnabled(false);
  Grid = MakeCharList(this, false, "Show on Docs", qryList, memList, dsList, [this] { ClickAssigned(); },
                      [this] { ClickPrint(); });
  Grid->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Column || info.DataRow < 0 || !memList->Active()) return;
    const std::string field = base::UpperCase(info.Column->FieldName());
    const bool assigned = memList->ValueAt(info.DataRow, memList->FieldByName("ORIG_MEMBER")).AsString() == "T";
    // The shaded print cells are those where ClickPrint does nothing, as an unassigned
    // characteristic has no flag to store.
    if (field == "CTYPE" || (field == "PRINTCHAR" && !assigned)) info.Color = ui::TColor(0xE9ECED);
  };
}

// The grid must release the data source before the members are destroyed, as in the add/remove
// form.
TFrmDisplayItemChars::~TFrmDisplayItemChars() { Grid->SetDataSource(nullptr); }

TFrmDisplayItemChars* TFrmDisplayItemChars::ShowInPanel(TFrmDisplayItemChars*& holder, const std::string& itemCode,
                                                        ui::TWinControl* parent) {
  if (!holder) {
    holder = ui::Create<TFrmDisplayItemChars>(parent->Owner());
    holder->SetParent(parent);
    holder->SetBorderStyle(ui::TFormBorderStyle::bsNone);
    holder->SetAlign(ui::TAlign::alClient);
    holder->pnlHeader->SetVisible(false);
    holder->SetVisible(true);
  }
  // Testing loaded_ makes the first call load even for an empty item code, which would equal the
  // initial itemCode_.
  if (!holder->loaded_ || holder->itemCode_ != itemCode) holder->LoadItem(itemCode);
  return holder;
}

// Rereads the rows and drops print flags not yet saved, so SaveIfChanged has to come first where
// they matter.
void TFrmDisplayItemChars::LoadItem(const std::string& itemCode) {
  Changed = false;
  itemCode_ = itemCode;
  if (pnlHeader->Visible()) lblItem->SetCaption(itemCode + " - " + TItemUtils::GetDescription(itemCode));
  Grid->SetDataSource(nullptr);
  LoadCharList(*qryList, *memList, itemCode);
  Grid->SetDataSource(dsList.get());
  // Add needs at least one unassigned row and Remove at least one assigned row; an empty list
  // disables both.
  bool anyAssigned = false, anyFree = false;
  for (memList->First(); !memList->Eof(); memList->Next())
    (Text(*memList, "ORIG_MEMBER") == "T" ? anyAssigned : anyFree) = true;
  memList->First();
  btnAdd->SetEnabled(anyFree);
  btnRemove->SetEnabled(anyAssigned);
  loaded_ = true;
}

bool TFrmDisplayItemChars::SaveIfChanged() {
  if (!memList->Active()) return true;
  memList->CheckBrowseMode();
  if (Changed) {
    db::TQuery q;
    q.SQL = "UPDATE ITEMUDF SET PRINTCHAR = :PRINTCHAR WHERE ITEMCODE = :ITEMCODE AND UDFNAME = :CHARNAME";
    for (memList->First(); !memList->Eof(); memList->Next()) {
      // Only characteristics assigned at load have an ITEMUDF row to update.
      if (Text(*memList, "ORIG_MEMBER") != "T") continue;
      const std::string print = Text(*memList, "PRINTCHAR");
      if (print == Text(*memList, "ORIG_PRINTCHAR")) continue;
      q.ParamByName("PRINTCHAR").SetAsString(print);
      q.ParamByName("ITEMCODE").SetAsString(itemCode_);
      q.ParamByName("CHARNAME").SetAsString(Text(*memList, "CHARNAME"));
      q.ExecSQL();
      // The original follows the written value, so a later save does not write the same flag
      // again.
      SetText(*memList, "ORIG_PRINTCHAR", print);
    }
    Changed = false;
  }
  return true;
}

// The page does not toggle MEMBER itself; the loaded assignment decides whether the click opens
// the add or the remove screen for this row.
void TFrmDisplayItemChars::ClickAssigned() {
  if (!memList->Active() || memList->IsEmpty()) return;
  StartChange(Text(*memList, "ORIG_MEMBER") != "T", base::Trim(Text(*memList, "CHARNAME")));
}

void TFrmDisplayItemChars::ClickPrint() {
  if (!memList->Active() || memList->IsEmpty() || Text(*memList, "ORIG_MEMBER") != "T") return;
  SetText(*memList, "PRINTCHAR", Text(*memList, "PRINTCHAR") == "T" ? "F" : "T");
  Changed = true;
}

void TFrmDisplayItemChars::StartChange(bool addMode, const std::string& charName) {
  // Saving comes first because the add/remove screen reads the print flags from the database and a
  // reload here would discard unsaved ones. They are saved even when the checks below stop the
  // change.
  SaveIfChanged();
  if (base::Trim(itemCode_).empty() || TItemUtils::ItemOnActiveStockCount(itemCode_, true)) return;
  const ui::TModalResult result = addMode ? ShowAddChars<TFrmDefItemChrsMulti>(itemCode_, charName)
                                          : ShowRemoveChars<TFrmDefItemChrsMulti>(itemCode_, charName);
  // After a cancel the page keeps its rows and cursor position.
  if (result == ui::mrOk) LoadItem(itemCode_);
}

void TFrmDisplayItemChars::btnCharHistoryClick() {
  // The history grid is created on first use, owned by the page, and reused with the current item
  // code each time.
  if (!HistoryGrid) HistoryGrid = ui::Create<TItemSQLGrdFrm>(this);
  HistoryGrid->SetTitle("Item Characteristics History");
  HistoryGrid->HistCriteria().ItemCode = itemCode_;
  HistoryGrid->RefreshData();
  HistoryGrid->DropDownUnder(*btnCharHistory, false);
}

}  // namespace items
