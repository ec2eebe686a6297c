// The transaction-date and customer pick dialogs.
#include "areas/receivables/ar_pick_dialogs.h"

#include <gtest/gtest.h>

#include "ar_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace receivables;

// Each test plays the user inside a modal dialog. It registers a handler on a TModalScript, calls
// the ordinary function that opens the dialog, and then checks what came back. The handlers
// capture the local cancel flag by reference, so flipping it between two calls makes the same
// handler cancel instead of confirm.
class PickDialogsTest : public receivables_tests::ARScreenTest {};

TEST_F(PickDialogsTest, TheDateDialogKeepsTheDateOnCancelAndStaysOpenOnAClosedPeriod) {
  testing_support::TModalScript modal;
  const base::TDateTime closed = base::Date() - 500;  // before the financial cut-off
  bool cancel = false;
  int stayedOpen = 0;
  modal.On<TfrmSelectDate>([&](TfrmSelectDate& d) {
    EXPECT_EQ(d.Caption(), "Select Reversal Date");
    EXPECT_EQ(d.lblPrompt->Caption(), "Reversal date:");
    if (cancel) {
      d.btnCancel->Click();
      return;
    }
    // OK is clicked twice in one showing: the date 500 days back must leave ModalResult at mrNone,
    // and today's date then lets the dialog finish.
    d.edtDate->SetDate(closed);
    d.btnOK->Click();
    if (d.ModalResult() == ui::mrNone) ++stayedOpen;
    d.edtDate->SetDate(base::Date());
    d.btnOK->Click();
  });
  base::TDateTime date = base::Date() - 3;
  ASSERT_TRUE(SelectTransactionDate(date, "Select Reversal Date", "Reversal date:", true));
  EXPECT_EQ(stayedOpen, 1);
  EXPECT_EQ(ErrorBoxes, std::vector<std::string>{"Transaction date is before the Financial Cutoff Date."});
  EXPECT_EQ(date, base::Date());
  cancel = true;
  date = base::Date() - 3;
  EXPECT_FALSE(SelectTransactionDate(date, "Select Reversal Date", "Reversal date:", true));
  // The variable was set back to three days ago before this call, so finding it unchanged shows
  // that cancelling writes nothing to the caller's date.
  EXPECT_EQ(date, base::Date() - 3);
}

TEST_F(PickDialogsTest, EnterInTheCustomerEditConfirmsAndCancelGivesNoName) {
  testing_support::TModalScript modal;
  bool cancel = false;
  modal.On<TfrmSelectARCustomer>([&](TfrmSelectARCustomer& d) {
    EXPECT_EQ(d.Caption(), "Select Customer for Payment");
    d.edtCustName->SetText("ACME");
    if (cancel)
      d.btnCancel->Click();
    else
      d.edtCustName->UserKey(ui::vk::Return);
  });
  EXPECT_EQ(SelectARCustomer(), "ACME");
  cancel = true;
  EXPECT_EQ(SelectARCustomer(), "");
}

}  // namespace
