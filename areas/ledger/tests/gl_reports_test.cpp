// The GL reports headless: the transaction listing, the trial balance, the statements with the set-up check,
// the absorbed costs, and the GL spreadsheet generator's definitions and generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "areas/ledger/reports/gl_absorbed_costs.h"
#include "areas/ledger/reports/gl_analysis.h"
#include "areas/ledger/reports/gl_rpt_select.h"
#include "areas/ledger/reports/gl_rpt_trial.h"
#include "areas/ledger/reports/gl_statements.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/dataviews/analysis_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/base/format_float.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "testing/pdf_text.h"
#include "areas/ledger/tests/report_texts.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using base::EncodeDate;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// Runs the GL report forms without a screen against a small seeded ledger and checks their
// datasets, totals, messages and printed text. A test posts entries, creates a form, fills its
// controls and calls its handler; the dialogs it will raise must be scripted before that call. The
// base fixture seeds periods, set-up and a chart of eight accounts, and the derived one adds
// analysis definitions for the spreadsheet generator. Ledger settings, print settings and the list
// of open forms outlive a single test, so they are reset around each one.
class GLReports : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // Released before the GLSETUP row is written, so that settings held from an earlier test do
    // not answer for this one.
    core::FreeLedgerSettings();
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    std::filesystem::create_directories(folder_.Path("Reports"));
    // Fiscal 2007 and 2008 of monthly periods, with a gap on 2008-12-31.
    for (int year : {2007, 2008})
      for (int m = 1; m <= 12; ++m) {
        const base::TDateTime start = EncodeDate(year, m, 1);
        // The last day is the first of the next month less one. December 2008 then loses another
        // day, so 2008-12-31 belongs to no period, which the balance sheet test relies on.
        base::TDateTime end = base::IncMonth(start, 1) - 1;
        if (year == 2008 && m == 12) end = end - 1;
        // Six digits and the terminator fit in the eight bytes. For March 2007 the identifier is
        // 200703, and its part from position 4 is the period number 03.
        char id[8];
        std::snprintf(id, sizeof id, "%04d%02d", year, m);
        Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, ?, ?, ?, ?)",
             {std::string(id), std::string(id).substr(4), std::to_string(year), start, end});
      }
    // REACCT and CEACCT name accounts 3100 and 3200 of the chart below; the trial balance and the
    // balance sheet post earlier and current results to them.
    Exec("insert into GLSETUP (GLSETUP_ID, NOOFPERIODS, LEDGERTYPE, ML_AR_OPTION, REACCT, CEACCT) values (1, 12, 'M', "
         "'F', '3100', '3200')");
    // The order number doubles as the key of the type's class, so class 1 is the one under Assets,
    // to which the Cash group is attached.
    for (auto [type, order] : {std::pair{"Assets", 1}, {"Liabilities", 2}, {"Equity", 3}, {"Income", 4},
                               {"Cost of Sales", 5}, {"Expenses", 6}}) {
      Exec("insert into GLACCOUNTTYPES (ACCOTTYPE, DESCRIP, REPORTSORTORDER) values (?, ?, ?)",
           {std::string(type), std::string(type), order});
      Exec("insert into GLACCOUNTCLASS (UNIQNO, ACCOTTYPE, ACCOTCLASS, DESCRIP, PRINTSEQ) values (?, ?, 'Main', "
           "'Main', 1)",
           {order, std::string(type)});
    }
    // The class trigger makes the "(None)" group of each class; a named group "Cash" under the assets.
    Exec("insert into ACCTGROUP (UNIQNO, CLASS_UNIQNO, GROUPID, DESCRIPTION, PRINTSEQ) values (100, 1, 'Cash', 'Cash', 2)");
    Account("1000", "Bank", "Assets", "Cash");
    Account("1100", "Debtors", "Assets");
    Account("2000", "Creditors", "Liabilities");
    Account("3100", "Retained earnings", "Equity");
    Account("3200", "Current earnings", "Equity");
    Account("4000", "Sales", "Income");
    Account("5000", "Cost of sales", "Cost of Sales");
    Account("6000", "Rent", "Expenses");
  }
  // Freeing a form takes it off the list, so index 0 is freed until none remain. This comes before
  // the base tear-down, since the forms work on its database.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // The defaults name a group and a class that exist under each seeded type; a test passes another
  // class to make an account invalid.
  void Account(const std::string& code, const std::string& name, const std::string& type,
               const std::string& group = "(None)", const std::string& cls = "Main") {
    Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE, ACCT_CLASS, ACCT_GROUP) values (?, "
         "?, ?, ?, ?, ?)",
         {++uid_, code, name, type, cls, group});
  }
  // Entries are posted one by one and need not balance, so a test can post just the side it looks
  // at.
  void Gl(const std::string& account, double debit, double credit, base::TDateTime date, bool closing = false) {
    Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, SOURCEREF, CLOSING) values (?, ?, ?, ?, ?, "
         "'J1', ?)",
         {++uid_, account, debit, credit, date, std::string(closing ? "T" : "F")});
  }
  // One counter numbers accounts and entries alike, so no key repeats within a test.
  double uid_ = 10000;
  coreui_tests::TProgramFolder folder_;
  TScriptedDialogs dialogs_;
};

