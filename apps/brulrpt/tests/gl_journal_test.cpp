/*
 * Seeds a few ledger rows, works the report window's controls as a user would, prints, and
 * compares the texts that come out. The tests share one fixture, whose amounts, dates and journal
 * codes are chosen so that each filter keeps a different set of rows. Run arguments are set before
 * a window is created, because its start already depends on them: one report code waits for the
 * user, the other prints during the start. Dialog scripts must likewise be in place before the
 * call that raises the dialog.
 */
#include "apps/brulrpt/gl_journal.h"

#include <gtest/gtest.h>

#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/tests/company_rows.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/report/report.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::Printed;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

namespace {

// Rows of posting 7: a sale of transaction 1 (journal by its type SA), a row whose own code says CD, a GL
// journal row coded SA, and an unclassed row (OT); posting 8 has one more sale.
class Journal : public brulrpt_test::WindowTest {
 protected:
  Journal() : WindowTest("GLJOUR") {}
  void SetUp() override {
    WindowTest::SetUp();
    // Row 1 has no code of its own, but its LTUID leads to SalesInvoices and so to the default SA.
    // Row 4 has neither debit nor credit and tests the zero-value option. Rows 4 and 5 are dated
    // in October, outside period 2024-9. Changing an amount here changes the totals checked below.
    for (const char* sql : {
             "insert into GL_TRXNTYPE (GLTT_TRXNTYPE, GLTT_JOURNALID_DEFAULT) values ('SalesInvoices', 'SA')",
             "insert into GLPERIODS (PERIODID, STARTDATE, ENDDATE) values ('2024-9', '2024-09-01', '2024-09-30')",
             "insert into GLPERIODS (PERIODID, STARTDATE, ENDDATE) values ('2024-10', '2024-10-01', '2024-10-31')",
             "insert into LEDGERTRANS (UNID, SOURCEID, TRANSTYPE) values (1, 1001, 'SalesInvoices')",
             "insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, DATECREATE, SOURCEREF, OTHERREF, JTYPE,"
             " LTUID, LEDPOSTUID) values (1, '1200', 110, 0, '2024-09-05', '2024-09-06', 'SalesInvoices',"
             " 'sale row', 'Post', 1, 7)",
             "insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, DATECREATE, SOURCEREF, OTHERREF, JTYPE,"
             " GLFL_JOURNALID_OVERRIDE, LEDPOSTUID) values (2, '1000', 0, 40, '2024-09-05', '2024-09-06',"
             " 'SalesInvoices', 'cheque row', 'Post', 'CD', 7)",
             "insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, DATECREATE, SOURCEREF, OTHERREF, JTYPE,"
             " GLFL_JOURNALID_OVERRIDE, LEDPOSTUID) values (3, '5000', 25, 0, '2024-09-20', '2024-09-20', 'Manual',"
             " 'journal row', 'Journal', 'SA', 7)",
             "insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, DATECREATE, SOURCEREF, OTHERREF, JTYPE,"
             " LEDPOSTUID) values (4, '6000', 0, 0, '2024-10-02', '2024-10-02', 'Odd', 'other row', 'Post', 7)",
             "insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, DATECREATE, SOURCEREF, OTHERREF, JTYPE,"
             " LEDPOSTUID) values (5, '6000', 9, 0, '2024-10-03', '2024-10-03', 'Odd', 'later row', 'Post', 8)",
         })
      core_test::ExecCommitted(Company(), sql);
  }
  // Some tests set other run arguments, such as Key, before calling this; only Code is written
  // here.
  TfrmMainGLJOUR* Open(const std::string& code = "GLJOUR") {
    RunArgs().Code = code;
    auto* w = ui::Create<TfrmMainGLJOUR>(nullptr, code);
    EXPECT_TRUE(w->Start());
    return w;
  }
  // The descriptions printed, in order.
  static std::vector<std::string> Rows(TfrmMainGLJOUR* w) {
    std::vector<std::string> rows;
    // Printed returns headings and amounts too, so rows are recognised by the ending " row" that
    // each seeded OTHERREF has. The length test comes first because size() - 4 would wrap around
    // on a shorter text.
    for (const std::string& t : Printed(*w->Report()))
      if (t.size() > 4 && t.compare(t.size() - 4, 4, " row") == 0) rows.push_back(t);
    return rows;
  }
  void Tick(TfrmMainGLJOUR* w, const std::vector<int>& items) {
    // Clearing all eight boxes first keeps the ticks of an earlier case from leaking into the next
    // one.
    for (int i = 0; i < 8; ++i) w->clbJournals->SetChecked(i, false);
    for (int i : items) w->clbJournals->SetChecked(i, true);
  }
};

TEST_F(Journal, EachRowBooksToItsJournal) {
  TfrmMainGLJOUR* w = Open();
  w->rbJobAll->SetChecked(true);
  w->chkZeroValues->SetChecked(true);
  // Journal row 3 is found under both box 2 and box 6, yet with both ticked it must print once,
  // not twice.
  struct {
    std::vector<int> ticked;
    std::vector<std::string> rows;
    const char* subtitle;
  } cases[] = {
      {{2}, {"sale row", "journal row"}, "Sales Journal"},  // by its type's default, and by its own code
      {{1}, {"cheque row"}, "Cash Disbursements Journal"},  // its own code first
      {{6}, {"journal row"}, "General Journal"},            // journal rows whatever their code
      {{7}, {"other row", "later row"}, "Other Journal"},  {{2, 6}, {"sale row", "journal row"}, "Multiple Journals"},
  };
  for (const auto& c : cases) {
    Tick(w, c.ticked);
    w->PrintReport();
    ASSERT_NE(w->Report(), nullptr);
    EXPECT_EQ(Rows(w), c.rows) << c.subtitle;
    EXPECT_TRUE(Has(Printed(*w->Report()), c.subtitle)) << c.subtitle;
  }
  // Boxes 2 and 6 are still ticked from the last case. The total of 144.00 includes the 9 of an
  // Other row, so choosing all sources must override the ticks.
  w->rbSrcAll->SetChecked(true);
  w->chkZeroValues->SetChecked(false);
  w->PrintReport();
  const std::vector<std::string> t = Printed(*w->Report());
  EXPECT_FALSE(Has(t, "other row"));  // no value
  EXPECT_TRUE(Has(t, "NET TRANSACTIONS SUMMARY"));
  EXPECT_TRUE(Has(t, "net transaction"));
  EXPECT_TRUE(Has(t, "Excludes zero-value transactions."));
  EXPECT_TRUE(Has(t, "144.00"));  // the debits in all: 110 + 25 + 9
}

TEST_F(Journal, PeriodsAreCheckedAsText) {
  TfrmMainGLJOUR* w = Open();
  // As text "2024-9" sorts after "2024-10", since '9' is greater than '1', so the first pair is
  // refused although September comes before October.
  struct {
    bool some;
    const char *from, *thru, *message;
  } cases[] = {{true, "2024-9", "2024-10", "The from/thru Accounting Periods are not logical."},
               {false, "2024-13", "", "2024-13 is not a valid Accounting Period."},
               {true, "2024-9", "", "Please specify BOTH a \"from\" and a \"thru\" Accounting Period."}};
  for (const auto& c : cases) {
    (c.some ? w->rbJobSome : w->rbJobOne)->SetChecked(true);
    w->edtJobFrom->SetText(c.from);
    w->edtJobThru->SetText(c.thru);
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, c.message, ui::mrOk);
    w->PrintReport();
  }
  // One period runs to the end of its last day; its days and the rows' dates print in the user's short form.
  const std::string savedShortDate = base::ShortDateMask();
  // The mask is shared state, so it is put back right after printing. The texts checked below must
  // therefore have been formatted during PrintReport.
  base::SetShortDateMask("dd.mm.yyyy");
  w->rbJobOne->SetChecked(true);
  w->edtJobFrom->SetText("2024-9");
  Tick(w, {});
  w->rbSrcAll->SetChecked(true);
  w->PrintReport();
  base::SetShortDateMask(savedShortDate);
  // The October rows fall outside the period. The cheque row precedes the sale row of the same
  // day, in line with their accounts 1000 and 1200 and not with the order of insertion.
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"cheque row", "sale row", "journal row"}));
  EXPECT_TRUE(Has(Printed(*w->Report()), "Periods: 2024-9 (01.09.2024 - 30.09.2024)."));
  EXPECT_TRUE(Has(Printed(*w->Report()), "20.09.2024"));  // the journal row's transaction and entry date
}

