// Printing an invoice from the order form: the lines and title the layout gets, and what only a first print
// (never a preview) writes: the automatic zero payment, the card payment offer and the order's status.
#include "areas/receivables/invoice_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ar_fixture.h"
#include "core/data/modules/error_box.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmInvoicePrint;
using ui::TMsgDlgType;
using Pages = std::vector<std::vector<std::string>>;

// The search looks inside one text at a time, so a label and a value that the layout prints as two
// texts cannot be found as one string.
bool PageHas(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}
// No pages at all also gives false, so a test that expects a text to be absent should first check
// that pages were made.
bool AnyPageHas(const Pages& pages, const std::string& part) {
  return std::any_of(pages.begin(), pages.end(), [&](const auto& p) { return PageHas(p, part); });
}

// Sets up one job, J1 of customer ACME, with one invoice, INV1, whose amount is zero although its
// line NUT has a price. Tests bend this data with SQL and then either go through Print, which uses
// the job print services, or drive a TfrmInvoicePrint of their own, often through Reprint.
class InvoicePrintTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    // The settings are one shared object, so they are reset for each test. Otherwise the
    // ArchiveReports or ShowPreview value set by one test would still hold in the next.
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;  // "Screen": the output stays in the program
    Exec("insert into CURCODES (CURCODE, DEFAULTCUR) values ('USD', 'Y')");
    // The row is added only if the table is empty. The update that follows has no where clause and
    // would change nothing without a row.
    if (Number("select count(*) from SETUP") == 0) Exec("insert into SETUP (SETUP_ID) values (1)");
    Exec("update SETUP set INVONAME = 'Tax Invoice', CREDNAME = 'Credit Note', PRINTZO = 'F', REMIT = 'F'");
    if (Number("select count(*) from GLSETUP") == 0) Exec("insert into GLSETUP (GLSETUP_ID) values (1)");
    Exec("update GLSETUP set LEDGERTYPE = 'G'");
    // This follows each change of GLSETUP in these tests, so that ledger settings read earlier do
    // not outlive the new LEDGERTYPE.
    core::FreeLedgerSettings();
    // These two values come back as BANKCODE and PTYPE of the automatic zero payment.
    Exec("update SYSTEMDEF set CUSTBANKACC = 'BANK', CUSTPAYTYPE = 'CHQ'");
    Exec("insert into JOBS (JOBNO, CUSTNAME, JOBSTATS) values ('J1', 'ACME', 'OPEN')");
    // REFNO 1 is the key that payments point to. The amount of 0 makes this a zero invoice, so a
    // test that wants no automatic payment has to set another amount first.
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE) "
         "values (1, 'J1', 1, '', 'INV1', 'ACME', 'Printed', 0, 0, 0, current_date)");
    // BOLT has no price on purpose: with PRINTZO at 'F' it must stay off the invoice, and with 'T'
    // it must appear.
    AddLine(1, "BOLT", 0);
    AddLine(2, "NUT", 12.5);
    // Should the invoice detail form open during a print, it is cancelled at once, so no test
    // waits for a user.
    modal_.OnClass("TfrmInvoiceDetail", [](ui::TForm& d) { d.SetModalResult(ui::mrCancel); });
  }
  // The id is also the SORTNO, so lines print in the order of their ids. The quantity is 1, which
  // lets one price serve as both unit and extended price, in home and in foreign currency. JOBNO
  // and SERNO tie the line to the invoice, and SUBNO is left unset.
  void AddLine(double id, const std::string& ref, double extPrice) {
    Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, REFID, QTY, UNITPRCE, EXTPRICE, FXUNITPRCE, FXEXTPRICE, "
         "SORTNO) values (?, 'J1', 1, ?, 1, ?, ?, ?, ?, ?)",
         {id, ref, extPrice, extPrice, extPrice, extPrice, id});
  }
  // Prints invoice INV1 as the order form's invoice button does.
  void Print(bool preview, bool firstPrint) {
    // The call goes through the job print services and not straight to the form, so a test has to
    // run InstallInvoicePrint before it uses this helper.
    coreui::JobPrintServices().ShowInvoicePrint(false, "J1", false, firstPrint, "INV1", "frmjobs", false, preview);
  }
  // Reprints an invoice of J1 (INV1 unless told) from the customer history on `form` and returns the texts of each
  // page of its preview.
  Pages Reprint(TfrmInvoicePrint& form, const std::string& invoiceNo = "INV1", double serNo = 0) {
    // The form belongs to the caller and stays open to inspection after the print. A serNo of 0
    // names no particular row.
    form.Print(false, "J1", false, false, false, "frmCustHis", invoiceNo, false, serNo);
    Pages pages;
    rpt::TppReport& report = form.Layout();
    // Without a preview there are no pages to read, and the result is empty.
    if (report.Preview() == nullptr) return pages;
    // All pages are made before they are read, so that the last page, with the totals, is in the
    // list too.
    report.Preview()->MakeAllPages();
    for (const rpt::TppPage& p : report.Preview()->Pages()) pages.push_back(p.Texts());
    return pages;
  }
  coreui_tests::TProgramFolder folder_;
  // A member and not a local of SetUp, so that the answer for the detail form lasts as long as the
  // test.
  testing_support::TModalScript modal_;
};

