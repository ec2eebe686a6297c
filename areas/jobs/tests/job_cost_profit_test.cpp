/*
 * Checks the job cost and profit report at three levels: the plain figure functions, the datasets
 * that OpenReportData fills, and the text of the printed PDF. The fixture sets up one make job and
 * one service job and redirects printing to a file, so BitBtn1Click runs the whole path from
 * selection to page. Modal forms and message boxes are answered by scripts that have to be in
 * place before the click that opens them.
 */
#include "areas/jobs/reports/job_cost_profit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "areas/jobs/job_commands.h"
#include "areas/jobs/tests/job_commands_cleanup.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

using namespace jobs;

namespace {

TEST(JobCostFigures, VariancePercentsAreCutTowardZeroNotRounded) {
  struct Case {
    double variance, estimate, percent;
  };
  // The result keeps two decimals and drops the rest: 1 of 3 is 33.33 and -12.34567 of 100 is
  // -12.34. 29 of 100 guards the cut itself, since 0.29 * 100 is slightly below 29 in binary and
  // would otherwise end as 28.99. Without an estimate a real variance counts as 100 percent, and a
  // variance as tiny as 0.0000005 counts as none.
  for (const Case& c : {Case{12.34567, 100, 12.34}, {-12.34567, 100, -12.34}, {29, 100, 29}, {-29, 100, -29},
                        {5, 0, 100}, {0.0000005, 0, 0}, {-0.0000005, 10, 0}, {1, 3, 33.33}})
    EXPECT_DOUBLE_EQ(VariancePercent(c.variance, c.estimate), c.percent) << c.variance << "/" << c.estimate;
}

TEST(JobCostFigures, MarkupAndMarginWithoutPriceOrCost) {
  // The arguments are the margin switch, price, cost and profit. No price gives 0 in either mode,
  // and a price without cost gives a markup of 100.
  EXPECT_EQ(ProfitPercent(false, 0, 50, -50), 0);
  EXPECT_EQ(ProfitPercent(true, 0.004, 50, -50), 0);  // a price that rounds to 0 counts as none
  EXPECT_EQ(ProfitPercent(false, 100, 0, 100), 100);
  EXPECT_DOUBLE_EQ(ProfitPercent(false, 150, 100, 50), 50);   // markup: profit on cost
  EXPECT_DOUBLE_EQ(ProfitPercent(true, 150, 100, 50), 33.33);  // margin: profit on price
  EXPECT_DOUBLE_EQ(FixedNetPrice(1000, 10, 2), 900);
  // 99.99 less 12.5 percent is 87.49125, rounded to the two decimals asked for.
  EXPECT_DOUBLE_EQ(FixedNetPrice(99.99, 12.5, 2), 87.49);
}

TEST(JobCostFigures, CostClassesMapToEachTablesCodes) {
  // The flag selects the routing table, whose column is qualified with STAGECOST. In the line
  // items Misc also takes in LABOR and SETUP, so costs of these types are not lost there; in the
  // routing it means MISC alone.
  EXPECT_EQ(CostClassCondition({"Material", "Misc"}, false), "and Types in ('Stock', 'MISC', 'LABOR', 'SETUP') ");
  // The codes come out in a fixed order and not in that of the selection: Misc is passed before
  // Mfg OH but printed after it.
  EXPECT_EQ(CostClassCondition({"Setup", "Misc", "Mfg OH"}, true),
            "and STAGECOST.Types in ('SETUP', 'FIXOH', 'VAROH', 'MISC') ");
  // Labour and set-up are reported from the routing only.
  EXPECT_EQ(CostClassCondition({"Labor"}, false), "and Types = '@@@###' ");
  // With nothing selected the condition compares with a text that is no cost class. The query
  // stays valid and finds no rows, where a left-out condition would find all of them.
  EXPECT_EQ(CostClassCondition({}, true), "and STAGECOST.Types = '@@@###' ");
}

// Make job M1 (to stock, with a routing: labour 20/25 and overheads FIXOH 4/5 and VAROH 6/7 on sequence 10),
// a stock input 50 planned, 2 × 30 actual; service job S1 at a fixed 1000 less 10 %.
class JobCostProfitTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF, USESTAGE) VALUES ('MAKE', 'Make Jobs', 'To-Stock', 'T')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('REPAIR', 'Service Jobs', 'Fixed')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('M1', 'Gearbox', 'MAKE', 'FINISHED')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, FIXED, FIXEDPRICE, FIXEDDISC) VALUES ('S1', "
         "'Pump repair', 'REPAIR', 'RELEASED', 'T', 1000, 10)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, LINETYPE, INOUT, EXTCOST, ACTQTY, ACTCOST) "
         "VALUES (1, 'M1', 'SHAFT', 'Shaft', 'Stock', 'Stock', 'Input', 50, 2, 30)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, INOUT, PRIMOUT, QTY, ACTQTY) VALUES (2, 'M1', "
         "'GEARBOX', 'Stock', 'Stock', 'Output', 'T', 4, 4)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, INOUT, EXTPRICE, EXTCOST, ACTQTY, ACTCOST) "
         "VALUES (3, 'S1', 'SEAL', 'Stock', 'Stock', 'Input', 200, 80, 1, 90)");
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS) VALUES (10, 'M1', '10', "
         "'LATHE', 'TURN', 'OPEN')");
    int uid = 1;
    for (const auto& [types, planned, cost] : {std::tuple{"LABOR", 20.0, 25.0}, {"FIXOH", 4.0, 5.0}, {"VAROH", 6.0, 7.0}})
      Exec("INSERT INTO STAGECOST (UNIID, STAGE, JOBNO, REFNO, TYPES, PLANNEDCOST, COST) VALUES (?, '10', 'M1', 10, ?, "
           "?, ?)",
           {uid++, types, planned, cost});
    pdf_ = Dbs().Folder() + "/jobcost.pdf";
    // A file from an earlier test must not survive, because the cancel test takes a missing file
    // as proof that nothing was printed.
    std::remove(pdf_.c_str());
    // Sends the report to a PDF file. The hook captures this fixture and lives outside it, so
    // TearDown has to clear it.
    JobReportPrinting() = [this](rpt::TppReport& r) {
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf_);
    };
  }
  void TearDown() override {
    JobReportPrinting() = {};
    delete form_;
    ui::Application().ProcessMessages();
    JobsDbTest::TearDown();
  }
  // Creates the form on first use. A test can therefore change the data beforehand, and the menu
  // test, which never calls this, can expect that no instance is left.
  TfrmJobCostProfit& Form() {
    if (form_ == nullptr) form_ = ui::Create<TfrmJobCostProfit>(nullptr);
    return *form_;
  }
  // Reads one figure of one job from the profit table and moves that table's cursor to the job.
  double ProfitOf(const std::string& job, const char* field) {
    db::TMemData& t = Form().tblJobProfit;
    EXPECT_TRUE(t.Locate("JOBNO", base::Variant(job))) << job;
    return t.FieldByName(field).AsFloat();
  }
  std::string pdf_;
  TfrmJobCostProfit* form_ = nullptr;
};

