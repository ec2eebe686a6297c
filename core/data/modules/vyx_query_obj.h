#pragma once
// The base of the query holders: singletons whose class methods own named queries, created, written and
// prepared on first use and reused afterwards with new parameters only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace core {

class TVyxQueryObj {
 public:
  // A blank database name means JOBDATA2.
  explicit TVyxQueryObj(const std::string& databaseName = {}, int tag = 0);
  virtual ~TVyxQueryObj();
  TVyxQueryObj(const TVyxQueryObj&) = delete;
  TVyxQueryObj& operator=(const TVyxQueryObj&) = delete;

  virtual std::string ClassName() const { return "TVyxQueryObj"; }
  const std::string& DatabaseName() const { return databaseName_; }
  int Tag() const { return tag_; }

  // The query under the upper-cased name, created when missing; true when it already existed. The caller
  // writes and prepares the SQL only on false.
  bool GetQuery(const std::string& name, db::TQuery*& query);
  // Raises for a blank name or one already held.
  db::TQuery& CreateQuery(const std::string& name);
  db::TQuery* FindQuery(const std::string& name) const;
  int QueryCount() const { return static_cast<int>(queries_.size()); }

  // The named query, its SQL written and prepared on first use (counted by PrepareCount), closed.
  db::TQuery& PreparedQuery(const std::string& name, const std::string& sql);

  // Closes and frees every held query; raises naming the failure once all are freed.
  void FreeQueries();

  // Statements prepared by PreparedQuery in this process, over every holder.
  static int64_t PrepareCount();
  // Frees the queries of every live holder. A prepared query must not outlive its database, so whoever
  // closes a database for good (tests between databases) calls this first.
  static void ReleaseAllQueries();

 private:
  std::string databaseName_;
  int tag_ = 0;
  // Keyed by the upper-cased name, in its order; found by any casing of it without making the key again.
  struct TUpperLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return base::CompareText(a, b) < 0; }
  };
  std::map<std::string, std::unique_ptr<db::TQuery>, TUpperLess> queries_;
};

}  // namespace core
