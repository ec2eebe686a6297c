// The ledger rows the receivables and payables documents leave through the company database's triggers, posted
// by the batch posting onto the accounts their rules name.
#include <gtest/gtest.h>

#include "areas/ledger/tests/posting_fixture.h"
#include "areas/purchasing/invoices/po_invoice_entry.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger_tests;

// The tests here work in the same way: a helper inserts document rows, PostAll books them, and
// Balance reads an account with debits positive and credits negative. The helpers take the
// document number from the caller, and that number comes back as LEDGERTRANS.SOURCEID, so a test
// can pick out one document's rows.
class DocumentRows : public PostingTest {
 protected:
  // The types and categories seeded here (TRADE, HARDWARE, SHIP, CARRIAGE, SALE) are what the
  // reference assertions expect to find copied onto the ledger rows, so changing one means
  // changing those expected strings too.
  void SetUp() override {
    PostingTest::SetUp();
    Account("B1ACCT");
    Account("6100");
    Account("6200");
    // Ties bank code B1 to an account of its own, so money entered under 'B1' is checked as
    // Balance("B1ACCT").
    Exec("insert into BANKACCS (BANKCODE, GLACCOUNT) values ('B1', 'B1ACCT')");
    Exec("insert into CUST (CUSTNAME, TYPES) values ('Harbour', 'TRADE')");
    Exec("insert into ITEM (ITEMCODE, CATEGORY) values ('BOLT', 'HARDWARE')");
    Exec("insert into DESCRIPT (ID, TYPES, CATEGORY) values ('FREIGHT', 'SHIP', 'CARRIAGE')");
    Exec("insert into JOBS (JOBNO, JOBTYPE, CUSTNAME) values ('SO1', 'SALE', 'Harbour')");
  }
  // An invoice of order SO1 with its two lines: the stock line (net 100, tax 10, cost 60) and the freight
  // descriptor (net 20), signed by `sign` (a credit memo's lines are negative).
  void Invoice(double refNo, double serNo, const std::string& status, double sign = 1) {
    // The header totals repeat what the two lines add up to: net 100 + 20 = 120, tax 10, amount
    // 130. INVUNINO becomes "INV500" for refNo 500 and is the text the ledger rows later carry as
    // OTHERREF.
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, CUSTNAME, NETT, TAX, AMOUNT) "
         "values (?, 'SO1', ?, ?, ?, ?, ?, 'Harbour', ?, ?, ?)",
         {refNo, serNo, base::FloatToStr(serNo), "INV" + base::FloatToStr(refNo), status, today_, sign * 120,
          sign * 10, sign * 130});
    // The sign goes onto the cost as well, so a credit memo gives back the cost of goods and not
    // just the sale.
    Line(serNo, "Stock", "BOLT", "Stock", sign * 100, sign * 10, sign * 60);
    Line(serNo, "Descriptor", "FREIGHT", "SHIP", sign * 20, 0, 0);
  }
  void Line(double serNo, const std::string& lineType, const std::string& refId, const std::string& types,
            double extPrice, double tax, double extCost) {
    // ITEMHUNO comes from the database generator, so lines of several invoices in one test cannot
    // collide on it.
    Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, LINETYPE, REFID, TYPES, EXTPRICE, TAX, EXTCOST) "
         "values (gen_id(NEXTUNIID, 1), 'SO1', ?, ?, ?, ?, ?, ?, ?, ?)",
         {serNo, base::FloatToStr(serNo), lineType, refId, types, extPrice, tax, extCost});
  }
  // Every posted document balances: its GL rows' debits equal their credits.
  void ExpectEveryDocumentBalances() {
    // Counts the sources whose debits and credits differ by half a cent or more; smaller
    // differences are taken as floating-point residue. The inner join leaves out ledger rows that
    // have no GL rows, so a test has to check separately that something was posted.
    EXPECT_EQ(Number("select count(*) from (select L.SOURCEID from LEDGERTRANS L join GLFILE G on G.LTUID = L.UNID "
                     "group by L.SOURCEID having abs(sum(G.DEBIT) - sum(G.CREDIT)) >= 0.005)"),
              0);
  }
  int GlRows() { return static_cast<int>(Number("select count(*) from GLFILE")); }
  // The transaction types of a document's rows, in order.
  std::string Types(double sourceId) {
    // The inner query removes duplicates and sorts before the names are joined. The expected
    // strings therefore follow the sort order, as in "SalesPaymentTax,SalesPayments", where the
    // capital T sorts before the small s.
    return Text("select list(T, ',') from (select distinct TRANSTYPE T from LEDGERTRANS where SOURCEID = :P1 order "
                "by 1)",
                {sourceId});
  }
};

