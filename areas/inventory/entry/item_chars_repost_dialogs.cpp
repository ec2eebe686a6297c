/*
 * Asks how existing stock is to be re-posted when an item gains or loses characteristics, and
 * fills the caller's queue without posting it. Each static entry point creates a dialog, and Setup
 * loads the item's stock into a single item type on the grid, then shows the form unless there is
 * no stock. In the adding dialog, edits run through UpdateState, which opens Update once every row
 * is fully spread; in the removing dialog the grid is for review. Update hands the work to
 * QueueCharAddition or QueueCharRemoval, and the form closes with mrOk only when the queue holds
 * something.
 */
#include "areas/inventory/entry/item_chars_repost_dialogs.h"

#include <algorithm>
#include <cmath>

#include "areas/inventory/entry/stock_transfer.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {
const char* const kLoseChanges =
    "CAUTION: You have not updated your changes.\r\nAre you sure you wish to close this screen and lose your "
    "changes?";

// Builds label text, not SQL: the separator is a comma and two spaces, and an empty list gives an
// empty string.
std::string QuotedJoin(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : ",  ") + core::SqlStr(t);
  return out;
}

// The entry's characteristic values of its side, as the re-posting routines take them.
TCharStrValRecs CharValues(const TInvTypeData& type, const TFldCombo* combo, bool isFrom) {
  TCharStrValRecs values;
  for (int i = 0; i < type.FieldDefCount(); ++i) {
    const TInvFldDef* d = type.InvFieldDefs(i);
    // Both sides keep their characteristics in the same def list, so the side has to be matched as
    // well; otherwise a row would hand over current and new values mixed.
    if (d->DefKind != dkCharacteristic || d->IsFromField != isFrom) continue;
    values.push_back({items::CharColumnName(d->DbColumn), core::VariantToSqlLiteral(combo->GetValue(d)),
                      d->HasLookupColumn});
  }
  return values;
}
}  // namespace

TFrmItemCharsRepost::TFrmItemCharsRepost(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetClientWidth(860);
  SetClientHeight(480);
  SetPosition(ui::TPosition::poScreenCenter);
  lblItem = coreui::MakeLabel(this, this, "lblItem", "", 8, 8, 600);
  lblInfo = coreui::MakeLabel(this, this, "lblInfo", "", 8, 30, 840);
  fraFromTo = MakeInvGridFrame(this, this, {8, 64, 852, 434}, {}, {}, {});
  btnUpdate = coreui::MakeButton(this, this, "btnUpdate", "&Update", "", 676, 444);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 768, 444);
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    // Leaving with mrOk or without changes asks nothing. The removing dialog does not set
    // changed_, so it closes without the question.
    if (ModalResult() == ui::mrOk || !changed_) return;
    canClose = ui::MessageDlg(kLoseChanges, ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
  };
}

void TFrmItemCharsRepost::SetSectionCaptions(const std::string& left, const std::string& middle,
                                             const std::string& right) {
  fraFromTo->SetSectionCaption(0, left);
  fraFromTo->SetSectionCaption(1, middle);
  fraFromTo->SetSectionCaption(2, right);
}

void TFrmItemCharsRepost::btnCancelClick() { SetModalResult(ui::mrCancel); }

// Also fills the item label. avgCost is written only when the item is found; otherwise the
// exception leaves it as it was.
std::string TFrmItemCharsRepost::ReadItem(const std::string& itemCode, double& avgCost) {
  auto q = items::OpenCharQuery("SELECT ITEMCODE, DESCRIPT, AVGCOST FROM ITEM WHERE ITEMCODE = " +
                                core::SqlStr(itemCode));
  if (q->Eof()) throw core::EVyxError(itemCode + " is not a valid Item Code");
  avgCost = q->FieldByName("AVGCOST").AsFloat();
  const std::string descript = q->FieldByName("DESCRIPT").AsString();
  lblItem->SetCaption("Item ID: " + itemCode + "    Description: " + descript);
  return descript;
}

// ---- adding

bool TFrmItemCharsAdd::ExecuteForRecs(const std::string& itemCode, const items::TCharRecs& added,
                                      TItemTransList& queue) {
  // Nothing added means nothing to re-post, so no form is created. The dialog keeps a bare pointer
  // to the queue, but it is destroyed on return and so cannot outlive it.
  if (added.empty()) return false;
  ui::TOwned<TFrmItemCharsAdd> dialog(ui::Create<TFrmItemCharsAdd>(nullptr));
  return dialog->Setup(itemCode, added, queue);
}

