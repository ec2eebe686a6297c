#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/exception.h"

namespace ui {

class TComponent;

// Misuse of a control the toolkit itself refuses ("Cannot focus a disabled or invisible window").
class EInvalidOperation : public base::Exception {
 public:
  using base::Exception::Exception;
};

// What changed on a component, for a renderer that mirrors the model. Structural changes carry the child
// (ChildAdded, ChildRemoved) or the position (Items: -1 means the whole list).
enum class TProp : uint16_t {
  Name, Caption, Text, Visible, Enabled, Hint, Bounds, Align, Anchors, TabOrder, Focus, Color, Font, Cursor,
  Checked, State, ItemIndex, Items, Value, ReadOnly, Selection, Position, WindowState, FormStyle, BorderStyle,
  ModalResult, Down, Picture, Pages, ActivePage, TabVisible, Interval, ShortCut, Columns, Rows, FocusedRow,
  FocusedColumn, Sort, Group, Expanded, Nodes, Footer, Filter, Scroll, Panels, Buttons, Kind, Format, Options,
  Menu, Popup, Min, Max, Action, ImageIndex, Default, Bands, Layout, Other, ChildAdded, ChildRemoved, Destroying
};

struct TChange {
  TProp prop = TProp::Other;
  TComponent* child = nullptr;
  int index = -1;
};

using TChangeHandler = std::function<void(TComponent& sender, const TChange& change)>;
using TNotifyEvent = std::function<void(TComponent* sender)>;

enum class TOperation { opInsert, opRemove };

// The root of everything on a form: a name unique among its owner's components, an owner that frees it,
// and observers a renderer attaches to. Free() is the way to destroy one (it runs BeforeDestruction while
// the derived object is still whole); plain delete works too but skips the derived class's handlers.
class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // The class name as screens compare it: the C++ class name without namespaces.
  virtual std::string ClassName() const;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);  // raises on a name already used under the same owner
  int Tag = 0;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  int ComponentIndex() const;
  // Names are compared without regard to case, as the toolkit does.
  TComponent* FindComponent(const std::string& name) const;
  template <class T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  void Free();
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction();
  bool IsDestroying() const { return destroying_; }
  // A handle that expires when this component is destroyed, for work that runs later (user-interface thread).
  std::weak_ptr<void> Lifetime() const;
  // Whether events may still reach their handlers: not once this component or one that frees it (an owner,
  // and for a control a parent too) has begun to be destroyed. Handlers are mostly a form's own functions
  // holding its `this`; a form taking its children down is already partly gone, and so is its code.
  virtual bool EventsLive() const;

  // Observation. Handlers run synchronously after the model changed.
  int Subscribe(TChangeHandler handler);
  void Unsubscribe(int id);
  // `other` is told through Notification when this component goes away.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);
  virtual void Notification(TComponent* component, TOperation operation) {}

  // Public so that helpers (items lists, columns) can report on behalf of their component.
  void Changed(TProp prop, TComponent* child = nullptr, int index = -1);

 private:
  void NotifyDestroying();

  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<std::pair<int, TChangeHandler>> observers_;
  std::vector<TComponent*> freeNotifies_;
  int nextObserver_ = 1;
  bool destroying_ = false;
  bool notified_ = false;
  mutable std::shared_ptr<void> lifetime_;  // made when first asked for
};

// Construct a component and run its AfterConstruction (a form's OnCreate), as the toolkit's constructor does.
template <class T, class... A>
T* Create(A&&... args) {
  T* component = new T(std::forward<A>(args)...);
  component->AfterConstruction();
  return component;
}

struct TComponentDeleter {
  void operator()(TComponent* component) const {
    if (component) component->Free();
  }
};
template <class T>
using TOwned = std::unique_ptr<T, TComponentDeleter>;

}  // namespace ui
