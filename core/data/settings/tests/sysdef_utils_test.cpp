/*
 * Tests the SYSTEMDEF readers and writers and the lifetime of the program-wide settings object.
 * The first fixture stores layout names and window states and reads them back through
 * TSysDefUtils. The second changes SETUP directly and frees the cached object to force a new load.
 */
#include "core/data/settings/sysdef_utils.h"

#include <gtest/gtest.h>

#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/ui/model/form.h"
#include "core/data/tests/query_holder_fixture.h"

using namespace core;

namespace {

class SysDefUtils : public core_tests::QueryHolderTest {};

TEST_F(SysDefUtils, LayoutNamesRoundTripThroughPreparedQueries) {
  // This read also prepares the statement reader before counting starts. The loop then adds two
  // writers and the 1099 reader, which makes 3, and its second pass adds none.
  EXPECT_EQ(TSysDefUtils::SysDfltCustStmtLayoutName(), "");
  int64_t before = TVyxQueryObj::PrepareCount();
  // The apostrophe would end a quoted SQL literal early, so this name only survives if it is
  // passed as a value or escaped.
  for (const char* name : {"Statement A", "O'Brien layout"}) {
    TSysDefUtils::SetSysDfltCustStmtLayoutName(name);
    TSysDefUtils::SetSysDflt1099LayoutName(std::string(name) + " 1099");
    EXPECT_EQ(TSysDefUtils::SysDfltCustStmtLayoutName(), name);
    EXPECT_EQ(TSysDefUtils::SysDflt1099LayoutName(), std::string(name) + " 1099");
  }
  EXPECT_EQ(TVyxQueryObj::PrepareCount() - before, 3);  // the statement reader was prepared above
}

// The match is case-sensitive, and a null or a blank column name reads as false without a box.
TEST_F(SysDefUtils, IsMaximizedReadsExactlyMaximizedFromTextColumns) {
  Company().ExecuteImmediate("ALTER TABLE SYSTEMDEF ADD WS_TEXT VARCHAR(20), ADD WS_NUMBER INTEGER");
  struct Case {
    const char* stored;  // SQL literal of WS_TEXT
    const char* column;
    bool maximized;
    const char* errorStart;  // empty: no error box
  };
  const Case cases[] = {
      {"'Maximized'", "WS_TEXT", true, ""},
      {"'maximized'", "WS_TEXT", false, ""},
      {"NULL", "WS_TEXT", false, ""},
      {"'Maximized'", " ", false, ""},
      {"'Maximized'", "WS_NUMBER", false, "The Field passed to function (IsMaximized) was not a string"},
      {"'Maximized'", "NO_SUCH_COLUMN", false, ""},
  };
  for (const Case& c : cases) {
    ErrorBoxes.clear();
    Company().ExecuteImmediate(std::string("UPDATE SYSTEMDEF SET WS_TEXT = ") + c.stored + ", WS_NUMBER = 1");
    EXPECT_EQ(TSysDefUtils::IsMaximized(c.column), c.maximized) << c.column << " " << c.stored;
    // This case has an empty errorStart but does expect a box. Only the column name and the
    // closing function name are compared, since the text between comes from elsewhere.
    if (std::string(c.column) == "NO_SUCH_COLUMN") {
      ASSERT_EQ(ErrorBoxes.size(), 1u);
      EXPECT_NE(ErrorBoxes[0].find("NO_SUCH_COLUMN"), std::string::npos) << ErrorBoxes[0];
      const std::string tail = "\rFunction (IsMaximized)";
      EXPECT_EQ(ErrorBoxes[0].substr(ErrorBoxes[0].size() - tail.size()), tail);
    } else if (*c.errorStart) {
      EXPECT_EQ(ErrorBoxes, std::vector<std::string>{c.errorStart});
    } else {
      EXPECT_TRUE(ErrorBoxes.empty()) << c.column;
    }
  }
  ui::TForm form;
  Company().ExecuteImmediate("UPDATE SYSTEMDEF SET WS_TEXT = 'Maximized'");
  TSysDefUtils::ApplyWindowState("WS_TEXT", form);
  EXPECT_EQ(form.WindowState(), ui::TWindowState::wsMaximized);
  Company().ExecuteImmediate("UPDATE SYSTEMDEF SET WS_TEXT = 'Normal'");
  // The same form is used again, so the second call has to take it out of the maximized state and
  // not merely leave it alone.
  TSysDefUtils::ApplyWindowState("WS_TEXT", form);
  EXPECT_EQ(form.WindowState(), ui::TWindowState::wsNormal);
}

class VyxSystemSettings : public core_tests::QueryHolderTest {
 protected:
  // The settings object outlives a single test, so it is freed before the base fixture goes down;
  // otherwise the next test would start with values loaded here.
  void TearDown() override {
    FreeVyxSystemSettings();
    QueryHolderTest::TearDown();
  }
};

TEST_F(VyxSystemSettings, LookupPageSizeIsLoadedOnFirstUse) {
  EXPECT_EQ(GetVyxSystemSettings().LookupPageSize(), 20000);
  // The row changes behind the object's back; 500 becomes visible only after the free below.
  Company().Execute("UPDATE SETUP SET LOOKUP_PAGE_SIZE = 500");
  EXPECT_EQ(&GetVyxSystemSettings(), &GetVyxSystemSettings());
  EXPECT_EQ(GetVyxSystemSettings().LookupPageSize(), 20000);  // the instance keeps what it loaded
  FreeVyxSystemSettings();
  EXPECT_EQ(GetVyxSystemSettings().LookupPageSize(), 500);
  Company().Execute("UPDATE SETUP SET LOOKUP_PAGE_SIZE = NULL");
  FreeVyxSystemSettings();
  EXPECT_EQ(GetVyxSystemSettings().LookupPageSize(), 20000);  // the default fills a null
}

}  // namespace
