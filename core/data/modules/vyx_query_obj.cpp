/*
 * Keeps a set of named queries for each holder, and one process-wide list of the live holders
 * guarded by a mutex. A holder enters the list when constructed and leaves it when destroyed,
 * which lets ReleaseAllQueries reach them all. PreparedQuery prepares only a query whose name is
 * new; after FreeQueries the next request creates and prepares it again.
 */
#include "core/data/modules/vyx_query_obj.h"

#include <atomic>
#include <mutex>
#include <set>

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

namespace {
std::atomic<int64_t> prepareCount{0};

// The live holders, so their queries can be released together.
std::mutex& holdersMutex() {
  // A function-local static is ready at first use, so a holder constructed during static
  // initialisation can already register.
  static std::mutex m;
  return m;
}
std::set<TVyxQueryObj*>& holders() {
  static std::set<TVyxQueryObj*> h;
  return h;
}
}  // namespace

TVyxQueryObj::TVyxQueryObj(const std::string& databaseName, int tag)
    : databaseName_(base::Trim(databaseName).empty() ? GetDatabaseName() : databaseName), tag_(tag) {
  std::lock_guard lock(holdersMutex());
  holders().insert(this);
}

TVyxQueryObj::~TVyxQueryObj() {
  {
    // Leaves the list before its queries go, so ReleaseAllQueries cannot reach a holder that is
    // being destroyed.
    std::lock_guard lock(holdersMutex());
    holders().erase(this);
  }
  try {
    FreeQueries();
  } catch (...) {
  }
}

bool TVyxQueryObj::GetQuery(const std::string& name, db::TQuery*& query) {
  query = FindQuery(name);
  if (query) return true;
  query = &CreateQuery(name);
  return false;
}

db::TQuery& TVyxQueryObj::CreateQuery(const std::string& name) {
  if (base::Trim(name).empty()) throw EVyxError(ClassName() + " attempted to create a nameless query.");
  std::string key = base::UpperCase(name);
  if (queries_.count(key))
    throw EVyxError(ClassName() + " attempted to create multiple " + "versions of the query named \"" + name +
                    "\".");
  auto query = std::make_unique<db::TQuery>(name);
  query->DatabaseName = databaseName_;
  db::TQuery& result = *query;
  queries_.emplace(key, std::move(query));
  return result;
}

db::TQuery* TVyxQueryObj::FindQuery(const std::string& name) const {
  auto it = queries_.find(std::string_view(name));
  return it == queries_.end() ? nullptr : it->second.get();
}

db::TQuery& TVyxQueryObj::PreparedQuery(const std::string& name, const std::string& sql) {
  db::TQuery* query = nullptr;
  if (!GetQuery(name, query)) {
    // The text counts only when the name is new: a later call with other SQL under the same name
    // gets the first statement.
    query->SQL = sql;
    query->Prepare();
    ++prepareCount;
  }
  query->Close();
  return *query;
}

void TVyxQueryObj::FreeQueries() {
  std::string failure;
  for (auto& [name, query] : queries_) {
    try {
      query->Close();
    } catch (const std::exception& e) {
      // Only the first failure is kept for the message; the loop goes on to close the remaining
      // queries.
      if (failure.empty()) failure = e.what();
    }
  }
  queries_.clear();
  if (!failure.empty())
    throw EVyxError(ClassName() + " failed to properly free all " + "queries with error:\r\n\r\n" + failure);
}

int64_t TVyxQueryObj::PrepareCount() { return prepareCount.load(); }

void TVyxQueryObj::ReleaseAllQueries() {
  std::lock_guard lock(holdersMutex());
  for (TVyxQueryObj* holder : holders()) holder->FreeQueries();
}

}  // namespace core
