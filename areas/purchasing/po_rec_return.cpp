// The "Transactions" tab of the PO receipts screen: every receipt row of the current line, receipts and
// returns alike, and the return of one receipt row, wholly or in part, posted as a receipt with negative
// quantities.
#include "areas/purchasing/po_rec_return.h"

#include <exception>

#include "areas/inventory/posting/po_rec_trxn.h"
#include "areas/inventory/posting/trxn_job.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/purchasing/po_receipts.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/count_bracket.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

core::TDecimalSettingsObj& Decimals() { return core::GetDecimalSettings(); }

// Reads a null as 0, for columns that outer joins can leave empty.
double FloatOf(const db::TField& field) { return field.IsNull() ? 0 : field.AsFloat(); }

const char* const kFailedReturn = "Receipt Return";

}  // namespace

TFrmPoRecReturn::TFrmPoRecReturn(ui::TComponent* owner)
    : inventory::TFrmInvIssueReturn(owner, "PO Receipt Return", inventory::ihtPORec) {
  SetName("FrmPoRecReturn");
}

void TFrmPOReceipts::BuildTransactionsTab() {
  tbsTransHist = PageControl1->AddPage("Transactions", "tbsTransHist");
  auto* buttons = new ui::TPanel(this);
  buttons->SetName("pnlTransButtons");
  buttons->SetParent(tbsTransHist);
  buttons->SetBounds(0, 0, 1000, 36);
  buttons->SetAlign(ui::TAlign::alTop);
  btnReverse = new ui::TButton(this);
  btnReverse->SetName("btnReverse");
  btnReverse->SetParent(buttons);
  btnReverse->SetBounds(8, 6, 90, 25);
  btnReverse->SetAction(actReverseTrans);
  grdTransHist = new ui::TDBGrid(this);
  grdTransHist->SetName("grdTransHist");
  grdTransHist->SetParent(tbsTransHist);
  grdTransHist->SetAlign(ui::TAlign::alClient);
  grdTransHist->KeyFieldName = "KEYNO";
  // Only the query is connected here; the grid itself gets its data source in LoadTransactions,
  // once the columns exist.
  dsTransHist.SetDataSet(&qryTransHist);
}

