// The button bar and the Links menu of the Stock Items screen.
#include "areas/items/stockitems/item_history.h"
#include "areas/items/master/item_utils.h"
#include "areas/items/master/new_stock_item.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/jobs/item_level_codes.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {
// InputNewItemCode cuts a typed code to this length instead of refusing it. ShowItemUses casts the
// code to varchar(30) in its SQL, so a change here has to be matched there.
constexpr int kItemCodeLength = 30;

// Active is tested first, so IsEmpty is asked only of an open query. The handlers below use this
// to do nothing while the list is closed or has no rows.
bool ListHasRows(db::TQuery& list) { return list.Active() && !list.IsEmpty(); }
}  // namespace

// What New does depends on the page in front: a cross-reference page gets a blank row in qryXRef_,
// the list page gets a new stock item, and other pages do nothing. The new cross-reference row is
// only appended here; saving it is left to a later post.
void TfrmStockManager::btnNewClick() {
  if (OnXRefPage()) {
    if (!qryXRef_->Active()) OpenXRefs(XRefType());
    qryXRef_->Append();
    UpdateControls();
    return;
  }
  if (PageControlStocks->ActivePage() != tsList) return;
  try {
    std::string code;
    if (ShowNewStockItem(code)) {
      core::EnsureItemLevelCode(code);
      // The list was read before the item existed, so it is reloaded before Locate looks for the
      // new code. If the reloaded list does not contain the code, the item loaded earlier stays in
      // place.
      RefreshItemList();
      if (qryItemList_->Locate("ITEMCODE", base::Variant(code))) LoadCurrentItem();
    }
  } catch (const base::EAbort&) {
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  UpdateControls();
}

// Returns true only with a usable code. The entry is cut to 30 characters first and trimmed
// afterwards, so leading blanks count towards the limit: two blanks followed by 30 characters
// leave 28. An entry of blanks alone ends up empty and counts as a cancel.
bool TfrmStockManager::InputNewItemCode(std::string& code) {
  code.clear();
  if (!ui::InputQuery("Copy Item : " + CurrentItemCode(), "Enter New Item Code", code)) return false;
  code = base::Trim(code.substr(0, std::min<size_t>(code.size(), kItemCodeLength)));
  return !code.empty();
}

// Accepts m or p in either case and with blanks around it, and stores the upper-case letter. Other
// values throw before the update runs, so MORP cannot be set to something else through here.
void TfrmStockManager::SetItemMorP(const std::string& itemCode, const std::string& value) {
  const std::string v = base::UpperCase(base::Trim(value));
  if (v != "M" && v != "P") throw core::EVyxError("'" + value + "' is not a valid MorP value.");
  core::ExecRoutineSql("update ITEM set MORP = :Value where ITEMCODE = :ItemCode", {{"Value", v}, {"ItemCode", itemCode}});
}

// Returns the M or P to copy with, or an empty string when the copy must stop. A missing value is
// settled by asking the user, and the answer is written to the source item itself. That happens
// before btnCopyClick opens its transaction, so it stays even if the copy is then refused.
std::string TfrmStockManager::CheckCopyMorP(const std::string& itemCode) {
  // The list query may lack a MORP column; in that case the value is looked up by item code.
  std::string morp = qryItemList_->FindField("MORP") ? qryItemList_->FieldByName("MORP").AsString()
                                                     : TItemUtils::GetMORP(itemCode);
  if (morp == "M" || morp == "P") return morp;
  switch (ui::MessageDlg("The item you wish to copy does not have the \r\nMorP field assigned.  Choose Yes to set the "
                         "\r\nMorP = M (Manufactured), or choose No to set\r\nthe MorP = P (Purchased), or cancel the     "
                         "\r\ncopy.",
                         ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes:
      SetItemMorP(itemCode, "M");
      return "M";
    case ui::mrNo:
      // An item with a BOM may not become Purchased, the same rule dxDBPickEdit1Change applies on
      // the Detail page. The test comes before SetItemMorP, so a refusal leaves MORP unset.
      if (TItemUtils::ItemHasBOM(itemCode)) {
        ui::MessageDlg("The item you wish to copy has a BOM attached.  \r\nBOM Items can not be Purchased.  The copy will "
                       "\r\ncanceled.",
                       ui::TMsgDlgType::mtConfirmation, ui::mbOK);
        return {};
      }
      SetItemMorP(itemCode, "P");
      return "P";
    default:
      return {};
  }
}

// Questions and checks come first and the writing last, so a cancel or a duplicate code ends the
// copy before the transaction starts.
void TfrmStockManager::btnCopyClick() {
  if (!ListHasRows(*qryItemList_)) return;
  const std::string source = CurrentItemCode();
  std::string code;
  if (!InputNewItemCode(code)) return;
  const std::string morp = CheckCopyMorP(source);
  if (morp.empty()) return;
  // Quotes are replaced before the two existence tests, so the tests look for exactly the code
  // that CopyItem will be given.
  code = core::TVyxUtils::ReplaceQuotesWithBackquote(code);
  // The cost question is put for Purchased items only; a Manufactured item is copied with copyCost
  // false.
  const bool copyCost = morp == "P" && ui::MessageDlg("Copy the Item's Est Cost?", ui::TMsgDlgType::mtConfirmation,
                                                      ui::mbYesNo) == ui::mrYes;
  if (core::ValueExistsInTable("ITEM", "ITEMCODE", code, false))
    throw core::EVyxError("Sorry - Duplicate Itemcodes are not allowed");
  if (core::ValueExistsInTable("DESCRIPT", "ID", code, false))
    throw core::EVyxError("Cannot copy item: The new item ID is already used as a Descriptor ID.");
  // The item and its base price go in together or not at all.
  db::TDatabase& database = *core::TDMVyx::GetJobDatabase();
  // started tells whether this call opened the transaction. If one was already running it is left
  // to its owner, and the commit and rollback helpers are handed the flag for that reason.
  const bool started = core::StartTransactionIfNone(database);
  try {
    TItemUtils::CopyItem(source, code, copyCost);
    core::EnsureItemLevelCode(code);
    core::CommitIfStarted(database, started);
  } catch (...) {
    core::RollbackIfStarted(database, started);
    throw;
  }
  qryItemList_->Close();
  qryItemList_->Open();
  ui::MessageDlg("Item Copied successfully", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// Returns true when the item is in use, after listing the places to the user; the caller must then
// not delete it. Returns false without a message when no use is found.
bool TfrmStockManager::ShowItemUses(const std::string& itemCode) {
  // Each branch with select first 100 adds at most 100 lines, which bounds the message for a
  // heavily used item. Inventory transactions are summed into one line, and the having clause
  // drops that line at a count of zero, since a bare count would return a row even for an unused
  // item.
  auto q = core::OpenRoutineQuery(
      "select cast(X as varchar(100)) USEDDESCR from (select first 100 coalesce(T.CLASSGROUP, '') || ': ' || D.JOBNO "
      "|| ' ' || coalesce(D.INOUT, '') || ' Line ' || cast(cast(D.SORTNO as integer) as varchar(20)) X from JOBDETL D "
      "join JOBS J on J.JOBNO = D.JOBNO left join JOBTYPE T on T.JOBTYPE = J.JOBTYPE where D.REFID = :ITEMCODE) "
      "union all select cast(X as varchar(100)) from (select first 100 'Purchase Order: ' || P.PONUM || ' Line ' || "
      "cast(cast(P.LINE as integer) as varchar(20)) X from PODETL P where P.REFERENCE = :ITEMCODE) "
      "union all select cast(X as varchar(100)) from (select first 100 'BOM Parent: ' || B.PITEMCODE X from BOMLIST B "
      "where B.PITEMCODE = :ITEMCODE) "
      "union all select cast(X as varchar(100)) from (select first 100 'BOM Child of ' || M.PITEMCODE || ': ' || "
      "coalesce(D.INOUT, '') || ' Line ' || cast(cast(D.LINNO as integer) as varchar(20)) X from BOMDEL D join "
      "BOMMASTER M on M.BOMMNO = D.BOMMNO where D.CITEMCODE = :ITEMCODE) "
      "union all select cast(cast(:ITEMCODE as varchar(30)) || ' has ' || count(*) || ' inventory transactions' as varchar(100)) from ITEMH "
      "where ITEMCODE = :ITEMCODE having count(*) > 0",
      {{"ITEMCODE", itemCode}});
  if (q->Eof()) return false;
  std::string text = "Sorry - Stock Item " + itemCode + " cannot be deleted.\r\nIt is used in the following places:\r\n";
  for (; !q->Eof(); q->Next()) text += "\r\n" + q->Fields(0).AsString();
  coreui::TfrmMemoDlg::MemoMessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
  return true;
}

// Deletes the rows that refer to the item before the ITEM row itself, as one unit: a failure in
// one statement rolls back the earlier ones if the transaction was started here, and the exception
// goes on to the caller. It makes no usage check, so callers must do that first.
void TfrmStockManager::DeleteItem(const std::string& itemCode) {
  db::TDatabase& database = *core::TDMVyx::GetJobDatabase();
  const bool started = core::StartTransactionIfNone(database);
  try {
    core::ExecRoutineSql("Delete from itemdoc where itemid = :id", {{"id", itemCode}});
    DeleteItemXRefs(itemCode);
    core::ExecRoutineSql("delete from ITEMLEVELCODES where ITEMCODE = :ITEMCODE", {{"ITEMCODE", itemCode}});
    // These rows name the item on the other side of the link, as the alternate of another item.
    // DeleteItemXRefs matches LINKCODE and would leave them behind.
    core::ExecRoutineSql("delete from XITEMCODES where REFCODE = :OLDITEMID and XTYPE = 'Alternate'",
                         {{"OLDITEMID", itemCode}});
    core::ExecRoutineSql("delete from ITEM where ITEMCODE = :ITEMCODE", {{"ITEMCODE", itemCode}});
    core::CommitIfStarted(database, started);
  } catch (...) {
    core::RollbackIfStarted(database, started);
    throw;
  }
}

void TfrmStockManager::DeleteItemXRefs(const std::string& itemCode) {
  // The item row goes too, so its default supplier and manufacturer need no clearing.
  core::ExecRoutineSql("delete from XITEMCODES where LINKCODE = :LINKCODE", {{"LINKCODE", itemCode}});
}

// On a cross-reference page this removes the selected cross-reference, not the item. On the list
// page the item must pass the usage checks and the user must confirm before DeleteItem runs.
void TfrmStockManager::btnDeleteClick() {
  if (OnXRefPage()) {
    DeleteXRef();
    return;
  }
  if (PageControlStocks->ActivePage() != tsList || !ListHasRows(*qryItemList_)) return;
  LoadCurrentItem();
  const std::string code = CurrentItemCode();
  if (ShowItemUses(code)) return;
  if (core::RoutineFirstFloat("select count(*) as icount from ITEMH where ITEMCODE=:THISITEM", {{"THISITEM", code}}) > 0) {
    coreui::ShowCenteredMessageDlg("There are transactions for this item, therefore it cannot be deleted.",
                                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // MRP plan rows are not among the places ShowItemUses searches, so they need a test of their
  // own.
  if (core::RoutineHasRow("select first 1 mrpplan_itemid from mrpplan where mrpplan_itemid = :THISITEM",
                          {{"THISITEM", code}})) {
    coreui::ShowCenteredMessageDlg("There are MRP records for this item, therefore it cannot be deleted.",
                                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  // Closed before the delete so that the detail query does not hold on to a row that is about to
  // go.
  qryItem->Close();
  try {
    DeleteItem(code);
  } catch (const base::EAbort&) {
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  // The list is reloaded after a failed delete too, so it shows what the database holds in either
  // case.
  RefreshItemList();
  UpdateControls();
}

void TfrmStockManager::btnNotesClick() {
  if (!ListHasRows(*qryItemList_)) return;
  LoadCurrentItem();
  // Source and reference reach the notes query as parameter values.
  shell::OpenNotesScreen("Item", base::Trim(CurrentItemCode()), btnNotes);
}

// LoadCurrentItem goes first here, as in the history, label and notes handlers: it posts an open
// edit and brings the detail query to the list's current row before another window opens.
void TfrmStockManager::btnAvailQtyClick() {
  if (!ListHasRows(*qryItemList_)) return;
  LoadCurrentItem();
  coreui::ShowStockStatus(CurrentItemCode(), 0, 0, -1);
}

void TfrmStockManager::btnHistClick() {
  if (!ListHasRows(*qryItemList_)) return;
  LoadCurrentItem();
  ShowItemHistory(CurrentItemCode(), true);
}

void TfrmStockManager::btnLabelsClick() {
  if (!ListHasRows(*qryItemList_)) return;
  LoadCurrentItem();
  // The item label report belongs to the report area, which installs it.
  if (!coreui::ShowItemLabel(CurrentItemCode())) shell::ShowScreenNotice("Labels", "TRptItemLabel");
}

void TfrmStockManager::btnLinkClick() { coreui::PopupMenuBelowControl(btnLink, pmLinks); }

// Cancels the edit that belongs to the page in front. A pending item edit is left alone while a
// cross-reference page is showing.
void TfrmStockManager::btnCancelClick() {
  if (OnXRefPage()) {
    if (qryXRef_->IsEditing()) qryXRef_->Cancel();
  } else if (qryItem->IsEditing()) {
    qryItem->Cancel();
  }
  UpdateControls();
}

// Saves before closing. An item edit on the Detail page is posted if code and description are both
// filled in, otherwise it is dropped. When a post fails, the screen stays open so the entry can be
// corrected.
void TfrmStockManager::btnCloseClick() {
  if (PageControlStocks->ActivePage() == tsDetail && qryItem->IsEditing()) {
    if (!DBEditItemCode->Text().empty() && !DBEditDesc->Text().empty()) {
      if (!PostItem()) return;
    } else {
      qryItem->Cancel();
    }
  }
  if (!PostXRefs()) return;
  Close();
}

// From the list page the item has to be loaded first, because the MORP test reads qryItem. On the
// Detail page the item is already there, and PostItem has saved its changes before the BOM window
// opens.
void TfrmStockManager::miBillsofMaterialClick() {
  if (!ListHasRows(*qryItemList_) || !PostItem()) return;
  if (PageControlStocks->ActivePage() == tsList) LoadCurrentItem();
  if (qryItem->FieldByName("MORP").AsString() == "P") {
    ui::MessageDlg("Sorry - Purchased Items cannot have an associated BOM.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (PageControlStocks->ActivePage() == tsList || PageControlStocks->ActivePage() == tsDetail)
    coreui::TVyxFormLinker::ShowBom(ItemCode());
}

void TfrmStockManager::miWhereUsedClick() {
  if (!ListHasRows(*qryItemList_) || !PostItem()) return;
  LoadCurrentItem();
  // The where-used inquiry of the bill-of-material area.
  coreui::TVyxFormLinker::ShowWhereUsed(ItemCode());
}

// Posts directly instead of through PostItem, so a rejected save leaves this handler as an
// exception and the settings window does not open.
void TfrmStockManager::miMRPSettingsClick() {
  if (!ListHasRows(*qryItemList_)) return;
  if (qryItem->IsEditing()) qryItem->Post();
  LoadCurrentItem();
  if (coreui::TVyxFormLinker::ShowMrpSettings(ItemCode())) {
    LoadCurrentItem();
    UpdateControls();
  }
}

// A true result from the price window causes a reload, so the Base Price field is read afresh from
// the item row.
void TfrmStockManager::miBasePricesClick() {
  if (!ListHasRows(*qryItemList_) || !PostItem()) return;
  LoadCurrentItem();
  if (coreui::TVyxFormLinker::ShowBasePrices(ItemCode())) LoadCurrentItem();
}

}  // namespace items
