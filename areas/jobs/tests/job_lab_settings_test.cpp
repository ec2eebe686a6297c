/*
 * Checks the job labour settings, their dialog, and a few small job dialogs against a test
 * database. A test writes or deletes rows with SQL, then reads them through a settings object or
 * opens a dialog whose answers a modal script supplies, and finally compares the table with what
 * is expected. The script has to exist before the Show call, since the dialog is answered while
 * that call runs. Settings objects and forms outlive a single call, so the fixture releases both
 * after each test.
 */
#include "areas/jobs/labor/job_lab_settings.h"

#include <gtest/gtest.h>

#include "areas/jobs/job/job_defaults.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace jobs;

namespace {

class JobLabSettingsTest : public core_tests::CodesTest {
 protected:
  // Releases what would outlive the test before the base fixture tears down. The loop takes index
  // 0 each time because the list shrinks as forms are freed.
  void TearDown() override {
    FreeJobLaborDefaults();
    TMJDefaultSettingsObj::FreeCurrent();
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  // Joins the five settings columns into one text such as "S/Q/F/T/3", so a single comparison
  // covers the whole row. In SQL a NULL in one column makes the whole text NULL.
  std::string Row() {
    return Text("SELECT SETUP_ENTRY_MODE || '/' || COMPLETIONS_MODE || '/' || STD_WORKER_REQD || '/' || "
                "WCDISPATCH_LABORLINES || '/' || WCDISPATCH_LABORLINES_NUM FROM JOBLABORSETTINGS");
  }
  // Every write of the table leaves a row in its log.
  void LogWrites(const std::string& table) {
    // The log table is created here, so a test can call this once only. Call it after the starting
    // rows are in place, or their inserts are counted too; deletes are not logged.
    Exec("CREATE TABLE WRITE_LOG (N INTEGER)");
    for (const char* when : {"INSERT", "UPDATE"})
      Exec("CREATE TRIGGER " + table + "_" + when + "_LOG FOR " + table + " AFTER " + when +
           " AS BEGIN INSERT INTO WRITE_LOG VALUES (1); END");
  }
  double Writes() { return Number("SELECT COUNT(*) FROM WRITE_LOG"); }
};

TEST_F(JobLabSettingsTest, AnEmptyTableReadsAsTheDefaultsAndTheFirstSaveInsertsTheRow) {
  TJobLabSetObj settings;
  EXPECT_TRUE(settings.SetupEntryMode);
  EXPECT_FALSE(settings.CompletionsMode);
  EXPECT_FALSE(settings.WorkerSelectionRequired);
  EXPECT_FALSE(settings.IncludeLaborLines);
  EXPECT_EQ(settings.LinesPerSequence, 0);
  settings.SetupEntryMode = false;
  settings.CompletionsMode = true;
  settings.IncludeLaborLines = true;
  settings.LinesPerSequence = 3;
  settings.Save();
  // SetupEntryMode false is stored as S and true as A, while CompletionsMode true is stored as Q.
  EXPECT_EQ(Row(), "S/Q/F/T/3");
  settings.SetupEntryMode = true;
  settings.WorkerSelectionRequired = true;
  settings.Save();
  // The second save of the same object has to update the row inserted by the first, not add
  // another.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBLABORSETTINGS"), 1);
  EXPECT_EQ(Row(), "A/Q/T/T/3");
}

TEST_F(JobLabSettingsTest, OnlyTheExactLettersCountWhenReading) {
  struct Case {
    const char *setup, *completions;
    bool setupActual, completionsQty;
  } cases[] = {{"X", "q", true, false}, {"S", "Q", false, true}, {"", "", true, false}, {"s", "F", true, false}};
  // Only S turns setup entry off and only Q turns quantity completions on. Lower case, empty and
  // unknown letters fall back to the defaults, so "s" still reads as true and "q" as false.
  for (const Case& c : cases) {
    Exec("DELETE FROM JOBLABORSETTINGS");
    Exec("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD) VALUES (?, ?, 'T')",
         {std::string(c.setup), std::string(c.completions)});
    TJobLabSetObj settings;
    EXPECT_EQ(settings.SetupEntryMode, c.setupActual) << c.setup;
    EXPECT_EQ(settings.CompletionsMode, c.completionsQty) << c.completions;
    EXPECT_TRUE(settings.WorkerSelectionRequired);
  }
}

TEST_F(JobLabSettingsTest, AMissingTableStopsTheRealSettingsButTheSafeOnesUseTheDefaults) {
  Exec("DROP TABLE JOBLABORSETTINGS");
  try {
    TJobLabSetObj settings;
    FAIL() << "no error";
  } catch (const EJobLabTableMissingException& e) {
    EXPECT_STREQ(e.what(), kJobLabTableMissing);
  }
  // With the table still missing, the safe variant constructs without throwing and holds the same
  // defaults as an empty table gives.
  TSafeJobLabSetObj safe;
  EXPECT_TRUE(safe.SetupEntryMode);
  EXPECT_FALSE(safe.CompletionsMode);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "JOBLABORSETTINGS settings table has not been created", ui::mrOk);
  // No handler is registered, so an empty Shown() proves that the error box replaced the dialog.
  testing_support::TModalScript modal;
  ShowJobLaborDefaults();
  EXPECT_TRUE(modal.Shown().empty());
}

TEST_F(JobLabSettingsTest, TheDialogWritesOnlyWhenSaved) {
  Exec("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD, WCDISPATCH_LABORLINES, "
       "WCDISPATCH_LABORLINES_NUM) VALUES ('S', 'Q', 'F', 'F', 0)");
  // Installed after the insert above, so the count starts at zero and only what the dialog writes
  // is seen.
  LogWrites("JOBLABORSETTINGS");
  testing_support::TModalScript modal;
  modal.On<TfrmJobLaborDefaults>([](TfrmJobLaborDefaults& form) {
    EXPECT_TRUE(form.rbtSetupNoEntry->Checked());
    EXPECT_TRUE(form.rbtCompletionsQtyEntry->Checked());
    EXPECT_FALSE(form.btnSave->Enabled());
    EXPECT_EQ(form.btnCancel->Caption(), "&Close");
    // The row holds F for the labour lines, so the number of lines has no use and its spin edit is
    // hidden.
    EXPECT_FALSE(form.spnLinesPerSequence->Visible());
    form.btnCancel->Click();
  });
  ShowJobLaborDefaults();
  EXPECT_EQ(Writes(), 0);

  // The latest script answers the modal forms.
  testing_support::TModalScript second;
  second.On<TfrmJobLaborDefaults>([](TfrmJobLaborDefaults& form) {
    EXPECT_FALSE(form.btnSave->Enabled());  // read again as unchanged
    form.chkIncludeLaborLines->UserClick();
    form.spnLinesPerSequence->SetValue(2);
    form.rbtSetupEnterActual->UserClick();
    form.btnSave->Click();
  });
  ShowJobLaborDefaults();
  // Three of the five values change: S to A, F to T and 0 to 2. Q and the worker flag F were not
  // touched and must survive the save.
  EXPECT_EQ(Row(), "A/Q/F/T/2");
}

// ---- make-job defaults and the small dialogs

TEST_F(JobLabSettingsTest, JobCostBasisGivesACompanyWithoutDefaultsItsRowAndSavesOnlyAChange) {
  Exec("DELETE FROM DEFAULTMJ");
  testing_support::TModalScript modal;
  modal.On<TfrmMJDefault>([](TfrmMJDefault& form) {
    EXPECT_TRUE(form.rbActualCost->Checked());
    form.btnOK->Click();
  });
  ShowMJDefault();
  EXPECT_EQ(Text("SELECT RECEIPT_COST_BASIS || '/' || ITEMPRIFIX || '/' || CATEGORY || '/' || CAST(DJOBDAYS AS INTEGER) FROM DEFAULTMJ"),
            "A/Z/Z-CUSTOM/0");
  // Logging starts only now, because the first run had to insert the missing row.
  LogWrites("DEFAULTMJ");
  testing_support::TModalScript again;
  again.On<TfrmMJDefault>([](TfrmMJDefault& form) { form.btnOK->Click(); });
  ShowMJDefault();
  EXPECT_EQ(Writes(), 0);
  EXPECT_EQ(TMJDefaultSettingsObj::GetCurrent().ReceiptCostBasis(), "A");
  testing_support::TModalScript third;
  third.On<TfrmMJDefault>([](TfrmMJDefault& form) {
    form.rbEstCost->UserClick();
    form.btnOK->Click();
  });
  ShowMJDefault();
  EXPECT_EQ(Writes(), 1);
  // Checks the shared settings object as well as the table: after the save it must return the new
  // E, not the A it returned before.
  EXPECT_EQ(TMJDefaultSettingsObj::GetCurrent().ReceiptCostBasis(), "E");
}

TEST_F(JobLabSettingsTest, ANewDefaultWorkCentreReachesTheOrderFormsSetupRow) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('WELD')");
  // The order form is opened before the dialog runs, so its table already holds the empty value
  // and has to pick up the change without being reopened by the test.
  ui::TOwned<coreui::TfrmJobsBase> jobs(ui::Create<coreui::TfrmJobsBase>(nullptr));
  jobs->tblSetup.Open();
  EXPECT_EQ(jobs->tblSetup.FieldByName("DEFAULTWKC").AsString(), "");
  testing_support::TModalScript modal;
  modal.On<TfrmMJDefault>([](TfrmMJDefault& form) {
    form.cbDefaultWorkCenter->SetText("WELD");
    form.btnOK->Click();
  });
  ShowMJDefault();
  EXPECT_EQ(Text("SELECT DEFAULTWKC FROM SETUP"), "WELD");
  EXPECT_EQ(jobs->tblSetup.FieldByName("DEFAULTWKC").AsString(), "WELD");
}

