/*
 * Tests the table objects for work centres, subcontractors and machines directly against the test
 * database, with no screen in between. The usual path is to store rows with plain SQL, load an
 * object, post values into it one at a time and save it. Checks and calculated fields answer at
 * the post, while numbers, default processes and clashes with rows stored meanwhile show up at the
 * save. Processes, tasks and the machines of a work centre are sub-tables of the loaded object,
 * and saving that object writes them too. Results are read back with SQL or through a freshly
 * loaded object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/bom/workcentres/wc_table_objs.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

using namespace bom;
using base::Variant;

namespace {

// The helpers split a change into its two stages: Set throws what the post refuses, and SaveError
// turns what the save refuses into text. A test can therefore say at which stage a rule takes
// hold.
class WcTableObjsTest : public bom_testing::DmBomFixture {
 protected:
  std::string Text(const std::string& sql) {
    db::TField* f = core::SelectFieldValue(sql, "T");
    return f ? f->AsString() : std::string("<none>");
  }
  // The object comes back already loaded, so rows a test wants in it must be stored before this
  // call, or Load called again. A test that has to set an option before loading creates its object
  // itself.
  template <class T>
  std::unique_ptr<T> Loaded() {
    auto obj = core::TTableRowObj::Create<T>();
    obj->Load();
    return obj;
  }
  // Each value is posted on its own, so a rule or a calculation for that field has run when this
  // returns. If the post is refused the exception passes through, and the edit is left for the
  // caller to cancel.
  static void Set(core::TTableEditObj& obj, const std::string& field, const Variant& value) {
    db::TDataSet& d = obj.EditDataSet();
    core::EditIfNotEditing(d);
    d.FieldByName(field).SetValue(value);
    d.Post();
  }
  // The values are posted in the order given, one post each, so the row has to be acceptable while
  // it is still incomplete.
  static void NewRow(core::TTableEditObj& obj, const std::vector<std::pair<std::string, Variant>>& values) {
    obj.AppendRow();
    for (const auto& [field, value] : values) Set(obj, field, value);
  }
  // An empty result means that the save went through; otherwise it is the text of the exception.
  static std::string SaveError(core::TTableEditObj& obj) {
    try {
      obj.Save();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(WcTableObjsTest, ANewWorkCentreSavedWithoutProcessesGetsTheDefaultProcessANumberAndTheCalendar) {
  auto wc = Loaded<TWorkCentTableObj>();
  NewRow(*wc, {{"WORKCENTERNAME", Variant(std::string("LATHE"))}, {"DESCRIPT", Variant(std::string("Lathes"))}});
  ASSERT_EQ(SaveError(*wc), "");
  // Joining with || gives NULL as soon as one part is NULL, so the full text also proves that all
  // three columns are filled.
  EXPECT_EQ(Text("SELECT PROCESS_ID || '/' || PROCESS_DESCR || '/' || PROCESS_ACTIVE T FROM WC_PROCESS WHERE "
                 "WORKCENTERNAME = 'LATHE'"),
            "DEFAULT/Default/T");
  // The number drawn is not predictable, so the query only reports whether it is above zero: 'n'
  // if it is, '-' if it is not or is missing.
  EXPECT_EQ(Text("SELECT ISOUTSIDE || '/' || CALENDARNAME || '/' || IIF(WORKCENTERUNINO > 0, 'n', '-') T FROM "
                 "WORKCENTER WHERE WORKCENTERNAME = 'LATHE'"),
            "F/DEFAULT/n");
  // The BOM defaults name another default process.
  Exec("DELETE FROM BOMDEFAULT");
  // The work centre object is not loaded again after this change, so the second new centre gets
  // RUN only if the defaults are read afresh.
  Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, DEFAULT_PROCESS, DEFAULT_PRCS_DESCR) VALUES (1, 'RUN', 'Run')");
  NewRow(*wc, {{"WORKCENTERNAME", Variant(std::string("MILL"))}, {"DESCRIPT", Variant(std::string("Mills"))}});
  ASSERT_EQ(SaveError(*wc), "");
  EXPECT_EQ(Text("SELECT PROCESS_ID || '/' || PROCESS_DESCR T FROM WC_PROCESS WHERE WORKCENTERNAME = 'MILL'"),
            "RUN/Run");
}

TEST_F(WcTableObjsTest, WorkCentresAndSubcontractorsShareOneNameSpace) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('X', 'In house', 'F')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('Platers', 'Platers Ltd')");
  auto sub = Loaded<TSubCntrTableObj>();
  // The row is complete and its ID is free at this point, so the clashes below come from the ID
  // alone.
  NewRow(*sub, {{"WORKCENTERNAME", Variant(std::string("Y"))}, {"DESCRIPT", Variant(std::string("Plating"))},
                {"SUPPNAME", Variant(std::string("Platers"))}});
  // Typed into the ID, a taken one is refused at once.
  try {
    Set(*sub, "WORKCENTERNAME", Variant(std::string("X")));
    ADD_FAILURE() << "a taken ID was accepted";
  } catch (const core::ETableRowValidateException& e) {
    // The two sentences are separated by a carriage return. The second is added because X is an
    // in-house centre and the new row a subcontractor.
    EXPECT_EQ(std::string(e.what()),
              "Sorry - Work Center 'X' already exists.\rSubcontractors and Work Centers cannot have the same ID.");
  }
  // Taken between typing and saving, the save fails with both sentences.
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('Y', 'Taken meanwhile', 'F')");
  // The refused X has not replaced the ID, so the error names Y. This clash can only be found at
  // the save, since Y was free when it was typed.
  const std::string error = SaveError(*sub);
  EXPECT_NE(error.find("Sorry - Save failed: Work Center 'Y' already exists."), std::string::npos) << error;
  EXPECT_NE(error.find("Subcontractors and Work Centers cannot have the same ID."), std::string::npos) << error;
  // The failed save must leave no subcontractor row behind.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM WORKCENTER WHERE ISOUTSIDE = 'T'"), 0);

  // A work centre beside a work centre of the same ID gets the first sentence only.
  auto wc = Loaded<TWorkCentTableObj>();
  // The ID is left out here, so that the refusal can only come from the Set inside the try block.
  NewRow(*wc, {{"DESCRIPT", Variant(std::string("Again"))}});
  try {
    Set(*wc, "WORKCENTERNAME", Variant(std::string("X")));
    ADD_FAILURE() << "a taken ID was accepted";
  } catch (const core::ETableRowValidateException& e) {
    EXPECT_EQ(std::string(e.what()), "Sorry - Work Center 'X' already exists.");
  }
  wc->EditDataSet().Cancel();
  // Both are filled by the call: a text, and whether it is to be shown. For a free ID the result
  // is true and nothing is to be shown.
  std::string message;
  bool show = false;
  EXPECT_TRUE(wc->CheckIdFree("X' OR 1=1 --", message, show));  // a quote in the ID is text, not SQL
  EXPECT_FALSE(show);
}

TEST_F(WcTableObjsTest, AWorkCentreUsedByCurrentOrPendingMethodsCannotBeMadeInactive) {
  Bills(2);
  // This makes the second bill an archived one and leaves the first as it was set up. BUSY and OLD
  // then differ only in the status of the bill that uses them.
  Exec("UPDATE BOMMASTER SET METHOD_STATUS = 'A' WHERE BOMMNO = 910002");
  for (const char* wcName : {"BUSY", "OLD"})
    Exec(std::string("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE) VALUES ('") + wcName +
         "', 'd', 'F', 'T')");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID) VALUES (1, 910001, '10', 'BUSY', 'P')");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID) VALUES (2, 910002, '10', 'OLD', 'P')");
  auto wc = Loaded<TWorkCentTableObj>();
  ASSERT_TRUE(wc->Locate("WORKCENTERNAME", {Variant(std::string("BUSY"))}));
  try {
    Set(*wc, "WC_ACTIVE", Variant(std::string("F")));
    ADD_FAILURE() << "deactivated";
  } catch (const core::ETableRowValidateException& e) {
    EXPECT_EQ(std::string(e.what()),
              "This Work Center cannot be inactive because it is used in one or more Bills of Manufacturing that "
              "are Current or Pending.");
  }
  // Cancelling gives up the refused value, and the flag reads "T" again.
  wc->EditDataSet().Cancel();
  EXPECT_EQ(wc->FindField("WC_ACTIVE")->AsString(), "T");
  // Used only by an archived method it may go.
  ASSERT_TRUE(wc->Locate("WORKCENTERNAME", {Variant(std::string("OLD"))}));
  Set(*wc, "WC_ACTIVE", Variant(std::string("F")));
  ASSERT_EQ(SaveError(*wc), "");
  EXPECT_EQ(Text("SELECT WC_ACTIVE T FROM WORKCENTER WHERE WORKCENTERNAME = 'OLD'"), "F");
  // Inactive rows are not loaded until asked for.
  wc->SetIncludeInactive(false);
  wc->Load();
  EXPECT_EQ(wc->GetRowCount(), 1);
  wc->SetIncludeInactive(true);
  wc->Load();
  EXPECT_EQ(wc->GetRowCount(), 2);
}

// The two fields are each other's reciprocal, and posting either one recalculates the other.
TEST_F(WcTableObjsTest, HoursPerPartAndPartsPerHourFollowEachOther) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('SAW', 'Saws', 'F')");
  auto wc = Loaded<TWorkCentTableObj>();
  auto& processes = wc->GetSubTable<TWrkCentPrcsTblObj>();
  processes.AppendRow();
  // A new process starts at one part an hour, backflushed on actuals.
  EXPECT_DOUBLE_EQ(processes.GetFieldFloat("HOURSPART"), 1.0);
  EXPECT_DOUBLE_EQ(processes.GetFieldFloat("PARTSHOUR"), 1.0);
  EXPECT_EQ(processes.FindField("BACKFLUSH")->AsString(), "F");
  struct Case {
    const char* field;
    double value;
    const char* other;
    double expected;
  };
  // 1 / 4 = 0.25 and 1 / 0.5 = 2. Zero has no reciprocal, so it sets the other field to zero
  // instead of dividing.
  for (const Case& c : {Case{"PARTSHOUR", 4, "HOURSPART", 0.25}, Case{"PARTSHOUR", 0, "HOURSPART", 0},
                        Case{"HOURSPART", 0.5, "PARTSHOUR", 2}, Case{"HOURSPART", 0, "PARTSHOUR", 0}}) {
    Set(processes, c.field, Variant(c.value));
    EXPECT_DOUBLE_EQ(processes.GetFieldFloat(c.other), c.expected) << c.field << " " << c.value;
  }
  // The choice is made by its wording, and the flag that is stored follows from it: "Standard"
  // gives "T".
  Set(processes, "BACKFLUSHOFTHEDAY", Variant(std::string("Standard")));
  EXPECT_EQ(processes.FindField("BACKFLUSH")->AsString(), "T");
  // The last case of the loop left both figures at zero, so a real value is set before the save.
  Set(processes, "PARTSHOUR", Variant(4.0));
  Set(processes, "PROCESS_ID", Variant(std::string("CUT")));
  Set(processes, "PROCESS_DESCR", Variant(std::string("Cut")));
  ASSERT_EQ(SaveError(*wc), "");
  // The cast drops the decimals, so that the figure reads as a plain 4.
  EXPECT_EQ(Text("SELECT PROCESS_ID || '/' || CAST(PARTSHOUR AS INTEGER) || '/' || BACKFLUSH T FROM WC_PROCESS"),
            "CUT/4/T");
  // Read back, the calculated hours per part come from the stored parts per hour.
  auto again = Loaded<TWorkCentTableObj>();
  // Nothing is carried over from the first object: 1 / 4 = 0.25 is worked out from the stored row.
  EXPECT_DOUBLE_EQ(again->GetSubTable<TWrkCentPrcsTblObj>().GetHoursPerPart(), 0.25);
}

// The cost is the supplier price times the multiplier. Whichever of price and cost is typed, the
// other follows, while the multiplier is kept.
TEST_F(WcTableObjsTest, SubcontractPriceMultiplierAndCostFollowEachOther) {
  Exec("INSERT INTO SUPPLIER (SUPPNAME) VALUES ('Platers')");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, SUPPNAME) VALUES ('PLATE', 'p', 'T', 'Platers')");
  // A multiplier of zero is refused when typed, so this row has to be stored with SQL to test how
  // such data is handled.
  Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPUOM, SUPPMULTIPLIER) VALUES "
       "('PLATE', 'OLD', 'Stored without a multiplier', 'EA', 0)");
  auto sub = Loaded<TSubCntrTableObj>();
  EXPECT_EQ(sub->FindField("TRADINGNAME")->AsString(), "");
  auto& processes = sub->GetSubTable<TSubCntrPrcsTblObj>();
  processes.AppendRow();
  Set(processes, "SUPPPRICE", Variant(2.5));
  Set(processes, "SUPPMULTIPLIER", Variant(4.0));
  // 2.5 * 4 = 10.
  EXPECT_DOUBLE_EQ(processes.GetFieldFloat("COST"), 10.0);
  Set(processes, "COST", Variant(12.0));
  // A typed cost is divided back into the price: 12 / 4 = 3.
  EXPECT_DOUBLE_EQ(processes.GetFieldFloat("SUPPPRICE"), 3.0);
  Set(processes, "COST", Variant(0.0));
  // A cost of zero counts as no cost, and both fields are emptied instead of holding 0.
  EXPECT_TRUE(processes.FindField("COST")->IsNull());
  EXPECT_TRUE(processes.FindField("SUPPPRICE")->IsNull());
  // Out-of-range values are refused as they are typed.
  for (auto [field, value, text] : {std::tuple{"SUPPMULTIPLIER", Variant(0.0), "Multiplier must be greater than zero."},
                                    {"SUPPPRICE", Variant(-1.0), "Supp Price cannot be less than zero."},
                                    {"SUPPUOM", Variant(std::string(" ")), "Supp UM cannot be blank."}}) {
    try {
      Set(processes, field, value);
      ADD_FAILURE() << field << " accepted";
    } catch (const core::ETableRowValidateException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Sorry - ") + text);
    }
    // Each refused value is cancelled before the next one is tried, so the cases do not affect
    // each other.
    processes.EditDataSet().Cancel();
  }
  // A stored multiplier of 0 becomes 1 when the price changes.
  ASSERT_TRUE(processes.Locate("PROCESS_ID", {Variant(std::string("OLD"))}));
  // The multiplier is put right before the cost is worked out: 2 * 1 = 2, where the stored zero
  // would have given 0.
  Set(processes, "SUPPPRICE", Variant(2.0));
  EXPECT_DOUBLE_EQ(processes.GetFieldFloat("SUPPMULTIPLIER"), 1.0);
  EXPECT_DOUBLE_EQ(processes.GetFieldFloat("COST"), 2.0);
}

TEST_F(WcTableObjsTest, UsageCountersCountTablesNotRows) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('USED', 'u', 'F')");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('IDLE', 'i', 'F')");
  Bills(1);
  // Two stages and two labour entries make four rows that name USED, but only two tables. The
  // stages also name machine M1, which is used further down.
  for (int i = 1; i <= 2; ++i) {
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, MACHINESID) VALUES (" +
         std::to_string(i) + ", 910001, '" + std::to_string(i) + "0', 'USED', 'P', 'M1')");
    Exec("INSERT INTO LABORENTRY (UNIID, WORKCENTERNAME) VALUES (" + std::to_string(i) + ", 'USED')");
  }
  auto wc = Loaded<TWorkCentTableObj>();
  ASSERT_TRUE(wc->Locate("WORKCENTERNAME", {Variant(std::string("USED"))}));
  // 2 for the two tables; a count of rows would give 4.
  EXPECT_EQ(wc->GetFieldInteger("USEDCOUNT"), 2);
  EXPECT_TRUE(wc->IsUsed());
  ASSERT_TRUE(wc->Locate("WORKCENTERNAME", {Variant(std::string("IDLE"))}));
  EXPECT_FALSE(wc->IsUsed());

  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT) VALUES ('M1', 'Named in a routing')");
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT) VALUES ('M2', 'Free')");
  auto machines = Loaded<TMachineTableObj>();
  ASSERT_TRUE(machines->Locate("MACHINESID", {Variant(std::string("M1"))}));
  // M1 is named by two stages, but in one table, so the count is 1.
  EXPECT_EQ(machines->GetFieldInteger("USEDCOUNT"), 1);
  ASSERT_TRUE(machines->Locate("MACHINESID", {Variant(std::string("M2"))}));
  EXPECT_FALSE(machines->IsUsed());
}

TEST_F(WcTableObjsTest, MachinesJoinAndLeaveWorkCentresAndKeepTheirRows) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('SAW', 'Saws', 'F')");
  // The process names M1 as well, so that taking the machine off the work centre has a second
  // reference to clear.
  Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, MACHINESID) VALUES ('SAW', 'CUT', 'c', 'M1')");
  Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, DESCRIPT, MCHN_ACTIVE) VALUES ('M1', 'SAW', 'Band saw', 'T')");
  Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, DESCRIPT, MCHN_ACTIVE) VALUES ('M2', 'SAW', 'Old saw', 'F')");
  Exec("INSERT INTO MACHINES (MACHINESID, DESCRIPT) VALUES ('M3', 'Spare')");
  auto wc = Loaded<TWorkCentTableObj>();
  auto& machines = wc->GetSubTable<TWCMchnTableObj>();
  base::TStringList active;
  // M2 belongs to SAW too but is inactive, so the list holds M1 alone.
  machines.ListActiveMachineIds(active);
  EXPECT_EQ(active.Count(), 1);
  EXPECT_EQ(active[0], "M1");
  wc->GetSubTable<TWrkCentPrcsTblObj>();
  // Takes M1 off SAW without deleting the machine. After the save its work centre is NULL, as is
  // the machine of the process CUT.
  EXPECT_TRUE(wc->ReassignMachine("SAW", "M1"));
  // An existing machine is assigned by adding it.
  machines.AppendRow();
  {
    db::TDataSet& d = machines.EditDataSet();
    d.Edit();
    // M3 is already in the table, so the save has to change the work centre of that row and not
    // insert another. The list below would otherwise show M3 twice or the save would fail.
    d.FieldByName("MACHINESID").SetAsString("M3");
    d.Post();
  }
  ASSERT_EQ(SaveError(*wc), "");
  EXPECT_EQ(Text("SELECT LIST(MACHINESID || '=' || COALESCE(WORKCENTERNAME, 'null'), ',') T FROM (SELECT * FROM "
                 "MACHINES ORDER BY MACHINESID)"),
            "M1=null,M2=SAW,M3=SAW");
  EXPECT_EQ(Text("SELECT COALESCE(MACHINESID, 'null') T FROM WC_PROCESS WHERE PROCESS_ID = 'CUT'"), "null");
}

TEST_F(WcTableObjsTest, TheMachineMasterDrawsNumbersStoresNoBlankWorkCentreAndHidesInactives) {
  Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, DESCRIPT, MCHN_ACTIVE) VALUES ('OFF', 'SAW', 'Off', 'F')");
  Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, DESCRIPT, MCHN_ACTIVE) VALUES ('ON', 'SAW', 'On', 'T')");
  auto machines = core::TTableRowObj::Create<TMachineTableObj>();
  // Set before the first Load, so the inactive machine OFF is never read and the count below is 1.
  machines->SetIncludeInactive(false);
  machines->Load();
  EXPECT_EQ(machines->GetRowCount(), 1);
  NewRow(*machines, {{"MACHINESID", Variant(std::string("NEW"))}, {"DESCRIPT", Variant(std::string("New"))},
                     {"WORKCENTERNAME", Variant(std::string("  "))}});
  // An unsaved machine carries a negative number for the time being; the save replaces it with a
  // drawn one above zero.
  EXPECT_LT(machines->GetFieldFloat("UNIID"), 0);
  ASSERT_TRUE(machines->Locate("MACHINESID", {Variant(std::string("ON"))}));
  // An existing machine is given an empty work centre, beside the new one given only spaces. Both
  // must be stored as NULL.
  Set(*machines, "WORKCENTERNAME", Variant(std::string("")));
  ASSERT_EQ(SaveError(*machines), "");
  // NEW shows 'n' because it was numbered at the save. ON was stored without a number and stays
  // '-', since comparing NULL with 0 is not true and the save numbers new rows only.
  EXPECT_EQ(Text("SELECT LIST(MACHINESID || '=' || COALESCE(WORKCENTERNAME, 'null') || '/' || IIF(UNIID > 0, 'n', "
                 "'-'), ',') T FROM (SELECT * FROM MACHINES WHERE MACHINESID <> 'OFF' ORDER BY MACHINESID)"),
            "NEW=null/n,ON=null/-");
  // A required description is asked for by its label.
  NewRow(*machines, {{"MACHINESID", Variant(std::string("NODESC"))}});
  EXPECT_NE(SaveError(*machines).find("Machine Description requires a value."), std::string::npos);
}

TEST_F(WcTableObjsTest, ProcessTasksAreKeyedOnTheirTypeAndOrderedByTheirNumber) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE) VALUES ('SAW', 'Saws', 'F')");
  Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR) VALUES ('SAW', 'CUT', 'Cut')");
  auto wc = Loaded<TWorkCentTableObj>();
  auto& tasks = wc->GetSubTable<TWrkCentPrcsTblObj>().GetSubTable<TWrkCentPrcsTskTblObj>();
  // The task numbered 020 is entered first, so the order 010, 020 after loading must come from the
  // number and not from the order of entry.
  NewRow(tasks, {{"TASKTYPE", Variant(std::string("CHECK"))}, {"DESCRIPT", Variant(std::string("Measure"))},
                 {"TASKNO", Variant(std::string("020"))}});
  NewRow(tasks, {{"TASKTYPE", Variant(std::string("SETUP"))}, {"DESCRIPT", Variant(std::string("Set up"))},
                 {"TASKNO", Variant(std::string("010"))}});
  ASSERT_EQ(SaveError(*wc), "");
  auto again = Loaded<TWorkCentTableObj>();
  auto& loaded = again->GetSubTable<TWrkCentPrcsTblObj>().GetSubTable<TWrkCentPrcsTskTblObj>();
  std::string order;
  for (loaded.MoveFirst(); !loaded.IsEof(); loaded.MoveNext())
    order += loaded.FindField("TASKNO")->AsString() + loaded.FindField("TASK_ACTIVE")->AsString() + " ";
  // The "T" after each number is the active flag, which the test never sets; a new task is active
  // by default.
  EXPECT_EQ(order, "010T 020T ");
  // A second task of one type in a process is a duplicate.
  NewRow(loaded, {{"DESCRIPT", Variant(std::string("Again"))}, {"TASKNO", Variant(std::string("030"))}});
  // Upper and lower case do not tell types apart, so "check" clashes with the stored "CHECK". The
  // type was left out of the row above to make sure that the exception comes from this post.
  EXPECT_THROW(Set(loaded, "TASKTYPE", Variant(std::string("check"))), core::ETableRowValidateException);
  loaded.EditDataSet().Cancel();
}

}  // namespace
