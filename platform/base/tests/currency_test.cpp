/*
 * Pins down an amount type held as a 64-bit integer of ten-thousandths, so 12.5 is raw 125000.
 * Conversions from double and from text are compared through Raw(), which makes the checks exact
 * with no tolerance. Text output is then read back through FromString, and the arithmetic tests
 * build their operands from text or whole numbers so that no binary fraction slips in.
 */
#include "platform/base/currency.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/exception.h"

using namespace base;

TEST(Currency, FromDoubleRoundsHalfAwayFromZeroAtTheFourthDecimal) {
  struct Case {
    double value;
    int64_t raw;
  };
  const Case cases[] = {{2.675, 26750},
                        {0.00015, 2},
                        {-0.00015, -2},
                        {1.00005, 10001},
                        {0.00004999, 0},
                        {-0.00005, -1},
                        {123456.78905, 1234567891},
                        {0.1 + 0.2, 3000},
                        {-0.0, 0},
                        {1e14, 1000000000000000000}};
  for (const Case& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << c.value;
}

// 1e15 would need raw 1e19, above INT64_MAX of about 9.22e18, whereas 1e14 in the test before
// still fits.
TEST(Currency, FromDoubleRefusesWhatDoesNotFit) {
  EXPECT_THROW(Currency::FromDouble(1e15), EConvertError);
  EXPECT_THROW(Currency::FromDouble(NAN), EConvertError);
  EXPECT_THROW(Currency::FromDouble(INFINITY), EConvertError);
}

TEST(Currency, FromStringParsesExactly) {
  struct Case {
    const char* text;
    int64_t raw;
  };
  const Case cases[] = {{"12.3456", 123456},
                        {"-12.3456", -123456},
                        {"+1", 10000},
                        {"0.00005", 1},
                        {"-0.00005", -1},
                        {"0.00004", 0},
                        {".5", 5000},
                        {"7.", 70000},
                        {"1.23456789", 12346},
                        {"922337203685477.5807", INT64_MAX},
                        {"-922337203685477.5808", INT64_MIN}};
  for (const Case& c : cases) EXPECT_EQ(Currency::FromString(c.text).Raw(), c.raw) << c.text;
  // The numbers at the end lie just past either limit, by one raw unit, and far beyond it; they
  // must raise and not wrap round.
  for (const char* bad : {"", "-", ".", "1,000", "1e5", "12a", " 1", "1.2.3", "922337203685477.5808",
                          "-922337203685477.5809", "99999999999999999999"})
    EXPECT_THROW(Currency::FromString(bad), EConvertError) << bad;
}

TEST(Currency, ToStringIsShortest) {
  struct Case {
    int64_t raw;
    const char* text;
  };
  const Case cases[] = {{125000, "12.5"},
                        {-30000, "-3"},
                        {1, "0.0001"},
                        {0, "0"},
                        {-1, "-0.0001"},
                        {INT64_MIN, "-922337203685477.5808"},
                        {INT64_MAX, "922337203685477.5807"}};
  // The round trip includes INT64_MIN, whose magnitude has no positive int64_t, so neither
  // direction may simply negate the raw value.
  for (const Case& c : cases) {
    EXPECT_EQ(Currency::FromRaw(c.raw).ToString(), c.text);
    EXPECT_EQ(Currency::FromString(c.text).Raw(), c.raw) << c.text;
  }
}

TEST(Currency, ArithmeticIsExactAndRoundsProducts) {
  Currency a = Currency::FromString("0.1"), b = Currency::FromString("0.2");
  EXPECT_EQ(a + b, Currency::FromString("0.3"));
  EXPECT_EQ((b - a - a).Raw(), 0);
  EXPECT_EQ((Currency::FromString("1.2345") * Currency::FromString("0.5")).Raw(), 6173);    // 0.61725 up
  EXPECT_EQ((Currency::FromString("-1.2345") * Currency::FromString("0.5")).Raw(), -6173);  // and away from zero
  EXPECT_EQ((Currency::FromInt(10) / Currency::FromInt(3)).Raw(), 33333);
  EXPECT_EQ((Currency::FromInt(2) / Currency::FromInt(3)).Raw(), 6667);
  EXPECT_EQ((Currency::FromInt(-2) / Currency::FromInt(3)).Raw(), -6667);
  EXPECT_THROW(Currency::FromInt(1) / Currency(), Exception);
  EXPECT_EQ(Currency::FromString("1.5") * int64_t{3}, Currency::FromString("4.5"));
  Currency sum;
  // Each step adds raw 10, so a thousand steps give exactly 10000; a sum of doubles would gather
  // error.
  for (int i = 0; i < 1000; ++i) sum += Currency::FromString("0.001");
  EXPECT_EQ(sum, Currency::FromInt(1));
  EXPECT_LT(Currency::FromString("-0.0001"), Currency());
  EXPECT_DOUBLE_EQ(Currency::FromString("12.5").ToDouble(), 12.5);
}
