/*
 * Shows one item's stock transactions, newest first, in a read-only grid that can be grouped, with
 * a page at a time or the whole history. Loading runs through LoadItem, which keeps the item code
 * and wraps errors, into Reload, which rebuilds the SQL and the characteristic columns and then
 * reopens the query. The paging handlers change the page state first and then call LoadItem, so
 * Reload picks the new state up. Reload also sets the row and page flags that decide which buttons
 * are enabled.
 */
#include "areas/inventory/views/item_trans_hist.h"

#include "areas/inventory/views/list_helpers.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/variant.h"

namespace inventory {

namespace {

// The columns added for characteristics, which every load removes first.
constexpr int kCharColumnTag = -1;
// Date, type, quantity, location and reference take indexes 0 to 4, so characteristics start at 5,
// just ahead of Cost. Adding or removing a fixed column before Cost means changing this number
// too.
constexpr int kFixedColumnsBefore = 5;

}  // namespace

TfrmItemTransactionsList::TfrmItemTransactionsList(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryPaged("qryPaged"), qryAll("qryAll") {
  SetName("frmItemTransactionsList");
  SetCaption("Item Transaction History");
  SetBounds(0, 0, 860, 500);
  // Both decimal counts are bound into the SQL for rounding; the cost one also sets the display
  // format of COST.
  qtyDecimals_ = core::GetDecimalSettings().GetInvQtyDecimals();
  costDecimals_ = core::GetDecimalSettings().GetUnitCostDecimals();
  home_ = core::TFXUtils::GetCurrencyRecByCode(core::TFXUtils::GetDefaultCurrencyCode());
  for (db::TQuery* q : {&qryPaged, &qryAll}) q->SetDatabase(core::TDMVyx::GetJobDatabase());
  pnlMain = coreui::MakePanel(this, this, "pnlMain", ui::TAlign::alClient, 0);
  pnlButtons = coreui::MakePanel(this, pnlMain, "pnlButtons", ui::TAlign::alBottom, 40);
  btnRefresh = coreui::MakeButton(this, pnlButtons, "btnRefresh", "&Refresh", "", 8, 8);
  btnRefresh->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "&Output", "", 100, 8);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnExpand = coreui::MakeButton(this, pnlButtons, "btnExpand", "&Expand", "", 192, 8);
  btnExpand->OnClick = [this](ui::TComponent*) { grdTrans->FullExpand(); };
  btnCollapse = coreui::MakeButton(this, pnlButtons, "btnCollapse", "Collapse", "", 284, 8);
  btnCollapse->OnClick = [this](ui::TComponent*) { grdTrans->FullCollapse(); };
  PlacePagePanel(*this, pnlButtons, "&Prev", "&Next");
  grdTrans = ui::Create<ui::TDBGrid>(this);
  grdTrans->SetName("grdTrans");
  grdTrans->SetParent(pnlMain);
  grdTrans->SetAlign(ui::TAlign::alClient);
  grdTrans->ReadOnly = true;
  grdTrans->ShowGroupPanel = true;
  grdTrans->KeyFieldName = "ITEMHUNO";
  grdTrans->SetColor(core::TVyxUtils::ReadOnlyColor);
  coreui::TVyxUtils::ApplyGridColours(*grdTrans);
  // Expand and Collapse depend on whether the grid is grouped, so their state is worked out again
  // at each grouping change.
  grdTrans->OnGroupingChanged = [this](ui::TComponent*) { UpdateActions(); };
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"DAT_", "Date"},
           {"TYPES", "Trxn Type"},
           {"QTY", "Qty"},
           {"ITEMLOC", "Location"},
           {"REFERENCE", "Reference"},
           {"COST", "Cost"},
           {"QTYONHAND", "Trxn OH"},
           {"ITEMCODE", "Item"}})
    grdTrans->CreateColumn(field, caption)->ReadOnly = true;
  // Hidden, yet needed as the grid's key field.
  grdTrans->CreateColumn("ITEMHUNO", "ITEMHUNO")->SetVisible(false);
  dsTrans.SetDataSet(&qryPaged);
  // Both updates use the page panel, buttons and grid, so they must come after all of these are
  // created.
  UpdatePagination();
  UpdateActions();
}

TfrmItemTransactionsList::~TfrmItemTransactionsList() {
  qryPaged.Close();
  qryAll.Close();
}

// The ITEMHUNO tie-break gives rows of the same date a fixed order; without it a row could repeat
// or go missing between pages. Column names cannot be bound as parameters, so charColumns goes
// into the text as is and must hold real ITEMH columns.
std::string TfrmItemTransactionsList::BuildSql(bool paged, const std::vector<std::string>& charColumns) {
  std::string sql = "select ";
  if (paged) sql += "first :FIRST skip :SKIP ";
  sql +=
      "IH.ITEMHUNO, IH.DAT_, IH.TYPES, (select D_RESULT from ROUND_NUM(IH.QTY, :QTY_DECIMALS)) QTY, IH.ITEMLOC, "
      "IH.REFERENCE, (select D_RESULT from ROUND_NUM(IH.COST, :COST_DECIMALS)) COST, (select D_RESULT from "
      "ROUND_NUM(IH.QTYONHAND, :QTY_DECIMALS)) QTYONHAND";
  for (const std::string& column : charColumns) sql += ", IH." + column;
  sql +=
      ", IH.ITEMCODE from ITEMH IH where IH.ITEMCODE = :ITEMCODE and TYPES in ('JOBREC', 'POREC', 'PICK', 'ISSUE', "
      "'STKADJ', 'COUNT', 'BEGBAL') order by IH.DAT_ desc, IH.ITEMHUNO desc";
  return sql;
}

