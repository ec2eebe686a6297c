// The ID change screens: the change sequence, the rename services of work centres and subcontractors, the
// where-used windows, and the history grid with its pages and filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "areas/admin/admin_commands.h"
#include "areas/admin/rename/rename_screens.h"
#include "areas/admin/rename/rename_where_used.h"
#include "areas/admin/rename/wc_rename_utils.h"
#include "areas/bom/workcentres/work_center_form.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/dialogs/rename_filter_popup.h"
#include "core/ui/grid/edit_page_size.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace admin;
using Rows = std::vector<std::pair<std::string, int>>;

// Frees the screen when it goes out of scope, so a test that stops at a failed ASSERT does not
// leave it open for the next one.
template <class T>
using TScreen = TScreenPtr<T>;

// Gives the tests a job database, a logged-in user and scripted answers, so that a complete change
// can run without anyone at the keyboard. Open paints a screen, which loads its history, and
// Change then types both IDs and clicks the button. Tests compare the tables before and after,
// together with the error texts gathered in ErrorBoxes.
class RenameTest : public core_tests::CodesTest {
 protected:
  // Two kinds of script: dialogs answers the message boxes and modals answers the forms shown with
  // ShowModal.
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modals;

  void SetUp() override {
    CodesTest::SetUp();
    // User 7 is the number expected in the history rows, and the grid shows the name as "Lee,
    // Ann".
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (7, 'ANN', 'Ann', 'Lee')");
    shell::TLoginUtils::SetCurrentUserNum(7);
  }
  // A statement with the named parameters P1, P2 ...
  void Put(const std::string& sql, const std::vector<base::Variant>& values) {
    db::TQuery q;
    q.SQL = sql;
    // Values count from 0 and parameters from 1, so values[0] becomes P1. A statement may repeat a
    // name: the MACHINES insert below uses P1 twice with a single value.
    for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
    q.ExecSQL();
  }
  void TearDown() override {
    // A test may leave a hook here that captures its own local variables. Clearing it keeps a
    // later message loop from calling into a test that has ended.
    ui::Application().OnProcessMessages = nullptr;
    shell::TLoginUtils::SetCurrentUserNum(0);
    CodesTest::TearDown();
  }
  // The screen as it shows for the first time: set up and painted once.
  template <class T>
  TScreen<T> Open() {
    TScreen<T> form(TfrmRenameGUI::Create<T>());
    // Painting is what triggers the first history load. Create on its own leaves the grid
    // unloaded, which the broken-history test uses to change the statement in between.
    form->Paint();
    return form;
  }
  template <class T>
  void Change(T& form, const std::string& oldId, const std::string& newId) {
    form.edtOldId->SetText(oldId);
    form.edtNewId->SetText(newId);
    form.btnChangeClick();
  }
  // The where-used windows answer OK (or Cancel) and keep what they listed.
  template <class W>
  void AnswerWhereUsed(bool ok, Rows* listed = nullptr) {
    // The handler runs later, inside the change, so the Rows object behind listed must outlive
    // that call.
    modals.On<W>([ok, listed](W& w) {
      // The rows are read before the click, because the window is freed once its modal loop ends.
      if (listed) *listed = w.Rows();
      (ok ? w.btnOK : w.btnCancel)->Click();
    });
  }
  void AddWorkCenter(const std::string& name, bool outside) {
    // ISOUTSIDE is what separates the two kinds within one table: 'T' is a subcontractor and 'F'
    // an in-house work centre.
    Put("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES (:P1, :P2)", {name, outside ? "T" : "F"});
  }
  // One row naming the work centre in every table that names it, and two ledger rows of each kind.
  void UseWorkCenter(const std::string& name) {
    Put("INSERT INTO STAGE (REFNO, WORKCENTERNAME) VALUES (GEN_ID(NEXTUNIID, 1), :P1)", {name});
    Put("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('CUTTING', :P1, 'CUT')",
        {name});
    Put("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME) VALUES ('M-' || :P1, :P1)", {name});
    Put("INSERT INTO LABORENTRY (UNIID, WORKCENTERNAME) VALUES (GEN_ID(NEXTUNIID, 1), :P1)", {name});
    Put("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, WORKCENTERNAME) VALUES (GEN_ID(NEXTUNIID, 1), 1, :P1)", {name});
    // Of the four ledger rows, the 'WORK CENTER' and 'JobLabor' ones follow an in-house rename,
    // and the 'JOB' and 'Other' ones have to stay behind although they hold the same text in
    // REFID1.
    Put("INSERT INTO LEDGERTRANS (UNID, REFID1, REFTYPE1) VALUES (GEN_ID(NEXTUNIID, 1), :P1, 'WORK CENTER')", {name});
    Put("INSERT INTO LEDGERTRANS (UNID, REFID1, REFTYPE1) VALUES (GEN_ID(NEXTUNIID, 1), :P1, 'JOB')", {name});
    Put("INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (GEN_ID(NEXTUNIID, 1), :P1, 'JobLabor')", {name});
    Put("INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (GEN_ID(NEXTUNIID, 1), :P1, 'Other')", {name});
  }
  // How many rows of the routing, machine, labour and BOM tables name the work centre.
  int KeyRows(const std::string& name) {
    // Gives 5 after one call of UseWorkCenter: one row in each of the five tables.
    int n = 0;
    for (const char* t : {"STAGE", "STAGE_CTGRY_PRCS", "MACHINES", "LABORENTRY", "BOMSTAGES"})
      n += static_cast<int>(Number(std::string("select count(*) from ") + t + " where WORKCENTERNAME = :P1", {name}));
    return n;
  }
  int LedgerRows(const std::string& name) {
    // Gives 4 after UseWorkCenter. An in-house rename leaves 2 of them on the old name, and a
    // subcontractor rename leaves all 4.
    return static_cast<int>(Number("select count(*) from LEDGERTRANS where REFID1 = :P1", {name}) +
                            Number("select count(*) from GLFILE where REFID1 = :P1", {name}));
  }
  std::string LastError() const { return ErrorBoxes.empty() ? std::string() : ErrorBoxes.back(); }
};

// ---- Work centres and subcontractors

