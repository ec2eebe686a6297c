/*
 * Drives the component swap screen over seeded bills, then reads the line and batch tables back
 * with SQL, so a swap counts once it has reached the database. A test sets a component, which
 * fills the in-memory where-used rows and their REPLACE ticks, sets a replacement and runs the
 * replace handler. The handler is called directly rather than through its action, so its own
 * refusals are exercised whatever the action's enabled state. One screen, built on first use,
 * serves a whole test, which is why the seed rows go in during SetUp.
 */
#include "areas/bom/usage/bom_comp_swap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/data/sql/routine_sql.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using testing_support::TScriptedDialogs;

namespace {

// P01 and P02 are bills (revision A current and default). P01 also has a pending revision B and an archived
// C. Lines: P01/A uses C1 (fixed, usage 2), the descriptor D1 and P02; P01/B and P01/C use C1; P02/A uses C1
// and C2. R1 and AB100 are active items that may replace a component.
class BomCompSwapTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    // The rows below refer to bill 900001 and revisions 910001 and 910002 without inserting them,
    // so the bills have to exist first.
    Bills(2);
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('R1', 'Rivet', 'BX', 'P')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('AB100', 'Bracket', 'EA', 'P')");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT) VALUES ('D1', 'Paint', 'L')");
    // Both revisions hang on P01's bill 900001. The status decides what the where-used list shows:
    // P is listed without a tick, A is left out.
    for (const auto& [mno, method, status] : {std::tuple{911001, "B", "P"}, std::tuple{912001, "C", "A"}})
      Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) "
           "VALUES (" + std::to_string(mno) + ", 900001, '" + method + "', '" + status + "', 1, 'P01', 'Rev')");
    Line(940001, 910001, "P01", "A", "C1", "S", 10, 2, "F");
    Line(940002, 910001, "P01", "A", "D1", "D", 20, 3, "V");
    Line(940003, 910001, "P01", "A", "P02", "S", 30, 1, "V");
    Line(940004, 911001, "P01", "B", "C1", "S", 10, 4, "V");
    Line(940005, 912001, "P01", "C", "C1", "S", 10, 4, "V");
    Line(940011, 910002, "P02", "A", "C1", "S", 10, 1, "V");
    Line(940012, 910002, "P02", "A", "C2", "S", 20, 1, "V");
  }
  void TearDown() override {
    // The screen goes before the fixture takes down the data beneath it. The pointer is null when
    // a test never asked for the screen.
    if (screen_) screen_->Free();
    DmBomFixture::TearDown();
  }
  // Each line starts with the description 'old' and the unit EA. Neither matches R1 (Rivet, BX),
  // so a test can see that a swap rewrote both. An invType beginning with D gives the type text
  // Descriptor, and other values give Stock.
  void Line(double dno, double mno, const char* parent, const char* method, const char* item, const char* invType,
            int line, double usage, const char* fixOrVar) {
    Exec(std::string("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, DESCTYPE, INOUT, "
                     "LINNO, USAGE, FIXORVAR, DESCRIPT, UOM) VALUES (") +
         std::to_string(dno) + ", " + std::to_string(mno) + ", '" + parent + "', '" + method + "', '" + item +
         "', '" + invType + "', '" + (invType[0] == 'D' ? "Descriptor" : "Stock") + "', 'Input', " +
         std::to_string(line) + ", " + std::to_string(usage) + ", '" + fixOrVar + "', 'old', 'EA')");
  }
  TFrmBomCompSwap& Screen() {
    // Later calls return the same screen, so the component, replacement and page set by one step
    // are still there for the next.
    if (!screen_) screen_ = ui::Create<TFrmBomCompSwap>(nullptr);
    return *screen_;
  }
  // The where-used rows as parent/revision and whether they start ticked.
  std::vector<std::string> WhereUsed() {
    std::vector<std::string> out;
    db::TMemData& rows = Screen().dxOneLevel;
    for (rows.First(); !rows.Eof(); rows.Next())
      out.push_back(rows.FieldByName("PITEMCODE").AsString() + "/" + rows.FieldByName("METHOD").AsString() + ":" +
                    rows.FieldByName("REPLACE").AsString());
    // The loop leaves the cursor at the end, so it is put back on the first row for whatever the
    // test does next.
    rows.First();
    return out;
  }
  // Yields a single text, so the tests join columns with || and rows with LIST to check several
  // values at once.
  std::string Text(const std::string& sql) { return core::RoutineFirstText(sql); }
  TFrmBomCompSwap* screen_ = nullptr;
};

