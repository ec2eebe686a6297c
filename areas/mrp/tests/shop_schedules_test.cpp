// The printed shop schedules (master job, job outputs, machine, work-centre and subcontractor schedules) and
// the work centre's dispatch list: their selections, their rows and what they print.
#include <gtest/gtest.h>

#include <algorithm>

#include "areas/mrp/schedule/machine_schedule.h"
#include "areas/mrp/schedule/master_job_schedule.h"
#include "areas/mrp/schedule/sub_wc_schedule.h"
#include "areas/mrp/schedule/work_centre_schedule.h"
#include "core/data/modules/error_box.h"
#include "core/data/mrp/tests/mat_alloc_fixture.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmMachineSchedule;
using mrp::TfrmMasterJobSchedule;
using mrp::TfrmSubWorkCenterSchedule;
using mrp::TfrmWCSchedule;
using mrp::TfrmWorkCentreScheduling;
using testing_support::TScriptedDialogs;

namespace {

std::string PrintedTexts(rpt::TppReport& report) {
  std::string all;
  if (!report.Preview()) return all;
  report.Preview()->MakeAllPages();
  for (const rpt::TppPage& page : report.Preview()->Pages())
    for (const std::string& t : page.Texts()) all += t + "|";
  return all;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

std::string Column(db::TDataSet& rows, const std::string& field) {
  std::string text;
  for (rows.First(); !rows.Eof(); rows.Next()) text += (rows.RecNo() > 1 ? ";" : "") + rows.FieldByName(field).AsString();
  return text;
}

class ShopSchedulesTest : public mat_alloc_test::MatAllocDbTest {
 protected:
  void SetUp() override {
    MatAllocDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
    coreui::ReportPrintSettings() = {};
    core::SetErrorBoxHandler(previousErrorBox_);
    MatAllocDbTest::TearDown();
  }
  // A routing sequence started with `qty` pieces, none done, at `partsPerHour` (0: no rate of work).
  void Seq(const std::string& job, const std::string& stage, const std::string& wc, const std::string& status,
           double setupHours, double qty, double partsPerHour, const std::string& machine = "",
           const std::string& supplier = "") {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, SATAUS, SETUPHOURS, LSETUPHOUR, ORDERQTY, STARTQTY, "
         "COMPQTY, SCRAPQTY, UTILIZATION, PARTSHOUR, MACHINESID, SUPPNAME) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, 1, "
         "?, ?, ?)",
         {++line_, job, stage, wc, status, setupHours, qty, qty, partsPerHour,
          machine.empty() ? base::Variant() : base::Variant(machine),
          supplier.empty() ? base::Variant() : base::Variant(supplier)});
  }
  void Outside(const std::string& wc) {
    WorkCentre(wc, 8);
    Exec("UPDATE WORKCENTER SET ISOUTSIDE = 'T' WHERE WORKCENTERNAME = ?", {wc});
  }
  core::TErrorBoxHandler previousErrorBox_;
};

// ---- The master job schedule

TEST_F(ShopSchedulesTest, TheMasterJobScheduleRefusesMissingSelectionsWithTheirMessages) {
  TfrmMasterJobSchedule::ShowMasterJobSchedule(TfrmMasterJobSchedule::mdJobOutputs);
  TfrmMasterJobSchedule& f = *TfrmMasterJobSchedule::Instance();
  using jobs::trOne;
  using jobs::trSome;
  struct TCase {
    std::function<void()> set;
    const char* message;
  };
  const TCase cases[] = {
      {[&] { f.chkNew->SetChecked(false), f.chkReleased->SetChecked(false); }, "Please choose a job status"},
      {[&] { f.gbCustomer->SetMode(trOne); }, "Need a customer Name"},
      {[&] { f.gbCustomer->SetMode(trSome), f.CustEdits->From->SetText("ACME"); }, "Need customer Name"},
      {[&] { f.gbJobNo->SetMode(trOne); }, "Need a job number"},
      {[&] { f.gbJobNo->SetMode(trSome), f.JobEdits->Thru->SetText("J9"); }, "Need job number"},
      {[&] { f.gbItem->SetMode(trSome), f.ItemEdits->From->SetText("A"); }, "Need an Item ID"},
  };
  for (const TCase& c : cases) {
    f.SetMode(TfrmMasterJobSchedule::mdJobOutputs);
    c.set();
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, c.message, ui::mrOk);
    EXPECT_FALSE(f.BitBtn1Click()) << c.message;
    EXPECT_EQ(dialogs.Texts().size(), 1u) << c.message;
  }
}

