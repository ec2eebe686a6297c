/*
 * Checks three windows of the bills area against rows written to a test database: the list of
 * routing sequences that use a work centre's or subcontractor's process, the grid lookup that
 * shows chosen columns of a query, and the task templates screen. Both fixtures build on
 * DmBomFixture, add rows by plain SQL and then drive the windows through calls that stand for a
 * user's clicks. A modal window holds up its caller, so its checks sit in a TModalScript handler
 * that is registered before the window opens and ends by setting a modal result. The last test
 * works on the data module without a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/bom_commands.h"
#include "areas/bom/editor/bom_form.h"
#include "areas/bom/routing/job_task.h"
#include "areas/bom/workcentres/machine_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/bom/workcentres/wc_where_used.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/screens/screen_hooks.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using coreui::BomLevelBit;
using L = coreui::TBomLevel;

namespace {

// Bill P01 has sequences 10 (SAW/CUT) and 20 (SAW/DRILL) in revision A (current, the default) and sequence
// 10 (SAW/CUT) in revision B (pending); bill P02 uses another work centre.
class WcWhereUsedTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    // Bills supplies revisions 910001 (P01) and 910002 (P02), which the Stage calls below refer
    // to.
    Bills(2);
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE) VALUES ('SAW', 'Saws', 'F', 'T')");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PARTSHOUR) VALUES ('SAW', 'CUT', 'Cut', 4)");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PARTSHOUR) VALUES ('SAW', 'DRILL', 'Drill', 2)");
    // A second revision under the same BOMLNO as revision A. Its sequence 920103 gives the list
    // something to add once it is no longer held to default revisions.
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
         "(915001, 900001, 'B', 'P', 1, 'P01', 'Rev B')");
    Stage(920101, 910001, "10", "SAW", "CUT");
    Stage(920102, 910001, "20", "SAW", "DRILL");
    Stage(920103, 915001, "10", "SAW", "CUT");
    // The same process ID CUT under another work centre: a list filtered on the process alone
    // would bring this row in by mistake.
    Stage(920104, 910002, "10", "OTHER", "CUT");
  }
  void TearDown() override {
    // A test opens some of these windows at most, so each instance may be null. They are freed
    // before the base fixture takes down its own part.
    for (ui::TForm* f : std::vector<ui::TForm*>{TFrmWkCntPrcsWhrUsd::Instance(), TFrmSubConPrcsWhrUsd::Instance(),
                                                TFrmBOMPersist::Instance()})
      if (f) f->Free();
    shell::ClearMenuCommands();
    DmBomFixture::TearDown();
  }
  // Writes one routing sequence. BOMMNO ties it to a revision, not to a bill, so stage 10 can
  // stand in both revisions of P01. The tests tell sequences apart by STAGEUID.
  void Stage(int uid, int bomMno, const char* stage, const char* wc, const char* process) {
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, PARTSHOUR) VALUES (" +
         std::to_string(uid) + ", " + std::to_string(bomMno) + ", '" + stage + "', '" + wc + "', '" + process +
         "', 1)");
  }
  // Collects the STAGEUIDs in the data set's own order, so a comparison checks the sorting as well
  // as the content. The step through int drops the decimals: std::to_string of the double 920101
  // would give 920101.000000.
  static std::vector<std::string> Rows(db::TDataSet& d) {
    std::vector<std::string> rows;
    for (d.First(); !d.Eof(); d.Next())
      rows.push_back(std::to_string(static_cast<int>(d.FieldByName("STAGEUID").AsFloat())));
    return rows;
  }
};

// Starts from the widest list and narrows it. At first 920103 is missing because revision B is not
// the default, and 920104 because it belongs to OTHER.
TEST_F(WcWhereUsedTest, WithoutAProcessEverySequenceOfTheWorkCentreIsListedAndTheProcessRowHidden) {
  TFrmWkCntPrcsWhrUsd* screen = TFrmWkCntPrcsWhrUsd::ShowWhereUsed("SAW");
  EXPECT_EQ(screen->Caption(), "Work Center Process Where Used");
  EXPECT_TRUE(screen->Visible());
  EXPECT_EQ(screen->cbxProcessID->Text(), TFrmWCPrcsWhrUsd::kAllProcesses);
  // The entry for all processes, CUT and DRILL make three.
  EXPECT_EQ(screen->cbxProcessID->Items().Count(), 3);
  EXPECT_EQ(Rows(screen->qryWhereUsed), (std::vector<std::string>{"920101", "920102"}));
  EXPECT_FALSE(screen->grdPrcs->Visible());
  // The hidden grid is also shrunk to a height of 1; once DRILL is chosen it has to grow again.
  EXPECT_EQ(screen->grdPrcs->Height(), 1);
  EXPECT_FALSE(screen->grdWhrUsd->ColumnByFieldName("METH_STAT_CUR_DESCR")->Visible());
  EXPECT_EQ(screen->grdWhrUsd->Bands(0).Caption, "Where Used Work Center");

  // Choosing a process narrows the list and shows its values in the one-row grid.
  screen->cbxProcessID->UserSelectText("DRILL");
  EXPECT_EQ(Rows(screen->qryWhereUsed), std::vector<std::string>{"920102"});
  EXPECT_TRUE(screen->grdPrcs->Visible());
  EXPECT_GT(screen->grdPrcs->Height(), 1);
  EXPECT_EQ(screen->mdProcessList.FieldByName("PROCESS_DESCR").AsString(), "Drill");

  // Unticked, the other revisions come in with their status column.
  screen->cbxProcessID->UserSelectText("CUT");
  EXPECT_EQ(Rows(screen->qryWhereUsed), std::vector<std::string>{"920101"});
  // The box starts ticked, so this click unticks it. CUT is still chosen, which keeps 920102
  // (DRILL) out.
  screen->chxDefMethodsOnly->UserClick();
  EXPECT_EQ(Rows(screen->qryWhereUsed), (std::vector<std::string>{"920103", "920101"}));  // newest revision first
  EXPECT_TRUE(screen->grdWhrUsd->ColumnByFieldName("METH_STAT_CUR_DESCR")->Visible());

  // Given a process, it opens on it; one instance serves every call.
  EXPECT_EQ(TFrmWkCntPrcsWhrUsd::ShowWhereUsed("SAW", "DRILL"), screen);
  // CUT was still selected from the steps above, so this shows that the open window takes the new
  // argument over its old choice.
  EXPECT_EQ(screen->SelectedProcess(), "DRILL");
}

TEST_F(WcWhereUsedTest, ADoubleClickOnAParentOpensTheEditorOnThatSequence) {
  // Without a process the list holds 920101 and then 920102, an order that the row index below
  // relies on.
  TFrmWkCntPrcsWhrUsd* screen = TFrmWkCntPrcsWhrUsd::ShowWhereUsed("SAW");
  ui::TDBGrid* grid = screen->grdWhrUsd;
  ui::TGridColumn* parent = grid->ColumnByFieldName("PITEMCODE");
  ASSERT_NE(parent, nullptr);
  EXPECT_NE(parent->Images, nullptr);
  // A double click elsewhere leads nowhere.
  grid->UserDblClickCell(1, grid->ColumnByFieldName("STAGE"));
  EXPECT_EQ(TFrmBOMPersist::Instance(), nullptr);
  // Same row as the click before, so the column alone makes the difference. Rows count from 0,
  // which makes row 1 the sequence 920102; an editor that merely opened on the first sequence
  // would fail the check on STAGEUID.
  grid->UserDblClickCell(1, parent);
  TFrmBOMPersist* editor = TFrmBOMPersist::Instance();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->Dm().GetDataSet(coreui::TBomLevel::blStage).FieldByName("STAGEUID").AsFloat(), 920102);
}

TEST_F(WcWhereUsedTest, TheSubcontractKindListsTheSubcontractorsSequences) {
  // A subcontractor is a WORKCENTER row with ISOUTSIDE set to T, and its processes are in
  // SUBCON_PROCESS instead of WC_PROCESS. The process grid therefore has to offer that table's
  // SUPPUOM.
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, SUPPNAME) VALUES ('PLATE', 'Plating', 'T', 'Platers')");
  Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPUOM) VALUES ('PLATE', 'ZINC', 'Zinc', 'EA')");
  Stage(920201, 910002, "20", "PLATE", "ZINC");
  TFrmSubConPrcsWhrUsd* screen = TFrmSubConPrcsWhrUsd::ShowWhereUsed("PLATE", "ZINC");
  EXPECT_EQ(screen->Caption(), "Subcontractor Process Where Used");
  EXPECT_EQ(screen->lblWorkCentre->Caption(), "Subcontractor");
  EXPECT_EQ(Rows(screen->qryWhereUsed), std::vector<std::string>{"920201"});
  EXPECT_NE(screen->grdPrcs->ColumnByFieldName("SUPPUOM"), nullptr);
}

// A column list is made of FIELD;Caption; items parted by commas. Quotes may go round a whole item
// or round the caption alone, and they do not show in the heading.
TEST_F(WcWhereUsedTest, TheGridLookupShowsTheNamedColumnsAndSkipsAMissingField) {
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL = "SELECT WORKCENTERNAME, PROCESS_ID, PARTSHOUR FROM WC_PROCESS ORDER BY PROCESS_ID";
  q.Open();
  std::vector<std::string> captions;
  int width = 0;
  TModalScript modals;
  // Runs inside ShowQuery and serves both calls below. It appends to captions, so the test empties
  // that vector between the calls, while width keeps the value of the latest one.
  modals.On<TfrmGridLookup>([&](TfrmGridLookup& form) {
    for (int i = 0; i < form.grdLookup->ColumnCount(); ++i) captions.push_back(form.grdLookup->Columns(i)->Caption());
    width = form.Width();
    EXPECT_TRUE(form.grdLookup->ReadOnly);
    EXPECT_EQ(form.grdLookup->ColumnByFieldName("PARTSHOUR")->Alignment, ui::TAlignment::taRightJustify);
    form.SetModalResult(ui::mrCancel);
  });
  // NOSUCH is not in the query's select list, so three items give two columns.
  TfrmGridLookup::ShowQuery(q, "PROCESS_ID;Process;,NOSUCH;Missing;,\"PARTSHOUR;Parts / Hour;\"", "Processes", 420);
  EXPECT_EQ(captions, (std::vector<std::string>{"Process", "Parts / Hour"}));
  // Captions with blanks, bare or quoted inside the item, as the shop rates' drill-downs write them.
  captions.clear();
  TfrmGridLookup::ShowQuery(q, "WORKCENTERNAME;\"Work Center\";,PROCESS_ID;Process ID;,PARTSHOUR;Parts per Hour;",
                            "Processes", 420);
  EXPECT_EQ(captions, (std::vector<std::string>{"Work Center", "Process ID", "Parts per Hour"}));
  EXPECT_EQ(width, 420);
}

// Runs the task templates screen from its menu command. WithScreen installs the commands and
// TearDown clears them again.
class TaskTemplatesTest : public bom_testing::DmBomFixture {
 protected:
  void TearDown() override {
    shell::ClearMenuCommands();
    DmBomFixture::TearDown();
  }
  // Opens the screen from the menu, lets the script act on it, and closes it.
  void WithScreen(const std::function<void(TfrmJobTask&)>& act) {
    // The order matters: a command has to be registered before it can be looked up, and the modal
    // handler has to be in place before the command opens the window.
    InstallBomCommands();
    TModalScript modals;
    modals.On<TfrmJobTask>([&](TfrmJobTask& form) {
      act(form);
      form.SetModalResult(ui::mrOk);
    });
    const shell::TMenuCommand* command = shell::FindMenuCommand("JobTaskNotes1");
    // ASSERT leaves just this helper; the test that called it goes on after the failure.
    ASSERT_NE(command, nullptr);
    (*command)(nullptr);
    // The command returns after mrOk has closed the window, and no instance may be left by then.
    EXPECT_EQ(TfrmJobTask::Instance(), nullptr);
  }
  // Changes a field of the current row, whether it is a new row or an existing one put into edit
  // here. Nothing is saved by this; the tests call PostPending for that.
  static void Edit(TfrmJobTask& form, const std::string& field, const std::string& text) {
    core::EditIfNotEditing(form.tblTaskNote);
    form.tblTaskNote.FieldByName(field).SetAsString(text);
  }
};

// Makes four saves in one window: a new row without an ID, a rename to a taken ID, a change under
// the row's own ID and a new ID. The table starts with two rows and ends with three: DEBURR, PAINT
// and O'NEIL.
TEST_F(TaskTemplatesTest, ABlankTemplateIsNotSavedAndADuplicateIdIsRefused) {
  Exec("INSERT INTO TASKNOTE (TASKNOTE, DESCRIPT) VALUES ('DEBURR', 'Deburr edges')");
  Exec("INSERT INTO TASKNOTE (TASKNOTE, DESCRIPT) VALUES ('PAINT', 'Paint')");
  TScriptedDialogs dialogs;
  WithScreen([&](TfrmJobTask& form) {
    EXPECT_EQ(form.Caption(), "Task Templates");
    EXPECT_EQ(form.btnCancel->Caption(), "&Cancel ");
    // New, left blank: nothing is saved.
    form.btnNewClick();
    EXPECT_TRUE(form.btnCancel->Enabled());
    EXPECT_FALSE(form.btnDelete->Enabled());
    Edit(form, "DESCRIPT", "No ID");
    // True means that nothing stands in the way of going on, not that a row was written; the count
    // of 2 tells the difference.
    EXPECT_TRUE(form.PostPending());
    EXPECT_EQ(Count("SELECT COUNT(*) N FROM TASKNOTE"), 2);
    // Renamed to an existing ID: refused, and the row stays in edit.
    form.tblTaskNote.First();
    EXPECT_EQ(form.RememberedId(), "DEBURR");
    // Queued ahead of PostPending, which raises the warning before it returns.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Duplicates are not allowed", ui::mrOk);
    Edit(form, "TASKNOTE", "PAINT");
    EXPECT_FALSE(form.PostPending());
    EXPECT_TRUE(form.tblTaskNote.IsEditing());
    // The refused row is still in edit with PAINT as its ID, so it is cancelled before the next
    // step works on DEBURR again.
    form.btnCancelClick();
    EXPECT_FALSE(form.btnCancel->Enabled());
    // Saved under its own ID it is not checked; a quote in a new ID is only text.
    Edit(form, "DESCRIPT", "Deburr all edges");
    EXPECT_TRUE(form.PostPending());
    form.btnNewClick();
    Edit(form, "TASKNOTE", "O'NEIL");
    Edit(form, "DESCRIPT", "Quoted");
    EXPECT_TRUE(form.PostPending());
  });
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM TASKNOTE WHERE TASKNOTE = 'DEBURR' AND DESCRIPT = 'Deburr all edges'"), 1);
  // In SQL text a doubled quote stands for one, so this finds the ID O'NEIL.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM TASKNOTE WHERE TASKNOTE = 'O''NEIL'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM TASKNOTE"), 3);
}

TEST_F(TaskTemplatesTest, FunctionKeysReachTheScreenServicesAndHelpShowsTheScreensTopic) {
  std::vector<std::string> calls;
  // The hooks are shared, so a copy is kept and put back below. The replacements refer to the
  // local vector calls, which is gone once the test returns.
  coreui::TScreenHooks saved = coreui::ScreenHooks();
  coreui::ScreenHooks().SpellCheckActiveControl = [&](ui::TForm&) { calls.push_back("spell"); };
  coreui::ScreenHooks().RunThesaurus = [&](ui::TForm&) { calls.push_back("thesaurus"); };
  coreui::ScreenHooks().SpeakActiveControl = [&](ui::TForm&) { calls.push_back("speak"); };
  coreui::ScreenHooks().ShowMeNow = [&](ui::TForm&) { calls.push_back("showme"); };
  coreui::ScreenHooks().ShowPopMenuNow = [&](ui::TForm&) { calls.push_back("popmenu"); };
  coreui::ScreenHooks().ShowHelpContext = [&](int) { calls.push_back("help"); };
  WithScreen([&](TfrmJobTask& form) {
    // F9 is sent twice: plain it has to reach ShowMeNow, and with Shift ShowPopMenuNow.
    for (auto [key, shift] : {std::pair{ui::vk::F6, 0u}, {ui::vk::F7, 0u}, {ui::vk::F8, 0u}, {ui::vk::F9, 0u},
                              {ui::vk::F9, static_cast<unsigned>(ui::ssShift)}}) {
      int k = key;
      form.OnKeyDown(&form, k, shift);
    }
    form.btnHelp->Click();
    // A second open only brings the open one up.
    EXPECT_EQ(TfrmJobTask::ShowTaskTemplates(), ui::mrNone);
  });
  coreui::ScreenHooks() = saved;
  // Five keys and one button give six entries in the order they were pressed; the second
  // ShowTaskTemplates adds none.
  EXPECT_EQ(calls, (std::vector<std::string>{"spell", "thesaurus", "speak", "showme", "popmenu", "help"}));
}

TEST_F(TaskTemplatesTest, AProcesssTasksLoadIntoANewRoutingSequenceInTheirOrder) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('SAW', 'Saws', 'F')");
  Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR) VALUES ('SAW', 'CUT', 'Cut')");
  // MEASURE is written first although its number 020 is the higher one, so loading in the order of
  // insertion would fail the check at the end.
  Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKTYPE, TASKNO, DESCRIPT) VALUES "
       "('SAW', 'CUT', 'MEASURE', '020', 'Measure')");
  Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKTYPE, TASKNO, DESCRIPT) VALUES "
       "('SAW', 'CUT', 'SETUP', '010', 'Set up')");
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blTask));
  ASSERT_TRUE(dm_->AppendRow(L::blStage));
  db::TMemData& stage = dm_->GetDataSet(L::blStage);
  for (auto [field, value] : {std::pair{"STAGE", "30"}, {"WORKCENTERNAME", "SAW"}, {"PROCESS_ID", "CUT"},
                              {"ISOUTSIDE", "F"}}) {
    // Tested again before each field, so the row is in edit even if setting the previous field has
    // ended it.
    core::EditIfNotEditing(stage);
    stage.FieldByName(field).SetAsString(value);
  }
  stage.Post();
  db::TDataSet& tasks = dm_->GetDataSet(L::blTask);
  // The result is the number of tasks loaded, here the two rows of SAW/CUT.
  ASSERT_EQ(dm_->LoadProcessTasks("SAW", "CUT"), 2);
  std::vector<std::string> loaded;
  for (tasks.First(); !tasks.Eof(); tasks.Next())
    loaded.push_back(tasks.FieldByName("TASKNO").AsString() + " " + tasks.FieldByName("DESCRIPT").AsString());
  EXPECT_EQ(loaded, (std::vector<std::string>{"010 Set up", "020 Measure"}));
}

}  // namespace
