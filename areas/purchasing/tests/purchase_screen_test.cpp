/*
 * Drives the purchase order screen through its real form and a test database. Each test seeds rows
 * with SQL or the fixture's helpers, opens the form, acts on it as a user would with clicks, page
 * changes and typed text, then reads the result from the form's datasets, controls or the tables.
 * The fixture holds one order of each status, so a plain opening lists P001 to P003, and P004
 * comes only by number or with Closed ticked. Rows the form is to load are written before it opens
 * or before a refresh, and dialog answers are queued before the action that raises them.
 */
#include "areas/purchasing/poscreen/purchase_screen.h"

#include <gtest/gtest.h>

#include "areas/items/descriptors/descriptors.h"
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "areas/purchasing/po_receipts.h"
#include "areas/purchasing/suppliers/supp_dialogs.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/screens/messenger_svc.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;

// P002 is the one order given a supplier and a description here, so the tests of contacts and of
// text search rely on it. A change to these four orders alters the expected lists in most of the
// tests below.
class PurchaseScreen : public PurchScreenTest {
 protected:
  // The base SetUp runs first because the helpers write to the database it prepares, and Acme is
  // added before P002, which names it.
  void SetUp() override {
    PurchScreenTest::SetUp();
    AddSupplier("Acme");
    AddPO("P001", "Quote");
    AddPO("P002", "Opened", "Acme", "Bolts for the line");
    AddPO("P003", "Printed");
    AddPO("P004", "Closed");
  }
  // Gives the open form, looked up by its type, or null when there is none. With no number the
  // list follows the status boxes. While a purchase form is already open the call returns that
  // same form unchanged, so a test that needs a newly loaded one must free or close the old one
  // first.
  TfrmPurchase* Open(const std::string& poNumber = {}) {
    TfrmPurchase::ShowPurchaseOrders({}, poNumber);
    return coreui::TVyxForm::FindInstance<TfrmPurchase>();
  }
  // Walks the whole list and gives the order numbers in the order the query returns them. An empty
  // list skips the loop and gives an empty vector.
  static std::vector<std::string> Listed(TfrmPurchase& form) {
    std::vector<std::string> numbers;
    db::TQuery& q = *form.qryPurchase;
    for (q.First(); !q.Eof(); q.Next()) numbers.push_back(q.FieldByName("PONUM").AsString());
    // The walk ends past the last row, so the cursor goes back to the first order. A row chosen
    // earlier is no longer current after this call, and later checks see the first one.
    q.First();
    return numbers;
  }
  using Numbers = std::vector<std::string>;
};

TEST_F(PurchaseScreen, OpenedWithANumberListsOnlyThatOrderAndASecondOpenOnlyComesToTheFront) {
  TfrmPurchase* form = Open("P004");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Listed(*form), Numbers{"P004"});  // closed, yet listed: the number wins over the boxes
  EXPECT_EQ(form->CurrentPONum, "P004");
  // The rows alone could not show that the second opening skipped the query, because a reload for
  // P004 would give the same list. The load counter tells the two apart.
  const int loads = form->ListLoads;
  EXPECT_EQ(Open("P002"), form);
  EXPECT_EQ(form->ListLoads, loads);
  EXPECT_EQ(Listed(*form), Numbers{"P004"});
  // Refresh drops the number the form was opened with and goes by the boxes. Closed is not ticked
  // by default, so P004 leaves and the other three come in.
  form->bbnSearch->Click();
  EXPECT_EQ(Listed(*form), (Numbers{"P001", "P002", "P003"}));
}

// A stored name is shown as it is, and a null name falls back to GST. The stored values carry
// their own SQL quotes so that null can go into the statement unquoted.
TEST_F(PurchaseScreen, TheTaxIsCaptionedByTheCompanysNameForIt) {
  for (const auto& [stored, shown] : {std::pair{"'VAT'", "VAT"}, {"null", "GST"}}) {
    Exec(std::string("UPDATE SETUP SET TAXNAME = ") + stored);
    // The UPDATE goes straight to the table, so the settings are read again before the form opens
    // and takes its captions from them.
    core::ReloadTaxSettings();
    TfrmPurchase* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->detailGrid->ColumnByFieldName("GST")->Caption(), shown) << stored;
    EXPECT_EQ(form->lblTaxName->Caption(), shown) << stored;
    // Without this the next pass would get the same form back, still captioned from the pass
    // before.
    form->Free();
  }
}