TEST_F(RenameTest, WorkCenterAndSubcontractorChecksComeInOrder) {
  // Both kinds share one table, so a new ID can clash with its own kind or with the other, and
  // each clash has its own message. An ID that exists as the other kind counts as missing when it
  // is given as the old one.
  AddWorkCenter("SAW", false);
  AddWorkCenter("LATHE", false);
  AddWorkCenter("PLATING", true);
  AddWorkCenter("PAINTING", true);
  // The blank new ID consists of two spaces, so the check must trim before it tests for empty.
  // THIRTEENCHARS has 13 characters and TWELVE_CHARS has exactly 12, one on either side of the
  // work centre limit. An empty message means the rename is allowed.
  struct {
    bool subcon;
    const char *oldId, *newId, *message;
  } cases[] = {
      {false, "SAW", "  ", "New Work Center ID required"},
      {false, "SAW", "LATHE", "A Work Center already exists with that ID"},
      {false, "SAW", "PLATING", "An Subcontractor already exists with that ID"},
      {false, "", "DRILL", "Old Work Center ID required"},
      {false, "PLATING", "DRILL", "Old Work Center ID does not exist"},
      {false, "SAW", "THIRTEENCHARS", "Work Center ID cannot be longer than 12 characters"},
      {false, "SAW", "TWELVE_CHARS", ""},
      {true, "PLATING", "", "New Subcontractor required"},
      {true, "PLATING", "PAINTING", "A Subcontractor already exists with that ID"},
      {true, "PLATING", "SAW", "An Work Center already exists with that ID"},
      {true, "", "ANODISE", "Old Subcontractor ID required"},
      {true, "SAW", "ANODISE", "Old Subcontractor ID does not exist"},
      {true, "PLATING", "THIRTEENCHARS", ""},
  };
  for (const auto& c : cases) {
    const std::string got = c.subcon ? TSubconUtils::ValidateRename(c.oldId, c.newId)
                                     : TWorkcenterUtils::ValidateRename(c.oldId, c.newId);
    EXPECT_EQ(got, c.message) << c.oldId << " -> " << c.newId;
  }
}

// Follows one rename from typing to the reloaded history, and checks both what moves and what must
// stay.
TEST_F(RenameTest, AWorkCenterRenameMovesRoutingsMachinesLabourAndItsLedgerRows) {
  AddWorkCenter("SAW", false);
  UseWorkCenter("SAW");
  // The process belongs to a second category as well; both memberships follow.
  Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('FINISHING', 'SAW', 'CUT')");
  AnswerWhereUsed<TfrmRenameWorkcenterWhereUsed>(true);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Work Center ID change is complete.", ui::mrOk);
  auto form = Open<TfrmRenameWorkcenter>();
  EXPECT_EQ(form->edtNewId->MaxLength(), 12);
  form->edtOldId->SetText("SAW");
  // Typing goes through the edit's rules, unlike SetText. The 17 characters are put in upper case
  // and cut to 12, which gives "BANDSAW-LONG", and that shortened ID is what the rename uses.
  form->edtNewId->UserReplaceText("bandsaw-long-name");
  EXPECT_EQ(form->edtNewId->Text(), "BANDSAW-LONG");
  form->btnChangeClick();
  EXPECT_TRUE(ErrorBoxes.empty()) << LastError();
  EXPECT_EQ(Number("select count(*) from WORKCENTER where WORKCENTERNAME = 'BANDSAW-LONG' and ISOUTSIDE = 'F'"), 1);
  // Six rows: the five of UseWorkCenter and the second category added above.
  EXPECT_EQ(KeyRows("BANDSAW-LONG"), 6);
  EXPECT_EQ(KeyRows("SAW"), 0);
  EXPECT_EQ(Text("select list(STAGE_CTGRY_ID, ',') from (select STAGE_CTGRY_ID from STAGE_CTGRY_PRCS where "
                 "WORKCENTERNAME = 'BANDSAW-LONG' order by 1)"),
            "CUTTING,FINISHING");
  // Only the labour ledger rows follow.
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where REFID1 = 'BANDSAW-LONG' and REFTYPE1 = 'WORK CENTER'"), 1);
  EXPECT_EQ(Number("select count(*) from GLFILE where REFID1 = 'BANDSAW-LONG' and SOURCEREF = 'JobLabor'"), 1);
  // Two of the four ledger rows moved, so two remain on the old name.
  EXPECT_EQ(LedgerRows("SAW"), 2);
  // Joins old name, new name and user number into one text, so a single comparison covers the
  // whole row. The subquery style of Text also relies on there being one history row.
  EXPECT_EQ(Text("select WCRENAMEHIST_OLDWCNAME || '>' || WCRENAMEHIST_NEWWCNAME || '>' || "
                 "cast(WCRENAMEHIST_USERID as integer) from WCRENAMEHIST"),
            "SAW>BANDSAW-LONG>7");
  // The history shows the change, with both edits and the filter cleared.
  EXPECT_EQ(form->RecordCount(), 1);
  EXPECT_EQ(form->edtOldId->Text(), "");
  EXPECT_EQ(form->edtNewId->Text(), "");
  EXPECT_EQ(form->CurrentHistory()->FieldByName("FIRSTLASTNAME").AsString(), "Lee, Ann");
}

// The same five routing and machine rows follow as for a work centre, but the ledger rows do not,
// even those marked as labour.
TEST_F(RenameTest, ASubcontractorRenameMovesItsRoutingsButNotTheLedgerRows) {
  AddWorkCenter("PLATING", true);
  UseWorkCenter("PLATING");
  Rows listed;
  AnswerWhereUsed<TfrmRenameWorkcenterWhereUsed>(true, &listed);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Subcontractor ID change is complete.", ui::mrOk);
  auto form = Open<TfrmRenameSubcon>();
  // Given in lower case and stored in upper case, as the counts below show. At 12 characters it
  // just fits the screen's limit.
  Change(*form, "PLATING", "zinc plating");
  EXPECT_TRUE(ErrorBoxes.empty()) << LastError();
  // A subcontractor is no in-house work centre: that row of the window never shows.
  EXPECT_EQ(listed, (Rows{{"Job Routings", 1},
                          {"Routing Category Processes", 1},
                          {"Machines", 1},
                          {"Labor Entry", 1},
                          {"BOM Routings", 1}}));
  EXPECT_EQ(Number("select count(*) from WORKCENTER where WORKCENTERNAME = 'ZINC PLATING' and ISOUTSIDE = 'T'"), 1);
  EXPECT_EQ(KeyRows("ZINC PLATING"), 5);
  // All four ledger rows are still on the old name.
  EXPECT_EQ(LedgerRows("PLATING"), 4);
  EXPECT_EQ(Number("select count(*) from SUBCONRENAMEHIST where SUBCONRENAMEHIST_NEWSUBCONID = 'ZINC PLATING'"), 1);
}