TEST_F(ShopSchedulesTest, AJobPeggedToAQuotePrintsWithoutACustomerAndClosedJobsStayOut) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('QT', 'Quotes')");
  Job("SO1", "SO", "RELEASED", 0, 10);
  Exec("UPDATE JOBS SET CUSTNAME = 'HARBOUR MARINE' WHERE JOBNO = 'SO1'");
  Job("Q1", "QT", "NEW", 0, 10);
  Job("J1", "MK", "NEW", 2, 12);
  Job("J2", "MK", "RELEASED", 1, 11);
  Job("J3", "MK", "CLOSED", 0, 5);
  Exec("UPDATE JOBS SET PEGGEDTO = 'SO1' WHERE JOBNO = 'J1'");
  Exec("UPDATE JOBS SET PEGGEDTO = 'Q1' WHERE JOBNO = 'J2'");
  TfrmMasterJobSchedule::ShowMasterJobSchedule(TfrmMasterJobSchedule::mdMasterJobs);
  TfrmMasterJobSchedule& f = *TfrmMasterJobSchedule::Instance();
  EXPECT_EQ(f.Caption(), "Master Job Schedule");
  ASSERT_TRUE(f.BitBtn1Click());
  // By start date: J2 starts a day before J1; sales orders and closed jobs are no make jobs to schedule.
  EXPECT_EQ(Column(f.qryMasterJob, "JOBNO"), "J2;J1");
  EXPECT_EQ(Column(f.qryMasterJob, "CUSTNAME"), ";HARBOUR MARINE");
  const std::string printed = PrintedTexts(f.ppMasterJobSchedule);
  for (const char* text : {"Master Job Schedule|", "|J1|", "|HARBOUR MARINE|", "Job No:|All Jobs|", "Customer:|All Customer|"})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
  // A customer chosen leaves the job of the quote out: it has none.
  f.gbCustomer->SetMode(jobs::trOne);
  f.CustEdits->From->SetText("HARBOUR MARINE");
  ASSERT_TRUE(f.BitBtn1Click());
  EXPECT_EQ(Column(f.qryMasterJob, "JOBNO"), "J1");
  // Only "Released" leaves the new job out.
  f.SetMode(TfrmMasterJobSchedule::mdMasterJobs);
  f.chkNew->SetChecked(false);
  ASSERT_TRUE(f.BitBtn1Click());
  EXPECT_EQ(Column(f.qryMasterJob, "JOBNO"), "J2");
}

TEST_F(ShopSchedulesTest, ExcludingEveryCheckedJobTypePrintsNothing) {
  Job("J1", "MK", "NEW", 0, 10);
  TfrmMasterJobSchedule::ShowMasterJobSchedule(TfrmMasterJobSchedule::mdMasterJobs);
  TfrmMasterJobSchedule& f = *TfrmMasterJobSchedule::Instance();
  f.gbJobType->SetMode(jobs::trSome);
  ASSERT_GT(f.JobTypes->List->Items().Count(), 0);
  for (int i = 0; i < f.JobTypes->List->Items().Count(); ++i) f.JobTypes->List->SetChecked(i, true);
  f.JobTypes->rbExclude->SetChecked(true);
  ASSERT_TRUE(f.BitBtn1Click());
  EXPECT_TRUE(f.qryMasterJob.IsEmpty());
  EXPECT_EQ(PrintedTexts(f.ppMasterJobSchedule).find("|J1|"), std::string::npos);
  f.JobTypes->rbInclude->SetChecked(true);
  ASSERT_TRUE(f.BitBtn1Click());
  EXPECT_EQ(Column(f.qryMasterJob, "JOBNO"), "J1");
}

