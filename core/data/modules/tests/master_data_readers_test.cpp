/*
 * Checks the readers that fetch single facts about customers, suppliers, purchase orders, assets,
 * periods, terms and calendars, including what they give when nothing is found: empty text, zero
 * or a default. Tests insert rows with Exec, call the reader and compare. Database errors show up
 * in ErrorBoxes and warnings in scripted dialogs, so the tests can also tell a quiet fallback from
 * a reported failure.
 */
#include "core/data/modules/master_data_readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/data/tests/codes_fixture.h"
#include "core/data/modules/main_dm_queries.h"
#include "testing/ui/ui_script.h"

using namespace core;

namespace {

class MasterDataReadersTest : public core_tests::CodesTest {};

TEST_F(MasterDataReadersTest, ColumnReadersGiveTextColumnsOnly) {
  Exec("INSERT INTO CUST (CUSTNAME, PHONE, CREDITLIMIT, NOTES) VALUES ('ACME', '555', 1000, 'memo')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, TAXGRP) VALUES ('BOLTS', 'EX')");
  struct Case {
    const char* column;
    const char* expected;
  };
  // CREDITLIMIT holds 1000 but is not a text column, so it reads as empty. FAX is null and the
  // last name is blank; neither may raise an error.
  const Case cases[] = {{"PHONE", "555"}, {"NOTES", "memo"}, {"CREDITLIMIT", ""}, {"FAX", ""}, {" ", ""}};
  for (const Case& c : cases) EXPECT_EQ(GetCustomerFieldText("ACME", c.column), c.expected) << c.column;
  EXPECT_EQ(GetCustomerFieldText("NOBODY", "PHONE"), "");
  EXPECT_EQ(GetSupplierFieldText("BOLTS", "TAXGRP"), "EX");
  EXPECT_TRUE(ErrorBoxes.empty());
  // A column that does not exist also gives empty text, but unlike the cases above it is reported,
  // in exactly one box.
  EXPECT_EQ(GetCustomerFieldText("ACME", "NO_SUCH_COLUMN"), "");
  EXPECT_EQ(ErrorBoxes.size(), 1u);

  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, PHONE) VALUES (7, 'ACME', 'Ann', NULL)");
  // The contact reader does turn a number into text, where the customer reader gave nothing for
  // one.
  EXPECT_EQ(GetContactFieldText("ACME", "Ann", "UNIQNO"), "7");
  EXPECT_EQ(GetContactFieldText("ACME", "Ann", "PHONE"), "");
  EXPECT_EQ(GetMrpSetupText("WNROUND"), "F");
}

TEST_F(MasterDataReadersTest, PurchaseOrderLinesAndAssets) {
  Exec("INSERT INTO PORDER (PONUM) VALUES ('P1')");
  EXPECT_EQ(GetNextPOLineNo("P1"), 10);
  // Without lines there is none open, so the order counts as closed.
  EXPECT_TRUE(PurchaseOrderAllLinesClosed("P1"));
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, CLOSED) VALUES (1, 'P1', 10, 'T')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, CLOSED) VALUES (2, 'P1', 20, NULL)");
  EXPECT_EQ(GetNextPOLineNo("P1"), 30);
  EXPECT_FALSE(PurchaseOrderAllLinesClosed("P1"));  // a null counts as open
  Exec("UPDATE PODETL SET CLOSED = 'T'");
  EXPECT_TRUE(PurchaseOrderAllLinesClosed("P1"));

  Exec("INSERT INTO ASSET (ASSETID, CONTRAID) VALUES ('A1', 'C9')");
  Exec("INSERT INTO ASSET (ASSETID) VALUES ('A2')");
  Exec("INSERT INTO ASSEVENT (UNIID, ASSETID) VALUES (1, 'A1')");
  EXPECT_EQ(GetAssetContraId("A1"), "C9");
  EXPECT_EQ(GetAssetContraId("A2"), "");
  EXPECT_TRUE(AssetHasEvents("A1"));
  EXPECT_FALSE(AssetHasEvents("A2"));
}

TEST_F(MasterDataReadersTest, PeriodsAndSchemaChecks) {
  Exec("INSERT INTO GLPERIODS (PERIODID, PERIODYEAR) VALUES ('2026-01', '2026')");
  Exec("INSERT INTO GLPERIODS (PERIODID, PERIODYEAR) VALUES ('2026-12', '2026')");
  EXPECT_EQ(GetLastPeriodOfYear("2026"), "2026-12");
  EXPECT_EQ(GetLastPeriodOfYear("1999"), "");
  // The shared query must be left without SQL for whoever uses it next.
  EXPECT_TRUE(MainDMQueries().qryTemp.SQL.Empty());

  EXPECT_TRUE(CheckGLStructureDefined(true));
  // Names are matched without regard to case. The answer is true when the column is missing.
  EXPECT_FALSE(IsColumnMissing("shipzone", "cust"));
  EXPECT_TRUE(IsColumnMissing("NO_SUCH", "CUST"));
  // The expense view reads the account structure: it goes first.
  Company().ExecuteImmediate("DROP VIEW EXPENSE");
  Company().ExecuteImmediate("DROP TABLE GLSTRUCTURE");
  testing_support::TScriptedDialogs dialogs;
  // One box is scripted, for the call with true; the call with false gives the same answer
  // silently.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "account structure has not yet", ui::mrOk);
  EXPECT_FALSE(CheckGLStructureDefined(true));
  EXPECT_FALSE(CheckGLStructureDefined(false));  // no second box
}

