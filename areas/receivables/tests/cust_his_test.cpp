// The customer history and balance windows: what they list, one window each, and the reprint.
#include "areas/receivables/cust_his.h"

#include <gtest/gtest.h>

#include "ar_fixture.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/sales/customer_hooks.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"

namespace {

using receivables::TfrmCustBalance;
using receivables::TfrmCustHis;

// Adds BETA to the customers the tests work with and installs the customer history. The tests then
// open both windows through the coreui calls instead of creating the forms, so the installed hooks
// are exercised along with the windows.
class CustomerHistoryTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    Exec("insert into CUST (CUSTNAME) values ('BETA')");
    receivables::InstallCustomerHistory();
  }
  void TearDown() override {
    // Both hooks are set through free functions and outlast the test object. They are emptied
    // before the base class tears down, so a later test cannot reach these windows without
    // installing them itself.
    coreui::SetShowCustHistoryProc(nullptr);
    coreui::SetShowCustBalanceProc(nullptr);
    ARScreenTest::TearDown();
  }
};

TEST_F(CustomerHistoryTest, OnlyPrintedInvoicesAndSentMailsAreListedAndASecondCustomerOnlyBringsItForward) {
  // Invoice 1 takes the default status of AddInvoice and is the one expected in the list. The
  // credited invoice and the one with a blank status must both stay out.
  AddInvoice(1, 100);
  AddInvoice(2, 50, 0, 5, "Credited");
  AddInvoice(3, 70, 0, 5, "");
  // Mail 1 is sent and has an attachment mark, but its folder climbs out with "..". Mail 2 is
  // received and not sent, so one of the two is listed.
  Exec("insert into MAILFILES_CUST (UNIID, CUSTNAME, SENT, RECEIVED, DELETED, HASIMPORT, SUBJECT, ATTACHED, FOLDERID) "
       "values (1, 'ACME', 'T', 'F', 'F', 'F', 'Statement', 'T', '../elsewhere')");
  Exec("insert into MAILFILES_CUST (UNIID, CUSTNAME, SENT, RECEIVED, DELETED, HASIMPORT, SUBJECT) values (2, 'ACME', "
       "'F', 'T', 'F', 'F', 'Question')");
  coreui::ShowCustHistory("ACME");
  auto* f = coreui::TVyxForm::FindInstance<TfrmCustHis>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "History for ACME");
  EXPECT_EQ(f->qryInvoices.RecordCount(), 1);
  EXPECT_EQ(f->qryInvoices.FieldByName("INVUNINO").AsString(), "INV1");
  ASSERT_EQ(f->qryEmails.RecordCount(), 1);
  // A mail whose attachment folder lies outside the attachment root offers nothing.
  EXPECT_TRUE(f->Attachments.empty());
  EXPECT_FALSE(f->btnAttachments->Visible());
  EXPECT_TRUE(f->btnPrint->Enabled());
  // The page is set from code, so UpdateButtons is called by hand and the check does not depend on
  // the page change doing it. Print is enabled before the switch and must be off on the notes
  // page.
  f->pcHistory->SetActivePage(f->tsNotes);
  f->UpdateButtons();
  EXPECT_FALSE(f->btnPrint->Enabled());
  // ACME's window is still open, so this request keeps that window and its customer; the name BETA
  // is not taken over.
  coreui::ShowCustHistory("BETA");
  EXPECT_EQ(f->Caption(), "History for ACME");
  EXPECT_EQ(f->CustomerName, "ACME");
}

