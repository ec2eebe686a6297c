/*
 * Posts a purchase-order receipt from a tree the caller has filled in, driven by the hooks of
 * TTrxnBatch. The receipt draws its number, date and rate and writes its header before its lines
 * run. Below that, rows are written on the way back up: a stock posting writes the ledger, its
 * receipt row sums the postings and inserts PORECS, and the line then updates PODETL and, for a
 * job, the job line and its stage. Children read shared values through their parents, so a batch
 * has to be created by its parent's Add method.
 */
#include "areas/inventory/posting/po_rec_trxn.h"

#include "areas/inventory/posting/dm_item_inv.h"
#include "areas/inventory/posting/trxn_job.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace inventory {

namespace {

const std::string& DatabaseNameOf(const TTrxnBatch& batch) {
  static const std::string none;
  return batch.Database ? batch.Database->DatabaseName : none;
}

}  // namespace

// ---- TPORecTrxn

TPORecTrxn::TPORecTrxn() : poUtil_(std::make_unique<core::TDMPoUtil>()), transQueries_(MakeItemTransQueries()) {
  // Return lines derive from TPODetlTrxn and so land in this same group: receipts and returns run
  // in the order they were added.
  RegisterChildClass(TrxnBatchClassOf<TPODetlTrxn>());
  poUtil_->Prepare();
}

TPORecTrxn::~TPORecTrxn() {
  try {
    poUtil_->Unprepare();
  } catch (...) {
  }
}

TPODetlTrxn* TPORecTrxn::AddDetl() { return static_cast<TPODetlTrxn*>(AddChild(TrxnBatchClassOf<TPODetlTrxn>())); }

TPODetlRetTrxn* TPORecTrxn::AddReturnDetl() {
  return static_cast<TPODetlRetTrxn*>(AddChild(TrxnBatchClassOf<TPODetlRetTrxn>()));
}

void TPORecTrxn::BeforeExecute(bool&) {
  ReceiptNo = poUtil_->GetNextPOReceiptNo();
  ReceiptDate = core::GetServerTimestamp(DatabaseNameOf(*this));
  // Reset first, so a rate from an earlier run cannot carry over. The query sorts the latest
  // FROMDATE to the front, and a period without a TODATE counts as still running.
  CurrencyRate = 1;
  // The periods are whole days, the last one included.
  core::SelectFloat("SELECT COALESCE(CURRATE,1) CURRATE FROM CURTABLE WHERE CURCODE = " + core::SqlStr(CurCode) +
                        " AND FROMDATE <= CURRENT_TIMESTAMP" +
                        " AND COALESCE(TODATE, CURRENT_DATE) >= CURRENT_DATE" + " ORDER BY FROMDATE DESC",
                    "CURRATE", CurrencyRate, DatabaseNameOf(*this));
  core::TSQLInsertMaker insert;
  insert.TableName = "PO_RECEIPTS";
  insert.AddFloatValue("PORECEIPTNO", ReceiptNo);
  insert.AddDateTimeValue("PO_RECEIPT_DT", ReceiptDate);
  insert.AddStringValue("USERNAME", UserName);
  ExecMaker(insert);
}

// Refuses a bad subcontract line without failing the receipt: the line is skipped with its whole
// subtree and the other lines still post. ExecuteBatchPosting shows messages only on failure, so
// after a success the caller has to fetch this one with GetMessages.
void TPORecTrxn::BeforeChild(TTrxnBatch& child, bool&, bool&, bool& skipChild) {
  auto* line = dynamic_cast<TPODetlTrxn*>(&child);
  if (!line || !line->IsJobLine()) return;
  std::string reason;
  db::TQuery& q = poUtil_->OpenSql(
      "SELECT J.JOBNO, JD.JOBDETNO, JD.SUBCON_SERV_ELIGIBLE FROM JOBS J LEFT JOIN JOBDETL JD ON (J.JOBNO = JD.JOBNO "
      "AND JD.JOBDETNO = " +
      core::SqlFloat(line->JobDetNo) + ")" + " WHERE J.JOBNO = " + core::SqlStr(line->JobNo));
  // The LEFT JOIN tells two cases apart: no row means the job does not exist, a row with a null
  // JOBDETNO means the job exists but has no such line.
  if (q.Eof()) reason = line->JobNo + " is not a valid Job No";
  else if (q.FieldByName("JOBDETNO").IsNull()) reason = "the Subcon Job line is invalid";
  else if (q.FieldByName("SUBCON_SERV_ELIGIBLE").AsString() != "T")
    reason = "the Subcon Job line is not eligible for Job Subcontracting";
  q.Close();
  if (reason.empty()) return;
  double qty = 0;
  for (const TTrxnBatchList& group : line->Groups())
    for (const auto& row : group.Children)
      if (auto* recs = dynamic_cast<const TPORecsTrxn*>(row.get())) qty += recs->QtyR;
  AddMessage("The receipt for item " + line->Reference + " qty " + base::FloatToStr(qty) + " was not posted: " +
             reason + ".");
  skipChild = true;
}

