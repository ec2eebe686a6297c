/*
 * Drives the shared table-screen framework through two screens, the real Machines screen and a
 * small work-centre screen defined here with a second page for processes. Rows are typed into an
 * in-memory table object and reach the database only on Save, so the tests compare what the screen
 * holds with what SQL finds. Dialogs are answered by scripts that must be set up before the action
 * that raises them. Actions are refreshed by hand before their Enabled state is checked. Screens
 * live in static instance pointers, which the fixture's TearDown uses to free those still open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/bom_commands.h"
#include "areas/bom/workcentres/machine_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/error_box.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// A work-centre screen with the processes on a second page: the framework's pages, as the table screens use them.
class TFrmTestWorkCentres : public TFrmTableObj {
 public:
  using TFrmTableObj::TFrmTableObj;
  // Returns a reference to the pointer, so code outside the class can set it as well as read it.
  // The destructor clears it again, and a null value therefore means that no such screen is open.
  static TFrmTestWorkCentres*& Instance() {
    static TFrmTestWorkCentres* instance = nullptr;
    return instance;
  }
  ~TFrmTestWorkCentres() override {
    // Clears the pointer only if it refers to this screen, so destroying another instance cannot
    // hide the registered one.
    if (Instance() == this) Instance() = nullptr;
  }
  ui::TTabSheet* tbsProcesses = nullptr;
  ui::TDBGrid* grdProcesses = nullptr;
  ui::TAction *actAddPrcs = nullptr, *actDelPrcs = nullptr;
  void SetNames() override { SingularName = "Work Center"; }
  std::unique_ptr<core::TTableEditObj> CreateTableObj() override {
    return core::TTableRowObj::Create<TWorkCentTableObj>();
  }
  void SetupMainGrid() override {
    grdMain->CreateColumn("WORKCENTERNAME", "ID");
    grdMain->CreateColumn("DESCRIPT", "Description");
    // The base method runs after the two columns exist, so anything it does to the grid's columns
    // covers them too.
    TFrmTableObj::SetupMainGrid();
  }
  void DefineSubPages() override {
    tbsProcesses = pgcMain->AddPage("Processes", "tbsProcesses");
    grdProcesses = ui::Create<ui::TDBGrid>(this);
    grdProcesses->SetParent(tbsProcesses);
    grdProcesses->CreateColumn("PROCESS_ID", "Process ID");
    grdProcesses->CreateColumn("PROCESS_DESCR", "Description");
    actAddPrcs = ui::Create<ui::TAction>(this);
    actDelPrcs = ui::Create<ui::TAction>(this);
    // Ties the process table to its page, grid and actions, so the grid and both actions must
    // exist by now. The delete action comes before the add action; both have the same type, so
    // swapping them would still compile.
    RegisterSubPage(SubTableOf<TWrkCentPrcsTblObj>(), tbsProcesses, true, actDelPrcs, actAddPrcs, "PROCESS_ID",
                    nullptr, grdProcesses);
  }
};

class TableObjFormTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    // Registers the menu commands, among them the "Machines1" entry that OpenMachines looks up.
    InstallBomCommands();
  }
  void TearDown() override {
    // Frees screens a test left open while the database is still there. A screen that was closed
    // has a null pointer and is skipped.
    for (ui::TForm* f : std::vector<ui::TForm*>{TFrmMachine::Instance(), TFrmTestWorkCentres::Instance()})
      if (f) f->Free();
    shell::ClearMenuCommands();
    DmBomFixture::TearDown();
  }
  // Opens the screen through its menu command, as a user would. It uses EXPECT because the ASSERT
  // macros return without a value and so cannot be used in a function that returns a reference.
  TFrmMachine& OpenMachines() {
    const shell::TMenuCommand* command = shell::FindMenuCommand("Machines1");
    EXPECT_NE(command, nullptr);
    if (command) (*command)(nullptr);
    EXPECT_NE(TFrmMachine::Instance(), nullptr);
    return *TFrmMachine::Instance();
  }
  // Collects the first key column of each row the screen holds, not of the database table. The
  // walk leaves the cursor at the end of the rows.
  static std::vector<std::string> Ids(TFrmTableObj& screen) {
    std::vector<std::string> ids;
    core::TTableEditObj& obj = screen.TableObj();
    for (obj.MoveFirst(); !obj.IsEof(); obj.MoveNext()) ids.push_back(obj.FindField(obj.KeyColumns()[0])->AsString());
    return ids;
  }
  // Changes one field of the current row and posts it to the table object only; the database stays
  // as it was until Save. A row that is already being edited or was just added is continued, not
  // restarted.
  static void Type(core::TTableEditObj& obj, const std::string& field, const std::string& text) {
    core::EditIfNotEditing(obj.EditDataSet());
    obj.EditDataSet().FieldByName(field).SetAsString(text);
    obj.PostRow();
  }
};

TEST_F(TableObjFormTest, TheMachinesScreenOpensFromTheMenuWithoutItsInactiveRows) {
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT, MCHN_ACTIVE) VALUES ('LIVE', 'In use', 'T')");
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT, MCHN_ACTIVE) VALUES ('RETIRED', 'Sold', 'F')");
  TFrmMachine& screen = OpenMachines();
  EXPECT_EQ(screen.Caption(), "Machines");
  EXPECT_TRUE(screen.Visible());
  EXPECT_FALSE(screen.chxIncludeInactive->Checked());
  EXPECT_FALSE(screen.tbsMain->TabVisible());
  EXPECT_EQ(Ids(screen), std::vector<std::string>{"LIVE"});
  EXPECT_EQ(screen.grdMain->ColumnByFieldName("MACHINESID")->Caption(), "Machine ID");
  EXPECT_EQ(screen.actAddMain->Hint(), "Add Machine");
  EXPECT_EQ(screen.actOutpMain->Hint(), "Output Machine Grid");
  EXPECT_FALSE(screen.grdMain->ColumnByFieldName(core::kUpdateStateField)->Visible());
  // Without pending changes the tick reloads at once.
  screen.chxIncludeInactive->UserClick();
  EXPECT_EQ(Ids(screen), (std::vector<std::string>{"LIVE", "RETIRED"}));
  // A second open shows the same instance without reloading.
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT) VALUES ('LATER', 'Added elsewhere')");
  EXPECT_EQ(&OpenMachines(), &screen);
  EXPECT_EQ(screen.TableObj().GetRowCount(), 2);
}

TEST_F(TableObjFormTest, IncludeInactiveWithPendingEditsAsksAndDoNotReloadKeepsTheEditsAndTheTick) {
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT, MCHN_ACTIVE) VALUES ('LIVE', 'In use', 'T')");
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT, MCHN_ACTIVE) VALUES ('RETIRED', 'Sold', 'F')");
  TFrmMachine& screen = OpenMachines();
  Type(screen.TableObj(), "DESCRIPT", "Edited");
  std::string asked, cancelCaption;
  TModalScript modals;
  modals.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& d) {
    asked = d.lblMsg->Caption();
    cancelCaption = d.btnCancel->Caption();
    // mrCancel is the "Do Not Reload" answer. Tick and list then disagree on purpose: the tick
    // stays set while the list still shows only LIVE.
    d.SetModalResult(ui::mrCancel);
  });
  screen.chxIncludeInactive->UserClick();
  EXPECT_EQ(asked,
            "You have pending changes.\r\nWhat would you like to fo before reloading the Machines screen?");
  EXPECT_EQ(cancelCaption, "Do &Not Reload");
  EXPECT_TRUE(screen.chxIncludeInactive->Checked());
  EXPECT_EQ(screen.TableObj().FindField("DESCRIPT")->AsString(), "Edited");
  EXPECT_EQ(Ids(screen), std::vector<std::string>{"LIVE"});
  // Saved, the tick takes effect.
  screen.RefreshActions();
  // Saving also carries out the postponed reload, so RETIRED appears without another click on the
  // tick.
  screen.actSave->Execute();
  EXPECT_EQ(Ids(screen), (std::vector<std::string>{"LIVE", "RETIRED"}));
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM MACHINES WHERE DESCRIPT = 'Edited'"), 1);
}

TEST_F(TableObjFormTest, WithNoRowsDeleteAndOutputAreDisabled) {
  TFrmMachine& screen = OpenMachines();
  screen.RefreshActions();
  EXPECT_FALSE(screen.actDelMain->Enabled());
  EXPECT_FALSE(screen.actOutpMain->Enabled());
  EXPECT_FALSE(screen.actSave->Enabled());
  EXPECT_FALSE(screen.actCancel->Enabled());
  // An added row counts at once, although it exists only in memory, so delete, output and save all
  // become available.
  screen.actAddMain->Execute();
  screen.RefreshActions();
  EXPECT_TRUE(screen.actDelMain->Enabled());
  EXPECT_TRUE(screen.actOutpMain->Enabled());
  EXPECT_TRUE(screen.actSave->Enabled());
  // A new row without an ID goes without a question (a question would fail the test).
  TScriptedDialogs dialogs;
  screen.actDelMain->Execute();
  EXPECT_EQ(screen.TableObj().GetRowCount(), 0);
  // With an ID it asks first.
  screen.actAddMain->Execute();
  Type(screen.TableObj(), "MACHINESID", "M9");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete Machine ID M9?", ui::mrNo);
  // Answering No keeps the row, and the question names it by its key, M9.
  screen.actDelMain->Execute();
  EXPECT_EQ(screen.TableObj().GetRowCount(), 1);
}

TEST_F(TableObjFormTest, ClosingWithAnInvalidRowAndAnsweringSaveKeepsTheScreenOpenWithTheRowAsTyped) {
  TFrmMachine& screen = OpenMachines();
  screen.actAddMain->Execute();
  Type(screen.TableObj(), "MACHINESID", "LATHE");  // no description
  std::string asked;
  TModalScript modals;
  modals.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& d) {
    asked = d.lblMsg->Caption();
    // The script stays in force for the whole test, so the second close further down is answered
    // with Save as well.
    d.SetModalResult(ui::mrYes);
  });
  TScriptedDialogs dialogs;
  // Sends error boxes to the scripted dialogs and puts the previous handler back on leaving the
  // test, even when an ASSERT ends it early. Being declared after dialogs, it is destroyed first,
  // so no error can reach a script that is already gone.
  struct TErrorBoxGuard {
    core::TErrorBoxHandler previous = core::UseDialogsForErrorBox();
    ~TErrorBoxGuard() { core::SetErrorBoxHandler(std::move(previous)); }
  } errorBoxes;
  dialogs.ExpectAny("Sorry - Save failed: ", ui::mrOk);
  screen.actClose->Execute();
  EXPECT_NE(asked.find("CAUTION: You have not updated your changes.\r\nAre you sure you wish to close the Machines "
                       "screen and lose your changes?"),
            std::string::npos)
      << asked;
  EXPECT_TRUE(dialogs.WasShown("Machine Description requires a value."));
  ASSERT_EQ(TFrmMachine::Instance(), &screen);
  EXPECT_TRUE(screen.Visible());
  EXPECT_EQ(Ids(screen), std::vector<std::string>{"LATHE"});
  // The failed save wrote nothing: the row with ID LATHE exists only on the screen, where it can
  // still be completed.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM MACHINES"), 0);

  // Typed in full, Save on closing writes it and the screen goes.
  Type(screen.TableObj(), "DESCRIPT", "Lathe");
  screen.actClose->Execute();
  // The closed form is destroyed only when its messages are processed. After this line the screen
  // reference is dangling, so the checks use the instance pointer and the database.
  ui::Application().ProcessMessages();
  EXPECT_EQ(TFrmMachine::Instance(), nullptr);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM MACHINES WHERE MACHINESID = 'LATHE' AND UNIID > 0"), 1);
}

TEST_F(TableObjFormTest, AMachineNamedInARoutingShowsItsActiveCellGreyAndCannotBeDeleted) {
  Bills(1);
  // BUSY and FREE become grid rows 0 and 1, and the row numbers below depend on that order.
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT) VALUES ('BUSY', 'Named in a routing')");
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT) VALUES ('FREE', 'Unused')");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, MACHINESID) VALUES "
       "(1, 910001, '10', 'WC', 'P', 'BUSY')");
  TFrmMachine& screen = OpenMachines();
  ui::TGridColumn* active = screen.grdMain->ColumnByFieldName("MCHN_ACTIVE");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(screen.grdMain->DrawCell(0, active).Color, TFrmTableObj::kReadOnlyColor);
  EXPECT_NE(screen.grdMain->DrawCell(1, active).Color, TFrmTableObj::kReadOnlyColor);
  // The cell colour is worked out per row, but ReadOnly belongs to the whole column. It has to
  // follow the focused row, which is why the actions are refreshed after each move.
  screen.grdMain->SetFocusedRow(0);
  screen.RefreshActions();
  EXPECT_FALSE(screen.actDelMain->Enabled());
  EXPECT_TRUE(active->ReadOnly);
  screen.grdMain->SetFocusedRow(1);
  screen.RefreshActions();
  EXPECT_TRUE(screen.actDelMain->Enabled());
  EXPECT_FALSE(active->ReadOnly);
  // The ID of a stored machine is read only; a new row's is typed.
  ui::TGridColumn* id = screen.grdMain->ColumnByFieldName("MACHINESID");
  EXPECT_EQ(screen.grdMain->DrawCell(1, id).Color, TFrmTableObj::kReadOnlyColor);
  bool allow = true;
  // The handler answers through allow, which is passed by reference. It must be set to true before
  // each call, or an earlier refusal would carry over.
  screen.grdMain->OnEditing(*screen.grdMain, id, allow);
  EXPECT_FALSE(allow);
  screen.actAddMain->Execute();
  allow = true;
  screen.grdMain->OnEditing(*screen.grdMain, id, allow);
  EXPECT_TRUE(allow);
}

TEST_F(TableObjFormTest, LeavingAPageWithRequiredValuesMissingIsRefusedWithOneLinePerValue) {
  auto* screen = ShowTableObjScreen<TFrmTestWorkCentres>();
  screen->actAddMain->Execute();
  TScriptedDialogs dialogs;
  // Only the start of the message is given here. The full text, with one line per missing value,
  // is compared below through Shown().
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry, ", ui::mrOk);
  screen->pgcMain->UserSelectPage(screen->tbsProcesses);
  EXPECT_EQ(screen->pgcMain->ActivePage(), screen->tbsMain);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Text,
            "Sorry, \r\nWork Center ID requires a value.\r\nWork Center Description requires a value.");
  // Filled in, the page changes and shows the work centre above its processes; Ctrl+Num+ is the page's.
  Type(screen->TableObj(), "WORKCENTERNAME", "LATHE");
  Type(screen->TableObj(), "DESCRIPT", "Lathes");
  screen->pgcMain->UserSelectPage(screen->tbsProcesses);
  EXPECT_EQ(screen->pgcMain->ActivePage(), screen->tbsProcesses);
  EXPECT_TRUE(screen->pnlNav->Visible());
  EXPECT_EQ(screen->pnlNav->Parent(), screen->tbsProcesses);
  // The shortcut moves from the main add action to that of the visible page, so the same key adds
  // a process here and not a work centre.
  EXPECT_EQ(screen->actAddMain->ShortCut(), ui::scNone);
  EXPECT_NE(screen->actAddPrcs->ShortCut(), ui::scNone);
  screen->actAddPrcs->Execute();
  // FindSubTable picks the sub table by the type of this pointer and fills it in.
  TWrkCentPrcsTblObj* processes = nullptr;
  ASSERT_TRUE(screen->TableObj().FindSubTable(processes));
  EXPECT_EQ(processes->GetRowCount(), 1);
  EXPECT_EQ(screen->grdProcesses->DataSet(), &processes->EditDataSet());
  // A process without its values blocks the way back as well.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Process ID requires a value.", ui::mrOk);
  screen->pgcMain->UserSelectPage(screen->tbsMain);
  EXPECT_EQ(screen->pgcMain->ActivePage(), screen->tbsProcesses);
  // A new process without an ID is removed without a question.
  screen->actDelPrcs->Execute();
  EXPECT_EQ(processes->GetRowCount(), 0);
}

}  // namespace
