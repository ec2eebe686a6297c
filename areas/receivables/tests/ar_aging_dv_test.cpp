// The customer ageing criteria screen: which view it opens, what reaches the procedure, and its checks.
#include "areas/receivables/ar_aging_dv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar_fixture.h"
#include "areas/receivables/receivables_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/data_view_load_layout.h"
#include "testing/ui/ui_script.h"

namespace {

using coreui::TfrmDataViewGridScreen;
using receivables::TfrmARAgingDataView;
using Names = std::vector<std::string>;

// Drives the criteria form without showing it, except in the menu test, and reads the grid screen
// it opens through a scripted answer. Today is fixed, so ages and the default date do not depend
// on the day of the run.
class ARAgingDVTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 6, 30); });
  }
  void TearDown() override {
    // The replaced date and the menu commands are not members of the fixture, so they are reset
    // here before the base tears down the rest.
    coreui::SetDVTodayForTesting({});
    shell::ClearMenuCommands();
    ARScreenTest::TearDown();
  }
  // An invoice of ACME dated `daysAgo` before 30 June 2026, due 30 days after it.
  void Invoice(double refNo, double amount, int daysAgo) {
    // For example, 40 days ago is 21 May; due 30 days later, on 20 June, the invoice is 10 days
    // past due.
    const base::TDateTime date = base::IncDay(base::EncodeDate(2026, 6, 30), -daysAgo);
    // The reference number is bound three times: 1 also gives job J1 and invoice number INV1, the
    // key that the expected rows start with.
    Exec(
        "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, INVDATE, DUEDATE) "
        "values (?, 'J' || cast(? as integer), 1, '', 'INV' || cast(? as integer), 'ACME', 'Printed', ?, ?, ?)",
        {refNo, refNo, refNo, amount, date, base::IncDay(date, 30)});
  }
  ui::TOwned<TfrmARAgingDataView> Open() {
    return ui::TOwned<TfrmARAgingDataView>(ui::Create<TfrmARAgingDataView>(&ui::Application()));
  }
  // Views the criteria and records the view's name, statement and rows ("INVOICE_NO:field" per row).
  void View(TfrmARAgingDataView& f, const std::string& field = "AGE") {
    // Kept in a member because the answer below is registered once but must use the field of the
    // current call.
    field_ = field;
    if (!answering_)
      modal.On<TfrmDataViewGridScreen>([this](TfrmDataViewGridScreen& g) {
        viewName = g.Def()->Name;
        sqlText = g.qryDataView_.SQL.Text();
        // The same answer serves later views on the form, so what an earlier one left is dropped
        // first.
        rows.clear();
        captions.clear();
        // Hidden columns are left out, so positions in captions count visible columns only.
        for (int i = 0; i < g.gridDataView->ColumnCount(); ++i)
          if (g.gridDataView->Columns(i)->Visible()) captions.push_back(g.gridDataView->Columns(i)->DisplayCaption());
        // Detail views are told from summaries by their invoice number column; a summary row is
        // keyed by its customer instead.
        const bool detail = g.qryDataView_.FindField("INVOICE_NO") != nullptr;
        // A view without the requested column reports its open amount, so the default AGE can be
        // passed for a summary too.
        const std::string shown = g.qryDataView_.FindField(field_) ? field_ : "OPENAMOUNT";
        for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next())
          rows.push_back(g.qryDataView_.FieldByName(detail ? "INVOICE_NO" : "CUSTNAME").AsString() + ":" +
                         g.qryDataView_.FieldByName(shown).AsString());
        // Closing the grid ends its modal run and lets the click on View return.
        g.btnClose->Click();
      });
    answering_ = true;
    // The answer must be registered before this click, which opens the grid. If a check stops the
    // view, the results of the previous call stay as they were.
    f.Buttons.btnView->Click();
  }

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  // What the last opened grid showed; the tests compare these after View returns.
  std::string viewName, sqlText;
  Names rows, captions;

 private:
  std::string field_;
  bool answering_ = false;
};