TEST_F(DocumentRows, APrintedInvoicePostsOnceAndItsCreditMemoTakesItBack) {
  Invoice(500, 1, "Printed");
  Invoice(501, 2, "");  // not printed: nothing reaches the ledger
  PostAll();
  EXPECT_EQ(Text("select TRIGGERRUN from INVOICE where REFNO = 500"), "T");
  // The 130 owed is split over two accounts: the net 120 here and the tax of 10 in
  // ARTAXPORTIONASSET. The income side is split by line, 100 for the stock item and 20 for the
  // freight.
  EXPECT_EQ(Balance("ARASSET"), 120);
  EXPECT_EQ(Balance("SALESINCOME"), -100);
  EXPECT_EQ(Balance("SALESSHIPINCOME"), -20);
  EXPECT_EQ(Balance("ARTAXPORTIONASSET"), 10);
  EXPECT_EQ(Balance("SALESTAXLIAB"), -10);
  EXPECT_EQ(Balance("COGSEXP"), 60);
  EXPECT_EQ(Balance("PICKNOTINVCASSET"), -60);
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where SOURCEID = 501"), 0);
  // The references the sales exceptions and beginning balances are found by.
  EXPECT_EQ(Text("select REFID1 || '/' || REFID1A || '/' || REFID3 || '/' || REFTYPE2 || '/' || REFID2 || '/' || "
                 "OTHERREF from LEDGERTRANS where SOURCEID = 500 and TRANSTYPE = 'SalesCostofGoods'"),
            "Harbour/TRADE/SALE/ITEM CATEGORY/HARDWARE/INV500");
  EXPECT_EQ(Text("select REFTYPE2 || '/' || REFID2 || '/' || REFID2A || '/' || REFID3A from LEDGERTRANS where "
                 "SOURCEID = 500 and TRANSTYPE = 'SalesInvoices' and REFTYPE2 = 'DESCRIPT TYPE'"),
            "DESCRIPT TYPE/SHIP/CARRIAGE/ITEM CATEGORY");
  const int rows = GlRows();
  // Four amounts are booked (100 stock, 20 freight, 10 tax, 60 cost), and a debit and a credit for
  // each makes eight rows.
  EXPECT_EQ(rows, 8);

  // A second posting books nothing again, even when the flag is cleared and set once more.
  Exec("update INVOICE set TRIGGERRUN = null where REFNO = 500");
  PostAll();
  EXPECT_EQ(GlRows(), rows);

  // The credit memo, and its original marked credited.
  Invoice(502, 3, "Credited", -1);
  // The change of status on the original must not book anything itself; the money comes back
  // through the negative lines of invoice 502 alone.
  Exec("update INVOICE set STATUS = 'Credited', REVERSED = 'T' where REFNO = 500");
  PostAll();
  for (const char* account : {"ARASSET", "SALESINCOME", "SALESSHIPINCOME", "ARTAXPORTIONASSET", "SALESTAXLIAB",
                              "COGSEXP", "PICKNOTINVCASSET"})
    EXPECT_EQ(Balance(account), 0) << account;
  // Sixteen rows in all: the first eight stay as they were and the credit memo adds its own eight.
  // Zero balances alone would not show whether the originals had been kept.
  EXPECT_EQ(GlRows(), 2 * rows);
  ExpectEveryDocumentBalances();
}

