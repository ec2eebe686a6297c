// "Process Replace" and its update variant: where used, the replacement of the ticked sequences in one run,
// its batch rows and history.
#include "areas/bom/routing/stage_prcs_swap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TScriptedDialogs;

namespace {

using Rows = std::vector<std::string>;

// SAW with CUT (machine M1) and FINE (machine M2, two tasks, notes), PLATER with ZINC and CHROME. Bills P01..P03:
// P01's current revision A and its pending revision B use SAW/CUT, P02's archived revision X too; P03's current
// revision uses PLATER/ZINC.
class StagePrcsSwapTest : public bom_testing::DmBomFixture {
 protected:
  // The test data goes in before the form is created, so whatever the form reads while being built
  // already finds it. The base SetUp has to come first, because every Exec needs the database it
  // prepares.
  void SetUp() override {
    DmBomFixture::SetUp();
    // Number 7 is also the UNAMES row inserted next. The batch test relies on that pairing: it
    // expects 7 as the user of each run and "Lee, Ann" in the history.
    shell::TLoginUtils::SetCurrentUserNum(7);
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (7, 'ANN', 'Ann', 'Lee')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('SAW', 'F', 'T')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, SUPPNAME) VALUES ('PLATER', 'T', 'T', "
         "'Platers Ltd')");
    // CUT and FINE differ in each value a replacement can copy (setup 1 and 9, parts per hour 10
    // and 3, utilization 1 and 7, backflush F and T, days 1 and 4), so a result shows which
    // process it came from.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, MACHINESID, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION, BACKFLUSH, QTYDAYS) VALUES ('SAW', 'CUT', 'Cut', 'M1', 1, 10, 1, 'F', 1)");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, MACHINESID, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION, BACKFLUSH, QTYDAYS, TRAVL_NOTES) VALUES ('SAW', 'FINE', 'Fine cut', 'M2', 9, 3, 7, 'T', 4, "
         "'Wear goggles')");
    Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKTYPE, TASKNO, DESCRIPT) VALUES ('SAW', 'FINE', "
         "'MEASURE', '010', 'Measure')");
    Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKTYPE, TASKNO, DESCRIPT) VALUES ('SAW', 'FINE', "
         "'DEBURR', '020', 'Deburr')");
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPPRICE, SUPPUOM, COST) VALUES "
         "('PLATER', 'ZINC', 'Zinc', 2, 'KG', 2)");
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPPRICE, SUPPUOM, COST, PONOTES) "
         "VALUES ('PLATER', 'CHROME', 'Chrome', 5, 'EA', 5, 'Rack them')");
    // The statements below count on Bills numbering the current revisions of P01..P03 as
    // 910001..910003, with 900001 as the BOMLNO of P01.
    Bills(3);
    // Sharing BOMLNO 900001 makes this a second revision of P01 rather than another bill, so P01
    // can appear twice in the where-used list.
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) VALUES (910011, 900001, "
         "'B', 'P', 1, 'P01')");
    // Its sequence 3 still names SAW/CUT, so when P02 is missing from the list the cause is the
    // revision's status and not a lack of use.
    Exec("UPDATE BOMMASTER SET METHOD = 'X', METHOD_STATUS = 'A' WHERE BOMMNO = 910002");
    Stage(1, 910001, "SAW", "CUT", "F");
    Stage(2, 910011, "SAW", "CUT", "F");
    Stage(3, 910002, "SAW", "CUT", "F");
    Stage(4, 910003, "PLATER", "ZINC", "T");
    // One old task sits on an in-house sequence and one on a subcontract sequence, which lets the
    // tests tell tasks that were replaced from tasks that were left alone.
    Exec("INSERT INTO BOMTASKS (TASKUID, STAGEUID, TASKNO, DESCRIPT) VALUES (50, 1, '010', 'Old task')");
    Exec("INSERT INTO BOMTASKS (TASKUID, STAGEUID, TASKNO, DESCRIPT) VALUES (51, 4, '010', 'Inspect')");
    form_.reset(ui::Create<TFrmStagePrcsSwap>(&ui::Application()));
  }
  // The form goes first, while the database its datasets work on is still there. Tests that gave
  // the form up earlier leave form_ empty, and the reset then does nothing.
  void TearDown() override {
    form_.reset();
    shell::TLoginUtils::SetCurrentUserNum(0);
    DmBomFixture::TearDown();
  }
  // The fixed values 2, 20, 3 and 5 match neither CUT nor FINE in their columns, so an untouched
  // sequence can be told from one that received a process's times. The arguments are pasted into
  // the SQL as they are and must not contain a quote.
  void Stage(int uid, int bomMno, const char* centre, const char* process, const char* outside) {
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, MACHINESID, "
         "SETUPHOURS, PARTSHOUR, UTILIZATION, BACKFLUSH, QTYDAYS) VALUES (" +
         std::to_string(uid) + ", " + std::to_string(bomMno) + ", '010', '" + centre + "', '" + process + "', '" +
         outside + "', 'M1', 2, 20, 3, 'F', 5)");
  }
  // Gives one "item/revision/tick" text per row in the list's own order, such as "P01/A/T", and no
  // rows while the list is closed. It walks the form's own dataset and leaves the cursor at the
  // end, so a test that edits a row afterwards must locate it first.
  Rows WhereUsed() {
    Rows rows;
    db::TMemData& m = form_->dxWhrUsd;
    if (!m.Active()) return rows;
    for (m.First(); !m.Eof(); m.Next())
      rows.push_back(m.FieldByName("PITEMCODE").AsString() + "/" + m.FieldByName("METHOD").AsString() + "/" +
                     m.FieldByName("SWAP").AsString());
    return rows;
  }
  // Owns the screen that SetUp creates. Tests that open screens through the static Show functions
  // empty it first and free those screens themselves.
  ui::TOwned<TFrmStagePrcsSwap> form_;
};

