// The credit status window as the credit check opens it: its caption by mode, what it hides, and the credit
// alerts of the limit-exceeded mode.
#include "areas/receivables/credit_status.h"

#include <gtest/gtest.h>

#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "testing/ui/ui_script.h"

using receivables::TfrmCreditStatus;

namespace {

// Opens the credit status window for a customer who is over the limit, blocked for orders and has
// a warning text, and checks caption, panels, figures and recorded alerts. SetUp registers a
// handler that notes the caption and panels of each showing and closes it at once, so ShowStatus
// can return and a test reads the latest showing from the end of the lists. SetUp also installs
// the window and a source for the user number, which TearDown removes again.
class CreditStatusTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    receivables::InstallCreditStatusWindow();
    // The number 3 is what a recorded alert must later carry as its user.
    core::SetCurrentUserNumSource([] { return 3.0; });
    Exec("insert into GLSETUP (GLSETUP_ID) values (1)");
    // SetConfig only updates, so the GLSETUP row has to be inserted first.
    SetConfig(1);
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    // 100 of orders against a limit of 10; blocked for orders, with a warning text.
    Exec(
        "INSERT INTO CUST (CUSTNAME, CREDITLIMIT, CHECK_CREDIT_LIMIT, BLOCK_SO, BLOCK_PICK, WARN_SO, WARN_SO_MSG) "
        "VALUES ('ACME', 10, 'T', 'T', 'F', 'T', 'Cash only')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME) VALUES ('J1', 'SO', 'ACME')");
    // One piece ordered, none invoiced, at a price of 100 leaves 100 open, ten times the limit.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, QTY, INVOICEQTY, UNITPRCE) VALUES (1, 'J1', 1, 0, 100)");
    modal_.On<TfrmCreditStatus>([this](TfrmCreditStatus& f) {
      Opened.push_back(f.Caption());
      CreditShown.push_back(f.pnlCredit->Visible());
      WarningShown.push_back(f.pnlWarning->Visible());
      f.btnClose->Click();
    });
  }
  void TearDown() override {
    // The hooks and ledger settings outlive a single test, so they are cleared here to keep them
    // from reaching the next one.
    core::TCustUtils::SetCreditStatusProc(nullptr);
    core::SetCurrentUserNumSource(nullptr);
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // 0 Financial Transfer, 1 receivables in the program, 2 Legacy Financials.
  void SetConfig(int config) {
    // Two columns encode the three cases: 0 is M with F, 1 is M with T, and 2 is G with F.
    const char* ledgerType = config == 2 ? "G" : "M";
    Exec("update GLSETUP set LEDGERTYPE = ?, ML_AR_OPTION = ?", {ledgerType, config == 1 ? "T" : "F"});
  }
  double Alerts() { return Number("select count(*) from CUST_CREDIT_ALERT"); }
  std::vector<std::string> Opened;
  std::vector<bool> CreditShown, WarningShown;

 private:
  testing_support::TModalScript modal_;
};

TEST_F(CreditStatusTest, BlockedAndOverTheLimitOpensOneWindowForTheBlock) {
  // Both reasons apply to ACME, yet a single caption is recorded, so the order block wins over the
  // exceeded limit and the user sees one window.
  EXPECT_EQ(core::TCustUtils::CheckCustomerCredit("ACME", 1, true, true, true, false), core::ccrSOBlocked);
  EXPECT_EQ(Opened, std::vector<std::string>{"Credit Warning: SO Entry Blocked"});
  EXPECT_EQ(Alerts(), 0);  // only the limit-exceeded mode records an alert
}

