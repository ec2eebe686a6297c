/*
 * Checks which screen objects each job class hides or locks, and how those rules are applied to a
 * default list of "name;True;" lines. The rules are tested on their own first, then through list
 * texts passed in directly, and last through a replaceable source of the default text. That source
 * and the error box handler outlive a test, so the tests that change them put the old ones back.
 */
#include "core/data/sales/job_type_utils.h"

#include <gtest/gtest.h>

#include "core/data/modules/error_box.h"

using core::TJobTypeUtils;

namespace {

// The two flags are independent: not allowed and not locked is off by default but switchable, not
// allowed and locked stays off, and allowed and locked stays on, as Taxandservicepanel does for
// Make Jobs.
struct TObjectCase {
  const char* classGroup;
  const char* object;
  bool allowed, locked;
};

TEST(JobTypeUtils, EachClassHidesAndLocksItsOwnObjects) {
  const TObjectCase cases[] = {
      // sales orders: costs hidden by default but switchable; stages and dimensions locked
      {"Sales Orders", "dbJobDetlUNITCOST", false, false},
      {"Sales Orders", "dbJobDetlMARGIN", false, false},
      {"Sales Orders", "dbJobDetlEXTCOST", false, false},
      {"Sales Orders", "dbJobDetllookwarr", false, false},
      {"Sales Orders", "dbJobDetlStage", false, true},
      {"Sales Orders", "dbJobDetlQLENGTH", false, true},
      {"Sales Orders", "ServicePanel", false, true},
      {"Sales Orders", "pricePanel", true, false},
      {"Sales Orders", "dbJobDetlQTY", true, false},
      // names compare with case
      {"Sales Orders", "dbjobdetlstage", true, false},
      // make jobs: every panel but the customer's locked; their cost columns switchable
      {"Make Jobs", "Taxandservicepanel", true, true},
      {"Make Jobs", "GroupBox2", true, false},
      {"Make Jobs", "pricePanel", false, true},
      {"Make Jobs", "dbJobDetlACTCOST", false, false},
      {"Make Jobs", "dbJobDetlEXTCOST", false, false},
      {"Make Jobs", "dbJobDetlUNITPRCE", false, true},
      {"Make Jobs", "dbJobDetlStage", true, false},
      {"Service Jobs", "gbFixedPrice", false, true},
      {"Service Jobs", "dbJobDetlUNITCOST", true, false},
      {"Other", "gbFixedPrice", true, false},
  };
  for (const TObjectCase& c : cases) {
    SCOPED_TRACE(std::string(c.classGroup) + " " + c.object);
    EXPECT_EQ(TJobTypeUtils::IsScreenObjectAllowed(c.classGroup, c.object), c.allowed);
    EXPECT_EQ(TJobTypeUtils::IsScreenObjectLocked(c.classGroup, c.object), c.locked);
  }
  // A locked object is held at this value. It depends on class and object together: the same panel
  // gives true for Make Jobs and false for Sales Orders.
  EXPECT_TRUE(TJobTypeUtils::LockedObjectValue("Make Jobs", "Taxandservicepanel"));
  EXPECT_FALSE(TJobTypeUtils::LockedObjectValue("Make Jobs", "pricePanel"));
  EXPECT_FALSE(TJobTypeUtils::LockedObjectValue("Sales Orders", "Taxandservicepanel"));
}

TEST(JobTypeUtils, TheDefaultListTurnsOffWhatTheClassHidesAndKeepsTheRest) {
  base::TStringList list;
  // Both the switchable UNITCOST and the locked Stage turn to False. QTY is allowed but stays
  // False, so the class rules do not switch an entry on, and a line without a semicolon passes
  // through unchanged.
  TJobTypeUtils::DefaultObjStrListFrom(
      "pricePanel;True;\r\ndbJobDetlUNITCOST;True;\r\ndbJobDetlStage;True;\r\nnosemicolon\r\ndbJobDetlQTY;False;\r\n",
      "Sales Orders", list);
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list[0], "pricePanel;True;");
  EXPECT_EQ(list[1], "dbJobDetlUNITCOST;False;");
  EXPECT_EQ(list[2], "dbJobDetlStage;False;");
  EXPECT_EQ(list[3], "nosemicolon");
  EXPECT_EQ(list[4], "dbJobDetlQTY;False;");
}

TEST(JobTypeUtils, NoDefaultTextLeavesTheListEmpty) {
  base::TStringList list{"left over"};
  TJobTypeUtils::DefaultObjStrListFrom("  \r\n", "Sales Orders", list);
  EXPECT_TRUE(list.IsEmpty());
  // With no source set, the result is the same as for a blank text: what the list held before is
  // cleared.
  auto old = TJobTypeUtils::SetDefaultConfigSource(nullptr);
  list.Add("again");
  TJobTypeUtils::GetJobtypeDefaultObjStrList("Sales Orders", list);
  EXPECT_TRUE(list.IsEmpty());
  TJobTypeUtils::SetDefaultConfigSource([] { return std::string("taxpanel;True;\r"); });
  TJobTypeUtils::GetJobtypeDefaultObjStrList("Make Jobs", list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], "taxpanel;False;");
  TJobTypeUtils::SetDefaultConfigSource(std::move(old));
}

TEST(JobTypeUtils, AFailingSourceShowsTheErrorBoxAndChangesNothing) {
  std::string shown;
  auto oldBox = core::SetErrorBoxHandler([&](const std::string& message) { shown = message; });
  auto old = TJobTypeUtils::SetDefaultConfigSource([]() -> std::string { throw std::runtime_error("no form"); });
  // Unlike a blank text, a source that throws must leave the caller's list as it was; the
  // exception's text ends the message shown.
  base::TStringList list{"kept"};
  TJobTypeUtils::GetJobtypeDefaultObjStrList("Sales Orders", list);
  EXPECT_EQ(shown, "Error in GetJobtypeDefaultObjStrList: \r\rno form");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], "kept");
  TJobTypeUtils::SetDefaultConfigSource(std::move(old));
  core::SetErrorBoxHandler(std::move(oldBox));
}

}  // namespace