// The expected texts come from the same decimal settings that the grid is meant to use, so the
// test holds whatever number of decimals is set up. The unit price goes through the unit cost
// format, the extended price and the tax through the money format.
TEST_F(PurchaseScreen, TheLinesShowTheirMoneyInTheCompanysFormatsAndTheJobColumnsGrey) {
  Exec("INSERT INTO PODETL (PONUM, LINE, UNIQU_, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, EXTPRICE, GST, JOBNO, STAGE) "
       "VALUES ('P002', 1, 1, 'Stock', 'BOLT', 'Bolt', 10, 2.5, 25, 3.5, 'J1', 2)");
  TfrmPurchase* form = Open("P002");
  ASSERT_NE(form, nullptr);
  form->pgPurchase->UserSelectPage(form->Detail);
  // A page change can be refused, so the test stops here rather than draw cells of a page that is
  // not showing.
  ASSERT_EQ(form->pgPurchase->ActivePage(), form->Detail);
  ui::TDBGrid& grid = *form->detailGrid;
  const auto cell = [&](const char* field) { return grid.DrawCell(0, grid.ColumnByFieldName(field)); };
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  EXPECT_EQ(cell("PRICE").Text, decimals.FormatUnitCost(2.5));
  EXPECT_EQ(cell("EXTPRICE").Text, decimals.FormatMoney(true, 25));
  EXPECT_EQ(cell("GST").Text, decimals.FormatMoney(true, 3.5));
  for (const char* grey : {"JOBNO", "STAGE"}) EXPECT_EQ(cell(grey).Color, core::TVyxUtils::ReadOnlyColor) << grey;
  // The description is the counterpart: it shows that the grey belongs to certain columns and not
  // to the whole grid.
  EXPECT_NE(cell("DESCRIPT").Color, core::TVyxUtils::ReadOnlyColor);
}

// A null setting counts the same as 'F', so a company that never chose has no sequence column.
TEST_F(PurchaseScreen, TheSequenceColumnShowsOnlyForACompanyWorkingWithSequences) {
  for (const auto& [stages, shown] : {std::pair{"'T'", true}, {"'F'", false}, {"null", false}}) {
    Exec(std::string("UPDATE SETUP SET STAGES = ") + stages);
    TfrmPurchase* form = Open("P002");
    ASSERT_NE(form, nullptr);
    form->pgPurchase->UserSelectPage(form->Detail);
    ui::TGridColumn* sequence = form->detailGrid->ColumnByFieldName("STAGE");
    EXPECT_EQ(sequence->Visible(), shown) << stages;
    // No column set brings it back, and those that show it still do.
    for (int set : {3, 1, 0}) {
      // The radio group and the column set are both given the number, so the form is in the state
      // a user's choice would leave it in.
      form->RadioGroup1->SetItemIndex(set);
      form->SetColumnSet(set);
      // With 'T' the column shows in sets 3 and 0 and is hidden in set 1. With 'F' or null it
      // stays hidden in all three, because the company setting outranks the set.
      EXPECT_EQ(sequence->Visible(), shown && set != 1) << stages << " set " << set;
    }
    // The loop ends on set 0, where the job number shows even if the sequence beside it is hidden.
    EXPECT_TRUE(form->detailGrid->ColumnByFieldName("JOBNO")->Visible());
    form->Free();
  }
}

