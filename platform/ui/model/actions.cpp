/*
 * Implements shared commands, the lists that group them and the links that keep clients in step
 * with them. A setter stores a new value and announces it through Changed; a link subscribed to
 * the action then applies the action to its client again. Running or refreshing an action asks its
 * list's handler first and the action's own after that. Lists and actions hold plain pointers to
 * each other, so each side detaches when it is destroyed.
 */
#include "platform/ui/model/actions.h"

#include "platform/ui/model/application.h"

namespace ui {

// Unsubscribes, because the subscribed lambda holds a pointer to this link.
TActionLink::~TActionLink() { SetAction(nullptr); }

void TActionLink::SetAction(TAction* action) {
  if (action == action_) return;
  if (action_) action_->Unsubscribe(subscription_);
  action_ = action;
  subscription_ = 0;
  if (!action) return;
  subscription_ = action->Subscribe([this](TComponent&, const TChange& change) {
    if (change.prop == TProp::Destroying) {
      // The action is going away by itself, so the link only forgets it and does not unsubscribe.
      action_ = nullptr;
      subscription_ = 0;
      return;
    }
    if (action_ && apply_) apply_(*action_);
  });
  if (apply_) apply_(*action);
}

TAction::TAction(TComponent* owner) : TComponent(owner) {
  Application().AddAction(this);
  if (auto* list = dynamic_cast<TActionList*>(owner)) SetActionList(list);
}

TAction::~TAction() {
  SetActionList(nullptr);
  Application().RemoveAction(this);
}

void TAction::SetActionList(TActionList* list) {
  if (list == list_) return;
  if (list_) list_->RemoveAction(this);
  list_ = list;
  if (list_) list_->AddAction(this);
}

// The early return for an equal value also stops a client that writes the value back from starting
// an endless round of changes.
#define BRUL_ACTION_SETTER(Setter, member, prop) \
  void TAction::Setter(decltype(member) v) {    \
    if (v == member) return;                    \
    member = v;                                 \
    Changed(TProp::prop);                       \
  }

void TAction::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  Changed(TProp::Caption);
}
void TAction::SetHint(const std::string& v) {
  if (v == hint_) return;
  hint_ = v;
  Changed(TProp::Hint);
}
BRUL_ACTION_SETTER(SetEnabled, enabled_, Enabled)
BRUL_ACTION_SETTER(SetVisible, visible_, Visible)
BRUL_ACTION_SETTER(SetShortCut, shortCut_, ShortCut)
BRUL_ACTION_SETTER(SetImageIndex, imageIndex_, ImageIndex)
#undef BRUL_ACTION_SETTER

void TAction::SetChecked(bool v) {
  if (v == checked_) return;
  // Stored before the others are cleared. They are set to false, which skips the group loop, so
  // the recursion is one level deep.
  checked_ = v;
  // Checking one action of a group unchecks the others of its list.
  if (v && GroupIndex > 0 && list_)
    for (int i = 0; i < list_->ActionCount(); ++i)
      if (TAction* other = list_->Actions(i); other != this && other->GroupIndex == GroupIndex) other->SetChecked(false);
  Changed(TProp::Checked);
}

bool TAction::Execute() {
  // Refreshes first, so the enabled test below uses the current state and not that of the last
  // idle pass.
  Update();
  if (!enabled_) return false;
  if (list_ && list_->OnExecute && list_->EventsLive()) {
    bool handled = false;
    list_->OnExecute(this, handled);
    if (handled) return true;
  }
  if (!OnExecute || !EventsLive()) return false;
  OnExecute(this);
  return true;
}

void TAction::Update() {
  if (list_ && list_->OnUpdate && list_->EventsLive()) {
    bool handled = false;
    list_->OnUpdate(this, handled);
    if (handled) return;
  }
  if (OnUpdate && EventsLive()) OnUpdate(this);
}

TActionList::~TActionList() {
  // Iterates over a copy, since each SetActionList(nullptr) erases the action from actions_.
  for (TAction* a : std::vector<TAction*>(actions_)) a->SetActionList(nullptr);
}

bool TActionList::IsShortCut(int key, TShiftState shift) {
  TShortCut wanted = ui::ShortCut(key, shift);
  for (TAction* a : std::vector<TAction*>(actions_))
    if (a->ShortCut() == wanted && wanted != 0) {
      a->Update();
      if (a->Enabled() && a->Visible()) {
        a->Execute();
        return true;
      }
    }
  return false;
}

void TActionList::UpdateActions() {
  for (TAction* a : std::vector<TAction*>(actions_)) a->Update();
}

}  // namespace ui
