/*
 * Drives whole MRP sessions against a test database and then reads MRPBATCH, MRPLEVEL and MRPPLAN
 * back with plain SQL, so the engine's answers are checked against what it stored. A session
 * passes through level statuses 0 (CTO), 1 (Net Demand, one level row for each BOM level) and 2
 * (PO), and its batch ends as 3 when finished or 4 when closed. CreateSession and ConvertLevel
 * move on through levels that have nothing left to convert, so one call can run to the end and
 * hand back Id -1. Triggers on MRPLEVEL play the failing level or supply plan lines, and must
 * exist before the engine call.
 */
#include "areas/mrp/engine/mrp_obj.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "areas/mrp/mrp_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/mrp/mrp_facts.h"

using namespace mrp;

namespace {

class MRPObjTest : public jobs_test::JobsDbTest {
 protected:
  // The base fixture comes first, then the user number. 42 is what the batch and level rows must
  // carry as their user, and it can't be confused with the 0 that TearDown restores.
  void SetUp() override {
    JobsDbTest::SetUp();
    shell::TLoginUtils::SetCurrentUserNum(42);
  }
  // The user number is set through a static call and so would outlive this fixture; it goes back
  // to 0 before the base fixture closes.
  void TearDown() override {
    shell::TLoginUtils::SetCurrentUserNum(0);
    JobsDbTest::TearDown();
  }
  // Inserts a manufactured item (MORP 'M'). The values are bound in column order, so makeToOrder
  // comes before bomLevel, the reverse of the parameter order.
  void MadeItem(const std::string& code, int bomLevel, const std::string& makeToOrder = "F") {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, MAKETOORDER, ITEM_MAXBOMLEVEL) VALUES (?, 'x', 'M', ?, ?)",
         {code, makeToOrder, bomLevel});
  }
  // The session's levels in the order written: status/level/finished.
  std::string Levels(double batch) {
    // Each level becomes one token that also carries the generating and the converting user, with
    // "-" for a NULL level. Net Demand level 0, finished by user 42, reads "1/0/done/42/42 "; the
    // trailing space belongs to each token, so expected strings end with one.
    db::TQuery q;
    q.SQL = "SELECT MRPLEVEL_STATUS, MRPLEVEL_LEVEL, MRPLEVEL_FINISH, MRPLEVEL_GENUSERID, MRPLEVEL_CONVUSERID "
            "FROM MRPLEVEL WHERE MRPLEVEL_BATCHID = :P1 ORDER BY MRPLEVEL_ID";
    q.ParamByName("P1").SetAsFloat(batch);
    q.Open();
    std::string text;
    for (; !q.Eof(); q.Next()) {
      text += q.Fields(0).AsString() + "/" + (q.Fields(1).IsNull() ? "-" : q.Fields(1).AsString()) + "/" +
              (q.Fields(2).IsNull() ? "open" : "done") + "/" + q.Fields(3).AsString() + "/" + q.Fields(4).AsString() +
              " ";
    }
    q.Close();
    return text;
  }
};

// No plan lines are generated here, so each level is finished as soon as it is written and a
// single CreateSession call goes through all four: CTO, Net Demand 0, Net Demand 1 and PO.
TEST_F(MRPObjTest, WithEveryLevelEmptyASessionRunsToItsFinish) {
  MadeItem("TOP", 0);
  MadeItem("SUB", 1);
  MadeItem("CUSTOM", 3, "T");  // made to order: planned on the CTO level only
  TMRPObj obj;
  // CUSTOM sits at level 3 but is made to order, so the deepest Net Demand level is SUB's 1. If it
  // were counted, Levels below would show 1/2 and 1/3 as well.
  EXPECT_EQ(obj.MaxBOMLevelMfg(), 1);
  TMRPSessionRec session;
  std::vector<std::string> captions;
  obj.CreateSession(session, [&](int, int, const std::string& caption, int) { captions.push_back(caption); });
  // The session is already over when CreateSession returns, so the record holds no session; the
  // batch id has to be read from the table.
  EXPECT_EQ(session.Id, -1);
  EXPECT_EQ(captions.front(), "Creating Batch...");
  const double batch = Number("SELECT MAX(MRPBATCH_ID) FROM MRPBATCH");
  // One string holds status, level, finish, user and interval. COALESCE turns the NULL level into
  // -1, because a NULL would make the whole concatenation NULL. The interval is 0 as no earlier
  // session has finished.
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS || '/' || COALESCE(MRPBATCH_CURRLEVEL, -1) || '/' || "
                 "IIF(MRPBATCH_FINISH IS NULL, 'open', 'done') || '/' || CAST(MRPBATCH_USERID AS INTEGER) || '/' || CAST(MRPBATCH_INTERVAL AS INTEGER) "
                 "FROM MRPBATCH"),
            "3/-1/done/42/0");
  EXPECT_EQ(Levels(batch), "0/-/done/42/42 1/0/done/42/42 1/1/done/42/42 2/-/done/42/42 ");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN"), 0);
  // Finished sessions are not in progress; the last one is found.
  TMRPSessionRec current;
  // The preset 2 has to survive the call: when nothing is in progress only Id tells so, and Status
  // keeps its old value. Callers must test Id.
  current.Status = 2;
  obj.GetCurrentSession(current);
  EXPECT_EQ(current.Id, -1);
  EXPECT_EQ(current.Status, 2);
  TMRPSessionRec last;
  obj.GetLastSession(last);
  EXPECT_EQ(last.Id, batch);
  EXPECT_EQ(last.Status, 3);
  EXPECT_EQ(last.Level, 0);  // a NULL level reads as 0
  EXPECT_GT(last.Finish.value, 0);
}

