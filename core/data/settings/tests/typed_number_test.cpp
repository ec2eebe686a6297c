/*
 * Checks which typed texts count as numbers and which are refused, with default regional formats
 * and with German ones. TryReadTypedNumber is tested for its result and value, ReadTypedNumber for
 * its default on blank text and its exception message.
 */
#include "core/data/settings/typed_number.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_error.h"

namespace {

core::TRegionalFormats German() {
  core::TRegionalFormats f;
  f.DecimalSeparator = ",";
  f.ThousandSeparator = ".";
  return f;
}

TEST(TypedNumberTest, AGroupedAmountReadsWhole) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"1,250.50", 1250.5}, Case{" 1250.50 ", 1250.5}, Case{"-1,250.50", -1250.5},
                        Case{"+12", 12}, Case{"1,234,567.891", 1234567.891}, Case{".5", 0.5}, Case{"12.", 12},
                        Case{"999", 999}, Case{"0", 0}}) {
    // Starting at -1 makes the "0" case prove that the value was really written.
    double value = -1;
    EXPECT_TRUE(core::TryReadTypedNumber(c.text, value, core::TRegionalFormats())) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  double value = 0;
  ASSERT_TRUE(core::TryReadTypedNumber("1.250,50", value, German()));
  EXPECT_DOUBLE_EQ(value, 1250.5);
}

TEST(TypedNumberTest, WhatIsNotANumberIsRefusedNotCutShort) {
  // Groups of the wrong length stand beside texts such as "1e5", "inf" and "nan", which common
  // float parsers accept.
  for (const char* text : {"1,25.50", "12,50", ",250", "1,,250", "1.2.3", "12a", "1 250", "abc", "-", ".", "",
                           "1e5", "inf", "nan", "$12", "--1", "1,250,5"}) {
    double value = 7;
    EXPECT_FALSE(core::TryReadTypedNumber(text, value, core::TRegionalFormats())) << text;
  }
  double value = 0;
  // Split at the comma, this leaves "250.50" as the fraction, and its point is not a digit.
  EXPECT_FALSE(core::TryReadTypedNumber("1,250.50", value, German())) << "the comma is the German decimal sign";
}

TEST(TypedNumberTest, TheReaderTakesBlankAsItsDefaultAndRefusesTheRestWithItsText) {
  EXPECT_EQ(core::ReadTypedNumber("  "), 0);
  EXPECT_EQ(core::ReadTypedNumber("", 1), 1);
  EXPECT_DOUBLE_EQ(core::ReadTypedNumber("1.250,50", 0, German()), 1250.5);
  try {
    core::ReadTypedNumber("12x.5");
    ADD_FAILURE() << "no refusal";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "'12x.5' is not a valid number.");
  }
}

}  // namespace
