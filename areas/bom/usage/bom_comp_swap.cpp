/*
 * Lets the user swap one component for a stock item on chosen bill lines and keeps a history of
 * the swaps. Criteria classes build the SQL for the lookups and for the two history grids, and the
 * form drives them. A chosen or typed component goes through SetComponent to LoadWhereUsed, which
 * copies the query rows into the memory table dxOneLevel, where lines are ticked.
 * actReplaceExecute turns the ticked rows into a list of statements, runs it, reloads the list and
 * shows the history. ActionList1Update recomputes the enabled state of the actions from the edits
 * and that table, so code that changes either calls it afterwards.
 */
#include "areas/bom/usage/bom_comp_swap.h"

#include <functional>

#include "areas/bom/usage/where_used_bom.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

namespace {

// Relies on the alias BD, so a subquery that uses this text must name BOMDEL that way.
constexpr const char* kInputLine = "BD.INOUT = 'Input'";

// Trimming lets flags such as "T" compare equal even when the column pads its values with blanks.
std::string MemText(db::TDataSet& data, const char* field) { return base::Trim(data.FieldByName(field).AsString()); }

// What a batch row (S) tells of its component and replacement: the component's kind and description (an item
// with or without a bill of its own, or a descriptor) and the replacement's description.
void AddSwapJoins(core::TSelectBuilder& b) {
  // Left joins keep the batch row when a lookup finds nothing: a descriptor has no ITEM match, and
  // a stock item has no DESCRIPT match. The conditions need the batch table under the alias S.
  b.AddJoin("ITEM CI", "CI.ITEMCODE = S.COMP_CODE", "LEFT JOIN");
  b.AddJoin("BOMLIST CB", "CB.PITEMCODE = S.COMP_CODE", "LEFT JOIN");
  b.AddJoin("DESCRIPT CD", "CD.ID = S.COMP_CODE", "LEFT JOIN");
  b.AddJoin("ITEM RI", "RI.ITEMCODE = S.REPLACEMENT", "LEFT JOIN");
}

void AddComponentColumns(core::TSelectBuilder& b) {
  // INVTYPE 'D' is tested first, so a descriptor gets its own label and the bill type of CB is
  // consulted just for the other kinds.
  b.AddColumnAs("CASE WHEN S.INVTYPE = 'D' THEN 'Descriptor' ELSE " +
                    coreui::TBomUtils::BomTypeCaseSql("CB.BOM_TYPE", core::SqlStr("Item")) + " END",
                "COMP_TYPE");
  // The join that fits INVTYPE supplies the text. The value comes from the batch header, where
  // actReplaceExecute stored the INVTYPE of the first ticked line.
  b.AddColumnAs("CASE WHEN S.INVTYPE = 'S' THEN CI.DESCRIPT ELSE CD.DESCRIPT END", "COMP_DESCRIPT");
}

}  // namespace

// ---- Lookups

void TItemBomCompCrit::AddFilterWhere() {
  // Extends the base filter instead of replacing it, so the conditions of the item lookup still
  // apply next to the one for bill components.
  TItemLookCrit::AddFilterWhere();
  AddVariantKeyWhere();
}

// A join to the lines would repeat an item once per line; EXISTS lists it once and counts it once.
void TItemBomCompCrit::AddVariantKeyWhere() {
  Builder().AddWhere(std::string("EXISTS (SELECT 1 FROM BOMDEL BD WHERE BD.CITEMCODE = I.ITEMCODE AND ") + kInputLine +
                     ")");
}

void TDescrBomCompCrit::AddExtraWhere() {
  // D.ID is compared with CITEMCODE because a bill line holds a descriptor's ID in the same column
  // as an item code.
  Builder().AddWhere(std::string("EXISTS (SELECT 1 FROM BOMDEL BD WHERE BD.CITEMCODE = D.ID AND ") + kInputLine + ")");
}

TItemActiveLookCrit::TItemActiveLookCrit() {
  // The status choice is set before ComputeDefaultWhere runs, so that the computed condition can
  // take it into account.
  SetStatusChoice(0);
  ComputeDefaultWhere();
}

bool TFrmPopDrpActItem::FindExactItem(const std::string& code) {
  const std::string key = base::Trim(code);
  if (key.empty()) return false;
  // The begins-with search brings the candidates; only the one whose code is the text counts, so "AB" never
  // stands for "AB100".
  if (SearchKey(key) <= 0) return false;
  // Locate also moves the list to the row found, and callers rely on that: they read GetItemCode
  // and GetDescription straight afterwards. Typing "ab100" finds "AB100", and the stored spelling
  // is what they then get.
  return qryList.Locate("ITEMCODE", base::Variant(key), db::loCaseInsensitive);
}

// Reads the lookup's current row, so FindExactItem or a completed popup must have positioned it
// first. The names serve both as BOMDEL columns and as parameter names in the update of
// actReplaceExecute. A column not listed here, such as LINNO, is left alone by that update, and
// BOMDNO must stay out because it is the parameter of the WHERE clause.
void TFrmPopDrpActItem::GetReplacementFields(core::TFieldNameVals& values) {
  core::AddFieldNameValue(values, "INVTYPE", base::Variant("S"));
  core::AddFieldNameValue(values, "DESCTYPE", base::Variant("Stock"));
  core::AddFieldNameValue(values, "FIXORVAR", base::Variant("V"));
  core::AddFieldNameValue(values, "CITEMCODE", base::Variant(GetItemCode()));
  core::AddFieldNameValue(values, "DESCRIPT", base::Variant(GetDescription()));
  core::AddFieldNameValue(values, "UOM", base::Variant(GetUom()));
}

