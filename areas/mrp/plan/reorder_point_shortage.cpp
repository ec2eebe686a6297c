/*
 * Warns that stock on hand is below a new reorder point and returns whether the change is to be
 * dropped. AskReorderPointShortage creates the dialog, fills it through Setup and shows it
 * modally. The dialog lays the figures out as a subtraction and writes nothing itself; the caller
 * acts on the answer. Dropping the change is the outcome unless the user picks the other option
 * and confirms with OK.
 */
#include "areas/mrp/plan/reorder_point_shortage.h"

#include "areas/mrp/mrp_controls.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

// The three figures share one row, 72 from the top, so the minus and equals labels between them
// line up as a sum. Right alignment suits the numbers.
ui::TEdit* Figure(ui::TForm* form, const std::string& name, int left, int width) {
  ui::TEdit* edit = ReadOnlyEdit(form, form, name, left, 72, width);
  edit->Alignment = ui::TAlignment::taRightJustify;
  return edit;
}

}  // namespace

TfrmReorderPointShortage::TfrmReorderPointShortage(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmReorderPointShortage");
  SetCaption("Projected Shortage - Qty OH is less than Reorder Point");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 620, 330);
  lblHeading = coreui::MakeLabel(this, this, "lblHeading", "Projected Shortage", 8, 8, 300);
  lblHeading->SetFontStyle(ui::fsBold);
  lblQtyOH = coreui::MakeLabel(this, this, "lblQtyOH", "Qty OH", 8, 50, 100);
  edtQtyOH = Figure(this, "edtQtyOH", 8, 100);
  lblMinus = coreui::MakeLabel(this, this, "lblMinus", "-", 116, 74, 12);
  lblReorderPoint = coreui::MakeLabel(this, this, "lblReorderPoint",
                                      "Projected Usage per Planning Period (Reorder Point)", 132, 50, 320);
  edtReorderPoint = Figure(this, "edtReorderPoint", 132, 100);
  lblEquals = coreui::MakeLabel(this, this, "lblEquals", "=", 240, 74, 12);
  edtDifference = Figure(this, "edtDifference", 256, 100);

  grpAction = shell::PlaceControl<ui::TGroupBox>(this, this, "grpAction", 8, 108, 250, 80);
  grpAction->SetCaption("Action");
  rbCancelChanges = shell::PlaceControl<ui::TRadioButton>(this, grpAction, "rbCancelChanges", 8, 20, 230, 20);
  rbCancelChanges->SetCaption("Cancel Changes");
  rbIgnoreSuggestion = shell::PlaceControl<ui::TRadioButton>(this, grpAction, "rbIgnoreSuggestion", 8, 46, 230, 20);
  rbIgnoreSuggestion->SetCaption("Ignore Suggestion and Save Changes");
  // The cautious choice is preselected: pressing Enter on the default OK button at once drops the
  // change.
  rbCancelChanges->SetChecked(true);
  memExplanation = shell::PlaceControl<ui::TMemo>(this, this, "memExplanation", 266, 108, 344, 140);
  memExplanation->SetReadOnly(true);
  memExplanation->SetColor(core::TVyxUtils::ReadOnlyColor);
  memExplanation->SetText(
      "An item with a reorder point is expected to have stock on hand. After moving an item from To Order to a "
      "reorder point it takes time to make or buy the first stock, so the current supply may not cover the "
      "projected demand.\r\n\r\nWithout existing jobs or POs for this item you may cancel these changes, enter a "
      "manual job or PO, and activate the reorder point once that supply has been received.");

  btnStockStatus = coreui::MakeButton(this, this, "btnStockStatus", "Stoc&k Status", "Show Quantity Available Detail",
                                      8, 290, 110);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 526, 290);
  btnOK->SetDefault(true);
  btnStockStatus->OnClick = [this](ui::TComponent*) { btnStockStatusClick(); };
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
}

// Must run before the dialog is shown, since the Stock Status button uses the item kept here. The
// figures are only displayed, not checked.
void TfrmReorderPointShortage::Setup(const std::string& itemCode, double reorderPoint, double qtyOnHand) {
  itemCode_ = itemCode;
  reorderPoint_ = reorderPoint;
  qtyOnHand_ = qtyOnHand;
  edtQtyOH->SetText(base::FormatFloat("0.######;-0", qtyOnHand));
  edtReorderPoint->SetText(base::FormatFloat("0;-0", reorderPoint));
  // On hand minus reorder point, so a shortage reads as a negative number: 5 on hand against 20
  // shows -15, and 2.5 against 10 shows -7.5.
  edtDifference->SetText(base::FormatFloat("0.######;-0.######", qtyOnHand - reorderPoint));
}

// The radio buttons are read only here. Until OK is pressed cancelChanges_ keeps its initial true,
// whatever is ticked.
void TfrmReorderPointShortage::btnOKClick() {
  cancelChanges_ = rbCancelChanges->Checked();
  SetModalResult(ui::mrOk);
}

void TfrmReorderPointShortage::btnStockStatusClick() { coreui::ShowStockStatus(itemCode_, 0, 0, -1); }

bool TfrmReorderPointShortage::AskReorderPointShortage(const std::string& itemCode, double reorderPoint,
                                                       double qtyOnHand) {
  ui::TOwned<TfrmReorderPointShortage> form(ui::Create<TfrmReorderPointShortage>(&ui::Application()));
  form->Setup(itemCode, reorderPoint, qtyOnHand);
  // A result other than mrOk means the dialog was left another way, and that counts as cancelling
  // even when "Ignore Suggestion" was ticked. The form is still owned at this point, so its answer
  // can be read.
  return form->ShowModal() != ui::mrOk || form->CancelChanges();
}

}  // namespace mrp