// A size below 1 or equal to the present one changes nothing. Otherwise paging restarts at page 1,
// because the old page number would point at different rows; the caller has to reload.
void TfrmItemTransactionsList::SetPageSize(int size) {
  if (size < 1 || size == pageSize_) return;
  pageSize_ = size;
  page_ = 1;
}

void TfrmItemTransactionsList::LoadItem(const std::string& itemCode) {
  itemCode_ = itemCode;
  try {
    Reload();
  } catch (const std::exception& e) {
    throw core::EVyxError(std::string("An error occurred while loading item transactions.\r\n") + e.what());
  }
}

// Order matters here: the current key is read before the queries close, and the grid is detached
// before its columns and data change.
void TfrmItemTransactionsList::Reload() {
  base::Variant current;
  if (hasRows_ && Current().Active() && !Current().IsEmpty()) current = Current().FieldByName("ITEMHUNO").Value();
  grdTrans->SetDataSource(nullptr);
  for (db::TQuery* q : {&qryPaged, &qryAll}) {
    q->Close();
    q->SQL.Clear();
  }
  // Runs backwards because freeing a column shifts the indexes of those after it.
  for (int i = grdTrans->ColumnCount() - 1; i >= 0; --i)
    if (grdTrans->Columns(i)->Tag2 == kCharColumnTag) grdTrans->Columns(i)->Free();
  const std::vector<TItemCharColumn> chars = ItemCharColumns(itemCode_);
  std::vector<std::string> names;
  for (const TItemCharColumn& c : chars) names.push_back(c.Column);
  db::TQuery& q = Current();
  q.SQL.SetText(BuildSql(paginate_, names));
  int at = kFixedColumnsBefore;
  for (const TItemCharColumn& c : chars) {
    ui::TGridColumn* column = grdTrans->CreateColumn(c.Column, c.Caption);
    column->Tag2 = kCharColumnTag;
    column->ReadOnly = true;
    if (c.CharType == "Date") column->Kind = ui::TColumnKind::ckDate;
    column->SetWidth(CharColumnWidth(c.Caption));
    // With two characteristics they land at 5 and 6, and Cost moves to 7.
    column->SetIndex(at++);
  }
  q.ParamByName("ITEMCODE").SetAsString(itemCode_);
  q.ParamByName("QTY_DECIMALS").SetAsInteger(qtyDecimals_);
  q.ParamByName("COST_DECIMALS").SetAsInteger(costDecimals_);
  // FIRST and SKIP exist only in the paged statement. With a page size of 50, page 3 skips (3 - 1)
  // * 50 = 100 rows.
  if (paginate_) {
    q.ParamByName("FIRST").SetAsInteger(pageSize_);
    q.ParamByName("SKIP").SetAsInteger((page_ - 1) * pageSize_);
  }
  q.Open();
  core::SetCurrencyRecDisplayFormat(&q.FieldByName("COST"), home_, costDecimals_);
  rowCount_ = q.RecordCount();
  // A full page is taken to mean that more may follow: at size 50, 50 rows allow Next and 49 do
  // not. Without paging it is false.
  morePages_ = paginate_ && rowCount_ >= pageSize_;
  // Returns to the row that was current before the reload, or to the first row if there was none
  // or it is not in the new result.
  if (current.IsNull() || !q.Locate("ITEMHUNO", current)) q.First();
  hasRows_ = rowCount_ > 0;
  dsTrans.SetDataSet(&q);
  grdTrans->SetDataSource(&dsTrans);
  // Characteristic columns keep the width derived from their caption, and hidden columns are
  // skipped.
  for (int i = 0; i < grdTrans->ColumnCount(); ++i)
    if (grdTrans->Columns(i)->Tag2 != kCharColumnTag && grdTrans->Columns(i)->Visible())
      grdTrans->BestFit(grdTrans->Columns(i));
  UpdatePagination();
  UpdateActions();
}

void TfrmItemTransactionsList::UpdatePagination() {
  TPagePanel{pnlPage, btnPrev, btnNext, lblPage, popPage, miPaginate, miEditPageSize}.Update(paginate_, page_,
                                                                                           morePages_, pageSize_);
}

void TfrmItemTransactionsList::UpdateActions() {
  btnRefresh->SetEnabled(hasRows_);
  btnOutput->SetEnabled(hasRows_);
  const bool grouped = !grdTrans->GroupedColumns().empty();
  btnExpand->SetEnabled(grouped);
  btnCollapse->SetEnabled(grouped);
}

// The key column is visible to nobody in the grid, so its name is passed along in the hidden list.
void TfrmItemTransactionsList::btnOutputClick() {
  base::TStringList hidden;
  hidden.Add("ITEMHUNO");
  coreui::TFrmGridOutput::Execute(grdTrans, "Item Transaction History", &hidden);
}

// Stopping at page 1 keeps the SKIP value from going negative.
void TfrmItemTransactionsList::btnPrevClick() {
  if (page_ <= 1) return;
  --page_;
  LoadItem(itemCode_);
}

// Relies on the flag left by the last Reload, so it does nothing after a short page or when paging
// is off.
void TfrmItemTransactionsList::btnNextClick() {
  if (!morePages_) return;
  ++page_;
  LoadItem(itemCode_);
}

// Page 1 is restored in both directions, so turning paging back on starts with the newest
// transactions.
void TfrmItemTransactionsList::miPaginateClick() {
  paginate_ = !paginate_;
  page_ = 1;
  LoadItem(itemCode_);
}

// An unchanged size returns early and saves a reload.
void TfrmItemTransactionsList::miEditPageSizeClick() {
  const int size = coreui::TfrmEditPageSize::AskPageSize(pageSize_);
  if (size == pageSize_) return;
  SetPageSize(size);
  LoadItem(itemCode_);
}

}  // namespace inventory
