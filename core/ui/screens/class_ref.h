#pragma once
// Class references: a value that stands for a class, so that code can be told which class to make, ask
// whether an object is of that class (or a subclass), and answer class-wide questions. The class functions
// of a family are const virtual members that use nothing of an instance; a reference answers them on a
// bare prototype of its class.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "core/ui/screens/vyx_form.h"

namespace coreui {

template <class Base>
class TClassRef {
 public:
  TClassRef(const TClassRef&) = delete;
  TClassRef& operator=(const TClassRef&) = delete;

  const std::string& ClassName() const { return name_; }
  // A bare instance: made by the default constructor, nothing else run.
  std::unique_ptr<Base> NewInstance() const { return make_(); }
  bool IsInstance(const Base& object) const { return isInstance_(object); }
  const Base& Prototype() const { return prototype_(); }
  // This class is `other` or derives from it.
  bool InheritsFrom(const TClassRef& other) const { return other.IsInstance(Prototype()); }

  // One reference per class, made on first use.
  template <class T>
  static const TClassRef& Of() {
    static_assert(std::is_base_of_v<Base, T>, "the class is not of this family");
    static const TClassRef ref(
        ScreenClassName(typeid(T)), []() -> std::unique_ptr<Base> { return std::make_unique<T>(); },
        [](const Base& object) {
          if constexpr (std::is_same_v<T, Base>) return true;
          else return dynamic_cast<const T*>(&object) != nullptr;
        },
        []() -> const Base& {
          static const T prototype;
          return prototype;
        });
    return ref;
  }

 private:
  TClassRef(std::string name, std::unique_ptr<Base> (*make)(), bool (*isInstance)(const Base&),
            const Base& (*prototype)())
      : name_(std::move(name)), make_(make), isInstance_(isInstance), prototype_(prototype) {}

  std::string name_;
  std::unique_ptr<Base> (*make_)();
  bool (*isInstance_)(const Base&);
  const Base& (*prototype_)();
};

}  // namespace coreui