TEST_F(PurchaseScreen, TheReadOnlyFunctionsEditIsGreyAndSkippedByTab) {
  TfrmPurchase* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->edtFunctions->Color(), core::TVyxUtils::ReadOnlyColor);
  EXPECT_FALSE(form->edtFunctions->TabStop());
  // The header tax edit is an ordinary one, which shows that the grey is not the colour of every
  // edit.
  EXPECT_NE(form->edtHeaderTax->Color(), core::TVyxUtils::ReadOnlyColor);
}

TEST_F(PurchaseScreen, RefreshListsByTheStatusBoxes) {
  struct Case {
    bool quote, opened, printed, closed;
    Numbers expected;
  };
  // Each case has at least one box ticked, since the screen does not let a user clear the last
  // one. The last case shows that a closed order is listed beside the others and not in place of
  // them.
  const Case cases[] = {{true, true, true, false, {"P001", "P002", "P003"}},
                        {false, false, false, true, {"P004"}},
                        {true, false, true, false, {"P001", "P003"}},
                        {true, true, true, true, {"P001", "P002", "P003", "P004"}}};
  // One form serves all the cases, so each starts from the boxes the case before it left.
  TfrmPurchase* form = Open();
  for (const Case& c : cases) {
    form->ckClosed->SetChecked(true);  // keeps one ticked while the others change
    form->ckQuote->SetChecked(c.quote);
    form->ckOpen->SetChecked(c.opened);
    form->ckPrinted->SetChecked(c.printed);
    // Closed gets its own value last. In the one case that clears it, the other three are ticked
    // by then, so the boxes are at no point all clear.
    form->ckClosed->SetChecked(c.closed);
    form->bbnSearch->Click();
    EXPECT_EQ(Listed(*form), c.expected) << c.quote << c.opened << c.printed << c.closed;
  }
}

TEST_F(PurchaseScreen, UntickingTheLastTickedBoxTicksItAgain) {
  TfrmPurchase* form = Open();
  // Closed starts unticked, so after these two clicks Opened is the only tick left, and the next
  // click on it would leave the list without a status.
  form->ckQuote->UserClick();
  form->ckPrinted->UserClick();
  ASSERT_TRUE(form->ckOpen->Checked());
  form->ckOpen->UserClick();
  EXPECT_TRUE(form->ckOpen->Checked());
  EXPECT_FALSE(form->ckQuote->Checked() || form->ckPrinted->Checked() || form->ckClosed->Checked());
}

// Runs two rounds of save, close and open. The first mixes ticked and cleared boxes, the second
// leaves Closed alone, which is the reverse of the defaults a new form starts with.
TEST_F(PurchaseScreen, SavedDefaultsTickTheBoxesOfTheNextOpening) {
  TfrmPurchase* form = Open();
  form->ckClosed->SetChecked(true);
  form->ckQuote->SetChecked(false);
  form->btnSaveFilters->Click();
  form->Close();
  // Messages are processed so that the closed form is gone before Open is called. Otherwise Open
  // could find the old form, and the boxes would show its state and not the saved one.
  ui::Application().ProcessMessages();
  form = Open();
  EXPECT_FALSE(form->ckQuote->Checked());
  EXPECT_TRUE(form->ckClosed->Checked());
  EXPECT_EQ(Listed(*form), (Numbers{"P002", "P003", "P004"}));
  // Quote is already clear from the first round, so clearing these two leaves only Closed to be
  // saved.
  for (ui::TCheckBox* box : {form->ckOpen, form->ckPrinted}) box->SetChecked(false);
  form->btnSaveFilters->Click();
  form->Close();
  ui::Application().ProcessMessages();
  form = Open();  // only Closed saved: the boxes are clear one by one on the way there
  EXPECT_FALSE(form->ckQuote->Checked() || form->ckOpen->Checked() || form->ckPrinted->Checked());
  EXPECT_TRUE(form->ckClosed->Checked());
  EXPECT_EQ(Listed(*form), Numbers{"P004"});
}