// ---- listing

TEST_F(GLReports, TheListingLeavesOutZeroRowsUnlessAskedAndTakesWholeDays) {
  // The two amounts lie on either side of the half cent: 0.004 counts as zero, -0.005 does not.
  // The entry of the 11th shows that a one-day range stops at the end of that day.
  Gl("1000", 0.004, 0, EncodeDate(2007, 3, 10));
  Gl("1000", -0.005, 0, EncodeDate(2007, 3, 10));
  Gl("1100", 7, 0, EncodeDate(2007, 3, 11));
  auto* f = ui::Create<TfrmGLRptSelect>(&ui::Application());
  EXPECT_EQ(f->dxButtonEditGLFROM->ButtonCount(), 1);  // the lookup's one button
  f->rbDate->SetChecked(true);
  f->rbClick();
  f->dxDateEdit1->SetDate(EncodeDate(2007, 3, 10));
  f->dxDateEdit2->SetDate(EncodeDate(2007, 3, 10));
  f->btnOkClick();
  EXPECT_EQ(f->qryGL.RecordCount(), 1);  // -0.005 only, of the day
  EXPECT_EQ(f->RangeText, "Date: " + base::DateToStr(EncodeDate(2007, 3, 10)));
  // The range reads in the regional short date form the program sets.
  base::SetShortDateMask("m/d/yyyy");
  f->btnOkClick();
  // The mask is shared by the whole program, so it is put back before later checks format dates.
  base::SetShortDateMask("");
  EXPECT_EQ(f->RangeText, "Date: 3/10/2007");
  f->ZeroValue->SetChecked(true);
  f->btnOkClick();
  // With zero values asked for, both entries of the 10th are listed.
  EXPECT_EQ(f->qryGL.RecordCount(), 2);
  EXPECT_EQ(f->GLRangeText, "Account range: ALL");
  // The range checks and nothing found.
  f->dxButtonEditGLFROM->SetText("1000");
  // A first account without a last one is refused. The answer is scripted first because the dialog
  // is raised inside btnOkClick.
  dialogs_.Expect(TMsgDlgType::mtInformation, "The GL Account range is not valid.", ui::mrOk);
  f->btnOkClick();
  f->dxButtonEditGLTHRU->SetText("1000");
  // The 11th has an entry on 1100 alone, while the account range is now 1000 to 1000, so nothing
  // matches.
  f->dxDateEdit1->SetDate(EncodeDate(2007, 3, 11));
  f->dxDateEdit2->SetDate(EncodeDate(2007, 3, 11));
  dialogs_.Expect(TMsgDlgType::mtInformation, "There are no transactions matching the specified parameters.",
                  ui::mrOk);
  f->btnOkClick();
  // By period, equal periods.
  f->rbPeriod->SetChecked(true);
  f->rbClick();
  f->edtPeriodFrom->SetText("200703");
  f->edtPeriodTo->SetText("200703");
  // The account range is cleared, as it would still narrow the listing by period.
  f->dxButtonEditGLFROM->SetText("");
  f->dxButtonEditGLTHRU->SetText("");
  f->btnOkClick();
  // Equal ends read as one period rather than as a range.
  EXPECT_EQ(f->RangeText, "Period: 200703");
  const std::vector<std::string> texts = ledger_tests::ReportTexts(f->RptGL);
  EXPECT_TRUE(ledger_tests::HasText(texts, "General Ledger Transactions"));
  EXPECT_TRUE(ledger_tests::HasText(texts, "Totals for"));
}

// Every report chosen by a period range refuses a missing or unknown first or last period with its one message
// and goes no further: nothing else is asked or printed.
TEST_F(GLReports, ThePeriodReportsNameTheMissingOrUnknownPeriod) {
  // The forms have their own period boxes and handlers, so this row gives one loop a common way to
  // drive them all.
  struct TScreen {
    ui::TForm* Form;
    ui::TComboBox *From, *To;
    std::function<void()> Ok;
  };
  auto* listing = ui::Create<TfrmGLRptSelect>(&ui::Application());
  auto* trial = ui::Create<TfrmGLRptTrial>(&ui::Application());
  auto* income = ui::Create<TfrmGLProfitRpt>(&ui::Application());
  auto* absorbed = ui::Create<TfrmGLRptAbsorbedMfgCosts>(&ui::Application());
  const std::vector<TScreen> screens = {
      {listing, listing->edtPeriodFrom, listing->edtPeriodTo, [listing] { listing->btnOkClick(); }},
      {trial, trial->edtPeriodFrom, trial->edtPeriodTo, [trial] { trial->btnOkClick(); }},
      {income, income->edtPeriodFrom, income->edtPeriodTo, [income] { income->btnOkClick(); }},
      {absorbed, absorbed->edtPeriodFrom, absorbed->edtPeriodTo, [absorbed] { absorbed->btnOkClick(); }}};
  // The other end is always 200803, which the fixture stores, so just one end is at fault in each
  // case.
  const struct {
    const char *From, *To, *Message;
  } cases[] = {{"", "200803", "Please enter the starting Period."},
               {"209901", "200803", "The starting Period is not valid."},
               {"200803", "", "Please enter the ending Period."},
               {"200803", "209912", "The ending Period is not valid."}};
  for (const TScreen& s : screens)
    for (const auto& c : cases) {
      s.From->SetText(c.From);
      s.To->SetText(c.To);
      // The count must grow by exactly one: a form that went on after its refusal would raise a
      // second dialog.
      const size_t before = dialogs_.Shown().size();
      dialogs_.Expect(TMsgDlgType::mtInformation, c.Message, ui::mrOk);
      s.Ok();
      EXPECT_EQ(dialogs_.Shown().size(), before + 1) << s.Form->Caption() << ": " << c.Message;
    }
}

