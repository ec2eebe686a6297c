/*
 * Lets scripts reach host instances through tables of callbacks kept per class. A host fills the
 * registry; a TRegisteredObject then looks up its class and the member name on each access and
 * passes the raw instance pointer to the callback found. False means that the member does not
 * exist, while misuse of an existing one raises an EEvalError without a position.
 */
#include "platform/eval/script_object.h"

#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"

namespace eval {

// Upper-casing both parts makes lookups ignore case: "Label" and "caption" give "LABEL.CAPTION".
std::string TScriptClassRegistry::Key(std::string_view className, std::string_view name) {
  return base::UpperCase(className) + "." + base::UpperCase(name);
}

void TScriptClassRegistry::DefineProperty(const std::string& className, const std::string& name, TGetter getter,
                                          TSetter setter) {
  // Defining the same property again replaces both accessors.
  properties_[Key(className, name)] = TProperty{std::move(getter), std::move(setter)};
}

void TScriptClassRegistry::DefineMethod(const std::string& className, const std::string& name, int argCount,
                                        TMethod method) {
  methods_[Key(className, name)] = TMethodEntry{argCount, std::move(method)};
}

const TScriptClassRegistry::TProperty* TScriptClassRegistry::FindProperty(std::string_view className,
                                                                          std::string_view name) const {
  // Map nodes do not move, so the pointer stays valid while other properties are added.
  auto it = properties_.find(Key(className, name));
  return it == properties_.end() ? nullptr : &it->second;
}

const TScriptClassRegistry::TMethodEntry* TScriptClassRegistry::FindMethod(std::string_view className,
                                                                           std::string_view name) const {
  auto it = methods_.find(Key(className, name));
  return it == methods_.end() ? nullptr : &it->second;
}

TRegisteredObject::TRegisteredObject(const TScriptClassRegistry& registry, std::string className, void* instance)
    : registry_(registry), className_(std::move(className)), instance_(instance) {}

bool TRegisteredObject::GetProperty(std::string_view name, TValue& out) {
  const auto* p = registry_.FindProperty(className_, name);
  // A property without a getter reads as missing, so the interpreter goes on to try a method of
  // that name.
  if (!p || !p->Get) return false;
  out = p->Get(instance_);
  return true;
}

bool TRegisteredObject::SetProperty(std::string_view name, const TValue& value) {
  const auto* p = registry_.FindProperty(className_, name);
  if (!p) return false;
  if (!p->Set) throw EEvalError("Property " + std::string(name) + " of " + className_ + " is read-only");
  p->Set(instance_, value);
  return true;
}

bool TRegisteredObject::CallMethod(std::string_view name, std::span<const TValue> args, TValue& out) {
  const auto* m = registry_.FindMethod(className_, name);
  if (!m) return false;
  // The sign is tested first, because -1 cast to size_t would become a huge count.
  if (m->ArgCount >= 0 && static_cast<size_t>(m->ArgCount) != args.size())
    throw EEvalError("Method " + std::string(name) + " of " + className_ + " takes " +
                     std::to_string(m->ArgCount) + " argument(s), not " + std::to_string(args.size()));
  out = m->Call(instance_, args);
  return true;
}

}  // namespace eval
