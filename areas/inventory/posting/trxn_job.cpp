/*
 * Writes a job posting as three nested levels, where a job holds lines and a stock line holds its
 * movements. Control starts in the job's Post, which opens the transaction, takes the locks and
 * calls each line. A stock line posts its movements first, builds its own quantity and cost from
 * them, writes its DETLENTR row and then recomputes the job line's totals. Children read shared
 * values such as job number, date and issue number through parent_, so a parent must set them
 * before posting its children. Callers build the tree completely and then call Post on the job.
 */
#include "areas/inventory/posting/trxn_job.h"

#include "areas/inventory/posting/dm_item_inv.h"
#include "areas/inventory/posting/lock_order.h"

#include "core/data/jobs/job_status_rules.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

base::TDateTime ServerNow(db::TDatabase& database) { return core::GetServerTimestamp(database.DatabaseName); }

// Stops a posting whose job or database pointer is null with a readable error, before any
// statement is run on it.
db::TDatabase& DatabaseOf(TTrxJob* job) {
  if (!job || !job->Database) throw core::EVyxError("The job posting has no database.");
  return *job->Database;
}

}  // namespace

// ---- TItemHTran

TItemHTran::TItemHTran(TTrxJobLnTran* parent) : TJbIssTrx(parent), parent_(parent) {}

// Post casts the entries of subList_ to TItemChar without a check, so nothing of another type may
// be added to the list.
TItemChar* TItemHTran::AddItemChar() {
  auto* c = ui::Create<TItemChar>(this);
  subList_.push_back(c);
  return c;
}

// Hands the movement to TItemTransObj for the ledger, keeps the row number, quantity and average
// it gives back, and adds a PICKCHAR row when there are characteristic values.
void TItemHTran::Post() {
  TTrxJob* job = parent_->Parent();
  db::TDatabase& database = DatabaseOf(job);
  ui::TOwned<TItemTransObj> trans(ui::Create<TItemTransObj>(nullptr, &database));
  ui::TOwned<TItemTransCharsObj> chars;
  if (!subList_.empty()) {
    chars.reset(ui::Create<TItemTransCharsObj>());
    chars->CharQty = CharQty;
    for (ui::TComponent* c : subList_) {
      auto* ch = static_cast<TItemChar*>(c);
      chars->AddValue(ch->Column, ch->Value, ch->HasLookup);
    }
  }
  // Written back to the field, not just passed on, because the line's Post and the PICKCHAR row
  // read it afterwards.
  if (Location.empty()) Location = parent_->Location;
  // An issue of 5 (Mode 0, Qty -5) changes neither cost. A receipt of 5 (Mode 1, Qty 5) updates
  // both, and its reversal (Mode 1, Qty -5) updates the average but not the last cost.
  trans->UpdateItemAvgCost = parent_->Mode != 0 || Qty > 0;
  trans->UpdateItemLastCost = parent_->Mode == 1 && Qty > 0;
  trans->SetItemCd(parent_->RefId);
  trans->SetItemLoc(Location);
  trans->TransDt = parent_->Date;
  trans->TransType = TransType;
  trans->SetTransRef(Reference);
  trans->TransQty = Qty;
  trans->TransCost = Cost;
  trans->UniqForRec = parent_->UNumber;
  trans->SetJobNo(job->JobNo);
  // Has to run before the next two lines, which read the results of this post. A null pointer is
  // passed when the movement has no characteristic values.
  ItemHUno = trans->PostWithChars(chars.get());
  QtyOH = trans->CalcedQtyOH();
  AvgCost = trans->CalcedCost();
  if (!chars) return;

  core::TSQLInsertMaker insert;
  insert.TableName = "PICKCHAR";
  insert.AddFloatValue("UNIQFORREC", parent_->UNumber);
  insert.AddFloatValue("ITEMHUNO", ItemHUno);
  insert.AddStringValue("ITEMCODE", parent_->RefId);
  insert.AddStringValue("JOBNO", job->JobNo);
  insert.AddFloatValue("JOBDETNO", parent_->JobDetNo);
  insert.AddDateValue("DAT_", parent_->Date);
  insert.AddStringValue("TYPES", GetItemTransTypeCode(TransType));
  insert.AddStringValue("REFERENCE", Reference);
  // PICKCHAR takes the opposite sign to the ledger: an issue with Qty -5 is stored as 5, and
  // CHARQTY is turned the same way below.
  insert.AddFloatValue("QTY", -Qty);
  insert.AddFloatValue("COST", AvgCost);
  insert.AddStringValue("ITEMLOC", Location);
  insert.AddFloatValue("QTYONHAND", QtyOH);
  insert.AddFloatValue("AVGCOST", AvgCost);
  insert.AddStringValue("REVERSED", "F");
  insert.AddFloatValue("CHARQTY", -CharQty);
  // The columns were checked against the ledger's by the post above.
  for (size_t i = 0; i < chars->Columns().size(); ++i) {
    insert.AddValue(chars->Columns()[i], chars->Values()[i]);
    const std::string& lookup = chars->LookupColumns()[static_cast<int>(i)];
    // The lookup twin, where the column has one, receives the same literal as the column itself.
    if (!lookup.empty()) insert.AddValue(lookup, chars->Values()[i]);
  }
  core::ExecuteMaker(database, insert);
}

