// "Shop Rates": the variance and rate rules, the account designations, the manual costs and saving.
#include "areas/bom/workcentres/shop_rates.h"

#include <gtest/gtest.h>

#include <string>

#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/bom/workcentres/wc_where_used.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/ui/dialogs/dlg_vyx_msg.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Cost-of-sales accounts 5000 (Direct Labor) and 5100 (Mfg Overhead), 5200 undesignated, 5300 assigned elsewhere;
// 2026-02 ledger rows on each.
class ShopRatesTest : public bom_testing::DmBomFixture {
 protected:
  // The rows are written before the settings are read and the form is created. The date range is
  // set before LoadAccounts and covers all three ledger rows.
  void SetUp() override {
    DmBomFixture::SetUp();
    // The history row written by a save must carry this number.
    shell::TLoginUtils::SetCurrentUserNum(7);
    // The stored rates 40 and 20 are what the form compares new rates with, and METHOD has to be
    // filled for a save to succeed.
    Exec("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES "
         "(1, 'A', 40, 20) MATCHING (BOMDEFAULT_ID)");
    core::TBomSettingsObj::GetCurrent();
    int n = 1;
    for (const char* account : {"5000", "5100", "5200", "5300"})
      Exec(std::string("INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES (") +
           std::to_string(n++) + ", '" + account + "', 'Account " + account + "', 'Cost of Sales')");
    // This assignment does two things: it makes 5300 a source of absorbed labor, and it bars the
    // account from being designated.
    Exec("INSERT INTO GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) VALUES (1, '5300', 'JOBLABOREXP')");
    Exec("INSERT INTO LABOR_ACCTS (FULL_ACCOUNT) VALUES ('5000')");
    Exec("INSERT INTO OVERHEAD_ACCTS (FULL_ACCOUNT) VALUES ('5100')");
    // The amount on 5300 is a negative debit because absorbed costs lower the expense; the form
    // shows them with that sign.
    for (auto [id, account, debit] : {std::tuple{1, "5000", 800}, {2, "5100", 300}, {3, "5300", -600}})
      Exec("INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS) VALUES (" + std::to_string(id) + ", '" +
           account + "', " + std::to_string(debit) + ", 0, '2026-02-10')");
    form_.reset(ui::Create<TFrmShopRatesCalc>(&ui::Application()));
    form_->FormCreate();
    form_->SetDateRange(base::EncodeDate(2026, 2, 1), base::EncodeDate(2026, 2, 28));
    form_->LoadAccounts();
  }
  void TearDown() override {
    form_.reset();
    // The user number and the settings are not members of the fixture, so they are cleared for
    // whichever test runs next.
    shell::TLoginUtils::SetCurrentUserNum(0);
    core::FreeBomSettings();
    DmBomFixture::TearDown();
  }
  ui::TOwned<TFrmShopRatesCalc> form_;
};

// The absorbed cost comes in negative, so the variance is (-absorbed - cost) / cost: for 800 and
// -1000 it is 200 / 800, or 25%. A cost of zero gives 0.0% instead of a division by zero.
TEST(ShopRatesRules, VarianceAndRate) {
  struct Case {
    double cost, absorbed;
    const char* shown;
  } cases[] = {{10000, -9000, "-10.0%"}, {10000, 0, "-100.0%"}, {0, -500, "0.0%"}, {800, -1000, "25.0%"}};
  for (const Case& c : cases)
    EXPECT_EQ(TFrmShopRatesCalc::ShowPercent(TFrmShopRatesCalc::VariancePercent(c.cost, c.absorbed)), c.shown)
        << c.cost << " " << c.absorbed;
  // The rate is cost divided by hours, rounded to two decimals. Zero hours give the cost itself.
  EXPECT_DOUBLE_EQ(TFrmShopRatesCalc::RateOf(10000, 400), 25);
  EXPECT_DOUBLE_EQ(TFrmShopRatesCalc::RateOf(800, 0), 800);
  EXPECT_DOUBLE_EQ(TFrmShopRatesCalc::RateOf(100, 3), 33.33);
}

