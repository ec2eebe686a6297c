/*
 * Exercises the cycle count codes and analysis codes of TItemUtils on the company database that
 * the fixture provides. Records go in through the save and insert calls and come back through the
 * getters or plain SQL, so the stored columns are checked as well as the round trip. Ids returned
 * by the inserts feed the later delete and history steps, so the order within a test matters.
 */
#include <gtest/gtest.h>

#include "areas/items/master/item_utils.h"
#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/datetime.h"

using items::TItemUtils;
using items_test::ItemsDbTest;

namespace {

using ReviewCodes = ItemsDbTest;

// Code 0 adds a week, 1 a month, 2 three months, 3 a year and 4 the given days. A month step stops
// at the end of the target month: 31 January plus three months gives 30 April. Code 7 ignores its
// 30 days.
TEST_F(ReviewCodes, NextDatesStepByFrequencyThroughTheShopCalendar) {
  const struct {
    int year, month, day, frequency, days;
    int wantYear, wantMonth, wantDay;
  } cases[] = {
      {2025, 1, 31, 1, 0, 2025, 2, 28}, // a shorter month takes its last day
      {2024, 1, 31, 1, 0, 2024, 2, 29},
      {2025, 1, 31, 0, 0, 2025, 2, 7},
      {2025, 1, 31, 2, 0, 2025, 4, 30},
      {2024, 2, 29, 3, 0, 2025, 2, 28},
      {2025, 1, 31, 4, 10, 2025, 2, 10},
      {2025, 1, 31, 4, 0, 2025, 1, 31},
      {2025, 1, 31, 7, 30, 2025, 1, 31}, // an unknown code keeps the base
  };
  for (const auto &c : cases) {
    const base::TDateTime got = TItemUtils::CalcNextCycleCountDateFrom(
        base::EncodeDate(c.year, c.month, c.day), c.frequency, c.days);
    EXPECT_EQ(got, base::EncodeDate(c.wantYear, c.wantMonth, c.wantDay))
        << c.year << "-" << c.month << "-" << c.day << " code " << c.frequency;
  }
  // Every day a work day, so that today is one.
  Company().ExecuteImmediate("UPDATE CALENDARS SET BSUN = 'T', BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', "
                             "BFRI = 'T', BSAT = 'T' WHERE CALENDARNAME = 'DEFAULT'");
  // Zero days from today must stay today, which holds only while the calendar does not move the
  // date off a day without work.
  EXPECT_EQ(TItemUtils::CalcNextCycleCountDate(4, 0), core::GetServerDate());
}

TEST_F(ReviewCodes, AFailingDeleteNamesTheOperationAndTheEngineText) {
  Company().ExecuteImmediate("CREATE EXCEPTION E_LOCKED 'assignments are locked'");
  // The trigger makes the engine itself reject the delete, so the error passes through the real
  // database path.
  Company().ExecuteImmediate(
      "CREATE TRIGGER STCYCLE_ITEM_LOCK FOR STCYCLE_ITEM BEFORE DELETE AS "
      "BEGIN EXCEPTION E_LOCKED; END");
  AddItem("C-1");
  const double id = TItemUtils::InsertCycleCountItem("C-1", 5);
  try {
    TItemUtils::DeleteCycleCountItem(id);
    FAIL() << "no error";
  } catch (const core::EVyxError &e) {
    const std::string text = e.what();
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the message.
    EXPECT_EQ(text.rfind("An error occurred in DeleteCycleCountItem.\r\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("assignments are locked"), std::string::npos) << text;
  }
  // The refused delete must leave the assignment in place.
  EXPECT_TRUE(TItemUtils::ItemHasCycleCodes("C-1"));
}

TEST_F(ReviewCodes, CodesSaveAndReadBackWithEmptyDatesAsNull) {
  items::TCycleCountRec rec;
  rec.Id = 77;
  rec.Code = "FAST";
  rec.Description = "Fast movers";
  rec.Active = "T";
  rec.NextCount = base::EncodeDate(2025, 3, 1);
  rec.Frequency = 4;
  rec.FrequencyDays = 14;
  TItemUtils::SaveCycleCountRec(rec, true);
  EXPECT_EQ(Value("SELECT STCYCLE_LASTCOUNT FROM STCYCLE"), "<null>");
  items::TCycleCountRec back;
  // Set beforehand to prove that reading a record clears Accepted instead of leaving the caller's
  // value.
  back.Accepted = true;
  TItemUtils::GetCycleCountRecByCode("FAST", back);
  EXPECT_TRUE(back.Found);
  EXPECT_FALSE(back.Accepted);
  EXPECT_EQ(back.LastCount, base::TDateTime());
  EXPECT_EQ(back.NextCount, base::EncodeDate(2025, 3, 1));
  EXPECT_EQ(back.FrequencyDays, 14);
  rec.Description = "Changed";
  TItemUtils::SaveCycleCountRec(rec, false);
  TItemUtils::GetCycleCountRec(77, back);
  EXPECT_EQ(back.Description, "Changed");

  items::TCycleCountRec missing;
  missing.Code = "kept";
  // Only Id 77 was saved, so this lookup fails: it reports that through Found and leaves the other
  // fields alone.
  TItemUtils::GetCycleCountRec(1, missing);
  EXPECT_FALSE(missing.Found);
  EXPECT_EQ(missing.Code, "kept");
}

TEST_F(ReviewCodes, AnalysisCodesKeepAssignmentsCompletionAndHistory) {
  items::TMRPSetAnRec rec;
  rec.Id = 9;
  rec.Code = "REVIEW";
  rec.Status = 2;
  rec.MakeOrBuy = "P";
  TItemUtils::SaveMRPSetAnRec(rec, true);
  AddItem("M-1");
  EXPECT_FALSE(TItemUtils::MRPSetAnCodeHasItemRecs(9));
  const double assignment = TItemUtils::InsertMRPSetAnCodeItem("M-1", 9);
  EXPECT_TRUE(TItemUtils::MRPSetAnCodeHasItemRecs(9));
  EXPECT_TRUE(TItemUtils::ItemHasMRPSetAnCodes("M-1"));
  EXPECT_TRUE(TItemUtils::UpdateAllMRPSetAnItemsCompletionStatus(1, 9));
  EXPECT_EQ(Value("SELECT MRPSETAN_ITEM_COMPLETE FROM MRPSETAN_ITEM"), "1");
  const double hist = TItemUtils::InsertMRPSetAnCodeHistRec(rec, 12);
  // The casts drop the decimals of the numeric columns, so the ids join as plain "9/12".
  EXPECT_EQ(Value("SELECT CAST(MRPSETAN_HIST_MASTID AS INTEGER) || '/' || "
                  "CAST(MRPSETAN_HIST_USER_ID AS INTEGER) FROM MRPSETAN_HIST "
                  "WHERE MRPSETAN_HIST_ID = ?",
                  {hist}),
            "9/12");
  items::TMRPSetAnRec back;
  TItemUtils::GetMRPSetAnRecByCode("REVIEW", back);
  EXPECT_TRUE(back.Found);
  EXPECT_EQ(back.Status, 2);
  EXPECT_TRUE(TItemUtils::DeleteMRPSetAnCodeItem(assignment));
  EXPECT_FALSE(TItemUtils::ItemHasMRPSetAnCodes("M-1"));
  // No assignments are left for M-1 by now, and deleting none still counts as success.
  EXPECT_TRUE(TItemUtils::DeleteAllMRPSetAnCodesForItem("M-1"));
  EXPECT_TRUE(TItemUtils::DeleteAllCycleCountsForItem("M-1"));
}

} // namespace
