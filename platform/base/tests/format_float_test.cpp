/*
 * Checks how numbers and amounts become text, through masks and through the named formats of
 * FloatToStrF and CurrToStrF. Each table pairs an input with its exact text, so rounding, sign,
 * grouping and choice of section are tested together. Amounts go through FormatCurr, which is
 * checked by its own table and then against FormatFloat over many masks and values. The decimal
 * digits taken from a double are tested directly at the end.
 */
#include "platform/base/format_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/decimal_text.h"
#include "platform/base/strings.h"

using namespace base;

namespace {
// One row of the FormatFloat tables; a failed row prints its mask and value.
struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};
}  // namespace

// "0" always writes a digit and "#" only one that counts, so 0 under "#" is empty and 0.5 under
// "#.##" has no leading zero. Whole digits beyond the placeholders are still written, as 123456789
// under "0" shows. Both 2.5 and 3.5 go up, so halves do not go to the even digit.
TEST(FormatFloat, DigitPlaceholders) {
  const MaskCase cases[] = {
      {"#0.##", 2.5, "2.5"},
      {"#0.##", 2, "2"},
      {"#0.##", 0, "0"},
      {"#0.##", 0.004, "0"},
      {"#0.##", 0.005, "0.01"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"0", 2.5, "3"},
      {"0", 3.5, "4"},
      {"0", -2.5, "-3"},
      {"0", 0.4, "0"},
      {"000", 7, "007"},
      {"0.00", 1, "1.00"},
      {"0.0#", 1.234, "1.23"},
      {"0.0#", 1.2, "1.2"},
      {"0.0#", 1, "1.0"},
      {"0", 123456789, "123456789"},
      {"00.000", 3.14159, "03.142"},
      {"0.00", 1e20, "100000000000000000000.00"},
      {"0.000", 1.5e-10, "0.000"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// A carry may lengthen the number: 9.995 becomes 10.00, and 999.5 under "#,##0" becomes 1,000, so
// grouping has to follow rounding.
TEST(FormatFloat, RoundsHalfAwayFromZeroOnTheDecimalText) {
  // Binary values just under the half (2.675 is 2.67499999...) still round up, as the printed value suggests.
  const MaskCase cases[] = {{"0.00", 2.675, "2.68"},      {"0.00", 1.005, "1.01"},  {"0.00", -2.675, "-2.68"},
                            {"0.0", 0.05, "0.1"},         {"0.0", 0.15, "0.2"},     {"0.0", 0.25, "0.3"},
                            {"0.00", 1.994, "1.99"},      {"0.00", 9.995, "10.00"}, {"0", 0.5, "1"},
                            {"0", 1.4999999, "1"},        {"0.00", 0.125, "0.13"},  {"#,##0", 999.5, "1,000"},
                            {"0.0000", 0.00015, "0.0002"}};
  for (const MaskCase& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// One comma turns grouping on wherever it stands among the placeholders, even first. Zeros added
// as padding are grouped too: 12 under "0,000" is 0,012.
TEST(FormatFloat, ThousandsSeparators) {
  const MaskCase cases[] = {
      {",0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", -1234, "-1,234"},
      {"#,##0", 123, "123"},
      {"#,##0", 0, "0"},
      {"#,##0.00", 1000, "1,000.00"},
      {"#,##0.00", 999999.999, "1,000,000.00"},
      {"#,##0", 100000, "100,000"},
      {"0,000", 12, "0,012"},
      {",#", 1234567, "1,234,567"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// The sections serve positive, negative and zero values in that order. A negative section of its
// own gets the magnitude without a sign, so -5 under "(0.00)" is (5.00) and the mask must supply
// any minus. A section of '' is not empty: it prints nothing, whereas a truly empty one falls back
// to the first.
TEST(FormatFloat, Sections) {
  const MaskCase cases[] = {
      {"0.00;-0.00;''", 0, ""},
      {"0.00;-0.00;''", 1.5, "1.50"},
      {"0.00;-0.00;''", -1.5, "-1.50"},
      {"0.00;(0.00)", -5, "(5.00)"},
      {"0.00;(0.00)", 5, "5.00"},
      {"0.00;(0.00)", 0, "0.00"},
      {"0.00;;'zero'", -5, "-5.00"},  // an empty negative section falls back to the first, with its sign
      {"0.00;;'zero'", 0, "zero"},
      {"0.00;(0.00);", 0, "0.00"},  // an empty zero section too
      {"#,##0.00 'Cr';#,##0.00 'Dr';'nil'", -1234.5, "1,234.50 Dr"},
      {"#,##0.00 'Cr';#,##0.00 'Dr';'nil'", 0, "nil"},
      {"0;0;0;ignored", 3, "3"},
      {"'a;b' 0", 1, "a;b 1"},  // a ';' inside quotes does not part sections
  };
  for (const MaskCase& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// The section is chosen from the rounded value: -0.001 at two decimals is 0, so "0.00;(0.00);'-'"
// takes its third section and prints "-".
TEST(FormatFloat, ValueRoundingToZeroPrintsAsZero) {
  // A minus sign on a value that shows as zero is wrong on any report; so is the negative section.
  const MaskCase cases[] = {{"0.000", -0.0004, "0.000"},     {"0", -0.4, "0"},
                            {"0.00;(0.00)", -0.001, "0.00"}, {"0.00;(0.00);'-'", -0.001, "-"},
                            {"0.00;-0.00;''", 0.001, ""},    {"#,##0.00", -0.0049, "0.00"},
                            {"0.00", -0.0, "0.00"}};
  for (const MaskCase& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// Quoted text is copied as it stands, so '#0.00' holds no placeholders and the value 5 is not
// shown. The minus goes before leading literal text, giving -$1,234.50, and "%" is plain text that
// does not multiply by 100.
TEST(FormatFloat, LiteralsAndQuotes) {
  const MaskCase cases[] = {
      {"0.00 'kg'", 2, "2.00 kg"},
      {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
      {"$#,##0.00", -1234.5, "-$1,234.50"},
      {"0%", 50, "50%"},
      {"'#0.00'", 5, "#0.00"},
      {"[0]", 7, "[7]"},
      {"0.00.0", 1.25, "1.250"},  // only the first point counts
  };
  for (const MaskCase& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// The placeholders before the point set how many whole digits the mantissa has: 12345 under
// "00.00E+00" is 12.345E+03, rounded to 12.35E+03. "E+" writes the sign of any exponent and "E-"
// only a minus. Rounding can raise the exponent: -9.999 becomes -10.00 and must be written as
// -1.00E+01.
TEST(FormatFloat, Scientific) {
  const MaskCase cases[] = {
      {"0.00E+00", 12345, "1.23E+04"},      {"0.00E+00", 0.00012345, "1.23E-04"}, {"0.00E-00", 12345, "1.23E04"},
      {"0.00E-00", 0.00012345, "1.23E-04"}, {"0.00E+0", 12345, "1.23E+4"},        {"00.00E+00", 12345, "12.35E+03"},
      {"0.00E+00", 0, "0.00E+00"},          {"0.00E+00", -9.999, "-1.00E+01"},    {"0.##E+00", 1000, "1E+03"},
      {"0.00e+000", 1.5e100, "1.50e+100"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// NaN and infinity have no digits to place, so the mask is passed over for them.
TEST(FormatFloat, EmptyMaskAndNonFiniteValuesReadAsFloatToStr) {
  EXPECT_EQ(FormatFloat("", 1.25), "1.25");
  EXPECT_EQ(FormatFloat("0.00", NAN), "NAN");
  EXPECT_EQ(FormatFloat("0.00", -INFINITY), "-INF");
}

// The largest amount has nineteen digits, more than a double can hold, so its row passes only if
// the integer is formatted without going through one.
TEST(FormatCurr, WorksOnTheExactAmount) {
  struct Case {
    const char* mask;
    Currency value;
    const char* expected;
  };
  const Case cases[] = {
      {"#,##0.00", Currency::FromString("1234567.895"), "1,234,567.90"},
      {"0.00", Currency::FromString("0.005"), "0.01"},
      {"0.00", Currency::FromString("-0.005"), "-0.01"},
      {"0.00", Currency::FromString("-0.0049"), "0.00"},
      {"0.0000", Currency::FromRaw(1), "0.0001"},
      {"#,##0", Currency::FromRaw(INT64_MAX), "922,337,203,685,478"},
      {"0.00;(0.00);'-'", Currency::FromInt(-3), "(3.00)"},
      {"0.00;(0.00);'-'", Currency(), "-"},
      {"", Currency::FromString("12.5"), "12.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCurr(c.mask, c.value), c.expected) << c.mask;
}

// Amounts are written straight from their integer where the mask allows; every mask must give the text the
// same value gives through a double (exact up to fifteen digits), roundings and section changes included.
TEST(FormatCurr, EveryMaskGivesTheTextOfTheSameDouble) {
  // The masks mix grouping, optional digits, sections that are missing or empty, literal text, an
  // exponent and masks without any digit placeholder, so that both direct writing and other paths
  // are reached.
  const char* masks[] = {"#,##0.00", ",0.00;-,0.00", ",0.0000;(,0.0000)", "0.##", "#.##", "#", "0", "0000",
                         "#,##0", "0.00;(0.00);'-'", "$#,##0.0;-$#,##0.0", "#,##0.00 %", "'Total: '0.00", ".00",
                         "00.000000", "0.#####", "0.00;;'nil'", "0.0;", ";0.0", "'<'#,##0'>'", "0.0E+00",
                         "# ##0.00", "0.0\"x\"", ",", "'-'", "0.00;'neg'"};
  // Raw values stay within fifteen digits, as beyond that the double on the other side of the
  // comparison may not hold the amount exactly. Neighbours such as 49 and 50 lie on either side of
  // a half: 0.0049 rounds to 0.00 and 0.0050 to 0.01.
  std::vector<int64_t> raws = {0, 1, -1, 4, 5, -5, 49, 50, -50, 499, 500, 4999, 5000, -5000, 9999, 10000, 125,
                               10050, -10050, 26750, 123456789, 999999999999999, -999999999999999, 994999999,
                               995000000, -995000000};
  // And a spread of others: every digit count, and halves at each decimal.
  uint64_t x = 88172645463325252u;
  for (int i = 0; i < 400; ++i) {
    // An xorshift step from a fixed seed, so each run tests the same values. The seed must not be
    // zero, because zero would stay zero.
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // The remainder is below 10^15, and dividing by 10^0 up to 10^14 in turn spreads the values
    // from fifteen digits down to one.
    int64_t v = static_cast<int64_t>(x % 1000000000000000u) / static_cast<int64_t>(std::pow(10, i % 15));
    // Every fifth value gets a last digit of 5, a half for masks with three decimals: 12347
    // becomes 12345, the amount 1.2345.
    if (i % 5 == 0) v = v / 10 * 10 + 5;
    // Odd rounds are negated, so signs alternate and negative sections are used as well.
    raws.push_back(i % 2 ? -v : v);
  }
  for (const char* mask : masks)
    for (int64_t raw : raws) {
      const Currency c = Currency::FromRaw(raw);
      EXPECT_EQ(FormatCurr(mask, c), FormatFloat(mask, c.ToDouble())) << mask << " " << raw;
    }
}

// Precision counts significant digits. For ffFixed and ffNumber `digits` is the number of
// decimals, for ffExponent the least number of exponent digits, and ffGeneral shows no effect of
// it: 1e20 with 2 is still 1E20. A value with more whole digits than the precision turns to
// exponent form, as 1e20 does under ffFixed and 123456 under ffGeneral at 4.
TEST(FloatToStrF, Formats) {
  struct Case {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* expected;
  };
  const Case cases[] = {
      {1234.567, ffFixed, 15, 2, "1234.57"},
      {-1234.567, ffNumber, 15, 2, "-1,234.57"},
      {2.675, ffFixed, 15, 2, "2.68"},
      {0.5, ffFixed, 15, 0, "1"},
      {-0.001, ffFixed, 15, 2, "0.00"},
      {1234567, ffNumber, 15, 0, "1,234,567"},
      {1e20, ffFixed, 15, 2, "1.00000000000000E+20"},
      {123.456, ffGeneral, 15, 0, "123.456"},
      {123.456, ffGeneral, 4, 0, "123.5"},
      {123456, ffGeneral, 4, 0, "1.235E5"},
      {0.00001234, ffGeneral, 15, 0, "1.234E-5"},
      {0.0001234, ffGeneral, 15, 0, "0.0001234"},
      {1e20, ffGeneral, 15, 2, "1E20"},
      {0, ffGeneral, 15, 0, "0"},
      {1234.5, ffExponent, 4, 2, "1.235E+03"},
      {-0.012, ffExponent, 3, 0, "-1.20E-2"},
      {0, ffExponent, 3, 2, "0.00E+00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected) << c.expected;
}

// The values include the places where the notation may change: 1e14 and 1e15 have fifteen and
// sixteen whole digits, and 1e-4 and 1e-5 lie at the small end. 0.1 + 0.2 shows that the binary
// error beyond fifteen digits stays hidden.
TEST(FloatToStrF, GeneralAtFifteenDigitsAgreesWithFloatToStr) {
  for (double v : {0.0, 1.5, -1234.5678, 1e15, 1e14, 1e-5, 1e-4, 0.1 + 0.2, 1.0 / 3, -2.5e-7, 6.02214076e23})
    EXPECT_EQ(FloatToStrF(v, ffGeneral, 15, 0), FloatToStr(v)) << v;
}

// No precision is passed here. The last argument gives the decimals, so -0.5 with none rounds away
// from zero to -1, while ffGeneral drops the trailing zeros of 12.3400.
TEST(CurrToStrF, Formats) {
  EXPECT_EQ(CurrToStrF(Currency::FromString("1234.5678"), ffNumber, 2), "1,234.57");
  EXPECT_EQ(CurrToStrF(Currency::FromString("-0.5"), ffFixed, 0), "-1");
  EXPECT_EQ(CurrToStrF(Currency::FromString("12.3400"), ffGeneral, 0), "12.34");
}

// Digits of the value's exact binary form, taken at fifteen (or the digits asked for) and rounded half away.
TEST(DecimalTextFromDouble, DigitsOfTheExactBinaryValue) {
  // The value reads as 0.digits times ten to the power `point`: "1235" with 4 is 1235, and "123"
  // with -3 is 0.000123. Trailing zeros are dropped. 2.675 is stored slightly below the half, yet
  // gives "268" because it is first taken at fifteen digits, where it reads 2.67500000000000.
  const struct {
    double value;
    int significant;
    bool negative;
    const char* digits;
    int point;
  } cases[] = {{0.1, 17, false, "10000000000000001", 0},
               {1234.5, 4, false, "1235", 4},
               {2.675, 3, false, "268", 1},
               {1.0 / 3, 15, false, "333333333333333", 0},
               {-0.000123, 4, true, "123", -3},
               {5e-324, 17, false, "49406564584124654", -323},
               {1.7976931348623157e308, 17, false, "17976931348623157", 309},
               {0.0, 15, false, "", 1}};
  for (const auto& c : cases) {
    const base::DecimalText d = base::DecimalText::FromDouble(c.value, c.significant);
    EXPECT_EQ(d.negative, c.negative) << c.value;
    EXPECT_EQ(d.digits, c.digits) << c.value;
    // Zero has no digits, so its point carries no meaning and is not compared.
    if (!d.digits.empty()) { EXPECT_EQ(d.point, c.point) << c.value; }
  }
}
