/*
 * Checks dates written by mask and typed dates read back through the program-wide short date form.
 * That form is shared state: SetShortDateMask changes it for every later call, so each test that
 * sets it first takes a TMaskKept, which restores it at the end. Reading follows the order of day,
 * month and year in the current mask.
 */
#include "platform/base/date_text.h"

#include <gtest/gtest.h>

#include "platform/base/strings.h"

using namespace base;

namespace {

// Puts the program's short date form back after a test changed it.
struct TMaskKept {
  // Read when the object is constructed, so it must be declared before the first SetShortDateMask
  // of a test. The destructor also runs when a failed ASSERT_TRUE leaves the test early.
  std::string kept = ShortDateMask();
  ~TMaskKept() { SetShortDateMask(kept); }
};

}  // namespace

TEST(DateText, MasksWriteEachPartOfTheDate) {
  const TDateTime when = EncodeDateTime(2026, 3, 7, 14, 5, 9, 42);
  struct Case {
    const char* mask;
    const char* text;
  };
  // "mm" means minutes once an hour part stands before it: "yyyy-mm-dd hh:mm" gives 03 for the
  // first and 05 for the second.
  const Case cases[] = {
      {"dd/mm/yyyy", "07/03/2026"},    {"m/d/yy", "3/7/26"},
      {"d mmm yyyy", "7 Mar 2026"},     {"dddd, mmmm d", "Saturday, March 7"},
      {"hh:nn:ss.zzz", "14:05:09.042"}, {"h:mm am/pm", "2:05 PM"},
      {"yyyy-mm-dd hh:mm", "2026-03-07 14:05"}, {"'week of' d/m", "week of 7/3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateMask(c.mask, when), c.text) << c.mask;
}

TEST(DateText, TheShortDateFormDecidesDateTextsAndReadsTypedDatesBack) {
  TMaskKept kept;
  const TDateTime day = EncodeDate(2026, 12, 17);
  const TDateTime withTime = EncodeDateTime(2026, 12, 17, 9, 30, 0, 0);
  // Holds only while no earlier test has left another mask behind.
  EXPECT_EQ(ShortDateText(day), "2026-12-17") << "the default until the program sets the user's form";
  struct Case {
    const char* mask;
    const char* date;       // ShortDateText of the day
    const char* dateTime;   // ShortDateTimeText of the day at 9:30
    const char* typed;      // a text a person types, read back as the day
  };
  const Case cases[] = {
      {"dd/mm/yyyy", "17/12/2026", "17/12/2026 09:30:00", "17.12.26"},
      {"m/d/yyyy", "12/17/2026", "12/17/2026 09:30:00", "12-17-2026"},
      {"yyyy-mm-dd", "2026-12-17", "2026-12-17 09:30:00", "2026/12/17"},
  };
  // Typed texts may use other separators than the mask and a two-digit year: under "dd/mm/yyyy",
  // "17.12.26" reads as 17 December 2026.
  for (const Case& c : cases) {
    SetShortDateMask(c.mask);
    EXPECT_EQ(ShortDateText(day), c.date) << c.mask;
    EXPECT_EQ(ShortDateText(withTime), c.date) << c.mask;
    EXPECT_EQ(ShortDateTimeText(day), c.date) << c.mask << ": midnight has no time";
    EXPECT_EQ(ShortDateTimeText(withTime), c.dateTime) << c.mask;
    TDateTime read;
    ASSERT_TRUE(TryShortDateTextToDateTime(c.typed, read)) << c.mask << " " << c.typed;
    EXPECT_EQ(read, day) << c.mask << " " << c.typed;
    ASSERT_TRUE(TryShortDateTextToDateTime(c.dateTime, read)) << c.mask;
    EXPECT_EQ(read, withTime) << c.mask;
    ASSERT_TRUE(TryShortDateTextToDateTime("2026-12-17", read)) << c.mask << ": the stored form reads in any";
    EXPECT_EQ(read, day);
  }
  // An empty mask brings back the default form.
  SetShortDateMask("");
  EXPECT_EQ(ShortDateMask(), "yyyy-mm-dd");
}

TEST(DateText, TextsThatAreNoDateAreRefused) {
  TMaskKept kept;
  SetShortDateMask("dd/mm/yyyy");
  // A marker date, unlike any in the list, to show that a refusal does not write to `read`.
  TDateTime read = EncodeDate(2000, 1, 1);
  // With the day first, "12/17/2026" asks for month 17 and is refused; the parts are not swapped
  // to make it fit.
  for (const char* text : {"", "17/12", "32/12/2026", "17/13/2026", "12/17/2026", "17/12/2026x", "abc", "1/2/123456"})
    EXPECT_FALSE(TryShortDateTextToDateTime(text, read)) << text;
  EXPECT_EQ(read, EncodeDate(2000, 1, 1)) << "a refused text leaves the value";
}
