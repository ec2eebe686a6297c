/*
 * Tests how labour is costed and timed, in three layers. TActualCostUpdater is filled field by
 * field and applied, and the tests then read the labour entries and stage totals it leaves behind.
 * Other tests insert rows directly and look at what the database does by itself: the running
 * totals, the search for time conflicts and the default start time. The last group calls the time
 * helpers with plain values and needs no database.
 */
#include <gtest/gtest.h>

#include "areas/jobs/labor/actual_cost_updater.h"
#include "areas/jobs/labor/labor_times.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "platform/base/strings.h"

using namespace jobs;

namespace {

// A time as a fraction of a day, with whole days in front: DayTime(6, 0) is 0.25 and DayTime(6, 0,
// 1), six o'clock on the next day, is 1.25.
base::TDateTime DayTime(int h, int m, int day = 0) { return base::TDateTime(day + (h * 60 + m) / 1440.0); }

// Job J1 with sequence 10 at MILL (labour and set-up rate 30, overhead 12) and its three cost rows.
class LaborCostingTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('MILL')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBSTATS) VALUES ('J1', 'Gears', 'RELEASED')");
    // The numbers are chosen so that standard hours come out even: 30 parts at 10 per hour and a
    // utilization of 2 make 30 / 10 / 2 = 1.5 hours, beside 1.5 hours of set-up.
    Exec(
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, SETUPHOURS, UTILIZATION, PARTSHOUR, ORDERQTY, "
        "COMPQTY, SCRAPQTY, ISOUTSIDE) VALUES (5, 'J1', '10', 'MILL', 1.5, 2, 10, 100, 0, 0, 'F')");
    int id = 50;
    // The cost rows start at 0, so whatever the tests read there was added by the entries.
    for (const char* type : {"LABOR", "SETUP", "FIXOH"})
      Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, COST) VALUES (?, 'J1', 5, ?, 0)", {id++, type});
  }
  // Makes a new updater and destroys the one before, so a reference from an earlier call must not
  // be used after the next. The fields are set after Reset. The caller still has to give
  // quantities or hours, without which Apply throws.
  TActualCostUpdater& Updater(int mode) {
    updater_ = std::make_unique<TActualCostUpdater>("JOBDATA2");
    updater_->Reset();
    updater_->Mode = mode;
    updater_->JobNo = "J1";
    updater_->JobName = "Gears";
    updater_->Stage = "10";
    updater_->RefNo = 5;
    updater_->WorkDate = base::EncodeDate(2026, 12, 15);
    return *updater_;
  }
  // One group per entry, as labour hours/set-up hours/worker/BCOMPLETE/FIRSTSET. The ordered
  // subquery puts the entries in key order. A null in any of these columns makes the whole group
  // null, and LIST leaves nulls out, so such an entry would be missing from the text.
  std::string Rows() {
    return Text(
        "SELECT LIST(CAST(LABORHOUR AS NUMERIC(9,2)) || '/' || CAST(LSETUPHOUR AS NUMERIC(9,2)) || '/' || "
        "EMPNO || '/' || BCOMPLETE || '/' || FIRSTSET, ' ') FROM (SELECT * FROM LABORENTRY ORDER BY UNIID)");
  }
  // Completed/scrapped/labour hours/set-up hours of the sequence, then its cost rows sorted by
  // type, as in "60.00/0.00/3.00/1.50|FIXOH=54.00 LABOR=90.00 SETUP=45.00".
  std::string StageTotals() {
    return Text(
        "SELECT CAST(COMPQTY AS NUMERIC(9,2)) || '/' || CAST(SCRAPQTY AS NUMERIC(9,2)) || '/' || "
        "CAST(LABORHOUR AS NUMERIC(9,2)) || '/' || CAST(LSETUPHOUR AS NUMERIC(9,2)) || '|' || "
        "(SELECT LIST(TYPES || '=' || CAST(COST AS NUMERIC(9,2)), ' ') FROM (SELECT * FROM STAGECOST "
        "ORDER BY TYPES)) FROM STAGE WHERE REFNO = 5");
  }
  std::unique_ptr<TActualCostUpdater> updater_;
};

