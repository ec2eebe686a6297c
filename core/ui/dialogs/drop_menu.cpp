/*
 * Shows a list of choices under a control and runs the handler of the one picked. The static Show
 * functions create the form, fill items_ from captions or actions, and then place it; filling also
 * runs LayoutItems, whose row positions and columns serve both hit testing and painting. Mouse and
 * keyboard meet in highlighted_, and ChooseHighlighted acts on it. DoClose gives the anchor its
 * hint setting back and, unless a choice is still running, has the form freed.
 */
#include "core/ui/dialogs/drop_menu.h"

#include <algorithm>
#include <cctype>

#include "core/ui/screens/text_extent.h"
#include "platform/ui/drawing/canvas.h"

namespace coreui {

namespace {

// The desktop's menu colours, resolved by the renderer.
constexpr ui::TColor clMenu = ui::clSystemColor | 4, clMenuText = ui::clSystemColor | 7,
                     clBtnShadow = ui::clSystemColor | 16;

}  // namespace

// Items are set before the menu is shown, so its size is known when it is placed. The returned
// pointer must not be kept past the menu's closing, which frees it.
TFrmDropMenu* TFrmDropMenu::ShowDropMenu(ui::TControl* anchor, const std::vector<std::string>& captions,
                                         const std::vector<bool>& enabled,
                                         const std::vector<ui::TNotifyEvent>& events) {
  auto* menu = ui::Create<TFrmDropMenu>(nullptr);
  menu->SetItemsFromCaptions(captions, enabled, events);
  menu->ShowUnder(anchor);
  return menu;
}

TFrmDropMenu* TFrmDropMenu::ShowDropMenuCaptions(ui::TControl* anchor, const std::vector<std::string>& captions,
                                                 const std::vector<ui::TNotifyEvent>& events) {
  return ShowDropMenu(anchor, captions, {}, events);
}

TFrmDropMenu* TFrmDropMenu::ShowActionMenu(ui::TControl* anchor, const std::vector<ui::TAction*>& actions) {
  auto* menu = ui::Create<TFrmDropMenu>(nullptr);
  menu->SetItemsFromActions(actions);
  menu->ShowUnder(anchor);
  return menu;
}

// Clears items_ and the highlight, so it has to run before the items are set, not after.
void TFrmDropMenu::InitForm() {
  TfrmDropDown::InitForm();
  anchorControl_ = nullptr;
  closingByChoice_ = false;
  items_.clear();
  highlighted_ = -1;
  SetColor(clMenu);
  OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnClick = [this](ui::TComponent*) { FormClick(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { FormKeyDown(key); };
  OnPaint = [this](ui::TComponent*) { FormPaint(); };
}

void TFrmDropMenu::SetItemsFromCaptions(const std::vector<std::string>& captions, const std::vector<bool>& enabled,
                                        const std::vector<ui::TNotifyEvent>& events) {
  items_.clear();
  for (size_t i = 0; i < captions.size(); ++i) {
    TMnuItem item;
    item.Caption = captions[i];
    if (i < events.size()) item.OnClick = events[i];
    // An item needs a handler to be enabled, whatever its flag says. With three captions, two
    // events and flags {false}, the first is off by its flag, the second is on because the flags
    // have run out, and the third is off for want of an event.
    item.Enabled = item.IsSeparator() || (item.OnClick && (i >= enabled.size() || enabled[i]));
    items_.push_back(std::move(item));
  }
  LayoutItems();
}

void TFrmDropMenu::SetItemsFromActions(const std::vector<ui::TAction*>& actions) {
  items_.clear();
  for (ui::TAction* action : actions) {
    TMnuItem item;
    if (!action) {
      item.Caption = "-";
      items_.push_back(std::move(item));
      continue;
    }
    // Caption, shortcut, handler and state are read once here; later changes to the action do not
    // reach a menu already built.
    item.Caption = action->Caption();
    item.ShortCut = ui::ShortCutToText(action->ShortCut());
    item.OnClick = action->OnExecute;
    item.Enabled = item.OnClick && action->Enabled();
    // Images stays null unless the index lies within the list, so LayoutItems reserves no image
    // width for this item and FormPaint draws none.
    ui::TImageList* images = action->ActionList() ? action->ActionList()->Images : nullptr;
    if (images && action->ImageIndex() >= 0 && action->ImageIndex() < images->Count()) {
      item.Images = images;
      item.ImageIndex = action->ImageIndex();
    }
    items_.push_back(std::move(item));
  }
  LayoutItems();
}

// Rows start at 5 with one pixel between them: heights 13 and 16 give tops 5 and 19 and a form
// height of 35 + 5 = 40. Columns are shared by all rows: an image 16 wide, a caption of 80 and a
// shortcut of 40 put the caption at 26, the shortcut at 116 and the form width at 166. It must run
// again whenever items_ changes.
void TFrmDropMenu::LayoutItems() {
  const ui::TFont& font = Font();
  int top = 5, widestImage = 0, widestCaption = 0, widestShortCut = 0;
  anyShortCut_ = false;
  for (TMnuItem& item : items_) {
    ui::TPoint size = MeasureText(font, StripAccelerator(item.Caption), 0, false);
    item.Top = top;
    item.Height = size.Y;
    if (item.Images) {
      item.Height = std::max(item.Height, item.Images->Height);
      widestImage = std::max(widestImage, item.Images->Width);
    }
    if (!item.ShortCut.empty()) {
      anyShortCut_ = true;
      ui::TPoint shortCut = MeasureText(font, item.ShortCut, 0, false);
      item.Height = std::max(item.Height, shortCut.Y);
      widestShortCut = std::max(widestShortCut, shortCut.X);
    }
    widestCaption = std::max(widestCaption, size.X);
    top = item.Top + item.Height + 1;
  }
  captionLeft_ = widestImage + 10;
  captionWidth_ = widestCaption;
  shortCutLeft_ = captionLeft_ + widestCaption + (anyShortCut_ ? 10 : 0);
  shortCutWidth_ = widestShortCut;
  const int width = shortCutLeft_ + widestShortCut + 10;
  const int height = (items_.empty() ? 5 : items_.back().Top + items_.back().Height) + 5;
  Constraints.MinWidth = width;
  Constraints.MinHeight = height;
  SetClientWidth(width);
  SetClientHeight(height);
}

void TFrmDropMenu::ShowUnder(ui::TControl* anchor) {
  anchorControl_ = anchor;
  if (anchor) {
    // Registers for the anchor's destruction so that Notification can clear the pointer before
    // DoClose would use it. The hint setting is saved before it is turned off, for DoClose to
    // restore.
    anchor->FreeNotification(this);
    anchorShowHint_ = anchor->ShowHint;
    anchor->ShowHint = false;
    DropDownUnder(*anchor, nullptr);
  } else {
    DropDownAtRect({0, 0, 0, 0});
  }
}

void TFrmDropMenu::Notification(ui::TComponent* component, ui::TOperation operation) {
  if (operation == ui::TOperation::opRemove && component == anchorControl_) anchorControl_ = nullptr;
  TfrmDropDown::Notification(component, operation);
}

void TFrmDropMenu::DoClose(ui::TCloseAction& action) {
  TfrmDropDown::DoClose(action);
  // The inherited handler may refuse the close; the menu then stays open and must keep its link to
  // the anchor.
  if (action == ui::TCloseAction::caNone) return;
  if (anchorControl_) {
    anchorControl_->ShowHint = anchorShowHint_;
    anchorControl_->RemoveFreeNotification(this);
    RemoveFreeNotification(anchorControl_);
    anchorControl_ = nullptr;
  }
  // While a choice runs the menu only hides; every other close ends it.
  if (!closingByChoice_) action = ui::TCloseAction::caFree;
}

// Bounds are half open, so the pixel between two rows belongs to neither: with tops 5 and 19 and a
// first height of 13, y = 18 gives -1. A disabled item still returns its index.
int TFrmDropMenu::ItemAt(int x, int y) const {
  if (x < LeftMargin || x >= std::max(RowRight(), LeftMargin + 1)) return -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TMnuItem& item = items_[i];
    if (y >= item.Top && y < item.Top + item.Height) return item.IsSeparator() ? -1 : static_cast<int>(i);
  }
  return -1;
}

void TFrmDropMenu::SetHighlighted(int index) {
  if (index == highlighted_) return;
  highlighted_ = index;
  Invalidate();
}

void TFrmDropMenu::FormMouseMove(int x, int y) { SetHighlighted(ItemAt(x, y)); }

void TFrmDropMenu::FormClick() { ChooseHighlighted(); }

// Works on a copy of the item, so the handler stays valid even if items_ changes while it runs.
// The flag keeps a DoClose during the handler from freeing the form, whose members are still
// needed afterwards. A disabled item closes the menu without running anything.
void TFrmDropMenu::ChooseHighlighted() {
  if (highlighted_ < 0 || highlighted_ >= static_cast<int>(items_.size())) return;
  const TMnuItem item = items_[static_cast<size_t>(highlighted_)];
  closingByChoice_ = true;
  Hide();
  try {
    if (item.Enabled && item.OnClick) item.OnClick(this);
  } catch (...) {
    // Same ending as the normal path, so a throwing handler does not leave a hidden menu behind
    // with its flag still set. AcceptDropDown comes last because, with the flag down, closing
    // frees the form.
    highlighted_ = -1;
    closingByChoice_ = false;
    AcceptDropDown();
    throw;
  }
  highlighted_ = -1;
  closingByChoice_ = false;
  AcceptDropDown();
}

// Separators are passed over; with nothing but separators nothing ends up highlighted.
void TFrmDropMenu::MoveHighlight(bool down) {
  const int count = static_cast<int>(items_.size());
  if (count == 0) return;
  int at;
  if (down) at = highlighted_ < 0 || highlighted_ == count - 1 ? 0 : highlighted_ + 1;
  else at = highlighted_ <= 0 ? count - 1 : highlighted_ - 1;
  for (int tried = 0; tried < count; ++tried) {
    if (!items_[static_cast<size_t>(at)].IsSeparator()) {
      SetHighlighted(at);
      return;
    }
    // Adding count before subtracting keeps the remainder from going negative: from 0 in a menu of
    // five, (0 + 5 - 1) % 5 = 4.
    at = down ? (at + 1) % count : (at + count - 1) % count;
  }
  SetHighlighted(-1);
}

void TFrmDropMenu::FormKeyDown(int& key) {
  const int pressed = key;
  // Every key is consumed here, including those the menu does nothing with.
  key = 0;
  switch (pressed) {
    case ui::vk::Up: MoveHighlight(false); return;
    case ui::vk::Down: MoveHighlight(true); return;
    case ui::vk::Escape: CancelDropDown(); return;
    case ui::vk::Return:
      if (highlighted_ >= 0) ChooseHighlighted();
      else CancelDropDown();
      return;
    default: break;
  }
  const bool printable = (pressed >= '0' && pressed <= '9') || (pressed >= 'A' && pressed <= 'Z');
  if (!printable) return;
  const char wanted = static_cast<char>(pressed);
  auto sameChar = [wanted](char32_t c) {
    return c < 128 && std::toupper(static_cast<unsigned char>(c)) == static_cast<unsigned char>(wanted);
  };
  int found = -1;
  // Accelerators of all items are tried before any first letter. With "Save" and "&Send", S picks
  // "&Send" although "Save" stands first; the second pass runs only when no accelerator matched.
  for (size_t i = 0; i < items_.size() && found < 0; ++i)
    if (!items_[i].IsSeparator() && sameChar(AcceleratorOf(items_[i].Caption))) found = static_cast<int>(i);
  for (size_t i = 0; i < items_.size() && found < 0; ++i) {
    const std::string shown = StripAccelerator(items_[i].Caption);
    if (!items_[i].IsSeparator() && !shown.empty() && sameChar(static_cast<unsigned char>(shown[0])))
      found = static_cast<int>(i);
  }
  if (found < 0) return;
  highlighted_ = found;
  ChooseHighlighted();
}

// Yields exactly one row per item in the same order, which lets FormPaint pair rows[i] with
// items_[i]. A highlighted but disabled row keeps the menu background and grey text.
std::vector<TMnuRowPaint> TFrmDropMenu::PaintRows() const {
  std::vector<TMnuRowPaint> rows;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TMnuItem& item = items_[i];
    TMnuRowPaint row;
    if (item.IsSeparator()) {
      const int y = item.Top + item.Height / 2;
      row.Separator = true;
      row.Rect = {4, y, ClientWidth() - 4, y};
      row.Fill = clBtnShadow;
      rows.push_back(row);
      continue;
    }
    const bool lit = static_cast<int>(i) == highlighted_;
    row.Rect = {LeftMargin, item.Top, RowRight(), item.Top + item.Height};
    row.Fill = lit && item.Enabled ? ui::clHighlight : clMenu;
    row.TextColor = !item.Enabled ? ui::clGrayText : lit ? ui::clHighlightText : clMenuText;
    row.Caption = item.Caption;
    if (anyShortCut_) row.ShortCut = item.ShortCut;
    row.ImageIndex = item.Images ? item.ImageIndex : -1;
    row.ImageEnabled = item.Enabled;
    rows.push_back(row);
  }
  return rows;
}

void TFrmDropMenu::FormPaint() {
  ui::TCanvas& canvas = Canvas();
  const std::vector<TMnuRowPaint> rows = PaintRows();
  for (size_t i = 0; i < rows.size() && i < items_.size(); ++i) {
    const TMnuRowPaint& row = rows[i];
    if (row.Separator) {
      canvas.Pen.Color = row.Fill;
      canvas.MoveTo(row.Rect.Left, row.Rect.Top);
      canvas.LineTo(row.Rect.Right, row.Rect.Top);
      continue;
    }
    canvas.Brush.Color = row.Fill;
    canvas.FillRect(row.Rect);
    const TMnuItem& item = items_[i];
    if (row.ImageIndex >= 0 && item.Images)
      item.Images->Draw(canvas, LeftMargin + 2, row.Rect.Top + (row.Rect.Height() - item.Images->Height) / 2,
                        row.ImageIndex);
    canvas.Font = Font();
    canvas.Font.Color = row.TextColor;
    const std::string caption = StripAccelerator(row.Caption);
    const int textTop = row.Rect.Top + (row.Rect.Height() - canvas.TextHeight(caption)) / 2;
    // A caption is cut off at the shortcut column only when its own row has a shortcut; otherwise
    // it may run to the row's right edge.
    const int captionRight = row.ShortCut.empty() ? row.Rect.Right : shortCutLeft_;
    canvas.TextRect({captionLeft_, row.Rect.Top, captionRight, row.Rect.Bottom}, captionLeft_, textTop, caption);
    if (!row.ShortCut.empty())
      canvas.TextRect({shortCutLeft_, row.Rect.Top, row.Rect.Right, row.Rect.Bottom}, shortCutLeft_, textTop,
                      row.ShortCut);
  }
}

}  // namespace coreui
