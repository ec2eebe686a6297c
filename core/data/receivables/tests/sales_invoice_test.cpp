// Sales invoices: order invoices with their side effects on the order, refusals that leave nothing behind,
// due dates and line tax, credit memos of printed invoices.
#include "core/data/receivables/sales_invoice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/data/sales/invoice_status.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace core;

namespace {

// One row read by column name.
struct TRow {
  // The row owns its query, so it can be returned by value and its fields stay readable for as
  // long as the row lives.
  std::unique_ptr<db::TQuery> q;
  const db::TField& F(const char* name) const { return q->FieldByName(name); }
  bool IsNull(const char* name) const { return F(name).IsNull(); }
  // NULL reads as an empty text here and as 0 in Number, so a test that cares about the difference
  // has to ask IsNull.
  std::string Text(const char* name) const { return IsNull(name) ? std::string() : F(name).AsString(); }
  double Number(const char* name) const { return IsNull(name) ? 0 : F(name).AsFloat(); }
  base::TDateTime Date(const char* name) const { return F(name).AsDateTime(); }
};

// Builds a company in which order J1 can be invoiced at once: numbering, open periods, currency,
// terms, a tax code, two order lines and two shipments. Tests then spoil one of these facts or go
// on from the first invoice.
class SalesInvoiceTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The first number given out is INV1042 and the next INV1043, which the credit memo test
    // relies on.
    Exec("UPDATE SETUP SET INVPREFX = 'INV', NXINVNO = 1042");
    // The cutoff date and the period below are set wide so that no invoice date is refused unless
    // a test moves them.
    Exec("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 100000)");
    Exec("INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2099-12-31')");
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
    // INVOICEF decides whether an order can be invoiced by shipped quantity: 'Actual Qty' is
    // accepted and the 'Non-Charge' of the next type is refused.
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('SO', 'Sales Orders', 'Actual Qty')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('NC', 'Sales Orders', 'Non-Charge')");
    Exec("INSERT INTO CUST (CUSTNAME, TERMSDESC, DAYS, EOM) VALUES ('ACME', '30 days', 30, 'F')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('WIDGET', 'A widget')");
    Exec("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX) VALUES ('GST', 10, 'F')");
    AddOrder("J1", "SO");
    // Ten ordered, four shipped; a freight line without an order quantity, taxed by its code.
    AddLine(101, "J1", 1, "Stock", "WIDGET", 10, 4, 5, 5);
    // With an order quantity of 0 there is no share of the line tax to take, so the tax comes from
    // the code: 10 % of 20 is 2.
    AddLine(102, "J1", 2, "Other", "FREIGHT", 0, 1, 20, 0);
    Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPPED) VALUES (1, 'J1', 'F')");
    // Already belongs to invoice 7, so a new invoice must leave it alone; shipment 1 is the one
    // still to be covered.
    Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPPED, SUBNO) VALUES (2, 'J1', 'T', '7')");
  }
  void AddOrder(const std::string& job, const std::string& type) {
    Exec(
        "INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME, SCUSTNAME, FCURRENCY, CURRATE, CUSTADD1) "
        "VALUES (?, ?, 'ACME', 'ACME', 'USD', 1, '1 Main St')",
        {job, type});
  }
  void AddLine(double id, const std::string& job, double sortNo, const std::string& type, const std::string& ref,
               double qty, double actQty, double price, double tax) {
    // The invoiced quantity starts at 0, which ExpectNothingWritten counts on. Price and tax are
    // also used as the foreign amounts, which fits the order's rate of 1.
    Exec(
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, QTY, ACTQTY, INVOICEQTY, UNITPRCE, "
        "FXUNITPRCE, UNITCOST, TAX, FXTAX, POTAX, TAXACTC, BILLCUST) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 2, ?, ?, "
        "0, 'GST', 'ACME')",
        {id, job, sortNo, type, type, ref, qty, actQty, price, price, tax, tax});
  }
  // Invoices everything shipped but not yet invoiced, with a new object for each call. The added
  // half day is noon, which the stored date must lose.
  void InvoiceOrder(const std::string& job) {
    TSalesInvoice invoice;
    invoice.LoadOrderInvoice(job, "ACME", base::EncodeDate(2025, 12, 10) + 0.5);
    invoice.Save();
  }
  // Gives back the message of an EVyxError, or a marker text when nothing was raised, so a missing
  // refusal shows up as a plain mismatch. Exceptions of other types pass through and fail the
  // test.
  std::string Refusal(const std::function<void()>& work) {
    try {
      work();
    } catch (const EVyxError& e) {
      return e.what();
    }
    return "(no refusal)";
  }
  // The reason stands between a fixed beginning and end, so it is searched for instead of compared
  // with the whole text.
  void ExpectWrappedRefusal(const std::string& text, const std::string& reason) {
    EXPECT_TRUE(base::StartsStr("New Invoice creation error:", text)) << text;
    EXPECT_TRUE(base::EndsStr("THE NEW INVOICE WILL NOT BE CREATED.", text)) << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
  }
  // Looks at each place a half-finished save could leave traces: the header, the lines, the
  // invoiced quantities and the open shipment.
  void ExpectNothingWritten() {
    EXPECT_EQ(CodesTest::Number("SELECT COUNT(*) FROM INVOICE"), 0);
    EXPECT_EQ(CodesTest::Number("SELECT COUNT(*) FROM INVDETL"), 0);
    EXPECT_EQ(CodesTest::Number("SELECT SUM(INVOICEQTY) FROM JOBDETL"), 0);
    EXPECT_EQ(Text("SELECT SHIPPED FROM SHIPMASTER WHERE UNIID = 1"), "F");
  }
  TRow OpenRow(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    TRow row{std::make_unique<db::TQuery>()};
    row.q->SQL = sql;
    // Values are bound by position from P1 upward, so the first value belongs to :P1 in the SQL.
    for (size_t i = 0; i < values.size(); ++i) row.q->ParamByName("P" + std::to_string(i + 1)).Value = values[i];
    row.q->Open();
    // EXPECT is used because ASSERT needs a function that returns void. A missing row is reported
    // here with its SQL.
    EXPECT_FALSE(row.q->Eof()) << sql;
    return row;
  }
  double InvoicedQty(double line) {
    return CodesTest::Number("SELECT INVOICEQTY FROM JOBDETL WHERE JOBDETNO = :P1", {line});
  }
};

