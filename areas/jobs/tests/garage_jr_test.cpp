#include "areas/jobs/garage_jr.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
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
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "This Sequence has labor transactions and cannot be deleted or replaced.", ui::mrOk);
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
  Exec("CREATE TRIGGER T_KEEP_STAGE FOR JOBDETL BEFORE UPDATE AS BEGIN IF (NEW.STAGEID IS NULL) THEN EXCEPTION "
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