TEST_F(ARAgingDVTest, TheMenuCommandOpensTheScreenWithItsDefaults) {
  receivables::InstallReceivablesCommands();
  bool shown = false;
  modal.On<TfrmARAgingDataView>([&](TfrmARAgingDataView& f) {
    shown = true;
    EXPECT_EQ(f.Caption(), "Customer Aging Data View");
    EXPECT_EQ(f.edtAsOfDate->Date().value, base::EncodeDate(2026, 6, 30).value);
    EXPECT_TRUE(f.rbPartyAll->Checked());
    EXPECT_FALSE(f.edtParty->Visible());
    EXPECT_EQ(f.edtParty->Name(), "edtCust2");
    EXPECT_TRUE(f.rbAgeInvoiceDate->Checked());
    EXPECT_TRUE(f.rbDetailAging->Checked());
    EXPECT_TRUE(f.gbAgingPeriods->Visible());
    // Packs the three limits into one number: 30 * 10000 + 60 * 100 + 90 = 306090.
    EXPECT_EQ(f.edtAgeMax1->IntValue() * 10000 + f.edtAgeMax2->IntValue() * 100 + f.edtAgeMax3->IntValue(), 306090);
    f.Buttons.btnClose->Click();
  });
  (*shell::FindMenuCommand("mnuARAgingDataView"))(nullptr);
  // The expectations above run only if the form opens, so this line catches a command that does
  // nothing.
  EXPECT_TRUE(shown);
}

TEST_F(ARAgingDVTest, TheCriteriaChooseOneOfFiveViewsAndThePastDueBoxOnlyForDetailByDueDate) {
  // Being 10 days past due, this invoice belongs in all five views, the past due one included.
  Invoice(1, 100, 40);
  struct Case {
    bool summary, dueDate, pastDue;
    const char* view;
    bool boxShown;
  } cases[] = {
      {false, false, false, "ARAgingDetByInvDate", false},     {false, true, false, "ARAgingDetByDueDate", true},
      {false, true, true, "ARAgingDetByDueDatePastDue", true}, {true, false, false, "ARAgingSummByInvDate", false},
      {true, true, false, "ARAgingSummByDueDate", false},
  };
  auto f = Open();
  for (const Case& c : cases) {
    (c.summary ? f->rbSummaryAging : f->rbDetailAging)->SetChecked(true);
    (c.dueDate ? f->rbAgeDueDate : f->rbAgeInvoiceDate)->SetChecked(true);
    // One form runs through all cases, so the tick is set each time; otherwise the third case's
    // tick would carry into the fourth.
    f->chkPastDueOnly->SetChecked(c.pastDue);
    EXPECT_EQ(f->chkPastDueOnly->Visible(), c.boxShown) << c.view;
    // The minimum needs both a visible box and a tick in it, so the second case shows the box
    // alone.
    EXPECT_EQ(f->edtMinPastDueDays->Visible(), c.boxShown && c.pastDue) << c.view;
    View(*f);
    EXPECT_EQ(viewName, c.view);
    EXPECT_EQ(rows.size(), 1u) << c.view;
  }
  EXPECT_TRUE(ErrorBoxes.empty()) << ::testing::PrintToString(ErrorBoxes);
}

TEST_F(ARAgingDVTest, PastDueOnlyWithAMinimumKeepsTheOlderInvoicesAndOtherChoicesDropTheMinimum) {
  Invoice(1, 100, 40);  // 10 days past due
  Invoice(2, 200, 50);  // 20
  Invoice(3, 300, 10);  // not yet due
  auto f = Open();
  f->rbAgeDueDate->SetChecked(true);
  f->chkPastDueOnly->SetChecked(true);
  // Of 10, 20 and -20 days past due, only the 20 of invoice 2 reaches 15.
  f->edtMinPastDueDays->SetValue(15);
  View(*f);
  EXPECT_EQ(viewName, "ARAgingDetByDueDatePastDue");
  EXPECT_EQ(rows, Names{"INV2:20"});
  // Summary and ageing by invoice date hide the box and apply no minimum, though it stays ticked.
  f->rbSummaryAging->SetChecked(true);
  EXPECT_FALSE(f->chkPastDueOnly->Visible());
  EXPECT_FALSE(f->edtMinPastDueDays->Visible());
  View(*f, "OPENAMOUNT");
  // 100 + 200 + 300: the invoice not yet due counts again, as does the one only 10 days late.
  EXPECT_EQ(rows, Names{"ACME:600"});
  // The parameter must be missing from the statement itself, not merely bound to a harmless value.
  EXPECT_EQ(sqlText.find("MINPASTDUEDAYS"), std::string::npos);
  f->rbDetailAging->SetChecked(true);
  f->rbAgeInvoiceDate->SetChecked(true);
  View(*f);
  // Ages now count from the invoice date, and the rows come oldest first.
  EXPECT_EQ(rows, (Names{"INV2:50", "INV1:40", "INV3:10"}));
  EXPECT_TRUE(ErrorBoxes.empty()) << ::testing::PrintToString(ErrorBoxes);
}

