/*
 * Checks the invoice entry rules, the shipping line dialog and the supplier invoice helpers
 * without the invoice form. The fixture builds orders and receipts by SQL. An entry then loads the
 * open lines of its supplier, lines are matched, the typed amounts are set to agree, and Update
 * writes the invoice, its lines and the payable, which Reverse takes away again. That order
 * matters: a matched line refuses edits, and the update stays closed until typed and matched
 * amounts agree. The later tests cover payment dates, duplicate numbers, recurring invoices and
 * date arithmetic, the last of these without a database.
 */
#include "areas/purchasing/invoices/po_invoice_entry.h"
#include "areas/purchasing/invoices/ship_line_dialog.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"

#include <gtest/gtest.h>

#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "core/data/ledger/ledger_settings.h"
#include "platform/base/datetime.h"
#include "platform/ui/model/dialogs.h"
#include "testing/ui/ui_script.h"

using namespace purchasing;

namespace {

// Two suppliers and two orders let a test tell one supplier's or one order's data from the
// other's. GST is 10 percent and taxes shipping, VAT is 20 percent and does not.
class POInvoiceTest : public purch_test::PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    AddSupplier("Acme");
    AddSupplier("Bolt Works");
    AddPO("P1", "Open");
    AddPO("P2", "Open");
    TaxCode("GST", 10, "T");
    TaxCode("VAT", 20, "F");
    // The ledger accepts today.
    const base::TDateTime today = base::Date();
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('209901', '01', "
         "'2099', ?, ?)",
         {today - 400, today + 400});
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today - 400});
  }
  void TearDown() override {
    // The ledger settings are released before the base class takes down what it set up, so the
    // base call has to stay last.
    core::FreeLedgerSettings();
    PurchScreenTest::TearDown();
  }
  // Writes the code together with a single detail row at the same rate, so the code's total and
  // the sum of its parts agree.
  void TaxCode(const std::string& code, double rate, const std::string& taxShip) {
    Exec("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) VALUES (?, ?, 'F', ?)",
         {code, rate, taxShip});
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (?, ?, 'STATE', ?, 1)",
         {++taxRows_, code, rate});
  }
  // A PO line with its receipts (each a quantity at a price; a negative count marks a reversed receipt).
  void Line(double key, const std::string& po, double qty, double matched, double multiplier,
            const std::vector<std::pair<double, double>>& receipts, const std::string& taxCode = "GST",
            const std::string& finalDelivery = "F", const std::string& reversed = "F") {
    // The key serves as row key, line number and reference, so key 2 gives REF2. The exchange rate
    // is fixed at 1, and a test wanting another rate must update the row before it creates the
    // entry.
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, MATCHED, MULTIPLIER, SUPPUM, "
         "EXRATE, TAXACTC, CLOSED, FINALDELI) VALUES (?, ?, ?, 'Other', ?, 'Bolts', ?, ?, ?, 'BOX', 1, ?, 'F', ?)",
         {key, po, key, "REF" + std::to_string(static_cast<int>(key)), qty, matched, multiplier, taxCode,
          finalDelivery});
    // One reversed flag applies to all receipts of the call. Receipt keys come from a counter
    // shared by all lines, so they do not clash between calls.
    for (const auto& [q, price] : receipts)
      Exec("INSERT INTO PORECS (UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR, REVERSE) VALUES (?, ?, ?, ?, ?, ?)",
           {key, ++receiptRows_, po, price, q, reversed});
  }
  // A rate of 1 means a USD invoice, while another rate makes it EUR. Start loads the lines, so
  // orders, receipts and tax codes must be in the database before this is called.
  TPOInvoiceEntry Entry(const std::string& supplier = "Acme", double rate = 1) {
    TPOInvoiceEntry e;
    // The counter gives each entry its own key and number: the first is 1001 with INV1. The
    // increment comes first, and the lines below reuse the new value.
    e.Start(1000 + (++invoices_), supplier, rate == 1 ? "USD" : "EUR", rate, "30 Days");
    e.Header.INVNO = "INV" + std::to_string(invoices_);
    e.Header.DESCRIPT = "Invoice No: " + e.Header.INVNO;
    return e;
  }
  // Matches every line and types the matched amounts.
  void MatchAll(TPOInvoiceEntry& e) {
    for (size_t i = 0; i < e.Lines.size(); ++i) e.SetMatched(i, true);
    // Read after the loop, because the matched totals grow with each ticked line.
    e.SetTyped(e.MatchedNett, e.MatchedTax, e.MatchedShip);
  }
  // One received line and an added shipping line, all matched and typed.
  TPOInvoiceEntry LineWithShipping() {
    Line(1, "P1", 10, 0, 1, {{10, 5.0}});
    TPOInvoiceEntry e = Entry();
    MatchAll(e);
    // The shipping line arrives already matched and raises the totals, so the typed amounts are
    // set once more. Callers check for two lines to be sure it was added.
    e.AddShippingLine("P1", 10, 1, "GST");
    e.SetTyped(e.MatchedNett, e.MatchedTax, e.MatchedShip);
    return e;
  }
  // Looks a line up by its order line key, since a position in Lines changes with the filter.
  // Returns null when the line is absent; the pointer holds only until Lines changes.
  const TPOInvLine* Find(const TPOInvoiceEntry& e, double key) {
    for (const TPOInvLine& l : e.Lines)
      if (l.UNO == key) return &l;
    return nullptr;
  }
  testing_support::TScriptedDialogs dialogs_;
  // The counters start at zero for each test, because the framework builds a new fixture object
  // every time.
  int taxRows_ = 0, receiptRows_ = 0, invoices_ = 0;
};

