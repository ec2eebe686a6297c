#pragma once
#include <string>
#include <vector>

#include "platform/ui/model/actions.h"
#include "platform/ui/model/component.h"
#include "platform/ui/model/control.h"

namespace ui {

// One entry of a main or pop-up menu; holds its sub-items. Items are components (owned by the form, or
// by whoever inserts them at run time); freeing an item takes it out of its parent menu.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner = nullptr);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool IsSeparator() const { return caption_ == "-"; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);  // a radio item unchecks the others of its group
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool AutoCheck = false;
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  TAction* Action() const { return actionLink_.Action(); }
  void SetAction(TAction* action);
  // Drawn in the highlight colour, as an owner-drawing handler marks items beside the one under the pointer.
  bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool v);

  TNotifyEvent OnClick;
  // The pointer (or the keyboard's marking) came onto the item while its menu is open.
  TNotifyEvent OnHover;

  // Children.
  TMenuItem* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  int MenuIndex() const;
  int IndexOf(const TMenuItem* item) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);  // takes it out without freeing it
  void Delete(int index);        // takes it out without freeing it
  void Clear();                  // frees every sub-item
  // Caption compared without regard to case and to the accelerator mark '&'.
  TMenuItem* Find(const std::string& caption) const;
  TMenuItem* FindByName(const std::string& name) const;  // searched through all levels
  // A new item owned by `owner` (default: this item's owner) appended here.
  TMenuItem* AddItem(const std::string& caption, TNotifyEvent onClick = {}, const std::string& name = {},
                     TComponent* owner = nullptr);

  // Programmatic click: auto-check, then the action or OnClick.
  void Click();
  void UserClick();  // a person chooses the item (ignored while disabled or hidden)
  void UserHover();  // a person points at the item (ignored while disabled or hidden)

  bool IsShortCut(int key, TShiftState shift);  // clicks the item of this sub-tree with that shortcut

 private:
  void ItemsChanged(int index);
  bool Reachable() const;  // enabled and visible, and so is every menu above it
  std::string caption_, hint_;
  TShortCut shortCut_ = 0;
  bool checked_ = false, radioItem_ = false, default_ = false, visible_ = true, enabled_ = true, highlighted_ = false;
  int groupIndex_ = 0, imageIndex_ = -1;
  TActionLink actionLink_;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

// A menu: the root item holds the top-level entries.
class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner = nullptr);
  TMenuItem* Items() const { return items_; }
  TMenuItem* FindItem(const std::string& name) const { return items_->FindByName(name); }
  bool IsShortCut(int key, TShiftState shift) { return items_->IsShortCut(key, shift); }
  TImageList* Images = nullptr;  // the pictures the items' ImageIndex refers to

 private:
  TMenuItem* items_;  // owned by this menu
};

class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
};

enum class TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
 public:
  using TMenu::TMenu;
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  bool AutoPopup = true;
  TNotifyEvent OnPopup;
  // Shows the menu at a screen point: OnPopup runs first (it may change the items), then the renderer
  // shows it; headless, the menu counts as open until an item is chosen or CloseUp runs.
  void Popup(int x, int y);
  // Runs before any menu shows, whatever owns it: a renderer makes its window for a menu it has not met.
  static std::function<void(TPopupMenu& menu)>& BeforeAnyPopup();
  bool IsOpen() const { return open_; }
  TPoint PopupPoint() const { return point_; }
  void CloseUp();

 private:
  TComponent* popupComponent_ = nullptr;
  bool open_ = false;
  TPoint point_;
};

}  // namespace ui
