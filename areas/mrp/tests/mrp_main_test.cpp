/*
 * Drives the main MRP screen against a test database, from taking the screen lock through showing
 * a level to converting it into purchase orders or the next level. Some tests go through
 * ShowMRPScreen, with the launch screen and message boxes answered by scripts registered
 * beforehand. The others seed a session and plan lines, call Continue to get a loaded form, and
 * click its buttons. Results are read back mainly from the form's plan table and from SCREENLOCK,
 * MRPBATCH, MRPPLAN, PORDER and PODETL. Seeding has to come before Continue, because the form
 * reads its level while it handles the launch result.
 */
#include "areas/mrp/plan/mrp_main.h"

#include <gtest/gtest.h>

#include "areas/mrp/mrp_commands.h"
#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/main_program.h"
#include "areas/shell/users/user_message_flags.h"
#include "testing/ui/ui_script.h"

using namespace mrp;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Shared setup for the screen's tests: a shortcut past the launch screen, and queries that
// condense locks and ticks into one value.
class MRPMainTest : public mrp_test::MRPScreenTest {
 protected:
  void TearDown() override {
    // The chooser is held outside the form and can refer to locals of the test that set it, such
    // as a counter. Left in place, it would be called by a later test after those locals are gone,
    // and the test that relies on having no chooser would fail.
    SetMRPSelectPOTypeProc(nullptr);
    MRPScreenTest::TearDown();
  }
  // Opens the screen as if Continue had been chosen, without going through ShowMRPScreen. A test
  // that needs a lock row with this form therefore inserts one itself.
  static TfrmMRPMain* Continue() {
    TfrmMRPMain* form = coreui::TVyxForm::CreateSingleInstance<TfrmMRPMain>();
    form->SetLaunchResult(lrContinue);
    return form;
  }
  // Counts the locks of every screen, so zero means that nothing at all is left locked.
  double Locks() { return Number("SELECT COUNT(*) FROM SCREENLOCK"); }
  std::string Ticks() {
    return Text("SELECT LIST(MRPPLAN_ID || '=' || MRPPLAN_CONVERT, ' ') FROM (SELECT * FROM MRPPLAN ORDER BY "
                "MRPPLAN_ID)");
  }
  // A PO level with one purchase of each supplier, nothing ticked.
  void TwoSupplierPOLevel() {
    InProgress(2);
    PlanItem("PA", "P");
    PlanItem("PB", "P");
    // After the item come the future flag (0, due now), the quantity 4 and the tick (0, not
    // ticked).
    PlanLine(1, "PA", 0, 4, 0, "SUPA");
    PlanLine(2, "PB", 0, 4, 0, "SUPB");
  }
};

TEST_F(MRPMainTest, AnotherUsersLockWarnsAndOpensNothing) {
  // User 7 stands for somebody else; the tests run as user 42.
  Exec("INSERT INTO SCREENLOCK (SCREENLOCK_ID, SCREENLOCK_SCREEN, SCREENLOCK_USERID, SCREENLOCK_STARTDATE) VALUES "
       "(5, 'MRP', 7, CURRENT_TIMESTAMP)");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "is currently logged in to the MRP screen", ui::mrOk);
  TfrmMRPMain::ShowMRPScreen();  // no launch screen: an unscripted modal form would fail the test
  EXPECT_EQ(TfrmMRPMain::Instance(), nullptr);
  // The refused user must leave the holder's row as it was.
  EXPECT_EQ(Number("SELECT SCREENLOCK_USERID FROM SCREENLOCK"), 7);
}

TEST_F(MRPMainTest, OfTwoUsersOpeningAtOnceTheLoserOfTheLockOpensNothing) {
  // The other user's lock is stored between this user's look and insert: the insert breaks the unique name.
  Exec("CREATE TRIGGER SCREENLOCK_RACE FOR SCREENLOCK BEFORE INSERT AS BEGIN IF (NEW.SCREENLOCK_USERID <> 7) THEN "
       "INSERT INTO SCREENLOCK (SCREENLOCK_ID, SCREENLOCK_SCREEN, SCREENLOCK_USERID) VALUES (-1, "
       "NEW.SCREENLOCK_SCREEN, 7); END");
  TScriptedDialogs dialogs;
  // The failed insert is reported first, and the warning about the other user follows. The trigger
  // skips rows of user 7, so its own insert does not set it off again.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error while trying to record the screen lock", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "is currently logged in to the MRP screen", ui::mrOk);
  TfrmMRPMain::ShowMRPScreen();
  EXPECT_EQ(TfrmMRPMain::Instance(), nullptr);
}