// Starts from an empty GLSETUP and lets the main form's LoadLedgerSettings supply what PreProcess
// needs.
TEST_F(DocumentRows, ANewCompanysLedgerSettingsLetPreProcessingRun) {
  Exec("delete from GLSETUP");
  // The settings are cached program-wide, so the copy read before the delete has to go, or the
  // main form would still see the old row's values.
  core::FreeLedgerSettings();
  shell::TLoginUtils::SetCurrentUserName("ADMIN");
  auto* main = ui::Application().CreateForm<shell::TfrmAppMain>();
  main->LoadLedgerSettings();
  main->Free();
  // The user name is global state; it is set back so that the rest of the test and later tests do
  // not run as ADMIN.
  shell::TLoginUtils::SetCurrentUserName("");
  Invoice(500, 1, "Printed");
  // The posting object is driven by hand instead of through PostAll, because the result of
  // PreProcess and the text left in Message are what is being checked.
  TGenerateGL gl;
  gl.Open();
  EXPECT_TRUE(gl.PreProcess()) << gl.Message;
  EXPECT_EQ(gl.Message, "");
}

TEST_F(DocumentRows, UnderTheFinancialTransferReceivablesGoToTheTransferAccount) {
  // The options are changed before the invoice goes in, so that its insertion and its posting both
  // run under the same configuration.
  Exec("update GLSETUP set LEDGERTYPE = 'M', ML_AR_OPTION = 'F'");
  Invoice(500, 1, "Printed");
  PostAll();
  // The gross 130 lands on one account, where the ordinary configuration splits it into 120 on
  // ARASSET and 10 on ARTAXPORTIONASSET.
  EXPECT_EQ(Balance("ARTRANSFER"), 130);
  EXPECT_EQ(Balance("ARASSET"), 0);
  ExpectEveryDocumentBalances();
}

// Adds receipts against invoice 500. The invoice is written in SetUp because Payment names 500 as
// its REFNO; tests post it first and remember the ARASSET balance, so that later differences come
// from the money alone.
class CustomerMoney : public DocumentRows {
 protected:
  void SetUp() override {
    DocumentRows::SetUp();
    Invoice(500, 1, "Printed");
  }
  // A receipt of the way the customer payments screen writes one: its master, then one row per amount.
  void Receipt(double payMastNo, const std::string& bank, double depositNo = 0) {
    // A depositNo of 0 stands for a receipt without a deposit: DEPOSITNO is then stored as null
    // and the apply flag as 'F'.
    Exec("insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYDATE, BANKCODE, DEPOSITNO, PMST_DEPOSIT_APPLY) values (?, "
         "'Harbour', ?, ?, ?, ?)",
         {payMastNo, today_, bank, depositNo != 0 ? base::Variant(depositNo) : base::Variant(),
          depositNo != 0 ? "T" : "F"});
  }
  void Payment(double paymentNo, double payMastNo, const std::string& types, double amount, double tax,
               const std::string& bank) {
    // `amount` includes the tax, so 110 with tax 10 stores a NETT of 100. A reversal passes both
    // as negatives and the same subtraction gives -100.
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, PAYMASTNO, TYPES, AMOUNT, TAX, NETT, BANKCODE, PAYDATE, PAYREF) "
         "values (?, 500, ?, ?, ?, ?, ?, ?, ?, 'CHQ 77')",
         {paymentNo, payMastNo, types, amount, tax, amount - tax, bank, today_});
  }
};

