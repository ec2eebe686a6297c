/*
 * Lets the user raise or lower an item's stock and change its lot/serial values, either from a
 * screen with an item list or from a dialog for one item. Both get their buttons from
 * MakeAdjustButtons and leave the posting to the receipt, issue and characteristic forms, whose
 * true result means the display must be reloaded. On the screen the list's selection drives
 * everything: it sets the button states and feeds the inventory and transaction pages, which load
 * only while visible or when the page changes. The dialog holds a fixed item code instead, and a
 * transaction type that InitDialog chooses.
 */
#include "areas/inventory/entry/stock_adjust.h"

#include <algorithm>

#include "areas/inventory/entry/inv_dialogs.h"
#include "areas/inventory/posting/char_trans.h"
#include "areas/inventory/views/list_helpers.h"
#include "areas/items/master/item_list.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace inventory {

namespace {

const char* const kIncreaseRef = "Increase Stock";
const char* const kDecreaseRef = "Decrease Stock";

// Does nothing without an item. When ShowItemLabel returns false, the user gets a screen notice
// instead of a label.
void PrintItemLabel(const std::string& itemCode) {
  if (itemCode.empty()) return;
  if (!coreui::ShowItemLabel(itemCode)) shell::ShowScreenNotice("Print Label", "TRptItemLabel");
}

// The buttons both adjustment screens have, wired to the screen's handlers; Close is the screen's to wire.
template <class S>
void MakeAdjustButtons(S& screen, ui::TWinControl* panel) {
  // The handlers keep a reference to the screen, so the screen must outlive its buttons; it is
  // passed as their owner. S needs the button members and click methods used here, but no common
  // base class.
  screen.btnIncrease = coreui::MakeButton(&screen, panel, "btnIncrease", "&Increase", "Increase Inventory", 8, 8);
  screen.btnIncrease->OnClick = [&screen](ui::TComponent*) { screen.btnIncreaseClick(); };
  screen.btnDecrease = coreui::MakeButton(&screen, panel, "btnDecrease", "&Decrease", "Decrease Inventory", 100, 8);
  screen.btnDecrease->OnClick = [&screen](ui::TComponent*) { screen.btnDecreaseClick(); };
  screen.btnChgLotSer =
      coreui::MakeButton(&screen, panel, "btnChgLotSer", "Ch&g Lot/Ser", "Change Lot/Serial Values", 192, 8);
  screen.btnChgLotSer->OnClick = [&screen](ui::TComponent*) { screen.btnChgLotSerClick(); };
  // No click handler here: each screen hands this button to its own outputer, together with the
  // grids to output.
  screen.btnOutput = coreui::MakeButton(&screen, panel, "btnOutput", "&Output", "Output Grid", 284, 8);
  screen.btnPrintLabel =
      coreui::MakeButton(&screen, panel, "btnPrintLabel", "&Print Label", "Print Item Label", 376, 8);
  screen.btnPrintLabel->OnClick = [&screen](ui::TComponent*) { screen.btnPrintLabelClick(); };
  screen.btnClose = coreui::MakeButton(&screen, panel, "btnClose", "&Close", "Close Form", 660, 8);
  screen.btnClose->SetAnchors(ui::akRight | ui::akBottom);
}

}  // namespace

// Builds the history query for one item, newest first, with ITEMHUNO deciding between rows of the
// same date. A year counts as 365 days, so 2 years reach back 730 days. The names in charColumns
// go into the text as they are and must be columns of ITEMH. The date condition also drops the row
// of nulls that the left join gives for an item without history.
std::string StockAdjustHistorySql(const std::string& itemCode, int years, const std::vector<std::string>& charColumns) {
  std::string columns = "IH.ITEMHUNO, IH.DAT_, IH.TYPES, IH.QTY, IH.ITEMLOC";
  for (const std::string& c : charColumns) columns += ", IH." + c;
  columns += ", IH.REFERENCE, IH.COST, IH.QTYONHAND";
  return "SELECT " + columns + " FROM ITEM I LEFT JOIN ITEMH IH ON I.ITEMCODE = IH.ITEMCODE WHERE I.ITEMCODE = " +
         core::SqlStr(itemCode) + " AND IH.DAT_ >= (CURRENT_TIMESTAMP - " + std::to_string(years * 365) +
         ") ORDER BY IH.DAT_ DESC, IH.ITEMHUNO DESC";
}

// ---- The stock adjustments screen ------------------------------------------------------------------------

