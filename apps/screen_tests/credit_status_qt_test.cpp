// Sales > Credit Manager on the sample company through Qt: a customer clicked in its list and Credit Status pressed
// show the customer's credit position as the window draws it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/receivables/credit_manager.h"
#include "areas/receivables/credit_status.h"

namespace {

using screen_tests::TSampleQtTest;

class CreditStatusQt : public TSampleQtTest {
 protected:
  struct TShown {
    std::string limit, invoices, orders, deposits, available;
    bool noLimitShown = false, figuresShown = false;
  };
  // Credit Status of the customer clicked in the Credit Manager's list, as the window shows it.
  TShown StatusOf(shell::TfrmAppMain& main, const std::string& customer) {
    TShown shown;
    Modals["TfrmCreditStatus"] = [&shown](ui::TForm& screen) {
      auto& form = dynamic_cast<receivables::TfrmCreditStatus&>(screen);
      auto text = [](const ui::TControl* edit) {
        auto* line = qobject_cast<QLineEdit*>(Widget(edit));
        return line ? line->text().toStdString() : std::string("(no edit)");
      };
      shown.limit = text(form.edtCreditLimit);
      shown.invoices = text(form.edtOpenInvoiceTot);
      shown.orders = text(form.edtOpenSOTot);
      shown.deposits = text(form.edtOpenDepositTot);
      shown.available = text(form.edtAvailableCredit);
      for (const ui::TControl* label : {form.lblNoLimit1, form.lblNoLimit2})
        if (QWidget* w = Widget(label); w && w->isVisible()) shown.noLimitShown = true;
      QWidget* figures = Widget(form.pnlCredit);
      shown.figuresShown = figures && figures->isVisible();
      Click(form.btnClose);
    };
    ChooseMenu(main, {"Sales", "Credit Manager"});
    auto* manager = coreui::TVyxForm::FindInstance<receivables::TfrmCreditManager>();
    EXPECT_NE(manager, nullptr) << "Sales > Credit Manager showed no screen";
    if (!manager) return shown;
    const int row = RowShowing(manager->grdCust, "CUSTNAME", customer);
    EXPECT_GE(row, 0) << customer << " is not listed";
    if (row < 0) return shown;
    ClickCell(manager->grdCust, row, manager->grdCust->ColumnByFieldName("CUSTNAME"));
    Click(manager->btnCreditStatus);
    manager->Close();
    return shown;
  }
};

// The sample's customer with a limit of 20,000 and the sample order SO1001 (3,174.00 with its tax) uninvoiced has
// 16,826.00 of it left; "No Limit" is not shown beside a limit that applies.
TEST_F(CreditStatusQt, ACustomersLimitLessItsOpenOrderIsItsAvailableCredit) {
  shell::TfrmAppMain& main = ShowMainWindow();
  const TShown shown = StatusOf(main, "Harbour Marine Ltd");
  EXPECT_TRUE(shown.figuresShown);
  EXPECT_NE(shown.limit.find("20,000.00"), std::string::npos) << shown.limit;
  EXPECT_NE(shown.invoices.find("0.00"), std::string::npos) << shown.invoices;
  EXPECT_NE(shown.orders.find("3,174.00"), std::string::npos) << shown.orders;
  EXPECT_NE(shown.available.find("16,826.00"), std::string::npos) << shown.available;
  EXPECT_FALSE(shown.noLimitShown);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A customer whose limit is not checked shows "No Limit" and no available credit.
TEST_F(CreditStatusQt, ACustomerWithoutALimitShowsNoLimit) {
  Exec(Company(), "update CUST set CHECK_CREDIT_LIMIT = 'F', CREDITLIMIT = 0 where CUSTNAME = 'Northfield Foods'");
  shell::TfrmAppMain& main = ShowMainWindow();
  const TShown shown = StatusOf(main, "Northfield Foods");
  EXPECT_TRUE(shown.noLimitShown);
  EXPECT_NE(shown.available.find("0.00"), std::string::npos) << shown.available;
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