// A first print of the untouched fixture invoice takes the whole path: the PAYMASTER row, the
// PAYMENT row that links it to the invoice, and then the question about the order's status.
TEST_F(InvoicePrintTest, TheFirstPrintOfAZeroInvoiceWritesOneZeroPayment) {
  receivables::InstallInvoicePrint();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Job No. J1 has been fully invoiced.", ui::mrNo);
  Print(false, true);
  EXPECT_EQ(Number("select count(*) from PAYMASTER where AMOUNT = 0 and AUTOGEN_ZERO_INVC = 'T' and PAYREF = "
                   "'Auto-Generated' and BANKCODE = 'BANK' and PTYPE = 'CHQ' and CUSTOMER = 'ACME'"),
            1);
  // The join proves that the two rows share a PAYMASTNO, and REFNO 1 that the payment is for INV1.
  // A count of exactly 1 would also catch a payment written twice.
  EXPECT_EQ(Number("select count(*) from PAYMENT P join PAYMASTER M on M.PAYMASTNO = P.PAYMASTNO where P.REFNO = 1 "
                   "and P.AMOUNT = 0 and P.AUTOGEN_ZERO_INVC = 'T' and P.POSTED = 'T' and P.JOBNO = 'J1' and "
                   "P.DESCRIPT = 'Auto-Generated Payment'"),
            1);
  // Answering No to the question does not leave the job OPEN: it becomes FINISHED, while Yes makes
  // it CLOSED.
  EXPECT_EQ(Text("select JOBSTATS from JOBS where JOBNO = 'J1'"), "FINISHED");
}

// The invoice is the same zero one as in the test above, and only the ledger settings differ. The
// missing payment is therefore due to them, while the status question is still asked and its
// answer still carried out.
TEST_F(InvoicePrintTest, OutsideTheProgramsReceivablesNoZeroPaymentIsWritten) {
  Exec("update GLSETUP set LEDGERTYPE = 'M', ML_AR_OPTION = 'F'");
  core::FreeLedgerSettings();
  receivables::InstallInvoicePrint();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "has been fully invoiced", ui::mrYes);
  Print(false, true);
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0);
  EXPECT_EQ(Number("select count(*) from PAYMENT"), 0);
  EXPECT_EQ(Text("select JOBSTATS from JOBS where JOBNO = 'J1'"), "CLOSED");
}

// The print is asked for as a first print and as a preview at once, so the preview flag has to win
// over everything a first print writes.
TEST_F(InvoicePrintTest, APreviewWritesAndChangesNothing) {
  receivables::InstallInvoicePrint();
  // Archiving is switched on so that the empty archive file name at the end means something: a
  // preview is not archived even when reports are.
  coreui::ReportPrintSettings().ArchiveReports = true;
  Print(true, true);
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0);
  EXPECT_EQ(Text("select JOBSTATS from JOBS where JOBNO = 'J1'"), "OPEN");
  EXPECT_TRUE(coreui::LastArchiveFile().empty());
}

