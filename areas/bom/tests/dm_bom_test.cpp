/*
 * Runs the bill data module against a real test database: its level queries and grid columns, the
 * paged bill list, saving, reverting and deleting, and the stored procedures behind where-used.
 * Most editing tests seed rows by SQL, open bill 1, change and post rows in memory, and then call
 * SaveLevel, after which LastStatements shows what was sent and Count reads what arrived. A posted
 * change is dirty while its row is shown; moving to another parent row on the same revision
 * stashes it as pending, and moving to another bill first asks whether to save, lose or cancel.
 * Modal answers are scripted before the call that raises the question. Tests that need other
 * criteria or page sizes build their own module instead of using dm_.
 */
#include "areas/bom/editor/dm_bom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/items/master/item_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using L = coreui::TBomLevel;
using coreui::BomLevelBit;

namespace {

using DmBomTest = bom_testing::DmBomFixture;

TEST_F(DmBomTest, TheNoRowsKeyGivesEveryColumnOfALevelAndNoRows) {
  TDmBom dm;
  struct Case {
    L level;
    std::vector<const char *> columns;
  };
  // Component and output rows must offer PITEMCODE next to PITEMCODE_1 and METHOD next to
  // METHOD_1, because the bill's codes and the row's own are carried side by side.
  for (const Case &c : std::vector<Case>{
           {L::blStage,
            {"PITEMCODE", "METHOD", "BOM_METH_DESCR", "STAGEUID", "OLD_STAGE", "HOURSPART", "PONOTES", "BOM_ROW_STATE",
             "BLOBS_STATE"}},
           {L::blComponent,
            {"PITEMCODE", "METHOD", "PITEMCODE_1", "METHOD_1", "STAGEWC", "COMPONENT_DESCRIPT", "SUB_BOM_TYPE",
             "STAGEID_UPDATED"}},
           {L::blOutput, {"PITEMCODE", "METHOD", "PITEMCODE_1", "METHOD_1", "OLD_COSTRATIO", "ITEM_DESCRIPT"}},
           {L::blMethod, {"METH_STAT_CUR_DESCR", "METH_OP_UNIID", "STAGE_COUNT", "COMPONENT_COUNT", "OUTPUT_COUNT"}},
           {L::blTask, {"STAGEUID", "TASKUID", "TASKNO", "BOM_ROW_STATE"}},
           {L::blReference, {"BOMDNO", "BOMREFNO", "REFERENCEID", "QTY"}}}) {
    db::TQuery &q = dm.GetQuery(c.level);
    q.SQL = dm.BuildLevelSql(c.level, NoBomKey);
    // A result without rows still describes its columns, so the fields can be checked, and a
    // dataset laid out, without any data.
    q.Open();
    EXPECT_TRUE(q.Eof()) << q.SQL.Text();
    for (const char *col : c.columns) EXPECT_NE(q.FindField(col), nullptr) << col << " in " << q.SQL.Text();
    q.Close();
  }
}

TEST_F(DmBomTest, EachLevelDefinesItsGridColumnsAndKey) {
  TDmBom dm;
  struct Case {
    L level;
    // A null caption means that the shared caption table decides, provided it has an entry for the
    // field.
    const char *field, *caption;
    bool visible;
    // The value that shows as ticked in a check box column, empty for other columns. For FIXORVAR
    // it is "F", so a tick means fixed rather than true.
    const char *checked, *key;
  };
  for (const Case &c : std::vector<Case>{{L::blBom, "MAKETOORDER", "CTO", true, "T", "BOMLNO"},
                                         {L::blBom, "BOMLNO", nullptr, false, "", "BOMLNO"},
                                         {L::blMethod, "METHOD_IS_DEFAULT", nullptr, true, "T", "BOMMNO"},
                                         {L::blComponent, "FIXORVAR", nullptr, true, "F", "BOMDNO"},
                                         {L::blComponent, "PITEMCODE", nullptr, false, "", "BOMDNO"},
                                         {L::blTask, "TASKNO", nullptr, true, "", "TASKUID"}}) {
    coreui::TGridColDefs defs;
    dm.DefineLevelColumns(c.level, &defs, nullptr);
    EXPECT_EQ(defs.KeyFieldName, c.key);
    coreui::TGridColDef *def = defs.FindColumn(c.field);
    // An assertion rather than an expectation, since the definition is dereferenced right after.
    ASSERT_NE(def, nullptr) << c.field;
    EXPECT_EQ(def->Visible, c.visible) << c.field;
    EXPECT_EQ(def->CheckedValue(), c.checked) << c.field;
    if (c.caption) { EXPECT_EQ(def->Caption, c.caption); }
    const std::string expected = coreui::TBomUtils::GetFieldCaption(c.level, c.field);
    if (!c.caption && !expected.empty()) { EXPECT_EQ(def->Caption, expected) << c.field; }
  }
}

TEST_F(DmBomTest, ComponentsCarryTheParentBillsCodesAndTheirOwn) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blComponent) | BomLevelBit(L::blStage));
  db::TMemData &c = dm_->GetDataSet(L::blComponent);
  // The output C3 is stored in BOMDEL too, but the component level takes just the two input rows.
  ASSERT_EQ(c.RecordCount(), 2);
  EXPECT_EQ(c.FieldByName("PITEMCODE").AsString(), "P01");
  EXPECT_EQ(c.FieldByName("PITEMCODE_1").AsString(), "P01");
  EXPECT_EQ(c.FieldByName("METHOD_1").AsString(), "A");
  // Looked up through the component's sequence code: C1 sits on sequence 10, whose work center is
  // WC1.
  EXPECT_EQ(c.FieldByName("STAGEWC").AsString(), "WC1");
  EXPECT_EQ(c.FieldByName("COMPONENT_DESCRIPT").AsString(), "Bolt");
  db::TMemData &s = dm_->GetDataSet(L::blStage);
  ASSERT_TRUE(dm_->LocateStage(920001));
  // Hours per part is the inverse of parts per hour: 1 / 4 = 0.25. Sequence 20 has a rate of 0 and
  // must give 0 instead of a division error.
  EXPECT_DOUBLE_EQ(s.FieldByName("HOURSPART").AsFloat(), 0.25);
  ASSERT_TRUE(dm_->LocateStage(920002));
  EXPECT_DOUBLE_EQ(s.FieldByName("HOURSPART").AsFloat(), 0);
  // The counts come with the revision row, so the output is counted although the output level is
  // not active.
  EXPECT_EQ(dm_->GetInteger(L::blMethod, "STAGE_COUNT"), 2);
  EXPECT_EQ(dm_->GetInteger(L::blMethod, "OUTPUT_COUNT"), 1);
}

