#pragma once
// How dates read where people see them: one short date form for the whole program (the user's regional setting,
// which the program sets when it starts), and the one mask formatter that edits, grids, lists and reports write
// dates with. Stored and machine texts (SQL literals, files, keys) keep their own fixed forms (DateToStr).
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace base {

// Date masks: yyyy yy mm m dd d (mmm, mmmm month names, ddd, dddd day names), hh h nn n ss s zzz, am/pm,
// text in quotes kept as it is; "m" right after an hour is the minute.
std::string FormatDateMask(std::string_view mask, TDateTime value);

// The short date form as a date mask ("m/d/yyyy", "dd/mm/yyyy"); "yyyy-mm-dd" until the program sets the
// user's. An empty mask puts that default back.
const std::string& ShortDateMask();
void SetShortDateMask(const std::string& mask);

// A date in the short date form; a date and time with its time ("hh:nn:ss") when it has one.
std::string ShortDateText(TDateTime date);
std::string ShortDateTimeText(TDateTime value);

// A date typed in the short date form: its day, month and year numbers in the mask's order, with any of
// "/", "-", "." or a blank between them and a year of two digits read in this century; the ISO form
// ("2026-12-17") and a time after the date are read too. False for text that is no date.
bool TryShortDateTextToDateTime(std::string_view text, TDateTime& out);

}  // namespace base
