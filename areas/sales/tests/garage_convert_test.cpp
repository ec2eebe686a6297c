/*
 * Drives the order form through its buttons to test turning a quote into a sales order, turning it
 * back, and printing the acknowledgement. A typical test inserts its rows with the fixture's
 * helpers, opens the order on the form, scripts the answers to the dialogs it expects, clicks, and
 * then reads the database to see what was stored. The global list mode decides what the
 * acknowledge button does: it converts in "QuoteJobs" and prints in "SalesJobs", so a test that
 * needs the other mode switches it before it opens an order.
 */
#include <gtest/gtest.h>

#include "areas/sales/tests/garage_header_fixture.h"
#include "core/data/modules/error_box.h"
#include "core/ui/jobs/job_print_services.h"
#include "testing/ui/ui_script.h"

namespace {

using sales_test::GarageHeader;
using testing_support::TScriptedDialogs;

class GarageConvert : public GarageHeader {
 protected:
  void SetUp() override {
    GarageHeader::SetUp();
    // The mode is global and several tests change it, so it is set back to quotes ahead of each
    // test.
    core::CurrentJobListMode = "QuoteJobs";
  }
  void TearDown() override {
    // The print test installs a callback that captures its own locals by reference, so the
    // callback must not outlive that test.
    coreui::JobPrintServices().PrintAcknowledgement = nullptr;
    GarageHeader::TearDown();
  }
  // The Convert button answered Yes.
  void Convert() {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to convert this quote into a Sales Order?",
                   ui::mrYes);
    form->btnOrderAckClick();
  }
  // Wraps a scalar expression or a one-row select, so that a value with a time part compares by
  // its day alone. RDB$DATABASE is Firebird's one-row table, which makes the outer select return a
  // single value.
  std::string Date(const std::string& sql) { return Str("select cast((" + sql + ") as date) from RDB$DATABASE"); }
  std::string Today() { return Date("current_date"); }
};

TEST_F(GarageConvert, AnEmptyListHasNothingToConvert) {
  form->RefreshJobList();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "There is nothing to convert", ui::mrOk);
  form->btnOrderAckClick();
}

// The purchase number is checked only after the question is answered Yes, hence two dialogs in
// this order. The refusal then leaves both the status and the quote flag alone.
TEST_F(GarageConvert, AContractThatRequiresAPurchaseNumberStopsTheConversion) {
  Exec(Company(), "insert into CONTRACT (CONTRACTID, POREQUIRED) values ('C1', 'T')");
  AddOrder("Q1", "QUOTED", ", CONTRACT", ", 'C1'");
  Open("Q1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to convert this quote", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - A purchase number is required", ui::mrOk);
    form->btnOrderAckClick();
  }
  EXPECT_EQ(Str("select JOBSTATS || ISQUOTE from JOBS where JOBNO = 'Q1'"), "QUOTEDT");
  // JOBSTATS is also a table that logs status changes, so an empty table means the refused
  // conversion logged none.
  EXPECT_EQ(Num("select count(*) from JOBSTATS"), 0);
}