// The base post runs first. The older ledger row is then given ReturnedFrom as its UNIQFORREC,
// whatever it held before, so SourceLedgerRow must stay 0 when that link is not to be written.
void TItemHTranReturn::Post() {
  TItemHTran::Post();
  auto* line = dynamic_cast<TTrxJobLnTranReturn*>(parent_);
  if (!line || line->SourceLedgerRow == 0) return;
  db::TDatabase& database = DatabaseOf(line->Parent());
  for (const char* table : {"ITEMH", "PICKCHAR"}) {
    // A movement without characteristic values wrote no PICKCHAR row, so only ITEMH is updated for
    // it.
    if (std::string(table) == "PICKCHAR" && subList_.empty()) break;
    core::TSQLUpdateMaker update;
    update.TableName = table;
    update.AddFloatValue("UNIQFORREC", line->ReturnedFrom);
    update.AddKeyFloat("ITEMHUNO", line->SourceLedgerRow);
    core::ExecuteMaker(database, update);
  }
}

// ---- TTrxJobLnTran

TTrxJobLnTran::TTrxJobLnTran(TTrxJob* owner, uint8_t mode) : TJbIssTrx(owner), Mode(mode), parent_(owner) {}

TItemHTran* TTrxJobLnTran::AddItemLine() {
  auto* item = ui::Create<TItemHTran>(this);
  subList_.push_back(item);
  return item;
}

void TTrxJobLnTran::ExecSQL(const std::string& text) { DatabaseOf(parent_).ExecuteImmediate(text); }

// Recomputes both totals from all DETLENTR rows of the job line instead of adding to the old ones,
// so it must run after the new row is inserted.
void TTrxJobLnTran::InitJobDetlTotalsUpdate(core::TSQLUpdateMaker& maker, double jobDetNo) {
  maker.Reset();
  maker.TableName = "JOBDETL JD";
  maker.AddValue("ACTQTY", "(SELECT SUM(DE.QTY) FROM DETLENTR DE WHERE DE.JOBDETNO = JD.JOBDETNO)");
  // Weighted by quantity: 10 at 2 and 5 at 5 give 45 / 15 = 3. When issues and returns cancel out,
  // as with 10 and -10, the first branch gives 0 and avoids a division by zero.
  maker.AddValue("ACTCOST",
                 "(SELECT CASE WHEN ((SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(SUM(DE.QTY),0,6)) = 0) THEN 0 "
                 "ELSE SUM(DE.QTY * DE.COST)/SUM(DE.QTY) END FROM DETLENTR DE WHERE DE.JOBDETNO = JD.JOBDETNO)");
  maker.AddKeyFloat("JOBDETNO", jobDetNo);
}

