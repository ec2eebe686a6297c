/*
 * Makes picks on the order form through lookups, buttons and code handlers, and checks which
 * header fields they copy or clear and which lines they tax again. A lookup's answer is scripted
 * before the command that opens it, because the lookup runs modally inside that command. Header
 * fields are then read from the form's dataset, and the lines mostly from the database. The last
 * tests cover keys typed into the invoice notes without an invoice and closing the form while
 * another screen is being edited.
 */
#include <gtest/gtest.h>

#include <memory>

#include "areas/sales/tests/garage_header_fixture.h"
#include "core/data/ledger/tax_utils.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using sales_test::GarageHeader;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// The query lookup answered with the row whose key column holds the value.
void ChooseInLookup(TModalScript& modal, const std::string& column, const std::string& value) {
  // Both strings are captured by copy: the handler runs later, when the lookup opens, and by then
  // the temporaries made from the callers' literals are gone.
  modal.On<coreui::TfrmqryLookup>([column, value](coreui::TfrmqryLookup& lookup) {
    // The search text is emptied first so that a prefilled text does not narrow the rows. If the
    // value is not found, the assertion leaves the handler before OK is clicked.
    lookup.feSearchText->SetText("");
    lookup.RunQuerySearch();
    ASSERT_TRUE(lookup.qrySearch_.Locate(column, base::Variant(value)));
    lookup.bbnOk->Click();
  });
}

class GaragePicks : public GarageHeader {
 protected:
  void SetUp() override {
    GarageHeader::SetUp();
    // Rates of 10 and 15 make the tax on a line of 100 tell which code was applied: 10 under T10,
    // 15 under T15.
    Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('T10', 'Ten', 10, 'F')");
    Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('T15', 'Fifteen', 15, 'F')");
  }
  // Two freeform lines of 100 under T10: line 1 taxed by the order's code, line 2 by hand.
  void AddTaxedLines(const std::string& no) {
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (100, ?, 1, 'Scheduled')", {no});
    for (auto [lineNo, origin] : {std::pair{1.0, core::toDocument}, {2.0, core::toNone}})
      Exec(Company(),
           "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, REFID, QTY, ACTQTY, UNITPRCE, "
           "EXTPRICE, TAX, TAXACTC, TAXORIGIN_ID, INOUT) values (?, ?, 100, ?, 'Freeform', 'MISC', 'WORK', 1, 0, 100, "
           "100, 10, 'T10', ?, 'Input')",
           {lineNo, no, lineNo, static_cast<int>(origin)});
  }
  // Gives one string such as "T15:15,T10:10", code and whole-number tax in line order. It reads
  // JOBDETL without filtering by order, so a test using it should hold the lines of one order.
  std::string Lines() {
    return Str("select list(TAXACTC || ':' || cast(TAX as integer), ',') from (select * from JOBDETL order by "
               "JOBDETNO)");
  }
};

TEST_F(GaragePicks, ADeliveryAddressPickedOnTheHeaderRetaxesTheOriginLinesAndGivesItsPhoneAndFax) {
  AddOrder("S1", "ORDERED", ", TAXACTC, TAXORIGIN_ID, SOCONTACT", ", 'T10', 0, 'Bea'");
  AddTaxedLines("S1");
  Exec(Company(),
       "insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, CUSTADD1, CONTACT, PHONE, FAX, TAXCODE) values (1, 'ACME', "
       "'Depot', '9 Dock Rd', 'Bea', '555-0100', '555-0101', 'T15')");
  // Bea also exists as a contact with numbers of her own, which makes it visible whether phone and
  // fax came from the delivery address or from the contact.
  Exec(Company(), "insert into CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, PHONE, FAX) values (1, 'ACME', 'Bea', '555-0200', "
                  "'555-0201')");
  Open("S1");
  form->PickCommand(form->DBEdit20);
  EXPECT_EQ(F("DELNAME").AsString(), "Depot");
  EXPECT_EQ(F("DELADD1").AsString(), "9 Dock Rd");
  EXPECT_EQ(F("TAXACTC").AsString(), "T15");
  EXPECT_EQ(F("TAXORIGIN_ID").AsInteger(), core::toDelivery);
  // The address's numbers, not those of its contact.
  EXPECT_EQ(F("CUSTPHO").AsString(), "555-0100");
  EXPECT_EQ(F("CUSTFAX").AsString(), "555-0101");
  EXPECT_EQ(Lines(), "T15:15,T10:10");
  EXPECT_EQ(Post(), "");
}

TEST_F(GaragePicks, AHeaderTaxCodeChosenRetaxesTheOriginLinesAndAChosenLineCodeTaxesTheLine) {
  AddOrder("S1", "ORDERED", ", TAXACTC, TAXORIGIN_ID", ", 'T10', 3");
  AddTaxedLines("S1");
  Open("S1");
  form->tblJobs.Edit();
  F("TAXACTC").SetAsString("T15");
  // Setting the field does not stand for the user's choice by itself; the handler is called as the
  // control would call it, and it resets the tax origin from 3 to 0.
  form->HeaderTaxCodeChosen();
  EXPECT_EQ(F("TAXORIGIN_ID").AsInteger(), 0);
  EXPECT_EQ(Lines(), "T15:15,T10:10");
  EXPECT_EQ(Post(), "");
  // The last line is the one taxed by hand, which the header change left at 10. Choosing T15 on
  // the line itself does tax it again: 100 at 15 percent is 15.
  form->tblJobdet.Last();
  form->tblJobdet.Edit();
  form->tblJobdet.FieldByName("TAXACTC").SetAsString("T15");
  form->LineTaxCodeChosen();
  EXPECT_DOUBLE_EQ(form->tblJobdet.FieldByName("TAX").AsFloat(), 15);
}

