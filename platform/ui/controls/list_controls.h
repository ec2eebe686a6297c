#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/items.h"
#include "platform/ui/controls/std_controls.h"

namespace ui {

class TImageList;

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Combo box: an edit with a list (csDropDown) or a list only (csDropDownList). Choosing an item fires
// OnClick, then OnSelect (or OnChange when no OnSelect is set), as the toolkit does; setting ItemIndex or
// Text by code fires nothing; typing into an editable combo fires OnChange per character.
class TComboBox : public TCustomEdit {
 public:
  explicit TComboBox(TComponent* owner = nullptr);
  TItems& Items() { return items_; }
  const TItems& Items() const { return items_; }
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  void SetText(const std::string& text) override;  // a list-only combo selects the matching item
  int DropDownCount = 8;
  // Font names as items: the dropped list draws each in the font it names, the closed box in its own font.
  bool ItemsInTheirFonts = false;
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool v) { items_.SetSorted(v); }
  bool DroppedDown() const { return droppedDown_; }
  void* SelectedObject() const { return itemIndex_ >= 0 ? items_.Objects(itemIndex_) : nullptr; }

  TNotifyEvent OnSelect, OnDropDown, OnCloseUp;

  void UserSelect(int index);
  void UserSelectText(const std::string& itemText);  // the item with this text (no regard to case)
  void UserDropDown();
  void UserCloseUp();
  bool WantsKey(int key, TShiftState shift) const override { return key == vk::Up || key == vk::Down || TCustomEdit::WantsKey(key, shift); }

 protected:
  void KeyPress(char32_t& key) override;
  void KeyDown(int& key, TShiftState shift) override;
  virtual void Select();
  void Change() override;

 private:
  void ItemsChanged();
  TItems items_;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int itemIndex_ = -1;
  bool droppedDown_ = false;
  bool syncing_ = false;
};

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner = nullptr);
  TItems& Items() { return items_; }
  const TItems& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);  // by code: no OnClick
  bool MultiSelect = false;
  bool Selected(int index) const { return items_.At(index).selected; }
  void SetSelected(int index, bool v);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool v) { items_.SetSorted(v); }
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int v);
  int ItemHeight = 16;
  // Pictures beside the items: item i shows Images' picture ItemImageIndex(i), none for -1.
  TImageList* Images = nullptr;
  std::function<int(int item)> OnGetImageIndex;
  int ItemImageIndex(int item) const { return OnGetImageIndex && EventsLive() ? OnGetImageIndex(item) : -1; }

  // A click on an item: selects it (Ctrl toggles, Shift extends with MultiSelect) and fires OnClick.
  void UserSelect(int index, TShiftState shift = 0);
  void UserDblClickItem(int index);
  void UserScroll(int topIndex);
  bool WantsKey(int key, TShiftState shift) const override { return key == vk::Up || key == vk::Down; }

 protected:
  void KeyDown(int& key, TShiftState shift) override;
  TItems items_;

 private:
  int itemIndex_ = -1, anchor_ = -1, topIndex_ = 0;
};

// List box with a check box per item; OnClickCheck after the user changes a check.
class TCheckListBox : public TListBox {
 public:
  using TListBox::TListBox;
  bool Checked(int index) const { return items_.At(index).state == TCheckBoxState::cbChecked; }
  void SetChecked(int index, bool v);
  TCheckBoxState State(int index) const { return items_.At(index).state; }
  void SetState(int index, TCheckBoxState s);
  bool ItemEnabled(int index) const { return items_.At(index).enabled; }
  void SetItemEnabled(int index, bool v);
  bool AllowGrayed = false;
  void CheckAll(TCheckBoxState state);
  TNotifyEvent OnClickCheck;
  void UserToggle(int index);

 protected:
  void KeyPress(char32_t& key) override;
};

// A framed set of radio buttons from a list of captions. Setting ItemIndex fires OnClick, by code too.
class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* owner = nullptr);
  TItems& Items() { return items_; }
  const TItems& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Columns = 1;
  void UserSelect(int index);

 private:
  TItems items_;
  int itemIndex_ = -1;
};

}  // namespace ui
