/*
 * Checks the posting of a single item transaction: the ledger row it inserts, the quantity, costs
 * and price it writes back to the item, and the characteristic values that go with it. Most tests
 * build a transaction with NewTrans, set its flags, post it through PostCommitted and read both
 * tables back. Further tests cover the order of validation, log-only posting and transaction
 * control. The last one needs no database and covers the check list of transaction types and the
 * filter text made from it.
 */
#include "areas/inventory/posting/item_trans_obj.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"
#include "platform/ui/controls/list_controls.h"
#include "testing/item_hist_chars.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using inventory_test::InventoryDbTest;
using testing_support::TScriptedDialogs;

namespace {

// Each test begins with the item BOLT and no ledger rows; the helpers read values back as text,
// with "<null>" standing for NULL.
class ItemTransObjTest : public InventoryDbTest {
 protected:
  void SetUp() override {
    InventoryDbTest::SetUp();
    AddItem("BOLT");
  }
  // Posts in a transaction of its own, as the callers do.
  double PostCommitted(TItemTransObj& t, TItemTransCharsObj* chars = nullptr) {
    // Post doesn't commit by itself. A failure is rolled back and thrown on unchanged, so tests
    // can check the original exception and still find no transaction open.
    t.BeginTrans();
    try {
      double id = t.PostWithChars(chars);
      t.CommitTrans();
      return id;
    } catch (...) {
      t.RollbackTrans();
      throw;
    }
  }
  std::string ItemValue(const std::string& column, const std::string& item = "BOLT") {
    return Value("SELECT " + column + " FROM ITEM WHERE ITEMCODE = ?", {item});
  }
  // Reads one ledger row by the number that the post returned.
  std::string RowValue(double id, const std::string& column) {
    return Value("SELECT " + column + " FROM ITEMH WHERE ITEMHUNO = ?", {id});
  }
};

TEST_F(ItemTransObjTest, ReceiptOnAnItemWithoutLedgerRowsSetsQuantityAndAverage) {
  auto t = NewTrans("BOLT", 3, 4.25, ihtPORec);
  // Without this flag the item would keep its old average. With no earlier stock the new average
  // is simply the cost of the receipt, 4.25.
  t->UpdateItemAvgCost = true;
  double id = PostCommitted(*t);
  EXPECT_EQ(RowValue(id, "QTYONHAND"), "3");
  EXPECT_EQ(RowValue(id, "AVGCOST"), "4.25");
  EXPECT_EQ(RowValue(id, "TYPES"), "POREC");
  EXPECT_EQ(RowValue(id, "ITEMLOC"), "MAIN");
  EXPECT_EQ(base::StrToDateTime(RowValue(id, "DAT_")), InventoryDbTest::PostDate());
  EXPECT_EQ(ItemValue("QTYONHAND"), "3");
  EXPECT_EQ(ItemValue("AVGCOST"), "4.25");
  EXPECT_EQ(t->CalcedQtyOH(), 3);
  EXPECT_EQ(t->CalcedCost(), 4.25);
}

TEST_F(ItemTransObjTest, QuantityOnHandIsTheLedgerSumOverAllLocations) {
  SetStock("BOLT", 7, 2);
  Exec("UPDATE ITEM SET QTYONHAND = 999 WHERE ITEMCODE = 'BOLT'");  // a stale figure the post must not trust
  auto t = NewTrans("BOLT", -2, 2, ihtIssue);
  t->SetItemLoc("BACK");
  double id = PostCommitted(*t);
  // 7 - 2 = 5 from the ledger, although this row has another location; starting from the stale
  // figure would give 997.
  EXPECT_EQ(RowValue(id, "QTYONHAND"), "5");
  EXPECT_EQ(ItemValue("QTYONHAND"), "5");
  EXPECT_EQ(LedgerSum("BOLT"), 5);
}

// The average is weighted by quantity: (10 * 5 + 10 * 8) / 20 = 6.5 in the first case. When the
// stock stays below zero, or the result would be negative, the old average is kept, and only the
// latter brings a warning.
TEST_F(ItemTransObjTest, NewAverageCostKeepsTheOldOneWhenItWouldNotBePositive) {
  struct Case {
    double oldQty, oldAvg, qty, cost, avg;
    bool warned;
  } cases[] = {
      {10, 5, 10, 8, 6.5, false},
      {-4, 5, 2, 8, 5, false},  // still below zero afterwards: the average stays
      {-5, 10, 10, 2, 10, true},  // (-50 + 20) / 5 = -6
  };
  for (const Case& c : cases) {
    // The quantity on hand is summed from the ledger, so rows of the previous case would change
    // the starting stock.
    Exec("DELETE FROM ITEMH");
    SetStock("BOLT", c.oldQty, c.oldAvg);
    TScriptedDialogs dialogs;
    // The answer must be registered before the post, which shows the warning while it runs.
    if (c.warned) dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please note:", ui::mrOk);
    auto t = NewTrans("BOLT", c.qty, c.cost, ihtPORec);
    t->UpdateItemAvgCost = true;
    double id = PostCommitted(*t);
    EXPECT_EQ(base::StrToFloat(ItemValue("AVGCOST")), c.avg) << c.oldQty;
    EXPECT_EQ(base::StrToFloat(RowValue(id, "AVGCOST")), c.avg) << c.oldQty;
    // The quantity moves even when the average is kept: -4 + 2 = -2 and -5 + 10 = 5.
    EXPECT_EQ(ItemValue("QTYONHAND"), base::FloatToStr(c.oldQty + c.qty));
    dialogs.Verify();
    if (c.warned) {
      ASSERT_EQ(dialogs.Shown().size(), 1u);
      EXPECT_EQ(dialogs.Shown()[0].Text,
                "Please note:  The transaction for item BOLT would have resulted in a new average cost for the item "
                "that was less than zero. \r\rThe transaction has been posted.  However, because a negative "
                "average cost is not permitted, the item's average cost has been left at its original value of " +
                    core::GetDecimalSettings().FormatMoney(true, 10) + ".");
      EXPECT_EQ(LedgerSum("BOLT"), 5) << "the post is not undone";
    } else {
      EXPECT_TRUE(dialogs.Shown().empty());
    }
  }
}

TEST_F(ItemTransObjTest, IssueWithoutAverageUpdateWritesTheOldAverageIntoTheLedger) {
  SetStock("BOLT", 10, 3.5);
  auto t = NewTrans("BOLT", -4, 9, ihtIssue);
  // Only the last cost is to follow the transaction. The 9 goes into the row's COST and the item's
  // LASTCOST, while the average stays 3.5 in both tables.
  t->UpdateItemLastCost = true;
  double id = PostCommitted(*t);
  EXPECT_EQ(RowValue(id, "AVGCOST"), "3.5");
  EXPECT_EQ(RowValue(id, "COST"), "9");
  EXPECT_EQ(ItemValue("AVGCOST"), "3.5");
  EXPECT_EQ(ItemValue("LASTCOST"), "9");
  EXPECT_EQ(t->CalcedCost(), 3.5);
}

// With 25 percent on top, a cost of 8 gives a price of 8 * (1 + 25/100) = 10. NUT has the switch
// off and keeps 7. CAP keeps 7 at cost zero, where the formula would set its price to 0.
TEST_F(ItemTransObjTest, PriceFollowsTheCostOnlyForPriceFromCostItemsAndNeverFromCostZero) {
  AddItem("CAP", ", CHANGEPRICEWITHLASTCOST, COSTTOPRICEPERCENT, PRICE", ", 'T', 25, 7");
  AddItem("NUT", ", CHANGEPRICEWITHLASTCOST, COSTTOPRICEPERCENT, PRICE", ", 'F', 25, 7");
  struct Case {
    const char* item;
    TItemHistTransType type;
    double qty, cost;
    const char* price;
  } cases[] = {
      {"CAP", ihtCount, 2, 8, "10"}, {"CAP", ihtIssue, -1, 8, "10"}, {"CAP", ihtPORec, 3, 8, "10"},
      {"NUT", ihtPORec, 3, 8, "7"},  {"CAP", ihtValChg, 1, 0, "7"},
  };
  for (const Case& c : cases) {
    // Puts the starting price back, so that a case can't pass on the result of the one before.
    Exec("UPDATE ITEM SET PRICE = 7");
    auto t = NewTrans(c.item, c.qty, c.cost, c.type);
    PostCommitted(*t);
    EXPECT_EQ(ItemValue("PRICE", c.item), c.price) << c.item << " " << GetItemTransTypeCode(c.type) << " " << c.cost;
  }
}

TEST_F(ItemTransObjTest, AssignmentsKeepTheColumnWidths) {
  const std::string code35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
  // Stored under the first 30 characters, the code that the transaction shortens its item to; the
  // post below wouldn't find it otherwise.
  AddItem(code35.substr(0, 30));
  auto t = NewTrans(code35, 1, 1);
  EXPECT_EQ(t->ItemCd(), code35.substr(0, 30));
  // The setters cut text that is too long: the location and the job number to 10 characters, the
  // reference to 50.
  t->SetItemLoc("WAREHOUSE-NORTH");
  t->SetTransRef(std::string(60, 'r'));
  t->SetJobNo("JOB-123456789");
  EXPECT_EQ(t->ItemLoc(), "WAREHOUSE-");
  EXPECT_EQ(t->TransRef(), std::string(50, 'r'));
  EXPECT_EQ(t->JobNo(), "JOB-123456");
  // The shortened number is not an existing job and the post would be refused, so it is cleared
  // again.
  t->SetJobNo("");
  double id = PostCommitted(*t);
  EXPECT_EQ(RowValue(id, "ITEMCODE"), code35.substr(0, 30));
}

TEST_F(ItemTransObjTest, ValidationRefusesInTheOrderOfItsChecks) {
  Exec("INSERT INTO JOBS (JOBNO, JOBNAME) VALUES ('J-100', 'Pump housing')");
  const std::string failed = "The Item Transaction object failed: ";
  ui::TOwned<TItemTransObj> t(ui::Create<TItemTransObj>(nullptr, nullptr));
  // Wrong from the start but reported only in the fifth step, which shows that the checks before
  // it come first.
  t->SetJobNo("J-404");
  // Each step puts right what the previous one refused; the next check speaks.
  struct Step {
    std::function<void()> fix;
    std::string message;
  } steps[] = {
      {[] {}, failed + "A database has not been defined"},
      {[&] { t->SetDatabase(&Company()); }, failed + "An Item Id has not been defined"},
      {[&] { t->SetItemCd("X"); }, failed + "A Transaction Date has not been defined"},
      {[&] { t->TransDt = PostDate(); }, failed + "A Transaction Quantity has not been defined"},
      {[&] { t->TransQty = 2; }, failed + "J-404 is not a valid Job or SO number"},
      {[&] { t->SetJobNo("J-100"); }, "'X' is not a valid Item ID."},
  };
  for (const Step& s : steps) {
    s.fix();
    try {
      t->Post();
      ADD_FAILURE() << "posted without " << s.message;
    } catch (const EItemTransException& e) {
      EXPECT_EQ(std::string(e.what()), s.message);
    }
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 0);
  // The refused attempts leave the object usable; with a valid item it posts.
  t->SetItemCd("BOLT");
  double id = PostCommitted(*t);
  EXPECT_EQ(RowValue(id, "ITEMH_JOBNO"), "J-100");
}

TEST_F(ItemTransObjTest, DocumentLinkAndJobNumberAsWritten) {
  auto first = NewTrans("BOLT", 1, 1), second = NewTrans("BOLT", 1, 1), linked = NewTrans("BOLT", 1, 1);
  first->SetJobNo("   ");  // blanks are no job: no check, NULL
  linked->UniqForRec = 4711;
  double a = PostCommitted(*first), b = PostCommitted(*second), c = PostCommitted(*linked);
  EXPECT_EQ(RowValue(a, "ITEMH_JOBNO"), "<null>");
  // Without a document link each row gets a number of its own, so unrelated rows never look
  // linked; a given link is written as it is.
  EXPECT_NE(RowValue(a, "UNIQFORREC"), RowValue(b, "UNIQFORREC"));
  EXPECT_NE(RowValue(a, "UNIQFORREC"), "<null>");
  EXPECT_EQ(RowValue(c, "UNIQFORREC"), "4711");
  // A missing reference is stored as empty text, whereas a missing job number becomes NULL.
  EXPECT_EQ(RowValue(a, "REFERENCE"), "");
  EXPECT_NE(a, b);
}

// Adds two characteristics to the ledger: SERIAL without a lookup column and COLOUR with one.
// Serials of BOLT are generated as the prefix SN and the counter padded to 8 characters, so
// counter 42 stands for SN000042.
class ItemTransCharsTest : public ItemTransObjTest {
 protected:
  void SetUp() override {
    ItemTransObjTest::SetUp();
    testing_support::AddItemHistCharColumn(Company(), "SERIAL", false);
    testing_support::AddItemHistCharColumn(Company(), "COLOUR", true);
    Exec("INSERT INTO CHAR_ITEM_SERIAL (ITEMCODE, CHARNAME, SER_LENGTH, SER_COUNTER, SER_PREFIX, SER_SUFFIX, "
         "AUTO_GEN) VALUES ('BOLT', 'SERIAL', 8, 42, 'SN', '', 'T')");
  }
  double Counter() { return Number("SELECT SER_COUNTER FROM CHAR_ITEM_SERIAL WHERE ITEMCODE = 'BOLT'"); }
};

TEST_F(ItemTransCharsTest, ValuesGoIntoTheirColumnsAndLookupTwins) {
  ui::TOwned<TItemTransCharsObj> chars(ui::Create<TItemTransCharsObj>(nullptr));
  // AddVariantValue takes the raw value and does the quoting, as the apostrophe shows. AddValue
  // expects a finished SQL literal with its quotes. The last argument asks for the value to be
  // written to the lookup column too.
  chars->AddVariantValue("COLOUR", base::Variant(std::string("Dark O'Grey")), true);
  chars->AddValue("SERIAL", "'SN000007'", false);
  chars->CharQty = 1.0000004;
  // Holds one entry for each value, in the same order, and an empty one where there is no lookup
  // column.
  EXPECT_EQ(chars->LookupColumns().Count(), 2);
  EXPECT_EQ(chars->LookupColumns()[0], "COLOUR_LKUP");
  EXPECT_EQ(chars->LookupColumns()[1], "");
  auto t = NewTrans("BOLT", 1, 2);
  double id = PostCommitted(*t, chars.get());
  EXPECT_EQ(RowValue(id, "COLOUR"), "Dark O'Grey");
  EXPECT_EQ(RowValue(id, "COLOUR_LKUP"), "Dark O'Grey");
  EXPECT_EQ(RowValue(id, "SERIAL"), "SN000007");
  EXPECT_EQ(RowValue(id, "CHARQTY"), "1");  // rounded to the inventory-quantity decimals
  EXPECT_EQ(Counter(), 42) << "a serial below the counter leaves it";
}

TEST_F(ItemTransCharsTest, FieldValuesComeAsTheLiteralsOfTheirTypes) {
  testing_support::AddItemHistCharColumn(Company(), "LOTDATE", false, "DATE");
  db::TQuery q;
  q.SetDatabase(&Company());
  // Supplies one date and one NULL text, so that both kinds of field go through the formatting
  // without a table of their own.
  q.SQL = "SELECT CAST('2026-01-02' AS DATE) AS D, CAST(NULL AS VARCHAR(10)) AS S FROM RDB$DATABASE";
  q.Open();
  ui::TOwned<TItemTransCharsObj> chars(ui::Create<TItemTransCharsObj>(nullptr));
  chars->AddFieldValue("LOTDATE", &q.FieldByName("D"), false);
  chars->AddFieldValue("COLOUR", &q.FieldByName("S"), true);
  chars->AddFieldValue("SERIAL", nullptr, false);  // no field: nothing
  // The date becomes a quoted literal and the NULL an unquoted word, which the lookup column then
  // receives as well. The call without a field has added nothing.
  EXPECT_EQ(chars->Values(), (std::vector<std::string>{"'2026/01/02'", "NULL"}));
  EXPECT_EQ(chars->LookupColumns().Count(), 2);
  EXPECT_EQ(chars->LookupColumns()[1], "COLOUR_LKUP");
  auto t = NewTrans("BOLT", 1, 2);
  double id = PostCommitted(*t, chars.get());
  EXPECT_EQ(base::StrToDateTime(RowValue(id, "LOTDATE")), base::EncodeDate(2026, 1, 2));
  EXPECT_EQ(RowValue(id, "COLOUR_LKUP"), "<null>");
  chars->Clear();
  EXPECT_TRUE(chars->Columns().empty());
  EXPECT_EQ(chars->LookupColumns().Count(), 0);
}

// The counter moves to the serial plus one if the serial is at or past it: 42 gives 43 and 50
// gives 51. It stays for another prefix, for SN00042 with 7 characters in place of 8, and for a
// quantity that is zero or negative.
TEST_F(ItemTransCharsTest, AGeneratedSerialAtOrPastTheCounterAdvancesIt) {
  struct Case {
    const char* value;
    double charQty;
    double counter;  // after the post, from 42
  } cases[] = {
      {"'SN000042'", 1, 43}, {"'SN000050'", 1, 51}, {"'AB000042'", 1, 42},
      {"'SN00042'", 1, 42},  {"'SN000042'", 0, 42}, {"'SN000042'", -1, 42},
  };
  for (const Case& c : cases) {
    Exec("UPDATE CHAR_ITEM_SERIAL SET SER_COUNTER = 42");
    auto chars = TItemTransCharsObj::CreateFromValues({{"SERIAL", c.value, false}});
    chars->CharQty = c.charQty;
    // A transaction quantity of zero counts as undefined and would be refused, so that case posts
    // 1 and leaves only the characteristic quantity at zero.
    auto t = NewTrans("BOLT", c.charQty == 0 ? 1 : c.charQty, 2);
    PostCommitted(*t, chars.get());
    EXPECT_EQ(Counter(), c.counter) << c.value << " " << c.charQty;
  }
  // No values means no object, and a post accepts null for a transaction without characteristics.
  EXPECT_EQ(TItemTransCharsObj::CreateFromValues({}), nullptr);
}

// Column names and values become part of the statement text, so a name must be an existing column
// and a value a plain literal. Expressions, function calls and text with an unclosed or undoubled
// quote are refused.
TEST_F(ItemTransCharsTest, ColumnsAndValuesThatAreNotPlainAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* column;
    const char* value;
  } cases[] = {
      {"SERIAL) VALUES (1); DELETE FROM ITEM; --", "'x'"},
      {"NOSUCH", "'x'"},
      {"SERIAL", "'x'); DELETE FROM ITEM; --"},
      {"SERIAL", "'unclosed"},
      {"SERIAL", "'it's'"},
      {"SERIAL", "1 + 1"},
      {"SERIAL", "GEN_ID(NEXTUNIID, 1)"},
  };
  // In Firebird a generator isn't reset by a rollback. An unchanged value at the end therefore
  // proves that the refusals came before a ledger number was drawn.
  const double before = NextUniId();
  for (const Case& c : cases) {
    auto chars = TItemTransCharsObj::CreateFromValues({{c.column, c.value, false}});
    auto t = NewTrans("BOLT", 1, 2);
    EXPECT_THROW(PostCommitted(*t, chars.get()), EItemTransException) << c.column << " " << c.value;
  }
  // A lookup twin the table lacks is refused too.
  auto chars = TItemTransCharsObj::CreateFromValues({{"SERIAL", "'SN1'", true}});
  auto t = NewTrans("BOLT", 1, 2);
  EXPECT_THROW(PostCommitted(*t, chars.get()), EItemTransException);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM"), 1);
  EXPECT_EQ(NextUniId(), before);
  // The literal forms the formatters write all pass.
  auto good = TItemTransCharsObj::CreateFromValues(
      {{"SERIAL", "'it''s'", false}, {"COLOUR", "NULL", true}});
  auto ok = NewTrans("BOLT", 1, 2);
  EXPECT_NO_THROW(PostCommitted(*ok, good.get()));
}