// Rebuilds query and columns for the current order line, because the characteristic columns differ
// from line to line. Without a current line the grid stays empty and detached.
void TFrmPOReceipts::LoadTransactions() {
  grdTransHist->SetDataSource(nullptr);
  grdTransHist->ClearColumns();
  qryTransHist.Close();
  if (!dxPoDetl.Active() || dxPoDetl.IsEmpty()) return;
  // Null for a line that is not stock; hasChars is tested before each use of the module below.
  TDmPoDetlTrxn* module = CurrentIsStock() ? GetLineModule() : nullptr;
  const bool hasChars = module && module->HasChars();
  // Pairs a receipt column with its stock history counterpart under one alias. ITEMH is
  // outer-joined, so a receipt without stock history has nulls in the H columns and needs the
  // PORECS value.
  auto CW = [](const std::string& receipt, const std::string& ledger, const std::string& name) {
    return inventory::CaseWhenNoItemHistory(receipt, ledger, name, "H.");
  };
  // RETURNED_QTY adds up the return rows pointing at this receipt, whose quantities are negative:
  // returns of 3 and 2 give -5. RETURNED_FROM is filled only when the row is itself a return.
  // CHAR_CHANGED is 1 when a characteristic definition of the item starts or ends after the
  // movement, and null otherwise.
  std::string sql = "SELECT H.ITEMHUNO, PR.UNIQFORREC, " + CW("PR.UNIQFORREC", "H.ITEMHUNO", "KEYNO") + ", " +
                    CW("PR.RDATE", "H.DAT_", "DAT") + ", " + CW("PR.PRICE", "H.COST", "COST") + ", " +
                    CW("PR.QTYR", "H.QTY", "QTY") + ", " + CW("PR.LOCATION", "H.ITEMLOC", "LOCATION") +
                    ", PR.REFERENCE, PR.POSTED, PR.PONUM, PR.UNIQU_, H.CHARQTY, "
                    "(SELECT COALESCE(SUM(PR2.QTYR), 0) FROM PO_REC_RET RR2 JOIN PORECS PR2 ON "
                    "(PR2.UNIQFORREC = RR2.PORECS_RET_UNO) WHERE RR2.PORECS_RET_FROM = PR.UNIQFORREC) RETURNED_QTY, "
                    "RR.PORECS_RET_FROM RETURNED_FROM, "
                    "(SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT CH.CHARNAME FROM ITEM_CHAR_DEF_HIST CH WHERE "
                    "CH.ITEMCODE = H.ITEMCODE AND ((CH.START_DT > H.DAT_) OR (CH.END_DT > H.DAT_)))) CHAR_CHANGED, "
                    "H.ITEMCODE, H.COST, PD.JOBNO, PD.JOBDETNO, PD.UNIT, J.JOBSTATS";
  // Must name the same columns as the grid loop further down, which binds to them.
  if (hasChars)
    for (items::TCharSpec* spec : module->LineCharSpecs()) sql += ", H." + items::CharColumnName(spec->GetName());
  sql += " FROM PORECS PR LEFT JOIN ITEMH H ON (PR.UNIQFORREC = H.UNIQFORREC) LEFT JOIN PO_REC_RET RR ON "
         "(PR.UNIQFORREC = RR.PORECS_RET_UNO) LEFT JOIN PODETL PD ON (PR.UNIQU_ = PD.UNIQU_) LEFT JOIN JOBS J ON "
         "(PD.JOBNO = J.JOBNO) WHERE PR.UNIQU_ = :UNIQU_ ORDER BY PR.UNIQFORREC, PR.RDATE, H.ITEMHUNO";
  qryTransHist.SQL = sql;
  qryTransHist.ParamByName("UNIQU_").SetAsFloat(dxPoDetl.FieldByName("UNIQU_").AsFloat());
  qryTransHist.Open();
  Decimals().SetUnitCostDisplayFormat(&qryTransHist.FieldByName("COST"));
  Decimals().SetInvQtyDisplayFormat(&qryTransHist.FieldByName("QTY"));

  // Rows that cannot be returned any more (returns, fully returned rows, rows older than a change of the
  // item's characteristics) are drawn red.
  auto draw = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // The sum is what can still go back: 10 received with -4 returned leaves 6 and the normal
    // colour, while -10 leaves 0 and red.
    const double open = info.ValueOf("QTY").AsFloat() + info.ValueOf("RETURNED_QTY").AsFloat();
    const bool normal = info.ValueOf("RETURNED_FROM").IsNull() && info.ValueOf("CHAR_CHANGED").IsNull() &&
                        Decimals().CompareInvQuantities(open, 0) > 0;
    if (!normal) info.FontColor = ui::clRed;
  };
  auto col = [&](const std::string& field, const std::string& caption, bool numeric, bool visible = true) {
    ui::TGridColumn* c = grdTransHist->CreateColumn(field, caption);
    c->ReadOnly = true;
    c->SetVisible(visible);
    if (numeric) c->Alignment = c->HeaderAlignment = ui::TAlignment::taRightJustify;
    c->OnCustomDrawCell = draw;
    return c;
  };
  col("DAT", "Date", false);
  col("COST", "Cost ", true);
  col("REFERENCE", "Reference", false);
  col("QTY", "Qty ", true);
  if (hasChars) col("CHARQTY", "Char Qty", true);
  col("LOCATION", "Location", false);
  if (hasChars)
    for (items::TCharSpec* spec : module->LineCharSpecs())
      col(items::CharColumnName(spec->GetName()), spec->GetCaption(), false);
  col("POSTED", "Updated", false);
  col("KEYNO", "KEYNO", true, false);
  // These hidden columns carry the values that draw looks up for the row's colour.
  col("RETURNED_QTY", "Ret Qty", true, false);
  col("RETURNED_FROM", "Ret From", true, false);
  col("CHAR_CHANGED", "Changed", true, false);
  // Attached last, when the query is open and the columns are complete.
  grdTransHist->SetDataSource(&dsTransHist);
  if (grdTransHist->CanFocus()) grdTransHist->SetFocus();
}

// Tells whether the focused row can be returned: a row must be current, must not itself be a
// return and must not predate a change of the item's characteristics.
bool TFrmPOReceipts::TransReturnable() {
  if (!dxPoDetl.Active() || dxPoDetl.IsEmpty() || !qryTransHist.Active() || qryTransHist.IsEmpty() ||
      qryTransHist.Eof())
    return false;
  if (!qryTransHist.FieldByName("RETURNED_FROM").IsNull() || !qryTransHist.FieldByName("CHAR_CHANGED").IsNull())
    return false;
  // RETURNED_QTY is zero or negative for ordinary returns, hence the addition: 10 and -10 compare
  // equal to 0, so nothing is left to return.
  return Decimals().CompareInvQuantities(
             FloatOf(qryTransHist.FieldByName("QTY")) + FloatOf(qryTransHist.FieldByName("RETURNED_QTY")), 0) != 0;
}