// Provokes a key violation partway through the rename and expects the transaction to take back
// whatever had already moved.
TEST_F(RenameTest, AFailingStatementChangesNothing) {
  AddWorkCenter("SAW", false);
  UseWorkCenter("SAW");
  // The new key's category process is there already: moving the old one breaks its primary key.
  Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('CUTTING', 'BANDSAW', 'CUT')");
  AnswerWhereUsed<TfrmRenameWorkcenterWhereUsed>(true);
  auto form = Open<TfrmRenameWorkcenter>();
  Change(*form, "SAW", "BANDSAW");
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  // A result of 0 from rfind with position 0 means "starts with". The rest of the text comes from
  // the database engine and is not fixed here.
  EXPECT_EQ(ErrorBoxes[0].rfind("Error changing Work Center ID:\r\n\r\n", 0), 0u) << ErrorBoxes[0];
  // Old name, routing rows, ledger rows and history are checked separately, since a rename that
  // committed in parts could get some of them right.
  EXPECT_EQ(Number("select count(*) from WORKCENTER where WORKCENTERNAME = 'SAW'"), 1);
  EXPECT_EQ(KeyRows("SAW"), 5);
  EXPECT_EQ(LedgerRows("SAW"), 4);
  EXPECT_EQ(Number("select count(*) from WCRENAMEHIST"), 0);
  EXPECT_EQ(form->RecordCount(), 0);
}

// Every table that keeps a work centre's key, as the catalogue lists them, and the column of another name
// the process replacement keeps.
class WorkCenterKeysTest : public RenameTest {
 protected:
  // Puts W1 into the tables beyond those UseWorkCenter covers. Two processes and two tasks give
  // counts of 2, so a move that handled a single row per table would show up.
  void SetUp() override {
    RenameTest::SetUp();
    AddWorkCenter("W1", false);
    UseWorkCenter("W1");
    Put("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID) VALUES (:P1, 'CUT')", {"W1"});
    Put("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID) VALUES (:P1, 'DRILL')", {"W1"});
    Put("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKTYPE, TASKNO) VALUES (:P1, 'CUT', 'MARK', '010')", {"W1"});
    Put("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKTYPE, TASKNO) VALUES (:P1, 'CUT', 'CHECK', '020')", {"W1"});
    Put("INSERT INTO WCRESOURCES (UNIID, WORKCENTERNAME, RESPONSID) VALUES (GEN_ID(NEXTUNIID, 1), :P1, 'ANN')",
        {"W1"});
    Put("INSERT INTO OPERATIONS (UNIID, WORKCENTERNAME) VALUES (GEN_ID(NEXTUNIID, 1), :P1)", {"W1"});
    Put("INSERT INTO OPERATIONBOM (UNIID, WORKCENTERNAME) VALUES (GEN_ID(NEXTUNIID, 1), :P1)", {"W1"});
    Put("INSERT INTO OPTYPES (OPERNAME, WORKCENTERNAME) VALUES ('Cutting', :P1)", {"W1"});
    // One row holds W1 in both columns, so a rename that moved WORKCENTERNAME alone would leave
    // SWAP_WC_NAME on the old key.
    Put("INSERT INTO BOM_PROCESS_SWAP (SWAP_BATCH, WORKCENTERNAME, SWAP_WC_NAME) VALUES (1, :P1, :P1)",
        {"W1"});
  }
  // Rows on the key, per column that keeps one.
  std::vector<std::string> RowsOn(const std::string& name) {
    // Asks the same column list that the rename works from, so a table added to that list is
    // covered here without a change. Entries look like "WC_PRCS_TASK.WORKCENTERNAME=2", and
    // columns without a row are left out, so an unused key gives an empty list.
    std::vector<std::string> rows;
    for (const TWorkcenterKeyColumn& c : WorkcenterKeyColumns()) {
      const std::string sql = "select count(*) from " + c.Table + " where " + c.Column + " = :P1";
      const long n = static_cast<long>(Number(sql, {name}));
      if (n) rows.push_back(c.Table + "." + c.Column + "=" + std::to_string(n));
    }
    return rows;
  }
};

// Fixes both ends of the list: WORKCENTER comes first and the replacement column last. The test of
// a failure in the last move depends on that end. Between them it checks for presence, not for
// order.
TEST_F(WorkCenterKeysTest, TheKeyColumnsComeFromTheCatalogue) {
  std::vector<std::string> columns;
  for (const TWorkcenterKeyColumn& c : WorkcenterKeyColumns()) columns.push_back(c.Table + "." + c.Column);
  // Must stop the test here, because front and back on an empty vector are undefined.
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.front(), "WORKCENTER.WORKCENTERNAME");
  EXPECT_EQ(columns.back(), "BOM_PROCESS_SWAP.SWAP_WC_NAME");
  for (const char* expected :
       {"STAGE.WORKCENTERNAME", "WC_PROCESS.WORKCENTERNAME", "SUBCON_PROCESS.WORKCENTERNAME",
        "WC_PRCS_TASK.WORKCENTERNAME", "WCRESOURCES.WORKCENTERNAME", "OPERATIONS.WORKCENTERNAME",
        "OPERATIONBOM.WORKCENTERNAME", "OPTYPES.WORKCENTERNAME", "BOM_PROCESS_SWAP.WORKCENTERNAME"})
    EXPECT_NE(std::find(columns.begin(), columns.end(), expected), columns.end()) << expected;
}