// Returns true in two cases: the item has no stock rows, where no form is shown and the queue is
// untouched, or the user confirmed and the queue holds transactions. The caller therefore can't
// take true to mean that something was queued.
bool TFrmItemCharsAdd::Setup(const std::string& itemCode, const items::TCharRecs& added, TItemTransList& queue) {
  itemCode_ = itemCode;
  queue_ = &queue;
  SetCaption("Add Item Characteristics");
  double avgCost = 0;
  const std::string descript = ReadItem(itemCode, avgCost);
  SetSectionCaptions("Current Inventory", "New Qty", "New Characteristics Details");
  // ReadItem has run by now, so an unknown item code raises before the frame's BeginLoad.
  TInvTypeList& list = TypeList();
  list.CheckSerialHistory = false;
  fraFromTo->BeginLoad();
  TInvTypeData* type = list.AddItemType();
  type->SetAllowNegativeTransQty(false);
  // The current values go with every new row unseen; only the added characteristics are typed.
  type->DefineCharColumns(itemCode, descript, nullptr, nullptr, [](TInvTypeData*, bool isFrom, int& mode, std::string&) {
    mode = isFrom ? 2 : 1;
  });
  type->SetAvgCost(avgCost);
  type->FromQtyDef->SetCaption("Current Qty");
  type->TransQtyDef->SetCaption("New Qty");
  type->CostDef->SetSection(SectionHidden);
  type->ProjToQtyDef->SetSection(SectionHidden);
  // New rows take their location from the source row and can't change it; btnUpdateClick likewise
  // passes on the source location. Only quantity and characteristics are spread here.
  type->ToLocDef->SetEditable(false);
  type->ToLocDef->SourceDef = type->FromLocDef;

  std::vector<std::string> names;
  for (const items::TCharRec& r : added) names.push_back(r.Name);
  items::TItemCharSqlBuilder b;
  b.OmitLookupColumns = false;
  b.AddWhere("ITEMCHAR.CHARNAME IN (" + core::SqlQuotedList(names) + ")");
  std::vector<std::string> headings;
  bool anySerial = false, anyAuto = false;
  // The new fields are placed one by one right behind the quantity column, in query order. With
  // the quantity at index 5 the first goes to 6 and the second to 7.
  int position = type->FieldDefs().IndexOf(type->TransQtyDef) + 1;
  auto q = items::OpenCharQuery(b.GetSQL());
  for (; !q->Eof(); q->Next()) {
    const std::string name = items::CharColumnName(q->FieldByName("CHARNAME").AsString());
    std::string caption = q->FieldByName("DESCRIPT").AsString();
    // The query gives the definition, while the caller's record carries the serial settings. They
    // are matched by name without regard to case, and rec stays null when none matches.
    const items::TCharRec* rec = nullptr;
    for (const items::TCharRec& r : added)
      if (base::SameText(r.Name, name)) rec = &r;
    // A serial characteristic may carry a caption of its own for this item ("Lot No").
    if (rec) {
      items::TCharSpec spec;
      spec.SetCharRec(*rec);
      const std::string own = spec.GetItemCaption(itemCode);
      if (!own.empty()) caption = own;
    }
    TInvFldDef* d = type->AddCharField(false, name + "_TO", caption, TFldDef::FieldTypeFromCharType(q->FieldByName("CTYPE").AsString()), 3,
                                       q->FieldByName("SERIALC").AsString() == "T",
                                       TTypeList::VarToFloatOrZero(q->FieldByName("MULT").Value()),
                                       q->FieldByName("LKUP").AsString(), name);
    if (rec && !rec->SerialItems.empty()) {
      // The field def is given a bare pointer to the format, so formats_ owns it for the life of
      // the form. Holding each through unique_ptr keeps its address fixed when the vector grows.
      formats_.push_back(std::make_unique<items::TSerCharFormat>(items::TSerCharFormat::CreateFromItems(rec->SerialItems)));
      if (formats_.back()->HasItem(itemCode)) {
        d->SetSerialFormat(formats_.back().get());
        base::Variant next;
        // The next value is only looked at here, as a sample for the column width.
        if (formats_.back()->PeekValue(itemCode, next)) d->SetWidthText(TTypeList::DisplayText(next));
      }
    }
    // A serialized field without a format has no sample value to measure, so a fixed text sets its
    // width.
    if (d->IsSerialized && !d->HasSerialFormat()) d->SetWidthText("WWWWWWWWWWWW");
    anySerial = anySerial || d->IsSerialized;
    anyAuto = anyAuto || d->HasSerialFormat();
    type->FieldDefs().Move(d, position++);
    headings.push_back(caption);
  }
  for (int s = 0; s < SectionHidden; ++s) type->RebuildSection(s);
  // The rows are loaded once all columns exist. The event handlers are attached further down, so
  // loading does not set changed_.
  type->LoadAllFromRows();
  fraFromTo->EndLoad();
  lblInfo->SetCaption("Please assign values to existing inventory for the new characteristic" +
                      std::string(headings.size() >= 2 ? "s" : "") + ":  " + QuotedJoin(headings) + ".");
  list.OnToAdded = [this](TToComboList*, TToCombo*) {
    changed_ = true;
    UpdateState();
  };
  list.OnToDeleted = [this](TToComboList*) {
    changed_ = true;
    UpdateState();
  };
  list.OnValueChanged = [this](TTypeList*, TFldCombo*, TFldDef*) {
    changed_ = true;
    UpdateState();
  };
  if (anySerial && anyAuto) {
    // Numbered automatically, every whole unit of a row gets a new row with its own next value.
    for (int f = 0; f < type->FromList().Count(); ++f) {
      TInvFromCombo* from = type->InvFrom(f);
      // Rounding comes before the floor, so a quantity stored a hair below 3 still gives 3 rows. A
      // true 2.5 gives 2 rows, and the rest is left for the user to assign.
      const int units = static_cast<int>(std::floor(TInvTypeData::RoundQty(from->FromQty())));
      for (int i = 0; i < units; ++i) from->AddInvTo();
    }
    changed_ = true;
  }
  UpdateState();
  // Without stock there is nothing to assign, so the change may go ahead without a dialog.
  if (type->FromList().Count() == 0) return true;
  return ShowModal() == ui::mrOk && queue.GetCount() > 0;
}

