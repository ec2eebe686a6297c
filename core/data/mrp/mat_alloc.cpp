/*
 * Hands the stock on hand out to open job and order lines and records, per job line, how much it
 * got and whether that covers it. A run fills one bucket per item, lowers the buckets by what
 * released make jobs still need, then walks the demand rows in priority order, drawing each row's
 * need from its item's bucket. Results gather in Jobs, which outlives the run, while Buckets and
 * Transaction are cleared at its end. The SQL builders decide which items are read and in what
 * order, and the outcome of the walk depends on that order.
 */
#include "core/data/mrp/mat_alloc.h"

#include "core/data/modules/error_box.h"
#include "core/data/mrp/read_run.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace core {

namespace {

int Ordinal(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Narrows by item, not by job: rows of other jobs that use the same items stay in, as they compete
// for the same stock.
const char kJobItems[] =
    " AND JD.REFID IN (SELECT D2.REFID FROM JOBDETL D2 WHERE D2.JOBNO = :JOBNO AND D2.LINETYPE = 'Stock' "
    "AND D2.INOUT = 'Input')";

double Num(db::TField& f) { return f.IsNull() ? 0 : f.AsFloat(); }
double Num(TQueryPoolCursor& c, const char* name) { return Num(c.FieldByName(name)); }

const char kInputLines[] = "JD.INOUT = 'Input'";

// The open demand rows: JD the line, J the job, JT its type; lines widens which stock lines are read, join
// narrows them.
std::string DemandFrom(const std::string& extraWhere, const std::string& lines = kInputLines,
                       const std::string& join = {}) {
  // extraWhere goes last, so it may carry further AND conditions or a PLAN clause, which must
  // follow the WHERE; it has to begin with a space. Status RELEASED is left out because those
  // jobs' needs are taken from the buckets beforehand.
  return std::string("FROM JOBDETL JD JOIN JOBS J ON J.JOBNO = JD.JOBNO AND J.JOBSTATS IN ('NEW', 'ORDERED', "
                     "'INVOICED') JOIN JOBTYPE JT ON JT.JOBTYPE = J.JOBTYPE") +
         join + " WHERE JT.CLASSGROUP IN ('Make Jobs', 'Sales Orders') AND JD.LINETYPE = 'Stock' AND " + lines +
         extraWhere;
}

// N: the items on the stock inputs of the jobs in status NEW, each once.
const char kNewJobItems[] =
    "(SELECT DISTINCT NL.REFID FROM JOBS NJ JOIN JOBDETL NL ON NL.JOBNO = NJ.JOBNO WHERE NJ.JOBSTATS = 'NEW' "
    "AND NL.LINETYPE = 'Stock' AND NL.INOUT = 'Input') N";

// Narrower than the demand rows: a sales order in status NEW can have demand but is not listed.
const char kOpenOrderLine[] = "JT.CLASSGROUP = 'Sales Orders' AND J.JOBSTATS IN ('ORDERED', 'INVOICED')";

// COMPARE_DOUBLES of what is left against 0 being 1, at the decimals the parameter names. More than 1 apart it
// compares the amounts as they are; at 0 to 9 decimals, where it cannot fail, it is written out (as
// COMPARE_AT_DECIMALS rounds); only at others is the procedure called, once a row.
std::string StillOpen(const char* decimals) {
  // With 2 decimals, 0.004 left gives FLOOR(0.4 + 0.501) = 0 and counts as closed, while 0.006
  // gives FLOOR(0.6 + 0.501) = 1 and counts as open. Null quantities count as 0.
  const std::string left = "(COALESCE(JD.QTY, 0) - COALESCE(JD.ACTQTY, 0))", d = std::string(":") + decimals;
  return "(" + left + " > 1 OR " + d + " BETWEEN 0 AND 9 AND " + left + " > 0 AND FLOOR(ABS(" + left +
         " * POWER(10, " + d + ")) + 0.001 + 0.5) >= 1 OR " + d + " NOT BETWEEN 0 AND 9 AND (SELECT COMPARE_RESULT " +
         "FROM COMPARE_DOUBLES(" + left + ", 0, " + d + ")) = 1)";
}

// Dates a make job's lines by the job's start and a sales order's lines each by their own required
// date, so the lines of one order can stand far apart in the queue.
const char kDemandDate[] = "CASE WHEN JT.CLASSGROUP = 'Make Jobs' THEN J.STARDATE ELSE JD.REQDATE END";
const char kPriority1[] = "CASE WHEN JT.CLASSGROUP = 'Sales Orders' THEN 1 ELSE 2 END";
const char kPriority2[] = "CASE WHEN JT.CLASSGROUP = 'Sales Orders' THEN J.JOBNO END";
const char kPriority3[] = "CASE WHEN JT.CLASSGROUP = 'Make Jobs' THEN J.ENDDATE END";
const char kPriority4[] = "CASE WHEN JT.CLASSGROUP = 'Make Jobs' THEN J.JOBNO END";

// The open jobs are a few among years of closed ones, which the status index does not show the engine: over
// every job the plan starts from their status.
const char kDemandPlan[] =
    " PLAN SORT (JOIN (J INDEX (JOBSTATUS, JOBSTATUS, JOBSTATUS), JT INDEX (JOBTYPE0), JD INDEX (DJOBNUMBER)))";
// The same open lines, kept where their item is one of the new jobs' (a hash of those few items): an item's
// lines of every year, which its index would give, can be many more than the open lines of every item.
const char kNewJobItemsDemandPlan[] =
    " PLAN SORT (HASH (JOIN (J INDEX (JOBSTATUS, JOBSTATUS, JOBSTATUS), JT INDEX (JOBTYPE0), JD INDEX "
    "(DJOBNUMBER)), SORT (JOIN (N NJ INDEX (JOBSTATUS), N NL INDEX (DJOBNUMBER)))))";

// The line number last settles rows the other keys tie, which the engine would leave in any order.
std::string DemandOrder() {
  // The item comes first so that its rows are adjacent, which lets the walk look its bucket up
  // once; the keys after it decide who draws first when stock is scarce.
  return std::string(" ORDER BY JD.REFID, ") + kDemandDate + ", " + kPriority1 + ", " + kPriority2 + ", " +
         kPriority3 + ", " + kPriority4 + ", JD.SORTNO, JD.JOBDETNO";
}

}  // namespace

std::string MatAllocDemandSelect(const std::string& extraWhere) {
  return std::string("SELECT JD.REFID AS ITEMID, COALESCE(JD.QTY, 0) AS QTY, COALESCE(JD.ACTQTY, 0) AS ACTQTY, "
                     "J.JOBNO AS JOBNO, JD.SORTNO AS SORTNO, ") +
         kDemandDate + " AS DEMANDDT, " + kPriority1 + " AS PRIORITY1, " + kPriority2 + " AS PRIORITY2, " +
         kPriority3 + " AS PRIORITY3, " + kPriority4 + " AS PRIORITY4, JD.JOBDETNO AS JOBDETNO " +
         DemandFrom(extraWhere);
}

TMatAllocSql MatAllocSql(bool salesOrderItemsOnly, TMatAllocItems items) {
  const bool oneJob = items == TMatAllocItems::OneJob, newJobs = items == TMatAllocItems::NewJobs;
  TMatAllocSql sql;
  // Tested before the one-job case, so with salesOrderItemsOnly set the text has no JOBNO
  // parameter even for one job; LoadOnHand relies on that.
  if (salesOrderItemsOnly)
    sql.OnHand =
        "SELECT DISTINCT JD.REFID AS ITEMCODE, I.QTYONHAND AS QTYOH FROM JOBS J "
        "JOIN JOBTYPE JT ON JT.JOBTYPE = J.JOBTYPE JOIN JOBDETL JD ON JD.JOBNO = J.JOBNO "
        "JOIN ITEM I ON I.ITEMCODE = JD.REFID "
        "WHERE JT.CLASSGROUP = 'Sales Orders' AND J.JOBSTATS IN ('ORDERED', 'INVOICED') AND JD.LINETYPE = 'Stock' "
        "AND " +
        StillOpen("V_DECIMAL_INV_QTY") + " ORDER BY JD.REFID";
  else if (oneJob)
    sql.OnHand =
        "SELECT I.ITEMCODE AS ITEMCODE, COALESCE(I.QTYONHAND, 0) AS QTYOH FROM ITEM I "
        "JOIN JOBDETL JD ON JD.REFID = I.ITEMCODE "
        "WHERE JD.JOBNO = :JOBNO AND JD.LINETYPE = 'Stock' AND JD.INOUT = 'Input' "
        "GROUP BY I.ITEMCODE, I.QTYONHAND ORDER BY I.ITEMCODE";
  else
    sql.OnHand = "SELECT ITEMCODE, COALESCE(QTYONHAND, 0) AS QTYOH FROM ITEM";

  // Wraps whichever text was chosen above. N lists each item once, so the join cannot repeat a
  // stock row, which AddBucket would refuse.
  if (newJobs)
    sql.OnHand = "SELECT O.ITEMCODE, O.QTYOH FROM (" + sql.OnHand + ") O JOIN " + kNewJobItems +
                 " ON N.REFID = O.ITEMCODE";

  // Summed per item, since released jobs only lower the stock and get no result lines. For the new
  // jobs it still covers every item; those without a bucket are passed over.
  sql.Released = std::string(
                     "SELECT JD.REFID AS ITEMID, SUM(COALESCE(JD.QTY, 0) - COALESCE(JD.ACTQTY, 0)) AS REMQTY "
                     "FROM JOBDETL JD JOIN JOBS J ON J.JOBNO = JD.JOBNO JOIN JOBTYPE JT ON JT.JOBTYPE = J.JOBTYPE "
                     "WHERE JT.CLASSGROUP = 'Make Jobs' AND J.JOBSTATS = 'RELEASED' AND JD.LINETYPE = 'Stock' "
                     "AND JD.INOUT = 'Input'") +
                 (oneJob ? kJobItems : "") + " GROUP BY JD.REFID";

  // The order's keys are those of the demand rows the screens read, but a run reads only what it uses.
  sql.Demand = "SELECT JD.REFID AS ITEMID, COALESCE(JD.QTY, 0) AS QTY, COALESCE(JD.ACTQTY, 0) AS ACTQTY, "
               "J.JOBNO AS JOBNO, JD.JOBDETNO AS JOBDETNO " +
               (oneJob    ? DemandFrom(kJobItems)
                : newJobs ? DemandFrom(kNewJobItemsDemandPlan, kInputLines,
                                       std::string(" JOIN ") + kNewJobItems + " ON N.REFID = JD.REFID")
                          : DemandFrom(kDemandPlan)) +
               DemandOrder();
  return sql;
}

std::string MatAllocDemandWithOrderLinesSql() {
  // The outer join keeps the sorted lines the outer stream, so the items are looked up in their code's order.
  // The flags are one column, as every column costs each of the many rows.
  const auto flag = [](TOrderLineFlag f) { return std::to_string(static_cast<int>(f)); };
  // An input line of an open order, still open, of a made item on file gives 1 + 2 + 4 + 8 = 15.
  // When the item is not on file, only the demand bit can remain, so the same line gives 1.
  return "SELECT Q.ITEMID, Q.QTY, Q.ACTQTY, Q.JOBNO, Q.JOBDETNO, Q.REQDATE, Q.LINEKEY, I.QTYONHAND, Q.DEMAND * " +
         flag(olDemand) + " + CASE WHEN I.ITEMCODE IS NULL THEN 0 ELSE Q.LISTED * " + flag(olListed) +
         " + Q.OPENQTY * " + flag(olOpen) + " + CASE WHEN I.MORP = 'M' THEN " + flag(olMade) +
         " ELSE 0 END END AS FLAGS FROM (" +
         "SELECT JD.REFID AS ITEMID, COALESCE(JD.QTY, 0) AS QTY, COALESCE(JD.ACTQTY, 0) AS ACTQTY, J.JOBNO AS JOBNO, "
         "JD.JOBDETNO AS JOBDETNO, JD.REQDATE AS REQDATE, CASE WHEN JD.INOUT = 'Input' THEN 1 ELSE 0 END AS DEMAND, "
         "CASE WHEN " + kOpenOrderLine + " THEN 1 ELSE 0 END AS LISTED, CASE WHEN " + kOpenOrderLine + " AND " +
         StillOpen("DECIMALS") + " THEN 1 ELSE 0 END AS OPENQTY, "
         "CAST(JD.RDB$DB_KEY AS VARCHAR(8) CHARACTER SET OCTETS) AS LINEKEY " +
         DemandFrom(kDemandPlan, std::string("(JD.INOUT = 'Input' OR ") + kOpenOrderLine + ")") +
         DemandOrder() + ") Q LEFT JOIN ITEM I ON I.ITEMCODE = Q.ITEMID";
}

// ---- trees -----------------------------------------------------------------------------------------

TMatAllocBucket* TMatAllocBucketTree::AddBucket(const std::string& itemCode, double qty) {
  // try_emplace leaves an existing bucket as it was. Pointers into the map survive later
  // insertions, so a bucket found stays valid until Clear.
  auto [it, added] = buckets_.try_emplace(itemCode, TMatAllocBucket{itemCode, qty});
  if (!added) throw base::Exception("The stock of item " + itemCode + " was given twice.");
  return &it->second;
}

TMatAllocBucket* TMatAllocBucketTree::FindBucket(const std::string& itemCode) {
  auto it = buckets_.find(itemCode);
  return it == buckets_.end() ? nullptr : &it->second;
}

TMatAllocJobTree::TMatAllocJobTree()
    : tree_(true, [](const TObject* a, const TObject* b) {
        return Ordinal(static_cast<const TMatAllocJob*>(a)->JobNo, static_cast<const TMatAllocJob*>(b)->JobNo);
      }) {}

TMatAllocJob* TMatAllocJobTree::AddJob(const std::string& jobNo) {
  // The job stays owned here until Add has returned, so it is freed if Add raises for a number
  // already present.
  auto job = std::make_unique<TMatAllocJob>();
  job->JobNo = jobNo;
  tree_.Add(job.get());
  return job.release();
}

TMatAllocJob* TMatAllocJobTree::FindJob(const std::string& jobNo) const {
  // The tree compares objects, so the number goes into one spare job kept for searching. Searches
  // on the same tree share it and must not overlap.
  probe_.JobNo = jobNo;
  return tree_.FindAs<TMatAllocJob>(&probe_);
}

// ---- jobs and lines --------------------------------------------------------------------------------

std::string TMatAllocJob::LineKey(double jobDetNo) { return base::FloatToStr(jobDetNo); }

TMatAllocLine* TMatAllocJob::FindLine(const std::string& key) const {
  const int i = Lines.IndexOf(key);
  return i < 0 ? nullptr : static_cast<TMatAllocLine*>(Lines.Objects(i));
}

// Only ever lowers the job's flag, which starts true, and adds without looking for the line
// number; it fits a run that began with an empty tree and meets each line once.
void TMatAllocJob::AddLine(const std::string& itemCode, bool full, double qty, double jobDetNo) {
  if (!full) FullyAllocated = false;
  auto line = std::make_unique<TMatAllocLine>();
  line->ItemCode = itemCode;
  line->FullyAllocated = full;
  line->AllocatedQty = qty;
  Lines.AddObject(LineKey(jobDetNo), std::move(line));
}

void TMatAllocJob::SetLine(const std::string& itemCode, bool full, double qty, double jobDetNo) {
  TMatAllocLine* line = FindLine(jobDetNo);
  if (!line) {
    auto fresh = std::make_unique<TMatAllocLine>();
    line = fresh.get();
    Lines.AddObject(LineKey(jobDetNo), std::move(fresh));
  }
  line->ItemCode = itemCode;
  line->FullyAllocated = full;
  line->AllocatedQty = qty;
  // Worked out afresh, as a line that was short may now be covered: the scan runs only if this
  // line is full and stops at the first short one. With line A short and B full, setting A full
  // turns the job back to full.
  FullyAllocated = full;
  for (int i = 0; FullyAllocated && i < Lines.Count(); ++i)
    if (!static_cast<TMatAllocLine*>(Lines.Objects(i))->FullyAllocated) FullyAllocated = false;
}

// ---- the allocator ---------------------------------------------------------------------------------

TMatAlloc::TMatAlloc(bool salesOrderItemsOnly)
    : SalesOrderItemsOnly(salesOrderItemsOnly),
      InvQtyDecimals(LoadDecimalSettings().GetInvQtyDecimals()),
      pool_(std::make_unique<TQueryPool>()) {
  ownTransaction_.SetConnection(pool_->Connection());
}

TMatAlloc::~TMatAlloc() {
  Jobs.Clear();
  pool_.reset();
}

double TMatAlloc::Round(double v) const { return MathUtils().RoundHalfAway(InvQtyDecimals, v); }
int TMatAlloc::Sign(double v) const { return CompareAtDecimals(v, 0, InvQtyDecimals); }

std::unique_ptr<TQueryPoolCursor> TMatAlloc::Cursor(const std::string& sql, const std::string& jobNo) {
  auto cursor = pool_->NewCursor();
  cursor->SQL = sql;
  cursor->SetTransaction(Transaction);
  // Set only when given, so callers must pass a number exactly when the text names JOBNO.
  if (!jobNo.empty()) cursor->ParamByName("JOBNO").SetAsString(jobNo);
  return cursor;
}

// Hands the buckets' stock out to demand rows in the demand statement's order, one row at a time.
class TMatAlloc::TDemandWalk {
 public:
  TDemandWalk(TMatAlloc& alloc, bool filtered) : alloc_(alloc), filtered_(filtered) {}