TEST_F(MRPMainTest, WithoutAHomeCurrencyNothingOpensAndTheLockGoes) {
  Exec("DELETE FROM CURTABLE");
  Exec("DELETE FROM CURCODES");
  TModalScript modal;
  // Even with Generate chosen, the missing currency must stop the run before a session row is
  // stored, and the lock must not stay behind.
  modal.On<TfrmMRPLaunch>([](TfrmMRPLaunch& f) { f.btnGenerate->Click(); });
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("The Home Currency has not yet been selected.", ui::mrOk);
  TfrmMRPMain::ShowMRPScreen();
  EXPECT_EQ(TfrmMRPMain::Instance(), nullptr);
  EXPECT_EQ(Locks(), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPBATCH"), 0);
}

TEST_F(MRPMainTest, RegenerateClosesTheRunningSessionAndAnAllEmptySessionEndsAtOnce) {
  InProgress(1);
  TModalScript modal;
  modal.On<TfrmMRPLaunch>([](TfrmMRPLaunch& f) { f.btnRegenerate->Click(); });
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("The MRP session is completed.\r\rNo demand needed planning", ui::mrOk);
  TfrmMRPMain::ShowMRPScreen();
  EXPECT_EQ(TfrmMRPMain::Instance(), nullptr);
  EXPECT_EQ(Locks(), 0);
  // The old session, id 1, must now have status 4. The space after "1:4" shows that another
  // session follows it in the list, without fixing the new id.
  EXPECT_EQ(Text("SELECT LIST(S, ' ') FROM (SELECT CAST(MRPBATCH_ID AS INTEGER) || ':' || MRPBATCH_CURRSTATUS AS S "
                 "FROM MRPBATCH ORDER BY MRPBATCH_ID)").substr(0, 4),
            "1:4 ");
  // The new session had nothing to plan, so it is already at status 3 when ShowMRPScreen returns.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPBATCH WHERE MRPBATCH_CURRSTATUS = 3"), 1);
}

TEST_F(MRPMainTest, TheLauncherCancelledRemovesTheLock) {
  TModalScript modal;
  modal.On<TfrmMRPLaunch>([](TfrmMRPLaunch& f) { f.btnCancelNew->Click(); });
  TfrmMRPMain::ShowMRPScreen();
  EXPECT_EQ(TfrmMRPMain::Instance(), nullptr);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(MRPMainTest, OnlyFutureLinesAnsweredNoConvertsTheLevelAndShowsTheNext) {
  InProgress(1);
  MadeItem("M1");
  PlanItem("P3", "P", 10, 4);  // short of its reorder point: a purchase on the PO level
  // The third argument, 1, makes this a future line. It is the only line of the level, which is
  // what brings up the question.
  PlanLine(1, "M1", 1, 5, 0, {}, "TMK");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "Only future requirements exist at this level.  Do you wish to view them?", ui::mrNo);
  TfrmMRPMain* form = Continue();
  // Answering No moves past the net demand level within the same call, so the form comes back
  // already showing the PO level with its own grid.
  EXPECT_EQ(form->LevelKind(), TfrmMRPMain::lkPO);
  EXPECT_EQ(form->memPlan_.RecordCount(), 1);
  EXPECT_EQ(form->memPlan_.FieldByName("MRPPLAN_ITEMID").AsString(), "P3");
  EXPECT_EQ(form->btnConvert->Caption(), "Convert");
  EXPECT_EQ(form->lblLevel->Caption(), "Final");
  EXPECT_TRUE(form->gridPO_->Visible());
  EXPECT_EQ(form->gridPO_->DataSource(), &form->dsPlan_);
}

TEST_F(MRPMainTest, OnlyFutureLinesAnsweredYesShowsThemWithNext) {
  InProgress(1);
  MadeItem("M1");
  PlanLine(1, "M1", 1, 5, 0, {}, "TMK");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Only future requirements exist", ui::mrYes);
  TfrmMRPMain* form = Continue();
  EXPECT_EQ(form->LevelKind(), TfrmMRPMain::lkNetDemand);
  EXPECT_EQ(form->DisplayMode(), 1);
  EXPECT_EQ(form->memPlan_.RecordCount(), 1);
  // Future lines are for viewing only: ticking is disabled, but the button stays enabled as "Next"
  // so that the user can leave the level.
  EXPECT_EQ(form->btnConvert->Caption(), "Next");
  EXPECT_TRUE(form->btnConvert->Enabled());
  EXPECT_FALSE(form->btnSelectAll->Enabled());
  EXPECT_EQ(form->lblBanner->Caption(), "Future Requirements - No Action");
  EXPECT_EQ(form->lblFor->Caption(), "Sell Items");
}

TEST_F(MRPMainTest, AnUntickedPlannedJobRefusesTheConversion) {
  InProgress(1);
  MadeItem("M1");
  MadeItem("M2");
  PlanLine(1, "M1", 0, 5, 1, {}, "TMK");
  // M1 is ticked and M2 is not; the one unticked job is enough to refuse the whole level.
  PlanLine(2, "M2", 0, 5, 0, {}, "TMK");
  TfrmMRPMain* form = Continue();
  EXPECT_EQ(form->memPlan_.RecordCount(), 2);
  TModalScript modal;
  modal.On<TfrmMRPDlgJobConvError>([](TfrmMRPDlgJobConvError& d) { d.btnOK->Click(); });
  form->btnConvert->Click();
  EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TfrmMRPDlgJobConvError"});
  // The ticked M1 must not be converted either, so the check has to come before any line is
  // changed.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_CONVERTED = 1"), 0);
  EXPECT_TRUE(form->btnConvert->Enabled()) << "the screen is enabled again";
}

TEST_F(MRPMainTest, TheErrorCountSumsFaultBitsOfTheLevel) {
  InProgress(2);
  PlanItem("OLD", "P");
  Exec("UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'OLD'");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('GONE', 'Non-Active', 'USD')");
  // One line with two faults, an inactive item and a supplier that is not active. Its quantity of
  // 4 makes both count.
  PlanLine(1, "OLD", 0, 4, 1, "GONE");
  TfrmMRPMain* form = Continue();
  // The icon index only marks the line as faulty; the message below counts the faults themselves,
  // 2 for this single line.
  EXPECT_EQ(form->memPlan_.FieldByName("ERROR_IMGIDX").AsInteger(), 1);
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("2 errors exist for lines that have non-zero PO Qty.  You must fix the errors or set the PO Qty "
                    "to zero for each line with errors in order to convert the level.\r\n\r\nYou may view each "
                    "line's errors by clicking on the error icon.",
                    ui::mrOk);
  form->btnConvert->Click();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
}

TEST_F(MRPMainTest, APOLevelWithNothingTickedIsRefused) {
  TwoSupplierPOLevel();
  TfrmMRPMain* form = Continue();
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("Conversion is not allowed until OK is selected against one or more planned POs.", ui::mrOk);
  form->btnConvert->Click();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
}

TEST_F(MRPMainTest, TwoPOTypesAreAskedAndACancelStopsQuietly) {
  TwoSupplierPOLevel();
  Exec("INSERT INTO POTYPES (POTYPE) VALUES ('LOCAL')");
  Exec("INSERT INTO POTYPES (POTYPE) VALUES ('OVERSEAS')");
  int asked = 0;
  // Returning false means the user cancelled. With two PO types on file the chooser has to be
  // asked, and asked once for the whole conversion, not once per supplier.
  SetMRPSelectPOTypeProc([&asked](std::string&) {
    ++asked;
    return false;
  });
  TfrmMRPMain* form = Continue();
  form->btnSelectAll->Click();
  form->btnConvert->Click();  // no dialog
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
  // A cancel must give the screen back to the user, so that the conversion can be tried again.
  EXPECT_TRUE(form->btnConvert->Enabled());
}

TEST_F(MRPMainTest, TheInstalledChooserIsThePurchasingPOTypeDialog) {
  TwoSupplierPOLevel();
  Exec("INSERT INTO POTYPES (POTYPE) VALUES ('LOCAL')");
  Exec("INSERT INTO POTYPES (POTYPE) VALUES ('OVERSEAS')");
  // This puts the real dialog in as the chooser, in place of a lambda set by the test.
  InstallMrpCommands();
  TfrmMRPMain* form = Continue();
  form->btnSelectAll->Click();
  TModalScript modal;
  modal.On<purchasing::TfrmSelectPOType>([](purchasing::TfrmSelectPOType& dlg) {
    dlg.cboPOType->UserSelectText("OVERSEAS");
    dlg.btnOK->Click();
  });
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("The MRP session is completed.", ui::mrOk).Always();
  form->btnConvert->Click();
  EXPECT_EQ(Text("SELECT LIST(DISTINCT POTYPE) FROM PORDER"), "OVERSEAS");
}

TEST_F(MRPMainTest, WithoutAChooserTheFirstPOTypeIsTaken) {
  TwoSupplierPOLevel();
  // OVERSEAS is stored before LOCAL, yet LOCAL is expected: the first type is the first by name,
  // not the first inserted.
  Exec("INSERT INTO POTYPES (POTYPE) VALUES ('OVERSEAS')");
  Exec("INSERT INTO POTYPES (POTYPE) VALUES ('LOCAL')");
  TfrmMRPMain* form = Continue();
  form->btnSelectAll->Click();
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("The MRP session is completed.", ui::mrOk).Always();
  form->btnConvert->Click();
  EXPECT_EQ(Text("SELECT LIST(DISTINCT POTYPE) FROM PORDER"), "LOCAL");
  // One order for each supplier, SUPA and SUPB.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 2);
}

TEST_F(MRPMainTest, TheSupplierFilterLimitsSelectAllAndTheConversionAndGoesWithItsLines) {
  TwoSupplierPOLevel();
  PlanItem("OLD", "P");
  Exec("UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'OLD'");
  PlanLine(3, "OLD", 0, 4, 0, "SUPB");  // a fault of the other supplier does not stop this one
  TfrmMRPMain* form = Continue();
  EXPECT_EQ(form->memPlan_.RecordCount(), 3);
  form->SupplierChosen("SUPA");
  EXPECT_EQ(form->memPlan_.RecordCount(), 1);
  EXPECT_FALSE(form->gridPO_->ColumnByFieldName("MRPPLAN_SUPPLIER")->Visible());
  form->btnSelectAll->Click();
  // The lines hidden by the filter must stay unticked in the database, not just out of sight.
  EXPECT_EQ(Ticks(), "1=1 2=0 3=0");
  form->btnConvert->Click();
  EXPECT_EQ(Text("SELECT LIST(CAST(PODETL_MRPPLAN_ID AS INTEGER)) FROM PODETL"), "1");
  EXPECT_EQ(form->SupplierFilter(), "") << "SUPA has no planned lines left";
  // Once the filter is dropped, the two SUPB lines show again, the faulty one among them.
  EXPECT_EQ(form->memPlan_.RecordCount(), 2);
  EXPECT_TRUE(form->gridPO_->ColumnByFieldName("MRPPLAN_SUPPLIER")->Visible());
}

TEST_F(MRPMainTest, AnEditedTickReachesThePlanLine) {
  TwoSupplierPOLevel();
  TfrmMRPMain* form = Continue();
  // Posting the row in the form's plan table has to write the tick through to MRPPLAN, which is
  // where Ticks reads it.
  form->memPlan_.Edit();
  form->memPlan_.FieldByName("MRPPLAN_CONVERT").SetAsInteger(1);
  form->memPlan_.Post();
  EXPECT_EQ(Ticks(), "1=1 2=0");
}

TEST_F(MRPMainTest, AnUnexpectedLaunchResultRaises) {
  TfrmMRPMain* form = coreui::TVyxForm::CreateSingleInstance<TfrmMRPMain>();
  // A value that is no launch result must raise rather than be taken for one of the choices.
  EXPECT_THROW(form->SetLaunchResult(7), base::Exception);
}

}  // namespace