TEST_F(WorkCenterKeysTest, ARenameLeavesNoRowOnTheOldKeyAndTheWindowCountsEveryTable) {
  const std::vector<std::string> before = RowsOn("W1");
  Rows listed;
  AnswerWhereUsed<TfrmRenameWorkcenterWhereUsed>(true, &listed);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Work Center ID change is complete.", ui::mrOk);
  auto form = Open<TfrmRenameWorkcenter>();
  Change(*form, "W1", "W2");
  EXPECT_TRUE(ErrorBoxes.empty()) << LastError();
  EXPECT_EQ(RowsOn("W1"), std::vector<std::string>{});
  std::vector<std::string> after = RowsOn("W2");
  // Equal lists mean that every column has as many rows on W2 as it had on W1, in the same order.
  EXPECT_EQ(after, before);
  EXPECT_NE(std::find(after.begin(), after.end(), "WC_PRCS_TASK.WORKCENTERNAME=2"), after.end());
  // Counting rows per table would miss a broken link. The join finds both tasks only if they and
  // their process carry the same new key.
  EXPECT_EQ(Number("select count(*) from WC_PRCS_TASK T join WC_PROCESS P on P.WORKCENTERNAME = T.WORKCENTERNAME "
                   "and P.PROCESS_ID = T.PROCESS_ID where P.WORKCENTERNAME = 'W2'"),
            2);
  // The work centre itself comes first and the rest follow the window's own order. "Subcontractor
  // Processes" is absent because no row was added to that table, and zero counts are not listed.
  EXPECT_EQ(listed, (Rows{{"Work Centers", 1},
                          {"Job Routings", 1},
                          {"Routing Category Processes", 1},
                          {"Machines", 1},
                          {"Labor Entry", 1},
                          {"BOM Routings", 1},
                          {"Work Center Processes", 2},
                          {"Process Tasks", 2},
                          {"Work Center Resources", 1},
                          {"Job Operations", 1},
                          {"Operation Materials", 1},
                          {"Operation Types", 1},
                          {"Process Replace History", 1},
                          {"Process Replacements", 1}}));
}

// What the rename moved is what the Work Centers screen shows of the new key: its processes with their tasks.
TEST_F(WorkCenterKeysTest, TheRenamedWorkCentreShowsItsProcessesAndTasksOnTheWorkCentersScreen) {
  // Runs a complete rename first; the ASSERT then stops the test if it failed, since nothing on
  // the other screen would be worth checking.
  AnswerWhereUsed<TfrmRenameWorkcenterWhereUsed>(true);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Work Center ID change is complete.", ui::mrOk);
  Change(*Open<TfrmRenameWorkcenter>(), "W1", "W2");
  ASSERT_TRUE(ErrorBoxes.empty()) << LastError();

  bom::TFrmWorkCenter* screen = bom::TFrmWorkCenter::ShowWorkCenters();
  ASSERT_NE(screen, nullptr);
  // Collects one field from every row. It leaves the cursor past the last row, so a test that
  // needs a current row has to locate one afterwards.
  const auto column = [](core::TTableEditObj& obj, const std::string& field) {
    std::vector<std::string> out;
    for (obj.MoveFirst(); !obj.IsEof(); obj.MoveNext()) out.push_back(obj.FindField(field)->AsString());
    return out;
  };
  EXPECT_EQ(column(screen->WorkCenters(), "WORKCENTERNAME"), std::vector<std::string>{"W2"});
  bool allow = true;
  // Repeats by hand what a user's click on the tab sets off: ask whether the page may change,
  // switch, then report the change so the new page can load.
  screen->PageChanging(allow);
  ASSERT_TRUE(allow);
  screen->pgcMain->SetActivePage(screen->tbsProcess);
  screen->PageChanged();
  bom::TWrkCentPrcsTblObj* processes = screen->Processes(false);
  ASSERT_NE(processes, nullptr);
  EXPECT_EQ(column(*processes, "PROCESS_ID"), (std::vector<std::string>{"CUT", "DRILL"}));
  // The walk above left no current process. CUT is chosen because both tasks belong to it, and the
  // task panel is bound after the row is set.
  ASSERT_TRUE(processes->Locate("PROCESS_ID", {base::Variant(std::string("CUT"))}));
  screen->BindTaskPanel();
  ASSERT_NE(screen->Tasks(false), nullptr);
  // MARK has task number 010 and CHECK 020, so the expected order is not the alphabetical one.
  EXPECT_EQ(column(*screen->Tasks(false), "TASKTYPE"), (std::vector<std::string>{"MARK", "CHECK"}));
  // ShowWorkCenters gives back a plain pointer, so the test has to free the screen itself.
  screen->Free();
}

// SWAP_WC_NAME is the last key column, so by the time its new value is refused the other tables
// have been moved. That makes it the hardest case for the rollback.
TEST_F(WorkCenterKeysTest, AFailureInTheLastMoveLeavesEveryRowOnTheOldKey) {
  const std::vector<std::string> before = RowsOn("W1");
  // The constraint refuses just the value W2: the row already there holds W1 and passes, and the
  // rename to W2 fails.
  Exec("ALTER TABLE BOM_PROCESS_SWAP ADD CONSTRAINT CK_TEST_SWAP_WC CHECK (SWAP_WC_NAME <> 'W2')");
  AnswerWhereUsed<TfrmRenameWorkcenterWhereUsed>(true);
  auto form = Open<TfrmRenameWorkcenter>();
  Change(*form, "W1", "W2");
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  // Finding the constraint's name in the message shows that this failure, and not an earlier one,
  // ended the rename.
  EXPECT_NE(ErrorBoxes[0].find("CK_TEST_SWAP_WC"), std::string::npos) << ErrorBoxes[0];
  EXPECT_EQ(RowsOn("W1"), before);
  EXPECT_EQ(RowsOn("W2"), std::vector<std::string>{});
  EXPECT_EQ(Number("select count(*) from WCRENAMEHIST"), 0);
}

// Calls the services directly, because the screen's validation would refuse the missing ID before
// they were reached.
TEST_F(RenameTest, ARenameOfAMissingWorkCenterChangesNothing) {
  AddWorkCenter("SAW", false);
  Exec("INSERT INTO STAGE (REFNO, WORKCENTERNAME) VALUES (1, 'GHOST')");
  // The services work inside a transaction that the caller opens, which on a screen is the change
  // sequence.
  Company().StartTransaction();
  EXPECT_FALSE(TWorkcenterUtils::Rename("GHOST", "REAL"));
  EXPECT_FALSE(TSubconUtils::Rename("GHOST", "REAL"));
  // Commits instead of rolling back, so that any statement the failed calls did run would show in
  // the counts below.
  Company().Commit();
  EXPECT_EQ(Number("select count(*) from STAGE where WORKCENTERNAME = 'GHOST'"), 1);
  EXPECT_EQ(Number("select count(*) from WCRENAMEHIST"), 0);
}