TEST_F(PurchaseScreen, TypedSearchTextDisablesTheListUntilRefresh) {
  TfrmPurchase* form = Open();
  ASSERT_EQ(form->StatusBar1->Panels(0).Text, " PO No: P001");
  // Setting the text is enough to make the filters pending. The list is not queried until Refresh,
  // so its rows no longer match the filters, and the grid and buttons are disabled meanwhile.
  form->feSearchText->SetText("bolts");
  EXPECT_FALSE(form->PurchaseGrid->Enabled());
  EXPECT_FALSE(form->pnlButtons->Enabled());
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, "Please click on the refresh button to continue");
  EXPECT_EQ(form->StatusBar1->Color(), ui::clRed);
  // The handler answers through this reference, so it starts as true and the check proves that the
  // handler itself turned it off.
  bool allow = true;
  form->pgPurchaseChanging(allow);
  EXPECT_FALSE(allow);  // no page move while the filters are pending
  // Refresh ends the pending state even when it finds nothing, as here: "bolts" does not match
  // "Bolts for the line".
  form->bbnSearch->Click();
  EXPECT_TRUE(form->PurchaseGrid->Enabled());
  EXPECT_TRUE(form->pnlButtons->Enabled());
  EXPECT_EQ(form->StatusBar1->Color(), ui::clBtnFace);
  EXPECT_EQ(Listed(*form), Numbers{}) << "LIKE keeps the case as typed";
  form->feSearchText->SetText("Bolts");
  form->bbnSearch->Click();
  EXPECT_EQ(Listed(*form), Numbers{"P002"});
  // The second panel goes back from the prompt to the description of the current order.
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, " Description: Bolts for the line");
}

// Follows quotes along each way into the screen: the cleaning function, the opening number, typed
// keys and text set as a whole.
TEST_F(PurchaseScreen, QuotesInTheSearchTextAndNumberStayLiterals) {
  AddPO("O'1", "Opened", "Acme", "it's `here`");
  // A single quote becomes a backtick and a double quote is dropped, so it's "x" turns into it`s
  // x.
  EXPECT_EQ(CleanPOSearchText("it's \"x\""), "it`s x");
  // The order number is not cleaned like the search text. It has to match with its quote in place,
  // or O'1 would not be found.
  TfrmPurchase* form = Open("O'1");
  EXPECT_EQ(Listed(*form), Numbers{"O'1"});
  // The key is passed by reference: the handler swaps a single quote for a backtick and sets a
  // double quote to 0, which drops the key.
  char32_t key = U'\'';
  form->feSearchTextKeyPress(key);
  EXPECT_EQ(key, U'`');
  key = U'"';
  form->feSearchTextKeyPress(key);
  EXPECT_EQ(key, 0u);
  // Text set as a whole does not pass the key handler, so the edit cleans it on change as well.
  // Each of the four single quotes comes out as a backtick.
  form->feSearchText->SetText("' OR ''='");  // a paste
  EXPECT_EQ(form->feSearchText->Text(), "` OR ``=`");
  form->bbnSearch->Click();
  // The cleaned text is looked for as plain text, and no order contains it, so the list is empty.
  EXPECT_EQ(Listed(*form), Numbers{});
  // The fragment starts just after the apostrophe in the stored description, and its backtick
  // matches the one stored there.
  form->feSearchText->SetText("s `here");
  form->bbnSearch->Click();
  EXPECT_EQ(Listed(*form), Numbers{"O'1"});
}

TEST_F(PurchaseScreen, AReceiptNoticeRereadsTheLinesOnTheNextActivationOnly) {
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, QTYR) VALUES (1, 'P001', 1, 'Stock', 'A', 5, 0)");
  TfrmPurchase* form = Open();
  // A second form takes the activation away, so that the later Activate on the purchase form is a
  // real change of active form.
  auto* other = ui::Create<ui::TForm>(&ui::Application());
  other->Show();
  other->Activate();
  ASSERT_EQ(form->qryLines->FieldByName("QTYR").AsFloat(), 0);
  // The row changes behind the form's back. Its open query still holds the old quantity, which the
  // checks before the activation depend on.
  Exec("UPDATE PODETL SET QTYR = 5, CLOSED = 'T' WHERE UNIQU_ = 1");
  coreui::GetMessengerSvc().PublishText(coreui::ptPurchaseReceipt, "P001");
  // The notice only sets the flag. The lines are read again when the form is next activated, and
  // that clears the flag, so a screen in the background does not query for each receipt.
  EXPECT_TRUE(form->RefreshPending);
  EXPECT_EQ(form->qryLines->FieldByName("QTYR").AsFloat(), 0);
  form->Activate();
  EXPECT_FALSE(form->RefreshPending);
  EXPECT_EQ(form->qryLines->FieldByName("QTYR").AsFloat(), 5);
  EXPECT_EQ(form->qryLines->FieldByName("CLOSED").AsString(), "T");
  other->Free();
}

