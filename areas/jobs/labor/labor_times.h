#pragma once
// Times of day of shifts, breaks and labour entries. A time of day is kept on a base day: 30 December 1899
// (day 0) or, for a time after midnight of a shift or break that crosses midnight, 31 December 1899 (day 1),
// so that stored values order correctly across midnight.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace jobs {

// The time of day in milliseconds (0 .. 86,399,999), whatever the date part.
int64_t TimeOfDayMs(base::TDateTime value);
// The time of day on base day 0 or 1.
base::TDateTime OnBaseDay(base::TDateTime value, int day);

// A shift's stop: on day 1 when its time of day is earlier than the start's, else on day 0.
base::TDateTime ShiftStopOnBaseDay(base::TDateTime start, base::TDateTime stop);
// A break's start and stop placed on the base days of its shift.
void PlaceBreakOnBaseDays(base::TDateTime shiftStart, base::TDateTime shiftStop, base::TDateTime& breakStart,
                          base::TDateTime& breakStop);
// Stop minus start as a fraction of a day, a day added when negative.
double ShiftTimeDuration(base::TDateTime start, base::TDateTime stop);
// Keys the "Shift ID" column accepts: control keys backspace and Enter, upper-case letters, digits and ._-#*()
bool IsShiftIdKey(char32_t key);
inline const char* const kShiftIdKeyWarning = "Please use only upper-case letters, numbers, or these symbols: ._-#*()";

// Hours from a start to an end time of day (an end before the start lies on the next day), at 2 decimals.
double HoursBetween(base::TDateTime start, base::TDateTime end);

struct TLaborBreak {
  std::string ShiftCode, Description;
  base::TDateTime Start, Stop;  // times of day
};
struct TShiftBreak {
  std::string ShiftCode, Description;
  base::TDateTime Start, Stop;
};
// The shift's breaks (stored on their base days) that meet the period from start to end (times of day), cut
// to the period.
std::vector<TLaborBreak> LoadShiftBreaks(base::TDateTime start, base::TDateTime end, const std::string& shiftCode,
                                         const std::vector<TShiftBreak>& shiftBreaks);
double SumBreakHours(const std::vector<TLaborBreak>& breaks);

// The period worked on a work date: the end one day later when its time of day is before the start's.
void LaborPeriod(base::TDateTime workDate, base::TDateTime startTime, base::TDateTime endTime, base::TDateTime& start,
                 base::TDateTime& end);
// Whether every break, dated within the period worked, lies inside it.
bool BreaksInsidePeriod(base::TDateTime workDate, base::TDateTime startTime, base::TDateTime endTime,
                        const std::vector<TLaborBreak>& breaks);
inline const char* const kBreakOutsidePeriod =
    "The start time or end time of one of the breaks is outside the start/end times of the period worked.";

// One timed labour row of a posting.
struct TLaborInterval {
  std::string JobNo, Stage;
  int EmpNo = 0;
  base::TDateTime Start, Stop;
  bool PartialWorker = false;  // the work centre allows multi-clock-in
  double RefNo = 0;
};
// The first pair, in start order, whose intervals overlap where neither work centre allows multi-clock-in.
// Every pair is compared, not only neighbours: a multi-clock-in row between two others hides nothing.
std::optional<std::pair<size_t, size_t>> FindLaborOverlap(const std::vector<TLaborInterval>& sortedByStart);

}  // namespace jobs
