/*
 * Exercises the sales order type screen and the configuration of the order form that each type
 * stores. The fixture sets the user level and the list mode, creates the types and one order, and
 * makes the screen and the order form only when a test needs them. A new or changed type is posted
 * by leaving the details page or through PostPending. The configuration travels as text: the
 * dialog writes it into CTLFIL, and the open order form takes it over.
 */
#include "areas/sales/setup/so_types.h"

#include <gtest/gtest.h>

#include <memory>

#include "areas/sales/orderform/garage.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/ui/screens/screen_services.h"
#include "core/data/modules/program_state.h"
#include "core/data/sales/job_type_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/jobs/jobs_layout_text.h"
#include "core/ui/sales/jt_scr_config.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobTypeSales;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Sales order types SO (the default) and SO2 (used by an order), a to-stock type, a make-job type and a deleted
// one; the order form made, its lines page opened on an order where a test asks.
class SOTypes : public shell_test::ShellDbTest {
 protected:
  // The level and the list mode are program-wide, so they are set before a form is made and
  // cleared in TearDown. OLD is deleted by a flag and keeps its row, so its code remains taken.
  void SetUp() override {
    ShellDbTest::SetUp();
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    AddType("SO", "Sales Orders", "Actual Qty");
    AddType("SO2", "Sales Orders", "Actual Qty");
    AddType("STK", "Sales Orders", "To-Stock", "F");
    AddType("MJ", "Make Jobs", "To-Stock", "F");
    AddType("OLD", "Sales Orders", "Actual Qty");
    Exec(Company(), "update JOBTYPE set DELETEDTYPE = 'T' where JOBTYPE = 'OLD'");
    Exec(Company(), "update SETUP set DEFAULTSALETYPE = 'SO'");
    Exec(Company(), "insert into CUST (CUSTNAME, TYPES) values ('ACME', 'TRADE')");
    AddOrder("J100", "SO2");
  }
  // Both forms go before the base takes down its part. The last loaded job number is static and
  // would otherwise carry over into the next test.
  void TearDown() override {
    if (screen) screen->Free();
    jobs.reset();
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    sales::TfrmJobs::LastLoadedJobNo().clear();
    ShellDbTest::TearDown();
  }
  // Operations and stages are off for each type made here, and the description is derived from the
  // code: "SO2" gives "SO2 type".
  void AddType(const std::string& type, const std::string& group, const std::string& basis,
               const std::string& shipping = "T") {
    Exec(Company(),
         "insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP, INVOICEF, USESHIPPING, USEOPERATION, USESTAGE) "
         "values (?, ?, ?, ?, ?, 'F', 'F')",
         {type, type + " type", group, basis, shipping});
  }
  // Gives the order one scheduled operation as well. The counter starts at 100 and goes up by one
  // for each order, which keeps UNIID unique within a test.
  void AddOrder(const std::string& no, const std::string& type) {
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, CURRATE, NEEDDATE) "
         "values (?, ?, 'ORDERED', 'F', 'ACME', 'ACME', 'ACME', 1, '2030-01-01')",
         {no, type});
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (?, ?, 1, 'Scheduled')",
         {operation_++, no});
  }
  std::string Value(const std::string& sql) { return core::RoutineFirstText(sql); }
  // The form has to exist first, since the column configuration is built on its grid.
  void MakeJobsForm() {
    jobs = std::make_unique<sales::TfrmJobs>();
    coreui::BuildJobsGridColumnConfig(*jobs);
  }
  // Ticks all the status boxes so that no order is filtered out, then loads the row with a click
  // before turning to the lines. A failed ASSERT leaves only this helper, and the calling test
  // runs on.
  void OpenLines(const std::string& no) {
    for (ui::TCheckBox* box : {jobs->dbcTemplate, jobs->dbcNew, jobs->dbcQuoted, jobs->dbcOrdered,
                               jobs->dbcReleased, jobs->dbcInvoiced, jobs->dbcFinished, jobs->dbcClosed})
      box->SetChecked(true);
    jobs->RefreshJobList();
    ASSERT_TRUE(jobs->qryJobs.Locate("JOBNO", base::Variant(no)));
    jobs->dbgJobsClick();
    jobs->tnJobs->UserSelectPage(jobs->tbsDetail);
    ASSERT_EQ(jobs->tnJobs->ActivePage(), jobs->tbsDetail);
  }
  // Made at the first call, so a test can change tables or globals before the screen reads them.
  // The pointer is plain because TearDown frees the form.
  TfrmJobTypeSales& Screen() {
    if (!screen) screen = ui::Create<TfrmJobTypeSales>(nullptr);
    return *screen;
  }
  void Select(const std::string& type) { ASSERT_TRUE(Screen().qryJobType.Locate("JOBTYPE", base::Variant(type))); }
  // A new type typed in and posted by leaving the details page.
  void NewType(const std::string& code) {
    // Leaving the details page is what posts the row. When the post is refused the page does not
    // change, and the caller has to cancel before adding another type.
    Screen().btnNewClick();
    Screen().qryJobType.FieldByName("JOBTYPE").SetAsString(code);
    Screen().qryJobType.FieldByName("DESCRIPT").SetAsString("New type");
    Screen().pcTypes->UserSelectPage(Screen().tsList);
  }
  // Returns -1 when the dialog has no such row; check that before using the result as an index.
  int RowOf(coreui::TfrmJTScrConfig& dlg, const std::string& name) {
    for (int i = 0; i < dlg.inspector->RowCount(); ++i)
      if (dlg.inspector->Rows(i).Name == name) return i;
    return -1;
  }
  std::unique_ptr<sales::TfrmJobs> jobs;
  TfrmJobTypeSales* screen = nullptr;
  double operation_ = 100;
};