TEST_F(GarageConvert, ConversionKeepsTheOneRowAndRedatesOnlyLinesWhoseDateMoves) {
  AddOrder("Q1", "QUOTED", ", QUOTEOUT", ", 4");
  // Line 1 was required before today and moves to today; line 2 lies ahead and stays, line 3 moves but its
  // expected ship date is later still and is kept.
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, QTY, REQDATE, JOBDETL_EXPECTED_SHIP_DATE) values "
                  "(1, 'Q1', 1, 1, '2001-01-01', '2001-01-01')");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, QTY, REQDATE, JOBDETL_EXPECTED_SHIP_DATE) values "
                  "(2, 'Q1', 2, 1, '2090-05-05', '2090-05-05')");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, QTY, REQDATE, JOBDETL_EXPECTED_SHIP_DATE) values "
                  "(3, 'Q1', 3, 1, '2001-01-01', '2095-01-01')");
  Open("Q1");
  Convert();
  EXPECT_EQ(Num("select count(*) from JOBS"), 1);
  // Starting from QUOTEOUT 4, the conversion resets it to 0, clears the quote flag and sets source
  // 2, which the header shows as "Quote Conversion".
  EXPECT_EQ(Str("select JOBSTATS || '/' || ISQUOTE || '/' || QUOTEOUT || '/' || JOBS_SOURCE from JOBS"),
            "ORDERED/F/0/2");
  EXPECT_EQ(Date("select JOBS_QUOTE_CONVERT_DATE from JOBS"), Today());
  EXPECT_EQ(Date("select JOBS_SALES_ORDER_DATE from JOBS"), Today());
  EXPECT_EQ(Date("select CRETDATE from JOBS"), Today());
  // A single name in the list proves that the change was logged once.
  EXPECT_EQ(Str("select list(JOBTOST) from JOBSTATS where JOBNO = 'Q1'"), "ORDERED");
  EXPECT_EQ(Date("select REQDATE from JOBDETL where JOBDETNO = 1"), Today());
  EXPECT_EQ(Date("select JOBDETL_EXPECTED_SHIP_DATE from JOBDETL where JOBDETNO = 1"), Today());
  EXPECT_EQ(Date("select REQDATE from JOBDETL where JOBDETNO = 2"), "2090-05-05");
  EXPECT_EQ(Date("select JOBDETL_EXPECTED_SHIP_DATE from JOBDETL where JOBDETNO = 3"), "2095-01-01");
  EXPECT_EQ(Num("select count(*) from JOBDETL where JOBDETL_SOURCE = 2"), 3);
  EXPECT_EQ(Str("select list(cast(JOBDETL_AUDIT_JOBDETNO as integer) || ':' || JOBDETL_AUDIT_EVENTID) from (select * from "
                "JOBDETL_AUDIT order by JOBDETL_AUDIT_JOBDETNO)"),
            "1:16,3:16");
  EXPECT_EQ(Date("select JOBDETL_AUDIT_REQDATE_OLD from JOBDETL_AUDIT where JOBDETL_AUDIT_JOBDETNO = 1"),
            "2001-01-01");
}

TEST_F(GarageConvert, TheHeaderNamesWhereTheOrderCameFrom) {
  core::CurrentJobListMode = "SalesJobs";
  const std::pair<int, const char*> cases[] = {{0, "Manual"}, {1, "MRP"}, {2, "Quote Conversion"}};
  for (const auto& [source, shown] : cases) {
    SCOPED_TRACE(shown);
    const std::string no = "S" + std::to_string(source);
    AddOrder(no, "ORDERED", ", JOBS_SOURCE", ", " + std::to_string(source));
    Open(no);
    // Going by way of the list makes the return to the header a real page change on each pass of
    // the loop.
    form->tnJobs->UserSelectPage(form->tbsList);
    form->tnJobs->UserSelectPage(form->tbsHeader);
    ASSERT_EQ(F("JOBNO").AsString(), no);
    auto* label = dynamic_cast<ui::TLabel*>(form->FindComponent("lblCreationSource"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), shown);
  }
}

TEST_F(GarageConvert, AnOrderGoesBackToAQuoteOnlyWithoutIssues) {
  // An order turned back into a quote takes its QUOTEOUT from SETUP, which is why S1 ends with 3.
  Exec(Company(), "update SETUP set QUOTEOUT = 3");
  core::CurrentJobListMode = "SalesJobs";
  AddOrder("S1", "ORDERED", ", JOBS_SOURCE, JOBS_QUOTE_CONVERT_DATE, JOBS_SALES_ORDER_DATE",
           ", 2, '2030-01-01', '2030-01-01'");
  AddOrder("S2", "ORDERED", ", JOBS_SOURCE", ", 2");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, QTY, JOBDETL_SOURCE) values (1, 'S1', 1, 1, 2)");
  // This DETLENTR row is what holds S2 back; S1 has none and goes through.
  Exec(Company(), "insert into DETLENTR (UNUMBER, JOBNO, QTY) values (1, 'S2', 1)");
  Open("S2");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Change SO No. S2 back into a Quote?", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtError, "This SO has transactions and cannot be changed back into a Quote.",
                   ui::mrOk);
    form->btnSOtoQuoteClick();
  }
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'S2'"), "ORDERED");
  Open("S1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Change SO No. S1 back into a Quote?", ui::mrYes);
    form->btnSOtoQuoteClick();
  }
  // In Firebird one null makes the whole concatenation null, so coalesce lets the two cleared
  // dates read as "none" while the other values stay visible.
  EXPECT_EQ(Str("select JOBSTATS || '/' || ISQUOTE || '/' || QUOTEOUT || '/' || JOBS_SOURCE || '/' || "
                "coalesce(JOBS_QUOTE_CONVERT_DATE, 'none') || '/' || coalesce(JOBS_SALES_ORDER_DATE, 'none') from "
                "JOBS where JOBNO = 'S1'"),
            "QUOTED/T/3/0/none/none");
  EXPECT_EQ(Str("select JOBDETL_SOURCE from JOBDETL where JOBDETNO = 1"), "0");
  EXPECT_EQ(Str("select list(JOBTOST) from JOBSTATS where JOBNO = 'S1'"), "QUOTED");
}

