#include "core/data/mrp/rem_job_days.h"

#include <gtest/gtest.h>

#include "mat_alloc_fixture.h"

using namespace core;

namespace {

class RemJobDaysTest : public mat_alloc_test::MatAllocDbTest {
 protected:
  // MILL runs 8 hours a day; LATHE has no hours a day. The queue at MILL is the Ready and Started work of
  // released jobs: 16 + 16 + 8 = 40 hours, 5 days.
  void Shop() {
    WorkCentre("MILL", 8);
    WorkCentre("LATHE", 0);
    Job("R1", "MK", "RELEASED", 0, 10);
    Sequence("R1", "10", "MILL", "Ready", 8, 8, 1);   // queue 5 in place of its own 2 days: 1 + 3 + 2 = 6
    Sequence("R1", "20", "MILL", "Ready", 0, 16, 1);  // the job already counts MILL's queue: 1 + 2 = 3
    Sequence("R1", "30", "LATHE", "Ready", 8, 0, 2);  // no hours a day: days to next only, 2
    Job("R2", "MK", "RELEASED", 0, 10);
    Sequence("R2", "10", "MILL", "Started", 4, 4, 1);  // started: no queue, 1 + 0.5 + 0.5 = 2
    Sequence("R2", "20", "MILL", "New", 0, 8, 1);      // first waiting one at MILL: 1 + (5 - 1) + 1 = 6
    Sequence("R2", "30", "MILL", "Closed", 0, 4, 7);   // closed: its hours (0.5 days), no days to next
    Job("N1", "MK", "NEW", 0, 10);
    Sequence("N1", "10", "MILL", "Ready", 80, 80, 1);  // not released: in no queue and no result
  }
  double ServerDays(const std::string& proc, const std::string& job) {
    return Number("SELECT REMJOBDAYS FROM " + proc + "(:P1)", {job});
  }
};

TEST_F(RemJobDaysTest, QueueGoesToTheFirstWaitingSequenceOfAJobAtEachWorkCentre) {
  Shop();
  TRemJobDaysObj days;
  days.Load();
  ASSERT_NE(days.FindQueue("MILL"), nullptr);
  EXPECT_DOUBLE_EQ(days.FindQueue("MILL")->QueueDays, 5);
  ASSERT_NE(days.FindQueue("LATHE"), nullptr);
  EXPECT_DOUBLE_EQ(days.FindQueue("LATHE")->QueueDays, 0);
  EXPECT_DOUBLE_EQ(days.GetRemJobDays("R1"), 11);
  EXPECT_DOUBLE_EQ(days.GetRemJobDays("R2"), 8.5);
  EXPECT_EQ(days.FindJobDays("N1"), nullptr);
  EXPECT_DOUBLE_EQ(days.GetRemJobDays("N1"), 0);

  // The inquiry's procedures give the same figures.
  EXPECT_DOUBLE_EQ(ServerDays("SP_JOB_JOBDAYS_REM_ABBREV", "R1"), 11);
  EXPECT_DOUBLE_EQ(ServerDays("SP_JOB_JOBDAYS_REM_ABBREV", "R2"), 8.5);
  EXPECT_DOUBLE_EQ(ServerDays("SP_JOB_JOBDAYS_REM_NOQ", "R1"), 3 + 3 + 2);
  EXPECT_DOUBLE_EQ(Number("SELECT WC_QUEUE_TOTAL_DAYS FROM SP_JOB_WC_QUEUE_TOTAL_ALL WHERE WC_NAME = 'MILL'"), 5);
  EXPECT_DOUBLE_EQ(Number("SELECT WC_QUEUE_TOTAL_HOURS FROM SP_JOB_WC_QUEUE_TOTAL('MILL', NULL)"), 40);
  EXPECT_DOUBLE_EQ(Number("SELECT WC_QUEUE_TOTAL_DAYS FROM SP_JOB_WC_QUEUE_TOTAL('MILL', NULL)"), 5);
  EXPECT_DOUBLE_EQ(Number("SELECT WC_QUEUE_TOTAL_DAYS FROM SP_JOB_WC_QUEUE_TOTAL('LATHE', NULL)"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT WC_QUEUE_TOTAL_HOURS FROM SP_JOB_WC_QUEUE_TOTAL('MILL', 'R2')"), 32);  // less R2's 8
  EXPECT_EQ(Text("SELECT LIST(CAST(WC_QDAYS AS INTEGER), ';') FROM SP_JOB_JOBDAYS_REMAINING('R2')"), "0;4;0");
}

TEST_F(RemJobDaysTest, BookedLabourLowersTheRemainingHoursButNeverBelowZero) {
  WorkCentre("MILL", 8);
  Job("R1", "MK", "RELEASED", 0, 10);
  const double seq = Sequence("R1", "10", "MILL", "Started", 4, 16);
  Exec("INSERT INTO LABORENTRY (UNIID, REFNO, LABORHOUR, LSETUPHOUR) VALUES (1, ?, 8, 6)", {seq});
  EXPECT_DOUBLE_EQ(Number("SELECT STAGE_REMSETUPHRS FROM STAGE WHERE REFNO = :P1", {seq}), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT STAGE_REMLABORHRS FROM STAGE WHERE REFNO = :P1", {seq}), 8);
  Exec("DELETE FROM LABORENTRY");
  EXPECT_DOUBLE_EQ(Number("SELECT STAGE_REMLABORHRS FROM STAGE WHERE REFNO = :P1", {seq}), 16);
  TRemJobDaysObj days;
  days.Load();
  EXPECT_DOUBLE_EQ(days.GetRemJobDays("R1"), 2.5);
}

TEST_F(RemJobDaysTest, WorkCentreDataCarriesLoadHoursOnlyWhenAsked) {
  Shop();
  WorkCentre("PAINT", 8);
  Job("N2", "MK", "NEW", 0, 10);
  Sequence("N2", "10", "PAINT", "New", 1, 2);
  TWorkCenterDataTree data;
  data.Load(false);
  ASSERT_NE(data.Find("MILL"), nullptr);
  EXPECT_DOUBLE_EQ(data.Find("MILL")->QueueDays, 5);
  EXPECT_EQ(data.Find("PAINT"), nullptr);
  for (const char* wc : {"MILL", "LATHE"}) EXPECT_DOUBLE_EQ(data.Find(wc)->LoadHours, 0) << wc;

  data.Load(true);
  // MILL: R1 16 + 16, R2 8 + 8 (the closed one left out), N1 160.
  EXPECT_DOUBLE_EQ(data.Find("MILL")->LoadHours, 208);
  EXPECT_DOUBLE_EQ(data.Find("MILL")->QueueDays, 5);
  ASSERT_NE(data.Find("PAINT"), nullptr);
  EXPECT_DOUBLE_EQ(data.Find("PAINT")->LoadHours, 3);
  EXPECT_DOUBLE_EQ(data.Find("PAINT")->QueueDays, 0);
}

TEST_F(RemJobDaysTest, AFailedLoadNamesItselfAndTheCause) {
  WorkCentre("MILL", 8);
  Job("R1", "MK", "RELEASED", 0, 10);
  Sequence("R1", "10", "MILL", "Ready", 1e308, 0);
  Sequence("R1", "20", "MILL", "Ready", 1e308, 0);  // the queue's sum overflows on the server
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    try {
      if (kind == 0) {
        TRemJobDaysObj days;
        days.Load();
      } else {
        TWorkCenterDataTree data;
        data.Load(true);
      }
      FAIL() << "no error";
    } catch (const std::exception& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("An error occurred while loading remaining job days.\r\n", 0), 0u) << text;
      EXPECT_GT(text.size(), std::string("An error occurred while loading remaining job days.\r\n").size());
    }
  }
}

}  // namespace
