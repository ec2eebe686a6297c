/*
 * Gives template scripts their view of a report. The constructor fills a registry with accessors
 * for each class; a run then builds a table of names bound to wrapped objects and executes
 * compiled source taken from a cache. Accessors receive the object as an untyped pointer and cast
 * it to the class they were registered under, so the class name and the pointer handed to a
 * wrapper have to agree.
 */
#include "platform/report/script_access.h"

#include "platform/base/strings.h"

namespace rpt {

using eval::TValue;

namespace {

std::string ScriptClassOf(TppPersistent& obj) { return obj.ClassName(); }

}  // namespace

TppReportScripting::TppReportScripting(TppReport& report) : report_(report) { Define(); }

void TppReportScripting::Define() {
  auto& r = registry_;
  for (const std::string& cls : ComponentClassNames()) {
    r.DefineProperty(cls, "Visible", [](void* p) { return TValue(static_cast<TppComponent*>(p)->Visible); },
                     [](void* p, const TValue& v) { static_cast<TppComponent*>(p)->Visible = v.Boolean(); });
    r.DefineProperty(cls, "Name", [](void* p) { return TValue(static_cast<TppComponent*>(p)->Name); });
    r.DefineProperty(cls, "UserName", [](void* p) { return TValue(static_cast<TppComponent*>(p)->UserName); });
    // A temporary instance answers whether the class is a text, since only its name is at hand
    // here. The null check covers a name for which the factory makes nothing.
    if (auto c = CreateComponent(cls); c && c->IsText())
      r.DefineProperty(cls, "Text", [](void* p) { return TValue(static_cast<TppCustomText*>(p)->Text()); });
  }
  r.DefineProperty("TppLabel", "Caption", [](void* p) { return TValue(static_cast<TppLabel*>(p)->Caption); },
                   [](void* p, const TValue& v) { static_cast<TppLabel*>(p)->Caption = v.ToText(); });
  for (const char* cls : {"TppMemo", "TppDBMemo"})
    r.DefineProperty(cls, "Text", [](void* p) { return TValue(static_cast<TppMemo*>(p)->Text()); },
                     [](void* p, const TValue& v) { static_cast<TppMemo*>(p)->Lines = base::SplitString(v.ToText(), "\n"); });
  r.DefineProperty("TppVariable", "Value",
                   [](void* p) { return TValue::FromVariant(static_cast<TppVariable*>(p)->Value()); },
                   [](void* p, const TValue& v) { static_cast<TppVariable*>(p)->SetValue(v.ToVariant()); });
  r.DefineProperty("TppDBCalc", "Value", [](void* p) { return TValue::FromVariant(static_cast<TppDBCalc*>(p)->Value()); },
                   [](void* p, const TValue& v) { static_cast<TppDBCalc*>(p)->SetValue(v.ToVariant()); });
  r.DefineProperty("TppDBText", "FieldValue",
                   [](void* p) { return TValue::FromVariant(static_cast<TppDBText*>(p)->FieldValue()); });
  // One lambda serves both method names below, so the two spellings cannot drift apart.
  auto fieldValue = [](void* p, std::span<const TValue> args) {
    return TValue::FromVariant(static_cast<TppDBPipeline*>(p)->GetFieldValue(args[0].ToText()));
  };
  r.DefineMethod("TppDBPipeline", "FieldValue", 1, fieldValue);
  r.DefineMethod("TppDBPipeline", "GetFieldValue", 1, fieldValue);
  for (const char* cls : {"TppReport", "TppChildReport"}) {
    // The lambda holds this, because a found component has to be wrapped with this object's
    // registry. A copied instance would carry lambdas pointing at the original, so copying must
    // stay deleted. A name that is not found gives an empty value instead of an error.
    r.DefineMethod(cls, "FindUserObject", 1, [this](void* p, std::span<const TValue> args) {
      TppComponent* c = static_cast<TppCustomReport*>(p)->FindUserObject(args[0].ToText());
      return c ? TValue(ObjectFor(*c)) : TValue();
    });
    r.DefineMethod(cls, "FindComponent", 1, [this](void* p, std::span<const TValue> args) {
      TppComponent* c = static_cast<TppCustomReport*>(p)->FindComponent(args[0].ToText());
      return c ? TValue(ObjectFor(*c)) : TValue();
    });
    r.DefineProperty(cls, "PageNo", [](void* p) { return TValue(static_cast<TppCustomReport*>(p)->PageNo()); });
    r.DefineProperty(cls, "PageCount", [](void* p) { return TValue(static_cast<TppCustomReport*>(p)->PageCount()); });
  }
}

std::shared_ptr<eval::IScriptObject> TppReportScripting::ObjectFor(TppPersistent& object) {
  return std::make_shared<eval::TRegisteredObject>(registry_, ScriptClassOf(object), &object);
}

// Old names are cleared first, so the table does not keep wrappers of components that have since
// left the report. Without self there is no "Self" entry.
void TppReportScripting::FillHooks(eval::TEvalHooks& hooks, TppComponent* self) {
  hooks.ClearObjects();
  hooks.AddObject("Report", ObjectFor(report_));
  report_.ForEachComponent([&](TppComponent& c) {
    auto obj = ObjectFor(c);
    hooks.AddObject(c.Name, obj);
    // A user name that differs from the component name only in case, or not at all, would add the
    // same entry twice.
    if (!c.UserName.empty() && !base::SameText(c.UserName, c.Name)) hooks.AddObject(c.UserName, obj);
  });
  for (TppDBPipeline* p : report_.Pipelines()) {
    auto obj = std::make_shared<eval::TRegisteredObject>(registry_, "TppDBPipeline", p);
    hooks.AddObject(p->Name, obj);
    if (!p->UserName.empty()) hooks.AddObject(p->UserName, obj);
  }
  if (self) {
    hooks.AddObject("Self", ObjectFor(*self));
    // Lets a variable's script write plain Value for its own value. For other words the hook
    // returns nullopt, meaning it has no answer for them.
    if (auto* v = dynamic_cast<TppVariable*>(self))
      hooks.OnWord = [v](std::string_view word) -> std::optional<TValue> {
        if (base::SameText(word, "Value")) return TValue::FromVariant(v->Value());
        return std::nullopt;
      };
  }
}

// The hooks are made anew for each run, so a script sees the components and pipelines present at
// that moment, while the compiled program is reused through the cache.
TValue TppReportScripting::Run(std::string_view source, TppComponent* self) {
  eval::TEvalHooks hooks;
  FillHooks(hooks, self);
  return cache_.Get(source)->Run(hooks);
}

void TppReportScripting::BindVariableScript(TppVariable& variable, std::string scriptText) {
  // The event keeps this, so the scripting object must outlive the variable's binding. The
  // incoming value is stored in the variable first, so that the script can read it as Value.
  // Afterwards the variable's own value is taken, then replaced by the script's result unless that
  // is empty or an object: with Self.Value left at 5 and a last expression of 7, the outcome is 7.
  variable.BindEvent("OnCalc", TppCalcEvent([this, text = std::move(scriptText)](TppVariable& v, base::Variant& value) {
    v.SetValue(value);
    TValue result = Run(text, &v);
    value = v.Value();
    if (!result.IsEmpty() && !result.IsObject()) value = result.ToVariant();
  }));
}

std::string ScriptSection(const std::vector<std::string>& lines, const std::string& name) {
  int start = -1, end = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (start < 0 && base::SameText(lines[i], "{" + name + "START}")) start = static_cast<int>(i);
    if (end < 0 && base::SameText(lines[i], "{" + name + "END}")) end = static_cast<int>(i);
  }
  if (start < 0 || end < 0 || end < start) return {};
  std::string out;
  for (int i = start + 1; i < end; ++i) {
    if (i > start + 1) out += '\n';
    out += lines[static_cast<size_t>(i)];
  }
  return out;
}

}  // namespace rpt