TEST_F(DmBomTest, TheRevisionKeyListsOnlyItsBill) {
  Bills(5);
  TDmBom dm;
  // A revision key is enough to find its bill: 910004 belongs to bill 4, made for P04.
  dm.Criteria().SetMethodKey(910004);
  EXPECT_EQ(dm.LoadBoms(), 1);
  EXPECT_EQ(dm.GetParentItemCode(), "P04");
  // Bill 2 is made for P02, so asking for P03 as well leaves nothing.
  dm.Criteria().SetBomKey(900002);
  dm.Criteria().ParentItemCode = "P03";  // both conditions apply
  EXPECT_EQ(dm.LoadBoms(), 0);
}

TEST_F(DmBomTest, TheBillListFiltersBySearchTextStatusAndKeys) {
  Bills(3);
  Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'P02'");
  struct Case {
    std::function<void(TBomDMCriteria &)> set;
    int bills;
    const char *what;
  };
  // The lower-case "p0" matches codes in upper case. With P02 inactive, the search finds two of
  // the three bills, unless the second argument lets inactive items in.
  for (const Case &c : std::vector<Case>{
           {[](TBomDMCriteria &k) { k.SetSearchText("p0", false); }, 2, "active items whose code starts so"},
           {[](TBomDMCriteria &k) { k.SetSearchText("p0", true); }, 3, "any status"},
           {[](TBomDMCriteria &k) { k.SetSearchText("Product 2", true); }, 0, "the code alone is searched"},
           {[](TBomDMCriteria &k) { k.SetParentItem("P02"); }, 1, "a key ignores the status"},
           {[](TBomDMCriteria &k) { k.SetBomKey(900003); }, 1, "one bill"}}) {
    TDmBom dm;
    c.set(dm.Criteria());
    EXPECT_EQ(dm.LoadBoms(), c.bills) << c.what;
  }
}

TEST_F(DmBomTest, TheListLoadsPageByPageKeepingTheCurrentBill) {
  Bills(23);
  TDmBom dm;
  dm.SetPageSize(10);
  dm.OpenBoms();
  EXPECT_EQ(dm.LoadedBoms(), 10);
  // The total is known although just ten bills are loaded, which is what tells the list that more
  // pages follow.
  EXPECT_EQ(dm.TotalBoms(), 23);
  ASSERT_TRUE(dm.LocateBom(900007));
  EXPECT_TRUE(dm.LoadMoreBoms());
  EXPECT_EQ(dm.LoadedBoms(), 20);
  // Loading a page must not move the user: bill 7 was current with 10 bills loaded and still is
  // with 20.
  EXPECT_EQ(dm.GetBomKey(), 900007);
  EXPECT_EQ(dm.GetMethodKey(), 910007);  // the revisions followed the bill
  EXPECT_TRUE(dm.LoadMoreBoms());
  EXPECT_EQ(dm.LoadedBoms(), 23);
  EXPECT_EQ(dm.GetBomKey(), 900007);
  EXPECT_FALSE(dm.HasMoreBoms());
  // Past the last page the call reports false and leaves the 23 loaded bills as they are.
  EXPECT_FALSE(dm.LoadMoreBoms());
  EXPECT_EQ(dm.LoadedBoms(), 23);
}

TEST_F(DmBomTest, TheNextPageKeepsItsCountAndAShortPageIsItsOwnCount) {
  Bills(23);
  TDmBom dm;
  dm.SetPageSize(10);
  dm.OpenBoms();
  EXPECT_EQ(dm.TotalBoms(), 23);
  // Bills written meanwhile: the next page of the same list is not counted again...
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P99', 'Late', 'EA', 'M')");
  // P99 comes after P23 by code and by key, so the late bill falls on the last page and not among
  // the bills already loaded.
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (990001, 'P99', 'Late', "
       "'A', 'B')");
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) VALUES (991001, 990001, "
       "'A', 'C', 1, 'P99')");
  ASSERT_TRUE(dm.LoadMoreBoms());
  EXPECT_EQ(dm.LoadedBoms(), 20);
  EXPECT_EQ(dm.TotalBoms(), 23);
  // ...and a page short of its limit holds every bill, the new one too.
  ASSERT_TRUE(dm.LoadMoreBoms());
  // The last page brings 4 of a possible 10 bills, P21 to P23 and P99. Being short, it proves the
  // end of the list, so the total can be corrected from 23 to 24.
  EXPECT_EQ(dm.LoadedBoms(), 24);
  EXPECT_EQ(dm.TotalBoms(), 24);
  EXPECT_FALSE(dm.HasMoreBoms());
}

TEST_F(DmBomTest, TheCountLeavesOutTheMethodTypesAndCountsEveryBillTheListShows) {
  Bills(12);
  // Half the bills default to a method with a type of its own, the others to one without.
  Exec("INSERT INTO BOMMDTYPE (METHOD, DESCRIPT) VALUES ('B', 'Second')");
  // Bills 7 to 12 move to method B in both tables, so that their default method still names an
  // existing revision. Bills 1 to 6 stay on A, which has no row in BOMMDTYPE.
  Exec("UPDATE BOMLIST SET DEFAULTMETHOD = 'B' WHERE BOMLNO > 900006");
  Exec("UPDATE BOMMASTER SET METHOD = 'B' WHERE BOMLNO > 900006");
  TDmBom dm;
  dm.SetPageSize(5);
  dm.OpenBoms();
  EXPECT_EQ(dm.LoadedBoms(), 5);
  EXPECT_EQ(dm.TotalBoms(), 12);
  // The method types add a description to the listed bills but do not decide which bills are
  // listed, so the count can do without that join. A join that dropped bills without a type would
  // show up as 6 instead of 12.
  EXPECT_EQ(dm.BuildBomCountSql().find("BOMMDTYPE"), std::string::npos) << dm.BuildBomCountSql();
  EXPECT_NE(dm.BuildBomListSql().find("BOMMDTYPE"), std::string::npos);
  // A search is counted through the same joins: a full page of two of its three bills.
  TDmBom search;
  // The page has to be full: a short one would give the total by itself and the count statement
  // would go untested. "P1" matches P10, P11 and P12.
  search.SetPageSize(2);
  search.Criteria().SetSearchText("P1", false);
  search.OpenBoms();
  EXPECT_EQ(search.LoadedBoms(), 2);
  EXPECT_EQ(search.TotalBoms(), 3);
}