TEST_F(JobLabSettingsTest, ACtoJobWithoutItsOrderShowsTheErrorAndNoDialog) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sales Order not found", ui::mrOk);
  testing_support::TModalScript modal;
  ShowCtoJobInfo("S404", 5);
  // S404 has no row in JOBS, so the error ends the call before the dialog is created.
  EXPECT_TRUE(modal.Shown().empty());

  Exec("INSERT INTO JOBS (JOBNO, SCUSTNAME, CONTACT) VALUES ('S1', 'ACME', 'Ann')");
  modal.On<TfrmCTOJob>([](TfrmCTOJob& form) {
    EXPECT_EQ(form.edtSONo->Text(), "S1");
    EXPECT_EQ(form.edtCustomer->Text(), "ACME");
    EXPECT_EQ(form.edtContact->Text(), "Ann");
    form.btnClose->Click();
  });
  ShowCtoJobInfo("S1", 5);
  EXPECT_EQ(modal.Shown().size(), 1u);
}

TEST_F(JobLabSettingsTest, TheReleaseWarningReleasesOnlyWhenTheUserIgnoresIt) {
  testing_support::TModalScript modal;
  modal.On<TfrmJobReleaseWarning>([](TfrmJobReleaseWarning& form) {
    EXPECT_EQ(form.lblMatAlloc->Caption(), "Shortages");
    EXPECT_EQ(form.lblMatAlloc->Font().Color, ui::clRed);
    form.imgMatAllocHelp->UserMouseEnter();
    EXPECT_TRUE(form.pnlMatAllocHelp->Visible());
    // The help panel opens 10 pixels under the lower edge of its icon.
    EXPECT_EQ(form.pnlMatAllocHelp->Top(), form.imgMatAllocHelp->Top() + form.imgMatAllocHelp->Height() + 10);
    form.imgMatAllocHelp->UserMouseLeave();
    EXPECT_FALSE(form.pnlMatAllocHelp->Visible());
    // OK is pressed without choosing an option, so the preset choice must be the one that does not
    // release.
    form.btnOK->Click();
  });
  EXPECT_FALSE(AskJobReleaseWarning(false));
  testing_support::TModalScript second;
  second.On<TfrmJobReleaseWarning>([](TfrmJobReleaseWarning& form) {
    EXPECT_EQ(form.lblMatAlloc->Caption(), "OK");
    form.rbRelease->UserClick();
    form.btnOK->Click();
  });
  EXPECT_TRUE(AskJobReleaseWarning(true));
}

}  // namespace