TEST_F(LaborCostingTest, StandardHoursWriteTheSetupEntryOnlyUntilACompletedEntryExists) {
  TActualCostUpdater& u = Updater(kCostModeStandard);
  u.CompletedQty = 30;
  u.Apply(true);
  // The set-up has an entry of its own, written before the labour. Neither names a worker, so
  // EMPNO is 0.
  EXPECT_EQ(Rows(), "0.00/1.50/0/T/T 1.50/0.00/0/T/F");
  EXPECT_DOUBLE_EQ(u.TotalSetupCost, 45);
  EXPECT_DOUBLE_EQ(u.TotalLaborCost, 45);
  // Labour and set-up are each 1.5 h × 30 = 45. Overhead is charged on both, 3 h × 12 = 36.
  EXPECT_DOUBLE_EQ(u.TotalOverheadCost, 36);
  // The same updater again: a completed entry now exists, so only the labour row follows.
  u.Reset();
  // Reset calls for the job, sequence and date to be given again, even when they are the same as
  // before.
  u.Mode = kCostModeStandard;
  u.JobNo = "J1", u.JobName = "Gears", u.Stage = "10", u.RefNo = 5, u.WorkDate = base::EncodeDate(2026, 12, 15);
  u.CompletedQty = 30;
  u.Apply(true);
  EXPECT_EQ(Rows(), "0.00/1.50/0/T/T 1.50/0.00/0/T/F 1.50/0.00/0/T/F");
  // Two lots of 30 parts and 1.5 hours, but one set-up: labour 3 h × 30 = 90, set-up 1.5 h × 30 =
  // 45 and overhead 4.5 h × 12 = 54.
  EXPECT_EQ(StageTotals(), "60.00/0.00/3.00/1.50|FIXOH=54.00 LABOR=90.00 SETUP=45.00");
}

TEST_F(LaborCostingTest, LaborHoursOnAnUntouchedSequenceFirstWriteAnAutomaticSetupEntry) {
  Exec("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD) VALUES ('S', 'Q', 'F')");
  TActualCostUpdater& u = Updater(kCostModeLabor);
  u.WorkerNo = 7;
  u.EnteredLaborHours = 3;
  u.StartTime = base::EncodeDateTime(2026, 12, 15, 8, 0, 0, 0);
  u.StopTime = base::EncodeDateTime(2026, 12, 15, 11, 0, 0, 0);
  u.Apply(true);
  // The set-up entry takes the 1.5 standard hours of the sequence and no worker; the entered 3
  // hours follow under worker 7.
  EXPECT_EQ(Rows(), "0.00/1.50/0/F/F 3.00/0.00/7/F/F");
  // Writing the automatic entry must not leave its own mode or worker in the updater, since the
  // caller's entry is written from the same fields afterwards.
  EXPECT_EQ(u.Mode, kCostModeLabor);
  EXPECT_EQ(u.WorkerNo, 7);
  // The start time given to the updater belongs to the worker's entry and must not reach the
  // automatic one.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY WHERE LABR_START_TIME IS NULL AND EMPNO = 0"), "1");
  EXPECT_EQ(Text("SELECT LABORCOST FROM LABORENTRY WHERE EMPNO = 0"), "0");
  // Hours are now recorded on the sequence: a second entry gets no second setup.
  Updater(kCostModeLabor).WorkerNo = 7;
  // Goes through updater_ because the call above has destroyed the object that u refers to.
  updater_->EnteredLaborHours = 1;
  updater_->Apply(true);
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY WHERE EMPNO = 0"), "1");
}

TEST_F(LaborCostingTest, AnEntryWithOnlyAWorkDateIsRefusedWithEveryReason) {
  TActualCostUpdater u("JOBDATA2");
  u.Reset();
  u.WorkDate = base::EncodeDate(2026, 12, 15);
  // The other tests apply without setting this field, so it has to be emptied by hand to bring up
  // the Multi-Clockin reason.
  u.PartialWorker = "";
  try {
    u.Apply(true);
    FAIL() << "applied";
  } catch (const EJobCostingException& e) {
    // The reasons are gathered and thrown together in one message, so the wording, the order and
    // the line breaks are all part of what is checked.
    EXPECT_EQ(std::string(e.what()),
              "Job labor was not updated because of the following:"
              "\r\nThe labor entry was not applied as either Backflush or Labor Hours"
              "\r\nThe Job Number has not been assigned\r\nThe Job Name has not been assigned"
              "\r\nThe Job Stage has not been assigned\r\nThe RefNo has not been assigned"
              "\r\nThe Work Center name has not been assigned\r\nThe Multi-Clockin status has not been assigned"
              "\r\nNo hours or quantities have been applied");
  }
  // The check comes before the writing: a refused entry leaves neither a row nor totals.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "0");
  EXPECT_EQ(u.TotalLaborHours, 0);
}

