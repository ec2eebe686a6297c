/*
 * Tests the work centre and process lookups, and the copying of a picked process into a BOM
 * routing row. SetUp seeds in-house and subcontract centres with their processes, tasks and stage
 * categories; the tests search, compare the list through Rows, and then copy from the lookup's
 * current row. The swap tests go one step further: a modal script plays the user in the
 * replacement lookup, while the routing row and its task lines live in memory datasets. Since Rows
 * moves the cursor to the end, a test must locate its process again before copying it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "platform/db/mem_data.h"
#include "platform/ui/model/application.h"
#include "core/ui/tests/lookup_screen_fixture.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

using lookup_tests::Names;

// Work centres CUT (in-house), PAINT (in-house, inactive) and PLATER (subcontract), with processes and the
// task lines of CUT/P2.
class WorkCentreLookups : public lookup_tests::LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    // CUT'N has a quote in its name to test how names get into the SQL text. Only the subcontract
    // centre gets a supplier name.
    for (auto [name, outside, active] :
         {std::tuple{"CUT", "F", "T"}, {"PAINT", "F", "F"}, {"PLATER", "T", "T"}, {"CUT'N", "F", "T"}})
      Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE, SUPPNAME) VALUES (?, ?, ?, ?, ?)",
           {name, std::string("Centre ") + name, outside, active, outside == std::string("T") ? "Platers Ltd" : ""});
    // P1 has traveller notes and P2 below has none, so the copy can be tested with both a text and
    // a null.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION, MACHINESID, BACKFLUSH, QTYDAYS, TRAVL_NOTES) VALUES "
         "('CUT', 'P1', 'Rough cut', 'T', 1.5, 10, 90, 'SAW1', 'T', 2, 'Wear gloves')");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION, MACHINESID, BACKFLUSH, QTYDAYS) VALUES ('CUT', 'P2', 'Fine cut', 'T', 3, 4, 75, 'LASER', 'F', 1)");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES "
         "('CUT', 'P3', 'Old cut', 'F')");
    // The process itself is active but its centre is not, which separates the two activity
    // conditions.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES "
         "('PAINT', 'S1', 'Spray', 'T')");
    Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES "
         "('CUT', 'P2', '010', 'CHECK', 'Measure')");
    Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES "
         "('CUT', 'P2', '020', 'DEBURR', 'Deburr')");
    Exec("INSERT INTO STAGE_CTGRY (STAGE_CTGRY_ID, STAGE_CTGRY_DESCR) VALUES ('FINISH', 'Finishing')");
    // Only P2 belongs to a category, so a list that still shows P1 must not require one.
    Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('FINISH', 'CUT', 'P2')");
    // Z1 has a multiplier of 0 and purchase notes; Z2 has a multiplier of 12 and no notes. The
    // subcontract copy test relies on both.
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPPRICE, SUPPUOM, SUPPMULTIPLIER, "
         "COST, LEADTIME, TRAVL_NOTES, PONOTES) VALUES ('PLATER', 'Z1', 'Zinc', 5, 'KG', 0, 4, 7, 'Rack', 'Ship')");
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPPRICE, SUPPUOM, SUPPMULTIPLIER, "
         "COST, LEADTIME) VALUES ('PLATER', 'Z2', 'Chrome', 9, 'EA', 12, 8, 10)");
  }
  // "WORKCENTER|PROCESS" (or the work centre alone) of every row listed.
  static Names Rows(TFrmPopDrpSQLLookup& lookup, bool withProcess) {
    Names rows;
    // A lookup that has not searched yet has a closed dataset, which counts as an empty list.
    if (!lookup.qryList.Active()) return rows;
    for (lookup.qryList.First(); !lookup.qryList.Eof(); lookup.qryList.Next()) {
      std::string row = lookup.qryList.FieldByName("WORKCENTERNAME").AsString();
      if (withProcess) row += "|" + lookup.qryList.FieldByName("PROCESS_ID").AsString();
      rows.push_back(row);
    }
    return rows;
  }
  // A routing row as the BOM screens hold it.
  static void MakeRoutingRow(db::TMemData& row, bool withStage) {
    // STAGE is optional because the copy must also work on a row without that field.
    if (withStage) row.FieldDefs.Add("STAGE", db::TFieldType::ftInteger);
    for (const char* text : {"ISOUTSIDE", "WORKCENTERNAME", "PROCESS_ID", "DESCRIPT", "MACHINESID", "BACKFLUSH",
                             "SUPPNAME", "SUPPUOM"})
      row.FieldDefs.Add(text, db::TFieldType::ftString, 30);
    for (const char* number : {"SETUPHOURS", "PARTSHOUR", "UTILIZATION", "QTYDAYS", "SUPPPRICE", "SUPPMULTIPLIER",
                               "COST", "LEADTIME"})
      row.FieldDefs.Add(number, db::TFieldType::ftFloat);
    row.FieldDefs.Add("NOTES", db::TFieldType::ftMemo);
    row.FieldDefs.Add("PONOTES", db::TFieldType::ftMemo);
    row.CreateDataSet();
    // The row stays in insert state, so tests and copies can write its fields straight away; a
    // test that needs a stored row posts it.
    row.Append();
  }
};

TEST_F(WorkCentreLookups, BeginsWithListsInactiveCentresContainsOnlyWithIncludeInactive) {
  auto* lookup = New<TFrmPopDrpWCWrkCent>();
  EXPECT_EQ(lookup->SearchKey("pa"), 1);  // PAINT is inactive, yet found by its name
  EXPECT_EQ(lookup->GetWorkCenterName(), "PAINT");
  // An empty text matches any name, so what is missing here is missing because of the filters.
  lookup->SearchContains("");
  EXPECT_EQ(Rows(*lookup, false), (Names{"CUT", "CUT'N"}));  // no subcontractor, no inactive centre
  lookup->SetIncludeInactive(true);
  // Stands in for the user's click on the criteria box. Setting the flag comes first, and this
  // call then lists again with it.
  lookup->chxCritMouseUp();
  EXPECT_EQ(Rows(*lookup, false), (Names{"CUT", "CUT'N", "PAINT"}));
  ASSERT_NE(lookup->grdList->ColumnByFieldName("WC_ACTIVE"), nullptr);
  EXPECT_TRUE(lookup->grdList->ColumnByFieldName("WC_ACTIVE")->Visible());
  EXPECT_EQ(lookup->SearchContains("t'n"), 1);  // a quote in the search is a literal
  EXPECT_TRUE(lookup->ValidateKey("CUT'N"));
  // The quotes stay part of the value, so the whole text is compared as one name and matches no
  // centre.
  EXPECT_FALSE(lookup->ValidateKey("CUT' OR '1'='1"));

  auto* sub = New<TFrmPopDrpWCSubCntr>();
  EXPECT_EQ(sub->Caption(), "Subcontractor Work Centers");
  sub->SearchContains("");
  // PLATER is the only centre with ISOUTSIDE set to T, so the subcontract kind lists nothing else.
  EXPECT_EQ(Rows(*sub, false), (Names{"PLATER"}));
  EXPECT_TRUE(sub->IsSubcontract());
}

TEST_F(WorkCentreLookups, ExcludedNamesAreLeftOutAndAreNoValidKeys) {
  auto* lookup = New<TFrmPopDrpWCWrkCent>();
  // Criteria returns a more general type. The reference cast throws if the lookup uses other
  // criteria, so the test fails here and not later on a wrong object.
  auto& crit = dynamic_cast<TWorkCenterCrit&>(lookup->Criteria());
  crit.SetExcludedNames(base::TStringList{"CUT'N"});
  crit.AddExcludedName("CUT'N");  // duplicates are ignored
  lookup->SearchContains("");
  EXPECT_EQ(Rows(*lookup, false), (Names{"CUT"}));
  // A single entry shows that the duplicate was dropped, and the doubled quote keeps the name one
  // literal.
  EXPECT_NE(sent_.back().find("W.WORKCENTERNAME NOT IN ('CUT''N')"), std::string::npos) << sent_.back();
  EXPECT_FALSE(lookup->ValidateKey("CUT'N"));
  EXPECT_TRUE(lookup->ValidateKey("CUT"));
}

TEST_F(WorkCentreLookups, ProcessListsShowActiveProcessesOfActiveCentresWithTheirCategory) {
  auto* lookup = New<TFrmPopDrpWCPrcCtgy>();
  EXPECT_EQ(lookup->Caption(), "Work Center Processes");
  lookup->SearchContains("");
  // P3 is left out because it is inactive itself, S1 because its centre PAINT is.
  EXPECT_EQ(Rows(*lookup, true), (Names{"CUT|P1", "CUT|P2"}));
  EXPECT_TRUE(lookup->qryList.Locate("PROCESS_ID", std::string("P2")));
  EXPECT_EQ(lookup->qryList.FieldByName("STAGE_CTGRY_ID").AsString(), "FINISH");
  // A process may belong to two categories: it is listed under each.
  Exec("INSERT INTO STAGE_CTGRY (STAGE_CTGRY_ID, STAGE_CTGRY_DESCR) VALUES ('ROUGH', 'Roughing')");
  Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('ROUGH', 'CUT', 'P2')");
  lookup->SearchContains("");
  Names categories;
  for (lookup->qryList.First(); !lookup->qryList.Eof(); lookup->qryList.Next())
    if (lookup->qryList.FieldByName("PROCESS_ID").AsString() == "P2")
      categories.push_back(lookup->qryList.FieldByName("STAGE_CTGRY_ID").AsString());
  // The order of the two categories does not matter here, so they are sorted before comparing.
  std::sort(categories.begin(), categories.end());
  EXPECT_EQ(categories, (Names{"FINISH", "ROUGH"}));
  // With two categories P2 would appear twice in the list checked next.
  Exec("DELETE FROM STAGE_CTGRY_PRCS WHERE STAGE_CTGRY_ID = 'ROUGH'");
  lookup->SetIncludeInactive(true);
  lookup->chxCritMouseUp();
  EXPECT_EQ(Rows(*lookup, true), (Names{"CUT|P1", "CUT|P2", "CUT|P3", "PAINT|S1"}));
  // A process of an inactive centre reads as inactive.
  EXPECT_TRUE(lookup->qryList.Locate("PROCESS_ID", std::string("S1")));
  // The stored flag of S1 is T, so the false result can only come from its centre.
  EXPECT_FALSE(lookup->IsProcessActive());
  EXPECT_TRUE(lookup->grdList->ColumnByFieldName("PROCESS_ACTIVE")->Visible());
}

TEST_F(WorkCentreLookups, AWorkCentrePickCopiesTheProcessIntoTheRoutingRow) {
  auto* lookup = New<TFrmPopDrpWrkCentProc>();
  lookup->SearchContains("");
  ASSERT_TRUE(lookup->qryList.Locate("PROCESS_ID", std::string("P1")));
  // The same pick is copied into a row with STAGE and into one without; the other fields must come
  // out alike.
  for (bool withStage : {true, false}) {
    db::TMemData row;
    MakeRoutingRow(row, withStage);
    // The lookup's current row is the source, here P1, and 30 is the stage number for the row.
    // Some names differ between the two sides: PROCESS_DESCR goes to DESCRIPT and TRAVL_NOTES to
    // NOTES.
    lookup->CopyToRoutingRow(row, 30);
    if (withStage) {
      EXPECT_EQ(row.FieldByName("STAGE").AsInteger(), 30);
    }
    EXPECT_EQ(row.FieldByName("ISOUTSIDE").AsString(), "F");
    EXPECT_EQ(row.FieldByName("WORKCENTERNAME").AsString(), "CUT");
    EXPECT_EQ(row.FieldByName("PROCESS_ID").AsString(), "P1");
    EXPECT_EQ(row.FieldByName("DESCRIPT").AsString(), "Rough cut");
    EXPECT_EQ(row.FieldByName("MACHINESID").AsString(), "SAW1");
    EXPECT_EQ(row.FieldByName("BACKFLUSH").AsString(), "T");
    EXPECT_DOUBLE_EQ(row.FieldByName("SETUPHOURS").AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(row.FieldByName("PARTSHOUR").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(row.FieldByName("UTILIZATION").AsFloat(), 90);
    EXPECT_DOUBLE_EQ(row.FieldByName("QTYDAYS").AsFloat(), 2);
    EXPECT_EQ(row.FieldByName("NOTES").AsString(), "Wear gloves");
  }
  // P2 has no traveller notes: the row's notes become null, not a stale text.
  ASSERT_TRUE(lookup->qryList.Locate("PROCESS_ID", std::string("P2")));
  db::TMemData row;
  MakeRoutingRow(row, true);
  // Puts a text in place first, so that the null afterwards proves the copy cleared it.
  row.FieldByName("NOTES").SetAsString("old");
  lookup->CopyToRoutingRow(row, 40);
  EXPECT_TRUE(row.FieldByName("NOTES").IsNull());
}

TEST_F(WorkCentreLookups, ASubcontractPickCopiesValuesWithAZeroMultiplierAsOne) {
  auto* lookup = New<TFrmPopDrpSubCntrProc>();
  EXPECT_EQ(lookup->Caption(), "Subcontractor Processes");
  lookup->SearchContains("");
  EXPECT_EQ(Rows(*lookup, true), (Names{"PLATER|Z1", "PLATER|Z2"}));
  struct Case {
    const char* process;
    double multiplier, price;
    const char *uom, *poNotes;
  } cases[] = {{"Z1", 1, 5, "KG", "Ship"}, {"Z2", 12, 9, "EA", ""}};
  for (const Case& c : cases) {
    ASSERT_TRUE(lookup->qryList.Locate("PROCESS_ID", std::string(c.process)));
    db::TMemData row;
    MakeRoutingRow(row, true);
    lookup->CopyToRoutingRow(row, 10);
    EXPECT_EQ(row.FieldByName("ISOUTSIDE").AsString(), "T") << c.process;
    EXPECT_EQ(row.FieldByName("PROCESS_ID").AsString(), c.process);
    // The subcontract processes were seeded without a supplier, so the name has to come from the
    // work centre PLATER.
    EXPECT_EQ(row.FieldByName("SUPPNAME").AsString(), "Platers Ltd");
    // Z1 is stored with 0 and arrives as 1, while the 12 of Z2 is copied as it is. The price stays
    // unchanged in both cases.
    EXPECT_DOUBLE_EQ(row.FieldByName("SUPPMULTIPLIER").AsFloat(), c.multiplier) << c.process;
    EXPECT_DOUBLE_EQ(row.FieldByName("SUPPPRICE").AsFloat(), c.price);
    EXPECT_EQ(row.FieldByName("SUPPUOM").AsString(), c.uom);
    EXPECT_EQ(row.FieldByName("PONOTES").AsString(), c.poNotes);
  }
}

// The task lines of a routing row; rows marked deleted (state 4) are hidden, as the BOM screens hold them.
struct TaskLines {
  db::TMemData data;
  TaskLines() {
    data.FieldDefs.Add("TASKNO", db::TFieldType::ftInteger);
    data.FieldDefs.Add("TASKTYPE", db::TFieldType::ftString, 30);
    data.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
    data.FieldDefs.Add("NOTES", db::TFieldType::ftMemo);
    data.FieldDefs.Add("BOM_ROW_STATE", db::TFieldType::ftInteger);
    data.CreateDataSet();
    // Three visible lines with state 0, named Old 1 to Old 3, which a swap has to replace.
    for (int i = 1; i <= 3; ++i) {
      data.Append();
      data.FieldByName("TASKNO").SetAsInteger(i);
      data.FieldByName("DESCRIPT").SetAsString("Old " + std::to_string(i));
      data.FieldByName("BOM_ROW_STATE").SetAsInteger(0);
      data.Post();
    }
    // Marked lines stay in the dataset and are only skipped when it is read, so a record count
    // that includes them needs the filter switched off.
    data.OnFilterRecord = [](db::TDataSet& d, bool& accept) {
      accept = d.FieldByName("BOM_ROW_STATE").AsInteger() != 4;
    };
    data.SetFiltered(true);
  }
  Names Descriptions() {
    data.SetFiltered(false);  // filters again: rows marked since are hidden now
    data.SetFiltered(true);
    Names out;
    for (data.First(); !data.Eof(); data.Next()) out.push_back(data.FieldByName("DESCRIPT").AsString());
    return out;
  }
};

TEST_F(WorkCentreLookups, TheProcessSwapLeavesOutTheCurrentProcessAndReplacesTheTasks) {
  db::TMemData row;
  MakeRoutingRow(row, true);
  for (auto [field, value] : {std::pair{"ISOUTSIDE", "F"}, {"WORKCENTERNAME", "CUT"}, {"PROCESS_ID", "P1"}})
    row.FieldByName(field).SetAsString(value);
  row.FieldByName("SETUPHOURS").SetAsFloat(1.5);
  // The swap starts from a stored row whose current process is CUT/P1.
  row.Post();
  TaskLines tasks;

  // Both task modes must show the same lines. The task dataset is shared by the rounds, so mode 1
  // starts with the lines that mode 0 left behind and must replace them, not add to them.
  for (int taskMode : {0, 1}) {
    testing_support::TModalScript modal;
    Names offered;
    std::string caption;
    // The handler must be registered before the swap, which shows the form modally and returns
    // only after the handler has clicked OK. It collects the list before locating P2, because Rows
    // moves the cursor.
    modal.On<TFrmPopDrpSwapWCProc>([&](TFrmPopDrpSwapWCProc& f) {
      caption = f.Caption();
      offered = Rows(f, true);
      // With this box off, the setup hours stay at the row's 1.5 instead of taking the 3 of P2.
      f.ReplaceCycleTimesBox->SetChecked(false);
      f.qryList.Locate("PROCESS_ID", std::string("P2"));
      f.btnOK->Click();
    });
    auto* form = New<TFrmPopDrpSwapWCProc>();
    // An accepted swap returns 1; the cancelled one in the next test returns -1.
    EXPECT_EQ(SwapWorkCenterProcess(row, &tasks.data, taskMode, nullptr, form), 1);
    EXPECT_EQ(caption, "Replacement Process Selection");
    EXPECT_EQ(offered, (Names{"CUT|P2"})) << "the row's own process is never offered";
    EXPECT_EQ(row.FieldByName("PROCESS_ID").AsString(), "P2");
    EXPECT_EQ(row.FieldByName("DESCRIPT").AsString(), "Fine cut");
    EXPECT_DOUBLE_EQ(row.FieldByName("SETUPHOURS").AsFloat(), 1.5);  // cycle times kept
    // The new lines are the tasks of P2 in the order of their numbers, 010 before 020.
    EXPECT_EQ(tasks.Descriptions(), (Names{"Measure", "Deburr"})) << taskMode;
    if (taskMode == 0) {
      tasks.data.SetFiltered(false);
      // Three old lines marked deleted plus the two copied from P2.
      EXPECT_EQ(tasks.data.RecordCount(), 5);  // the old lines stay, marked deleted
      tasks.data.SetFiltered(true);
    }
    row.Post();
    // Back to P1 for the next round, with the old task lines.
    row.Edit();
    // If P2 stayed in the row, the next round would leave out P2 and offer P1.
    row.FieldByName("PROCESS_ID").SetAsString("P1");
    row.Post();
    // The form was created here and handed in, so it is freed here; the swap does not do it.
    form->Free();
  }
}

TEST_F(WorkCentreLookups, ACancelledSwapChangesNothingAndAnEmptyRowOpensNoLookup) {
  db::TMemData row;
  MakeRoutingRow(row, true);
  // With no form handed in, the swap picks the lookup by this field: T leads to the subcontract
  // one, the only kind the script handles.
  row.FieldByName("ISOUTSIDE").SetAsString("T");
  row.FieldByName("WORKCENTERNAME").SetAsString("PLATER");
  row.FieldByName("PROCESS_ID").SetAsString("Z1");
  row.Post();
  testing_support::TModalScript modal;
  Names offered;
  modal.On<TFrmPopDrpSwapSubProc>([&](TFrmPopDrpSwapSubProc& f) {
    offered = Rows(f, true);
    f.btnCancel->Click();
  });
  EXPECT_EQ(SwapWorkCenterProcess(row, nullptr, 0, nullptr, nullptr), -1);
  // Z1 is the row's own process, which leaves Z2 as the only replacement.
  EXPECT_EQ(offered, (Names{"PLATER|Z2"}));
  EXPECT_EQ(row.FieldByName("PROCESS_ID").AsString(), "Z1");

  db::TMemData empty;
  MakeRoutingRow(empty, true);
  // Discards the appended row before it was posted, so the dataset has its fields but no record.
  empty.Cancel();
  testing_support::TModalScript none;  // any lookup shown would be an unexpected window
  // Gives the same -1 as a cancelled lookup, so a caller cannot tell the two apart by the result.
  EXPECT_EQ(SwapWorkCenterProcess(empty, nullptr, 0, nullptr, nullptr), -1);
}

}  // namespace

namespace {

TEST_F(WorkCentreLookups, LowerCaseNamesAreFoundAndCheckedWithoutRegardToCase) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE) VALUES ('abc works', 'x', 'F', 'T')");
  auto* lookup = New<TFrmPopDrpWCWrkCent>();
  EXPECT_EQ(lookup->SearchKey("ABC"), 1);
  EXPECT_EQ(lookup->GetWorkCenterName(), "abc works");
  struct Case {
    const char* key;
    bool valid;
  } cases[] = {{"abc works", true}, {"ABC WORKS", true}, {"Cut", true}, {"abc", false}};
  // The whole name counts, in any case: abc begins a listed name and is still refused.
  for (const Case& c : cases) {
    lookup->qryList.Close();  // the database answers, not the loaded rows
    EXPECT_EQ(lookup->ValidateKey(c.key), c.valid) << c.key;
    lookup->SearchKey("ABC");  // the loaded rows answer
    // Cut is not among the rows loaded for ABC but must still be valid, so a miss in the loaded
    // rows cannot be the final answer.
    EXPECT_EQ(lookup->ValidateKey(c.key), c.valid) << c.key << " among the loaded rows";
  }
}

TEST_F(WorkCentreLookups, EachKindRefusesTheOtherKindsKey) {
  auto* sub = New<TFrmPopDrpWCSubCntr>();
  // CUT exists and is active, so it is refused for its kind alone; the same goes for PLATER in the
  // in-house lookup.
  EXPECT_FALSE(sub->ValidateKey("CUT"));
  EXPECT_TRUE(sub->ValidateKey("PLATER"));
  auto* inHouse = New<TFrmPopDrpWCWrkCent>();
  EXPECT_FALSE(inHouse->ValidateKey("PLATER"));
  EXPECT_TRUE(inHouse->ValidateKey("CUT"));
}

}  // namespace
