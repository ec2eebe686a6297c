#include "areas/sales/sales_commands.h"

#include <functional>

#include "areas/jobs/garage_proxy.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "platform/ui/model/application.h"

namespace sales {

void InstallSalesCommands() {
  shell::RegisterMenuCommand("OrderScreen1", std::function<void()>([] { jobs::TfrmGarageProxy::ShowSalesOrders(); }));
  shell::RegisterMenuCommand("SalesQuoteScreen1", std::function<void()>([] { jobs::TfrmGarageProxy::ShowQuotes(); }));
  shell::RegisterMenuCommand("ManufacturingJobs1",
                             std::function<void()>([] { jobs::TfrmGarageProxy::ShowMakeJobs(); }));
}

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
