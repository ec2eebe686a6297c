/*
 * Tests the calculation scripts a report carries in a memo. Preparing the report cuts the memo
 * into sections by variable name, stores their texts in a shared list and notes the list index in
 * each variable's Tag. It also registers the report's components with the shared script engine,
 * and the scripts then run through OnCalc while the report prints. The engine and the text list
 * outlive a single report, so preparing the next one has to replace what the last one left.
 */
#include "core/ui/reports/report_script.h"

#include <gtest/gtest.h>

#include "core/data/modules/program_state.h"
#include "core/ui/screens/dm_module.h"
#include "platform/db/mem_data.h"
#include "platform/eval/eval_error.h"
#include "platform/report/device.h"
#include "platform/report/report.h"

using namespace coreui;

namespace {

// The tests print just to have the variables calculated; the pages themselves are thrown away.
struct TDiscard : rpt::TppDevice {
  std::string DeviceName() const override { return "Discard"; }
  void ReceivePage(const rpt::TppPage&) override {}
};

// Three order lines, a data text over their quantity and a memo holding the scripts.
class ReportScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    data.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
    data.CreateDataSet();
    // The quantities add up to 10, and two of them are above 2; the script results below rest on
    // this.
    for (double q : {2.0, 3.0, 5.0}) {
      data.Append();
      data.FieldByName("QTY").SetAsFloat(q);
      data.Post();
    }
    report.Name = "ppOrder";
    report.AddPipeline(&pipe);
    report.SetDataPipeline(&pipe);
    auto& qty = report.DetailBand().Add<rpt::TppDBText>("ppDBText1");
    qty.DataField = "QTY";
    qty.mmWidth = 20000;
    qty.mmHeight = 5000;
    report.DetailBand().mmHeight = 6000;
    title = &report.HeaderBand().Add<rpt::TppLabel>("ppLabel1");
    title->mmWidth = 40000;
    title->mmHeight = 5000;
    report.HeaderBand().mmHeight = 6000;
    // The variables stand in the detail band, so they are calculated once for each of the three
    // lines.
    for (const char* name : {"ppVariable1", "ppVariable2", "ppVariable3", "ppVariable4"}) {
      auto& v = report.DetailBand().Add<rpt::TppVariable>(name);
      v.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
      v.mmWidth = 20000;
      v.mmHeight = 5000;
    }
    memo = &report.SummaryBand().Add<rpt::TppMemo>("ppMemo1");
    memo->Visible = false;
    memo->mmWidth = memo->mmHeight = 1000;
  }
  // The name must belong to a variable of the main report, since the result of the cast is
  // dereferenced unchecked.
  rpt::TppVariable& Var(const char* name) { return *dynamic_cast<rpt::TppVariable*>(report.FindComponent(name)); }
  void Print() {
    TDiscard out;
    report.PrintToDevice(out);
  }

  // The pipeline reads the data and the report reads the pipeline, so the members are declared in
  // this order.
  db::TMemData data;
  rpt::TppDBPipeline pipe{"ppLines", &data};
  rpt::TppReport report;
  rpt::TppLabel* title = nullptr;
  rpt::TppMemo* memo = nullptr;
};

TEST_F(ReportScripts, SectionsComputeTheirVariablesWhenPrinted) {
  memo->Lines = {"{SCRIPT}",
                 "{ppVariable1START}", "ppVariable1.Value := ppVariable1.Value +", "  ppDBText1.FieldValue;",
                 "{ppVariable1END}",
                 "{ppVariable2START}", "if ppDBText1.FieldValue > 2 then", "  ppVariable2.Value := ppVariable2.Value + 1;",
                 "ppLabel1.Caption := 'Big lines ' + FloatToStr(ppVariable2.Value)", "{ppVariable2END}"};
  PrepareReportScripts(report);
  Print();
  EXPECT_DOUBLE_EQ(Var("ppVariable1").Value().AsFloat(), 10.0);
  EXPECT_DOUBLE_EQ(Var("ppVariable2").Value().AsFloat(), 2.0);
  EXPECT_EQ(title->Caption, "Big lines 2");
  EXPECT_EQ(core::ReportScriptTexts.Count(), 2);
  // Variables without a section keep their own calculation.
  EXPECT_EQ(Var("ppVariable3").Value().AsFloat(), 0.0);
}

