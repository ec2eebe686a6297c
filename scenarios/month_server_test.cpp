// The stock road by two users at once on the Firebird server, each a process with its own connection and login,
// working the same item; and a user killed in the middle of a posting.
//
// These need the server the test command starts (BRUL_TEST_SERVER=host/port, BRUL_DB_USER, BRUL_DB_PASSWORD);
// without it they skip.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/tests/helper_process.h"
#include "scenarios/user/document_mix.h"
#include "testing/db_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_SCENARIO_USER;

using testing_support::HelperProcess;

namespace {

// What one user's process said: its conflicts, and whether it finished.
struct TUserRun {
  std::vector<std::string> conflicts;
  std::string last;
  bool done = false;
};

class MonthServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* server = std::getenv("BRUL_TEST_SERVER");
    if (!server || !*server) GTEST_SKIP() << "No Firebird server for this run (bash scripts/test.sh starts one)";
    const db::ServerCredentials c = db::InstallationCredentials();
    if (c.user.empty() || c.password.empty()) GTEST_SKIP() << "The server's user and password are not set";
    dbs_ = std::make_unique<testing_support::TempDatabases>(server);
    location_ = dbs_->CompanyLocation();
    books_ = &dbs_->Company();
    for (const char* loc : {"MAIN", "DOCK"})
      books_->Execute("INSERT INTO LOCATIONS (LOCID) VALUES (?)", {base::Variant(std::string(loc))});
    books_->Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, AVGCOST, COST) VALUES ('RAW', "
                    "'Bought part', 'EA', 'MAIN', 4, 4)");
  }
  void TearDown() override { dbs_.reset(); }

  std::unique_ptr<HelperProcess> StartUser(const std::string& user, const std::string& rounds,
                                           const std::string& lockTimeout = "10") {
    HelperProcess::Options options;
    options.program = BRUL_SCENARIO_USER;
    return std::make_unique<HelperProcess>(std::vector<std::string>{location_, user, rounds, lockTimeout}, options);
  }
  // `users` processes posting the documents of `kinds` for the seconds on the seeded company; each one's counts,
  // having checked that it ended well and said no deadlock, no wait out of the lock timeout and no error.
  std::vector<scenarios::TMixCounts> RunMix(int users, double seconds, const std::string& kinds,
                                            const std::string& lockTimeout) {
    std::vector<std::unique_ptr<HelperProcess>> processes;
    for (int u = 0; u < users; ++u) {
      HelperProcess::Options options;
      options.program = BRUL_SCENARIO_USER;
      processes.push_back(std::make_unique<HelperProcess>(
          std::vector<std::string>{location_, "U" + std::to_string(u), "mix", std::to_string(seconds),
                                   std::to_string(u), kinds, lockTimeout},
          options));
    }
    std::vector<std::string> ends(users);
    std::vector<std::vector<std::string>> said(users);
    std::vector<std::thread> followers;
    for (int u = 0; u < users; ++u)
      followers.emplace_back([&, u] {
        for (int guard = 0; guard < 1000000; ++guard) {
          const std::string line = processes[u]->ReadLine(std::chrono::seconds(120));
          if (line.empty() || line.rfind("done ", 0) == 0 || line.rfind("failed: ", 0) == 0) {
            ends[u] = line;
            break;
          }
          said[u].push_back(line);
        }
      });
    for (auto& f : followers) f.join();
    std::vector<scenarios::TMixCounts> counts(users);
    for (int u = 0; u < users; ++u) {
      SCOPED_TRACE("user U" + std::to_string(u));
      EXPECT_TRUE(counts[u].Read(ends[u])) << ends[u];
      EXPECT_EQ(processes[u]->Wait(), 0);
      for (const std::string& line : said[u]) {
        EXPECT_EQ(line.find("Deadlock"), std::string::npos) << line;
        EXPECT_EQ(line.find("after waiting the lock timeout"), std::string::npos) << line;
        EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << line;
      }
      EXPECT_EQ(counts[u].failures, 0);
    }
    return counts;
  }
  // Reads the user's lines to its end.
  static TUserRun Follow(HelperProcess& p) {
    TUserRun run;
    for (int guard = 0; guard < 10000; ++guard) {
      const std::string line = p.ReadLine(std::chrono::seconds(120));
      if (line.empty()) break;
      run.last = line;
      if (line.rfind("conflict: ", 0) == 0) run.conflicts.push_back(line.substr(10));
      if (line == "done") {
        run.done = true;
        break;
      }
      if (line.rfind("failed: ", 0) == 0) break;
    }
    return run;
  }
  // Read in a transaction of its own, so that every commit of the users shows.
  double Number(const std::string& sql) {
    books_->Close();
    books_->Open();
    db::TQuery q;
    q.SetDatabase(books_);
    q.SQL = sql;
    q.Open();
    const double v = q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
    q.Close();
    return v;
  }
  // The stock's books: on hand is the ledger's sum, and each location and user holds what its rounds posted.
  void CheckStock(double rounds, const std::vector<std::string>& users) {
    EXPECT_EQ(Number("select count(*) from ITEMH"), rounds * 3);
    EXPECT_EQ(Number("select coalesce(sum(QTY), 0) from ITEMH where ITEMLOC = 'MAIN'"), rounds * 2);
    EXPECT_EQ(Number("select coalesce(sum(QTY), 0) from ITEMH where ITEMLOC = 'DOCK'"), rounds);
    EXPECT_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'RAW'"), rounds * 3);
    EXPECT_EQ(Number("select count(*) from ITEM I where coalesce(I.QTYONHAND, 0) <> (select coalesce(sum(H.QTY), 0) "
                     "from ITEMH H where H.ITEMCODE = I.ITEMCODE)"),
              0);
    double perUser = 0;
    for (const std::string& u : users) perUser += Number("select count(*) from ITEMH where REFERENCE = '" + u + "'");
    EXPECT_EQ(perUser, rounds * 3) << "a user's rows were lost or doubled";
  }
  static void ExpectClear(const TUserRun& run) {
    for (const std::string& c : run.conflicts)
      EXPECT_NE(c.find("another user"), std::string::npos) << "a conflict reached the user unexplained: " << c;
  }

  std::unique_ptr<testing_support::TempDatabases> dbs_;
  std::string location_;
  db::TDatabase* books_ = nullptr;
};