// The one manufactured item is made to order, so there is no BOM level to plan. MaxBOMLevelMfg
// answers -1, and the session steps from status 0 to 2 without writing a row of status 1.
TEST_F(MRPObjTest, WithoutManufacturedItemsTheSessionGoesFromCTOToPO) {
  MadeItem("CUSTOM", 2, "T");
  TMRPObj obj;
  EXPECT_EQ(obj.MaxBOMLevelMfg(), -1);
  TMRPSessionRec session;
  obj.CreateSession(session);
  EXPECT_EQ(Levels(Number("SELECT MAX(MRPBATCH_ID) FROM MRPBATCH")), "0/-/done/42/42 2/-/done/42/42 ");
}

// There are no items, so the PO level comes right after CTO. The trigger refuses its insert when
// the batch and the CTO level have already been written, which makes this a test of undoing
// earlier work.
TEST_F(MRPObjTest, AFailingLevelLeavesNoSessionAndReportsTheChain) {
  Exec("CREATE EXCEPTION E_NO_PO 'no purchase level today'");
  Exec("CREATE TRIGGER MRPLEVEL_NO_PO FOR MRPLEVEL BEFORE INSERT AS BEGIN "
       "IF (NEW.MRPLEVEL_STATUS = 2) THEN EXCEPTION E_NO_PO; END");
  TMRPObj obj;
  TMRPSessionRec session;
  try {
    obj.CreateSession(session);
    ADD_FAILURE() << "created";
  } catch (const core::EVyxError& e) {
    const std::string text = e.what();
    // rfind from position 0 is a prefix test: each layer puts its own message in front, the
    // outermost first. The level message and the database text come further on, so find looks for
    // them anywhere.
    EXPECT_EQ(text.rfind("An error occurred while creating the MRP session.\r\n"
                         "An error occurred in GenerateNextLevel.\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("An error occurred while creating the MRP Level.\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("no purchase level today"), std::string::npos) << text;
  }
  // Batch and levels are written in one transaction, so a failure at the last level also takes
  // away the batch row and the CTO level that succeeded before it.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPBATCH"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPLEVEL"), 0);
  EXPECT_FALSE(obj.Transaction().Started());
}

// A trigger gives the Net Demand level one line for TOP, with a NULL supplier and job type MAKE,
// and the guards are then asked about values that match it and values that don't.
TEST_F(MRPObjTest, TheGuardsAnswerFromTheLinesOfTheCurrentLevel) {
  MadeItem("TOP", 0);
  // Plan lines appear on the Net Demand level 0 as soon as it is written.
  Exec("CREATE TRIGGER MRPLEVEL_LINE FOR MRPLEVEL AFTER INSERT AS BEGIN "
       "IF (NEW.MRPLEVEL_STATUS = 1) THEN INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, "
       "MRPPLAN_SUPPLIER, MRPPLAN_JOBTYPE) VALUES (GEN_ID(NEXTUNIID, 1), NEW.MRPLEVEL_ID, 'TOP', NULL, 'MAKE'); END");
  TMRPObj obj;
  TMRPSessionRec session;
  obj.CreateSession(session);
  // The stand-in generator reports no line, so the level is converted all the same; the session is over.
  EXPECT_EQ(session.Id, -1);
  // A session in progress, set by hand at the Net Demand level 0, answers the guards from its lines.
  Exec("UPDATE MRPBATCH SET MRPBATCH_CURRSTATUS = 1, MRPBATCH_CURRLEVEL = 0, MRPBATCH_FINISH = NULL");
  TMRPSessionRec current;
  // 7 is a marker: a session that is found must overwrite it with the batch's own user, 42.
  current.UserId = 7;
  obj.GetCurrentSession(current);
  ASSERT_NE(current.Id, -1);
  EXPECT_EQ(current.UserId, 42);
  EXPECT_EQ(current.Status, 1);
  const double level = obj.CurrentLevel(current);
  ASSERT_NE(level, -1);
  EXPECT_TRUE(obj.IsItemInLevel("TOP", level));
  EXPECT_FALSE(obj.IsItemInLevel("SUB", level));
  EXPECT_FALSE(obj.IsSupplierInLevel("", level));  // a NULL supplier matches nobody
  EXPECT_TRUE(obj.IsJobTypeInLevel("MAKE", level));
  EXPECT_FALSE(obj.IsMfgrInLevel("ACME", level));
  // The same item under another level id gives false, so the guard filters on the level and not on
  // the item alone.
  EXPECT_FALSE(obj.IsItemInLevel("TOP", level + 1000));
  EXPECT_TRUE(obj.HasCurrentDemand(current, ""));
  // The level's single line has no supplier, so there is no demand to convert for a named one.
  EXPECT_FALSE(obj.HasCurrentDemand(current, "ACME"));
  // Closing keeps the rows, with status 4 and no level.
  obj.CloseSession(current);
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS || '/' || COALESCE(MRPBATCH_CURRLEVEL, -1) FROM MRPBATCH"), "4/-1");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN"), 1);
}

