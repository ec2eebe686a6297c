/*
 * Checks the level codes worked out from bills of material: an item's code is the depth of its
 * deepest use, and 0 when no stock bill uses it. Each test fills ITEM and BOMDEL through the
 * fixture, runs the generation and compares the whole ITEMLEVELCODES table, so surplus rows fail
 * as well as wrong codes.
 */
#include "core/data/jobs/item_level_codes.h"

#include <gtest/gtest.h>

#include <map>

#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

class ItemLevelCodesTest : public core_tests::CodesTest {
 protected:
  void Items(std::initializer_list<const char*> codes) {
    for (const char* code : codes) Exec("INSERT INTO ITEM (ITEMCODE) VALUES (?)", {code});
  }
  // The running number gives each line its own BOMDNO within a test; the line counts as stock
  // unless told otherwise.
  void Component(const char* parent, const char* child, const char* invType = "S") {
    Exec("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE) VALUES (?, ?, ?, ?)",
         {++bomLine_, parent, child, invType});
  }
  std::map<std::string, int> Levels() {
    std::map<std::string, int> levels;
    db::TQuery q;
    q.SQL = "SELECT ITEMCODE, LEVELCODE FROM ITEMLEVELCODES";
    q.Open();
    for (; !q.Eof(); q.Next()) levels[q.Fields(0).AsString()] = static_cast<int>(q.Fields(1).AsFloat());
    q.Close();
    return levels;
  }
  std::vector<std::string> Statuses;
  // The callback captures the fixture and collects the messages in Statuses, which lets tests
  // count the passes.
  TLevelCodeProgress Progress() {
    TLevelCodeProgress p;
    p.show = [this](const std::string& s) { Statuses.push_back(s); };
    p.hide = [] {};
    return p;
  }

 private:
  int bomLine_ = 0;
};

TEST_F(ItemLevelCodesTest, FiveLevelBillTakesEachItemAtItsDeepestUse) {
  // TOP > SUB1 > SUB2 > SUB3 > LEAF, and LEAF also straight under TOP; BOLT is a non-stock component.
  Items({"LEAF", "SUB3", "TOP", "SUB1", "SUB2", "BOLT", "LONE"});
  Component("TOP", "SUB1");
  Component("TOP", "LEAF");
  Component("SUB1", "SUB2");
  Component("SUB2", "SUB3");
  Component("SUB3", "LEAF");
  Component("SUB3", "BOLT", "N");
  // GONE has no ITEM row, so its old code must disappear when the table is generated.
  Exec("INSERT INTO ITEMLEVELCODES (ITEMCODE, LEVELCODE) VALUES ('GONE', 9)");

  GenerateItemLevelCodes(Progress());

  // LEAF is used at depth 1 under TOP and at depth 4 under SUB3, and the deeper use wins. BOLT
  // stays at 0 because its only line is of type "N".
  EXPECT_EQ(Levels(), (std::map<std::string, int>{{"TOP", 0}, {"SUB1", 1}, {"SUB2", 2}, {"SUB3", 3}, {"LEAF", 4},
                                                  {"BOLT", 0}, {"LONE", 0}}));
  ASSERT_FALSE(Statuses.empty());
  EXPECT_EQ(Statuses.front(), "Generating Level Code 0 for BOMs...");
  EXPECT_EQ(GetItemLevelCode("SUB3"), 3);
  // An item without a stored code reads as 0.
  EXPECT_EQ(GetItemLevelCode("NOPE"), 0);
}

// The second pass finds C under P and raises it to 1; with nothing below C no third pass is
// announced.
TEST_F(ItemLevelCodesTest, OneParentOneComponentTakesTwoPasses) {
  Items({"P", "C"});
  Component("P", "C");
  GenerateItemLevelCodes(Progress());
  EXPECT_EQ(Statuses, (std::vector<std::string>{"Generating Level Code 0 for BOMs...",
                                                "Generating Level Code 1 for BOMs..."}));
  EXPECT_EQ(Levels(), (std::map<std::string, int>{{"P", 0}, {"C", 1}}));
}

TEST_F(ItemLevelCodesTest, NoBillsFinishInOnePass) {
  Items({"A", "B"});
  GenerateItemLevelCodes(Progress());
  EXPECT_EQ(Statuses.size(), 1u);
  EXPECT_EQ(Levels(), (std::map<std::string, int>{{"A", 0}, {"B", 0}}));
}

// TOP leads into the loop but is no part of it, so the reported path starts and ends at A. The
// code 5 stored beforehand must survive, which shows that a failed run leaves the table as it was.
TEST_F(ItemLevelCodesTest, ACycleIsReportedWithItsItemsAndTheCodesStay) {
  Items({"TOP", "A", "B", "C"});
  Component("TOP", "A");
  Component("A", "B");
  Component("B", "C");
  Component("C", "A");
  Exec("INSERT INTO ITEMLEVELCODES (ITEMCODE, LEVELCODE) VALUES ('A', 5)");
  try {
    GenerateItemLevelCodes(Progress());
    FAIL() << "a cycle went through";
  } catch (const EBomCycleError& e) {
    EXPECT_EQ(e.Items(), (std::vector<std::string>{"A", "B", "C", "A"}));
    EXPECT_NE(std::string(e.what()).find("A -> B -> C -> A"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Levels(), (std::map<std::string, int>{{"A", 5}}));
}

// The shortest possible cycle, run without a progress argument.
TEST_F(ItemLevelCodesTest, AnItemItsOwnComponentIsACycle) {
  Items({"SELF"});
  Component("SELF", "SELF");
  EXPECT_THROW(GenerateItemLevelCodes(), EBomCycleError);
}

TEST_F(ItemLevelCodesTest, EnsureAddsANewItemOnce) {
  EnsureItemLevelCode("NEW");
  // Setting the code to 2 makes a second insert or a reset to 0 by the next call visible.
  Exec("UPDATE ITEMLEVELCODES SET LEVELCODE = 2 WHERE ITEMCODE = 'NEW'");
  EnsureItemLevelCode("NEW");
  EXPECT_EQ(Levels(), (std::map<std::string, int>{{"NEW", 2}}));
}

}  // namespace
