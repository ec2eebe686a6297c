/*
 * Checks how scripts are cut out of a memo by their START and END markers, and how they work on a
 * report. A script bound to a variable runs while the report prints, reads the pipeline and sets
 * components found by name; Run evaluates a script at once and gives the value of its last
 * expression. Members not registered for scripts raise an error.
 */
#include <gtest/gtest.h>

#include "platform/db/mem_data.h"
#include "platform/eval/eval_error.h"
#include "platform/report/device.h"
#include "platform/report/script_access.h"

using namespace rpt;

namespace {

TEST(ScriptSections, JoinedWithLineBreaksAndEmptyWhenMarkersAreWrong) {
  std::vector<std::string> memo = {"{SCRIPT}", "{ppVariable1START}", "a := 1;", "Result := a + 1;", "{ppVariable1END}",
                                   "{ppVariable2END}", "x", "{ppVariable2START}", "{ppVariable3START}", "y"};
  // The marker lines are left out, and no line break follows the last line.
  EXPECT_EQ(ScriptSection(memo, "ppVariable1"), "a := 1;\nResult := a + 1;");
  EXPECT_EQ(ScriptSection(memo, "ppVariable2"), "");  // END before START
  EXPECT_EQ(ScriptSection(memo, "ppVariable3"), "");  // no END
  EXPECT_EQ(ScriptSection(memo, "ppVariable9"), "");
}

TEST(ScriptAccess, ScriptsReachComponentsThroughSubReportsAndComputeVariables) {
  db::TMemData data;
  data.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  data.CreateDataSet();
  for (double q : {2.0, 3.0}) {
    data.Append();
    data.FieldByName("QTY").SetAsFloat(q);
    data.Post();
  }
  TppDBPipeline pipe("ppLines", &data);
  TppReport r;
  r.AddPipeline(&pipe);
  auto& label = r.HeaderBand().Add<TppLabel>("ppLabel1");
  label.UserName = "Title";
  auto& sub = r.DetailBand().Add<TppSubReport>("ppSub");
  sub.ChildReport().Name = "ppChild";
  sub.ChildReport().SetDataPipeline(&pipe);
  auto& v = sub.ChildReport().DetailBand().Add<TppVariable>("ppVariable1");
  v.UserName = "Doubled";
  v.DataType = static_cast<int>(TppDataType::dtDouble);
  v.mmWidth = 20000;
  TppReportScripting scripting(r);
  // A variable deep in the sub-report computes from the pipeline and sets a label of the main report.
  scripting.BindVariableScript(
      v, "Self.Value := Value + ppLines.FieldValue('QTY') * 2;\nReport.FindUserObject('Title').Caption := 'Sum ' + FloatToStr(Self.Value)");
  struct Collect : TppDevice {
    std::vector<std::string> t;
    std::string DeviceName() const override { return "c"; }
    void ReceivePage(const TppPage& p) override { t = p.Texts(); }
  } out;
  // The main report has no pipeline set, so the sub-report prints once. Its two rows give 0 + 2 *
  // 2 = 4, then 4 + 3 * 2 = 10.
  r.PrintToDevice(out);
  EXPECT_DOUBLE_EQ(v.Value().AsFloat(), 10.0);
  EXPECT_EQ(label.Caption, "Sum 10");
  EXPECT_EQ(scripting.Run("Report.FindUserObject('Doubled').Value"), eval::TValue(10.0));
  // One label is reached by two names here, first its UserName and then its Name.
  EXPECT_EQ(scripting.Run("Title.Visible := False; ppLabel1.Visible"), eval::TValue(false));
  // Only what is registered is reachable.
  EXPECT_THROW(scripting.Run("ppLabel1.Left := 5"), eval::EEvalError);
  EXPECT_THROW(scripting.Run("Report.SaveToFile('/tmp/x')"), eval::EEvalError);
  // A component that is not found gives an empty value, not an error.
  EXPECT_EQ(scripting.Run("Report.FindUserObject('Nobody')"), eval::TValue());
}

}  // namespace
