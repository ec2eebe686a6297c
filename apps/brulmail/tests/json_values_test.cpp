/*
 * Pins down the exact text the JSON values write, the growth of arrays and the errors raised by
 * accessors a value lacks. One test closes the loop: it writes an object, passes the text through
 * the sender's StrictJson and compares what a standard parser reads back.
 */
#include "apps/brulmail/json_values.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/brulsend/sender_token.h"

using namespace brulmail;

namespace {

std::string Quoted(const std::string& text) { return TJsonString().SetValue(text)->AsJson(); }

TEST(JsonValues, StringsEscapeAsTheSenderReadsThem) {
  // The surrogate case by numbers: U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give
  // D83D and its lower ten, 0x200, give DE00.
  struct {
    std::string text, json;
  } cases[] = {
      {"\\\"", "\"\\\\\\\"\""},           // backslash, quote: four characters inside the quotes
      {"it's", "\"it\\'s\""},
      {"caf\xC3\xA9", "\"caf\\u00E9\""},  // é as UTF-8
      {"a\r\nb\tc\fd\be\vf", "\"a\\r\\nb\\tc\\fd\\be\\vf\""},
      {std::string("x\x01y", 3), std::string("\"x\x01y\"", 5)},  // other control characters as they stand
      {"\xE2\x82\xAC", "\"\\u20AC\""},    // above 255: one UTF-16 unit
      {"\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},  // beyond the first plane: a surrogate pair
      {"\xE9t\xE9", "\"\\u00E9t\\u00E9\""},  // bytes that are no UTF-8 stand for themselves
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.text), c.json) << c.text;
}

TEST(JsonValues, TheSenderReadsBackWhatIsWritten) {
  const std::string text = "it's \\\" caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \v end";
  TJsonObject o;
  o.Add("Subject", (new TJsonString)->SetValue(text));
  // The writer's \' and \v are not legal JSON escapes, so the text must go through StrictJson
  // before this parser accepts it.
  const auto parsed = nlohmann::json::parse(brulsend::StrictJson(o.AsJson()));
  EXPECT_EQ(parsed["Subject"].get<std::string>(), text);
}

TEST(JsonValues, ContainersNumbersAndBooleans) {
  EXPECT_EQ(TJsonObject().AsJson(), "{}");
  EXPECT_EQ(TJsonArray().AsJson(), "[]");
  TJsonObject o;
  o.Add("Port", (new TJsonNumber)->SetValue(25));
  o.Add("Timeout", (new TJsonNumber)->SetValue(1000));
  o.Add("Secure", (new TJsonBoolean)->SetValue(true));
  // Add does not replace: a name used twice is written twice, in the order added.
  o.Add("Secure", (new TJsonBoolean)->SetValue(false));
  auto* to = new TJsonArray;
  to->AddString("a@x.example");
  to->AddString("b@x.example");
  o.Add("To", to);
  EXPECT_EQ(o.AsJson(), "{\"Port\":25,\"Timeout\":1000,\"Secure\":true,\"Secure\":false,"
                        "\"To\":[\"a@x.example\",\"b@x.example\"]}");
  // Truncation and half-to-even rounding would both give -2 here.
  EXPECT_EQ(TJsonNumber().SetValue(-2.5)->AsInteger(), -3);
}

TEST(JsonValues, ArraysGrowByEight) {
  TJsonArray a;
  for (int i = 0; i < 8; ++i) a.AddString("x");
  EXPECT_EQ(a.Capacity(), 8);
  a.AddString("y");
  EXPECT_EQ(a.Capacity(), 16);
  EXPECT_EQ(a.Count(), 9);
  // A capacity below the count cuts the tail: of nine entries the first three stay and "y" is
  // lost.
  a.SetCapacity(3);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.AsJson(), "[\"x\",\"x\",\"x\"]");
}

TEST(JsonValues, AccessorsAValueDoesNotHaveRaiseTheirName) {
  TJsonString s;
  try {
    s.AsInteger();
    FAIL() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "AsInteger is not implemented for this json value type");
  }
  EXPECT_THROW(TJsonNumber().AsString(), base::Exception);
  EXPECT_THROW(TJsonBoolean().AsArray(), base::Exception);
  EXPECT_THROW(TJsonValue().AsJson(), base::Exception);
  EXPECT_EQ(TJsonValue().ValueType(), 6);
  EXPECT_EQ(TJsonArray().ValueType(), 3);
}

}  // namespace
