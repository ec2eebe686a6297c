// The payment details view: its cascading lists, dates with a time of day, voided payments and session lists.
#include "areas/purchasing/payables/payment_details_dv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "areas/purchasing/tests/payables_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "testing/ui/check_lists.h"

namespace {

using coreui::TfrmDataViewGridScreen;
using purchasing::TfrmPaymentDetailsDataView;
using Names = std::vector<std::string>;
using testing_support::ListEntries;
using testing_support::TickEntry;

// Fixed so that the expected lists do not depend on the clock. EncodeDate gives midnight, so an
// added fraction is a time of day: one day earlier plus 0.5 is noon of June 29.
const base::TDateTime kToday = base::EncodeDate(2026, 6, 30);

class PaymentDetailsDVTest : public purch_test::PayablesTest {
 protected:
  void SetUp() override {
    PayablesTest::SetUp();
    // The override is global to the data views and not tied to this test, so TearDown replaces it
    // with an empty function.
    coreui::SetDVTodayForTesting([] { return kToday; });
    AddInvoice(1, "Acme", 100);
    AddInvoice(2, "Beta", 200);
  }
  void TearDown() override {
    coreui::SetDVTodayForTesting({});
    PayablesTest::TearDown();
  }
  // Writes a paid row straight into EXPENSEPAID with a total of 10 and leaves the invoice's own
  // amounts alone. Without the last argument REVERSED is stored as null, which is a different
  // value from "F".
  void Pay(double no, double invoice, const std::string& supplier, base::TDateTime when, const std::string& bank,
           const std::string& type, const base::Variant& reversed = base::Variant::Null()) {
    Exec(
        "insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, SUPPLIER, SINVOICENO, TOTAL, PDDATE, BANKCODE, "
        "PAYTYPE, REVERSED) values (?, ?, 'T', ?, 'INV', 10, ?, ?, ?, ?)",
        {no, invoice, supplier, when, bank, type, reversed});
  }
  ui::TOwned<TfrmPaymentDetailsDataView> Open() {
    return ui::TOwned<TfrmPaymentDetailsDataView>(ui::Create<TfrmPaymentDetailsDataView>(&ui::Application()));
  }
  int TempRows() { return std::stoi(Value("select count(*) from TEMPDATA")); }
  // Views and records the payment numbers shown and the TEMPDATA rows while the view is open.
  Names View(TfrmPaymentDetailsDataView& f) {
    shown_.clear();
    // The handler is registered once per test, because a test may call View twice. It captures
    // this and not f, and hands its results back through members, so the same handler serves later
    // calls.
    if (!answering_)
      modal_.On<TfrmDataViewGridScreen>([this](TfrmDataViewGridScreen& g) {
        EXPECT_EQ(g.Def()->Name, "PaymentDetails");
        // Taken here because the rows last only while the grid is open; after btnView's click
        // returns they are gone.
        tempRowsDuringView = TempRows();
        sqlText = g.qryDataView_.SQL.Text();
        for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next())
          shown_.push_back(g.qryDataView_.FieldByName("EXPENSENO").AsString());
        g.btnClose->Click();
      });
    answering_ = true;
    f.Buttons.btnView->Click();
    // As shown_ was cleared first, a view that did not open gives an empty list and not the
    // previous one.
    return shown_;
  }
  testing_support::TModalScript modal_;
  int tempRowsDuringView = -1;
  std::string sqlText;

 private:
  Names shown_;
  bool answering_ = false;
};

TEST_F(PaymentDetailsDVTest, APaymentAtMidnightTodayIsFoundByOneTodayInTheListsAndTheView) {
  Pay(10, 1, "Acme", kToday, "CHQ", "CHEQUE");
  Pay(11, 2, "Beta", base::IncDay(kToday, -1) + 0.99, "VISA", "CARD");  // late yesterday
  bool shown = false;
  modal_.On<TfrmPaymentDetailsDataView>([&](TfrmPaymentDetailsDataView& f) {
    shown = true;
    EXPECT_EQ(f.Caption(), "Payment Details");
    EXPECT_TRUE(f.Date.rbRange->Checked());
    EXPECT_EQ(ListEntries(*f.Bank.chkList), (std::set<std::string>{"CHQ", "VISA"}));
    f.Date.rbOne->SetChecked(true);
    f.Date.edtFrom->SetDateTime(kToday);
    // Called directly in place of leaving the date group. The one call brings the payment types
    // and suppliers up to date too.
    f.RefreshBankList();
    EXPECT_EQ(ListEntries(*f.Bank.chkList), std::set<std::string>{"CHQ"});
    EXPECT_EQ(ListEntries(*f.PaymentType.chkList), std::set<std::string>{"CHEQUE"});
    EXPECT_EQ(ListEntries(*f.Supplier.chkList), std::set<std::string>{"Acme"});
    EXPECT_EQ(View(f), Names{"10"});
    f.Buttons.btnClose->Click();
  });
  (*shell::FindMenuCommand("miPaymentDetailsDV"))(nullptr);
  // Without this flag the test would pass if the menu command opened nothing, as the expectations
  // above sit in the handler.
  EXPECT_TRUE(shown);
}

