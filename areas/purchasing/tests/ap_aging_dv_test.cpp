// The supplier ageing criteria screen: which view it opens, the past-due minimum and its checks.
#include "areas/purchasing/payables/ap_aging_dv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/purchasing/tests/payables_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"

namespace {

using coreui::TfrmDataViewGridScreen;
using purchasing::TfrmAPAgingDataView;
using Names = std::vector<std::string>;

// Drives the supplier ageing criteria screen with today pinned to 30 June 2026 and checks which
// view opens and what it lists. A test adds invoices, sets the criteria and calls View, which
// clicks the button while a modal handler copies the opened grid into viewName and rows and closes
// it. When no grid opens, both keep the values of the call before.
class APAgingDVTest : public purch_test::PayablesTest {
 protected:
  void SetUp() override {
    PayablesTest::SetUp();
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 6, 30); });
    // Only Acme gets notes, so a NOTES column reads empty on Beta's rows.
    Exec("update SUPPLIER set TRADINGNAME = 'Acme Supplies', NOTES = 'Call first' where SUPPNAME = 'Acme'");
  }
  void TearDown() override {
    coreui::SetDVTodayForTesting({});
    PayablesTest::TearDown();
  }
  // An invoice of `supplier` dated `daysAgo` before 30 June 2026, due 30 days after it.
  void Invoice(double no, const std::string& supplier, double total, int daysAgo) {
    // With daysAgo 40 the invoice is dated 21 May and due 20 June, so it is 10 days past due; in
    // general, daysAgo less 30.
    const base::TDateTime date = base::IncDay(base::EncodeDate(2026, 6, 30), -daysAgo);
    AddInvoice(no, supplier, total, 0, date, base::IncDay(date, 30));
  }
  // Views the criteria and records the view's name, its visible captions and "key:field" per row.
  void View(TfrmAPAgingDataView& f, const std::string& field = "AGE") {
    // Kept in a member because the handler is registered once and must see the field of the
    // current call, not of the first.
    field_ = field;
    if (!answering_)
      modal_.On<TfrmDataViewGridScreen>([this](TfrmDataViewGridScreen& g) {
        viewName = g.Def()->Name;
        rows.clear();
        // Detail views have an invoice number and summaries do not, which decides whether a row is
        // keyed by invoice or by supplier.
        const bool detail = g.qryDataView_.FindField("INVOICE_NO") != nullptr;
        // A view without the requested field is read by its open amount, so one call can serve
        // detail and summary views.
        const std::string shown = g.qryDataView_.FindField(field_) ? field_ : "OPENAMOUNT";
        for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next())
          rows.push_back(g.qryDataView_.FieldByName(detail ? "INVOICE_NO" : "SUPPNAME").AsString() + ":" +
                         g.qryDataView_.FieldByName(shown).AsString());
        // The grid is modal: without this the click in View would not return.
        g.btnClose->Click();
      });
    answering_ = true;
    f.Buttons.btnView->Click();
  }
  testing_support::TModalScript modal_;
  std::string viewName;
  Names rows;

 private:
  std::string field_;
  bool answering_ = false;
};

TEST_F(APAgingDVTest, TheMenuCommandOpensTheScreenWithTheFixedPeriodsHidden) {
  bool shown = false;
  modal_.On<TfrmAPAgingDataView>([&](TfrmAPAgingDataView& f) {
    // The checks in the handler run only if the screen opens, so the flag makes a command that
    // opens nothing fail.
    shown = true;
    EXPECT_EQ(f.Caption(), "Supplier Aging Data View");
    EXPECT_FALSE(f.gbAgingPeriods->Visible());
    EXPECT_EQ(f.edtMinPastDueDays->IntValue(), 1);
    f.Buttons.btnClose->Click();
  });
  (*shell::FindMenuCommand("mnuAPAging"))(nullptr);
  EXPECT_TRUE(shown);
}

TEST_F(APAgingDVTest, TheCriteriaChooseOneOfFiveViews) {
  // At 10 days past due it passes the default minimum of 1, so the past-due view also has its one
  // row.
  Invoice(1, "Acme", 100, 40);
  struct Case {
    bool summary, dueDate, pastDue;
    const char* view;
  } cases[] = {
      {false, false, false, "APAgingDetByInvDate"},      {false, true, false, "APAgingDetByDueDate"},
      {false, true, true, "APAgingDetByDueDatePastDue"}, {true, false, false, "APAgingSummByInvDate"},
      {true, true, false, "APAgingSummByDueDate"},       {true, true, true, "APAgingSummByDueDate"},
  };
  ui::TOwned<TfrmAPAgingDataView> f(ui::Create<TfrmAPAgingDataView>(&ui::Application()));
  // Six cases give five views, because the summary by due date opens the same view with or without
  // the past-due tick.
  for (const Case& c : cases) {
    (c.summary ? f->rbSummaryAging : f->rbDetailAging)->SetChecked(true);
    (c.dueDate ? f->rbAgeDueDate : f->rbAgeInvoiceDate)->SetChecked(true);
    f->chkPastDueOnly->SetChecked(c.pastDue);
    View(*f);
    EXPECT_EQ(viewName, c.view);
    EXPECT_EQ(rows.size(), 1u) << c.view;
  }
}