TEST_F(SOTypes, TheListShowsOnlyLiveSalesOrderTypesAndTheDefault) {
  std::vector<std::string> listed;
  for (Screen().qryJobType.First(); !Screen().qryJobType.Eof(); Screen().qryJobType.Next())
    listed.push_back(Screen().qryJobType.FieldByName("JOBTYPE").AsString());
  // Sorted here because only the set of types matters. MJ is missing for its class and OLD for its
  // deleted flag.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"SO", "SO2", "STK"}));
  EXPECT_EQ(Screen().grdTypes->DataSource(), &Screen().dsJobType);  // the list page shows them
  EXPECT_EQ(Screen().lblDefault->Caption(), "SO");
  EXPECT_EQ(Screen().Caption(), "SO Types ");
}

// The screen's own Shift+F9 runs once; the keys it leaves get the program's answer.
TEST_F(SOTypes, ShiftF9RunsTheFieldHelpPopUpAndTheOtherHelpKeysTheProgramsAnswer) {
  std::vector<std::string> shown;
  // The hooks are shared by the whole program, so they are copied, replaced with recorders and put
  // back before the check, as is the key handler.
  const coreui::TScreenHooks saved = coreui::ScreenHooks();
  coreui::ScreenHooks().ShowPopMenuNow = [&shown](ui::TForm& form) { shown.push_back("menu " + form.Name()); };
  coreui::ScreenHooks().ShowMeNow = [&shown](ui::TForm& form) { shown.push_back("show me " + form.Name()); };
  coreui::ScreenHooks().SpeakActiveControl = [&shown](ui::TForm& form) { shown.push_back("tell me " + form.Name()); };
  ui::TForm::UnhandledKeyDown() = coreui::AnswerScreenHelpKey;
  // Shift+F9 must leave a single entry: once the screen has handled it, the program's answer must
  // not run too. Plain F9 and F8 are not handled by the screen and reach the program.
  Screen().grdTypes->UserKey(ui::vk::F9, ui::ssShift);
  Screen().grdTypes->UserKey(ui::vk::F9, {});
  Screen().grdTypes->UserKey(ui::vk::F8, {});
  ui::TForm::UnhandledKeyDown() = nullptr;
  coreui::ScreenHooks() = saved;
  EXPECT_EQ(shown, (std::vector<std::string>{"menu frmJobTypeSales", "show me frmJobTypeSales", "tell me frmJobTypeSales"}));
}

