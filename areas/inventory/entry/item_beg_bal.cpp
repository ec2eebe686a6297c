/*
 * Lets the user type opening stock with an opening unit cost for items and posts it in place of
 * what stood before. LoadItems runs the ItemsSql statement, and AddItem turns each record into an
 * item type with one source row and a target row per line of its on-hand query. Edits come back
 * through the list's events, which record the source row in touched_ and enable btnUpdate, the
 * state that Unsaved reads. btnUpdateClick has QueueBalances check and queue the touched rows,
 * posts the queue and loads again. The events are ignored while loading_ is set.
 */
#include "areas/inventory/entry/item_beg_bal.h"

#include "areas/inventory/entry/stock_transfer.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

TFrmItemBegBal::TFrmItemBegBal(ui::TComponent* owner) : ui::TForm(owner), qtyItemsNoHist("qtyItemsNoHist") {
  SetName("FrmItemBegBal");
  SetCaption("Beginning Balance");
  SetClientWidth(980);
  SetClientHeight(560);
  chkIncludeExisting = shell::PlaceControl<ui::TCheckBox>(this, this, "chkIncludeExisting", 8, 10, 360, 20);
  chkIncludeExisting->SetCaption("Include Items with Existing Beginning Balances");
  btnUpdate = coreui::MakeButton(this, this, "btnUpdate", "&Update", "Update Beginning Balances", 800, 6);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "Cancel changes and exit", 890, 6);
  fraFromTo =
      MakeInvGridFrame(this, this, {8, 40, 972, 552}, "Current Inventory", "Qtys", "New Inventory Details");
  // Disabled stands for "nothing to save": Unsaved reads this very state, so enabling the button
  // anywhere also turns on the lose-changes questions.
  btnUpdate->SetEnabled(false);

  TInvTypeList& list = TypeList();
  list.CheckAvailable = false;
  list.CheckSerialHistory = false;
  list.LimitSerialRows = false;
  list.AllowAdd = true;
  list.AllowDelete = true;
  // Filling the list adds targets as well, so the handlers stay quiet while loading_ is set;
  // otherwise every loaded item would count as edited.
  list.OnToAdded = [this](TToComboList* to, TToCombo*) {
    if (!loading_) TargetsChanged(&to->FromCombo());
  };
  list.OnToDeleted = [this](TToComboList* to) {
    if (!loading_) TargetsChanged(&to->FromCombo());
  };
  list.OnValueChanged = [this](TTypeList*, TFldCombo* combo, TFldDef*) {
    if (loading_ || !combo) return;
    // The changed entry may be on either side. A target is traced back to its source row, because
    // touched_ holds source rows and posting goes by them.
    auto* from = dynamic_cast<TFromCombo*>(combo);
    Touch(from ? from : &static_cast<TToCombo*>(combo)->FromCombo());
  };
  // A source row's cost is typed only while it has somewhere to go.
  list.OnCanEdit = [](TColSpec* col, TFldCombo* combo, bool& canEdit) {
    if (!col || !col->FieldDef || !combo) return;
    auto& type = static_cast<TInvTypeData&>(col->FieldDef->TypeData());
    if (col->FieldDef != type.CostDef) return;
    auto* from = dynamic_cast<TFromCombo*>(combo);
    // This can only narrow the incoming answer: a target entry or a source row without targets
    // gets false, and a cell that was already locked stays locked.
    canEdit = canEdit && from && from->ToCount() > 0;
  };

  chkIncludeExisting->OnClick = [this](ui::TComponent*) { chkIncludeExistingClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    if (Unsaved() && !ConfirmLoseChanges("close the " + Caption() + " screen", "Close")) canClose = false;
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    qtyItemsNoHist.Close();
    TypeList().Clear();
    fraFromTo->RefreshTypes();
    touched_.clear();
    btnUpdate->SetEnabled(false);
  };
}

TFrmItemBegBal::~TFrmItemBegBal() { qtyItemsNoHist.Close(); }

std::string TFrmItemBegBal::ItemsSql(bool includeExisting) {
  // The optional condition sits inside the NOT EXISTS, so it narrows which history rows rule an
  // item out. An item with two BEGBAL rows is left out without it and listed with it; an item with
  // a BEGBAL row and one row of another type is left out both ways.
  return std::string("SELECT I.ITEMCODE, I.DESCRIPT, I.AVGCOST, COALESCE((SELECT SUM(H.QTY) FROM ITEMH H WHERE "
                     "H.ITEMCODE = I.ITEMCODE),0) QTYOH FROM ITEM I WHERE NOT EXISTS (SELECT H.ITEMCODE FROM ITEMH "
                     "H WHERE H.ITEMCODE = I.ITEMCODE") +
         (includeExisting ? " AND H.TYPES <> 'BEGBAL'" : "") + ") AND I.CUSTMADE = 'F' ORDER BY I.ITEMCODE";
}

void TFrmItemBegBal::FormShow() {
  if (!loaded_) LoadItems();
}

