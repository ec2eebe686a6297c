/*
 * Tests the scheduling side of jobs: the hours resources and work centres offer on a day, the
 * creation, starting and completion of operations, the dates read from them, and the moving of
 * dates. Capacity and date queries use fixed days counted from kMonday, so their results do not
 * depend on when the test runs. The tests that move dates compare with today's clock instead,
 * because the code under test will not plan work in the past. The fixture opens every weekday in
 * the DEFAULT calendar, and one test closes the weekend again. The schedule log is tested apart,
 * with a temporary folder and no database.
 */
#include "core/data/jobs/job_operations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/tests/codes_fixture.h"
#include "platform/base/ini_file.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

using namespace core;

namespace {

// Mondays: 2024-03-04 (capacity) and the week around 2024-03-08 (a Friday) for the work-day rule.
const base::TDateTime kMonday = base::EncodeDate(2024, 3, 4);

class JobOperationsTest : public core_tests::CodesTest {
 protected:
  // Every day a work day unless a test closes some.
  void SetUp() override {
    // The base set-up comes first because the update below only changes a DEFAULT calendar that
    // already exists.
    CodesTest::SetUp();
    Exec("UPDATE CALENDARS SET BSUN = 'T', BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', BFRI = 'T', BSAT = 'T' "
         "WHERE CALENDARNAME = 'DEFAULT'");
  }
  // Start and end are NULL unless given, which is how the shifting and redating tests get
  // operations without dates.
  void Operation(double key, const char* job, int seq, const char* status, const char* name = "Cut",
                 base::Variant start = base::Variant::Null(), base::Variant end = base::Variant::Null()) {
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS, OPERNAME, STARTDATE, ENDDATE) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)",
         {key, job, seq, status, name, start, end});
  }
  base::TDateTime Date(const std::string& sql) { return Scalar(sql).AsDateTime(); }
};

TEST_F(JobOperationsTest, ResourceCapacityTakesUnitsAndTheDaysException) {
  // Two units of 8 hours on Mondays: two 8-hour shifts.
  Exec("INSERT INTO RESPONS (RESPONSID, TYPEID, QTYOF, BMON, BTUE) VALUES ('LATHE', 'MACH', 2, 8, 6)");
  Exec("INSERT INTO RESPONS (RESPONSID, TYPEID, QTYOF, BMON) VALUES ('MILL', 'MACH', NULL, 5)");
  // 2 units x 8 hours.
  EXPECT_DOUBLE_EQ(GetResourceCapacity("LATHE", kMonday), 16);
  EXPECT_DOUBLE_EQ(GetResourceCapacity("LATHE", kMonday + 1), 12);  // Tuesday's column
  EXPECT_DOUBLE_EQ(GetResourceCapacity("LATHE", kMonday + 6), 0);   // Sunday
  EXPECT_DOUBLE_EQ(GetResourceCapacity("MILL", kMonday), 5);        // a null count is one unit
  EXPECT_DOUBLE_EQ(GetResourceCapacity("NONE", kMonday), 0);
  // The type adds up its resources: 16 for LATHE and 5 for MILL.
  EXPECT_DOUBLE_EQ(GetResourceTypeCapacity("MACH", kMonday), 21);
  EXPECT_DOUBLE_EQ(GetResourceTypeCapacity("OTHER", kMonday), 0);

  // An exception from 08:00 to 12:00 that Monday replaces the day's hours, whatever the time asked.
  Exec("INSERT INTO RESPONSEXCEPTION (UNIID, RESPONSID, THISDAY, STARTTIME, ENDTIME) VALUES (1, 'LATHE', ?, ?, ?)",
       {kMonday, kMonday + 8.0 / 24, kMonday + 12.0 / 24});
  // The exception gives 12:00 - 08:00 = 4 hours and is not multiplied by the two units, which
  // would make 8. The tolerance allows for times held as fractions of a day.
  EXPECT_NEAR(GetResourceCapacity("LATHE", kMonday + 0.75), 4, 1e-6);
  EXPECT_DOUBLE_EQ(GetResourceCapacity("LATHE", kMonday + 7), 16);  // the next Monday is a normal day
}

TEST_F(JobOperationsTest, WorkCentreCapacityTakesItsShareOfEachResource) {
  Exec("INSERT INTO RESPONS (RESPONSID, BMON) VALUES ('R1', 8)");
  Exec("INSERT INTO RESPONS (RESPONSID, BMON) VALUES ('R2', 8)");
  Exec("INSERT INTO WCRESOURCES (UNIID, WORKCENTERNAME, RESPONSID, UTILPERC) VALUES (1, 'WELD', 'R1', 50)");
  Exec("INSERT INTO WCRESOURCES (UNIID, WORKCENTERNAME, RESPONSID, UTILPERC) VALUES (2, 'WELD', 'R2', 50)");
  // Half of 8 hours from each of two resources: 4 + 4 = 8.
  EXPECT_DOUBLE_EQ(GetWorkCenterCapacity("WELD", kMonday), 8);
  EXPECT_DOUBLE_EQ(GetWorkCenterCapacity("PAINT", kMonday), 0);
}

