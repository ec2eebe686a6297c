/*
 * Converts shortcuts between codes and text, and builds menus as trees of TMenuItem under a root
 * item that the menu creates. A child's parent_ and its parent's items_ must agree, so they are
 * changed together in Insert and Remove. A user's click is checked against the whole chain of
 * parents, closes the pop-up menu it came from and then reaches Click, which runs OnClick or the
 * action. A shortcut takes another way to Click, walking down the tree until an item matches.
 */
#include "platform/ui/controls/menus.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace ui {

// The low byte holds the key and the modifiers are flags beside it, so ShortCutToText gets the key
// back with & 0xFF.
TShortCut ShortCut(int key, TShiftState shift) {
  TShortCut s = key & 0xFF;
  if (shift & ssShift) s |= scShift;
  if (shift & ssCtrl) s |= scCtrl;
  if (shift & ssAlt) s |= scAlt;
  return s;
}

// An empty name means the key has no text form: ShortCutToText then returns an empty text, and
// TextToShortCut passes over the key.
static std::string KeyName(int key) {
  if (key >= vk::F1 && key <= vk::F12) return "F" + std::to_string(key - vk::F1 + 1);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  switch (key) {
    case vk::Back: return "BkSp";
    case vk::Tab: return "Tab";
    case vk::Return: return "Enter";
    case vk::Escape: return "Esc";
    case vk::Space: return "Space";
    case vk::Prior: return "PgUp";
    case vk::Next: return "PgDn";
    case vk::End: return "End";
    case vk::Home: return "Home";
    case vk::Left: return "Left";
    case vk::Up: return "Up";
    case vk::Right: return "Right";
    case vk::Down: return "Down";
    case vk::Insert: return "Ins";
    case vk::Delete: return "Del";
    default: return {};
  }
}

std::string ShortCutToText(TShortCut shortCut) {
  std::string name = KeyName(shortCut & 0xFF);
  if (name.empty()) return {};
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
  TShortCut mods = 0;
  std::string rest = text;
  // Modifiers come off in any order: "Ctrl+Shift+F5" leaves "F5", and ShortCutToText writes the
  // result back as "Shift+Ctrl+F5".
  for (;;) {
    if (base::StartsText("Shift+", rest)) { mods |= scShift; rest = rest.substr(6); }
    else if (base::StartsText("Ctrl+", rest)) { mods |= scCtrl; rest = rest.substr(5); }
    else if (base::StartsText("Alt+", rest)) { mods |= scAlt; rest = rest.substr(4); }
    else break;
  }
  // Runs the key codes through KeyName, so a name added there is understood here too. Text that
  // matches none, such as "Ctrl+" alone, gives 0.
  for (int key = 1; key < 256; ++key)
    if (std::string n = KeyName(key); !n.empty() && base::SameText(n, rest)) return mods | key;
  return 0;
}

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner), actionLink_([this](TAction& a) {
        SetCaption(a.Caption());
        SetHint(a.Hint());
        SetEnabled(a.Enabled());
        SetChecked(a.Checked());
        SetVisible(a.Visible());
        SetShortCut(a.ShortCut());
        SetImageIndex(a.ImageIndex());
      }) {}

TMenuItem::~TMenuItem() {
  // Sub-items owned elsewhere are only detached; those this item's owner made go with it (toolkit rule:
  // freeing an item frees its sub-items).
  while (!items_.empty()) items_.back()->Free();
  // Leaving the parent here is what lets its loops end: the destructor and Clear free the last
  // item until items_ is empty, and it is this Remove that shortens items_.
  if (parent_) parent_->Remove(this);
}

void TMenuItem::ItemsChanged(int index) { Changed(TProp::Items, nullptr, index); }

void TMenuItem::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  Changed(TProp::Caption);
}

void TMenuItem::SetHint(const std::string& v) {
  if (v == hint_) return;
  hint_ = v;
  Changed(TProp::Hint);
}

void TMenuItem::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  shortCut_ = v;
  Changed(TProp::ShortCut);
}

void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // The siblings are called with false, so they do not search the group in turn. Their changes are
  // reported before this item's own.
  if (v && radioItem_ && parent_)
    for (TMenuItem* sibling : parent_->items_)
      if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->SetChecked(false);
  Changed(TProp::Checked);
}

void TMenuItem::SetRadioItem(bool v) {
  if (v == radioItem_) return;
  radioItem_ = v;
  Changed(TProp::Kind);
}

void TMenuItem::SetGroupIndex(int v) { groupIndex_ = v; }

void TMenuItem::SetDefault(bool v) {
  if (v == default_) return;
  default_ = v;
  Changed(TProp::Default);
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(TProp::Visible);
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed(TProp::Enabled);
}

void TMenuItem::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  Changed(TProp::ImageIndex);
}

void TMenuItem::SetHighlighted(bool v) {
  if (v == highlighted_) return;
  highlighted_ = v;
  Changed(TProp::State);
}

void TMenuItem::SetAction(TAction* action) {
  actionLink_.SetAction(action);
  Changed(TProp::Action);
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  // An item has one parent at a time; it must be removed from the old one before it goes
  // elsewhere.
  if (item->parent_) throw EInvalidOperation("Menu inserted twice");
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  Changed(TProp::ChildAdded, item, index);
}