TEST_F(BomCompSwapTest, WhereUsedListsDirectParentsOfLiveRevisionsWithDefaultRevisionsTicked) {
  Screen().SetComponent("C1", "Bolt");
  std::vector<std::string> rows = WhereUsed();
  // Sorting keeps the comparison independent of the order in which the screen lists its rows.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"P01/A:T", "P01/B:F", "P02/A:T"})) << "archived C is left out";
  EXPECT_TRUE(Screen().grdOneLevel->ColumnByFieldName("REPLACE")->Visible());
  EXPECT_FALSE(Screen().actReplace->Enabled()) << "no replacement yet";
  Screen().SetReplacement("R1", "Rivet");
  EXPECT_TRUE(Screen().actReplace->Enabled());
  Screen().SetReplacement("C1", "Bolt");
  EXPECT_FALSE(Screen().actReplace->Enabled()) << "a component cannot replace itself";
  // A component of one line offers no choice.
  Screen().SetComponent("C2", "Nut");
  // P01 uses P02 and so holds C2 indirectly, yet only P02/A is listed: the list goes up one level.
  EXPECT_EQ(WhereUsed(), (std::vector<std::string>{"P02/A:T"}));
  EXPECT_FALSE(Screen().grdOneLevel->ColumnByFieldName("REPLACE")->Visible());
}

TEST_F(BomCompSwapTest, ReplacingWritesTheTickedLinesAsVariableStockLinesAndOneBatch) {
  Screen().SetComponent("C1", "Bolt");
  Screen().SetReplacement("R1", "Rivet");
  Screen().actReplaceExecute();
  // P01/A and P02/A were ticked; the pending B keeps C1.
  EXPECT_EQ(Text("SELECT LIST(CAST(BOMDNO AS INTEGER), ',') FROM (SELECT BOMDNO FROM BOMDEL WHERE CITEMCODE = 'R1' ORDER BY 1)"),
            "940001,940011");
  // The expected text reads S, Stock, V, 2, Rivet, BX. The line was fixed before and is now
  // variable; its usage of 2 is kept, while description and unit come from R1.
  EXPECT_EQ(Text("SELECT INVTYPE || DESCTYPE || FIXORVAR || CAST(USAGE AS INTEGER) || DESCRIPT || UOM FROM BOMDEL WHERE BOMDNO = "
                 "940001"),
            "SStockV2RivetBX");
  EXPECT_EQ(Text("SELECT CITEMCODE FROM BOMDEL WHERE BOMDNO = 940004"), "C1");
  // Two lines changed in one run, and they share one batch row.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOM_COMP_SWAP"), "1");
  EXPECT_EQ(Text("SELECT INVTYPE || COMP_CODE || '>' || REPLACEMENT FROM BOM_COMP_SWAP"), "SC1>R1");
  EXPECT_EQ(Text("SELECT LIST(PITEMCODE || METHOD || LINNO, ',') FROM (SELECT * FROM BOM_COMP_SWAP_LINES ORDER "
                 "BY PITEMCODE)"),
            "P01A10,P02A10");
  EXPECT_EQ(WhereUsed(), (std::vector<std::string>{"P01/B:F"})) << "the list is read again";
  EXPECT_EQ(Screen().pgcMain->ActivePage(), Screen().tbsHistory);
  EXPECT_FALSE(Screen().actReplace->Enabled());
}

TEST_F(BomCompSwapTest, ADescriptorLineBecomesAStockLine) {
  // The mode is switched before the component is set, so that D1 is taken as a descriptor and not
  // as a stock item.
  Screen().rbtDescriptor->UserClick();
  ASSERT_FALSE(Screen().IsStockItemMode());
  Screen().SetComponent("D1", "Paint");
  EXPECT_EQ(WhereUsed(), (std::vector<std::string>{"P01/A:T"}));
  Screen().SetReplacement("R1", "Rivet");
  Screen().actReplaceExecute();
  EXPECT_EQ(Text("SELECT INVTYPE || '/' || DESCTYPE || '/' || CITEMCODE FROM BOMDEL WHERE BOMDNO = 940002"),
            "S/Stock/R1");
  // The batch keeps the type of the component that was replaced, D, although the line itself now
  // has type S.
  EXPECT_EQ(Text("SELECT INVTYPE || COMP_CODE FROM BOM_COMP_SWAP"), "DD1");
}

