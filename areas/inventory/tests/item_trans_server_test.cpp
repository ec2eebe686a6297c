// Two users posting to one item through the Firebird server: the second post waits for the first user's lock
// of the item, or fails with the lock conflict, and the item's quantity on hand stays the ledger sum.
//
// Needs a running server: BRUL_TEST_SERVER=host/port and BRUL_DB_USER / BRUL_DB_PASSWORD (bash scripts/test.sh
// starts a private one on 127.0.0.1 and sets them). Without them the test skips.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "areas/inventory/posting/item_trans_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace inventory;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class ItemTransServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* server = std::getenv("BRUL_TEST_SERVER");
    if (!server || !*server) GTEST_SKIP() << "No Firebird server for this run (BRUL_TEST_SERVER)";
    db::ServerCredentials c = db::InstallationCredentials();
    if (c.user.empty() || c.password.empty()) GTEST_SKIP() << "No server user and password (BRUL_DB_USER)";
    folder_ = testing_support::MakeTempFolder("brul-inventory-server");
    fs::permissions(folder_, fs::perms::all);  // the server may run as a user of its own
    const std::string path = folder_ + "/company.fdb";
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / "company.fdb", path);
    fs::permissions(path, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    location_ = std::string(server) + ":" + path;
    core::FreeDecimalSettings();
  }
  void TearDown() override {
    core::FreeDecimalSettings();
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::unique_ptr<db::TDatabase> Connect(const std::string& name, int lockTimeout) {
    auto d = std::make_unique<db::TDatabase>(name);
    d->Location = location_;
    d->Params["LOCK TIMEOUT"] = std::to_string(lockTimeout);
    d->Open();
    return d;
  }
  static double Scalar(db::TDatabase& d, const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&d);
    q.DatabaseName = d.DatabaseName;
    q.SQL = sql;
    q.Open();
    return q.Fields(0).AsFloat();
  }
  static ui::TOwned<TItemTransObj> Trans(db::TDatabase& d, double qty) {
    ui::TOwned<TItemTransObj> t(ui::Create<TItemTransObj>(nullptr, &d));
    t->SetItemCd("BOLT");
    t->SetItemLoc("MAIN");
    t->TransDt = base::EncodeDate(2026, 3, 14);
    t->TransQty = qty;
    t->TransCost = 2;
    return t;
  }

  std::string folder_, location_;
};

struct Outcome {
  bool ok = false;
  db::LockFailure lock = db::LockFailure::None;
  std::string message;
};

Outcome Attempt(TItemTransObj& t) {
  Outcome o;
  try {
    t.Post();
    o.ok = true;
  } catch (const db::EDatabaseError& e) {
    o.lock = e.Lock();
    o.message = e.what();
  }
  return o;
}

TEST_F(ItemTransServerTest, TwoUsersPostingOneItemKeepItsQuantityTheLedgerSum) {
  for (int secondTimeout : {10, 0}) {
    SCOPED_TRACE("lock timeout of the second user " + std::to_string(secondTimeout));
    // The first user is the program's company database; the second another program on the same database.
    auto first = Connect("JOBDATA2", 10), second = Connect("SECOND", secondTimeout);
    first->Execute("DELETE FROM ITEMH");
    first->Execute("DELETE FROM ITEM");
    first->Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND) VALUES ('BOLT', 'Bolt', 10)");
    first->Execute("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY) VALUES (1, 'BOLT', 'MAIN', 'BEGBAL', 10)");
    core::GetDecimalSettings();  // read once, before the second user's thread needs it

    auto receipt = Trans(*first, 5), issue = Trans(*second, -3);
    // The second post stops once its ledger row is written, until the first user has committed: a post that
    // read the ledger sum while the first was still open would now write an item quantity the sum disagrees with.
    std::promise<void> inserted, committed;
    std::shared_future<void> firstCommitted = committed.get_future().share();
    bool paused = false;
    issue->OnAddLogEntry = [&](ui::TComponent*, const std::string& line, base::TStringList&) {
      if (paused || line.rfind("An Item History record", 0) != 0) return;
      paused = true;
      inserted.set_value();
      firstCommitted.wait_for(30s);
    };
    std::future<void> secondInserted = inserted.get_future();
    first->StartTransaction();
    receipt->Post();
    second->StartTransaction();
    auto waiting = std::async(std::launch::async, [&] { return Attempt(*issue); });
    for (int i = 0; i < 50; ++i)
      if (secondInserted.wait_for(20ms) == std::future_status::ready ||
          waiting.wait_for(0ms) == std::future_status::ready)
        break;
    EXPECT_NE(secondInserted.wait_for(0ms), std::future_status::ready)
        << "the second post wrote its ledger row while the first was open";
    if (secondTimeout > 0) {
      EXPECT_EQ(waiting.wait_for(0ms), std::future_status::timeout) << "the second post did not wait";
    }
    first->Commit();
    committed.set_value();
    ASSERT_EQ(waiting.wait_for(30s), std::future_status::ready);
    Outcome o = waiting.get();
    if (!o.ok) {
      // Told to read again: the first user's change came first. Nothing of the second post was written.
      EXPECT_TRUE(o.lock == db::LockFailure::UpdateConflict || o.lock == db::LockFailure::Locked) << o.message;
      EXPECT_NE(o.message.find(o.lock == db::LockFailure::Locked ? "is locked by another user's unfinished change"
                                                                  : "read the record again"),
                std::string::npos)
          << o.message;
      second->Rollback();
      second->StartTransaction();
      issue->Post();
    }
    second->Commit();
    EXPECT_EQ(issue->CalcedQtyOH(), 12);
    EXPECT_EQ(Scalar(*first, "SELECT SUM(QTY) FROM ITEMH WHERE ITEMCODE = 'BOLT'"), 12);
    EXPECT_EQ(Scalar(*first, "SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'"), 12);
    EXPECT_EQ(Scalar(*second, "SELECT MAX(QTYONHAND) FROM ITEMH WHERE ITEMCODE = 'BOLT'"), 15);
    EXPECT_EQ(Scalar(*second, "SELECT COUNT(*) FROM ITEMH WHERE ITEMCODE = 'BOLT' AND QTYONHAND = 12"), 1);
    core::FreeDecimalSettings();
  }
}

}  // namespace
