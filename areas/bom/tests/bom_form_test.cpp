/*
 * Tests how the BOM editor form behaves as a whole: which tabs, levels and actions are available,
 * how edits are saved, reverted or refused, and how it opens, closes, prints and pages. Edits go
 * through the data module and stay pending there until a save, so many tests compare the form's
 * rows with a direct count in the database. Action states are read after UpdateActions, which
 * works them out from the current data. Modal dialogs are answered by scripts that are set up
 * before the step that raises them. Some tests also change process-wide state, such as handlers
 * and menu commands, and put it back at the end.
 */
#include "areas/bom/editor/bom_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "areas/bom/bom_commands.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/report_runner.h"
#include "platform/os/program.h"
#include "core/data/modules/error_box.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/grid_output.h"
#include "platform/ui/model/application.h"
#include "testing/stand_in_report_runner.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using L = coreui::TBomLevel;

namespace {

class BomFormTest : public bom_testing::DmBomFixture {
 protected:
  // Bill 1 (P01) with its routing, components and output.
  std::unique_ptr<TfrmBOM> OpenFirst() {
    // Two bills, of which only the first gets a routing. P02 stays behind as the bill without
    // stages or components.
    Bills(2);
    Routing();
    auto form = std::make_unique<TfrmBOM>();
    EXPECT_TRUE(form->LoadForItem("P01"));
    return form;
  }
  // Collects names in a set, so the comparison depends on which tabs show and not on their order.
  static std::set<std::string> VisibleTabs(TfrmBOM &f) {
    std::set<std::string> out;
    for (int i = 0; i < f.pgcBom->PageCount(); ++i)
      if (f.pgcBom->Pages(i)->TabVisible()) out.insert(f.pgcBom->Pages(i)->Name());
    return out;
  }
};

TEST_F(BomFormTest, TheBillsTypeDecidesTheTabsAndAHiddenActiveTabGoesToTheList) {
  struct Case {
    const char *type;
    std::set<std::string> tabs;
  };
  // These three tabs show for each type in the table, so the cases list only what a type adds to
  // them.
  const std::string all[] = {"tbsBomList", "tbsIndentView", "tbsTreeView"};
  Bills(1);
  Routing();
  for (const Case &c : std::vector<Case>{
           {"P", {"tbsMethod", "tbsComponent"}},
           {"S", {}},
           {"C", {"tbsStage", "tbsComponent", "tbsOutput"}},
           {"B", {"tbsMethod", "tbsStage", "tbsComponent", "tbsOutput"}}}) {
    // The type is changed before a new form is made, so each case starts from a fresh load and
    // carries nothing over from the one before.
    Exec(std::string("UPDATE BOMLIST SET BOM_TYPE = '") + c.type + "'");
    TfrmBOM form;
    ASSERT_TRUE(form.LoadForItem("P01")) << c.type;
    // Asks for a tab that type S hides. In that case the form has to end on the list and not on an
    // invisible page.
    form.ShowTab(form.tbsComponent);
    std::set<std::string> expected = c.tabs;
    expected.insert(std::begin(all), std::end(all));
    EXPECT_EQ(VisibleTabs(form), expected) << c.type;
    if (!c.tabs.contains("tbsComponent")) { EXPECT_EQ(form.pgcBom->ActivePage(), form.tbsBomList) << c.type; }
    if (std::string(c.type) == "C") {
      form.UpdateActions();
      EXPECT_FALSE(form.Action("actBomMasterAdd").Enabled());
      EXPECT_TRUE(form.IsColumnReadOnly(L::blBom, "BOM_TYPE"));
    }
  }
}

TEST_F(BomFormTest, TabCaptionsCountThePrimaryOutputAndUnsavedRoutingRows) {
  Bills(2);
  Routing();
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P02"));
  // P02 has no output rows of its own, so the 1 is the primary output. P01 has one more output and
  // shows 2.
  EXPECT_EQ(form.tbsOutput->Caption(), "Outputs (1)");
  EXPECT_EQ(form.tbsStage->Caption(), "Routing (0)");
  ASSERT_TRUE(form.LoadForItem("P01"));
  EXPECT_EQ(form.tbsOutput->Caption(), "Outputs (2)");
  EXPECT_EQ(form.txtSelectedMethod->Caption(), "A");
  // Loading for an item narrows the list to its bill, so the count reads 1 of 1 although the
  // database holds two.
  EXPECT_EQ(form.lblChunk->Caption(), " 1 of 1");
  form.ShowTab(form.tbsStage);
  EXPECT_EQ(form.tbsStage->Caption(), "Routing (2)");
  ASSERT_TRUE(form.AppendLevelRow(L::blStage));
  form.Dm().SetString(L::blStage, "STAGE", "30");
  form.Dm().SetString(L::blStage, "WORKCENTERNAME", "WC1");
  form.Dm().SetString(L::blStage, "PROCESS_ID", "CUT");
  form.Dm().GetDataSet(L::blStage).Post();
  // The caption counts the rows held by the form and not those in the database: two stored
  // sequences and one unsaved make 3.
  form.RefreshTabCaptions();
  EXPECT_EQ(form.tbsStage->Caption(), "Routing (3)");
}

TEST_F(BomFormTest, AnInactiveParentOrAnArchivedRevisionMakesTheRevisionReadOnly) {
  Bills(1);
  Routing();
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
       "(910101, 900001, 'B', 'A', 1, 'P01', 'Rev B')");
  // Three revisions, one for each rule: 910001 is current, B is archived, and C is neither, so it
  // can be both edited and deleted.
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
       "(910102, 900001, 'C', 'P', 1, 'P01', 'Rev C')");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsMethod);
  ASSERT_TRUE(form.Dm().LocateMethod(910101));
  for (L level : {L::blMethod, L::blStage, L::blComponent, L::blOutput, L::blTask, L::blReference})
    EXPECT_TRUE(form.IsLevelReadOnly(level));
  // The status button stays enabled although the levels of the archived revision are locked. It is
  // the way to change a status, as the status column can't be typed into on an editable revision
  // either.
  EXPECT_TRUE(form.StatusButtonEnabled());
  form.UpdateActions();
  EXPECT_FALSE(form.Action("actBomMasterDel").Enabled());
  ASSERT_TRUE(form.Dm().LocateMethod(910102));
  EXPECT_FALSE(form.IsLevelReadOnly(L::blStage));
  EXPECT_FALSE(form.IsColumnReadOnly(L::blMethod, "DESCRIPT"));
  EXPECT_TRUE(form.IsColumnReadOnly(L::blMethod, "METHOD_STATUS"));  // only through its button
  form.UpdateActions();
  EXPECT_TRUE(form.Action("actBomMasterDel").Enabled());
  ASSERT_TRUE(form.Dm().LocateMethod(910001));
  EXPECT_FALSE(form.StatusButtonEnabled());  // the current revision

  ui::TDBGrid &revisions = *form.Grids[1];
  ui::TGridColumn *status = revisions.ColumnByFieldName("METH_STAT_CUR_DESCR");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(revisions.CellText(0, status), "Current");

  Exec("UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'P01'");
  // A second form is needed because the first one loaded the item while it was still active.
  TfrmBOM inactive;
  ASSERT_TRUE(inactive.LoadForItem("P01"));
  EXPECT_FALSE(inactive.ParentActive());
  for (L level : {L::blMethod, L::blStage, L::blComponent, L::blOutput, L::blTask, L::blReference})
    EXPECT_TRUE(inactive.IsLevelReadOnly(level));
  // An inactive item locks its revisions and all below them, but not the bill itself.
  EXPECT_FALSE(inactive.IsLevelReadOnly(L::blBom));
  inactive.UpdateActions();
  EXPECT_FALSE(inactive.Action("actBomMasterAdd").Enabled());
  EXPECT_FALSE(inactive.Action("actBomMasterDel").Enabled());
  // The status cell showed "Current" for this revision before. With an inactive item the item's
  // state takes its place.
  EXPECT_EQ(inactive.Grids[1]->CellText(0, inactive.Grids[1]->ColumnByFieldName("METH_STAT_CUR_DESCR")), "Inactive");
}

