/*
 * Exercises copying, renaming, base prices and currency comparison of items against a test
 * database. Tests seed rows with AddItem and Exec, call the static TItemUtils methods, then read
 * the tables back through Value, Num and Count, so the checks rest on stored rows and not only on
 * return values. Value hands back a NULL as the text "<null>", which several checks depend on.
 * While a test runs, errors go to dialogs, so a failing rename can be watched through scripted
 * dialogs; the earlier error handler returns when the test ends.
 */
#include <gtest/gtest.h>

#include "areas/items/master/item_utils.h"
#include "areas/items/tests/items_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/error_box.h"
#include "testing/ui/ui_script.h"

using items::TItemUtils;
using items_test::ItemsDbTest;

namespace {

class CopyRename : public ItemsDbTest {
protected:
  // The handler in force before the switch is kept in previousErrorBox_, and TearDown must put it
  // back because it is set globally and would otherwise carry over into later tests.
  void SetUp() override {
    ItemsDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
  }
  void TearDown() override {
    core::SetErrorBoxHandler(previousErrorBox_);
    ItemsDbTest::TearDown();
  }
  // std::stod throws on text that is no number, so a NULL column, read as "<null>", fails the test
  // instead of passing for 0.
  double Num(const std::string &sql) { return std::stod(Value(sql)); }
  std::string Validate(const std::string &oldCode, const std::string &newCode) {
    // Seeded with text so that an empty result proves ValidateRename cleared the message itself.
    std::string message = "not cleared";
    TItemUtils::ValidateRename(oldCode, newCode, message);
    return message;
  }
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(CopyRename, ACopyStartsWithoutPriceAndGetsItAsBasePrice) {
  // With two price decimals the source price 12.345 is expected as a base price of 12.35, which is
  // checked further down.
  Exec("UPDATE SETUP SET DECIMAL_UNIT_PRICE = 2");
  AddItem("SRC", ", PRICE, COST, AVGCOST, LASTCOST, ROL, TAXCODE, ADDATE2, "
                 "LEADTIME, NOTE",
          ", 12.345, 3.5, 2, 1, NULL, NULL, TIMESTAMP '2024-05-06 07:08:09', "
          "9, 'a note'");
  TItemUtils::CopyItem("SRC", "DST", false);
  EXPECT_EQ(Num("SELECT PRICE FROM ITEM WHERE ITEMCODE = 'DST'"), 0);
  EXPECT_EQ(Num("SELECT COST FROM ITEM WHERE ITEMCODE = 'DST'"), 0);
  EXPECT_EQ(Num("SELECT AVGCOST + LASTCOST FROM ITEM WHERE ITEMCODE = 'DST'"),
            0);
  // ROL is NULL in the source but becomes 0 in the copy, while TAXCODE, NULL as well, stays NULL.
  EXPECT_EQ(Num("SELECT ROL FROM ITEM WHERE ITEMCODE = 'DST'"), 0);
  EXPECT_EQ(Value("SELECT TAXCODE FROM ITEM WHERE ITEMCODE = 'DST'"), "<null>");
  EXPECT_EQ(Value("SELECT ADDATE1 FROM ITEM WHERE ITEMCODE = 'DST'"), "<null>");
  EXPECT_EQ(Value("SELECT CAST(ADDATE2 AS VARCHAR(30)) FROM ITEM WHERE "
                  "ITEMCODE = 'DST'"),
            "2024-05-06 07:08:09.0000");
  EXPECT_EQ(Value("SELECT LEADTIME || '|' || DESCRIPT || '|' || ITEMCODE_UPPER "
                  "FROM ITEM WHERE ITEMCODE = 'DST'"),
            "9|Item SRC|DST");
  EXPECT_EQ(Value("SELECT NOTE FROM ITEM WHERE ITEMCODE = 'DST'"), "a note");
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE WHERE ITEMCODE = 'DST'"),
            12.35);
  // The query names no item, so it reads the intended row only while DST owns the sole base price;
  // keep it ahead of the next copies.
  EXPECT_EQ(Num("SELECT LASTPRICE + NEXTPRICE FROM BREAKPRICE"), 0);

  // The last argument decides whether costs come along: with true the copy keeps 3.5, with false
  // above it got 0.
  TItemUtils::CopyItem("SRC", "DST2", true);
  EXPECT_EQ(Num("SELECT COST FROM ITEM WHERE ITEMCODE = 'DST2'"), 3.5);