TEST_F(POInvoiceTest, LinesShowTheReceivedButUninvoicedQuantityInSupplierUnits) {
  Line(1, "P1", 10, 4, 2, {{6, 5.0}, {4, 5.0}});  // received 10, matched 4 earlier
  Line(2, "P1", 5, 0, 1, {{5, 3.0}}, "GST", "F", "T");  // every receipt reversed
  Line(3, "P1", 5, 5, 1, {{5, 3.0}});  // fully matched already
  TPOInvoiceEntry e = Entry();
  ASSERT_EQ(e.Lines.size(), 1u);
  const TPOInvLine& l = e.Lines[0];
  // 10 received less 4 matched leaves 6 stock units, and at 2 supplier units each that makes 12.
  EXPECT_EQ(l.SUPPRECDQTY, 12);
  EXPECT_EQ(l.SUPPINVQTY, 12);
  EXPECT_EQ(l.OSQTY, 6);
  EXPECT_EQ(l.RECDQTY, 4);
  EXPECT_DOUBLE_EQ(l.PRICE, 30.00);  // 6 stock units at 5.00
  EXPECT_DOUBLE_EQ(l.TAX, 3.00);
  // The receipt price of 5.00 is per stock unit; with two supplier units to one stock unit it
  // becomes 2.50.
  EXPECT_DOUBLE_EQ(l.FCUPRICE, 2.5);  // per supplier unit
  EXPECT_EQ(e.POList, std::vector<std::string>{"P1"});
  // The terms of the supplier: 30 days from month end.
  EXPECT_EQ(e.Header.EOM, "T");
  EXPECT_EQ(e.Header.TERMDAYS, 30);
}

TEST_F(POInvoiceTest, MatchedLinesRefuseAmountChangesAndUpdateWaitsForTheTypedAmounts) {
  Line(1, "P1", 10, 0, 1, {{10, 5.0}});
  TPOInvoiceEntry e = Entry();
  ASSERT_EQ(e.Lines.size(), 1u);
  // The amounts typed here are already right, 50 net and 10 percent tax, so the missing match
  // alone keeps the update closed.
  e.SetTyped(50.00, 5.00, 0);
  EXPECT_FALSE(e.CanUpdate());  // nothing matched
  e.SetMatched(0, true);
  EXPECT_TRUE(e.CanUpdate());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation,
                  "Sorry - You must clear the Match checkbox before you can change amounts.", ui::mrOk);
  // The edit is refused with a message and a false result, and the quantity keeps its 10.
  EXPECT_FALSE(e.EditLine(0, TPOInvoiceEntry::TField::SUPPINVQTY, 4));
  EXPECT_EQ(e.Lines[0].SUPPINVQTY, 10);
  struct Case {
    double nett, tax;
    bool enabled;
  } cases[] = {{50.00, 5.00, true}, {50.009, 5.00, true}, {50.01, 5.00, false}, {50.00, 4.99, false}};
  // The typed amount may be off by less than a cent: 50.009 passes against 50.00, while 50.01 or a
  // tax of 4.99 does not.
  for (const Case& c : cases) {
    e.SetTyped(c.nett, c.tax, 0);
    EXPECT_EQ(e.CanUpdate(), c.enabled) << c.nett << " " << c.tax;
  }
  e.SetMatched(0, false);
  EXPECT_FALSE(e.CanUpdate());
  // Once the tick is cleared the same edit goes through, and the total follows as 4 x 5 = 20.
  EXPECT_TRUE(e.EditLine(0, TPOInvoiceEntry::TField::SUPPINVQTY, 4));
  EXPECT_DOUBLE_EQ(e.Lines[0].FCPRICE, 20.00);
  dialogs_.Expect(ui::TMsgDlgType::mtWarning, "WARNING: The invoice quantity is greater than the quantity received",
                  ui::mrOk);
  // More than the 10 received only brings a warning. The edit still succeeds and the 11 is kept.
  EXPECT_TRUE(e.EditLine(0, TPOInvoiceEntry::TField::SUPPINVQTY, 11));
  EXPECT_EQ(e.Lines[0].SUPPINVQTY, 11);
}

