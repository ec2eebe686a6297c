// One user of the scenario's company on the server, as a process of its own with its own connection and login:
//
//   scenario_user LOCATION USER ROUNDS [LOCK_TIMEOUT]
//                                           posts ROUNDS stock rounds on RAW: 3 received at MAIN, then 1 moved
//                                           from MAIN to DOCK, each round one transaction through the stock
//                                           posting object; says "posted N" after each
//   scenario_user LOCATION USER receipts SECONDS JOBNO JOBDETNO=ITEM... [LOCK_TIMEOUT]
//                                           for SECONDS, job receipts of two of the job's lines at once (two
//                                           items, picked and ordered at random), each one job posting of 1 at
//                                           MAIN; at the end says "done N conflicts C slowest MS"
//   scenario_user LOCATION USER mix SECONDS USERNO KINDS [LOCK_TIMEOUT]
//                                           for SECONDS, the month's documents of the kinds named ("all", or a list
//                                           such as "transfer,purchase-receipt") in turn over the shared items of a
//                                           company seeded for it (scenarios/user/document_mix.h); at the end says
//                                           the counts' line "done N conflicts C failures F ..."
//   scenario_user LOCATION USER hold [LOCK_TIMEOUT]
//                                           writes the first two rows of a round, says "midway" and waits to be
//                                           killed (at most two minutes, then leaves without committing)
//
// A conflict the engine reports is said as "conflict: " and the message, rolled back and the round tried again;
// any other failure says "failed: " and the message, and ends with 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>
#include <exception>
#include <string>
#include <thread>

#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/inventory/posting/trxn_job.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "scenarios/user/document_mix.h"
#include "scenarios/user/user_lines.h"

namespace {

using scenarios::IsConflict;
using scenarios::Say;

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

struct TJobLine {
  double jobDetNo;
  std::string item;
};

// One job posting receiving one of each line's item at MAIN, the lines in the order given.
void JobReceipt(db::TDatabase& database, const std::string& user, const std::string& jobNo,
                const std::vector<TJobLine>& lines) {
  ui::TOwned<inventory::TTrxJob> job(ui::Create<inventory::TTrxJob>(nullptr, jobNo, &database, user));
  for (const TJobLine& l : lines) {
    inventory::TTrxJobLnTran* line = job->AddLine(1);
    line->JobDetNo = l.jobDetNo;
    line->RefId = l.item;
    line->IsStock = true;
    line->UNumber = core::GetNextUniqueRefNo(database.DatabaseName);
    line->Unit = "EA";
    line->Description = user;
    inventory::TItemHTran* move = line->AddItemLine();
    move->Qty = 1;
    move->CharQty = 1;
    move->Cost = 4;
    move->Location = "MAIN";
    move->TransType = inventory::ihtJobRec;
    move->Reference = user;
  }
  job->Post();
}

// Job receipts of two lines at a time for the given seconds; every conflict rolled back and tried again.
int PostReceipts(db::TDatabase& database, const std::string& user, double seconds, const std::string& jobNo,
                 const std::vector<TJobLine>& lines) {
  std::mt19937 random(std::random_device{}());
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long posted = 0, conflicts = 0;
  double slowest = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::vector<TJobLine> two = lines;
    std::shuffle(two.begin(), two.end(), random);
    two.resize(std::min<size_t>(2, two.size()));
    const auto started = std::chrono::steady_clock::now();
    for (int attempt = 0;; ++attempt) {
      try {
        JobReceipt(database, user, jobNo, two);
        break;
      } catch (const std::exception& e) {
        if (!IsConflict(e) || attempt >= 50) throw;
        ++conflicts;
        Say(std::string("conflict: ") + e.what());
      }
    }
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    ++posted;
  }
  Say("done " + std::to_string(posted) + " conflicts " + std::to_string(conflicts) + " slowest " +
      std::to_string(static_cast<long>(slowest)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 3 ? argv[3] : "";
  std::vector<TJobLine> lines;
  int timeoutArg = 4;
  std::vector<scenarios::TMixKind> kinds;
  if (mode == "mix") timeoutArg = 7;
  if (mode == "receipts") {
    for (timeoutArg = 6; timeoutArg < argc; ++timeoutArg) {
      const std::string arg = argv[timeoutArg];
      const size_t eq = arg.find('=');
      if (eq == std::string::npos) break;
      lines.push_back({std::stod(arg.substr(0, eq)), arg.substr(eq + 1)});
    }
  }
  if (argc < 4 || argc > timeoutArg + 1 || (mode == "receipts" && lines.size() < 2) || (mode == "mix" && (argc < 7 || !scenarios::ReadMixKinds(argv[6], kinds)))) {
    std::fprintf(stderr,
                 "usage: %s LOCATION USER ROUNDS|hold|receipts SECONDS JOBNO JOBDETNO=ITEM...|mix SECONDS USERNO "
                 "KINDS [LOCK_TIMEOUT]\n",
                 argv[0]);
    return 2;
  }
  const std::string user = argv[2];
  try {
    db::TDatabase database("JOBDATA2");
    database.Location = argv[1];
    // Seconds a change waits for a record another user is changing.
    if (argc == timeoutArg + 1) database.Params["LOCK TIMEOUT"] = argv[timeoutArg];
    database.Open();
    shell::TLoginUtils::SetCurrentUserName(user);
    if (mode == "mix") {
      scenarios::PostMix(database, user, std::stoi(argv[5]), std::stod(argv[4]), kinds);
      return 0;
    }
    if (mode == "receipts") return PostReceipts(database, user, std::stod(argv[4]), argv[5], lines);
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
