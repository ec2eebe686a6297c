/*
 * Drives the purchase order invoice form against a seeded test database and checks both what the
 * form shows and what lands in the tables. The fixture supplies one supplier with a single
 * received order line, worth 50.00, and a ledger period around today. Each test opens the form
 * through its menu command, starts an entry with btnAdd, picks the supplier to load the lines, and
 * then works through controls, grid edits or the form's own methods. The form, its Entry object
 * and the memLines dataset hold the same lines, so tests often change one and read another.
 * Message boxes must be scripted before the step that raises them.
 */
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"

#include <gtest/gtest.h>

#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

using namespace purchasing;

namespace {

class POInvoiceScreenTest : public purch_test::PurchScreenTest {
 protected:
  // The base fixture runs first because the rows below need its database. Acme's terms text has to
  // match what the due date tests expect, and Old exists only to be refused as an inactive
  // supplier.
  void SetUp() override {
    PurchScreenTest::SetUp();
    AddSupplier("Acme");
    Exec("UPDATE SUPPLIER SET TERMSDESC = '30 Days' WHERE SUPPNAME = 'Acme'");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Old', 'Non-Active', 'USD')");
    AddPO("P1", "Open");
    // One line of 10 with multiplier 1 and exchange rate 1, so supplier units equal stock units
    // and home amounts equal invoice amounts. No tax code is given, which is why the tests type a
    // tax of 0.
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, MULTIPLIER, EXRATE, CLOSED) "
         "VALUES (1, 'P1', 10, 'Other', 'BOLT', 'Bolts', 10, 1, 1, 'F')");
    // The receipt is what makes the line available to invoice: 10 received at 5 gives the 50.00
    // that the tests type as the net amount.
    Exec("INSERT INTO PORECS (UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR) VALUES (1, 1, 'P1', 5, 10)");
    const base::TDateTime today = base::Date();
    // The period reaches 400 days either way, so today and a few days back can be posted to, while
    // the date 1000 days back used further down lies outside it.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('209901', '01', "
         "'2099', ?, ?)",
         {today - 400, today + 400});
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today - 400});
    Exec("insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE) values (1, 'USD', 1, ?)", {today - 400});
    // The menu command has to be registered before Open looks it up by name.
    InstallPOInvoiceCommands();
  }
  // Runs the registered command as the menu would and then finds the form that it created. The
  // result is null when no such form came up, so callers assert on it before going on.
  TfrmPOINV* Open() {
    (*shell::FindMenuCommand("PurchaseInvoice1"))(nullptr);
    return coreui::TVyxForm::FindInstance<TfrmPOINV>();
  }
  // Answers the message boxes. An expectation is set before the action, since the box appears
  // while that action is still running.
  testing_support::TScriptedDialogs dialogs_;
};

TEST_F(POInvoiceScreenTest, ANewInvoiceIsMatchedUpdatedAndListed) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "PO Invoices");
  EXPECT_FALSE(f->btnupdate->Enabled());
  f->btnAdd->Click();
  EXPECT_EQ(f->PageControl1->ActivePage(), f->tbsDetail);
  // Choosing the supplier is what loads the lines; the grid's dataset must then hold as many rows
  // as the entry.
  f->edtSupplier->UserSelectText("Acme");
  ASSERT_EQ(f->Entry.Lines.size(), 1u);
  EXPECT_EQ(f->memLines.RecordCount(), 1);
  f->edtINVNO->SetText("A-1");
  // The text alone is not enough: SetInvoiceNo runs the check and, when the number is accepted,
  // fills in the description from it.
  EXPECT_TRUE(f->SetInvoiceNo("A-1"));
  EXPECT_EQ(f->Entry.Header.DESCRIPT, "Invoice No: A-1");
  f->edtFCNETT->SetText("50");
  f->edtFCTAX->SetText("0");
  EXPECT_FALSE(f->btnupdate->Enabled());  // nothing matched yet
  // With the line ticked, the matched net of 10 x 5 = 50 equals the typed 50, and only now does
  // the update button open.
  f->MatchLine(0, true);
  EXPECT_EQ(f->memLines.FieldByName("POSTED").AsString(), "T");
  EXPECT_TRUE(f->btnupdate->Enabled());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  f->btnupdate->Click();
  EXPECT_FALSE(f->Entering);
  EXPECT_EQ(f->PageControl1->ActivePage(), f->tbsList);
  EXPECT_EQ(f->qryList.RecordCount(), 1);
  EXPECT_EQ(f->qryList.FieldByName("INVNO").AsString(), "A-1");
  // All 10 ordered pieces are invoiced, so the order line closes as well.
  EXPECT_EQ(Value("select CLOSED from PODETL where UNIQU_ = 1"), "T");
  // The same number again for this supplier is refused.
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");
  dialogs_.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This is a Duplicate Invoice Number", ui::mrOk);
  // The number differs from the stored A-1 in letter case and by a trailing blank, and still
  // counts as the same one.
  EXPECT_FALSE(f->SetInvoiceNo("a-1 "));
}

