// The customer payments view: its cascading lists, what each payment line shows and the inclusion boxes.
#include "areas/receivables/cust_payments_dv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ar_fixture.h"
#include "areas/receivables/receivables_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "testing/ui/check_lists.h"
#include "testing/ui/ui_script.h"

namespace {

using coreui::TfrmDataViewGridScreen;
using receivables::TfrmCustPaymentsDView;
using Names = std::vector<std::string>;
using Entries = std::set<std::string>;
using testing_support::ListEntries;
using testing_support::TickEntry;

// A fixed day keeps the expected dates and day counts the same whenever the tests run. The
// fixture's dates are offsets from it, so -30 means 31 May 2026.
const base::TDateTime kToday = base::EncodeDate(2026, 6, 30);

// Sets up two sales jobs and one make job, each with an invoice and a receipt. ACME is RETAIL with
// code WEST, BETA is TRADE with code EAST, so narrowing by customer or by code picks out different
// receipts. The tests change the boxes on the form, then read the resulting grid through View.
class CustPaymentsDVTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    // The data views take their current day from this function. TearDown passes an empty one so
    // that the fixed day does not leak into other tests.
    coreui::SetDVTodayForTesting([] { return kToday; });
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MAKE', 'Make Jobs')");
    Exec("insert into CUSTTYPE (CUSTTYPE) values ('RETAIL')");
    Exec("insert into CUSTTYPE (CUSTTYPE) values ('TRADE')");
    Exec("update CUST set TYPES = 'RETAIL', TRADINGNAME = 'Acme Ltd' where CUSTNAME = 'ACME'");
    Exec("insert into CUST (CUSTNAME, TYPES) values ('BETA', 'TRADE')");
    Exec("insert into SALECODE (CODE, DESCRIPT) values ('WEST', 'Western')");
    Exec("insert into SALECODE (CODE, DESCRIPT) values ('EAST', 'Eastern')");
    Job("J1", "ACME", "SO", "WEST");
    Job("J2", "BETA", "SO", "EAST");
    Job("J3", "ACME", "MAKE", "WEST");
    // The last two arguments are days from kToday for the invoice date and the due date. Invoice 1
    // is 40 days old and 10 days overdue, while invoice 2 falls due only in 10 days.
    Invoice(1, "J1", "ACME", 100, -40, -10);
    Invoice(2, "J2", "BETA", 200, -20, 10);
    Invoice(3, "J3", "ACME", 300, -25, 5);
    Receipt(1, "ACME", "CHQ", -5);
    // Receipt 1 settles invoice 1 in two lines, 90 by cheque and 10 as discount, which gives the
    // view two rows for one receipt.
    Line(1, 1, 1, 90, "CHQ", "DS1");
    Line(2, 1, 1, 10, "Discount", "");
    Receipt(2, "BETA", "CARD", -1);
    Line(3, 2, 2, 200, "CARD", "DS2");
    Receipt(3, "ACME", "CASH", -20);
    Line(4, 3, 3, 300, "CASH", "");  // a make job's invoice
  }
  void TearDown() override {
    coreui::SetDVTodayForTesting({});
    shell::ClearMenuCommands();
    ARScreenTest::TearDown();
  }
  // The customer goes into both customer columns, and the code into UFIELD2, which the tests
  // expect to act as the job's commission code.
  void Job(const char* no, const char* cust, const char* type, const char* code) {
    Exec("insert into JOBS (JOBNO, CUSTNAME, SCUSTNAME, JOBTYPE, UFIELD2) values (?, ?, ?, ?, ?)",
         {no, cust, cust, type, code});
  }
  void Invoice(double refNo, const char* job, const char* cust, double amount, int dated, int due) {
    Exec(
        "insert into INVOICE (REFNO, JOBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, INVDATE, DUEDATE) values (?, ?, "
        "'INV' || cast(? as integer), ?, 'Printed', ?, ?, ?)",
        {refNo, job, refNo, cust, amount, base::IncDay(kToday, dated), base::IncDay(kToday, due)});
  }
  void Receipt(double no, const char* cust, const char* type, int dated) {
    Exec(
        "insert into PAYMASTER (PAYMASTNO, CUSTOMER, PTYPE, PAYDATE, BANKCODE, PAYREF) values (?, ?, ?, ?, 'BANK', "
        "'R' || cast(? as integer))",
        {no, cust, type, base::IncDay(kToday, dated), no});
  }
  // The payment date is copied from the receipt, so Receipt must be called first. With no matching
  // receipt the select yields no row and nothing is inserted, without an error.
  void Line(double no, double receipt, double refNo, double amount, const char* types, const char* depositRef) {
    Exec(
        "insert into PAYMENT (PAYMENTNO, PAYMASTNO, REFNO, AMOUNT, TYPES, DEPOSITREF, PAYDATE) select ?, ?, ?, ?, "
        "?, ?, PAYDATE from PAYMASTER where PAYMASTNO = ?",
        {no, receipt, refNo, amount, types, depositRef, receipt});
  }
  // The form is created but not run modally, so a test can set its controls step by step. The
  // returned holder owns it for the length of the test.
  ui::TOwned<TfrmCustPaymentsDView> Open() {
    return ui::TOwned<TfrmCustPaymentsDView>(ui::Create<TfrmCustPaymentsDView>(&ui::Application()));
  }
  // The rows of the view, sorted, each the given fields joined by "|"; the footer texts by field.
  Names View(TfrmCustPaymentsDView& f, const Names& fields) {
    // The handler below stays registered after this call returns, so it reads the fields from a
    // member. A captured reference to the parameter would be dangling by the next call.
    fields_ = fields;
    shown_.clear();
    // One registration answers each later grid as well. Later calls only swap the fields and empty
    // the rows.
    if (!answering_)
      modal.On<TfrmDataViewGridScreen>([this](TfrmDataViewGridScreen& g) {
        footers.clear();
        for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next()) {
          std::string row;
          // Callers name PAYMASTNO first, which is filled in these rows, so blank fields after it
          // still show as empty places between the bars.
          for (const std::string& field : fields_)
            row += (row.empty() ? "" : "|") + g.qryDataView_.FieldByName(field).AsString();
          shown_.push_back(row);
        }
        for (const char* field : {"PAID_AMOUNT", "INVOICE_AMOUNT", "DAYS_TO_PAY"})
          footers.push_back(g.gridDataView->FooterValue(g.gridDataView->ColumnByFieldName(field)).AsString());
        // The grid runs modally inside the click on btnView, so it has to be closed here for View
        // to go on.
        g.btnClose->Click();
      });
    answering_ = true;
    f.Buttons.btnView->Click();
    // Sorting as text frees the expected lists from the row order of the view, so "1|Disc Taken"
    // comes before "1|Payment".
    std::sort(shown_.begin(), shown_.end());
    return shown_;
  }

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  Names footers;

 private:
  Names fields_, shown_;
  bool answering_ = false;
};

