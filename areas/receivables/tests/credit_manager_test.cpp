// The credit manager: what the accounting configuration hides, its editing rules and checks, and the alert counts
// kept with the alerts window.
#include "areas/receivables/credit_manager.h"

#include <gtest/gtest.h>

#include "ar_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmCreditManager;
using receivables::TfrmCreditMgrAlerts;

// Runs the credit manager over ACME, BETA and the company's own customer, checking what it lists
// and hides, which edits it lets through and how it counts open alerts. Toggle plays a click on a
// check cell, and PostPending is the gate where a changed row is tested before it is written. Open
// goes through ShowCreditManager and then looks the window up. The tests put alerts and settings
// in the tables before calling it, and read the tables back to see what was stored.
class CreditManagerTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) values (1, 'M', 'T')");
    // SETUP names the company's own customer. The matching CUST row is added as well, because
    // leaving it off the list proves something only if it exists.
    Exec("update SETUP set CUSTNAME = 'OURSELVES'");
    Exec("insert into CUST (CUSTNAME) values ('OURSELVES')");
    // BETA starts with a limit, a warning and a text, so that unticking each box has something to
    // erase.
    Exec("insert into CUST (CUSTNAME, CREDITLIMIT, CHECK_CREDIT_LIMIT, WARN_SO, WARN_SO_MSG) "
         "values ('BETA', 5000, 'T', 'T', 'Call first')");
  }
  TfrmCreditManager* Open() {
    receivables::ShowCreditManager();
    return coreui::TVyxForm::FindInstance<TfrmCreditManager>();
  }
  // The loop ends past the last row, so a caller has to locate a customer again before using the
  // current record.
  std::vector<std::string> Listed(TfrmCreditManager* s) {
    std::vector<std::string> names;
    for (s->qryCust.First(); !s->qryCust.Eof(); s->qryCust.Next())
      names.push_back(s->qryCust.FieldByName("CUSTNAME").AsString());
    return names;
  }
  // The check acts on the focused cell, so the row is located and the column focused before the
  // toggle.
  void Toggle(TfrmCreditManager* s, const std::string& customer, ui::TGridColumn* column) {
    ASSERT_TRUE(s->qryCust.Locate("CUSTNAME", base::Variant(customer)));
    s->grdCust->SetFocusedColumn(column);
    s->grdCust->UserToggleCheck();
  }
  // The id is also the alert's age in days, so alert 3 is three days old. Without a cleared date a
  // null goes in, and the alert counts as open.
  void AddAlert(double id, const char* customer, const char* cleared = nullptr) {
    Exec("insert into CUST_CREDIT_ALERT (CCALERT_UNID, CCALERT_CUSTNAME, CCALERT_DATE, CCALERT_USERNUM, "
         "CCALERT_CLEAR_DATE) values (?, ?, current_timestamp - cast(? as integer), 0, ?)",
         {id, customer, id, cleared ? base::Variant(std::string(cleared)) : base::Variant()});
  }
};

TEST_F(CreditManagerTest, TheCompanysOwnCustomerIsNeverListedAndFinancialTransferHidesLimitsAndAlerts) {
  TfrmCreditManager* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Listed(s), (std::vector<std::string>{"ACME", "BETA"}));
  EXPECT_TRUE(s->colCreditLimit->Visible());
  EXPECT_TRUE(s->btnAlerts->Visible());
  s->Close();
  // The messages are processed after Close so that the window is gone before the next Open; a
  // window still found there could show the old layout.
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmCreditManager>(), nullptr);
  // The ledger settings are kept in memory, so they are freed for the next Open to see the changed
  // option.
  core::FreeLedgerSettings();
  Exec("update GLSETUP set ML_AR_OPTION = 'F'");  // configuration 0
  s = Open();
  EXPECT_EQ(s->AccountingConfig, 0);
  for (ui::TGridColumn* c : {s->colCreditLimit, s->colCheckLimit}) EXPECT_FALSE(c->Visible()) << c->Caption();
  for (ui::TButton* b : {s->btnAlerts, s->btnCreditStatus}) EXPECT_FALSE(b->Visible()) << b->Caption();
  // The warning and blocking columns do not depend on where receivables are kept, so they stay
  // visible.
  EXPECT_TRUE(s->colWarnSO->Visible());
  EXPECT_TRUE(s->colBlockPick->Visible());
}

