/*
 * Drives the duplicate primary output cleanup from start to end on a test database. Run opens the
 * list form, a click on its Fix button brings up the choice form, and the JOBDETL rows are read
 * back to see what was saved. Message boxes and modal forms are answered by handlers, which have
 * to be registered before Run because Run returns only after the forms are done. The tests share
 * the rows that SetUp inserts: job J1 has two flagged outputs and J2 has one.
 */
#include "apps/bruldbupd/primary_output_cleanup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using dbupd::TfrmPrimaryOutputCleanup;
using dbupd::TfrmPrimaryOutputCleanup2;

class PrimaryOutputCleanup : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().Execute("INSERT INTO JOBS (JOBNO, JOBNAME) VALUES ('J1', 'Widgets')");
    Company().Execute("INSERT INTO JOBS (JOBNO, JOBNAME) VALUES ('J2', 'Sound job')");
    // The output ratios of J1 add up to 30 + 20 + 15 = 65, not 100. A result worked out from 100
    // can therefore be told from one that merely adds the two flagged ratios, 30 + 20 = 50.
    Line(1, "J1", "Output", "T", 30);
    Line(2, "J1", "Output", "T", 20);
    Line(3, "J1", "Output", "F", 15);
    Line(4, "J1", "Input", "T", 0);  // an extra flag on a line that is no output
    Line(5, "J2", "Output", "T", 100);
  }
  // The line number also makes the REFID: 1 becomes "OUT1", the key that Tick looks up. The cast
  // to int keeps decimals out of that text.
  void Line(double no, const std::string& job, const std::string& inOut, const std::string& primOut, double ratio) {
    Company().Execute("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, COSTRATIO, REFID) VALUES (?, ?, ?, ?, ?, ?)",
                      {no, job, inOut, primOut, ratio, "OUT" + std::to_string(static_cast<int>(no))});
  }
  // Each line of J1 as JOBDETNO:PRIMOUT:COSTRATIO.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "select JOBDETNO, PRIMOUT, COSTRATIO from JOBDETL where JOBNO = 'J1' order by JOBDETNO";
    q.Open();
    for (; !q.Eof(); q.Next())
      lines.push_back(std::to_string(q.Fields(0).AsInteger()) + ":" + q.Fields(1).AsString() + ":" +
                      std::to_string(q.Fields(2).AsInteger()));
    q.Close();
    return lines;
  }
  // The choice screen ticks the lines of the given Output IDs and saves.
  static std::function<void(TfrmPrimaryOutputCleanup2&)> Tick(std::vector<std::string> refIds) {
    // The IDs are captured by value because the handler runs long after Tick has returned. A
    // failed ASSERT_TRUE leaves the handler at once, so nothing is saved when an ID is not on the
    // screen.
    return [refIds](TfrmPrimaryOutputCleanup2& f) {
      EXPECT_EQ(f.lblJobNo->Caption(), "J1");
      EXPECT_EQ(f.lblJobName->Caption(), "Widgets");
      db::TDataSet& lines = *f.grdLines->DataSet();
      for (const auto& refId : refIds) {
        ASSERT_TRUE(lines.Locate("REFID", base::Variant(refId)));
        lines.Edit();
        lines.FieldByName("PRIMARY").SetAsString("T");
      }
      f.btnSave->Click();
    };
  }
  const std::vector<std::string> untouched_{"1:T:30", "2:T:20", "3:F:15", "4:T:0"};
};

TEST_F(PrimaryOutputCleanup, WithoutDuplicatesNothingIsShown) {
  Company().Execute("UPDATE JOBDETL SET PRIMOUT = 'F' WHERE JOBDETNO IN (2, 4)");
  testing_support::TScriptedDialogs dialogs;
  EXPECT_TRUE(TfrmPrimaryOutputCleanup::Run(&Company()));
  EXPECT_THROW(TfrmPrimaryOutputCleanup::Run(nullptr), base::Exception);
}