TEST_F(SalesInvoiceTest, FirstOrderInvoiceTakesSerialOneAndInvoicesTheShippedQuantities) {
  InvoiceOrder("J1");
  auto row = OpenRow("SELECT SERNO, SUBNO, STATUS, INVUNINO, INVDATE, DUEDATE, AMOUNT, TAX, NETT FROM INVOICE");
  EXPECT_EQ(row.Number("SERNO"), 1);
  EXPECT_EQ(row.Text("SUBNO"), "1");
  // An order invoice starts out unprinted: it has no status and no invoice number until it is
  // printed.
  EXPECT_TRUE(row.IsNull("STATUS"));
  EXPECT_TRUE(row.IsNull("INVUNINO"));
  EXPECT_EQ(row.Date("INVDATE"), base::EncodeDate(2025, 12, 10));  // the time of day is cut off
  EXPECT_EQ(row.Date("DUEDATE"), base::EncodeDate(2026, 1, 9));    // 30 days from the order's customer
  // 4 x 5 with 4/10 of the line's tax of 5; 1 x 20 with 10 % of the tax code.
  EXPECT_DOUBLE_EQ(row.Number("NETT"), 40);
  EXPECT_DOUBLE_EQ(row.Number("TAX"), 4);
  EXPECT_DOUBLE_EQ(row.Number("AMOUNT"), 44);
  // The invoice takes the shipped share of the order line's tax: 5 x 4/10 = 2.
  EXPECT_DOUBLE_EQ(CodesTest::Number("SELECT TAX FROM INVDETL WHERE INVDETLNO = 101"), 2);
  EXPECT_DOUBLE_EQ(CodesTest::Number("SELECT TAX FROM INVDETL WHERE INVDETLNO = 102"), 2);
  EXPECT_EQ(Text("SELECT SUBNO FROM INVDETL WHERE INVDETLNO = 101"), "1");

  EXPECT_EQ(InvoicedQty(101), 4);
  EXPECT_EQ(InvoicedQty(102), 1);
  EXPECT_EQ(Text("SELECT SHIPPED || SUBNO FROM SHIPMASTER WHERE UNIID = 1"), "T1");
  EXPECT_EQ(Text("SELECT SHIPPED || SUBNO FROM SHIPMASTER WHERE UNIID = 2"), "T7");  // an earlier invoice's

  // Shipped rises from 4 to 6 with 4 invoiced, so the second invoice has a line for 2. The freight
  // line is fully invoiced and drops out, which leaves one row under SUBNO 2.
  Exec("UPDATE JOBDETL SET ACTQTY = 6 WHERE JOBDETNO = 101");
  InvoiceOrder("J1");
  EXPECT_EQ(CodesTest::Number("SELECT MAX(SERNO) FROM INVOICE"), 2);
  EXPECT_EQ(CodesTest::Number("SELECT QTY FROM INVDETL WHERE SUBNO = '2'"), 2);  // only what was not invoiced
  EXPECT_EQ(InvoicedQty(101), 6);
}