TEST_F(POInvoiceScreenTest, GridEditsRunTheLineRulesAndAMatchedLineRefusesThem) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");
  // Edits the first row as the grid does. Post is the step that hands the change to the entry, so
  // the checks after each call see the rules already applied.
  auto edit = [f](const char* field, const base::Variant& value) {
    f->memLines.First();
    f->memLines.Edit();
    f->memLines.FieldByName(field).SetValue(value);
    f->memLines.Post();
  };
  EXPECT_TRUE(f->btnLink->Enabled());  // links work on the Detail page
  f->UpdateLinkItems();
  EXPECT_TRUE(f->miSuppliers->Visible());
  EXPECT_EQ(f->CurrentReference(), "BOLT");
  edit("SUPPINVQTY", 4.0);
  EXPECT_EQ(f->Entry.Lines[0].SUPPINVQTY, 4);
  // The line total follows the quantity: 4 x 5 = 20.
  EXPECT_DOUBLE_EQ(f->memLines.FieldByName("FCPRICE").AsFloat(), 20.00);
  edit("POSTED", std::string("T"));
  EXPECT_TRUE(f->Entry.Lines[0].Posted);
  // The typed net must follow the reduced line, 20 instead of 50, or the update button would stay
  // disabled.
  f->edtFCNETT->SetText("20");
  EXPECT_TRUE(f->btnupdate->Enabled());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation,
                  "Sorry - You must clear the Match checkbox before you can change amounts.", ui::mrOk);
  // The refusal has to undo both sides: the dataset row goes back to 4 and the entry's line never
  // takes the 6.
  edit("SUPPINVQTY", 6.0);
  EXPECT_EQ(f->memLines.FieldByName("SUPPINVQTY").AsFloat(), 4);  // the old value stays
  EXPECT_EQ(f->Entry.Lines[0].SUPPINVQTY, 4);
}

// A line's row posted with its tick and an amount changed together: a tick set matches the line as changed, a
// tick cleared frees the line and then takes the new amount.
TEST_F(POInvoiceScreenTest, ATickAndAnAmountChangedTogetherAreBothTaken) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");
  // Both fields change inside one Edit and Post, so the form sees them together and must choose
  // the order in which to apply them.
  auto edit = [f](const char* posted, double quantity) {
    f->memLines.First();
    f->memLines.Edit();
    f->memLines.FieldByName("POSTED").SetAsString(posted);
    f->memLines.FieldByName("SUPPINVQTY").SetAsFloat(quantity);
    f->memLines.Post();
  };
  // The quantity has to be taken before the tick locks the line: 4 x 5 = 20 is matched, not the
  // original 50.
  edit("T", 4);
  EXPECT_TRUE(f->Entry.Lines[0].Posted);
  EXPECT_EQ(f->Entry.Lines[0].SUPPINVQTY, 4);
  EXPECT_DOUBLE_EQ(f->Entry.MatchedNett, 20);
  EXPECT_EQ(f->memLines.FieldByName("SUPPINVQTY").AsFloat(), 4);
  // Here the tick must go first, because a matched line refuses amounts. The line then takes 6 x 5
  // = 30 while the matched net falls to 0.
  edit("F", 6);
  EXPECT_FALSE(f->Entry.Lines[0].Posted);
  EXPECT_EQ(f->Entry.Lines[0].SUPPINVQTY, 6);
  EXPECT_DOUBLE_EQ(f->Entry.MatchedNett, 0);
  EXPECT_DOUBLE_EQ(f->memLines.FieldByName("FCPRICE").AsFloat(), 30);
  // What the line offers to invoice, under captions that say so.
  EXPECT_EQ(f->POLine->ColumnByFieldName("SUPPRECDQTY")->Caption(), "Rec'd Not Inv");
  EXPECT_EQ(f->POLine->ColumnByFieldName("SUPPINVQTY")->Caption(), "Invoice Qty");
  EXPECT_EQ(f->POLine->ColumnByFieldName("POSTED")->Kind, ui::TColumnKind::ckCheck);
}

