// Payroll files of the six layouts read into one payroll journal: what a record gives, what refuses it, and
// that a file with any failing record writes nothing.
#include "areas/ledger/journal/payroll_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/data/ledger/ledger_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;

// Checks payroll reading at three levels: splitting fields and parsing amounts, importing whole
// files into BATCHTTL and BATCHDET, and running the import from its screen. These values are
// passed as the importer's Layout, so their order has to match its numbering. The fixture sets up
// an open period, a cut-off and accounts 6000 and 2100, which leaves the file's own text as the
// reason for a refusal.
enum { kEmployee, kEmployer, kDetailSingle, kDetailSplit, kSummarySingle, kSummarySplit };

class PayrollImport : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    today_ = base::TDateTime{core::GetServerDate().value};
    // The period reaches 30 days either side of today, and the cut-off set below starts on its
    // first day, so an import dated today is accepted.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
         "'2007', ?, ?)",
         {today_ - 30, today_ + 30});
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 30});
    for (const char* a : {"6000", "2100"})
      Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (?, 'Wages', 'Expenses')", {a});
  }
  // The regional formats are global. One test switches the decimal separator to a comma, which
  // would make later tests refuse "12.5" if it were not reset.
  void TearDown() override {
    core::RegionalFormats() = {};
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // The options have to be set before Run, which leaves its messages, error count and outcome in
  // the object; that is why the whole object is returned.
  TPayrollImport Import(int layout, const std::string& text, bool skipFirst = false) {
    TPayrollImport import;
    import.Layout = layout;
    import.SkipFirst = skipFirst;
    import.Date = today_;
    import.Description = "Payroll week 12";
    import.Run(text);
    return import;
  }
  // The journal's lines: "account debit credit check payee".
  std::string Lines() {
    // The casts fix two decimals and a missing check number or payee shows as "-", so 2100 with a
    // credit of 60 reads "2100 0.00 60.00 - -". Without any lines the result is compared as "".
    return Text("select list(R, '; ') from (select D.ACCT || ' ' || cast(D.DEBIT as numeric(12, 2)) || ' ' || "
                "cast(D.CREDIT as numeric(12, 2)) || ' ' || coalesce(D.CHECKNO, '-') || ' ' || coalesce(D.PAYEE, '-') "
                "R from BATCHDET D order by D.ID)");
  }
  base::TDateTime today_;
};