TFrmStockAdjustment::TFrmStockAdjustment(ui::TComponent* owner) : coreui::TVyxForm(owner), qryHist("qryHist") {
  SetName("FrmStockAdjustment");
  SetCaption("Stock Adjustments");
  SetBounds(0, 0, 900, 600);
  qryHist.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsHist.SetDataSet(&qryHist);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 34);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  MakeAdjustButtons(*this, pnlButtons);
  Button1 = coreui::MakeButton(this, pnlButtons, "Button1", "Button1", "", 468, 8);
  Button1->SetVisible(false);
  // MakeAdjustButtons places Close for the 760 wide dialog; this screen is 900 wide, so 800 keeps
  // the same 100 pixels to the right edge.
  btnClose->SetLeft(800);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pgcMain = coreui::MakePageControl(this, this, "pgcMain");
  tsList = pgcMain->AddPage("List", "tsList");
  tsInventory = pgcMain->AddPage("Current Inventory", "tsInventory");
  tsTransactions = pgcMain->AddPage("Transactions", "tsTransactions");
  // A page change refreshes both item pages, a change of the selection only the visible one.
  pgcMain->OnChange = [this](ui::TComponent*) {
    Inventory->SetItemCode(SelectedItem());
    LoadHistory();
  };

  ItemList = items::TFrmItemList::CreateEmbedded<items::TFrmAdjustItemList>("FrmAdjustItemList", this, tsList);
  // The list's top panel moves from the List page to the form itself, so it stays in view
  // whichever page is open.
  ItemList->pnlTop->SetParent(pnlTop);
  ItemList->OnItemChanged = [this](items::TFrmItemList&) { SelectionChanged(); };
  ItemList->OnAfterSearch = [this](items::TFrmItemList&) { SelectionChanged(); };

  Inventory = ui::Create<TFrmItemInventory>(this);
  Inventory->SetShowItemHeader(false);
  Inventory->EmbedIn(tsInventory);

  pnlHistTop = coreui::MakePanel(this, tsTransactions, "pnlHistTop", ui::TAlign::alTop, 30);
  coreui::MakeLabel(this, pnlHistTop, "lblInclude", "Include", 8, 8, 50);
  speYears = shell::PlaceControl<ui::TSpinEdit>(this, pnlHistTop, "speYears", 60, 4, 50, 22);
  speYears->SetValue(1);
  // The years only matter to the transactions page. On another page nothing is loaded, as changing
  // to the page loads the history anyway.
  speYears->OnChange = [this](ui::TComponent*) {
    if (pgcMain->ActivePage() == tsTransactions) LoadHistory();
  };
  coreui::MakeLabel(this, pnlHistTop, "lblYears", "year(s) history", 116, 8, 100);
  grdTrans = ui::Create<ui::TDBGrid>(this);
  grdTrans->SetName("grdTrans");
  grdTrans->SetParent(tsTransactions);
  grdTrans->SetAlign(ui::TAlign::alClient);
  grdTrans->ReadOnly = true;
  // ITEMHUNO is the row key: the query selects it, but LoadHistory gives it no column.
  grdTrans->KeyFieldName = "ITEMHUNO";

  Outputer = ui::Create<coreui::TFormOutputer>(this);
  Outputer->DefaultTitle = "Stock Adjustment";
  Outputer->SetButtonAndGrids(btnOutput, {ItemList->GridItemList, Inventory->grdiItemIv, grdTrans});

  OnActivate = [this](ui::TComponent*) { FormActivate(); };
  // Only notes that the screen lost focus; FormActivate checks for changes when it comes back.
  OnDeactivate = [this](ui::TComponent*) { deactivated_ = true; };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // The criteria are stored before the list closes, and the constructor of the next screen loads
    // them again.
    ItemList->SaveStoredCriteria();
    ItemList->CloseList();
    action = ui::TCloseAction::caFree;
  };
  // Loading comes last because it can fire the list's events, and SelectionChanged uses the
  // buttons, the inventory view and the history controls made above.
  ItemList->LoadStoredCriteria();
  ItemList->LoadList(true);
  UpdateButtons();
}

TFrmStockAdjustment::~TFrmStockAdjustment() { qryHist.Close(); }

TFrmStockAdjustment* TFrmStockAdjustment::Instance() { return FindInstance<TFrmStockAdjustment>(); }

// The trimmed code of the selected item, or an empty string when the list has no rows. Callers
// take the empty string to mean there is nothing to act on.
std::string TFrmStockAdjustment::SelectedItem() const {
  if (ItemList->RecordCount() == 0) return {};
  return base::Trim(ItemList->GetSelectedItemCode());
}

// Increase needs just a row, Decrease also a quantity on hand above 0. Change Lot/Serial is hidden
// unless Decrease is possible and the list reports characteristics: with 0 on hand only Increase
// is left of the three.
void TFrmStockAdjustment::UpdateButtons() {
  const bool rows = ItemList->RecordCount() > 0;
  btnIncrease->SetEnabled(rows);
  // The test for rows comes first so that the field is not read from an empty list.
  const bool decrease = rows && ItemList->FieldByName("QTYONHAND").AsFloat() > 0;
  btnDecrease->SetEnabled(decrease);
  btnChgLotSer->SetVisible(decrease && ItemList->GetCharCount() > 0);
  btnOutput->SetEnabled(rows);
}

