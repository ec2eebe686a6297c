#pragma once
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace inventory {

// The shared rows a posting will change: taken, each table in key order, before the posting writes anything,
// so that two postings over the same rows queue one behind the other instead of each holding one row the
// other waits for (a timed wait is not searched for deadlocks: both would wait out the lock timeout).
struct TLockKeys {
  std::vector<std::string> Items;  // ITEM rows, by ITEMCODE
  std::vector<double> JobLines;    // JOBDETL rows, by JOBDETNO

  bool Empty() const { return Items.empty() && JobLines.empty(); }
};

// Locks the rows until the transaction ends: items first, then job lines, each in ascending key order.
// Keys without a row are passed over; the posting itself says what is wrong with them.
void LockInKeyOrder(db::TDatabase& database, TLockKeys keys);

}  // namespace inventory