TEST_F(StagePrcsSwapTest, CurrentAndPendingRevisionsAreListedAndOnlyTheDefaultTicked) {
  EXPECT_EQ(form_->Caption(), "Process Replace");
  form_->SetFromProcess("SAW", "CUT");
  // The archived revision X of P02 never shows; B is pending and not the default.
  EXPECT_EQ(WhereUsed(), (Rows{"P01/B/F", "P01/A/T"}));
  // The handler is called directly so that Enabled reflects the state at this very point. Knowing
  // only the process to be replaced fills the list but is not enough to allow the run.
  form_->ActionList1Update();
  EXPECT_FALSE(form_->actReplace->Enabled());
  form_->SetToProcess("SAW", "FINE");
  form_->ActionList1Update();
  EXPECT_TRUE(form_->actReplace->Enabled());
  EXPECT_TRUE(form_->actOutputWhrUsd->Enabled());
  EXPECT_EQ(form_->btnOutputWhrUsd->Caption(), "&Output");
}

TEST_F(StagePrcsSwapTest, WithoutCycleTimesTheTimesStayAndMachineDescriptionAndNotesChange) {
  form_->SetFromProcess("SAW", "CUT");
  form_->SetToProcess("SAW", "FINE");
  // Both options are cleared to separate what a run writes regardless (process, machine,
  // description, notes) from what it writes only when asked.
  form_->chxReplaceCycleTimes->SetChecked(false);
  form_->chxReplaceTasks->SetChecked(false);
  form_->ExecuteReplace();
  // Joining with || yields NULL as soon as one part is NULL, so this single comparison also proves
  // that each of the four columns was filled.
  EXPECT_EQ(Text("SELECT PROCESS_ID || '|' || MACHINESID || '|' || DESCRIPT || '|' || CAST(NOTES AS VARCHAR(40)) FROM "
                 "BOMSTAGES WHERE STAGEUID = 1"),
            "FINE|M2|Fine cut|Wear goggles");
  // These are still the values Stage wrote, 2, 20, 3, F and 5, and not FINE's 9, 3, 7, T and 4.
  // The long decimals are the database's text form of floating-point columns.
  EXPECT_EQ(Text("SELECT SETUPHOURS || '|' || PARTSHOUR || '|' || UTILIZATION || '|' || BACKFLUSH || '|' || QTYDAYS "
                 "FROM BOMSTAGES WHERE STAGEUID = 1"),
            "2.000000000000000|20.00000000000000|3.000000000000000|F|5.000000000000000");
  // Tasks unticked: the old one stays. The pending revision was not ticked.
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT) FROM BOMTASKS WHERE STAGEUID = 1"), "Old task");
  EXPECT_EQ(Text("SELECT PROCESS_ID FROM BOMSTAGES WHERE STAGEUID = 2"), "CUT");
  EXPECT_EQ(form_->pgcMain->ActivePage(), form_->tbsHistory);
  // The replaced sequence no longer uses the process.
  EXPECT_EQ(WhereUsed(), Rows{"P01/B/F"});
}

