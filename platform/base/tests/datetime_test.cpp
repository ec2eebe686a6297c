#include "platform/base/datetime.h"

#include <gtest/gtest.h>

using namespace base;

TEST(DateTime, EncodeDecodeRoundTrip) {
  struct Case { int y, m, d; double serial; };
  const Case cases[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {1899, 12, 29, -1}, {2026, 12, 15, 46371}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d).value, c.serial) << c.y << "-" << c.m << "-" << c.d;
    DateParts p = DecodeDate(TDateTime(c.serial));
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
}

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
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 26)), 3);  // before the zero date
}

TEST(DateTime, InvalidDatesAreRefused) {
  TDateTime out;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, out));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
}