// ---- Batch history

void TBomCompBatchCrit::AddColumns() {
  core::TSelectBuilder& b = Builder();
  b.AddColumn("S.SWAP_BATCH");
  b.AddColumn("S.SWAP_DT");
  // Concatenation with NULL gives NULL in SQL, so a batch whose user is not found shows an empty
  // name and not a lone comma.
  b.AddColumnAs("U.LASTNAME || ', ' || U.FIRSTNAME", "USER_NAME");
  AddComponentColumns(b);
  b.AddColumn("S.COMP_CODE");
  b.AddColumn("S.REPLACEMENT");
  b.AddColumnAs("RI.DESCRIPT", "REPL_DESCRIPT");
}

void TBomCompBatchCrit::AddFrom() {
  core::TSelectBuilder& b = Builder();
  b.AddFrom("BOM_COMP_SWAP", "S");
  AddSwapJoins(b);
  b.AddJoin("UNAMES U", "U.UNAM_UNIQNO = S.BOM_COMP_SWAP_USERNUM", "LEFT JOIN");
}

void TBomCompBatchCrit::AddOrderBy() {
  Builder().AddOrderBy("S.SWAP_DT DESC");
  // Settles the order of batches that carry the same timestamp: the higher number comes first.
  Builder().AddOrderBy("S.SWAP_BATCH DESC");
}

// The field names must match the result names given in AddColumns, aliases such as USER_NAME
// included; a rename has to be made in both places.
void TBomCompBatchCrit::DefineColumns() {
  TSqlGridCriteria::DefineColumns();
  AddColumn("SWAP_BATCH", "Batch ID");
  AddColumn("SWAP_DT", "Date");
  AddColumn("USER_NAME", "User");
  AddColumn("COMP_TYPE", "Type");
  AddColumn("COMP_CODE", "Component");
  AddColumn("COMP_DESCRIPT", "Description");
  AddColumn("REPLACEMENT", "Replacement");
  AddColumn("REPL_DESCRIPT", "Description");
  SetKeyField("SWAP_BATCH");
}

void TBomCompBatchLineCrit::AddColumns() {
  core::TSelectBuilder& b = Builder();
  // Joins batch and line into one key, for example 12-345 for batch 12 and BOMDNO 345. The same
  // bill line can be replaced again in a later batch, so BOMDNO alone would not identify a history
  // row.
  b.AddColumnAs("L.SWAP_BATCH || '-' || L.BOMDNO", "LINE_KEY");
  b.AddColumn("L.SWAP_BATCH");
  b.AddColumn("L.PITEMCODE");
  b.AddColumn("L.METHOD");
  b.AddColumn("L.LINNO");
  AddComponentColumns(b);
  b.AddColumn("S.COMP_CODE");
  b.AddColumn("S.REPLACEMENT");
  b.AddColumnAs("RI.DESCRIPT", "REPL_DESCRIPT");
  b.AddColumn("L.BOMDNO");
}

void TBomCompBatchLineCrit::AddFrom() {
  core::TSelectBuilder& b = Builder();
  b.AddFrom("BOM_COMP_SWAP_LINES", "L");
  // Has to come before AddSwapJoins, whose conditions refer to S. The inner join means a line is
  // listed only together with its batch header.
  b.AddJoin("BOM_COMP_SWAP S", "S.SWAP_BATCH = L.SWAP_BATCH", "JOIN");
  AddSwapJoins(b);
}

// Reads Batch at the time the SQL is built, so the field must be set before the grid is refreshed.
void TBomCompBatchLineCrit::AddWhere() { Builder().AddWhere("L.SWAP_BATCH = " + core::SqlFloat(Batch)); }

void TBomCompBatchLineCrit::AddOrderBy() {
  for (const char* c : {"L.PITEMCODE", "L.METHOD", "L.LINNO"}) Builder().AddOrderBy(c);
}

void TBomCompBatchLineCrit::DefineColumns() {
  TSqlGridCriteria::DefineColumns();
  AddColumn("SWAP_BATCH", "Batch ID");
  AddColumn("PITEMCODE", "BOM Parent");
  AddColumn("METHOD", "Revision");
  AddColumn("LINNO", "Line No");
  AddColumn("COMP_TYPE", "Type");
  AddColumn("COMP_DESCRIPT", "Description");
  AddColumn("COMP_CODE", "Component");
  AddColumn("REPLACEMENT", "Replacement");
  AddColumn("REPL_DESCRIPT", "Description");
  // Kept in the grid but hidden: it identifies the bill line without being of use to the reader.
  AddColumn("BOMDNO", "BOMDNO")->Visible = false;
  SetKeyField("LINE_KEY");
}

void TBomCompBatchLineFrm::InitForm() {
  TFrmSqlGrid::InitForm();
  SetTitle("Replacement Batch Details");
}

void TBomCompBatchLineFrm::MasterScrolled(coreui::TFrmSqlGrid* master) {
  // A missing or empty master selects batch -1, which empties the detail grid instead of leaving
  // the lines of the previous batch on show.
  LineCriteria().Batch = master && master->HasRecords() ? master->GetFieldFloat("SWAP_BATCH") : -1;
  RefreshData();
}