TEST_F(DmBomTest, NoMatchingBillLoadsNothingButTheCostSplitRow) {
  Bills(2);
  TDmBom dm;
  dm.Criteria().SetParentItem("NONE");
  dm.OpenBoms();
  EXPECT_EQ(dm.LoadedBoms(), 0);
  // The cost split has its one row even without a bill, so its fields can be read at any time
  // after opening.
  EXPECT_EQ(dm.dxmBomExtra.RecordCount(), 1);
  // Without a current bill there is no key to load revisions for, so their dataset stays closed.
  EXPECT_FALSE(dm.dxmBomMaster.Active());
}

TEST_F(DmBomTest, ANewRevisionIsWrittenWithItsOperationAndChildrenInOrder) {
  Bills(1);
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blComponent));
  ASSERT_TRUE(dm_->AppendRow(L::blMethod));
  db::TMemData &m = dm_->GetDataSet(L::blMethod);
  // A placeholder key, replaced by a real one at the save.
  EXPECT_EQ(dm_->GetMethodKey(), -1);
  m.FieldByName("METHOD").SetAsString("B");  // the bill's item, unit and description and a pending status by default
  // Posted before its children are added, so that they are appended below the new revision and not
  // below the loaded one.
  m.Post();
  for (const char *code : {"10", "20"}) {
    ASSERT_TRUE(dm_->AppendRow(L::blStage));
    dm_->SetString(L::blStage, "STAGE", code);
    dm_->SetString(L::blStage, "WORKCENTERNAME", "WC1");
    dm_->SetString(L::blStage, "PROCESS_ID", "CUT");
    dm_->GetDataSet(L::blStage).Post();
  }
  // The second new sequence. Placeholders are counted per level: the revision already holds -1,
  // and the first sequence started at -1 again.
  EXPECT_EQ(dm_->GetKeyValue(L::blStage), -2);
  // The callback hands over the first values together with the append, as an alternative to
  // setting fields one by one on the open row. Its flag is left as it came.
  ASSERT_TRUE(dm_->AppendRow(L::blComponent, [](core::TFieldNameVals &v, bool &) {
    core::AddFieldNameValue(v, "CITEMCODE", std::string("C1"));
    core::AddFieldNameValue(v, "COMPONENT_DESCRIPT", std::string("Bolt"));
    core::AddFieldNameValue(v, "UOM", std::string("EA"));
    core::AddFieldNameValue(v, "USAGE", 3.0);
  }));
  dm_->GetDataSet(L::blComponent).Post();
  dm_->SaveLevel(L::blMethod);

  const auto &all = dm_->LastStatements();
  // One save of the revision writes the whole new tree, parents before children: the revision, its
  // operation, two sequences and one component. The children need the keys of the rows above them,
  // so this order must hold.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].rfind("INSERT INTO BOMMASTER", 0), 0u) << all[0];
  EXPECT_EQ(all[1].rfind("INSERT INTO OPERATIONBOM", 0), 0u) << all[1];
  EXPECT_EQ(all[2].rfind("INSERT INTO BOMSTAGES", 0), 0u);
  EXPECT_EQ(all[3].rfind("INSERT INTO BOMSTAGES", 0), 0u);
  EXPECT_EQ(all[4].rfind("INSERT INTO BOMDEL", 0), 0u);
  const double mno = Count("SELECT BOMMNO N FROM BOMMASTER WHERE METHOD = 'B'");
  EXPECT_GT(mno, 0);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM OPERATIONBOM WHERE SQUENCES = '10' "
                  "AND BOMMNO = " +
                  core::SqlFloat(mno)),
            1);
  // A key above 0 shows that the placeholders -1 and -2 were replaced before writing, and the real
  // revision key ties both sequences to their parent.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE STAGEUID > 0 AND BOMMNO = " + core::SqlFloat(mno)), 2);
  // The component points at the operation through OPERUNIID, which is why the operation is
  // inserted first. COMPONENT_DESCRIPT from the dataset ends up in the DESCRIPT column.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL D JOIN OPERATIONBOM O ON "
                  "O.BOMMNO = D.BOMMNO AND O.UNIID = "
                  "D.OPERUNIID WHERE D.DESCRIPT = 'Bolt' AND D.BOMMNO = " +
                  core::SqlFloat(mno)),
            1);
  // None of these values were typed except the method B; the rest are the defaults given when the
  // row was appended.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE METHOD = 'B' AND METHOD_STATUS = 'P' AND COMPBATCH = 1 "
                  "AND PITEMCODE = 'P01' AND DESCRIPT = 'P01 - Bill 1'"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE PITEMCODE = 'P01' AND METHOD = 'B' AND INOUT = 'Input' AND "
                  "FIXORVAR = 'V' AND INVTYPE = 'S'"),
            1);
  EXPECT_EQ(dm_->GetMethodKey(), mno);  // reloaded and back on the new revision
  EXPECT_EQ(dm_->PendingSet(), 0);
  EXPECT_EQ(TDmBom::GetRowState(dm_->GetDataSet(L::blMethod)), brsLoaded);
}

TEST_F(DmBomTest, AnEditedSequenceWritesOneUpdateOfItsChangedColumns) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  ASSERT_TRUE(dm_->LocateStage(920002));
  dm_->SetString(L::blStage, "DESCRIPT", "Welding");
  dm_->GetDataSet(L::blStage).Post();
  EXPECT_EQ(TDmBom::GetRowState(dm_->GetDataSet(L::blStage)), brsEdited);
  dm_->SaveLevel(L::blStage);
  ASSERT_EQ(dm_->LastStatements().size(), 1u);
  const std::string &sql = dm_->LastStatements()[0];
  // One column changed, so one column is set, with its value passed as a parameter and the key
  // written into the text. Trim works on the ends alone, so the two blanks before WHERE are part
  // of the expected statement.
  EXPECT_EQ(base::Trim(sql), "UPDATE BOMSTAGES SET DESCRIPT = :DESCRIPT  WHERE STAGEUID = 920002");
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE DESCRIPT = 'Welding' "
                  "AND STAGEUID = 920002"),
            1);
  // The save leaves the user on the sequence that was edited.
  EXPECT_EQ(dm_->GetKeyValue(L::blStage), 920002);
}