// Update opens only when something changed and each source row is used up exactly, compared at
// inventory quantity precision. A row of 10 spread over 4 and 6 passes; 4 and 5 keeps it shut, and
// so does 4 and 7.
void TFrmItemCharsAdd::UpdateState() {
  TInvTypeData* type = Type();
  bool balanced = type != nullptr;
  if (type)
    for (int f = 0; f < type->FromList().Count(); ++f) {
      TInvFromCombo* from = type->InvFrom(f);
      if (core::GetDecimalSettings().CompareInvQuantities(from->StockQtyTotal(), from->FromQty()) != 0)
        balanced = false;
    }
  btnUpdate->SetEnabled(changed_ && balanced);
  btnCancel->SetCaption(btnUpdate->Enabled() ? "&Cancel" : "&Close");
}

void TFrmItemCharsAdd::btnUpdateClick() {
  TInvTypeData* type = Type();
  if (!type || !TypeList().CommitOrRefocus()) return;
  // One entry is built per source row in list order, so the row number reported by
  // QueueCharAddition can be used directly to find the source row in the grid.
  std::vector<TCharRepostRow> rows;
  for (int f = 0; f < type->FromList().Count(); ++f) {
    TInvFromCombo* from = type->InvFrom(f);
    TCharRepostRow row;
    row.Current.Location = from->FromLocation();
    row.Current.Qty = from->FromQty();
    row.Current.CharQty = from->GetFloat(type->FromCharQtyDef);
    row.Current.Values = CharValues(*type, from, true);
    for (int i = 0; i < from->ToCount(); ++i) {
      TInvToCombo* to = from->InvTo(i);
      // Here the quantity in stock units comes first and the one in characteristic units second,
      // the same order as Qty and CharQty of the current side.
      row.NewRows.push_back({row.Current.Location, to->StockQty(), to->TransQty(), CharValues(*type, to, false)});
    }
    rows.push_back(std::move(row));
  }
  fraFromTo->SetEnabled(false);
  std::string problem;
  int problemRow = -1;
  if (!QueueCharAddition(*queue_, itemCode_, rows, ItemAvgCost(itemCode_), problem, problemRow)) {
    // The number starts at -1 and may stay there for a problem that belongs to no single row; then
    // just the message appears and the current row is left alone.
    if (problemRow >= 0 && problemRow < type->FromList().Count())
      type->FromList().SetCurrent(type->InvFrom(problemRow));
    ui::MessageDlg(problem, ui::TMsgDlgType::mtError, ui::mbOK);
    fraFromTo->SetEnabled(true);
    TypeList().FocusGrid();
    return;
  }
  if (queue_->GetCount() > 0) SetModalResult(ui::mrOk);
}

// ---- removing

bool TFrmItemCharsDel::Execute(const std::string& itemCode, const std::vector<std::string>& removed,
                               TItemTransList& queue) {
  if (removed.empty()) return false;
  ui::TOwned<TFrmItemCharsDel> dialog(ui::Create<TFrmItemCharsDel>(nullptr));
  return dialog->Setup(itemCode, removed, queue);
}

