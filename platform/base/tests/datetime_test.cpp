/*
 * Checks the date value, a double whose whole part counts days from 1899-12-30 and whose fraction
 * is the time of day. Before that zero date the fraction still counts away from zero, so plain
 * addition or rounding down gives wrong results there, and several tests cross it on purpose.
 * Values built by the encode functions are taken apart by the decode functions, moved by IncDay
 * and IncMonth, and split into a day and milliseconds.
 */
#include "platform/base/datetime.h"

#include <gtest/gtest.h>

using namespace base;

TEST(DateTime, EncodeDecodeRoundTrip) {
  struct Case { int y, m, d; double serial; };
  // The serial is the day count from the zero date: 1900-01-01 is 2, and the day before the zero
  // date is -1.
  const Case cases[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {1899, 12, 29, -1}, {2026, 12, 15, 46371}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d).value, c.serial) << c.y << "-" << c.m << "-" << c.d;
    DateParts p = DecodeDate(TDateTime(c.serial));
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
}

// The last millisecond of a month: a fraction rounded up here would show as midnight on 1 April.
TEST(DateTime, MillisecondsSurviveEncodeAndDecode) {
  TDateTime dt = EncodeDateTime(2024, 3, 31, 23, 59, 59, 999);
  TimeParts t = DecodeTime(dt);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  EXPECT_EQ(t.msec, 999);
  EXPECT_EQ(DecodeDate(dt).day, 31);
}

TEST(DateTime, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);  // Sunday
  // The serial is -4, where a C++ remainder turns negative and needs correcting before it can
  // serve as a weekday.
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 26)), 3);  // before the zero date
}

TEST(DateTime, InvalidDatesAreRefused) {
  TDateTime out;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, out));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
}

TEST(DateTime, BeforeTheZeroDateTheTimeCountsAway) {
  TDateTime dt = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  // Day -1 with a quarter day counted away from zero. Rounding -1.25 down would give -2, the 28th,
  // instead of the 29th.
  EXPECT_DOUBLE_EQ(dt.value, -1.25);
  EXPECT_EQ(DecodeDate(dt).day, 29);
  EXPECT_EQ(DecodeTime(dt).hour, 6);
  EXPECT_DOUBLE_EQ(DateOf(dt).value, -1.0);
  EXPECT_DOUBLE_EQ(TimeOf(dt).value, 0.25);
}

// Adding to the raw value fails across the zero date: -1.25 + 2 is 0.75, which is 18:00 on the
// 30th, while the expected 6:00 on the 31st is 1.25.
TEST(DateTime, IncDayKeepsTheTimeOfDay) {
  struct Case { TDateTime from; int days; TDateTime expected; };
  const Case cases[] = {
      {EncodeDateTime(2024, 2, 28, 13, 0, 0, 0), 1, EncodeDateTime(2024, 2, 29, 13, 0, 0, 0)},
      {EncodeDateTime(2024, 3, 1, 13, 0, 0, 0), -1, EncodeDateTime(2024, 2, 29, 13, 0, 0, 0)},
      {EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), 2, EncodeDateTime(1899, 12, 31, 6, 0, 0, 0)},
      {EncodeDateTime(1899, 12, 31, 6, 0, 0, 0), -3, EncodeDateTime(1899, 12, 28, 6, 0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameDateTimeMs(IncDay(c.from, c.days), c.expected)) << c.from.value;
  EXPECT_DOUBLE_EQ(IncDay(EncodeDate(2024, 1, 1)).value, EncodeDate(2024, 1, 2).value);
}

// The day is cut only when the target month is too short: 31 May 2024 less 25 months lands in
// April 2022 and becomes the 30th, but plus 12 months it stays the 31st.
TEST(DateTime, IncMonthClampsToTheMonthsLastDay) {
  struct Case { int y, m, d, months, ey, em, ed; };
  const Case cases[] = {{2024, 1, 31, 1, 2024, 2, 29}, {2023, 1, 31, 1, 2023, 2, 28}, {2024, 3, 31, -1, 2024, 2, 29},
                        {2024, 12, 15, 1, 2025, 1, 15}, {2024, 1, 15, -1, 2023, 12, 15}, {2024, 5, 31, 12, 2025, 5, 31},
                        {2024, 5, 31, -25, 2022, 4, 30}};
  for (const Case& c : cases) {
    DateParts p = DecodeDate(IncMonth(EncodeDate(c.y, c.m, c.d), c.months));
    EXPECT_EQ(p.year, c.ey) << c.y << "-" << c.m << "-" << c.d << " " << c.months;
    EXPECT_EQ(p.month, c.em);
    EXPECT_EQ(p.day, c.ed);
  }
  TDateTime with_time = EncodeDateTime(2024, 1, 31, 8, 15, 0, 0);
  EXPECT_TRUE(SameDateTimeMs(IncMonth(with_time), EncodeDateTime(2024, 2, 29, 8, 15, 0, 0)));
}

TEST(DateTime, SplitRoundsToTheMillisecondAndCarriesMidnight) {
  // The fraction is about 86399999.99999 ms, which rounds to a full 86400000; that must become the
  // next day at 0, as ms stays below one day.
  DayAndMs p = SplitDateTime(TDateTime(45000.0 + 0.9999999999));
  EXPECT_EQ(p.day, 45001);
  EXPECT_EQ(p.ms, 0);
  p = SplitDateTime(EncodeDateTime(2024, 3, 5, 12, 0, 0, 1));
  EXPECT_EQ(p.ms, 43200001);
  TDateTime back = JoinDateTime(p.day, p.ms);
  EXPECT_EQ(DecodeTime(back).msec, 1);
  // A negative day keeps its own number, with the milliseconds still counted forward from its
  // midnight.
  EXPECT_EQ(SplitDateTime(JoinDateTime(-2, 3600000)).day, -2);
  EXPECT_EQ(SplitDateTime(JoinDateTime(-2, 3600000)).ms, 3600000);
}

TEST(DateTime, NowIsToday) {
  TDateTime before = Date(), now = Now(), after = Date();  // bracketed, so a midnight in between does no harm
  EXPECT_LE(before, DateOf(now));
  EXPECT_LE(DateOf(now), after);
  EXPECT_LE(after.value - before.value, 1.0);
  EXPECT_GT(now.value, EncodeDate(2020, 1, 1).value);
}
