/*
 * Locks rows one at a time in a fixed order. The caller's keys, in any order and possibly
 * repeated, are sorted and stripped of duplicates for each table, then each row is read WITH LOCK
 * through one reused query. The locks last only as long as the transaction the caller has open.
 */
#include "areas/inventory/posting/lock_order.h"

#include <algorithm>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace inventory {

namespace {

template <class Key, class Set>
void LockRows(db::TDatabase& database, const char* sql, const char* param, std::vector<Key> keys, Set set) {
  std::sort(keys.begin(), keys.end());
  // unique drops only neighbours, so it depends on the sort: B, A, B becomes A, B, B and then A,
  // B.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  if (keys.empty()) return;
  db::TQuery q;
  q.SetDatabase(&database);
  q.DatabaseName = database.DatabaseName;
  q.SQL = sql;
  for (const Key& key : keys) {
    set(q.ParamByName(param), key);
    try {
      q.Open();
      while (!q.Eof()) q.Next();  // a row is locked as it is fetched
      q.Close();
    } catch (...) {
      q.Close();
      throw;
    }
  }
}

}  // namespace

void LockInKeyOrder(db::TDatabase& database, TLockKeys keys) {
  LockRows(database, "SELECT ITEMCODE FROM ITEM WHERE ITEMCODE = :ITEMCODE WITH LOCK", "ITEMCODE",
           std::move(keys.Items), [](db::TParam& p, const std::string& v) { p.SetAsString(v); });
  LockRows(database, "SELECT JOBDETNO FROM JOBDETL WHERE JOBDETNO = :JOBDETNO WITH LOCK", "JOBDETNO",
           std::move(keys.JobLines), [](db::TParam& p, double v) { p.SetAsFloat(v); });
}

}  // namespace inventory
