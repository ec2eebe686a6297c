// The commission-code lookup over SALECODE.
#include "core/ui/lookups/commission_code_look.h"

#include <gtest/gtest.h>

#include "core/ui/tests/lookup_screen_fixture.h"

using namespace coreui;

namespace {

using lookup_tests::Names;

// Gives each test three codes inserted out of alphabetical order, so that a sorted result cannot
// come from insertion order alone. The apostrophe in the HOUSE description is there for the
// quoting test.
class CommissionCodeLook : public lookup_tests::LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    for (auto [code, descript] :
         {std::pair{"WEST", "Western region"}, {"EAST", "Eastern region"}, {"HOUSE", "O'Neill's house accounts"}})
      Exec("insert into SALECODE (CODE, DESCRIPT) values (?, ?)", {code, descript});
  }
};

TEST_F(CommissionCodeLook, AnEmptySearchListsEveryCodeByCode) {
  auto* lookup = New<TFrmPopDrpCommissionCodeLook>();
  EXPECT_EQ(lookup->Caption(), "Commission Code Lookup");
  EXPECT_EQ(lookup->SearchContains(""), 3);
  EXPECT_EQ(Column(*lookup, "CODE"), (Names{"EAST", "HOUSE", "WEST"}));
}

// Lower-case "eastern" has to match "Eastern region", so the contains search ignores case. The key
// search matches the start of the code: "we" finds WEST.
TEST_F(CommissionCodeLook, AWordOfTheDescriptionFindsItsCodeAndAQuoteIsSearchedAsTyped) {
  auto* lookup = New<TFrmPopDrpCommissionCodeLook>();
  EXPECT_EQ(lookup->SearchContains("eastern"), 1);
  EXPECT_EQ(Column(*lookup, "CODE"), Names{"EAST"});
  EXPECT_EQ(lookup->SearchContains("o'neill"), 1);
  EXPECT_EQ(Column(*lookup, "CODE"), Names{"HOUSE"});
  EXPECT_EQ(lookup->SearchKey("we"), 1);
  EXPECT_EQ(Column(*lookup, "CODE"), Names{"WEST"});
}

// Validation wants the whole code in any case. "wes" is only the start of WEST, and "o'neill"
// occurs only in a description, so both fail.
TEST_F(CommissionCodeLook, ACodeTypedInOtherLetterCasePassesItsKeyCount) {
  auto* lookup = New<TFrmPopDrpCommissionCodeLook>();
  EXPECT_TRUE(lookup->ValidateKey("west"));
  EXPECT_TRUE(lookup->ValidateKey("House"));
  EXPECT_FALSE(lookup->ValidateKey("wes"));
  EXPECT_FALSE(lookup->ValidateKey("o'neill"));
}

}  // namespace