  // With 10 in the bucket, a row needing 6 gets 6 and leaves 4; the next, needing 7, gets those 4
  // and is short; a third needing 1 gets 0. A failure in one row is shown and the walk goes on
  // with the next.
  void Take(const TMatAllocDemand& row) {
    try {
      if (alloc_.Sign(alloc_.Round(row.Qty)) <= 0) return;
      // looked_ forces the search for the first row. A null result is kept too, so further rows of
      // an item without a bucket are not searched again.
      if (!looked_ || row.ItemCode != bucketItem_) {
        bucket_ = alloc_.Buckets.FindBucket(row.ItemCode);
        bucketItem_ = row.ItemCode;
        looked_ = true;
      }
      // No line is recorded then, which differs from a line that got 0.
      if (!bucket_) return;
      const double need = row.Qty - row.ActQty;
      const double rest = alloc_.Round(bucket_->QtyLeft - need);
      bool full;
      double got;
      if (alloc_.Sign(rest) < 0) {
        full = false;
        got = bucket_->QtyLeft > 0 ? bucket_->QtyLeft : 0;
        bucket_->QtyLeft = 0;
      } else {
        full = true;
        got = alloc_.Round(need);
        bucket_->QtyLeft = rest < 0 ? 0 : rest;
      }
      TMatAllocJob* result = alloc_.Jobs.FindJob(row.JobNo);
      if (!result) result = alloc_.Jobs.AddJob(row.JobNo);
      // A one-job run can meet lines held from an earlier run and must overwrite them; the other
      // runs start from an empty tree and can append.
      if (filtered_)
        result->SetLine(row.ItemCode, full, got, row.JobDetNo);
      else
        result->AddLine(row.ItemCode, full, got, row.JobDetNo);
    } catch (const std::exception& e) {
      Failed(row, e);
    }
  }