void TBomCompBatchFrm::InitForm() {
  TFrmSqlGrid::InitForm();
  SetTitle("Replacement Batch History");
  // The line grid is created with the batch grid as its owner. Lines() later finds it again by
  // casting Detail().
  DetailFactory = [](coreui::TFrmSqlGrid& master) -> coreui::TFrmSqlGrid* {
    return ui::Create<TBomCompBatchLineFrm>(&master);
  };
}

// Sets the flag the form uses to tell whether the history was ever read, then passes the current
// batch on to the line grid. Lines() gives null while there is no detail grid, hence the test.
void TBomCompBatchFrm::RefreshData() {
  TFrmSqlGrid::RefreshData();
  loaded_ = true;
  if (TBomCompBatchLineFrm* lines = Lines()) lines->MasterScrolled(this);
}

// ---- The screen

namespace {

// Returns a reference to the pointer so that ShowComponentReplace can set it and the destructor
// can reset it through the same function.
TFrmBomCompSwap*& TheInstance() {
  static TFrmBomCompSwap* instance = nullptr;
  return instance;
}

ui::TButtonEdit* ComponentEdit(TFrmBomCompSwap* form, ui::TWinControl* parent, const std::string& name, int left,
                               int top) {
  auto* edit = ui::Create<ui::TButtonEdit>(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, 170, 22);
  // In place of the edit's own button: the lookup's "..." once, then the clear button.
  edit->ClearButtons();
  // The order of the two buttons matters: the click handlers take index 0 as "choose" and any
  // other index as "clear".
  edit->AddButton(ui::TEditButton{"", ui::TEditButtonKind::bkEllipsis, true, true, "Choose"});
  edit->AddButton(ui::TEditButton{"x", ui::TEditButtonKind::bkText, true, true, "Clear"});
  return edit;
}

}  // namespace

// The order of construction counts. The queries and field definitions come first, then the
// actions, because the buttons of the replace page are bound to them, then the pages.
// SetStockItemMode comes near the end since it touches the edits, the labels, the grid and the
// actions. creating_ stays true until then, which keeps the radio button handlers quiet during the
// build.
TFrmBomCompSwap::TFrmBomCompSwap(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmBomCompSwap");
  SetCaption("BOM Component Replace");
  SetBounds(0, 0, 900, 560);
  SetPosition(ui::TPosition::poMainFormCenter);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  qryBomChildLevels.SetDatabase(database);
  qryAncestorOverlap.SetDatabase(database);
  // PLEVELS = 0 keeps the lines that use the component directly. The test on METHOD_STATUS also
  // drops rows without a BOMMASTER match, despite the left join, because NULL <> 'A' is not true.
  // The column names must match the fields of DefineWhereUsedTable to be copied.
  qryBomChildLevels.SQL.SetText(
      "SELECT BCL.PLEVELS, BCL.PITEMCODE, I.DESCRIPT PDESCRIPT, BM.METHOD, BM.METHOD_STATUS, " +
      coreui::TBomUtils::MethodStatusDescrSql("BCL.DEFAULT_METHOD", "'T'", "BM.METHOD_STATUS") +
      " METH_STAT_CUR_DESCR, BCL.DEFAULT_METHOD, BD.LINNO, BCL.CITEMCODE, BD.DESCRIPT CDESCRIPT, BD.INVTYPE, "
      "BD.USAGE, BD.UOM, BCL.BOMMNO, BCL.BOMDNO\n"
      "FROM SP_BOM_CHILD_LEVEL(:CITEMCODE, NULL, NULL) BCL\n"
      "LEFT JOIN BOMMASTER BM ON (BM.BOMMNO = BCL.BOMMNO)\n"
      "LEFT JOIN BOMDEL BD ON (BD.BOMDNO = BCL.BOMDNO)\n"
      "LEFT JOIN ITEM I ON (I.ITEMCODE = BCL.PITEMCODE)\n"
      "WHERE BM.METHOD_STATUS <> 'A' AND BCL.PLEVELS = 0 AND BCL.PITEMCODE IS NOT NULL");
  // Calls the same procedure without the PLEVELS restriction, so parents further up count too. A
  // single row is enough to show that the replacement is among them.
  qryAncestorOverlap.SQL.SetText(
      "SELECT DISTINCT PITEMCODE, CITEMCODE FROM SP_BOM_CHILD_LEVEL(:CURCOMP, :DEFAULT_METHOD, NULL) "
      "WHERE PITEMCODE = :REPLACEITEM");
  dsOneLevel.SetDataSet(&dxOneLevel);
  DefineWhereUsedTable();

  ActionList1 = ui::Create<ui::TActionList>(this);
  ActionList1->SetName("ActionList1");
  // One handler sets the state of the four actions together and reports the update as handled.
  ActionList1->OnUpdate = [this](ui::TAction*, bool& handled) {
    ActionList1Update();
    handled = true;
  };
  auto action = [this](const std::string& name, const std::string& caption, std::function<void()> run) {
    return coreui::MakeAction(this, ActionList1, name, caption, std::move(run));
  };
  actReplace = action("actReplace", "&Replace", [this] { actReplaceExecute(); });
  actCurWhereUsed = action("actCurWhereUsed", "Current Component Where Used", [this] { actCurWhereUsedExecute(); });
  actReplWhereUsed =
      action("actReplWhereUsed", "Replacement Stock Item Where Used", [this] { actReplWhereUsedExecute(); });
  actOutputWhereUsed = action("actOutputWhereUsed", "Output Where Used Grid", [this] { actOutputWhereUsedExecute(); });

  auto* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "&Close", "", 790, 8, 90);
  btnClose->SetAnchors(ui::akRight | ui::akTop);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pgcMain = coreui::MakePageControl(this, this, "pgcMain");
  tbsReplace = pgcMain->AddPage("&Replace", "tbsReplace");
  tbsHistory = pgcMain->AddPage("&History", "tbsHistory");
  // The history is read on the first visit to its page. Later visits show what is loaded; a
  // replacement or the return to the form refreshes it.
  pgcMain->OnChange = [this](ui::TComponent*) {
    if (pgcMain->ActivePage() == tbsHistory && !History()->Loaded()) RefreshHistory();
  };
  BuildReplacePage();

  auto* historyButtons = coreui::MakePanel(this, tbsHistory, "pnlHistoryButtons", ui::TAlign::alTop, 34);
  btnOutputBatch = coreui::MakeButton(this, historyButtons, "btnOutputBatch", "Output Batch Grid", "", 8, 4, 140);
  btnOutputBatch->OnClick = [this](ui::TComponent*) { History()->OutputGrid(); };

  // Tests BatchFrm directly because History() would create the grid. A history not yet loaded is
  // left for the first visit to its page.
  OnActivate = [this](ui::TComponent*) {
    if (BatchFrm && BatchFrm->Loaded()) RefreshHistory();
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  // Runs once closing has been agreed to: the data sets are closed first, then caFree has the form
  // destroyed, and the destructor resets the instance pointer.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& closeAction) {
    CloseData();
    closeAction = ui::TCloseAction::caFree;
  };
  pgcMain->SetActivePage(tbsReplace);
  SetStockItemMode(true);
  creating_ = false;
  ActionList1Update();
}