TEST_F(JobCostProfitTest, AFixedPriceJobPricesAtItsNetFixedPrice) {
  TfrmJobCostProfit& f = Form();
  f.SetServiceMode(1);
  f.SetReportMode(0);
  f.gbJobNo->SetMode(trAll);
  EXPECT_EQ(f.Caption(), "Service Job Profit Report");
  EXPECT_FALSE(f.chkRoutingDetail->Checked());
  ASSERT_TRUE(f.BitBtn1Click());
  // The fixed 1000 less 10 percent gives 900, and the line's own price of 200 plays no part. The
  // estimate of 80 leaves 820, a markup of 820 / 80 = 1025 percent; the actual cost of 90 leaves
  // 810.
  EXPECT_DOUBLE_EQ(ProfitOf("S1", "TotalPrice"), 900);
  EXPECT_DOUBLE_EQ(ProfitOf("S1", "EstCost"), 80);
  EXPECT_DOUBLE_EQ(ProfitOf("S1", "EstProfit"), 820);
  EXPECT_DOUBLE_EQ(ProfitOf("S1", "EstMarkup"), 1025);  // markup: profit on cost
  EXPECT_DOUBLE_EQ(ProfitOf("S1", "ACTProfit"), 810);
  const std::string text = testing_support::PdfText(pdf_);
  EXPECT_NE(text.find("Service Job Profit Report"), std::string::npos) << text;
  EXPECT_NE(text.find("$900.00"), std::string::npos) << text;
  EXPECT_NE(text.find("Est Markup %"), std::string::npos) << text;
  // The company's margin setting: profit on the price.
  Exec("UPDATE SETUP SET MARGIN = 'T'");
  // The same form prints again, so the setting has to be read at each run and not once at
  // creation. The percentages become 820 / 900 = 91.11 and 810 / 900 = 90.
  ASSERT_TRUE(f.BitBtn1Click());
  EXPECT_DOUBLE_EQ(ProfitOf("S1", "EstMarkup"), 91.11);
  EXPECT_DOUBLE_EQ(ProfitOf("S1", "ACTMarkup"), 90);
  EXPECT_NE(testing_support::PdfText(pdf_).find("Act Margin %"), std::string::npos);
}