// ---- TPODetlTrxn

TPODetlTrxn::TPODetlTrxn() { RegisterChildClass(TrxnBatchClassOf<TPORecsTrxn>()); }

TPORecsTrxn* TPODetlTrxn::AddRecs() { return static_cast<TPORecsTrxn*>(AddChild(TrxnBatchClassOf<TPORecsTrxn>())); }

// Adds one receipt row with one stock posting for each quantity line. AddRecs and AddItem are
// virtual, so a return line gets return rows and return postings from the same code.
int TPODetlTrxn::AddItemInvLines(TDmItemInv& itemInv) {
  if (itemInv.GetLineCount() == 0) return 0;
  IsStock = true;
  return itemInv.ForEachQtyLine([&] {
    TPORecsTrxn* row = AddRecs();
    row->QtyR = itemInv.Signed(itemInv.LineValue("MULTI_QTY"));
    TPOItemTrxn* item = row->AddItem();
    item->Qty = row->QtyR;
    item->CharQty = itemInv.Signed(itemInv.LineValue("TRXN_QTY"));
    item->SourceTag = "PO";
    item->Location = itemInv.dxItemInv.FieldByName("ITEMLOC").AsString();
    item->Chars = itemInv.GetCharStrValues();
  });
}

TPORecTrxn* TPODetlTrxn::GetReceipt() const { return dynamic_cast<TPORecTrxn*>(Parent()); }

bool TPODetlTrxn::IsJobLine() const { return !base::Trim(JobNo).empty() && !IsStock; }

// A stock line without rows posts nothing to the ledger and needs no item lock. A job line is
// locked even without rows, since AfterExecute still changes its stage.
void TPODetlTrxn::AddLockKeys(TLockKeys& keys) const {
  if (IsStock && HasChildren()) keys.Items.push_back(Reference);
  if (IsJobLine()) keys.JobLines.push_back(JobDetNo);
}

void TPODetlTrxn::BeforeExecute(bool&) { ReceivedTotal = 0; }

void TPODetlTrxn::AfterChild(TTrxnBatch& child, bool&, bool&) {
  if (auto* row = dynamic_cast<TPORecsTrxn*>(&child)) ReceivedTotal += row->QtyR;
}

// Runs after the rows have inserted their PORECS, so QTYR is summed afresh instead of being
// incremented: stored rows of 10 and 5 plus a new one of -3 give 12. FINALDELI is written even
// when nothing was received.
void TPODetlTrxn::AfterExecute(bool&) {
  core::TSQLUpdateMaker update;
  update.MultiLine = true;
  update.TableName = "PODETL PD";
  if (ReceivedTotal != 0) update.AddValue("QTYR", "(SELECT SUM(PR2.QTYR) FROM PORECS PR2 WHERE PR2.UNIQU_ = PD.UNIQU_)");
  update.AddBooleanValue("FINALDELI", FinalDelivery);
  update.AddKeyFloat("UNIQU_", Uniqu);
  ExecMaker(update);
  if (!IsJobLine()) return;

  const std::string jobDetNo = core::SqlFloat(JobDetNo);
  if (ReceivedTotal != 0) {
    core::TSQLInsertMaker insert;
    TTrxJobLnTran::InitDetlEntrInsert(insert, JobNo, core::GetNextUniqueRefNo(DatabaseNameOf(*this)), JobDetNo, Unit,
                                      TransRef, ReceivedTotal, Price, "Non-Stock");
    ExecMaker(insert);
    core::TSQLUpdateMaker totals;
    TTrxJobLnTran::InitJobDetlTotalsUpdate(totals, JobDetNo);
    ExecMaker(totals);
    // Reads ACTQTY back from JOBDETL, so it has to follow the totals update above. The closing
    // test below in turn reads the COMPQTY set here.
    ExecSQL("update STAGE ST set COMPQTY = coalesce((select ACTQTY from JOBDETL where JOBDETNO = " + jobDetNo +
            "), 0) " + "where REFNO = " + jobDetNo);
  }
  // A final delivery closes the stage, marking it closed short when completed plus scrapped
  // compares as less than started: 90 + 5 against 100 is short, 95 + 5 is not. Otherwise only the
  // short flag is cleared and the status stays.
  if (FinalDelivery)
    ExecSQL("update STAGE ST set STAG_CLOSED_SHORT = case (SELECT COMPARE_RESULT FROM "
            "COMPARE_DOUBLES((coalesce(ST.COMPQTY,0)+coalesce(ST.SCRAPQTY,0)),coalesce(ST.STARTQTY,0),6)) when -1 "
            "then " +
            core::SqlStr("T") + " " + "else " + core::SqlStr("F") + " end, " + "SATAUS = " + core::SqlStr("Closed") +
            ", " + "STAG_MANUAL_STATUS = " + core::SqlStr("F") + " " + "where REFNO = " + jobDetNo);
  else
    ExecSQL("update STAGE ST set STAG_CLOSED_SHORT = " + core::SqlStr("F") + " " + "where REFNO = " + jobDetNo);
  if (SeqStatus == "-> Next" || SeqStatus == "-> Ready") core::SetSequenceStatus(SeqStatus, JobDetNo);
  ExecSQL("EXECUTE PROCEDURE CALCJOBSTGSTATUS " + core::SqlStr(JobNo));
}