TEST_F(DmBomTest, DeletingASavedRevisionDeletesItsChildrenFirstAndAtOnce) {
  Bills(1);
  Routing();
  OpenFirst(0);
  // No SaveLevel follows: deleting a saved revision writes at once. The sequence, task and
  // component levels are not active here, yet their rows have to go as well.
  dm_->DeleteRow(L::blMethod);
  std::vector<std::string> tables;
  // "DELETE FROM " is 12 characters long, so the table name starts at position 12 and ends before
  // the next blank.
  for (const auto &s : dm_->LastStatements()) tables.push_back(s.substr(12, s.find(' ', 12) - 12));
  // Children go before their parents, one statement per row: each of the two sequences after its
  // task, then the reference of C1, the two components and the output from BOMDEL, and the
  // revision last.
  EXPECT_EQ(tables, (std::vector<std::string>{"BOMTASKS", "BOMSTAGES", "BOMTASKS", "BOMSTAGES", "BOMREFERENCE",
                                              "BOMDEL", "BOMDEL", "BOMDEL", "BOMMASTER"}));
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMTASKS"), 0);
}

TEST_F(DmBomTest, RowsThatNeverReachedTheDatabaseOrChangedNothingWriteNothing) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  ASSERT_TRUE(dm_->AppendRow(L::blStage));
  dm_->SetString(L::blStage, "STAGE", "30");
  dm_->SetString(L::blStage, "WORKCENTERNAME", "WC1");
  dm_->SetString(L::blStage, "PROCESS_ID", "CUT");
  dm_->GetDataSet(L::blStage).Post();
  // Sequence 30 was added and removed before a save, so the database has nothing to delete.
  dm_->DeleteRow(L::blStage);
  ASSERT_TRUE(dm_->LocateStage(920001));
  dm_->SetString(L::blStage, "WORKCENTERNAME", "WC9");
  dm_->SetString(L::blStage, "WORKCENTERNAME", "WC1");  // typed back
  dm_->GetDataSet(L::blStage).Post();
  // Typing a value back does not clear the mark: the posted row still counts as edited, and it is
  // the save that finds no difference and sends nothing.
  EXPECT_TRUE(dm_->AnyLevelDirty(BomLevelBit(L::blStage)));
  dm_->SaveLevel(L::blStage);
  EXPECT_TRUE(dm_->LastStatements().empty());
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES"), 2);
  EXPECT_FALSE(dm_->AnyLevelDirty(BomLevelBit(L::blStage)));
}

TEST_F(DmBomTest, LoseUndoesTheRevisionRowAndItsPendingChildren) {
  Bills(2);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  dm_->SetString(L::blMethod, "DESCRIPT", "Typed");
  dm_->GetDataSet(L::blMethod).Post();
  dm_->SetString(L::blStage, "DESCRIPT", "Changed");
  dm_->GetDataSet(L::blStage).Post();
  // The script has to be in place before LocateBom, which raises the question and waits for the
  // answer.
  testing_support::TModalScript modal;
  modal.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc &dlg) { dlg.btnLose->Click(); });
  // After "lose" the move goes through; with cancel or save the same call returns false.
  EXPECT_TRUE(dm_->LocateBom(900002));
  EXPECT_FALSE(dm_->HasPendingChanges());
  ASSERT_TRUE(dm_->LocateBom(900001));
  EXPECT_EQ(dm_->GetString(L::blMethod, "DESCRIPT"), "Rev A");
  // The seeded sequence has no description, so the undone edit must read as null again and not as
  // an empty text.
  EXPECT_TRUE(dm_->GetDataSet(L::blStage).FieldByName("DESCRIPT").IsNull());
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE DESCRIPT IS NOT NULL"), 0);
}

TEST_F(DmBomTest, RevertingALevelDropsItsStashedChildren) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blTask));
  dm_->SetString(L::blTask, "DESCRIPT", "Saw again");
  dm_->GetDataSet(L::blTask).Post();
  ASSERT_TRUE(dm_->LocateStage(920002));
  // Moving from sequence 10 to 20 stashed the changed task. It is no longer shown but still counts
  // as pending, which is what the revert has to clean up.
  EXPECT_TRUE(dm_->AnyLevelPending(BomLevelBit(L::blTask)));
  // The sequences themselves were not changed; reverting their level throws away the tasks stashed
  // below them.
  dm_->RevertLevel(L::blStage, 2);
  EXPECT_FALSE(dm_->HasPendingChanges());
  // Back on sequence 10 the task comes from the database again, with its seeded text.
  ASSERT_TRUE(dm_->LocateStage(920001));
  EXPECT_EQ(dm_->GetString(L::blTask, "DESCRIPT"), "Saw");
}

TEST_F(DmBomTest, DeletingABillRemovesItsWholeTreeAndTheListMovesOn) {
  Bills(2);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  dm_->DeleteRow(L::blBom);
  // The bill row goes last, after everything that refers to it.
  EXPECT_EQ(base::Trim(dm_->LastStatements().back()), "DELETE FROM BOMLIST  WHERE BOMLNO = 900001");
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMREFERENCE"), 0);
  EXPECT_EQ(dm_->LevelRecordCount(L::blBom), 1);
  // With its current bill gone the list moves to the remaining one, and the revision level follows
  // to 910002.
  EXPECT_EQ(dm_->GetBomKey(), 900002);
  EXPECT_EQ(dm_->GetMethodKey(), 910002);
}

TEST_F(DmBomTest, ChangingABillToPhantomResetsTheItemOnce) {
  Bills(1);
  // The two item values start at 5 + 4 = 9, so the sum of 1 after the save shows that both were
  // touched.
  Exec("UPDATE ITEM SET ROL = 5, OMULTI = 4 WHERE ITEMCODE = 'P01'");
  OpenFirst(0);
  dm_->SetString(L::blBom, "BOM_TYPE", "P");
  // The row has not been posted here; SaveLevel takes the open edit along.
  dm_->SaveLevel(L::blBom);
  EXPECT_EQ(Statements("UPDATE ITEM").size(), 1u);
  EXPECT_EQ(Count("SELECT ROL + OMULTI N FROM ITEM WHERE ITEMCODE = 'P01'"), 1);
  // The type is P already when this save runs, so just the description goes out and the item keeps
  // its values. What counts is the change to phantom, not being one.
  dm_->SetString(L::blBom, "DESCRIPT", "Renamed");
  dm_->SaveLevel(L::blBom);
  EXPECT_TRUE(Statements("UPDATE ITEM").empty());
  EXPECT_EQ(Statements("UPDATE BOMLIST").size(), 1u);
}

