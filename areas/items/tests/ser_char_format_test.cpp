/*
 * Checks how a serial value is built from prefix, counter and suffix, and how the counter is read
 * back out of it. A TCharSerItm entry gives the format, and its Length counts the whole value with
 * prefix and suffix included. FormatSerial and ParseSerial work from such a format alone, while a
 * TSerCharFormat object also holds a running counter per item code. The last test covers a
 * separate helper that counts up the digits at the end of a text.
 */
#include "areas/items/chars/ser_char_format.h"

#include <gtest/gtest.h>

using items::TCharSerItm;
using items::TCharSerItms;
using items::TSerCharFormat;

namespace {

TCharSerItm Entry(const std::string& charName, int length, const std::string& prefix, const std::string& suffix) {
  TCharSerItm e;
  e.ItemCode = "PUMP";
  e.CharName = charName;
  e.Length = length;
  e.Prefix = prefix;
  e.Suffix = suffix;
  return e;
}

// The value must have exactly the entry's length: "SN" + five digits + "X" makes 8, so 42 parses
// only as 00042. In the overlap case prefix and suffix need four characters, but the value has
// three.
TEST(SerCharFormat, ParsesOnlyValuesOfTheEntrysFormat) {
  struct Case {
    const char* value;
    int length;
    const char* prefix;
    const char* suffix;
    bool parsed;
    double number;
  } cases[] = {
      {"SN00042X", 8, "SN", "X", true, 42},
      {"0000000007", 10, "", "", true, 7},
      {"SN0042X", 8, "SN", "X", false, 0},    // one short
      {"SN000042X", 8, "SN", "X", false, 0},  // one long
      {"AB00042X", 8, "SN", "X", false, 0},   // other prefix
      {"SN00042Y", 8, "SN", "X", false, 0},   // other suffix
      {"SN00A42X", 8, "SN", "X", false, 0},   // no number between
      {"SNX", 3, "SN", "X", false, 0},        // nothing between
      {"SNX", 3, "SN", "NX", false, 0},       // prefix and suffix overlap
  };
  for (const Case& c : cases) {
    double number = -1;
    EXPECT_EQ(TSerCharFormat::ParseSerial(c.value, Entry("SERIAL", c.length, c.prefix, c.suffix), number), c.parsed)
        << c.value;
    if (c.parsed) { EXPECT_EQ(number, c.number) << c.value; }
  }
}

TEST(SerCharFormat, FindsTheEntryByItsExactCharacteristicName) {
  TCharSerItms entries = {Entry("LOT", 6, "L", ""), Entry("SERIAL", 8, "SN", "")};
  TCharSerItm found;
  ASSERT_TRUE(TSerCharFormat::FindEntryByChar(entries, "SERIAL", found));
  EXPECT_EQ(found.Prefix, "SN");
  EXPECT_FALSE(TSerCharFormat::FindEntryByChar(entries, "serial", found));
  EXPECT_FALSE(TSerCharFormat::FindEntryByChar(entries, "COLOUR", found));
}

}  // namespace

namespace {

// Padding fills what prefix and suffix leave: 8 - 2 gives six digits for SN000042. When the
// counter needs more room, the value grows past the length instead of losing digits.
TEST(SerCharFormat, FormatsPaddedToTheLengthOrUnpaddedWhenTooLong) {
  struct Case {
    int length;
    const char* prefix;
    double counter;
    const char* suffix;
    const char* formatted;
  } cases[] = {
      {8, "SN", 42, "", "SN000042"},
      {4, "AB", 12345, "X", "AB12345X"},
      {3, "", 7, "", "007"},
      {5, "A", 1234, "", "A1234"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSerCharFormat::FormatSerial(c.length, c.prefix, c.counter, c.suffix), c.formatted) << c.formatted;
}

TEST(SerCharFormat, ValuesOfOneEntryCountOnAndResetToTheLoadedCounter) {
  // A length of 0 falls back to ten characters and a negative counter to 0.
  TSerCharFormat f = TSerCharFormat::CreateFromValues("PUMP", "Serial", 0, -5, "", "");
  base::Variant v;
  ASSERT_TRUE(f.PeekValue("PUMP", v));
  EXPECT_EQ(v.AsString(), "0000000000");
  TSerCharFormat g = TSerCharFormat::CreateFromValues("PUMP", "Serial", 8, 42, "SN", "");
  EXPECT_FALSE(g.PeekValue("VALVE", v));
  // NextValue hands out the current number and then steps on, so the loaded 42 comes first.
  ASSERT_TRUE(g.NextValue("PUMP", v));
  EXPECT_EQ(v.AsString(), "SN000042");
  ASSERT_TRUE(g.NextValue("PUMP", v));
  EXPECT_EQ(v.AsString(), "SN000043");
  g.ResetCounter("PUMP");
  ASSERT_TRUE(g.PeekValue("PUMP", v));
  EXPECT_EQ(v.AsString(), "SN000042");
  double number = 0;
  ASSERT_TRUE(TSerCharFormat::ParseSerial("SN000042", g.Entries()[0], number));
  EXPECT_EQ(number, 42);
}

// S99999999999 does not fit in 32 bits, and leading zeros must survive. Text without digits at its
// end gives an empty result.
TEST(SerCharFormat, TrailingNumbersIncrementAsDecimalText) {
  const std::pair<const char*, const char*> cases[] = {
      {"LOT9", "LOT10"}, {"A009", "A010"}, {"S99999999999", "S100000000000"}, {"99", "100"}, {"LOT", ""}, {"", ""},
      {"X-0", "X-1"}};
  for (const auto& [from, to] : cases) EXPECT_EQ(items::IncrementTrailingNumber(from), to) << from;
}

}  // namespace
