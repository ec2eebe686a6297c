#include "areas/analysis/operations/operations_commands.h"

#include <functional>

#include "areas/analysis/operations/closed_job_material_usage_dv.h"
#include "areas/analysis/operations/inventory_list_dv.h"
#include "areas/analysis/operations/item_sources_dv.h"
#include "areas/analysis/operations/inventory_oh_dv.h"
#include "areas/analysis/operations/inventory_oh_lot_serial_dv.h"
#include "areas/analysis/operations/inventory_trxns_dv.h"
#include "areas/analysis/operations/inventory_trxns_lot_ser_dv.h"
#include "areas/analysis/operations/po_details_dv.h"
#include "areas/analysis/operations/po_invoices_dv.h"
#include "areas/analysis/operations/po_receipts_dv.h"
#include "areas/analysis/operations/job_cost_summary_dv.h"
#include "areas/analysis/operations/job_hours_dv.h"
#include "areas/analysis/operations/labor_dv.h"
#include "areas/analysis/operations/po_reports.h"
#include "areas/analysis/operations/purchase_reports.h"
#include "areas/analysis/operations/wip_value.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace analysis {

void InstallOperationsViewCommands() {
  shell::RegisterMenuCommand("mnuInventoryListDV",
                             std::function<void()>(TfrmInventoryListDataView::ShowInventoryListDataView));
  shell::RegisterMenuCommand("mnuInventoryOHDV",
                             std::function<void()>(TfrmInventoryOHDataView::ShowInventoryOHDataView));
  shell::RegisterMenuCommand("StockOnHandLotSerial1",
                             std::function<void()>(TfrmInventoryOHLotSerialDV::ShowInventoryOHLotSerialDV));
  shell::RegisterMenuCommand("miInventoryTransactionsDetailDV",
                             std::function<void()>(TfrmInventoryTrxnsDV::ShowInventoryTrxnsDV));
  shell::RegisterMenuCommand("miInventoryTransactionsLotSerial",
                             std::function<void()>(TfrmInventoryTrxnsLotSerDV::ShowInventoryTrxnsLotSerDV));
  shell::RegisterMenuCommand("miItemSourcesDV", std::function<void()>(TfrmItemSourcesDV::ShowItemSourcesDV));
  // Purchasing data views.
  shell::RegisterMenuCommand("miPODetailsDV", std::function<void()>(TfrmPODetailsDV::ShowPODetailsDV));
  shell::RegisterMenuCommand("miPOReceiptsDV", std::function<void()>(TfrmPOReceiptsDV::ShowPOReceiptsDV));
  shell::RegisterMenuCommand("miPOInvoicesDV", std::function<void()>(TfrmPOInvoicesDV::ShowPOInvoicesDV));
  // The job data views.
  shell::RegisterMenuCommand("miJobCostSummaryDataView",
                             std::function<void()>(TfrmJobCostSummaryDataView::ShowJobCostSummaryDataView));
  shell::RegisterMenuCommand(
      "miJobLaborHoursPerformanceDataView",
      std::function<void()>(TfrmJobLaborHoursPerformanceDataView::ShowJobLaborHoursPerformanceDataView));
  shell::RegisterMenuCommand(
      "miWorkCenterLaborHoursPerformanceDataView",
      std::function<void()>(TfrmWCLaborHoursPerformanceDataView::ShowWCLaborHoursPerformanceDataView));
  shell::RegisterMenuCommand(
      "miWorkerLaborHoursPerformanceDataView",
      std::function<void()>(TfrmWorkerLaborHoursPerformanceDV::ShowWorkerLaborHoursPerformanceDV));
  shell::RegisterMenuCommand(
      "miJobProductionHoursDataView",
      std::function<void()>(TfrmJobProductionHoursDataView::ShowJobProductionHoursDataView));
  shell::RegisterMenuCommand("miClosedJobMaterialUsage",
                             std::function<void()>(TfrmClosedJobMaterialUsageDV::ShowClosedJobMaterialUsageDV));
  shell::RegisterMenuCommand("miWorkerLaborHistory", std::function<void()>(TfrmLaborTrxnsDV::ShowLaborTrxnsDV));
  // The purchasing and work-in-progress reports.
  shell::RegisterMenuCommand("WIPValue1", std::function<void()>(ShowWIPValue));
  shell::RegisterMenuCommand("PORNIReport1", std::function<void()>(ShowPORNIRecon));
  shell::RegisterMenuCommand("PurchaseOrderListing1", std::function<void()>(ShowPOList));
  shell::RegisterMenuCommand("POReceiptsReport1", std::function<void()>(ShowPOReceivedRpt));
  shell::RegisterMenuCommand("PurchasesbyItemDescriptor1", std::function<void()>(ShowPurchaseByItemDescriptor));
  shell::RegisterMenuCommand("PurchasesbySupplier1", std::function<void()>(ShowPurchaseBySupplier));
}

}  // namespace analysis