void TFrmPOReceipts::actReverseTransExecute() {
  // Unposted entries stop the command, since the steps after a return reload the line and clear
  // modified_.
  if (modified_) {
    ui::MessageDlg("Changes have been made, but not yet posted, for this PO Receipt.  Please post your changes "
                   "before reversing this item.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (!TransReturnable()) return;
  // Kept from before the return, so the same line can be located again and refreshed afterwards.
  const double lineId = dxPoDetl.FieldByName("UNIQU_").AsFloat();
  if (!ReverseReceipt()) return;
  if (dxPoDetl.Locate("UNIQU_", base::Variant(lineId))) RefreshLine();
  modified_ = false;
  ActionList1Update();
  // The history form is emptied and given the order number again, so that it also shows the new
  // return; the receipts not yet dispatched are ticked last, on the loaded rows.
  FrmPoRecHist->Clear();
  FrmPoRecHist->SetPONumber(poNum_);
  FrmPoRecHist->TickUndispatched();
}

// Works in two stages: the first asks the user and fills the transaction in memory, the second
// posts it with Execute. False covers refusal, cancellation and failure alike; true means that it
// was posted and announced.
bool TFrmPOReceipts::ReverseReceipt() {
  inventory::TPORecTrxn receipt;
  try {
    receipt.PONum = poNum_;
    receipt.DocRef = dxEditDocRef->Text();
    receipt.Note = dxMemo->Text();
    receipt.UserName = core::CurrentUserName();
    receipt.CurCode = qryPo.Active() ? qryPo.FieldByName("CURCODE").AsString() : "";
    // Keeps updating_ raised until the block ends, whether by a return or an exception.
    base::TCountBracket level(updating_);
    const double from = qryTransHist.FieldByName("UNIQFORREC").AsFloat();
    const double qty = FloatOf(qryTransHist.FieldByName("QTY"));
    const double returned = FloatOf(qryTransHist.FieldByName("RETURNED_QTY"));
    const std::string itemCode = base::Trim(qryTransHist.FieldByName("ITEMCODE").AsString());
    const std::string location = qryTransHist.FieldByName("LOCATION").AsString();
    const std::string jobNo = base::Trim(qryTransHist.FieldByName("JOBNO").AsString());
    const std::string jobStatus = base::Trim(qryTransHist.FieldByName("JOBSTATS").AsString());
    // The most that may go back, rounded to the inventory's decimals: 10 received and -4 returned
    // give 6.
    const double open = Decimals().RoundInvQuantity(qty + returned);

    // Added before the user confirms. The early returns below are harmless to the data because
    // receipt is local and nothing is written before Execute.
    inventory::TPODetlRetTrxn* line = receipt.AddReturnDetl();
    line->ReturnedFrom = from;
    // ITEMCODE comes from the stock history, so an empty code means a receipt without stock rows,
    // for which a single quantity is enough.
    if (!itemCode.empty()) {
      // For information only: the return goes on, and the job issue is left for the user to
      // reverse.
      if (!jobNo.empty())
        ui::MessageDlg("This item was originally bought for job number " + jobNo + "." + "\r\r" +
                           "To fully reverse the original transaction, you should ALSO (in addition to " +
                           "returning this PO receipt) reverse the original job issue associated with " +
                           "this PO receipt.  You can do this using the Job Issues menu selection.",
                       ui::TMsgDlgType::mtInformation, ui::mbOK);
      ui::TOwned<TFrmPoRecReturn> dialog(ui::Create<TFrmPoRecReturn>(nullptr));
      dialog->SetCaption("Return PO Receipt");
      // The dialog starts from the receipt's own location, is limited to the open quantity and
      // reads its details from the current history row.
      dialog->PresetLocation = location;
      dialog->MaxQty = open;
      dialog->SourceRow = &qryTransHist;
      dialog->lblCost->SetVisible(false);
      dialog->edtCost->SetVisible(false);
      dialog->pnlEdit->SetVisible(false);
      dialog->SetClientHeight(400);
      dialog->btnUpdate->SetCaption(btnReverse->Caption());
      if (dialog->ExecuteForItem(itemCode) != ui::mrOk) return false;
      line->IsStock = true;
      // Confirming without any quantity line ends the return before anything is posted.
      if (line->AddItemInvLines(dialog->ItemInv()) == 0) return false;
    } else {
      // A job line takes receipts, and so returns, only while its job is released.
      if (!jobNo.empty() && jobStatus != "RELEASED") {
        ui::MessageDlg("This line cannot be returned.  The status of the linked job for this line does not permit "
                       "PO receipts to jobs.",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
        return false;
      }
      // Proposes the whole open quantity; the user may lower it for a partial return.
      double entered = open;
      if (coreui::TVyxNumDialog::ExecuteRange(entered, "Return", "Enter Return Qty", 0, open,
                                            static_cast<uint8_t>(Decimals().GetInvQtyDecimals())) != ui::mrOk)
        return false;
      entered = Decimals().RoundInvQuantity(entered);
      // Checked again after rounding. The dialog's range includes 0, which ends here without a
      // return.
      if (Decimals().CompareInvQuantities(entered, 0) <= 0 || Decimals().CompareInvQuantities(entered, open) > 0)
        return false;
      line->IsStock = false;
      inventory::TPORecsTrxn* row = line->AddRecs();
      // The minus sign makes the receipt a return: entering 2 of 6 open stores -2, and the next
      // load shows 4 open.
      row->QtyR = -entered;
      row->Location = location;
    }
    // From here on, stock and non-stock returns share the same line details, taken from the
    // receipt row being returned.
    line->Uniqu = qryTransHist.FieldByName("UNIQU_").AsFloat();
    line->Reference = itemCode;
    line->Unit = qryTransHist.FieldByName("UNIT").AsString();
    line->Price = FloatOf(qryTransHist.FieldByName("COST"));
    line->JobNo = jobNo;
    line->JobDetNo = FloatOf(qryTransHist.FieldByName("JOBDETNO"));
    line->TransRef = "PO Receipt Return: " + poNum_;
    line->FinalDelivery = false;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An error occured while reversing: ") + e.what() + "\r\n" + "No changes were posted.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // A transaction without lines is not executed.
  if (!receipt.HasChildren()) return false;
  try {
    // A second bracket, as the first ended with its try block; it covers the posting only.
    base::TCountBracket level(updating_);
    receipt.Execute(1, &qryPo.Database());
  } catch (const std::exception&) {
    // The text shown comes from the messages the transaction collected, not from the exception.
    base::TStringList messages;
    receipt.GetMessages(messages);
    std::string text;
    for (int i = 0; i < messages.Count(); ++i) text += "\r" + messages[i];
    ui::MessageDlg("Sorry - the " + std::string(kFailedReturn) + " failed :" + text, ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return false;
  }
  // Published only after Execute has succeeded, so listeners are not told of a return that failed.
  coreui::GetMessengerSvc().PublishText(coreui::ptPurchaseReceipt, poNum_);
  return true;
}

// Brings the current line up to date after a posting: drops its cached module, copies fresh
// database values into the in-memory row and rebuilds the detail display.
void TFrmPOReceipts::RefreshLine() {
  const double lineId = dxPoDetl.FieldByName("UNIQU_").AsFloat();
  if (auto it = modules_.find(LineKey()); it != modules_.end()) {
    ui::TDBGrid* grid = it->second->Grid();
    // The module lets go of its grid before the grid is freed, and is erased last, so it never
    // holds a pointer to a destroyed control.
    it->second->SetGrid(nullptr);
    if (grid) grid->Free();
    modules_.erase(it);
  }
  qryRefreshPoDetl.Close();
  qryRefreshPoDetl.ParamByName("PONUM").Value = poNum_;
  qryRefreshPoDetl.ParamByName("UNIQU_").SetAsFloat(lineId);
  qryRefreshPoDetl.Open();
  // If the order line no longer exists, the in-memory row keeps its old values.
  if (!qryRefreshPoDetl.Eof()) {
    base::TCountBracket level(updating_);
    dxPoDetl.Edit();
    for (int i = 0; i < qryRefreshPoDetl.FieldCount(); ++i) {
      const db::TField& source = qryRefreshPoDetl.Fields(i);
      db::TField* target = dxPoDetl.FindField(source.FieldName);
      // Copies only fields that exist on both sides with the same type; the others keep the values
      // they hold in memory.
      if (target && target->DataType() == source.DataType()) target->SetValue(source.Value());
    }
    dxPoDetl.Post();
    GetLineModule();
  }
  qryRefreshPoDetl.Close();
  // Recorded before the detail is rebuilt: the details tab is brought forward only if it was
  // already active, so a user on Transactions can stay there.
  recDetailsToFront_ = PageControl1->ActivePage() == tbsRecDetails;
  RefreshLineDetail();
}

}  // namespace purchasing