// Cancel has to leave the screen ready for another try: the data untouched, both edits still
// filled and the top panel enabled again.
TEST_F(RenameTest, CancellingTheWhereUsedWindowChangesNothingAndKeepsTheEdits) {
  AddWorkCenter("SAW", false);
  Rows listed;
  AnswerWhereUsed<TfrmRenameWorkcenterWhereUsed>(false, &listed);
  auto form = Open<TfrmRenameWorkcenter>();
  Change(*form, "SAW", "BANDSAW");
  EXPECT_EQ(listed, (Rows{{"Work Centers", 1}}));
  EXPECT_EQ(Number("select count(*) from WORKCENTER where WORKCENTERNAME = 'SAW'"), 1);
  EXPECT_EQ(form->edtOldId->Text(), "SAW");
  EXPECT_EQ(form->edtNewId->Text(), "BANDSAW");
  EXPECT_TRUE(form->pnlTop->Enabled());
}

// ---- Items

class ItemRenameTest : public RenameTest {
 protected:
  void AddItem(const std::string& code) {
    Put("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES (:P1, 'An item')", {code});
  }
};

// The list of checks includes the ITEM table itself, so an existing item has at least one row in
// the window even when nothing refers to it.
TEST_F(ItemRenameTest, AnItemUsedNowhereListsOnlyItselfAndCancelKeepsBothEdits) {
  AddItem("BOLT");
  Rows listed;
  AnswerWhereUsed<TfrmRenameItemWhereUsed>(false, &listed);
  auto form = Open<TfrmRenameItem>();
  Change(*form, "BOLT", "BOLT-M8");
  EXPECT_EQ(listed, (Rows{{"Items", 1}}));
  EXPECT_TRUE(ErrorBoxes.empty()) << LastError();
  EXPECT_EQ(Number("select count(*) from ITEM where ITEMCODE = 'BOLT'"), 1);
  EXPECT_EQ(Number("select count(*) from ITEMRENAMEHIST"), 0);
  EXPECT_EQ(form->edtOldId->Text(), "BOLT");
  EXPECT_EQ(form->edtNewId->Text(), "BOLT-M8");
}

// Renames an item while a second connection changes another item's characteristic. The trigger
// must stand aside for the rename alone: it has to record the other user's change as usual, and a
// change made after the rename too.
TEST_F(ItemRenameTest, ARenameMovesHistoryBomLinesAndPricesWhileTheCharacteristicTriggerStaysOn) {
  AddItem("BOLT");
  AddItem("NUT");
  AddItem("ASSY");
  Exec("INSERT INTO ITEMCHAR (CHARNAME) VALUES ('COLOR')");
  Exec("INSERT INTO ITEMCHAR (CHARNAME) VALUES ('SIZE')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME) VALUES ('BOLT', 'COLOR')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME) VALUES ('NUT', 'COLOR')");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES) VALUES (1, 'BOLT', 'COUNT')");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES) VALUES (2, 'BOLT', 'STKADJ')");
  Exec("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE) VALUES (1, 'ASSY', 'BOLT')");
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE) VALUES (1, 'ACME', 'BOLT', 2.5)");
  Rows listed;
  AnswerWhereUsed<TfrmRenameItemWhereUsed>(true, &listed);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item ID change is complete.", ui::mrOk);
  // Another user moves NUT's characteristic while the rename runs, on a connection of its own.
  db::TDatabase other("JOBDATA2_OTHER");
  // Opens the same database file under another name, so this connection has its own transaction
  // and cannot see the rename's context variable.
  other.Location = Dbs().CompanyPath();
  other.Open();
  // -1 stands for "never read". The trigger's flag is 0 when it is active and 1 when it is not, so
  // the expected 0 cannot come from a query that did not run.
  double inactive = -1;
  bool changedMeanwhile = false;
  ui::Application().OnProcessMessages = [&] {
    // Messages are also processed while uses are being counted. Waiting for an open transaction
    // places the other user's change inside the rename itself, and the first condition limits it
    // to one run.
    if (changedMeanwhile || !Company().InTransaction()) return;
    // Set before the statements run, so that a message loop inside them could not enter this block
    // again.
    changedMeanwhile = true;
    other.Execute("UPDATE ITEMUDF SET UDFNAME = 'SIZE' WHERE ITEMCODE = 'NUT'");
    db::TQuery q;
    q.SetDatabase(&other);
    q.SQL = "select RDB$TRIGGER_INACTIVE from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'ITEMUDF_UPD_CHAR_HIST'";
    q.Open();
    inactive = q.Fields(0).AsFloat();
    q.Close();
  };
  auto form = Open<TfrmRenameItem>();
  Change(*form, "BOLT", "BOLT-M8");
  // The hook refers to variables of this test and to the other connection, so it is removed before
  // that connection closes.
  ui::Application().OnProcessMessages = nullptr;
  other.Close();
  EXPECT_TRUE(ErrorBoxes.empty()) << LastError();
  EXPECT_EQ(listed, (Rows{{"BOM Component", 1}, {"Item History", 2}, {"Purchase Prices", 1}, {"Items", 1}}));
  // Stops the test if the second user's change never happened, as the checks on NUT's history
  // would then prove nothing.
  ASSERT_TRUE(changedMeanwhile);
  EXPECT_EQ(inactive, 0);
  EXPECT_EQ(Number("select count(*) from ITEMH where ITEMCODE = 'BOLT-M8'"), 2);
  EXPECT_EQ(Number("select count(*) from BOMDEL where CITEMCODE = 'BOLT-M8'"), 1);
  EXPECT_EQ(Number("select count(*) from SUPPITEM where AITEM = 'BOLT-M8'"), 1);
  // One row for both codes together: the item was renamed and not copied under the new code.
  EXPECT_EQ(Number("select count(*) from ITEM where ITEMCODE in ('BOLT', 'BOLT-M8')"), 1);
  // The renamed item keeps its one open history row; the other user's change ended NUT's and started one.
  EXPECT_EQ(Number("select count(*) from ITEM_CHAR_DEF_HIST where ITEMCODE = 'BOLT-M8' and END_DT is null"), 1);
  EXPECT_EQ(Number("select count(*) from ITEM_CHAR_DEF_HIST where ITEMCODE in ('BOLT', 'BOLT-M8')"), 1);
  EXPECT_EQ(Number("select count(*) from ITEM_CHAR_DEF_HIST where ITEMCODE = 'NUT' and CHARNAME = 'COLOR' and "
                   "END_DT is not null"),
            1);
  EXPECT_EQ(Number("select count(*) from ITEM_CHAR_DEF_HIST where ITEMCODE = 'NUT' and CHARNAME = 'SIZE' and "
                   "END_DT is null"),
            1);
  // Outside a rename the context is gone: a later move of the renamed item's characteristic is recorded.
  Exec("UPDATE ITEMUDF SET UDFNAME = 'SIZE' WHERE ITEMCODE = 'BOLT-M8'");
  // Two rows now: the COLOR one from before and the SIZE one that this update started.
  EXPECT_EQ(Number("select count(*) from ITEM_CHAR_DEF_HIST where ITEMCODE = 'BOLT-M8'"), 2);
  // The new history row comes first, with the user's name and the server's time.
  ASSERT_EQ(form->RecordCount(), 1);
  db::TQuery& h = *form->CurrentHistory();
  EXPECT_EQ(h.FieldByName("OLD_ID").AsString(), "BOLT");
  EXPECT_EQ(h.FieldByName("NEW_ID").AsString(), "BOLT-M8");
  EXPECT_EQ(h.FieldByName("FIRSTLASTNAME").AsString(), "Lee, Ann");
  // Date values count in days, so 1.0 / 24 allows one hour between the stored time and the
  // server's clock.
  EXPECT_NEAR(h.FieldByName("TRXN_TIME").AsFloat(), Number("select current_timestamp from RDB$DATABASE"), 1.0 / 24);
}