TEST_F(CustomerMoney, APaymentADiscountAndTheirReversal) {
  PostAll();
  const double arAfterInvoice = Balance("ARASSET");
  Receipt(1, "B1");
  Payment(11, 1, "CHEQUE", 110, 10, "B1");
  Payment(12, 1, "Discount", 5, 0, "B1");
  PostAll();
  EXPECT_EQ(Balance("B1ACCT"), 110);
  // The cheque of 110 takes its net 100 off ARASSET and the discount a further 5, which brings it
  // from 120 down to 15. The cheque's tax of 10 comes off the tax account on the next line.
  EXPECT_EQ(Balance("ARASSET") - arAfterInvoice, -100 - 5);
  EXPECT_EQ(Balance("ARTAXPORTIONASSET"), 10 - 10);
  EXPECT_EQ(Balance("ARDISCTAKENCONINC"), 5);
  EXPECT_EQ(Types(11), "SalesPaymentTax,SalesPayments");
  EXPECT_EQ(Text("select distinct REFID1 || '/' || BANKCODE || '/' || OTHERREF from LEDGERTRANS where SOURCEID = 11"),
            "Harbour/B1/CHQ 77");

  // The reversal's rows are the originals negated.
  Receipt(2, "B1");
  // The reversal is a second receipt with negative amounts and numbers of its own; the rows of
  // receipt 1 are left untouched.
  Payment(21, 2, "CHEQUE", -110, -10, "B1");
  Payment(22, 2, "Discount", -5, 0, "B1");
  PostAll();
  EXPECT_EQ(Balance("B1ACCT"), 0);
  EXPECT_EQ(Balance("ARASSET"), arAfterInvoice);
  EXPECT_EQ(Balance("ARDISCTAKENCONINC"), 0);
  ExpectEveryDocumentBalances();
}

TEST_F(CustomerMoney, ADepositAppliedInPartLeavesTheRestOwedAndTheMoneyInItsBank) {
  PostAll();
  const double arAfterInvoice = Balance("ARASSET");
  Exec("insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, DEPOSITDATE, BANKCODE, DEPOSITREF, DEPOSITAMOUNT) "
       "values (900, 9, 'Harbour', ?, 'B1', 'Advance', 200)",
       {today_});
  // Applied as the payments screen does: the deposit raised first, then the receipt with its row, which names
  // the default bank rather than the deposit's.
  Exec("update CUSTDEPOSIT set APPLIEDAMOUNT = 150 where UNIID = 900");
  Receipt(3, "CHQ", 9);
  Payment(31, 3, "CHEQUE", 150, 0, "CHQ");
  PostAll();
  // The whole deposit of 200 stays in the deposit's bank. Applying it moves 150 from the liability
  // to the receivable without a second bank entry, which is why BANK1000 is expected to stay at
  // zero although the receipt names 'CHQ'.
  EXPECT_EQ(Balance("B1ACCT"), 200);
  EXPECT_EQ(Balance("BANK1000"), 0);
  // 200 taken in less 150 applied leaves 50 still owed to the customer, shown as a credit.
  EXPECT_EQ(Balance("CUSTDEPOSITLIAB"), -50);
  EXPECT_EQ(Balance("ARASSET") - arAfterInvoice, -150);

  // A refund of 20 of what is left, and a second deposit reversed.
  Exec("update CUSTDEPOSIT set RETURNAMOUNT = 20, RETURNDATE = ? where UNIID = 900", {today_});
  Exec("insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, DEPOSITDATE, BANKCODE, DEPOSITREF, DEPOSITAMOUNT) "
       "values (901, 10, 'Harbour', ?, 'B1', 'Bounced', 80)",
       {today_});
  // The 0.3 adds about seven hours to the date, so the reversal is posted from a date that carries
  // a time of day.
  Exec("update CUSTDEPOSIT set CUDP_REVERSED = 'T', CUDP_REVERSAL_DATE = ? where UNIID = 901", {today_ + 0.3});
  PostAll();
  // The refund of 20 lowers the 50 still owed to 30. Its other side goes to APDISCTAKENCONEXP, so
  // the bank balance below remains 200.
  EXPECT_EQ(Balance("CUSTDEPOSITLIAB"), -30);
  EXPECT_EQ(Balance("APDISCTAKENCONEXP"), -20);
  EXPECT_EQ(Balance("B1ACCT"), 200);
  // The second deposit's 80 and its reversal cancel out, so it leaves no trace in the bank or
  // liability balances above.
  EXPECT_EQ(Number("select sum(AMOUNT) from LEDGERTRANS where SOURCEID = 901 and TRANSTYPE = 'SalesDeposit'"), 0);
  ExpectEveryDocumentBalances();
}