// ---- trial balance

TEST_F(GLReports, TheTrialBalanceStaysInOneYearAndCarriesLastYearsResultToRetainedEarnings) {
  // 2007 closes with a loss of 500, paid from the bank; January 2008 then brings a sale of 100.
  Gl("6000", 500, 0, EncodeDate(2007, 6, 1));
  Gl("1000", 0, 500, EncodeDate(2007, 6, 1));
  Gl("1000", 100, 0, EncodeDate(2008, 1, 5));
  Gl("4000", 0, 100, EncodeDate(2008, 1, 5));
  // If this entry counted, 4000 would show debits of 80 and end at -20 instead of -100.
  Gl("4000", 80, 0, EncodeDate(2008, 1, 31), true);  // closing entries never count
  auto* f = ui::Create<TfrmGLRptTrial>(&ui::Application());
  // The two periods are neighbours but lie in different fiscal years, which is enough to refuse
  // the range.
  f->edtPeriodFrom->SetText("200712");
  f->edtPeriodTo->SetText("200801");
  dialogs_.Expect(TMsgDlgType::mtInformation, "The 'From' and 'To' periods must be within the same fiscal year.",
                  ui::mrOk);
  f->btnOkClick();
  // The last period still holds 200801, so the report now covers January 2008 alone.
  f->edtPeriodFrom->SetText("200801");
  f->btnOkClick();
  std::vector<std::string> rows;
  db::TMemData& m = f->memTBSummary;
  for (m.First(); !m.Eof(); m.Next())
    rows.push_back(m.FieldByName("FULL_ACCOUNT").AsString() + ":" +
                   base::FormatFloat("0.##", m.FieldByName("BEGBAL").AsFloat()) + "/" +
                   base::FormatFloat("0.##", m.FieldByName("DEBITS").AsFloat()) + "/" +
                   base::FormatFloat("0.##", m.FieldByName("CREDITS").AsFloat()) + "/" +
                   base::FormatFloat("0.##", m.FieldByName("ENDBAL").AsFloat()));
  // Each row reads beginning/debits/credits/ending with debits positive. The bank starts at -500
  // and ends at -400. The rent of 2007 no longer stands under 6000 but as 500 in retained
  // earnings, 3100, and 4000 starts the year at 0. Accounts without amounts have no row, and the
  // endings add up to zero.
  EXPECT_EQ(rows, (std::vector<std::string>{"1000:-500/100/0/-400", "3100:500/0/0/500", "4000:0/0/100/-100"}));
  EXPECT_TRUE(ledger_tests::HasText(ledger_tests::ReportTexts(f->RptGLtrial), "Summary Trial Balance"));
}

// ---- statements