TEST_F(BomCompSwapTest, AReplacementAboveTheComponentIsRefusedAndNothingIsWritten) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Sorry - This replacement will cause a circular BOM component reference.", ui::mrOk);
  // P01 uses P02, which uses C2: P01 in C2's place would hold itself.
  Screen().SetComponent("C2", "Nut");
  // P01 is not a direct parent of C2 but sits two levels up, so the refusal depends on a search
  // through the whole chain above the component.
  Screen().SetReplacement("P01", "Product 1");
  Screen().actReplaceExecute();
  EXPECT_EQ(Text("SELECT CITEMCODE FROM BOMDEL WHERE BOMDNO = 940012"), "C2");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOM_COMP_SWAP"), "0");
}

TEST_F(BomCompSwapTest, OnlyTheItemWhoseCodeIsTheTextReplaces) {
  Screen().SetComponent("C1", "Bolt");
  Screen().edtReplaceItem->SetText("AB");  // "AB100" begins so, but is another item
  // The text is set without SetReplacement, so the update handler is called by hand before the
  // replace.
  Screen().ActionList1Update();
  Screen().actReplaceExecute();
  // Neither the raw text nor the item it begins may end up on a line.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOMDEL WHERE CITEMCODE IN ('AB', 'AB100')"), "0");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOM_COMP_SWAP"), "0");
  // The whole code in lower case does find the item, and the lines get it as AB100: one in P01/A
  // and one in P02/A.
  Screen().edtReplaceItem->SetText("ab100");
  Screen().ActionList1Update();
  Screen().actReplaceExecute();
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOMDEL WHERE CITEMCODE = 'AB100'"), "2");
}

TEST_F(BomCompSwapTest, NoTickedLineReplacesNothing) {
  Screen().SetComponent("C1", "Bolt");
  db::TMemData& rows = Screen().dxOneLevel;
  // P01/A and P02/A start ticked, so each row is unticked and posted to leave the run with nothing
  // to change.
  for (rows.First(); !rows.Eof(); rows.Next()) {
    rows.Edit();
    rows.FieldByName("REPLACE").SetAsString("F");
    rows.Post();
  }
  Screen().SetReplacement("R1", "Rivet");
  Screen().actReplaceExecute();
  // A run without lines leaves no empty batch behind either.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOM_COMP_SWAP"), "0");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM BOMDEL WHERE CITEMCODE = 'R1'"), "0");
}

TEST_F(BomCompSwapTest, TheHistoryListsEachRunNewestFirstWithItsLines) {
  Screen().SetComponent("C2", "Nut");
  Screen().SetReplacement("R1", "Rivet");
  Screen().actReplaceExecute();
  // A finished run leaves the screen on the history page, so the test goes back before the second
  // swap.
  Screen().pgcMain->SetActivePage(Screen().tbsReplace);
  Screen().SetComponent("C1", "Bolt");
  Screen().SetReplacement("AB100", "Bracket");
  Screen().actReplaceExecute();
  TBomCompBatchFrm* history = Screen().History();
  ASSERT_TRUE(history->HasRecords());
  const std::string newest = Text("SELECT MAX(SWAP_BATCH) FROM BOM_COMP_SWAP");
  EXPECT_EQ(history->GetFieldText("COMP_CODE"), "C1");
  // The batch number is read as a float; the cast drops the decimals that std::to_string would
  // add, so that it can match the SQL text.
  EXPECT_EQ(std::to_string(static_cast<long long>(history->GetFieldFloat("SWAP_BATCH"))), newest);
  TBomCompBatchLineFrm* lines = history->Lines();
  ASSERT_NE(lines, nullptr);
  // The lines belong to the batch the history stands on, the C1 run. The C2 run changed a single
  // line.
  EXPECT_EQ(lines->Query().RecordCount(), 2) << "P01/A and P02/A";
  EXPECT_EQ(lines->GetFieldText("PITEMCODE"), "P01");
}

}  // namespace