TEST_F(POInvoiceScreenTest, TheInvoiceDateSetsTheDueAndPostDatesAndTheLedgerGuardsThePostDate) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");  // terms "30 Days" from month end
  EXPECT_EQ(f->dxDBButtonEdit1->Text(), "30 Days");
  EXPECT_EQ(f->edtTERMDAYS->Text(), "30");
  // Three days back stays inside the ledger period, so the invoice date can also serve as the post
  // date without a warning.
  const base::TDateTime day = base::Date() - 3;
  f->SetInvoiceDate(base::DateToStr(day));
  EXPECT_EQ(f->Entry.Header.DUEDATE, CalcDueDate(true, 30, day));
  EXPECT_EQ(f->Entry.Header.GLPOSTDATE, day);
  EXPECT_EQ(f->edtDUEDATE->Text(), base::DateToStr(CalcDueDate(true, 30, day)));
  dialogs_.Expect(ui::TMsgDlgType::mtError, "The GL Post Date is not valid: ", ui::mrOk);
  // A date 1000 days back lies before the period's start, 400 days back. The refused date must
  // change neither the header nor the edit box, which shows the earlier date again.
  EXPECT_FALSE(f->SetGLPostDate(base::DateToStr(base::Date() - 1000)));
  EXPECT_EQ(f->Entry.Header.GLPOSTDATE, day);
  EXPECT_EQ(f->edtGLPOSTDATE->Text(), base::DateToStr(day));
}