TEST_F(ShopSchedulesTest, TheJobOutputsScheduleListsPrimaryOutputsAndGoingBackResetsItsFilters) {
  Stock("WIDGET", 0);
  Job("J1", "MK", "RELEASED", 0, 10);
  Job("J2", "MK", "RELEASED", 0, 10);  // no primary output: not listed
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, REFID, DESCRIPT, QTY, ACTQTY) VALUES (1, 'J1', "
       "'Output', 'T', 'WIDGET', 'Widget', 10, 4)");
  TfrmMasterJobSchedule::ShowMasterJobSchedule(TfrmMasterJobSchedule::mdJobOutputs);
  TfrmMasterJobSchedule& f = *TfrmMasterJobSchedule::Instance();
  EXPECT_EQ(f.Caption(), "Job Outputs Schedule");
  EXPECT_EQ(f.Height(), 626);
  EXPECT_TRUE(f.gbItem->Box->Visible());
  f.rbItemId->SetChecked(true);
  f.gbItem->SetMode(jobs::trOne);
  f.ItemEdits->From->SetText("WIDGET");
  ASSERT_TRUE(f.BitBtn1Click());
  EXPECT_EQ(Column(f.qryJobOutputs, "JOBNO"), "J1");
  EXPECT_DOUBLE_EQ(f.qryJobOutputs.FieldByName("REMQTY").AsFloat(), 6);
  const std::string printed = PrintedTexts(f.ppJobOutputSchedule);
  EXPECT_NE(printed.find("Item ID:|WIDGET|"), std::string::npos) << printed;
  EXPECT_NE(printed.find("|6|"), std::string::npos) << printed;
  // The menu's other schedule on the open screen: the item group and sort go, the sort is by start date again.
  TfrmMasterJobSchedule::ShowMasterJobSchedule(TfrmMasterJobSchedule::mdMasterJobs);
  EXPECT_EQ(TfrmMasterJobSchedule::Instance(), &f);
  EXPECT_EQ(f.Caption(), "Master Job Schedule");
  EXPECT_EQ(f.Height(), 537);
  EXPECT_FALSE(f.gbItem->Box->Visible());
  EXPECT_FALSE(f.rbItemId->Visible());
  EXPECT_TRUE(f.rbStartDate->Checked());
  EXPECT_EQ(f.gbJobNo->Mode(), jobs::trAll);
}

TEST_F(ShopSchedulesTest, TheJobLookupOffersOnlyNewAndReleasedMakeJobs) {
  Job("J1", "MK", "NEW", 0, 10);
  Job("J2", "MK", "RELEASED", 0, 10);
  Job("J3", "MK", "FINISHED", 0, 10);
  Job("S1", "SO", "NEW", 0, 10);
  mrp::TJobnoMJSCrit criteria;
  criteria.ClearSearchTexts();
  criteria.BuildListSql();
  const std::string sql = criteria.Builder().GetSQL();
  std::string listed;
  for (auto q = core::OpenRoutineQuery(sql); !q->Eof(); q->Next())
    listed += (listed.empty() ? "" : ";") + q->FieldByName("JOBNO").AsString();
  EXPECT_EQ(listed, "J1;J2") << sql;
  std::string count;
  criteria.BuildKeyCountSql("j1", count);
  EXPECT_NE(count.find("COUNT(distinct J.JOBNO)"), std::string::npos) << count;
}

// ---- Machine, work-centre and subcontractor schedules

