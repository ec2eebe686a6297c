/*
 * Checks the built-in functions of the formula language, partly through their C++ helpers and
 * partly by name through FindBuiltin, as a table lookup followed by a call with a list of values.
 * The cases center on the edges: ties, binary rounding noise, signed zero, empty values, positions
 * outside a text and arguments of the wrong kind.
 */
#include "platform/eval/builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/eval/eval_error.h"
#include "platform/eval/tests/value_printer.h"

namespace eval {
namespace {

TEST(Builtins, RoundHalfEven) {
  struct TCase {
    double In, Out;
  };
  // Ties go to the even neighbor, so 2.5 gives 2 and 3.5 gives 4. The last case is 2.85 give or
  // take binary noise and must simply go up.
  for (auto c : {TCase{2.5, 2}, TCase{3.5, 4}, TCase{-2.5, -2}, TCase{-3.5, -4}, TCase{0.5, 0}, TCase{2.4999, 2},
                 TCase{2.5001, 3}, TCase{1e15 + 0.5, 1e15}, TCase{0.285 * 10, 3}}) {
    EXPECT_EQ(RoundHalfEven(c.In), c.Out) << c.In;
  }
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so only the sign bit can show the difference.
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.2)));  // no "-0" in results
}

TEST(Builtins, TruncateTowardZero) {
  EXPECT_EQ(TruncateTowardZero(-2.7), -2);
  EXPECT_EQ(TruncateTowardZero(2.7), 2);
  EXPECT_EQ(TruncateTowardZero(0.7 * 10), 7);   // 7.000000000000001
  EXPECT_EQ(TruncateTowardZero(2.3 * 100), 230);  // 229.99999999999997
  EXPECT_FALSE(std::signbit(TruncateTowardZero(-0.5)));
}

// Compares with EXPECT_EQ on purpose: std::sin of the double nearest to pi is about 1.2e-16, not
// 0, so converting to radians alone would fail here.
TEST(Builtins, DegreesAreExactAtRightAngles) {
  for (double d : {0.0, 180.0, 360.0, -180.0, 720.0, 1e6 * 180}) EXPECT_EQ(SinDegrees(d), 0.0) << d;
  for (double d : {90.0, 450.0, -270.0}) EXPECT_EQ(SinDegrees(d), 1.0) << d;
  for (double d : {90.0, 270.0, -90.0, 810.0}) EXPECT_EQ(CosDegrees(d), 0.0) << d;
  EXPECT_EQ(CosDegrees(180), -1.0);
  EXPECT_NEAR(SinDegrees(30), 0.5, 1e-15);
  EXPECT_NEAR(SinDegrees(150), 0.5, 1e-15);
  EXPECT_EQ(SinDegrees(210), -SinDegrees(30));  // folded, so symmetric angles agree exactly
  EXPECT_NEAR(CosDegrees(45), std::sqrt(0.5), 1e-15);
}

// Braced arguments convert to TValue, so a test can mix numbers, texts and Booleans in one list.
TValue Call(const char* name, std::vector<TValue> args) {
  const TBuiltin* b = FindBuiltin(name);
  EXPECT_NE(b, nullptr) << name;
  return b->Call(args);
}

TEST(Builtins, FoundWithoutRegardToCase) {
  // Equal pointers prove that both spellings reach the same entry, not just similar ones.
  EXPECT_EQ(FindBuiltin("rnd"), FindBuiltin("RND"));
  EXPECT_EQ(FindBuiltin("Nope"), nullptr);
  for (const char* n : {"RND", "INT", "ABS", "SQRT", "EXP", "SIN", "COS", "TAN"}) EXPECT_NE(FindBuiltin(n), nullptr);
}

TEST(Builtins, NumericHelpers) {
  EXPECT_EQ(Call("MAX", {3, 9, -1}), TValue(9));
  EXPECT_EQ(Call("MIN", {3, 9, -1}), TValue(-1));
  EXPECT_EQ(Call("POWER", {2, 10}), TValue(1024));
  EXPECT_EQ(Call("SQR", {-3}), TValue(9));
  // The fraction keeps the sign of its argument.
  EXPECT_EQ(Call("FRAC", {-2.75}), TValue(-0.75));
  EXPECT_EQ(Call("ROUND", {6.5}), TValue(6));
  EXPECT_EQ(Call("TRUNC", {-6.5}), TValue(-6));
  EXPECT_EQ(Call("ABS", {TValue()}), TValue(0));  // an empty field value reads as 0
  EXPECT_THROW(Call("LN", {0}), EEvalError);
  EXPECT_THROW(Call("LOG10", {-1}), EEvalError);
  // A Boolean is not taken as 0 or 1, though an empty value is taken as 0.
  EXPECT_THROW(Call("ABS", {true}), EEvalError);
}

TEST(Builtins, TextHelpersCountFromOne) {
  EXPECT_EQ(Call("COPY", {"Freight", 2, 3}), TValue("rei"));
  EXPECT_EQ(Call("COPY", {"abc", 3, 10}), TValue("c"));
  EXPECT_EQ(Call("COPY", {"abc", 4, 1}), TValue(""));
  // A start before the text moves to the first character without using up the count; otherwise
  // this would give only "a".
  EXPECT_EQ(Call("COPY", {"abc", 0, 2}), TValue("ab"));
  EXPECT_EQ(Call("POS", {"ei", "Freight"}), TValue(3));
  EXPECT_EQ(Call("POS", {"x", "Freight"}), TValue(0));
  EXPECT_EQ(Call("LENGTH", {"abcd"}), TValue(4));
  EXPECT_EQ(Call("UPPERCASE", {"Sheet 1"}), TValue("SHEET 1"));
  EXPECT_EQ(Call("TRIM", {"  a b  "}), TValue("a b"));
  EXPECT_EQ(Call("SAMETEXT", {"Abc", "aBC"}), TValue(true));
  EXPECT_THROW(Call("LENGTH", {5}), EEvalError);
}

TEST(Builtins, ConversionsBetweenNumbersAndTexts) {
  EXPECT_EQ(Call("FLOATTOSTR", {0.1 + 0.2}), TValue("0.3"));
  EXPECT_EQ(Call("FLOATTOSTR", {2.5}), TValue("2.5"));
  EXPECT_EQ(Call("INTTOSTR", {-42}), TValue("-42"));
  EXPECT_EQ(Call("STRTOFLOAT", {" 12.5 "}), TValue(12.5));
  EXPECT_EQ(Call("STRTOINT", {"17"}), TValue(17));
  EXPECT_THROW(Call("INTTOSTR", {1.5}), EEvalError);
  // The decimal separator is a point; a comma is an error and does not end the number early.
  EXPECT_THROW(Call("STRTOFLOAT", {"12,5"}), EEvalError);
  EXPECT_THROW(Call("STRTOINT", {"1.5"}), EEvalError);
}

}  // namespace
}  // namespace eval