TEST_F(JobCostProfitTest, AJobWithoutPriceHasNoProfitOrMarkup) {
  TfrmJobCostProfit& f = Form();
  f.gbJobNo->SetMode(trAll);
  f.OpenReportData();
  EXPECT_EQ(ProfitOf("M1", "TotalPrice"), 0);
  EXPECT_DOUBLE_EQ(ProfitOf("M1", "EstCost"), 80);  // the line's 50 and the routing's planned 30
  EXPECT_DOUBLE_EQ(ProfitOf("M1", "ACTCOST"), 97);  // 2 × 30 and the routing's 37
  for (const char* field : {"EstProfit", "EstMarkup", "ACTProfit", "ACTMarkup"}) EXPECT_EQ(ProfitOf("M1", field), 0);
  // The variance is 97 - 80 = 17, which is 21.25 percent of the estimate.
  EXPECT_DOUBLE_EQ(ProfitOf("M1", "VariancePer"), 21.25);
}

TEST_F(JobCostProfitTest, BothOverheadsOfOneSequencePrintAsOneMfgOHRoutingRow) {
  TfrmJobCostProfit& f = Form();
  f.SetReportMode(1);
  f.gbJobNo->SetMode(trAll);
  // The cost summary has an MFGOH row of its own, so it is switched off; otherwise the search for
  // a second MFGOH below would find it.
  f.chkCostSummary->SetChecked(false);
  ASSERT_TRUE(f.BitBtn1Click());
  const std::string text = testing_support::PdfText(pdf_);
  EXPECT_NE(text.find("Job Cost Report"), std::string::npos) << text;
  EXPECT_NE(text.find("Routing Detail:"), std::string::npos) << text;
  EXPECT_EQ(text.find("Cost Summary:"), std::string::npos) << text;
  EXPECT_EQ(text.find("FIXOH"), std::string::npos) << text;
  EXPECT_EQ(text.find("VAROH"), std::string::npos) << text;
  const size_t mfg = text.find("MFGOH");
  ASSERT_NE(mfg, std::string::npos) << text;
  EXPECT_EQ(text.find("MFGOH", mfg + 1), std::string::npos) << text;
  // The row's sums: planned 4 + 6, actual 5 + 7, and its variance.
  const std::string row = text.substr(mfg, text.find('\n', mfg) - mfg);
  EXPECT_NE(row.find("$10.00"), std::string::npos) << row;
  EXPECT_NE(row.find("$12.00"), std::string::npos) << row;
  // 12 against 10 planned is 20 percent over. Searching in the cut-out row keeps amounts from
  // other parts of the report from satisfying these checks.
  EXPECT_NE(row.find("20.00 %"), std::string::npos) << row;
  // The routing totals: 30 planned, 37 actual, 23.33 % over.
  EXPECT_NE(text.find("$37.00"), std::string::npos) << text;
  EXPECT_NE(text.find("23.33 %"), std::string::npos) << text;
  EXPECT_NE(text.find("Job Totals:"), std::string::npos) << text;
  EXPECT_NE(text.find("Line Items Detail:"), std::string::npos) << text;
  EXPECT_NE(text.find("SHAFT"), std::string::npos) << text;
}