TEST_F(MasterDataReadersTest, CustomerItemNumbersStartAbove100000) {
  struct Case {
    int generator;
    double peekAfter;
  };
  // 5 is below the base and is lifted to 100000, while 100001 is already above it and stays.
  const Case cases[] = {{5, 100000}, {100001, 100001}};
  for (const Case& c : cases) {
    Company().ExecuteImmediate("SET GENERATOR CUST_ITEM_NO_GEN TO " + std::to_string(c.generator));
    EnsureCustItemNoGeneratorBase();
    EXPECT_EQ(PeekCustomerItemNo(), c.peekAfter) << c.generator;
  }
  // Gives 100002, one after the last case's 100001, which shows that peeking did not use up a
  // number.
  EXPECT_EQ(GetNextCustItemNo(), 100002);
}

TEST_F(MasterDataReadersTest, CrossReferenceIsTrimmedAndNumbered) {
  const double a = InsertCrossReference("Supplier", " BOLTS ", "W1", " B-7 ", "Bolt", "EA");
  const double b = InsertCrossReference("Customer", "ACME", "W1", "X", "", "EA");
  EXPECT_NE(a, b);
  // In SQL a null in any part makes the whole joined text null, so this one comparison covers all
  // three columns as well as the trimming.
  EXPECT_EQ(Text("SELECT CORSNAME || '|' || REFCODE || '|' || LINKCODE FROM XITEMCODES WHERE UNUM = :P1", {a}),
            "BOLTS|B-7|W1");
  // No quantity was passed in; 1 is what the insert fills in.
  EXPECT_EQ(Number("SELECT XQTY FROM XITEMCODES WHERE UNUM = :P1", {b}), 1);
}

}  // namespace

namespace {

TEST_F(MasterDataReadersTest, TermsExpensesAndCalendars) {
  EXPECT_EQ(GetDefaultTermsName(), "");
  EXPECT_EQ(GetDefaultTermDays(), 0);
  Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (915, '30 Days', 30, 'T')");
  // SETUP names the terms by their description, and the days and the EOM flag are then found in
  // the CUSTTERMS row of that description.
  Exec("UPDATE SETUP SET DEFCUSTTERMS = '30 Days'");
  EXPECT_EQ(GetDefaultTermsName(), "30 Days");
  EXPECT_EQ(GetDefaultTermDays(), 30);
  EXPECT_EQ(GetDefaultTermsEOM(), "T");

  Exec("INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPINVUNO) VALUES (1, 41)");
  // Linked to the expense through EXPENSEHEADNO, whereas the readers below are asked by supplier
  // invoice number, 41.
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED) VALUES (1, 1, 'T', 'T')");
  EXPECT_TRUE(ExpenseExists(41));
  EXPECT_FALSE(ExpenseExists(42));
  EXPECT_TRUE(ExpenseHasNoPayments(41));  // reversed
  // A null in REVERSED means not reversed, so this payment counts.
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED) VALUES (2, 1, 'T', NULL)");
  EXPECT_FALSE(ExpenseHasNoPayments(41));

  Exec("INSERT INTO CALENDARS (CALENDARNAME, BMON, BTUE, BWED, BTHU, BFRI) VALUES ('WEEK', 'T', 'T', 'T', 'T', 'T')");
  Exec("INSERT INTO CALENDARS (CALENDARNAME) VALUES ('NONE')");
  EXPECT_EQ(CountCalendarWorkDays("WEEK"), 5);
  // A calendar without a single work day flagged is treated like a missing one: all 7 days count.
  EXPECT_EQ(CountCalendarWorkDays("NONE"), 7);
  EXPECT_EQ(CountCalendarWorkDays("MISSING"), 7);
}

TEST_F(MasterDataReadersTest, TextFileContainsIgnoresCase) {
  const std::string folder = testing_support::MakeTempFolder();
  const std::string path = folder + "/notes.txt";
  {
    // The block closes the stream, so the text is on disk before it is read.
    std::ofstream out(path);
    out << "first line\nSecond Line with Key\n";
  }
  EXPECT_TRUE(TextFileContains(path, "with key"));
  EXPECT_FALSE(TextFileContains(path, "absent"));
  // A missing file simply does not contain the text; no exception is expected.
  EXPECT_FALSE(TextFileContains(folder + "/missing.txt", "first"));
  std::filesystem::remove_all(folder);
}

}  // namespace
