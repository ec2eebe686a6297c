/*
 * Connects menu command names to the routines that open the sales reports and data views.
 * InstallSalesReportCommands fills two shared registries: the job print services, which offer two
 * of these reports to their callers, and the shell's menu command table, where each name gets a
 * std::function. Installing opens no report; the handlers run later, when their command is
 * invoked. Reports that can also open in the designer are registered with the design flag off, and
 * the warranty sheet command asks the open order form for its job number at that moment.
 */
#include "areas/analysis/sales/sales_report_commands.h"

#include <functional>
#include <utility>

#include "areas/analysis/sales/base_price_cost.h"
#include "areas/analysis/sales/open_items_listing.h"
#include "areas/analysis/sales/profit_margin_forms.h"
#include "areas/analysis/sales/sale_classification_forms.h"
#include "areas/analysis/sales/sale_ranked_forms.h"
#include "areas/analysis/sales/sales_detail_forms.h"
#include "areas/analysis/sales/sales_order_detail.h"
#include "areas/analysis/sales/sales_order_summary.h"
#include "areas/analysis/sales/so_invoices_dv.h"
#include "areas/analysis/sales/so_open_bookings_dv.h"
#include "areas/analysis/sales/so_pick_ship_dv.h"
#include "areas/analysis/sales/so_quotes_dv.h"
#include "areas/analysis/sales/selling_prices_dv.h"
#include "areas/analysis/sales/shipments_dv.h"
#include "areas/analysis/sales/stock_ava_to_ship.h"
#include "areas/analysis/sales/warranty_reports.h"
#include "areas/sales/orderform/garage.h"
#include "core/ui/jobs/job_print_services.h"
#include "platform/ui/model/application.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace analysis {

namespace {

// The job the open order and job form acts on; none when the form is not open.
std::string OrderFormJobNo() {
  // The form is recognised by its class, not its name, and the first match in the application's
  // form list wins.
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (auto* form = dynamic_cast<sales::TfrmJobs*>(ui::Application().Forms(i))) return form->CommandJobNo();
  // An empty job number is how the caller learns that no such form is open.
  return {};
}

}  // namespace

// Call this before a command or job print service is used, since the entries exist only once it
// has run.
void InstallSalesReportCommands() {
  // Plain function pointers are stored, so a user of these services needs no include of the report
  // headers.
  coreui::JobPrintServices().PrintWarrantySheet = PrintWarrantySheet;
  coreui::JobPrintServices().ShowSalesRankedByCustomer = ShowSalesRankedByCustomer;
  // The job number is read inside the lambda, so each press takes the job then on the order form
  // and not the one present at installation.
  shell::RegisterMenuCommand("DetailJobWarrantyMM",
                             std::function<void()>([] { PrintWarrantySheet(false, OrderFormJobNo()); }));
  shell::RegisterMenuCommand("WarrantyListing1", std::function<void()>(ShowWarrantReport));
  // The false here and below is the design flag: the form is shown for use instead of being opened
  // in the report designer.
  shell::RegisterMenuCommand("SalesOrderSummary1", std::function<void()>([] { ShowSalesOrderSummary(false); }));
  shell::RegisterMenuCommand("SalesOrderDetail1", std::function<void()>([] { ShowSalesOrderDetail(false); }));
  shell::RegisterMenuCommand("OpenItemsListing1", std::function<void()>([] { ShowOpenItemsListing(false); }));
  shell::RegisterMenuCommand("AvailabletoShip1", std::function<void()>(ShowStockAvaToShipReport));
  shell::RegisterMenuCommand("BasePricesCosts1", std::function<void()>(ShowBasePriceCost));
  // Invoiced sales.
  const std::pair<const char*, void (*)(bool)> invoiced[] = {
      {"SalesbyCustomer1", ShowSaleDetailByCust},
      {"SalesbyCustomerType1", ShowSaleDetailByCustType},
      {"SalesbySalesCode2", ShowSaleDetailBySaleCode},
      {"SalesRankedbyCustomer2", ShowSalesRankedByCustomer},
      {"SalesbyItemDescriptor1", ShowSaleByItemDescriptor},
      {"SalesRankedbyItemDescriptor1", ShowSaleRankedByItemDescriptor},
      {"SalesbyItemCategory1", ShowSaleByItemCategory},
      {"SalesbyDescriptorType1", ShowSaleByDescriptorType},
      {"ProfitMarginbyCustomer1", ShowProfitDetailByCust},
      {"ProfitMarginbyItem1", ShowProfitMarginDetailByItem},
  };
  // The init-capture copies the function pointer into the handler. It is needed because C++17
  // lambdas cannot capture a structured binding by name, and the copy outlives the local array.
  for (const auto& [name, show] : invoiced)
    shell::RegisterMenuCommand(name, std::function<void()>([show = show] { show(false); }));
  // Sales-order data views.
  shell::RegisterMenuCommand("mnuSalesOrderOpenDataView",
                             std::function<void()>(TfrmSalesOrderOpenDataView::ShowSalesOrderOpenDataView));
  shell::RegisterMenuCommand("mnuSalesOrderBookingsDataView",
                             std::function<void()>(TfrmSalesOrderBookingsDataView::ShowSalesOrderBookingsDataView));
  shell::RegisterMenuCommand("mnuSOPickShipInvDataView",
                             std::function<void()>(TfrmSalesOrderPickShipInvDataView::ShowSalesOrderPickShipInvDataView));
  shell::RegisterMenuCommand("miSalesOrderQuotesDataView",
                             std::function<void()>(TfrmSalesOrderQuotesDataView::ShowSalesOrderQuotesDataView));
  shell::RegisterMenuCommand("miSellingPricesDataView", std::function<void()>(TfrmSellingPricesDV::ShowSellingPricesDV));
  shell::RegisterMenuCommand("miShipmentsDV", std::function<void()>(TfrmShipmentsDV::ShowShipmentsDV));
  shell::RegisterMenuCommand(
      "mnuSalesOrderInvoicesDV",
      std::function<void()>(TfrmSalesOrderInvoicesDataView::ShowSalesOrderInvoicesDataView));
}

}  // namespace analysis