TEST_F(DmBomTest, SavingTheCurrentRevisionWithABatchAboveOneSetsTheItemsRunSize) {
  struct Case {
    const char* method;
    double batch;
    int itemUpdates;
    // The run size changes only when both conditions hold: the saved revision is the bill's
    // current one, A, and its batch is above 1. Otherwise the item keeps the 7 it is reset to.
    int runSize;
  } cases[] = {{"A", 5, 1, 5}, {"A", 1, 0, 7}, {"B", 5, 0, 7}};
  Bills(1);
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
       "(915000, 900001, 'B', 'P', 1, 'P01', 'Rev B')");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " batch " + std::to_string(c.batch));
    // Puts back what the previous case saved; with the batch at 5 already, the next case might
    // have no batch change to test.
    Exec("UPDATE BOMMASTER SET COMPBATCH = 1, DESCRIPT = 'Rev'");
    Exec("UPDATE ITEM SET OMULTI = 7, STDCOSTQTY = 7 WHERE ITEMCODE = 'P01'");
    // Builds a new module, so the case works on rows read after the reset above.
    OpenFirst(0);
    ASSERT_TRUE(dm_->LocateMethod(std::string(c.method) == "A" ? 910001 : 915000));
    dm_->SetFloat(L::blMethod, "COMPBATCH", c.batch);
    // Gives the save something to write even where the batch stays at 1, so the missing item
    // update is due to the batch and not to an unchanged row.
    dm_->SetString(L::blMethod, "DESCRIPT", "Rev changed");
    dm_->SaveLevel(L::blMethod);
    EXPECT_EQ(Statements("UPDATE ITEM").size(), static_cast<size_t>(c.itemUpdates));
    EXPECT_EQ(Count("SELECT OMULTI N FROM ITEM WHERE ITEMCODE = 'P01'"), c.runSize);
    EXPECT_EQ(Count("SELECT STDCOSTQTY N FROM ITEM WHERE ITEMCODE = 'P01'"), c.runSize);
  }
}

TEST_F(DmBomTest, AFailedSaveWritesNothingAndKeepsTheChangesForTheNextSave) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blTask));
  ASSERT_TRUE(dm_->LocateStage(920001));
  dm_->SetString(L::blStage, "DESCRIPT", "Cutting");
  dm_->GetDataSet(L::blStage).Post();
  ASSERT_TRUE(dm_->AppendRow(L::blTask));
  dm_->SetString(L::blTask, "TASKNO", "020");
  dm_->GetDataSet(L::blTask).Post();
  // Another user removes the second sequence's row meanwhile; its edit cannot
  // be written.
  ASSERT_TRUE(dm_->LocateStage(920002));  // stashes the new task
  dm_->SetString(L::blStage, "DESCRIPT", "Welding");
  dm_->GetDataSet(L::blStage).Post();
  // Tasks first, then their sequence, so that no task is left without its parent.
  Exec("DELETE FROM BOMTASKS WHERE STAGEUID = 920002");
  Exec("DELETE FROM BOMSTAGES WHERE STAGEUID = 920002");
  // Recorded before the save, because a failure must leave the same set of levels pending.
  const TBomLevels pending = dm_->GetPendingLevels();
  try {
    dm_->SaveLevel(L::blStage);
    FAIL() << "the save passed";
  } catch (const base::Exception &e) {
    // The message names the level and the key of the row that could not be written, so the user
    // can tell which sequence is meant.
    EXPECT_NE(std::string(e.what()).find("Sequence with key 920002"), std::string::npos) << e.what();
  }
  // The save succeeds or fails as a whole: the edit of sequence 10 is valid, yet it must not stay
  // in the database when sequence 20 fails.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE DESCRIPT = 'Cutting'"), 0);
  // Just the seeded task; the new task 020 was not kept either.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMTASKS WHERE STAGEUID = 920001"), 1);
  EXPECT_EQ(dm_->GetPendingLevels(), pending);
  // The row is still marked as edited. If it were marked as loaded after the failure, the next
  // save would skip it.
  EXPECT_EQ(TDmBom::GetRowState(dm_->GetDataSet(L::blStage)), brsEdited);
  EXPECT_EQ(dm_->GetKeyValue(L::blStage), 920002);
  // Put back in the database, the next save writes it all.
  Exec(
      "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE) VALUES (920002, "
      "910001, '20')");
  dm_->SaveLevel(L::blStage);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE DESCRIPT IN "
                  "('Cutting', 'Welding')"),
            2);
  // The seeded task and the stashed 020, which survived the failed attempt.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMTASKS WHERE STAGEUID = 920001"), 2);
  EXPECT_FALSE(dm_->HasPendingChanges());
}

TEST_F(DmBomTest, ASaveWhileAnotherTransactionIsOpenIsRefusedAndKeepsTheChanges) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  ASSERT_TRUE(dm_->LocateStage(920001));
  dm_->SetString(L::blStage, "DESCRIPT", "Cutting");
  dm_->GetDataSet(L::blStage).Post();
  // The transaction is opened on the connection the module saves through, which is why the save
  // runs into it.
  db::TDatabase &database = core::getDatabase(nullptr);
  database.StartTransaction();
  try {
    dm_->SaveLevel(L::blStage);
    // ADD_FAILURE lets the test go on, so the rollback below still runs; FAIL would return with
    // the transaction open.
    ADD_FAILURE() << "the save passed";
  } catch (const base::Exception &e) {
    EXPECT_STREQ(e.what(), "There is currently a pending transaction.");
  }
  // The refusal comes before the first statement, so nothing of this save is caught up in the
  // other transaction.
  EXPECT_TRUE(dm_->LastStatements().empty());
  // Has to come before the second save, which would be refused for the same reason.
  database.Rollback();
  EXPECT_EQ(TDmBom::GetRowState(dm_->GetDataSet(L::blStage)), brsEdited);
  dm_->SaveLevel(L::blStage);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE DESCRIPT = 'Cutting'"), 1);
  EXPECT_FALSE(dm_->HasPendingChanges());
}