TEST_F(JobOperationsTest, DefaultOperationTakesTheNextSequenceAndTheSetupNames) {
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  Operation(1, "J1", 10, "Scheduled");
  Operation(2, "J1", 20, "Scheduled");
  // An empty operation name in SETUP falls back to MainOperation, as the next check shows.
  Exec("UPDATE SETUP SET DEFOPERATION = '', DEFAULTWKC = 'ASSY'");
  InsertDefaultOperation("J1", 3, kMonday, kMonday + 1);
  // The sequence is the job's highest plus 10, so 20 gives 30. QTY is a floating-point column,
  // which Firebird prints with all its decimals; the value is 1.
  EXPECT_EQ(Text("SELECT OPERNAME || '|' || DESCRIPT || '|' || WORKCENTERNAME || '|' || STATUS || '|' || SQUENCES "
                 "|| '|' || QTY FROM OPERATIONS WHERE UNIID = 3"),
            "MainOperation|Default Operation|ASSY|Scheduled|30|1.000000000000000");
  Exec("UPDATE SETUP SET DEFOPERATION = 'Build'");
  // J2 has no operations, so its numbering starts at 10.
  InsertDefaultOperation("J2", 4, kMonday, kMonday);
  EXPECT_EQ(Text("SELECT OPERNAME || '|' || SQUENCES FROM OPERATIONS WHERE UNIID = 4"), "Build|10");
}

TEST_F(JobOperationsTest, StartingALinesOperationOnlyMovesScheduledOnes) {
  Operation(1, "J1", 10, "Scheduled");
  Operation(2, "J1", 20, "Started");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID) VALUES (11, 'J1', 1)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID) VALUES (12, 'J1', 2)");
  EXPECT_DOUBLE_EQ(GetScheduledOperationOfJobLine(11), 1);
  // 0 means that the line has no operation still waiting to start.
  EXPECT_DOUBLE_EQ(GetScheduledOperationOfJobLine(12), 0);
  StartOperationOfJobLine(11);
  StartOperationOfJobLine(12);
  EXPECT_EQ(Text("SELECT STATUS FROM OPERATIONS WHERE UNIID = 1"), "Started");
  EXPECT_EQ(Text("SELECT STATUS FROM OPERATIONS WHERE UNIID = 2"), "Started");
  CompleteOperationLines(2);
  EXPECT_EQ(Text("SELECT COMPLETED FROM JOBDETL WHERE JOBDETNO = 12"), "T");
  EXPECT_EQ(Text("SELECT COMPLETED FROM JOBDETL WHERE JOBDETNO = 11"), "");
}

TEST_F(JobOperationsTest, JobDatesOfOperationsAndResources) {
  // Ends later than anything else in the job, so a query that wrongly counted completed work would
  // return this end.
  Operation(1, "J1", 10, "Completed", "Cut", kMonday, kMonday + 9);
  Operation(2, "J1", 20, "Scheduled", "Weld", kMonday + 1, kMonday + 3);
  Exec("INSERT INTO RESOURCES (UNIID, JOBNO, OPERUNIID, ENDDATE) VALUES (1, 'J1', 2, ?)", {kMonday + 2});
  EXPECT_EQ(GetJobLastOperationEnd("J1"), kMonday + 3);  // the completed one does not count
  // Unlike the last end, the first start does count the completed operation; without it the answer
  // would be a day later.
  EXPECT_EQ(GetJobFirstOperationStart("J1"), kMonday);
  EXPECT_EQ(GetOperationLastResourceEnd(2), kMonday + 2);
  EXPECT_EQ(GetJobLastOperationEnd("NONE"), base::TDateTime());
  EXPECT_TRUE(JobWorkEndsAfter("J1", kMonday + 1));       // a resource ends after
  EXPECT_TRUE(JobWorkEndsAfter("J1", kMonday + 2.5));     // "Weld" is no default operation and ends after
  // The completed operation ends at kMonday + 9, after the date asked, and still does not count.
  EXPECT_FALSE(JobWorkEndsAfter("J1", kMonday + 4));
  // Under the default name the operation's own end no longer counts. Only its resource is left,
  // which ends at kMonday + 2, before the date asked.
  Exec("UPDATE OPERATIONS SET OPERNAME = 'MainOperation' WHERE UNIID = 2");
  EXPECT_FALSE(JobWorkEndsAfter("J1", kMonday + 2.5));
}

