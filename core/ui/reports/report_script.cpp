#include "core/ui/reports/report_script.h"

#include "core/data/modules/program_state.h"
#include "core/ui/screens/dm_module.h"
#include "platform/base/strings.h"
#include "platform/report/report.h"
#include "platform/report/script_access.h"

namespace coreui {

void TReportScriptEngine::AddComponent(rpt::TppPersistent& object) {
  for (auto& entry : components_)
    if (base::SameText(entry.first, object.Name)) {
      entry.second = &object;
      return;
    }
  components_.emplace_back(object.Name, &object);
}

bool TReportScriptEngine::HasComponent(std::string_view name) const {
  for (const auto& entry : components_)
    if (base::SameText(entry.first, name)) return true;
  return false;
}

std::shared_ptr<eval::IScriptObject> TReportScriptEngine::ObjectFor(rpt::TppPersistent& object) {
  return std::make_shared<eval::TRegisteredObject>(registry_, object.ClassName(), &object);
}

eval::TValue TReportScriptEngine::Run(std::string_view script) {
  source_ = std::string(script);
  eval::TEvalHooks hooks;
  for (auto& [name, object] : components_) hooks.AddObject(name, ObjectFor(*object));
  return cache_.Get(script)->Run(hooks);
}

std::vector<rpt::TppBand*> ReportBandsInOrder(rpt::TppCustomReport& report) {
  std::vector<rpt::TppBand*> bands;
  for (const auto& band : report.Bands()) {
    if (band->BandType() == rpt::TppBandType::btDetail) {
      for (const auto& group : report.Groups()) bands.push_back(&group->HeaderBand());
      bands.push_back(band.get());
      for (auto g = report.Groups().rbegin(); g != report.Groups().rend(); ++g) bands.push_back(&(*g)->FooterBand());
    } else {
      bands.push_back(band.get());
    }
  }
  if (!report.FindBand(rpt::TppBandType::btDetail))
    for (const auto& group : report.Groups()) {
      bands.push_back(&group->HeaderBand());
      bands.push_back(&group->FooterBand());
    }
  return bands;
}

namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (base::SameText(l, line)) return true;
  return false;
}

const rpt::TppMemo* FindScriptMemo(rpt::TppReport& report) {
  for (rpt::TppBand* band : ReportBandsInOrder(report))
    for (const auto& object : band->Components())
      if (auto* memo = dynamic_cast<const rpt::TppMemo*>(object.get()); memo && HasLine(memo->Lines, "{SCRIPT}"))
        return memo;
  return nullptr;
}

// Wires the variables of one report (and of its sub-reports) and registers each of its objects.
void WireReport(rpt::TppCustomReport& report, const rpt::TppMemo& memo, TReportScriptEngine& engine) {
  for (rpt::TppBand* band : ReportBandsInOrder(report)) {
    for (const auto& object : band->Components()) {
      if (auto* variable = dynamic_cast<rpt::TppVariable*>(object.get());
          variable && HasLine(memo.Lines, "{" + variable->Name + "START}")) {
        const std::string text = rpt::ScriptSection(memo.Lines, variable->Name);
        // Exact comparison: texts that differ only in the case of a quoted text are different scripts.
        int index = -1;
        for (int i = 0; i < core::ReportScriptTexts.Count() && index < 0; ++i)
          if (core::ReportScriptTexts[i] == text) index = i;
        if (index < 0) index = core::ReportScriptTexts.Add(text);
        variable->Tag = index;
        variable->SetEventName("OnCalc", "");
        variable->BindEvent("OnCalc", rpt::TppCalcEvent([](rpt::TppVariable& v, base::Variant&) { RunVariableScript(v); }));
      }
      engine.AddComponent(*object);
      if (auto* sub = dynamic_cast<rpt::TppSubReport*>(object.get())) WireReport(sub->ChildReport(), memo, engine);
    }
  }
}

}  // namespace

bool PrepareReportScripts(rpt::TppReport& report) {
  TReportScriptEngine& engine = DmModule().Scripter;
  engine.ClearSource();
  // Objects of a report printed before are gone or about to be: scripts reach this report's only.
  engine.ClearComponents();
  if (const rpt::TppMemo* memo = FindScriptMemo(report)) {
    core::ReportScriptTexts.Clear();
    WireReport(report, *memo, engine);
  }
  engine.AddComponent(report);
  RegisterReportScriptAccess();
  return false;
}

void RunVariableScript(rpt::TppVariable& variable) {
  if (variable.Tag < 0 || variable.Tag >= core::ReportScriptTexts.Count()) return;
  DmModule().Scripter.Run(core::ReportScriptTexts[variable.Tag]);
}

void RegisterReportScriptAccess() {
  TdmModule& dm = DmModule();
  eval::TScriptClassRegistry& r = dm.Scripter.Registry();
  r = {};
  r.DefineProperty("TppVariable", "Value", [&dm](void* p) { return dm.GetppVarValueProc(p); },
                   [&dm](void* p, const eval::TValue& v) { dm.SetppVarValueProc(p, v); });
  r.DefineProperty("TppDBText", "FieldValue", [&dm](void* p) { return dm.GetppDBTextProc(p); });
  r.DefineProperty("TppLabel", "Caption", [&dm](void* p) { return dm.GetppLabelProc(p); },
                   [&dm](void* p, const eval::TValue& v) { dm.SetppLabelProc(p, v); });
  r.DefineProperty("TppDBCalc", "Value", [&dm](void* p) { return dm.GetppDBCalcValueProc(p); },
                   [&dm](void* p, const eval::TValue& v) { dm.SetppDBCalcValueProc(p, v); });
  r.DefineMethod("TppReport", "FindUserObject", 1,
                 [&dm](void* p, std::span<const eval::TValue> args) { return dm.MetGetUserObject(p, args); });
  r.DefineMethod("TppChildReport", "FindUserObject", 1,
                 [&dm](void* p, std::span<const eval::TValue> args) { return dm.MetSubGetUserObject(p, args); });
}

}  // namespace coreui
