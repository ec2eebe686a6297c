// The check run: numbering and posting of a run, its printed checks on the shipped layouts, and what stops it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "areas/purchasing/payables/check_report.h"
#include "areas/purchasing/payables/check_run.h"
#include "areas/purchasing/payables/check_run_post.h"
#include "areas/purchasing/payables/cheque_produce.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "areas/purchasing/payables/cheque_run3.h"
#include "areas/purchasing/tests/payables_fixture.h"
#include "core/data/modules/master_data_readers.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/preview.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_SHIPPED_REPORTS;

using namespace purchasing;

namespace {

// This copy is made during static initialisation, so the build's pointer has to be
// constant-initialised, or it might not be set yet when this line runs.
const std::string kShipped = BRUL_SHIPPED_REPORTS;

// Reads in binary mode so that line endings reach the comparison unchanged. A file that cannot be
// opened gives an empty string rather than an error, and it then shows up as a mismatch with the
// built text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// With nine lines to a stub, A (3 lines) and B (9) take one form each and C (10) takes two. C uses
// up 502 and 503, carries the last of them, and leaves 504 as the next free number.
TEST(CheckRunNumbers, EachSupplierTakesAFormPerStubOfLinesAndTheLastNumber) {
  std::vector<TCheckRunRow> rows;
  for (auto [supplier, count] : {std::pair{"A", 3}, std::pair{"B", 9}, std::pair{"C", 10}})
    for (int i = 0; i < count; ++i) rows.push_back({supplier, 10});
  // Rows are gathered by supplier into one line holding their count and sum, so B's nine rows of
  // 10 become 90. The flag says whether the run is one that prints and therefore gets numbers.
  std::vector<TCheckLine> lines = BuildCheckLines(rows, true, 500);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].Lines, 10);
  EXPECT_DOUBLE_EQ(lines[1].PayAmount, 90);
  // The lines are numbered in place, and the return value is the number that follows the last form
  // used, not the last check's own number.
  EXPECT_DOUBLE_EQ(NumberChecks(lines, 500, LinesPerStub(9)), 504);
  EXPECT_EQ((std::vector<double>{lines[0].CheckNo, lines[1].CheckNo, lines[2].CheckNo}),
            (std::vector<double>{500, 501, 503}));
  // A bank account with no line count set falls back to nine lines. A count that is set, such as
  // 18, is used as it is.
  EXPECT_EQ(LinesPerStub(0), 9);
  EXPECT_EQ(LinesPerStub(18), 18);
  // The number given is included: 500 and 501 are marked for posting, while 503 lies above it and
  // is not.
  PostThruCheckNo(lines, 501);
  EXPECT_EQ((std::vector<bool>{lines[0].Posted, lines[1].Posted, lines[2].Posted}),
            (std::vector<bool>{true, true, false}));
  // Outside "PRINT" no supplier gets a number.
  for (const TCheckLine& l : BuildCheckLines(rows, false, 500)) EXPECT_EQ(l.CheckNo, 0);
}

// The five layouts the program ships are the ones built here (BRUL_WRITE_CHECK_LAYOUTS names a folder to write
// them into again), and each names the pipeline the check run asks for.
TEST(CheckLayouts, TheShippedLayoutsAreTheBuiltOnes) {
  std::vector<std::string> names = StandardCheckLayouts();
  ASSERT_EQ(names.size(), 5u);
  for (const std::string& name : names) {
    // A fresh print object for each name keeps bands and fields of one layout from ending up in
    // the next one's text.
    TCheckPrint print;
    BuildCheckLayout(print.ppCheckPrint, name);
    const std::string built = print.ppCheckPrint.SaveToText();
    // With the variable set, the loop writes the layouts and skips every comparison below, so such
    // a run proves nothing about the shipped files. The folder has to exist already, because an
    // output stream creates no directories.
    if (const char* folder = std::getenv("BRUL_WRITE_CHECK_LAYOUTS")) {
      std::ofstream(std::string(folder) + "/" + name + ".rtm", std::ios::binary) << built;
      continue;
    }
    const std::string file = kShipped + "/" + name + ".rtm";
    EXPECT_EQ(ReadText(file), built) << name;
    EXPECT_TRUE(core::TextFileContains(file, "ppCheckLine")) << name;
    // The length of the name tells the layouts with a third detail band from the others.
    // ch-Stub-Check-Stub has 18 characters and must have ppDetailBand3; a name of 14 characters or
    // fewer must not.
    EXPECT_EQ(built.find("ppDetailBand3") != std::string::npos, name.size() > 14) << name;
  }
}

