#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/component.h"
#include "platform/ui/model/control.h"

namespace ui {

class TActionList;
class TAction;
class TImageList;

// A client's tie to an action: applies the action's properties to the client now and whenever they
// change, and lets go when the action is freed.
class TActionLink {
 public:
  explicit TActionLink(std::function<void(TAction&)> apply) : apply_(std::move(apply)) {}
  ~TActionLink();
  TActionLink(const TActionLink&) = delete;
  TActionLink& operator=(const TActionLink&) = delete;
  TAction* Action() const { return action_; }
  void SetAction(TAction* action);

 private:
  std::function<void(TAction&)> apply_;
  TAction* action_ = nullptr;
  int subscription_ = 0;
};

// A command shared by menu items and buttons: they show its caption, hint, enabled, checked and visible
// state and run OnExecute when clicked. OnUpdate runs when the application is idle, to refresh the state.
class TAction : public TComponent {
 public:
  explicit TAction(TComponent* owner = nullptr);
  ~TAction() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  std::string Category;
  bool AutoCheck = false;
  int GroupIndex = 0;

  TActionList* ActionList() const { return list_; }
  void SetActionList(TActionList* list);

  TNotifyEvent OnExecute, OnUpdate;
  // Runs OnExecute (or the list's OnExecute) when enabled; answers whether something ran.
  bool Execute();
  void Update();  // OnUpdate

 private:
  std::string caption_, hint_;
  bool enabled_ = true, checked_ = false, visible_ = true;
  TShortCut shortCut_ = 0;
  int imageIndex_ = -1;
  TActionList* list_ = nullptr;
};

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TActionList() override;
  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TAction* Actions(int index) const { return actions_.at(static_cast<size_t>(index)); }
  std::function<void(TAction* action, bool& handled)> OnExecute, OnUpdate;
  TImageList* Images = nullptr;  // the pictures the actions' ImageIndex refers to
  bool IsShortCut(int key, TShiftState shift);
  void UpdateActions();

  // Internal.
  void AddAction(TAction* a) { actions_.push_back(a); }
  void RemoveAction(TAction* a) { std::erase(actions_, a); }

 private:
  std::vector<TAction*> actions_;
};

}  // namespace ui