// Another user's invoice of the order, not yet committed when this one is saved: this save waits for it, and
// once it commits the serial number is taken, so this invoice is refused with a message that says why.
TEST_F(SalesInvoiceTest, TwoUsersInvoicingOneOrderAtOnceLeaveOneInvoice) {
  // A second connection to the same database is needed, because the conflict arises only between
  // two separate transactions.
  db::TDatabase other("OtherUser");
  other.Location = Dbs().CompanyPath();
  other.Open();
  other.StartTransaction();
  // Takes serial 1 of J1 without committing, so the save below cannot see the row but collides
  // with it on the unique order and serial.
  other.Execute("INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME) VALUES (900, 'J1', 1, '1', 'ACME')");
  // The commit needs its own thread, because this one is blocked inside Save. The delay lets the
  // save choose its serial number and reach the conflict before the other invoice is committed.
  std::thread commit([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Commit();
  });
  const std::string refusal = Refusal([this] { InvoiceOrder("J1"); });
  // Joined before the checks, so that the commit is finished when the rows are counted; destroying
  // an unjoined thread would also end the program.
  commit.join();
  ExpectWrappedRefusal(refusal, "Another user has just created an invoice for order J1.");
  // Just the other user's invoice 900 remains, and the order line counts nothing as invoiced by
  // the refused save.
  EXPECT_EQ(CodesTest::Number("SELECT COUNT(*) FROM INVOICE WHERE JOBNO = 'J1'"), 1);
  EXPECT_EQ(CodesTest::Number("SELECT REFNO FROM INVOICE WHERE JOBNO = 'J1'"), 900);
  EXPECT_EQ(CodesTest::Number("SELECT COUNT(*) FROM INVDETL"), 0);
  EXPECT_EQ(InvoicedQty(101), 0);
  other.Close();
}

// The refusals come at different moments: while the order is being set, on a header value at save,
// and on a line at save. Each has the same wrapping text and leaves the tables as they were.
TEST_F(SalesInvoiceTest, RefusedInvoicesWriteNothing) {
  AddOrder("J2", "NC");
  AddLine(201, "J2", 1, "Stock", "WIDGET", 1, 1, 5, 0);
  ExpectWrappedRefusal(Refusal([] {
                         TSalesInvoice invoice;
                         invoice.InvoiceType = sitOrder;
                         invoice.SetJobNo("J2");
                       }),
                       "You can not create an invoice for a Non-Charge or a To-Stock type job (job no. J2).");

  ExpectWrappedRefusal(Refusal([] {
                         TSalesInvoice invoice;
                         invoice.LoadOrderInvoice("J1", "ACME", base::EncodeDate(2025, 12, 10));
                         // Loading succeeds; it is Save that refuses the deposit on an order
                         // invoice.
                         invoice.Deposits = 10;
                         invoice.Save();
                       }),
                       "Do not set the Deposits property when creating a normal invoice.");
  ExpectNothingWritten();

  Exec("UPDATE JOBDETL SET REFID = 'GONE' WHERE JOBDETNO = 101");
  ExpectWrappedRefusal(Refusal([this] { InvoiceOrder("J1"); }),
                       "SO no. J1: Reference ID GONE is not a valid stock item.");
  ExpectNothingWritten();
}