TEST_F(POInvoiceTest, AddedShippingLineConvertsAtTheInvoiceRate) {
  Line(1, "P1", 10, 0, 1, {{10, 5.0}});
  // At rate 2, one unit of home currency buys two of the invoice currency, so home amounts are
  // half of those entered.
  TPOInvoiceEntry e = Entry("Acme", 2);
  // An order that does not belong to the invoice is refused and adds no line.
  EXPECT_FALSE(e.AddShippingLine("NOPO", 50, 5, "GST"));
  ASSERT_TRUE(e.AddShippingLine("P1", 50, 5, "GST"));
  // The reference is taken after the line was added, since growing the vector could invalidate an
  // earlier one.
  const TPOInvLine& s = e.Lines.back();
  EXPECT_DOUBLE_EQ(s.FCPRICE, 50.00);
  EXPECT_DOUBLE_EQ(s.FCTAX, 5.00);
  EXPECT_DOUBLE_EQ(s.PRICE, 25.00);
  EXPECT_DOUBLE_EQ(s.TAX, 2.50);
  EXPECT_TRUE(s.Posted);
  // Shipping is totalled on its own in the invoice currency, while the header carries the home
  // amount: 50 / 2 = 25.
  EXPECT_DOUBLE_EQ(e.MatchedShip, 50.00);
  EXPECT_DOUBLE_EQ(e.Header.SHIP, 25.00);
}

TEST_F(POInvoiceTest, ShippingDialogProposesTheTaxOfTheChosenOrder) {
  TaxCode("SHP", 12.5, "T");
  // The order's own tax code is the source of the proposal, so P2 gets one that differs from the
  // codes of the fixture.
  Exec("UPDATE PORDER SET TAXBAC = 'SHP' WHERE PONUM = 'P2'");
  testing_support::TModalScript modal;
  struct Seen {
    std::string tax;
    bool enabled;
  };
  std::vector<Seen> seen;
  // Records the tax box before and after the order changes. This has to happen inside the handler,
  // because Execute returns only when the dialog has closed.
  modal.On<TfrmAddShipLineToPOInvoice>([&](TfrmAddShipLineToPOInvoice& dlg) {
    seen.push_back({dlg.edtShipTax->Text(), dlg.edtShipTax->Enabled()});
    dlg.PONumberPickEdit->UserSelect(1);  // P2
    seen.push_back({dlg.edtShipTax->Text(), dlg.edtShipTax->Enabled()});
    dlg.edtShipTax->SetText("4.99");  // typed over the proposal
    dlg.btnOK->Click();
  });
  double charge = 40, tax = 0;
  std::string code, po;
  ASSERT_TRUE(TfrmAddShipLineToPOInvoice::Execute("NOPO\nP2", "USD", charge, tax, code, po, -1));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].tax, "0.00");  // an unknown order: no tax, not editable
  EXPECT_FALSE(seen[0].enabled);
  // 12.5 percent of the charge of 40 is 5.00.
  EXPECT_EQ(seen[1].tax, "5.00");
  EXPECT_TRUE(seen[1].enabled);
  EXPECT_EQ(code, "SHP");
  EXPECT_EQ(po, "P2");
  // The typed 4.99 wins over the proposed 5.00, so OK must not calculate the tax again.
  EXPECT_DOUBLE_EQ(tax, 4.99);
  EXPECT_DOUBLE_EQ(charge, 40);
}