// Terms chosen in the look-up, then days typed: each moves the due date by the terms' rule from the invoice
// date, and the stored invoice and its payable keep what the header showed.
TEST_F(POInvoiceScreenTest, TermsPickedAndDaysTypedMoveTheDueDateAndTheStoredInvoiceKeepsThem) {
  // These terms differ from Acme's in days, in the month-end flag and in the discount, so each
  // value checked later shows which terms were used.
  Exec("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM, DISCPERCENT, DISCDAYS) VALUES ('Net 10', 10, 'F', 2, 5)");
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");
  const base::TDateTime day = base::Date() - 3;
  f->SetInvoiceDate(base::DateToStr(day));
  // Fixes the starting point under the supplier's own terms, so that the later change of due date
  // can only come from the look-up.
  ASSERT_EQ(f->Entry.Header.DUEDATE, CalcDueDate(true, 30, day));
  std::string title;
  std::vector<std::string> captions;
  testing_support::TModalScript modal;
  // The look-up is modal and the click below returns only after it has closed, so the handler that
  // reads and answers it must be registered first.
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& lookup) {
    title = lookup.Caption();
    for (int i = 0; i < lookup.grdBrowse->ColumnCount(); ++i) captions.push_back(lookup.grdBrowse->Columns(i)->Caption());
    ASSERT_TRUE(lookup.qrySearch_.Locate("DESCRIPT", std::string("Net 10")));
    lookup.bbnOk->Click();
  });
  f->dxDBButtonEdit1->UserClickButton(0);
  EXPECT_EQ(title, "Payment Terms Selection");
  EXPECT_EQ(captions, (std::vector<std::string>{"Payment Term", "Days", "EOM", "Percent", "Discount Days",
                                                "Credit Card?"}));
  EXPECT_EQ(f->dxDBButtonEdit1->Text(), "Net 10");
  EXPECT_EQ(f->edtTERMDAYS->Text(), "10");
  EXPECT_EQ(f->Entry.Header.DUEDATE, day + 10) << "not from the month end";
  EXPECT_EQ(f->edtDUEDATE->Text(), base::DateToStr(day + 10));
  const struct {
    const char* typed;
    int days;
  } typed[] = {{"21", 21}, {"x", 21}, {"", 21}, {"45", 45}};  // what is no number of days leaves them
  // The order of the cases matters: x and the empty text are refused, and both expect the 21 left
  // by the case before them. The edit box must return to that number too.
  for (const auto& t : typed) {
    f->edtTERMDAYS->SetText(t.typed);
    f->SetTermDays(f->edtTERMDAYS->Text());
    EXPECT_EQ(f->Entry.Header.DUEDATE, day + t.days) << t.typed;
    EXPECT_EQ(f->edtTERMDAYS->Text(), std::to_string(t.days)) << t.typed;
  }
  f->SetInvoiceNo("T-1");
  f->edtFCNETT->SetText("50");
  f->edtFCTAX->SetText("0");
  // Matching gives 10 x 5 = 50, the net typed above, which the update needs.
  f->MatchLine(0, true);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  f->btnupdate->Click();
  ASSERT_FALSE(f->Entering);
  // The name, month-end flag and discount days come from the chosen terms, while 45 is the number
  // typed last. The two dates lie 45 days apart because the flag is F.
  EXPECT_EQ(Value("select TERMSDESC || '/' || TERMDAYS || '/' || EOM || '/' || DISCDAYS || '/' || "
                  "(cast(DUEDATE as date) - cast(INVDATE as date)) from SUPPINV where INVNO = 'T-1'"),
            "Net 10/45/F/5/45");
  // The payable repeats the terms and measures its due date from ORDDATE, which here has to hold
  // the invoice date.
  EXPECT_EQ(Value("select TERMSDESC || '/' || TERMDAYS || '/' || (cast(DUEDATE as date) - cast(ORDDATE as date)) "
                  "from EXPENSEHEAD where SINVOICENO = 'T-1'"),
            "Net 10/45/45");
  // The stored invoice shows its terms.
  f->PageControl1->UserSelectPage(f->tbsDetail);
  EXPECT_EQ(f->dxDBButtonEdit1->Text(), "Net 10");
  EXPECT_EQ(f->edtTERMDAYS->Text(), "45");
  EXPECT_FALSE(f->edtTERMDAYS->Enabled());
}

TEST_F(POInvoiceScreenTest, CancelLeavesNothingAndReverseRemovesTheListedInvoice) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");
  // The line is matched before cancelling so that there is a matched count to clear as well as an
  // open entry.
  f->MatchLine(0, true);
  f->btnCancel->Click();
  EXPECT_FALSE(f->Entering);
  EXPECT_EQ(f->Entry.MatchedCount, 0);
  EXPECT_TRUE(f->btnAdd->Enabled());
  EXPECT_EQ(Count("select count(*) from SUPPINV"), 0);

  // A second entry on the same form shows that the cancelled one left the line free to be loaded
  // and matched again.
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");
  EXPECT_TRUE(f->SetInvoiceNo("B-7"));
  f->MatchLine(0, true);
  f->edtFCNETT->SetText("50");
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  f->btnupdate->Click();
  ASSERT_EQ(f->qryList.RecordCount(), 1);
  // Opening the detail page outside an entry loads the listed invoice from the database; the
  // amount comes back formatted as 50.00 and the boxes are disabled.
  f->PageControl1->UserSelectPage(f->tbsDetail);  // the stored invoice, read-only
  EXPECT_EQ(f->edtINVNO->Text(), "B-7");
  EXPECT_EQ(f->edtFCNETT->Text(), "50.00");
  EXPECT_FALSE(f->edtINVNO->Enabled());
  EXPECT_EQ(f->memLines.RecordCount(), 1);
  f->PageControl1->UserSelectPage(f->tbsList);
  EXPECT_TRUE(f->bbnDelete->Enabled());
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to reverse this Invoice?", ui::mrYes);
  f->bbnDelete->Click();
  EXPECT_EQ(f->qryList.RecordCount(), 0);
  EXPECT_FALSE(f->bbnDelete->Enabled());
  // The update closed this order line, so the reversal has to open it again.
  EXPECT_EQ(Value("select CLOSED from PODETL where UNIQU_ = 1"), "F");
}