TEST_F(ShopRatesTest, TheCostsComeFromTheDesignatedEligibleAccountsOfTheRange) {
  form_->ComputeRates();
  EXPECT_DOUBLE_EQ(form_->edtLaborCost->Value(), 800);
  EXPECT_DOUBLE_EQ(form_->edtOverheadCost->Value(), 300);
  EXPECT_DOUBLE_EQ(form_->edtAbsorbedLabor->Value(), -600);
  // 600 absorbed against a cost of 800 leaves 200 uncovered, a quarter of the cost.
  EXPECT_EQ(form_->edtLaborVariance->Text(), "-25.0%");
  // No labour entries: the rate is the cost itself.
  EXPECT_DOUBLE_EQ(form_->edtCalcLaborRate->Value(), 800);
  EXPECT_DOUBLE_EQ(form_->edtNewLaborRate->Value(), 800);
  // Only eligible accounts can be designated: 5300 has an assignment.
  EXPECT_EQ(form_->dxAccounts.RecordCount(), 3);
  EXPECT_FALSE(form_->dxAccounts.Locate("FULL_ACCOUNT", std::string("5300")));
}

// An account assigned twice counts once, and only its rows from the first day to the last.
TEST_F(ShopRatesTest, TheAbsorbedCostsSumTheRangesRowsOfEachAssignedAccountOnce) {
  // A plain join over the assignments would now count 5300 twice and give -1200.
  Exec("INSERT INTO GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) VALUES (2, '5300', 'JOBLABOREXP')");
  Exec("INSERT INTO GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) VALUES (3, '5400', 'JOBFOHEXP')");
  // Only the first row counts: it falls on the last day of the range. The next is a day late, the
  // third a day early, and 5200 has no assignment.
  for (auto [id, account, credit, when] : {std::tuple{4, "5400", 200, "2026-02-28"}, {5, "5400", 50, "2026-03-01"},
                                           {6, "5300", 70, "2026-01-31"}, {7, "5200", 40, "2026-02-11"}})
    Exec("INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS) VALUES (" + std::to_string(id) + ", '" +
         account + "', 0, " + std::to_string(credit) + ", '" + when + "')");
  form_->ComputeRates();
  EXPECT_DOUBLE_EQ(form_->edtAbsorbedLabor->Value(), -600);
  // Absorbed is debit less credit, 0 - 200. Counting the row of 1 March would give -250.
  EXPECT_DOUBLE_EQ(form_->edtAbsorbedOverhead->Value(), -200);
}

TEST_F(ShopRatesTest, MarkingDirectLaborClearsMfgOverheadAndTheDesignationsAreWritten) {
  // The toggle works on the current row. 5100 starts as an overhead account, so marking it as
  // labor must clear the other mark.
  ASSERT_TRUE(form_->dxAccounts.Locate("FULL_ACCOUNT", std::string("5100")));
  form_->ToggleDesignation(true);
  EXPECT_EQ(form_->dxAccounts.FieldByName("LABOR").AsInteger(), 1);
  EXPECT_EQ(form_->dxAccounts.FieldByName("OVERHEAD").AsInteger(), 0);
  EXPECT_TRUE(form_->DesignationsModified());
  form_->RefreshLabor();  // a refresh saves the designations first
  EXPECT_FALSE(form_->DesignationsModified());
  EXPECT_EQ(Text("SELECT LIST(FULL_ACCOUNT, ',') FROM (SELECT FULL_ACCOUNT FROM LABOR_ACCTS ORDER BY 1)"), "5000,5100");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM OVERHEAD_ACCTS"), "0");
  // Both accounts are labor now: 800 from 5000 and 300 from 5100.
  EXPECT_DOUBLE_EQ(form_->edtLaborCost->Value(), 1100);
}

TEST_F(ShopRatesTest, AManualCostCountsUntilItIsSetBackToZero) {
  TModalScript modal;
  // The handler below holds this by reference, so changing it alters what the next dialog is
  // given.
  double answer = 500;
  modal.On<TAmountEntryDlg>([&](TAmountEntryDlg& d) {
    EXPECT_EQ(d.Caption(), "Enter Overhead Cost");
    d.edtAmount->SetValue(answer);
    d.btnOK->Click();
  });
  // False asks for the overhead cost, as the caption checked in the handler shows.
  form_->EnterCost(false);
  EXPECT_DOUBLE_EQ(form_->edtOverheadCost->Value(), 500);
  answer = 0;
  form_->EnterCost(false);
  // Zero does not stand as a cost of its own; the ledger's 300 comes back.
  EXPECT_DOUBLE_EQ(form_->edtOverheadCost->Value(), 300);
}