TEST_F(GLReports, TheBalanceSheetPrintsCreditBalancesOfItsSidesAndChecksTheSetup) {
  Account("1900", "Misfiled", "Assets", "(None)", "Nowhere");  // a class the type does not have
  // Both entries are credits of 250, one on a liability and one on an asset, to show that each
  // side of the sheet has its own sign.
  Gl("2000", 0, 250, EncodeDate(2008, 2, 1));
  Gl("1100", 0, 250, EncodeDate(2008, 2, 1));
  Gl("1900", 10, 0, EncodeDate(2008, 2, 1));
  TModalScript modal;
  std::vector<std::string> invalid;
  // FormShow raises the set-up check as a modal form, so the handler must be registered first and
  // must close it. Text 0 of a node is the account and text 4 its verdict.
  modal.On<TfrmGLCheckTCGSetup>([&invalid](TfrmGLCheckTCGSetup& c) {
    for (int i = 0; i < c.treeOld->TopCount(); ++i)
      invalid.push_back(c.treeOld->TopNodes(i)->Texts(0) + ":" + c.treeOld->TopNodes(i)->Texts(4));
    c.btnClose->Click();
  });
  auto* f = ui::Create<TfrmBalance>(&ui::Application());
  f->FormShow();
  EXPECT_EQ(invalid, std::vector<std::string>{"1900:INVALID"});
  // The year has a period for each month, yet this date falls in none of them, so the report stops
  // at the message.
  f->EndofDate->SetDate(EncodeDate(2008, 12, 31));  // the gap
  dialogs_.ExpectShowMessage("The as-of date is not in any of your accounting periods.");
  f->RunReport();
  f->EndofDate->SetDate(EncodeDate(2008, 2, 29));
  const std::string pdf = folder_.Path("balance.pdf");
  // The hook runs just before printing and sends the report to a file whose text can be read back.
  // It holds the path by reference, so the path must live as long as the form may print.
  f->OnPrinting = [&pdf](rpt::TppReport& r) {
    r.DeviceType = "PDFFile";
    r.SetTextFileName(pdf);
  };
  f->RunReport();
  std::vector<std::string> amounts;
  db::TMemData& m = f->memEquity_;
  // Assets are shown as debit less credit, the other side as credit less debit, so the same credit
  // of 250 is -250 for 1100 and 250 for 2000. Accounts without entries stay with 0, while 1900 is
  // missing because its class is not valid.
  for (m.First(); !m.Eof(); m.Next())
    amounts.push_back(m.FieldByName("FULL_ACCOUNT").AsString() + ":" +
                      base::FormatFloat("0.##", m.FieldByName("AMOUNT").AsFloat()));
  // In print order: the "(None)" group (print order 0) before "Cash".
  EXPECT_EQ(amounts, (std::vector<std::string>{"1100:-250", "1000:0", "2000:250", "3100:0", "3200:0"}));
  const std::string text = testing_support::PdfText(pdf);
  EXPECT_NE(text.find("Balance Sheet"), std::string::npos) << text;
  EXPECT_NE(text.find("1100 Debtors"), std::string::npos) << text;
  EXPECT_NE(text.find("(250.00)"), std::string::npos) << text;  // an asset's credit balance
  EXPECT_NE(text.find("TOTAL LIABILITIES AND EQUITY"), std::string::npos) << text;
  EXPECT_EQ(text.find("Misfiled"), std::string::npos);
  // The named group has its heading and total; the "(None)" group neither.
  EXPECT_NE(text.find("Cash"), std::string::npos) << text;
  EXPECT_EQ(text.find("(None)"), std::string::npos) << text;
}

TEST_F(GLReports, TheIncomeStatementGivesGrossProfitAndNetIncome) {
  // Sales of 1000 less costs of 600 leave a gross profit of 400; the rent of 300 brings net income
  // to 100.
  Gl("4000", 0, 1000, EncodeDate(2008, 3, 5));
  Gl("5000", 600, 0, EncodeDate(2008, 3, 5));
  Gl("6000", 300, 0, EncodeDate(2008, 3, 5));
  // This entry lies a year before the chosen period. The net income is compared without rounding,
  // so even this fraction would show if it were counted.
  Gl("6000", 0.003, 0, EncodeDate(2007, 3, 5));
  auto* f = ui::Create<TfrmGLProfitRpt>(&ui::Application());
  f->edtPeriodFrom->SetText("200803");
  f->edtPeriodTo->SetText("200803");
  const std::string pdf = folder_.Path("profit.pdf");
  f->OnPrinting = [&pdf](rpt::TppReport& r) {
    r.DeviceType = "PDFFile";
    r.SetTextFileName(pdf);
  };
  f->btnOkClick();
  EXPECT_DOUBLE_EQ(f->GrossProfit, 400);
  EXPECT_DOUBLE_EQ(f->NetIncome, 100);
  const std::string text = testing_support::PdfText(pdf);
  for (const char* expected : {"GROSS PROFIT", "400.00", "NET INCOME", "100.00", "1,000.00", "600.00", "300.00"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// The totals worked out in code print in the home currency like the amounts summed by the report.
TEST_F(GLReports, TheStatementsTotalsTakeTheHomeCurrencysSymbol) {
  // The home currency is the row marked as default, and its symbol R must appear in place of a
  // dollar sign.
  Exec("insert into CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) values ('ZAR', 'Y', 'R', 'T')");
  Gl("4000", 0, 1000, EncodeDate(2008, 3, 5));
  Gl("5000", 600, 0, EncodeDate(2008, 3, 5));
  Gl("2000", 0, 250, EncodeDate(2008, 3, 5));
  Gl("1000", 650, 0, EncodeDate(2008, 3, 5));
  // Prints one form to a file, frees it and returns the text. The hook refers to the local path,
  // which holds because the run ends before the lambda returns; the form must not be used
  // afterwards.
  const auto printed = [this](ui::TForm* f, std::function<void(rpt::TppReport&)>& printing, auto run,
                              const std::string& file) {
    const std::string pdf = folder_.Path(file);
    printing = [&pdf](rpt::TppReport& r) {
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf);
    };
    run();
    f->Free();
    return testing_support::PdfText(pdf);
  };
  // Both forms are filled in before the table below, because building the table already prints
  // them.
  auto* profit = ui::Create<TfrmGLProfitRpt>(&ui::Application());
  profit->edtPeriodFrom->SetText("200803");
  profit->edtPeriodTo->SetText("200803");
  auto* balance = ui::Create<TfrmBalance>(&ui::Application());
  balance->EndofDate->SetDate(EncodeDate(2008, 3, 31));
  const struct {
    std::string Text;
    std::vector<std::string> Totals;
  } cases[] = {
      {printed(profit, profit->OnPrinting, [profit] { profit->btnOkClick(); }, "profit.pdf"), {"R400.00"}},
      // Liabilities 250 and the year's profit 400 in current earnings.
      {printed(balance, balance->OnPrinting, [balance] { balance->RunReport(); }, "balance.pdf"), {"R650.00"}},
  };
  for (const auto& c : cases) {
    // The report's own sums and the totals worked out in code both appear in this text, so a
    // dollar sign anywhere means one of them missed the currency.
    for (const std::string& total : c.Totals) EXPECT_NE(c.Text.find(total), std::string::npos) << total << "\n" << c.Text;
    EXPECT_EQ(c.Text.find('$'), std::string::npos) << c.Text;
  }
}

// ---- absorbed costs

TEST_F(GLReports, AbsorbedCostsRoundTheSumsAndCountAnAccountOnce) {
  // Account 5000 gets two absorbed assignments. If its entries were counted once for each, the sum
  // would be 0.25 instead of 0.125.
  Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE, MFG_ABSORBED_COST) values (1, '5000', 'LabourAbsorbed', "
       "'T')");
  Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE, MFG_ABSORBED_COST) values (2, '5000', "
       "'OverheadAbsorbed', 'T')");
  // The sum 0.1 + 0.025 = 0.125 is reported as 0.13.
  Gl("5000", 0.1, 0, EncodeDate(2008, 4, 2));
  Gl("5000", 0.025, 0, EncodeDate(2008, 4, 3));
  auto* f = ui::Create<TfrmGLRptAbsorbedMfgCosts>(&ui::Application());
  f->edtPeriodFrom->SetText("200804");
  f->edtPeriodTo->SetText("200804");
  f->btnOkClick();
  // Asserted before the fields are read, since the values below mean something just for a single
  // row.
  ASSERT_EQ(f->qryGL.RecordCount(), 1);
  f->qryGL.First();
  EXPECT_DOUBLE_EQ(f->qryGL.FieldByName("DEBITS").AsFloat(), 0.13);
  EXPECT_DOUBLE_EQ(f->qryGL.FieldByName("NET").AsFloat(), 0.13);
}