TEST_F(Journal, AManualLedgerCannotChooseCashDisbursements) {
  // The update covers a setup row that already exists and the insert covers an empty table, so the
  // ledger type is M either way. RDB$DATABASE holds one row, which makes the select yield at most
  // one.
  core_test::ExecCommitted(Company(), "update GLSETUP set LEDGERTYPE = 'M'");
  core_test::ExecCommitted(Company(),
                           "insert into GLSETUP (LEDGERTYPE) select 'M' from RDB$DATABASE"
                           " where not exists (select 1 from GLSETUP)");
  TfrmMainGLJOUR* w = Open();
  EXPECT_EQ(w->LedgerType, "M");
  EXPECT_FALSE(w->clbJournals->ItemEnabled(1));
  // A disabled item must also ignore the user's own toggle, not just look disabled.
  w->clbJournals->UserToggle(1);
  EXPECT_FALSE(w->clbJournals->Checked(1));
}

TEST_F(Journal, TheBatchHistoryPrintsAtOnceAndEnds) {
  // The key picks the posting and has to be set before Open, since this report code prints while
  // the window starts.
  RunArgs().Key = "7";
  TfrmMainGLJOUR* w = Open("GLPESUMM");
  EXPECT_EQ(w->Caption(), "Batch History Report");
  EXPECT_EQ(w->RowsPrinted, 4);  // zero values included, posting 7 only
  EXPECT_FALSE(w->Visible());
  RunArgs().Key = "99";
  TScriptedDialogs dialogs;
  // Expected before Open because the message comes up during the start. Start still returns true
  // when nothing matches, as Open checks.
  dialogs.Expect(TMsgDlgType::mtInformation, "No transactions match these parameters.", ui::mrOk);
  w = Open("GLPESUMM");
  EXPECT_EQ(w->RowsPrinted, 0);
  EXPECT_FALSE(w->Visible());
}

}  // namespace

namespace {

TEST_F(Journal, ThePeriodDialogStartsOnTodaysPeriodAndGivesItsId) {
  // The period is built around the database's current date, so the test does not age. Today is its
  // last day, which shows that the end date counts as inside.
  core_test::ExecCommitted(Company(),
                           "insert into GLPERIODS (PERIODID, STARTDATE, ENDDATE) values ('NOW', current_date - 1,"
                           " current_date)");
  TfrmMainGLJOUR* w = Open();
  testing_support::TModalScript modals;
  modals.On<TfrmSelPeriod>([](TfrmSelPeriod& dialog) {
    // The script runs the paint handler itself and then selects without moving, so the result
    // shows which row the dialog chose on its own.
    dialog.FormPaint();
    dialog.btnSelect->Click();
  });
  w->edtJobFrom->UserClickButton(0);
  EXPECT_EQ(w->edtJobFrom->Text(), "NOW");
}

}  // namespace