void TFrmStockAdjustment::SelectionChanged() {
  UpdateButtons();
  RefreshPage();
}

// Reloads only the page in view, which keeps moving through the list from querying for hidden
// pages. The page control's change handler brings a page up to date when it is opened.
void TFrmStockAdjustment::RefreshPage() {
  if (pgcMain->ActivePage() == tsInventory) Inventory->SetItemCode(SelectedItem());
  if (pgcMain->ActivePage() == tsTransactions) LoadHistory();
}

void TFrmStockAdjustment::LoadHistory() {
  if (speYears->IntValue() < 1) {
    speYears->SetValue(1);  // its change loads the history again
    return;
  }
  // The columns depend on the item's characteristics, so the grid is detached and its columns are
  // rebuilt for each load. It is attached again only once the new query is open. With no item
  // selected it stays detached and empty.
  grdTrans->SetDataSource(nullptr);
  grdTrans->ClearColumns();
  qryHist.Close();
  const std::string item = SelectedItem();
  if (item.empty()) return;
  // The same list supplies the query's extra fields and the grid's extra columns, so the two
  // always match.
  const std::vector<TItemCharColumn> chars = ItemCharColumns(item);
  std::vector<std::string> names;
  for (const TItemCharColumn& c : chars) names.push_back(c.Column);
  qryHist.SQL.SetText(StockAdjustHistorySql(item, speYears->IntValue(), names));
  auto add = [this](const std::string& field, const std::string& caption) {
    ui::TGridColumn* column = grdTrans->CreateColumn(field, caption);
    column->ReadOnly = true;
    column->SetWidth(CharColumnWidth(caption));
    return column;
  };
  add("DAT_", "Date");
  add("TYPES", "Trxn Type");
  ui::TGridColumn* qty = add("QTY", "Qty");
  add("ITEMLOC", "Location");
  for (const TItemCharColumn& c : chars) add(c.Column, c.Caption);
  add("REFERENCE", "Reference");
  ui::TGridColumn* cost = add("COST", "Cost");
  ui::TGridColumn* onHand = add("QTYONHAND", "Trxn OH");
  core::GetDecimalSettings().SetInvQtyDisplayFormat(qty);
  core::GetDecimalSettings().SetInvQtyDisplayFormat(onHand);
  core::GetDecimalSettings().SetUnitCostDisplayFormat(cost);
  qryHist.Open();
  grdTrans->SetDataSource(&dsHist);
}

// Brings the screen up to date after a posting. The item code is read before the list is
// refreshed, since the refresh can move the selection, and is then used to find the row again. The
// inventory page asks for the selection anew, because the item may no longer be in the list.
void TFrmStockAdjustment::AfterPosting() {
  const std::string item = SelectedItem();
  ItemList->Refresh(false);
  if (!item.empty()) ItemList->LocateItem(item);
  // The inventory data is reset even when its page is hidden, so that the next visit does not
  // start from figures read before the posting.
  Inventory->ItemInv().Reset();
  if (pgcMain->ActivePage() == tsInventory) Inventory->SetItemCode(SelectedItem());
  UpdateButtons();
}

// The receipt form does the posting, with the stock adjustment type and the reference "Increase
// Stock". A false result leaves the screen as it is.
void TFrmStockAdjustment::btnIncreaseClick() {
  const std::string item = SelectedItem();
  if (item.empty()) return;
  if (TFrmInvReceipt::Execute<TFrmInvIncrease>(item, ihtStkAdj, "", kIncreaseRef)) AfterPosting();
}

void TFrmStockAdjustment::btnDecreaseClick() {
  const std::string item = SelectedItem();
  if (item.empty()) return;
  if (TFrmInvIssue::Execute<TFrmInvDecrease>(item, ihtStkAdj, "", kDecreaseRef)) AfterPosting();
}

void TFrmStockAdjustment::btnChgLotSerClick() {
  const std::string item = SelectedItem();
  if (item.empty()) return;
  if (TFrmCharTrans::AlterCharacteristicsForItem(item)) AfterPosting();
}

void TFrmStockAdjustment::btnPrintLabelClick() { PrintItemLabel(SelectedItem()); }

void TFrmStockAdjustment::FormActivate() {
  // The first activation follows the constructor, which has just loaded the list, so only a return
  // after a deactivation checks for changes. The inventory view is set again only if the number of
  // items changed.
  if (!deactivated_) return;
  deactivated_ = false;
  if (ItemList->RefreshIfCountChanged()) Inventory->SetItemCode(SelectedItem());
}

