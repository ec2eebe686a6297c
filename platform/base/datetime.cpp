/*
 * Converts between calendar fields and a day count held in a double, and does date arithmetic on
 * it. SplitDateTime is the hub: decoding, day and month steps, weekdays and comparison all take
 * whole days and milliseconds from it, so they agree on how a fraction is rounded. The encoders
 * check their fields and build the value; the Try forms report a bad field by returning false, the
 * others raise EConvertError.
 */
#include "platform/base/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/base/exception.h"

namespace base {

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // With zero days in a month that does not exist, no day number can pass a range check against
  // it.
  if (month < 1 || month > 12) return 0;
  return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  int64_t days = day;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  // Only completed years add their leap days here; the current year's comes in through
  // DaysInMonth. For 1900-01-01 the sum is 1 + 693135 + 474 - 18 + 4 - 693594 = 2, two days after
  // the zero date.
  const int64_t y = year - 1;
  days += y * 365 + y / 4 - y / 100 + y / 400 - DateDelta;
  out = TDateTime(static_cast<double>(days));
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  out = TDateTime((((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  TDateTime d = EncodeDate(year, month, day);
  TDateTime t = EncodeTime(hour, min, sec, msec);
  return TDateTime(d.value < 0 ? d.value - t.value : d.value + t.value);
}

DayAndMs SplitDateTime(TDateTime dt) {
  double whole = std::trunc(dt.value);
  int64_t day = static_cast<int64_t>(whole);
  // The fraction's size is the time of day whatever the sign, so -1.25 splits into day -1 and
  // 06:00.
  int64_t ms = std::llround(std::fabs(dt.value - whole) * MSecsPerDay);
  if (ms >= static_cast<int64_t>(MSecsPerDay)) {  // rounding reached midnight
    ms -= static_cast<int64_t>(MSecsPerDay);
    day += dt.value < 0 ? -1 : 1;
  }
  return {day, static_cast<int32_t>(ms)};
}

TDateTime JoinDateTime(int64_t day, int32_t ms) {
  double t = ms / MSecsPerDay;
  return TDateTime(day < 0 ? static_cast<double>(day) - t : static_cast<double>(day) + t);
}

DateParts DecodeDate(TDateTime dt) {
  // Civil-from-days (proleptic Gregorian), counted from 1970-01-01.
  const int64_t z = SplitDateTime(dt).day - 25569 + 719468;
  // An era is 400 years, or 146097 days; the adjustment makes the division round down for negative
  // z too.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March = 0, so January and February are 10 and 11 and belong to the next
  // calendar year. Day number 2 gives doy 306, mp 10, hence January 1, and the year goes from 1899
  // to 1900.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

TimeParts DecodeTime(TDateTime dt) {
  int32_t ms = SplitDateTime(dt).ms;
  TimeParts t;
  t.msec = ms % 1000;
  ms /= 1000;
  t.second = ms % 60;
  ms /= 60;
  t.minute = ms % 60;
  t.hour = ms / 60;
  return t;
}

void DecodeDateTime(TDateTime dt, DateParts& date, TimeParts& time) {
  date = DecodeDate(dt);
  time = DecodeTime(dt);
}

TDateTime DateOf(TDateTime dt) { return TDateTime(static_cast<double>(SplitDateTime(dt).day)); }
TDateTime TimeOf(TDateTime dt) { return TDateTime(SplitDateTime(dt).ms / MSecsPerDay); }
// Through whole days and the time of day, because before the zero date the time counts the other way: adding
// two days to 1899-12-29 06:00 (-1.25) must give 1899-12-31 06:00 (1.25), not 0.75.
TDateTime IncDay(TDateTime dt, int days) {
  DayAndMs parts = SplitDateTime(dt);
  return JoinDateTime(parts.day + days, parts.ms);
}

TDateTime IncMonth(TDateTime dt, int months) {
  DateParts d = DecodeDate(dt);
  int total = d.year * 12 + (d.month - 1) + months;
  int year = total / 12, month = total % 12 + 1;
  // A day the target month lacks becomes its last day: 2024-01-31 plus one month is 2024-02-29. A
  // result outside years 1 to 9999 raises EConvertError in EncodeDate.
  int day = d.day > DaysInMonth(year, month) ? DaysInMonth(year, month) : d.day;
  TDateTime date = EncodeDate(year, month, day);
  return JoinDateTime(static_cast<int64_t>(date.value), SplitDateTime(dt).ms);
}

int DayOfWeek(TDateTime dt) {
  int64_t day = SplitDateTime(dt).day;  // 1899-12-30 was a Saturday
  int64_t r = (day - 1) % 7;
  // The remainder is negative before day 1: day 0 gives -1, then 6, and so returns 7, Saturday.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

TDateTime Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Taken from the same clock reading as the seconds, so the two belong together.
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, ms);
}

TDateTime Date() { return DateOf(Now()); }

bool SameDateTimeMs(TDateTime a, TDateTime b) {
  // Comparing the split parts ignores differences in the doubles too small to change the
  // millisecond.
  DayAndMs x = SplitDateTime(a), y = SplitDateTime(b);
  return x.day == y.day && x.ms == y.ms;
}

}  // namespace base