// Compares the form's preview flag with an ordinary print while the settings send output to the
// printer, and counts the spooled files to see where each one went.
TEST_F(InvoicePrintTest, ThePreviewLinkShowsTheInvoiceOnTheScreenWhenPrintsGoToThePrinter) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const std::filesystem::path spool =
      std::filesystem::temp_directory_path() / ("brul-invoice-spool-" + std::to_string(getpid()));
  // A folder left by an earlier process with the same id would spoil the count of files.
  std::filesystem::remove_all(spool);
  setenv("BRUL_SPOOL_DIR", spool.c_str(), 1);
  coreui::ReportPrintSettings().ShowPreview = false;  // prints go to the printer
  // The folder need not exist until something is spooled, and a missing one counts as 0 files.
  const auto spooled = [&spool] {
    int files = 0;
    if (std::filesystem::exists(spool))
      for (const auto& entry : std::filesystem::directory_iterator(spool)) files += entry.is_regular_file();
    return files;
  };
  // The order of the cases matters, since files stay in the folder between them: the preview must
  // leave 0, and the print after it then brings the count to 1.
  struct {
    bool preview;
    const char* device;
    bool onScreen;
    int spooled;
  } cases[] = {{true, "Screen", true, 0}, {false, "Printer", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    TfrmInvoicePrint form;
    form.Print(false, "J1", false, c.preview, false, "frmjobs", "INV1", false);
    EXPECT_EQ(form.Layout().DeviceType, c.device);
    EXPECT_EQ(form.Layout().Preview() != nullptr, c.onScreen);
    EXPECT_EQ(spooled(), c.spooled);
  }
  // The variable belongs to the whole process, so it is removed before other tests print.
  unsetenv("BRUL_SPOOL_DIR");
  std::filesystem::remove_all(spool);
}

// The sign of the invoice's amount decides the title. The card terms are there on purpose: on an
// invoice above zero they would bring up the payment question, and here they must not.
TEST_F(InvoicePrintTest, ACreditPrintsUnderTheCreditTitleWithoutACardOffer) {
  Exec("insert into CUSTTERMS (TERMID, DESCRIPT, CTERMS_CCARD) values (908, 'CARD', 'T')");
  Exec("update INVOICE set AMOUNT = -12.5, FXAMOUNT = -12.5, TERMSDESC = 'CARD'");
  TfrmInvoicePrint form;
  ASSERT_TRUE(form.OpenInvoice("J1", "INV1"));
  EXPECT_EQ(form.Title(), "Credit Note");
  EXPECT_EQ(form.qryJobHeader.FieldByName("CURCODE").AsString(), "");  // the order has no currency
  // An order without a currency gives an inverse rate of 0, and opening the invoice still
  // succeeds.
  EXPECT_EQ(form.qryJobHeader.FieldByName("CURRATE_INVERSE").AsFloat(), 0);
  Exec("update INVOICE set AMOUNT = 12.5");
  // The open query still holds the old row, so it is closed and opened again before Title can see
  // the new amount.
  form.qryInvoice.Close();
  form.qryInvoice.Open();
  EXPECT_EQ(form.Title(), "Tax Invoice");

  // The whole first print of the credit: no card question, only the order's status one.
  Exec("update INVOICE set AMOUNT = -12.5");
  // From here the print runs through the services with a form of its own, no longer the one opened
  // above.
  receivables::InstallInvoicePrint();
  testing_support::TScriptedDialogs dialogs;
  // No is the answer to the status question. The credit has already taken its title from CREDNAME,
  // so this half is about the dialogs alone.
  dialogs.Expect(TMsgDlgType::mtConfirmation, "has been fully invoiced", ui::mrNo);
  Print(false, true);
  EXPECT_FALSE(dialogs.WasShown("Credit Card payment terms"));
}