  static void Failed(const TMatAllocDemand& row, const std::exception& e) {
    ShowErrorBox("Error occured while calculating the material allocation for " + row.JobNo + " " + row.ItemCode +
                 ": " + e.what());
  }

 private:
  TMatAlloc& alloc_;
  bool filtered_;
  TMatAllocBucket* bucket_ = nullptr;
  std::string bucketItem_;
  bool looked_ = false;
};

void TMatAlloc::AllocateMaterials(TIB_Transaction* transaction, const std::string& jobNo) {
  Run(transaction, jobNo.empty() ? TMatAllocItems::Every : TMatAllocItems::OneJob, jobNo, nullptr);
}

void TMatAlloc::AllocateNewJobs(TIB_Transaction* transaction) {
  Run(transaction, TMatAllocItems::NewJobs, {}, nullptr);
}

void TMatAlloc::AllocateMaterials(TIB_Transaction* transaction, const std::vector<TMatAllocOnHand>& onHand,
                                  const std::vector<TMatAllocDemand>& demand) {
  const TGiven given{onHand, demand};
  Run(transaction, TMatAllocItems::Every, {}, &given);
}

void TMatAlloc::Run(TIB_Transaction* transaction, TMatAllocItems items, const std::string& jobNo,
                    const TGiven* given) {
  // A one-job run keeps the other results and replaces only the lines it reads. The others drop
  // everything before reading, so after a failure the earlier results are gone.
  if (items != TMatAllocItems::OneJob) Jobs.Clear();
  const TMatAllocSql sql = MatAllocSql(SalesOrderItemsOnly, items);
  struct Finish {  // the buckets go whatever happens, so the next run starts clean
    TMatAlloc* self;
    ~Finish() {
      self->Buckets.Clear();
      self->Transaction = nullptr;
    }
  } finish{this};
  RunRead(ownTransaction_, transaction, "An error occurred while allocating materials.", [&](TIB_Transaction* t) {
    Transaction = t;
    if (given) {
      for (const TMatAllocOnHand& item : given->onHand) AddOnHand(item.ItemCode, item.Qty);
    } else {
      LoadOnHand(sql.OnHand, jobNo);
    }
    // Read from the database even when stock and demand are given. It must stand between the two:
    // it needs the buckets filled, and released jobs claim their share before any demand row
    // draws.
    DeductReleasedJobs(sql.Released, jobNo);
    if (given) {
      TDemandWalk walk(*this, false);
      for (const TMatAllocDemand& row : given->demand) walk.Take(row);
    } else {
      AllocateDemand(sql.Demand, jobNo);
    }
  });
}

void TMatAlloc::LoadOnHand(const std::string& sql, const std::string& jobNo) {
  // The sales-order text has no JOBNO, so Cursor must not try to set it.
  auto q = Cursor(sql, SalesOrderItemsOnly ? std::string() : jobNo);
  if (SalesOrderItemsOnly) q->ParamByName("V_DECIMAL_INV_QTY").SetAsInteger(InvQtyDecimals);
  q->First();
  if (q->Eof()) return;
  db::TField &item = q->FieldByName("ITEMCODE"), &qty = q->FieldByName("QTYOH");
  for (; !q->Eof(); q->Next()) AddOnHand(item.AsString(), Num(qty));
}

void TMatAlloc::AddOnHand(const std::string& itemCode, double qty) {
  // Negative stock starts at 0: with -3 on hand, the bucket holds 0 and carries no debt into the
  // run.
  const double rounded = Round(qty);
  Buckets.AddBucket(itemCode, rounded < 0 ? 0 : rounded);
}

void TMatAlloc::DeductReleasedJobs(const std::string& sql, const std::string& jobNo) {
  auto q = Cursor(sql, jobNo);
  for (q->First(); !q->Eof(); q->Next()) {
    TMatAllocBucket* bucket = Buckets.FindBucket(q->FieldByName("ITEMID").AsString());
    const double rem = Num(*q, "REMQTY");
    if (!bucket || Sign(rem) <= 0) continue;
    // With 10 on hand and 12 still to go to released jobs, the bucket ends at 0 and the demand
    // rows find nothing left.
    const double left = Round(bucket->QtyLeft - rem);
    bucket->QtyLeft = left < 0 ? 0 : left;
  }
}

void TMatAlloc::AllocateDemand(const std::string& sql, const std::string& jobNo) {
  auto q = Cursor(sql, jobNo);
  q->First();
  if (q->Eof()) return;
  TDemandWalk walk(*this, !jobNo.empty());
  // The fields are found once: the loop reads them for every row.
  db::TField &item = q->FieldByName("ITEMID"), &job = q->FieldByName("JOBNO"), &qtyField = q->FieldByName("QTY");
  db::TField &actQty = q->FieldByName("ACTQTY"), &jobDetNo = q->FieldByName("JOBDETNO");
  TMatAllocDemand row;
  for (; !q->Eof(); q->Next()) {
    try {
      row.ItemCode = item.AsString();
      row.JobNo = job.AsString();
      row.Qty = Num(qtyField);
      row.ActQty = Num(actQty);
      row.JobDetNo = Num(jobDetNo);
    } catch (const std::exception& e) {
      TDemandWalk::Failed(row, e);
      // A row that cannot be read costs only itself; the rows after it are still allocated.
      continue;
    }
    walk.Take(row);
  }
}

}  // namespace core