// The areas below ask through the core hooks; MRP answers them from the session in progress.
TEST_F(MRPObjTest, TheAreasBelowLearnOfTheSessionInProgressThroughTheHooks) {
  // Connects the core hooks to the engine. core::TMRPObj and core::TMRPSessionRec are separate
  // types from the mrp ones used unqualified here, and their record has batchId and levelId.
  InstallMrpFacts();
  core::TMRPSessionRec none;
  core::TMRPObj().GetCurrentSession(none);
  EXPECT_EQ(none.batchId, -1);
  EXPECT_FALSE(core::SupplierInActiveMRPLevel("ACME"));

  MadeItem("TOP", 0);
  Exec("CREATE TRIGGER MRPLEVEL_LINE FOR MRPLEVEL AFTER INSERT AS BEGIN "
       "IF (NEW.MRPLEVEL_STATUS = 1) THEN INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, "
       "MRPPLAN_SUPPLIER, MRPPLAN_JOBTYPE) VALUES (GEN_ID(NEXTUNIID, 1), NEW.MRPLEVEL_ID, 'TOP', 'ACME', 'MAKE'); "
       "END");
  TMRPObj obj;
  TMRPSessionRec session;
  obj.CreateSession(session);
  Exec("UPDATE MRPBATCH SET MRPBATCH_CURRSTATUS = 1, MRPBATCH_CURRLEVEL = 0, MRPBATCH_FINISH = NULL");
  core::TMRPSessionRec running;
  core::TMRPObj().GetCurrentSession(running);
  ASSERT_NE(running.batchId, -1);
  EXPECT_TRUE(core::TMRPObj().IsItemInLevel("TOP", running.levelId));
  EXPECT_TRUE(core::SupplierInActiveMRPLevel("ACME"));
  EXPECT_FALSE(core::SupplierInActiveMRPLevel("OTHER"));
  EXPECT_TRUE(core::TMRPObj().IsJobTypeInLevel("MAKE", running.levelId));
  EXPECT_FALSE(core::TMRPObj().IsJobTypeInLevel("SERVICE", running.levelId));
  // The hooks are static and would go on answering in later tests, so the facts and both procs are
  // put back to empty by hand.
  core::MRPFacts() = core::TMRPFacts{};
  core::TMRPObj::SetSessionProc({});
  core::TMRPObj::SetJobTypeInLevelProc({});
}

// The CTO level 60 is seeded by hand. Converting it finishes that level and then writes the PO
// level, which the trigger refuses; the finish must be undone together with it.
TEST_F(MRPObjTest, AFailingNextLevelUndoesTheConversionOfTheCurrentOne) {
  Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (6, 0)");
  Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS) VALUES (60, 6, 0)");
  Exec("CREATE EXCEPTION E_NO_PO 'no purchase level today'");
  Exec("CREATE TRIGGER MRPLEVEL_NO_PO FOR MRPLEVEL BEFORE INSERT AS BEGIN "
       "IF (NEW.MRPLEVEL_STATUS = 2) THEN EXCEPTION E_NO_PO; END");
  TMRPObj obj;
  TMRPSessionRec session, result;
  obj.GetCurrentSession(session);
  try {
    obj.ConvertLevel(session, "", result);
    ADD_FAILURE() << "converted";
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("An error occurred while converting the MRP level.\r\n", 0), 0u) << e.what();
  }
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS || '/' || COALESCE(MRPBATCH_CURRLEVEL, -1) FROM MRPBATCH"), "0/-1");
  EXPECT_EQ(Text("SELECT IIF(MRPLEVEL_FINISH IS NULL, 'open', 'done') FROM MRPLEVEL"), "open");
  // Once the cause is gone the same conversion goes through.
  Exec("DROP TRIGGER MRPLEVEL_NO_PO");
  // The session record from before the failure is used again. It still matches the database
  // because the first attempt left batch and level untouched.
  obj.ConvertLevel(session, "", result);
  // The new PO level has no lines, so it is finished within the same call and no session remains.
  EXPECT_EQ(result.Id, -1);
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS FROM MRPBATCH"), "3");
}