TEST_F(ShopSchedulesTest, TheMachineScheduleSumsRemainingHoursDownEachMachinesQueue) {
  WorkCentre("MILL", 8);
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT, WORKCENTERNAME) VALUES ('CNC1', 'Big mill', 'MILL')");
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT, WORKCENTERNAME) VALUES ('CNC2', 'Small mill', 'MILL')");
  Job("J1", "MK", "RELEASED", 0, 10);
  Job("J2", "MK", "RELEASED", 1, 10);
  Job("J3", "MK", "NEW", 2, 10);
  Job("J4", "MK", "RELEASED", 3, 10);
  Job("J5", "MK", "RELEASED", 0, 10);
  Seq("J1", "10", "MILL", "Ready", 0, 3, 2, "CNC1");     // 1.5 hours of labour
  Seq("J2", "10", "MILL", "Started", 0.5, 3, 2, "CNC1");  // 0.5 set-up and 1.5 labour
  Seq("J3", "10", "MILL", "Open", 0, 1, 2, "CNC1");       // 0.5
  Seq("J4", "10", "MILL", "New", 1, 1, 1, "CNC1");        // left out unless New is ticked
  Seq("J5", "10", "MILL", "Ready", 0, 5, 0, "CNC2");      // no rate of work: no labour hours
  TfrmMachineSchedule::ShowSchedule();
  TfrmMachineSchedule& f = *TfrmMachineSchedule::Instance();
  EXPECT_EQ(f.Caption(), "Machine Schedule");
  EXPECT_EQ(f.gbKey->Box->Caption(), " Machine ID ");
  f.BitBtn1Click();
  EXPECT_EQ(Column(f.mdSchedule, "KEY_ID"), "CNC1;CNC1;CNC1;CNC2");
  EXPECT_EQ(Column(f.mdSchedule, "ACCUM_HOURS"), "1.5;3.5;4;0");
  EXPECT_EQ(Column(f.mdSchedule, "REM_LHOURS"), "1.5;1.5;0.5;0");
  const std::string printed = PrintedTexts(f.ppMachineSchedule);
  for (const char* text : {"Machine Schedule|", "Machine ID|CNC1|Big mill|", "|3.50|", "|4.00|", "Cumulative Hours|"})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
  EXPECT_EQ(printed.find("Total Hours / Day:"), std::string::npos);
  f.chkNew->SetChecked(true);
  f.gbKey->SetMode(jobs::trOne);
  f.KeyEdit->From->SetText("CNC1");
  f.BitBtn1Click();
  EXPECT_EQ(Column(f.mdSchedule, "JOBNO"), "J1;J2;J3;J4");
}

TEST_F(ShopSchedulesTest, TheWorkCentreScheduleNeverListsOutsideWorkCentres) {
  WorkCentre("MILL", 8, 6);
  Outside("PLATING");
  Job("J1", "MK", "RELEASED", 0, 10);
  Seq("J1", "10", "MILL", "Ready", 1, 2, 1);
  Seq("J1", "20", "PLATING", "Open", 0, 2, 1);
  TfrmWCSchedule::ShowSchedule();
  TfrmWCSchedule& f = *TfrmWCSchedule::Instance();
  EXPECT_EQ(f.Caption(), "Work Center Schedule");
  EXPECT_EQ(TfrmMachineSchedule::Instance(), nullptr);
  // The machine schedule opens beside it, a screen of its own.
  TfrmMachineSchedule::ShowSchedule();
  ASSERT_NE(TfrmMachineSchedule::Instance(), nullptr);
  EXPECT_NE(static_cast<TfrmMachineSchedule*>(&f), TfrmMachineSchedule::Instance());
  std::vector<std::string> keys;
  for (int i = 0; i < f.KeyList->List->Items().Count(); ++i) keys.push_back(f.KeyList->List->Items()[i]);
  EXPECT_EQ(keys, std::vector<std::string>{"MILL"});
  f.BitBtn1Click();
  EXPECT_EQ(Column(f.mdSchedule, "KEY_ID"), "MILL");
  const std::string printed = PrintedTexts(f.ppMachineSchedule);
  EXPECT_NE(printed.find("Work Center ID|MILL|"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Total Hours / Day:|8.00|"), std::string::npos) << printed;
  // "Some" work centres with nothing ticked lists nothing.
  f.gbKey->SetMode(jobs::trSome);
  f.BitBtn1Click();
  EXPECT_TRUE(f.mdSchedule.IsEmpty());
}

TEST_F(ShopSchedulesTest, TheSubcontractorScheduleLeavesOutNewAndQuotedJobsAndInHouseWork) {
  WorkCentre("MILL", 8);
  Outside("PLATING");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('QT', 'Quotes')");
  Job("R1", "MK", "RELEASED", 0, 10);
  Job("N1", "MK", "NEW", 0, 10);
  Job("Q1", "QT", "QUOTED", 0, 10);
  for (const char* job : {"R1", "N1", "Q1"}) {
    Seq(job, "20", "PLATING", "Open", 0, 2, 1, "", "PLATERS");
    Seq(job, "10", "MILL", "Ready", 0, 2, 1);
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, STAGEID, PONAME, REFID) VALUES (?, ?, 'Input', '20', "
         "'PO77', 'PLATE')",
         {++line_, std::string(job)});
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, STAGEID, REFID) VALUES (?, ?, 'Input', '10', 'BAR')",
         {++line_, std::string(job)});
  }
  TfrmSubWorkCenterSchedule::ShowSubcontractorSchedule();
  TfrmSubWorkCenterSchedule& f = *TfrmSubWorkCenterSchedule::Instance();
  EXPECT_EQ(f.Caption(), "Subcontractor Schedule");
  EXPECT_EQ(f.gbWorkCenter->Mode(), jobs::trOne);
  EXPECT_EQ(f.cbWorkCenter->Items().Count(), 1);
  f.gbWorkCenter->SetMode(jobs::trAll);
  f.BitBtn1Click();
  EXPECT_EQ(Column(f.qrySchedule, "JOBNO"), "R1");
  EXPECT_EQ(Column(f.qrySchedule, "WORKCENTERNAME"), "PLATING");
  const std::string printed = PrintedTexts(f.ppSubWorkCenterSchedule);
  for (const char* text : {"Subcontractor Schedule|", "Work Center ID:|PLATING|", "|PLATERS|PO77|"})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
  f.gbJobStatus->SetMode(jobs::trAll);
  f.BitBtn1Click();
  EXPECT_EQ(Column(f.qrySchedule, "JOBNO"), "N1;Q1;R1");
}