// The class group 'Sales Orders' changes the wording from "Job No." to "Sales Order No.". An
// amount of 5 keeps the automatic zero payment out of these prints.
TEST_F(InvoicePrintTest, AFullyInvoicedSalesOrderIsClosedOrFinishedAsTheUserSays) {
  Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
  Exec("update JOBS set JOBTYPE = 'SO'");
  Exec("update INVOICE set AMOUNT = 5");
  receivables::InstallInvoicePrint();
  // OPEN and INVOICED orders lead to the question, where Yes gives CLOSED and No gives FINISHED.
  // An order already FINISHED or CLOSED is not asked about and keeps its status.
  struct Case {
    const char* before;
    ui::TModalResult answer;  // mrNone: not asked
    const char* after;
  } cases[] = {{"OPEN", ui::mrYes, "CLOSED"}, {"INVOICED", ui::mrNo, "FINISHED"}, {"FINISHED", ui::mrNone, "FINISHED"},
               {"CLOSED", ui::mrNone, "CLOSED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // The status is set anew for each case, because the print before it has changed the same job.
    Exec("update JOBS set JOBSTATS = ?", {std::string(c.before)});
    // Each case has its own script, so an expected dialog cannot be carried over into the next
    // one.
    testing_support::TScriptedDialogs dialogs;
    if (c.answer != ui::mrNone)
      dialogs.Expect(TMsgDlgType::mtConfirmation,
                     "Sales Order No. J1 has been fully invoiced. \r\rWould you like to close this Sales Order now? "
                     "(if not, its status will be set to FINISHED)",
                     c.answer);
    Print(false, true);
    EXPECT_EQ(Text("select JOBSTATS from JOBS where JOBNO = 'J1'"), c.after);
  }
}

// Two questions are scripted here, the card payment and then the order's status. Both are answered
// No, so neither a payment nor a closed job results.
TEST_F(InvoicePrintTest, AFirstPrintWithCardTermsOffersToRecordThePayment) {
  Exec("insert into CUSTTERMS (TERMID, DESCRIPT, CTERMS_CCARD) values (909, 'CARD', 'T')");
  Exec("update INVOICE set AMOUNT = 12.5, TERMSDESC = 'CARD'");
  receivables::InstallInvoicePrint();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation,
                 "The invoice you just created has Credit Card payment terms.\rWould you like to record payment for "
                 "this invoice now?",
                 ui::mrNo);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "has been fully invoiced", ui::mrNo);
  Print(false, true);
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0);  // not a zero invoice
}