TEST_F(SOTypes, ANewTypeTakesTheSalesDefaultsAndTheClassConfiguration) {
  MakeJobsForm();
  NewType("WEB");
  EXPECT_EQ(Screen().tsList, Screen().pcTypes->ActivePage());
  EXPECT_EQ(Value("select INVOICEF from JOBTYPE where JOBTYPE = 'WEB'"), "Actual Qty");
  // Shipping is the only switch that is on; the five Fs are stage, operation, configuration,
  // scheduling and order.
  EXPECT_EQ(Value("select USESHIPPING || USESTAGE || USEOPERATION || USECONFIG || USESCHEDULING || USEORDER "
                  "from JOBTYPE where JOBTYPE = 'WEB'"),
            "TFFFFF");
  EXPECT_EQ(Value("select CLASSGROUP from JOBTYPE where JOBTYPE = 'WEB'"), "Sales Orders");
  base::TStringList defaults;
  core::TJobTypeUtils::GetJobtypeDefaultObjStrList("Sales Orders", defaults);
  ASSERT_FALSE(defaults.IsEmpty());
  const std::string stored = Value("select CTLFIL from JOBTYPE where JOBTYPE = 'WEB'");
  // Both sides are trimmed because the list's text ends with a line break.
  EXPECT_EQ(base::Trim(stored), base::Trim(defaults.Text()));
  // A new type starts with the cost columns, the margin and the service panel hidden and the price
  // panel shown.
  for (const char* hidden : {"dbJobDetlUNITCOST;False;", "dbJobDetlMARGIN;False;", "dbJobDetlEXTCOST;False;",
                             "ServicePanel;False;", "pricePanel;True;"})
    EXPECT_NE(stored.find(hidden), std::string::npos) << hidden;
  EXPECT_EQ(Screen().CurrentType(), "WEB");  // the posted type stays current
}

TEST_F(SOTypes, APrefixRefusesQuotesWithABeepAndTypesNothing) {
  // The form has to be visible before the edit box can take the focus.
  Screen().Show();
  Select("SO2");
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  ui::TDBEdit& prefix = *Screen().dbePrefix;
  prefix.SetFocus();
  // The counter belongs to the application and may not be 0 here, so the beeps are compared with
  // this starting value.
  const int beeps = ui::Application().BeepCount();
  prefix.UserType("'");
  EXPECT_EQ(ui::Application().BeepCount(), beeps + 1);
  prefix.UserType("\"");
  EXPECT_EQ(ui::Application().BeepCount(), beeps + 2);
  EXPECT_EQ(prefix.Text(), "") << "a refused key types nothing";
  prefix.UserType("W");
  EXPECT_EQ(ui::Application().BeepCount(), beeps + 2);
  EXPECT_EQ(prefix.Text(), "W");
}

TEST_F(SOTypes, ACodeTakenInAnyCaseByAnyTypeIsADuplicate) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - This is a Duplicate Job Type", ui::mrOk).Times(2);
  // Neither code is visible in the list, one for its class and the other for its deleted flag, yet
  // both are taken, and both are typed in another case.
  NewType("mj");  // a make-job type's code
  EXPECT_EQ(Screen().pcTypes->ActivePage(), Screen().tsDetails);  // the failed post keeps the details page
  // Drops the refused row, which would otherwise still be pending when the next type is added.
  Screen().btnCancelClick();
  NewType("Old");  // a deleted type's code
  Screen().btnCancelClick();
  // The five are SO, SO2, STK, MJ and OLD, so neither refused type was stored. INCOME is left out
  // because this fixture does not add it.
  EXPECT_EQ(Value("select count(*) from JOBTYPE where JOBTYPE <> 'INCOME'"), "5");
  // An edit that keeps the code is no duplicate of itself; a quote in a new code becomes a backquote.
  Select("SO2");
  Screen().qryJobType.Edit();
  Screen().qryJobType.FieldByName("DESCRIPT").SetAsString("Renamed");
  EXPECT_TRUE(Screen().PostPending());
  NewType("A'B");
  EXPECT_EQ(Value("select count(*) from JOBTYPE where JOBTYPE = 'A`B'"), "1");
  EXPECT_EQ(Value("select DESCRIPT from JOBTYPE where JOBTYPE = 'SO2'"), "Renamed");
}