// ---- Customers and suppliers

TEST_F(RenameTest, ACustomerRenameWithTheBoxTickedAlsoSetsTheTradingName) {
  Exec("INSERT INTO CUST (CUSTNAME, TRADINGNAME) VALUES ('Acme', 'Acme Trading')");
  Exec("INSERT INTO CUST (CUSTNAME, TRADINGNAME) VALUES ('Beta', 'Beta Trading')");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Customer Name change is complete.", ui::mrOk).Times(2);
  auto form = Open<TfrmRenameCustomer>();
  EXPECT_TRUE(form->chkTradingName->Visible());
  EXPECT_EQ(form->chkTradingName->Caption(), "Set Trading Name same as New Customer Name");
  form->chkTradingName->SetChecked(true);
  Change(*form, "Acme", "Acme Marine");
  form->chkTradingName->SetChecked(false);
  // Quotes typed in a new name are stored as backquotes.
  Change(*form, "Beta", "Beta's \"Best\"");
  EXPECT_TRUE(ErrorBoxes.empty()) << LastError();
  EXPECT_EQ(Text("select TRADINGNAME from CUST where CUSTNAME = 'Acme Marine'"), "Acme Marine");
  // Without the tick the trading name stays "Beta Trading", although the customer has a new name.
  EXPECT_EQ(Text("select TRADINGNAME from CUST where CUSTNAME = 'Beta`s `Best`'"), "Beta Trading");
  EXPECT_EQ(form->RecordCount(), 2);
  // The upper-case column holds the backquotes as well, so a history filter compares against the
  // stored form of the name and not the typed one.
  EXPECT_EQ(Number("select count(*) from CUSTRENAMEHIST where CUSTRENAMEHIST_NEWNAME_UPPER = 'BETA`S `BEST`'"), 1);
}

// The expected numbers follow the list of statements a rename runs, so adding or removing one
// changes them.
TEST_F(RenameTest, ARenameStepsItsProgressWindowOncePerStatement) {
  Exec("INSERT INTO CUST (CUSTNAME) VALUES ('Acme')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME) VALUES ('Beta')");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Customer Name change is complete.", ui::mrOk).Times(2);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Supplier Name change is complete.", ui::mrOk);
  auto form = Open<TfrmRenameCustomer>();
  form->chkTradingName->SetChecked(true);
  Change(*form, "Acme", "Acme Marine");
  // The ticked box costs one extra statement: 29 steps with it and 28 without, as the second
  // rename shows.
  EXPECT_EQ(form->RenameProgress.Steps, 29);
  EXPECT_EQ(form->RenameProgress.Stepped, 28);  // one a statement; the completion fills the gauge
  EXPECT_EQ(form->RenameProgress.Position, 29);
  EXPECT_EQ(form->RenameProgress.Text, "Customer Name change is complete.");
  form->chkTradingName->SetChecked(false);
  Change(*form, "Acme Marine", "Acme Ltd");
  EXPECT_EQ(form->RenameProgress.Steps, 28);
  // The same progress object is used again. If Start did not reset it, Stepped would go on from 28
  // and reach 55.
  EXPECT_EQ(form->RenameProgress.Stepped, 27);
  auto supplier = Open<TfrmRenameSupplier>();
  Change(*supplier, "Beta", "Beta Metals");
  // A lower bound is enough here; what matters is the next line, where the supplier rename makes
  // exactly as many steps as it announced.
  EXPECT_GT(supplier->RenameProgress.Steps, 20);
  EXPECT_EQ(supplier->RenameProgress.Stepped, supplier->RenameProgress.Steps);
  EXPECT_EQ(supplier->RenameProgress.Text, "Supplier Name change is complete.");
  EXPECT_TRUE(ErrorBoxes.empty()) << LastError();
}

// Three spaces count as an empty name. Comparing the whole ErrorBoxes list also proves that one
// message was shown and no second one followed.
TEST_F(RenameTest, AnEmptyNewNameShowsTheRequiredMessageAndChangesNothing) {
  Exec("INSERT INTO CUST (CUSTNAME) VALUES ('Acme')");
  auto form = Open<TfrmRenameCustomer>();
  Change(*form, "Acme", "   ");
  EXPECT_EQ(ErrorBoxes, std::vector<std::string>{"New Customer required"});
  EXPECT_EQ(Number("select count(*) from CUST where CUSTNAME = 'Acme'"), 1);
  EXPECT_EQ(Number("select count(*) from CUSTRENAMEHIST"), 0);
  EXPECT_TRUE(form->pnlTop->Enabled());
  EXPECT_EQ(form->edtOldId->Text(), "Acme");
}