TEST_F(PurchaseScreen, ChoosingAContactSetsTheContactOfTheOpenOrder) {
  // Bea goes in before Al, so the picker's last row is Bea only if the list is sorted and not left
  // in the order of entry. Cy belongs to another supplier and must not be counted.
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME) VALUES (2, 'Acme', 'Bea')");
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME) VALUES (1, 'Acme', 'Al')");
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME) VALUES (3, 'Other', 'Cy')");
  TfrmPurchase* form = Open("P002");
  testing_support::TModalScript modal;
  int rows = 0;
  // The answer is registered before the picker opens, because a modal form does not return to the
  // test until it is closed.
  modal.On<TfrmSupplierContacts>([&rows](TfrmSupplierContacts& picker) {
    rows = picker.qryContacts.RecordCount();
    picker.qryContacts.Last();
    picker.btnSelect->Click();
  });
  TfrmSupplierContacts::ShowContacts("Acme");
  EXPECT_EQ(rows, 2);
  // The choice goes into the current order of the open purchase screen and leaves that order in
  // edit. It reaches the table only when the page change below posts it.
  ASSERT_TRUE(form->qryPurchase->IsEditing());
  EXPECT_EQ(form->qryPurchase->FieldByName("CONTACT").AsString(), "Bea");
  form->pgPurchase->UserSelectPage(form->Head);
  form->pgPurchase->UserSelectPage(form->List);  // the header's known supplier lets it post
  EXPECT_FALSE(form->qryPurchase->IsEditing());
  EXPECT_EQ(Value("SELECT CONTACT FROM PORDER WHERE PONUM = 'P002'"), "Bea");
}

// Orders are added and copied from the list page, lines from the detail page, and each button is
// on only where it has something to act on.
TEST_F(PurchaseScreen, ButtonsFollowThePageAndAnEmptyListKeepsTheListPage) {
  TfrmPurchase* form = Open();
  EXPECT_TRUE(form->btnAdd->Enabled());
  EXPECT_TRUE(form->btnCopy->Enabled());
  EXPECT_FALSE(form->btnNewDetail->Enabled());
  form->pgPurchase->UserSelectPage(form->Detail);
  ASSERT_EQ(form->pgPurchase->ActivePage(), form->Detail);
  EXPECT_FALSE(form->btnAdd->Enabled());
  EXPECT_TRUE(form->btnNewDetail->Enabled());
  EXPECT_TRUE(form->btnDelete->Enabled());
  EXPECT_FALSE(form->btnprint->Enabled());
  EXPECT_TRUE(form->IOPanel->Visible());
  form->pgPurchase->UserSelectPage(form->List);
  form->feSearchText->SetText("nothing matches");
  form->bbnSearch->Click();
  ASSERT_TRUE(form->qryPurchase->IsEmpty());
  EXPECT_FALSE(form->btnCopy->Enabled());
  // With no current order there is no header to show, so the page control stays on the list.
  form->pgPurchase->UserSelectPage(form->Head);
  EXPECT_EQ(form->pgPurchase->ActivePage(), form->List);
}

