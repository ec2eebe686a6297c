#pragma once
#include <compare>
#include <cstdint>

namespace base {

// Days since 1899-12-30 with the time of day as the fraction, as the stored values are.
struct TDateTime {
  double value = 0.0;
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : value(v) {}
  constexpr auto operator<=>(const TDateTime&) const = default;
  constexpr TDateTime operator+(double days) const { return TDateTime(value + days); }
  constexpr TDateTime operator-(double days) const { return TDateTime(value - days); }
  constexpr double operator-(TDateTime other) const { return value - other.value; }
};

constexpr TDateTime ZeroDate{};  // 1899-12-30 00:00, what an empty date reads as
constexpr double MSecsPerDay = 86400000.0;
constexpr int DateDelta = 693594;  // days from 0001-01-01 to 1899-12-31

struct DateParts { int year = 0, month = 0, day = 0; };
struct TimeParts { int hour = 0, minute = 0, second = 0, msec = 0; };

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Raise EConvertError on a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
DateParts DecodeDate(TDateTime dt);
TimeParts DecodeTime(TDateTime dt);
void DecodeDateTime(TDateTime dt, DateParts& date, TimeParts& time);

// Whole days and the millisecond of the day, rounded to the nearest millisecond.
struct DayAndMs { int64_t day; int32_t ms; };
DayAndMs SplitDateTime(TDateTime dt);
TDateTime JoinDateTime(int64_t day, int32_t ms);

TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncMonth(TDateTime dt, int months = 1);
int DayOfWeek(TDateTime dt);  // 1 = Sunday ... 7 = Saturday
TDateTime Now();
TDateTime Date();
bool SameDateTimeMs(TDateTime a, TDateTime b);  // equal to the millisecond

}  // namespace base