// Covers the payables side: invoices with and without a purchase order, their payments, discounts,
// voids and reversals. SetUp seeds the currency, terms, supplier and 10 % tax code that the
// purchasing classes look up.
class SupplierDocuments : public DocumentRows {
 protected:
  void SetUp() override {
    DocumentRows::SetUp();
    // Queries and decimal settings are held program-wide, so copies left by an earlier test would
    // refer to another database. They are dropped before the seeding here and again in TearDown.
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    Exec("insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'Dollar', 'Y', 'T')");
    Exec("insert into SUPPTERMS (DESCRIPT, TERMDAYS, EOM) values ('30 Days', 30, 'F')");
    Exec("insert into SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) values ('Acme', 'Active', 'USD', 'General')");
    Exec("insert into TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) values ('GST', 10, 'F', 'T')");
    Exec("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) values (1, 'GST', 'STATE', 10, 1)");
  }
  void TearDown() override {
    // The shared queries are released before the base class takes its database down, so none of
    // them outlives the connection it was opened on.
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    DocumentRows::TearDown();
  }
  // A supplier invoice without an order, as the Supplier Invoices screen writes one: the header, then its lines,
  // each with 10 % tax.
  void ExpenseInvoice(double expenseNo, const std::vector<std::pair<std::string, double>>& lines,
                      const std::string& begBal = "F") {
    double nett = 0;
    for (const auto& [account, amount] : lines) nett += amount;
    // TAXRATIO is the tax share of the gross total: 10 of 110 is 1/11. The posting needs it to
    // split a discount, which is stored without a tax figure of its own.
    Exec("insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, GLPOSTDATE, NETT, TAX, TOTAL, APPROAMT, "
         "TAXRATIO, BEGBAL) values (?, 'Acme', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {expenseNo, "E" + base::FloatToStr(expenseNo), today_, today_, nett, nett / 10, nett * 1.1, nett * 1.1,
          1.0 / 11, begBal});
    // Numbers the lines within the invoice: invoice 800 gets 8001, 8002 and so on. Up to ten lines
    // fit before the keys would run into those of invoice 801.
    int n = 0;
    for (const auto& [account, amount] : lines)
      Exec("insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT, TAX, TOTAL, TAXACTC) values (?, ?, "
           "?, ?, ?, ?, 'GST')",
           {expenseNo * 10 + (++n), expenseNo, account, amount, amount / 10, amount * 1.1});
  }
  // A payment of `total` with a discount taken, as the check run posts it.
  void Paid(double paymentNo, double expenseNo, double total, double discount, const std::string& begBal = "F") {
    // `total` is the money paid, without the discount, and 1/11 of it is stored as tax: 110 gives
    // 100 and 10, 99 gives 90 and 9. SELECTAMT holds what the payment settles, the money plus the
    // discount.
    Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, SUPPLIER, PAID, TOTAL, NETT, TAX, PDISCOUNT, SELECTAMT, "
         "PDDATE, BANKCODE, CHECKNO, BEGBAL) values (?, ?, 'Acme', 'T', ?, ?, ?, ?, ?, ?, 'B1', '1001', ?)",
         {paymentNo, expenseNo, total, total * 10 / 11, total / 11, discount, total + discount, today_, begBal});
  }
  testing_support::TScriptedDialogs dialogs_;
};