TEST_F(POInvoiceTest, CancellingTheShippingDialogChangesNothing) {
  testing_support::TModalScript modal;
  modal.On<TfrmAddShipLineToPOInvoice>([](TfrmAddShipLineToPOInvoice& dlg) {
    // Changes a value first, so that the test would notice if Cancel still copied the boxes into
    // the caller's variables.
    dlg.edtShipCharges->SetText("99");
    dlg.btnCancel->Click();
  });
  double charge = 40, tax = 1;
  std::string code = "X", po = "Y";
  EXPECT_FALSE(TfrmAddShipLineToPOInvoice::Execute("P1", "USD", charge, tax, code, po, -1));
  EXPECT_EQ(charge, 40);
  EXPECT_EQ(tax, 1);
  // Joining the two strings checks both in one go.
  EXPECT_EQ(code + po, "XY");
}

TEST_F(POInvoiceTest, PoFilterUnmatchesAndParksLinesOfOtherOrders) {
  Line(1, "P1", 10, 0, 1, {{10, 5.0}});
  Line(2, "P2", 10, 0, 1, {{10, 2.0}});
  TPOInvoiceEntry e = Entry();
  MatchAll(e);
  // Both orders count at first: 10 x 5 + 10 x 2 = 70.
  EXPECT_DOUBLE_EQ(e.MatchedNett, 70.00);
  e.SetPOFilter("P1");
  ASSERT_EQ(e.Lines.size(), 1u);
  // Filtering to P1 takes P2's 20 out of the matched net, and the header follows at once, so an
  // invoice cannot include amounts of lines that are out of sight.
  EXPECT_DOUBLE_EQ(e.MatchedNett, 50.00);
  EXPECT_DOUBLE_EQ(e.Header.NETT, 50.00);
  e.SetPOFilter("");
  ASSERT_EQ(e.Lines.size(), 2u);
  // The parked line comes back when the filter is cleared, but without its tick; it has to be
  // matched again on purpose.
  EXPECT_FALSE(Find(e, 2)->Posted);
}

TEST_F(POInvoiceTest, UpdateStoresTheInvoiceClosesLinesAndWritesThePayable) {
  // The five lines cover the ways a line may close or stay open, and spread two tax codes over two
  // orders to test the grouping of the payable.
  Line(1, "P1", 10, 0, 1, {{10, 5.0}});             // invoiced 10 of 10: closed
  Line(2, "P2", 10, 0, 1, {{10, 2.0}});             // invoiced 4 of 10 received: open
  Line(3, "P2", 10, 0, 1, {{6, 1.0}}, "VAT", "T");  // final delivery of 6, invoiced 6: closed
  Line(4, "P1", 1, 0, 1, {{1, 8.0}}, "VAT");        // second code on P1
  Line(5, "P2", 1, 0, 1, {{1, 3.0}});               // second code on P2 (with line 2's GST)
  TPOInvoiceEntry e = Entry();
  ASSERT_EQ(e.Lines.size(), 5u);
  // The line is found by its key rather than by position. The edit must come before MatchAll,
  // since a matched line would refuse it.
  for (size_t i = 0; i < e.Lines.size(); ++i)
    if (e.Lines[i].UNO == 2) { EXPECT_TRUE(e.EditLine(i, TPOInvoiceEntry::TField::SUPPINVQTY, 4)); }
  MatchAll(e);
  ASSERT_TRUE(e.CanUpdate());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  ASSERT_TRUE(e.Update());
  EXPECT_EQ(Value("select CLOSED from PODETL where UNIQU_ = 1"), "T");
  EXPECT_EQ(Value("select CLOSED from PODETL where UNIQU_ = 2"), "F");
  // The invoiced 4 is added to the order line's matched quantity, leaving 6 of the 10 for a later
  // invoice.
  EXPECT_EQ(Value("select MATCHED from PODETL where UNIQU_ = 2"), "4");
  EXPECT_EQ(Value("select CLOSED from PODETL where UNIQU_ = 3"), "T");
  EXPECT_EQ(Value("select STATUS from PORDER where PONUM = 'P1'"), "Closed");
  EXPECT_EQ(Value("select STATUS from PORDER where PONUM = 'P2'"), "Open");
  EXPECT_EQ(Count("select count(*) from SUPPINVDEL where UNO = " + std::to_string(e.Header.UNO)), 5);
  EXPECT_EQ(Count("select count(*) from EXPENSEDETL"), 4);
  // 50 + 8 + 8 + 6 + 3 = 75 nett; 5 + 1.6 + 0.8 + 1.2 + 0.3 = 8.9 tax
  EXPECT_EQ(Value("select TOTAL from EXPENSEHEAD"), "83.9");
  EXPECT_EQ(Value("select APPROAMT from EXPENSEHEAD"), "83.9");
  EXPECT_EQ(Value("select GENFROM from EXPENSEHEAD"), "POInvoice");
  // An invoice with an amount starts unpaid, with neither a payment row nor a full payment date.
  EXPECT_EQ(Value("select FULLPAYDATE from EXPENSEHEAD"), "<null>");
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID"), 0);
}