// Sets up a run of 22 work rows for user ANN under session 77, along with the layouts and bank
// settings the check screens read. The figures asserted in the tests below follow from these rows,
// so a changed count or amount here moves nearly all of them.
class CheckRunTest : public purch_test::PayablesTest {
 protected:
  void SetUp() override {
    PayablesTest::SetUp();
    // The print settings are shared by the whole process, and the register test switches
    // ShowPreview on. Resetting them here keeps that from reaching the next test.
    coreui::ReportPrintSettings() = {};
    // The check run looks for its layout by name in the Reports directory, so the shipped files
    // are copied there before a screen opens.
    std::filesystem::create_directories(folder_.Path("Reports"));
    for (const std::string& name : StandardCheckLayouts())
      std::filesystem::copy_file(kShipped + "/" + name + ".rtm", folder_.Path("Reports/" + name + ".rtm"));
    AddSupplier("Cobalt");
    // Without a where clause this reaches Acme and Beta from the base fixture as well as Cobalt,
    // so it has to come after the last supplier is added.
    Exec("update SUPPLIER set TRADINGNAME = SUPPNAME || ' Ltd', SUPPADD1 = '1 Main St'");
    // The numbering starts from these values: 500 as first number and nine lines to a stub give
    // 500, 501 and 503, with 504 next.
    Exec("update BANKACCS set CHEQUENO = 500, LINESOFPAPER = 9, CHEQUERTM = 'ch-Stub-Check-Stub', CURRENCY_WORD = "
         "'Dollars', BACC_CURSYMBOL = '$' where BANKCODE = 'CHQ'");
    Exec("insert into PAYTYPES (PTYPE, DESCRIP, METHOD) values ('EFT', 'Transfer', 'MANUAL')");
    // Acme 3 invoices, Beta 9, Cobalt 10, each of 10.00 with a discount of 1.00 taken.
    double no = 1;
    // The invoice number runs on across the suppliers: Acme has 1 to 3, Beta 4 to 12 and Cobalt 13
    // to 22. Tests rely on this when they look at invoice 12 as Beta's last and 13 as Cobalt's
    // first.
    for (auto [supplier, count] : {std::pair{"Acme", 3}, std::pair{"Beta", 9}, std::pair{"Cobalt", 10}})
      for (int i = 0; i < count; ++i, ++no) {
        // The invoice is for 11, of which the work row below pays 10 and takes 1 as discount. Work
        // rows are keyed 1000 plus the invoice number, so they run from 1001 to 1022.
        AddInvoice(no, supplier, 11);
        Exec("insert into EXPENSEPAID_TEMP (EXPENSENO, EXPENSEHEADNO, USERNAME, SESSIONID, SUPPLIER, SINVOICENO, "
             "ORDDATE, DUEDATE, PDDATE, BANKCODE, PAYTYPE, REMAINAMT, SELECTAMT, PDISCOUNT, DISCOUNTDUE, NETT, TAX, "
             "TOTAL, EXPT_PAY_METHOD) values (?, ?, 'ANN', 77, ?, ?, '2024-01-01', '2024-01-31', ?, 'CHQ', 'CHEQUE', 11, "
             "11, 1, 1, 10, 0, 10, 'PRINT')",
             {1000 + no, no, std::string(supplier), "INV" + std::to_string(static_cast<int>(no)), base::Date()});
      }
  }
  void Preview(const std::string& method) {
    // The session number must be the 77 stored on the work rows, or the preview would find no
    // payments. The screens open inside this call, so their handlers must be registered
    // beforehand.
    TfrmChequeProduce::ShowPreviewPayments("CHQ", method, method == "PRINT" ? "CHEQUE" : "EFT", 77, base::Date());
  }
  coreui_tests::TProgramFolder folder_;
  testing_support::TModalScript modal_;
};