// The invoice number contains "../", which would lead out of the attachment folder if it were used
// unchanged in a file name. The test follows the PDF to its folder and checks that the e-mail
// program is then asked for.
TEST_F(InvoicePrintTest, AnEmailedInvoiceIsWrittenIntoANewAttachmentFolder) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("brul-mail-" + std::to_string(getpid()));
  const char* previous = std::getenv("XDG_DATA_HOME");
  // The value is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string kept = previous ? previous : "";
  // Attachments go below the user's data folder, so it is pointed at a temporary one and the real
  // one stays untouched.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  Exec("update SETUP set DEFAULTINV = 'T', DFDOCTYP = 3");
  Exec("update INVOICE set INVUNINO = '../INV1'");
  Exec("update JOBS set EMAIL = 'buyer@acme.example'");
  receivables::InstallInvoicePrint();
  std::vector<std::string> errors;
  // The handler collects the messages in place of a box. It refers to the local list of errors, so
  // the previous handler must be back before this test ends.
  core::TErrorBoxHandler previousBox =
      core::SetErrorBoxHandler([&errors](const std::string& message) { errors.push_back(message); });
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("Yes for Email", ui::mrYes);
    // Called directly because Print always passes false for the third argument, which asks for the
    // e-mail here. This is neither a first print nor a preview.
    coreui::JobPrintServices().ShowInvoicePrint(false, "J1", true, false, "../INV1", "frmjobs", false, false);
  }
  core::SetErrorBoxHandler(previousBox);
  // The e-mail program is asked for, and is not in the test's program folder.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("brulmail"), std::string::npos) << errors[0];
  std::vector<std::string> files;
  // Each file is listed with the name of the folder two levels up. "in EmailAttach" therefore
  // means that the file lies in a folder of its own directly below EmailAttach, and a file written
  // elsewhere under it would show another name.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "brul" / "EmailAttach"))
    if (entry.is_regular_file()) files.push_back(entry.path().filename().string() + " in " +
                                                 entry.path().parent_path().parent_path().filename().string());
  // The slash of the number is gone from the name, so the whole number stays part of one file
  // name. The exact comparison also rules out a second file.
  EXPECT_EQ(files, std::vector<std::string>{"Invoice_._INV1.PDF in EmailAttach"});
  EXPECT_TRUE(coreui::LastArchiveFile().empty());
  std::filesystem::remove_all(data);
  // A variable that was not set before is removed again, since setting it to an empty text would
  // not be the same.
  if (previous) setenv("XDG_DATA_HOME", kept.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// No program code runs between the inserts and the first check, so the rows of INVDETLTAX come
// from the database itself.
TEST_F(InvoicePrintTest, EachLinesTaxIsSharedOverTheTaxAuthorities) {
  Exec("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER, POD) values "
       "(1, 'GST', 'STATE', 2, 2, 1, 'T')");
  Exec("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER, POD) values "
       "(2, 'GST', 'CITY', 1, 1, 2, 'T')");
  // INFO has a rate of 0 and comes last in LINORDER. The rounding rest must therefore go to CITY,
  // the last authority with a rate, and not to this one.
  Exec("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER, POD) values "
       "(3, 'GST', 'INFO', 0, 0, 3, 'F')");
  // Both lines carry a tax of 1 and a foreign tax of 2 at rates 2 and 1. STATE gets 2/3, which is
  // 0.67 and 1.33, and CITY the remaining 0.33 and 0.67, so the shares add up to the line's tax
  // exactly.
  for (double id : {10.0, 11.0})
    Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, REFID, TAXACTC, TAX, FXTAX, EXTPRICE) values "
         "(?, 'J1', 1, '', 'TAXED', 'GST', 1, 2, 10)",
         {id});
  // Two thirds of 1 rounded, the last authority the rest; the rest of a 0 rate stays 0.
  EXPECT_EQ(Text("select list(TAXAUTH || ':' || cast(TAXAUTHTAX as numeric(18,2)) || ':' || "
                 "cast(TAXAUTHFXTAX as numeric(18,2)) || ':' || POD, ',') from (select * from INVDETLTAX where "
                 "ITEMHUNO = 10 order by INVDETLTAX_ID)"),
            "STATE:0.67:1.33:T,CITY:0.33:0.67:T,INFO:0.00:0.00:F");
  TfrmInvoicePrint form;
  ASSERT_TRUE(form.OpenInvoice("J1", "INV1"));
  std::string taxes;
  // The query adds up the home currency shares of both lines for each authority: 2 x 0.33 is 0.66
  // and 2 x 0.67 is 1.34. The rounded shares are summed, so STATE is not 1.33. INFO has no row
  // here.
  for (form.qryTax.First(); !form.qryTax.Eof(); form.qryTax.Next())
    taxes += form.qryTax.FieldByName("TAXAUTH").AsString() + ":" + form.qryTax.FieldByName("ATAX").AsString() + ",";
  EXPECT_EQ(taxes, "CITY:0.66,STATE:1.34,");
  Exec("delete from INVDETL where ITEMHUNO = 11");
  EXPECT_EQ(Number("select count(*) from INVDETLTAX"), 3);
}

// Each line stands for one rule. BOLT has no price and depends on PRINTZO, NUT is marked as not
// printed, WASHER is an ordinary line, and FREIGHT is a shipping line that is not listed among the
// goods under either setting.
TEST_F(InvoicePrintTest, ZeroPricedAndUnprintedLinesStayOffTheInvoice) {
  Exec("update INVDETL set NOTPRTONINV = 'T' where ITEMHUNO = 2");
  AddLine(3, "WASHER", 3);
  Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, REFID, LINETYPE, TYPES, EXTPRICE, SORTNO) values "
       "(4, 'J1', 1, 'FREIGHT', 'Freeform', 'Shipping', 9, 4)");
  for (const char* printZero : {"F", "T"}) {
    SCOPED_TRACE(printZero);
    Exec("update SETUP set PRINTZO = ?", {std::string(printZero)});
    // A new form for each setting, so that nothing the last one read from SETUP is used again.
    TfrmInvoicePrint form;
    ASSERT_TRUE(form.OpenInvoice("J1", "INV1"));
    // OpenLines works on the invoice that OpenInvoice has found, so it comes second.
    form.OpenLines();
    std::string refs;
    for (form.qryJobDetail2.First(); !form.qryJobDetail2.Eof(); form.qryJobDetail2.Next())
      refs += form.qryJobDetail2.FieldByName("REFID").AsString() + ",";
    EXPECT_EQ(refs, std::string(printZero) == "T" ? "BOLT,WASHER," : "WASHER,");
  }
}