TEST_F(PaymentDetailsDVTest, NarrowingTheDatesDropsACheckedBankAndWideningListsItUnchecked) {
  Pay(10, 1, "Acme", base::IncDay(kToday, -10) + 0.5, "CHQ", "CHEQUE");
  Pay(11, 2, "Beta", base::IncDay(kToday, -2) + 0.5, "VISA", "CARD");
  auto f = Open();
  f->Bank.rbSome->SetChecked(true);
  TickEntry(*f->Bank.chkList, "CHQ");
  TickEntry(*f->Bank.chkList, "VISA");
  f->Date.edtFrom->SetDateTime(base::IncDay(kToday, -5));
  // The exit handler is called by hand, as setting a date moves no focus. From June 25 on, the
  // payment of June 20 falls out and takes CHQ with it; that of June 28 keeps VISA.
  f->Date.gb->OnExit(f->Date.gb);
  EXPECT_EQ(ListEntries(*f->Bank.chkList), std::set<std::string>{"VISA"});
  EXPECT_EQ(ListEntries(*f->Bank.chkList, true), std::set<std::string>{"VISA"});
  // The payment types follow the banks ticked: only the card's.
  EXPECT_EQ(ListEntries(*f->PaymentType.chkList), std::set<std::string>{"CARD"});
  f->Date.edtFrom->SetDateTime(base::IncDay(kToday, -30));
  f->Date.gb->OnExit(f->Date.gb);
  EXPECT_EQ(ListEntries(*f->Bank.chkList), (std::set<std::string>{"CHQ", "VISA"}));
  // CHQ was dropped while ticked and comes back without its tick, so the view below still leaves
  // out payment 10.
  EXPECT_EQ(ListEntries(*f->Bank.chkList, true), std::set<std::string>{"VISA"});
  EXPECT_EQ(View(*f), Names{"11"});
}

TEST_F(PaymentDetailsDVTest, AVoidedPaymentShowsOnlyWithIncludeVoidedPayments) {
  Pay(10, 1, "Acme", kToday, "CHQ", "CHEQUE");
  Pay(11, 1, "Acme", kToday, "CHQ", "CHEQUE", "T");
  Pay(12, 2, "Beta", kToday, "CHQ", "CHEQUE", "F");
  auto f = Open();
  // Payment 10 has null in REVERSED and payment 12 has "F"; both count as not voided.
  EXPECT_EQ(View(*f), (Names{"10", "12"}));
  f->chkIncludeVoided->SetChecked(true);
  EXPECT_EQ(View(*f), (Names{"10", "11", "12"}));
}

TEST_F(PaymentDetailsDVTest, NoSessionListIsLeftAfterTheViewCloses) {
  Pay(10, 1, "Acme", kToday, "CHQ", "CHEQUE");
  Pay(11, 2, "Beta", kToday, "VISA", "CARD");
  auto f = Open();
  f->Bank.rbSome->SetChecked(true);
  TickEntry(*f->Bank.chkList, "CHQ");
  TickEntry(*f->Bank.chkList, "VISA");
  f->Supplier.rbSome->SetChecked(true);
  TickEntry(*f->Supplier.chkList, "Beta");
  EXPECT_EQ(View(*f), Names{"11"});
  // Two ticked banks and one ticked supplier make three rows; the payment types, left as they
  // open, add none.
  EXPECT_EQ(tempRowsDuringView, 3);
  EXPECT_NE(sqlText.find("P.SUPPLIER in (SELECT"), std::string::npos) << sqlText;
  EXPECT_EQ(TempRows(), 0);
  EXPECT_TRUE(f->Buttons.btnView->Enabled());
}

TEST_F(PaymentDetailsDVTest, EveryCheckRunsAndTheLastFailureIsShown) {
  auto f = Open();
  f->Bank.rbSome->SetChecked(true);
  f->Supplier.rbOne->SetChecked(true);
  // Three faults now stand at once, yet each click below shows a single message. Correcting the
  // supplier brings up the bank's message, and correcting the bank brings up the one about the
  // dates.
  f->Date.edtThru->SetDateTime(base::IncDay(kToday, -40));
  dialogs_.Expect(ui::TMsgDlgType::mtError, "A Supplier must be selected", ui::mrOk);
  f->Buttons.btnView->Click();
  f->Supplier.rbAll->SetChecked(true);
  dialogs_.Expect(ui::TMsgDlgType::mtError, "At least one Bank Account must be selected", ui::mrOk);
  f->Buttons.btnView->Click();
  f->Bank.rbAll->SetChecked(true);
  dialogs_.Expect(ui::TMsgDlgType::mtError, "The \"From\" Payment Date must come before the \"To\" date", ui::mrOk);
  f->Buttons.btnView->Click();
}

}  // namespace