void ShowStockAdjustments() {
  TFrmStockAdjustment* form = TFrmStockAdjustment::Instance();
  if (!form) {
    // The check applies only to creating the screen; one that is already open is simply shown.
    // Outside a beta build, any startup mode but 2 gives the notice and creates nothing.
    if (!core::ShellGate().isBetaBuild && core::GetStartupMode() != 2) {
      core::ShowScreenNotAvailable();
      return;
    }
    form = coreui::TVyxForm::CreateSingleInstance<TFrmStockAdjustment>();
  }
  // Also sends a screen that was already open back to its List page.
  form->pgcMain->SetActivePage(form->tsList);
  form->Show();
  form->BringToFront();
}

// ---- The single-item dialog ----------------------------------------------------------------------------

TFrmStkAdjItem::TFrmStkAdjItem(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmStkAdjItem");
  SetCaption("Stock Adjustment");
  SetBounds(0, 0, 760, 460);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  MakeAdjustButtons(*this, pnlButtons);
  btnClose->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  pnlMain = coreui::MakePanel(this, this, "pnlMain", ui::TAlign::alClient, 0);
  Inventory = ui::Create<TFrmItemInventory>(this);
  Inventory->EmbedIn(pnlMain);
  Outputer = ui::Create<coreui::TFormOutputer>(this);
  Outputer->DefaultTitle = "Stock Adjustment";
  Outputer->SetButtonAndGrids(btnOutput, {Inventory->grdiItemIv});
}

// InitDialog is called here and not in the constructor, because a call from a base constructor
// would not reach a derived class's version.
void TFrmStkAdjItem::AfterConstruction() {
  ui::TForm::AfterConstruction();
  InitDialog();
}

void TFrmStkAdjItem::InitDialog() {
  SetCaption("Stock Adjustment");
  TransType = ihtStkAdj;
}

// Uses the count type in place of the stock adjustment type, so increases and decreases made from
// this dialog are posted as ihtCount.
void TFrmStkCntCharAdj::InitDialog() {
  SetCaption("Lot/Serial - Stock Adjustment");
  TransType = ihtCount;
}

// Also serves as the reload after a posting, when it is called with the code already held.
void TFrmStkAdjItem::LoadItem(const std::string& itemCode) {
  itemCode_ = itemCode;
  Inventory->SetItemCode(itemCode);
  Reloaded();
}

void TFrmStkAdjItem::Reloaded() {
  TDmItemInv& inv = Inventory->ItemInv();
  // Unlike the list screen, this goes by the item's characteristics and quantity factor and not by
  // the quantity on hand.
  btnChgLotSer->SetVisible(inv.HasChars() && !inv.HasQtyFactor);
}

void TFrmStkAdjItem::RunDialog(TFrmStkAdjItem& dialog, const std::string& itemCode, const std::string& reference) {
  dialog.LoadItem(itemCode);
  // A reference given here replaces the standard ones and makes both click handlers use their
  // HardRef forms. An empty one leaves FixedReference untouched.
  if (!reference.empty()) dialog.FixedReference = reference;
  // The modal result is dropped: Close gives mrCancel even after postings, so it says nothing
  // about whether stock changed.
  dialog.ShowModal();
}

void TFrmStkAdjItem::btnIncreaseClick() {
  // Without a fixed reference the form starts from "Increase Stock"; with one, the HardRef form
  // receives it. The transaction type comes from InitDialog in both cases.
  const bool posted = FixedReference.empty()
                          ? TFrmInvReceipt::Execute<TFrmInvIncrease>(itemCode_, TransType, "", kIncreaseRef)
                          : TFrmInvReceipt::Execute<TFrmInvIncrHardRef>(itemCode_, TransType, "", FixedReference);
  if (!posted) return;
  Inventory->ItemInv().Reset();
  LoadItem(itemCode_);
}

void TFrmStkAdjItem::btnDecreaseClick() {
  const bool posted = FixedReference.empty()
                          ? TFrmInvIssue::Execute<TFrmInvDecrease>(itemCode_, TransType, "", kDecreaseRef)
                          : TFrmInvIssue::Execute<TFrmInvDecrHardRef>(itemCode_, TransType, "", FixedReference);
  if (!posted) return;
  // The reset comes before LoadItem, which sets the same item code again, so the reload starts
  // from cleared inventory data.
  Inventory->ItemInv().Reset();
  LoadItem(itemCode_);
}

void TFrmStkAdjItem::btnChgLotSerClick() {
  // A false result means nothing was changed, and the display is left alone.
  if (!TFrmCharTrans::AlterCharacteristicsForItem(itemCode_)) return;
  Inventory->ItemInv().Reset();
  LoadItem(itemCode_);
}

void TFrmStkAdjItem::btnPrintLabelClick() { PrintItemLabel(itemCode_); }

}  // namespace inventory