// A new invoice starts as sitNotSet, and the order cannot be judged without a type. This message
// is raised without the wrapping text, so it is compared whole.
TEST_F(SalesInvoiceTest, InvoiceTypeMustComeFirst) {
  TSalesInvoice invoice;
  EXPECT_EQ(Refusal([&invoice] { invoice.SetJobNo("J1"); }),
            "Please set the InvoiceType parameter before setting any other parameters.");
}

// With TermsEOM 'T' the days are counted from the last day of the invoice's month, otherwise from
// the invoice date itself. For example, 10 December with 15 days gives 31 December + 15 = 15
// January.
TEST_F(SalesInvoiceTest, DueDateFromTheTerms) {
  struct Case {
    base::TDateTime invDate;
    int days;
    const char* eom;
    base::TDateTime due;
  };
  const Case cases[] = {
      {base::EncodeDate(2025, 12, 10), 15, "T", base::EncodeDate(2026, 1, 15)},  // December rolls into January
      {base::EncodeDate(2023, 1, 15), 30, "T", base::EncodeDate(2023, 3, 2)},    // 31 January + 30 days
      {base::EncodeDate(2024, 2, 10), 0, "T", base::EncodeDate(2024, 2, 29)},    // the month's last day itself
      {base::EncodeDate(2025, 3, 10), 15, "F", base::EncodeDate(2025, 3, 25)},
  };
  for (const Case& c : cases) {
    // CalcDueDate works from these three fields alone, so no order has to be loaded.
    TSalesInvoice invoice;
    invoice.InvDate = c.invDate;
    invoice.TermsDays = c.days;
    invoice.TermsEOM = c.eom;
    EXPECT_EQ(invoice.CalcDueDate(), c.due) << base::DateToStr(c.invDate) << " " << c.days << c.eom;
  }
}

TEST_F(SalesInvoiceTest, CreditMemoOfAPrintedInvoiceTakesEverythingBack) {
  Exec("INSERT INTO PICKCHAR (JOBNO, JOBDETNO, ITEMCODE, REVERSED) VALUES ('J1', 101, 'WIDGET', 'F')");
  Exec("INSERT INTO ITEMCHAR (CHARNAME, FIXED) VALUES ('LOT', 'F')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, UNIQNO) VALUES ('WIDGET', 'LOT', 1)");
  InvoiceOrder("J1");
  EXPECT_EQ(Text("SELECT INVOICESUBNO FROM PICKCHAR"), "1");
  // Printing gives the invoice its number INV1042, which the memo later quotes in its notes.
  ASSERT_TRUE(SetInvoiceStatus("J1", "Printed", 1));
  const double printed = CodesTest::Number("SELECT REFNO FROM INVOICE");

  TSalesInvoice memo;
  // Loading prepares the memo with negated amounts; Save writes it and then undoes what the
  // invoice did to the order.
  memo.LoadReversal(printed);
  memo.Save();

  auto credit = OpenRow("SELECT * FROM INVOICE WHERE SERNO = 2");
  EXPECT_EQ(credit.Text("STATUS"), "Credited");
  EXPECT_EQ(credit.Text("REVERSED"), "T");
  EXPECT_EQ(credit.Number("REVERSED_LINK"), printed);
  EXPECT_DOUBLE_EQ(credit.Number("AMOUNT"), -44);
  EXPECT_DOUBLE_EQ(credit.Number("TAX"), -4);
  // Unlike an order invoice, a credit memo has its number and final status as soon as it is saved.
  EXPECT_EQ(credit.Text("INVUNINO"), "INV1043");
  EXPECT_EQ(credit.Text("NOTES"), "Reversal of invoice no.: INV1042");
  // The memo carries the date of the invoice it reverses.
  EXPECT_EQ(credit.Date("INVDATE"), base::EncodeDate(2025, 12, 10));
  EXPECT_DOUBLE_EQ(CodesTest::Number("SELECT SUM(EXTPRICE) FROM INVDETL WHERE SUBNO = '2'"), -40);

  // The two invoices point at each other: REVERSED_LINK on the memo holds the original's REFNO,
  // and REVERSAL_LINK on the original holds the memo's.
  auto reversed = OpenRow("SELECT * FROM INVOICE WHERE REFNO = :P1", {printed});
  EXPECT_EQ(reversed.Text("STATUS"), "Credited");
  EXPECT_EQ(reversed.Text("REVERSED"), "T");
  EXPECT_EQ(reversed.Number("REVERSAL_LINK"), credit.Number("REFNO"));
  EXPECT_EQ(reversed.Text("NOTES"), "Reversed by credit memo no. INV1043");

  // The shipment is open again and belongs to no invoice, and the invoiced quantities below return
  // from 4 and 1 to 0, so the order can be invoiced anew.
  EXPECT_EQ(Text("SELECT SHIPPED FROM SHIPMASTER WHERE UNIID = 1"), "F");
  EXPECT_EQ(Scalar("SELECT SUBNO FROM SHIPMASTER WHERE UNIID = 1").IsNull(), true);
  EXPECT_EQ(InvoicedQty(101), 0);
  EXPECT_EQ(InvoicedQty(102), 0);
  EXPECT_TRUE(Scalar("SELECT INVOICESUBNO FROM PICKCHAR").IsNull());

  // The second reversal is already refused while loading, so the message comes without the text
  // that Save puts around it.
  TSalesInvoice again;
  EXPECT_EQ(Refusal([&again, printed] { again.LoadReversal(printed); }), "This invoice has previously been reversed.");
}