bool TFrmItemCharsDel::Setup(const std::string& itemCode, const std::vector<std::string>& removed,
                             TItemTransList& queue) {
  itemCode_ = itemCode;
  queue_ = &queue;
  removed_ = removed;
  SetCaption("Remove Item Characteristics");
  double avgCost = 0;
  const std::string descript = ReadItem(itemCode, avgCost);
  SetSectionCaptions("New Inventory Details", "New Qtys", "");
  TInvTypeList& list = TypeList();
  list.AllowAdd = false;
  list.AllowDelete = false;
  list.CheckSerialHistory = false;
  // The callback's field names are compared in column-name form, so the removed names are
  // converted with CharColumnName first. The names as given stay in removed_ for QueueCharRemoval.
  std::vector<std::string> upper;
  for (const std::string& r : removed) upper.push_back(items::CharColumnName(r));
  fraFromTo->BeginLoad();
  TInvTypeData* type = list.AddItemType();
  type->SetAllowNegativeTransQty(false);
  type->DefineCharColumns(itemCode, descript, nullptr, nullptr,
                          [&upper](TInvTypeData*, bool isFrom, int& mode, std::string& fieldName) {
                            const bool gone = std::find(upper.begin(), upper.end(), fieldName) != upper.end();
                            // Removing COLOR from an item with COLOR and SIZE gives COLOR 0 on
                            // both sides, SIZE 2 on the source side and 0 on the target side, so
                            // only SIZE remains to describe the stock.
                            mode = gone || !isFrom ? 0 : 2;
                          });
  type->SetAvgCost(avgCost);
  type->FromQtyDef->SetCaption(type->HasMultiplier() ? "Stock Qty" : "Qty");
  // With a multiplier the stock quantity and the characteristic quantity can differ, so both are
  // shown and the plain caption "Qty" passes to the characteristic one.
  if (type->HasMultiplier()) {
    type->FromCharQtyDef->SetSection(1);
    type->FromCharQtyDef->SetCaption("Qty");
  }
  type->CostDef->SetSection(SectionHidden);
  for (TFldDef* d : {static_cast<TFldDef*>(type->TransQtyDef), static_cast<TFldDef*>(type->StockQtyDef),
                     static_cast<TFldDef*>(type->ToLocDef), static_cast<TFldDef*>(type->ProjToQtyDef)})
    d->SetSection(SectionHidden);
  // The filter leaves out the same characteristics as the columns above, so the stock is read by
  // those that stay. The two must be changed together.
  type->LoadLocationFromRowsWhere({}, "AND ITEMCHAR.CHARNAME NOT IN (" + core::SqlQuotedList(removed) + ")");
  fraFromTo->EndLoad();

  std::vector<std::string> descripts;
  auto q = items::OpenCharQuery("SELECT C.DESCRIPT FROM ITEMCHAR C WHERE C.CHARNAME IN (" +
                                core::SqlQuotedList(removed) + ") ORDER BY C.DESCRIPT");
  for (; !q->Eof(); q->Next()) descripts.push_back(q->Fields(0).AsString());
  const std::string plural = removed.size() >= 2 ? "s" : "";
  lblInfo->SetCaption("Remove Characteristic" + plural + ":  " + QuotedJoin(descripts) + ".\r\n" +
                      "Please review new inventory details then press Update to remove characteristic" + plural +
                      ".");
  // Nothing has to be typed here, so Update is available from the start.
  btnUpdate->SetEnabled(true);
  if (type->FromList().Count() == 0) return true;
  return ShowModal() == ui::mrOk && queue.GetCount() > 0;
}

void TFrmItemCharsDel::btnUpdateClick() {
  // The removal is worked out from the item code and the removed names, not from the grid rows. If
  // nothing gets queued, the form stays open.
  if (QueueCharRemoval(*queue_, itemCode_, removed_) && queue_->GetCount() > 0) SetModalResult(ui::mrOk);
}

// Must run before characteristics are changed on an item with stock, as callers reach the dialogs
// through these two hooks. The functions capture nothing, so they can stay in the shared object.
void InstallCharRepostDialogs() {
  TCharRepostDialogs& dialogs = CharRepostDialogs();
  dialogs.Add = [](const std::string& item, const items::TCharRecs& added, TItemTransList& queue) {
    return TFrmItemCharsAdd::ExecuteForRecs(item, added, queue);
  };
  dialogs.Del = [](const std::string& item, const std::vector<std::string>& removed, TItemTransList& queue) {
    return TFrmItemCharsDel::Execute(item, removed, queue);
  };
}

}  // namespace inventory
