// "P&rint PO" and the reprint of one order by number.
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/print/po_report.h"

namespace purchasing {

void TfrmPurchase::PrintPO() {
  if (!qryPurchase->Active() || qryPurchase->IsEmpty()) return;
  const std::string number = qryPurchase->FieldByName("PONUM").AsString();
  if (number.empty()) return;
  Printing = true;
  struct TDone {
    bool& flag;
    // Clears the flag on every way out, exceptions and the early return below included.
    ~TDone() { flag = false; }
  } done{Printing};
  // An unsaved line is stored first; if that fails, nothing is printed.
  if (qryLines->Active() && !PostPending(*qryLines)) return;
  PrintPurchaseOrderReport(number);
  ReloadList({});
  // The reload reopens the list, so the printed order must be found again.
  qryPurchase->Locate("PONUM", base::Variant(number));
  CurrentPONum = number;
  UpdateScreenState();
}

void TfrmPurchase::PrintPurchaseOrder(const std::string& poNumber) {
  // An open purchase screen is brought forward instead of printing.
  if (coreui::TVyxForm::ActivateInstance<TfrmPurchase>()) return;
  PrintPurchaseOrderReport(poNumber);
}

}  // namespace purchasing