// ReturnedFrom is copied when the row is created, so it must be set on the line before AddRecs is
// called; a later change does not reach the row.
TPORecsTrxn* TPODetlRetTrxn::AddRecs() {
  auto* row = static_cast<TPORecsRetTrxn*>(AddChild(TrxnBatchClassOf<TPORecsRetTrxn>()));
  if (row) row->ReturnedFrom = ReturnedFrom;
  return row;
}

// ---- TPORecsTrxn

TPORecsTrxn::TPORecsTrxn() { RegisterChildClass(TrxnBatchClassOf<TPOItemTrxn>()); }

TPODetlTrxn* TPORecsTrxn::GetDetl() const { return dynamic_cast<TPODetlTrxn*>(Parent()); }

std::string TPORecsTrxn::GetDescription() const { return GetDetl()->Reference + " receipt"; }
std::string TPORecsRetTrxn::GetDescription() const { return GetDetl()->Reference + " return"; }

TPOItemTrxn* TPORecsTrxn::AddItem() { return static_cast<TPOItemTrxn*>(AddChild(TrxnBatchClassOf<TPOItemTrxn>())); }
TPOItemTrxn* TPORecsRetTrxn::AddItem() {
  return static_cast<TPOItemTrxn*>(AddChild(TrxnBatchClassOf<TPOItemRetTrxn>()));
}

// The number is drawn before the children run because the stock postings store it, while the
// PORECS row that carries it is inserted only after them.
void TPORecsTrxn::BeforeExecute(bool&) { UniqForRec = core::GetNextUniqueRefNo(DatabaseNameOf(*this)); }

// With stock postings, QtyR and Location are rebuilt from them, so a quantity set beforehand is
// not counted twice. Without any, the values the caller set stand.
void TPORecsTrxn::BeforeGroup(TTrxnBatchList& group, bool&, bool&, bool&) {
  if (group.Children.empty()) return;
  QtyR = 0;
  Location.clear();
}

// Postings of 4 at A and 6 at B give QtyR 10 and Location A: the first location that is not empty
// is kept.
void TPORecsTrxn::AfterChild(TTrxnBatch& child, bool&, bool&) {
  auto* item = dynamic_cast<TPOItemTrxn*>(&child);
  if (!item) return;
  QtyR += item->Qty;
  if (Location.empty()) Location = item->Location;
}

std::string TPORecsTrxn::RowLocation() const { return GetDetl()->IsStock ? Location : "Non-Stock"; }

