/*
 * Edits quantity discounts as a three-level chain of datasets: discount codes, the lines of the
 * current code, and the breaks of the current line. Master-detail links carry the current row
 * downward, so moving in one grid refills the ones below it, and new rows copy their parent's key
 * and descriptive fields. Checks run in the field and BeforePost handlers and refuse a row by
 * throwing, while PostShowingError turns such a failure into a false result. The handlers share
 * focusedGrid_, the grid last entered, which decides what Delete and Output work on. The
 * constructor wires the columns and handlers first and opens the tables last.
 */
#include "areas/sales/prices/item_discount.h"

#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace item_discount_screen {

ui::TDBGrid* MakeDiscountGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                              db::TDataSource& source) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  grid->SetDataSource(&source);
  return grid;
}

// Places a 90 wide label at `left` and the edit 94 to its right, so left 300 puts the edit at 394
// to 544. The control names are built from the field name, so one form can show a given field this
// way once.
ui::TDBEdit* ReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& field,
                          const std::string& caption, int left, int top, db::TDataSource& source) {
  coreui::MakeLabel(owner, parent, "lbl" + field, caption, left, top + 3, 90);
  auto* edit = ui::Create<ui::TDBEdit>(owner);
  edit->SetName("edt" + field);
  edit->SetParent(parent);
  edit->SetBounds(left + 94, top, 150, 22);
  edit->SetDataSource(&source);
  edit->SetDataField(field);
  edit->SetReadOnly(true);
  return edit;
}

// A typed code must be one of the list's; the row takes the code's description along, and loses it with the code.
void CodeWithItsDescription(db::TField& code, const std::string& descriptionField, db::TDataSet& list,
                            const std::string& listKey, const std::string& notFound) {
  // A blank code passes, which lets the user remove it. For a typed code Locate does two jobs: it
  // proves the code exists and leaves `list` on the matching row for the OnChange handler below.
  // `list` is captured by reference and has to live as long as the field's handlers.
  code.OnValidate = [&list, listKey, notFound](db::TField& f) {
    const std::string typed = base::Trim(f.AsString());
    if (!typed.empty() && !list.Locate(listKey, base::Variant(typed))) throw core::EVyxError(notFound);
  };
  // Relies on OnValidate having just moved `list` to the row of the new code, since DESCRIPT is
  // read from wherever the list stands. Without that Locate the row would take the description of
  // some other code.
  code.OnChange = [&list, descriptionField](db::TField& f) {
    db::TField& description = f.DataSet()->FieldByName(descriptionField);
    if (base::Trim(f.AsString()).empty()) description.Clear();
    else description.SetValue(list.FieldByName("DESCRIPT").Value());
  };
}

// Null, empty and spaces-only count alike as blank, so LineBeforePost does not take a code of
// spaces for a real one.
bool IsBlank(const db::TField& field) { return field.IsNull() || base::Trim(field.AsString()).empty(); }

}  // namespace item_discount_screen

namespace ids = item_discount_screen;

