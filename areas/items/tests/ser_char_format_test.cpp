#include "areas/items/ser_char_format.h"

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
    if (c.parsed) EXPECT_EQ(number, c.number) << c.value;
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
