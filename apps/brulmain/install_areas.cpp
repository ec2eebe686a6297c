/*
 * Calls the areas' installers one after another in a fixed order, each area keeping its own
 * registrations behind its own functions. MainProgramBody runs this once the Qt application and
 * the report windows are set up and before it makes the main program object, so the commands are
 * in place when a screenshot run looks one up by name.
 */
#include "apps/brulmain/install_areas.h"

#include "areas/admin/admin_commands.h"
#include "areas/analysis/operations/operations_commands.h"
#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/bom/bom_commands.h"
#include "areas/inventory/inventory_commands.h"
#include "areas/inventory/posting/item_char_repost.h"
#include "areas/items/master/item_commands.h"
#include "areas/jobs/job/job_audit.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/jobs/job_commands.h"
#include "areas/ledger/ledger_commands.h"
#include "areas/mrp/mrp_commands.h"
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "areas/purchasing/payables/supp_expense.h"
#include "areas/purchasing/po_receipt_commands.h"
#include "areas/purchasing/purch_commands.h"
#include "areas/receivables/credit_status.h"
#include "areas/receivables/receivables_commands.h"
#include "areas/reports/forms/report_form_commands.h"
#include "areas/reports/forms/ship_report.h"
#include "areas/reports/tools/kpi_show.h"
#include "areas/sales/sales_commands.h"
#include "areas/service/service_commands.h"

// The installers take no arguments and hand nothing back, so their effect lies wholly in what they
// register elsewhere. An exception from one leaves the later ones uninstalled and goes on to the
// caller.
void InstallAreaCommands() {
  items::InstallItemCommands();
  inventory::InstallInventoryCommands();
  // The characteristic screens post their changes through the inventory's re-posting.
  inventory::InstallItemCharRepost();
  bom::InstallBomCommands();
  ledger::InstallLedgerCommands();
  mrp::InstallMrpCommands();
  purchasing::InstallPurchasingCommands();
  purchasing::InstallPOReceiptCommands();
  purchasing::InstallPOInvoiceCommands();
  purchasing::InstallPayablesCommands();
  reports::InstallShipReportCommands();
  reports::InstallReportFormCommands();
  reports::InstallKPICommands();
  jobs::InstallJobAuditLog();
  jobs::InstallJobCommands();
  jobs::InstallJobPricingRules();
  receivables::InstallCreditStatusWindow();
  receivables::InstallReceivablesCommands();
  sales::InstallSalesCommands();
  admin::InstallAdminCommands();
  analysis::InstallOperationsViewCommands();
  analysis::InstallSalesReportCommands();
  service::InstallServiceCommands();
}