void TFrmItemBegBal::AddItem(const std::string& item, const std::string& description, double avgCost,
                             double onHand) {
  TInvTypeData* type = TypeList().AddItemType();
  // The new side takes the characteristic values; the current side holds them hidden for the reversal.
  type->DefineCharColumns(item, description, nullptr, this, [](TInvTypeData*, bool isFrom, int& mode, std::string&) {
    mode = isFrom ? 1 : 3;
  });
  type->SetAvgCost(avgCost);
  type->FromQtyDef->SetCaption("Current Qty");
  type->TransQtyDef->SetCaption("Beg Bal Qty");
  type->FromLocDef->SetSection(SectionHidden);
  type->ProjToQtyDef->SetSection(SectionHidden);
  type->CostDef->SetEditable(true);
  // The defs above were moved between sections and given captions, so the sections below
  // SectionHidden are rebuilt before any row is added.
  for (int s = 0; s < SectionHidden; ++s) type->RebuildSection(s);
  TInvFromCombo* from = type->AddFrom();
  from->SetItemCode(item);
  from->SetCost(avgCost);
  from->SetFromQty(onHand);
  bool hasChars = false;
  // One characteristic def on the type is enough; the flag decides below which quantity column of
  // the on-hand query is taken.
  for (int i = 0; i < type->FieldDefCount(); ++i) hasChars = hasChars || type->InvFieldDefs(i)->DefKind == dkCharacteristic;
  // Today's stock is proposed as the opening balance, in characteristic units where the item has them.
  auto q = items::OpenCharQuery(type->BuildOnHandSql({}, true));
  for (; !q->Eof(); q->Next()) {
    TInvToCombo* to = from->AddInvTo();
    to->SetToLocation(q->FieldByName("ITEMLOC").AsString());
    for (int i = 0; i < type->FieldDefCount(); ++i) {
      TInvFldDef* d = type->InvFieldDefs(i);
      // Only target-side characteristics are filled here. FindField, unlike FieldByName, allows
      // for a column that the query does not return, and that value is then left unset.
      if (d->IsFromField || d->DefKind != dkCharacteristic) continue;
      if (db::TField* f = q->FindField(d->DbColumn)) to->SetValue(d, f->Value());
    }
    to->SetTransQty(TTypeList::VarToFloatOrZero(q->FieldByName(hasChars ? "CHARQTY" : "QTYOH").Value()));
  }
}

// Rebuilds the whole list from the database and drops unsaved edits without asking, so callers put
// the question first. touched_ holds addresses of source rows and must be emptied together with
// the list.
void TFrmItemBegBal::LoadItems() {
  btnUpdate->SetEnabled(false);
  touched_.clear();
  TInvTypeList& list = TypeList();
  loading_ = true;
  fraFromTo->BeginLoad();
  try {
    list.Clear();
    fraFromTo->RefreshTypes();
    qtyItemsNoHist.Close();
    qtyItemsNoHist.SQL.SetText(ItemsSql(chkIncludeExisting->Checked()));
    for (qtyItemsNoHist.Open(); !qtyItemsNoHist.Eof(); qtyItemsNoHist.Next())
      AddItem(qtyItemsNoHist.FieldByName("ITEMCODE").AsString(), qtyItemsNoHist.FieldByName("DESCRIPT").AsString(),
              qtyItemsNoHist.FieldByName("AVGCOST").AsFloat(), qtyItemsNoHist.FieldByName("QTYOH").AsFloat());
    qtyItemsNoHist.Close();
  } catch (...) {
    // The frame and the flag are restored before the error goes on; with loading_ left on, later
    // edits would no longer enable Update. After a failed first load loaded_ is still false, so
    // the next show tries again.
    fraFromTo->EndLoad();
    loading_ = false;
    throw;
  }
  fraFromTo->EndLoad();
  loading_ = false;
  fraFromTo->SetEnabled(true);
  loaded_ = true;
  btnUpdate->SetEnabled(false);
}

void TFrmItemBegBal::chkIncludeExistingClick() {
  // The box has already flipped when the click arrives. If the user declines, it is flipped back
  // with the handler detached, so that the correction does not count as another click and ask
  // again.
  if (Unsaved() && !ConfirmLoseChanges("reload currrent beginning balances", {})) {
    // The list stays as loaded, and so does the box.
    ui::TNotifyEvent click = chkIncludeExisting->OnClick;
    chkIncludeExisting->OnClick = nullptr;
    chkIncludeExisting->SetChecked(!chkIncludeExisting->Checked());
    chkIncludeExisting->OnClick = click;
    return;
  }
  LoadItems();
}

void TFrmItemBegBal::Touch(TFromCombo* from) {
  if (!from) return;
  touched_.insert(from);
  btnUpdate->SetEnabled(true);
}

// Runs after a target was added or deleted. Without targets the source cost goes back to 0; with
// targets and a cost that is still 0 at unit cost precision, the focus moves to the cost cell,
// since QueueBalances refuses such a row.
void TFrmItemBegBal::TargetsChanged(TFromCombo* from) {
  Touch(from);
  auto& type = static_cast<TInvTypeData&>(from->TypeData());
  auto* source = static_cast<TInvFromCombo*>(from);
  if (from->ToCount() == 0) {
    // Setting the cost raises the value-changed event; the row has been touched already, so the
    // event is muted.
    loading_ = true;
    source->SetCost(0);
    loading_ = false;
  } else if (core::GetDecimalSettings().CompareUnitCosts(source->Cost(), 0) == 0) {
    TTypeList& list = TypeList();
    type.FromList().SetCurrent(from);
    list.Focus.SetColumn(type.CostDef->Section(), type.CostDef->ColIndex);
  }
  TypeList().Invalidate();
}