// Each handler presses the button that opens the next screen, so the four screens run nested
// inside the one Preview call: payments, first check number, printing, posting. The database is
// looked at only after all of them have returned.
TEST_F(CheckRunTest, APrintedRunNumbersItsChecksAndPostsThroughTheNumberGiven) {
  std::vector<std::vector<std::string>> printed;  // the pages of each check, as texts
  modal_.On<TfrmChequeProduce>([&](TfrmChequeProduce& p) {
    EXPECT_EQ(p.memPayments.RecordCount(), 22);
    EXPECT_EQ(p.btnPrintChecks->Caption(), "&Print Checks");
    p.btnPrintChecksClick();
  });
  modal_.On<TfrmCheckRun>([&](TfrmCheckRun& c) {
    EXPECT_EQ(c.edtStartNo->Text(), "500");
    EXPECT_TRUE(c.ckUpdateNext->Checked());
    c.btnOKClick();
  });
  modal_.On<TfrmChequeRun2>([&](TfrmChequeRun2& r) {
    EXPECT_EQ(r.Caption(), "Print Checks");
    std::vector<TCheckLine> lines = r.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].CheckNo, 503);
    EXPECT_EQ(r.Run.NextCheckNo, 504);
    r.ckPrintPreview->SetChecked(true);
    // Called for each check as it is printed. The preview exists because the box above was ticked,
    // and its pages have to be made before their texts can be read. One entry is kept per page, so
    // three checks give four entries.
    r.OnCheckPrinted = [&](rpt::TppReport& report) {
      ASSERT_NE(report.Preview(), nullptr);
      report.Preview()->MakeAllPages();
      for (const rpt::TppPage& page : report.Preview()->Pages()) {
        std::string all;
        for (const std::string& t : page.Texts()) all += t + "|";
        printed.push_back({report.Preview()->Pages().size() == 1 ? "single" : "multi", all});
      }
    };
    EXPECT_TRUE(r.btnPrintChecksClick());
  });
  modal_.On<TfrmChequeRun3>([&](TfrmChequeRun3& post) {
    EXPECT_EQ(post.Caption(), "Post Checks");
    // Changing the number marks the lines anew: Acme's 500 and Beta's 501 stay in, and Cobalt's
    // 503 drops out.
    post.edtPostThru->SetText("501");
    std::vector<TCheckLine> lines = post.Lines();
    EXPECT_EQ((std::vector<bool>{lines[0].Posted, lines[1].Posted, lines[2].Posted}),
              (std::vector<bool>{true, true, false}));
    // The message appears during the click, so it must be expected before the click. The same
    // holds for the other scripted dialogs.
    dialogs_.ExpectShowMessage("Checks posted successfully");
    post.btnPostChecksClick();
  });
  Preview("PRINT");
  // Cobalt's ten lines take two forms: the first void, the second the check with its amount in words.
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_NE(printed[0][1].find("Thirty And No/100 Dollars"), std::string::npos) << printed[0][1];
  EXPECT_NE(printed[2][1].find("***Void Cheque***|"), std::string::npos) << printed[2][1];
  EXPECT_EQ(printed[2][1].find("Dollars|"), std::string::npos) << printed[2][1];
  EXPECT_NE(printed[3][1].find("One Hundred And No/100 Dollars"), std::string::npos) << printed[3][1];
  EXPECT_EQ(printed[3][1].find("***Void Cheque***"), std::string::npos);
  EXPECT_NE(printed[3][1].find("$100.00"), std::string::npos) << printed[3][1];

  // Acme's 3 and Beta's 9 invoices are posted, and the two groups checked next are one for each
  // posted check.
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID"), 12);
  EXPECT_EQ(Count("select count(distinct EGROUP) from EXPENSEPAID"), 2);
  EXPECT_EQ(Value("select list(distinct CHECKNO) from EXPENSEPAID"), "500,501");
  EXPECT_EQ(Value("select PAID || '/' || CHECKNO || '/' || EXPP_PAY_METHOD || '/' || TOTAL from EXPENSEPAID where "
                  "EXPENSEHEADNO = 1"),
            "T/500/PRINT/10.00000000000000");
  // The invoice counts as paid by 11, made up of the 10 on the check and the discount of 1.
  EXPECT_EQ(Value("select AMOUNTPAID || '/' || FINALPAID || '/' || PDISCOUNT from EXPENSEHEAD where EXPENSENO = 12"),
            "11.00000000000000/10.00000000000000/1.000000000000000");
  EXPECT_EQ(Value("select AMOUNTPAID from EXPENSEHEAD where EXPENSENO = 13"), "0");
  // Posting clears the whole run, including Cobalt's ten rows that were not posted.
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP"), 0);
  // The next number also passes the forms printed for Cobalt, although its check was left out of
  // the posting.
  EXPECT_EQ(Value("select CHEQUENO from BANKACCS where BANKCODE = 'CHQ'"), "504");
}

