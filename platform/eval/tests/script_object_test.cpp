/*
 * Runs scripts against a fake report whose parts are reachable only through properties and methods
 * registered by class name. The fixture fills the registry, wraps its own plain structs as script
 * objects, and offers them to scripts both by name and through FindUserObject. Scripts then read
 * and write the structs directly, so a test checks the struct after a run. Anything not registered
 * must give an error that names the class and member.
 */
#include "platform/eval/script_object.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"
#include "platform/eval/program.h"
#include "platform/eval/tests/value_printer.h"

namespace eval {
namespace {

// A stand-in for a report's components, the way a report host would expose them.
struct TFakeVariable {
  TValue Value;
};
struct TFakeLabel {
  std::string Caption;
};
struct TFakeDBText {
  TValue Field;
};
struct TFakeReport {
  std::map<std::string, std::shared_ptr<IScriptObject>> Objects;  // by user name, upper case
};

class ReportScript : public testing::Test {
 protected:
  void SetUp() override {
    // The accessors get an untyped pointer, so the struct they cast to must be the one passed to
    // TRegisteredObject under the same class name.
    registry.DefineProperty(
        "TRptVariable", "Value", [](void* p) { return static_cast<TFakeVariable*>(p)->Value; },
        [](void* p, const TValue& v) { static_cast<TFakeVariable*>(p)->Value = v; });
    registry.DefineProperty(
        "TRptLabel", "Caption", [](void* p) { return TValue(static_cast<TFakeLabel*>(p)->Caption); },
        [](void* p, const TValue& v) { static_cast<TFakeLabel*>(p)->Caption = v.ToText(); });
    // Registered without a setter, which makes the property read-only for scripts.
    registry.DefineProperty("TRptDBText", "FieldValue", [](void* p) { return static_cast<TFakeDBText*>(p)->Field; });
    // The 1 is the number of arguments; a call with another count is refused, so args[0] exists
    // here.
    registry.DefineMethod("TRptReport", "FindUserObject", 1, [](void* p, std::span<const TValue> args) {
      auto& objects = static_cast<TFakeReport*>(p)->Objects;
      auto it = objects.find(base::UpperCase(args[0].String()));
      // An unknown name gives an empty value and no error; the script fails only when it tries to
      // use that value as an object.
      return it == objects.end() ? TValue() : TValue(it->second);
    });
    // The objects point at fixture members, which must outlive every script run.
    auto var = std::make_shared<TRegisteredObject>(registry, "TRptVariable", &variable);
    auto label = std::make_shared<TRegisteredObject>(registry, "TRptLabel", &label1);
    auto text = std::make_shared<TRegisteredObject>(registry, "TRptDBText", &dbText);
    report.Objects = {{"VARIABLE1", var}, {"LABEL1", label}, {"DBTEXT1", text}};
    hooks.AddObject("Variable1", var);
    hooks.AddObject("Label1", label);
    hooks.AddObject("DBText1", text);
    hooks.AddObject("Report", std::make_shared<TRegisteredObject>(registry, "TRptReport", &report));
  }

  std::string ErrorOf(const char* source) {
    try {
      TProgram(source).Run(hooks);
    } catch (const EEvalError& e) {
      return e.what();
    }
    return "(no error)";
  }

  // Declared first and so destroyed last, after the report and hooks have let go of the objects
  // made with it.
  TScriptClassRegistry registry;
  TFakeVariable variable;
  TFakeLabel label1;
  TFakeDBText dbText{TValue(21.5)};
  TFakeReport report;
  TEvalHooks hooks;
};

TEST_F(ReportScript, ReadsAndWritesRegisteredProperties) {
  TProgram script(
      "variable1.value := DBText1.FieldValue * 2;\n"
      "Label1.Caption := 'Total ' + FloatToStr(Variable1.Value)");
  script.Run(hooks);
  EXPECT_EQ(variable.Value, TValue(43));
  EXPECT_EQ(label1.Caption, "Total 43");
  dbText.Field = TValue(1.25);  // the same compiled script on the next record
  script.Run(hooks);
  EXPECT_EQ(label1.Caption, "Total 2.5");
}

TEST_F(ReportScript, FindUserObjectReturnsAnObjectToUse) {
  TProgram("Report.FindUserObject('Label1').Caption := 'found'").Run(hooks);
  EXPECT_EQ(label1.Caption, "found");
  // The lookup ignores case and returns the object also registered as Label1, so the two compare
  // equal.
  EXPECT_EQ(TProgram("o := Report.FindUserObject('label1'); o = Label1").Run(hooks), TValue(true));
  EXPECT_EQ(ErrorOf("Report.FindUserObject('Nothing').Caption := 'x'"),
            "Cannot reach Caption of a value that is not an object at 1:8");
}

TEST_F(ReportScript, NullFieldReadsAsZeroInArithmetic) {
  dbText.Field = TValue();
  TProgram("Variable1.Value := DBText1.FieldValue + 1").Run(hooks);
  EXPECT_EQ(variable.Value, TValue(1));
}

TEST_F(ReportScript, RefusesWhatWasNotRegistered) {
  EXPECT_EQ(ErrorOf("DBText1.FieldValue := 3"), "Property FieldValue of TRptDBText is read-only at 1:1");
  EXPECT_EQ(ErrorOf("Label1.Visible := False"), "TRptLabel has no property Visible at 1:1");
  // A failed read points at the member, here character 13, while the failed writes above point at
  // the start of the statement.
  EXPECT_EQ(ErrorOf("x := Label1.Font"), "TRptLabel has no property Font at 1:13");
  EXPECT_EQ(ErrorOf("Report.Print()"), "TRptReport has no method Print at 1:8");
  EXPECT_EQ(ErrorOf("Report.FindUserObject('a', 'b')"),
            "Method FindUserObject of TRptReport takes 1 argument(s), not 2 at 1:8");
  // This name was not added to the hooks, so it fails as a word before any property is looked up.
  EXPECT_EQ(ErrorOf("Label2.Caption := 'x'"), "Unknown identifier Label2 at 1:1");
}

}  // namespace
}  // namespace eval