TEST_F(DmBomTest, TasksChangedOnTwoSequencesAreStashedShownAgainAndSavedTogether) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blTask));
  ASSERT_TRUE(dm_->LocateStage(920001));
  dm_->SetString(L::blTask, "DESCRIPT", "Saw again");
  dm_->GetDataSet(L::blTask).Post();
  ASSERT_TRUE(dm_->LocateStage(920002));
  // Dirty speaks of the rows now shown, here the tasks of sequence 20. Pending also covers stashed
  // ones, so the change under sequence 10 is seen by the second check alone.
  EXPECT_FALSE(dm_->AnyLevelDirty(BomLevelBit(L::blTask)));
  EXPECT_TRUE(dm_->AnyLevelPending(BomLevelBit(L::blTask)));
  dm_->SetString(L::blTask, "DESCRIPT", "Tack again");
  dm_->GetDataSet(L::blTask).Post();
  ASSERT_TRUE(dm_->LocateStage(920001));  // the first stash comes back
  EXPECT_EQ(dm_->GetString(L::blTask, "DESCRIPT"), "Saw again");
  // Restored rows keep their edited mark, so they count as dirty again and will be saved.
  EXPECT_TRUE(dm_->AnyLevelDirty(BomLevelBit(L::blTask)));
  // At this point one changed task is on screen and the other in the stash; saving the parent
  // level has to collect both.
  dm_->SaveLevel(L::blStage);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMTASKS WHERE DESCRIPT IN ('Saw "
                  "again', 'Tack again')"),
            2);
  EXPECT_FALSE(dm_->HasPendingChanges());
}

TEST_F(DmBomTest, LeavingARevisionWithAChangedSequenceAsksAndCancelKeepsIt) {
  Bills(2);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  dm_->SetString(L::blStage, "DESCRIPT", "Changed");
  dm_->GetDataSet(L::blStage).Post();
  testing_support::TModalScript modal;
  std::string asked;
  modal.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc &dlg) {
    // Read before the click, while the dialog is still open.
    asked = dlg.lblMsg->Caption();
    dlg.btnCancel->Click();
  });
  EXPECT_FALSE(dm_->LocateBom(900002));
  EXPECT_EQ(asked,
            "You currently have pending BOM changes.\r\nDo you want to "
            "save your changes to \rSequences?");
  EXPECT_EQ(dm_->GetBomKey(), 900001);
  // After a cancel the typed text and its mark are both intact, so the user can go on editing
  // where the question came up.
  EXPECT_EQ(dm_->GetString(L::blStage, "DESCRIPT"), "Changed");
  EXPECT_TRUE(dm_->AnyLevelDirty(BomLevelBit(L::blStage)));
}

TEST_F(DmBomTest, SavingOnTheQuestionWritesAndStaysOnTheSavedBill) {
  Bills(2);
  Routing();
  OpenFirst(BomLevelBit(L::blStage));
  dm_->SetString(L::blStage, "DESCRIPT", "Changed");
  dm_->GetDataSet(L::blStage).Post();
  testing_support::TModalScript modal;
  modal.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc &dlg) { dlg.btnSave->Click(); });
  // False although the save succeeded: saving answers the question but does not carry on with the
  // move, so the caller has to ask for bill 2 again.
  EXPECT_FALSE(dm_->LocateBom(900002));
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE DESCRIPT = 'Changed'"), 1);
  EXPECT_EQ(dm_->GetBomKey(), 900001);
  EXPECT_FALSE(dm_->HasPendingChanges());
  EXPECT_TRUE(dm_->LocateBom(900002));  // nothing pending: no question
  EXPECT_EQ(dm_->GetMethodKey(), 910002);
}

TEST_F(DmBomTest, MakingARevisionCurrentSavesAtOnceArchivingWaits) {
  Bills(1);
  Exec(
      "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, "
      "COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
      "(915000, 900001, 'B', 'P', 1, 'P01', 'Rev B')");
  OpenFirst(0);
  ASSERT_TRUE(dm_->LocateMethod(915000));
  // Archiving is an ordinary edit: it marks the revision as dirty and waits for a save, so the
  // database still shows no archived revision.
  dm_->SetMethodStatus(TBomMethodStatus::bmsArchived);
  EXPECT_TRUE(dm_->AnyLevelDirty(BomLevelBit(L::blMethod)));
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE METHOD_STATUS = 'A'"), 0);
  // Making a revision current touches the bill too, whose DEFAULTMETHOD becomes B, and both are
  // written together. The unsaved archived status on the same row is replaced by "C".
  dm_->SetMethodStatus(TBomMethodStatus::bmsCurrent);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE DEFAULTMETHOD = 'B'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE METHOD_STATUS = 'C' "
                  "AND BOMMNO = 915000"),
            1);
  EXPECT_FALSE(dm_->HasPendingChanges());
}

TEST_F(DmBomTest, RenamingASequenceMovesItsComponentsOnceAndBlankingClearsThem) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blStage) | BomLevelBit(L::blComponent));
  ASSERT_TRUE(dm_->LocateStage(920001));
  db::TMemData &s = dm_->GetDataSet(L::blStage);
  s.Edit();
  s.FieldByName("STAGE").SetAsString("20");
  s.Post();
  db::TMemData &c = dm_->GetDataSet(L::blComponent);
  // Walks the whole dataset and leaves it at the end, so the cursor has to go back to the first
  // row before a field is read.
  auto stages = [&] {
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) out.push_back(c.FieldByName("STAGEID").AsString());
    return out;
  };
  EXPECT_EQ(stages(), (std::vector<std::string>{"20", "20"}));
  c.First();
  // The work center travels with the renamed sequence. The other sequence called 20 works at WC2,
  // so a lookup by the new code could have picked the wrong one.
  EXPECT_EQ(c.FieldByName("STAGEWC").AsString(), "WC1");
  EXPECT_TRUE(dm_->AnyLevelDirty(BomLevelBit(L::blComponent)));
  s.Edit();
  s.FieldByName("STAGE").SetAsString("30");
  s.Post();
  // The components were moved from 10 to 20 and do not follow the second rename to 30. A row that
  // has moved once is left alone, which also keeps it from being taken for a component of the
  // other sequence 20.
  EXPECT_EQ(stages(), (std::vector<std::string>{"20", "20"}));
  EXPECT_EQ(dm_->ReplaceComponentStage("20", ""), 0);  // moved once already
  // Drops the moved components and loads them afresh, so they are back on sequence 10 and may be
  // moved again.
  dm_->RevertLevel(L::blComponent, 2);
  dm_->ActivateLevel(L::blComponent);
  // The result is the number of components changed. An empty new code detaches them, and the work
  // center is cleared along with the sequence.
  EXPECT_EQ(dm_->ReplaceComponentStage("10", ""), 2);
  c.First();
  EXPECT_TRUE(c.FieldByName("STAGEID").IsNull());
  EXPECT_TRUE(c.FieldByName("STAGEWC").IsNull());
}

