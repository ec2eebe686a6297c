/*
 * Checks what a Variant holds after construction, how it converts to each plain type, and how two
 * of them compare. The tests build values directly from literals or base types, then read them
 * back through the As… methods, so each expectation fixes one branch of a switch on the kind.
 * Equality and CompareVariants are tested apart because they follow different rules: the first
 * keeps kinds and letter case distinct, the second gives an order for lists. No state is shared
 * between tests.
 */
#include "platform/base/variant.h"

#include <gtest/gtest.h>

#include "platform/base/exception.h"

using namespace base;

TEST(Variant, EmptyAndNullDifferButBothReadAsNothing) {
  Variant empty, null = Variant::Null();
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_TRUE(null.IsNull());
  EXPECT_TRUE(null.IsNullOrEmpty());
  // The two sit at different positions in the underlying std::variant, so they are unequal
  // although each conversion below reads them alike.
  EXPECT_FALSE(empty == null);
  EXPECT_TRUE(null == Variant::Null());
  for (const Variant& v : {empty, null}) {
    EXPECT_EQ(v.AsString(), "");
    EXPECT_EQ(v.AsInteger(), 0);
    EXPECT_EQ(v.AsFloat(), 0.0);
    EXPECT_FALSE(v.AsBoolean());
    EXPECT_EQ(v.AsCurrency(), Currency());
    // With no case of their own in AsDateTime, both go through AsFloat and become date value 0.0.
    EXPECT_EQ(v.AsDateTime(), ZeroDate);
  }
}

TEST(Variant, KindsFollowTheConstructor) {
  EXPECT_EQ(Variant(1).Type(), VarType::Integer);
  EXPECT_EQ(Variant(int64_t{1}).Type(), VarType::Int64);
  // long long has its own constructor, so the literal gives Int64 also where int64_t is a plain
  // long.
  EXPECT_EQ(Variant(1LL).Type(), VarType::Int64);
  EXPECT_EQ(Variant(1.0).Type(), VarType::Double);
  EXPECT_EQ(Variant(Currency::FromInt(1)).Type(), VarType::Currency);
  EXPECT_EQ(Variant("x").Type(), VarType::String);
  EXPECT_EQ(Variant(std::string("x")).Type(), VarType::String);
  EXPECT_EQ(Variant(true).Type(), VarType::Boolean);
  EXPECT_EQ(Variant(EncodeDate(2024, 1, 1)).Type(), VarType::Date);
  EXPECT_TRUE(Variant(Currency()).IsNumeric());
  // The test goes by kind, not content: text made of digits is still text.
  EXPECT_FALSE(Variant("1").IsNumeric());
}

TEST(Variant, AsString) {
  EXPECT_EQ(Variant(42).AsString(), "42");
  EXPECT_EQ(Variant(int64_t{-9000000000}).AsString(), "-9000000000");
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
  EXPECT_EQ(Variant(Currency::FromString("12.50")).AsString(), "12.5");
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(EncodeDateTime(2024, 3, 5, 1, 2, 3, 0)).AsString(), "2024-03-05 01:02:03");
}

TEST(Variant, NumericConversions) {
  EXPECT_EQ(Variant("123").AsInteger(), 123);
  // The text is no integer, so it is read as 2.6 and rounded to 3.
  EXPECT_EQ(Variant(" 2.6 ").AsInteger(), 3);
  // Halves round away from zero; rounding to even would give 2.
  EXPECT_EQ(Variant(2.5).AsInt64(), 3);
  // True counts as -1 in numeric conversions, not 1.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(Currency::FromString("7.5")).AsInteger(), 8);
  EXPECT_THROW(Variant("abc").AsInteger(), EConvertError);
  // 2^40 is 1099511627776, above the 32-bit limit of 2147483647, so it raises instead of being cut
  // short.
  EXPECT_THROW(Variant(int64_t{1} << 40).AsInteger(), EConvertError);
  EXPECT_EQ(Variant(int64_t{1} << 40).AsInt64(), int64_t{1} << 40);
  EXPECT_DOUBLE_EQ(Variant("1.25").AsFloat(), 1.25);
  // Dates count days with day 0 on 30 December 1899, which makes 1 January 1900 day 2.
  EXPECT_DOUBLE_EQ(Variant(EncodeDate(1900, 1, 1)).AsFloat(), 2.0);
  EXPECT_THROW(Variant("1,25").AsFloat(), EConvertError);
}