TEST_F(MRPObjTest, APOLevelWithLinesLeftStaysOpen) {
  Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (5, 2)");
  Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS) VALUES (50, 5, 2)");
  Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_SUPPLIER) VALUES (500, 50, 'NUT', 'B')");
  // A future-requirements line never keeps the level open.
  Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_GROUPNO) VALUES (501, 50, 'BOLT', 1)");
  TMRPObj obj;
  TMRPSessionRec session, result;
  obj.GetCurrentSession(session);
  ASSERT_EQ(session.Id, 5);
  obj.ConvertLevel(session, "A", result);
  EXPECT_EQ(result.Id, 5);
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(Text("SELECT IIF(MRPLEVEL_FINISH IS NULL, 'open', 'done') FROM MRPLEVEL"), "open");
  Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERTED = 1 WHERE MRPPLAN_ID = 500");
  obj.ConvertLevel(session, "B", result);
  EXPECT_EQ(result.Id, -1);
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS || IIF(MRPBATCH_FINISH IS NULL, ' open', ' done') FROM MRPBATCH"), "3 done");
  EXPECT_EQ(Text("SELECT IIF(MRPLEVEL_FINISH IS NULL, 'open', 'done') FROM MRPLEVEL"), "done");
}

TEST_F(MRPObjTest, TheIntervalCountsShopDaysAndTheTimesOfDay) {
  TMRPObj obj;
  EXPECT_EQ(obj.CalcSessionInterval(base::EncodeDate(2025, 3, 14)), 0);  // no session finished yet
  // Finished on Friday 14 March 2025 at 18:00; the next starts on Monday at 06:00.
  Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS, MRPBATCH_START, MRPBATCH_FINISH) "
       "VALUES (1, 3, '2025-03-14 08:00', '2025-03-14 18:00')");
  // Friday to Monday is one shop day. Adding the start's 0.25 (06:00) and taking off the finish's
  // 0.75 (18:00) gives 0.5 day.
  EXPECT_DOUBLE_EQ(obj.CalcSessionInterval(base::EncodeDate(2025, 3, 17) + 0.25), 1 + 0.25 - 0.75);
  // Friday to the next Friday is 7 calendar days less one weekend. The answer 5 means that one end
  // is left out; with both counted it would be 6.
  EXPECT_EQ(obj.CalcShopDaysInRange(base::EncodeDate(2025, 3, 14), base::EncodeDate(2025, 3, 21)), 5);
  // A second session in progress is refused by the database.
  Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (2, 0)");
  EXPECT_ANY_THROW(Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (3, 1)"));
  // Status 4 is accepted while batch 2 is still in status 0, so a closed session does not count as
  // one in progress.
  Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (4, 4)");
}

// These helpers are static and need no database, hence TEST without the fixture.
TEST(MRPObjFormat, DurationsAndStatusIndexes) {
  // With true the seconds are left out: 1.5 days is 1 day and 12 hours.
  EXPECT_EQ(TMRPObj::FormatDuration(1.5, true), "1d 12h 0m");
  EXPECT_EQ(TMRPObj::FormatDuration(0.25, false), "0d 6h 0m 0s");
  // The sum of these fractions is not exact in binary, so the formatter has to round to whole
  // seconds; cutting off could show 6s.
  EXPECT_EQ(TMRPObj::FormatDuration(2 + 3.0 / 24 + 25.0 / 1440 + 7.0 / 86400, false), "2d 3h 25m 7s");
  EXPECT_EQ(TMRPObj::StatusIndex(2), 2);
  // An index outside the known statuses, too high or negative, falls back to 4.
  EXPECT_EQ(TMRPObj::StatusIndex(9), 4);
  EXPECT_EQ(TMRPObj::StatusIndex(-1), 4);
  EXPECT_STREQ(MRPStatusNames[1], "Net Demand");
}

}  // namespace