namespace {

TEST_F(MRPMainTest, AFailedLoadLeavesTheGridAttachedAndLaterEditsSaved) {
  TwoSupplierPOLevel();
  TfrmMRPMain* form = Continue();
  // A sort on a column that does not exist makes the next refresh fail while it is loading.
  form->SetSortText("no_such_column");
  EXPECT_THROW(form->btnRefreshClick(), std::exception);
  // A failed load must still link the grid to its data source again, or the screen would stay
  // blank.
  EXPECT_EQ(form->gridPO_->DataSource(), &form->dsPlan_);
  form->SetSortText("mrpplan_itemid");
  form->btnRefreshClick();
  // The edit after a good refresh shows that posted rows are saved again, and not ignored because
  // of the earlier failure.
  form->memPlan_.Edit();
  form->memPlan_.FieldByName("MRPPLAN_CONVERT").SetAsInteger(1);
  form->memPlan_.Post();
  EXPECT_EQ(Ticks(), "1=1 2=0");
}

}  // namespace

namespace {

TEST_F(MRPMainTest, SelectAllAndClearAllStayOnTheCurrentItem) {
  TwoSupplierPOLevel();
  TfrmMRPMain* form = Continue();
  // Starting on the last row tells staying in place apart from falling back to the first row,
  // where a pass over all lines could leave the cursor.
  form->memPlan_.Last();
  EXPECT_EQ(form->CurrentItem(), "PB");
  form->btnSelectAll->Click();
  EXPECT_EQ(Ticks(), "1=1 2=1");
  EXPECT_EQ(form->CurrentItem(), "PB");
  form->btnClearAll->Click();
  EXPECT_EQ(Ticks(), "1=0 2=0");
  EXPECT_EQ(form->CurrentItem(), "PB");
  EXPECT_EQ(form->sbStatus->Panels(0).Text, "Item ID: PB");
}

TEST_F(MRPMainTest, OpeningAgainBringsTheOpenScreenForwardWithItsLock) {
  TwoSupplierPOLevel();
  // The lock belongs to user 42, the current user, and is inserted by hand because Continue is
  // used here.
  Exec("INSERT INTO SCREENLOCK (SCREENLOCK_ID, SCREENLOCK_SCREEN, SCREENLOCK_USERID) VALUES (5, 'MRP', 42)");
  TfrmMRPMain* form = Continue();
  TModalScript modal;  // neither the wizard nor the launch screen is shown again
  TfrmMRPMain::ShowMRPScreen();
  EXPECT_EQ(TfrmMRPMain::Instance(), form);
  EXPECT_EQ(Number("SELECT SCREENLOCK_USERID FROM SCREENLOCK"), 42);
  form->Free();
  EXPECT_EQ(Locks(), 0) << "the screen's end removes the lock";
}

}  // namespace