TEST_F(CheckRunTest, AManualRunPrintsNothingAndLeavesTheNextCheckNumber) {
  // A missing layout would stop a printed run; here it shows that a manual one does not ask for
  // it.
  Exec("update BANKACCS set CHEQUERTM = null where BANKCODE = 'CHQ'");
  modal_.On<TfrmChequeProduce>([&](TfrmChequeProduce& p) {
    EXPECT_EQ(p.btnPrintChecks->Caption(), "Pay");
    // A struck invoice leaves the run at once.
    ASSERT_TRUE(p.memPayments.Locate("EXPENSENO", 1001.0));
    // The row is removed from both the work table and the grid's data, so the two counts fall
    // together from 22 to 21.
    p.DoNotPayCurrent();
    EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP"), 21);
    EXPECT_EQ(p.memPayments.RecordCount(), 21);
    p.btnPrintChecksClick();
  });
  modal_.On<TfrmChequeRun2>([&](TfrmChequeRun2& r) {
    EXPECT_EQ(r.Caption(), "Process Payments");
    EXPECT_FALSE(r.ckPrintPreview->Enabled());
    for (const TCheckLine& l : r.Lines()) EXPECT_EQ(l.CheckNo, 0);
    r.Run.UpdateCounter = true;  // even so, a run that prints no checks leaves the number alone
    EXPECT_TRUE(r.btnPrintChecksClick());
  });
  modal_.On<TfrmChequeRun3>([&](TfrmChequeRun3& post) {
    EXPECT_EQ(post.Caption(), "Post Payments");
    // With no check numbers there is nothing to post through, so the remaining 21 payments are
    // posted as a whole, all with check number 0.
    EXPECT_FALSE(post.edtPostThru->Visible());
    dialogs_.ExpectShowMessage("Payments posted successfully");
    post.btnPostChecksClick();
  });
  Preview("MANUAL");
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID"), 21);
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID where EXPENSEHEADNO = 1"), 0);
  EXPECT_EQ(Value("select list(distinct CHECKNO) from EXPENSEPAID"), "0");
  EXPECT_EQ(Value("select CHEQUENO from BANKACCS where BANKCODE = 'CHQ'"), "500");
}