TEST_F(StagePrcsSwapTest, CycleTimesAndTasksComeFromTheReplacementAndATasklessOneLeavesNone) {
  form_->SetFromProcess("SAW", "CUT");
  form_->SetToProcess("SAW", "FINE");
  // Ticks the pending revision B as well, which is not ticked by default. Without this, sequence 2
  // would keep its old values and the next check would fail.
  form_->CheckAll(true);
  form_->ExecuteReplace();
  // Sequence 2 started with setup 2, utilization 3 and backflush F, so 9, 7 and T can only have
  // come from FINE.
  EXPECT_EQ(Text("SELECT SETUPHOURS || '|' || UTILIZATION || '|' || BACKFLUSH FROM BOMSTAGES WHERE STAGEUID = 2"),
            "9.000000000000000|7.000000000000000|T");
  // "Old task" is missing from the result, so the old tasks are removed and not merely added to.
  // The inner ORDER BY puts task 010 before task 020 in the list.
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT, ',') FROM (SELECT DESCRIPT FROM BOMTASKS WHERE STAGEUID = 1 ORDER BY TASKNO)"),
            "Measure,Deburr");
  // Back to CUT, which has no tasks: "Replace Tasks" leaves the sequences without any.
  form_->SetFromProcess("SAW", "FINE");
  // The same form serves a second run. Both processes are chosen again, because the sequences now
  // use FINE and have to be found under that name.
  form_->SetToProcess("SAW", "CUT");
  form_->CheckAll(true);
  form_->ExecuteReplace();
  // Sequence 1 held Measure and Deburr after the first run, so a count of 0 shows that the
  // deletion happens even when there is nothing to insert.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOMTASKS WHERE STAGEUID IN (1, 2)"), "0");
}

TEST_F(StagePrcsSwapTest, ASubcontractReplacementWritesTheSupplierTermsAndNeverTouchesTasks) {
  // The mode is switched before the processes are chosen, because ZINC and CHROME are stored in
  // SUBCON_PROCESS and not in WC_PROCESS.
  form_->rbtSub->SetChecked(true);
  EXPECT_TRUE(form_->IsSubcontractMode());
  EXPECT_FALSE(form_->chxReplaceTasks->Visible());
  form_->SetFromProcess("PLATER", "ZINC");
  form_->SetToProcess("PLATER", "CHROME");
  EXPECT_EQ(WhereUsed(), Rows{"P03/A/T"});
  form_->ExecuteReplace();
  // The supplier name is stored with the work centre PLATER, while unit, cost and purchase notes
  // belong to CHROME, so a replacement gathers its values from two tables.
  EXPECT_EQ(Text("SELECT PROCESS_ID || '|' || SUPPNAME || '|' || SUPPUOM || '|' || COST || '|' || CAST(PONOTES AS "
                 "VARCHAR(20)) FROM BOMSTAGES WHERE STAGEUID = 4"),
            "CHROME|Platers Ltd|EA|5.000000000000000|Rack them");
  // The test never unticks the hidden task option, so "Inspect" survives because of the mode and
  // not because of a cleared tick.
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT) FROM BOMTASKS WHERE STAGEUID = 4"), "Inspect");
}

