/*
 * Builds and takes down the tree of owned components and carries the messages between them. An
 * owner holds its components in a list and frees them in its own destructor, and each one unlinks
 * itself from that list as it dies. News travels two ways: Changed calls the subscribed observers,
 * while Notification tells the owner and the components paired through FreeNotification.
 * Destruction normally starts in Free, which announces the end before the object is deleted, and
 * the notified_ flag keeps that announcement to one time.
 */
#include "platform/ui/model/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/base/strings.h"

namespace ui {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // A plain delete arrives here without BeforeDestruction; after Free the announcement is already
  // made and this is skipped.
  if (!notified_) NotifyDestroying();
  destroying_ = true;
  // Owned components go first, last created first; each one removes itself from the list.
  while (!components_.empty()) components_.back()->Free();
  if (owner_) owner_->RemoveComponent(this);
}

std::weak_ptr<void> TComponent::Lifetime() const {
  // The token is a member, so it expires after the destructor's body, when the owned components
  // are already gone.
  if (!lifetime_) lifetime_ = std::make_shared<char>();
  return lifetime_;
}

void TComponent::Free() {
  if (!destroying_) BeforeDestruction();
  delete this;
}

void TComponent::BeforeDestruction() {
  // Set before the announcement, so that EventsLive is already false for whoever is told.
  destroying_ = true;
  NotifyDestroying();
}

bool TComponent::EventsLive() const {
  for (const TComponent* c = this; c; c = c->owner_)
    if (c->destroying_) return false;
  return true;
}

void TComponent::NotifyDestroying() {
  if (notified_) return;
  notified_ = true;
  Changed(TProp::Destroying);
  // Moved out first: RemoveFreeNotification erases from both sides' lists and would otherwise
  // change the one being walked.
  auto notifies = std::move(freeNotifies_);
  for (TComponent* other : notifies) {
    other->RemoveFreeNotification(this);
    other->Notification(this, TOperation::opRemove);
  }
  // An owner that is itself being destroyed is not told about each component it frees.
  if (owner_ && !owner_->destroying_) owner_->Notification(this, TOperation::opRemove);
}

std::string TComponent::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler returns memory from malloc, hence std::free. "ui::TForm" becomes "TForm"; if
  // demangling fails, the raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void TComponent::SetName(const std::string& name) {
  if (base::SameText(name, name_) && name == name_) return;
  if (!name.empty() && owner_) {
    TComponent* other = owner_->FindComponent(name);
    // Finding itself is allowed, so a change of case alone ("edit1" to "Edit1") goes through.
    if (other && other != this) throw EInvalidOperation("A component named " + name + " already exists");
  }
  name_ = name;
  Changed(TProp::Name);
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto it = std::find(owner_->components_.begin(), owner_->components_.end(), this);
  return static_cast<int>(it - owner_->components_.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // An empty name matches nothing, so several unnamed components can share an owner.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (base::SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->owner_) component->owner_->RemoveComponent(component);
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EInvalidOperation("A component named " + component->name_ + " already exists");
  components_.push_back(component);
  component->owner_ = this;
  // When the constructor calls this, the new component's derived part does not exist yet.
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
}

int TComponent::Subscribe(TChangeHandler handler) {
  int id = nextObserver_++;
  observers_.emplace_back(id, std::move(handler));
  return id;
}

void TComponent::Unsubscribe(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
    freeNotifies_.push_back(other);
    // The mutual call ends on the third step, where the duplicate check above finds the entry.
    other->FreeNotification(this);  // both ways, so a dangling pointer is removed whichever goes first
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  // Both ways, as it was made: the other one would otherwise keep a pointer to this one past its end.
  if (std::erase(freeNotifies_, other) && other) std::erase(other->freeNotifies_, this);
}

void TComponent::Changed(TProp prop, TComponent* child, int index) {
  if (observers_.empty()) return;
  TChange change{prop, child, index};
  // A handler may unsubscribe itself; walk a copy of the ids.
  auto copy = observers_;
  for (auto& [id, handler] : copy)
    if (handler) handler(*this, change);
}

}  // namespace ui
