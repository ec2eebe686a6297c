// The Work Centers, Subcontractors and Process Categories screens, opened from the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/bom_commands.h"
#include "areas/bom/workcentres/prcs_category_form.h"
#include "areas/bom/workcentres/shop_rates.h"
#include "areas/bom/routing/stage_prcs_swap.h"
#include "areas/bom/workcentres/subcntr_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/bom/workcentres/work_center_form.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

using Rows = std::vector<std::string>;

// Drives the screens through the registered menu commands and then through their own actions and
// methods, and checks both the screen state and the stored rows. SetUp and TearDown mirror each
// other: commands, settings and screens made during a test are gone before the next one starts.
class WcScreensTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    InstallBomCommands();
    // MATCHING makes this an update when row 1 is already there and an insert when it is not, so
    // one row with that ID carries the rates. The tests below calculate from the labour rate of 40
    // and the overhead rate of 20.
    Exec("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES "
         "(1, 'A', 40, 20) MATCHING (BOMDEFAULT_ID)");
    // Called after the row is written, so that settings built here can see those two rates.
    core::TBomSettingsObj::GetCurrent();
  }
  void TearDown() override {
    // A screen that the test did not open, or has closed itself, gives null here and is skipped.
    // The screens go first, while the menu commands, the settings and the base fixture are still
    // in place.
    for (ui::TForm* f : std::vector<ui::TForm*>{TFrmWorkCenter::Instance(), TFrmSubCntr::Instance(),
                                                TFrmPrcsCategory::Instance(), TFrmMachine::Instance()})
      if (f) f->Free();
    shell::ClearMenuCommands();
    core::FreeBomSettings();
    DmBomFixture::TearDown();
  }
  // Runs the command as the menu would, with no sender, and returns the screen it leaves behind.
  // It suits only commands whose screen is still open when they return; a modal one has closed by
  // then. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  template <class T>
  T& Open(const char* command) {
    const shell::TMenuCommand* c = shell::FindMenuCommand(command);
    EXPECT_NE(c, nullptr) << command;
    if (c) (*c)(nullptr);
    EXPECT_NE(T::Instance(), nullptr) << command;
    return *T::Instance();
  }
  // Stores a work centre directly in the table. With outside set to "T" the row is a subcontractor
  // and gets a supplier name made from its own: WorkCentre("PLATER", "T") stores the description
  // 'PLATER centre' and the supplier 'PLATER Ltd'. An in-house centre gets NULL as its supplier.
  void WorkCentre(const std::string& name, const char* outside = "F", const char* active = "T") {
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE, SUPPNAME) VALUES ('" + name + "', '" +
         name + " centre', '" + outside + "', '" + active + "', " +
         (std::string(outside) == "T" ? "'" + name + " Ltd'" : std::string("NULL")) + ")");
  }
  // Both process tables take the same four columns, so the table name alone decides whether the
  // process belongs to an in-house centre or a subcontractor. The process is stored as active
  // whatever the state of its centre.
  void Process(const std::string& centre, const std::string& id, const char* table = "WC_PROCESS") {
    Exec(std::string("INSERT INTO ") + table + " (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES ('" +
         centre + "', '" + id + "', 'Process " + id + "', 'T')");
  }
  // The query must yield a number as text; std::stod throws on anything it cannot convert, which
  // fails the test.
  double Number(const std::string& sql) { return std::stod(Text(sql)); }
  // Changes page in the order a user's click would: the screen is asked first and may refuse, then
  // the page is switched, then the screen is told. A refusal stops this helper before the switch,
  // but the calling test carries on, because ASSERT leaves only the function it stands in.
  static void Go(TFrmTableObj& screen, ui::TTabSheet* page) {
    bool allow = true;
    screen.PageChanging(allow);
    ASSERT_TRUE(allow);
    screen.pgcMain->SetActivePage(page);
    screen.PageChanged();
  }
  // Walks the object's own cursor and leaves it at the end, so a test that needs a certain row
  // afterwards must locate it again, and a check on the current row must come before this call.
  static Rows Column(core::TTableEditObj& obj, const std::string& field) {
    Rows out;
    for (obj.MoveFirst(); !obj.IsEof(); obj.MoveNext()) out.push_back(obj.FindField(field)->AsString());
    return out;
  }
};