// Either way a failing change says what failed, leaves the document as it was and keeps the form working.
TEST_F(GarageConvert, AFailedConversionEitherWaySaysSoAndChangesNothing) {
  std::vector<std::string> boxes;
  // Collects the error texts instead of showing them. The handler refers to a local vector, so the
  // previous one has to be put back before the test returns.
  core::TErrorBoxHandler previous =
      core::SetErrorBoxHandler([&boxes](const std::string& text) { boxes.push_back(text); });
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_STATUS 'status kept'");
  // The trigger refuses only an update that changes the status, so other updates of JOBS still
  // pass and the failure strikes inside the conversion.
  Company().ExecuteImmediate(
      "CREATE TRIGGER T_NO_STATUS FOR JOBS BEFORE UPDATE AS BEGIN IF (NEW.JOBSTATS <> OLD.JOBSTATS) THEN "
      "EXCEPTION E_NO_STATUS; END");
  AddOrder("Q1", "QUOTED", ", QUOTEOUT", ", 4");
  Open("Q1");
  Convert();
  ASSERT_EQ(boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so the text must begin
  // with this sentence; the database's own message is looked for separately.
  EXPECT_EQ(boxes[0].rfind("An unexpected error caused conversion of this quote to fail.\r\n", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("status kept"), std::string::npos);
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'Q1'"), "QUOTED");

  core::CurrentJobListMode = "SalesJobs";
  AddOrder("S1", "ORDERED", ", JOBS_SOURCE", ", 2");
  Open("S1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Change SO No. S1 back into a Quote?", ui::mrYes);
    form->btnSOtoQuoteClick();
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind("An unexpected error has prevented changing this SO back to a quote.\r\n", 0), 0u)
      << boxes[1];
  EXPECT_EQ(Str("select JOBSTATS || '/' || JOBS_SOURCE from JOBS where JOBNO = 'S1'"), "ORDERED/2");
  // The log row must go with the failed change, or the history would show a status the order never
  // had.
  EXPECT_EQ(Num("select count(*) from JOBSTATS where JOBNO = 'S1'"), 0);
  core::SetErrorBoxHandler(std::move(previous));
}

TEST_F(GarageConvert, AcknowledgePrintsTheOrderWithItsLetterStyle) {
  core::CurrentJobListMode = "SalesJobs";
  AddOrder("S1", "ORDERED", ", QUOTEOUT", ", 2");
  Open("S1");
  std::string printedNo, word;
  int style = -1;
  // PrintingAcknowledgement is tested inside the callback because it is set only while the print
  // runs; after the click it must be false again.
  coreui::JobPrintServices().PrintAcknowledgement = [&](bool, const std::string& jobNo, int letterStyle,
                                                        const std::string& documentWord, bool, bool, bool) {
    printedNo = jobNo;
    style = letterStyle;
    word = documentWord;
    EXPECT_TRUE(form->PrintingAcknowledgement);
  };
  form->btnOrderAckClick();
  EXPECT_EQ(printedNo, "S1");
  // The letter style handed to the printer is the order's QUOTEOUT.
  EXPECT_EQ(style, 2);
  EXPECT_EQ(word, "Order");
  EXPECT_FALSE(form->PrintingAcknowledgement);
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'S1'"), "ORDERED");
}

}  // namespace