TEST_F(BomFormTest, CostedBomStartsTheReportRunnerWithTheRevisionAndSaysSoWithoutIt) {
  auto form = OpenFirst();
  // View-only is set on purpose: printing changes no data, so a viewer must still be able to start
  // it.
  form->SetViewOnly();
  form->UpdateActions();
  {
    // The runner stands in for the report program only inside this block. After it the program is
    // absent, which the second half of the test depends on.
    testing_support::StandInReportRunner runner;
    ASSERT_TRUE(form->Action("actCostedBOMPrint").Execute());
    EXPECT_EQ(runner.Args(),
              (std::vector<std::string>{shell::ReportRunnerToken(), shell::ReportServerName(), "CBOM", "910001"}));
  }
  // Checks the precondition: with a real program at that path, the error expected below would not
  // appear.
  ASSERT_FALSE(std::filesystem::exists(os::ProgramPath("brulrpt")));
  testing_support::TScriptedDialogs dialogs;
  // Sends error boxes through the dialog layer, where the script can answer them. The handler is
  // global, so the old one is put back at the end for the tests that follow.
  const core::TErrorBoxHandler saved = core::UseDialogsForErrorBox();
  // Two boxes are expected, one from the direct call and one from the action. The action still
  // reports that it ran, since failing to print is told to the user and not to the caller.
  dialogs.Expect(ui::TMsgDlgType::mtError, "does not exist, so the report cannot be printed.", ui::mrOk).Times(2);
  EXPECT_FALSE(shell::StartReportRunner("BOM", "910001"));
  EXPECT_TRUE(form->Action("actMultiPrint").Execute());  // runs, and says why nothing prints
  core::SetErrorBoxHandler(saved);
}