TEST_F(PayrollImport, EachLayoutTakesItsFieldsAndAnyFailingRecordWritesNothing) {
  // An empty outcome marks a file that must be refused. Signed amounts are split by sign:
  // "2100,-1500.00,," becomes debit 0.00 and credit 1500.00. Debits that differ from credits do
  // not refuse a file but leave the journal "Open", as with 100 against 60. An "x" fills a column
  // whose content does not matter to the layout.
  const struct {
    const char* name;
    int layout;
    bool skipFirst;
    const char* file;
    std::vector<std::string> messages;
    const char* outcome;
    const char* lines;   // the journal written, "" for none
    const char* status;  // of the journal written
  } cases[] = {
      {"detail single", kDetailSingle, false, "6000,1500.00,1001,Jane Smith\r\n2100,-1500.00,,\r\n", {},
       "Import successful.", "6000 1500.00 0.00 1001 Jane Smith; 2100 0.00 1500.00 - -", "Balanced"},
      {"thousands separator", kDetailSingle, false, "6000,\"$1,500.00\",1001,Jane Smith\n",
       {"[1] - Invalid data type in Amount field"}, "", "", ""},
      {"empty credit", kDetailSplit, false, "6000,100,,1001,Jane Smith\n",
       {"[1] - Invalid data type in Credit field"}, "", "", ""},
      {"a heading only", kSummarySingle, true, "Account,Amount\n", {}, "No data to import.", "", ""},
      {"unbalanced", kSummarySplit, false, "6000,$100,0\n2100,0,60\n", {}, "Import successful.",
       "6000 100.00 0.00 - -; 2100 0.00 60.00 - -", "Open"},
      {"employee payments import their first line", kEmployee, true, "x,1001,x,6000,Jane Smith,250.00,x\n", {},
       "Import successful.", "6000 250.00 0.00 1001 Jane Smith", "Open"},
      {"employer payments", kEmployer, false, "x,2100,-125,Employer tax,x,x,x\n", {}, "Import successful.",
       "2100 0.00 125.00 - Employer tax", "Open"},
      {"blank lines", kSummarySingle, false, "6000,10\n\n2100,-10\n\n", {"[2] - Blank line (skipped)"},
       "Import successful.", "6000 10.00 0.00 - -; 2100 0.00 10.00 - -", "Balanced"},
      {"accounts not in the chart", kSummarySingle, false, "9999,10\n6000,0\n",
       {"[1] - Invalid GL account: 9999.", "[2] - Debit and Credit of line are both 0 (account 6000)."}, "", "",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the previous journal is removed first, details before
    // header.
    Exec("delete from BATCHDET");
    Exec("delete from BATCHTTL");
    const TPayrollImport import = Import(c.layout, c.file, c.skipFirst);
    EXPECT_EQ(import.Messages, c.messages);
    const bool fails = std::string(c.outcome).empty();
    EXPECT_EQ(import.Succeeded, !fails);
    // A message is not necessarily an error: the skipped blank line is listed, yet the import
    // succeeds with a count of 0.
    EXPECT_EQ(import.ErrorCount, fails ? static_cast<int>(c.messages.size()) : 0);
    EXPECT_EQ(import.Outcome, c.outcome);
    EXPECT_EQ(Lines(), c.lines);
    // The heading-only file succeeds but creates no journal, so an empty status expects an empty
    // result here even without an error.
    EXPECT_EQ(Text("select STATUS || '/' || BATCHTYPE || '/' || DESCRIPT from BATCHTTL"),
              std::string(c.status).empty() ? "" : std::string(c.status) + "/PR/Payroll week 12");
  }
}

TEST_F(PayrollImport, AmountsAreReadInTheWorkstationsNumberFormat) {
  double v = 0;
  EXPECT_TRUE(ReadPayrollAmount(" $1500.25 ", v));
  EXPECT_DOUBLE_EQ(v, 1500.25);
  // Refuses empty text, a thousands separator, trailing letters and a currency sign with no number
  // after it.
  for (const char* bad : {"", "1,500.00", "12abc", "$"}) EXPECT_FALSE(ReadPayrollAmount(bad, v)) << bad;
  // With a comma as the decimal separator "-12,5" reads as -12.5, and the point in "12.5" is then
  // refused instead of being taken as a second notation.
  core::RegionalFormats().DecimalSeparator = ",";
  EXPECT_TRUE(ReadPayrollAmount("-12,5", v));
  EXPECT_DOUBLE_EQ(v, -12.5);
  EXPECT_FALSE(ReadPayrollAmount("12.5", v));
}

TEST_F(PayrollImport, FieldsFollowTheQuoteRule) {
  // Spaces around the bare field are trimmed, a comma inside quotes stays in its field, and a
  // doubled quote is dropped rather than kept, giving "de". The trailing comma makes an empty
  // fourth field, and the requested width of 5 adds the last one.
  EXPECT_EQ(SplitPayrollFields(" a ,\"b,c\",\"d\"\"e\",", 5), (std::vector<std::string>{"a", "b,c", "de", "", ""}));
  EXPECT_EQ(SplitPayrollFields("x,y"), (std::vector<std::string>{"x", "y"}));
}

class PayrollScreen : public PayrollImport {
 protected:
  // The screens close before their file is removed, and the base teardown runs last.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    std::filesystem::remove(file_);
    PayrollImport::TearDown();
  }
  std::string Write(const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the screen opens the path. Binary mode keeps the line ends exactly as written.
    std::ofstream(file_, std::ios::binary) << text;
    return file_;
  }
  std::string file_ = (std::filesystem::temp_directory_path() / "brul_payroll_import_test.csv").string();
};

TEST_F(PayrollScreen, TheErrorsPageListsTheLinesAndTheCount) {
  auto* s = ui::Create<TfrmPayroll>(&ui::Application());
  EXPECT_FALSE(s->chkSkipFirst->Enabled());  // the employee payments layout by default
  s->rbDetailSingle->SetChecked(true);
  EXPECT_TRUE(s->chkSkipFirst->Enabled());
  s->edtFile->SetText(Write("Account,Amount,Check,Name\n6000,abc,1,A\n9999,5,2,B\n"));
  s->chkSkipFirst->SetChecked(true);
  {
    testing_support::TScriptedDialogs dialogs;
    // The missing description is reported before any line of the file is, although both of its
    // records are bad.
    dialogs.Expect(ui::TMsgDlgType::mtError, "Description required.", ui::mrOk);
    s->btnUpdateClick();
  }
  s->edtDescription->SetText("  Week 12  ");
  s->btnUpdateClick();
  EXPECT_EQ(s->edtDescription->Text(), "Week 12");
  EXPECT_EQ(s->PageControl1->ActivePage(), s->tsErrors);
  // Numbering starts after the skipped heading, so [1] is the record for 6000. The messages are
  // followed by a rule and the total.
  EXPECT_EQ(s->errMemo->Lines(),
            (std::vector<std::string>{"[1] - Invalid data type in Amount field", "[2] - Invalid GL account: 9999.",
                                      "=========================", "2 errors found"}));
  EXPECT_EQ(Number("select count(*) from BATCHTTL"), 0);

  // The new file has no heading; leaving the box ticked would drop its first record and with it
  // the balance of 10 against 10.
  s->chkSkipFirst->SetChecked(false);
  s->edtFile->SetText(Write("6000,10,1,A\n2100,-10,,\n"));
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Import successful.", ui::mrOk);
    s->btnUpdateClick();
  }
  EXPECT_EQ(Text("select STATUS from BATCHTTL"), "Balanced");
  // A path that does not exist gives a dialog rather than entries on the errors page.
  s->edtFile->SetText(file_ + ".missing");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Invalid filename.", ui::mrOk);
    s->btnUpdateClick();
  }
}

}  // namespace