TEST_F(ShopRatesTest, UnchangedRatesKeepSaveOffAndClosingAsksNothing) {
  // These equal the stored rates, so there is nothing to save.
  form_->edtNewLaborRate->SetValue(40);
  form_->edtNewOHRate->SetValue(20);
  form_->UpdateSaveButton();
  EXPECT_FALSE(form_->btnSave->Enabled());
  TScriptedDialogs dialogs;  // any question fails the test
  // Starts as false, so the true below must have been set by the form.
  bool canClose = false;
  form_->OnCloseQuery(form_.get(), canClose);
  EXPECT_TRUE(canClose);
  // Changing the edit is enough to update the button; no call to UpdateSaveButton is needed here.
  form_->edtNewLaborRate->SetValue(42.5);
  EXPECT_TRUE(form_->btnSave->Enabled());
}

TEST_F(ShopRatesTest, SavingWritesTheRatesAndTheirHistoryTogetherAndARefusalWritesNeither) {
  form_->edtNewLaborRate->SetValue(42.5);
  form_->edtNewOHRate->SetValue(21);
  TModalScript modal;
  modal.On<coreui::TDlgVyxMsg>([](coreui::TDlgVyxMsg& d) {
    EXPECT_EQ(d.Caption(), "Shop Rates");
    d.btnOK->Click();
  });
  // The settings row refuses a blank revision name: nothing is written.
  Exec("UPDATE BOMDEFAULT SET METHOD = NULL");
  // The settings are held in an object, so they are read again after each direct change to the
  // table.
  core::TBomSettingsObj::GetCurrent();
  std::string error;
  // Takes the place of the usual error box and keeps its text. The handler is global, so the
  // previous one is put back after the saves.
  const core::TErrorBoxHandler previous = core::SetErrorBoxHandler([&](const std::string& text) { error = text; });
  EXPECT_FALSE(form_->SaveRates());
  EXPECT_NE(error.find("requies a value"), std::string::npos) << error;
  // The history and the settings have to be written as one unit. After the refusal there is no
  // history row and the old rate is unchanged.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM SHOPRATESHIST"), "0");
  EXPECT_EQ(Text("SELECT BOMDEF_SHOPRATE_LABOR FROM BOMDEFAULT"), "40");
  // With the method restored the same rates are saved, so the refused attempt has not blocked a
  // second try.
  Exec("UPDATE BOMDEFAULT SET METHOD = 'A'");
  core::TBomSettingsObj::GetCurrent();
  EXPECT_TRUE(form_->SaveRates());
  core::SetErrorBoxHandler(previous);
  EXPECT_EQ(Text("SELECT BOMDEF_SHOPRATE_LABOR || '/' || BOMDEF_SHOPRATE_OH FROM BOMDEFAULT"),
            "42.50000000000000/21.00000000000000");
  // The date is compared inside the query, so the test needs no date format of its own.
  EXPECT_EQ(Text("SELECT LABORRATE || '/' || OVERHEADRATE || '/' || CAST(SHOPRATESHIST_USERNUM AS INTEGER) || '/' || "
                 "IIF(CHANGED = CURRENT_DATE, 'today', 'other') FROM SHOPRATESHIST"),
            "42.50000000000000/21.00000000000000/7/today");
  // The new rates are now the stored ones, so nothing is left to save.
  EXPECT_FALSE(form_->btnSave->Enabled());
}

// Each drill button of the hours focuses the figure it explains and shows that figure's rows under its caption.
TEST_F(ShopRatesTest, EachDrillButtonFocusesItsFigureAndShowsItsRows) {
  form_->Show();
  struct Case {
    ui::TButton* button;
    ui::TCurrencyEdit* figure;
    const char* caption;
  } cases[] = {{form_->btnStdHoursDrill, form_->edtStdHours, "Standard Hours"},
               {form_->btnActHoursDrill, form_->edtActHours, "Actual Hours"},
               {form_->btnLaborHoursDrill, form_->edtLaborHours, "Total Hours"},
               {form_->btnFactLaborDrill, form_->edtFactLaborHours, "Factored Labor Hours"},
               {form_->btnFactOHDrill, form_->edtFactOHHours, "Factored Overhead Hours"}};
  for (const Case& c : cases) {
    std::string shown;
    ui::TControl* focused = nullptr;
    // A new script for each button, so that every lookup is answered by a handler that fills this
    // round's variables.
    TModalScript modals;
    // The focus is read while the lookup is open, which shows that it moved before the rows
    // appeared. Setting the modal result lets the click return.
    modals.On<TfrmGridLookup>([&](TfrmGridLookup& rows) {
      shown = rows.Caption();
      focused = form_->ActiveControl();
      rows.SetModalResult(ui::mrOk);
    });
    c.button->UserClick();
    EXPECT_EQ(shown, c.caption);
    EXPECT_EQ(focused, c.figure) << c.caption;
  }
}

}  // namespace