TEST_F(MonthServerTest, TwoUsersPostingTheSameItemAtOnceLoseAndDoubleNothing) {
  const int rounds = 12;
  auto ann = StartUser("ANN", std::to_string(rounds));
  auto bob = StartUser("BOB", std::to_string(rounds));
  ASSERT_TRUE(ann->Started() && bob->Started());
  TUserRun annRun, bobRun;
  std::thread follow([&] { annRun = Follow(*ann); });
  bobRun = Follow(*bob);
  follow.join();
  EXPECT_TRUE(annRun.done) << annRun.last;
  EXPECT_TRUE(bobRun.done) << bobRun.last;
  EXPECT_EQ(ann->Wait(), 0);
  EXPECT_EQ(bob->Wait(), 0);
  ExpectClear(annRun);
  ExpectClear(bobRun);
  CheckStock(2 * rounds, {"ANN", "BOB"});
}

TEST_F(MonthServerTest, AUserKilledInTheMiddleOfAPostingLeavesNothingHalfWritten) {
  auto carl = StartUser("CARL", "hold");
  ASSERT_TRUE(carl->Started());
  ASSERT_EQ(carl->ReadLine(std::chrono::seconds(60)), "midway");
  const int rounds = 4;
  // BOB waits a second at most for a locked record: he meets CARL's unfinished rows, is told so and tries again
  // until CARL dies before committing them.
  auto bob = StartUser("BOB", std::to_string(rounds), "1");
  ASSERT_TRUE(bob->Started());
  const std::string first = bob->ReadLine(std::chrono::seconds(60));
  EXPECT_EQ(first.rfind("conflict: ", 0), 0u) << first;
  EXPECT_NE(first.find("another user's unfinished change"), std::string::npos) << first;
  EXPECT_TRUE(carl->Stop(SIGKILL));
  const TUserRun bobRun = Follow(*bob);
  EXPECT_TRUE(bobRun.done) << bobRun.last;
  EXPECT_EQ(bob->Wait(), 0);
  ExpectClear(bobRun);
  EXPECT_EQ(Number("select count(*) from ITEMH where REFERENCE = 'CARL'"), 0) << "the killed posting left rows";
  CheckStock(rounds, {"BOB"});
}