// Builds the screen in an order that matters: tables are linked, then grids and columns made, then
// handlers set, and at the end the tables are opened. Opening runs AfterOpen, which attaches the
// field checks and looks up the QTYBREAK column, so both must be in place by then.
TfrmItemDiscount::TfrmItemDiscount(ui::TComponent* owner)
    : TVyxForm(owner),
      tblDiscCode("tblDiscCode"),
      tblItemCatDisc("tblItemCatDisc"),
      tblItemCodeDisc("tblItemCodeDisc"),
      tblCategory("tblCategory"),
      qryItems("qryItems") {
  SetName("frmItemDiscount");
  SetCaption("Discounts");
  SetBounds(0, 0, 720, 460);
  SetPosition(ui::TPosition::poMainFormCenter);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  // Each table in key order; the lines follow the current code, the breaks the current line.
  auto table = [database](db::TTable& t, const char* name, const char* index, db::TDataSource* master,
                          const char* masterFields) {
    // With a master given, the leading field of `index` is the one matched with `masterFields`.
    // The breaks use ITEMMASTER;QTYBREAK against UNIQNUM, so a line with UNIQNUM 40 shows the
    // breaks whose ITEMMASTER is 40, sorted by quantity.
    t.SetDatabase(database);
    t.TableName = name;
    t.IndexFieldNames = index;
    if (!master) return;
    t.MasterFields = masterFields;
    t.SetMasterSource(master);
  };
  table(tblDiscCode, "DISCCODE", "DISCCODE", nullptr, "");
  tblDiscCode.ReadOnly = true;
  dsDiscCode.SetDataSet(&tblDiscCode);
  table(tblItemCatDisc, "ITEMCATDISC", "DISCCODE;UNIQNUM", &dsDiscCode, "DISCCODE");
  dsItemCatDisc.SetDataSet(&tblItemCatDisc);
  table(tblItemCodeDisc, "ITEMCODEDISC", "ITEMMASTER;QTYBREAK", &dsItemCatDisc, "UNIQNUM");
  dsItemCodeDisc.SetDataSet(&tblItemCodeDisc);
  table(tblCategory, "ICATEG", "CATEGORY", nullptr, "");
  qryItems.SetDatabase(database);
  qryItems.SQL = "Select ItemCode, Descript, CATEGORY, SUPPLIER from item order by ItemCode";

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  int left = 8;
  auto button = [&](const std::string& name, const std::string& caption, int width) {
    // `left` is shared by the calls and moves on by the width plus 4: New Qty Break starts at 8,
    // Delete at 122, Cancel at 212. These are starting places, as RefreshButtons closes the gaps
    // of hidden buttons.
    auto* b = coreui::MakeButton(this, pnlButtons, name, caption, "", left, 8, width);
    left += width + 4;
    return b;
  };
  btnNewBreak = button("btnNewBreak", "&New Qty Break", 110);
  btnDelete = button("btnDelete", "&Delete", 86);
  btnCancel = button("btnCancel", "&Cancel", 86);
  btnNewLine = button("btnNewLine", "&New Line", 86);
  btnOutput = button("btnOutput", "Out&put", 86);
  btnClose = button("btnClose", "Cl&ose", 86);

  pcDiscount = coreui::MakePageControl(this, this, "pcDiscount");
  tsDiscCodes = pcDiscount->AddPage("Discount Codes", "tsDiscCodes");
  tsCategories = pcDiscount->AddPage("Item Categories", "tsCategories");
  tsBreaks = pcDiscount->AddPage("Qty Breaks", "tsBreaks");

  dbgDiscCodes = ids::MakeDiscountGrid(this, tsDiscCodes, "dbgDiscCodes", dsDiscCode);
  dbgDiscCodes->ReadOnly = true;
  ui::TGridColumn* code = dbgDiscCodes->CreateColumn("DISCCODE", "Discount Code", "colCodesDISCCODE");
  code->Kind = ui::TColumnKind::ckButton;
  code->SetWidth(120);
  code->OnButtonClick = [this](ui::TGridColumn&, int) { PickDiscountCode(); };
  dbgDiscCodes->CreateColumn("DESCRIPT", "Description", "colCodesDESCRIPT")->SetWidth(260);
  dbgDiscCodes->CreateColumn("DISCBASIS", "Discount Basis", "colCodesDISCBASIS")->SetWidth(110);

  dbgItemCatDisc = ids::MakeDiscountGrid(this, tsCategories, "dbgItemCatDisc", dsItemCatDisc);
  ui::TGridColumn* category = dbgItemCatDisc->CreateColumn("CATEGORY", "Item Category", "colLinesCATEGORY");
  category->Kind = ui::TColumnKind::ckButton;
  category->SetWidth(140);
  category->OnButtonClick = [this](ui::TGridColumn&, int) { PickCategory(); };
  ui::TGridColumn* item = dbgItemCatDisc->CreateColumn("ITEMCODE", "Item ID", "colLinesITEMCODE");
  item->Kind = ui::TColumnKind::ckButton;
  item->SetWidth(160);
  item->OnButtonClick = [this](ui::TGridColumn&, int) { PickItem(); };
  dbgItemCatDisc->CreateColumn("DISCNUM", "Discount %", "colLinesDISCNUM")->DisplayFormat = "0.##";

  auto* head = coreui::MakePanel(this, tsBreaks, "pnlBreakLine", ui::TAlign::alTop, 92);
  // These edits show the parent line, not the break row, so the user sees which line the breaks
  // below belong to. They are read-only because the line is edited on the Item Categories page.
  edtCode = ids::ReadOnlyEdit(this, head, "DISCCODE", "Discount Code", 8, 6, dsItemCatDisc);
  edtCategory = ids::ReadOnlyEdit(this, head, "CATEGORY", "Item Category", 8, 34, dsItemCatDisc);
  edtItem = ids::ReadOnlyEdit(this, head, "ITEMCODE", "Item ID", 8, 62, dsItemCatDisc);
  edtBasis = ids::ReadOnlyEdit(this, head, "DISCBASIS", "Discount Basis", 300, 6, dsItemCatDisc);
  edtDiscount = ids::ReadOnlyEdit(this, head, "DISCNUM", "Discount %", 300, 34, dsItemCatDisc);
  dbgItemCodeDisc = ids::MakeDiscountGrid(this, tsBreaks, "dbgItemCodeDisc", dsItemCodeDisc);
  dbgItemCodeDisc->CreateColumn("QTYBREAK", "Break Qty", "colBreaksQTYBREAK")->SetWidth(140);
  dbgItemCodeDisc->CreateColumn("DISCOUNT", "Discount %", "colBreaksDISCOUNT")->DisplayFormat = "0.##";

  // The grid is remembered on entry because clicking a button moves the focus away from it. `grid`
  // is captured by value, since the loop variable is gone by the time the handler runs.
  for (ui::TDBGrid* grid : {dbgDiscCodes, dbgItemCatDisc, dbgItemCodeDisc})
    grid->OnEnter = [this, grid](ui::TComponent*) { focusedGrid_ = grid; };
  // Leaving a grid stores what it left pending; a failure comes back to the grid left.
  dbgItemCatDisc->OnExit = [this](ui::TComponent*) { PostOrReturn(tblItemCatDisc, dbgItemCatDisc); };
  dbgDiscCodes->OnExit = [this](ui::TComponent*) { PostOrReturn(tblItemCodeDisc, dbgDiscCodes); };
  dbgItemCodeDisc->OnExit = [this](ui::TComponent*) { PostOrReturn(tblItemCodeDisc, dbgItemCodeDisc); };

  // A new line takes its own key from the application's counter and copies the code, description
  // and basis from the current discount code. They are copies made at insertion, so the line holds
  // them itself from then on.
  tblItemCatDisc.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("UNIQNUM").SetAsFloat(shell::GetNextUniqueNo());
    for (const char* field : {"DISCCODE", "DESCRIPT", "DISCBASIS"})
      d.FieldByName(field).SetValue(tblDiscCode.FieldByName(field).Value());
  };
  tblItemCatDisc.BeforePost = [this](db::TDataSet& d) { LineBeforePost(d); };
  tblItemCatDisc.AfterOpen = [this](db::TDataSet& d) {
    ids::CodeWithItsDescription(d.FieldByName("CATEGORY"), "CDESCRIPT", tblCategory, "CATEGORY",
                                "Item Category does not exist");
  };
  // ITEMMASTER ties the break to the current line and must equal that line's UNIQNUM, or the break
  // would not show under it. The other fields are copied from the line as it stands now, which is
  // why btnNewBreakClick posts a pending line first.
  tblItemCodeDisc.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("UNIQNUM").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("ITEMMASTER").SetAsFloat(tblItemCatDisc.FieldByName("UNIQNUM").AsFloat());
    for (const char* field : {"DISCCODE", "DESCRIPT", "DISCBASIS", "ITEMCODE", "CATEGORY", "DISCNUM"})
      d.FieldByName(field).SetValue(tblItemCatDisc.FieldByName(field).Value());
    // Zero is a valid break quantity, but a second break left at 0 under the same line is refused
    // as a duplicate by BreakBeforePost.
    d.FieldByName("QTYBREAK").SetAsFloat(0);
  };
  tblItemCodeDisc.BeforePost = [this](db::TDataSet& d) { BreakBeforePost(d); };
  tblItemCodeDisc.AfterOpen = [this](db::TDataSet& d) {
    // The break's item is checked against qryItems, whose rows carry the ITEMCODE and DESCRIPT
    // that the helper needs. The query is opened later in OpenTables, which is in time because the
    // handlers read it when a field changes, not when they are attached.
    ids::CodeWithItsDescription(d.FieldByName("ITEMCODE"), "IDESCRIPT", qryItems, "ITEMCODE", "Item Code does not exist");
    ShowBreakFormat();
  };
  // This assigns the five events and so replaces whatever they held. A handler that one of these
  // tables needs for insert, edit, post, cancel or delete has to call RefreshButtons itself or be
  // merged in here.
  for (db::TDataSet* data : {static_cast<db::TDataSet*>(&tblItemCatDisc), static_cast<db::TDataSet*>(&tblItemCodeDisc)}) {
    for (db::TDataSetNotifyEvent* event : {&data->AfterInsert, &data->AfterEdit, &data->AfterPost, &data->AfterCancel,
                                           &data->AfterDelete})
      *event = [this](db::TDataSet&) { RefreshButtons(); };
  }
  // The meaning of a break quantity depends on the basis of the current code, so its format is
  // worked out again when another code becomes current.
  tblDiscCode.AfterScroll = [this](db::TDataSet&) { ShowBreakFormat(); };
  pcDiscount->OnChange = [this](ui::TComponent*) { RefreshButtons(); };

  btnNewLine->OnClick = [this](ui::TComponent*) { btnNewLineClick(); };
  btnNewBreak->OnClick = [this](ui::TComponent*) { btnNewBreakClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // The line is posted before the break, and a failed line ends the test at once. The screen
  // closes only when both posts report success.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    canClose = coreui::PostShowingError(tblItemCatDisc) && coreui::PostShowingError(tblItemCodeDisc);
  };
  // KeyPreview lets the form see the key before the focused control does. Shift+F9 is taken only
  // when the hook is set, and zeroing `key` keeps it from travelling on to the control.
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };

  OpenTables();
  pcDiscount->SetActivePage(tsDiscCodes);
  coreui::ApplyReadOnlyEditLook(*this);
  RefreshButtons();
}