TEST_F(JobCostProfitTest, TheCostSummaryFoldsClassesAndPrintsThemInItsOrder) {
  TfrmJobCostProfit& f = Form();
  f.gbJobNo->SetMode(trOne);
  f.JobEdits->From->SetText("M1");
  // Fills the datasets without printing, which is enough to check rows and their order.
  f.OpenReportData();
  std::vector<std::string> classes;
  db::TMemData& t = f.tblSortedCostSummary;
  for (t.First(); !t.Eof(); t.Next())
    classes.push_back(t.FieldByName("TYPES").AsString() + " " + std::to_string(t.FieldByName("TOTALCOST").AsInteger()) +
                      "/" + std::to_string(t.FieldByName("TOTALACTCOST").AsInteger()));
  // Each entry is class, planned and actual total. FIXOH and VAROH are folded into MFGOH, 4 + 6
  // and 5 + 7, and the classes add up to the job's 80 and 97.
  EXPECT_EQ(classes, (std::vector<std::string>{"Material 50/60", "MFGOH 10/12", "LABOR 20/25"}));
  // Some: the classes ticked under Include, or left unticked under Exclude; none of them prints no class at all.
  f.gbCostClass->SetMode(trSome);
  const struct TCase {
    bool include;
    std::vector<std::string> ticked;
    std::vector<std::string> summary;  // classes of the cost summary
    int routing, lines;                // rows of the routing and line-item details
  } cases[] = {
      {true, {}, {}, 0, 0},
      {false, {"Material", "Setup", "Labor", "Subcontract", "Mfg OH", "Misc", "Ship"}, {}, 0, 0},
      // Labour comes from the routing only; the line items hold none.
      {false, {"Material", "Setup", "Subcontract", "Mfg OH", "Misc", "Ship"}, {"LABOR"}, 1, 0},
      {true, {"Material"}, {"Material"}, 0, 1},
  };
  // The cases share one form, so each item of the list is set to ticked or unticked and no tick of
  // the case before remains.
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ticked) + (c.include ? " included" : " excluded"));
    (c.include ? f.CostClasses->rbInclude : f.CostClasses->rbExclude)->SetChecked(true);
    ui::TCheckListBox& list = *f.CostClasses->List;
    for (int i = 0; i < list.Items().Count(); ++i)
      list.SetChecked(i, std::find(c.ticked.begin(), c.ticked.end(), list.Items()[i]) != c.ticked.end());
    f.OpenReportData();
    std::vector<std::string> summary;
    for (t.First(); !t.Eof(); t.Next()) summary.push_back(t.FieldByName("TYPES").AsString());
    EXPECT_EQ(summary, c.summary);
    EXPECT_EQ(f.qryRouting.RecordCount(), c.routing);
    EXPECT_EQ(f.qryLineItems.RecordCount(), c.lines);
  }
}