TEST_F(DmBomTest, LineNumbersAndRenumbering) {
  Bills(1);
  Routing();
  OpenFirst(BomLevelBit(L::blOutput) | BomLevelBit(L::blComponent));
  // Outputs and components share a table but are numbered apart: the last output line is 150 and
  // the next 200, while components go from 20 to 30.
  EXPECT_EQ(dm_->NextOutputLine(), 200);
  EXPECT_EQ(dm_->NextComponentLine(), 30);
  EXPECT_DOUBLE_EQ(dm_->dxmBomExtra.FieldByName("PRIMARY_RATIO").AsFloat(), 90);

  Exec(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 120) DO BEGIN "
      "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE) VALUES (960000 + :I, "
      "910002, LPAD(:I, 3, '0')); "
      "I = I + 1; END END");
  Exec(
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P02', "
      "'Product 2', 'EA', 'M')");
  Exec(
      "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (900002, "
      "'P02', 'A')");
  Exec(
      "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES "
      "(910002, 900002, 'A', 'P02')");
  TDmBom dm;
  dm.Criteria().SetBomKey(900002);
  dm.SetActiveLevels(BomLevelBit(L::blBom) | BomLevelBit(L::blMethod) | BomLevelBit(L::blStage));
  std::vector<double> order;
  // The wanted order is given as keys, here the reverse of the present one, from 960120 down to
  // 960001.
  for (int i = 120; i >= 1; --i) order.push_back(960000 + i);
  // The new number is the position times ten. The last of 120 rows gets 1200, so all numbers are
  // padded to four digits, giving 0010 for the first, and sorting them as text keeps the order.
  dm.RenumberRows(L::blStage, order, "STAGEUID", "STAGE");
  // Renumbering changes the rows in memory alone; the save below writes them.
  EXPECT_TRUE(dm.AnyLevelDirty(BomLevelBit(L::blStage)));
  dm.SaveLevel(L::blStage);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE STAGEUID = 960120 "
                  "AND STAGE = '0010'"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE STAGEUID = 960001 "
                  "AND STAGE = '1200'"),
            1);
}

TEST_F(DmBomTest, WhereUsedEndsOnABillThatContainsItself) {
  Bills(3);
  // C1 in P01, P01 in P02 and in P03, P03 in P01 (a loop).
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, "
      "LINNO) VALUES (1, 910001, 'P01', 'C1', "
      "'Input', 10)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, "
      "LINNO) VALUES (2, 910002, 'P02', 'P01', "
      "'Input', 10)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, "
      "LINNO) VALUES (3, 910003, 'P03', 'P01', "
      "'Input', 10)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, "
      "LINNO) VALUES (4, 910001, 'P01', 'P03', "
      "'Input', 20)");
  db::TQuery q;
  q.SQL =
      "SELECT PLEVELS, PITEMCODE, CITEMCODE, DEFAULT_METHOD FROM "
      "SP_BOM_CHILD_LEVEL('C1', NULL, NULL)";
  q.Open();
  std::vector<std::string> rows;
  // Each row becomes "level parent<component", with "-" for a null parent, which marks the top of
  // a path.
  for (; !q.Eof(); q.Next())
    rows.push_back(q.Fields(0).AsString() + " " + (q.Fields(1).IsNull() ? "-" : q.Fields(1).AsString()) + "<" +
                   q.Fields(2).AsString());
  q.Close();
  // Read from the last row up, every path is its top row and then its lines
  // down to level 0.
  EXPECT_EQ(rows, (std::vector<std::string>{"0 P01<C1", "1 P02<P01", "2 -<P02", "0 P01<C1", "1 P03<P01", "2 -<P03"}));
  TDmBom dm;
  EXPECT_TRUE(dm.LoadBomAncestors("C1"));
  // The result tells whether anything was loaded, not whether ancestors exist: a second call for
  // the same item keeps what is open.
  EXPECT_FALSE(dm.LoadBomAncestors("C1"));  // already open for it
  base::TStringList ancestors;
  dm.GetAncestorItems(ancestors);
  // The item itself comes first, and P01 appears once although both paths go through it.
  EXPECT_EQ(ancestors.Text(), "C1\nP01\nP02\nP03\n");
  q.SQL = "SELECT COUNT(*) FROM SP_BOM_CHILD_LEVEL('P02', NULL, NULL)";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);  // used nowhere
  q.Close();
}

// The inquiry's rows are the explosion's, in its order, under the run; with archived revisions left out a path
// through one goes whole, and each run keeps to its own rows.
TEST_F(DmBomTest, AWhereUsedRunKeepsTheExplosionsRowsAndLeavesOutPathsThroughArchivedRevisions) {
  // C1 leads to two tops, P02 and P03, through P01. Just the second path meets an archived
  // revision.
  Bills(3);
  // C1 in P01; P01 in P02 and in P03, whose only revision is archived.
  Exec("UPDATE BOMMASTER SET METHOD_STATUS = 'A' WHERE BOMMNO = 910003");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (1, 910001, 'P01', 'C1', "
       "'Input', 10)");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (2, 910002, 'P02', 'P01', "
       "'Input', 10)");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (3, 910003, 'P03', 'P01', "
       "'Input', 10)");
  // The last argument goes into the statement as SQL text, "NULL" to keep archived revisions and
  // "1" to leave them out.
  auto run = [this](int id, const std::string& item, const char* archived) {
    Exec("EXECUTE PROCEDURE SP_BOM_WHERE_USED_RUN(" + std::to_string(id) + ", '" + item + "', NULL, NULL, " +
         archived + ")");
  };
  auto rows = [](int id) {
    db::TQuery q;
    // The stored rows make sense only in sequence, because a path is spread over consecutive rows;
    // SEQ brings back the order of the explosion.
    q.SQL = "SELECT PLEVELS, PITEMCODE, CITEMCODE FROM BOM_WHERE_USED_ROWS WHERE RUN_ID = " + std::to_string(id) +
            " ORDER BY SEQ";
    std::vector<std::string> out;
    for (q.Open(); !q.Eof(); q.Next())
      out.push_back(q.Fields(0).AsString() + " " + (q.Fields(1).IsNull() ? "-" : q.Fields(1).AsString()) + "<" +
                    q.Fields(2).AsString());
    return out;
  };
  const std::vector<std::string> all = {"0 P01<C1", "1 P02<P01", "2 -<P02", "0 P01<C1", "1 P03<P01", "2 -<P03"};
  run(1, "C1", "NULL");
  EXPECT_EQ(rows(1), all);
  // The path to P03 disappears from its level 0 row upward, including its own "0 P01<C1", so no
  // beginning without a top is left behind.
  run(2, "C1", "1");
  EXPECT_EQ(rows(2), (std::vector<std::string>{"0 P01<C1", "1 P02<P01", "2 -<P02"}));
  EXPECT_EQ(rows(1), all) << "another run's rows stay";
  run(1, "P02", "NULL");
  EXPECT_TRUE(rows(1).empty()) << "a run again replaces its rows: P02 is used nowhere";
}