TEST_F(GaragePicks, TheAssetPickTakesTheAssetsContractOrClearsIt) {
  Exec(Company(), "insert into ASSET (ASSETID, CUSTOMER, CONTRAID) values ('PUMP-1', 'ACME', 'C-9')");
  Exec(Company(), "insert into ASSET (ASSETID, CUSTOMER) values ('PUMP-2', 'ACME')");
  AddOrder("S1", "ORDERED", ", CONTRACT, EVENTID", ", 'OLD', 'E1'");
  Open("S1");
  // The order starts with contract OLD. PUMP-1 replaces it with C-9; PUMP-2 has no contract, so
  // the C-9 from the first pass has to be cleared rather than kept.
  for (auto [asset, contract] : {std::pair{"PUMP-1", "C-9"}, {"PUMP-2", ""}}) {
    SCOPED_TRACE(asset);
    TModalScript modal;
    ChooseInLookup(modal, "ASSETID", asset);
    form->PickCommand(form->edtAsset);
    EXPECT_EQ(F("ASSETID").AsString(), asset);
    EXPECT_EQ(F("CONTRACT").AsString(), contract);
    EXPECT_TRUE(F("EVENTID").IsNull());
  }
  // A cancelled pick writes nothing.
  TModalScript modal;
  // The asset is still PUMP-2 from the last pass of the loop, so an unchanged value shows that
  // cancelling left the field alone.
  modal.On<coreui::TfrmqryLookup>([](coreui::TfrmqryLookup& lookup) { lookup.bbnCancel->Click(); });
  form->PickCommand(form->edtAsset);
  EXPECT_EQ(F("ASSETID").AsString(), "PUMP-2");
}

TEST_F(GaragePicks, TheAssetPickShowsTheAddressPageWhenItsTabIsVisible) {
  Exec(Company(), "insert into ASSET (ASSETID, CUSTOMER) values ('PUMP-1', 'ACME')");
  AddOrder("S1");
  Open("S1");
  ui::TTabSheet* other = form->pgCustomer->AddPage("Other", "tbOther");  // another customer page open
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    // With its tab hidden the address page must not be brought to the front, so the second pass
    // expects the other page to stay active.
    form->tbaddr->SetTabVisible(visible);
    form->pgCustomer->SetActivePage(other);
    TModalScript modal;
    ChooseInLookup(modal, "ASSETID", "PUMP-1");
    form->PickCommand(form->edtAsset);
    EXPECT_EQ(form->pgCustomer->ActivePage(), visible ? form->tbaddr : other);
  }
}

TEST_F(GaragePicks, TheTermsAndShipMethodPicksCopyTheChosenRow) {
  Exec(Company(),
       "insert into CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM, CTERMS_CCARD) values (1, '45 Days', 45, 'T', 'F')");
  Exec(Company(), "insert into SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC) values (1, 'COURIER', 'Next day')");
  AddOrder("S1");
  Open("S1");
  {
    // The braces end this script before the ship method pick sets up its own.
    TModalScript modal;
    ChooseInLookup(modal, "DESCRIPT", "45 Days");
    form->btnTermsPick->Click();
  }
  EXPECT_EQ(F("TERMSDESC").AsString(), "45 Days");
  EXPECT_EQ(F("DAYS").AsInteger(), 45);
  EXPECT_EQ(F("EOM").AsString(), "T");
  TModalScript modal;
  ChooseInLookup(modal, "SHIPMETHOD", "COURIER");
  form->PickCommand(form->dxDBShipMethod);
  EXPECT_EQ(F("SHIPMETHOD").AsString(), "COURIER");
}

TEST_F(GaragePicks, TheInvoiceNotesTakeNoTypingWithoutAnInvoice) {
  AddOrder("S1");
  Open("S1");
  // The order has no invoice, so the dataset is open but empty. The handlers take the key by
  // reference and swallow it by setting it to zero.
  form->tblinvoice.Open();
  char32_t key = U'a';
  form->DBMemo3KeyPress(key);
  EXPECT_EQ(key, 0u);
  for (int k : {ui::vk::Delete, ui::vk::Insert, ui::vk::Down}) {
    int pressed = k;
    form->DBMemo3KeyDown(pressed);
    EXPECT_EQ(pressed, 0) << k;
  }
}

TEST_F(GaragePicks, ClosingAsksFirstWhenAnotherScreenHasAPendingEdit) {
  AddOrder("S1");
  ui::TOwned<ui::TForm> other(ui::Create<ui::TForm>(&ui::Application()));
  other->SetCaption("Customers");
  db::TQuery query;
  query.SQL = "select * from CUST";
  query.RequestLive = true;
  query.UpdateTable = "CUST";
  db::TDataSource source;
  source.SetDataSet(&query);
  auto* edit = ui::Create<ui::TDBEdit>(other.get());
  edit->SetParent(other.get());
  edit->SetDataSource(&source);
  edit->SetDataField("CUSTNAME");
  query.Open();
  // The query stays in edit state behind a control on the other form; that is the pending update
  // the question lists under the form's caption.
  query.Edit();
  {
    TScriptedDialogs dialogs;
    // Answering No must keep the form open, so FormClose returns false.
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "The following screens have pending updates:\r\n\r\nCustomers",
                   ui::mrNo);
    EXPECT_FALSE(form->FormClose());
  }
  // With the edit cancelled nothing is pending, so the second script expects no dialog and closing
  // has to succeed without a question.
  query.Cancel();
  TScriptedDialogs none;
  EXPECT_TRUE(form->FormClose());
}

}  // namespace