TEST_F(APAgingDVTest, PastDueOnlyFromFifteenDaysListsOnlyInvoicesThatLate) {
  Invoice(1, "Acme", 100, 40);  // 10 days past due
  Invoice(2, "Acme", 200, 45);  // 15
  Invoice(3, "Beta", 300, 60);  // 30
  Invoice(4, "Beta", 400, 5);   // not yet due
  ui::TOwned<TfrmAPAgingDataView> f(ui::Create<TfrmAPAgingDataView>(&ui::Application()));
  f->rbAgeDueDate->SetChecked(true);
  f->chkPastDueOnly->SetChecked(true);
  // The minimum is inclusive: INV2 at exactly 15 days stays, while INV1 at 10 drops out.
  f->edtMinPastDueDays->SetValue(15);
  View(*f);
  EXPECT_EQ(viewName, "APAgingDetByDueDatePastDue");
  EXPECT_EQ(rows, (Names{"INV2:15", "INV3:30"}));
  View(*f, "NOTES");
  EXPECT_EQ(rows, (Names{"INV2:Call first", "INV3:"}));
  // Summary or invoice date: the box is hidden and no minimum applies.
  f->rbSummaryAging->SetChecked(true);
  EXPECT_FALSE(f->chkPastDueOnly->Visible());
  View(*f, "OPENAMOUNT");
  // The tick and the 15 are still set but ignored: Acme is 100 + 200 and Beta 300 + 400, including
  // INV4, which is not yet due.
  EXPECT_EQ(rows, (Names{"Acme:300", "Beta:700"}));
  f->rbDetailAging->SetChecked(true);
  f->rbAgeInvoiceDate->SetChecked(true);
  EXPECT_FALSE(f->edtMinPastDueDays->Visible());
  View(*f);
  // Ages now run from the invoice date, and within a supplier the oldest comes first, so INV2
  // precedes INV1.
  EXPECT_EQ(rows, (Names{"INV2:45", "INV1:40", "INV3:60", "INV4:5"}));
}

TEST_F(APAgingDVTest, OneWithoutASupplierAndAMinimumBelowOneAreRefused) {
  ui::TOwned<TfrmAPAgingDataView> f(ui::Create<TfrmAPAgingDataView>(&ui::Application()));
  f->rbPartyOne->SetChecked(true);
  dialogs_.Expect(ui::TMsgDlgType::mtError, "A Supplier must be selected.", ui::mrOk);
  f->Buttons.btnView->Click();
  f->edtParty->SetText("Beta");
  f->rbAgeDueDate->SetChecked(true);
  f->chkPastDueOnly->SetChecked(true);
  // Zero is the nearest value below the limit. The supplier is filled in by now, so only the
  // minimum can stop the view.
  f->edtMinPastDueDays->SetValue(0);
  dialogs_.Expect(ui::TMsgDlgType::mtError, "The minimum number of past due days must be 1 or more.", ui::mrOk);
  f->Buttons.btnView->Click();
}

TEST_F(APAgingDVTest, TheSupplierDropDownListsOpenTotalsAtTheAsOfDate) {
  Invoice(1, "Acme", 100, 40);
  Invoice(2, "Acme", 50, 10);
  Invoice(3, "Beta", 300, 5);
  ui::TOwned<TfrmAPAgingDataView> f(ui::Create<TfrmAPAgingDataView>(&ui::Application()));
  const auto totals = [&] {
    Names listed;
    coreui::TFrmPopDrpSQLLookup& l = *f->PartyLookup;
    l.SearchContains("");
    for (l.qryList.First(); !l.qryList.Eof(); l.qryList.Next())
      listed.push_back(l.qryList.FieldByName("SUPPNAME").AsString() + ":" +
                       l.qryList.FieldByName("OPENAMOUNT").AsString());
    return listed;
  };
  EXPECT_EQ(totals(), (Names{"Acme:150", "Beta:300"}));
  // Entering the edit reads the list again for the date now set.
  f->edtAsOfDate->SetDate(base::EncodeDate(2026, 6, 1));
  // Called directly in place of moving the focus. On 1 June only invoice 1, dated 21 May, exists;
  // the others date from 20 and 25 June, so Beta leaves the list.
  f->edtParty->OnEnter(f->edtParty);
  EXPECT_EQ(totals(), Names{"Acme:100"});
  // A supplier typed is a valid key though it owes nothing.
  EXPECT_TRUE(f->PartyLookup->ValidateKey("beta"));
}

}  // namespace