// The clash is with the other supplier, "Acme", and not with the old name. After the refusal the
// same screen must still be able to make a valid change.
TEST_F(RenameTest, ASupplierNameDifferingOnlyInCaseIsRefused) {
  Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('Acme', 'Acme')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('Beta', 'Beta')");
  auto form = Open<TfrmRenameSupplier>();
  EXPECT_EQ(form->chkTradingName->Caption(), "Set Trading Name same as New Supplier Name");
  Change(*form, "Beta", "ACME");
  EXPECT_EQ(ErrorBoxes,
            std::vector<std::string>{"A Supplier already exists with that name (but the case is slightly different)"});
  EXPECT_EQ(Number("select count(*) from SUPPLIER where SUPPNAME = 'Beta'"), 1);
  // Expected from here on, after the refused attempt, so that the completion message belongs to
  // the second change.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Supplier Name change is complete.", ui::mrOk);
  form->chkTradingName->SetChecked(true);
  Change(*form, "Beta", "Beta Metals");
  EXPECT_EQ(Text("select TRADINGNAME from SUPPLIER where SUPPNAME = 'Beta Metals'"), "Beta Metals");
}

// ---- The history grid

TEST_F(RenameTest, AnEmptyHistoryShowsNoRecordsNoFilterAndNoOutput) {
  auto form = Open<TfrmRenameSubcon>();
  EXPECT_EQ(form->Caption(), "Subcontractor ID Change");
  EXPECT_EQ(form->grdHistory->Bands(0).Caption, "Subcontractor ID Change History");
  EXPECT_EQ(form->RecordCount(), 0);
  EXPECT_EQ(form->lblRecordCount->Caption(), "0 records");
  EXPECT_EQ(form->lblFilter->Caption(), "No Filter");
  EXPECT_FALSE(form->actOutput->Enabled());
  EXPECT_FALSE(form->btnClearFilter->Enabled());
  EXPECT_EQ(form->lblPage->Caption(), "All Records");
  EXPECT_FALSE(form->btnNext->Visible());
}

// A page counts as having a successor when it is full. With exactly 20000 rows the first page is
// full, so Next is offered and leads to an empty page 2, from which just Prev works.
TEST_F(RenameTest, AFullFirstPageOffersANextPageThatIsEmpty) {
  Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
       "INSERT INTO WCRENAMEHIST (WCRENAMEHIST_ID, WCRENAMEHIST_OLDWCNAME, WCRENAMEHIST_NEWWCNAME, "
       "WCRENAMEHIST_USERID, WCRENAMEHIST_TIME) VALUES (:I + 1, 'A' || :I, 'B' || :I, 7, DATEADD(:I SECOND TO "
       "TIMESTAMP '2024-01-01 00:00:00')); I = I + 1; END END");
  auto form = Open<TfrmRenameWorkcenter>();
  EXPECT_EQ(form->PageSize(), 20000);
  EXPECT_EQ(form->RecordCount(), 20000);
  EXPECT_TRUE(form->btnNext->Visible());
  EXPECT_TRUE(form->btnNext->Enabled());
  EXPECT_FALSE(form->btnPrev->Enabled());
  EXPECT_EQ(form->lblPage->Caption(), "Page 1");
  EXPECT_TRUE(form->actOutput->Enabled());
  // Newest first.
  EXPECT_EQ(form->CurrentHistory()->FieldByName("OLD_ID").AsString(), "A19999");
  form->btnNextClick();
  EXPECT_EQ(form->PageNumber(), 2);
  EXPECT_EQ(form->RecordCount(), 0);
  EXPECT_FALSE(form->btnNext->Enabled());
  EXPECT_TRUE(form->btnPrev->Enabled());
  EXPECT_EQ(form->lblPage->Caption(), "Page 2");
  // Without paging every row is one list.
  form->miPaginateClick();
  EXPECT_EQ(form->RecordCount(), 20000);
  EXPECT_EQ(form->PageNumber(), 1);
  EXPECT_EQ(form->lblPage->Caption(), "All Records");
  EXPECT_FALSE(form->miPaginate->Checked());
}

// Five rows, newest first, with a page size of 2 make the pages A4 A3, A2 A1 and A0. A change to
// size 10 from page 3 must find A0 again on the single page that remains.
TEST_F(RenameTest, ANewPageSizeReturnsToPageOneAndKeepsTheSelectedRow) {
  Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5) DO BEGIN "
       "INSERT INTO SUBCONRENAMEHIST (SUBCONRENAMEHIST_ID, SUBCONRENAMEHIST_OLDSUBCONID, "
       "SUBCONRENAMEHIST_NEWSUBCONID, SUBCONRENAMEHIST_USERID, SUBCONRENAMEHIST_TIME) VALUES (:I + 1, 'A' || :I, "
       "'B' || :I, 7, DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 00:00:00')); I = I + 1; END END");
  // Captured by reference, so the one handler answers 2 the first time and 10 after the variable
  // is changed.
  int size = 2;
  modals.On<coreui::TfrmEditPageSize>([&](coreui::TfrmEditPageSize& d) {
    d.edtPageSize->SetText(std::to_string(size));
    d.btnOk->Click();
  });
  auto form = Open<TfrmRenameSubcon>();
  form->miEditPageSizeClick();
  EXPECT_EQ(form->RecordCount(), 2);
  form->btnNextClick();
  form->btnNextClick();
  EXPECT_EQ(form->PageNumber(), 3);
  EXPECT_EQ(form->RecordCount(), 1);
  EXPECT_EQ(form->CurrentHistory()->FieldByName("OLD_ID").AsString(), "A0");
  EXPECT_TRUE(form->pnlPagination->Hint().find("Page Size: 2") != std::string::npos) << form->pnlPagination->Hint();
  size = 10;
  form->miEditPageSizeClick();
  EXPECT_EQ(form->PageNumber(), 1);
  EXPECT_EQ(form->RecordCount(), 5);
  // A0 is now the last of five rows, so finding it current proves that the selection was restored
  // and did not fall to the top row.
  EXPECT_EQ(form->CurrentHistory()->FieldByName("OLD_ID").AsString(), "A0");
  // One page that holds every row needs no navigation.
  EXPECT_FALSE(form->btnNext->Visible());
  EXPECT_EQ(form->lblPage->Caption(), "All Records");
}

