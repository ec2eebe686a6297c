#include "areas/analysis/operations/operations_commands.h"

#include <functional>

#include "areas/analysis/operations/inventory_list_dv.h"
#include "areas/analysis/operations/inventory_oh_dv.h"
#include "areas/analysis/operations/inventory_oh_lot_serial_dv.h"
#include "areas/analysis/operations/inventory_trxns_dv.h"
#include "areas/analysis/operations/po_details_dv.h"
#include "areas/analysis/operations/po_receipts_dv.h"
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
  // Purchasing data views.
  shell::RegisterMenuCommand("miPODetailsDV", std::function<void()>(TfrmPODetailsDV::ShowPODetailsDV));
  shell::RegisterMenuCommand("miPOReceiptsDV", std::function<void()>(TfrmPOReceiptsDV::ShowPOReceiptsDV));
}

}  // namespace analysis