TEST_F(POInvoiceScreenTest, ClosingDuringEntryAsksFirst) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  f->btnAdd->Click();
  // Answering Cancel must stop the closing, leaving both the form and the unfinished entry in
  // place.
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "CAUTION: You have not updated your entries.", ui::mrCancel);
  f->btnExit->Click();
  EXPECT_TRUE(f->Entering);
  EXPECT_TRUE(f->Visible());
}

TEST_F(POInvoiceScreenTest, AnInactiveSupplierReturnsToTheList) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  f->btnAdd->Click();
  dialogs_.Expect(ui::TMsgDlgType::mtError, "Error while selecting the supplier:\r\n\r\nSupplier Old is not active.",
                  ui::mrOk);
  // Called directly for its return value. A refused supplier does not merely leave the box empty:
  // it ends the entry and goes back to the list page.
  EXPECT_FALSE(f->SelectSupplier("Old"));
  EXPECT_FALSE(f->Entering);
  EXPECT_EQ(f->PageControl1->ActivePage(), f->tbsList);
  EXPECT_TRUE(f->btnAdd->Enabled());
}

TEST_F(POInvoiceScreenTest, UncheckingEveryTransferBoxRefusesTheList) {
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  dialogs_.Expect(ui::TMsgDlgType::mtError, "Please choose at least one Transferred status for the list", ui::mrOk)
      .Times(2);
  // The message is expected twice because the click already refreshes the list, and the direct
  // call then asks for it again.
  f->chxUnTransferred->UserClick();
  EXPECT_FALSE(f->RefreshList());
}

}  // namespace

namespace {

TEST_F(POInvoiceScreenTest, ANewStockPriceMayBecomeTheLastCostAndTheTaxCodeShowsBySetting) {
  // Only the type changes, turning the order line into a stock line. The ITEM row carries the same
  // code, BOLT, and a last cost equal to the receipt price of 5.
  Exec("UPDATE PODETL SET TYPES = 'Stock'");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, LASTCOST) VALUES ('BOLT', 'Bolts', 5)");
  // Set before the form opens, since the visibility of the tax column is checked straight after
  // opening.
  Exec("UPDATE SETUP SET TAXACT = 'T'");
  TfrmPOINV* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->POLine->ColumnByFieldName("BAC")->Visible());
  f->btnAdd->Click();
  f->edtSupplier->UserSelectText("Acme");
  f->UpdateLinkItems();
  EXPECT_FALSE(f->miBillsofMaterial->Enabled());  // no subcontract output on the line
  auto type = [f](const char* field, double value) {
    f->memLines.First();
    f->memLines.Edit();
    f->memLines.FieldByName(field).SetAsFloat(value);
    f->memLines.Post();
  };
  auto price = [&type](double value) { type("FCUPRICE", value); };
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to change the item's Last Cost?", ui::mrNo);
  // The price rises from 5 to 6, which brings up the question; answering No keeps the cost at 5
  // although the line has the new price.
  price(6);
  EXPECT_EQ(Value("SELECT LASTCOST FROM ITEM"), "5");
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to change the item's Last Cost?", ui::mrYes);
  price(7);
  EXPECT_EQ(Value("SELECT LASTCOST FROM ITEM"), "7");
  price(7.0);  // the same price again: not asked
  // A typed line total sets the unit price too, and asks the same.
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to change the item's Last Cost?", ui::mrYes);
  // A total of 80 over 10 pieces gives a unit price of 8, which becomes the last cost on Yes.
  type("FCPRICE", 80);
  EXPECT_EQ(f->memLines.FieldByName("FCUPRICE").AsFloat(), 8);
  EXPECT_EQ(Value("SELECT LASTCOST FROM ITEM"), "8");
  // Release only queues the form's destruction, so the messages must be processed before Open.
  // Otherwise the instance found could still be the old one, with its column visible.
  f->Release();
  ui::Application().ProcessMessages();
  Exec("UPDATE SETUP SET TAXACT = NULL");
  f = Open();
  EXPECT_FALSE(f->POLine->ColumnByFieldName("BAC")->Visible());
}

}  // namespace