TEST_F(CustomerHistoryTest, TheChosenMailShowsItsSenderSubjectDateAndAddressesAboveItsBody) {
  // This mail fills every field the header shows. The second one leaves the recipients and the
  // copy address null, which must give "To: " and "Cc: " with nothing after them.
  Exec("insert into MAILFILES_CUST (UNIID, CUSTNAME, SENT, RECEIVED, DELETED, HASIMPORT, SUBJECT, FROMNAME, "
       "CREATETIME, RECIPIENTS, CCTO, MAILBODY) values (1, 'ACME', 'T', 'F', 'F', 'F', 'Statement', 'Sales Desk', "
       "'2026-03-04 10:20:30', 'acme@example.com', 'boss@example.com', '<p>Attached</p>')");
  Exec("insert into MAILFILES_CUST (UNIID, CUSTNAME, SENT, RECEIVED, DELETED, HASIMPORT, SUBJECT, FROMNAME, "
       "CREATETIME) values (2, 'ACME', 'T', 'F', 'F', 'F', 'Older', 'Accounts', '2026-01-02 08:00:00')");
  coreui::ShowCustHistory("ACME");
  auto* f = coreui::TVyxForm::FindInstance<TfrmCustHis>();
  ASSERT_NE(f, nullptr);
  // The captions are read afresh at each call, so the same lambda serves before and after the move
  // to the next mail.
  const auto header = [&] {
    return f->lblFrom->Caption() + "|" + f->lblSubject->Caption() + "|" + f->lblDate->Caption() + "|" +
           f->lblTo->Caption() + "|" + f->lblCc->Caption();
  };
  EXPECT_EQ(header(), "From: Sales Desk|Subject: Statement|Date: " +
                          base::ShortDateTimeText(base::EncodeDateTime(2026, 3, 4, 10, 20, 30, 0)) +
                          "|To: acme@example.com|Cc: boss@example.com");
  // Moving the query is the only step taken here, so the labels have to follow the current row by
  // themselves.
  f->qryEmails.Next();
  EXPECT_EQ(header(), "From: Accounts|Subject: Older|Date: " +
                          base::ShortDateTimeText(base::EncodeDateTime(2026, 1, 2, 8, 0, 0, 0)) + "|To: |Cc: ");
  // The labels stand above the body, in the order read.
  for (ui::TLabel* label : {f->lblFrom, f->lblSubject, f->lblDate, f->lblTo, f->lblCc}) {
    // Top is measured within the parent, so the comparison of heights below means something only
    // if the labels share one.
    EXPECT_EQ(label->Parent(), f->lblTo->Parent());
    EXPECT_TRUE(label->Visible());
  }
  EXPECT_LT(f->lblFrom->Top(), f->lblTo->Top());
}

TEST_F(CustomerHistoryTest, TheBalanceListsDepositsWithMoneyLeftAndOneAgingRow) {
  // Deposit 1 has 100 - 40 - 0 = 60 left and is listed. Deposit 2 has 100 - 60 - 40 = 0 left.
  // Deposit 3 still has its full 100 but is reversed, so it is left out too.
  Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITDATE, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, "
       "CUDP_REVERSED) values (1, 'ACME', current_date, 100, 40, 0, 'F')");
  Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITDATE, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, "
       "CUDP_REVERSED) values (2, 'ACME', current_date, 100, 60, 40, 'F')");
  Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITDATE, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, "
       "CUDP_REVERSED) values (3, 'ACME', current_date, 100, 0, 0, 'T')");
  // The checks below depend on this stored procedure. Without it the test is skipped, not failed.
  if (Number("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'AR_AGING_DETAIL'") == 0)
    GTEST_SKIP() << "AR_AGING_DETAIL is not part of this database";
  EXPECT_TRUE(coreui::ShowCustBalance("BETA"));
  auto* f = coreui::TVyxForm::FindInstance<TfrmCustBalance>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Balance for (BETA)");
  // BETA has no invoices, yet the aging still gives one row, with an open amount of 0 and not an
  // empty result.
  ASSERT_EQ(f->qryAging.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(f->qryAging.FieldByName("OPENAMOUNT").AsFloat(), 0);
  EXPECT_EQ(f->qryDeposits.RecordCount(), 0);
  f->Close();
  // Running the pending messages lets the closing finish before the next customer is asked for.
  // The old pointer must not be used after this, so the form is looked up again.
  ui::Application().ProcessMessages();
  coreui::ShowCustBalance("ACME");
  f = coreui::TVyxForm::FindInstance<TfrmCustBalance>();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->qryDeposits.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(f->qryDeposits.FieldByName("REMAINING").AsFloat(), 60);
}

}  // namespace