// ---- Work centres

TEST_F(WcScreensTest, RatesFollowTheFactorsInTheColourOfTheirDifferenceFromTheShopRate) {
  WorkCentre("W1");
  Process("W1", "CUT");
  auto& screen = Open<TFrmWorkCenter>("WorkCenters1");
  EXPECT_EQ(screen.Caption(), "Work Centers");
  screen.FormActivate();
  EXPECT_EQ(screen.edtShopRateLabor->Text(), core::TBomSettingsObj::GetCurrent().FormatLaborRate());
  // Pins the number itself, since the check above would also pass if the screen and the settings
  // agreed on a wrong rate.
  EXPECT_NE(screen.edtShopRateLabor->Text().find("40.00"), std::string::npos);
  Go(screen, screen.tbsWCDetail);
  // Each rate is the factor times the labour shop rate of 40: 1.5 gives 60, above the shop rate
  // and blue; 1 gives 40, equal and black; 0.5 gives 20, below it and red.
  struct Case {
    double factor, rate;
    ui::TColor colour;
  } cases[] = {{1.5, 60, ui::clBlue}, {1, 40, ui::clBlack}, {0.5, 20, ui::clRed}};
  for (const Case& c : cases) {
    screen.speSetupFactor->SetValue(c.factor);
    EXPECT_DOUBLE_EQ(screen.edtSetupRate->Value(), c.rate) << c.factor;
    EXPECT_EQ(screen.edtSetupRate->Font().Color, c.colour) << c.factor;
    // The factor must reach the row being edited as well as the control, because the row is what
    // gets saved.
    EXPECT_DOUBLE_EQ(screen.WorkCenters().EditDataSet().FieldByName("WC_COSTFACTOR_SETUP").AsFloat(), c.factor);
  }
  // A labour rate typed moves its factor while there is a set-up rate.
  screen.edtLaborRate->SetValue(50);
  // The same sum backwards: 50 / 40 = 1.25.
  EXPECT_DOUBLE_EQ(screen.WorkCenters().EditDataSet().FieldByName("WC_COSTFACTOR_LABOR").AsFloat(), 1.25);
  // Without a shop rate its rate cannot be typed.
  Exec("UPDATE BOMDEFAULT SET BOMDEF_SHOPRATE_OH = 0");
  // Activating the screen again is what makes it take up the changed overhead rate. Only that rate
  // was set to zero, so the set-up rate below stays open for typing.
  screen.FormActivate();
  EXPECT_FALSE(screen.edtOHRate->Enabled());
  EXPECT_TRUE(screen.edtSetupRate->Enabled());
}

