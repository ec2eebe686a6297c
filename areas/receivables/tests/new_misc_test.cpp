// AR beginning balances: a posted balance is a closed job with its line and a printed invoice; each row posts on
// its own; paid balances stay.
#include "areas/receivables/new_misc.h"

#include <gtest/gtest.h>

#include "ar_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmNewMisc;

// Opens the beginning balances form on customer ACME, with a tax code, terms and a default
// currency ready for posting. Rows are first entered in the form's InvoiceTable, and bbnupClick
// then turns them into jobs and invoices.
class BeginningBalancesTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    // The user name is set for the whole process, so TearDown clears it again.
    shell::TLoginUtils::SetCurrentUserName("ANN");
    Exec("insert into CURCODES (CURCODE, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'Y', 'T')");
    // The customer's tax code has a rate of 0, so a balance is posted at the amount entered, with
    // no tax on top.
    Exec("insert into TAXACT (TAXACTC, CODETAXRATE, NONTAX) values ('EX', 0, 'T')");
    Exec("update CUST set CUSTADD1 = '1 Main St', TAXCODE = 'EX', CONTACT = 'Ann' where CUSTNAME = 'ACME'");
    Exec("insert into CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) values (1, '30 Days', 30, 'T')");
  }
  void TearDown() override {
    shell::TLoginUtils::SetCurrentUserName("");
    ARScreenTest::TearDown();
  }
  // The customer is located before the invoice page is chosen, because the rows on that page
  // belong to the current customer. The caller has to call Release when done.
  TfrmNewMisc* Open() {
    auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmNewMisc>();
    f->qryCust_.Locate("CUSTNAME", std::string("ACME"));
    f->PageControl1->UserSelectPage(f->TabInv);
    return f;
  }
  // The invoice date is set before the terms, since the due date is counted from it. The closing
  // Post saves the row in the form's table only, and no job or invoice exists until bbnupClick.
  static void AddRow(TfrmNewMisc& f, const std::string& number, double amount) {
    f.btnAddClick();
    f.InvoiceTable.FieldByName("JOBNO").SetAsString(number);
    f.InvoiceTable.FieldByName("Amount").SetAsFloat(amount);
    f.InvoiceTable.FieldByName("INVDATE").SetAsDateTime(base::EncodeDate(2026, 3, 15));
    f.SetTerms("30 Days");
    f.InvoiceTable.Post();
  }
  // The script lives as long as the test, so an expected dialog can be added just before the click
  // that raises it.
  testing_support::TScriptedDialogs dialogs_;
};

TEST_F(BeginningBalancesTest, APostedBalanceIsAClosedIncomeJobWithAPrintedInvoice) {
  TfrmNewMisc* f = Open();
  ASSERT_EQ(f->PageControl1->ActivePage(), f->TabInv);
  // The third decimal is there to be rounded off: the invoice and the customer's beginning balance
  // must both come out as 250.
  AddRow(*f, "OB-1", 250.004);
  // Thirty days on, whatever the end-of-month flag.
  EXPECT_EQ(base::DateToStr(f->InvoiceTable.FieldByName("DueDate").AsDateTime()),
            base::DateToStr(base::EncodeDate(2026, 4, 14)));
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The invoices were successfully posted.", ui::mrOk);
  // The result is the number of rows posted.
  EXPECT_EQ(f->bbnupClick(), 1);
  EXPECT_EQ(Text("select JOBSTATS || '/' || JOBTYPE || '/' || ADFIELD6 || '/' || CUSTADD1 from JOBS where JOBNO = 'OB-1'"),
            "CLOSED/INCOME/BEGBAL/1 Main St");
  // The internal type is inactive and of no class, so that no list of types offers it.
  EXPECT_EQ(Text("select coalesce(CLASSGROUP, '-') || '/' || ISINACTIVE || '/' || INVOICEF from JOBTYPE where "
                 "JOBTYPE = 'INCOME'"),
            "-/T/Actual Qty");
  // This is what the inactive flag and the missing class are for: the type exists for posting but
  // does not turn up among the sales types.
  EXPECT_EQ(Number("select count(*) from SP_JOB_TYPE_SALES where JOBTYPE = 'INCOME'"), 0);
  EXPECT_EQ(Number("select count(*) from OPERATIONS where JOBNO = 'OB-1'"), 1);
  EXPECT_EQ(Text("select LINETYPE || '/' || TYPES || '/' || INVOICEQTY from JOBDETL where JOBNO = 'OB-1'"),
            "Freeform/MISC/1.000000000000000");
  EXPECT_EQ(Text("select STATUS || '/' || FROMMISC || '/' || PTYPE || '/' || INVUNINO || '/' || AMOUNT from INVOICE "
                 "where JOBNO = 'OB-1'"),
            "Printed/T/BEGBAL/OB-1/250.0000000000000");
  // A posted row is marked 'T'. A row whose posting failed keeps 'F', as the next test shows.
  EXPECT_EQ(f->InvoiceTable.FieldByName("fromAR").AsString(), "T");
  EXPECT_DOUBLE_EQ(f->qryCust_.FieldByName("BEGBALANCE").AsFloat(), 250);
  f->Release();
}