TEST_F(CustPaymentsDVTest, TheMenuCommandOpensTheScreenWithEveryListFilled) {
  receivables::InstallReceivablesCommands();
  // The checks sit inside the handler and would be passed over silently if the screen never
  // opened. This flag turns that case into a failure.
  bool shown = false;
  modal.On<TfrmCustPaymentsDView>([&](TfrmCustPaymentsDView& f) {
    shown = true;
    EXPECT_EQ(f.Caption(), "Customer Payments Data View");
    EXPECT_TRUE(f.chkInclDeposits->Checked());
    EXPECT_TRUE(f.chkInclDiscounts->Checked());
    EXPECT_FALSE(f.chkShowReversals->Checked());
    EXPECT_EQ(f.PmtDate.edtFrom->Date().value, base::IncDay(kToday, -30).value);
    EXPECT_EQ(f.PmtType.rbOne, nullptr);
    // CASH comes only from receipt 3, which pays a make job's invoice, so this list is not
    // narrowed by job type although the view itself is.
    EXPECT_EQ(ListEntries(*f.PmtType.chkList), (Entries{"CARD", "CASH", "CHQ"}));
    // Only the sales types, and what lies under them.
    EXPECT_EQ(ListEntries(*f.SOType.chkList), Entries{"SO"});
    EXPECT_EQ(ListEntries(*f.CustType.chkList), (Entries{"RETAIL", "TRADE"}));
    EXPECT_EQ(ListEntries(*f.Customer.chkList), (Entries{"ACME", "BETA"}));
    EXPECT_EQ(ListEntries(*f.CommCode.chkList), (Entries{"EAST", "WEST"}));
    f.Buttons.btnClose->Click();
  });
  (*shell::FindMenuCommand("miCustPaymentsDV"))(nullptr);
  EXPECT_TRUE(shown);
}

