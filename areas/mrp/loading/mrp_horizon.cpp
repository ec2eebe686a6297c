/*
 * Edits the MRP defaults in the setup table through a live query bound to two data-aware controls.
 * The constructor opens the query last, once the controls are bound, and fills in an order policy
 * if the row has none. OK posts a pending edit and Cancel drops it, and both end the modal loop
 * with their own result.
 */
#include "areas/mrp/loading/mrp_horizon.h"

#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace mrp {

TfrmMRPHorizon::TfrmMRPHorizon(ui::TComponent* owner) : coreui::TVyxForm(owner), qrySetup("qrySetup") {
  SetName("frmMRPHorizon");
  SetCaption("MRP Setup");
  SetBounds(0, 0, 420, 150);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  // The key rides along so that the row can be written back.
  qrySetup.SQL = "Select MRPHORIZON,ORDERPOLICY, SETUP_ID from setup";
  // Asks for an updatable result, which the edits and the posts below depend on.
  qrySetup.RequestLive = true;
  dsSetup.SetDataSet(&qrySetup);
  coreui::MakeLabel(this, this, "lblHorizon", "MRP Default Horizon Time", 12, 15, 180);
  edtHorizon = coreui::MakeDBEdit(this, this, &dsSetup, "edtHorizon", "MRPHORIZON", 200, 12, 80);
  coreui::MakeLabel(this, this, "lblOrderPolicy", "MRP Default Order Policy", 12, 43, 180);
  cbOrderPolicy = ui::Create<ui::TDBComboBox>(this);
  cbOrderPolicy->SetName("cbOrderPolicy");
  cbOrderPolicy->SetParent(this);
  cbOrderPolicy->SetBounds(200, 40, 200, 22);
  cbOrderPolicy->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* policy : {"Make-To-Order", "Time Bucket(Floating)", "Time Bucket(Fixed)", "Re-Order Point Control"})
    cbOrderPolicy->Items().Add(policy);
  cbOrderPolicy->SetDataSource(&dsSetup);
  cbOrderPolicy->SetDataField("ORDERPOLICY");
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 226, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 318, 80);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  qrySetup.Open();
  // An empty table has no row to edit and is left alone. Otherwise a blank policy is replaced and
  // posted at once, before the user does anything, so Cancel does not take it back.
  if (!qrySetup.IsEmpty() && base::Trim(qrySetup.FieldByName("ORDERPOLICY").AsString()).empty()) {
    qrySetup.Edit();
    qrySetup.FieldByName("ORDERPOLICY").SetAsString("Re-Order Point Control");
    qrySetup.Post();
  }
}

TfrmMRPHorizon::~TfrmMRPHorizon() { qrySetup.Close(); }

ui::TModalResult TfrmMRPHorizon::ShowMRPHorizon() {
  ui::TOwned<TfrmMRPHorizon> form(ui::Create<TfrmMRPHorizon>(&ui::Application()));
  return form->ShowModal();
}

void TfrmMRPHorizon::btnOKClick() {
  // With no change pending there is nothing to post. If the post throws, the modal result is not
  // set and the dialog stays open.
  if (qrySetup.IsEditing()) qrySetup.Post();
  SetModalResult(ui::mrOk);
}

void TfrmMRPHorizon::btnCancelClick() {
  if (qrySetup.IsEditing()) qrySetup.Cancel();
  SetModalResult(ui::mrCancel);
}

}  // namespace mrp