TEST_F(BomFormTest, TheEnablingTableFollowsTheDataAndTheViewerDisablesIt) {
  auto form = OpenFirst();
  form->ShowTab(form->tbsStage);
  form->ShowTab(form->tbsComponent);
  form->UpdateActions();
  struct Case {
    const char *action;
    bool enabled;
  };
  // With nothing edited yet, save and the cancel actions are off. Deleting the revision is off
  // because it is the current one.
  const std::vector<Case> table = {
      {"actSaveBom", false},       {"actCancelBom", false},      {"actBomListAdd", true},
      {"actBomListDel", true},     {"actBomMasterAdd", true},    {"actBomMasterDel", false},
      {"actBomMasterCopy", true},  {"actBomMasterCancel", false}, {"actBomStageAdd", true},
      {"actBomStageRemove", true}, {"actBOMCompAdd", true},      {"actBOMCompRemove", true},
      {"actBOMCompSubBom", false}, {"actBOMCompRefAdd", true},   {"actBOMCompRefDel", true},
      {"actBOMOutputAdd", false},  {"actBOMOutputDel", false}};
  for (const Case &c : table) EXPECT_EQ(form->Action(c.action).Enabled(), c.enabled) << c.action;
  // One posted edit is enough to turn on save and cancel for the whole bill, and the cancel
  // actions of the component level and of the revision above it.
  form->Dm().SetString(L::blComponent, "NOTES", "x");
  form->Dm().GetDataSet(L::blComponent).Post();
  form->UpdateActions();
  for (const char *name : {"actSaveBom", "actCancelBom", "actBOMCompCancel", "actBomMasterCancel"})
    EXPECT_TRUE(form->Action(name).Enabled()) << name;
  // Clears the edit first, so that the actions found disabled below are off because of view-only
  // mode.
  form->CancelBom();

  form->SetViewOnly();
  form->UpdateActions();
  for (const Case &c : table) EXPECT_FALSE(form->Action(c.action).Enabled()) << c.action;
  // What only closes, prints or outputs stays available to a viewer.
  for (const char *name :
       {"actCloseBomForm", "actMultiPrint", "actCostedBOMPrint", "actBOMIndentedOutput", "actBOMTreeViewOutput"})
    EXPECT_TRUE(form->Action(name).Enabled()) << name;
  for (L level : {L::blBom, L::blMethod, L::blStage}) EXPECT_TRUE(form->IsLevelReadOnly(level));
}