// The datasets and data sources are members and are destroyed before the base form, so the
// controls are cut loose from them first. OnExit goes as well, since a grid losing the focus
// during teardown would try to post. The tables then close from the breaks up to the codes, with
// handlers that touch buttons and grids removed beforehand.
TfrmItemDiscount::~TfrmItemDiscount() {
  for (ui::TDBGrid* grid : {dbgDiscCodes, dbgItemCatDisc, dbgItemCodeDisc}) {
    grid->OnExit = nullptr;
    grid->SetDataSource(nullptr);
  }
  for (ui::TDBEdit* edit : {edtCode, edtCategory, edtItem, edtBasis, edtDiscount}) edit->SetDataSource(nullptr);
  for (db::TDataSet* data : {static_cast<db::TDataSet*>(&tblItemCodeDisc), static_cast<db::TDataSet*>(&tblItemCatDisc),
                             static_cast<db::TDataSet*>(&tblDiscCode)}) {
    data->AfterPost = data->AfterCancel = data->AfterDelete = data->AfterScroll = data->AfterOpen = nullptr;
    data->Close();
  }
}

// Masters open before their details, so that each detail finds a current master row to filter by.
void TfrmItemDiscount::OpenTables() {
  tblDiscCode.Open();
  tblItemCatDisc.Open();
  tblItemCodeDisc.Open();
  tblCategory.Open();
  qryItems.Open();
}