// ---- the spreadsheet generator

class GLAnalysisTest : public GLReports {
 protected:
  // With nonZero set to T the generator drops accounts whose result is zero; with F it keeps them.
  void Analysis(const std::string& id, const std::string& nonZero = "F") {
    Exec("insert into GLANALYSIS (ANALYSISID, NONZERO) values (?, ?)", {id, nonZero});
  }
  // The type is Actual, Calculated or the number of a budget. The year code is fixed to C, and p1
  // and p2 are the codes of the first and last period. The tests number the columns from 1, and
  // their results are read from COL1, COL2 and so on.
  void Column(const std::string& id, double uid, const std::string& name, const std::string& type,
              const std::string& p1, const std::string& p2, const std::string& formula = {}) {
    Exec("insert into GLANALCOLS (ANALYSISID, UID, ACOLNAME, ACOLTYPE, ACOLYEAR, ACOLPERIOD, ACOLPERIOD2, ACOLFORMULA) "
         "values (?, ?, ?, ?, 'C', ?, ?, ?)",
         {id, uid, name, type, p1, p2, formula});
  }
  // One row of the account filter: a field, an inclusive range, = or <> for inside or outside it,
  // and the connector to other rows. An analysis without such rows takes the whole chart.
  void Selection(const std::string& id, double uid, const std::string& type, const std::string& from,
                 const std::string& to, const std::string& cond = "=", const std::string& connector = "Or") {
    Exec("insert into GLANALSEL (ANALYSISID, UID, CODETYPE, CODEFROM, CODETO, RANGECOND, CONNECTOR, SELORDER) values "
         "(?, ?, ?, ?, ?, ?, ?, 0)",
         {id, uid, type, from, to, cond, connector});
  }
  // The definition must be inserted before this call, as the form is positioned on it. A failed
  // search is reported with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  TfrmGLAnalysis* Open(const std::string& id, const std::string& current = "200701") {
    auto* f = ui::Create<TfrmGLAnalysis>(&ui::Application());
    EXPECT_TRUE(f->tblAnalysis.Locate("ANALYSISID", id));
    f->cbxCurrent->SetText(current);
    return f;
  }
  // Lists a column as account:amount in row order, starting from the first row wherever the cursor
  // stood; afterwards the cursor is past the last one.
  std::vector<std::string> Cells(TfrmGLAnalysis& f, const std::string& field) {
    std::vector<std::string> cells;
    db::TMemData& m = f.memResults;
    for (m.First(); !m.Eof(); m.Next())
      cells.push_back(m.FieldByName("FULLACCOUNT").AsString() + ":" +
                      base::FormatFloat("0.##", m.FieldByName(field).AsFloat()));
    return cells;
  }
};