TEST_F(StagePrcsSwapTest, EachRunIsOneBatchWithALinePerTickedSequenceNewestFirst) {
  TScriptedDialogs dialogs;
  form_->SetFromProcess("SAW", "CUT");
  form_->SetToProcess("SAW", "FINE");
  // With nothing ticked the run stops at the warning, and the count below shows that no empty
  // batch is left behind.
  form_->CheckAll(false);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - You have not selected any Sequences to Replace.", ui::mrOk);
  form_->ExecuteReplace();
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOM_PROCESS_SWAP"), "0");
  form_->CheckAll(true);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to replace the selected Sequences?",
                 ui::mrYes);
  // The action asks for confirmation before it runs. ExecuteReplace, which the other tests call
  // directly, goes ahead without that question.
  form_->actReplaceExecute();
  form_->SetFromProcess("SAW", "FINE");
  form_->SetToProcess("SAW", "CUT");
  // Unticks revision B in the list as a user would, leaving one of its two rows ticked. The row
  // must be found first, or Edit would change whichever row happens to be current.
  ASSERT_TRUE(form_->dxWhrUsd.Locate("BOMMNO", 910011.0));
  form_->dxWhrUsd.Edit();
  form_->dxWhrUsd.FieldByName("SWAP").SetAsString("F");
  form_->dxWhrUsd.Post();
  form_->ExecuteReplace();
  // The first run replaced sequences 1 and 2, and the second only sequence 1 because B was
  // unticked: two lines, then one.
  EXPECT_EQ(Text("SELECT LIST(N, ',') FROM (SELECT COUNT(*) N FROM BOM_PROCESS_SWAP_LINES GROUP BY SWAP_BATCH ORDER BY "
                 "SWAP_BATCH)"),
            "2,1");
  // Each run leaves one header in the form "from>to@user", so the two opposite runs read as mirror
  // images, both made by user 7.
  EXPECT_EQ(Text("SELECT LIST(WORKCENTERNAME || '/' || PROCESS_ID || '>' || SWAP_WC_NAME || '/' || SWAP_PRCS_ID || "
                 "'@' || CAST(BOM_PROCESS_SWAP_USERNUM AS INTEGER), ',') FROM (SELECT * FROM BOM_PROCESS_SWAP ORDER BY "
                 "SWAP_BATCH)"),
            "SAW/CUT>SAW/FINE@7,SAW/FINE>SAW/CUT@7");
  // The history lists the newest run first, with its sequences below.
  ASSERT_NE(form_->History, nullptr);
  db::TQuery& history = form_->History->Query();
  ASSERT_TRUE(history.Active());
  history.First();
  // The latest run went back to CUT, so CUT comes first and the earlier change to FINE follows.
  EXPECT_EQ(history.FieldByName("SWAP_PRCS_ID").AsString(), "CUT");
  EXPECT_EQ(history.FieldByName("USERNAME_LF").AsString(), "Lee, Ann");
  history.Next();
  EXPECT_EQ(history.FieldByName("SWAP_PRCS_ID").AsString(), "FINE");
}

