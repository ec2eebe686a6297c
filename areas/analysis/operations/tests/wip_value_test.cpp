/*
 * Runs the WIP value form against seeded jobs and checks its selection lists, its memory table and
 * its printed report. SetUp posts labour and job-line entries small enough to sum by hand, and the
 * tests compare rows and printed text with those sums. Some tests drive the form directly,
 * choosing in its groups, building the table and printing; others go through ShowWIPValue, which
 * keeps its open form in a shared slot. TearDown empties that slot, so no form carries over into
 * the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "areas/analysis/operations/wip_value.h"
#include "areas/analysis/operations/tests/rendering.h"
#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace analysis;

namespace {

// Make jobs M1 (labour only), M2 (material issues and a receipt, no labour), M3 (receipts above its costs),
// M4 (closed), M5 (new); S1 is a released job of a sales type.
class WIPValue : public analysis_tests::SalesReportTest {
 protected:
  void SetUp() override {
    SalesReportTest::SetUp();
    // The jobs cover the ways in and out of the table. M4 has labour and material but is closed,
    // S1 has labour but a type outside Make Jobs, and M5 has neither an open status nor an entry,
    // so none of these three may turn up in a list or a row. The base set-up runs before this,
    // since the inserts go into what it prepares.
    Exec({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MAKE', 'Make Jobs')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('REWORK', 'Make Jobs')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('M1', 'MAKE', 'RELEASED')",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('M2', 'REWORK', 'FINISHED')",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('M3', 'MAKE', 'RELEASED')",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('M4', 'MAKE', 'CLOSED')",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('M5', 'MAKE', 'NEW')",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('S1', 'SO', 'RELEASED')",
        // M1: two entries, the variable overhead of one null.
        "insert into LABORENTRY (UNIID, JOBNO, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST) values (1, 'M1', 100, 20, 5, 3)",
        "insert into LABORENTRY (UNIID, JOBNO, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST) values (2, 'M1', 50, 0, 5, null)",
        "insert into LABORENTRY (UNIID, JOBNO, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST) values (3, 'M4', 70, 0, 0, 0)",
        "insert into LABORENTRY (UNIID, JOBNO, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST) values (4, 'S1', 70, 0, 0, 0)",
        "insert into LABORENTRY (UNIID, JOBNO, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST) values (5, 'M3', 10, 0, 4, null)",
        // M2: a stock input, a descriptor input and an output.
        "insert into JOBDETL (JOBDETNO, JOBNO, LINETYPE, INOUT) values (21, 'M2', 'Stock', 'Input')",
        "insert into JOBDETL (JOBDETNO, JOBNO, LINETYPE, INOUT) values (22, 'M2', 'Descriptor', 'Input')",
        "insert into JOBDETL (JOBDETNO, JOBNO, LINETYPE, INOUT) values (23, 'M2', 'Stock', 'Output')",
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) values (1, 'M2', 21, 4, 2.5)",
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) values (2, 'M2', 21, 2, 5)",
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) values (3, 'M2', 22, 1, 7)",
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) values (4, 'M2', 23, 1, 12)",
        // M3: material 30, receipts 100.
        "insert into JOBDETL (JOBDETNO, JOBNO, LINETYPE, INOUT) values (31, 'M3', 'Stock', 'Input')",
        "insert into JOBDETL (JOBDETNO, JOBNO, LINETYPE, INOUT) values (32, 'M3', 'Stock', 'Output')",
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) values (5, 'M3', 31, 3, 10)",
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) values (6, 'M3', 32, 2, 50)",
        "insert into JOBDETL (JOBDETNO, JOBNO, LINETYPE, INOUT) values (41, 'M4', 'Stock', 'Input')",
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) values (7, 'M4', 41, 3, 10)",
    });
  }
  // Frees a form that a test left in the slot. The slot is cleared before the delete, so it never
  // points to a freed form, and the delete does nothing when the slot was already null. Pending
  // messages are handled before the base fixture is taken down.
  void TearDown() override {
    TfrmWIPValue* open = WIPValueInstance();
    WIPValueInstance() = nullptr;
    delete open;
    ui::Application().ProcessMessages();
    SalesReportTest::TearDown();
  }
  static std::vector<std::string> Items(ui::TCheckListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Items().Count(); ++i) items.push_back(list.Items()[i]);
    return items;
  }
  // Counts the rows of TEMPDATA whichever session wrote them, so a zero covers both the rows saved
  // while the constructor filled the lists and those of the selections made for a build.
  int TempRows() {
    db::TQuery q("qryCount");
    q.SetDatabase(&Company());
    q.SQL = "select count(*) from TEMPDATA";
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // The table's row of the job as Material, LaborCost, SetupCost, FixedCost, Other, SubTot, Receipt, NetWIP.
  static std::vector<double> RowOf(db::TMemData& t, const std::string& jobNo) {
    std::vector<double> v;
    // A job without a row gives an empty vector, which can't equal the eight expected amounts, so
    // a missing job fails the comparison instead of showing another job's figures.
    if (!t.Locate("JOBNO", base::Variant(jobNo))) return v;
    for (const char* f : {"Material", "LaborCost", "SetupCost", "FixedCost", "Other", "SubTot", "Receipt", "NetWIP"})
      v.push_back(t.FieldByName(f).AsFloat());
    return v;
  }
};

TEST_F(WIPValue, ValuesOpenMakeJobsFromLabourAndLineEntries) {
  auto* form = ui::Create<TfrmWIPValue>(nullptr);
  // The job list offers the open make jobs with costs or labour.
  EXPECT_EQ(Items(*form->JobsGroup->List), (std::vector<std::string>{"M1", "M2", "M3"}));
  EXPECT_EQ(Items(*form->TypeGroup->List), (std::vector<std::string>{"MAKE", "REWORK"}));
  form->BuildWIPTable();
  db::TMemData& t = form->tblWIPValue;
  EXPECT_EQ(Column(t, "JOBNO"), (std::vector<std::string>{"M1", "M2", "M3"}));
  // Labour only: no material; a null variable overhead adds nothing to the fixed one.
  EXPECT_EQ(RowOf(t, "M1"), (std::vector<double>{0, 150, 20, 13, 0, 183, 0, 183}));
  // From the detail query alone: stock input 20, other input 7, receipt 12.
  EXPECT_EQ(RowOf(t, "M2"), (std::vector<double>{20, 0, 0, 0, 7, 27, 12, 15}));
  // Variable overhead null on every entry still keeps the fixed overhead.
  EXPECT_EQ(RowOf(t, "M3"), (std::vector<double>{30, 10, 0, 4, 0, 44, 100, -56}));
  // No TEMPDATA rows stay behind.
  EXPECT_EQ(TempRows(), 0);
  delete form;
}

// Builds twice on one form. Excluding M1 and M2 leaves M3; the second build must hold M2 alone,
// which also shows that the rows of the first build are thrown away.
TEST_F(WIPValue, SomeJobsAndTypesNarrowTheTable) {
  auto* form = ui::Create<TfrmWIPValue>(nullptr);
  form->JobsGroup->SetMode(kModeSome);
  form->JobsGroup->List->SetChecked(0, true);  // M1
  form->JobsGroup->List->SetChecked(1, true);  // M2
  form->JobsGroup->rbExclude->SetChecked(true);
  form->BuildWIPTable();
  EXPECT_EQ(Column(form->tblWIPValue, "JOBNO"), (std::vector<std::string>{"M3"}));
  // The checks on M1 and M2 stay in the list, but under All they no longer count: BuildWIPTable
  // then passes an empty job selection.
  form->JobsGroup->SetMode(kModeAll);
  form->TypeGroup->SetMode(kModeSome);
  form->TypeGroup->List->SetChecked(1, true);  // REWORK
  form->BuildWIPTable();
  EXPECT_EQ(Column(form->tblWIPValue, "JOBNO"), (std::vector<std::string>{"M2"}));
  EXPECT_EQ(TempRows(), 0);
  delete form;
}

// The first half checks that the command leaves no form behind once the messages are handled. The
// second half puts a minimized form into the slot by hand, so the command has to take its early
// return, and an inactive table proves that no build took place. TearDown frees that form.
TEST_F(WIPValue, TheMenuCommandPrintsAtOnceAndASecondOneBringsTheOpenScreenForward) {
  ShowWIPValue();
  // Printed and closed at once.
  ui::Application().ProcessMessages();
  EXPECT_EQ(WIPValueInstance(), nullptr);

  auto* open = ui::Create<TfrmWIPValue>(nullptr);
  WIPValueInstance() = open;
  open->Show();
  open->UserMinimize();
  ShowWIPValue();
  EXPECT_EQ(WIPValueInstance(), open);
  EXPECT_EQ(open->WindowState(), ui::TWindowState::wsNormal);
  EXPECT_EQ(open->tblWIPValue.Active(), false);  // nothing was built again
}

// M3's receipts of 100 exceed its costs of 44, so its net of -56 shows how a negative amount is
// printed, with the minus before the currency sign.
TEST_F(WIPValue, PrintsEveryJobWithTotalsAndANegativeNetWIPWithALeadingMinus) {
  auto* form = ui::Create<TfrmWIPValue>(nullptr);
  form->BuildWIPTable();
  coreui::PrintOwnReport(form->ppWIPValue);
  const auto texts = PrintedTexts(form->ppWIPValue);
  EXPECT_TRUE(Has(texts, "WIP Value"));
  EXPECT_TRUE(Has(texts, "As of " + base::DateToStr(base::Date())));
  EXPECT_TRUE(Has(texts, "(=) Net WIP"));
  EXPECT_TRUE(Has(texts, "-$56.00"));
  EXPECT_TRUE(Has(texts, "Totals"));
  EXPECT_TRUE(Has(texts, "$142.00"));  // 183 + 15 - 56
  EXPECT_TRUE(Has(texts, "Page 1 of 1"));
  delete form;
}

TEST_F(WIPValue, NothingQualifyingWarnsAndPrintsNothing) {
  Exec({"update JOBS set JOBSTATS = 'CLOSED'"});
  // The expected warning is scripted before the command runs, because the dialog comes up inside
  // ShowWIPValue. The form must close on this path too, just as it does after printing.
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "There is nothing to report on - no data meets all the selection criteria.", ui::mrOk);
  ShowWIPValue();
  ui::Application().ProcessMessages();
  EXPECT_EQ(WIPValueInstance(), nullptr);
}

}  // namespace

namespace {

// The text is compared character for character, so its spacing and blank lines count. The totals
// check themselves: 183 + 27 + 44 = 254 of costs, less 0 + 12 + 100 = 112 of receipts, gives the
// 142 of the last column. The marks <now> and <today> take the place of values that change from
// run to run.
const char* const kWIPRendering = R"txt(

                                                 WIP Value                       <now>
   Page 1 of 1                                  As of <today>

   Job No   Material   Labor      Setup     Mfg OH     Other Costs Actual Total (-) Job Receipts (=) Net WIP
   M1       $0.00      $150.00    $20.00    $13.00     $0.00     $183.00     $0.00       $183.00
   M2       $20.00     $0.00      $0.00     $0.00      $7.00     $27.00      $12.00      $15.00

   M3       $30.00     $10.00     $0.00     $4.00      $0.00     $44.00      $100.00     -$56.00
   Totals   $50.00     $160.00    $20.00    $17.00     $7.00     $254.00     $112.00     $142.00
)txt";

TEST_F(WIPValue, TheBuiltInLayoutPrintsAsStored) {
  auto* form = ui::Create<TfrmWIPValue>(nullptr);
  form->BuildWIPTable();
  coreui::PrintOwnReport(form->ppWIPValue);
  EXPECT_EQ(analysis_tests::Rendering(form->ppWIPValue), kWIPRendering);
  delete form;
}

// The template is found by the report's name with the extension rtm in the Reports folder. It
// holds a single label, so the missing Net WIP heading shows that a template replaces the built-in
// layout and isn't merged with it. It also lacks the title and date labels, which the caption code
// has to put up with.
TEST_F(WIPValue, ATemplateBesideTheProgramReplacesTheBuiltInLayout) {
  rpt::TppReport designed;
  designed.Name = "ppWIPValue";
  designed.HeaderBand().Add<rpt::TppLabel>("ppLblOwn").Caption = "Our own WIP layout";
  std::filesystem::create_directories(prog.Path("Reports"));
  designed.SaveToFile(prog.Path("Reports/ppWIPValue.rtm"));
  auto* form = ui::Create<TfrmWIPValue>(nullptr);
  form->BuildWIPTable();
  coreui::PrintOwnReport(form->ppWIPValue);
  const auto texts = PrintedTexts(form->ppWIPValue);
  EXPECT_TRUE(Has(texts, "Our own WIP layout"));
  EXPECT_FALSE(Has(texts, "(=) Net WIP"));
  delete form;
}

}  // namespace