TEST_F(SupplierDocuments, AnInvoiceWithoutAnOrderPaidFromTheBankLeavesNothingOwed) {
  ExpenseInvoice(800, {{"6100", 60}, {"6200", 40}});
  PostAll();
  EXPECT_EQ(Balance("6100"), 60);
  EXPECT_EQ(Balance("6200"), 40);
  EXPECT_EQ(Balance("POTAXEXP"), 10);
  EXPECT_EQ(Balance("APLIAB"), -100);
  EXPECT_EQ(Balance("APTAXPORTIONLIAB"), -10);
  EXPECT_EQ(Text("select distinct REFTYPE1 || '/' || REFID1 from LEDGERTRANS where SOURCEID = 800"), "SUPPLIER/Acme");

  // The 110 is split into net 100 and tax 10, which clears the two payable accounts separately.
  Paid(810, 800, 110, 0);
  PostAll();
  EXPECT_EQ(Balance("APLIAB"), 0);
  EXPECT_EQ(Balance("APTAXPORTIONLIAB"), 0);
  EXPECT_EQ(Balance("B1ACCT"), -110);
  EXPECT_EQ(Types(810), "MiscExpPaymentTax,MiscExpPayments");

  // Voided, the payment's rows come back negated on the void date and the invoice is owed again.
  Exec("update EXPENSEPAID set REVERSED = 'T', REVERDATE = ? where EXPENSENO = 810", {today_ + 0.25});
  PostAll();
  EXPECT_EQ(Balance("B1ACCT"), 0);
  EXPECT_EQ(Balance("APLIAB"), -100);
  // Reversed, the unpaid invoice takes back what it booked.
  ASSERT_TRUE(purchasing::WriteInOneTransaction([] { purchasing::TSuppInvUtils::DeleteExpense(800); }));
  PostAll();
  for (const char* account : {"6100", "6200", "POTAXEXP", "APLIAB", "APTAXPORTIONLIAB"})
    EXPECT_EQ(Balance(account), 0) << account;
  ExpectEveryDocumentBalances();
}

TEST_F(SupplierDocuments, ADiscountTakenSharesItsTaxByTheInvoicesRatio) {
  ExpenseInvoice(800, {{"6100", 100}});
  Paid(810, 800, 99, 11);  // 110 owed: 99 paid, 11 taken as discount, 1 of it tax
  PostAll();
  // The payment takes 90 off the net payable of 100 and the discount's net part takes the other
  // 10. On the tax side it is 9 and 1, the 1 being 11 times the invoice's ratio of 1/11.
  EXPECT_EQ(Balance("APLIAB"), 0);
  EXPECT_EQ(Balance("APTAXPORTIONLIAB"), 0);
  EXPECT_EQ(Balance("APDISCTAKENCONEXP"), -11);
  EXPECT_EQ(Number("select AMOUNT from LEDGERTRANS where TRANSTYPE = 'PurchPaymentDiscTax'"), 1);
  ExpectEveryDocumentBalances();
}