TEST_F(POInvoiceTest, StoredLinesKeepTheirOrderLinesExchangeRate) {
  Line(1, "P1", 10, 0, 1, {{10, 5.0}});
  Line(2, "P1", 10, 0, 1, {{10, 2.0}});
  // Three different rates, 1.25, 1.5 and the invoice's 2, make it visible which one is stored.
  // They are set before the entry is created so that it loads them.
  Exec("UPDATE PODETL SET EXRATE = 1.25 WHERE UNIQU_ = 1");
  Exec("UPDATE PODETL SET EXRATE = 1.5 WHERE UNIQU_ = 2");
  TPOInvoiceEntry e = Entry("Acme", 2);
  MatchAll(e);
  // Added after MatchAll, so the typed amounts are set again below to include the shipping.
  ASSERT_TRUE(e.AddShippingLine("P1", 10, 1, "GST"));
  e.SetTyped(e.MatchedNett, e.MatchedTax, e.MatchedShip);
  ASSERT_TRUE(e.CanUpdate());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  ASSERT_TRUE(e.Update());
  const std::string uno = std::to_string(e.Header.UNO);
  EXPECT_EQ(Value("select EXRATE from SUPPINVDEL where LUNO = 1 and UNO = " + uno), "1.25");
  EXPECT_EQ(Value("select EXRATE from SUPPINVDEL where LUNO = 2 and UNO = " + uno), "1.5");
  // The added shipping line and its new order line both carry the invoice's rate.
  EXPECT_EQ(Value("select D.EXRATE from SUPPINVDEL D join PODETL P on P.UNIQU_ = D.LUNO where P.TYPES = 'SHIP' and "
                  "D.UNO = " + uno),
            "2");
}

TEST_F(POInvoiceTest, DifferingHeaderTotalsAskAndNoWritesNothing) {
  Line(1, "P1", 10, 0, 1, {{10, 5.0}});
  TPOInvoiceEntry e = Entry();
  MatchAll(e);
  // Changed after matching, because matching would recalculate the header. The typed amounts still
  // agree with the lines, so only the comparison inside Update can notice the difference.
  e.Header.NETT = 49.00;  // the home net no longer follows the line
  e.Header.AMOUNT = 54.00;
  // Only differing totals are listed: the tax of 5 agrees on both sides and is left out.
  EXPECT_EQ(e.HeaderMismatchText(), "NETT lines: 50  NETT header: 49\rAMOUNT lines: 55  AMOUNT header: 54\r");
  dialogs_.Expect(ui::TMsgDlgType::mtWarning,
                  "Warning: The invoice header totals do not match the summed totals of the detail lines for this "
                  "invoice:\r\rNETT lines: 50  NETT header: 49\rAMOUNT lines: 55  AMOUNT header: 54\r\rDo you wish",
                  ui::mrNo);
  // Answering No ends the update before the first write, so the invoice, the payable and the
  // matched quantity stay as they were.
  EXPECT_FALSE(e.Update());
  EXPECT_EQ(Count("select count(*) from SUPPINV"), 0);
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD"), 0);
  EXPECT_EQ(Value("select MATCHED from PODETL where UNIQU_ = 1"), "0");
}

TEST_F(POInvoiceTest, AFailingWriteLeavesNothingAndTheEntryCanBeRetried) {
  TPOInvoiceEntry e = LineWithShipping();
  ASSERT_EQ(e.Lines.size(), 2u);
  // The payable is refused only after the invoice, its lines and the shipping line were written.
  Company().ExecuteImmediate("ALTER TABLE EXPENSEHEAD ADD CONSTRAINT CK_NO_POINV CHECK (GENFROM <> 'POInvoice')");
  // The name of the constraint in the error text shows that this very refusal stopped the update,
  // and not some other failure.
  dialogs_.ExpectAny("CK_NO_POINV", ui::mrOk);
  EXPECT_FALSE(e.Update());
  EXPECT_EQ(Count("select count(*) from SUPPINV"), 0);
  EXPECT_EQ(Count("select count(*) from SUPPINVDEL"), 0);
  EXPECT_EQ(Count("select count(*) from PODETL"), 1);  // no shipping line left behind
  EXPECT_EQ(Value("select MATCHED from PODETL where UNIQU_ = 1"), "0");
  // The failed attempt had given the shipping line a key. It must go back to 0 along with the
  // rolled back row, so that a retry creates the order line anew instead of pointing to one that
  // is gone.
  EXPECT_EQ(e.Lines.back().UNO, 0);
}

