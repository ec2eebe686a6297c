/*
 * Stores small sets of items and bills in a database fixture and checks which circular pairs the
 * two bill checkers report for them. Item and Bill write the rows, then a test sets any callbacks
 * it needs, runs Execute and compares Circulars with the expected pairs. Callbacks have to be set
 * before Execute, because they report while it runs. Execute answers false when a loop was found
 * and true when the bills pass.
 */
#include "core/data/reports/bom_circular_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/db_fixture.h"

namespace {

using core::TBOMCircular;

class BomCircularCheck : public testing_support::DbTest {
 protected:
  void Item(const std::string& code, const std::string& morp) {
    Company().Execute("INSERT INTO ITEM (ITEMCODE, MORP) VALUES (?, ?)", {code, morp});
  }
  // A bill header of `parent` with one revision listing `components`.
  void Bill(const std::string& parent, const std::vector<std::string>& components) {
    // One number serves as both BOMLNO and BOMMNO, which ties each header to its single revision;
    // line_ runs on across bills so that BOMDNO stays unique too.
    ++key_;
    Company().Execute("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (?, ?)", {key_, parent});
    Company().Execute("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD) VALUES (?, ?, 'A')", {key_, key_});
    for (const std::string& c : components)
      Company().Execute("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE, BOMMNO) VALUES (?, ?, ?, 'S', ?)",
                        {++line_, parent, c, key_});
  }
  int64_t key_ = 0, line_ = 0;
};

// P's bill holds P itself next to the harmless X, so the only pair is P with P, and the event must
// carry the same pair as the list.
TEST_F(BomCircularCheck, ABillListingItsOwnParentIsOnePair) {
  Item("P", "M");
  Item("X", "P");
  Bill("P", {"X", "P"});
  core::TBOMCircularCheck check;
  std::vector<TBOMCircular> events;
  check.OnCircularFound = [&](const std::string& a, const std::string& b) { events.push_back({a, b}); };
  EXPECT_FALSE(check.Execute());
  EXPECT_EQ(check.Circulars(), (std::vector<TBOMCircular>{{"P", "P"}}));
  EXPECT_EQ(events, check.Circulars());
}

TEST_F(BomCircularCheck, ALoopThroughTwoManufacturedItemsIsReportedOnce) {
  Item("A", "M");
  Item("B", "M");
  Bill("A", {"B"});
  Bill("B", {"A"});
  core::TBOMCircularCheck check;
  int found = 0;
  check.OnCircularFound = [&](const std::string&, const std::string&) { ++found; };
  EXPECT_FALSE(check.Execute());
  EXPECT_EQ(check.Circulars(), (std::vector<TBOMCircular>{{"A", "B"}}));
  EXPECT_EQ(found, 1);
}

// Purchased components are not expanded: a loop through one is seen only from the purchased item's own
// bill, so it is reported once, closing below A. A component without an item row is not read at all.
TEST_F(BomCircularCheck, PurchasedComponentsAreNotExpandedAndUnknownOnesAreIgnored) {
  Item("A", "M");
  Item("B", "P");
  Item("C", "M");
  Bill("A", {"B", "GHOST"});
  Bill("B", {"C"});
  Bill("C", {"A"});
  Bill("GHOST", {"GHOST"});
  core::TBOMCircularCheck check;
  EXPECT_FALSE(check.Execute());
  EXPECT_EQ(check.Circulars(), (std::vector<TBOMCircular>{{"A", "B"}}));
}

// The loop is B, C, D and back to B; A only leads into it, so A must not be named as the problem
// item. A's second, empty header still counts as a row, which makes five, and progress runs in
// parent order although that header was stored last.
TEST_F(BomCircularCheck, ADeepLoopIsFoundAndAParentWithTwoHeadersIsCountedTwice) {
  for (const char* c : {"A", "B", "C", "D"}) Item(c, "M");
  Bill("A", {"B"});
  Bill("B", {"C"});
  Bill("C", {"D"});
  Bill("D", {"B"});
  Bill("A", {});
  core::TBOMCircularCheck check;
  std::vector<std::string> progress;
  std::vector<int> counts;
  check.OnProgress = [&](const std::string& item, int row, int count) {
    progress.push_back(item + std::to_string(row));
    counts.push_back(count);
  };
  EXPECT_FALSE(check.Execute());
  EXPECT_EQ(progress, (std::vector<std::string>{"A1", "A2", "B3", "C4", "D5"}));
  EXPECT_EQ(counts, (std::vector<int>(5, 5)));
  ASSERT_FALSE(check.Circulars().empty());
  for (const TBOMCircular& c : check.Circulars()) EXPECT_NE(c.ProblemItemCode, "A");
}

TEST_F(BomCircularCheck, AnEmptyBillListPassesWithoutEvents) {
  core::TBOMCircularCheck check;
  bool called = false;
  check.OnProgress = [&](const std::string&, int, int) { called = true; };
  check.OnCircularFound = [&](const std::string&, const std::string&) { called = true; };
  EXPECT_TRUE(check.Execute());
  EXPECT_FALSE(called);
}

// The second half of the loop exists only inside the open transaction, so the checker must read
// through the same connection to find it. After the rollback only A listing B is left, and a new
// check passes.
TEST_F(BomCircularCheck, TheConnectionVariantSeesRowsOfTheOpenTransaction) {
  Item("A", "M");
  Item("B", "M");
  Bill("A", {"B"});
  Company().StartTransaction();
  Bill("B", {"A"});
  {
    core::TBOMCircularCheckIB check(Company());
    std::vector<int> counts;
    check.OnProgress = [&](const std::string&, int, int count) { counts.push_back(count); };
    EXPECT_FALSE(check.Execute());
    EXPECT_EQ(check.Circulars(), (std::vector<TBOMCircular>{{"A", "B"}}));
    EXPECT_EQ(counts, (std::vector<int>{2, 2}));
  }
  Company().Rollback();
  core::TBOMCircularCheckIB after(Company());
  EXPECT_TRUE(after.Execute());
}

}  // namespace