TEST_F(SOTypes, TheDefaultTypeIsNeitherDeletedNorMadeInactive) {
  TScriptedDialogs dialogs;
  // Queued in the order the steps raise them: the delete, the tick for inactive, and the choice of
  // an inactive type as default.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This is set as a default, please change the default before you delete.",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This Job Type is default type.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This Job Type is Inactive. Please make another selection.", ui::mrOk);
  Select("SO");
  Screen().btnDeleteClick();
  EXPECT_EQ(Value("select count(*) from JOBTYPE where JOBTYPE = 'SO'"), "1");
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  Screen().dbcInactive->UserClick();
  // The box jumps back after the warning, so the default can never be left inactive from here.
  EXPECT_FALSE(Screen().dbcInactive->Checked());
  Screen().btnCancelClick();
  Screen().pcTypes->UserSelectPage(Screen().tsList);
  Exec(Company(), "update JOBTYPE set ISINACTIVE = 'T' where JOBTYPE = 'STK'");
  // The update went past the dataset, which shows ISINACTIVE only after it has been closed and
  // opened again.
  Screen().qryJobType.Close();
  Screen().qryJobType.Open();
  Select("STK");
  Screen().btnSetDefaultClick();
  // The refused choice leaves the old default in SETUP; the next one, an active type, is written
  // and shown at once.
  EXPECT_EQ(Value("select DEFAULTSALETYPE from SETUP"), "SO");
  Select("SO2");
  Screen().btnSetDefaultClick();
  EXPECT_EQ(Value("select DEFAULTSALETYPE from SETUP"), "SO2");
  EXPECT_EQ(Screen().lblDefault->Caption(), "SO2");
}

TEST_F(SOTypes, ATypeInUseIsKeptAndItsSwitchesAreLocked) {
  TScriptedDialogs dialogs;
  // One Yes is for SO2 and one for STK. Only SO2 then draws the warning, because order J100 uses
  // it.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes).Times(2);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing jobs with this job type", ui::mrOk);
  Select("SO2");
  Screen().btnDeleteClick();
  EXPECT_EQ(Value("select count(*) from JOBTYPE where JOBTYPE = 'SO2'"), "1");
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  EXPECT_TRUE(Screen().lblInUse->Visible());
  EXPECT_EQ(Screen().lblInUse->Caption(),
            "NOTE: Because Sales Orders exist for this Type, some changes are not allowed.");
  // Both the code and the shipping switch are locked, since the existing order depends on them.
  EXPECT_FALSE(Screen().dbcShipping->Enabled());
  EXPECT_FALSE(Screen().dbeJobType->Enabled());
  Screen().pcTypes->UserSelectPage(Screen().tsList);
  // The locks must follow the current row: a type without orders has its switches enabled again.
  Select("STK");
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  EXPECT_FALSE(Screen().lblInUse->Visible());
  EXPECT_TRUE(Screen().dbcShipping->Enabled());
  Screen().pcTypes->UserSelectPage(Screen().tsList);
  Screen().btnDeleteClick();
  EXPECT_EQ(Value("select count(*) from JOBTYPE where JOBTYPE = 'STK'"), "0");
}

TEST_F(SOTypes, AToStockTypeCannotUseShipping) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry -  ToStock or NonCharge jobs can not use shipping ", ui::mrOk);
  Select("STK");
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  // The type is invoiced as To-Stock, so the tick is taken back after the warning and the row can
  // still be posted.
  Screen().dbcShipping->UserClick();
  EXPECT_FALSE(Screen().dbcShipping->Checked());
  EXPECT_TRUE(Screen().PostPending());
  // Null counts as off, so either stored form passes.
  EXPECT_EQ(Value("select coalesce(USESHIPPING, 'F') from JOBTYPE where JOBTYPE = 'STK'"), "F");
}

TEST_F(SOTypes, ALayoutOutsideTheReportsFolderIsRefusedAndOneInsideStoredByName) {
  TScriptedDialogs dialogs;
  // Two file choices for the two calls below, the first outside the Reports folder and the second
  // inside it.
  dialogs.ExpectOpenFile({"/tmp/elsewhere/Invoice.rtm"});
  dialogs.Expect(ui::TMsgDlgType::mtError, "The layout must be a file inside the Reports folder", ui::mrOk);
  dialogs.ExpectOpenFile({ui::Application().ExeDir() + "Reports/MyInvoice.rtm"});
  Select("SO2");
  EXPECT_TRUE(Screen().lblUseDefault->Visible());
  Screen().SelectLayout("INVOICETEMP");
  // The folder is checked before the row is touched, so a refused choice does not even start an
  // edit.
  EXPECT_FALSE(Screen().qryJobType.IsEditing());
  Screen().SelectLayout("INVOICETEMP");
  EXPECT_TRUE(Screen().PostPending());
  // Folder and extension are dropped: Reports/MyInvoice.rtm is stored as MyInvoice. With a layout
  // of its own the type no longer shows the note about the default.
  EXPECT_EQ(Value("select INVOICETEMP from JOBTYPE where JOBTYPE = 'SO2'"), "MyInvoice");
  EXPECT_FALSE(Screen().lblUseDefault->Visible());
}