TEST_F(PurchaseScreen, LeavingTheHeaderChecksTheSupplier) {
  TfrmPurchase* form = Open();
  form->pgPurchase->UserSelectPage(form->Head);
  ASSERT_EQ(form->pgPurchase->ActivePage(), form->Head);
  // Only a new order takes a supplier.
  form->qryPurchase->Append();
  form->qryPurchase->FieldByName("PONUM").SetAsString("P009");
  testing_support::TScriptedDialogs dialogs;
  // Each refusal is queued just before the page change that raises it, and the form stays on the
  // header each time. The order of the two checks is blank first, then unknown.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Supplier cannot be blank.", ui::mrOk);
  form->edtSupplier->SetText("");
  form->pgPurchase->UserSelectPage(form->List);
  EXPECT_EQ(form->pgPurchase->ActivePage(), form->Head);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Supplier does not exist.", ui::mrOk);
  form->edtSupplier->SetText("Nobody");
  form->pgPurchase->UserSelectPage(form->List);
  EXPECT_EQ(form->pgPurchase->ActivePage(), form->Head);
  // Acme exists, so no dialog is queued and the page change goes through.
  form->edtSupplier->SetText("Acme");
  form->pgPurchase->UserSelectPage(form->List);
  EXPECT_EQ(form->pgPurchase->ActivePage(), form->List);
}

TEST_F(PurchaseScreen, OpeningRepairsTheSupplierUnitsOfLines) {
  // Line 7 has the empty values, line 8 none at all, line 9 its own supplier values, which stay.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, REFERENCE, UNIT, QTY, SUPPUM, MULTIPLIER, SUPPPARTNO, SUPPQTY) "
       "VALUES (7, 'P001', 1, 'BOLT', 'EA', 4, '', 0, '', 0)");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, REFERENCE, UNIT, QTY) VALUES (8, 'P001', 2, 'NUT', 'BOX', 6)");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, REFERENCE, UNIT, QTY, SUPPUM, MULTIPLIER, SUPPPARTNO, SUPPQTY) "
       "VALUES (9, 'P001', 3, 'PIN', 'EA', 10, 'PK', 5, 'S-PIN', 2)");
  // Opening alone makes the repair, so the form itself is not needed and the table is read
  // afterwards.
  Open();
  // In SQL a null joined to text gives null, so one column left null would spoil the whole string
  // and fail the check. The integer casts keep decimals out of the text.
  const std::string columns = "SELECT SUPPUM || '/' || CAST(MULTIPLIER AS INTEGER) || '/' || SUPPPARTNO || '/' || "
                              "CAST(SUPPQTY AS INTEGER) FROM PODETL WHERE UNIQU_ = ";
  // The supplier unit comes from the line's unit, the multiplier becomes 1, the part number comes
  // from the reference and the supplier quantity from the quantity. With a multiplier of 1 the two
  // quantities are equal, here 4.
  EXPECT_EQ(Value(columns + "7"), "EA/1/BOLT/4");
  EXPECT_EQ(Value(columns + "8"), "BOX/1/NUT/6");
  EXPECT_EQ(Value(columns + "9"), "PK/5/S-PIN/2");
}

}  // namespace
}  // namespace purch_test