// Deleting is offered only while another process would remain. The task numbers are never typed in
// the first part; they come from the add action.
TEST_F(WcScreensTest, TheLastProcessStaysAndTasksAreNumberedInTens) {
  WorkCentre("W1");
  Process("W1", "CUT");
  auto& screen = Open<TFrmWorkCenter>("WorkCenters1");
  Go(screen, screen.tbsProcess);
  screen.RefreshActions();
  EXPECT_FALSE(screen.actDelProcess->Enabled());
  screen.actAddProcess->Execute();
  TWrkCentPrcsTblObj* processes = screen.Processes(false);
  ASSERT_NE(processes, nullptr);
  core::EditIfNotEditing(processes->EditDataSet());
  processes->EditDataSet().FieldByName("PROCESS_ID").SetAsString("WELD");
  processes->EditDataSet().FieldByName("PROCESS_DESCR").SetAsString("Welding");
  processes->PostRow();
  screen.RefreshActions();
  EXPECT_TRUE(screen.actDelProcess->Enabled());
  // The new process WELD is current after its post, so the cursor goes back to CUT. The task panel
  // and the actions are refreshed after that move, so that adding a task is judged with CUT as the
  // current process.
  ASSERT_TRUE(processes->Locate("PROCESS_ID", {base::Variant(std::string("CUT"))}));
  screen.BindTaskPanel();
  screen.RefreshActions();
  ASSERT_TRUE(screen.actAddTask->Enabled());
  // The types are added against alphabetical order, so a list sorted by type could not pass for
  // one sorted by number.
  for (const char* type : {"MEASURE", "DEBURR"}) {
    screen.actAddTask->Execute();
    TWrkCentPrcsTskTblObj* tasks = screen.Tasks(false);
    ASSERT_NE(tasks, nullptr);
    core::EditIfNotEditing(tasks->EditDataSet());
    tasks->EditDataSet().FieldByName("TASKTYPE").SetAsString(type);
    tasks->EditDataSet().FieldByName("DESCRIPT").SetAsString(type);
    tasks->PostRow();
  }
  // Task numbers are text padded to three digits, which lets them sort as text in number order.
  EXPECT_EQ(Column(*screen.Tasks(false), "TASKNO"), (Rows{"010", "020"}));
  ASSERT_TRUE(screen.SaveChanges());
  EXPECT_EQ(Text("SELECT LIST(TASKNO || TASKTYPE, ',') FROM (SELECT TASKNO, TASKTYPE FROM WC_PRCS_TASK ORDER BY TASKNO)"),
            "010MEASURE,020DEBURR");
  // The second task given an Order before the first moves up once its edit is posted, and stays the current one.
  TWrkCentPrcsTskTblObj* tasks = screen.Tasks(false);
  ASSERT_NE(tasks, nullptr);
  ASSERT_TRUE(tasks->Locate("TASKTYPE", {base::Variant(std::string("DEBURR"))}));
  core::EditIfNotEditing(tasks->EditDataSet());
  tasks->EditDataSet().FieldByName("TASKNO").SetAsString("005");
  // Posts on the dataset itself, without PostRow, so the reordering has to follow from the post
  // alone.
  tasks->EditDataSet().Post();
  // This comes before the Column call below, which moves the cursor away from the current task.
  EXPECT_EQ(tasks->EditDataSet().FieldByName("TASKTYPE").AsString(), "DEBURR");
  EXPECT_EQ(Column(*tasks, "TASKTYPE"), (Rows{"DEBURR", "MEASURE"}));
  ASSERT_TRUE(screen.SaveChanges());
  EXPECT_EQ(Text("SELECT LIST(TASKNO || TASKTYPE, ',') FROM (SELECT TASKNO, TASKTYPE FROM WC_PRCS_TASK ORDER BY TASKNO)"),
            "005DEBURR,010MEASURE");
}

TEST_F(WcScreensTest, AUsedWorkCentreIsNotDeleted) {
  WorkCentre("W1");
  Process("W1", "CUT");
  Bills(1);
  // One routing stage that names W1 is enough to make it used. The stage hangs on bill 910001, so
  // the bills are set up first.
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID) VALUES (1, 910001, '010', 'W1', "
       "'CUT')");
  auto& screen = Open<TFrmWorkCenter>("WorkCenters1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Work Center W1 cannot be deleted because it is begin used.",
                 ui::mrOk);
  // Called directly because the delete action is disabled for a used centre, as checked below. The
  // refusal is thus tested in the method as well as in the action.
  screen.DeleteMainRow();
  EXPECT_EQ(screen.WorkCenters().GetRowCount(), 1);
  screen.RefreshActions();
  EXPECT_FALSE(screen.actDelMain->Enabled());
}

