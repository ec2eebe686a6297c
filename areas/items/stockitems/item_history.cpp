/*
 * Shows the ledger rows of one item in a searchable grid and, for a chosen row, a second window
 * with its quantities and characteristic values. The first window needs Prepare before LoadList,
 * because the load binds the item code that Prepare stores. Its characteristics button hands the
 * row's ITEMHUNO to the second window's Run, which opens two helper queries, builds a grouped
 * statement from them and copies the result into a memory table for display. Both windows detach
 * their grid before the data sets they hold are destroyed.
 */
#include "areas/items/stockitems/item_history.h"

#include "areas/items/master/item_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace items {

// ---- Item History

TfrmItemHisShow::TfrmItemHisShow(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmItemHisShow");
  SetCaption("Item History");
  SetBounds(0, 0, 760, 480);
  core::LoadDecimalSettings();
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 34);
  coreui::MakeLabel(this, pnlTop, "lblSearch", "Search for the following text", 8, 9, 170);
  EditTransSearch = ui::Create<ui::TEdit>(this);
  EditTransSearch->SetName("EditTransSearch");
  EditTransSearch->SetParent(pnlTop);
  EditTransSearch->SetBounds(180, 5, 220, 24);
  EditTransSearch->OnKeyPress = [this](ui::TComponent*, char32_t& key) { EditTransSearchKeyPress(key); };
  BitBtnRefreshTrans = coreui::MakeButton(this, pnlTop, "BitBtnRefreshTrans", "&Refresh", "", 410, 4);
  BitBtnRefreshTrans->OnClick = [this](ui::TComponent*) { BitBtnRefreshTransClick(); };

  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  nfbtnCustomise = coreui::MakeButton(this, pnlBottom, "nfbtnCustomise", "C&ustomise", "Customise the list", 8, 6);
  nfbtnCustomise->OnClick = [this](ui::TComponent*) { nfbtnCustomiseClick(); };
  bbnPrintList = coreui::MakeButton(this, pnlBottom, "bbnPrintList", "Out&put", "Output from the List", 98, 6);
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  // The button sits on a panel of its own so that Prepare can show or hide it by hiding the panel.
  pnlShowChars = coreui::MakePanel(this, pnlBottom, "pnlShowChars", ui::TAlign::alNone, 0);
  pnlShowChars->SetBounds(190, 0, 260, 36);
  btnShowChars = coreui::MakeButton(this, pnlShowChars, "btnShowChars", "Show characteristics for this transaction",
                                    "Show Transaction Characteristics", 4, 6, 250);
  btnShowChars->OnClick = [this](ui::TComponent*) { btnShowCharsClick(); };
  BitBtnOK1 = coreui::MakeButton(this, pnlBottom, "BitBtnOK1", "&OK", "", 660, 6);
  BitBtnOK1->OnClick = [this](ui::TComponent*) { BitBtnOK1Click(); };

  qryItemHistry = std::make_unique<db::TQuery>("qryItemHistry");
  dsItemHistry = std::make_unique<db::TDataSource>();
  dsItemHistry->SetDataSet(qryItemHistry.get());
  Grid = ui::Create<ui::TDBGrid>(this);
  Grid->SetName("Grid");
  Grid->SetParent(this);
  Grid->SetAlign(ui::TAlign::alClient);
  Grid->ReadOnly = true;
  Grid->IncSearch = true;
  // ITEMHUNO identifies a row; it is also the value passed on to the characteristics window.
  Grid->KeyFieldName = "ITEMHUNO";
  Grid->Bands(0).Caption = "Item Transactions";
  // The query selects all columns of ITEMH, but the grid shows just the ones listed here, in this
  // order.
  const std::pair<const char*, const char*> columns[] = {
      {"ITEMCODE", "Item"},      {"DAT_", "Date"},           {"TYPES", "Trans Type"}, {"QTY", "Qty"},
      {"ITEMLOC", "Location"},   {"REFERENCE", "Reference"}, {"COST", "Cost"},        {"ITEMHUNO", "Unique No"}};
  for (const auto& [field, caption] : columns) Grid->CreateColumn(field, caption, std::string("col") + field);
  for (const char* numeric : {"QTY", "COST", "ITEMHUNO"})
    if (ui::TGridColumn* c = Grid->ColumnByFieldName(numeric))
      c->Alignment = c->HeaderAlignment = ui::TAlignment::taRightJustify;
  Grid->SetDataSource(dsItemHistry.get());
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