TEST_F(GLAnalysisTest, PeriodCodesStayInTheYearAndActualsRoundHalvesToEven) {
  // 0.125 and 0.375 are exact in binary, so they are true halves: the first rounds down to 0.12
  // and the second up to 0.38, each to the even digit.
  Gl("4000", 0.125, 0, EncodeDate(2007, 1, 10));
  Gl("5000", 0.375, 0, EncodeDate(2007, 1, 11));
  Gl("4000", 9, 0, EncodeDate(2006, 12, 30));  // before the year: "P" does not reach back
  Analysis("A1");
  Column("A1", 1, "Sales", "Actual", "P", "C");
  Selection("A1", 10, "Account", "4000", "5999");
  auto* f = Open("A1");
  f->Generate();
  EXPECT_EQ(Cells(*f, "COL1"), (std::vector<std::string>{"4000:0.12", "5000:0.38"}));
  // The arguments are the code, the current period and the last period of the year. N in period 12
  // of 12 stays at 12, and a plain number is just padded, whatever the current period.
  EXPECT_EQ(ResolvePeriod("N", "12", "12"), "12");
  EXPECT_EQ(ResolvePeriod("3", "05", "12"), "03");
  // Year codes do move: P of 2007 is 2006.
  EXPECT_EQ(ResolveYear("P", "2007"), "2006");
}

TEST_F(GLAnalysisTest, FormulasReadEarlierColumnsByNameAndRunInDegrees) {
  Gl("4000", 10, 0, EncodeDate(2007, 1, 10));
  Analysis("A2");
  // This formula stands before the columns it names, so they have no values yet and it gives 0
  // rather than 10.
  Column("A2", 1, "Before", "Calculated", "C", "C", "sales - cost");
  Column("A2", 2, "Sales", "Actual", "C", "C");
  // The budget must exist because the Cost column uses its number, Plan, as its type.
  Exec("insert into GLBUDGETNO (BUDGETNO, DESCRIPT) values ('Plan', 'Plan')");
  Column("A2", 3, "Cost", "Plan", "C", "C");  // a budget without amounts: its cells read 0
  // SIN(90) is 1 in degrees, and RND(2.5) is 2 because halves go to the even number. In radians
  // the result would be about 12.89 instead of 13.
  Column("A2", 4, "Margin", "Calculated", "C", "C", "Sales - Cost + SIN(90) + RND(2.5)");
  Selection("A2", 10, "Account", "4000", "4000");
  auto* f = Open("A2");
  f->Generate();
  EXPECT_EQ(Cells(*f, "COL1"), std::vector<std::string>{"4000:0"});
  EXPECT_EQ(Cells(*f, "COL2"), std::vector<std::string>{"4000:10"});
  EXPECT_EQ(Cells(*f, "COL4"), std::vector<std::string>{"4000:13"});  // 10 - 0 + 1 + 2
  // The field keeps its technical name; the user's column name is carried by the label.
  EXPECT_EQ(f->memResults.FieldByName("COL4").DisplayLabel, "Margin");
}

TEST_F(GLAnalysisTest, TheFormulaTestReadsColumnsByNameWithoutAGenerationFirst) {
  // The amount is a credit here and still comes out as +10 in the formula test, where Generate
  // above gives +10 for a debit.
  Gl("4000", 0, 10, EncodeDate(2007, 1, 10));
  Analysis("A6");
  Column("A6", 1, "Sales", "Actual", "C", "C");
  Column("A6", 2, "Double", "Calculated", "C", "C", "sales * 2");
  Selection("A6", 10, "Account", "4000", "4000");
  auto* f = Open("A6");
  // Nothing has been generated yet, so the test button has to fill the Sales column itself before
  // it can work out 10 * 2. The formula names it in lower case.
  dialogs_.Expect(TMsgDlgType::mtInformation, "Result = 20", ui::mrOk);
  f->btnTest->Click();
  EXPECT_EQ(Cells(*f, "COL2"), std::vector<std::string>{"4000:20"});  // the test sums credit-positive
}

TEST_F(GLAnalysisTest, SelectionValuesAreLiteralsAndAnUnknownClassificationIsRefused) {
  Analysis("A3");
  Column("A3", 1, "Sales", "Actual", "C", "C");
  // The apostrophe would end a literal early if it were not doubled, so this name checks the
  // quoting.
  Selection("A3", 10, "Account", "O'Brien", "O'Brien", "<>", "And");
  auto* f = Open("A3");
  EXPECT_NO_THROW(f->Generate());
  f->CreateSelectSQL();
  // The condition <> turns into NOT around the inclusive range, and the connector of a single row
  // leaves no trace in the clause.
  EXPECT_EQ(f->SelectionClause(), "( NOT(FULL_ACCOUNT >= 'O''Brien' and FULL_ACCOUNT <= 'O''Brien') )");
  EXPECT_EQ(f->memResults.RecordCount(), 8);  // every account lies outside that range
  // The classification becomes a column name in the clause and cannot be quoted like a value, so a
  // name that is not known is refused with an exception.
  Exec("update GLANALSEL set CODETYPE = 'NOSUCHCOLUMN' where UID = 10");
  EXPECT_THROW(f->CreateSelectSQL(), std::exception);
  // The same refusal must meet text that merely contains a valid column name.
  Exec("update GLANALSEL set CODETYPE = '1=1 or FULL_ACCOUNT' where UID = 10");
  EXPECT_THROW(f->CreateSelectSQL(), std::exception);
  // No selection rows select every account; the viewer shows the empty clause.
  Exec("delete from GLANALSEL");
  f->BitBtn1Click();
  ASSERT_NE(TfrmGLSelectionShow::Instance(), nullptr);
  EXPECT_EQ(TfrmGLSelectionShow::Instance()->memSelection->Text(), "\r)");
}

