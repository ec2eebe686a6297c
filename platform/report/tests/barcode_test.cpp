/*
 * Checks Code 39 encoding in two steps, first the pattern of each single character and then a
 * whole framed string with its width, refusals and check character.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/report/barcode.h"
#include "platform/report/report_error.h"

using namespace rpt;

TEST(Code39, EveryCharacterHasThreeWideOfNineAndPatternsDiffer) {
  std::set<std::string> seen;
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*")) {
    std::string p = Code39Pattern(c);
    ASSERT_EQ(p.size(), 9u) << c;
    EXPECT_EQ(std::count(p.begin(), p.end(), 'w'), 3) << c;
    // insert yields false for a pattern already in the set, so two characters sharing one fail
    // here.
    EXPECT_TRUE(seen.insert(p).second) << c;
  }
  EXPECT_EQ(Code39Pattern('*'), "nwnnwnwnn");
  EXPECT_EQ(Code39Pattern('A'), "wnnnnwnnw");
  EXPECT_EQ(Code39Pattern('0'), "nnnwwnwnn");
  EXPECT_EQ(Code39Pattern('a'), Code39Pattern('A'));
  EXPECT_EQ(Code39Pattern('#'), "");
}

TEST(Code39, EncodesFramedDataWithGaps) {
  double units = 0;
  auto bars = EncodeCode39("A1", 3.0, units);
  // Three characters with the frame: 3 x (6 narrow + 3 wide x 3) + 3 gaps between 4 characters... 4 characters.
  EXPECT_EQ(bars.size(), 4u * 5);
  // Each of the four characters is 6 + 9 = 15 units wide, so the total is 60 + 3 = 63.
  EXPECT_DOUBLE_EQ(units, 4 * (6 + 3 * 3.0) + 3);
  EXPECT_DOUBLE_EQ(bars[0].Left, 0);
  EXPECT_DOUBLE_EQ(bars[0].Width, 1);  // '*' starts with a narrow bar
  EXPECT_THROW(EncodeCode39("A*B", 3.0, units), ERptError);
  EXPECT_THROW(EncodeCode39("a#", 3.0, units), ERptError);
  EXPECT_EQ(Code39CheckCharacter("CODE39"), "W");
}
