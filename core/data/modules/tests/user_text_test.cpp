/*
 * Checks the byte transform applied to user text: the bytes are reversed, the high bit of each is
 * set, and at most 255 bytes come out.
 */
#include <gtest/gtest.h>

#include "core/data/modules/user_text.h"

namespace {

// Builds strings from byte values above 127, which are awkward to write as literals.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(UserTextTest, ReversedWithTheHighBitSet) {
  struct Case {
    const char* what;
    std::string text, expected;
  } cases[] = {
      {"empty", "", ""},
      {"abc", "abc", Bytes({227, 226, 225})},
      {"high bit kept", Bytes({0xE9, 'A'}), Bytes({0xC1, 0xE9})},
      {"one byte", "Z", Bytes({0xDA})},
  };
  for (const auto& c : cases) EXPECT_EQ(core::ScrambleUserText(c.text), c.expected) << c.what;
}

TEST(UserTextTest, NotItsOwnInverseAndHeldTo255) {
  // The second pass restores the order but the high bits stay set, so abc becomes 225, 226, 227.
  EXPECT_EQ(core::ScrambleUserText(core::ScrambleUserText("abc")), Bytes({225, 226, 227}));
  const std::string long_text(300, 'x');
  EXPECT_EQ(core::ScrambleUserText(long_text).size(), 255u);
  EXPECT_EQ(core::ScrambleUserText("SECRET").size(), 6u);
}

}  // namespace