TEST_F(BomFormTest, SaveWritesTheRoutingAndCancelRevertsIt) {
  auto form = OpenFirst();
  form->ShowTab(form->tbsStage);
  ASSERT_TRUE(form->AppendLevelRow(L::blStage));
  form->Dm().SetString(L::blStage, "STAGE", "30");
  form->Dm().SetString(L::blStage, "WORKCENTERNAME", "WC1");
  form->Dm().SetString(L::blStage, "PROCESS_ID", "CUT");
  form->Dm().GetDataSet(L::blStage).Post();
  // The routing had two sequences, so after the save the table holds three and nothing is pending.
  form->Action("actSaveBom").Execute();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE BOMMNO = 910001"), 3);
  EXPECT_FALSE(form->Dm().HasPendingChanges());

  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "delete the current Sequence?", ui::mrYes);
    ASSERT_TRUE(form->Dm().LocateStage(920002));
    // The deletion is confirmed in the dialog but stays pending. Cancelling brings the row back,
    // and the database count of 3 shows it was never removed there.
    EXPECT_TRUE(form->DeleteLevelRow(L::blStage));
  }
  form->UpdateActions();
  EXPECT_TRUE(form->Action("actCancelBom").Enabled());
  form->Action("actCancelBom").Execute();
  EXPECT_FALSE(form->Dm().HasPendingChanges());
  EXPECT_EQ(form->Dm().LevelRecordCount(L::blStage), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE BOMMNO = 910001"), 3);
}

TEST_F(BomFormTest, ARefusedCtoComponentCancelsEveryChangeAnyOtherFailureKeepsThem) {
  auto form = OpenFirst();
  // MAKETOORDER = 'T' is what makes this item unacceptable as a component. It is added after the
  // form has loaded, and the save is where it gets refused.
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, MAKETOORDER) VALUES ('CTO1', 'Custom', 'EA', 'M', 'T')");
  form->ShowTab(form->tbsComponent);
  form->Dm().SetString(L::blComponent, "CITEMCODE", "CTO1");
  form->Dm().GetDataSet(L::blComponent).Post();
  ASSERT_TRUE(form->Dm().HasPendingChanges());
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError,
                   "This Item is marked as CTO and may not be used as a BOM component.\r\n\r\nChanges will be "
                   "canceled.",
                   ui::mrOk);
    // The refusal drops every pending change and not just the offending line, as the message tells
    // the user.
    form->SaveBom();
  }
  EXPECT_FALSE(form->Dm().HasPendingChanges());
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE CITEMCODE = 'CTO1'"), 0);

  // A failure of another kind: the primary key of another line.
  form->Dm().SetFloat(L::blComponent, "LINNO", 15);
  form->Dm().GetDataSet(L::blComponent).Post();
  // Makes the database itself reject line number 15. The form has no rule of its own for it, so
  // the save fails with the database's message, which names the constraint.
  Exec("ALTER TABLE BOMDEL ADD CONSTRAINT CK_TEST_LINNO CHECK (LINNO <> 15)");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "CK_TEST_LINNO", ui::mrOk);
    form->SaveBom();
  }
  // After such a failure the edits are kept, so the user can correct the value and save again.
  EXPECT_TRUE(form->Dm().HasPendingChanges());
}