TFrmBomCompSwap::~TFrmBomCompSwap() {
  // The comparison matters for a form that was created directly: destroying it must not reset the
  // pointer to the one opened by ShowComponentReplace.
  if (TheInstance() == this) TheInstance() = nullptr;
  // dsOneLevel is a member and is destroyed right after this body, so the grid must let go of it
  // here or it would keep a dangling pointer.
  grdOneLevel->SetDataSource(nullptr);
}

void TFrmBomCompSwap::BuildReplacePage() {
  auto* top = coreui::MakePanel(this, tbsReplace, "pnlTop", ui::TAlign::alTop, 120);
  gbxCompType = ui::Create<ui::TGroupBox>(this);
  gbxCompType->SetName("gbxCompType");
  gbxCompType->SetParent(top);
  gbxCompType->SetCaption(" Component Type ");
  gbxCompType->SetBounds(8, 6, 130, 70);
  rbtStockItem = ui::Create<ui::TRadioButton>(this);
  rbtStockItem->SetName("rbtStockItem");
  rbtStockItem->SetParent(gbxCompType);
  rbtStockItem->SetCaption("&Stock Item");
  rbtStockItem->SetBounds(10, 20, 110, 18);
  rbtDescriptor = ui::Create<ui::TRadioButton>(this);
  rbtDescriptor->SetName("rbtDescriptor");
  rbtDescriptor->SetParent(gbxCompType);
  rbtDescriptor->SetCaption("&Descriptor");
  rbtDescriptor->SetBounds(10, 42, 110, 18);
  rbtStockItem->OnClick = [this](ui::TComponent*) {
    // The test of itemMode_ stops a loop: SetStockItemMode changes the mode before it checks the
    // button, so a click event caused by that finds the mode already right and does not clear the
    // component again.
    if (!creating_ && rbtStockItem->Checked() && !itemMode_) SetStockItemMode(true);
  };
  rbtDescriptor->OnClick = [this](ui::TComponent*) {
    if (!creating_ && rbtDescriptor->Checked() && itemMode_) SetStockItemMode(false);
  };

  lblCurComp = coreui::MakeLabel(this, top, "lblCurComp", "Current Component", 150, 14, 130);
  edtCurComp = ComponentEdit(this, top, "edtCurComp", 290, 10);
  // The descriptor edit takes the item edit's place.
  edtCurDescr = ComponentEdit(this, top, "edtCurDescr", 290, 10);
  lblCurCompDescr = coreui::MakeLabel(this, top, "lblCurCompDescr", "", 470, 14, 300);
  // Both edits share the handlers, which capture just the form; CurrentComponent picks the edit of
  // the current mode.
  for (ui::TButtonEdit* edit : {edtCurComp, edtCurDescr}) {
    edit->OnButtonClick = [this](ui::TComponent*, int button) { edtCurCompClick(button); };
    edit->OnExit = [this](ui::TComponent*) { TakeTypedComponent(); };
    edit->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
      if (key != U'\r') return;
      // Swallows the Enter key so that it has no further effect. Leaving the edit afterwards calls
      // TakeTypedComponent again, which returns at once because the code is unchanged.
      key = 0;
      TakeTypedComponent();
    };
  }
  lblReplace = coreui::MakeLabel(this, top, "lblReplace", "Replacement Stock Item", 150, 44, 130);
  edtReplaceItem = ComponentEdit(this, top, "edtReplaceItem", 290, 40);
  edtReplaceItem->OnButtonClick = [this](ui::TComponent*, int button) { edtReplaceItemButtonClick(button); };
  edtReplaceItem->OnExit = [this](ui::TComponent*) { TakeTypedReplacement(); };
  edtReplaceItem->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (key != U'\r') return;
    key = 0;
    TakeTypedReplacement();
  };
  lblReplaceDescr = coreui::MakeLabel(this, top, "lblReplaceDescr", "", 470, 44, 300);

  auto button = [this, top](const std::string& name, ui::TAction* a, int left, int width) {
    ui::TButton* b = coreui::MakeButton(this, top, name, "", "", left, 84, width);
    b->SetAction(a);
    return b;
  };
  btnReplace = button("btnReplace", actReplace, 150, 100);
  btnCurWhereUsed = button("btnCurWhereUsed", actCurWhereUsed, 256, 190);
  btnReplWhereUsed = button("btnReplWhereUsed", actReplWhereUsed, 452, 210);
  btnOutputWhereUsed = button("btnOutputWhereUsed", actOutputWhereUsed, 668, 160);

  grdOneLevel = ui::Create<ui::TDBGrid>(this);
  grdOneLevel->SetName("grdOneLevel");
  grdOneLevel->SetParent(tbsReplace);
  grdOneLevel->SetAlign(ui::TAlign::alClient);
  grdOneLevel->AddBand("Component Where Used");
  // The rows stand for existing bill lines, so the user may tick them but not add or remove any.
  grdOneLevel->AllowInserting = false;
  grdOneLevel->AllowDeleting = false;
  grdOneLevel->SetDataSource(&dsOneLevel);
  ui::TGridColumn* replace = grdOneLevel->CreateColumn("REPLACE", "Replace", "colREPLACE");
  replace->Kind = ui::TColumnKind::ckCheck;
  replace->SetWidth(60);
  const std::pair<const char*, const char*> columns[] = {
      {"PITEMCODE", "BOM Parent"}, {"PDESCRIPT", "Description"}, {"METHOD", "Revision"},
      {"METH_STAT_CUR_DESCR", "Status"}, {"LINNO", "Line No"}, {"CDESCRIPT", "Description"},
      {"USAGE", "Usage Qty"}, {"UOM", "UM"}};
  // REPLACE, created above, stays editable while these are read-only. Two of them carry the
  // caption "Description", which is why the widths below are set by field name.
  for (const auto& [field, caption] : columns)
    grdOneLevel->CreateColumn(field, caption, std::string("col") + field)->ReadOnly = true;
  grdOneLevel->ColumnByFieldName("PDESCRIPT")->SetWidth(180);
  grdOneLevel->ColumnByFieldName("CDESCRIPT")->SetWidth(180);
  // Hidden until LoadWhereUsed finds more than one line.
  replace->SetVisible(false);
}

