// One user of the scenario's company on the server, as a process of its own with its own connection and login:
//
//   scenario_user LOCATION USER ROUNDS [LOCK_TIMEOUT]
//                                           posts ROUNDS stock rounds on RAW: 3 received at MAIN, then 1 moved
//                                           from MAIN to DOCK, each round one transaction through the stock
//                                           posting object; says "posted N" after each
//   scenario_user LOCATION USER hold [LOCK_TIMEOUT]
//                                           writes the first two rows of a round, says "midway" and waits to be
//                                           killed (at most two minutes, then leaves without committing)
//
// A conflict the engine reports is said as "conflict: " and the message, rolled back and the round tried again;
// any other failure says "failed: " and the message, and ends with 1.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/shell/startup/login_utils.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

namespace {

void Say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// Posts the round's rows in order; with `midway` the round stops after two rows and its transaction stays open.
void Round(db::TDatabase& database, const std::string& user, bool midway) {
  ui::TOwned<inventory::TItemTransObj> t(ui::Create<inventory::TItemTransObj>(nullptr, &database));
  struct TRow {
    const char* loc;
    double qty;
    inventory::TItemHistTransType type;
  } rows[] = {{"MAIN", 3, inventory::ihtStkAdj}, {"MAIN", -1, inventory::ihtTransfer}, {"DOCK", 1, inventory::ihtTransfer}};
  t->BeginTrans();
  try {
    int written = 0;
    for (const TRow& r : rows) {
      t->Clear();
      t->SetItemCd("RAW");
      t->SetItemLoc(r.loc);
      t->SetTransRef(user);
      t->TransDt = base::Now();
      t->TransType = r.type;
      t->TransQty = r.qty;
      t->TransCost = 4;
      t->Post();
      if (midway && ++written == 2) {
        Say("midway");
        std::this_thread::sleep_for(std::chrono::minutes(2));
        std::_Exit(3);
      }
    }
    t->CommitTrans();
  } catch (...) {
    t->RollbackTrans();
    throw;
  }
}

// Every record lock the data layer could not get (changed meanwhile, still locked, a deadlock) is worth another
// round; a posting batch passes the data layer's message on as its own.
bool IsConflict(const std::exception& e) {
  if (auto* d = dynamic_cast<const db::EDatabaseError*>(&e)) return d->Lock() != db::LockFailure::None;
  return std::string(e.what()).find("another user") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s LOCATION USER ROUNDS|hold [LOCK_TIMEOUT]\n", argv[0]);
    return 2;
  }
  const std::string user = argv[2], mode = argv[3];
  try {
    db::TDatabase database("JOBDATA2");
    database.Location = argv[1];
    // Seconds a change waits for a record another user is changing.
    if (argc == 5) database.Params["LOCK TIMEOUT"] = argv[4];
    database.Open();
    shell::TLoginUtils::SetCurrentUserName(user);
    if (mode == "hold") {
      Round(database, user, true);
      return 3;
    }
    const int rounds = std::stoi(mode);
    for (int i = 1; i <= rounds; ++i) {
      for (int attempt = 0;; ++attempt) {
        try {
          Round(database, user, false);
          break;
        } catch (const std::exception& e) {
          if (!IsConflict(e) || attempt >= 50) throw;
          Say(std::string("conflict: ") + e.what());
        }
      }
      Say("posted " + std::to_string(i));
    }
    Say("done");
    return 0;
  } catch (const std::exception& e) {
    Say(std::string("failed: ") + e.what());
    return 1;
  }
}