TEST_F(StagePrcsSwapTest, TheGridShowsBothDescriptionsWithTheReplaceWithBandBetween) {
  form_->SetFromProcess("SAW", "CUT");
  form_->SetToProcess("SAW", "FINE");
  ui::TDBGrid& grid = *form_->grdWcPrcs;
  ui::TGridColumn* descr = grid.ColumnByFieldName("PROCESS_DESCR");
  ASSERT_NE(descr, nullptr);
  EXPECT_TRUE(descr->Visible());
  // Row 0 is the process to be replaced and row 1 its replacement. Only row 0 carries a paint
  // callback, which draws the band as well as the description.
  const ui::TCellDrawInfo from = grid.DrawCell(0, descr);
  EXPECT_EQ(from.Text, "Cut");
  ASSERT_TRUE(from.Paint);
  ui::TCanvas canvas;
  // The rectangle is two grid rows high, so the lower half, where the band belongs, starts at Y
  // equal to RowHeight.
  from.Paint(canvas, {0, 0, 200, 2 * grid.RowHeight});
  std::vector<std::string> texts;
  bool boldBand = false;
  for (const ui::TCanvasCommand& c : canvas.Commands()) {
    // The canvas records each drawing command. Those without text, such as fills or lines, play no
    // part in the comparison.
    if (c.Text.empty()) continue;
    texts.push_back(c.Text);
    if (c.Text == "Replace with") boldBand = (c.Font.Style & ui::fsBold) && c.Points.at(0).Y >= grid.RowHeight;
  }
  EXPECT_EQ(texts, (Rows{"Cut", "Replace with"}));
  EXPECT_TRUE(boldBand) << "the band is bold, in the lower half";
  const ui::TCellDrawInfo to = grid.DrawCell(1, descr);
  EXPECT_EQ(to.Text, "Fine cut");
  EXPECT_FALSE(to.Paint);
}

TEST_F(StagePrcsSwapTest, TheProcessLookupOpensOnTheRowsProcess) {
  form_->SetFromProcess("SAW", "FINE");
  // SWAPTYPE 1 is the row of the process to be replaced. The lookup takes its starting values from
  // the current row, so the cursor has to stand there before the click.
  ASSERT_TRUE(form_->dxWcPrcs.Locate("SWAPTYPE", 1));
  std::string shown;
  testing_support::TModalScript modal;
  modal.On<coreui::TFrmPopDrpWrkCentProc>([&shown](coreui::TFrmPopDrpWrkCentProc& lookup) {
    // What the lookup opened with is captured before it is cancelled. The check on FromProcess
    // afterwards shows that cancelling leaves the choice as it was.
    shown = lookup.GetWorkCenterName() + "/" + lookup.GetProcessId();
    lookup.Cancel();
  });
  form_->ProcessButtonClick(0);
  EXPECT_EQ(shown, "SAW/FINE");
  EXPECT_EQ(form_->FromProcess(), "FINE");
}

TEST_F(StagePrcsSwapTest, TheHistoryCaptionsFollowASwitchToSubcontractors) {
  auto caption = [this] {
    ui::TGridColumn* c = form_->History->Grid1->ColumnByFieldName("WORKCENTERNAME");
    return c ? c->Caption() : std::string("<none>");
  };
  form_->ShowHistory();
  EXPECT_EQ(caption(), "Work Center");
  form_->rbtSub->SetChecked(true);
  form_->rbtSubClick();
  // The captions are read only after the history has been shown again in the new mode, and the
  // columns of both the old and the replacement side must follow.
  form_->ShowHistory();
  EXPECT_EQ(caption(), "Subcontractor");
  ui::TGridColumn* replacement = form_->History->Grid1->ColumnByFieldName("SWAP_WC_NAME");
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(replacement->Caption(), "Replacement Subcontractor");
}

