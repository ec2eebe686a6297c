/*
 * Tests that a background read runs its work on another thread and connection and delivers its
 * outcome on the screen's thread. Start takes two functions: the work, which gets a database of
 * its own, and done, which gets the error or null. Delivery happens while messages are processed
 * or inside Wait, so each test decides when done may run. Cancelling, replacing a read or
 * destroying its form must keep done from running.
 */
#include "core/ui/screens/background_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

class BackgroundRead : public testing_support::DbTest {
 protected:
  // Takes the database as an argument so that the same SQL can run on the screen's connection and
  // on the read's own, and the answers be compared.
  static std::string FirstText(db::TDatabase& database, const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&database);
    q.SQL = sql;
    q.Open();
    return q.Fields(0).AsString();
  }

  ui::TForm owner{nullptr};
};

// Firebird numbers each connection, so two different answers prove two connections.
constexpr const char* kConnection = "SELECT CAST(CURRENT_CONNECTION AS VARCHAR(20)) FROM RDB$DATABASE";
// Minutes of work unless stopped.
constexpr const char* kLongStatement =
    "EXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN N = 0; WHILE (N < 4000000000) DO N = N + 1; SUSPEND; END";

TEST_F(BackgroundRead, ReadsOnAConnectionAndThreadOfItsOwnAndHandsTheResultToTheScreensThread) {
  // The row is written through the screen's connection and must be visible to the read's own one.
  Company().Execute("CREATE TABLE COUNTED (N INTEGER)");
  Company().Execute("INSERT INTO COUNTED (N) VALUES (7)");
  const std::string mine = FirstText(Company(), kConnection);
  std::string theirs, found;
  std::thread::id readOn, doneOn;
  bool done = false;
  TBackgroundRead read;
  read.Start(
      owner, Company(),
      [&](db::TDatabase& database) {
        readOn = std::this_thread::get_id();
        theirs = FirstText(database, kConnection);
        found = FirstText(database, "SELECT N FROM COUNTED");
      },
      [&](std::exception_ptr error) {
        EXPECT_FALSE(error);
        doneOn = std::this_thread::get_id();
        done = true;
      });
  // Still pending however fast the work was: done needs this thread to process messages, and that
  // has not happened yet.
  EXPECT_TRUE(read.Pending());
  testing_support::ProcessMessagesUntil([&] { return done; });
  ASSERT_TRUE(done);
  EXPECT_FALSE(read.Pending());
  EXPECT_NE(readOn, std::this_thread::get_id());
  EXPECT_EQ(doneOn, std::this_thread::get_id());
  // Different connection numbers show that the work did not borrow the screen's connection.
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(found, "7");
}

TEST_F(BackgroundRead, WaitRunsDoneAtOnceWithTheReadsErrorAndTheQueuedDeliveryThenDoesNothing) {
  int calls = 0;
  std::string message;
  TBackgroundRead read;
  read.Start(
      owner, Company(), [&](db::TDatabase& database) { FirstText(database, "SELECT NO_SUCH_COLUMN FROM RDB$DATABASE"); },
      [&](std::exception_ptr error) {
        ++calls;
        try {
          // An exception_ptr gives its text only by being thrown again; a null one must not be
          // rethrown.
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          message = e.what();
        }
      });
  read.Wait();
  EXPECT_EQ(calls, 1);
  EXPECT_NE(message.find("NO_SUCH_COLUMN"), std::string::npos) << message;
  // The delivery queued by the work may still be waiting here; processing it must leave the count
  // at 1.
  ui::Application().ProcessMessages();
  EXPECT_EQ(calls, 1);
}

// A statement of many seconds is stopped where it stands; neither its done nor that of a read started
// before the one that replaced it ever runs.
TEST_F(BackgroundRead, CancelStopsTheRunningStatementAndItsDoneNeverRuns) {
  // Atomic because the work's thread writes them while the test's thread reads them.
  std::atomic<bool> started{false}, interrupted{false};
  bool done = false;
  TBackgroundRead read;
  read.Start(
      owner, Company(),
      [&](db::TDatabase& database) {
        started = true;
        try {
          FirstText(database, kLongStatement);
        } catch (...) {
          interrupted = true;
          throw;
        }
      },
      [&](std::exception_ptr) { done = true; });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The flag is set just before the statement is sent, so this pause gives the statement time to
  // be running when the cancel comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  read.Cancel();
  // Checked straight after Cancel, without waiting: Cancel must not return before the work has
  // ended.
  EXPECT_TRUE(interrupted);
  EXPECT_FALSE(read.Pending());
  ui::Application().ProcessMessages();
  EXPECT_FALSE(done);

  bool first = false, second = false;
  read.Start(owner, Company(), [](db::TDatabase&) {}, [&](std::exception_ptr) { first = true; });
  // The second Start replaces the first read, whose done must stay silent even though its work was
  // empty and may have finished already.
  read.Start(owner, Company(), [](db::TDatabase&) {}, [&](std::exception_ptr) { second = true; });
  testing_support::ProcessMessagesUntil([&] { return second; });
  EXPECT_TRUE(second);
  EXPECT_FALSE(first);
}

// Cancelled between two statements, when nothing runs to be stopped, the read has its next statement stopped.
TEST_F(BackgroundRead, ACancelBetweenTwoStatementsStopsTheNextOne) {
  std::atomic<bool> between{false}, interrupted{false};
  TBackgroundRead read;
  read.Start(
      owner, Company(),
      [&](db::TDatabase& database) {
        FirstText(database, kConnection);
        between = true;
        // Holds the work between its two statements long enough for the cancel to arrive while
        // none is running.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        try {
          FirstText(database, kLongStatement);
        } catch (...) {
          interrupted = true;
          throw;
        }
      },
      [](std::exception_ptr) {});
  while (!between) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  read.Cancel();
  EXPECT_TRUE(interrupted);
}

TEST_F(BackgroundRead, AScreenGoneBeforeTheResultCameNeverHearsOfIt) {
  bool done = false;
  std::atomic<bool> read{false};
  TBackgroundRead background;
  {
    // The form dies at the end of this block while the read object lives on, so a late delivery
    // would have a destroyed owner.
    ui::TForm gone(nullptr);
    background.Start(gone, Company(), [&](db::TDatabase&) { read = true; }, [&](std::exception_ptr) { done = true; });
    while (!read) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives the finished work time to queue its delivery before the form goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ui::Application().ProcessMessages();
  EXPECT_FALSE(done);
}

}  // namespace
