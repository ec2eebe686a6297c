/*
 * Implements the combo box, list box, check list box and radio group on top of TItems. Methods
 * with User in their names run inside Application().RunUserAction and may fire events, and the key
 * handlers end in the same calls; setters used by code mainly store the value and report it with
 * Changed. The controls keep itemIndex_ apart from the items, and a handler on the items' OnChange
 * resets it to -1 when the list has become too short. Between BeginUpdate and EndUpdate that
 * correction waits, so the index can point past the end for that time.
 */
#include "platform/ui/controls/list_controls.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace ui {

// ---- TComboBox

TComboBox::TComboBox(TComponent* owner) : TCustomEdit(owner), items_(this) {
  AutoSelect = true;
  items_.OnChange = [this](int) { ItemsChanged(); };
}

// With item 2 current, cutting the list to two items drops the index to -1; text_ stays as it was.
void TComboBox::ItemsChanged() {
  if (itemIndex_ >= items_.Count()) {
    itemIndex_ = -1;
    Changed(TProp::ItemIndex);
  }
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed(TProp::Kind);
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  // The text is compared as well, so setting the current index again puts back the item's text
  // after it was edited.
  if (index == itemIndex_ && (index < 0 || text_ == items_[index])) return;
  itemIndex_ = index;
  Changed(TProp::ItemIndex);
  // While syncing_ is set, Change() skips its lookup by text; with two items of the same text that
  // lookup would settle on the last one instead of this index.
  syncing_ = true;
  SetTextSilently(index >= 0 ? items_[index] : std::string());
  syncing_ = false;
}

void TComboBox::SetText(const std::string& text) {
  // The first match without regard to case, or -1, which makes a list-only combo drop its
  // selection.
  int index = items_.IndexOf(text);
  if (style_ == TComboBoxStyle::csDropDownList) {
    SetItemIndex(index);
    return;
  }
  // Exact text wins over a match without regard to case.
  for (int i = 0; i < items_.Count(); ++i)
    if (items_[i] == text) index = i;
  // For the items "ab" and "AB", the text "AB" gives 1 and "Ab" gives 0. Text that names no item
  // is kept, with index -1.
  if (index != itemIndex_) {
    itemIndex_ = index;
    Changed(TProp::ItemIndex);
  }
  SetTextSilently(text);
}

void TComboBox::Change() {
  // Typed text selects the item it names, as the edit of a combo does.
  if (!syncing_ && style_ != TComboBoxStyle::csDropDownList) {
    // Stricter than SetText: typing "ab" does not pick "AB". The index is brought up to date
    // before the base class carries on, so whatever runs there reads the new one.
    int index = -1;
    for (int i = 0; i < items_.Count(); ++i)
      if (items_[i] == text_) index = i;
    if (index != itemIndex_) {
      itemIndex_ = index;
      Changed(TProp::ItemIndex);
    }
  }
  TCustomEdit::Change();
}

// Without an OnSelect this calls the base Change directly, so the lookup for typed text does not
// run over the item just chosen.
void TComboBox::Select() {
  if (OnSelect && EventsLive()) OnSelect(this);
  else TCustomEdit::Change();
}

void TComboBox::UserSelect(int index) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || ReadOnly()) return;
    if (index < 0 || index >= items_.Count())
      throw EInvalidOperation("Combo box " + Name() + " has no item " + std::to_string(index));
    FocusForUser();
    // Asked after the focus has moved and before anything is stored, so a refusal leaves index and
    // text untouched.
    if (!CanEditNow()) return;
    // Not compared with the old index, so choosing the current item again still fires Click and
    // Select.
    itemIndex_ = index;
    Changed(TProp::ItemIndex);
    syncing_ = true;
    SetTextSilently(items_[index]);
    syncing_ = false;
    Click();
    Select();
    // The list closes last, so handlers run by Click and Select still find DroppedDown() true.
    if (droppedDown_) {
      droppedDown_ = false;
      Changed(TProp::Popup);
      if (OnCloseUp && EventsLive()) OnCloseUp(this);
    }
  });
}

void TComboBox::UserSelectText(const std::string& itemText) {
  int index = items_.IndexOf(itemText);
  if (index < 0) throw EInvalidOperation("Combo box " + Name() + " has no item '" + itemText + "'");
  UserSelect(index);
}