// Detaches the item without freeing it, and ignores one that is not a direct child.
void TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) return;
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  Changed(TProp::ChildRemoved, item, index);
}

// Takes the item out but leaves it alive, whereas Clear frees the items.
void TMenuItem::Delete(int index) { Remove(Items(index)); }

void TMenuItem::Clear() {
  while (!items_.empty()) items_.back()->Free();
}

// Drops the & that marks an access key and turns && into a single one: "Save && E&xit" becomes
// "Save & Exit".
static std::string StripAccelerator(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
      continue;
    }
    out += s[i];
  }
  return out;
}

// Searches the direct sub-items, with both captions stripped, so "Open" finds "&Open".
TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (TMenuItem* item : items_)
    if (base::SameText(StripAccelerator(item->caption_), StripAccelerator(caption))) return item;
  return nullptr;
}

TMenuItem* TMenuItem::FindByName(const std::string& name) const {
  for (TMenuItem* item : items_) {
    if (base::SameText(item->Name(), name)) return item;
    // Depth first: everything below one item is searched before its next sibling.
    if (TMenuItem* inner = item->FindByName(name)) return inner;
  }
  return nullptr;
}

TMenuItem* TMenuItem::AddItem(const std::string& caption, TNotifyEvent onClick, const std::string& name,
                              TComponent* owner) {
  // With no owner given, the new item shares this item's owner, not its parent, as owner.
  auto* item = new TMenuItem(owner ? owner : Owner());
  if (!name.empty()) item->SetName(name);
  item->SetCaption(caption);
  item->OnClick = std::move(onClick);
  // Added last, so whoever hears of ChildAdded finds name, caption and handler in place.
  Add(item);
  return item;
}

void TMenuItem::Click() {
  // A radio item ends up checked whatever it was, so clicking it twice does not leave its group
  // without a choice; other items toggle. Whether the item is enabled is for the callers to test.
  if (AutoCheck) SetChecked(!checked_ || radioItem_);
  if (TAction* a = actionLink_.Action()) {
    if (a->AutoCheck) a->SetChecked(!a->Checked());
    // An item whose OnClick was set on top of its action runs the handler, as the toolkit does.
    if (OnClick && EventsLive()) OnClick(this);
    else a->Execute();
    return;
  }
  if (OnClick && EventsLive()) OnClick(this);
}

bool TMenuItem::Reachable() const {
  // A disabled or hidden parent blocks the items below it too, hence the walk up to the root.
  for (const TMenuItem* p = this; p; p = p->parent_)
    if (!p->enabled_ || !p->visible_) return false;
  return true;
}

void TMenuItem::UserHover() {
  Application().RunUserAction(this, [this] {
    if (Reachable() && OnHover && EventsLive()) OnHover(this);
  });
}

void TMenuItem::UserClick() {
  Application().RunUserAction(this, [this] {
    if (!Reachable()) return;
    // Choosing an item closes the pop-up menu it belongs to.
    const TMenuItem* root = this;
    while (root->parent_) root = root->parent_;
    // The root is owned by its menu, so its owner tells whether this is a pop-up. Comparing with
    // Items() rules out a parentless item that merely has the pop-up as owner. Closing comes
    // before Click, so the handler runs with the menu already shut.
    if (auto* popup = dynamic_cast<TPopupMenu*>(root->Owner()); popup && popup->Items() == root) popup->CloseUp();
    Click();
  });
}

bool TMenuItem::IsShortCut(int key, TShiftState shift) {
  // A disabled or hidden item cuts off its whole branch.
  if (!enabled_ || !visible_) return false;
  TShortCut wanted = ui::ShortCut(key, shift);
  auto items = items_;
  for (TMenuItem* item : items) {
    // Fires just for items without sub-items; the shortcut of a submenu itself is passed over and
    // the search goes on inside it. The first match ends the walk.
    if (item->shortCut_ == wanted && item->enabled_ && item->visible_ && item->items_.empty()) {
      item->Click();
      return true;
    }
    if (item->IsShortCut(key, shift)) return true;
  }
  return false;
}

// The menu owns its root item, which UserClick relies on to get from a clicked item to its pop-up.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

void TPopupMenu::Popup(int x, int y) {
  // Runs before the menu counts as open, so a handler can adjust the items first. The shared hook
  // below comes later, with position and open state set but not yet reported.
  if (OnPopup && EventsLive()) OnPopup(this);
  point_ = {x, y};
  open_ = true;
  if (BeforeAnyPopup()) BeforeAnyPopup()(*this);
  Changed(TProp::Popup);
}

// Returned by reference so that a caller can install the hook; one function serves all pop-up
// menus.
std::function<void(TPopupMenu& menu)>& TPopupMenu::BeforeAnyPopup() {
  static std::function<void(TPopupMenu&)> hook;
  return hook;
}

void TPopupMenu::CloseUp() {
  if (!open_) return;
  open_ = false;
  Changed(TProp::Popup);
}

}  // namespace ui
