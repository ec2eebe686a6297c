/*
 * Checks the value type that formulas work with: its kinds, its text form, its conversion to and
 * from variants, and the rounding to 15 significant digits. The rounding is tested first on chosen
 * numbers and then against a slower reference that prints the digits and reads them back.
 */
#include "platform/eval/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "platform/eval/tests/value_printer.h"

namespace eval {
namespace {

TEST(Value, RoundToFifteenSignificantDigits) {
  EXPECT_EQ(RoundToSignificant(0.1 + 0.2), 0.3);
  EXPECT_EQ(RoundToSignificant(3.141592653589793), 3.14159265358979);
  EXPECT_EQ(RoundToSignificant(-1234567.891234567891), -1234567.89123457);
  EXPECT_EQ(RoundToSignificant(1.0000000000000002e-20), 1e-20);
  // Digits count from the first nonzero one, so a large whole number loses its last three places
  // here.
  EXPECT_EQ(RoundToSignificant(123456789012345678.0), 123456789012346000.0);
  EXPECT_EQ(RoundToSignificant(42), 42);
  EXPECT_TRUE(std::isinf(RoundToSignificant(std::numeric_limits<double>::infinity())));
}

TEST(Value, KindsAndDefaults) {
  EXPECT_TRUE(TValue().IsEmpty());
  EXPECT_TRUE(TValue(3).IsNumber());
  EXPECT_TRUE(TValue(true).IsBoolean());
  EXPECT_TRUE(TValue("a").IsString());
  // An empty value reads as 0 or as an empty text instead of throwing.
  EXPECT_EQ(TValue().Number(), 0);
  EXPECT_EQ(TValue().String(), "");
  EXPECT_EQ(TValue(2.0), TValue(2));
  // Values of different kinds are unequal even when they look alike; there is no conversion in a
  // comparison.
  EXPECT_NE(TValue(1), TValue(true));
  EXPECT_NE(TValue("1"), TValue(1));
}

TEST(Value, TextForPeople) {
  EXPECT_EQ(TValue(1.0 / 3).ToText(), "0.333333333333333");
  EXPECT_EQ(TValue(246).ToText(), "246");
  EXPECT_EQ(TValue(false).ToText(), "False");
  EXPECT_EQ(TValue().ToText(), "");
}

TEST(Value, VariantRoundTrip) {
  EXPECT_EQ(TValue::FromVariant(base::Variant(7)), TValue(7));
  // 2^40 does not fit into 32 bits, so this fails if the integer is narrowed on the way to double.
  EXPECT_EQ(TValue::FromVariant(base::Variant(int64_t{1} << 40)), TValue(double(int64_t{1} << 40)));
  EXPECT_EQ(TValue::FromVariant(base::Variant(base::Currency::FromDouble(12.34))), TValue(12.34));
  EXPECT_EQ(TValue::FromVariant(base::Variant("x")), TValue("x"));
  EXPECT_EQ(TValue::FromVariant(base::Variant(true)), TValue(true));
  EXPECT_TRUE(TValue::FromVariant(base::Variant::Null()).IsEmpty());
  EXPECT_EQ(TValue(2.5).ToVariant(), base::Variant(2.5));
  EXPECT_EQ(TValue("t").ToVariant(), base::Variant("t"));
  EXPECT_TRUE(TValue().ToVariant().IsEmpty());
}

}  // namespace
}  // namespace eval

namespace eval {
namespace {

// The quick road must give exactly what printing 15 digits and reading them back gives.
TEST(Value, RoundToSignificantAgreesWithPrintedDigits) {
  // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-8, 16);
  auto printed = [](double x) {
    char buf[40];
    // One digit before the point and 14 after it make the 15 significant digits.
    std::snprintf(buf, sizeof buf, "%.14e", x);
    return std::strtod(buf, nullptr);
  };
  for (int i = 0; i < 200000; ++i) {
    double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    if (i % 2) x = -x;
    // Equality is exact, and the hexadecimal form shows every bit of a number that fails. ASSERT
    // stops at the first one instead of printing thousands.
    ASSERT_EQ(RoundToSignificant(x), printed(x)) << std::hexfloat << x;
  }
  // Values whose 16th digit is a 5 after binary rounding, the ones a plain multiply would get wrong.
  for (double x : {1.0000000000000005, 2.0000000000000018, 0.1 * 3, 1.15 * 10, 1234.5678901234565,
                   999999999999999.5, 9.9999999999999995}) {
    EXPECT_EQ(RoundToSignificant(x), printed(x)) << std::hexfloat << x;
  }
}

}  // namespace
}  // namespace eval