TEST_F(LaborCostingTest, AnEntryAndItsNegatedCopyLeaveTheStageAsItWas) {
  const std::string before = StageTotals();
  // The updater is not involved here. Plain inserts already change STAGE and STAGECOST, so the
  // database keeps these totals, and code that also added to them would count an entry twice.
  Exec(
      "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, COMPQTY, SCRAPQTY, LABORHOUR, LSETUPHOUR, LABORCOST, SETUPCOST, "
      "FIXOHCOST) VALUES (1, 5, 'J1', 12, 2, 3.25, 0.5, 97.5, 15, 45)");
  // The costs follow the fixture's rates: 3.25 h × 30 = 97.50, 0.5 h × 30 = 15 and 3.75 h × 12 =
  // 45.
  EXPECT_EQ(StageTotals(), "12.00/2.00/3.25/0.50|FIXOH=45.00 LABOR=97.50 SETUP=15.00");
  // The remaining set-up is the standard 1.5 hours less the 0.5 recorded.
  EXPECT_DOUBLE_EQ(Number("SELECT STAGE_REMSETUPHRS FROM STAGE WHERE REFNO = 5"), 1.0);
  Exec(
      "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, COMPQTY, SCRAPQTY, LABORHOUR, LSETUPHOUR, LABORCOST, SETUPCOST, "
      "FIXOHCOST) VALUES (2, 5, 'J1', -12, -2, -3.25, -0.5, -97.5, -15, -45)");
  EXPECT_EQ(StageTotals(), before);
}

TEST_F(LaborCostingTest, PostedEntriesConflictUnlessEitherSideAllowsMultiClockIn) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_PARTIAL_WORKER) VALUES ('ASSY', 'T')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ISOUTSIDE) VALUES (6, 'J1', '20', 'ASSY', 'F')");
  Exec(
      "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, EMPNO, LABORHOUR, LABR_START_TIME, LABR_STOP_TIME, "
      "LABR_PARTIAL_WORKER, WORKDATE) VALUES (1, 5, 'J1', '10', 7, 2, '2026-12-15 08:00', '2026-12-15 10:00', 'F', "
      "'2026-12-15')");
  // Returns the sequence in conflict, or "-" when the procedure finds none. The partial argument
  // goes into the SQL as it is, so a caller writes the quotes itself and can also pass NULL.
  const auto conflict = [&](const char* start, const char* stop, const std::string& partial, int ref) {
    return Text("SELECT COALESCE(MAX(STAGE), '-') FROM JOB_LABOR_TIME_CONFLICTS(7, '" + std::string(start) + "', '" +
                stop + "', " + partial + ", " + std::to_string(ref) + ")");
  };
  EXPECT_EQ(conflict("2026-12-15 09:30", "2026-12-15 11:00", "'F'", 5), "10");
  EXPECT_EQ(conflict("2026-12-15 10:00", "2026-12-15 11:00", "'F'", 5), "-");  // touching
  EXPECT_EQ(conflict("2026-12-15 09:30", "2026-12-15 11:00", "'T'", 6), "-");
  // With NULL the work centre decides: sequence 6 is at ASSY, which has WC_PARTIAL_WORKER set to
  // T, so the result is the same as with 'T'.
  EXPECT_EQ(conflict("2026-12-15 09:30", "2026-12-15 11:00", "NULL", 6), "-");
  // A negated copy with the same times that does not name the entry takes nothing back.
  Exec(
      "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, EMPNO, LABORHOUR, LABR_START_TIME, LABR_STOP_TIME, "
      "WORKDATE) VALUES (2, 5, 'J1', '10', 7, -2, '2026-12-15 08:00', '2026-12-15 10:00', '2026-12-15')");
  EXPECT_EQ(conflict("2026-12-15 09:30", "2026-12-15 11:00", "'F'", 5), "10");
  // Reversed (a reversal carries no times), it no longer stands in the way.
  Exec("INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, EMPNO, LABORHOUR, WORKDATE, REVERSED_UNIID) VALUES "
       "(3, 5, 'J1', '10', 7, -2, '2026-12-16', 1)");
  // Entry 2 still has its times and is not reversed, so this result also shows that an entry with
  // negative hours is no conflict in itself.
  EXPECT_EQ(conflict("2026-12-15 09:30", "2026-12-15 11:00", "'F'", 5), "-");
}

