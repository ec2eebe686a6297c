#pragma once
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/eval/value.h"

namespace eval {

// An object of the host that a script may reach: `Label1.Caption := 'x'`, `Report.FindUserObject('Var1')`.
// The interpreter knows only these three calls; what the names mean belongs to the host. Names arrive as the
// script wrote them; implementations compare them without regard to case.
class IScriptObject {
 public:
  virtual ~IScriptObject() = default;
  virtual std::string ScriptClassName() const = 0;  // used in error messages
  // Each returns false when the object has no such property or method; the interpreter then reports it.
  virtual bool GetProperty(std::string_view name, TValue& out) = 0;
  virtual bool SetProperty(std::string_view name, const TValue& value) = 0;
  virtual bool CallMethod(std::string_view name, std::span<const TValue> args, TValue& out) = 0;
};

// Properties and methods registered per class name, so that a host gives scripts access to its classes once
// (a variable's Value, a label's Caption) instead of writing an IScriptObject per class.
class TScriptClassRegistry {
 public:
  using TGetter = std::function<TValue(void* instance)>;
  using TSetter = std::function<void(void* instance, const TValue& value)>;
  using TMethod = std::function<TValue(void* instance, std::span<const TValue> args)>;

  // An empty setter makes the property read-only; assigning it is then an error.
  void DefineProperty(const std::string& className, const std::string& name, TGetter getter, TSetter setter = {});
  // argCount -1 accepts any number of arguments.
  void DefineMethod(const std::string& className, const std::string& name, int argCount, TMethod method);

  struct TProperty {
    TGetter Get;
    TSetter Set;
  };
  struct TMethodEntry {
    int ArgCount = -1;
    TMethod Call;
  };
  const TProperty* FindProperty(std::string_view className, std::string_view name) const;
  const TMethodEntry* FindMethod(std::string_view className, std::string_view name) const;

 private:
  static std::string Key(std::string_view className, std::string_view name);
  std::map<std::string, TProperty> properties_;
  std::map<std::string, TMethodEntry> methods_;
};

// A host instance seen through a registry: the registry must outlive it, the instance must outlive its use.
class TRegisteredObject : public IScriptObject {
 public:
  TRegisteredObject(const TScriptClassRegistry& registry, std::string className, void* instance);

  std::string ScriptClassName() const override { return className_; }
  bool GetProperty(std::string_view name, TValue& out) override;
  bool SetProperty(std::string_view name, const TValue& value) override;  // raises EEvalError when read-only
  bool CallMethod(std::string_view name, std::span<const TValue> args, TValue& out) override;
  void* Instance() const { return instance_; }

 private:
  const TScriptClassRegistry& registry_;
  std::string className_;
  void* instance_;
};

}  // namespace eval