// The grid is remembered even when it cannot take the focus, for instance while its page is
// hidden. Delete and Output then still act on the grid the caller meant.
void TfrmItemDiscount::FocusGrid(ui::TDBGrid* grid) {
  if (grid->CanFocus()) grid->SetFocus();
  focusedGrid_ = grid;
}

// On failure the remembered grid is set back too, so a following Delete works on the grid whose
// row was refused and not on the one the user was moving to.
bool TfrmItemDiscount::PostOrReturn(db::TDataSet& data, ui::TDBGrid* back) {
  if (coreui::PostShowingError(data)) return true;
  FocusGrid(back);
  return false;
}

// New Line and New Qty Break belong to one page each, and Cancel appears while the table of the
// shown page is being edited. A row pending on another page does not bring it up here.
void TfrmItemDiscount::RefreshButtons() {
  ui::TTabSheet* page = pcDiscount->ActivePage();
  btnNewLine->SetVisible(page == tsCategories);
  btnNewBreak->SetVisible(page == tsBreaks);
  const bool pending = (page == tsCategories && tblItemCatDisc.IsEditing()) ||
                       (page == tsBreaks && tblItemCodeDisc.IsEditing());
  btnCancel->SetVisible(pending);
  // The buttons shown close up from the left.
  int left = 8;
  // The list order is the order on screen. On the Item Categories page with nothing pending,
  // Delete lands at 8, New Line at 98, Output at 188 and Close at 278; a pending line puts Cancel
  // at 98 and moves the later ones by 90.
  for (ui::TButton* button : {btnNewBreak, btnDelete, btnCancel, btnNewLine, btnOutput, btnClose}) {
    if (!button->Visible()) continue;
    button->SetLeft(left);
    left += button->Width() + 4;
  }
}