TEST_F(BomFormTest, ClosingWithPendingChangesCancelKeepsTheFormLoseRevertsAndCloses) {
  auto form = OpenFirst();
  // The form has to be shown first, because the test tells a refused close from a real one by
  // Visible.
  form->Show();
  form->ShowTab(form->tbsStage);
  form->Dm().SetString(L::blStage, "DESCRIPT", "Changed");
  form->Dm().GetDataSet(L::blStage).Post();
  {
    testing_support::TModalScript modal;
    modal.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc &dlg) { dlg.btnCancel->Click(); });
    // Closing with a pending edit raises the question. Cancel leaves both the window and the edit
    // as they were.
    form->Action("actCloseBomForm").Execute();
  }
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(form->Dm().HasPendingChanges());
  {
    testing_support::TModalScript modal;
    modal.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc &dlg) { dlg.btnLose->Click(); });
    // Lose reverts the edit and then closes, and the count below confirms that the text never
    // reached the table.
    form->Action("actCloseBomForm").Execute();
  }
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Dm().HasPendingChanges());
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE DESCRIPT = 'Changed'"), 0);
}

TEST_F(BomFormTest, EditBomForItemWithoutABillOpensNothing) {
  Bills(1);
  // C1 is a component without a bill. The script records any modal form, so an empty list shows
  // that the call returned false without opening a window.
  testing_support::TModalScript modal;
  EXPECT_FALSE(TfrmBOM::EditBomForItem("C1"));
  EXPECT_TRUE(modal.Shown().empty());
}

TEST_F(BomFormTest, TheMenuCommandOpensTheEditorMaximisedWhenSetSo) {
  Bills(1);
  auto system = ConnectSystemDb();  // the main menu's editor keeps its layouts there
  Exec("UPDATE SYSTEMDEF SET SCREENBOM = 'Maximized'");
  // The command table is shared by the process. Clearing it first means the command found below
  // was put there by InstallBomCommands.
  shell::ClearMenuCommands();
  InstallBomCommands();
  const shell::TMenuCommand *command = shell::FindMenuCommand("BillofMaterial1");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  ASSERT_TRUE(TFrmBOMPersist::IsBomScreenShowing());
  EXPECT_EQ(TFrmBOMPersist::Instance()->WindowState(), ui::TWindowState::wsMaximized);
  EXPECT_EQ(TFrmBOMPersist::GetBomScreenCaption(), "Bills of Manufacturing");
  EXPECT_GT(TFrmBOMPersist::Instance()->Dm().LoadedBoms(), 0);
  // The instance is global too. It is deleted here so that the next test doesn't find this window
  // still showing.
  delete TFrmBOMPersist::Instance();
  shell::ClearMenuCommands();
}

}  // namespace

namespace {

TEST_F(BomFormTest, LoadingAtAStageOrComponentShowsItsTabOnThatRow) {
  Bills(2);
  Routing();
  TfrmBOM form;
  ASSERT_TRUE(form.LoadAtStage(920002, 910001));
  EXPECT_EQ(form.pgcBom->ActivePage(), form.tbsStage);
  EXPECT_EQ(form.Dm().GetKeyValue(L::blStage), 920002);
  ASSERT_TRUE(form.LoadAtComponent(940002, 910001));
  EXPECT_EQ(form.pgcBom->ActivePage(), form.tbsComponent);
  EXPECT_EQ(form.Dm().GetString(L::blComponent, "CITEMCODE"), "C2");
  // Sequence 920002 belongs to revision 910001, so asking for it under 910002 fails. The failed
  // load also leaves no revision key in the criteria, so later loads aren't narrowed to it.
  EXPECT_FALSE(form.LoadAtStage(920002, 910002));  // a sequence of another revision
  EXPECT_EQ(form.Dm().Criteria().MethodKey, 0);
}

TEST_F(BomFormTest, AnActionThatNeedsSavedDataRefusesWhileChangesArePending) {
  auto form = OpenFirst();
  // With nothing pending the call returns true and shows no dialog. The word passed in becomes
  // part of the warning that is expected below.
  EXPECT_TRUE(form->RequireNoPendingChanges("copying"));
  form->ShowTab(form->tbsStage);
  form->Dm().SetString(L::blStage, "DESCRIPT", "Changed");
  form->Dm().GetDataSet(L::blStage).Post();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Before copying, you must first save any pending changes.", ui::mrOk);
  EXPECT_FALSE(form->RequireNoPendingChanges("copying"));
}

}  // namespace

