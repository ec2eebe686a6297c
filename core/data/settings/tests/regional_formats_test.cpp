/*
 * Checks the regional format reader and the conversion of strftime-style date formats into masks.
 * Locale cases pass a name to ReadRegionalFormats and compare one field, while
 * DateMaskOfDateFormat is also driven directly with format strings. Cases for locales the machine
 * lacks are skipped, so the results don't depend on what is installed.
 */
#include "core/data/settings/regional_formats.h"

#include <locale.h>

#include <gtest/gtest.h>

namespace {

// newlocale returns null for a name the system can't load; a loaded locale is only a probe and is
// freed at once.
bool LocaleInstalled(const char* name) {
  locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (!loc) return false;
  freelocale(loc);
  return true;
}

TEST(RegionalFormatsTest, CurrencyDecimalsFollowTheLocaleAndDefaultToTwo) {
  struct Case {
    const char* locale;
    int decimals;
  };
  for (const Case& c : {Case{"C", 2}, Case{"no_such_locale", 2}, Case{"en_US.utf8", 2}, Case{"ar_BH.utf8", 3},
                        Case{"ja_JP.utf8", 0}}) {
    // The made-up name must still reach the reader, because it is the case that shows the fallback
    // to two decimals.
    if (std::string(c.locale) != "C" && std::string(c.locale) != "no_such_locale" && !LocaleInstalled(c.locale))
      continue;
    EXPECT_EQ(core::ReadRegionalFormats(c.locale).CurrencyDecimals, c.decimals) << c.locale;
  }
}

TEST(RegionalFormatsTest, TheShortTimeFollowsTheLocalesClock) {
  struct Case {
    const char* locale;
    const char* format;
  };
  for (const Case& c : {Case{"C", "hh:nn"}, Case{"en_US.utf8", "h:nn am/pm"}, Case{"en_GB.utf8", "hh:nn"},
                        Case{"de_DE.utf8", "hh:nn"}}) {
    if (std::string(c.locale) != "C" && !LocaleInstalled(c.locale)) continue;
    EXPECT_EQ(core::ReadRegionalFormats(c.locale).ShortTimeFormat, c.format) << c.locale;
  }
}

}  // namespace

namespace {

TEST(RegionalFormatsTest, TheShortDateIsTheLocalesDateFormatAsAMask) {
  struct Case {
    const char *format, *mask;
  };
  for (const Case& c : {Case{"%m/%d/%Y", "mm/dd/yyyy"}, Case{"%d.%m.%Y", "dd.mm.yyyy"}, Case{"%d/%m/%y", "dd/mm/yy"},
                        Case{"%D", "mm/dd/yy"}, Case{"%F", "yyyy-mm-dd"}, Case{"%e %b %Y", "d mmm yyyy"},
                        Case{"%Ey", "yy"}, Case{"%x", ""}, Case{"%d/%", ""}})
    EXPECT_EQ(core::DateMaskOfDateFormat(c.format), c.mask) << c.format;
  // The usual C date format %m/%d/%y would give mm/dd/yy, so this expects a value of its own for
  // "C".
  EXPECT_EQ(core::ReadRegionalFormats("C").ShortDateFormat, "m/d/yyyy");
  struct LocaleCase {
    const char *locale, *mask;
  };
  for (const LocaleCase& c : {LocaleCase{"en_US.utf8", "mm/dd/yyyy"}, LocaleCase{"de_DE.utf8", "dd.mm.yyyy"}})
    if (LocaleInstalled(c.locale)) {
      EXPECT_EQ(core::ReadRegionalFormats(c.locale).ShortDateFormat, c.mask) << c.locale;
    }
}

}  // namespace
