#pragma once
// An owning list with a fixed number of slots, usually one per value of an enumeration. Each slot is given
// a class (and, for a query, its SQL); the slot's object is made the first time it is asked for and then
// reused, and freed with the manager or when the slot's class changes. Screens keep their pop-ups and
// prepared queries in one by role.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/data/sql/lists.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/ui/model/component.h"

namespace coreui {

// A class reference for a slot: a query class, a component class, or another class (derived from
// core::TObject, the root of the plain objects).
class TSlotClass {
 public:
  enum class TKind { skPlain, skComponent, skQuery };
  TSlotClass(const TSlotClass&) = delete;
  TSlotClass& operator=(const TSlotClass&) = delete;

  const std::string& ClassName() const { return name_; }
  TKind Kind() const { return kind_; }
  bool IsQueryClass() const { return kind_ == TKind::skQuery; }

  std::unique_ptr<core::TObject> NewPlainObject() const { return makePlain_ ? makePlain_() : nullptr; }
  ui::TComponent* NewComponent() const { return makeComponent_ ? makeComponent_() : nullptr; }
  std::unique_ptr<db::TQuery> NewQuery() const { return makeQuery_ ? makeQuery_() : nullptr; }

  template <class T>
  static const TSlotClass& Of() {
    static const TSlotClass ref = Make<T>();
    return ref;
  }

 private:
  TSlotClass() = default;
  template <class T>
  static TSlotClass Make() {
    TSlotClass c;
    c.name_ = ScreenClassName(typeid(T));
    if constexpr (std::is_base_of_v<db::TQuery, T>) {
      c.kind_ = TKind::skQuery;
      c.makeQuery_ = []() -> std::unique_ptr<db::TQuery> { return std::make_unique<T>(); };
    } else if constexpr (std::is_base_of_v<ui::TComponent, T>) {
      c.kind_ = TKind::skComponent;
      c.makeComponent_ = []() -> ui::TComponent* { return ui::Create<T>(nullptr); };
    } else {
      static_assert(std::is_base_of_v<core::TObject, T>, "a plain slot class derives from core::TObject");
      c.kind_ = TKind::skPlain;
      c.makePlain_ = []() -> std::unique_ptr<core::TObject> { return std::make_unique<T>(); };
    }
    return c;
  }
  TSlotClass(TSlotClass&&) = default;

  std::string name_;
  TKind kind_ = TKind::skPlain;
  std::unique_ptr<core::TObject> (*makePlain_)() = nullptr;
  ui::TComponent* (*makeComponent_)() = nullptr;
  std::unique_ptr<db::TQuery> (*makeQuery_)() = nullptr;
};

template <class T>
const TSlotClass& SlotClassOf() {
  return TSlotClass::Of<T>();
}

// One slot's object: exactly one of the three is set.
struct TSlotObject {
  std::unique_ptr<core::TObject> Plain;
  ui::TOwned<ui::TComponent> Component;
  std::unique_ptr<db::TQuery> Query;
  bool Empty() const { return !Plain && !Component && !Query; }
  template <class T>
  T* As() const {
    if (Query) return dynamic_cast<T*>(Query.get());
    if (Component) return dynamic_cast<T*>(Component.get());
    if (Plain) return dynamic_cast<T*>(Plain.get());
    return nullptr;
  }
};

class TObjectMgr {
 public:
  explicit TObjectMgr(int slotCount);
  // One slot per value of the enumeration, up to its highest value.
  template <class E>
    requires std::is_enum_v<E>
  explicit TObjectMgr(E highest) : TObjectMgr(static_cast<int>(highest) + 1) {}
  virtual ~TObjectMgr();
  TObjectMgr(const TObjectMgr&) = delete;
  TObjectMgr& operator=(const TObjectMgr&) = delete;

  std::string ClassName() const { return ScreenClassName(typeid(*this)); }
  int SlotCount() const { return slotCount_; }
  std::string DatabaseName = "JOBDATA2";

  void SetSlotClass(int slot, const TSlotClass* slotClass);
  const TSlotClass* SlotClass(int slot) const;
  template <class Q = db::TQuery>
  void DefineQuery(int slot, const std::string& sql) {
    static_assert(std::is_base_of_v<db::TQuery, Q>, "DefineQuery takes a query class");
    SetSlotClass(slot, &SlotClassOf<Q>());
    SetSlotSql(slot, sql);
  }
  void SetSlotSql(int slot, const std::string& sql);
  std::string SlotSql(int slot) const;

  // The slot's object, made on first use; none when the slot has no class or the object is not a T.
  template <class T>
  T* GetObject(int slot) {
    return EnsureObject(slot).As<T>();
  }
  template <class T, class E>
    requires std::is_enum_v<E>
  T* GetObject(E slot) {
    return GetObject<T>(static_cast<int>(slot));
  }
  db::TQuery& GetQuery(int slot);
  // The slot's object when it exists; nothing is made.
  template <class T>
  T* PeekObject(int slot) const {
    CheckSlot(slot);
    return static_cast<size_t>(slot) < objects_.size() ? objects_[static_cast<size_t>(slot)].As<T>() : nullptr;
  }
  db::TQuery* PeekQuery(int slot) const;
  bool HasObject(int slot) const;
  int Count() const { return static_cast<int>(objects_.size()); }

 protected:
  virtual std::unique_ptr<core::TObject> CreatePlainObject(int slot, const TSlotClass& slotClass);
  virtual ui::TComponent* CreateComponent(int slot, const TSlotClass& slotClass);
  virtual std::unique_ptr<db::TQuery> CreateSlotQuery(int slot, const TSlotClass& slotClass);
  virtual TSlotObject CreateSlotObject(int slot);

 private:
  void CheckSlot(int slot) const;
  void CheckQuerySlot(int slot) const;
  TSlotObject& EnsureObject(int slot);
  void PrepareQuery(db::TQuery& query, int slot) const;

  uint16_t slotCount_;
  std::vector<const TSlotClass*> slotClasses_;
  std::vector<std::string> slotSql_;
  std::vector<TSlotObject> objects_;
};

}  // namespace coreui