TEST_F(CustPaymentsDVTest, NarrowingTheDatesKeepsTheTicksOfThePaymentTypesStillOffered) {
  auto f = Open();
  f->PmtType.rbSome->SetChecked(true);
  TickEntry(*f->PmtType.chkList, "CHQ");
  TickEntry(*f->PmtType.chkList, "CARD");
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("ACME");
  // Only receipt 2, paid one day ago by card for BETA, is left in the range. The cheque is 5 days
  // old and the cash 20.
  f->PmtDate.edtFrom->SetDateTime(base::IncDay(kToday, -3));
  // The customer no longer offered is emptied, which the next step's check then reports.
  dialogs.Expect(ui::TMsgDlgType::mtError, "A Customer must be selected", ui::mrOk);
  // Setting a date from code does not leave the group, so its exit handler is called directly to
  // refresh the lists that depend on it.
  f->PmtDate.gb->OnExit(f->PmtDate.gb);
  EXPECT_EQ(ListEntries(*f->PmtType.chkList), Entries{"CARD"});
  // The extra argument limits the result to ticked entries. CARD keeps its tick, while CHQ has
  // gone from the list together with its own.
  EXPECT_EQ(ListEntries(*f->PmtType.chkList, true), Entries{"CARD"});
  EXPECT_EQ(ListEntries(*f->Customer.chkList), Entries{"BETA"});
  EXPECT_EQ(f->Customer.edt->Text(), "");
  // With all customers chosen no name is required, so leaving this group raises no message and the
  // codes narrow to EAST, the one on BETA's job.
  f->Customer.rbAll->SetChecked(true);
  f->Customer.gb->OnExit(f->Customer.gb);
  EXPECT_EQ(ListEntries(*f->CommCode.chkList), Entries{"EAST"});
  f->PmtDate.edtFrom->SetDateTime(base::IncDay(kToday, -30));
  f->PmtDate.gb->OnExit(f->PmtDate.gb);
  EXPECT_EQ(ListEntries(*f->PmtType.chkList), (Entries{"CARD", "CASH", "CHQ"}));
  // Widening the dates brings CHQ and CASH back into the list, but the earlier tick on CHQ is not
  // restored.
  EXPECT_EQ(ListEntries(*f->PmtType.chkList, true), Entries{"CARD"});
}