TEST_F(ReportScripts, IdenticalSectionsShareOneEntryAndBrokenMarkersGiveEmptyScripts) {
  memo->Lines = {"{script}",  // markers match as lines do, without regard to case
                 "{ppVariable1START}", "ppVariable1.Value := 7", "{ppVariable1END}",
                 "{ppVariable2START}", "ppVariable1.Value := 7", "{ppVariable2END}",
                 "{ppVariable3END}",   "{ppVariable3START}", "ppVariable3.Value := 1",
                 "{ppVariable4START}", "ppVariable4.Value := 7"};
  PrepareReportScripts(report);
  // Equal tags mean that both variables point to the same stored text.
  EXPECT_EQ(Var("ppVariable1").Tag, Var("ppVariable2").Tag);
  EXPECT_EQ(Var("ppVariable3").Tag, Var("ppVariable4").Tag);  // both empty
  EXPECT_NE(Var("ppVariable1").Tag, Var("ppVariable3").Tag);
  // One entry for the shared assignment and one for the empty script.
  EXPECT_EQ(core::ReportScriptTexts.Count(), 2);
  EXPECT_EQ(core::ReportScriptTexts[Var("ppVariable3").Tag], "");
  Print();
  EXPECT_DOUBLE_EQ(Var("ppVariable1").Value().AsFloat(), 7.0);
  // An empty script assigns nothing, so the variable keeps its zero.
  EXPECT_EQ(Var("ppVariable3").Value().AsFloat(), 0.0);
}

TEST_F(ReportScripts, WithoutScriptMemoOnlyTheReportIsRegistered) {
  memo->Lines = {"no scripts here"};
  PrepareReportScripts(report);
  // The single component is the report itself; its labels and texts are not registered.
  EXPECT_EQ(DmModule().Scripter.ComponentCount(), 1);
  EXPECT_TRUE(DmModule().Scripter.HasComponent("ppOrder"));
  EXPECT_FALSE(Var("ppVariable1").Handler("OnCalc"));
}

TEST_F(ReportScripts, ScriptsReachOnlyWhatIsRegistered) {
  auto& sub = report.SummaryBand().Add<rpt::TppSubReport>("ppSubReport1");
  auto& inner = sub.ChildReport().DetailBand().Add<rpt::TppVariable>("ppVariable9");
  // Differs from the component name, so the lookup by user name below cannot succeed through the
  // name.
  inner.UserName = "Inner";
  memo->Lines = {"{SCRIPT}", "{ppVariable9START}", "ppVariable9.Value := 42", "{ppVariable9END}"};
  PrepareReportScripts(report);
  TReportScriptEngine& engine = DmModule().Scripter;
  EXPECT_TRUE(inner.Handler("OnCalc"));  // variables of sub-reports are wired from the main memo
  rpt::TppVariable* innerVar = &inner;
  // Runs the section directly, with no printing involved.
  RunVariableScript(*innerVar);
  EXPECT_DOUBLE_EQ(inner.Value().AsFloat(), 42.0);
  EXPECT_EQ(engine.Run("ppOrder.FindUserObject('Inner').Value"), eval::TValue(42.0));
  // A script of several statements returns the value of its last expression.
  EXPECT_EQ(engine.Run("ppLabel1.Caption := 'x'; ppLabel1.Caption"), eval::TValue("x"));
  const char* refused[] = {
      "ppLabel1.Visible := False",          // not among the registered properties
      "ppMemo1.Text",                       // memos offer nothing
      "ppLines.FieldValue('QTY')",          // pipelines are not reachable
      "ppOrder.SaveToFile('/tmp/x.rtm')",   // nor the report's other methods
      "ppDBText1.FieldValue := 3",          // read only
  };
  for (const char* script : refused) EXPECT_THROW(engine.Run(script), eval::EEvalError) << script;
}

TEST_F(ReportScripts, APreparedReportLeavesNoObjectsOfTheReportBefore) {
  memo->Lines = {"{SCRIPT}"};
  PrepareReportScripts(report);
  EXPECT_TRUE(DmModule().Scripter.HasComponent("ppDBText1"));
  rpt::TppReport other;
  other.Name = "ppOther";
  PrepareReportScripts(other);
  // A component left over from the first report could still be reached by scripts after that
  // report has been destroyed.
  EXPECT_FALSE(DmModule().Scripter.HasComponent("ppDBText1"));
  EXPECT_THROW(DmModule().Scripter.Run("ppDBText1.FieldValue"), eval::EEvalError);
}

}  // namespace