TEST_F(ItemTransCharsTest, ALogOnlyPostWritesNothingButDrawsItsNumber) {
  Exec("UPDATE ITEM SET AVGCOST = 2 WHERE ITEMCODE = 'BOLT'");
  auto chars = TItemTransCharsObj::CreateFromValues({{"SERIAL", "'SN000042'", false}});
  chars->CharQty = 1;
  auto t = NewTrans("BOLT", 1, 2.5);
  // Makes AVGCOST part of the logged update. With no stock before, the 2.5 of this transaction
  // replaces the average of 2.
  t->UpdateItemAvgCost = true;
  t->LogOnly = true;
  std::vector<std::string> reported;
  t->OnAddLogEntry = [&](ui::TComponent* sender, const std::string& line, base::TStringList& log) {
    EXPECT_EQ(sender, t.get());
    // The handler runs after the line has been added, so it can already find it at the end of the
    // log.
    EXPECT_EQ(log[log.Count() - 1], line);
    reported.push_back(line);
  };
  const double before = NextUniId();
  // Called without BeginTrans, since nothing is written.
  double id = t->PostWithChars(chars.get());
  EXPECT_EQ(id, before + 1);
  // One number is drawn, the one returned. The GEN_ID in the logged insert below is only text and
  // draws none.
  EXPECT_EQ(NextUniId(), before + 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 0);
  EXPECT_EQ(ItemValue("QTYONHAND"), "0");
  EXPECT_EQ(Counter(), 42);
  const base::TStringList& log = t->GetLog();
  ASSERT_EQ(log.Count(), 5);
  EXPECT_EQ(log[0],
            "INSERT INTO ITEMH ( ITEMHUNO, ITEMCODE, DAT_, TYPES, REFERENCE, QTY, COST, ITEMLOC, QTYONHAND, AVGCOST, "
            "UNIQFORREC, ITEMH_JOBNO, CHARQTY, SERIAL ) VALUES ( " +
                core::SqlFloat(id) +
                ", 'BOLT', '2026/03/14 09:30:00:000', 'STKADJ', '', 1, 2.5, 'MAIN', 1, 2.5, GEN_ID(NEXTUNIID, 1), "
                "NULL, 1, 'SN000042')");
  EXPECT_EQ(log[1], "An Item History record for \"BOLT\" was inserted with Qty = 1 and Cost = 2.5");
  EXPECT_EQ(log[2],
            "UPDATE ITEM SET QTYONHAND = 1, PRICE = CASE CHANGEPRICEWITHLASTCOST WHEN 'T' THEN 2.5 * (1 + "
            "(COSTTOPRICEPERCENT/100)) ELSE PRICE END, AVGCOST = 2.5 WHERE ITEMCODE = 'BOLT'");
  EXPECT_EQ(log[3], "The Item record \"BOLT\" updated with Qty = 1 and Inv Cost = 2.5");
  // Serial 42 equals the counter, so the logged update sets 42 + 1 = 43, while the table still
  // holds 42.
  EXPECT_EQ(log[4], "UPDATE CHAR_ITEM_SERIAL SET SER_COUNTER = 43 WHERE CHARNAME = 'SERIAL' AND ITEMCODE = 'BOLT'");
  EXPECT_EQ(reported.size(), 5u);
}