// Stops at the first failing check with the queue possibly half filled, so the caller must clear
// it on false. A touched row whose targets were all deleted skips the cost check and queues just
// its write-off, which leaves the item without an opening balance.
bool TFrmItemBegBal::QueueBalances(TItemTransList& queue, TFldCombo*& failing, std::string& problem) {
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  TInvTypeList& list = TypeList();
  for (int t = 0; t < list.Count(); ++t) {
    TInvTypeData& type = *list.InvTypes(t);
    for (int f = 0; f < type.FromList().Count(); ++f) {
      TInvFromCombo* from = type.InvFrom(f);
      if (!IsTouched(from)) continue;
      failing = from;
      if (from->ToCount() > 0 && decimals.CompareUnitCosts(from->Cost(), 0) <= 0) {
        problem = "Cost must be greater than 0.";
        return false;
      }
      if (type.HasMissingValue(from, true)) {
        problem = "You must specify must all values";
        return false;
      }
      // The write-off goes into the queue ahead of the new balances, so the old stock is reversed
      // before its replacement is posted.
      type.QueueWriteOff(queue, ihtBegBal, ReverseRef);
      for (int i = 0; i < from->ToCount(); ++i) {
        TInvToCombo* to = from->InvTo(i);
        failing = to;
        if (decimals.CompareInvQuantities(to->TransQty(), 0) <= 0) {
          problem = "You must specify a Beg Bal Qty";
          return false;
        }
        if (type.HasMissingValue(to, false)) {
          problem = "You must specify must all values";
          return false;
        }
        TTransRec* rec = type.QueueTransaction(queue, to, BalanceRef, ihtBegBal, to->TransQty(), to->StockQty());
        // The cost is typed once on the source row and shared by its targets: with a cost of 2.50
        // and targets of 4 and 6, both transactions carry 2.50.
        rec->Trans->TransCost = from->Cost();
        rec->Trans->UpdateItemAvgCost = true;
        rec->Trans->UpdateItemLastCost = false;
      }
    }
  }
  return true;
}

bool TFrmItemBegBal::btnUpdateClick() {
  TInvTypeList& list = TypeList();
  // An edit still open in the grid has to be committed first, or its value would be missing from
  // the checks and the queue.
  if (!list.CommitOrRefocus()) return false;
  TItemTransList queue(nullptr, &core::getDatabase(nullptr));
  TFldCombo* failing = nullptr;
  std::string problem;
  if (!QueueBalances(queue, failing, problem)) {
    queue.Clear();
    if (failing) failing->List().SetCurrent(failing);
    ui::MessageDlg(problem, ui::TMsgDlgType::mtError, ui::mbOK);
    list.Invalidate();
    return false;
  }
  bool posted = false;
  // The queue can be empty without a problem, for instance when a touched row has no targets and
  // nothing to write off. That ends like a failed post: false, with the list and its edits kept.
  if (queue.GetCount() > 0) {
    try {
      queue.DefaultTransDate = core::GetServerTimestamp(queue.Database()->DatabaseName);
      queue.PostAll();
      posted = true;
    } catch (const std::exception& e) {
      ui::MessageDlg(std::string("An error occured while assigning beginning balances.") + "\r\n" + e.what() + "\r\n" +
                         "No beginning balances were proccessed.",
                     ui::TMsgDlgType::mtError, ui::mbOK);
    }
  }
  queue.Clear();
  if (!posted) {
    fraFromTo->SetEnabled(true);
    list.FocusGrid();
    return false;
  }
  // Reloading also resets touched_ and the button. Items that now have history drop out of the
  // list unless the box is ticked.
  LoadItems();
  return true;
}

void TFrmItemBegBal::btnCancelClick() {
  if (Unsaved()) {
    if (!ConfirmLoseChanges("close the " + Caption() + " screen", "Close")) return;
    // The user has just agreed to lose the changes; disabling the button makes Unsaved false, so
    // the close query does not ask a second time.
    btnUpdate->SetEnabled(false);
  }
  Close();
}

namespace {
// Holding the pointer in a function lets the OnDestroy handler reach it without a capture. That
// handler resets it, so the next call creates a new window instead of using a dead one.
TFrmItemBegBal*& BegBalWindow() {
  static TFrmItemBegBal* window = nullptr;
  return window;
}
}  // namespace

void ShowBeginningBalances() {
  TFrmItemBegBal*& window = BegBalWindow();
  if (!window) {
    window = ui::Create<TFrmItemBegBal>(&ui::Application());
    window->OnDestroy = [](ui::TComponent*) { BegBalWindow() = nullptr; };
  }
  window->Show();
}

}  // namespace inventory
