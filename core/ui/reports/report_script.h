#pragma once
// The script engine of report templates and the wiring of a template's script sections to its variables.
// A template carries its scripts in a memo holding the line "{SCRIPT}": for a variable named N, the lines
// between "{NSTART}" and "{NEND}". Scripts reach only the report objects the engine was given and, on them,
// only what RegisterReportScriptAccess registers: nothing of files, processes or SQL.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/eval/compile_cache.h"
#include "platform/eval/script_object.h"
#include "platform/eval/value.h"

namespace rpt {
class TppBand;
class TppCustomReport;
class TppReport;
class TppPersistent;
class TppVariable;
}  // namespace rpt

namespace coreui {

class TReportScriptEngine {
 public:
  TReportScriptEngine() = default;
  TReportScriptEngine(const TReportScriptEngine&) = delete;
  TReportScriptEngine& operator=(const TReportScriptEngine&) = delete;

  // The source last run (the debugger shows it).
  const std::string& Source() const { return source_; }
  void ClearSource() { source_.clear(); }

  // Objects scripts reach by their component name; the engine does not own them.
  void AddComponent(rpt::TppPersistent& object);
  void ClearComponents() { components_.clear(); }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  bool HasComponent(std::string_view name) const;

  eval::TScriptClassRegistry& Registry() { return registry_; }
  void ClearRegistry() { registry_ = {}; }
  std::shared_ptr<eval::IScriptObject> ObjectFor(rpt::TppPersistent& object);

  // Runs one script over the objects given; raises eval::EEvalError for a script that fails.
  eval::TValue Run(std::string_view script);

 private:
  std::string source_;
  std::vector<std::pair<std::string, rpt::TppPersistent*>> components_;
  eval::TScriptClassRegistry registry_;
  eval::TCompileCache cache_;
};

// The bands of a report in print order, each group's header and footer around the detail band.
std::vector<rpt::TppBand*> ReportBandsInOrder(rpt::TppCustomReport& report);

// Collects the script sections of the report's template, binds each scripted variable's calculation to
// RunVariableScript and gives the engine of the main data module the report's objects. Always false.
bool PrepareReportScripts(rpt::TppReport& report);
// The calculation of a scripted variable: runs the text at its Tag in ReportScriptTexts.
void RunVariableScript(rpt::TppVariable& variable);
// What scripts may use: Value of variables and database calculations, Caption of labels, FieldValue of
// database texts, and FindUserObject of reports and sub-reports.
void RegisterReportScriptAccess();

}  // namespace coreui
