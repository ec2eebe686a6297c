#pragma once
// Finds bills of material that contain themselves, directly or through manufactured sub-assemblies.
// It only reads: the caller decides what a loop means (the import refuses to commit, the database
// update fails the company).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDatabase;
class TQuery;
class TParam;
}  // namespace db

namespace core {

struct TBOMComp {
  std::string ItemCode;
  std::string MakeOrPurchase;  // "M" manufactured, "P" purchased
};
using TBOMCompsArray = std::vector<TBOMComp>;

struct TBOMParent {
  std::string ItemCode;
  bool Circular = false;  // found inside itself
};
using TBOMParentArray = std::vector<TBOMParent>;

struct TBOMCircular {
  std::string ParentItemCode;   // the bill in which the loop closes
  std::string ProblemItemCode;  // the item found again below itself
  bool operator==(const TBOMCircular&) const = default;
};
using TBOMCircularArray = std::vector<TBOMCircular>;

class TBOMComps {
 public:
  void Add(const std::string& itemCode, const std::string& makeOrPurchase) { items_.push_back({itemCode, makeOrPurchase}); }
  const TBOMCompsArray& Items() const { return items_; }

 private:
  TBOMCompsArray items_;
};

// The check on a named database of the session (empty: JOBDATA2), in that connection's own reads.
class TBOMCircularCheck {
 public:
  explicit TBOMCircularCheck(const std::string& databaseName = {});
  virtual ~TBOMCircularCheck();
  TBOMCircularCheck(const TBOMCircularCheck&) = delete;
  TBOMCircularCheck& operator=(const TBOMCircularCheck&) = delete;

  // Called once per parent row before it is checked: item code, 1-based row number, row count.
  std::function<void(const std::string&, int, int)> OnProgress;
  std::function<void(const std::string& parent, const std::string& problem)> OnCircularFound;

  // True when no bill contains itself; the pairs found are in Circulars, in the order found.
  bool Execute();
  const TBOMCircularArray& Circulars() const { return circulars_; }
  const TBOMParentArray& Parents() const { return parents_; }

  static const char* const kParentSql;
  static const char* const kComponentSql;

 protected:
  // Construction is two-step so a derived class can choose the connection before the query is made.
  struct Deferred {};
  explicit TBOMCircularCheck(Deferred) {}
  void Init(const std::string& databaseName);

  virtual int CountRows(db::TQuery& query);
  virtual std::unique_ptr<db::TQuery> CreateComponentQuery();
  virtual db::TParam& ComponentParam(const std::string& name);
  virtual std::unique_ptr<db::TQuery> CreateParentQuery();
  virtual void AfterParentOpen(db::TQuery& query);

  std::unique_ptr<db::TQuery> NewQuery(const char* sql) const;  // on the connection, else the named database

  std::unique_ptr<db::TQuery> componentQuery_;
  std::string databaseName_;
  db::TDatabase* connection_ = nullptr;

 private:
  void CheckItem(const std::string& start, std::string current);
  void AddCircular(const std::string& parent, const std::string& problem);
  int FindParent(const std::string& itemCode) const;

  TBOMParentArray parents_;
  TBOMCircularArray circulars_;
};

// The check on a given connection, inside its open transaction, so it sees rows not yet committed.
class TBOMCircularCheckIB : public TBOMCircularCheck {
 public:
  explicit TBOMCircularCheckIB(db::TDatabase& database);

 protected:
  int CountRows(db::TQuery& query) override;
  void AfterParentOpen(db::TQuery& query) override;

 private:
  int fetched_ = 0;
};

}  // namespace core