// The sample rows place "%" once in an old ID and once in a new one, so the filter has to look at
// both columns and take the character as plain text.
TEST_F(RenameTest, AContainsFilterMatchesPercentLiterallyAndKeepsTheSelectedRow) {
  int id = 0;
  for (const char* pair : {"50%OFF>HALF", "50 OFF>FIFTY", "A_B>AXB", "CUT>KEEP%"}) {
    const std::string text = pair;
    // Splits each sample at ">" into the old and the new ID. The running number is the key and
    // also the minutes added to the time, which gives every row a different time.
    const auto cut = text.find('>');
    Put("INSERT INTO ITEMRENAMEHIST (ITEMRENAMEHIST_ID, ITEMRENAMEHIST_OLDITEMID, ITEMRENAMEHIST_NEWITEMID, "
         "ITEMRENAMEHIST_USERNUM, ITEMRENAMEHIST_TIME) VALUES (:P1, :P2, :P3, 7, DATEADD(:P1 MINUTE TO "
         "TIMESTAMP '2024-01-01 00:00:00'))",
         {++id, text.substr(0, cut), text.substr(cut + 1)});
  }
  auto form = Open<TfrmRenameItem>();
  ASSERT_EQ(form->RecordCount(), 4);
  // Selects a row that the coming filter will keep, so that the test can see whether the selection
  // survives the reload.
  ASSERT_TRUE(form->CurrentHistory()->Locate("OLD_ID", base::Variant("50%OFF")));
  std::string description;
  int maxLength = 0;
  // The handler registered below calls through this variable, so the second visit to the window
  // gets new answers by assigning it again.
  std::function<void(coreui::TfrmRenameFilterPopup&)> answer = [&](coreui::TfrmRenameFilterPopup& p) {
    description = p.lblFieldDescription->Caption();
    maxLength = p.edtSearch->MaxLength();
    EXPECT_EQ(p.Caption(), "Set History Filter");
    EXPECT_TRUE(p.rbStartsWith->Checked());
    p.rbContains->SetChecked(true);
    p.edtSearch->UserReplaceText("%");
    p.btnOK->Click();
  };
  modals.On<coreui::TfrmRenameFilterPopup>([&](coreui::TfrmRenameFilterPopup& p) { answer(p); });
  form->btnSetFilterClick();
  EXPECT_EQ(description, "Old ID or New ID");
  EXPECT_EQ(maxLength, 28);
  // The outer percent signs are the wild cards of "contains". The caret escapes the typed one
  // between them, so LIKE looks for a real percent sign.
  EXPECT_EQ(form->FilterPattern(), "%^%%");
  // "50%OFF" matches by its old ID and "KEEP%" by its new one. An unescaped percent sign would
  // have matched all four rows.
  EXPECT_EQ(form->RecordCount(), 2);
  EXPECT_EQ(form->lblFilter->Caption(), "Filter: Old ID or New ID contains \"%\"");
  EXPECT_TRUE(form->btnClearFilter->Enabled());
  EXPECT_EQ(form->CurrentHistory()->FieldByName("OLD_ID").AsString(), "50%OFF");
  // "_" is no wild card either; the filter ignores case.
  answer = [&](coreui::TfrmRenameFilterPopup& p) {
    // The window opens again with the mode and text of the filter in force, not with its defaults.
    EXPECT_TRUE(p.rbContains->Checked());
    EXPECT_EQ(p.edtSearch->Text(), "%");
    p.rbStartsWith->SetChecked(true);
    p.edtSearch->UserReplaceText("a_");
    p.btnOK->Click();
  };
  form->btnSetFilterClick();
  EXPECT_EQ(form->RecordCount(), 1);
  EXPECT_EQ(form->CurrentHistory()->FieldByName("NEW_ID").AsString(), "AXB");
  form->btnClearFilterClick();
  EXPECT_EQ(form->RecordCount(), 4);
  EXPECT_EQ(form->lblFilter->Caption(), "No Filter");
  // The row found by the filter stays selected when the full list returns.
  EXPECT_EQ(form->CurrentHistory()->FieldByName("NEW_ID").AsString(), "AXB");
}

// Two error boxes mean two attempts: the first load, then one more after the screen has reset
// itself. After the second failure it settles on an empty list, so a lasting fault cannot keep it
// loading forever.
TEST_F(RenameTest, AHistoryThatKeepsFailingEndsEmptyAfterOneReset) {
  // A broken history statement (as a damaged database would give) fails every load.
  TScreen<TfrmRenameItem> broken(TfrmRenameGUI::Create<TfrmRenameItem>());
  // Has to happen between Create, which sets the proper statement, and Paint, which loads with it.
  broken->HistoryColumnLines = {"  X REC_ID from NO_SUCH_TABLE"};
  broken->Paint();
  ASSERT_EQ(ErrorBoxes.size(), 2u);
  EXPECT_EQ(ErrorBoxes[0].rfind("Error while loading Item ID Change history records:\r\r", 0), 0u) << ErrorBoxes[0];
  EXPECT_EQ(broken->RecordCount(), 0);
  // The screen stays usable for a change even though its history cannot be shown.
  EXPECT_TRUE(broken->pnlTop->Enabled());
  EXPECT_FALSE(broken->actOutput->Enabled());
}

// Runs each menu command for real, with a handler standing in for the user while the screen is
// open.
TEST_F(RenameTest, TheIdChangesMenuOpensEachScreenOnce) {
  shell::ClearMenuCommands();
  admin::InstallAdminCommands();
  std::vector<std::string> shown;
  // Shared between the loop and the handler, so the handler can give the very command that opened
  // the screen it is answering.
  const shell::TMenuCommand* command = nullptr;
  // Registered for the base class, so one handler serves the five different screens.
  modals.On<TfrmRenameGUI>([&](TfrmRenameGUI& f) {
    f.Paint();
    shown.push_back(f.Caption() + " | " + f.lblOldId->Caption());
    // Asked again while it is open, the screen comes to the front and no second one opens.
    (*command)(nullptr);
    // Ends the modal loop through the Close action. Without it the command would not return and
    // the loop below could not go on.
    f.actClose->Execute();
  });
  for (const char* item : {"mnuChangeCustName", "mnuChangeSuppName", "mnuItemIDChange", "mnuWorkCenterIDChange",
                           "mnuSubconIDChange"}) {
    command = shell::FindMenuCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  shell::ClearMenuCommands();
  shell::ShellHooks().ShowImportUnavailableNotice = nullptr;
  // Five entries for five commands: a second screen opened by the repeated call would have added
  // its own line.
  EXPECT_EQ(shown, (std::vector<std::string>{"Customer Name Change | Old Customer Name:",
                                             "Supplier Name Change | Old Supplier Name:",
                                             "Item ID Change | Old Item ID:",
                                             "Work Center ID Change | Old Work Center ID:",
                                             "Subcontractor ID Change | Old Subcontractor ID:"}));
  // No screen is left registered, so each one was freed after it closed.
  EXPECT_EQ(coreui::GetVyxFormMgr().Count(), 0);
}

}  // namespace