void TComboBox::UserDropDown() {
  Application().RunUserAction(this, [&] {
    FocusForUser();
    // Fired before the list counts as open, so a handler can fill the items first.
    if (OnDropDown && EventsLive()) OnDropDown(this);
    droppedDown_ = true;
    Changed(TProp::Popup);
  });
}

void TComboBox::UserCloseUp() {
  Application().RunUserAction(this, [&] {
    if (!droppedDown_) return;
    droppedDown_ = false;
    Changed(TProp::Popup);
    if (OnCloseUp && EventsLive()) OnCloseUp(this);
  });
}

void TComboBox::KeyPress(char32_t& key) {
  if (style_ != TComboBoxStyle::csDropDownList) {
    TCustomEdit::KeyPress(key);
    return;
  }
  if (key < 32) return;
  // A list-only combo jumps to the next item that starts with the typed character.
  std::string prefix = Utf8Encode(key);
  int n = items_.Count();
  // The search starts after the current item and wraps round to end on it: with three items and
  // index 1 it tries 2, 0, 1. From -1 it starts at 0. An empty list skips the loop, so there is no
  // division by zero in % n.
  for (int k = 1; k <= n; ++k) {
    int i = (itemIndex_ + k) % n;
    if (base::StartsText(prefix, items_[i])) {
      UserSelect(i);
      return;
    }
  }
}

void TComboBox::KeyDown(int& key, TShiftState shift) {
  if (key == vk::Down || key == vk::Up) {
    // At either end the key does nothing; from -1, Down takes item 0.
    int next = itemIndex_ + (key == vk::Down ? 1 : -1);
    if (next >= 0 && next < items_.Count()) UserSelect(next);
    return;
  }
  if (style_ != TComboBoxStyle::csDropDownList) TCustomEdit::KeyDown(key, shift);
}

// ---- TListBox

TListBox::TListBox(TComponent* owner) : TWinControl(owner), items_(this) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  items_.OnChange = [this](int) {
    if (itemIndex_ >= items_.Count()) {
      itemIndex_ = -1;
      Changed(TProp::ItemIndex);
    }
  };
}

void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  // A single-selection list has its flags rewritten even when the index is unchanged, so that they
  // agree with it. With MultiSelect the item joins the selection and the others keep their flags.
  if (!MultiSelect)
    for (int i = 0; i < items_.Count(); ++i) items_.At(i).selected = i == index;
  else if (index >= 0)
    items_.At(index).selected = true;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  anchor_ = index;
  Changed(TProp::ItemIndex);
}

void TListBox::SetSelected(int index, bool v) {
  items_.At(index).selected = v;
  // SetItemIndex clears the flags of the other items, which keeps the selection single.
  if (!MultiSelect && v) SetItemIndex(index);
  Changed(TProp::Selection, nullptr, index);
}

int TListBox::SelCount() const {
  if (!MultiSelect) return -1;  // the toolkit answers -1 for single-selection lists
  int n = 0;
  for (int i = 0; i < items_.Count(); ++i) n += items_.At(i).selected;
  return n;
}

// itemIndex_ and anchor_ are left alone, so there can be a current item while nothing is selected.
void TListBox::ClearSelection() {
  for (int i = 0; i < items_.Count(); ++i) items_.At(i).selected = false;
  Changed(TProp::Selection);
}

void TListBox::SelectAll() {
  if (!MultiSelect) return;
  for (int i = 0; i < items_.Count(); ++i) items_.At(i).selected = true;
  Changed(TProp::Selection);
}

void TListBox::SetTopIndex(int v) {
  // For an empty list the upper limit would be -1, and std::clamp requires it not to be below the
  // lower one; std::max makes it 0.
  v = std::clamp(v, 0, std::max(0, items_.Count() - 1));
  if (v == topIndex_) return;
  topIndex_ = v;
  Changed(TProp::Scroll);
}