// Resets the maker first, so one maker can serve several rows; columns a caller wants to add must
// be added after this call.
void TTrxJobLnTran::InitDetlEntrInsert(core::TSQLInsertMaker& maker, const std::string& jobNo, double uNumber,
                                       double jobDetNo, const std::string& unit, const std::string& description,
                                       double qty, double cost, const std::string& location) {
  maker.Reset();
  maker.TableName = "DETLENTR";
  maker.AddFloatValue("UNUMBER", uNumber);
  maker.AddStringValue("JOBNO", jobNo);
  maker.AddFloatValue("JOBDETNO", jobDetNo);
  maker.AddValue("DATEENTR", "CURRENT_TIMESTAMP");
  maker.AddStringValue("UNIT", unit);
  maker.AddStringValue("DESCRIPT", description);
  maker.AddFloatValue("QTY", qty);
  maker.AddFloatValue("COST", cost);
  maker.AddStringValue("POSTED", "T");
  maker.AddStringValue("LOCATION", location);
}

void TTrxJobLnTran::InsertDetlEntr() {
  core::TSQLInsertMaker insert;
  InitDetlEntrInsert(insert, parent_->JobNo, UNumber, JobDetNo, Unit, Description, Qty, Cost,
                     IsStock ? Location : "Non-Stock");
  insert.AddFloatOrNull("JOB_ISSUE_NUM", parent_->IssueNo, 0);
  core::ExecuteMaker(DatabaseOf(parent_), insert);
}

// For a stock line, Qty and Cost are overwritten with figures from the movements; a non-stock line
// is written with the values its caller set.
void TTrxJobLnTran::Post() {
  // Set before the loop because each movement takes its transaction date from the line.
  Date = ServerNow(DatabaseOf(parent_));
  if (IsStock) {
    double qty = 0, costs = 0;
    int count = 0;
    for (ui::TComponent* c : subList_) {
      auto* item = static_cast<TItemHTran*>(c);
      item->Post();
      qty += item->Qty;
      costs += item->Cost;
      ++count;
      // The first movement with a location names the line's, and later movements that have none of
      // their own then inherit it.
      if (Location.empty()) Location = item->Location;
    }
    Qty = qty;
    // The plain mean of the movements' unit costs; the job line's actual cost is weighted by quantity.
    Cost = count == 0 ? 0 : costs / count;
    // Issues and returns are stored with the sign opposite to the ledger: movements of -3 and -2
    // sum to -5 and give an issued quantity of 5. Receipts keep the ledger's sign.
    if (Mode == 0 || Mode == 2) Qty = -Qty;
  }
  InsertDetlEntr();
  core::TSQLUpdateMaker totals;
  InitJobDetlTotalsUpdate(totals, JobDetNo);
  core::ExecuteMaker(DatabaseOf(parent_), totals);
  if (Mode == 1 && FinalReceipt) {
    try {
      // The IS NULL condition keeps the date of the first final receipt when a later one is
      // posted.
      ExecSQL(" UPDATE JOBDETL JD SET JD.FINAL_RECEIPT = " + core::SqlDateTime(Date) +
              " WHERE JD.JOBDETNO = " + core::SqlFloat(JobDetNo) + " AND JD.FINAL_RECEIPT IS NULL");
    } catch (const std::exception& e) {
      ui::MessageDlg(std::string("An error occured: ") + e.what() + "\r\n" + "No updates were posted.",
                     ui::TMsgDlgType::mtError, ui::mbOK);
    }
  }
}

// ---- TTrxJobLnTranReturn

TItemHTran* TTrxJobLnTranReturn::AddItemLine() {
  // The override makes the movement type whose Post also links the reversed ledger row; a plain
  // TItemHTran would leave that out.
  auto* item = ui::Create<TItemHTranReturn>(this);
  subList_.push_back(item);
  return item;
}

// Adds a JOB_DETL_RET row that pairs the new DETLENTR row with the one it reverses.
void TTrxJobLnTranReturn::InsertDetlEntr() {
  TTrxJobLnTran::InsertDetlEntr();
  core::TSQLInsertMaker insert;
  insert.TableName = "JOB_DETL_RET";
  insert.AddFloatValue("DETL_RET_UNO", UNumber);
  insert.AddFloatValue("DETL_RET_FROM", ReturnedFrom);
  insert.AddFloatOrNull("ITEMHUNO", SourceLedgerRow, 0);
  core::ExecuteMaker(DatabaseOf(parent_), insert);
}

// ---- TTrxJob

