#include "areas/jobs/garage_jr.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "platform/ui/component.h"
#include "testing/ui/ui_script.h"

using jobs::TGarageJr;

namespace {

class GarageJrTest : public jobs_test::JobsDbTest {
 protected:
  void Seq(double refNo, const std::string& stage, bool outside) {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ISOUTSIDE) VALUES (?, 'J1', ?, 'Open', ?)",
         {refNo, stage, outside ? "T" : "F"});
  }
};

TEST_F(GarageJrTest, ALinkedPoLineKeepsASubcontractSequence) {
  Seq(1, "01-PLATE", true);
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, JOBNO, JOBDETNO) VALUES (1, 'PO-77', 'J1', 1)");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "linked PO detail line (PO No. PO-77), and cannot be deleted", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 1);

  TGarageJr::Instance().UnlinkReplacedSubcontractSequence(1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL WHERE JOBDETNO IS NULL AND JOBNO IS NULL"), 1);
  EXPECT_TRUE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
}

TEST_F(GarageJrTest, LabourKeepsAnInHouseSequence) {
  Seq(1, "01-CUT", false);
  EXPECT_TRUE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
  Exec("INSERT INTO LABORENTRY (UNIID, REFNO, LABORHOUR) VALUES (1, 1, 2)");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This Sequence has labor transactions and cannot be deleted or replaced.",
                 ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
}

TEST_F(GarageJrTest, DeletingASequenceTakesItsTasksAndLineLinksTogether) {
  Seq(1, "01-CUT", false);
  Seq(2, "02-WELD", false);
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO) VALUES (1, 1, 10)");
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO) VALUES (2, 2, 10)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (5, 'J1', '01-CUT')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (6, 'J1', '02-WELD')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete the current Sequence", ui::mrNo);
  EXPECT_FALSE(TGarageJr::Instance().DeleteSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 2);

  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete the current Sequence", ui::mrYes);
  EXPECT_TRUE(TGarageJr::Instance().DeleteSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TASK"), 1);
  EXPECT_EQ(Text("SELECT COALESCE(STAGEID, '-') FROM JOBDETL WHERE JOBDETNO = 5"), "-");
  EXPECT_EQ(Text("SELECT STAGEID FROM JOBDETL WHERE JOBDETNO = 6"), "02-WELD");
}

TEST_F(GarageJrTest, AFailedDeleteDeletesNothing) {
  Seq(1, "01-CUT", false);
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO) VALUES (1, 1, 10)");
  // A line that may not lose its stage makes the middle statement fail.
  Exec("CREATE EXCEPTION E_KEEP_STAGE 'stage kept'");
  Exec(
      "CREATE TRIGGER T_KEEP_STAGE FOR JOBDETL BEFORE UPDATE AS BEGIN IF (NEW.STAGEID IS NULL) THEN EXCEPTION "
      "E_KEEP_STAGE; END");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (5, 'J1', '01-CUT')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().DeleteSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TASK"), 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 1);
}

TEST_F(GarageJrTest, GeneratedNamesFollowTheExistingSequences) {
  Seq(1, "01-CUT", false);
  Seq(2, "02-WELD", false);
  EXPECT_EQ(TGarageJr::Instance().GeneratedSequenceNames("J1", {"PAINT", "PACK"}, true),
            (std::vector<std::string>{"03-PAINT", "04-PACK"}));
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE) VALUES (3, 'J2', '0020')");
  EXPECT_EQ(TGarageJr::Instance().GeneratedSequenceNames("J2", {"PAINT", "PACK"}, false),
            (std::vector<std::string>{"0030", "0040"}));
}

}  // namespace

namespace {

class SpeedEntryTest : public GarageJrTest {
 protected:
  void SetUp() override {
    GarageJrTest::SetUp();
    Exec("INSERT INTO CUST (CUSTNAME) VALUES ('ACME')");
    Exec(
        "INSERT INTO JOBS (JOBNO, JOBSTATS, CUSTNAME, SCUSTNAME, CURRATE) VALUES ('S1', 'ORDERED', 'ACME', 'ACME', 1)");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) VALUES (300, 'S1', 1, 'Scheduled')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO) VALUES (1, 'S1', 300, 40)");
    for (int i = 0; i < 10; ++i) Item("P" + std::to_string(i), "", false, 2, 9);
  }
  std::vector<jobs::TSpeedEntry> Entries(int n) {
    std::vector<jobs::TSpeedEntry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({"P" + std::to_string(i), "", 1.0 + i});
    return entries;
  }
};

TEST_F(SpeedEntryTest, EntriesAreNumberedAfterTheOperationsLastLine) {
  // The order's customer prices the lines: a base price of 11 for P2; P0 has none.
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (1, 'P2', 11)");
  auto entries = Entries(3);
  entries.insert(entries.begin() + 1, {"NO-SUCH-ITEM", "", 1});
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", entries));
  EXPECT_EQ(Text("SELECT LIST(CAST(SORTNO AS INTEGER), ',') FROM (SELECT SORTNO FROM JOBDETL WHERE JOBDETNO <> 1 "
                 "ORDER BY SORTNO)"),
            "50,60,70");
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P2'"), 11);
  EXPECT_DOUBLE_EQ(Number("SELECT EXTPRICE FROM JOBDETL WHERE REFID = 'P2'"), 33);
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P0'"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT EXTCOST FROM JOBDETL WHERE REFID = 'P2'"), 6);
}

