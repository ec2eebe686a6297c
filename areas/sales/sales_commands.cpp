/*
 * Connects the sales screens to the rest of the program: menu commands by name, the link that
 * opens an order inquiry from elsewhere, and the factory with which the proxy makes the jobs form.
 * InstallSalesCommands registers these and calls the installers of the customer, price and setup
 * commands. JobsForm and CreateJobsForm supply the order and job form.
 */
#include "areas/sales/sales_commands.h"

#include <functional>

#include "areas/sales/customers/cust_screen.h"
#include "areas/sales/customers/so_defaults.h"
#include "areas/sales/inquiry/so_inquiry.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/picking/order_picking_lookup.h"
#include "areas/sales/picking/picking_manager.h"
#include "areas/sales/prices/cust_prices.h"
#include "areas/sales/setup/sales_setup_commands.h"
#include "areas/sales/setup/so_types.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/ui/model/application.h"

namespace sales {

void InstallSalesCommands() {
  // "ManufacturingJobs1" is the jobs area's; the proxy window makes the form if start-up has not.
  shell::RegisterMenuCommand("OrderScreen1",
                             std::function<void()>([] { coreui::TfrmGarageProxy::ShowSalesOrders(""); }));
  shell::RegisterMenuCommand("SalesQuoteScreen1",
                             std::function<void()>([] { coreui::TfrmGarageProxy::ShowQuotes(""); }));
  shell::RegisterMenuCommand("mnuSalesOrderDefaults", std::function<void()>([] { ShowSalesOrderDefaults(); }));
  shell::RegisterMenuCommand("SaleTypes1", std::function<void()>([] { ShowSOTypes(); }));
  // "Forms Edit" > "Invoice": the form's invoice command in design mode, on the run's order and job form.
  shell::RegisterMenuCommand("mnuInovice", std::function<void()>([] { JobsForm().btnInvoiceClick(false, true); }));
  shell::RegisterMenuCommand("SalesOrderInquiry1",
                             std::function<void()>([] { TfrmSalesOrderInquiry::ShowInquiry(""); }));
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::SalesOrderInquiry,
                                  coreui::TVyxFormLinker::TOpenKeyProc([](const std::string& orderNo) {
                                    // The linker is told whether a screen came up, so a null
                                    // result from the inquiry counts as not opened.
                                    return TfrmSalesOrderInquiry::ShowInquiry(orderNo) != nullptr;
                                  }));
  shell::RegisterMenuCommand("miPickingManager", std::function<void()>([] { ShowPickingManager(); }));
  InstallOrderPickingLookup();
  // The proxy belongs to the core and knows only the base form type, so the sales area hands it
  // the way to make the real one.
  coreui::TfrmGarageProxy::SetJobsFormFactory([]() -> coreui::TfrmJobsBase* { return CreateJobsForm(); });
  InstallCustomerCommands();
  InstallPriceCommands();
  InstallSalesSetupCommands();
}

// Looks for the form among the application's components and returns the first found; it is made
// only when there is none, so callers share one form.
TfrmJobs& JobsForm() {
  for (int i = 0; i < ui::Application().ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TfrmJobs*>(ui::Application().Components(i))) return *form;
  return *CreateJobsForm();
}

// The application owns the form, which is how JobsForm finds it later. An exception from
// FormCreate goes to the application's handler and the form is still returned.
TfrmJobs* CreateJobsForm() {
  auto* form = ui::Create<TfrmJobs>(&ui::Application());
  try {
    form->FormCreate();
  } catch (...) {
    ui::Application().HandleException(form, std::current_exception());
  }
  return form;
}

}  // namespace sales