// Twenty users each receiving two items at once on their own job, first all over the same four items in any
// order, then each on items of his own: the postings over shared items queue on the item rows in one order, so
// none deadlocks, fails or stalls. Their pace against the users who share nothing depends on the machine's load,
// so it is printed, not asserted.
TEST_F(MonthServerTest, TwentyUsersReceivingSharedItemsInAnyOrderNeitherDeadlockNorStall) {
  constexpr int Users = 20;
  constexpr double Seconds = 30;
  const std::vector<std::string> shared = {"SH1", "SH2", "SH3", "SH4"};
  auto addItem = [&](const std::string& code) {
    books_->Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, AVGCOST, COST) VALUES (?, 'Made part', "
                    "'EA', 'MAIN', 4, 4)",
                    {base::Variant(code)});
  };
  for (const std::string& code : shared) addItem(code);
  // Each user's job: lines 1..4 make the shared items, lines 5 and 6 two items of his own.
  auto lineNo = [](int user, int line) { return 1000 + user * 10 + line; };
  for (int u = 0; u < Users; ++u) {
    const std::string job = "JU" + std::to_string(u);
    books_->Execute("INSERT INTO JOBS (JOBNO) VALUES (?)", {base::Variant(job)});
    std::vector<std::string> refs = shared;
    for (const char* own : {"A", "B"}) {
      refs.push_back("OWN" + std::to_string(u) + own);
      addItem(refs.back());
    }
    for (int k = 0; k < 6; ++k)
      books_->Execute("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, INOUT) VALUES (?, ?, ?, 'Output')",
                      {base::Variant(lineNo(u, k + 1)), base::Variant(job), base::Variant(refs[k])});
  }

  struct TPhase {
    long posted = 0, leastPosted = 0, conflicts = 0, slowestMs = 0;
  };
  auto run = [&](bool sharedItems) {
    std::vector<std::unique_ptr<HelperProcess>> users;
    for (int u = 0; u < Users; ++u) {
      std::vector<std::string> args = {location_, "U" + std::to_string(u), "receipts", std::to_string(Seconds),
                                       "JU" + std::to_string(u)};
      for (int k = sharedItems ? 1 : 5; k <= (sharedItems ? 4 : 6); ++k)
        args.push_back(std::to_string(lineNo(u, k)) + "=" + (k <= 4 ? shared[k - 1] : "OWN" + std::to_string(u) +
                                                                                       (k == 5 ? "A" : "B")));
      HelperProcess::Options options;
      options.program = BRUL_SCENARIO_USER;
      users.push_back(std::make_unique<HelperProcess>(args, options));
    }
    std::vector<std::string> ends(Users);
    std::vector<std::vector<std::string>> conflicts(Users);
    std::vector<std::thread> followers;
    for (int u = 0; u < Users; ++u)
      followers.emplace_back([&, u] {
        for (int guard = 0; guard < 1000000; ++guard) {
          const std::string line = users[u]->ReadLine(std::chrono::seconds(120));
          if (line.rfind("conflict: ", 0) == 0) {
            conflicts[u].push_back(line.substr(10));
          } else if (line.empty() || line.rfind("done ", 0) == 0 || line.rfind("failed: ", 0) == 0) {
            ends[u] = line;
            break;
          } else if (!conflicts[u].empty()) {
            conflicts[u].back() += "\n" + line;  // the server's own text, on the lines after the message
          }
        }
      });
    for (auto& f : followers) f.join();
    TPhase phase;
    for (int u = 0; u < Users; ++u) {
      SCOPED_TRACE("user U" + std::to_string(u) + (sharedItems ? " on shared items" : " on his own items"));
      long posted = 0, conflictCount = 0, slowest = 0;
      EXPECT_EQ(std::sscanf(ends[u].c_str(), "done %ld conflicts %ld slowest %ld", &posted, &conflictCount, &slowest),
                3)
          << ends[u];
      EXPECT_EQ(users[u]->Wait(), 0);
      for (const std::string& c : conflicts[u]) {
        EXPECT_EQ(c.find("Deadlock"), std::string::npos) << c;
        EXPECT_NE(c.find("another user"), std::string::npos) << "a conflict reached the user unexplained: " << c;
      }
      phase.posted += posted;
      phase.leastPosted = u == 0 ? posted : std::min(phase.leastPosted, posted);
      phase.conflicts += conflictCount;
      phase.slowestMs = std::max(phase.slowestMs, slowest);
    }
    return phase;
  };
  const TPhase together = run(true), apart = run(false);
  std::printf("shared items: %ld documents (%.1f/s), %ld conflicts retried, slowest %ld ms; own items: %ld documents "
              "(%.1f/s), %ld conflicts, slowest %ld ms\n",
              together.posted, together.posted / Seconds, together.conflicts, together.slowestMs, apart.posted,
              apart.posted / Seconds, apart.conflicts, apart.slowestMs);
  EXPECT_GT(together.posted, 0);
  EXPECT_GE(together.leastPosted, 1) << "a user of shared items stalled";
  std::printf("shared against own items: %.2f of the pace\n",
              apart.posted > 0 ? static_cast<double>(together.posted) / static_cast<double>(apart.posted) : 0.0);

  // The books: every document whole and once, on hand as the ledger says, each job line as received.
  const double documents = static_cast<double>(together.posted + apart.posted);
  EXPECT_EQ(Number("select count(*) from JOB_ISSUES"), documents);
  EXPECT_EQ(Number("select count(*) from ITEMH"), 2 * documents);
  EXPECT_EQ(Number("select count(*) from DETLENTR"), 2 * documents);
  EXPECT_EQ(Number("select count(*) from ITEM I where coalesce(I.QTYONHAND, 0) <> (select coalesce(sum(H.QTY), 0) "
                   "from ITEMH H where H.ITEMCODE = I.ITEMCODE)"),
            0);
  EXPECT_EQ(Number("select count(*) from JOBDETL D where coalesce(D.ACTQTY, 0) <> (select count(*) from DETLENTR E "
                   "where E.JOBDETNO = D.JOBDETNO)"),
            0);
  EXPECT_EQ(Number("select count(*) from (select UNIQFORREC from ITEMH group by UNIQFORREC having count(*) <> 1)"), 0)
      << "a job line's receipt was doubled";
}

