#include <gtest/gtest.h>

#include "core/ui/screens/short_strings.h"

using namespace coreui;

namespace {

TEST(ShortStrings, ProperCaseWritesNamesAsPeopleDo) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"JOHN O'NEIL-SMITH", "John O'Neil-Smith"},
      {"henry viii", "Henry VIII"},
      {"ivan", "Ivan"},                          // Iv at the start is no numeral
      {"louis xiv of france", "Louis XIV Of France"},
      {"king iii and ii", "King III And Ii"},    // one numeral is changed, the first of the list found
      {"sixty", "Sixty"},                        // a numeral's letters inside a word stay
      {"macdonald", "MacDonald"},
      {"mcdonald", "McDonald"},
      {"mack", "Mack"},                          // too short for the Mac rule
      {"mr. smith (jr.)", "Mr. Smith (Jr.)"},
      {"ACME, INC.", "Acme, Inc."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProperCase(c.in), c.out) << c.in;
}

TEST(ShortStrings, TrimmingAndPadding) {
  EXPECT_EQ(TrimLeftShort("  ab "), "ab ");
  EXPECT_EQ(TrimRightShort("  ab "), "  ab");
  EXPECT_EQ(TrimShort("   "), "");
  EXPECT_EQ(PadLeftShort("ab", 5), "   ab");
  EXPECT_EQ(PadLeftShort(" ab ", 5), "   ab");
  EXPECT_EQ(PadLeftShort("abcdef", 3), "abc");
  EXPECT_EQ(RepeatCharShort(3, '-'), "---");
  EXPECT_EQ(RepeatCharShort(400, '-').size(), 255u);
  EXPECT_EQ(RepeatCharShort(-1, '-'), "");
  EXPECT_EQ(TrimShort(std::string(300, 'a')).size(), 255u);
}

}  // namespace