// The "From" button of an account row picks from a list whose columns fit their texts: a narrow list opens
// 365 pixels wide with its columns stretched, a wide one as wide as its columns (at most 600); a search typed in
// lower case finds a description in capitals, and OK writes the chosen account into the row.
TEST_F(GLAnalysisTest, AnAccountRowsFromButtonPicksFromAListSizedToItsTexts) {
  Analysis("A7");
  Selection("A7", 10, "Account", "", "");
  // The order of the cases matters: the first needs the fixture's short descriptions, and the long
  // one added in the second stays in the chart.
  const struct {
    const char* Description;  // of one more account, or none
    bool Stretched;
  } cases[] = {{nullptr, true}, {"PROVISION FOR DOUBTFUL DEBTS OF OVERSEAS CUSTOMERS", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Description ? c.Description : "the fixture's chart");
    if (c.Description) Account("1200", c.Description, "Assets");
    auto* f = Open("A7");
    TModalScript modal;
    // The list is modal, so all checks on it run in this handler while the button's click is still
    // waiting.
    modal.On<TfrmBrowseqry1>([&](TfrmBrowseqry1& pick) {
      EXPECT_EQ(pick.Caption(), "Select a GL account");
      int columns = 0;
      for (int i = 0; i < pick.grid->ColumnCount(); ++i) {
        ui::TGridColumn* column = pick.grid->Columns(i);
        // The width is read before BestFit changes it; if both agree, the column already fitted
        // its texts when the list opened.
        const int width = column->Width();
        pick.grid->BestFit(column);
        EXPECT_EQ(width, column->Width()) << column->FieldName();
        columns += width + 2;
      }
      // The form is as wide as its columns plus what it has around the grid, less 2. With columns
      // of 500 and a form 40 wider than its grid that is 538; a sum above 600 is cut to 600.
      const int wanted = std::min(600, columns + pick.Width() - pick.grid->Width() - 2);
      EXPECT_EQ(pick.grid->AutoWidth, c.Stretched);
      EXPECT_EQ(pick.Width(), c.Stretched ? 365 : wanted);
      // The search has to leave account 1000 alone in the list, as OK takes the account from
      // there.
      pick.edtSearch->SetText("bank");
      pick.btnRefresh->Click();
      std::vector<std::string> found;
      for (pick.Query->First(); !pick.Query->Eof(); pick.Query->Next())
        found.push_back(pick.Query->FieldByName("FULL_ACCOUNT").AsString());
      EXPECT_EQ(found, std::vector<std::string>{"1000"});
      pick.btnOK->Click();
    });
    // True stands for the From side of the range, so CODEFROM is the field that gets the account.
    f->FromToButtonClick(true);
    EXPECT_EQ(base::Trim(f->tblSel.FieldByName("CODEFROM").AsString()), "1000");
    // The change is dropped, so the row is empty again when the next case opens the same analysis.
    f->tblSel.Cancel();
    f->Free();
  }
}

TEST_F(GLAnalysisTest, ZeroRowsGoWhenAskedAndAnAnalysisTakesItsRowsAlong) {
  Gl("4000", 5, 0, EncodeDate(2007, 1, 10));
  Analysis("A4", "T");
  // There is no selection row, so all eight accounts are candidates and the zero-row setting alone
  // decides what remains.
  Column("A4", 1, "Sales", "Actual", "C", "C");
  auto* f = Open("A4");
  f->Generate();
  EXPECT_EQ(Cells(*f, "COL1"), std::vector<std::string>{"4000:5"});
  Exec("update GLANALYSIS set NONZERO = 'F'");
  // The update went past the form's dataset, so without a refresh Generate would still work with
  // the old setting.
  f->tblAnalysis.Refresh();
  f->Generate();
  EXPECT_EQ(f->memResults.RecordCount(), 8);
  // The delete is plain SQL on the parent table, so it is the database that must remove the column
  // rows.
  Exec("delete from GLANALYSIS where ANALYSISID = 'A4'");
  EXPECT_EQ(Number("select count(*) from GLANALCOLS"), 0);
}