// Ten users moving two shared items at once from MAIN to DOCK and receiving two lines of their purchase orders, the
// items taken in any order: the stock-movement lists and the receipt's batch tree lock the items in one order, so
// no user deadlocks, waits out the lock timeout or fails, and the books hold. With a timed wait the server does
// not look for deadlocks, so a deadlock here would show as a document waiting the whole lock timeout.
TEST_F(MonthServerTest, TenUsersTransferringAndReceivingSharedItemsInAnyOrderNeitherDeadlockNorFail) {
  constexpr int Users = 10;
  constexpr double Seconds = 15;
  const std::string lockTimeout = "10";
  books_->Execute("DELETE FROM ITEM");
  books_->Execute("DELETE FROM LOCATIONS");
  scenarios::SeedMixCompany(*books_, Users);

  scenarios::TMixCounts total;
  const std::vector<scenarios::TMixCounts> counts = RunMix(Users, Seconds, "transfer,purchase-receipt", lockTimeout);
  for (size_t u = 0; u < counts.size(); ++u) {
    SCOPED_TRACE("user U" + std::to_string(u));
    EXPECT_GE(counts[u].posted[static_cast<int>(scenarios::TMixKind::Transfer)], 1) << "a user's transfers stalled";
    EXPECT_GE(counts[u].posted[static_cast<int>(scenarios::TMixKind::PurchaseReceipt)], 1)
        << "a user's receipts stalled";
    EXPECT_LT(counts[u].slowestMs, 1000 * std::stol(lockTimeout)) << "a document waited out the lock timeout";
    total.Add(counts[u]);
  }
  std::printf("%ld transfers and %ld purchase receipts by %d users in %.0f s, %ld conflicts retried, slowest %ld ms\n",
              total.posted[static_cast<int>(scenarios::TMixKind::Transfer)],
              total.posted[static_cast<int>(scenarios::TMixKind::PurchaseReceipt)], Users, Seconds, total.conflicts,
              total.slowestMs);
  books_->Close();
  books_->Open();
  for (const std::string& fault : scenarios::MixFaults(*books_, total)) ADD_FAILURE() << fault;
}

// Five users pick the one shared order and ship it, over and over: a pick of one user comes between the reading and
// the writing of another's shipment, and all draw the order's shipment numbers. Each shipment ships what it wrote,
// so every line has shipped what its shipments' lines hold, and no user is told of another's number.
TEST_F(MonthServerTest, FiveUsersPickingAndShippingOneOrderShipWhatTheirShipmentsHold) {
  constexpr int Users = 5;
  books_->Execute("DELETE FROM ITEM");
  books_->Execute("DELETE FROM LOCATIONS");
  scenarios::SeedMixCompany(*books_, Users);
  scenarios::TMixCounts total;
  for (const scenarios::TMixCounts& c : RunMix(Users, 5, "shipment", "10")) total.Add(c);
  EXPECT_GE(total.posted[static_cast<int>(scenarios::TMixKind::Shipment)], Users);
  books_->Close();
  books_->Open();
  for (const std::string& fault : scenarios::MixFaults(*books_, total)) ADD_FAILURE() << fault;
  EXPECT_GT(Number("select count(*) from SHIPMASTER"), 1);
}

}  // namespace