namespace purch_test {
namespace {

TEST_F(PurchaseScreen, ThePOReceiptsLinkOpensTheReceiptsOfTheCurrentPO) {
  TfrmPurchase* form = Open();
  // The form opens on P001, so moving to P002 proves that the link takes the current order and not
  // the first.
  ASSERT_TRUE(form->qryPurchase->Locate("PONUM", base::Variant(std::string("P002"))));
  form->mnuPORec->Click();
  auto* receipts = coreui::TVyxForm::FindInstance<TFrmPOReceipts>();
  ASSERT_NE(receipts, nullptr);
  EXPECT_EQ(receipts->CurrentPO(), "P002");
  receipts->Free();
}

TEST_F(PurchaseScreen, ALinkToAScreenAlreadyOpenWarnsAndLeavesThatScreenAsItWas) {
  Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, NULL)");
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('PAINT', 'Paint')");
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('TAPE', 'Tape')");
  // The line names TAPE while the descriptor screen is opened on PAINT, so a link that moved that
  // screen would show.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE) VALUES (1, 'P002', 1, 'Descriptor', 'TAPE')");
  // Each case carries its own functions, because the three target screens are opened, read and
  // closed in different ways while the steps of the test are the same.
  struct TCase {
    const char* caption;
    std::function<void()> openTarget;
    std::function<ui::TMenuItem*(TfrmPurchase&)> link;
    std::function<std::string()> targetShows;  // what the open screen shows
    std::function<void()> closeTarget;
  };
  const TCase cases[] = {
      {"PO Receipts", [] { TFrmPOReceipts::ShowReceipts("P003", 0); }, [](TfrmPurchase& f) { return f.mnuPORec; },
       [] { return coreui::TVyxForm::FindInstance<TFrmPOReceipts>()->CurrentPO(); },
       [] { coreui::TVyxForm::FindInstance<TFrmPOReceipts>()->Free(); }},
      {"PO Invoices", [] { TfrmPOINV::ShowPOInvoices(); }, [](TfrmPurchase& f) { return f.mnuPOInv; },
       [] { return std::to_string(coreui::TVyxForm::FindInstance<TfrmPOINV>() != nullptr); },
       [] { coreui::TVyxForm::FindInstance<TfrmPOINV>()->Free(); }},
      {"Descriptors", [] { items::ShowDescriptorScreen("PAINT"); }, [](TfrmPurchase& f) { return f.mnuDesc; },
       [] { return items::OpenDescriptorScreen()->CurrentListId(); },
       [] { items::OpenDescriptorScreen()->Free(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption);
    c.openTarget();
    // What the target shows is noted before the purchase form opens. For the invoices screen this
    // is only whether it is open, which gives "1".
    const std::string before = c.targetShows();
    TfrmPurchase* form = Open();
    ASSERT_TRUE(form->qryPurchase->Locate("PONUM", base::Variant(std::string("P002"))));
    // The descriptor link depends on the current line, so it is used from the detail page. The
    // other two belong to the order and are used from the list.
    if (std::string(c.caption) == "Descriptors") form->pgPurchase->UserSelectPage(form->Detail);
    {
      testing_support::TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtWarning,
                     std::string("Linking to ") + c.caption + " screen failed.  The screen is already opened", ui::mrOk);
      c.link(*form)->Click();
    }
    EXPECT_EQ(c.targetShows(), before);
    form->Free();
    c.closeTarget();
  }
}

TEST_F(PurchaseScreen, ADoubleClickOnTheSuppliersTypeRegionOrCodeOpensItsSetUpScreen) {
  std::vector<std::string> opened;
  // Clears the commands however the test ends, even when an assertion leaves it early. They hold a
  // reference to the vector above, and as this object is declared after the vector it is destroyed
  // first.
  struct TForget {
    ~TForget() { shell::ClearMenuCommands(); }
  } forget;
  for (const char* item : {"SupplierType1", "SupplierRegion1", "SupplierCode1"})
    shell::RegisterMenuCommand(item, std::function<void()>([&opened, item] { opened.push_back(item); }));
  TfrmPurchase* form = Open();
  for (const char* box : {"cboType", "cboRegion", "cboCode"}) {
    auto* control = dynamic_cast<ui::TControl*>(form->FindComponent(box));
    ASSERT_NE(control, nullptr) << box;
    // The double clicks go in the same order as the commands were registered, so the one
    // comparison at the end checks both that each box opened something and that it was the right
    // screen.
    control->UserDblClick();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"SupplierType1", "SupplierRegion1", "SupplierCode1"}));
}