TEST_F(WcScreensTest, AMachineMovedFromAToBIsOnBAndOffAsProcesses) {
  WorkCentre("A");
  WorkCentre("B");
  Process("A", "CUT");
  Process("B", "WELD");
  Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, DESCRIPT, MCHN_ACTIVE, UNIID) VALUES ('M1', 'A', 'Saw', 'T', "
       "77)");
  // The process on A names the machine too, so the test can see that reference cleared when the
  // machine leaves.
  Exec("UPDATE WC_PROCESS SET MACHINESID = 'M1' WHERE WORKCENTERNAME = 'A'");
  auto& screen = Open<TFrmWorkCenter>("WorkCenters1");
  // The machine is added to the current work centre, so B must be current before the page is
  // opened.
  ASSERT_TRUE(screen.WorkCenters().Locate("WORKCENTERNAME", {base::Variant(std::string("B"))}));
  Go(screen, screen.tbsMachine);
  TModalScript modal;
  // The answers for the pick list and the question are set up before AddMachine, which runs both
  // before it returns.
  modal.On<TFrmPopDrpMachWcFrm>([](TFrmPopDrpMachWcFrm& f) {
    ASSERT_TRUE(f.qryList.Locate("MACHINESID", std::string("M1")));
    f.btnOK->Click();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "Are you sure you want remove Machine 'M1' from Work Center 'A' and add it to Work Center 'B'?",
                 ui::mrYes);
  screen.AddMachine();
  EXPECT_EQ(Column(*screen.Machines(false), "MACHINESID"), Rows{"M1"});
  ASSERT_TRUE(screen.SaveChanges());
  EXPECT_EQ(Text("SELECT WORKCENTERNAME FROM MACHINES WHERE MACHINESID = 'M1'"), "B");
  // COALESCE turns NULL into '-', so this tells a cleared machine from an empty string, which
  // would read as "".
  EXPECT_EQ(Text("SELECT COALESCE(MACHINESID, '-') FROM WC_PROCESS WHERE WORKCENTERNAME = 'A'"), "-");
}

TEST_F(WcScreensTest, TheWorkCentersScreenOpensOnItsPages) {
  WorkCentre("W1");
  Process("W1", "CUT");
  auto& screen = Open<TFrmWorkCenter>("WorkCenters1");
  EXPECT_EQ(screen.tbsProcess->Caption(), "Processes");
  EXPECT_EQ(screen.grdProcess->Bands(0).Caption, "Work Center Processes");
  // Looked up by field name, because the heading the user sees is a different text.
  EXPECT_EQ(screen.grdProcess->ColumnByFieldName("UTILIZATION")->Caption(), "Items/Process");
  EXPECT_EQ(screen.actWCPrcsSwap->Hint(), "Update BOM Sequence Processes");
  // Each shop rate opens the calculator from one button.
  for (ui::TButtonEdit* e : {screen.edtShopRateLabor, screen.edtShopRateOH, screen.edtShopRateSetupDtl,
                             screen.edtShopRateLaborDtl, screen.edtShopRateOHDtl})
    EXPECT_EQ(e->ButtonCount(), 1) << e->Name();
}

// ---- Subcontractors

TEST_F(WcScreensTest, ASupplierBecomesASubcontractorAndIsNotOfferedAgainUntilSaved) {
  // The trading name differs from the supplier name, so a mix-up of the two fields would show
  // below.
  Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('Acme Platers', 'Acme')");
  auto& screen = Open<TFrmSubCntr>("miSubcontractors");
  EXPECT_EQ(screen.Caption(), "Subcontractors");
  std::string caption;
  TModalScript modal;
  // The caption is copied out while the pick list is open and checked after AddMainRow has
  // returned.
  modal.On<coreui::TFrmPopDrpSuppNotSubCntr>([&](coreui::TFrmPopDrpSuppNotSubCntr& f) {
    caption = f.Caption();
    ASSERT_TRUE(f.qryList.Locate("SUPPNAME", std::string("Acme Platers")));
    f.btnOK->Click();
  });
  screen.AddMainRow();
  EXPECT_EQ(caption, "Add Subcontractor");
  db::TDataSet& row = screen.TableObj().EditDataSet();
  // The ID is the supplier name in capitals, while the description and the supplier name keep
  // their case.
  EXPECT_EQ(row.FieldByName("WORKCENTERNAME").AsString(), "ACME PLATERS");
  EXPECT_EQ(row.FieldByName("DESCRIPT").AsString(), "Acme Platers");
  EXPECT_EQ(row.FieldByName("SUPPNAME").AsString(), "Acme Platers");
  EXPECT_EQ(row.FieldByName("TRADINGNAME").AsString(), "Acme");
  // The new row is not in the database yet, so the screen itself remembers which suppliers it has
  // added. The save empties that list.
  EXPECT_EQ(screen.AddedSuppliers().Count(), 1);
  ASSERT_TRUE(screen.SaveChanges());
  EXPECT_EQ(screen.AddedSuppliers().Count(), 0);
  EXPECT_EQ(Text("SELECT ISOUTSIDE || SUPPNAME FROM WORKCENTER WHERE WORKCENTERNAME = 'ACME PLATERS'"), "TAcme Platers");
  // Saved with the default process.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SUBCON_PROCESS WHERE WORKCENTERNAME = 'ACME PLATERS'"), 1);
}