TEST_F(LaborCostingTest, TheDefaultStartIsTheLastEntryOfTheDayElseTheShiftStart) {
  // 30 December 1899 is day zero of the date type, so a shift time stored on it is a pure time of
  // day.
  Exec(
      "INSERT INTO WORKMASTSHIFT (WMSHIFT_UNID, WMSHIFT_CODE, WMSHIFT_START, WMSHIFT_STOP) VALUES "
      "(1, 'DAY', '1899-12-30 07:30', '1899-12-30 16:00')");
  Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, EMPL_SHIFT_CODE) VALUES (1, 7, 'Smith', 'DAY')");
  // The start in hours with its source appended: 7.50S comes from the shift at 7:30, and 10.25L
  // from the last entry of that day, which stopped at 10:15.
  const auto start = [&] {
    return Text(
        "SELECT CAST(START_TIME * 24 AS NUMERIC(9,2)) || TIME_SOURCE FROM "
        "SP_LABOR_START_TIME_DEFAULT('2026-12-15', 7)");
  };
  EXPECT_EQ(start(), "7.50S");
  Exec(
      "INSERT INTO LABORENTRY (UNIID, REFNO, EMPNO, LABORHOUR, LABR_START_TIME, LABR_STOP_TIME, WORKDATE) VALUES "
      "(1, 5, 7, 2, '2026-12-15 08:00', '2026-12-15 10:15', '2026-12-15')");
  EXPECT_EQ(start(), "10.25L");
  EXPECT_EQ(Text("SELECT CAST(TIME_FRACTIONOFDAY * 24 AS NUMERIC(9,2)) FROM "
                 "SP_TIME_AS_FRACTION_OF_DAY(CAST('2026-12-15 18:45' AS TIMESTAMP))"),
            "18.75");
}

// ---- the time helpers

TEST(LaborTimes, ShiftsAndBreaksAcrossMidnightSitOnTheBaseDays) {
  // A stop earlier than the start belongs to the next day, so 6:00 after 22:00 becomes 1.25. The
  // day shift's 16:00 stays on day 0.
  EXPECT_EQ(ShiftStopOnBaseDay(DayTime(22, 0), DayTime(6, 0)).value, DayTime(6, 0, 1).value);
  EXPECT_EQ(ShiftStopOnBaseDay(DayTime(8, 0), DayTime(16, 0)).value, DayTime(16, 0).value);
  // In a shift from 22:00 to 6:00 each end of a break is placed by itself: 2:00 to 2:30 moves to
  // day 1 as a whole, 23:00 to 23:15 stays, and of 23:45 to 0:15 only the stop moves.
  struct Case {
    base::TDateTime shiftStart, shiftStop, breakStart, breakStop, wantStart, wantStop;
  } cases[] = {
      {DayTime(22, 0), DayTime(6, 0, 1), DayTime(2, 0), DayTime(2, 30), DayTime(2, 0, 1), DayTime(2, 30, 1)},
      {DayTime(22, 0), DayTime(6, 0, 1), DayTime(23, 0), DayTime(23, 15), DayTime(23, 0), DayTime(23, 15)},
      {DayTime(22, 0), DayTime(6, 0, 1), DayTime(23, 45), DayTime(0, 15), DayTime(23, 45), DayTime(0, 15, 1)},
      {DayTime(8, 0), DayTime(16, 0), DayTime(12, 0), DayTime(12, 30), DayTime(12, 0), DayTime(12, 30)},
  };
  for (const Case& c : cases) {
    // The function changes its last two arguments in place, so it is given copies and the case
    // keeps its input for comparison.
    base::TDateTime s = c.breakStart, e = c.breakStop;
    PlaceBreakOnBaseDays(c.shiftStart, c.shiftStop, s, e);
    EXPECT_NEAR(s.value, c.wantStart.value, 1e-9);
    EXPECT_NEAR(e.value, c.wantStop.value, 1e-9);
  }
  EXPECT_NEAR(ShiftTimeDuration(DayTime(23, 45), DayTime(0, 15, 1)), DayTime(0, 30).value, 1e-9);
  // Small letters are refused where capitals pass. Character 8 is the backspace, which has to get
  // through for the field to be edited.
  EXPECT_FALSE(IsShiftIdKey(U'/'));
  EXPECT_FALSE(IsShiftIdKey(U'a'));
  for (char32_t k : {U'A', U'9', U'#', U'(', U')', U'*', U'-', U'.', U'_', char32_t(8)}) EXPECT_TRUE(IsShiftIdKey(k));
}

