#pragma once
// Published properties: a class lists its properties by name and kind with a getter and a setter, so that
// objects can be copied and compared property by property without knowing each other's classes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/string_list.h"

namespace base {

class TPersistent;

// The kinds properties are matched by: two properties correspond only when name and kind agree.
enum class TTypeKind : uint8_t {
  tkInteger,
  tkChar,
  tkEnumeration,  // Boolean is an enumeration
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkVariant,
  tkInt64
};

bool IsOrdinalKind(TTypeKind kind);  // integer, character, enumeration, set, wide character

struct TClassInfo;

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  // Class properties: the declared class, read when needed (a class may hold objects of its own class).
  const TClassInfo& (*ClassOf)() = nullptr;
  const TClassInfo* PropClass() const { return ClassOf ? &ClassOf() : nullptr; }
  // Ordinal kinds.
  std::function<int64_t(const TPersistent&)> GetOrd;
  std::function<void(TPersistent&, int64_t)> SetOrd;
  // tkFloat.
  std::function<double(const TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  // tkString.
  std::function<std::string(const TPersistent&)> GetStr;
  std::function<void(TPersistent&, const std::string&)> SetStr;
  // tkClass: the object the property holds (null when none); a settable property takes ownership of a new
  // object, or frees its object when given null. Read-only class properties have no SetObj.
  std::function<TPersistent*(const TPersistent&)> GetObj;
  std::function<void(TPersistent&, std::unique_ptr<TPersistent>)> SetObj;
};

inline TPropInfo MakeProp(const std::string& name, TTypeKind kind, const TClassInfo& (*classOf)() = nullptr) {
  TPropInfo p;
  p.Name = name;
  p.Kind = kind;
  p.ClassOf = classOf;
  return p;
}

struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  std::vector<TPropInfo> OwnProps;
  std::function<std::unique_ptr<TPersistent>()> Create;  // null for classes that cannot be made by name

  // Parent's properties first, then this class's, in declaration order.
  std::vector<const TPropInfo*> Props() const;
  const TPropInfo* FindProp(const std::string& name) const;  // without regard to case
  bool InheritsFrom(const TClassInfo& other) const;
};

// Root of objects with published properties.
class TPersistent {
 public:
  TPersistent() = default;
  virtual ~TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;

  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  std::string ClassName() const { return ClassInfo().Name; }
  bool InheritsFrom(const TClassInfo& info) const { return ClassInfo().InheritsFrom(info); }

  // Copies the source into this object; by default the source's AssignTo does it, and raises
  // EConvertError when it cannot.
  virtual void Assign(const TPersistent& source);

 protected:
  virtual void AssignTo(TPersistent& dest) const;
};

// A string list as an object property.
class TStrings : public TPersistent {
 public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void Assign(const TPersistent& source) override;
  TStringList List;
};

// A block of bytes as an object property.
class TMemoryStream : public TPersistent {
 public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void Assign(const TPersistent& source) override;
  std::string Bytes;
};

// Copies one ordinal, floating-point or string property from source to dest when both have it with the same
// kind; false when they do not or the kind is not one of these.
bool CopySimpleProp(const TPersistent& source, TPersistent& dest, const std::string& name);
// Whether two objects hold equal values of an ordinal, floating-point or string property of that name and
// kind (strings compared exactly); false when either lacks it.
bool SameSimpleProp(const TPersistent& a, const TPersistent& b, const std::string& name);

// Builds a class's property list from members and accessors.
template <class C>
class TPropListBuilder {
 public:
  explicit TPropListBuilder(TClassInfo& info) : info_(info) {}

  template <class T>
  TPropListBuilder& Ord(const std::string& name, TTypeKind kind, T C::*member) {
    TPropInfo p = MakeProp(name, kind);
    p.GetOrd = [member](const TPersistent& o) { return static_cast<int64_t>(static_cast<const C&>(o).*member); };
    p.SetOrd = [member](TPersistent& o, int64_t v) { static_cast<C&>(o).*member = static_cast<T>(v); };
    info_.OwnProps.push_back(std::move(p));
    return *this;
  }
  TPropListBuilder& Bool(const std::string& name, bool C::*member) { return Ord(name, TTypeKind::tkEnumeration, member); }
  TPropListBuilder& Int(const std::string& name, int C::*member) { return Ord(name, TTypeKind::tkInteger, member); }
  TPropListBuilder& OrdFn(const std::string& name, TTypeKind kind, std::function<int64_t(const C&)> get,
                          std::function<void(C&, int64_t)> set) {
    TPropInfo p = MakeProp(name, kind);
    p.GetOrd = [get](const TPersistent& o) { return get(static_cast<const C&>(o)); };
    p.SetOrd = [set](TPersistent& o, int64_t v) { set(static_cast<C&>(o), v); };
    info_.OwnProps.push_back(std::move(p));
    return *this;
  }
  TPropListBuilder& Float(const std::string& name, double C::*member) {
    TPropInfo p = MakeProp(name, TTypeKind::tkFloat);
    p.GetFloat = [member](const TPersistent& o) { return static_cast<const C&>(o).*member; };
    p.SetFloat = [member](TPersistent& o, double v) { static_cast<C&>(o).*member = v; };
    info_.OwnProps.push_back(std::move(p));
    return *this;
  }
  TPropListBuilder& Str(const std::string& name, std::string C::*member) {
    TPropInfo p = MakeProp(name, TTypeKind::tkString);
    p.GetStr = [member](const TPersistent& o) { return static_cast<const C&>(o).*member; };
    p.SetStr = [member](TPersistent& o, const std::string& v) { static_cast<C&>(o).*member = v; };
    info_.OwnProps.push_back(std::move(p));
    return *this;
  }
  TPropListBuilder& StrFn(const std::string& name, std::function<std::string(const C&)> get,
                          std::function<void(C&, const std::string&)> set) {
    TPropInfo p = MakeProp(name, TTypeKind::tkString);
    p.GetStr = [get](const TPersistent& o) { return get(static_cast<const C&>(o)); };
    p.SetStr = [set](TPersistent& o, const std::string& v) { set(static_cast<C&>(o), v); };
    info_.OwnProps.push_back(std::move(p));
    return *this;
  }
  // An owned object held in a unique_ptr member, made and freed by the copy routines.
  template <class T>
  TPropListBuilder& Obj(const std::string& name, std::unique_ptr<T> C::*member) {
    TPropInfo p = MakeProp(name, TTypeKind::tkClass, &T::StaticClassInfo);
    p.GetObj = [member](const TPersistent& o) -> TPersistent* { return (static_cast<const C&>(o).*member).get(); };
    p.SetObj = [member](TPersistent& o, std::unique_ptr<TPersistent> v) {
      T* typed = dynamic_cast<T*>(v.get());
      if (typed) v.release();
      (static_cast<C&>(o).*member).reset(typed);
    };
    info_.OwnProps.push_back(std::move(p));
    return *this;
  }
  // An object the class keeps for its whole life (read-only property).
  TPropListBuilder& ObjFn(const std::string& name, const TClassInfo& (*classOf)(),
                          std::function<TPersistent*(const C&)> get) {
    TPropInfo p = MakeProp(name, TTypeKind::tkClass, classOf);
    p.GetObj = [get](const TPersistent& o) { return get(static_cast<const C&>(o)); };
    info_.OwnProps.push_back(std::move(p));
    return *this;
  }

 private:
  TClassInfo& info_;
};

}  // namespace base