TEST_F(SupplierDocuments, APOInvoiceClearsWhatWasReceivedAndItsReversalTakesItBack) {
  Exec("insert into PORDER (PONUM, STATUS, SUPPNAME, RAISDATE, REQDATE, TAXBAC) values ('P1', 'Open', 'Acme', ?, ?, "
       "'GST')",
       {today_, today_});
  Exec("insert into PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, MULTIPLIER, EXRATE, TAXACTC, "
       "CLOSED, FINALDELI) values (1, 'P1', 10, 'Stock', 'BOLT', 'Bolts', 3, 1, 1, 'GST', 'F', 'F')");
  Exec("insert into PORECS (UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR, RDATE, REVERSE) values (1, 70, 'P1', 10, 3, ?, "
       "'F')",
       {today_});
  // 3 received at 10 are invoiced at 11, with 5 of shipping and 10 % tax on both.
  purchasing::TPOInvoiceEntry e;
  // The 1000 is the number the invoice is saved under, and the one Reverse is given further down.
  // Start loads what has been received from the supplier, here the single receipt line.
  e.Start(1000, "Acme", "USD", 1, "30 Days");
  e.Header.INVNO = "A-1";
  e.SetInvoiceDate(today_);
  ASSERT_EQ(e.Lines.size(), 1u);
  ASSERT_TRUE(e.EditLine(0, purchasing::TPOInvoiceEntry::TField::FCUPRICE, 11));
  e.SetMatched(0, true);
  ASSERT_TRUE(e.AddShippingLine("P1", 5, 0.5, "GST"));
  // Repeats the entry's own matched totals as the typed ones, so the two sets agree when CanUpdate
  // is asked.
  e.SetTyped(e.MatchedNett, e.MatchedTax, e.MatchedShip);
  ASSERT_TRUE(e.CanUpdate());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  ASSERT_TRUE(e.Update());
  PostAll();
  EXPECT_EQ(Balance("INVTRAWASSET"), 30);
  // The receipt credited 3 x 10 = 30 here and the invoice takes the same 30 back, at the received
  // price. The extra 3 x (11 - 10) = 3 goes to POVARIANCEEXP.
  EXPECT_NEAR(Balance("PORNILIAB"), 0, 0.001);
  // 3 x 11 = 33 for the goods plus 5 shipping makes 38, and the tax is 3.3 + 0.5 = 3.8. A
  // tolerance is used because such fractions have no exact binary form.
  EXPECT_NEAR(Balance("APLIAB"), -38, 0.001);
  EXPECT_NEAR(Balance("APTAXPORTIONLIAB"), -3.8, 0.001);
  EXPECT_NEAR(Balance("POVARIANCEEXP"), 3, 0.001);
  EXPECT_NEAR(Balance("POSHIPEXP"), 5, 0.001);
  EXPECT_NEAR(Balance("POTAXEXP"), 3.8, 0.001);

  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to reverse this Invoice?", ui::mrYes);
  ASSERT_TRUE(purchasing::TPOInvoiceEntry::Reverse(1000));
  PostAll();
  // With the invoice gone the goods are still received, so the 30 is waiting for an invoice again.
  EXPECT_NEAR(Balance("PORNILIAB"), -30, 0.001);
  for (const char* account : {"APLIAB", "APTAXPORTIONLIAB", "POVARIANCEEXP", "POSHIPEXP", "POTAXEXP"})
    EXPECT_NEAR(Balance(account), 0, 0.001) << account;
  ExpectEveryDocumentBalances();
}

TEST_F(SupplierDocuments, BeginningBalancesArePostedWithoutGlRows) {
  Exec("insert into JOBS (JOBNO, JOBTYPE, CUSTNAME) values ('OB1', 'INCOME', 'Harbour')");
  Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, CUSTNAME, FROMMISC, PTYPE) values "
       "(600, 'OB1', 1, '1', 'OB1', 'Printed', ?, 'Harbour', 'T', 'BEGBAL')",
       {today_ - 900});  // long before any period
  Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, LINETYPE, REFID, TYPES, EXTPRICE) values (601, 'OB1', 1, "
       "'1', 'Freeform', 'OB1', 'MISC', 250)");
  ExpenseInvoice(700, {{"", 80}}, "T");
  Paid(710, 700, 88, 0, "T");
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, TYPES, AMOUNT, TAX, NETT, BANKCODE, PAYDATE, BEGBAL) values (620, 600, "
       "'CHEQUE', 250, 0, 250, 'B1', ?, 'T')",
       {today_});
  const TGenerateGL gl = PostAll();
  EXPECT_EQ(Text("select TRANSTYPE || '/' || REFID2 || '/' || BEGBAL from LEDGERTRANS where SOURCEID = 600"),
            "MiscIncomes/BEGBAL/T");
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where BEGBAL = 'T'"), 6);
  // `is distinct from` also counts rows where TRANSPOSTED is null, which a plain `<>` would pass
  // over. Together with the next check it shows that the rows are marked as posted although no GL
  // rows were made for them.
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where TRANSPOSTED is distinct from 'T'"), 0);
  EXPECT_EQ(GlRows(), 0);
  // The invoice dated 900 days back falls in no period, yet a beginning balance must not be
  // counted as a document lacking one.
  EXPECT_EQ(gl.NoPeriodCount, 0);
}

}  // namespace