TEST(LaborTimes, TheCalculatorTakesBreaksInsideThePeriodOnly) {
  EXPECT_DOUBLE_EQ(HoursBetween(DayTime(22, 0), DayTime(6, 0)), 8.0);
  const std::vector<TShiftBreak> shift = {{"DAY", "Lunch", DayTime(11, 30), DayTime(12, 30)},
                                          {"DAY", "Tea", DayTime(15, 0), DayTime(15, 15)},
                                          {"DAY", "Late", DayTime(18, 0), DayTime(18, 30)},
                                          {"NIGHT", "Lunch", DayTime(12, 0), DayTime(13, 0)}};
  // The period cuts the breaks to size: lunch from 11:30 to 12:30 counts from 12:00 only, tea
  // counts in full, the break at 18:00 is outside and the NIGHT row is another shift. That leaves
  // 0.5 + 0.25 = 0.75 hours.
  const std::vector<TLaborBreak> got = LoadShiftBreaks(DayTime(12, 0), DayTime(17, 0), "DAY", shift);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].Start.value, DayTime(12, 0).value, 1e-9);
  EXPECT_NEAR(got[0].Stop.value, DayTime(12, 30).value, 1e-9);
  EXPECT_DOUBLE_EQ(SumBreakHours(got), 0.75);
  // A night shift's breaks after midnight sit on day 1.
  const std::vector<TShiftBreak> night = {{"N", "Meal", DayTime(2, 0, 1), DayTime(2, 30, 1)},
                                          {"N", "Late", DayTime(5, 30, 1), DayTime(6, 30, 1)},
                                          {"N", "Early", DayTime(21, 0), DayTime(21, 30)}};
  const std::vector<TLaborBreak> nightGot = LoadShiftBreaks(DayTime(22, 0), DayTime(6, 0), "N", night);
  ASSERT_EQ(nightGot.size(), 2u);
  // The last break is cut at the end of the period, 6:00. It comes back as a bare time of day,
  // 0.25, although the break was given on day 1.
  EXPECT_NEAR(nightGot[1].Stop.value, DayTime(6, 0).value, 1e-9);
  const base::TDateTime day = base::EncodeDate(2026, 12, 14);
  // Here a break must lie wholly inside the period; one that sticks out is refused, not cut. The
  // break from 5:00 to 23:00 has both ends within the night period but runs through the day
  // between them, so looking at the two ends alone would wrongly accept it.
  struct Case {
    base::TDateTime start, end, breakStart, breakStop;
    bool inside;
  } cases[] = {
      {DayTime(22, 0), DayTime(6, 0), DayTime(2, 0), DayTime(2, 30), true},   {DayTime(22, 0), DayTime(6, 0), DayTime(23, 0), DayTime(23, 15), true},
      {DayTime(22, 0), DayTime(6, 0), DayTime(23, 45), DayTime(0, 15), true}, {DayTime(22, 0), DayTime(6, 0), DayTime(5, 30), DayTime(6, 30), false},
      {DayTime(22, 0), DayTime(6, 0), DayTime(5, 0), DayTime(23, 0), false},  {DayTime(22, 0), DayTime(6, 0), DayTime(10, 0), DayTime(11, 0), false},
      {DayTime(8, 0), DayTime(16, 0), DayTime(7, 30), DayTime(8, 30), false}, {DayTime(8, 0), DayTime(16, 0), DayTime(12, 0), DayTime(12, 30), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BreaksInsidePeriod(day, c.start, c.end, {{"", "", c.breakStart, c.breakStop}}), c.inside)
        << base::FloatToStr(c.breakStart.value * 24);
}

TEST(LaborTimes, EveryOverlappingPairIsFoundPastAMultiClockInRow) {
  const base::TDateTime d = base::EncodeDate(2026, 12, 15);
  // B lies between A and C and overlaps A, but its multi clock-in flag allows that. A search that
  // compared neighbours only would stop there and miss that A, open until 12:00, also covers C
  // from 10:00 to 11:00.
  std::vector<TLaborInterval> rows = {{"J1", "A", 7, d + DayTime(8, 0).value, d + DayTime(12, 0).value, false, 1},
                                      {"J1", "B", 7, d + DayTime(8, 30).value, d + DayTime(9, 0).value, true, 2},
                                      {"J1", "C", 7, d + DayTime(10, 0).value, d + DayTime(11, 0).value, false, 3}};
  const auto pair = FindLaborOverlap(rows);
  ASSERT_TRUE(pair.has_value());
  // The result holds positions in the vector, not entry numbers.
  EXPECT_EQ(rows[pair->first].Stage + rows[pair->second].Stage, "AC");
  rows[2].PartialWorker = true;
  EXPECT_FALSE(FindLaborOverlap(rows).has_value());
  rows[2].PartialWorker = false;
  rows[2].Start = d + DayTime(12, 0).value;  // touching ends
  EXPECT_FALSE(FindLaborOverlap(rows).has_value());
}

}  // namespace
