/*
 * Shows a borderless form next to a control or rectangle, fits it into the work area and closes it
 * when the user accepts, cancels or moves elsewhere. DropDownAt stores the anchor, work area and
 * callback before it places and shows the form, because the placement reads them. The flag
 * closing_ separates a deliberate close from a loss of focus, and registered sub-forms may take
 * the focus without cancelling. The sizable variant adds edge panels that report where a drag
 * starts, depending on the side chosen by the placement.
 */
#include "core/ui/lookups/drop_down.h"

#include <algorithm>

#include "core/ui/screens/draw_utils.h"
#include "platform/ui/model/application.h"

namespace coreui {

TfrmDropDown::TfrmDropDown(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetColor(ui::clBtnFace);
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { FormKeyDown(key); };
  OnDeactivate = [this](ui::TComponent*) { CloseIfInactive(); };
}

void TfrmDropDown::DoCreate() {
  // Set before InitForm so that a derived form can replace these defaults there.
  DefMinHeight = 150, DefMaxHeight = 500, DefMinWidth = 150, DefMaxWidth = 500;
  InitForm();
  ui::TForm::DoCreate();
}

void TfrmDropDown::DoShow() {
  closing_ = false;
  ui::TForm::DoShow();
}

// The closing mark stays until the next show: the deactivation that follows hiding must not cancel again.
void TfrmDropDown::DoClose(ui::TCloseAction& action) {
  ui::TForm::DoClose(action);
  // A refused close (caNone) keeps the callback, so a later accept still reports.
  if (action != ui::TCloseAction::caNone) ClearAcceptCallback();
}

// A constraint of 0 counts as not set and gives way to the default.
int TfrmDropDown::GetMinHeight() const { return Constraints.MinHeight ? Constraints.MinHeight : DefMinHeight; }
int TfrmDropDown::GetMaxHeight() const { return Constraints.MaxHeight ? Constraints.MaxHeight : DefMaxHeight; }
int TfrmDropDown::GetMinWidth() const { return Constraints.MinWidth ? Constraints.MinWidth : DefMinWidth; }
int TfrmDropDown::GetMaxWidth() const { return Constraints.MaxWidth ? Constraints.MaxWidth : DefMaxWidth; }

// The work area's edges are taken as they lie on the screen, so that a work area that does not start at the
// screen's origin (task bar at the top or left) still holds the form.
void TfrmDropDown::ComputePlacement() {
  above_ = false;
  horzMode_ = hmAnchorLeft;
  int y = overAnchor_ ? anchor_.Top : anchor_.Bottom;
  int x = anchor_.Left;
  if (x < workArea_.Left) {
    horzMode_ = hmWorkAreaLeft;
    x = workArea_.Left;
  } else if (workArea_.Right < GetMinWidth() + x) {
    horzMode_ = hmWorkAreaRight;
    // From here x means the form's right edge; PlaceAndShow subtracts the width from it.
    x = workArea_.Right;
  }
  // With the anchor from 880 to 900, the work area ending at 1000 and a minimum height of 150, the
  // 100 left is too little, so the form goes above and its lower edge lands on 880. When laid over
  // the anchor the edges swap: it starts at 880 going down, or ends at 900 going up.
  if (workArea_.Bottom - y < GetMinHeight()) {
    above_ = true;
    y = overAnchor_ ? anchor_.Bottom : anchor_.Top;
  }
  placePoint_ = {x, y};
}

void TfrmDropDown::PlaceAndShow() {
  BeforePlace();
  ComputePlacement();
  const int x = placePoint_.X, y = placePoint_.Y;
  int top, height, left, width;
  if (above_) {
    height = std::min(Height(), std::min(GetMaxHeight(), y - workArea_.Top));
    top = y - height;
  } else {
    top = y;
    // Leaves 5 pixels to the work area's edge: with top 600, bottom 1000 and a form height of 450,
    // the height becomes 395.
    height = std::min(Height(), std::min(GetMaxHeight(), workArea_.Bottom - top - 5));
  }
  if (horzMode_ == hmWorkAreaRight) {
    width = std::min(Width(), std::min(GetMaxWidth(), x - workArea_.Left));
    left = x - width;
  } else {
    left = horzMode_ == hmWorkAreaLeft ? x + 1 : x;
    width = std::min(Width(), std::min(GetMaxWidth(), workArea_.Right - left - 5));
  }
  SetBounds(left, top, width, height);
  Show();
}

void TfrmDropDown::CloseIfInactive() {
  // Losing focus does not cancel while a close is under way, while the form is hidden, or when a
  // registered sub-form took the focus.
  if (closing_ || !Visible() || AnySubFormActive()) return;
  CancelDropDown();
}

void TfrmDropDown::CancelDropDown() {
  closing_ = true;
  Close();
}

void TfrmDropDown::AcceptDropDown() {
  // Set before the callback, so that a deactivation it causes, for instance by opening a window,
  // does not cancel the accept.
  closing_ = true;
  if (acceptCallback_) {
    // The copy keeps the function alive while it runs, even if acceptCallback_ is cleared or
    // replaced meanwhile. It is called ahead of Close because DoClose clears the stored one.
    TDropDownAcceptEvent callback = acceptCallback_;
    callback(this);
  }
  Close();
}

ui::TRect TfrmDropDown::GetControlScreenRect(const ui::TControl& control) {
  ui::TPoint origin = control.ClientToScreen({0, 0});
  return {origin.X, origin.Y, origin.X + control.Width(), origin.Y + control.Height()};
}

void TfrmDropDown::DropDownAt(const ui::TRect& anchor, TDropDownAcceptEvent acceptCallback) {
  anchor_ = anchor;
  GetWorkAreaRect(workArea_);
  acceptCallback_ = std::move(acceptCallback);
  // The value of overAnchor_ holds for one call; it is reset on failure too, or the next
  // DropDownUnder would cover its control.
  try {
    PlaceAndShow();
  } catch (...) {
    overAnchor_ = false;
    throw;
  }
  overAnchor_ = false;
}

void TfrmDropDown::DropDownUnder(const ui::TControl& control, TDropDownAcceptEvent acceptCallback) {
  DropDownAt(GetControlScreenRect(control), std::move(acceptCallback));
}

void TfrmDropDown::DropDownOver(const ui::TControl& control, TDropDownAcceptEvent acceptCallback) {
  overAnchor_ = true;
  DropDownUnder(control, std::move(acceptCallback));
}

void TfrmDropDown::HandleKey(int key) {
  if (key == ui::vk::Escape)
    CancelDropDown();
  else if (key == ui::vk::Return)
    AcceptDropDown();
}

void TfrmDropDown::FormKeyDown(int& key) {
  int pressed = key;
  // Consumes the key so the focused control does not act on it too; KeyPreview brings it to the
  // form first.
  if (pressed == ui::vk::Escape || pressed == ui::vk::Return) key = 0;
  HandleKey(pressed);
}

// The sub-form's own close handler keeps running: a lookup registered here reports its result as before.
void TfrmDropDown::RegisterSubForm(ui::TForm* form) {
  if (!form || std::find(subForms_.begin(), subForms_.end(), form) != subForms_.end()) return;
  subForms_.push_back(form);
  // Makes Notification run when the sub-form is destroyed, which takes its pointer out of
  // subForms_.
  form->FreeNotification(this);
  ui::TCloseEvent previous = form->OnClose;
  form->OnClose = [this, previous](ui::TComponent* sender, ui::TCloseAction& action) {
    if (previous) previous(sender, action);
    SubFormClosed(dynamic_cast<ui::TForm*>(sender));
  };
}

void TfrmDropDown::SubFormClosed(ui::TForm* sender) {
  // The closing form is left out of the check, as it may still be the active one.
  if (Visible() && !Active() && !closing_ && !AnySubFormActive(sender)) CancelDropDown();
}

bool TfrmDropDown::AnySubFormActive(const ui::TForm* except) const {
  const ui::TForm* active = ui::Application().ActiveForm();
  return active && active != except && std::find(subForms_.begin(), subForms_.end(), active) != subForms_.end();
}

void TfrmDropDown::Notification(ui::TComponent* component, ui::TOperation operation) {
  if (operation == ui::TOperation::opRemove) std::erase(subForms_, component);
  ui::TForm::Notification(component, operation);
}

// ---- TfrmDropDownSize

namespace {
ui::TPanel* EdgePanel(ui::TForm* form, ui::TControl* parent, const char* name, ui::TAlign align, int size) {
  auto* panel = new ui::TPanel(form);
  panel->SetName(name);
  panel->SetParent(parent);
  panel->SetBounds(0, 0, size, size);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  panel->SetAlign(align);
  return panel;
}

void OnLeftButtonDown(ui::TControl* control, std::function<void()> handler) {
  control->OnMouseDown = [handler = std::move(handler)](ui::TComponent*, ui::TMouseButton button, ui::TShiftState,
                                                        int, int) {
    if (button == ui::TMouseButton::mbLeft) handler();
  };
}
}  // namespace

TfrmDropDownSize::TfrmDropDownSize(ui::TComponent* owner) : TfrmDropDown(owner) {
  pnlBott = EdgePanel(this, this, "pnlBott", ui::TAlign::alBottom, 4);
  pnlTop = EdgePanel(this, this, "pnlTop", ui::TAlign::alTop, 4);
  pnlRight = EdgePanel(this, this, "pnlRight", ui::TAlign::alRight, 4);
  pnlLeft = EdgePanel(this, this, "pnlLeft", ui::TAlign::alLeft, 4);
  pnlTopRight = EdgePanel(this, pnlRight, "pnlTopRight", ui::TAlign::alTop, 8);
  pnlTopRight->SetCursor(ui::crSizeNESW);
  imgCorner = new ui::TImage(this);
  imgCorner->SetName("imgCorner");
  imgCorner->SetParent(pnlBott);
  imgCorner->SetBounds(0, 0, 8, 8);
  imgCorner->SetAlign(ui::TAlign::alRight);
  imgCorner->SetCursor(ui::crSizeNWSE);
  OnLeftButtonDown(pnlLeft, [this] { pnlLeftMouseDown(); });
  OnLeftButtonDown(pnlTop, [this] { pnlTopMouseDown(); });
  OnLeftButtonDown(pnlRight, [this] { pnlRightMouseDown(); });
  OnLeftButtonDown(pnlBott, [this] { pnlBottMouseDown(); });
  OnLeftButtonDown(imgCorner, [this] { imgCornerMouseDown(); });
  OnLeftButtonDown(pnlTopRight, [this] { pnlTopRightMouseDown(); });
}

// Only the edges away from the anchor and the work area's edge give: the others stay where they were placed.
void TfrmDropDownSize::DoShow() {
  TfrmDropDown::DoShow();
  // The grips follow the placement, which PlaceAndShow works out before Show: the bottom corner
  // serves a form below the anchor, the top one a form above it.
  imgCorner->SetVisible(horzMode_ != hmWorkAreaRight && !above_);
  pnlTopRight->SetVisible(horzMode_ != hmWorkAreaRight && above_);
  pnlLeft->SetCursor(horzMode_ != hmWorkAreaLeft ? ui::crSizeWE : ui::crDefault);
  pnlRight->SetCursor(horzMode_ != hmWorkAreaRight ? ui::crSizeWE : ui::crDefault);
  pnlTop->SetCursor(above_ ? ui::crSizeNS : ui::crDefault);
  pnlBott->SetCursor(!above_ ? ui::crSizeNS : ui::crDefault);
}

void TfrmDropDownSize::StartSizeDrag(TSizeEdge edge) {
  // Records and reports the edge; the resizing itself is left to the OnStartSizeDrag handler.
  sizeDragEdge_ = edge;
  if (OnStartSizeDrag) OnStartSizeDrag(*this, edge);
}

void TfrmDropDownSize::pnlLeftMouseDown() {
  if (horzMode_ != hmWorkAreaLeft) StartSizeDrag(TSizeEdge::seLeft);
}

void TfrmDropDownSize::pnlTopMouseDown() {
  if (above_) StartSizeDrag(TSizeEdge::seTop);
}

void TfrmDropDownSize::pnlRightMouseDown() {
  if (horzMode_ != hmWorkAreaRight) StartSizeDrag(TSizeEdge::seRight);
}

void TfrmDropDownSize::pnlBottMouseDown() {
  if (!above_) StartSizeDrag(TSizeEdge::seBottom);
}

void TfrmDropDownSize::imgCornerMouseDown() {
  if (horzMode_ != hmWorkAreaRight && !above_) StartSizeDrag(TSizeEdge::seBottomRight);
}

void TfrmDropDownSize::pnlTopRightMouseDown() {
  // The panel is hidden while the form sits against the work area's right edge, so just the
  // vertical side is tested here.
  if (above_) StartSizeDrag(TSizeEdge::seTopRight);
}

}  // namespace coreui