TEST_F(SOTypes, TheSalesConfigurationOffersTheCostsAndLocksStagesAndDimensions) {
  MakeJobsForm();
  NewType("WEB");
  // The order form needs an order of the new type, so that the saved configuration has an open
  // page to act on.
  AddOrder("J200", "WEB");
  OpenLines("J200");
  EXPECT_FALSE(jobs->dbJobDetlUNITCOST->Visible());
  jobs->RadioGroupSale->SetItemIndex(2);  // a narrower view, which the dialog resets
  TModalScript modal;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Screen Configuration saved", ui::mrOk);
  bool seen = false;
  // Runs inside btnScreenConfigClick. The flag proves that the dialog opened, as its checks would
  // otherwise be skipped unnoticed.
  modal.On<coreui::TfrmJTScrConfig>([&](coreui::TfrmJTScrConfig& dlg) {
    seen = true;
    EXPECT_EQ(dlg.Caption(), "Job Type Screen Configuration");
    // These rows can be changed by the user but start out as False, in line with the default of a
    // new type.
    for (const char* offered : {"dbJobDetlUNITCOST", "dbJobDetlMARGIN", "dbJobDetlEXTCOST"}) {
      const int row = RowOf(dlg, offered);
      ASSERT_GE(row, 0) << offered;
      EXPECT_TRUE(dlg.inspector->Rows(row).Visible) << offered;
      EXPECT_EQ(dlg.inspector->RowValue(row).AsString(), "False") << offered;
    }
    // Locked entries do have a row, only an invisible one. The user cannot switch them on, but
    // they are still written to the saved text.
    for (const char* locked : {"dbJobDetlStage", "dbJobDetlStageWC", "dbJobDetlQLENGTH", "dbJobDetlQWIDTH",
                               "dbJobDetlCONSTANT", "ServicePanel"}) {
      const int row = RowOf(dlg, locked);
      ASSERT_GE(row, 0) << locked;
      EXPECT_FALSE(dlg.inspector->Rows(row).Visible) << locked;
    }
    // Foreign-currency columns have no row at all, so the search gives -1.
    EXPECT_LT(RowOf(dlg, "dbJobDetlColumnFXTAX"), 0);
    dlg.inspector->Rows(RowOf(dlg, "dbJobDetlUNITCOST")).Value = base::Variant(std::string("True"));
    dlg.btnSave->Click();
  });
  Select("WEB");
  Screen().btnScreenConfigClick();
  ASSERT_TRUE(seen);
  const std::string saved = Value("select CTLFIL from JOBTYPE where JOBTYPE = 'WEB'");
  // An entry is the name, a semicolon, the value and another semicolon, ended by a carriage
  // return. Including the return makes the whole entry match.
  for (const char* line : {"dbJobDetlUNITCOST;True;\r", "dbJobDetlStage;False;\r", "dbJobDetlQLENGTH;False;\r",
                           "ServicePanel;False;\r", "Taxandservicepanel;True;\r", "dbJobDetlQTY;True;\r"})
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  // Every column of the grid but the foreign-currency ones is named, locked ones included.
  for (int i = 0; i < jobs->dbJobDetl->ColumnCount(); ++i) {
    const std::string name = jobs->dbJobDetl->Columns(i)->Name();
    if (name.find("ColumnFX") != std::string::npos) continue;
    EXPECT_NE(saved.find(name + ";"), std::string::npos) << name;
  }
  EXPECT_EQ(jobs->RadioGroupSale->ItemIndex(), 0);  // "All"
  // The new setting reaches the open form at once, without loading the order again.
  EXPECT_TRUE(jobs->dbJobDetlUNITCOST->Visible());
  EXPECT_FALSE(jobs->dbJobDetlStage->Visible());
}