void TPORecsTrxn::AfterExecute(bool&) {
  TPODetlTrxn& line = *GetDetl();
  TPORecTrxn& receipt = *line.GetReceipt();
  core::TSQLInsertMaker insert;
  insert.MultiLine = true;
  insert.TableName = "PORECS";
  insert.AddFloatValue("UNIQFORREC", UniqForRec);
  insert.AddFloatValue("PORECEIPTNO", receipt.ReceiptNo);
  insert.AddStringValue("PONUM", receipt.PONum);
  insert.AddFloatValue("UNIQU_", line.Uniqu);
  insert.AddStringValue("REFERENCE", line.TransRef);
  insert.AddFloatValue("PRICE", line.Price);
  insert.AddDateTimeValue("RDATE", receipt.ReceiptDate);
  insert.AddFloatValue("QTYR", QtyR);
  insert.AddStringValue("POSTED", "Posted");
  insert.AddStringValue("DOCREF", receipt.DocRef);
  insert.AddStringValue("NOTE", receipt.Note);
  insert.AddStringValue("LOCATION", RowLocation());
  if (line.IsStock) insert.AddStringValue("REFID", line.Reference);
  insert.AddStringValue("DESCRIPT", GetDescription());
  insert.AddStringValue("UNIT", line.Unit);
  insert.AddFloatValue("GLCOST", line.Price);
  // A price of 8 at a rate of 1.25 is stored as 10.
  insert.AddFloatValue("FXPRICE", receipt.CurrencyRate * line.Price);
  ExecMaker(insert);
}

// Replaces the base insert. Prices, document, unit, ledger cost and job are copied from the
// receipt row being returned, not taken from the line or the current rate.
void TPORecsRetTrxn::AfterExecute(bool&) {
  TPODetlTrxn& line = *GetDetl();
  TPORecTrxn& receipt = *line.GetReceipt();
  ExecSQL("INSERT INTO PORECS ( UNIQU_, UNIQFORREC, PORECEIPTNO, REFERENCE, RDATE, QTYR, POSTED, LOCATION, "
          "DESCRIPT, PONUM, PRICE, FXPRICE, DOCREF, UNIT, GLCOST, JOBNO, JOBTYPE) SELECT " +
          core::SqlFloat(line.Uniqu) + "," + core::SqlFloat(UniqForRec) + "," + core::SqlFloat(receipt.ReceiptNo) +
          "," + core::SqlStr(line.TransRef) + "," + core::SqlDateTime(receipt.ReceiptDate) + "," +
          core::SqlFloat(QtyR) + "," + core::SqlStr("Posted") + "," + core::SqlStr(RowLocation()) + "," +
          core::SqlStr(GetDescription()) + "," + core::SqlStr(receipt.PONum) + "," +
          " PR.PRICE, PR.FXPRICE, PR.DOCREF, PR.UNIT, PR.GLCOST, PR.JOBNO, PR.JOBTYPE" +
          " FROM PORECS PR WHERE PR.UNIQFORREC = " + core::SqlFloat(ReturnedFrom));
  core::TSQLInsertMaker link;
  link.TableName = "PO_REC_RET";
  link.AddFloatValue("PORECS_RET_UNO", UniqForRec);
  link.AddFloatValue("PORECS_RET_FROM", ReturnedFrom);
  ExecMaker(link);
}

// ---- TPOItemTrxn

TPORecsTrxn* TPOItemTrxn::GetRecs() const { return dynamic_cast<TPORecsTrxn*>(Parent()); }

ui::TOwned<TItemTransObj> TPOItemTrxn::CreateItemTrans() {
  ui::TOwned<TItemTransObj> trans(ui::Create<TItemTransObj>(nullptr, Database));
  trans->UpdateItemAvgCost = true;
  trans->UpdateItemLastCost = true;
  return trans;
}

ui::TOwned<TItemTransObj> TPOItemRetTrxn::CreateItemTrans() {
  ui::TOwned<TItemTransObj> trans = TPOItemTrxn::CreateItemTrans();
  trans->UpdateItemLastCost = false;
  return trans;
}

void TPOItemTrxn::AfterExecute(bool&) {
  TPORecsTrxn& row = *GetRecs();
  TPODetlTrxn& line = *row.GetDetl();
  TPORecTrxn& receipt = *line.GetReceipt();
  ui::TOwned<TItemTransObj> trans = CreateItemTrans();
  trans->ShareQueries(receipt.TransQueries());
  trans->SetItemCd(line.Reference);
  trans->SetItemLoc(Location);
  trans->TransDt = receipt.ReceiptDate;
  trans->TransType = ihtPORec;
  trans->SetTransRef(line.TransRef);
  trans->TransQty = Qty;
  trans->TransCost = line.Price;
  trans->UniqForRec = row.UniqForRec;
  ui::TOwned<TItemTransCharsObj> chars = TItemTransCharsObj::CreateFromValues(Chars);
  if (chars) chars->CharQty = CharQty;
  // The calculated quantity and cost are read after the post and copied here, because trans is
  // destroyed when the hook returns.
  ItemHUno = trans->PostWithChars(chars.get());
  QtyOH = trans->CalcedQtyOH();
  AvgCost = trans->CalcedCost();
}

}  // namespace inventory