void TFrmBomCompSwap::DefineWhereUsedTable() {
  using db::TFieldType;
  // The names match the columns of qryBomChildLevels, which is how CopyMatchingFields fills them.
  // REPLACE has no column there; LoadWhereUsed sets it to "T" or "F". BOMDNO is the key by which a
  // ticked line is updated.
  const std::pair<const char*, TFieldType> fields[] = {
      {"PITEMCODE", TFieldType::ftString},    {"PDESCRIPT", TFieldType::ftString},
      {"DEFAULT_METHOD", TFieldType::ftString}, {"CITEMCODE", TFieldType::ftString},
      {"CDESCRIPT", TFieldType::ftString},    {"METHOD", TFieldType::ftString},
      {"METHOD_STATUS", TFieldType::ftString}, {"METH_STAT_CUR_DESCR", TFieldType::ftString},
      {"LINNO", TFieldType::ftFloat},         {"INVTYPE", TFieldType::ftString},
      {"USAGE", TFieldType::ftFloat},         {"UOM", TFieldType::ftString},
      {"BOMMNO", TFieldType::ftFloat},        {"BOMDNO", TFieldType::ftFloat},
      {"REPLACE", TFieldType::ftString}};
  for (const auto& [name, type] : fields) dxOneLevel.FieldDefs.Add(name, type, type == TFieldType::ftString ? 100 : 0);
}

TFrmBomCompSwap* TFrmBomCompSwap::Instance() { return TheInstance(); }

void TFrmBomCompSwap::ShowComponentReplace() {
  TFrmBomCompSwap* form = TheInstance();
  if (!form) {
    // The application owns the form, and the pointer is kept so that the next call brings the same
    // form to the front.
    form = ui::Create<TFrmBomCompSwap>(&ui::Application());
    TheInstance() = form;
  }
  form->pgcMain->SetActivePage(form->tbsReplace);
  form->SetStockItemMode(true);
  form->Show();
  form->BringToFront();
}

std::string TFrmBomCompSwap::CurrentComponent() const {
  return base::Trim((itemMode_ ? edtCurComp : edtCurDescr)->Text());
}

std::string TFrmBomCompSwap::ReplacementCode() const { return base::Trim(edtReplaceItem->Text()); }

// Sets itemMode_ first, since the radio button handlers and CurrentComponent depend on it. Both
// component edits are cleared, so a code from one mode cannot linger in the other; the replacement
// stays as entered.
void TFrmBomCompSwap::SetStockItemMode(bool stockItem) {
  itemMode_ = stockItem;
  if (rbtStockItem->Checked() != stockItem) rbtStockItem->SetChecked(stockItem);
  if (rbtDescriptor->Checked() == stockItem) rbtDescriptor->SetChecked(!stockItem);
  ClearComponent();
  edtCurComp->SetVisible(stockItem);
  edtCurDescr->SetVisible(!stockItem);
  lblCurComp->SetCaption(stockItem ? "Current Component" : "Current Descriptor");
}