void TListBox::UserSelect(int index, TShiftState shift) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    if (index < 0 || index >= items_.Count())
      throw EInvalidOperation("List box " + Name() + " has no item " + std::to_string(index));
    FocusForUser();
    // Ctrl is tested first, so it wins when Shift is held as well.
    if (MultiSelect && (shift & ssCtrl)) {
      items_.At(index).selected = !items_.At(index).selected;
      itemIndex_ = index;
      anchor_ = index;
    } else if (MultiSelect && (shift & ssShift) && anchor_ >= 0) {
      // anchor_ stays put here, so ranges pivot on it: a click on 2 and then Shift on 5 selects 2
      // to 5, and Shift on 0 after that selects 0 to 2.
      int a = std::min(anchor_, index), b = std::max(anchor_, index);
      for (int i = 0; i < items_.Count(); ++i) items_.At(i).selected = i >= a && i <= b;
      itemIndex_ = index;
    } else {
      for (int i = 0; i < items_.Count(); ++i) items_.At(i).selected = i == index;
      itemIndex_ = index;
      anchor_ = index;
    }
    // Reported before Click, and even for the item already current; an OnClick handler reads the
    // finished selection.
    Changed(TProp::ItemIndex);
    Changed(TProp::Selection);
    Click();
  });
}

void TListBox::UserDblClickItem(int index) {
  Application().RunUserAction(this, [&] {
    UserSelect(index);
    if (OnDblClick && EventsLive()) OnDblClick(this);
  });
}

void TListBox::UserScroll(int topIndex) {
  Application().RunUserAction(this, [&] { SetTopIndex(topIndex); });
}

void TListBox::KeyDown(int& key, TShiftState shift) {
  int next = itemIndex_;
  if (key == vk::Down) next = std::min(items_.Count() - 1, itemIndex_ + 1);
  else if (key == vk::Up) next = std::max(0, itemIndex_ - 1);
  else if (key == vk::Home) next = 0;
  else if (key == vk::End) next = items_.Count() - 1;
  else return;
  // Passing on Shift alone makes Ctrl with an arrow key a plain selection instead of a toggle.
  // When the key does not move the index, no click fires.
  if (next >= 0 && next != itemIndex_) UserSelect(next, shift & ssShift);
}

// ---- TCheckListBox

void TCheckListBox::SetState(int index, TCheckBoxState s) {
  if (items_.At(index).state == s) return;
  items_.At(index).state = s;
  Changed(TProp::Checked, nullptr, index);
}

void TCheckListBox::SetChecked(int index, bool v) {
  SetState(index, v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCheckListBox::SetItemEnabled(int index, bool v) {
  items_.At(index).enabled = v;
  Changed(TProp::Enabled, nullptr, index);
}

// Disabled items keep their state, and SetState reports just the items that really change.
void TCheckListBox::CheckAll(TCheckBoxState state) {
  for (int i = 0; i < items_.Count(); ++i)
    if (items_.At(i).enabled) SetState(i, state);
}

void TCheckListBox::UserToggle(int index) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || !items_.At(index).enabled) return;
    FocusForUser();
    // SetItemIndex instead of UserSelect, so toggling a check moves the current item without an
    // OnClick.
    if (ItemIndex() != index) SetItemIndex(index);
    TCheckBoxState s = items_.At(index).state;
    // With AllowGrayed the order is unchecked, checked, grayed, unchecked. Without it a checked
    // item goes straight back to unchecked, and so does one that code had set to grayed.
    TCheckBoxState next = s == TCheckBoxState::cbUnchecked ? TCheckBoxState::cbChecked
                          : s == TCheckBoxState::cbChecked && AllowGrayed ? TCheckBoxState::cbGrayed
                                                                          : TCheckBoxState::cbUnchecked;
    SetState(index, next);
    if (OnClickCheck && EventsLive()) OnClickCheck(this);
  });
}

void TCheckListBox::KeyPress(char32_t& key) {
  if (key == ' ' && ItemIndex() >= 0) UserToggle(ItemIndex());
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner), items_(this) {
  SetBounds(0, 0, 185, 105);
  // Stores -1 directly, so losing the chosen button is reported without a Click.
  items_.OnChange = [this](int) {
    if (itemIndex_ >= items_.Count()) {
      itemIndex_ = -1;
      Changed(TProp::ItemIndex);
    }
  };
}

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(TProp::ItemIndex);
  // Clearing to -1 is silent, and setting the current index again has returned above, so Click
  // here means a newly chosen button.
  if (index >= 0) Click();
}

void TRadioGroup::UserSelect(int index) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    FocusForUser();
    SetItemIndex(index);
  });
}

}  // namespace ui