TEST_F(POInvoiceTest, ZeroInvoiceUnderLedgerTypeGIsPaidAtOnceAndCannotBeReversed) {
  // The ledger type is stored before the entry exists, so the whole run works under type G.
  Exec("INSERT INTO GLSETUP (GLSETUP_ID, LEDGERTYPE) VALUES (1, 'G')");
  Line(1, "P1", 10, 0, 1, {{10, 0.0}, {0, 0.0}});
  Exec("UPDATE PORECS SET PRICE = 0");
  Exec("UPDATE PODETL SET REFERENCE = 'SHIPPING'");  // kept although its receipts carry no price
  TPOInvoiceEntry e = Entry();
  ASSERT_EQ(e.Lines.size(), 1u);
  MatchAll(e);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  ASSERT_TRUE(e.Update());
  // With nothing to pay, the update writes the payment itself, marked as paid and with n/a in
  // place of a check number.
  EXPECT_EQ(Value("select CHECKNO from EXPENSEPAID"), "n/a");
  EXPECT_EQ(Value("select PAID from EXPENSEPAID"), "T");
  EXPECT_NE(Value("select FULLPAYDATE from EXPENSEHEAD"), "<null>");
  const std::string fully = BuildPOInvoiceListSql(true, 4, false, false, "", "USD");
  EXPECT_EQ(Count("select count(*) from (" + fully + ")"), 1);
  EXPECT_EQ(Count("select count(*) from (" + BuildPOInvoiceListSql(true, 1, false, false, "", "USD") + ")"), 0);
  dialogs_.Expect(ui::TMsgDlgType::mtWarning,
                  "Sorry - You cannot reverse an Invoice that has been partially or fully paid.", ui::mrOk);
  // The automatic payment counts like any other, so the reversal is refused although the amount is
  // zero.
  EXPECT_FALSE(TPOInvoiceEntry::Reverse(e.Header.UNO));
  // Voiding the payment by plain SQL is enough to clear the full payment date.
  Exec("UPDATE EXPENSEPAID SET REVERSED = 'T'");
  EXPECT_EQ(Value("select FULLPAYDATE from EXPENSEHEAD"), "<null>");
}

TEST_F(POInvoiceTest, ReversalTakesTheMatchBackAndDeletesTheAddedShippingLine) {
  TPOInvoiceEntry e = LineWithShipping();
  ASSERT_EQ(e.Lines.size(), 2u);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  ASSERT_TRUE(e.Update());
  // The update turned the added shipping line into a real order line. The reversal has to delete
  // that row, whereas the received line is only given its quantity back.
  EXPECT_EQ(Count("select count(*) from PODETL where TYPES = 'SHIP'"), 1);
  EXPECT_EQ(Value("select STATUS from PORDER where PONUM = 'P1'"), "Closed");
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to reverse this Invoice?", ui::mrYes);
  ASSERT_TRUE(TPOInvoiceEntry::Reverse(e.Header.UNO));
  EXPECT_EQ(Count("select count(*) from PODETL where TYPES = 'SHIP'"), 0);
  EXPECT_EQ(Value("select MATCHED from PODETL where UNIQU_ = 1"), "0");
  EXPECT_EQ(Value("select CLOSED from PODETL where UNIQU_ = 1"), "F");
  EXPECT_EQ(Value("select STATUS from PORDER where PONUM = 'P1'"), "Closed");  // the order keeps its status
  // The invoice, its lines, the payable and its details go together; a row left in one of them
  // would belong to nothing.
  for (const char* table : {"SUPPINV", "SUPPINVDEL", "EXPENSEHEAD", "EXPENSEDETL"})
    EXPECT_EQ(Count(std::string("select count(*) from ") + table), 0) << table;
  dialogs_.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This PO Invoice was created before Build 125", ui::mrOk);
  // A second attempt finds no record of the invoice and gets this message and a false result
  // instead of the question.
  EXPECT_FALSE(TPOInvoiceEntry::Reverse(e.Header.UNO));
}