// The query and data source are members and are destroyed before the base class releases its
// components, so the grid must let go of them first.
TfrmItemHisShow::~TfrmItemHisShow() { Grid->SetDataSource(nullptr); }

// Call this before LoadList, which reads the item code kept here. It also sets the cost format and
// offers the characteristics button only when HasChar reports that the item has any.
void TfrmItemHisShow::Prepare(const std::string& itemCode) {
  itemCode_ = itemCode;
  if (ui::TGridColumn* cost = Grid->ColumnByFieldName("COST")) core::LoadDecimalSettings().SetUnitCostDisplayFormat(cost);
  SetCaption("Item History for " + itemCode);
  pnlShowChars->SetVisible(TItemUtils::HasChar(itemCode));
}

// Rebuilds and reopens the query from the search box. An empty or blank box adds no condition, so
// the item's whole history is listed.
void TfrmItemHisShow::LoadList() {
  // Controls are disabled while the query is closed and reopened. Both the normal path and the
  // catch block enable them again, so a failing Open does not leave the grid frozen.
  qryItemHistry->DisableControls();
  try {
    qryItemHistry->Close();
    // The text is trimmed and upper-cased to match the upper() calls in the statement: " po-1 "
    // becomes PO-1 and is bound as %PO-1%, which finds it anywhere in the type or reference.
    const std::string search = base::UpperCase(base::Trim(EditTransSearch->Text()));
    std::string sql = "select * from ITEMH where ITEMCODE = :ITEMCODE";
    if (!search.empty()) sql += " and ((upper(TYPES) like :PATTERN) or (upper(REFERENCE) like :PATTERN))";
    // ITEMHUNO settles the order of rows that carry the same date.
    sql += " order by DAT_ desc, ITEMHUNO desc";
    qryItemHistry->SQL = sql;
    qryItemHistry->ParamByName("ITEMCODE").SetAsString(itemCode_);
    if (!search.empty()) qryItemHistry->ParamByName("PATTERN").SetAsString("%" + search + "%");
    qryItemHistry->Open();
  } catch (...) {
    qryItemHistry->EnableControls();
    throw;
  }
  qryItemHistry->EnableControls();
  Grid->Repaint();
}

void TfrmItemHisShow::EditTransSearchKeyPress(char32_t& key) {
  if (key != U'\r') return;
  // Zeroing the key consumes the Enter, so the edit does not process it further.
  key = 0;
  LoadList();
}

void TfrmItemHisShow::nfbtnCustomiseClick() {
  auto* settings = ui::Create<coreui::TFrmGridSettingsLimited>(this);
  settings->SetGrid(Grid);
  settings->ShowColumnsPage();
}

void TfrmItemHisShow::bbnPrintListClick() {
  // The caption names the item for the output and replaces "Item Transactions" on the grid; it is
  // not set back afterwards.
  Grid->Bands(0).Caption = "Transaction history for (" + itemCode_ + ")";
  coreui::ShowGridOutputMenu("ItemChars", Grid, bbnPrintList);
}

void TfrmItemHisShow::btnShowCharsClick() {
  // With no open row there is no ITEMHUNO to pass on, so the click does nothing.
  if (!qryItemHistry->Active() || qryItemHistry->IsEmpty()) return;
  TfrmTransCharDetails::Run(itemCode_, TItemUtils::GetDescription(itemCode_),
                            qryItemHistry->FieldByName("ITEMHUNO").AsFloat());
}

void TfrmItemHisShow::FormClose(ui::TCloseAction& action) {
  qryItemHistry->Close();
  // A modal window is freed by ShowItemHistory after ShowModal returns; asking for caFree here as
  // well would release it twice.
  if (!IsModal()) action = ui::TCloseAction::caFree;
}