TEST_F(ARAgingDVTest, OtherPeriodsReachTheProcedureWhileTheCaptionsStay) {
  Invoice(1, 100, 30);
  auto f = Open();
  f->edtAgeMax1->SetValue(15);
  f->edtAgeMax2->SetValue(45);
  f->edtAgeMax3->SetValue(75);
  // Under the default limits an age of 30 would fall in AGEDAMT_1, so an amount here shows that
  // the new limits were used.
  View(*f, "AGEDAMT_2");
  // 30 days lies in the second period, 16 to 45 days.
  EXPECT_EQ(rows, Names{"INV1:100"});
  // Skips six visible columns and takes the next five; a visible column added before them shifts
  // this range.
  EXPECT_EQ(Names(captions.begin() + 6, captions.begin() + 11),
            (Names{"0-30 Days", "31-60 Days", "61-90 Days", "91+ Days", "Total"}));
  EXPECT_NE(sqlText.find("AR_AGING_DETAIL(:THISCUST,:ASOFDATE,:AGEBY,:AGEMAX1,:AGEMAX2,:AGEMAX3) A"), std::string::npos)
      << sqlText;
}

TEST_F(ARAgingDVTest, OneCustomerWithoutOpenInvoicesGivesAnEmptyGrid) {
  Invoice(1, 100, 30);
  Exec("insert into CUST (CUSTNAME) values ('BETA')");
  auto f = Open();
  f->rbPartyOne->SetChecked(true);
  EXPECT_TRUE(f->edtParty->Visible());
  // BETA exists but has no invoice, so the view must open without rows and not take ACME's.
  f->edtParty->SetText("BETA");
  View(*f);
  EXPECT_EQ(viewName, "ARAgingDetByInvDate");
  EXPECT_TRUE(rows.empty());
  f->edtParty->SetText("ACME");
  View(*f);
  EXPECT_EQ(rows, Names{"INV1:30"});
  EXPECT_TRUE(ErrorBoxes.empty()) << ::testing::PrintToString(ErrorBoxes);
}

TEST_F(ARAgingDVTest, TheChecksStopTheView) {
  auto f = Open();
  f->rbPartyOne->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "A Customer must be selected.", ui::mrOk);
  f->Buttons.btnView->Click();
  // Choosing all customers settles the first complaint, so that the next click gets as far as the
  // minimum.
  f->rbPartyAll->SetChecked(true);
  f->rbAgeDueDate->SetChecked(true);
  f->chkPastDueOnly->SetChecked(true);
  f->edtMinPastDueDays->SetValue(0);
  dialogs.Expect(ui::TMsgDlgType::mtError, "The minimum number of past due days must be 1 or more.", ui::mrOk);
  f->Buttons.btnView->Click();
  // Hidden, the minimum is not checked either.
  f->chkPastDueOnly->SetChecked(false);
  // 20 is below the first limit of 30, so the periods no longer rise.
  f->edtAgeMax2->SetValue(20);
  dialogs.Expect(ui::TMsgDlgType::mtError, "longer than the one before", ui::mrOk);
  f->Buttons.btnView->Click();
  f->btnResetClick();
  EXPECT_EQ(f->edtAgeMax2->IntValue(), 60);
  EXPECT_FALSE(f->rbAgeDueDate->Checked());
}

TEST_F(ARAgingDVTest, ALayoutSavedOnThePastDueViewIsNotOfferedOnTheViewWithoutIt) {
  Invoice(1, 100, 40);
  // The layout is stored under the name of the past due view, and that name decides where it is
  // offered.
  System().Execute(
      "insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT, "
      "ANALYSIS_DATA) values ('ARAgingDetByDueDatePastDue', 'Overdue', '', 'F', 'T', '')");
  auto f = Open();
  f->rbAgeDueDate->SetChecked(true);
  View(*f);  // no layout list: an unexpected one would fail the test
  EXPECT_EQ(viewName, "ARAgingDetByDueDate");
  int lists = 0;
  // Registered only after the first view, so that a list appearing there would have found no
  // answer.
  modal.On<coreui::TfrmDataViewLoadLayout>([&](coreui::TfrmDataViewLoadLayout& l) {
    ++lists;
    l.btnLoad->Click();
  });
  f->chkPastDueOnly->SetChecked(true);
  View(*f);
  // Exactly one list: the first view added none, and the past due view asked once.
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(viewName, "ARAgingDetByDueDatePastDue");
}

}  // namespace