TEST_F(GLAnalysisTest, TheResultGridSavesAndLoadsLayoutsByNameAndKeepsItsReportInTheReportsFolder) {
  Gl("4000", 5, 0, EncodeDate(2007, 1, 10));
  Analysis("A5");
  Column("A5", 1, "Sales", "Actual", "C", "C");
  auto* f = Open("A5");
  // An empty hook takes the place of showing the result grid, so Generate just fills the results
  // and the test can build the grid itself.
  f->OnShowGrid = [](TfrmGLAnalysis&) {};
  f->Generate();
  // The grid reads from the form f. As a local it is destroyed when the test body ends, before the
  // tear-down frees that form.
  ui::TOwned<TfrmGLAnalysisGrid> grid(ui::Create<TfrmGLAnalysisGrid>(nullptr, *f));
  ui::TGridColumn* sales = grid->dxDBGrid1->FindColumn("dxDBGrid1COL1");
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(sales->Caption(), "Sales");
  EXPECT_EQ(grid->TemplateName(), "ppA5");
  TModalScript modal;
  // Registered before the click, since saving opens this form as a modal one; the handler stores
  // the layout under a new name.
  modal.On<coreui::TfrmSaveAnalysisLayout>([](coreui::TfrmSaveAnalysisLayout& s) {
    s.rbCreateNew->SetChecked(true);
    s.edtLayoutName->UserType("wide");
    s.btnSave->Click();
  });
  // 211 is the width that gets saved. It is then changed to 40, so finding 211 again can come just
  // from the loaded layout.
  sales->SetWidth(211);
  grid->btnSaveLayout->Click();
  sales->SetWidth(40);
  modal.On<coreui::TfrmTemplates>([](coreui::TfrmTemplates& t) {
    // The name was typed as wide and is looked up as WIDE, as layout names are kept in capitals.
    ASSERT_TRUE(t.qryLayouts.Locate("ANALYSIS_NAME", base::Variant("WIDE")));
    t.grdLayouts->UserDblClick();
  });
  grid->btnLayoutList->Click();
  EXPECT_EQ(sales->Width(), 211);
  // A name that would leave the Reports folder names no template, and the report buttons say so.
  grid->AnalysisName = "../A5";
  EXPECT_EQ(grid->TemplateName(), "");
  // One message for each of the two buttons pressed below.
  dialogs_.Expect(TMsgDlgType::mtError, "cannot name a report in the Reports folder", ui::mrOk).Times(2);
  grid->btnEditReport->Click();
  grid->btnPrintReport->Click();
}

// A right click on a column's footer offers its summary kinds and the choice sets the footer.
TEST_F(GLAnalysisTest, TheResultGridsFooterSummaryIsChosenFromItsMenu) {
  Gl("4000", 5, 0, EncodeDate(2007, 1, 10));
  Gl("5000", 3, 0, EncodeDate(2007, 1, 10));
  // Zero rows are dropped, which leaves the amounts 5 and 3. With all eight accounts the count
  // would be 8, the average 1 and the minimum 0.
  Analysis("A7", "T");
  Column("A7", 1, "Sales", "Actual", "C", "C");
  auto* f = Open("A7");
  f->OnShowGrid = [](TfrmGLAnalysis&) {};
  f->Generate();
  ui::TOwned<TfrmGLAnalysisGrid> grid(ui::Create<TfrmGLAnalysisGrid>(nullptr, *f));
  grid->SetBounds(0, 0, 1600, 560);  // the amount column in view beside the account columns
  ui::TDBGrid& g = *grid->dxDBGrid1;
  ui::TGridColumn* sales = g.ColumnByFieldName("COL1");
  // The footer starts as a sum, before any choice: 5 + 3 = 8.
  EXPECT_EQ(g.FooterValue(sales).AsFloat(), 8.0);
  // The footer's place is asked for on each call and the click lands just inside it. A failed
  // ASSERT leaves this lambda alone, not the test. Closing the menu at the end makes the next
  // check of IsOpen prove a fresh opening.
  auto choose = [&](const char* caption) {
    const ui::TRect r = g.FooterRect(sales);
    g.UserMouseDown(ui::TMouseButton::mbRight, 0, r.Left + 2, r.Top + 2);
    ASSERT_TRUE(grid->pmSummary->IsOpen());
    ui::TMenuItem* item = grid->pmSummary->Items()->Find(caption);
    ASSERT_NE(item, nullptr);
    item->UserClick();
    grid->pmSummary->CloseUp();
  };
  // Sum comes last, after other kinds were set, so its 8 is a recalculated value and not the one
  // the grid started with.
  struct {
    const char* caption;
    ui::TSummaryKind kind;
    double footer;
  } cases[] = {{"Max", ui::TSummaryKind::skMax, 5}, {"Min", ui::TSummaryKind::skMin, 3},
               {"Count", ui::TSummaryKind::skCount, 2}, {"Average", ui::TSummaryKind::skAverage, 4},
               {"Sum", ui::TSummaryKind::skSum, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    choose(c.caption);
    EXPECT_EQ(sales->FooterKind, c.kind);
    EXPECT_EQ(g.FooterValue(sales).AsFloat(), c.footer);
  }
  choose("None");
  EXPECT_EQ(sales->FooterKind, ui::TSummaryKind::skNone);
  // Elsewhere in the grid nothing pops up.
  g.UserMouseDown(ui::TMouseButton::mbRight, 0, 5, g.HeaderHeight + 5);
  EXPECT_FALSE(grid->pmSummary->IsOpen());
}

}  // namespace