TEST_F(DmBomTest, WhereUsedKeepsToDefaultRevisionsAndActiveItemsWhenAsked) {
  Bills(2);
  // C1 on revision A of P01 (its default) and on revision B of P02 (not its default); P02 is inactive.
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (915002, 900002, 'B', 'P02')");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (1, 910001, 'P01', 'C1', "
      "'Input', 10)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (2, 915002, 'P02', 'C1', "
      "'Input', 10)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (3, 915002, 'P02', 'C2', "
      "'Output', 20)");
  Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'P02'");
  struct Case {
    const char *args;
    std::vector<std::string> lines;
  };
  // P02 fails on both counts, with C1 on a revision that is not its default and an inactive item,
  // so either argument alone is enough to drop it.
  for (const Case &c :
       std::vector<Case>{{"NULL, NULL", {"P01 T", "P02 F"}}, {"1, NULL", {"P01 T"}}, {"NULL, 1", {"P01 T"}}}) {
    db::TQuery q;
    // Level 0 holds the bills that contain C1 directly, and the order makes the list comparable.
    q.SQL = std::string("SELECT PITEMCODE, DEFAULT_METHOD FROM SP_BOM_CHILD_LEVEL('C1', ") + c.args +
            ") WHERE PLEVELS = 0 ORDER BY PITEMCODE";
    q.Open();
    std::vector<std::string> lines;
    for (; !q.Eof(); q.Next()) lines.push_back(q.Fields(0).AsString() + " " + q.Fields(1).AsString());
    EXPECT_EQ(lines, c.lines) << c.args;
  }
}

TEST_F(DmBomTest, ARevisionIsCopiedWithItsTreeAsTheTargetBillTypeCarriesIt) {
  Bills(3);
  Routing();
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'P' WHERE BOMLNO = 900003");
  struct Case {
    double bomKey;
    // The rows expected in the copy. "staged" counts the components that still name sequence 10.
    double stages, tasks, components, staged, references, outputs;
  };
  // Bill 2 is a plain bill and takes the full tree. Bill 3 is a phantom and takes the two
  // components and the reference, but no sequences, tasks or outputs.
  for (const Case &c : std::vector<Case>{{900002, 2, 2, 2, 2, 1, 1}, {900003, 0, 0, 2, 0, 1, 0}}) {
    std::unique_ptr<TDmBom> source = TDmBom::CreateBomUtilForMethod("A", 900001);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(dynamic_cast<TDmBomUtil &>(*source).Name(), "DmBomUtil_1");
    // Bill 1 has no revision Z, and the caller gets a null pointer instead of an empty module.
    EXPECT_EQ(TDmBom::CreateBomUtilForMethod("Z", 900001), nullptr);
    // Source and target are separate modules, so reading the old revision does not disturb the
    // position in the new one.
    TDmBom target;
    target.Criteria().SetBomKey(c.bomKey);
    target.OpenBoms();
    ASSERT_TRUE(target.AppendRow(L::blMethod));
    target.SetString(L::blMethod, "METHOD", "C");
    target.SetString(L::blMethod, "PITEMCODE", target.GetParentItemCode());
    // Copies into the revision appended just above, which must therefore exist first, and saves
    // the result: the counts below find it in the database and nothing is left pending.
    target.CopyMethod(*source);
    const std::string mno = core::SqlFloat(
        Count("SELECT BOMMNO N FROM BOMMASTER WHERE METHOD = 'C' AND BOMLNO = " + core::SqlFloat(c.bomKey)));
    EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE BOMMNO = " + mno), c.stages);
    EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMTASKS T JOIN BOMSTAGES S ON S.STAGEUID = T.STAGEUID WHERE "
                    "S.BOMMNO = " +
                    mno),
              c.tasks);
    EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE INOUT = 'Input' AND BOMMNO = " + mno), c.components);
    // Without sequences in the phantom, its components must not go on naming one, so the expected
    // count falls from 2 to 0.
    EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE STAGEID = '10' AND BOMMNO = " + mno), c.staged);
    EXPECT_EQ(
        Count("SELECT COUNT(*) N FROM BOMREFERENCE R JOIN BOMDEL D ON D.BOMDNO = R.BOMDNO WHERE D.BOMMNO = " + mno),
        c.references);
    EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE INOUT = 'Output' AND BOMMNO = " + mno), c.outputs);
    // The copied rows take the target's item code; keeping P01 would tie them to the source bill.
    EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE PITEMCODE = 'P01' AND BOMMNO = " + mno), 0);
    EXPECT_FALSE(target.HasPendingChanges());
  }
}

TEST_F(DmBomTest, AnItemIsADirectComponentOfAPhantomBillThroughTheWhereUsedProcedure) {
  Bills(2);
  // Bill 1 becomes the phantom and bill 2 stays plain, so C1 is used in a phantom, while C2 and
  // P01 are used in a plain bill.
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'P' WHERE BOMLNO = 900001");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (1, 910001, 'P01', 'C1', "
      "'Input', 10)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (2, 910002, 'P02', 'C2', "
      "'Input', 10)");
  Exec(
      "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, LINNO) VALUES (3, 910002, 'P02', 'P01', "
      "'Input', 20)");
  EXPECT_TRUE(items::TItemUtils::ItemIsComponentonPhantomBOM("C1"));
  // The bill that uses C2 also contains the phantom P01, but that does not make C2 a component of
  // the phantom.
  EXPECT_FALSE(items::TItemUtils::ItemIsComponentonPhantomBOM("C2"));
  EXPECT_FALSE(items::TItemUtils::ItemIsComponentonPhantomBOM("P01"));  // used by a plain bill only
}

}  // namespace
