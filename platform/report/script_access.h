#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/eval/compile_cache.h"
#include "platform/eval/program.h"
#include "platform/eval/script_object.h"
#include "platform/report/report.h"

namespace rpt {

// Report objects as scripts of a template see them: each component under its component name and its user name,
// the pipelines under theirs, the report as "Report" and the running variable as "Self". What scripts may use:
//   every component: Visible (read, write), Name, UserName (read)
//   texts: Text (read); labels: Caption (read, write); memos: Text (read, write, the lines)
//   variables and database calculations: Value (read, write)
//   database texts: FieldValue (read)
//   pipelines: FieldValue(name), GetFieldValue(name)
//   reports and child reports: FindUserObject(user name), FindComponent(name), PageNo, PageCount
// Nothing else is reachable: the interpreter has no files, processes or SQL.
class TppReportScripting {
 public:
  explicit TppReportScripting(TppReport& report);
  TppReportScripting(const TppReportScripting&) = delete;
  TppReportScripting& operator=(const TppReportScripting&) = delete;

  const eval::TScriptClassRegistry& Registry() const { return registry_; }
  std::shared_ptr<eval::IScriptObject> ObjectFor(TppPersistent& object);
  void FillHooks(eval::TEvalHooks& hooks, TppComponent* self = nullptr);
  eval::TValue Run(std::string_view source, TppComponent* self = nullptr);

  // Makes a variable calculate by a script: the script sees the variable as Self (and its value as Value); what it
  // leaves in Self.Value, or the value of its last expression, is the variable's new value.
  void BindVariableScript(TppVariable& variable, std::string scriptText);

 private:
  void Define();
  TppReport& report_;
  eval::TScriptClassRegistry registry_;
  eval::TCompileCache cache_;
};

// A variable's section of a script memo: the lines between "{" + name + "START}" and "{" + name + "END}", joined
// with line breaks (so that statements on separate lines stay separate). Empty when either marker is missing or
// END comes before START.
std::string ScriptSection(const std::vector<std::string>& memoLines, const std::string& variableName);

}  // namespace rpt
