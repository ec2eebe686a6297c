/*
 * Prints a purchase order that the user picks from a list, or one whose number the caller passes
 * in. PrintPOByNumber checks the menu item and the open purchase screen, lets Fill load the
 * numbers, and then reaches btnOkClick through the dialog or directly. Both ways end in
 * TfrmPurchase::PrintPurchaseOrder.
 */
#include "areas/purchasing/print/po_reprint.h"

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/print/po_report.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/users/user_object.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

TfrmPOReprint::TfrmPOReprint(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPOReprint");
  SetCaption("PO Print / Reprint");
  SetBounds(0, 0, 320, 130);
  SetPosition(ui::TPosition::poMainFormCenter);
  coreui::MakeLabel(this, this, "lblPONumber", "Purchase Order Number", 8, 12, 140);
  cboPONumber = ui::Create<ui::TComboBox>(this);
  cboPONumber->SetName("cboPONumber");
  cboPONumber->SetParent(this);
  cboPONumber->SetBounds(150, 8, 150, 22);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 120, 60);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 212, 60);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// A given number that is not in PORDER leaves the list empty and returns false. Otherwise the
// first entry is selected, so the combo box has a text for btnOkClick.
bool TfrmPOReprint::Fill(const std::string& poNumber) {
  auto q = poNumber.empty()
               ? core::OpenRoutineQuery("SELECT DISTINCT PONUM FROM PORDER ORDER BY PONUM")
               : core::OpenRoutineQuery("SELECT DISTINCT PONUM FROM PORDER WHERE PONUM = :p ORDER BY PONUM",
                                        {{"p", poNumber}});
  for (; !q->Eof(); q->Next()) cboPONumber->Items().Add(q->Fields(0).AsString());
  if (cboPONumber->Items().Count() == 0) return false;
  cboPONumber->SetItemIndex(0);
  return true;
}

void TfrmPOReprint::btnOkClick() {
  TfrmPurchase::PrintPurchaseOrder(base::Trim(cboPONumber->Text()));
  SetModalResult(ui::mrOk);
}

void PrintPOByNumber(const std::string& poNumber) {
  // A missing or hidden menu item ends the call silently, also for a number passed by the caller.
  // Without a main window this test is skipped.
  if (shell::TfrmAppMain* main = shell::AppMain()) {
    ui::TMenuItem* item = main->MenuItem("PurchseOrderPrintReprint1");
    if (!item || !shell::IsMenuItemShown(item)) return;
  }
  if (coreui::WarnIfScreenAlreadyOpen(coreui::TVyxForm::FindInstance<TfrmPurchase>())) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmPOReprint>();
  if (!form->Fill(poNumber)) {
    form->Free();
    ui::MessageDlg("No purchase order available", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  // With a given number the dialog stays hidden, and btnOkClick reads the entry that Fill
  // selected.
  if (poNumber.empty())
    form->ShowModal();
  else
    form->btnOkClick();
  form->Free();
}

void InstallPOReprintCommands() {
  shell::RegisterMenuCommand("PurchseOrderPrintReprint1", std::function<void()>([] { PrintPOByNumber({}); }));
  // Despite its name, this command opens the report designer.
  shell::RegisterMenuCommand("PurchaseOrderListing2", std::function<void()>(DesignPOReport));
}

}  // namespace purchasing