TTrxJob::TTrxJob(ui::TComponent* owner, const std::string& jobNo, db::TDatabase* database,
                 const std::string& userName)
    : TJbIssTrx(owner), JobNo(jobNo), Database(database), UserName(userName) {}

TTrxJobLnTran* TTrxJob::AddLine(uint8_t mode) {
  auto* line = ui::Create<TTrxJobLnTran>(this, mode);
  subList_.push_back(line);
  return line;
}

TTrxJobLnTranReturn* TTrxJob::AddReturnLine(uint8_t mode) {
  auto* line = ui::Create<TTrxJobLnTranReturn>(this, mode);
  subList_.push_back(line);
  return line;
}

void TTrxJob::Post() {
  db::TDatabase& database = DatabaseOf(this);
  try {
    if (!database.InTransaction()) database.StartTransaction();
    if (!StatusCondition.empty()) core::RequireJobStatusAtSave(database, JobNo, StatusCondition, StatusRefusal);
    PostDate = ServerNow(database);
    IssueNo = 0;
    // A Firebird generator is not undone by a rollback, so a failed posting leaves a gap in the
    // issue numbers.
    core::SelectFloat("SELECT GEN_ID(JOB_ISS_NUM_GEN, 1) ISS_NUM FROM RDB$DATABASE", "ISS_NUM", IssueNo,
                      database.DatabaseName);
    core::TSQLInsertMaker header;
    header.TableName = "JOB_ISSUES";
    header.AddFloatValue("JOB_ISSUE_NUM", IssueNo);
    header.AddDateTimeValue("JOB_ISSUE_DT", PostDate);
    header.AddStringValue("USERNAME", base::Trim(UserName));
    // The keys of all lines are gathered before anything is written. Job lines are locked for
    // stock and non-stock alike, items only for stock lines.
    TLockKeys keys;
    for (ui::TComponent* c : subList_)
      if (auto* line = dynamic_cast<TTrxJobLnTran*>(c)) {
        if (line->IsStock) keys.Items.push_back(line->RefId);
        keys.JobLines.push_back(line->JobDetNo);
      }
    // One common order keeps two postings that share items, entered in different line order, from
    // each holding a row the other waits for.
    LockInKeyOrder(database, std::move(keys));
    core::ExecuteMaker(database, header);
    for (ui::TComponent* c : subList_) static_cast<TJbIssTrx*>(c)->Post();
    if (database.InTransaction()) database.Commit();
  } catch (...) {
    // Undoes the lines already posted as well, then passes the original exception on to the
    // caller.
    if (database.InTransaction()) database.Rollback();
    throw;
  }
}

// The alias must bring its own dot: with "IH." the test reads IH.ITEMHUNO IS NULL, and an empty
// alias leaves the column unqualified.
std::string CaseWhenNoItemHistory(const std::string& docValue, const std::string& ledgerValue,
                                  const std::string& name, const std::string& alias) {
  return "CASE WHEN " + alias + "ITEMHUNO IS NULL THEN " + docValue + " ELSE " + ledgerValue + " END " + name;
}

// Copies the module's lines into the tree without posting them. LineValue and GetCharStrValues are
// read inside the callback, so they belong to the line being visited.
int AddItemInvLinesToJobTrxn(TDmItemInv& itemInv, TTrxJobLnTran& line, TItemHistTransType transType,
                             const std::string& reference) {
  return itemInv.ForEachQtyLine([&] {
    TItemHTran* item = line.AddItemLine();
    item->Qty = itemInv.Signed(itemInv.LineValue("MULTI_QTY"));
    item->Cost = itemInv.LineValue("AVGCOST");
    // Used only together with characteristic values; a movement without them posts Qty alone.
    item->CharQty = itemInv.Signed(itemInv.LineValue("TRXN_QTY"));
    item->TransType = transType;
    item->Reference = reference;
    item->Location = itemInv.dxItemInv.FieldByName("ITEMLOC").AsString();
    for (const TCharStrValRec& value : itemInv.GetCharStrValues()) {
      TItemChar* c = item->AddItemChar();
      c->Column = value.Column;
      c->Value = value.Value;
      c->HasLookup = value.HasLookup;
    }
  });
}

}  // namespace inventory