// Header and line each have their own lookup, so the test checks which one dropped and not just
// that one did.
TEST_F(PurchaseScreen, TheHeaderAndLineTaxCodesDropTheActiveTaxCodes) {
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY) VALUES (1, 'P002', 1, 'Stock', 'BOLT', 1)");
  TfrmPurchase* form = Open();
  ASSERT_TRUE(form->qryPurchase->Locate("PONUM", base::Variant(std::string("P002"))));
  form->pgPurchase->UserSelectPage(form->Head);
  ASSERT_EQ(form->pgPurchase->ActivePage(), form->Head);
  form->btnHeaderTax->Click();
  EXPECT_EQ(DroppedLookup(*form), form->HeaderTaxLookup);
  form->pgPurchase->UserSelectPage(form->Detail);
  ASSERT_EQ(form->pgPurchase->ActivePage(), form->Detail);
  ui::TGridColumn* taxCode = form->detailGrid->ColumnByFieldName("TAXACTC");
  // Makes sure that button 0, clicked below, exists and is the only one in the cell.
  ASSERT_EQ(taxCode->Buttons.size(), 1u);
  form->detailGrid->SetFocusedColumn(taxCode);
  form->detailGrid->UserClickCellButton(0);
  EXPECT_EQ(DroppedLookup(*form), form->LineTaxLookup);
}

TEST_F(PurchaseScreen, LinksFollowThePageAndTheLineKind) {
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE) VALUES (1, 'P001', 1, 'Stock', 'BOLT')");
  TfrmPurchase* form = Open();
  // The items are updated by a direct call, as no menu is opened here. It is repeated after the
  // page change because visibility depends on the page.
  form->UpdateLinkItems();
  EXPECT_TRUE(form->mnuPORec->Visible());
  EXPECT_TRUE(form->mnuPOInv->Visible());
  EXPECT_TRUE(form->mnuSupp->Visible());
  EXPECT_FALSE(form->mnuStock->Visible());
  form->pgPurchase->UserSelectPage(form->Detail);
  form->UpdateLinkItems();
  EXPECT_FALSE(form->mnuPORec->Visible());
  EXPECT_FALSE(form->mnuSupp->Visible());
  // The line is of type Stock, so the stock and price links show and the descriptor link does not.
  EXPECT_TRUE(form->mnuStock->Visible());
  EXPECT_TRUE(form->mnuStockPrices->Visible());
  EXPECT_FALSE(form->mnuDesc->Visible());
}

TEST_F(PurchaseScreen, AHeaderThatCannotBeSavedKeepsTheScreenOpen) {
  TfrmPurchase* form = Open();
  form->qryPurchase->Edit();
  form->qryPurchase->FieldByName("DESCRIPT").SetAsString(std::string(160, 'X'));  // longer than the column
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("", ui::mrOk);
  form->btnExit->Click();
  // Messages are processed before the check, so a close that was only put off would have happened
  // by now.
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmPurchase>(), form);
  // The failed save leaves the user's change in edit, to be corrected or cancelled, and the
  // loading flag is off so the screen can still be used.
  EXPECT_TRUE(form->qryPurchase->IsEditing());
  EXPECT_FALSE(form->Loading);
  // Cancelling drops the text that is too long. The second exit then has nothing to save and
  // closes the form.
  form->qryPurchase->Cancel();
  form->btnExit->Click();
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmPurchase>(), nullptr);
}

}  // namespace
}  // namespace purch_test

namespace purch_test {
namespace {

TEST_F(PurchaseScreen, OnlyAShortListCountsItsOrdersInTheFooter) {
  TfrmPurchase* form = Open();
  EXPECT_TRUE(form->PurchaseGrid->ShowFooter);
  EXPECT_EQ(form->PurchaseGrid->FooterText(form->PurchaseGrid->Columns(0)), "3");
  // One block adds 1000 orders, X00000 to X00999, in a single statement. With the three from the
  // fixture the list has 1003 rows. The test fixes the footer at 3 and at 1003 rows but not the
  // limit between them.
  Exec("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < 1000) DO BEGIN "
       "INSERT INTO PORDER (PONUM, STATUS) VALUES ('X' || LPAD(:K, 5, '0'), 'Opened'); K = K + 1; END END");
  form->bbnSearch->Click();
  EXPECT_FALSE(form->PurchaseGrid->ShowFooter);
}

}  // namespace
}  // namespace purch_test