// Creates a new window on each call, so histories of several items can be open side by side when
// not modal.
void ShowItemHistory(const std::string& itemCode, bool modal) {
  auto* form = ui::Create<TfrmItemHisShow>(&ui::Application());
  form->Prepare(itemCode);
  form->LoadList();
  if (modal) {
    form->ShowModal();
    form->Free();
  } else {
    form->Show();
  }
}

// ---- Transaction characteristics

TfrmTransCharDetails::TfrmTransCharDetails(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmTransCharDetails");
  SetCaption("Characteristics for Item Transaction");
  SetBounds(0, 0, 560, 300);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  bbnOk = coreui::MakeButton(this, pnlBottom, "bbnOk", "Cl&ose", "Close the screen", 460, 6);
  bbnOk->OnClick = [this](ui::TComponent*) { bbnOkClick(); };
  qryGetItemChar = std::make_unique<db::TQuery>("qryGetItemChar");
  // Rows whose VARORFIX is null fail this comparison too, so they are left out along with the 'T'
  // rows.
  qryGetItemChar->SQL = "select * from itemudf where itemcode = :itemcode and VARORFIX <>'T'";
  qryItemHis = std::make_unique<db::TQuery>("qryItemHis");
  // SummarySql uses this query for its column names, not for its rows.
  qryItemHis->SQL = "select * from ITEMH where ITEMCODE = :ITEMCODE";
  qryProductbyChar = std::make_unique<db::TQuery>("qryProductbyChar");
  memChars = std::make_unique<db::TMemData>("memChars");
  dsChars = std::make_unique<db::TDataSource>();
  dsChars->SetDataSet(memChars.get());
  Grid = ui::Create<ui::TDBGrid>(this);
  Grid->SetName("Grid");
  Grid->SetParent(this);
  Grid->SetAlign(ui::TAlign::alClient);
  Grid->ReadOnly = true;
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

// Detached here for the same reason as in the history window: the members go before the grid does.
TfrmTransCharDetails::~TfrmTransCharDetails() { Grid->SetDataSource(nullptr); }

// Fills the single window in a fixed order: the arguments are stored and both helper queries
// opened before LoadSummary, because SummarySql reads all of them.
void TfrmTransCharDetails::Run(const std::string& itemCode, const std::string& description, double itemHUno) {
  if (auto* open = FindInstance<TfrmTransCharDetails>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = CreateSingleInstance<TfrmTransCharDetails>();
  form->itemCode_ = itemCode;
  form->description_ = description;
  form->itemHUno_ = itemHUno;
  form->SetCaption("Transaction Characteristics for (" + base::Trim(itemCode) + " - " + base::Trim(description) + ")");
  form->qryGetItemChar->ParamByName("itemcode").SetAsString(itemCode);
  form->qryGetItemChar->Open();
  form->qryItemHis->ParamByName("ITEMCODE").SetAsString(itemCode);
  form->qryItemHis->Open();
  form->LoadSummary();
  form->Show();
}

// Builds one select over ITEMH for the stored item and transaction. The fixed part gives location
// and quantity sums, with average cost added when SHOWCHARCOST is on, and one further column
// follows for each ledger column that matches a characteristic of the item.
std::string TfrmTransCharDetails::SummarySql() {
  std::string sql = "select itemloc Location,sum(qty) ItemQty,sum(charqty) as PackQty ";
  if (core::GetSetupBoolean("SHOWCHARCOST")) sql += ",avg(cost) as AvgCost ";
  std::vector<std::string> charNames;
  for (qryGetItemChar->First(); !qryGetItemChar->Eof(); qryGetItemChar->Next())
    charNames.push_back(base::UpperCase(base::Trim(qryGetItemChar->FieldByName("UDFNAME").AsString())));
  std::vector<std::string> grouped;
  // Walks the ledger columns from last to first, so the characteristics appear in the reverse of
  // their table order. An item without characteristics gets the fixed columns alone.
  if (!charNames.empty())
    for (int i = qryItemHis->FieldCount() - 1; i >= 0; --i) {
      const std::string column = qryItemHis->Fields(i).FieldName;
      std::string base = base::UpperCase(column);
      // A lookup column counts under its base name: for a characteristic COLOR, both COLOR and
      // COLOR_LKUP qualify.
      const size_t lkup = base.find("_LKUP");
      if (lkup != std::string::npos) base = base.substr(0, lkup);
      bool qualifies = false;
      for (const std::string& n : charNames) qualifies = qualifies || n == base;
      // The column name goes into the statement as bare text, so it must be a plain identifier as
      // well as match a characteristic.
      if (!qualifies || !core::IsPlainIdentifier(column)) continue;
      sql += " , " + column + " " + column + " ";
      grouped.push_back(column);
    }
  sql += " from itemh where itemcode = " + core::SqlStr(itemCode_);
  sql += " and ITEMHUNO = " + core::SqlFloat(itemHUno_);
  sql += " group by itemloc ";
  // Each selected column that is not an aggregate must be grouped, so this list has to stay in
  // step with the columns added above.
  for (const std::string& c : grouped) sql += " , " + c;
  return sql;
}

// Runs the summary, copies it into memChars and rebuilds the grid on the copy. The grid is
// detached first, so it does not follow the data set while its fields change.
void TfrmTransCharDetails::LoadSummary() {
  Grid->SetDataSource(nullptr);
  memChars->Close();
  qryProductbyChar->Close();
  qryProductbyChar->SQL = SummarySql();
  qryProductbyChar->Open();
  memChars->CopyFrom(*qryProductbyChar, true);
  qryProductbyChar->Close();
  for (int i = 0; i < memChars->FieldCount(); ++i) {
    db::TField& f = memChars->Fields(i);
    f.ReadOnly = true;
    const std::string name = base::UpperCase(f.FieldName);
    // Lookup columns stay in the data and in the grouping but are hidden from the user.
    if (name.find("_LKUP") != std::string::npos) f.Visible = false;
    std::string label = f.FieldName;
    // Keeps the first letter upper case and lowers the rest, so AvgCost reads "Avgcost". The two
    // quantity columns then get fixed labels.
    if (label.size() > 1) label = base::UpperCase(label.substr(0, 1)) + base::LowerCase(label.substr(1));
    if (name == "PACKQTY") label = "Char Qty";
    if (name == "ITEMQTY") label = "Stock Qty";
    f.DisplayLabel = label;
    const bool numericOrDate = f.DataType() == db::TFieldType::ftFloat || f.DataType() == db::TFieldType::ftDateTime;
    // Widths follow the label: a 25-character label gives 27. Shorter ones give 20 for text, while
    // numbers and dates get 12, or the label plus 2 when it is longer than 10, so 15 gives 17.
    if (label.size() > 20)
      f.DisplayWidth = static_cast<int>(label.size()) + 2;
    else if (numericOrDate)
      f.DisplayWidth = label.size() > 10 ? static_cast<int>(label.size()) + 2 : 12;
    else
      f.DisplayWidth = 20;
  }
  // The columns are recreated only after the fields have their labels, widths and visibility,
  // since default columns are made from the fields.
  Grid->ClearColumns();
  Grid->SetDataSource(dsChars.get());
  Grid->CreateDefaultColumns();
  for (const char* summed : {"ITEMQTY", "PACKQTY"})
    if (ui::TGridColumn* c = Grid->ColumnByFieldName(summed)) {
      c->FooterKind = ui::TSummaryKind::skSum;
      c->FooterFormat = "########0.######";
    }
  Grid->ShowFooter = true;
  Grid->SummaryGroups.clear();
  ui::TGridSummaryGroup group;
  group.Name = "Total Char Qty ";
  group.Default = true;
  group.Items.push_back({"PACKQTY", ui::TSummaryKind::skSum, "########0.######"});
  Grid->SummaryGroups.push_back(group);
}

void TfrmTransCharDetails::FormClose(ui::TCloseAction& action) {
  qryGetItemChar->Close();
  qryItemHis->Close();
  qryProductbyChar->Close();
  memChars->Close();
  // Freeing the window on close lets the next Run build a new one with its own arguments.
  action = ui::TCloseAction::caFree;
}

}  // namespace items