TEST_F(JobOperationsTest, ShiftingOperationsNeverEndsOneBeforeItStarts) {
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  Operation(1, "J1", 10, "Scheduled");
  Operation(2, "J1", 20, "Scheduled");
  Exec("INSERT INTO RESOURCES (UNIID, JOBNO, OPERUNIID, JOBDETLNO, ENDDATE) VALUES (1, 'J1', 1, 77, ?)",
       {kMonday});
  Exec("INSERT INTO DAILYLOADING (UNIID, JOBNO, JOBDETLNO) VALUES (1, 'J1', 77)");
  const base::TDateTime future = base::Date() + 10 + 9.0 / 24;
  // Read before the call, so a date moved up to the present cannot be earlier than this.
  const base::TDateTime before = base::Now();
  ShiftJobOperations("J1", future);
  EXPECT_TRUE(base::SameDateTimeMs(Date("SELECT STARTDATE FROM OPERATIONS WHERE UNIID = 1"), future));
  // The operation had no end, so it gets its new start as its end.
  EXPECT_TRUE(base::SameDateTimeMs(Date("SELECT ENDDATE FROM OPERATIONS WHERE UNIID = 1"), future));
  // The second operation is only required not to start in the past. The allowance of 1e-6 day,
  // about a tenth of a second, covers rounding when the time is stored.
  EXPECT_GE(Date("SELECT STARTDATE FROM OPERATIONS WHERE UNIID = 2").value, before.value - 1e-6);
  // Loading planned for the old dates is dropped by the shift.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM DAILYLOADING"), 0);
  EXPECT_GE(Date("SELECT ENDDATE FROM RESOURCES WHERE UNIID = 1").value, before.value - 1e-6);
}

TEST_F(JobOperationsTest, AStartOnAClosedDayMovesToTheNextWorkDayAtTheSameTime) {
  // The shop's DEFAULT calendar: Saturdays and Sundays are closed.
  Exec("UPDATE CALENDARS SET BSUN = 'F', BSAT = 'F' WHERE CALENDARNAME = 'DEFAULT'");
  const base::TDateTime saturday = kMonday + 5;
  // Saturday noon becomes noon on the following Monday; the part of the day is kept.
  EXPECT_EQ(SameTimeOnWorkDay(saturday + 0.5), kMonday + 7 + 0.5);
  Exec("INSERT INTO JOBS (JOBNO, EARLYSTART) VALUES ('J1', ?)", {base::Date() + 30});
  Operation(1, "J1", 10, "Scheduled");
  Operation(2, "J1", 20, "Completed", "Done", kMonday, kMonday);
  RedateOpenJobOperations("J1");
  const base::TDateTime start = Date("SELECT STARTDATE FROM OPERATIONS WHERE UNIID = 1");
  // The start may lie after EARLYSTART, since that day can fall on a weekend depending on when the
  // test runs.
  EXPECT_GE(start.value, (base::Date() + 30).value);
  // DayOfWeek counts from Sunday as 1 to Saturday as 7.
  EXPECT_NE(base::DayOfWeek(start), 1);
  EXPECT_NE(base::DayOfWeek(start), 7);
  EXPECT_GE(Date("SELECT ENDDATE FROM OPERATIONS WHERE UNIID = 1").value, start.value);  // never before its start
  EXPECT_EQ(Date("SELECT ENDDATE FROM OPERATIONS WHERE UNIID = 2"), kMonday);  // completed: untouched
}

}  // namespace

namespace {

TEST(ScheduleLog, WritesUnderTheCurrentTimeInTodaysFile) {
  const std::string folder = testing_support::MakeTempFolder("brul-sch");
  // The log is written beside the program, so the program's path is pointed into the temporary
  // folder.
  ui::Application().SetExeName(folder + "/brulmain");
  const base::TDateTime before = base::Now();
  WriteScheduleLog("Job J1", "moved");
  // The name belongs to the whole process, so it is cleared before the checks, where a failed
  // ASSERT would leave the test early.
  ui::Application().SetExeName("");
  // The file name holds the day number, so each day gets a file of its own.
  base::TIniFile ini(folder + "/SCH" + base::FloatToStr(base::Date().value) + ".log");
  base::TStringList sections;
  ini.ReadSections(sections);
  // ASSERT, because the lines below read the first section and there must be one.
  ASSERT_EQ(sections.Count(), 1);
  EXPECT_EQ(ini.ReadString(sections[0], "Job J1", ""), "moved");
  // Only the first ten characters of the earlier time are compared, so a second passing during the
  // call does no harm.
  EXPECT_GE(sections[0], base::DateTimeToStr(before).substr(0, 10));
  std::filesystem::remove_all(folder);
}

}  // namespace