TEST_F(POInvoiceTest, ListSearchTextIsALiteral) {
  // The doubled quote is SQL's way of writing one quote, so the stored text is O'Brien parts.
  Exec("INSERT INTO SUPPINV (UNO, SUPPNAME, INVNO, DESCRIPT, CURCODE, AMOUNT) VALUES (1, 'Acme', 'A1', "
       "'O''Brien parts', 'USD', 0)");
  Exec("INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPINVUNO, SUPPLIER) VALUES (1, 1, 'Acme')");
  // The search ignores letter case, and the quote in the text neither breaks the statement nor
  // ends the string.
  EXPECT_EQ(Count("select count(*) from (" + BuildPOInvoiceListSql(false, 7, true, true, "o'brien", "USD") + ")"), 1);
  // If the text were taken as SQL, its condition would be true for each row. As a literal it
  // matches nothing, hence 0.
  EXPECT_EQ(Count("select count(*) from (" + BuildPOInvoiceListSql(false, 7, true, true, "x' or 1=1 --", "USD") +
                  ")"),
            0);
  EXPECT_EQ(Count("select count(*) from (" + BuildPOInvoiceListSql(false, 7, true, false, "", "USD") + ")"), 0);
}

// The supplier-invoice records.

TEST_F(POInvoiceTest, FullPayDateFollowsTheLivePaymentsAtTwoDecimals) {
  // At two decimals 99.999 counts as 100.00 and is full, while 99.99 is a cent short. Credits work
  // the same way below zero, and a reversed payment does not count even when the amounts agree.
  struct Case {
    double total, paid;
    const char* reversed;
    bool full;
  } cases[] = {{100, 99.999, "F", true}, {100, 99.99, "F", false}, {-50, -50, "F", true},
               {-50, -49, "F", false},   {100, 100, "T", false}};
  double key = 1;
  for (const Case& c : cases) {
    // The head starts with nothing paid and gets its amount only after the payment row exists.
    // Plain statements alone move the date, so the database keeps it up to date and not the
    // invoice classes.
    Exec("INSERT INTO EXPENSEHEAD (EXPENSENO, TOTAL, AMOUNTPAID) VALUES (?, ?, 0)", {key, c.total});
    Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, PDDATE) VALUES (?, ?, 'T', ?, "
         "'2026-03-04')",
         {key, key, std::string(c.reversed)});
    Exec("UPDATE EXPENSEHEAD SET AMOUNTPAID = ? WHERE EXPENSENO = ?", {c.paid, key});
    const std::string date = Value("select FULLPAYDATE from EXPENSEHEAD where EXPENSENO = " + std::to_string(key));
    EXPECT_EQ(date != "<null>", c.full) << c.total << " " << c.paid << " " << c.reversed;
    // The key follows the order of the cases, so the statements after the loop that name 1 and 3
    // mean the first and third case, both fully paid until then.
    ++key;
  }
  // A void opens the invoice again; deleting the payment likewise.
  Exec("UPDATE EXPENSEPAID SET REVERSED = 'T' WHERE EXPENSEHEADNO = 1");
  EXPECT_EQ(Value("select FULLPAYDATE from EXPENSEHEAD where EXPENSENO = 1"), "<null>");
  Exec("DELETE FROM EXPENSEPAID WHERE EXPENSEHEADNO = 3");
  EXPECT_EQ(Value("select FULLPAYDATE from EXPENSEHEAD where EXPENSENO = 3"), "<null>");
}

TEST_F(POInvoiceTest, InvoiceExistsComparesTheNumberTrimmedAndUpperCasedPerSupplier) {
  Exec("INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO) VALUES (1, 'Acme', 'AB-12')");
  // Blanks around the number and lower case make no difference, but the same number under another
  // supplier is free.
  EXPECT_TRUE(TSuppInvUtils::InvoiceExists("Acme", " ab-12 "));
  EXPECT_FALSE(TSuppInvUtils::InvoiceExists("Bolt Works", "AB-12"));
  EXPECT_FALSE(TSuppInvUtils::InvoiceExists("Acme", "AB-13"));
}

