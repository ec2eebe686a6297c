/*
 * Translates the C library's description of a locale into the pattern numbers, separators, names
 * and date masks that the display formats use. ReadRegionalFormats starts from the defaults and
 * replaces what the locale supplies, with helpers that turn sign positions into a pattern number
 * and a C date format into a mask. RegionalFormats keeps one result for the whole program and
 * hands it out by reference, so a change made through it is seen by every later reader.
 */
#include "core/data/settings/regional_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>

#include "platform/base/date_text.h"

namespace core {

namespace {

// The negative currency pattern of the locale's sign position, symbol place and blank.
int NegativeCurrencyPattern(int signPosition, bool symbolFirst, bool blank) {
  // The result is an index into the patterns of NegativeCurrencyPart. Sign position 1 with the
  // symbol first and no blank gives 1, "-$1"; a position the locale leaves unspecified gives 0,
  // "($1)".
  switch (signPosition) {
    case 0:  // parentheses
      return symbolFirst ? (blank ? 14 : 0) : (blank ? 15 : 4);
    case 1:  // sign before number and symbol
      return symbolFirst ? (blank ? 9 : 1) : (blank ? 8 : 5);
    case 2:  // sign after number and symbol
      return symbolFirst ? (blank ? 11 : 3) : (blank ? 10 : 7);
    case 3:  // sign right before the symbol
      return symbolFirst ? (blank ? 12 : 2) : (blank ? 13 : 6);
    case 4:  // sign right after the symbol
      return symbolFirst ? (blank ? 12 : 2) : (blank ? 10 : 7);
    default:
      return 0;
  }
}

}  // namespace

// Characters outside a conversion are copied as they are, so "%d.%m.%Y" becomes "dd.mm.yyyy". One
// conversion without a counterpart, including a flagged one such as "%-d", empties the whole
// result, and the caller then keeps its default mask.
std::string DateMaskOfDateFormat(const std::string& format) {
  std::string mask;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      mask += format[i];
      continue;
    }
    // A format that ends in a lone "%" is rejected here, before the index could run past the end.
    if (++i == format.size()) return {};
    char c = format[i];
    if (c == 'E' || c == 'O') {  // alternative forms of the same field
      if (++i == format.size()) return {};
      c = format[i];
    }
    switch (c) {
      case 'd': mask += "dd"; break;
      case 'e': mask += "d"; break;
      case 'm': mask += "mm"; break;
      case 'y': mask += "yy"; break;
      case 'Y': mask += "yyyy"; break;
      case 'b':
      case 'h': mask += "mmm"; break;
      case 'B': mask += "mmmm"; break;
      case 'a': mask += "ddd"; break;
      case 'A': mask += "dddd"; break;
      case 'D': mask += "mm/dd/yy"; break;
      case 'F': mask += "yyyy-mm-dd"; break;
      default: return {};
    }
  }
  return mask;
}

TRegionalFormats ReadRegionalFormats(const std::string& localeName) {
  TRegionalFormats formats;
  locale_t loc = newlocale(LC_ALL_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
  if (!loc) return formats;
  // localeconv describes the current locale, so the new one is made current for the moment.
  // uselocale does this for the calling thread only.
  locale_t old = uselocale(loc);
  const lconv* lc = localeconv();
  // The "C" locale has no currency symbol and reports CHAR_MAX for unspecified numbers. Such a
  // locale leaves all the defaults in place, dates and names included.
  bool known = lc->currency_symbol && *lc->currency_symbol && lc->p_cs_precedes != CHAR_MAX;
  if (known) {
    if (lc->decimal_point && *lc->decimal_point) formats.DecimalSeparator = lc->decimal_point;
    // An empty separator is accepted here, unlike an empty decimal point or sign, because it means
    // that digits are not grouped.
    formats.ThousandSeparator = lc->thousands_sep ? lc->thousands_sep : "";
    if (lc->negative_sign && *lc->negative_sign) formats.NegativeSign = lc->negative_sign;
    formats.CurrencyString = lc->currency_symbol;
    if (lc->frac_digits != CHAR_MAX) formats.CurrencyDecimals = lc->frac_digits;
    bool first = lc->p_cs_precedes == 1, blank = lc->p_sep_by_space == 1;
    formats.CurrencyFormat = first ? (blank ? 2 : 0) : (blank ? 3 : 1);
    formats.NegCurrFormat = NegativeCurrencyPattern(lc->n_sign_posn, lc->n_cs_precedes == 1, lc->n_sep_by_space == 1);
    // glibc counts the first weekday from Sunday (1) of its reference week.
    int firstWeekday = static_cast<unsigned char>(nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, loc)[0]);
    // Sunday (1) becomes (1 + 5) % 7 = 6 and Monday (2) becomes 0, the numbering of
    // FirstDayOfWeek.
    if (firstWeekday >= 1 && firstWeekday <= 7) formats.FirstDayOfWeek = (firstWeekday + 5) % 7;
    const std::string time = nl_langinfo_l(T_FMT, loc);
    if (time.find("%p") != std::string::npos || time.find("%I") != std::string::npos ||
        time.find("%r") != std::string::npos)
      formats.ShortTimeFormat = "h:nn am/pm";
    const std::string dateMask = DateMaskOfDateFormat(nl_langinfo_l(D_FMT, loc));
    if (!dateMask.empty()) formats.ShortDateFormat = dateMask;
    for (int d = 0; d < 7; ++d) formats.ShortDayNames[d] = nl_langinfo_l(ABDAY_1 + d, loc);
    for (int m = 0; m < 12; ++m) {
      formats.ShortMonthNames[m] = nl_langinfo_l(ABMON_1 + m, loc);
      formats.LongMonthNames[m] = nl_langinfo_l(MON_1 + m, loc);
    }
  }
  // The thread's former locale must be back before the new one is freed, as a locale in use may
  // not be freed.
  uselocale(old);
  freelocale(loc);
  return formats;
}

// The environment is read at the first call only; later changes to it have no effect on the
// running program.
TRegionalFormats& RegionalFormats() {
  static TRegionalFormats formats = ReadRegionalFormats("");
  return formats;
}

void ApplyRegionalDateForm() { base::SetShortDateMask(RegionalFormats().ShortDateFormat); }

}  // namespace core