namespace {

TEST_F(BomFormTest, ShortcutsBelongToTheActiveTabOnly) {
  auto form = OpenFirst();
  // Several tabs use the same key for their add action. An action on an inactive tab has its
  // shortcut set to 0, otherwise one key press would match more than one action.
  const ui::TShortCut ctrlAdd = 0x6B | ui::scCtrl;
  EXPECT_EQ(form->Action("actBomListAdd").ShortCut(), ctrlAdd);
  EXPECT_EQ(form->Action("actBOMCompAdd").ShortCut(), 0);
  form->ShowTab(form->tbsComponent);
  EXPECT_EQ(form->Action("actBomListAdd").ShortCut(), 0);
  EXPECT_EQ(form->Action("actBOMCompAdd").ShortCut(), ctrlAdd);
  EXPECT_EQ(form->Action("actBOMCompRefAdd").ShortCut(), 0);
  // The reference page lies inside the component tab, so both add actions are live at once. The
  // added Shift keeps them apart.
  form->pgcSubComponents->UserSelectPage(form->tbsCompRef);
  EXPECT_EQ(form->Action("actBOMCompRefAdd").ShortCut(), ctrlAdd | ui::scShift);
}

TEST_F(BomFormTest, DropMenusOfferTheirActionsAndLinksStartReports) {
  auto form = OpenFirst();
  form->Show();
  form->ShowTab(form->tbsStage);
  coreui::TFrmDropMenu *menu = form->ShowDropMenu("btnBomStageRemove");
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> captions;
  for (const coreui::TMnuItem &item : menu->Items()) captions.push_back(item.Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"&Delete Current Sequence", "&Replace Sequence"}));
  menu->Close();
  // Lets the closed menu handle its queued messages before the next one opens.
  ui::Application().ProcessMessages();
  menu = form->ShowDropMenu("btnLinks");
  ASSERT_NE(menu, nullptr);
  // Fatal on purpose, since the next line indexes the second item.
  ASSERT_EQ(menu->Items().size(), 2u);
  EXPECT_EQ(menu->Items()[1].Caption, "Costed BOM");
  menu->Close();
  ui::Application().ProcessMessages();
}

TEST_F(BomFormTest, GridOutputLeavesOutTheKeysAndMarksTheModuleBusy) {
  auto system = ConnectSystemDb();
  auto form = OpenFirst();
  form->ShowTab(form->tbsStage);
  bool busy = false;
  std::vector<std::string> excluded;
  // A static hook that runs once the output dialog is ready, the moment at which the data module
  // has to be marked busy. It holds references to this test's locals, so it is cleared below
  // before they go out of scope.
  coreui::TFrmGridOutput::OnPrepared() = [&](coreui::TFrmGridOutput &out) {
    busy = !form->Dm().IsIdle();
    for (int i = 0; i < out.ExcludedFields->Count(); ++i) excluded.push_back((*out.ExcludedFields)[i]);
  };
  testing_support::TModalScript modal;
  modal.On<coreui::TFrmGridOutput>([](coreui::TFrmGridOutput &out) { out.SetModalResult(ui::mrCancel); });
  form->Action("actBomStageOutput").Execute();
  coreui::TFrmGridOutput::OnPrepared() = nullptr;
  EXPECT_TRUE(busy);
  // Compares order as well as content. The key fields and the internal row state are among the
  // columns left out.
  EXPECT_EQ(excluded, (std::vector<std::string>{"BACKFLUSH", "BOMMNO", "STAGEUID", "BOM_ROW_STATE"}));
  EXPECT_TRUE(form->Dm().IsIdle());
}

}  // namespace