// With the basis "Price" a break is an amount of money, otherwise a count: 1250.5 shows as
// $1,250.50 or as 1,250.50. The compared text must match the word that EnsureDiscountBases stores;
// no current code gives the plain format.
void TfrmItemDiscount::ShowBreakFormat() {
  const bool byValue = tblDiscCode.Active() && !tblDiscCode.IsEmpty() &&
                       base::Trim(tblDiscCode.FieldByName("DISCBASIS").AsString()) == "Price";
  dbgItemCodeDisc->ColumnByFieldName("QTYBREAK")->DisplayFormat = byValue ? "$,0.00##;-$,0.00##" : ",0.00##;-,0.00##";
  static_cast<ui::TControl*>(dbgItemCodeDisc)->Invalidate();
}

// A line discounts either a category or an item, so exactly one of the two must be filled.
// CATEGORY "TOOLS" with an ITEMCODE of spaces passes, and the blank field is then cleared to null
// so that stray spaces are not stored.
void TfrmItemDiscount::LineBeforePost(db::TDataSet& line) {
  db::TField& category = line.FieldByName("CATEGORY");
  db::TField& item = line.FieldByName("ITEMCODE");
  const bool noCategory = ids::IsBlank(category), noItem = ids::IsBlank(item);
  if (noCategory && noItem) throw core::EVyxError("Item Category or Item ID is required");
  if (!noCategory && !noItem) throw core::EVyxError("Item Category and Item ID cannot both be specified");
  (noCategory ? category : item).Clear();
}

void TfrmItemDiscount::BreakBeforePost(db::TDataSet& brk) {
  const double qty = brk.FieldByName("QTYBREAK").AsFloat();
  if (qty < 0) throw core::EVyxError("Break Qty cannot be negative");
  if (core::RoutineHasRow("select UNIQNUM from ITEMCODEDISC where ITEMMASTER = :MASTER and QTYBREAK = :QTY and "
                          "UNIQNUM <> :ID",
                          {{"MASTER", brk.FieldByName("ITEMMASTER").AsFloat()},
                           {"QTY", qty},
                           {"ID", brk.FieldByName("UNIQNUM").AsFloat()}}))
    throw core::EVyxError("Sorry - This is a Duplicate Break Qty number");
}

void TfrmItemDiscount::btnNewLineClick() {
  if (!tblDiscCode.Active() || tblDiscCode.IsEmpty()) return;
  // Pending rows are posted first, the break before its line, because Append makes another line
  // current and the breaks shown follow it. A failed post leaves the user on the row to be
  // corrected.
  if (!coreui::PostShowingError(tblItemCodeDisc) || !coreui::PostShowingError(tblItemCatDisc)) return;
  tblItemCatDisc.Append();
  FocusGrid(dbgItemCatDisc);
  dbgItemCatDisc->SetFocusedColumn(dbgItemCatDisc->ColumnByFieldName("CATEGORY"));
}

void TfrmItemDiscount::btnNewBreakClick() {
  // Here the line goes first: the new break copies its key and fields, so the line should be
  // stored before a break refers to it. A code without lines gets no break, as there would be no
  // ITEMMASTER to give it.
  if (!coreui::PostShowingError(tblItemCatDisc) || !coreui::PostShowingError(tblItemCodeDisc)) return;
  if (!tblItemCatDisc.Active() || tblItemCatDisc.IsEmpty()) return;
  tblItemCodeDisc.Append();
  FocusGrid(dbgItemCodeDisc);
  dbgItemCodeDisc->SetFocusedColumn(dbgItemCodeDisc->ColumnByFieldName("QTYBREAK"));
}