// ---- Process categories

TEST_F(WcScreensTest, CategoriesTakeProcessesOfBothKindsAndAProcessMayBeInTwo) {
  // One centre of each kind matters here: an active in-house one, an inactive in-house one and a
  // subcontractor.
  WorkCentre("CUT");
  WorkCentre("OLDSAW", "F", "F");
  WorkCentre("PLATER", "T");
  Process("CUT", "P1");
  Process("OLDSAW", "S1");
  Process("PLATER", "Z1", "SUBCON_PROCESS");
  auto& screen = Open<TFrmPrcsCategory>("miProcessCategories");
  EXPECT_EQ(screen.Caption(), "Process Categories");
  for (const char* id : {"FINISH", "ROUGH"}) {
    screen.AddMainRow();
    core::EditIfNotEditing(screen.TableObj().EditDataSet());
    screen.TableObj().EditDataSet().FieldByName("STAGE_CTGRY_ID").SetAsString(id);
    screen.TableObj().EditDataSet().FieldByName("STAGE_CTGRY_DESCR").SetAsString(std::string("Category ") + id);
    // The category is posted before the process page is opened, so that the assignment below has a
    // finished row to belong to.
    screen.TableObj().PostRow();
    Go(screen, screen.tbsProcess);
    TModalScript modal;
    modal.On<coreui::TFrmPopDrpWrkCentProc>([](coreui::TFrmPopDrpWrkCentProc& f) {
      EXPECT_EQ(f.Caption(), "Assign Work Center Process");
      ASSERT_TRUE(f.qryList.Locate("PROCESS_ID", std::string("P1")));
      f.btnOK->Click();
    });
    // With false the pick list of work centre processes opens, which is the one scripted above.
    ASSERT_TRUE(screen.AssignProcess(false));
    // Back to the main page, because the next pass adds another category there.
    Go(screen, screen.tbsMain);
  }
  ASSERT_TRUE(screen.SaveChanges());
  EXPECT_EQ(Text("SELECT LIST(STAGE_CTGRY_ID, ',') FROM (SELECT STAGE_CTGRY_ID FROM STAGE_CTGRY_PRCS WHERE "
                 "WORKCENTERNAME = 'CUT' AND PROCESS_ID = 'P1' ORDER BY 1)"),
            "FINISH,ROUGH");
  // A process of an inactive work centre reads inactive; a subcontract one shows its kind.
  Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('FINISH', 'OLDSAW', 'S1')");
  Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('FINISH', 'PLATER', 'Z1')");
  // The two rows above were written behind the screen's back, and cancelling is what brings them
  // into it. The category is then located afresh, so the rows shown belong to FINISH.
  screen.CancelChanges();
  ASSERT_TRUE(screen.TableObj().Locate("STAGE_CTGRY_ID", {base::Variant(std::string("FINISH"))}));
  Go(screen, screen.tbsProcess);
  core::TTableEditObj* processes = screen.Processes(false);
  ASSERT_NE(processes, nullptr);
  // Each row is joined as centre, outside flag, active flag and description. S1 is stored as
  // active, yet it reads "OLDSAW:F:F" because its centre is inactive.
  Rows shown;
  for (processes->MoveFirst(); !processes->IsEof(); processes->MoveNext())
    shown.push_back(processes->FindField("WORKCENTERNAME")->AsString() + ":" +
                    processes->FindField("ISOUTSIDE")->AsString() + ":" +
                    processes->FindField("PROCESS_ACTIVE")->AsString() + ":" +
                    processes->FindField("PROCESS_DESCR")->AsString());
  EXPECT_EQ(shown, (Rows{"CUT:F:T:Process P1", "OLDSAW:F:F:Process S1", "PLATER:T:T:Process Z1"}));
}

