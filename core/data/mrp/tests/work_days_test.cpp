#include "core/data/mrp/work_days.h"

#include <gtest/gtest.h>

#include "core/data/jobs/job_operations.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"

using namespace core;

namespace {

// March 2025: the 10th is a Monday, the 15th a Saturday. The seeded DEFAULT calendar works Monday to Friday.
base::TDateTime March(int day) { return base::EncodeDate(2025, 3, day); }

class WorkDaysTest : public core_tests::CodesTest {
 protected:
  void Vacation(double id, base::TDateTime from, base::TDateTime to) {
    Exec("INSERT INTO VACATIONS (UNINO, CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE) VALUES (?, 1, 'Off', ?, ?)",
         {id, from, to});
  }
  // START_DT and END_DT of SP_CALC_SHOPDATES with the shop's own pattern, "none" without a row.
  std::string ShopDates(base::TDateTime date, int shift, const std::string& flags = "NULL, NULL, NULL, NULL, NULL, NULL, NULL") {
    db::TQuery q;
    q.SQL = "SELECT START_DT, END_DT FROM SP_CALC_SHOPDATES(:P1, " + std::to_string(shift) + ", " + flags + ")";
    q.ParamByName("P1").SetAsDate(date);
    q.Open();
    std::string got = q.Eof() ? "none"
                              : base::DateToStr(q.Fields(0).AsDateTime()) + " " +
                                    base::DateToStr(q.Fields(1).AsDateTime());
    q.Close();
    return got;
  }
  double ShopDays(base::TDateTime from, base::TDateTime thru) {
    return Number("SELECT SHOPDAYS FROM SP_CALC_SHOPDAYS(:P1, :P2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                  {from, thru});
  }
};

TEST_F(WorkDaysTest, TheShopCalendarAnswersDayByDay) {
  Vacation(1, March(10), March(12));
  Vacation(2, March(24), March(24));  // the Monday after the next Saturday
  Vacation(3, March(28), March(28) + 0.75);  // a Friday, its end with a time of day
  const TWorkDaysObj week;
  EXPECT_EQ(week.OpenMonday, "T");
  EXPECT_EQ(week.OpenSaturday, "F");
  const struct {
    base::TDateTime date;
    bool vacation, workDay;
    base::TDateTime onOrAfter, onOrBefore;
  } cases[] = {
      {March(9), false, false, March(13), March(7)},   // a Sunday before the vacation
      {March(10), true, false, March(13), March(7)},   // the vacation's first day
      {March(11) + 0.6, true, false, March(13), March(7)},  // its middle, in the afternoon
      {March(12), true, false, March(13), March(7)},   // its last day
      {March(13) + 0.99, false, true, March(13), March(13)},  // the day after: a work day again
      {March(15), false, false, March(17), March(14)},  // a Saturday: next Monday, the Friday before
      {March(22), false, false, March(25), March(21)},  // that Monday a vacation: the Tuesday
      {March(29), false, false, March(31), March(27)},  // that Friday a vacation: the Thursday
      {March(28) + 0.5, true, false, March(31), March(27)},
  };
  for (const auto& c : cases) {
    const std::string at = base::DateTimeToStr(c.date);
    EXPECT_EQ(TWorkDaysUtils::IsDateAVacationDay(c.date), c.vacation) << at;
    EXPECT_EQ(TWorkDaysUtils::IsWorkDay(&week, c.date), c.workDay) << at;
    EXPECT_EQ(TWorkDaysUtils::IsWorkDay(nullptr, c.date), c.workDay) << at;
    EXPECT_EQ(TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(&week, c.date), c.onOrAfter) << at;
    EXPECT_EQ(TWorkDaysUtils::GetFirstWorkDayOnOrBeforeADate(nullptr, c.date), c.onOrBefore) << at;
  }
  EXPECT_EQ(TWorkDaysUtils::GetFirstVacationDate(), March(10));
  EXPECT_EQ(TWorkDaysUtils::GetLastVacationDate(), March(28));
}

TEST_F(WorkDaysTest, OnlyAnUpperCaseTCountsAsOpen) {
  Exec("UPDATE CALENDARS SET BMON = 't', BSAT = 'T' WHERE CALENDARNAME = 'DEFAULT'");
  const TWorkDaysObj week;
  EXPECT_FALSE(TWorkDaysUtils::IsWorkDay(&week, March(10)));
  EXPECT_TRUE(TWorkDaysUtils::IsWorkDay(&week, March(15)));
  EXPECT_EQ(TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(&week, March(16)), March(18));
  // The caller's own flags win over the calendar's; a NULL flag takes the calendar's.
  EXPECT_EQ(ShopDates(March(16), 0, "'T', NULL, NULL, NULL, NULL, NULL, NULL"), "2025-03-17 2025-03-17");
  EXPECT_EQ(ShopDates(March(15), 0, "NULL, NULL, NULL, NULL, NULL, 'F', NULL"), "2025-03-18 2025-03-18");
}

TEST_F(WorkDaysTest, WithoutThePatternNoDayIsAWorkDay) {
  Exec("DELETE FROM CALENDARS WHERE CALENDARNAME = 'DEFAULT'");
  const TWorkDaysObj week;
  EXPECT_EQ(week.OpenMonday, "");
  for (int day = 9; day <= 15; ++day) EXPECT_FALSE(TWorkDaysUtils::IsWorkDay(&week, March(day))) << day;
  EXPECT_EQ(TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(&week, March(10)).value, 0);
  EXPECT_EQ(TWorkDaysUtils::GetFirstVacationDate().value, 0);
  EXPECT_EQ(TWorkDaysUtils::GetLastVacationDate().value, 0);
}

TEST_F(WorkDaysTest, ShopDatesAndShopDaysAroundAVacation) {
  Vacation(1, March(10), March(12));
  const struct {
    base::TDateTime date;
    int shift;
    const char* want;
  } dates[] = {
      {March(8), 0, "2025-03-13 2025-03-13"},   // Saturday: past the vacation
      {March(13), 0, "2025-03-13 2025-03-13"},  // a work day stays
      {March(12), -1, "2025-03-07 2025-03-07"}, // back over the vacation to the Friday
      {March(7), -1, "2025-03-07 2025-03-07"},
      {March(7), 3, "2025-03-07 2025-03-17"},   // 13, 14 and 17 March
      {March(8), 1, "2025-03-13 2025-03-13"},   // from a closed day the first work day is day 1
      {March(14), 5, "2025-03-14 2025-03-21"},
  };
  for (const auto& c : dates)
    EXPECT_EQ(ShopDates(c.date, c.shift), c.want) << base::DateToStr(c.date) << " " << c.shift;
  const struct {
    base::TDateTime from, thru;
    double want;
  } days[] = {
      {March(7), March(17), 3}, {March(17), March(7), -3}, {March(7), March(7), 0},  {March(8), March(16), 2},
      {March(9), March(12), 0}, {March(14), March(21), 5}, {March(7) + 0.9, March(13) + 0.1, 1},
  };
  for (const auto& c : days)
    EXPECT_EQ(ShopDays(c.from, c.thru), c.want) << base::DateToStr(c.from) << " to "
                                                << base::DateToStr(c.thru);
  // For every shift of 1 or more the finish lies that many shop days on.
  for (int shift = 1; shift <= 8; ++shift)
    EXPECT_EQ(Number("SELECT SHOPDAYS FROM SP_CALC_SHOPDATES(:P1, " + std::to_string(shift) +
                         ", NULL, NULL, NULL, NULL, NULL, NULL, NULL) D "
                         "CROSS JOIN SP_CALC_SHOPDAYS(:P1, D.END_DT, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                     {March(8)}),
              shift);
}

TEST_F(WorkDaysTest, AWeekWithoutWorkDaysGivesNoDate) {
  EXPECT_EQ(ShopDates(March(10), 0, "'F', 'F', 'F', 'F', 'F', 'F', 'F'"), "none");
  Exec("UPDATE CALENDARS SET BMON = 'F', BTUE = 'F', BWED = 'F', BTHU = 'F', BFRI = 'F' WHERE CALENDARNAME = 'DEFAULT'");
  EXPECT_EQ(ShopDates(March(10), 3), "none");
  EXPECT_EQ(ShopDays(March(1), March(31)), 0);
  // Open weekdays all taken by a vacation of more than ten years: the search gives up.
  Exec("UPDATE CALENDARS SET BMON = 'T' WHERE CALENDARNAME = 'DEFAULT'");
  Vacation(1, March(1), base::EncodeDate(2036, 1, 1));
  EXPECT_EQ(ShopDates(March(10), 0), "none");
  EXPECT_EQ(ShopDates(March(10), -1), "2025-02-24 2025-02-24");
}

TEST_F(WorkDaysTest, AClosedDaysStartMovesToTheNextWorkDayAtTheSameTime) {
  const base::TDateTime saturday = March(15) + (14.5 / 24);
  EXPECT_EQ(SameTimeOnWorkDay(saturday), March(17) + (14.5 / 24));
  EXPECT_EQ(SameTimeOnWorkDay(March(13) + 0.25), March(13) + 0.25);
}

}  // namespace
