#pragma once
// Whether the stock on hand, handed out to open demand by priority, covers each stock input line of the open
// jobs and sales orders: released make jobs first (their claim is prior), then sales orders and new make jobs
// in date order. Only reads; the results stay in the job tree between runs.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/containers/query_pool.h"
#include "core/data/containers/red_black_tree.h"
#include "core/data/sql/lists.h"

namespace core {

struct TMatAllocBucket {
  std::string ItemCode;
  double QtyLeft = 0;  // never below 0 during a run
};

// Every item's bucket, found by its code: a run over every item fills one for each of the company's items and
// looks up only those with demand, so they are hashed rather than kept in order.
class TMatAllocBucketTree {
 public:
  // Raises for an item already present.
  TMatAllocBucket* AddBucket(const std::string& itemCode, double qty);
  TMatAllocBucket* FindBucket(const std::string& itemCode);
  void Clear() { buckets_.clear(); }
  int Count() const { return static_cast<int>(buckets_.size()); }

 private:
  std::unordered_map<std::string, TMatAllocBucket> buckets_;
};

class TMatAllocLine : public TObject {
 public:
  std::string ItemCode;
  bool FullyAllocated = false;
  double AllocatedQty = 0;
};

class TMatAllocJob : public TObject {
 public:
  // Keyed by the job line number as FloatToStr gives it; callers convert JOBDETNO the same way.
  TFreeStrList Lines;
  std::string JobNo;
  bool FullyAllocated = true;

  static std::string LineKey(double jobDetNo);
  TMatAllocLine* FindLine(const std::string& key) const;
  TMatAllocLine* FindLine(double jobDetNo) const { return FindLine(LineKey(jobDetNo)); }
  void AddLine(const std::string& itemCode, bool full, double qty, double jobDetNo);
  void SetLine(const std::string& itemCode, bool full, double qty, double jobDetNo);
};

class TMatAllocJobTree {
 public:
  TMatAllocJobTree();
  // Raises the tree's duplicate-key error for a number already present.
  TMatAllocJob* AddJob(const std::string& jobNo);
  TMatAllocJob* FindJob(const std::string& jobNo) const;
  void Clear() { tree_.Clear(); }
  int Count() const { return tree_.Count(); }
  TRedBlackTree& Tree() { return tree_; }

 private:
  TRedBlackTree tree_;
  mutable TMatAllocJob probe_;
};

// An item's stock on hand as a run starts from it.
struct TMatAllocOnHand {
  std::string ItemCode;
  double Qty = 0;
};

// An open demand row as a run hands stock out to it.
struct TMatAllocDemand {
  std::string ItemCode, JobNo;
  double Qty = 0, ActQty = 0, JobDetNo = 0;
};

// The items a run reads: every item, those on one job's stock inputs, or those on the stock inputs of the jobs in
// status NEW.
enum class TMatAllocItems { Every, OneJob, NewJobs };

class TMatAlloc {
 public:
  explicit TMatAlloc(bool salesOrderItemsOnly);
  ~TMatAlloc();
  TMatAlloc(const TMatAlloc&) = delete;
  TMatAlloc& operator=(const TMatAlloc&) = delete;

  // An empty job number replaces all results; a job number recomputes, for every job, the lines of the
  // items on that job's stock inputs. Without a transaction the run has one of its own. A failure raises
  // "An error occurred while allocating materials." with the cause on the next line.
  void AllocateMaterials(TIB_Transaction* transaction, const std::string& jobNo = {});
  // As a run over every job, reading only the items on the stock inputs of the jobs in status NEW: an item's
  // stock goes to its own demand rows alone, so each new job comes out as in the whole run. Other jobs hold only
  // their lines of those items. For a screen that shows the new jobs on a company of many items.
  void AllocateNewJobs(TIB_Transaction* transaction);
  // As a run over every job, from the stock on hand given (each item once) and the demand rows given in the
  // order of the demand statement, in place of reading them: for a caller that has read them with rows of its own.
  void AllocateMaterials(TIB_Transaction* transaction, const std::vector<TMatAllocOnHand>& onHand,
                         const std::vector<TMatAllocDemand>& demand);
  TMatAllocJob* FindJob(const std::string& jobNo) const { return Jobs.FindJob(jobNo); }
  TMatAllocJob* AddJob(const std::string& jobNo) { return Jobs.AddJob(jobNo); }

  TMatAllocBucketTree Buckets;
  TMatAllocJobTree Jobs;
  bool SalesOrderItemsOnly;
  int InvQtyDecimals;
  TIB_Transaction* Transaction = nullptr;  // set only during a run

  TQueryPool& Pool() { return *pool_; }

 private:
  struct TGiven {
    const std::vector<TMatAllocOnHand>& onHand;
    const std::vector<TMatAllocDemand>& demand;
  };
  class TDemandWalk;
  void Run(TIB_Transaction* transaction, TMatAllocItems items, const std::string& jobNo, const TGiven* given);
  void LoadOnHand(const std::string& sql, const std::string& jobNo);
  void AddOnHand(const std::string& itemCode, double qty);  // never below 0
  void DeductReleasedJobs(const std::string& sql, const std::string& jobNo);
  void AllocateDemand(const std::string& sql, const std::string& jobNo);
  std::unique_ptr<TQueryPoolCursor> Cursor(const std::string& sql, const std::string& jobNo);
  double Round(double v) const;
  int Sign(double v) const;  // of v against 0 at the inventory-quantity decimals

  TIB_Transaction ownTransaction_{"MatAlloc"};  // before the pool, which goes first
  std::unique_ptr<TQueryPool> pool_;
};

// The texts of the three queries of a run; for one job, JOBNO is a parameter of each. V_DECIMAL_INV_QTY is a
// parameter of the sales-order on-hand query.
struct TMatAllocSql {
  std::string OnHand, Released, Demand;
};
TMatAllocSql MatAllocSql(bool salesOrderItemsOnly, TMatAllocItems items);
// The open demand rows of the allocation (JD the line, J the job, JT its type) without their order, which is
// "ORDER BY 1, 6, 7, 8, 9, 10, 5"; extraWhere is added to the WHERE as it stands.
std::string MatAllocDemandSelect(const std::string& extraWhere);
// The demand rows of a run over every job in its order, and with them the stock lines of the open sales orders
// (whichever way they go), each with its item's QTYONHAND, read in item order so the items' pages are read once.
// FLAGS holds TOrderLineFlag bits; LINEKEY is the line's record key.
std::string MatAllocDemandWithOrderLinesSql();
enum TOrderLineFlag : int {
  olDemand = 1,  // a row of the allocation's demand
  olListed = 2,  // a line of an open sales order whose item is on file
  olOpen = 4,    // listed and still open at the :DECIMALS places, as the sales-order on-hand query reads it
  olMade = 8,    // listed, of a made item (MORP "M")
};

}  // namespace core