TEST_F(CreditStatusTest, LimitExceededRecordsOneAlertUnlessReceivablesAreOutside) {
  for (int config : {1, 2, 0}) {
    SetConfig(config);
    // Alerts pile up over the loop, so each round compares with the count before it. The rounds
    // add 1, 1 and 0, which gives the 2 checked at the end.
    const double before = Alerts();
    TfrmCreditStatus::ShowStatus("ACME", core::csmCreditLimitExceeded);
    EXPECT_EQ(Alerts() - before, config == 0 ? 0 : 1) << config;
    EXPECT_EQ(CreditShown.back(), config != 0) << config;
  }
  EXPECT_EQ(Text("select CCALERT_CUSTNAME from CUST_CREDIT_ALERT order by CCALERT_UNID"), "ACME");
  EXPECT_EQ(Number("select min(CCALERT_USERNUM) from CUST_CREDIT_ALERT"), 3);
  EXPECT_FALSE(Scalar("select min(CCALERT_DATE) from CUST_CREDIT_ALERT").IsNull());
  for (unsigned char mode : {core::csmStatus, core::csmCreditWarning, core::csmPickBlocked, core::csmSOEntryBlocked})
    TfrmCreditStatus::ShowStatus("ACME", mode);
  EXPECT_EQ(Alerts(), 2);
}

TEST_F(CreditStatusTest, ModesShowTheirParts) {
  struct Case {
    unsigned char mode;
    const char* caption;
    bool credit, warning;
  };
  // ACME has both a limit and a warning text, so a hidden panel is due to the mode and not to
  // missing data. Plain status leaves out the warning, and the picking block leaves out both
  // panels.
  const Case cases[] = {
      {core::csmStatus, "Credit Status", true, false},
      {core::csmCreditLimitExceeded, "Credit Limit Exceeded", true, true},
      {core::csmCreditWarning, "Credit Warning", true, true},
      {core::csmPickBlocked, "Credit Warning: Order Picking Blocked", false, false},
      {core::csmSOEntryBlocked, "Credit Warning: SO Entry Blocked", true, true},
  };
  for (const Case& c : cases) {
    TfrmCreditStatus::ShowStatus("ACME", c.mode);
    EXPECT_EQ(Opened.back(), c.caption);
    EXPECT_EQ(CreditShown.back(), c.credit) << c.caption;
    EXPECT_EQ(WarningShown.back(), c.warning) << c.caption;
  }
}

TEST_F(CreditStatusTest, FiguresOfTheCustomer) {
  Exec("INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITAMOUNT) VALUES (1, 'ACME', 30)");
  // The form is filled through LoadStatus without being shown, so no modal handler closes it and
  // its controls can be read directly.
  TfrmCreditStatus form;
  form.LoadStatus("ACME", core::csmCreditWarning);
  EXPECT_EQ(form.edtCustomer->Text(), "ACME");
  EXPECT_DOUBLE_EQ(form.edtCreditLimit->Value(), 10);
  EXPECT_DOUBLE_EQ(form.edtOpenSOTot->Value(), 100);
  EXPECT_DOUBLE_EQ(form.edtOpenDepositTot->Value(), 30);
  // The limit of 10 less 100 of open orders plus 30 of deposits gives -60, and a negative result
  // turns on the over-limit label and the red figure.
  EXPECT_DOUBLE_EQ(form.edtAvailableCredit->Value(), -60);
  EXPECT_TRUE(form.lblOverLimit->Visible());
  EXPECT_EQ(form.edtAvailableCredit->Font().Color, ui::clRed);
  EXPECT_FALSE(form.lblNoLimit1->Visible());
  EXPECT_EQ(form.lblSOEntryValue->Caption(), "Blocked");
  // BLOCK_SO and BLOCK_PICK are read separately: only the first is set for ACME, so picking is
  // still allowed.
  EXPECT_EQ(form.lblOrderPickingValue->Caption(), "Allowed");
  EXPECT_EQ(form.memoSOWarning->Text(), "Cash only");

  TfrmCreditStatus unknown;
  // An unknown customer is not an error: the limit reads 0 and is shown as no limit, and nothing
  // is blocked.
  unknown.LoadStatus("NOBODY", core::csmStatus);
  EXPECT_DOUBLE_EQ(unknown.edtCreditLimit->Value(), 0);
  EXPECT_TRUE(unknown.lblNoLimit1->Visible());
  EXPECT_FALSE(unknown.lblOverLimit->Visible());
  EXPECT_EQ(unknown.lblSOEntryValue->Caption(), "Allowed");
  EXPECT_LT(unknown.ClientHeight(), form.ClientHeight());  // the hidden warning panel's height is given back
}

}  // namespace