// ---- The dispatch list

TEST_F(ShopSchedulesTest, TheDispatchListPrintsTheTickedSequencesWithTheirLabourLinesAndStampsTheWorkCentre) {
  WorkCentre("MILL", 8);
  WorkCentre("PAINT", 8);
  Exec("UPDATE WORKCENTER SET WC_QCONTROL = 'T', BUFFERDAYS = 0 WHERE WORKCENTERNAME = 'PAINT'");
  Exec("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD, WCDISPATCH_LABORLINES, "
       "WCDISPATCH_LABORLINES_NUM) VALUES ('S', 'Q', 'F', 'T', 3)");
  Job("R1", "MK", "RELEASED", 0, 10, 20);
  Sequence("R1", "10", "MILL", "Ready", 1, 2);
  Sequence("R1", "20", "PAINT", "Open", 1, 1);
  Job("R2", "MK", "RELEASED", 0, 12, 20);
  Sequence("R2", "10", "MILL", "Started", 1, 1);
  Job("N1", "MK", "NEW", 0, 10);
  Sequence("N1", "10", "MILL", "New", 1, 1);
  TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
  TfrmWorkCentreScheduling& f = *TfrmWorkCentreScheduling::Instance();
  ASSERT_TRUE(f.SelectWorkCentre("MILL"));
  ui::TDBGrid& g = *f.grdSchedule;
  // The Print cell of the New sequence takes no tick; the Ready one does once its full next centre is confirmed.
  ASSERT_TRUE(f.mdSchedule.Locate("JobNo", base::Variant("N1")));
  g.SetFocusedColumn(g.ColumnByFieldName("Print"));
  g.UserToggleCheck();
  EXPECT_EQ(f.mdSchedule.FieldByName("Print").AsString(), "F");
  ASSERT_TRUE(f.mdSchedule.Locate("JobNo", base::Variant("R1")));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "subject to queue control", ui::mrYes);
    g.UserToggleCheck();
  }
  EXPECT_EQ(f.mdSchedule.FieldByName("Print").AsString(), "T");
  Exec("UPDATE WORKCENTER SET LASTPRINT = NULL");
  f.DispatchList();
  const std::string printed = PrintedTexts(f.ppWorkcenterScheduling);
  for (const char* text : {"Work Center Dispatch List|", "MILL centre (MILL)|", "|R1|", "|R2|", "Total :|2.00|3.00|5.00|"})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
  EXPECT_EQ(printed.find("|N1|"), std::string::npos) << printed;
  const std::string worker = "Worker _______________________  Start ___________  End ___________  Qty ___________";
  EXPECT_EQ(Occurrences(printed, worker), 6) << printed;
  EXPECT_EQ(printed.find("Setup Worker"), std::string::npos);
  EXPECT_EQ(Text("SELECT CAST(LASTPRINT AS DATE) FROM WORKCENTER WHERE WORKCENTERNAME = 'MILL'"),
            Text("SELECT CURRENT_DATE FROM RDB$DATABASE"));
  EXPECT_EQ(Text("SELECT LASTPRINT FROM WORKCENTER WHERE WORKCENTERNAME = 'PAINT'"), "");
  // The list is whole again once printed.
  EXPECT_EQ(f.mdSchedule.RecordCount(), 3);
}

}  // namespace
