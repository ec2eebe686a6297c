/*
 * Does the clock arithmetic for shifts, breaks and worked periods, including those that run past
 * midnight. Times are reduced to whole milliseconds of the day by TimeOfDayMs before they are
 * compared, so fractional noise in the date values does not decide a result. An end earlier than
 * its start is taken to lie on the next day; equal times mean zero length, not 24 hours. The
 * functions keep no state.
 */
#include "areas/jobs/labor/labor_times.h"

#include <cmath>

#include "core/data/sql/math_utils.h"

namespace jobs {

namespace {
constexpr int64_t kDayMs = 86400000;
}

int64_t TimeOfDayMs(base::TDateTime value) {
  // Rounding can reach a full day: a time less than half a millisecond before midnight gives
  // 86,400,000, which is wrapped to 0 to stay in range.
  int64_t ms = std::llround((value.value - std::floor(value.value)) * base::MSecsPerDay);
  return ms >= kDayMs ? ms - kDayMs : ms;
}

base::TDateTime OnBaseDay(base::TDateTime value, int day) {
  return base::TDateTime(day + static_cast<double>(TimeOfDayMs(value)) / base::MSecsPerDay);
}

base::TDateTime ShiftStopOnBaseDay(base::TDateTime start, base::TDateTime stop) {
  return OnBaseDay(stop, TimeOfDayMs(stop) < TimeOfDayMs(start) ? 1 : 0);
}

void PlaceBreakOnBaseDays(base::TDateTime shiftStart, base::TDateTime shiftStop, base::TDateTime& breakStart,
                          base::TDateTime& breakStop) {
  // A break that itself crosses midnight starts on day 0 and stops on day 1, whatever the shift's
  // days are.
  if (TimeOfDayMs(breakStop) < TimeOfDayMs(breakStart)) {
    breakStart = OnBaseDay(breakStart, 0);
    breakStop = OnBaseDay(breakStop, 1);
    return;
  }
  int day;
  // If the shift lies within one day, the break takes that day. Otherwise a break earlier in the
  // day than the shift's start belongs after midnight: for a shift from 22:00 to 06:00, a break at
  // 02:00 goes on day 1 and one at 23:00 on day 0.
  if (std::floor(shiftStart.value) == std::floor(shiftStop.value))
    day = static_cast<int>(std::floor(shiftStart.value));
  else
    day = TimeOfDayMs(breakStart) < TimeOfDayMs(shiftStart) ? 1 : 0;
  breakStart = OnBaseDay(breakStart, day);
  breakStop = OnBaseDay(breakStop, day);
}

double ShiftTimeDuration(base::TDateTime start, base::TDateTime stop) {
  int64_t ms = TimeOfDayMs(stop) - TimeOfDayMs(start);
  if (ms < 0) ms += kDayMs;
  return static_cast<double>(ms) / base::MSecsPerDay;
}

bool IsShiftIdKey(char32_t key) {
  if (key == 8 || key == 13) return true;
  if (key >= U'A' && key <= U'Z') return true;
  if (key >= U'0' && key <= U'9') return true;
  switch (key) {
    case U'#':
    case U'(':
    case U')':
    case U'*':
    case U'-':
    case U'.':
    case U'_':
      return true;
    default:
      return false;
  }
}

double HoursBetween(base::TDateTime start, base::TDateTime end) {
  const double s = static_cast<double>(TimeOfDayMs(start)) / base::MSecsPerDay;
  const double e = static_cast<double>(TimeOfDayMs(end)) / base::MSecsPerDay;
  // From 22:00 to 06:00 this adds 0.25 and 1 - 0.9167, about 0.3333 of a day, giving 8 hours.
  return core::MathUtils().Round2((e >= s ? e - s : e + (1 - s)) * 24.0L);
}

std::vector<TLaborBreak> LoadShiftBreaks(base::TDateTime start, base::TDateTime end, const std::string& shiftCode,
                                         const std::vector<TShiftBreak>& shiftBreaks) {
  const int64_t s = TimeOfDayMs(start);
  int64_t e = TimeOfDayMs(end);
  // Puts the end on the same line as the stored breaks: 22:00 to 06:00 becomes hours 22 to 30, and
  // a break stored at 02:00 on day 1 lies at hour 26.
  if (e < s) e += kDayMs;
  std::vector<TLaborBreak> taken;
  for (const TShiftBreak& b : shiftBreaks) {
    if (b.ShiftCode != shiftCode) continue;
    // A shift's break keeps its base day: one after midnight of a night shift lies on day 1.
    const int64_t bs = std::llround(b.Start.value * base::MSecsPerDay);
    int64_t be = std::llround(b.Stop.value * base::MSecsPerDay);
    if (be < bs) be += kDayMs;
    // Keeps a break that starts inside the period, ends inside it or covers it whole. One that
    // only touches an edge of a period with some length is left out.
    if (!((s <= bs && bs < e) || (s < be && be <= e) || (bs <= s && be >= e))) continue;
    // A period ending at 12:15 cuts a break from 12:00 to 12:30 down to 12:15. Results go back to
    // day 0 as plain times of day.
    taken.push_back({b.ShiftCode, b.Description, bs < s ? OnBaseDay(start, 0) : OnBaseDay(b.Start, 0),
                     e < be ? OnBaseDay(end, 0) : OnBaseDay(b.Stop, 0)});
  }
  return taken;
}

double SumBreakHours(const std::vector<TLaborBreak>& breaks) {
  double sum = 0;
  // Each break is rounded before adding, so three breaks of 20 minutes give 0.99 hours, not 1.00.
  for (const TLaborBreak& b : breaks) sum += HoursBetween(b.Start, b.Stop);
  return sum;
}

void LaborPeriod(base::TDateTime workDate, base::TDateTime startTime, base::TDateTime endTime, base::TDateTime& start,
                 base::TDateTime& end) {
  // Only the day of workDate and the times of day of the other two values are used.
  const double day = std::floor(workDate.value);
  const int64_t s = TimeOfDayMs(startTime), e = TimeOfDayMs(endTime);
  start = base::TDateTime(day + s / base::MSecsPerDay);
  end = base::TDateTime(day + (e < s ? 1 : 0) + e / base::MSecsPerDay);
}

bool BreaksInsidePeriod(base::TDateTime workDate, base::TDateTime startTime, base::TDateTime endTime,
                        const std::vector<TLaborBreak>& breaks) {
  const int64_t s = TimeOfDayMs(startTime), e = TimeOfDayMs(endTime);
  const bool crosses = e < s;
  // On a millisecond line from the start of the work date.
  const int64_t periodStart = s, periodEnd = crosses ? e + kDayMs : e;
  for (const TLaborBreak& b : breaks) {
    const int64_t bs = TimeOfDayMs(b.Start), be = TimeOfDayMs(b.Stop);
    int64_t from, to;
    // Breaks carry no date, so for a period crossing midnight the side must be worked out. With
    // 22:00 to 06:00, a break from 02:00 to 02:30 moves to hours 26 to 26.5 and passes, while one
    // from 12:00 to 12:30 stays at hour 12 and fails the range test below.
    if (crosses) {
      if (be < bs) {
        from = bs;
        to = be + kDayMs;
      } else if (bs >= e && be >= e) {
        from = bs;
        to = be;
      } else if (bs <= s && be <= s) {
        from = bs + kDayMs;
        to = be + kDayMs;
      } else {
        return false;  // from the morning part into the evening part
      }
    } else {
      from = bs;
      to = be < bs ? be + kDayMs : be;
    }
    if (from < periodStart || to > periodEnd) return false;
  }
  return true;
}

// The rows must be sorted by Start, as the early exit relies on it. EmpNo is not compared, so all
// rows passed are treated as one worker's. Intervals that only touch, such as 8:00 to 12:00 and
// 12:00 to 13:00, do not overlap. The returned indexes refer to the sorted list.
std::optional<std::pair<size_t, size_t>> FindLaborOverlap(const std::vector<TLaborInterval>& sortedByStart) {
  for (size_t i = 0; i < sortedByStart.size(); ++i) {
    const TLaborInterval& a = sortedByStart[i];
    for (size_t j = i + 1; j < sortedByStart.size(); ++j) {
      const TLaborInterval& b = sortedByStart[j];
      if (!(b.Start < a.Stop)) break;  // sorted: no later row starts before this one stops
      if (!a.PartialWorker && !b.PartialWorker) return std::make_pair(i, j);
    }
  }
  return std::nullopt;
}

}  // namespace jobs