  // A source priced at 0 leaves the copy without a base price row, rather than with a row holding
  // 0.
  Exec("UPDATE ITEM SET PRICE = 0 WHERE ITEMCODE = 'SRC'");
  TItemUtils::CopyItem("SRC", "DST3", false);
  EXPECT_FALSE(TItemUtils::BasePriceExists("DST3"));

  // Copying an item that does not exist must neither throw nor leave a half-made DST4 behind.
  TItemUtils::CopyItem("NONE", "DST4", false);
  EXPECT_FALSE(TItemUtils::Exists("DST4"));
}

// Each call has just one thing wrong, so the message points to a single check. Clashes are looked
// for among both items and descriptors, and one that differs only in case gets its own wording.
TEST_F(CopyRename, RenameChecksComeInOrder) {
  AddItem("OLD-1");
  AddItem("Taken");
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('LABOUR', 'Labour')");
  EXPECT_EQ(Validate("OLD-1", "   "), "New Item required");
  EXPECT_EQ(Validate("OLD-1", "Taken"), "An Item already exists with that ID");
  EXPECT_EQ(Validate("OLD-1", "TAKEN"),
            "An Item already exists with that ID (but the case is slightly "
            "different)");
  EXPECT_EQ(Validate("OLD-1", "LABOUR"),
            "An Descriptor already exists with that ID");
  EXPECT_EQ(Validate("OLD-1", "labour"),
            "An Descriptor already exists with that ID (but the case is "
            "slightly different)");
  EXPECT_EQ(Validate("", "NEW"), "Old Item required");
  EXPECT_EQ(Validate("NONE", "NEW"), "Old Item does not exist");
  // Spaces around the new code do not make it invalid, whereas a code of spaces alone counts as
  // missing.
  EXPECT_EQ(Validate("OLD-1", " NEW "), "");
  // Rename refuses by itself a code that clashes only in case, so callers that skip ValidateRename
  // still leave OLD-1 in place.
  EXPECT_FALSE(TItemUtils::Rename("OLD-1", "TAKEN"));
  EXPECT_TRUE(TItemUtils::Exists("OLD-1"));
}

TEST_F(CopyRename, ARenamedItemKeepsItsPricesLocationsCodesAndHistory) {
  shell::TLoginUtils::SetCurrentUserNum(42);
  AddItem("OLD-1");
  AddItem("OTHER");
  // The explicit number 5000 lets the test check that the base price row survives the rename under
  // the same key; the quantity break below refers to it in MUNIQNUM.
  TItemUtils::InsBasePrice("OLD-1", 5000, 10, 0, 0);
  Exec("INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, "
       "PRICE) VALUES (1, 5000, 'OLD-1', 10, 9)");
  Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('BIN-1')");
  Exec("INSERT INTO ITEM_LOCATIONS (ITEMCODE, LOCID) VALUES ('OLD-1', "
       "'BIN-1')");
  TItemUtils::InsertCycleCountItem("OLD-1", 1);
  Exec("INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_MORP) "
       "VALUES (1, 'REVIEW', 'M')");
  TItemUtils::InsertMRPSetAnCodeItem("OLD-1", 1);
  // Two purchase lines carry the same reference but differ in TYPES. Only the 'Stock' line may
  // follow the rename; the 'Desc' line must still read OLD-1 afterwards.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE) VALUES (1, 'P1', "
       "'Stock', 'OLD-1')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE) VALUES (2, 'P1', "
       "'Desc', 'OLD-1')");
  Exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE) VALUES (1, 'Item', "
       "'OLD-1')");

  ASSERT_TRUE(TItemUtils::Rename("OLD-1", "NEW-1"));
  EXPECT_FALSE(TItemUtils::Exists("OLD-1"));
  EXPECT_EQ(Value("SELECT ITEMCODE_UPPER FROM ITEM WHERE ITEMCODE = 'NEW-1'"),
            "NEW-1");
  EXPECT_EQ(TItemUtils::GetBasePrice("NEW-1"), 10);
  EXPECT_EQ(TItemUtils::GetBasePriceUniq("NEW-1"), 5000);
  EXPECT_TRUE(TItemUtils::PriceBreaksExist("NEW-1"));
  EXPECT_EQ(Value("SELECT ITEMCODE FROM ITEM_LOCATIONS"), "NEW-1");
  EXPECT_TRUE(TItemUtils::ItemHasCycleCodes("NEW-1"));
  EXPECT_TRUE(TItemUtils::ItemHasMRPSetAnCodes("NEW-1"));
  EXPECT_EQ(Value("SELECT REFERENCE FROM PODETL WHERE UNIQU_ = 1"), "NEW-1");
  EXPECT_EQ(Value("SELECT REFERENCE FROM PODETL WHERE UNIQU_ = 2"), "OLD-1");
  EXPECT_EQ(Value("SELECT REFERENCE FROM JOBNOTES"), "NEW-1");
  // The cast makes the user number come out as plain 42 inside the concatenated text.
  EXPECT_EQ(Value("SELECT ITEMRENAMEHIST_OLDITEMID || '>' || "
                  "ITEMRENAMEHIST_NEWITEMID || ' by ' || "
                  "CAST(ITEMRENAMEHIST_USERNUM AS INTEGER) FROM ITEMRENAMEHIST"),
            "OLD-1>NEW-1 by 42");
  // The time differs on each run, so the check only asks that one was stored.
  EXPECT_EQ(Value("SELECT ITEMRENAMEHIST_TIME FROM ITEMRENAMEHIST") == "<null>",
            false);
  shell::TLoginUtils::SetCurrentUserNum(0);
}