TEST_F(WcScreensTest, CtrlSAssignsASubcontractProcessOnTheProcessPageOnly) {
  WorkCentre("PLATER", "T");
  Process("PLATER", "Z1", "SUBCON_PROCESS");
  Exec("INSERT INTO STAGE_CTGRY (STAGE_CTGRY_ID, STAGE_CTGRY_DESCR) VALUES ('FINISH', 'Finishing')");
  auto& screen = Open<TFrmPrcsCategory>("miProcessCategories");
  const ui::TShortCut ctrlS = ui::ShortCut('S', ui::ssCtrl);
  // On the main page the action has no shortcut; changing to the process page is what gives it
  // Ctrl+S.
  EXPECT_EQ(screen.actAssignSub->ShortCut(), ui::scNone);
  Go(screen, screen.tbsProcess);
  EXPECT_EQ(screen.actAssignSub->ShortCut(), ctrlS);
  EXPECT_EQ(screen.actAssignWC->ShortCut(), ui::ShortCut('W', ui::ssCtrl));
  bool opened = false;
  TModalScript modal;
  modal.On<coreui::TFrmPopDrpSubCntrProc>([&](coreui::TFrmPopDrpSubCntrProc& f) {
    opened = true;
    f.btnCancel->Click();
  });
  screen.RefreshActions();
  // Asking the action list about the key also runs the action that owns it, which is why the pick
  // list has opened by the next line.
  EXPECT_TRUE(screen.actsMain->IsShortCut('S', ui::ssCtrl));
  EXPECT_TRUE(opened);
  Go(screen, screen.tbsMain);
  // Reset, so that the second key press is judged on its own.
  opened = false;
  EXPECT_FALSE(screen.actsMain->IsShortCut('S', ui::ssCtrl));
  EXPECT_FALSE(opened);
}

// ---- The other commands of the menu

TEST_F(WcScreensTest, ProcessReplaceAndShopRatesOpenFromTheMenu) {
  auto& replace = Open<TFrmStagePrcsSwap>("miBomProcessSwap");
  EXPECT_EQ(replace.Caption(), "Process Replace");
  EXPECT_TRUE(replace.Visible());
  // Freed here because TearDown does not have this screen in its list.
  replace.Free();
  TModalScript modal;
  std::string warning, caption, page;
  // No accounts are designated yet: "Setup" opens the screen on its designations.
  modal.On<coreui::TDlgVyxMsg>([&](coreui::TDlgVyxMsg& d) {
    warning = d.Caption();
    d.btnOK->Click();
  });
  modal.On<TFrmShopRatesCalc>([&](TFrmShopRatesCalc& f) {
    caption = f.Caption();
    page = f.pgcShopRates->ActivePage()->Name();
    f.SetModalResult(ui::mrCancel);
  });
  // The command is run by hand instead of through Open, since both windows are modal and have
  // closed when it returns. What they showed is kept in the strings above.
  const shell::TMenuCommand* c = shell::FindMenuCommand("miShopRates");
  ASSERT_NE(c, nullptr);
  (*c)(nullptr);
  EXPECT_EQ(warning, "Warning");
  EXPECT_EQ(caption, "Shop Rates");
  EXPECT_EQ(page, "tbsSetup");
}

}  // namespace