TEST_F(POInvoiceTest, TransferOfRecurringInvoices) {
  // With no recurring invoice due the call returns 1 and writes nothing.
  EXPECT_EQ(TSuppInvUtils::TransferRecurringInv(), 1);
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD"), 0);
  // The supplier's tax code is needed to split the recurring amount into net and tax.
  Exec("UPDATE SUPPLIER SET TAXCODE = 'GST' WHERE SUPPNAME = 'Acme'");
  Exec("INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO) VALUES (1, 'Acme', 'R-1')");
  const base::TDateTime today = base::Date();
  // The number r-1 repeats the stored R-1 apart from letter case, so this one has to be skipped as
  // a duplicate while the next one still goes through.
  Exec("INSERT INTO SEXPENSE (EXPENSENO, SUPPLIER, SINVOICENO, NETT, ORDDATE, NEDATE, FREQUE, TRANSFER) VALUES "
       "(10, 'Acme', 'r-1', 110, ?, ?, 'Monthly', 'T')",
       {today, today});
  Exec("INSERT INTO SEXPENSE (EXPENSENO, SUPPLIER, SINVOICENO, NETT, ORDDATE, NEDATE, FREQUE, TRANSFER) VALUES "
       "(11, 'Acme', 'R-2', 110, ?, ?, 'Weekly', 'T')",
       {today, today});
  EXPECT_EQ(TSuppInvUtils::TransferRecurringInv(), 4);
  EXPECT_EQ(Value("select TOTAL from EXPENSEHEAD where SINVOICENO = 'R-2'"), "110");
  // The recurring amount of 110 includes the 10 percent tax, so the net is 110 / 1.1 = 100 and the
  // total stays 110.
  EXPECT_EQ(Value("select NETT from EXPENSEHEAD where SINVOICENO = 'R-2'"), "100");
  EXPECT_EQ(Count("select count(*) from EXPENSEDETL"), 1);
  // A skipped invoice gets no transfer date, whereas the weekly one has its next date moved to 7
  // days after its transfer.
  EXPECT_EQ(Value("select LTRADATE from SEXPENSE where EXPENSENO = 10"), "<null>");
  EXPECT_DOUBLE_EQ(std::stod(Value("select cast(NEDATE - LTRADATE as integer) from SEXPENSE where EXPENSENO = 11")),
                   7);
}

TEST_F(POInvoiceTest, RecurringReferenceNumbersComeFromOneStatement) {
  const double first = TSuppInvUtils::NextRecurringInvRefNo();
  // The second call gives the next number, and SETUP holds the last number given out, not the next
  // free one.
  EXPECT_EQ(TSuppInvUtils::NextRecurringInvRefNo(), first + 1);
  EXPECT_EQ(Value("select UNIQUENO from SETUP"), std::to_string(static_cast<int>(first + 1)));
}

// Needs no fixture, since these are plain date calculations. Where the target month is too short
// the day drops to its last one: 31 January leads to 28 February, and 30 November to 29 February
// in a leap year.
TEST(SuppInvDates, NextRecurringDateAndDueDates) {
  using base::EncodeDate;
  struct Case {
    const char* frequency;
    base::TDateTime from, next;
  } cases[] = {{"Monthly", EncodeDate(2023, 1, 31), EncodeDate(2023, 2, 28)},
               {"Quarterly", EncodeDate(2023, 11, 30), EncodeDate(2024, 2, 29)},
               {"Quarterly", EncodeDate(2023, 5, 31), EncodeDate(2023, 8, 31)},
               {"Yearly", EncodeDate(2024, 2, 29), EncodeDate(2025, 2, 28)},
               {"Monthly", EncodeDate(2023, 12, 15), EncodeDate(2024, 1, 15)},
               {"Other", EncodeDate(2023, 5, 31), EncodeDate(2023, 5, 31)}};
  // An unknown frequency such as Other returns the date unchanged, so a caller must not expect the
  // date always to move on.
  for (const Case& c : cases)
    EXPECT_EQ(TSuppInvUtils::NextRecurringDate(c.frequency, c.from), c.next) << c.frequency << " " << c.from.value;
  // A zero date means that none is set yet, and the week is then counted from today.
  EXPECT_EQ(TSuppInvUtils::NextRecurringDate("Weekly", base::TDateTime(0)), base::Date() + 7);
  // With the month-end flag, 15 March and 30 days fall due on 30 April; plain counting would give
  // 14 April.
  EXPECT_EQ(CalcDueDate(true, 30, EncodeDate(2025, 3, 15)), EncodeDate(2025, 4, 30));
  EXPECT_EQ(CalcDueDate(true, 0, EncodeDate(2025, 1, 31)), EncodeDate(2025, 1, 28));
  // Without the flag the days are simply added: February 2025 takes 28 of the 30, which leaves 2
  // March.
  EXPECT_EQ(CalcDueDate(false, 30, EncodeDate(2025, 1, 31)), EncodeDate(2025, 3, 2));
}

}  // namespace