TEST_F(CheckRunTest, ALayoutThatWillNotPrintStopsTheChecks) {
  // This layout exists but lacks the ppCheckLine that the shipped ones are checked for, so it gets
  // past the test for a missing file and reaches the last refusal.
  std::ofstream(folder_.Path("Reports/old.rtm")) << "object ppReport1: TppReport\nend\n";
  // The cases go from no name, through a name with no file, to a name with a folder part, which is
  // refused as if the file were missing, and at last a file that is found but does not suit.
  struct Case {
    const char* layout;
    const char* message;
  } cases[] = {
      {"", "You need to assign a Check Style file name to this Bank Account through the Banking Setup menu"},
      {"missing", "Check print file name does not exist in Reports directory"},
      {"../Reports/ch-Check-Stub", "Check print file name does not exist in Reports directory"},
      {"old", "The Check style file name(old) that is specified for this bank account will not work with the "
              "Accounts Payable changes introduced in build 101. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Exec("update BANKACCS set CHEQUERTM = ? where BANKCODE = 'CHQ'", {std::string(c.layout)});
    // The run is filled in by hand, without the preview and number screens, so that printing alone
    // is tested.
    TCheckRunValues run;
    run.BankCode = "CHQ";
    run.Method = "PRINT";
    run.SessionNo = 77;
    run.FirstCheckNo = 500;
    auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmChequeRun2>();
    form->Setup(run);
    // The unsuitable layout is reported in an information dialog, the other cases in a plain
    // message, so the expectation depends on the case.
    if (std::string(c.layout) == "old")
      dialogs_.Expect(ui::TMsgDlgType::mtInformation, c.message, ui::mrOk);
    else
      dialogs_.ExpectShowMessage(c.message);
    EXPECT_FALSE(form->btnPrintChecksClick());
    // The form is let go and the message queue is run before the next pass, so that each case
    // starts on a new single instance.
    form->Release();
    ui::Application().ProcessMessages();
  }
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID"), 0);
}

TEST_F(CheckRunTest, AFailedPostingRollsBackAndClosingAsksAgain) {
  // A payment that already holds the number of one of Cobalt's work rows.
  Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID) values (1022, 999, 'T')");
  TCheckRunValues run;
  run.BankCode = "CHQ";
  run.Method = "PRINT";
  run.SessionNo = 77;
  // The counter is asked to move to 504 so that the 500 found at the end shows that the rollback
  // covers the bank account too.
  run.UpdateCounter = true;
  run.NextCheckNo = 504;
  // All three lines are marked for posting. Cobalt has to be among them, since the clash is on
  // work row 1022, the last of its ten.
  std::vector<TCheckLine> lines = {{500, "Acme", 30, true, 3}, {501, "Beta", 90, true, 9}, {503, "Cobalt", 100, true, 10}};
  modal_.On<TfrmChequeRun3>([&](TfrmChequeRun3& post) {
    dialogs_.Expect(ui::TMsgDlgType::mtError, "An unexpected error caused posting of the check run to fail.\r\n",
                    ui::mrOk);
    EXPECT_FALSE(post.PostCheckRun());
    EXPECT_FALSE(post.Posted);
    // Closing asks because Posted is still false. Answering no lets the screen go without another
    // attempt.
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Checks have not been posted.  Do you wish to post these checks?",
                    ui::mrNo);
    post.Close();
  });
  TfrmChequeRun3::ShowPostChecks(run, lines);
  // The one payment left is the row inserted above. Acme's and Beta's have gone with the failed
  // posting, and all 22 work rows are still there for another try.
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID"), 1);
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP"), 22);
  EXPECT_EQ(Value("select sum(AMOUNTPAID) from EXPENSEHEAD"), "0");
  EXPECT_EQ(Value("select CHEQUENO from BANKACCS where BANKCODE = 'CHQ'"), "500");
  // A transaction already open is refused and left alone.
  Company().StartTransaction();
  // The posting needs a transaction of its own. The one opened here must still be open after the
  // refusal, and it is the test that ends it.
  EXPECT_THROW(PostCheckRunData(run, lines), core::EVyxError);
  EXPECT_TRUE(Company().InTransaction());
  Company().Rollback();
}

TEST_F(CheckRunTest, TheRegisterPrintsTheRunByVendor) {
  // Without this setting the report would have no preview to read, and the assertion below would
  // stop the test.
  coreui::ReportPrintSettings().ShowPreview = true;
  TCheckRegister report;
  report.Print(77, "CHQ");
  ASSERT_NE(report.ppCheckRegister.Preview(), nullptr);
  report.ppCheckRegister.Preview()->MakeAllPages();
  std::string all;
  for (const rpt::TppPage& page : report.ppCheckRegister.Preview()->Pages())
    for (const std::string& t : page.Texts()) all += t + "|";
  EXPECT_NE(all.find("CHQ|"), std::string::npos) << all;
  EXPECT_NE(all.find("Cobalt|"), std::string::npos);
  EXPECT_NE(all.find("$100.00|"), std::string::npos) << all;  // Cobalt's total
  EXPECT_NE(all.find("$220.00|"), std::string::npos) << all;  // the run's
}

}  // namespace