TEST_F(SalesInvoiceTest, PaidInvoiceIsNotReversed) {
  InvoiceOrder("J1");
  const double refNo = CodesTest::Number("SELECT REFNO FROM INVOICE");
  Exec("INSERT INTO PAYMASTER (PAYMASTNO, CUSTOMER) VALUES (1, 'ACME')");
  // The payment is tied to both the invoice and receipt 1; the receipt's state decides whether it
  // blocks the reversal.
  Exec("INSERT INTO PAYMENT (PAYMENTNO, REFNO, PAYMASTNO, AMOUNT) VALUES (1, ?, 1, 10)", {refNo});
  TSalesInvoice memo;
  EXPECT_EQ(Refusal([&memo, refNo] { memo.LoadReversal(refNo); }),
            "This invoice has already had payments made against it and cannot be reversed.");
  Exec("UPDATE PAYMASTER SET PMST_REVERSED = 'T'");  // a reversed receipt no longer counts
  // A new object is used, so nothing from the refused load can affect this one. Both lines of the
  // invoice are loaded.
  TSalesInvoice allowed;
  allowed.LoadReversal(refNo);
  EXPECT_EQ(allowed.Details.Count(), 2);
}

TEST_F(SalesInvoiceTest, ClosedPeriodRefusesTheInvoiceDate) {
  // The cutoff now lies after the invoice date of 10 December 2025. The ledger period still covers
  // that date, so the refusal comes from the cutoff alone.
  Exec("UPDATE FSETUP SET FDATE = '2026-01-01'");
  ExpectWrappedRefusal(Refusal([this] { InvoiceOrder("J1"); }),
                       "is not valid: Transaction date is before the Financial Cutoff Date.");
  ExpectNothingWritten();
}

// The database itself keeps order and serial unique, even under a different REFNO. The refusal of
// two simultaneous invoices rests on this.
TEST_F(SalesInvoiceTest, OneSerialPerOrderAtMost) {
  Exec("INSERT INTO INVOICE (REFNO, JOBNO, SERNO) VALUES (1, 'J1', 1)");
  EXPECT_ANY_THROW(Exec("INSERT INTO INVOICE (REFNO, JOBNO, SERNO) VALUES (2, 'J1', 1)"));
}

