#pragma once
// The user's regional number and time settings that display formats and numeric entry follow: read once from the
// user's locale (LANG / LC_* of the environment) and kept for the program's run; tests set their own.
#include <string>

namespace core {

struct TRegionalFormats {
  std::string NegativeSign = "-";
  std::string NativeDigits = "0123456789";
  std::string DecimalSeparator = ".";
  // Between the groups of three digits of a whole number ("1,250.50"); empty where the locale groups none.
  std::string ThousandSeparator = ",";
  // Negative numbers: 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
  int NegativeNumberFormat = 1;
  std::string CurrencyString = "$";
  // Currency symbol position: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  int CurrencyFormat = 0;
  // Decimals of money amounts (the locale's monetary fraction digits); 2 when the locale gives none.
  int CurrencyDecimals = 2;
  // Negative currency pattern 0..15, in the order of the usual regional settings ("($1)", "-$1", ...).
  int NegCurrFormat = 0;
  // The locale's short date form, as a date mask ("m/d/yyyy", "dd.mm.yyyy"); a program makes it the form of every
  // date it shows (ApplyRegionalDateForm).
  std::string ShortDateFormat = "m/d/yyyy";
  // Times without seconds, as a date mask: "hh:nn", or "h:nn am/pm" where the locale counts twelve hours.
  std::string ShortTimeFormat = "hh:nn";
  // First day of the week: 0 Monday ... 6 Sunday.
  int FirstDayOfWeek = 6;
  // Day names Sunday first, month names January first.
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
};

// The program-wide settings, read from the locale on first use.
TRegionalFormats& RegionalFormats();
// Makes the locale's short date form the one the screens, lists and reports write dates in (base::ShortDateMask);
// a program calls it once as it starts.
void ApplyRegionalDateForm();
// A C date format (the locale's "%m/%d/%Y") as a date mask ("mm/dd/yyyy"); empty when it holds a conversion
// that a date mask cannot show.
std::string DateMaskOfDateFormat(const std::string& format);
// The settings of a locale name ("" for the user's); the defaults above when the locale is unknown or "C".
TRegionalFormats ReadRegionalFormats(const std::string& localeName);

}  // namespace core