TEST_F(JobCostProfitTest, UnitCostsOfAToStockJobDivideByTheOutputQuantities) {
  TfrmJobCostProfit& f = Form();
  // Ties the form to one job: the status choice disappears and the job number can no longer be
  // edited.
  f.SetFixedJob("M1");
  EXPECT_FALSE(f.gbJobStatus->Box->Visible());
  EXPECT_FALSE(f.JobEdits->From->Enabled());
  testing_support::TModalScript modals;
  // The options dialog is a plain TForm, so the script matches it by class name and finds the
  // radio group by component name. Item 1 chooses unit costs.
  modals.OnClass("TForm", [](ui::TForm& dialog) {
    EXPECT_EQ(dialog.Caption(), "Report Options");
    dynamic_cast<ui::TRadioGroup*>(dialog.FindComponent("rgReportType"))->SetItemIndex(1);
    dialog.SetModalResult(ui::mrOk);
  });
  ASSERT_TRUE(f.BitBtn1Click());  // M1 is finished: no warning
  EXPECT_DOUBLE_EQ(ProfitOf("M1", "EstCost"), 20);    // 80 over the planned 4
  EXPECT_DOUBLE_EQ(ProfitOf("M1", "ACTCOST"), 24.25);  // 97 over the actual 4
  EXPECT_NE(testing_support::PdfText(pdf_).find("Est Unit Cost"), std::string::npos);
}

TEST_F(JobCostProfitTest, UnitCostsOfAnUnfinishedJobAskFirstAndCancelPrintsNothing) {
  // Changed before Form() is called. The job has to be unfinished for the warning to appear at
  // all.
  Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'M1'");
  TfrmJobCostProfit& f = Form();
  f.SetFixedJob("M1");
  testing_support::TModalScript modals;
  modals.OnClass("TForm", [](ui::TForm& dialog) {
    dynamic_cast<ui::TRadioGroup*>(dialog.FindComponent("rgReportType"))->SetItemIndex(1);
    dialog.SetModalResult(ui::mrOk);
  });
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "WARNING: You have selected one or more Jobs that are not yet FINISHED.  The unit Actual Costs will NOT "
                 "be accurate.  Are you sure you wish to print the report?",
                 ui::mrCancel);
  // The false result alone would not show that the report stopped before the printer, so the file
  // is checked as well.
  EXPECT_FALSE(f.BitBtn1Click());
  FILE* file = std::fopen(pdf_.c_str(), "r");
  EXPECT_EQ(file, nullptr);
  if (file) std::fclose(file);
}

TEST_F(JobCostProfitTest, TheMenuItemsAndTheLauncherOpenTheScreenInTheirModes) {
  jobs::InstallJobCommands();
  std::vector<std::string> captions;
  testing_support::TModalScript modals;
  // Notes the caption, the text of the check box and the preset job at each opening, then cancels,
  // so no report is run.
  modals.On<TfrmJobCostProfit>([&](TfrmJobCostProfit& form) {
    captions.push_back(form.Caption() + "/" + form.chkJobProfit->Caption() + "/" + form.JobEdits->From->Text());
    form.SetModalResult(ui::mrCancel);
  });
  (*shell::FindMenuCommand("JobCostProfit1"))(nullptr);
  (*shell::FindMenuCommand("miJobCost"))(nullptr);
  EXPECT_TRUE(coreui::TVyxFormLinker::IsInstalled(coreui::TLinkTarget::JobProfit));
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowJobProfit("M1"));
  // The first menu item opens the profit mode and the second the cost mode. The launcher uses the
  // cost mode too, but with M1 already filled in.
  EXPECT_EQ(captions, (std::vector<std::string>{"Job Profit Report/Job Profit/", "Job Cost Report/Job Totals/",
                                                "Job Cost Report/Job Totals/M1"}));
  EXPECT_EQ(TfrmJobCostProfit::Instance(), nullptr);
  // The installed commands and links are shared by the whole test program and have to be taken out
  // again.
  jobs_test::UninstallJobCommands();
}

}  // namespace