TEST_F(SOTypes, AMakeJobTypeSavesItsFrameShownAndItsLinesOfferInputsAndOutputs) {
  // Set before the form is made, so that the form comes up for make jobs. J100 then has to become
  // an MJ order to be found in that list.
  core::CurrentJobListMode = "MakeJobs";
  Exec(Company(), "update JOBS set ISQUOTE = 'F', JOBTYPE = 'MJ' where JOBNO = 'J100'");
  MakeJobsForm();
  OpenLines("J100");
  jobs->RadioGroupNormal->SetItemIndex(1);
  TModalScript modal;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Screen Configuration saved", ui::mrOk);
  modal.On<coreui::TfrmJTScrConfig>([&](coreui::TfrmJTScrConfig& dlg) {
    // The frame cannot be switched in the dialog, yet it is saved as True; hidden, it would take
    // the panels inside it away as well.
    const int frame = RowOf(dlg, "Taxandservicepanel");
    ASSERT_GE(frame, 0);
    EXPECT_FALSE(dlg.inspector->Rows(frame).Visible);
    EXPECT_TRUE(dlg.inspector->Rows(RowOf(dlg, "GroupBox2")).Visible);
    EXPECT_FALSE(dlg.inspector->Rows(RowOf(dlg, "pricePanel")).Visible);
    EXPECT_TRUE(dlg.inspector->Rows(RowOf(dlg, "dbJobDetlEXTCOST")).Visible);
    dlg.btnSave->Click();
  });
  const std::string saved = coreui::ShowJTScrConfig(*jobs, *jobs->dbJobDetl, "MJ");
  // The dialog returns the text it stored, and only the trailing carriage return is trimmed for
  // the comparison.
  EXPECT_EQ(base::Trim(saved), Value("select CTLFIL from JOBTYPE where JOBTYPE = 'MJ'"));
  // A result of 0 from rfind at position 0 means that the text begins with this entry.
  EXPECT_EQ(saved.rfind("Taxandservicepanel;True;\r", 0), 0u);
  EXPECT_NE(saved.find("pricePanel;False;\r"), std::string::npos);
  jobs->ResetOrderDetailView();
  EXPECT_EQ(jobs->RadioGroupNormal->ItemIndex(), 0);
  EXPECT_TRUE(jobs->RadioGroupNormal->Visible());
  EXPECT_TRUE(jobs->IOPanel->Visible());
  // Fatal on purpose, because the next two lines read items 0 and 1.
  ASSERT_EQ(jobs->RadioGroup1->Items().Count(), 2);
  EXPECT_EQ(jobs->RadioGroup1->Items()[0], "Inputs");
  EXPECT_EQ(jobs->RadioGroup1->Items()[1], "Outputs");
  EXPECT_FALSE(jobs->pricePanel->Visible());
}

TEST_F(SOTypes, SetToDefaultWritesTheClassDefaultAndClosesWithoutAResult) {
  MakeJobsForm();
  // Differs from the class default, so the check at the end can tell that it was overwritten.
  Exec(Company(), "update JOBTYPE set CTLFIL = 'pricePanel;False;' where JOBTYPE = 'SO2'");
  TModalScript modal;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Are you sure you wish to return to the default setting?",
                 ui::mrYes);
  modal.On<coreui::TfrmJTScrConfig>([&](coreui::TfrmJTScrConfig& dlg) {
    EXPECT_TRUE(dlg.btnDefault->Visible());
    dlg.btnDefault->Click();
  });
  // An empty result tells the caller that there is no new text to apply; the default was already
  // written to the table by the button.
  EXPECT_EQ(coreui::ShowJTScrConfig(*jobs, *jobs->dbJobDetl, "SO2"), "");
  base::TStringList defaults;
  core::TJobTypeUtils::GetJobtypeDefaultObjStrList("Sales Orders", defaults);
  EXPECT_EQ(Value("select CTLFIL from JOBTYPE where JOBTYPE = 'SO2'"), base::Trim(defaults.Text()));
}

TEST_F(SOTypes, AHiddenPanelLeavesNoGapOnTheDetailPage) {
  MakeJobsForm();
  // A fixed size gives the panels definite positions that can be compared.
  jobs->SetBounds(0, 0, 1200, 700);
  const int profitLeft = jobs->profitPanel->Left();
  EXPECT_GT(profitLeft, jobs->GroupBox2->Left());
  // The unknown panel name is passed over without an error, and the price panel moves into the
  // place the profit panel had.
  coreui::ApplyJobsScreenConfig(*jobs, "profitPanel;False;\rNoSuchPanel;False;\r");
  EXPECT_FALSE(jobs->profitPanel->Visible());
  EXPECT_EQ(jobs->pricePanel->Left(), profitLeft);
  // This text does not mention the profit panel. The price panel reaches the left edge of
  // GroupBox2 only if both panels before it leave no room behind.
  coreui::ApplyJobsScreenConfig(*jobs, "GroupBox2;False;\r");
  EXPECT_EQ(jobs->pricePanel->Left(), jobs->GroupBox2->Left());
}

}  // namespace