TEST_F(ItemTransObjTest, TransactionControlRefusesAPendingTransaction) {
  auto t = NewTrans("BOLT", 1, 1);
  t->BeginTrans();
  EXPECT_TRUE(Company().InTransaction());
  try {
    // The second start must fail and leave the first transaction open, because the post and
    // rollback below still use it.
    t->BeginTrans();
    ADD_FAILURE();
  } catch (const EItemTransException& e) {
    EXPECT_EQ(std::string(e.what()), "There is a currently pending transaction.");
  }
  t->Post();
  t->RollbackTrans();
  t->RollbackTrans();  // none active: nothing
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 0);
  // A reference to the live log: the lines of the later commit show up in it as well.
  const base::TStringList& log = t->GetLog();
  EXPECT_EQ(log[0], "Begin Item Transaction");
  EXPECT_EQ(log[log.Count() - 1], "All Item Transactions rolled back to last commit");
  t->BeginTrans();
  t->Post();
  t->CommitTrans();
  EXPECT_EQ(log[log.Count() - 1], "All Item Transactions were commited to the database");
  // Two posts were made, but the first was rolled back, so the ledger holds a single unit.
  EXPECT_EQ(LedgerSum("BOLT"), 1);
}

TEST(ItemTransTypes, CheckListsAndTheirFilter) {
  ui::TOwned<ui::TCheckListBox> list(ui::Create<ui::TCheckListBox>(nullptr));
  const std::vector<TItemHistTransType> types = {ihtIssue, ihtCount, ihtPORec, ihtAlterChar};
  // The list and the filter below take the same types in the same order, as entries are matched by
  // position and not by caption.
  TItemTransObj::FillTransTypeCheckList(*list, types, true, true, false);
  EXPECT_EQ(list->Items().ToVector(), (std::vector<std::string>{"Job Issue (ISSUE)", "Stock Count (COUNT)",
                                                                 "PO Receipt (POREC)", "Alter Characteristic (ALTER)"}));
  // Job Issue and PO Receipt start checked, which is where the filter below gets its two codes.
  EXPECT_EQ(std::vector<bool>({list->Checked(0), list->Checked(1), list->Checked(2), list->Checked(3)}),
            std::vector<bool>({true, false, true, false}));
  std::string filter;
  TItemTransObj::GetTransTypeFilter(*list, types, false, true, filter);
  // The filter starts with a blank and its operator, so it can follow a column name directly. The
  // fourth argument chooses between "in" and "not in".
  EXPECT_EQ(filter, " in ('ISSUE', 'POREC') ");
  TItemTransObj::GetTransTypeFilter(*list, types, false, false, filter);
  EXPECT_EQ(filter, " not in ('ISSUE', 'POREC') ");
  // With the third argument set the filter comes back empty and replaces the earlier text,
  // whatever is checked.
  TItemTransObj::GetTransTypeFilter(*list, types, true, true, filter);
  EXPECT_EQ(filter, "");

  // Here the captions come without codes, so the filter can't read the codes from them and needs
  // the types passed along.
  TItemTransObj::FillTransTypeCheckList(*list, {ihtBegBal, ihtPick}, false, false, true);
  EXPECT_EQ(list->Items().ToVector(), (std::vector<std::string>{"Beginning Balance", "Order Pick"}));
  EXPECT_TRUE(list->Checked(0));
  EXPECT_FALSE(list->Checked(1));
  list->SetChecked(0, false);
  TItemTransObj::GetTransTypeFilter(*list, {ihtBegBal, ihtPick}, false, true, filter);
  EXPECT_EQ(filter, "") << "nothing checked, no filter";
  // Runs over the whole enumeration, so a type added without a code is noticed here.
  for (int i = 0; i < ItemHistTransTypeCount; ++i)
    EXPECT_FALSE(GetItemTransTypeCode(static_cast<TItemHistTransType>(i)).empty());
  EXPECT_EQ(GetItemTransTypeCode(ihtAlterChar), "ALTER");
}

}  // namespace