TEST_F(SpeedEntryTest, AFailureOnTheFifthEntryLeavesNone) {
  Exec("CREATE EXCEPTION E_NO_P4 'no P4'");
  Exec("CREATE TRIGGER T_NO_P4 FOR JOBDETL BEFORE INSERT AS BEGIN IF (NEW.REFID = 'P4') THEN EXCEPTION E_NO_P4; END");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "An error occurred in SpeedEnterSO.\nAn error occurred in InsertJobDetlRec Item ID: P4.", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", Entries(10)));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL"), 1);
}

TEST_F(SpeedEntryTest, AClosedQuoteTakesNoLinesAndSaysNothing) {
  Exec("UPDATE JOBS SET JOBSTATS = 'CLOSED' WHERE JOBNO = 'S1'");
  EXPECT_FALSE(TGarageJr::Instance().SpeedEnterValidateJob(2, "S1", false));
  EXPECT_FALSE(TGarageJr::Instance().PostSpeedEntryLines(2, "S1", Entries(1)));
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "You cannot create a new line when the SO status is FINISHED or CLOSED.",
                 ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().SpeedEnterValidateJob(0, "S1", false));
}

TEST_F(SpeedEntryTest, SpecialPricingContractsAndJobsCarryNoPrice) {
  Exec("UPDATE JOBS SET CONTRACT = 'SpecialPricing' WHERE JOBNO = 'S1'");
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", Entries(1)));
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P0'"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT UNITCOST FROM JOBDETL WHERE REFID = 'P0'"), 2);

  // Without a pricing customer an order line takes the item's list price.
  Exec("UPDATE JOBS SET CONTRACT = '', CUSTNAME = 'WALK-IN' WHERE JOBNO = 'S1'");
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", {{"P3", "", 1}}));
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P3'"), 9);

  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(1, "S1", {{"P1", "01-CUT", 2}}));
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P1'"), 0);
  EXPECT_EQ(Text("SELECT STAGEID FROM JOBDETL WHERE REFID = 'P1'"), "01-CUT");
  EXPECT_EQ(Text("SELECT COALESCE(REQDATE, '-') FROM JOBDETL WHERE REFID = 'P1'"), "-");
}

TEST_F(SpeedEntryTest, AMissingDocumentIsReported) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "has been changed (perhaps by another user)", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().PostSpeedEntryLines(0, "NONE", Entries(1)));
}

}  // namespace

namespace {

class JobsFormTest : public GarageJrTest {};

TEST_F(JobsFormTest, ANewLineTakesTheLastLinesStageElseTheFirstSequence) {
  ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
  std::string stage, workCentre;
  form->tblJobdet.Open();
  form->tblstage.Open();
  EXPECT_FALSE(TGarageJr::Instance().GetDefaultLineStage(*form, stage, workCentre));

  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (1, 'J1', '01-CUT', 'SAW')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (2, 'J1', '02-WELD', 'WELD')");
  form->tblstage.Close();
  form->tblstage.Open();
  ASSERT_TRUE(TGarageJr::Instance().GetDefaultLineStage(*form, stage, workCentre));
  EXPECT_EQ(stage + "/" + workCentre, "01-CUT/SAW");

  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (5, 'J1', '02-WELD')");
  form->tblJobdet.Close();
  form->tblJobdet.Open();
  ASSERT_TRUE(TGarageJr::Instance().GetDefaultLineStage(*form, stage, workCentre));
  EXPECT_EQ(stage + "/" + workCentre, "02-WELD/WELD");
  TGarageJr::Instance().PrepareJobsForm(*form);
}

}  // namespace

namespace {

TEST_F(JobsFormTest, AChangedItemDatesTheLineFromTheOrdersRequiredDate) {
  Item("PUMP");
  Exec("UPDATE ITEM SET ROL = 5 WHERE ITEMCODE = 'PUMP'");
  Exec("INSERT INTO JOBS (JOBNO, NEEDDATE) VALUES ('S1', CURRENT_DATE + 90)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID) VALUES (5, 'S1', 'PUMP')");
  std::vector<std::string> logged;
  core::TJobDetlAudit::SetLogProc([&](const std::string& jobNo, double lineNo, base::TDateTime, base::TDateTime) {
    logged.push_back(jobNo + "/" + std::to_string(static_cast<int>(lineNo)));
  });
  ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
  form->tblJobs.Open();
  form->tblJobdet.Open();
  bool changed = false;
  TGarageJr::Instance().SetLineRequiredDate(*form, changed);
  EXPECT_EQ(form->tblJobdet.State(), db::TDataSetState::dsBrowse);
  changed = true;
  TGarageJr::Instance().SetLineRequiredDate(*form, changed);
  EXPECT_FALSE(changed);
  form->tblJobdet.Post();
  core::TJobDetlAudit::SetLogProc(nullptr);
  EXPECT_EQ(Number("SELECT CAST(REQDATE AS DATE) - CURRENT_DATE FROM JOBDETL WHERE JOBDETNO = 5"), 90);
  EXPECT_EQ(Number("SELECT CAST(JOBDETL_EXPECTED_SHIP_DATE AS DATE) - CURRENT_DATE FROM JOBDETL WHERE JOBDETNO = 5"),
            90);
  EXPECT_EQ(logged, (std::vector<std::string>{"S1/5"}));
}

}  // namespace