namespace {

TEST_F(MRPMainTest, TheJobTypeColumnShowsOnlyWithSeveralActiveMakeJobTypes) {
  InProgress(1);
  MadeItem("M1");
  PlanLine(1, "M1", 0, 5, 1, {}, "TMK");
  // The order matters: the second job type stays in the table once inserted, so the case with a
  // single type has to run first.
  for (bool several : {false, true}) {
    if (several) Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TM2', 'Make Jobs')");
    TfrmMRPMain* form = Continue();
    EXPECT_EQ(form->JobTypeFlag(), several);
    EXPECT_EQ(form->gridND_->ColumnByFieldName("MRPPLAN_JOBTYPE")->Visible(), several);
    // Freed so that the next pass reads the job types into a new form rather than meeting the one
    // already open.
    form->Free();
  }
}

// The screen's lock goes with every way out: the user closing the screen, and the program ending on the
// administrator's terminate notice (its windows freed as the program frees them once its loop has ended).
TEST_F(MRPMainTest, TheLockGoesWhenTheScreenClosesAndWhenTheProgramEndsOnTheTerminateNotice) {
  TwoSupplierPOLevel();
  // Each pass opens the screen through ShowMRPScreen, so that a real lock is taken and can be seen
  // to go.
  for (const bool terminated : {false, true}) {
    SCOPED_TRACE(terminated ? "the terminate notice" : "closed");
    TModalScript modal;
    modal.On<TfrmMRPLaunch>([](TfrmMRPLaunch& f) { f.btnContinue->Click(); });
    TfrmMRPMain::ShowMRPScreen();
    TfrmMRPMain* form = TfrmMRPMain::Instance();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Number("SELECT SCREENLOCK_USERID FROM SCREENLOCK WHERE SCREENLOCK_SCREEN = 'MRP'"), 42);
    if (terminated) {
      auto* main = ui::Application().CreateForm<shell::TfrmAppMain>();
      // The request has to be set before DelUserTimer runs, as that call is what shows the notice
      // and ends the program.
      shell::SetTerminateRequested();
      {
        TScriptedDialogs dialogs;
        dialogs.Expect(ui::TMsgDlgType::mtInformation, "Your program is terminated by the administrator", ui::mrOk);
        main->DelUserTimer();
      }
      EXPECT_TRUE(ui::Application().Terminated());
      // Stands in for the end of the program: freeing the windows is what removes the lock on this
      // path, as nothing closes the MRP screen by hand.
      shell::FreeAllWindows();
      // The terminated state and the message flags outlive the windows, so both are reset to keep
      // them from reaching later tests.
      ui::Application().ResetTerminated();
      shell::ResetUserMessageFlags();
    } else {
      form->Close();
      // Pending messages are processed first, because the form may still exist right after Close.
      ui::Application().ProcessMessages();
      EXPECT_EQ(TfrmMRPMain::Instance(), nullptr);
    }
    EXPECT_EQ(Locks(), 0);
  }
}

}  // namespace