TEST_F(InvoicePrintTest, TheBuiltInLayoutPrintsWhatTheInvoiceAndTheSettingsAsk) {
  // The cases run in order on the same data, and each change stays for those after it. They mostly
  // come in pairs, where one makes a text appear and the next makes it vanish.
  struct Case {
    const char* sql;
    const char* text;
    bool printed;
  } cases[] = {
      {"update SETUP set DEFAULTINV = 'T'", "INV1", true},  // the invoice number in the job number's place
      {"update SETUP set DEFAULTINV = 'F'", "INV1", false},
      {"update JOBS set SCUSTNAME = 'Other Co', SOCONTACT = 'Pat'", "Sold To:", true},
      {"update JOBS set SCUSTNAME = 'ACME'", "Sold To:", false},
      {"update INVOICE set PERCENT = 50", "Percentage of Job Charged:", true},
      {"update INVOICE set PERCENT = 100", "Percentage of Job Charged:", false},
      {"update INVOICE set LABELDEPOSIT = 'Less Deposit', DEPOSITS = 7.25", "7.25", true},
      {"update INVOICE set LABELDEPOSIT = ' ', DEPOSITS = 7.25", "7.25", false},
      {"update INVOICE set NOTES = 'Handle with care'", "Notes:", true},
      {"update INVOICE set NOTES = ''", "Notes:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Exec(c.sql);
    TfrmInvoicePrint form;
    const Pages pages = Reprint(form);
    // Exactly one page must exist, or the cases that expect a text to be missing would pass on an
    // empty preview.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(AnyPageHas(pages, c.text), c.printed);
    EXPECT_TRUE(AnyPageHas(pages, "Total:"));  // a single page carries the totals
  }
  Exec("update SETUP set DEFAULTINV = 'F'");
  TfrmInvoicePrint form;
  // With DEFAULTINV at 'F' the job number takes the place where the first case found INV1.
  EXPECT_TRUE(AnyPageHas(Reprint(form), "J1"));
}

TEST_F(InvoicePrintTest, ALongInvoiceHasItsTotalsOnTheLastPageAndItsNotesOnTheFirst) {
  // The lines add up to 90 x 1 + 12.50 = 102.50, so 99.50 can only be the invoice's own amount and
  // not a sum or a line.
  Exec("update INVOICE set NOTES = 'Handle with care', FXAMOUNT = 99.5");
  // Ninety more lines, enough to need a second page. Their ids start at 10 and follow those of
  // BOLT and NUT.
  for (int i = 10; i < 100; ++i) AddLine(i, "PART" + std::to_string(i), 1);
  TfrmInvoicePrint form;
  const Pages pages = Reprint(form);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(PageHas(pages.front(), "Handle with care"));
  EXPECT_FALSE(PageHas(pages.front(), "Total:"));
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_FALSE(PageHas(pages[i], "Handle with care")) << "page " << i + 1;
  // This loop stops before the last page, the only one that may show the amount. Writing i + 1 <
  // size avoids subtracting from an unsigned size.
  for (size_t i = 0; i + 1 < pages.size(); ++i) EXPECT_FALSE(PageHas(pages[i], "99.50")) << "page " << i + 1;
  EXPECT_TRUE(PageHas(pages.back(), "Total:"));
  EXPECT_TRUE(PageHas(pages.back(), "99.50"));
}

TEST_F(InvoicePrintTest, AmountsPrintInTheInvoicesCurrencyAndDepositsInTheHomeOne) {
  Exec("update CURCODES set CURSYMBOL = '$', CURCODES_DISPLAY_FMT = 0 where CURCODE = 'USD'");
  // EUR has a symbol as well, but its display format differs from that of USD. The amounts
  // expected below carry the code EUR, while the deposit carries the $ sign.
  Exec("insert into CURCODES (CURCODE, CURSYMBOL, CURCODES_DISPLAY_FMT, CURCODES_DECIMALS) values ('EUR', 'E', 1, 2)");
  Exec("update INVOICE set CURCODE = 'EUR', FXAMOUNT = 13, LABELDEPOSIT = 'Less Deposit', DEPOSITS = 7.25");
  TfrmInvoicePrint form;
  const Pages pages = Reprint(form);
  EXPECT_TRUE(AnyPageHas(pages, "EUR 13.00"));
  EXPECT_TRUE(AnyPageHas(pages, "EUR 12.50"));  // the line's amount
  EXPECT_TRUE(AnyPageHas(pages, "$7.25"));
}

// Line NUT picked in lots: A1 on this invoice's sub number, B2 reversed, C3 on another sub number, D4 picked and
// put back. Its customer part number, a freight line and the shipment of the sub number.
TEST_F(InvoicePrintTest, TheLinesCharacteristicsPartNumbersAndShipmentsComeFromThisInvoiceOnly) {
  // PICKCHAR has a column for each characteristic, named after it, so LOT must exist before the
  // rows below can fill it.
  Company().ExecuteImmediate("alter table PICKCHAR add LOT varchar(20)");
  // INVDETLNO 2 ties line NUT to the picks with JOBDETNO 2. Only A1 should survive: B2 is
  // reversed, C3 belongs to sub number 2, and the two D4 rows add up to 4 - 4 = 0. The second part
  // number and the second shipment are there to be left out.
  for (const char* sql : {
           "update INVOICE set SUBNO = '1', FXNETT = 30",
           "update INVDETL set TYPES = 'Stock', INVDETLNO = 2 where ITEMHUNO = 2",
           "insert into ITEMCHAR (CHARNAME, FIXED) values ('LOT', 'F')",
           "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('NUT', 'LOT', 'T')",
           "insert into PICKCHAR (JOBNO, JOBDETNO, ITEMCODE, LOT, CHARQTY, REVERSED, INVOICESUBNO) values "
           "('J1', 2, 'NUT', 'A1', 3, 'F', '1')",
           "insert into PICKCHAR (JOBNO, JOBDETNO, ITEMCODE, LOT, CHARQTY, REVERSED, INVOICESUBNO) values "
           "('J1', 2, 'NUT', 'B2', 2, 'T', '1')",
           "insert into PICKCHAR (JOBNO, JOBDETNO, ITEMCODE, LOT, CHARQTY, REVERSED, INVOICESUBNO) values "
           "('J1', 2, 'NUT', 'C3', 1, 'F', '2')",
           "insert into PICKCHAR (JOBNO, JOBDETNO, ITEMCODE, LOT, CHARQTY, REVERSED, INVOICESUBNO) values "
           "('J1', 2, 'NUT', 'D4', 4, 'F', '1')",
           "insert into PICKCHAR (JOBNO, JOBDETNO, ITEMCODE, LOT, CHARQTY, REVERSED, INVOICESUBNO) values "
           "('J1', 2, 'NUT', 'D4', -4, 'F', '1')",
           "insert into XITEMCODES (UNUM, XTYPE, LINKCODE, CORSNAME, REFCODE, XQTY) values (1, 'Customer', 'NUT', 'ACME', "
           "'ACME-NUT', 12)",
           "insert into XITEMCODES (UNUM, XTYPE, LINKCODE, CORSNAME, REFCODE, XQTY) values (2, 'Customer', 'NUT', 'OTHER', "
           "'OTHER-NUT', 5)",
           "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, REFID, LINETYPE, TYPES, EXTPRICE, FXEXTPRICE, SORTNO) values "
           "(4, 'J1', 1, 'FREIGHT', 'Freeform', 'Shipping', 9, 9, 4)",
           "insert into SHIPMASTER (UNIID, JOBNO, SHIPNO, SUBNO, SHIPNOKEY) values (5, 'J1', 1, '1', 'SH-1')",
           "insert into SHIPMASTER (UNIID, JOBNO, SHIPNO, SUBNO, SHIPNOKEY) values (6, 'J1', 2, '2', 'SH-2')",
       })
    Exec(sql);
  TfrmInvoicePrint form;
  ASSERT_TRUE(form.OpenInvoice("J1", "INV1"));
  form.OpenLines();
  // The characteristics are collected for the lines, so the invoice and its lines are opened
  // first.
  form.FillCharValues();
  std::string lots;
  for (form.CharValues.First(); !form.CharValues.Eof(); form.CharValues.Next())
    lots += form.CharValues.FieldByName("CHARVALUE").AsString() + ":" +
            form.CharValues.FieldByName("CHARQTY").AsString() + ",";
  EXPECT_EQ(lots, "A1:3,");
  // NUT also has a part number for customer OTHER. A single record shows that the invoice's
  // customer is part of the match.
  ASSERT_EQ(form.qryCustPartXref.RecordCount(), 1);
  EXPECT_EQ(form.qryCustPartXref.FieldByName("REFCODE").AsString(), "ACME-NUT");
  EXPECT_EQ(form.qryCustPartXref.FieldByName("CUST_QTY").AsFloat(), 12);
  // The freight line is missing from the printed goods but is totalled here, and this is the
  // amount taken off the nett further down.
  EXPECT_EQ(form.qryShipTotal.FieldByName("SHIPNETTOTALFX").AsFloat(), 9);
  ASSERT_EQ(form.qryShipping.RecordCount(), 1);
  EXPECT_EQ(form.qryShipping.FieldByName("SHIPNOKEY").AsString(), "SH-1");
  EXPECT_EQ(form.qryInvoice.FieldByName("SHIPMENT_NUMBER").AsString(), "SH-1");
  // An invoice not yet printed prints no characteristics.
  Exec("update INVOICE set STATUS = 'Open'");
  form.qryInvoice.Close();
  form.qryInvoice.Open();
  // Filling again must also remove the A1 row left by the first call, or the table would not be
  // empty.
  form.FillCharValues();
  EXPECT_TRUE(form.CharValues.IsEmpty());

  // The nett less freight.
  Exec("update INVOICE set STATUS = 'Printed'");
  // A nett of 30 less the freight of 9 gives the 21.00 looked for on the page.
  TfrmInvoicePrint printed;
  EXPECT_TRUE(AnyPageHas(Reprint(printed), "21.00"));
}

// With the number set to null, the job number alone fits two invoices, and only the serial number
// can tell them apart.
TEST_F(InvoicePrintTest, AReprintTakesTheInvoiceOfItsRowAmongTheJobsInvoicesWithoutNumbers) {
  Exec("update INVOICE set INVUNINO = null");
  Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, STATUS, AMOUNT, INVDATE) values (2, 'J1', 2, '2', "
       "'ACME', 'Printed', 40, current_date)");
  // LATER is the only line of the second invoice and NUT belongs to the first, so one name on the
  // page tells which invoice was printed.
  Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, REFID, QTY, EXTPRICE, FXEXTPRICE, SORTNO) values "
       "(20, 'J1', 2, 'LATER', 1, 40, 40, 1)");
  struct Case {
    double serNo;
    const char* printed;
    const char* notPrinted;
  } cases[] = {{1, "NUT", "LATER"}, {2, "LATER", "NUT"}, {0, "LATER", "NUT"}};  // without a row: the newest
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serNo);
    TfrmInvoicePrint form;
    // The empty invoice number matches what a row without a number would hand over.
    const Pages pages = Reprint(form, "", c.serNo);
    EXPECT_TRUE(AnyPageHas(pages, c.printed));
    EXPECT_FALSE(AnyPageHas(pages, c.notPrinted));
  }
}

}  // namespace