TEST_F(SalesInvoiceTest, OwnTransactionLeavesTheCallersPendingWorkAlone) {
  // A save asked to own its transaction while the caller has one open refuses without touching the caller's.
  Company().StartTransaction();
  // This change is pending in the caller's transaction; a rollback by the refused save would lose
  // it.
  Exec("UPDATE CUST SET CONTACT = 'Kept' WHERE CUSTNAME = 'ACME'");
  ExpectWrappedRefusal(Refusal([this] { InvoiceOrder("J1"); }), "There is currently a pending transaction.");
  // The caller's transaction must still be open, so that the commit below stores the contact.
  ASSERT_TRUE(Company().InTransaction());
  Company().Commit();
  EXPECT_EQ(Text("SELECT CONTACT FROM CUST"), "Kept");
}

TEST_F(SalesInvoiceTest, TooLongTextsNameTheLineOrTheField) {
  // One character over the limit of 60, on a line, so the message has to say which line.
  Exec("UPDATE JOBDETL SET DESCRIPT = ? WHERE JOBDETNO = 101", {std::string(61, 'd')});
  ExpectWrappedRefusal(Refusal([this] { InvoiceOrder("J1"); }),
                       "Line No. 1: Item Description length exceeds 60 characters.");
  // Repairs the line so that the save gets as far as the header, where 31 characters exceed the 30
  // allowed for the contact.
  Exec("UPDATE JOBDETL SET DESCRIPT = 'short'");
  ExpectWrappedRefusal(Refusal([] {
                         TSalesInvoice invoice;
                         invoice.LoadOrderInvoice("J1", "ACME", base::EncodeDate(2025, 12, 10));
                         invoice.Contact = std::string(31, 'c');
                         invoice.Save();
                       }),
                       "The Delivery Contact Name length exceeds 30 characters.");
  ExpectNothingWritten();
}

TEST_F(SalesInvoiceTest, BeginningBalanceIsWrittenPrintedInTheCallersTransaction) {
  // This type does not invoice by shipped quantity. An opening balance is accepted for it, while
  // the order invoice at the end of the test is refused.
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('BB', 'Sales Orders', 'Fixed')");
  AddOrder("B1", "BB");
  // Nothing is shipped on this line, yet the ordered quantity of 1 ends up invoiced: an opening
  // balance does not depend on shipments.
  AddLine(301, "B1", 1, "Other", "OPENING", 1, 0, 250, 0);
  Company().StartTransaction();
  TSalesInvoice invoice;
  // The due date comes before the invoice date in the arguments. The amount is rounded to cents,
  // so 250.004 is stored as 250.
  invoice.LoadMiscInvoice("B1", 250.004, base::EncodeDate(2025, 2, 1), base::EncodeDate(2025, 1, 1));
  // Loading an opening balance switches this off, so Save joins the transaction opened above
  // instead of refusing because one is pending.
  EXPECT_FALSE(invoice.OwnTransaction);
  invoice.Save();
  ASSERT_TRUE(Company().InTransaction());  // the caller commits
  Company().Commit();
  auto row = OpenRow("SELECT * FROM INVOICE WHERE JOBNO = 'B1'");
  EXPECT_EQ(row.Text("STATUS"), "Printed");
  // The invoice number is the order number itself and does not come from the INV sequence.
  EXPECT_EQ(row.Text("INVUNINO"), "B1");
  // Checks two columns at once: FROMMISC is 'T' and PTYPE is 'BEGBAL'.
  EXPECT_EQ(row.Text("FROMMISC") + row.Text("PTYPE"), "TBEGBAL");
  EXPECT_EQ(row.Text("NOTES"), "MISC Income");
  EXPECT_DOUBLE_EQ(row.Number("AMOUNT"), 250);
  EXPECT_EQ(row.Date("DUEDATE"), base::EncodeDate(2025, 2, 1));
  EXPECT_EQ(InvoicedQty(301), 1);

  TSalesInvoice order;  // a type other than "Actual Qty" takes no order invoice
  order.InvoiceType = sitOrder;
  ExpectWrappedRefusal(Refusal([&order] { order.SetJobNo("B1"); }),
                       "The SO Type does not support Actual Quantity invoicing (SO no. B1).");
}

}  // namespace