TEST(Variant, AsCurrencyKeepsExactAmounts) {
  // Raw() counts ten-thousandths: 12.3456 is 123456.
  EXPECT_EQ(Variant(" 12.3456 ").AsCurrency().Raw(), 123456);
  EXPECT_EQ(Variant(2.675).AsCurrency().Raw(), 26750);
  // 0.00015 is 1.5 ten-thousandths and rounds to 2.
  EXPECT_EQ(Variant(0.00015).AsCurrency().Raw(), 2);
  EXPECT_EQ(Variant(int64_t{5}).AsCurrency(), Currency::FromInt(5));
  EXPECT_THROW(Variant("12,50").AsCurrency(), EConvertError);
}

TEST(Variant, AsBoolean) {
  struct Case {
    Variant v;
    bool expected;
  };
  // Words and single letters are matched first, other text is read as a number. The last row is
  // 0.0001, the smallest amount, and still counts as true.
  const Case cases[] = {{"True", true},
                        {"false", false},
                        {"T", true},
                        {"N", false},
                        {"", false},
                        {"1", true},
                        {"0", false},
                        {0, false},
                        {2, true},
                        {0.0, false},
                        {Currency::FromRaw(1), true}};
  for (const Case& c : cases) EXPECT_EQ(c.v.AsBoolean(), c.expected) << c.v.AsString();
  EXPECT_THROW(Variant("maybe").AsBoolean(), EConvertError);
}

TEST(Variant, AsDateTime) {
  TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 30, 0, 0);
  EXPECT_EQ(Variant(dt).AsDateTime(), dt);
  // The time parsed from text is compared to the millisecond, since its double need not match dt
  // bit for bit.
  EXPECT_TRUE(SameDateTimeMs(Variant("2024-03-05 14:30:00").AsDateTime(), dt));
  EXPECT_EQ(Variant(45000.5).AsDateTime(), TDateTime(45000.5));
  EXPECT_THROW(Variant("tomorrow").AsDateTime(), EConvertError);
}

TEST(Variant, EqualityComparesNumbersByValue) {
  EXPECT_TRUE(Variant(1) == Variant(int64_t{1}));
  EXPECT_TRUE(Variant(1) == Variant(1.0));
  // As doubles 0.1 + 0.2 is 0.30000000000000004; both sides become Currency first, and 3000 equals
  // 3000 ten-thousandths.
  EXPECT_TRUE(Variant(Currency::FromString("0.3")) == Variant(0.1 + 0.2));
  EXPECT_FALSE(Variant(1) == Variant(2.0));
  EXPECT_FALSE(Variant(1) == Variant("1"));
  EXPECT_TRUE(Variant("a") == Variant("a"));
  EXPECT_FALSE(Variant("a") == Variant("A"));
  // Boolean is not a numeric kind, so the comparison fails on the kind before any value is looked
  // at.
  EXPECT_FALSE(Variant(true) == Variant(1));
  EXPECT_TRUE(Variant(EncodeDate(2024, 1, 1)) == Variant(EncodeDate(2024, 1, 1)));
}

TEST(CompareVariants, OrdersAsListsSortThem) {
  using base::Currency;
  using base::Variant;
  struct Case { Variant a, b; int sign; };
  // Empty and Null tie here though == tells them apart, and so do "apple" and "APPLE". The 2
  // against 2.5 row mixes an integer with a double and is compared as doubles.
  const Case cases[] = {
      {Variant::Null(), Variant(1), -1},
      {Variant(), Variant::Null(), 0},
      {Variant(int64_t{9007199254740993}), Variant(int64_t{9007199254740992}), 1},  // beyond a double's digits
      {Variant(Currency::FromRaw(1)), Variant(Currency::FromRaw(2)), -1},
      {Variant(2), Variant(2.5), -1},
      {Variant(base::EncodeDate(2026, 1, 2)), Variant(base::EncodeDate(2026, 1, 1)), 1},
      {Variant("apple"), Variant("APPLE"), 0},
      {Variant("Apple"), Variant("banana"), -1},
  };
  for (const Case& c : cases) {
    int r = base::CompareVariants(c.a, c.b);
    // Reduces the result to -1, 0 or 1, because only its sign is promised.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.AsString() << " vs " << c.b.AsString();
  }
}
