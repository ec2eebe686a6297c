#include "areas/purchasing/po_receipt_commands.h"

#include "areas/purchasing/po_receipts.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace purchasing {

void InstallPOReceiptCommands() {
  shell::RegisterMenuCommand("PurchaseReceipt1", [] { TFrmPOReceipts::ShowReceipts("", 0); });
  shell::RegisterMenuCommand("miEditPOGoodsReceivedNote", [] { DesignGoodsReceivedNote(); });
}

}  // namespace purchasing