namespace {

// The invoiced price and tax cells as drawn: shipping charges in blue (the tax only where its code taxes
// shipping), other lines in dark green on a foreign invoice.
TEST_F(POInvoiceScreenTest, ShippingChargesAndForeignAmountsAreDrawnInTheirColours) {
  // The two codes differ in TAXSHIP, which decides whether the tax cell of a shipping line turns
  // blue.
  Exec("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) VALUES ('GST', 10, 'F', 'T')");
  Exec("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) VALUES ('VAT', 20, 'F', 'F')");
  // A rate for EUR lets the second pass run as a foreign invoice.
  Exec("insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE) values (2, 'EUR', 2, ?)", {base::Date() - 400});
  constexpr ui::TColor kDarkGreen = 0x006400;
  struct {
    const char* currency;
    ui::TColor stock;
  } cases[] = {{"USD", ui::clWindowText}, {"EUR", kDarkGreen}};
  // The same three lines are drawn in both currencies. Shipping cells stay blue each time, and
  // only the colour of the other cells changes with the currency.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currency);
    Exec("UPDATE SUPPLIER SET FCURRENCY = ? WHERE SUPPNAME = 'Acme'", {c.currency});
    TfrmPOINV* f = Open();
    ASSERT_NE(f, nullptr);
    f->btnAdd->Click();
    f->edtSupplier->UserSelectText("Acme");
    ASSERT_EQ(f->Entry.Header.CURCODE, c.currency);
    ASSERT_TRUE(f->Entry.AddShippingLine("P1", 10, 1, "GST"));
    ASSERT_TRUE(f->Entry.AddShippingLine("P1", 10, 0, "VAT"));
    // The shipping lines went straight into the entry, so the grid's rows have to be rebuilt from
    // it before they can be drawn.
    f->ShowLines();
    f->memLines.Last();  // the focused row keeps the selection's colours
    ui::TGridColumn* price = f->POLine->ColumnByFieldName("FCUPRICE");
    ui::TGridColumn* tax = f->POLine->ColumnByFieldName("FCTAX");
    const int stock = f->POLine->ViewRowOf(0), taxedShip = f->POLine->ViewRowOf(1);
    EXPECT_EQ(f->POLine->DrawCell(stock, price).FontColor, c.stock);
    EXPECT_EQ(f->POLine->DrawCell(stock, tax).FontColor, c.stock);
    EXPECT_EQ(f->POLine->DrawCell(taxedShip, price).FontColor, ui::clBlue);
    EXPECT_EQ(f->POLine->DrawCell(taxedShip, tax).FontColor, ui::clBlue);
    // The focus moves off the last row so that the VAT shipping line can be drawn in its own
    // colours.
    f->memLines.First();
    const int untaxedShip = f->POLine->ViewRowOf(2);
    EXPECT_EQ(f->POLine->DrawCell(untaxedShip, price).FontColor, ui::clBlue);
    // VAT does not tax shipping, so this cell is coloured like one on an ordinary line: window
    // text in USD, dark green in EUR.
    EXPECT_EQ(f->POLine->DrawCell(untaxedShip, tax).FontColor, c.stock);
    // The entry is ended and the form destroyed before the next pass, so that each currency gets a
    // form of its own.
    f->btnCancel->Click();
    f->Release();
    ui::Application().ProcessMessages();
  }
}

}  // namespace
