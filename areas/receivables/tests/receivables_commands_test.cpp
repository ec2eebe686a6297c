// The receivables commands of the main menu open their screens instead of the notice.
#include "areas/receivables/receivables_commands.h"

#include <gtest/gtest.h>

#include "areas/receivables/ar_payment_types.h"
#include "areas/receivables/bank_deposit.h"
#include "areas/receivables/credit_manager.h"
#include "areas/receivables/cust_deposit.h"
#include "areas/receivables/cust_statement.h"
#include "areas/receivables/pay_report.h"
#include "areas/receivables/pay_with_deposit.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/job_print_services.h"
#include "ar_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

class ReceivablesCommands : public receivables_tests::ARScreenTest {
 protected:
  // The menu commands are registered outside the fixture, so they outlive the test body unless
  // they are cleared here. They go first, while the screen environment of the base class is still
  // up.
  void TearDown() override {
    shell::ClearMenuCommands();
    ARScreenTest::TearDown();
  }
};

TEST_F(ReceivablesCommands, TheMenuItemsOpenTheirScreens) {
  receivables::InstallReceivablesCommands();
  // Each handler plays the user for one modal form type: it records the caption and sets mrOk, so
  // the command that showed the form can return.
  testing_support::TModalScript modal;
  std::vector<std::string> opened;
  modal.On<receivables::TfrmARPaymentTypes>([&](receivables::TfrmARPaymentTypes& f) {
    opened.push_back(f.Caption());
    f.SetModalResult(ui::mrOk);
  });
  modal.On<receivables::TfrmCustDeposit>([&](receivables::TfrmCustDeposit& f) {
    opened.push_back(f.Caption());
    f.SetModalResult(ui::mrOk);
  });
  modal.On<receivables::TfrmDeposit>([&](receivables::TfrmDeposit& f) {
    opened.push_back(f.Caption());
    f.SetModalResult(ui::mrOk);
  });
  for (const char* item : {"PaymentTypes1", "CustomerDeposit1", "Deposit1", "CustomerPayments1", "miCreditManager",
                           "mnuStatementMM"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(item);
    // The assertion ends the test before the next line would call through a null pointer, and the
    // streamed item tells which name had no command.
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  // Six commands ran but only three captions are expected, in loop order: the other three items
  // open non-modal screens, which never reach a handler and are looked up as live instances below.
  EXPECT_EQ(opened, (std::vector<std::string>{"AR Payment Types", "Customer Deposits", "Bank Deposits"}));
  auto* credit = coreui::TVyxForm::FindInstance<receivables::TfrmCreditManager>();
  ASSERT_NE(credit, nullptr);
  EXPECT_TRUE(credit->Visible());
  auto* statement = coreui::TVyxForm::FindInstance<receivables::TfrmCustStNew>();
  ASSERT_NE(statement, nullptr);
  EXPECT_TRUE(statement->Visible());
  EXPECT_FALSE(receivables::TfrmCustStNew::EditFlag());
  // The order form's entry brings the same screen to the front.
  ASSERT_TRUE(coreui::JobPrintServices().ShowCustStatement);
  coreui::JobPrintServices().ShowCustStatement(false);
  // Comparing pointers shows that the hook reused the open screen; a second instance would have
  // another address.
  EXPECT_EQ(coreui::TVyxForm::FindInstance<receivables::TfrmCustStNew>(), statement);
  // TearDown clears only the menu commands, so the test resets each service hook itself once it is
  // done with it.
  coreui::JobPrintServices().ShowCustStatement = nullptr;
  // The order form's "Payment Report" opens the payments report.
  modal.On<receivables::TfrmPayReport>([&](receivables::TfrmPayReport& f) {
    opened.push_back(f.Caption());
    f.SetModalResult(ui::mrOk);
  });
  ASSERT_TRUE(coreui::JobPrintServices().ShowPaymentReport);
  coreui::JobPrintServices().ShowPaymentReport();
  coreui::JobPrintServices().ShowPaymentReport = nullptr;
  // This is the fourth entry, pushed after the three captions compared above.
  EXPECT_EQ(opened.back(), "Payments Report");
  // This screen was opened by CustomerPayments1 in the loop and is still alive.
  auto* payments = coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
  ASSERT_NE(payments, nullptr);
  EXPECT_EQ(payments->Caption(), "Customer Payments Screen");
  EXPECT_EQ(coreui::TVyxForm::FindInstance<receivables::TfrmCustDeposit>(), nullptr);  // freed after closing
}

}  // namespace