TEST_F(PrimaryOutputCleanup, TheChosenOutputTakesWhatTheOtherOutputsLeave) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Jobs with duplicate Primary Outputs found", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "All duplicate Primary Outputs have been corrected", ui::mrOk);
  testing_support::TModalScript modals;
  std::vector<std::string> listed;
  // The loop leaves the list at its end, so First puts it back on J1 before Fix is clicked. J2
  // must not be listed, since it has a single primary output.
  modals.On<TfrmPrimaryOutputCleanup>([&listed](TfrmPrimaryOutputCleanup& f) {
    for (f.memJobs.First(); !f.memJobs.Eof(); f.memJobs.Next()) listed.push_back(f.memJobs.FieldByName("JOBNO").AsString());
    f.memJobs.First();
    f.btnFix->Click();
  });
  modals.On<TfrmPrimaryOutputCleanup2>([](TfrmPrimaryOutputCleanup2& f) {
    EXPECT_EQ(f.grdLines->DataSet()->RecordCount(), 2);  // the primary outputs only
    Tick({"OUT1"})(f);
  });
  EXPECT_TRUE(TfrmPrimaryOutputCleanup::Run(&Company()));
  EXPECT_EQ(listed, std::vector<std::string>{"J1"});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1:T:85", "2:F:0", "3:F:15", "4:F:0"}));
}

TEST_F(PrimaryOutputCleanup, ANonChoiceChangesNothingAndLeavingWithTheJobFails) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Jobs with duplicate Primary Outputs found", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "You have not selected a Primary Output", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Only one Primary Output may be selected.", ui::mrOk);
  testing_support::TModalScript modals;
  int round = 0;
  // Each click on Fix opens the choice form once, and round picks what is done there: cancel, save
  // with no tick, save with two ticks. After each of them the job must still be listed and its
  // rows unchanged.
  modals.On<TfrmPrimaryOutputCleanup>([&](TfrmPrimaryOutputCleanup& f) {
    for (int i = 0; i < 3; ++i) {
      f.btnFix->Click();
      EXPECT_EQ(f.memJobs.RecordCount(), 1);
      EXPECT_EQ(Lines(), untouched_);
    }
    f.btnAbort->Click();
  });
  modals.On<TfrmPrimaryOutputCleanup2>([&round](TfrmPrimaryOutputCleanup2& f) {
    switch (round++) {
      case 0: f.btnCancel->Click(); break;
      case 1: Tick({})(f); break;  // saved without a choice
      default:
        Tick({"OUT1", "OUT2"})(f);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);  // refused, still open
        f.btnCancel->Click();
    }
  });
  EXPECT_FALSE(TfrmPrimaryOutputCleanup::Run(&Company()));
  EXPECT_EQ(round, 3);
  EXPECT_EQ(Lines(), untouched_);
}

TEST_F(PrimaryOutputCleanup, AFailingSecondUpdateUndoesTheFirstAndIsShown) {
  // The trigger refuses an update that leaves PRIMOUT at 'T' but lets one through that clears it.
  // Clearing the other output thus succeeds and marking the chosen one fails, which shows whether
  // both updates share one transaction.
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_PRIMARY 'primary refused'");
  Company().ExecuteImmediate(
      "CREATE TRIGGER T_NO_PRIMARY FOR JOBDETL BEFORE UPDATE AS BEGIN "
      "IF (NEW.PRIMOUT = 'T') THEN EXCEPTION E_NO_PRIMARY; END");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Jobs with duplicate Primary Outputs found", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "primary refused", ui::mrOk);
  testing_support::TModalScript modals;
  modals.On<TfrmPrimaryOutputCleanup>([this](TfrmPrimaryOutputCleanup& f) {
    f.btnFix->Click();
    EXPECT_EQ(f.memJobs.RecordCount(), 1);
    EXPECT_EQ(Lines(), untouched_);
    f.btnAbort->Click();
  });
  modals.On<TfrmPrimaryOutputCleanup2>(Tick({"OUT2"}));
  EXPECT_FALSE(TfrmPrimaryOutputCleanup::Run(&Company()));
  EXPECT_EQ(Lines(), untouched_);
}

}  // namespace