// The numbers are checked twice over: CheckBegBalNumber refuses those in use at entry, and the
// posting has to cope with a number taken after that check.
TEST_F(BeginningBalancesTest, NumbersInUseAreRefusedAndAFailingRowLeavesTheOthersPosted) {
  AddInvoice(7, 10);  // JOBNO J7
  Exec("insert into JOBS (JOBNO, CUSTNAME) values ('JOB-9', 'ACME')");
  // "j7" finds J7, so the comparison ignores case. JOB-9 is a job without an invoice and gets a
  // message of its own, and an empty message means that the number is free.
  struct Case {
    const char *number, *message;
  } cases[] = {{" ", "The invoice number cannot be blank."},
               {"j7", "Sorry - The invoice number you have entered already exists."},
               {"JOB-9", "The invoice number has already been used as a job number."},
               {"OB-2", ""}};
  for (const Case& c : cases) EXPECT_EQ(receivables::CheckBegBalNumber(c.number), c.message) << c.number;
  TfrmNewMisc* f = Open();
  AddRow(*f, "OB-2", 100);
  AddRow(*f, "OB-3", 200);
  // Another user takes the second number as a job before the rows are posted.
  Exec("insert into JOBS (JOBNO, CUSTNAME) values ('OB-3', 'ACME')");
  // The error names the failed row, and the success message still follows for the other one.
  dialogs_.Expect(ui::TMsgDlgType::mtError, "An unexpected error caused posting of invoice no. OB-3 to fail.", ui::mrOk);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The invoices were successfully posted.", ui::mrOk);
  // Two rows were tried and one was posted, so the count leaves out the failure.
  EXPECT_EQ(f->bbnupClick(), 1);
  EXPECT_EQ(Number("select count(*) from INVOICE where JOBNO = 'OB-2'"), 1);
  EXPECT_EQ(Number("select count(*) from INVOICE where JOBNO = 'OB-3'"), 0);
  // The failed row leaves no job line behind either, so its posting is undone as a whole. The job
  // OB-3 itself is the other user's.
  EXPECT_EQ(Number("select count(*) from JOBDETL where JOBNO = 'OB-3'"), 0);
  ASSERT_TRUE(f->InvoiceTable.Locate("JOBNO", std::string("OB-3")));
  EXPECT_EQ(f->InvoiceTable.FieldByName("fromAR").AsString(), "F");
  f->Release();
}

// Posts two balances, pays one of them in part and then tries to delete both.
TEST_F(BeginningBalancesTest, APaidBalanceStaysAndAnUnpaidOneGoesWithItsJob) {
  TfrmNewMisc* f = Open();
  AddRow(*f, "OB-4", 100);
  AddRow(*f, "OB-5", 60);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The invoices were successfully posted.", ui::mrOk);
  ASSERT_EQ(f->bbnupClick(), 2);
  // A payment of 40 against 100 is enough to protect the balance; it need not be paid in full.
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT) values (1, (select REFNO from INVOICE where JOBNO = 'OB-4'), 40)");
  // Leaving the page and coming back puts the delete through the same steps as a user who returns
  // later, and not straight after posting.
  f->PageControl1->UserSelectPage(f->TabList);
  f->PageControl1->UserSelectPage(f->TabInv);
  ASSERT_TRUE(f->InvoiceTable.Locate("JOBNO", std::string("OB-4")));
  dialogs_.Expect(ui::TMsgDlgType::mtWarning, "This invoice has been fully or partially paid and may not be deleted.",
                  ui::mrOk);
  // The result tells whether the row was deleted. Here the warning ends it, and no confirmation is
  // asked for.
  EXPECT_FALSE(f->bbnDeleteClick());
  ASSERT_TRUE(f->InvoiceTable.Locate("JOBNO", std::string("OB-5")));
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Delete this beginning balance invoice?\r\n\r\nInvoice No.: OB-5",
                  ui::mrYes);
  EXPECT_TRUE(f->bbnDeleteClick());
  // Posting wrote to several tables, so each is checked for remains of OB-5. A row left in JOBS
  // alone would keep the number from being used again.
  for (const char* table : {"JOBS", "JOBDETL", "OPERATIONS", "INVOICE", "INVDETL"})
    EXPECT_EQ(Number(std::string("select count(*) from ") + table + " where JOBNO = 'OB-5'"), 0) << table;
  EXPECT_EQ(Number("select count(*) from INVOICE where JOBNO = 'OB-4'"), 1);
  f->Release();
}

}  // namespace
