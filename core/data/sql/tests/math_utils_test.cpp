/*
 * Pins down the rounding and comparison rules of the shared object that MathUtils() returns,
 * together with the free function CompareAtDecimals. Tables of cases run through rounding half
 * away from zero, where a small fuzz lets decimals stored slightly low still round up, then
 * through rounding up and comparing at a given number of decimals. The last test makes sure that a
 * second TMathUtils cannot be constructed beside the first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/data/sql/math_utils.h"
#include "core/data/modules/vyx_error.h"

using namespace core;

namespace {

TEST(MathUtils, RoundsHalfAwayFromZeroWithTheFuzz) {
  struct Case {
    int decimals;
    double value, want;
  };
  // At zero decimals 0.4995 goes up to 1 while 0.498 goes down to 0, which brackets the fuzz there
  // between 0.0005 and 0.002.
  const Case cases[] = {
      {2, 2.345, 2.35},   {2, -2.345, -2.35}, {2, 2.675, 2.68},   {2, -2.675, -2.68}, {0, 0.5, 1},
      {0, -0.5, -1},      {0, 0.498, 0},      {0, 0.4995, 1},     {0, -0.4995, -1},   {-2, 1250, 1300},
      {-2, -1250, -1300}, {-2, 1249, 1200},   {-1, 15, 20},       {4, 1.00005, 1.0001}, {6, 0.1234565, 0.123457},
      {2, 1.005, 1.01},   {2, 0, 0},          {3, 1e6 + 0.0005, 1e6 + 0.001},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(MathUtils().RoundHalfAway(c.decimals, c.value), c.want) << c.decimals << " " << c.value;
  // The exact double nearest the decimal, not a neighbour of it.
  EXPECT_EQ(MathUtils().RoundHalfAway(2, 2.345), 2.35);
  EXPECT_EQ(MathUtils().Round2(-2.345), -2.35);
  EXPECT_EQ(MathUtils().RoundHalfAwayN(2, 2.675), 2.68);
}

TEST(MathUtils, FuzzOnlyFromZeroToTwelveDecimals) {
  // 13 decimals: no fuzz, so a value just below the half rounds down.
  EXPECT_DOUBLE_EQ(MathUtils().RoundHalfAway(13, 0.00000000000049), 0.0000000000005);
  EXPECT_DOUBLE_EQ(MathUtils().RoundHalfAway(13, 0.000000000000044), 0);
  EXPECT_DOUBLE_EQ(MathUtils().RoundHalfAway(12, 0.0000000000004995), 0.000000000001);  // fuzz 10^-15
  EXPECT_DOUBLE_EQ(MathUtils().RoundHalfAway(-2, 1249.99), 1200);  // no fuzz below zero decimals
}

TEST(MathUtils, RoundUpAway) {
  // 3.141 becomes 3.14 first and is then taken up to 4; negative values move away from zero, so
  // -3.141 gives -4.
  EXPECT_EQ(MathUtils().RoundUpAway(2, 3.141), 4);
  EXPECT_EQ(MathUtils().RoundUpAway(2, -3.141), -4);
  EXPECT_EQ(MathUtils().RoundUpAway(0, 2.0), 2);
  EXPECT_EQ(MathUtils().RoundUpAway(2, 2.001), 2);  // rounds to 2.00 first
  EXPECT_THROW(MathUtils().RoundUpAway(0, 1e12), base::EConvertError);
}

TEST(MathUtils, CompareAtDecimals) {
  struct Case {
    double a, b;
    int decimals, want;
  };
  const Case cases[] = {
      {1.005, 1.0051, 2, 0},  {1.005, 1.0049, 2, 1},  {1.0, 1.02, 2, -1},     {5, 3.5, 2, 1},
      {3.5, 5, 2, -1},        {1.00004, 1.00001, 4, 0}, {1.0002, 1.0001, 4, 1}, {-1.0002, -1.0001, 4, -1},
      {0.1 + 0.2, 0.3, 6, 0}, {2, 2, 0, 0},           {1.4, 1.6, 0, -1},      {1e15, 1e15 + 0.5, 4, -1},
      {1e15 + 0.5, 1e15, 4, 1}, {1e15, 1e15, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareAtDecimals(c.a, c.b, c.decimals), c.want) << c.a << " " << c.b << " @" << c.decimals;
    EXPECT_EQ(MathUtils().CompareAtDecimals(c.a, c.b, c.decimals), c.want);
  }
  // The decimals come first here but last in CompareAtDecimals. 1.005 and 1.0049 round to 1.01 and
  // 1.00, so they differ although they lie only 0.0001 apart.
  EXPECT_EQ(MathUtils().CompareRounded(2, 1.005, 1.0049), 1);
  EXPECT_EQ(MathUtils().CompareScaledDifference(4, 1e15, 1e15 + 0.5), -1);
  // The difference of -0.004 is 0.4 of a hundredth, which rounds to 0 and counts as equal.
  EXPECT_EQ(MathUtils().CompareScaledDifference(2, 1.0, 1.004), 0);
}

TEST(MathUtils, OnlyOneInstance) {
  try {
    TMathUtils second;
    FAIL() << "a second instance was made";
  } catch (const EVyxError& e) {
    EXPECT_STREQ(e.what(), "Attempted to load multiple TMathUtils instances");
  }
  EXPECT_EQ(MathUtils().RoundHalfAway(2, 2.345), 2.35);  // the first one is untouched
}

}  // namespace