TEST_F(CustPaymentsDVTest, EachLineShowsItsKindAndTheFooterSumsAndAveragesInWholeDays) {
  auto f = Open();
  const Names fields{"PAYMASTNO",   "TRXN_TYPE",      "PAYMENT_TYPE", "BANK_CODE", "BANK_DEPOSIT_REF",
                     "PAID_AMOUNT", "INVOICE_AMOUNT", "DAYS_TO_PAY",  "DAYS_LATE", "PMT_STATUS"};
  // Receipt 1 was paid 5 days ago on an invoice dated 40 days ago and due 10 days ago, hence 35
  // days to pay and 5 late. Receipt 2 took 20 - 1 = 19 days and came before the due date, so its
  // days late are blank.
  EXPECT_EQ(View(*f, fields), (Names{"1|Disc Taken||||10||35|5|", "1|Payment|CHQ|BANK|DS1|90|100|35|5|",
                                     "2|Payment|CARD|BANK|DS2|200|200|19||"}));
  // Paid is 90 + 10 + 200 = 300. The discount line leaves the invoice amount blank, so invoice 1
  // counts once and the sum is 100 + 200 = 300. The days are averaged over lines, (35 + 35 + 19) /
  // 3 = 29.67, not over invoices.
  EXPECT_EQ(footers, (Names{"300", "300", "29.6666666666667"}));
  // Without discounts the discount line goes; a reversed receipt shows only with the reversals.
  f->chkInclDiscounts->SetChecked(false);
  Exec("update PAYMASTER set PMST_REVERSED = 'T' where PAYMASTNO = 2");
  EXPECT_EQ(View(*f, {"PAYMASTNO", "TRXN_TYPE"}), Names{"1|Payment"});
  // The discounts are still switched off from the step above, so receipt 1 shows a single row
  // here.
  f->chkShowReversals->SetChecked(true);
  EXPECT_EQ(View(*f, {"PAYMASTNO", "PMT_STATUS"}), (Names{"1|", "2|Reversed"}));
}

TEST_F(CustPaymentsDVTest, AppliedDepositsAndZeroAmountPaymentsShowOnRequest) {
  Exec("update PAYMASTER set PMST_DEPOSIT_APPLY = 'T' where PAYMASTNO = 2");
  Receipt(4, "ACME", "CHQ", -2);
  // A zero line on a receipt flagged as generated for a zero invoice. It is missing from the first
  // view below and appears once its box is ticked.
  Line(5, 4, 1, 0, "CHQ", "");
  Exec("update PAYMASTER set AUTOGEN_ZERO_INVC = 'T' where PAYMASTNO = 4");
  auto f = Open();
  // Receipt 2 was paid by card, but as an applied deposit it changes its kind and shows no payment
  // type.
  EXPECT_EQ(View(*f, {"PAYMASTNO", "TRXN_TYPE", "PAYMENT_TYPE"}),
            (Names{"1|Disc Taken|", "1|Payment|CHQ", "2|Deposit App|"}));
  f->chkInclDeposits->SetChecked(false);
  f->chkShowZeroAuto->SetChecked(true);
  EXPECT_EQ(View(*f, {"PAYMASTNO", "TRXN_TYPE"}), (Names{"1|Disc Taken", "1|Payment", "4|Payment"}));
}

TEST_F(CustPaymentsDVTest, OneCustomerAndOneCommissionCodeNarrowTheViewAndTheCodeLookup) {
  auto f = Open();
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("BETA");
  EXPECT_EQ(View(*f, {"PAYMASTNO"}), Names{"2"});
  // The commission-code lookup searches under the customer chosen.
  coreui::TFrmPopDrpSQLLookup& look = *f->CommLookup;
  // Of the two codes only EAST is on a job of BETA, so the search finds one.
  EXPECT_EQ(look.SearchContains(""), 1);
  EXPECT_EQ(look.qryList.FieldByName("CODE").AsString(), "EAST");
  f->Customer.rbAll->SetChecked(true);
  f->CommCode.rbOne->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "A Commission Code must be selected", ui::mrOk);
  // The button is clicked directly and not through View, because the missing code stops the run
  // before a grid opens.
  f->Buttons.btnView->Click();
  f->CommCode.edt->SetText("WEST");
  // Both rows are the cheque and the discount of receipt 1. Receipt 3 also belongs to a WEST job,
  // but that is a make job and stays out.
  EXPECT_EQ(View(*f, {"PAYMASTNO"}), (Names{"1", "1"}));
}

}  // namespace