TEST_F(CopyRename, AFailingRenameShowsTheErrorAndReportsFalse) {
  AddItem("OLD-1");
  // The trigger raises on updates only, so inserting the base price below still works and the
  // failure comes when Rename changes that row.
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_MOVE 'prices are frozen'");
  Company().ExecuteImmediate(
      "CREATE TRIGGER BREAKPRICE_FROZEN FOR BREAKPRICE BEFORE UPDATE AS "
      "BEGIN EXCEPTION E_NO_MOVE; END");
  TItemUtils::InsBasePrice("OLD-1", -1, 1, 0, 0);
  testing_support::TScriptedDialogs dialogs;
  // The expected text is just the heading; the database's own message follows it in the same
  // dialog, which is why it is searched for separately below.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error changing Item ID:\r\n\r\n",
                 ui::mrOk);
  EXPECT_FALSE(TItemUtils::Rename("OLD-1", "NEW-1"));
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_NE(dialogs.Shown()[0].Text.find("prices are frozen"),
            std::string::npos);
  // A rename that failed must not leave an entry in the history.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMRENAMEHIST"), 0);
}

TEST_F(CopyRename, BasePriceRowsAndBreaks) {
  // Without a row the number reads as -1 and the price as 0, so a price of 0 alone does not tell
  // whether a row exists.
  EXPECT_EQ(TItemUtils::GetBasePriceUniq("B-1"), -1);
  EXPECT_EQ(TItemUtils::GetBasePrice("B-1"), 0);
  // Passing -1 as the number asks for a new one, which the next check expects to be above 0.
  TItemUtils::InsBasePrice("B-1", -1, 4, 3, 5);
  EXPECT_GT(TItemUtils::GetBasePriceUniq("B-1"), 0);
  EXPECT_EQ(Value("SELECT CHANGEDATE FROM BREAKPRICE") == "<null>", false);
  // The break has no MUNIQNUM, so it is tied to B-1 by its item code and not by the base price's
  // number.
  Exec("INSERT INTO BREAKQUANTITY (UNIQNUM, ITEMCODE, QUANTITY) VALUES (1, "
       "'B-1', 5)");
  TItemUtils::DeletePriceBreaks("B-1");
  EXPECT_FALSE(TItemUtils::PriceBreaksExist("B-1"));
  TItemUtils::DeleteBasePrice("B-1");
  EXPECT_FALSE(TItemUtils::BasePriceExists("B-1"));
}

TEST_F(CopyRename, CurrencyComparesAtTwoDecimalsWithNullAsZero) {
  const struct {
    const char *a, *b;
    int result;
  } cases[] = {{"0.004", "0", 0}, {"NULL", "0", 0},  {"0.005", "0", 1},
               {"0", "0.006", -1}, {"12.344", "12.34", 0}, {"NULL", "-1", 1}};
  // The operands are pasted into the statement as text, which lets NULL be written like any
  // number.
  for (const auto &c : cases)
    EXPECT_EQ(Count(std::string("SELECT COMPARE_RESULT FROM COMPARE_CURRENCY(") +
                    c.a + ", " + c.b + ")"),
              c.result)
        << c.a << " vs " << c.b;
}

} // namespace
