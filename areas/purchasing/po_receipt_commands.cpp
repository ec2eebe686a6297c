/*
 * Registers the receiving commands and hooks with the shell, the form linker and the receipt
 * history. Each registration only stores a callback; screens are looked up or opened when it runs.
 */
#include "areas/purchasing/po_receipt_commands.h"

#include <cstdlib>

#include "areas/inventory/views/dispatch_report.h"
#include "areas/purchasing/po_rec_hist.h"
#include "areas/purchasing/po_receipts.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/program_state.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/ui/controls/menus.h"

namespace purchasing {

void InstallPOReceiptCommands() {
  shell::RegisterMenuCommand("PurchaseReceipt1", [] { TFrmPOReceipts::ShowReceipts("", 0); });
  // The note is designed only by users who may receive purchase orders.
  shell::RegisterMenuCommand("miEditPOGoodsReceivedNote", [] {
    // The designer is refused only when the receipts menu item is found and hidden; with no main
    // form or no such item it opens.
    if (shell::TfrmAppMain* main = shell::AppMain())
      if (auto* item = dynamic_cast<ui::TMenuItem*>(main->FindComponent("PurchaseReceipt1"));
          item && !core::IsMenuItemVisible(item))
        return;
    DesignGoodsReceivedNote();
  });
  using coreui::TVyxFormLinker;
  TVyxFormLinker::Install(
      coreui::TLinkTarget::POReceipts, TVyxFormLinker::TOpenProc([](const coreui::TLinkArgs& args) {
        // An empty LineKey becomes 0, which ShowReceipts takes as no particular line.
        TFrmPOReceipts::ShowReceipts(args.Key, args.LineKey.empty() ? 0 : std::atof(args.LineKey.c_str()));
        return coreui::TVyxForm::FindInstance<TFrmPOReceipts>() != nullptr;
      }),
      TVyxFormLinker::TActivateProc([] { return coreui::TVyxForm::ActivateInstance<TFrmPOReceipts>(); }));
  // Dispatching from the history opens the inventory report, which receives the stamp callback.
  SetPORecDispatchProc([](const std::string& receiptNos, const std::function<void()>& stamp, TFrmPoRecHist&) {
    return inventory::ShowDispatchReport("TFrmDispatchPoReceipt", receiptNos, stamp);
  });
}

}  // namespace purchasing
