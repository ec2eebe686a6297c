/*
 * Writes dates through masks and reads typed dates back. The formatter walks the mask one run of
 * equal letters at a time, and the length of a run picks the form of its field. The short date
 * functions share a single mask held for the whole process, so setting it changes both how dates
 * are shown and in what order typed numbers are understood. Parsing takes nothing but that order
 * from the mask: the separators typed need not match it.
 */
#include "platform/base/date_text.h"

#include <cctype>

#include "platform/base/strings.h"

namespace base {

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kIsoMask = "yyyy-mm-dd";

std::string Two(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

std::string& Mask() {
  static std::string mask = kIsoMask;
  return mask;
}

}  // namespace

std::string FormatDateMask(std::string_view mask, TDateTime value) {
  DateParts d;
  TimeParts t;
  DecodeDateTime(value, d, t);
  const bool ampm = ContainsText(mask, "am/pm");
  std::string out;
  // Tells minutes from months: it stays set across colons, blanks and m runs, so "hh:mm" ends in
  // minutes while "mm/dd" starts with the month.
  bool lastWasHour = false;
  for (size_t i = 0; i < mask.size();) {
    if (mask[i] == '"' || mask[i] == '\'') {
      const char quote = mask[i++];
      while (i < mask.size() && mask[i] != quote) out += mask[i++];
      // Steps over the closing quote; without one, the rest of the mask has been taken as literal
      // text.
      ++i;
      continue;
    }
    // Tested before the single letters, or the m in it would be written as a month.
    if (StartsText("am/pm", mask.substr(i))) {
      out += t.hour < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i])));
    size_t n = 0;
    while (i + n < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + n])) == c) ++n;
    if (c == 'y') {
      out += n <= 2 ? Two(d.year % 100) : std::to_string(d.year);
    } else if (c == 'm') {
      if (lastWasHour && n <= 2) out += n == 2 ? Two(t.minute) : std::to_string(t.minute);
      else if (n >= 4) out += kMonths[d.month - 1];
      else if (n == 3) out += std::string(kMonths[d.month - 1]).substr(0, 3);
      else out += n == 2 ? Two(d.month) : std::to_string(d.month);
    } else if (c == 'd') {
      const int dow = DayOfWeek(value) - 1;
      if (n >= 4) out += kDays[dow];
      else if (n == 3) out += std::string(kDays[dow]).substr(0, 3);
      else out += n == 2 ? Two(d.day) : std::to_string(d.day);
    } else if (c == 'h') {
      // On the twelve-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
      const int h = ampm ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
      out += n >= 2 ? Two(h) : std::to_string(h);
    } else if (c == 'n') {
      out += n >= 2 ? Two(t.minute) : std::to_string(t.minute);
    } else if (c == 's') {
      out += n >= 2 ? Two(t.second) : std::to_string(t.second);
    } else if (c == 'z') {
      const std::string ms = std::to_string(t.msec);
      out += n >= 3 ? std::string(3 - ms.size(), '0') + ms : ms;
    } else {
      // Copied from the mask and not from c, which is lower case by now, so a literal keeps its
      // case.
      out += mask[i];
      n = 1;
    }
    if (c == 'h') lastWasHour = true;
    else if (c != ':' && c != ' ' && c != 'm') lastWasHour = false;
    i += n;
  }
  return out;
}

const std::string& ShortDateMask() { return Mask(); }

void SetShortDateMask(const std::string& mask) { Mask() = Trim(mask).empty() ? std::string(kIsoMask) : Trim(mask); }

std::string ShortDateText(TDateTime date) { return FormatDateMask(Mask(), date); }

std::string ShortDateTimeText(TDateTime value) {
  std::string text = ShortDateText(value);
  // Midnight counts as having no time, so such a value shows as the date alone.
  if (SplitDateTime(value).ms != 0) text += " " + TimeToStr(value);
  return text;
}

bool TryShortDateTextToDateTime(std::string_view text, TDateTime& out) {
  const std::string t = Trim(text);
  // The numbers of the date and where the date ends.
  int numbers[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  size_t i = 0;
  int count = 0;
  while (count < 3) {
    size_t start = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    // At most four digits a number, which also keeps std::stoi within range.
    if (i == start || i - start > 4) return false;
    numbers[count] = std::stoi(t.substr(start, i - start));
    digits[count] = i - start;
    ++count;
    // Leaves i just past the third number, where a time may begin.
    if (count == 3) break;
    if (i >= t.size() || (t[i] != '/' && t[i] != '-' && t[i] != '.' && t[i] != ' ')) return false;
    ++i;
  }
  // A year first is the ISO form, whatever the mask says: it reads with its time as stored texts do.
  if (digits[0] == 4) return TryStrToDateTime(t, out);
  // The order of day, month and year in the mask.
  int day = -1, month = -1, year = -1, next = 0;
  const std::string mask = LowerCase(Mask());
  for (size_t k = 0; k < mask.size() && next < 3; ++k) {
    const char c = mask[k];
    if (c != 'd' && c != 'm' && c != 'y') continue;
    int& slot = c == 'd' ? day : c == 'm' ? month : year;
    // Each part takes the next position the first time its letter appears: "dd/mm/yyyy" gives day
    // 0, month 1 and year 2, which index the numbers typed.
    if (slot < 0) slot = next++;
    while (k + 1 < mask.size() && mask[k + 1] == c) ++k;
  }
  // A mask that lacks one of the parts gives no usable order, so month, day, year is assumed.
  if (day < 0 || month < 0 || year < 0) {
    day = 1;
    month = 0;
    year = 2;
  }
  int y = numbers[year];
  // Decided by the digits typed and not by the value: "26" becomes 2026, while "0026" stays year
  // 26.
  if (digits[year] <= 2) y += 2000;
  TDateTime date;
  if (!TryEncodeDate(y, numbers[month], numbers[day], date)) return false;
  if (i < t.size()) {
    // A time may follow after a blank.
    if (t[i] != ' ') return false;
    TDateTime withTime;
    // The date is rewritten in its fixed form so that the common parser can read it together with
    // the time; the blank at i comes along as the separator.
    if (!TryStrToDateTime(DateToStr(date) + t.substr(i), withTime)) return false;
    date = withTime;
  }
  out = date;
  return true;
}

}  // namespace base