void TfrmItemDiscount::btnDeleteClick() {
  auto confirmed = [] {
    return ui::MessageDlg("Are you sure you wish to delete this record ?", ui::TMsgDlgType::mtConfirmation,
                          ui::mbYes | ui::mbNo) == ui::mrYes;
  };
  // Works on the remembered grid, because the click has already taken the focus to the button.
  // With the codes grid, or none, remembered nothing happens.
  if (focusedGrid_ == dbgItemCatDisc) {
    if (!tblItemCatDisc.Active() || tblItemCatDisc.IsEmpty() || !confirmed()) return;
    // A line still being inserted is not in the table yet, so cancelling it is enough and the
    // delete statement for breaks is skipped.
    if (tblItemCatDisc.State() == db::TDataSetState::dsInsert) {
      tblItemCatDisc.Cancel();
      return;
    }
    // The line goes even when its breaks could not: the error box has told why.
    core::ExecSqlWithErrorBox(
        {"delete from ITEMCODEDISC where ITEMMASTER = " + core::SqlFloat(tblItemCatDisc.FieldByName("UNIQNUM").AsFloat())});
    tblItemCatDisc.Delete();
  } else if (focusedGrid_ == dbgItemCodeDisc) {
    if (!tblItemCodeDisc.Active() || tblItemCodeDisc.IsEmpty() || !confirmed()) return;
    tblItemCodeDisc.Delete();
  }
}

void TfrmItemDiscount::btnCancelClick() {
  // The break is cancelled before its line, the reverse of the order in which they depend on each
  // other. A table that is not being edited is left alone.
  if (tblItemCodeDisc.IsEditing()) tblItemCodeDisc.Cancel();
  if (tblItemCatDisc.IsEditing()) tblItemCatDisc.Cancel();
}

void TfrmItemDiscount::btnOutputClick() {
  if (focusedGrid_ == dbgItemCatDisc)
    coreui::ShowGridOutputMenu("Item Category Discount List", dbgItemCatDisc, btnOutput);
  else if (focusedGrid_ == dbgDiscCodes)
    coreui::ShowGridOutputMenu("Item Code discount List", dbgDiscCodes, btnOutput);
  else
    coreui::ShowGridOutputMenu("", nullptr, btnOutput);
}

void TfrmItemDiscount::PickDiscountCode() {
  const std::string chosen = coreui::ShowQueryLookup(
      "DISCCODE", "DISCCODE,DESCRIPT,DISCBASIS", "T,T,T", "Discount Code,Description,Discount Basis", "DISCCODE",
      "DISCCODE", "Select a Discount Code", "", "", "DISCCODE", 0, "");
  // Moving to the chosen code is the whole effect: the table is read-only, and its lines and
  // breaks follow through the master links. An empty result leaves the current code as it was.
  if (!chosen.empty()) tblDiscCode.Locate("DISCCODE", base::Variant(chosen));
}

void TfrmItemDiscount::PickCategory() {
  // The extra IsEditing test lets a first line through while it is being inserted and the table
  // may still count as empty. Without a row, there is nothing to put the code into.
  if (!tblItemCatDisc.Active() || (tblItemCatDisc.IsEmpty() && !tblItemCatDisc.IsEditing())) return;
  const std::string chosen = coreui::ShowQueryLookup(
      "ICATEG", "CATEGORY,DESCRIPT,CATTYPE", "T,T,T", "Category Code,Description,Type", "CATEGORY", "CATEGORY",
      "Select a Item Category Code", "", "", "CATEGORY", 0, "");
  if (chosen.empty()) return;
  if (!tblItemCatDisc.IsEditing()) tblItemCatDisc.Edit();
  tblItemCatDisc.FieldByName("CATEGORY").SetAsString(chosen);  // its description follows
}

void TfrmItemDiscount::PickItem() {
  if (!tblItemCatDisc.Active() || (tblItemCatDisc.IsEmpty() && !tblItemCatDisc.IsEditing())) return;
  const std::string chosen = coreui::ShowQueryLookup(
      "ITEM", "ITEMCODE,DESCRIPT,CATEGORY,SUPPLIER", "T,T,T,T", "Item Code,Description,Category Code,Supplier",
      "ITEMCODE", "ITEMCODE", "Select a Item Code", "", "", "ITEMCODE", 0, "");
  if (chosen.empty()) return;
  // A browsed line has to be put into edit state before a field can be set. An existing category
  // is left standing, and LineBeforePost refuses the line until one of the two is emptied.
  if (!tblItemCatDisc.IsEditing()) tblItemCatDisc.Edit();
  tblItemCatDisc.FieldByName("ITEMCODE").SetAsString(chosen);
}

void ShowItemDiscounts() { shell::OpenSingleModal<TfrmItemDiscount>(); }

}  // namespace sales