TEST_F(CreditManagerTest, TheLimitAndWarningRulesHoldBeforeARowIsWritten) {
  TfrmCreditManager* s = Open();
  // Unticking "Limit?" writes a limit of 0.
  Toggle(s, "BETA", s->colCheckLimit);
  // The limit falls from 5000 to 0 in the open row first. Only PostPending writes it, and "F0"
  // below is the check flag followed by the limit.
  EXPECT_EQ(s->qryCust.FieldByName("CREDITLIMIT").AsFloat(), 0);
  EXPECT_TRUE(s->PostPending());
  EXPECT_EQ(Text("select CHECK_CREDIT_LIMIT || cast(CREDITLIMIT as integer) from CUST where CUSTNAME = 'BETA'"), "F0");
  // The limit cell opens only on rows that check the limit.
  bool allow = true;
  // The handler is called directly with allow set to true, so a false can only come from the
  // handler.
  s->grdCust->OnEditing(*s->grdCust, s->colCreditLimit, allow);
  EXPECT_FALSE(allow);
  // Unticking "Warn SO" erases the message and makes the memo read-only.
  EXPECT_FALSE(s->memWarnSOMsg->ReadOnly());
  Toggle(s, "BETA", s->colWarnSO);
  EXPECT_EQ(s->qryCust.FieldByName("WARN_SO_MSG").AsString(), "");
  EXPECT_TRUE(s->memWarnSOMsg->ReadOnly());
  EXPECT_TRUE(s->PostPending());
  // Ticking it on a row without a message is refused; the row stays in edit.
  Toggle(s, "ACME", s->colWarnSO);
  EXPECT_FALSE(s->memWarnSOMsg->ReadOnly());
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Please provide the text of the SO Warning message.", ui::mrOk);
    EXPECT_FALSE(s->PostPending());
  }
  // The refused row stays open for correction. The loop below relies on this, since it sets fields
  // without starting an edit.
  EXPECT_TRUE(s->qryCust.IsEditing());
  EXPECT_TRUE(s->btnCancel->Enabled());
  struct TCase {
    double limit;
    const char* check;
    const char* refusal;
  };
  for (const TCase& c : {TCase{-1, "T", "The credit limit cannot be less than zero."},
                         TCase{10, "F", "A Credit limit may only be specified if Credit Limit Checking is enabled."}}) {
    // The warning text is filled in so that the message rule tested above cannot be what refuses
    // the row.
    s->qryCust.FieldByName("WARN_SO_MSG").SetAsString("Careful");
    s->qryCust.FieldByName("CHECK_CREDIT_LIMIT").SetAsString(c.check);
    s->qryCust.FieldByName("CREDITLIMIT").SetAsFloat(c.limit);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.refusal, ui::mrOk);
    EXPECT_FALSE(s->PostPending()) << c.refusal;
  }
  s->btnCancelClick();
  EXPECT_FALSE(s->qryCust.IsEditing());
  // The table still has the flag off and no text, so nothing from the refused attempts was stored.
  EXPECT_EQ(Text("select WARN_SO || coalesce(WARN_SO_MSG, '') from CUST where CUSTNAME = 'ACME'"), "F");
}

TEST_F(CreditManagerTest, ClearingAlertsInTheAlertsWindowRemovesTheCount) {
  for (double id : {1, 2, 3}) AddAlert(id, "ACME");
  AddAlert(4, "ACME", "2026-01-02 10:00:00");
  // BETA has a cleared alert only, which must not count. Its cell is expected to be blank rather
  // than show 0.
  AddAlert(5, "BETA", "2026-01-02 10:00:00");
  TfrmCreditManager* s = Open();
  ASSERT_TRUE(s->qryCust.Locate("CUSTNAME", base::Variant(std::string("ACME"))));
  const int row = s->grdCust->ViewRowOf(0);
  ui::TCellDrawInfo cell = s->grdCust->DrawCell(row, s->colAlerts);
  EXPECT_EQ(cell.Text, "3");
  EXPECT_EQ(cell.FontColor, ui::clRed);
  EXPECT_TRUE(cell.FontStyle & ui::fsBold);
  EXPECT_EQ(s->grdCust->DrawCell(s->grdCust->ViewRowOf(1), s->colAlerts).Text, "");

  testing_support::TModalScript modal;
  std::vector<int> listed;
  modal.On<TfrmCreditMgrAlerts>([&](TfrmCreditMgrAlerts& a) {
    EXPECT_EQ(a.grdAlerts->Bands(0).Caption, "Customer: ACME");
    // Three alerts are open at first. Clearing one takes it off this list, which is what ends the
    // loop. With all alerts shown there are four, the three just cleared and the one cleared
    // before.
    listed.push_back(a.qryAlerts.RecordCount());
    while (!a.qryAlerts.IsEmpty()) a.btnClearClick();
    a.rbAll->SetChecked(true);
    listed.push_back(a.qryAlerts.RecordCount());
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "This alert has already been cleared.", ui::mrOk);
    a.btnClearClick();
    a.btnClose->Click();
  });
  s->btnAlertsClick();
  EXPECT_EQ(listed, (std::vector<int>{3, 4}));
  // The count is expected to follow the alerts window at once, without reopening the credit
  // manager.
  EXPECT_EQ(s->AlertCount("ACME"), 0);
  cell = s->grdCust->DrawCell(s->grdCust->ViewRowOf(0), s->colAlerts);
  EXPECT_EQ(cell.Text, "");
  EXPECT_FALSE(cell.FontStyle & ui::fsBold);
  EXPECT_EQ(Number("select count(*) from CUST_CREDIT_ALERT where CCALERT_CLEAR_DATE is null"), 0);
}

}  // namespace