// Opening the update over a Process Replace screen with ticked sequences asks first; "Do Not Close" keeps that
// screen and its ticks.
TEST_F(StagePrcsSwapTest, DoNotCloseKeepsTheReplaceScreenAndItsTicksWhenTheUpdateIsAsked) {
  form_.reset();
  TFrmStagePrcsSwap* screen = TFrmStagePrcsSwap::ShowProcessReplace();
  screen->SetFromProcess("SAW", "CUT");
  screen->SetToProcess("SAW", "FINE");
  screen->CheckAll(true);
  std::string asked;
  {
    // The inner scope ends this script before the second block below registers a different answer
    // for the same dialog.
    testing_support::TModalScript modal;
    modal.On<coreui::TDlgSaveLoseCanc>([&asked](coreui::TDlgSaveLoseCanc& d) {
      asked = d.lblMsg->Caption();
      // mrCancel is the "Do Not Close" answer. ShowProcessUpdate then returns the screen that was
      // already open instead of a new one.
      d.SetModalResult(ui::mrCancel);
    });
    EXPECT_EQ(TFrmStagePrcsSwap::ShowProcessUpdate("SAW", "FINE"), screen);
  }
  EXPECT_EQ(asked, "You currently have pending replacements, are you sure you want to close?");
  ASSERT_EQ(TFrmStagePrcsSwap::Instance(), screen);
  EXPECT_EQ(dynamic_cast<TFrmStagePrcsUpdate*>(screen), nullptr);
  EXPECT_EQ(screen->FromProcess(), "CUT");
  EXPECT_EQ(screen->ToProcess(), "FINE");
  std::vector<std::string> ticks;
  for (screen->dxWhrUsd.First(); !screen->dxWhrUsd.Eof(); screen->dxWhrUsd.Next())
    ticks.push_back(screen->dxWhrUsd.FieldByName("SWAP").AsString());
  // A reloaded list would be back at the default ticks, F for B and T for A, so two T values prove
  // that the list was left alone.
  EXPECT_EQ(ticks, (Rows{"T", "T"}));
  // Choosing to lose them opens the update in its place.
  {
    testing_support::TModalScript modal;
    // mrNo gives the ticks up. The update then takes the place of the old screen, so the screen
    // pointer must not be used from here on.
    modal.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc& d) { d.SetModalResult(ui::mrNo); });
    TFrmStagePrcsSwap* update = TFrmStagePrcsSwap::ShowProcessUpdate("SAW", "FINE");
    EXPECT_NE(dynamic_cast<TFrmStagePrcsUpdate*>(update), nullptr);
    update->Free();
  }
}

TEST_F(StagePrcsSwapTest, TheUpdateVariantChecksItsProcessAndCopiesItIntoTheSequences) {
  form_.reset();
  EXPECT_THROW(TFrmStagePrcsSwap::ShowProcessUpdate("NOPE", "CUT"), core::EVyxError);
  try {
    // ZINC is a process of PLATER and not of SAW, so the pair is invalid although both names
    // exist.
    TFrmStagePrcsSwap::ShowProcessUpdate("SAW", "ZINC");
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()), "'ZINC' is not a valid Process");
  }
  TFrmStagePrcsSwap* screen = TFrmStagePrcsSwap::ShowProcessUpdate("SAW", "FINE");
  ASSERT_NE(dynamic_cast<TFrmStagePrcsUpdate*>(screen), nullptr);
  EXPECT_EQ(screen->btnReplace->Caption(), "&Update");
  // Nothing uses FINE yet: the list is empty and the action stays off.
  screen->ActionList1Update();
  EXPECT_FALSE(screen->actReplace->Enabled());
  screen->Free();
  // Only the process name changes here. The sequence keeps machine M1 and setup 2, which no longer
  // agree with FINE, and that is the difference the update removes. The screen is opened again
  // afterwards to pick up the new use.
  Exec("UPDATE BOMSTAGES SET PROCESS_ID = 'FINE' WHERE STAGEUID = 1");
  screen = TFrmStagePrcsSwap::ShowProcessUpdate("SAW", "FINE");
  screen->ActionList1Update();
  ASSERT_TRUE(screen->actReplace->Enabled());
  {
    // The update asks the one question the replace asks.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to replace the selected Sequences?",
                   ui::mrYes);
    screen->actReplaceExecute();
  }
  // The machine went from M1 to M2 and the setup from 2 to 9, while the process stayed FINE.
  EXPECT_EQ(Text("SELECT MACHINESID || '|' || SETUPHOURS FROM BOMSTAGES WHERE STAGEUID = 1"), "M2|9.000000000000000");
  // Sequence 1 still uses FINE at this point, unlike after a replacement, so the action is not off
  // for want of sequences.
  screen->ActionList1Update();
  EXPECT_FALSE(screen->actReplace->Enabled());  // forgotten after the run
  screen->Free();
}

}  // namespace
