// The customer screen's "&Schedule" opens the contact schedule window for its customer once the service area
// is installed, and a request for another customer moves the open window to that one; its contract drop-down
// reaches the contracts screen.
#include <gtest/gtest.h>

#include "areas/sales/customers/cust_screen.h"
#include "areas/sales/tests/cust_fixture.h"
#include "areas/service/contact_schedule.h"
#include "areas/service/service_commands.h"
#include "areas/service/service_record_form.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "testing/ui/ui_script.h"

namespace {

class CustomerSchedule : public cust_test::CustMaster {
 protected:
  void SetUp() override {
    CustMaster::SetUp();
    shell::ClearMenuCommands();
    service::InstallServiceCommands();
  }
  void TearDown() override {
    shell::ClearMenuCommands();
    CustMaster::TearDown();
  }
};

TEST_F(CustomerSchedule, TheScheduleButtonOpensTheWindowForTheCustomerShown) {
  Exec("INSERT INTO SCHEDMAIN (UID, SOURCE, REFERENCESS, DESCRIPTION, STYLE, ACTIONNOTS) VALUES (-1, 'Customer', "
       "'Acme', 'Yearly letter', 'Frequency', 'Letter')");
  AddCustomer("Cedar Ltd");
  sales::TfrmCust::ShowCustomers({}, {});
  auto* customers = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
  ASSERT_NE(customers, nullptr);
  const std::pair<const char*, int> cases[] = {{"Acme", 1}, {"Cedar Ltd", 0}};
  service::TfrmSchedule* window = nullptr;
  for (const auto& [customer, schedules] : cases) {
    ASSERT_TRUE(customers->qryCustList->Locate("CUSTNAME", base::Variant(customer)));
    ASSERT_EQ(customers->CurrentName(), customer);
    testing_support::TScriptedDialogs none;
    customers->btnSchedule->Click();
    auto* shown = coreui::TVyxForm::FindInstance<service::TfrmSchedule>();
    ASSERT_NE(shown, nullptr);
    if (window) { EXPECT_EQ(shown, window); }  // the open window takes the new customer over
    window = shown;
    EXPECT_EQ(service::ScheduleKey(), customer);
    EXPECT_EQ(window->tblSchedMain.RecordCount(), schedules) << customer;
  }
}

// The customer's default contract drop-down edits its list on the contracts screen.
TEST_F(CustomerSchedule, TheContractDropDownOpensTheContractsScreen) {
  sales::TfrmCust::ShowCustomers({}, {});
  auto* customers = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
  ASSERT_NE(customers, nullptr);
  auto* contracts = customers->Find<ui::TDBLookupComboBox>("cmbCONTRACTID");
  ASSERT_NE(contracts, nullptr);
  contracts->UserDblClick();
  EXPECT_NE(coreui::TVyxForm::FindInstance<service::TfrmContract>(), nullptr);
}

}  // namespace