namespace {

TEST_F(BomFormTest, RenumberingFollowsTheGridsOrderAndAnEditedLineNumberResorts) {
  auto form = OpenFirst();
  form->ShowTab(form->tbsComponent);
  ui::TDBGrid &grid = *form->Grids[3];
  ui::TGridColumn *line = grid.ColumnByFieldName("LINNO");
  ui::TGridColumn *item = grid.ColumnByFieldName("CITEMCODE");
  ASSERT_NE(line, nullptr);
  ASSERT_NE(item, nullptr);
  // Descending order puts C2 on top. Renumbering follows what the grid shows, so C2 gets 10 and C1
  // gets 20, and the rows keep their places instead of being sorted again by the new numbers.
  line->SetSortOrder(ui::TSortOrder::soDescending);
  form->RenumberLevel(L::blComponent, "LINNO", "BOMDNO");
  EXPECT_EQ(grid.CellText(0, item), "C2");
  EXPECT_EQ(grid.CellValue(0, line).AsFloat(), 10);
  EXPECT_EQ(grid.CellValue(1, line).AsFloat(), 20);
  EXPECT_TRUE(form->Dm().AnyLevelDirty(coreui::BomLevelBit(L::blComponent)));

  grid.ClearSorting();
  ASSERT_TRUE(form->Dm().LocateComponent(940002));  // C2, now line 10
  // Moves C2 from 10 to 30, past C1 at 20. The sorting was cleared just before, so the single
  // sorted column checked below was set by this edit.
  form->Dm().SetFloat(L::blComponent, "LINNO", 30);
  form->Dm().GetDataSet(L::blComponent).Post();
  ASSERT_EQ(grid.SortedColumns().size(), 1u);
  EXPECT_EQ(grid.CellText(0, item), "C1");
  EXPECT_EQ(grid.CellText(1, item), "C2");
}

}  // namespace

namespace {

TEST_F(BomFormTest, TheActiveTabsControlsFollowWhetherItsLevelHasRows) {
  Bills(2);
  Routing();
  TfrmBOM form;
  // P02 has no routing, so both grids of the tab start disabled. An appended row that has no
  // values yet is enough to enable them.
  ASSERT_TRUE(form.LoadForItem("P02"));
  form.ShowTab(form.tbsStage);
  EXPECT_FALSE(form.Grids[2]->Enabled());
  EXPECT_FALSE(form.Grids[5]->Enabled());
  ASSERT_TRUE(form.AppendLevelRow(L::blStage));
  EXPECT_TRUE(form.Grids[2]->Enabled());
  EXPECT_TRUE(form.Grids[5]->Enabled());
}

}  // namespace

namespace {

// The list's Next button loads the following page while bills remain; its hint counts what it brings.
TEST_F(BomFormTest, TheNextButtonLoadsTheListPageByPageAndHidesAtTheEnd) {
  Bills(5);
  TfrmBOM form;
  // The page size has to be set before the list loads. With five bills and pages of two, the count
  // goes 2, 4, 5.
  form.Dm().SetPageSize(2);
  form.ReloadList(form.tbsBomList);
  EXPECT_EQ(form.lblChunk->Caption(), " 2 of 5");
  ASSERT_TRUE(form.pnlNext->Visible());
  EXPECT_EQ(form.btnNext->Hint(), "Next 2 records");
  form.btnNext->UserClick();
  EXPECT_EQ(form.lblChunk->Caption(), " 4 of 5");
  // The hint gives the smaller of the page size and what is left: 5 - 4 = 1.
  EXPECT_EQ(form.btnNext->Hint(), "Next 1 records");
  // A new page is added to the rows already loaded and doesn't replace them, so the record count
  // grows with the caption.
  EXPECT_EQ(form.Dm().GetDataSet(L::blBom).RecordCount(), 4);
  form.btnNext->UserClick();
  EXPECT_EQ(form.lblChunk->Caption(), " 5 of 5");
  EXPECT_FALSE(form.pnlNext->Visible());
  EXPECT_EQ(form.Dm().GetDataSet(L::blBom).RecordCount(), 5);
}

}  // namespace
