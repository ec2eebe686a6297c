/*
 * Drives the editor's routing tab as a user would: adding sequences from the generator or a
 * lookup, renumbering them, swapping a process, adding template tasks and starting the job days
 * inquiry. Tables are prepared before the form opens, because the form loads from them. Dialog
 * answers are queued before the action or click that raises the dialog, because they are given
 * while that call is still running. Results are read from the form's stage, task and component
 * datasets, and tests that save also compare the tables through SQL.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/routing/routing_gen.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using L = coreui::TBomLevel;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Bill P01 with sequences 010 (WC1/CUT) and 020 (WC2/WELD) as the fixture's, renamed to three digits; bill
// P02 without a routing. In-house SAW/P2 has two standard tasks, subcontractor PLATER/Z1 one.
class BomRoutingTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    Bills(2);
    Routing();
    // Both tables get the same prefix, so 10 becomes 010 in the routing and in the component lines
    // that point to it. Changing one alone would leave components on a sequence that is not in the
    // routing.
    Exec("UPDATE BOMSTAGES SET STAGE = '0' || STAGE");
    Exec("UPDATE BOMDEL SET STAGEID = '0' || STAGEID WHERE STAGEID IS NOT NULL");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('SAW', 'F', 'T')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, SUPPNAME) VALUES "
         "('PLATER', 'T', 'T', 'Platers Ltd')");
    // The utilization of 75 differs from every value the tests put in the routing or the batch
    // size, so a result of 75 can only have come from this process.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, PARTSHOUR, UTILIZATION, "
         "MACHINESID) VALUES ('SAW', 'P2', 'Fine cut', 'T', 4, 75, 'SAW1')");
    // Only the first element names std::tuple; it fixes the list's element type, and the second
    // pair of braces converts to it.
    for (auto [no, type, text] : {std::tuple{"010", "MEASURE", "Measure"}, {"020", "DEBURR", "Deburr"}})
      Exec(std::string("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES "
                       "('SAW', 'P2', '") +
           no + "', '" + type + "', '" + text + "')");
    // The blank unit and the zero multiplier are there to be replaced: a sequence added through
    // the lookup is expected to show EA and 1 instead.
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, SUPPPRICE, SUPPUOM, "
         "SUPPMULTIPLIER, COST, LEADTIME, PONOTES) VALUES ('PLATER', 'Z1', 'Zinc', 'T', 5, ' ', 0, 4, 7, 'Rack')");
    Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES "
         "('PLATER', 'Z1', '010', 'INSPECT', 'Inspect')");
  }
  // Loads the item, brings the routing to the front and refreshes the actions, so that their
  // enabled state fits the loaded bill before a test executes one. The load is checked with EXPECT
  // because ASSERT cannot be used in a function that returns a value; a failed load is reported
  // but the test runs on.
  std::unique_ptr<TfrmBOM> Open(const std::string &item = "P01") {
    auto form = std::make_unique<TfrmBOM>();
    EXPECT_TRUE(form->LoadForItem(item));
    form->ShowTab(form->tbsStage);
    form->UpdateActions();
    return form;
  }
  // The routing as STAGE:PROCESS_ID:ISOUTSIDE in the dataset's order.
  static std::vector<std::string> Stages(TfrmBOM &form) {
    std::vector<std::string> out;
    db::TMemData &m = form.Dm().GetDataSet(L::blStage);
    // The walk below moves the dataset's cursor. Tests read the current sequence and its tasks
    // afterwards, so the cursor is put back where it was.
    const db::TBookmark mark = m.GetBookmark();
    for (m.First(); !m.Eof(); m.Next())
      out.push_back(m.FieldByName("STAGE").AsString() + ":" + m.FieldByName("PROCESS_ID").AsString() + ":" +
                    m.FieldByName("ISOUTSIDE").AsString());
    if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
    return out;
  }
  // Lists the tasks of the current sequence as "TASKNO DESCRIPT", so a caller must first locate
  // the sequence it means. Unlike Stages, it leaves the task cursor at the end.
  static std::vector<std::string> Tasks(TfrmBOM &form) {
    std::vector<std::string> out;
    db::TMemData &m = form.Dm().GetDataSet(L::blTask);
    for (m.First(); !m.Eof(); m.Next())
      out.push_back(m.FieldByName("TASKNO").AsString() + " " + m.FieldByName("DESCRIPT").AsString());
    return out;
  }
  // The generator answers with these processes, in this order.
  void Generate(TModalScript &modal, std::vector<std::string> processes) {
    // The list is captured by value because the handler runs when the action opens the generator,
    // after Generate has returned and its parameter is gone.
    modal.On<TFrmRoutingGen>([processes](TFrmRoutingGen &f) {
      for (const std::string &p : processes) {
        ASSERT_TRUE(f.dxAvailable.Locate("PROCESS_ID", p)) << p;
        f.AddCurrentProcess();
      }
      f.btnTransfer->Click();
    });
  }
  // Queues the answer to a process lookup of the given form type: an empty process cancels, any
  // other is located and confirmed. The caption is written only when the dialog appears, so the
  // string it points to must outlive the action.
  template <class TLookup>
  void Pick(TModalScript &modal, const std::string &process, std::string *caption = nullptr) {
    modal.On<TLookup>([process, caption](TLookup &f) {
      if (caption) *caption = f.Caption();
      if (process.empty()) return f.btnCancel->Click();
      ASSERT_TRUE(f.qryList.Locate("PROCESS_ID", process)) << process;
      f.btnOK->Click();
    });
  }
  std::string Saved(const std::string &sql) {
    db::TQuery q;
    q.SQL.SetText(sql);
    q.Open();
    std::string text = q.Eof() ? "<none>" : q.Fields(0).AsString();
    q.Close();
    return text;
  }
};

TEST_F(BomRoutingTest, GeneratedSequencesFollowTheRoutingWithDefaultsAndTasks) {
  // With both columns null in the process, the new sequence has to supply its own values: 0 setup
  // hours and a backflush of T.
  Exec("UPDATE WC_PROCESS SET SETUPHOURS = NULL, BACKFLUSH = NULL WHERE PROCESS_ID = 'P2'");
  TModalScript modal;
  Generate(modal, {"P2", "Z1"});
  auto form = Open();
  form->Action("actBomStageAddRoutGen").Execute();
  EXPECT_EQ(Stages(*form), (std::vector<std::string>{"010:CUT:F", "020:WELD:F", "030:P2:F", "040:Z1:T"}));
  db::TMemData &stage = form->Dm().GetDataSet(L::blStage);
  // Locating the sequence also switches the task dataset to it, which the Tasks call below depends
  // on.
  ASSERT_TRUE(stage.Locate("STAGE", std::string("030")));
  EXPECT_EQ(stage.FieldByName("SETUPHOURS").AsFloat(), 0);
  EXPECT_EQ(stage.FieldByName("BACKFLUSH").AsString(), "T");
  EXPECT_EQ(stage.FieldByName("UTILIZATION").AsFloat(), 75);
  EXPECT_EQ(stage.FieldByName("MACHINESID").AsString(), "SAW1");
  EXPECT_EQ(Tasks(*form), (std::vector<std::string>{"010 Measure", "020 Deburr"}));
  ASSERT_TRUE(stage.Locate("STAGE", std::string("040")));
  EXPECT_EQ(stage.FieldByName("SUPPNAME").AsString(), "Platers Ltd");
  EXPECT_EQ(stage.FieldByName("SUPPMULTIPLIER").AsFloat(), 1);  // a stored 0 counts as none
  EXPECT_EQ(stage.FieldByName("PONOTES").AsString(), "Rack");
  EXPECT_EQ(Tasks(*form), (std::vector<std::string>{"010 Inspect"}));  // subcontracted sequences get theirs too
  // Saved, every generated sequence has its tasks.
  form->SaveBom();
  // Sequence numbers are text, and comparing them with '030' works because all have three digits.
  // The inner ORDER BY sets the order in which LIST joins the tasks.
  EXPECT_EQ(Saved("SELECT LIST(STAGE || '=' || DESCRIPT, ',') FROM (SELECT S.STAGE, T.DESCRIPT FROM BOMSTAGES S "
                  "JOIN BOMTASKS T ON T.STAGEUID = S.STAGEUID WHERE S.BOMMNO = 910001 AND S.STAGE >= '030' ORDER BY "
                  "S.STAGE, T.TASKNO) X"),
            "030=Measure,030=Deburr,040=Inspect");
  // An empty routing starts at 010.
  TModalScript again;
  // The subcontracted process is picked first here, so the numbers must follow the order of
  // picking and not the kind of process: Z1 gets 010 and P2 gets 020.
  Generate(again, {"Z1", "P2"});
  auto empty = Open("P02");
  empty->Action("actBomStageAddRoutGen").Execute();
  EXPECT_EQ(Stages(*empty), (std::vector<std::string>{"010:Z1:T", "020:P2:F"}));
}

// A process is already chosen when Cancel is clicked, so the choice itself must be dropped. The
// bill must also not count as changed, or closing it would concern a change nobody made.
TEST_F(BomRoutingTest, ACancelledGeneratorAddsNothing) {
  TModalScript modal;
  modal.On<TFrmRoutingGen>([](TFrmRoutingGen &f) {
    ASSERT_TRUE(f.dxAvailable.Locate("PROCESS_ID", std::string("P2")));
    f.AddCurrentProcess();
    f.btnCancel->Click();
  });
  auto form = Open();
  form->Action("actBomStageAddRoutGen").Execute();
  EXPECT_EQ(Stages(*form).size(), 2u);
  EXPECT_FALSE(form->Dm().HasPendingChanges());
}

// The expected utilization shows which source was used: 12 or 30 from the existing sequences, 75
// from the process, 25 from the batch size. Type F is the Batch bill here and B stands for the
// others.
TEST_F(BomRoutingTest, AWorkCentreSequenceTakesItsItemsPerProcessByTheBillsType) {
  struct Case {
    const char *type;
    double batch;
    const char *routing;  // ISOUTSIDE of 010 and 020; "" leaves no routing
    double expected;
  } cases[] = {
      {"F", 25, "FT", 12},  // the last in-house sequence as the grid shows it
      {"F", 25, "TT", 75},  // every sequence subcontracted: the process's value
      {"B", 25, "FT", 75},  // any other bill: the process's value
      {"F", 25, "", 25},    // a Batch bill without a routing takes the batch size
  };
  // The form goes away unsaved at the end of each round, so the new sequence is 030 again in the
  // next. The case without a routing must stay last, because its deletes are permanent and a later
  // case would find no sequences to update.
  for (const Case &c : cases) {
    Exec(std::string("UPDATE BOMLIST SET BOM_TYPE = '") + c.type + "' WHERE BOMLNO = 900001");
    Exec("UPDATE BOMMASTER SET COMPBATCH = " + std::to_string(c.batch) + " WHERE BOMMNO = 910001");
    const std::string routing = c.routing;
    if (routing.empty()) {
      // Tasks go first and component references are cleared next, so that nothing still points to
      // a sequence when the sequences are deleted.
      Exec("DELETE FROM BOMTASKS");
      Exec("UPDATE BOMDEL SET STAGEID = NULL");
      Exec("DELETE FROM BOMSTAGES");
    } else {
      // The first letter of the case sets 010 and the second sets 020. With "FT" only 010 is
      // in-house, so its 12 is expected even though 020 comes later with 30.
      Exec("UPDATE BOMSTAGES SET UTILIZATION = 12, ISOUTSIDE = '" + routing.substr(0, 1) + "' WHERE STAGE = '010'");
      Exec("UPDATE BOMSTAGES SET UTILIZATION = 30, ISOUTSIDE = '" + routing.substr(1, 1) + "' WHERE STAGE = '020'");
    }
    TModalScript modal;
    std::string caption;
    Pick<coreui::TFrmPopDrpWCPrcCtgy>(modal, "P2", &caption);
    auto form = Open();
    form->Action("actBomStageAddWC").Execute();
    EXPECT_EQ(caption, "Work Center Process Selection");
    EXPECT_EQ(form->Dm().GetFloat(L::blStage, "UTILIZATION"), c.expected) << c.type << " " << c.routing;
    EXPECT_EQ(form->Dm().GetString(L::blStage, "STAGE"), routing.empty() ? "010" : "030");
    EXPECT_EQ(Tasks(*form), (std::vector<std::string>{"010 Measure", "020 Deburr"}));
  }
}

// Cancels the lookup once and then confirms it on the same form. The values are read without
// locating a row, since the added sequence is left as the current one.
TEST_F(BomRoutingTest, ASubcontractSequenceTakesAMultiplierOfOneAndTheRevisionsUnit) {
  TModalScript modal;
  std::string caption;
  std::string process;
  Pick<coreui::TFrmPopDrpSubPrcCtgy>(modal, "", &caption);
  auto form = Open();
  form->Action("actBomStageAddSub").Execute();
  EXPECT_EQ(caption, "Subcontractor Process Selection");
  EXPECT_EQ(Stages(*form).size(), 2u);  // cancelled: no row
  TModalScript chosen;
  Pick<coreui::TFrmPopDrpSubPrcCtgy>(chosen, "Z1");
  form->Action("actBomStageAddSub").Execute();
  TDmBom &dm = form->Dm();
  EXPECT_EQ(dm.GetString(L::blStage, "STAGE"), "030");
  EXPECT_EQ(dm.GetString(L::blStage, "ISOUTSIDE"), "T");
  EXPECT_EQ(dm.GetFloat(L::blStage, "SUPPMULTIPLIER"), 1);
  EXPECT_EQ(dm.GetString(L::blStage, "SUPPUOM"), "EA");
  EXPECT_EQ(dm.GetString(L::blStage, "SUPPNAME"), "Platers Ltd");
  EXPECT_EQ(dm.GetString(L::blStage, "PONOTES"), "Rack");
  EXPECT_EQ(Tasks(*form), std::vector<std::string>{});  // a subcontract process brings no tasks here
}

// The numbers 005, 030 and 100 become 010, 020 and 030, so 030 is both an old and a new number. A
// component moved from 100 to 030 must not be taken for one still on the old 030 and sent on to
// 020.
TEST_F(BomRoutingTest, RenumberingKeepsTheOrderAndMovesEachComponentOnce) {
  Exec("UPDATE BOMSTAGES SET STAGE = '005' WHERE STAGE = '010'");
  Exec("UPDATE BOMSTAGES SET STAGE = '030' WHERE STAGE = '020'");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID) VALUES "
       "(920009, 910001, '100', 'WC1', 'PACK')");
  Exec("UPDATE BOMDEL SET STAGEID = '030' WHERE BOMDNO = 940001");
  Exec("UPDATE BOMDEL SET STAGEID = '100' WHERE BOMDNO = 940002");
  auto form = Open();
  TScriptedDialogs dialogs;
  // Answering No comes first, to prove that the question is asked before anything is renumbered;
  // the same form is then renumbered with Yes.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "renumber all Routing Sequences in increments of 10", ui::mrNo);
  form->Action("actBomStageResequence").Execute();
  EXPECT_EQ(Stages(*form), (std::vector<std::string>{"005:CUT:F", "030:WELD:F", "100:PACK:F"}));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "preserve the existing sort order?", ui::mrYes);
  form->Action("actBomStageResequence").Execute();
  EXPECT_EQ(Stages(*form), (std::vector<std::string>{"010:CUT:F", "020:WELD:F", "030:PACK:F"}));
  db::TMemData &lines = form->Dm().GetDataSet(L::blComponent);
  // Only the routing tab has been shown, yet the component lines must be loaded as well, since
  // their references change with the sequences.
  ASSERT_TRUE(lines.Active());
  ASSERT_TRUE(lines.Locate("BOMDNO", 940001.0));
  EXPECT_EQ(lines.FieldByName("STAGEID").AsString(), "020");  // once: not on to 030 with the next sequence
  ASSERT_TRUE(lines.Locate("BOMDNO", 940002.0));
  EXPECT_EQ(lines.FieldByName("STAGEID").AsString(), "030");
  for (lines.First(); !lines.Eof(); lines.Next()) EXPECT_EQ(lines.FieldByName("STAGEID_UPDATED").AsInteger(), 0);
  form->SaveBom();
  EXPECT_EQ(Saved("SELECT LIST(STAGEID, ',') FROM (SELECT STAGEID FROM BOMDEL WHERE BOMDNO IN (940001, 940002) "
                  "ORDER BY BOMDNO)"),
            "020,030");
}

// Runs without replacing tasks first, because that round leaves the Saw task saved for the next
// one to start from. In the reverse order the starting check for "010 Saw" would fail.
TEST_F(BomRoutingTest, ReplacingASequenceWithReplaceTasksSwapsItsTasks) {
  for (bool replaceTasks : {false, true}) {
    // Moves P2 and its tasks to WC1, the work centre of sequence 010, so that the replacement
    // lookup can find it there. These statements run in both rounds; the MATCHING clauses update
    // an existing row instead of inserting a second one.
    Exec("UPDATE WC_PROCESS SET WORKCENTERNAME = 'WC1' WHERE PROCESS_ID = 'P2'");
    Exec("UPDATE WC_PRCS_TASK SET WORKCENTERNAME = 'WC1' WHERE PROCESS_ID = 'P2'");
    Exec("UPDATE OR INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('WC1', 'F', 'T') "
         "MATCHING (WORKCENTERNAME)");
    Exec("UPDATE OR INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR) VALUES ('WC1', 'CUT', 'Cut') "
         "MATCHING (WORKCENTERNAME, PROCESS_ID)");
    TModalScript modal;
    modal.On<coreui::TFrmPopDrpSwpWCPrcCtgy>([replaceTasks](coreui::TFrmPopDrpSwpWCPrcCtgy &f) {
      EXPECT_EQ(f.Caption(), "Replacement Process Selection");
      f.ReplaceTasksBox->SetChecked(replaceTasks);
      ASSERT_TRUE(f.qryList.Locate("PROCESS_ID", std::string("P2")));
      f.btnOK->Click();
    });
    auto form = Open();
    ASSERT_TRUE(form->Dm().LocateStage(920001));
    EXPECT_EQ(Tasks(*form), std::vector<std::string>{"010 Saw"});
    form->Action("actBomStageSwap").Execute();
    EXPECT_EQ(form->Dm().GetString(L::blStage, "PROCESS_ID"), "P2");
    // The swap changes the process in place: the sequence keeps its number and its STAGEUID, by
    // which the saved tasks are looked up below.
    EXPECT_EQ(form->Dm().GetString(L::blStage, "STAGE"), "010");
    if (replaceTasks)
      EXPECT_EQ(Tasks(*form), (std::vector<std::string>{"010 Measure", "020 Deburr"}));
    else
      EXPECT_EQ(Tasks(*form), std::vector<std::string>{"010 Saw"});
    form->SaveBom();
    EXPECT_EQ(Saved("SELECT LIST(DESCRIPT, ',') FROM (SELECT DESCRIPT FROM BOMTASKS WHERE STAGEUID = 920001 ORDER BY "
                    "TASKNO)"),
              replaceTasks ? "Measure,Deburr" : "Saw");
    // The round saved P2 into the sequence, so CUT is restored for the next round to have
    // something to swap.
    Exec("UPDATE BOMSTAGES SET PROCESS_ID = 'CUT' WHERE STAGEUID = 920001");
  }
}

TEST_F(BomRoutingTest, EachTemplateClickAddsOneTaskWithTheTemplatesValues) {
  Exec("INSERT INTO TASKNOTE (TASKNOTE, DESCRIPT, NOTES) VALUES ('INSPECT', 'Inspect the part', 'Use the gauge')");
  TModalScript modal;
  modal.On<coreui::TFrmPopDrpTaskLook>([](coreui::TFrmPopDrpTaskLook &f) {
    ASSERT_TRUE(f.qryList.Locate("TASKNOTE", std::string("INSPECT")));
    f.btnOK->Click();
  });
  auto form = Open();
  ASSERT_TRUE(form->Dm().LocateStage(920002));
  // The one queued handler answers both clicks, and each must append its own task: 020 and then
  // 030 after the existing 010.
  for (int click = 0; click < 2; ++click) form->btnTaskTempl->Click();
  db::TMemData &tasks = form->Dm().GetDataSet(L::blTask);
  // The last added task may still be in edit state, so it is posted before the cursor moves
  // through the rows.
  core::PostIfEditing(tasks);
  std::vector<std::string> rows;
  for (tasks.First(); !tasks.Eof(); tasks.Next())
    rows.push_back(tasks.FieldByName("TASKNO").AsString() + " " + tasks.FieldByName("TASKTYPE").AsString() + " " +
                   tasks.FieldByName("DESCRIPT").AsString() + " " + tasks.FieldByName("NOTES").AsString());
  // The existing task has no type and no notes, which gives the double space before Tack and the
  // space after it.
  EXPECT_EQ(rows, (std::vector<std::string>{"010  Tack ", "020 INSPECT Inspect the part Use the gauge",
                                            "030 INSPECT Inspect the part Use the gauge"}));
}

// A hook stands in for the inquiry and records item, method and quantity. The quantities 7 and 25
// differ, so each call shows its source: B takes the item's run size, F the batch size.
TEST_F(BomRoutingTest, TheInquiriesTakeTheBatchSizeOfABatchBillAndTheRunSizeOtherwise) {
  std::vector<std::string> calls;
  coreui::SetShowJobDaysCalcProc([&](const std::string &item, const std::string &method, double qty) {
    calls.push_back(item + "/" + method + "/" + std::to_string(static_cast<int>(qty)));
    return true;
  });
  Exec("UPDATE ITEM SET STDCOSTQTY = 7 WHERE ITEMCODE = 'P01'");
  Exec("UPDATE BOMMASTER SET COMPBATCH = 25 WHERE BOMMNO = 910001");
  for (const char *type : {"B", "F"}) {
    Exec(std::string("UPDATE BOMLIST SET BOM_TYPE = '") + type + "' WHERE BOMLNO = 900001");
    auto form = Open();
    ASSERT_TRUE(form->Action("actJobDaysCalc").Enabled());
    form->Action("actJobDaysCalc").Execute();
  }
  // The hook holds a reference to the local list, so it is removed before that list goes out of
  // scope.
  coreui::SetShowJobDaysCalcProc(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"P01/A/7", "P01/A/25"}));
}

}  // namespace