// Empties shownComponent_ together with the edits. If the two differed, the next exit from the
// edit would be taken for new input.
void TFrmBomCompSwap::ClearComponent() {
  shownComponent_.clear();
  edtCurComp->SetText("");
  edtCurDescr->SetText("");
  lblCurCompDescr->SetCaption("");
  dxOneLevel.Close();
  qryBomChildLevels.Close();
  grdOneLevel->ColumnByFieldName("REPLACE")->SetVisible(false);
  ActionList1Update();
}

void TFrmBomCompSwap::SetComponent(const std::string& code, const std::string& description) {
  // Recorded before the text changes, so leaving the edit does not look the same code up again.
  // LoadWhereUsed reads the code back from the edit, so the text must be set before that call.
  shownComponent_ = code;
  (itemMode_ ? edtCurComp : edtCurDescr)->SetText(code);
  lblCurCompDescr->SetCaption(description);
  LoadWhereUsed();
}

void TFrmBomCompSwap::TakeTypedComponent() {
  const std::string typed = CurrentComponent();
  // Leaving the edit without a change ends here, which spares the query and keeps the ticks
  // already made in the list.
  if (typed == shownComponent_) return;
  if (typed.empty()) {
    ClearComponent();
    return;
  }
  db::TQuery q;
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  // The code as the lookup of the mode would offer it: a component of some bill.
  q.SQL.SetText(itemMode_ ? "SELECT FIRST 1 I.ITEMCODE, I.DESCRIPT FROM ITEM I WHERE UPPER(I.ITEMCODE) = UPPER(:CODE) "
                            "AND EXISTS (SELECT 1 FROM BOMDEL B WHERE B.CITEMCODE = I.ITEMCODE)"
                          : "SELECT FIRST 1 D.ID, D.DESCRIPT FROM DESCRIPT D WHERE UPPER(D.ID) = UPPER(:CODE) "
                            "AND EXISTS (SELECT 1 FROM BOMDEL B WHERE B.CITEMCODE = D.ID)");
  q.ParamByName("CODE").SetAsString(typed);
  q.Open();
  if (q.IsEmpty()) {
    // Clears before the message is shown: should the dialog cause another exit event, the empty
    // edit equals the empty shownComponent_ and no second warning appears.
    ClearComponent();
    ui::MessageDlg("Sorry - '" + typed + "' is not a component of any bill of material.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return;
  }
  // Takes the code from the table and not from the edit, so "ab100" typed for item "AB100" ends up
  // in the stored spelling.
  SetComponent(base::Trim(q.Fields(0).AsString()), q.Fields(1).AsString());
}

void TFrmBomCompSwap::TakeTypedReplacement() {
  const std::string typed = ReplacementCode();
  if (typed.empty()) {
    SetReplacement("", "");
    return;
  }
  TFrmPopDrpActItem* lookup = ActiveItemLookup();
  // The lookup may still stand on an item after the replacement was cleared. The description label
  // tells the cases apart: if it is empty, the code is searched again even though the lookup
  // already has it.
  if (base::SameText(typed, lookup->GetItemCode()) && !lblReplaceDescr->Caption().empty()) return;
  if (!lookup->FindExactItem(typed)) {
    SetReplacement("", "");
    ui::MessageDlg("Sorry - '" + typed + "' is not an active stock item.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  SetReplacement(lookup->GetItemCode(), lookup->GetDescription());
}

void TFrmBomCompSwap::SetReplacement(const std::string& code, const std::string& description) {
  edtReplaceItem->SetText(code);
  lblReplaceDescr->SetCaption(description);
  ActionList1Update();
}

TFrmPopDrpItemBomComp* TFrmBomCompSwap::ItemLookup() {
  // The three lookups are created on first use with the form as owner, then reused, so they keep
  // their position between calls.
  if (!itemLookup_) itemLookup_ = ui::Create<TFrmPopDrpItemBomComp>(this);
  return itemLookup_;
}

TFrmPopDrpDescrBomComp* TFrmBomCompSwap::DescrLookup() {
  if (!descrLookup_) descrLookup_ = ui::Create<TFrmPopDrpDescrBomComp>(this);
  return descrLookup_;
}

TFrmPopDrpActItem* TFrmBomCompSwap::ActiveItemLookup() {
  if (!activeLookup_) activeLookup_ = ui::Create<TFrmPopDrpActItem>(this);
  return activeLookup_;
}

void TFrmBomCompSwap::edtCurCompClick(int button) {
  if (button != 0) {
    ClearComponent();
    return;
  }
  if (itemMode_) {
    TFrmPopDrpItemBomComp* lookup = ItemLookup();
    // A cancelled popup leaves the component, its list and the ticks as they were.
    if (lookup->Popup() != ui::mrOk) return;
    SetComponent(lookup->GetItemCode(), lookup->GetDescription());
  } else {
    TFrmPopDrpDescrBomComp* lookup = DescrLookup();
    if (lookup->Popup() != ui::mrOk) return;
    SetComponent(lookup->GetDescriptorId(), lookup->GetDescription());
  }
}

void TFrmBomCompSwap::edtReplaceItemButtonClick(int button) {
  if (button != 0) {
    SetReplacement("", "");
    return;
  }
  TFrmPopDrpActItem* lookup = ActiveItemLookup();
  if (lookup->Popup() != ui::mrOk) return;
  SetReplacement(lookup->GetItemCode(), lookup->GetDescription());
}

// Rebuilds the list from the code in the edit, both after a new choice and after a replacement.
// Earlier ticks are lost, because the memory table is created anew.
void TFrmBomCompSwap::LoadWhereUsed() {
  dxOneLevel.Close();
  qryBomChildLevels.Close();
  const std::string component = CurrentComponent();
  if (component.empty()) {
    ActionList1Update();
    return;
  }
  qryBomChildLevels.ParamByName("CITEMCODE").SetAsString(component);
  qryBomChildLevels.Open();
  const int rows = qryBomChildLevels.RecordCount();
  // The tick column appears from two lines up; ClearComponent hides it again.
  grdOneLevel->ColumnByFieldName("REPLACE")->SetVisible(rows > 1);
  dxOneLevel.CreateDataSet();
  dxOneLevel.DisableControls();
  try {
    // From the last row to the first; the lines of default revisions start ticked.
    db::TQuery& q = qryBomChildLevels;
    q.Last();
    // With 3 rows, i = 0 copies row 3 where Last() left the query, then Prior() brings row 2 and
    // row 1. With no rows the loop does not run and the list stays empty.
    for (int i = 0; i < rows; ++i) {
      if (i) q.Prior();
      dxOneLevel.Append();
      core::TDMVyx::CopyMatchingFields(dxOneLevel, q);
      // An empty DEFAULT_METHOD counts as "F", so such a line starts unticked.
      dxOneLevel.FieldByName("REPLACE").SetAsString(MemText(q, "DEFAULT_METHOD") == "T" ? "T" : "F");
      dxOneLevel.Post();
    }
    dxOneLevel.First();
  } catch (...) {
    // Each DisableControls needs its EnableControls. Without this one a failed copy would leave
    // the grid frozen while the error is passed on.
    dxOneLevel.EnableControls();
    throw;
  }
  dxOneLevel.EnableControls();
  ActionList1Update();
}

// Compares with edtCurComp in both modes. In descriptor mode that edit is empty, so a descriptor
// is not held back by having the same text as an item code. Ticks are not looked at here;
// actReplaceExecute checks them.
bool TFrmBomCompSwap::CanReplace() {
  const std::string replacement = ReplacementCode();
  return !replacement.empty() && dxOneLevel.Active() && !dxOneLevel.IsEmpty() &&
         !base::SameText(base::Trim(edtCurComp->Text()), replacement);
}

// Works from the present contents alone, so it can be called at any time after construction.
// FormCloseQuery uses the resulting state of actReplace as its sign of pending work.
void TFrmBomCompSwap::ActionList1Update() {
  actReplace->SetEnabled(CanReplace());
  actCurWhereUsed->SetEnabled(!CurrentComponent().empty());
  actReplWhereUsed->SetEnabled(!ReplacementCode().empty());
  actOutputWhereUsed->SetEnabled(dxOneLevel.Active() && !dxOneLevel.IsEmpty());
}

// Example: A contains B and B contains C. Replacing C by A would put A inside B, and so inside
// itself. The query for C returns the parents B and A, the filter finds A, and the replacement is
// refused.
bool TFrmBomCompSwap::CheckCircular() {
  qryAncestorOverlap.Close();
  qryAncestorOverlap.ParamByName("CURCOMP").SetAsString(CurrentComponent());
  // Passes NULL, the same second argument the where-used query gives the procedure.
  qryAncestorOverlap.ParamByName("DEFAULT_METHOD").Clear();
  qryAncestorOverlap.ParamByName("REPLACEITEM").SetAsString(ReplacementCode());
  qryAncestorOverlap.Open();
  const bool circular = !qryAncestorOverlap.Eof();
  qryAncestorOverlap.Close();
  if (circular)
    ui::MessageDlg("Sorry - This replacement will cause a circular BOM component reference.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  return circular;
}

void TFrmBomCompSwap::actReplaceExecute() {
  if (!CanReplace()) return;
  // A tick just made may still sit in the edit buffer; posting it lets the loop below see it.
  if (dxOneLevel.IsEditing()) dxOneLevel.Post();
  if (CheckCircular()) return;
  TFrmPopDrpActItem* lookup = ActiveItemLookup();
  // Puts the lookup back on the replacement, because a cancelled popup may have left it on another
  // row. GetReplacementFields and GetItemCode below read that row.
  if (!lookup->FindExactItem(ReplacementCode())) return;
  std::vector<double> lines;
  std::string firstType;
  for (dxOneLevel.First(); !dxOneLevel.Eof(); dxOneLevel.Next()) {
    if (MemText(dxOneLevel, "REPLACE") != "T") continue;
    // One value is enough for the batch header, as the listed lines hold the same component.
    if (lines.empty()) firstType = MemText(dxOneLevel, "INVTYPE");
    lines.push_back(dxOneLevel.FieldByName("BOMDNO").AsFloat());
  }
  dxOneLevel.First();
  // Leaves before a batch number is drawn, so a run without ticks writes nothing.
  if (lines.empty()) return;

  core::TFieldNameVals values;
  lookup->GetReplacementFields(values);
  const double batch = core::GetNextBatchNo();
  // The statements are collected first and run together by Execute: the header, then two per line.
  // Three ticked lines make 1 + 3 * 2 = 7 statements.
  core::TDmlList dml;
  auto header = std::make_unique<core::TDmlParams>();
  header->Set("SWAP_BATCH", batch)
      .Set("USERNUM", shell::TLoginUtils::GetCurrentUserNum())
      .Set("INVTYPE", firstType)
      .Set("COMP_CODE", CurrentComponent())
      .Set("REPLACEMENT", lookup->GetItemCode());
  dml.AddObject(
      "INSERT INTO BOM_COMP_SWAP (SWAP_BATCH, SWAP_DT, BOM_COMP_SWAP_USERNUM, INVTYPE, COMP_CODE, REPLACEMENT) "
      "VALUES (:SWAP_BATCH, CURRENT_TIMESTAMP, :USERNUM, :INVTYPE, :COMP_CODE, :REPLACEMENT)",
      std::move(header));
  std::string set;
  // Builds "INVTYPE = :INVTYPE, DESCTYPE = :DESCTYPE, ..." from the names of GetReplacementFields;
  // the values themselves are bound as parameters.
  for (const core::TFieldNameVal& v : values) set += (set.empty() ? "" : ", ") + v.FieldName + " = :" + v.FieldName;
  for (double bomDno : lines) {
    auto update = std::make_unique<core::TDmlParams>();
    for (const core::TFieldNameVal& v : values) update->Set(v.FieldName, v.Value);
    // Limits the update to one bill line. Each statement gets its own parameter object, which is
    // moved into the list with it.
    update->Set("BOMDNO", bomDno);
    dml.AddObject("UPDATE BOMDEL SET " + set + " WHERE BOMDNO = :BOMDNO", std::move(update));
    auto line = std::make_unique<core::TDmlParams>();
    line->Set("SWAP_BATCH", batch).Set("BOMDNO", bomDno);
    // Copies parent, revision and line number from the bill line, so the history keeps them as
    // they stood at the swap. The update before it does not set these columns, so the order of the
    // two does not affect the copy.
    dml.AddObject(
        "INSERT INTO BOM_COMP_SWAP_LINES (SWAP_BATCH, BOMDNO, PITEMCODE, METHOD, LINNO) "
        "SELECT :SWAP_BATCH, D.BOMDNO, D.PITEMCODE, D.METHOD, D.LINNO FROM BOMDEL D WHERE D.BOMDNO = :BOMDNO",
        std::move(line));
  }
  dml.Execute();

  // Lines just replaced no longer hold the component and drop out of the list; the unticked ones
  // remain.
  LoadWhereUsed();
  // The bills have changed, so what the lookups found earlier may be out of date. One that was not
  // opened yet has nothing to clear.
  if (itemLookup_) itemLookup_->ClearSearch();
  if (descrLookup_) descrLookup_->ClearSearch();
  lookup->ClearSearch();
  actReplace->SetEnabled(false);
  ShowHistory();
}

void TFrmBomCompSwap::actCurWhereUsedExecute() {
  const std::string code = CurrentComponent();
  if (code.empty()) return;
  // The mode decides whether the code is looked up as an item or as a descriptor.
  if (itemMode_)
    TFrmWhereUsedBom::ShowForItem(WhereUsedClassOf<TFrmWhereUsedBomPickable>(), code);
  else
    TFrmWhereUsedBom::ShowForDescriptor(WhereUsedClassOf<TFrmWhereUsedBomPickable>(), code);
}

void TFrmBomCompSwap::actReplWhereUsedExecute() {
  const std::string code = ReplacementCode();
  if (!code.empty()) TFrmWhereUsedBom::ShowForItem(WhereUsedClassOf<TFrmWhereUsedBomPickable>(), code);
}

void TFrmBomCompSwap::actOutputWhereUsedExecute() {
  if (dxOneLevel.Active() && !dxOneLevel.IsEmpty()) coreui::TFrmGridOutput::ExecuteGrid(grdOneLevel);
}

TBomCompBatchFrm* TFrmBomCompSwap::History() {
  // Creates the grid on the history page the first time it is needed, which can be before the user
  // has visited that page.
  if (!BatchFrm) BatchFrm = coreui::TFrmSqlGrid::GetOnTabSheet<TBomCompBatchFrm>(tbsHistory);
  return BatchFrm;
}

void TFrmBomCompSwap::RefreshHistory() {
  TBomCompBatchFrm* history = History();
  if (!history->Visible()) history->Show();
  history->RefreshData();
}

void TFrmBomCompSwap::ShowHistory() {
  // Refreshing first sets the loaded flag, so the page change that follows does not read the
  // history a second time.
  RefreshHistory();
  pgcMain->SetActivePage(tbsHistory);
}

void TFrmBomCompSwap::FormCloseQuery(bool& canClose) {
  // Brings the action up to date first, since its state decides whether to ask. With nothing
  // pending, canClose keeps the value it came with.
  ActionList1Update();
  if (!actReplace->Enabled()) return;
  // mrNo is the answer that closes the form; any other result keeps it open.
  canClose = coreui::TDlgSaveLoseCanc::AskLoseCancel(
                 "You currently have pending replacements, are you sure you want to close?",
                 ui::TMsgDlgType::mtConfirmation, "Close") == ui::mrNo;
}

void TFrmBomCompSwap::CloseData() {
  qryBomChildLevels.Close();
  qryAncestorOverlap.Close();
  dxOneLevel.Close();
  // The history grid exists only if its page or a replacement has called for it.
  if (BatchFrm) BatchFrm->CloseQuery();
}

}  // namespace bom
