/*
 * Drives the controls of the BOM editor on real TfrmBOM objects over a test database. The usual
 * path is to put rows in with SQL, load a form, move a level's current row in its data module or
 * simulate user input, then read memos, edits, grids, labels and colours. Rows have to be written
 * before the form loads, because the form shows what it has loaded. Some tests use the main menu's
 * TFrmBOMPersist, which is reached through a static instance and is closed, deleted and opened
 * again to show what it has stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/editor/bom_list_criteria.h"
#include "areas/bom/routing/stage_details.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/text_metrics.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using L = coreui::TBomLevel;

namespace {

class BomControlsTest : public bom_testing::DmBomFixture {
 protected:
  // Leaves bill 900001 with two revisions, 910001 (A) and the archived 910101 (B). Each has its
  // own notes and the bill has others, so a memo that reads the wrong row or level shows a text
  // the tests can tell apart.
  void TwoRevisions() {
    Bills(1);
    Routing();
    Exec("UPDATE BOMMASTER SET NOTES = 'notes of A' WHERE BOMMNO = 910001");
    Exec("UPDATE BOMLIST SET NOTES = 'bill notes' WHERE BOMLNO = 900001");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT, NOTES) "
         "VALUES (910101, 900001, 'B', 'A', 1, 'P01', 'Rev B', 'notes of B')");
    // One sequence for B, with a setup time of its own, so that changing the revision visibly
    // changes the stage frame.
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, SETUPHOURS) VALUES "
         "(920101, 910101, '10', 'WC1', 'CUT', 2)");
  }
  // The editor loaded on P01 and showing the tab; the column of the level's grid.
  static ui::TGridColumn *ShownColumn(TfrmBOM &form, ui::TTabSheet *TfrmBOM::*tab, L level, const char *field) {
    // EXPECT and not ASSERT: the fatal macros return without a value, which a function returning a
    // pointer can't do. The test goes on after a failed load, so callers check the result for
    // null.
    EXPECT_TRUE(form.LoadForItem("P01"));
    form.ShowTab(form.*tab);
    // Grids is indexed by the numeric value of the level, so the order of TBomLevel and that of
    // the grids have to agree.
    return form.Grids[static_cast<size_t>(level)]->ColumnByFieldName(field);
  }
};

TEST_F(BomControlsTest, TheNotesFollowTheCurrentRowOfTheirLevel) {
  TwoRevisions();
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  EXPECT_EQ(form.memBLNote->Text(), "bill notes");
  form.ShowTab(form.tbsMethod);
  EXPECT_EQ(form.memMethNote->Text(), "notes of A");
  // Only the current row moves here, with no reload and no change of tab, so the memo has to
  // follow the cursor by itself.
  ASSERT_TRUE(form.Dm().LocateMethod(910101));
  EXPECT_EQ(form.memMethNote->Text(), "notes of B");
  form.ShowTab(form.tbsComponent);
  // Back to A first, since TwoRevisions gives B no component lines to put a note on.
  ASSERT_TRUE(form.Dm().LocateMethod(910001));
  form.Dm().GetDataSet(L::blComponent).First();
  form.Dm().SetString(L::blComponent, "NOTES", "first line");
  form.Dm().GetDataSet(L::blComponent).Post();
  EXPECT_EQ(form.memCompNotes->Text(), "first line");
  // The second line has no note. An empty memo shows that the text of the row before is cleared
  // and not left standing.
  form.Dm().GetDataSet(L::blComponent).Next();
  EXPECT_EQ(form.memCompNotes->Text(), "");
}

TEST_F(BomControlsTest, TheStageFrameShowsTheCurrentSequenceAndIsReadOnlyWithTheRouting) {
  TwoRevisions();
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsStage);
  TFraStageDtlsBom &frame = *form.FraStageDtlsBom;
  EXPECT_GE(frame.Height(), frame.FieldsHeight()) << "every field in view";
  EXPECT_EQ(frame.StageDataSet(), &form.Dm().GetDataSet(L::blStage));
  EXPECT_FALSE(frame.edtSETUPHOURS->ReadOnly());
  EXPECT_TRUE(frame.edtSUPPNAME->ReadOnly());  // always, even while the routing is editable
  EXPECT_FALSE(form.memMethNote->ReadOnly());
  // Revision B is Archived: its routing and notes are read-only.
  ASSERT_TRUE(form.Dm().LocateMethod(910101));
  EXPECT_TRUE(frame.edtSETUPHOURS->ReadOnly());
  EXPECT_EQ(frame.edtSETUPHOURS->Text(), "2");
  EXPECT_TRUE(form.memMethNote->ReadOnly());
  EXPECT_TRUE(form.memTaskNotes->ReadOnly());
  // Going back to A shows that the lock follows the current revision in both directions and
  // doesn't stick once set.
  ASSERT_TRUE(form.Dm().LocateMethod(910001));
  EXPECT_FALSE(frame.edtSETUPHOURS->ReadOnly());
  EXPECT_FALSE(form.memMethNote->ReadOnly());
  // The primary output edits are display only whatever the levels do.
  EXPECT_TRUE(form.edtPrimOut->ReadOnly());
  form.CloseLevels();
  EXPECT_EQ(frame.StageDataSet(), nullptr);  // unbound when the routing closes

  // View-only is set before the load. The same revision A that was editable above is now locked,
  // and so are the bill's notes.
  TfrmBOM viewer;
  viewer.SetViewOnly();
  ASSERT_TRUE(viewer.LoadForItem("P01"));
  EXPECT_TRUE(viewer.memBLNote->ReadOnly());
  viewer.ShowTab(viewer.tbsStage);
  EXPECT_TRUE(viewer.FraStageDtlsBom->edtSETUPHOURS->ReadOnly());
}

}  // namespace

namespace {

TEST_F(BomControlsTest, TheTypeAndStatusCellsDrawTheirGlyphs) {
  TwoRevisions();
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'P'");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  ui::TDBGrid &list = *form.Grids[0];
  ui::TGridColumn *type = list.ColumnByFieldName("BOM_TYPE_DESCR");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(list.DrawCell(0, type).ImageIndex,
            coreui::TBomImages::BomTypeImageIndex(coreui::TBomType::bmtPhantom, false));
  EXPECT_EQ(list.DrawCell(0, type).Text, "Phantom");
  form.ShowTab(form.tbsMethod);
  ui::TDBGrid &revisions = *form.Grids[1];
  ui::TGridColumn *status = revisions.ColumnByFieldName("METH_STAT_CUR_DESCR");
  ASSERT_NE(status, nullptr);
  // The two status glyphs are compared as sorted lists, so the test doesn't depend on the order in
  // which the grid puts the revisions.
  std::vector<int> images;
  for (int row = 0; row < 2; ++row) images.push_back(revisions.DrawCell(row, status).ImageIndex);
  std::sort(images.begin(), images.end());
  std::vector<int> expected = {
      coreui::TBomImages::MethodStatusImageIndex(coreui::TBomMethodStatus::bmsCurrent, false),
      coreui::TBomImages::MethodStatusImageIndex(coreui::TBomMethodStatus::bmsArchived, false)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(images, expected);
}

}  // namespace

namespace {

// Cells that show a glyph and a word (and a button) have room for all of them on every row: the bill's type
// on the list, the revision's status, the component line's kind.
TEST_F(BomControlsTest, GlyphAndWordColumnsHaveRoomForTheirCells) {
  TwoRevisions();
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'S'");
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT) VALUES ('D1', 'Labour charge', 'HR')");
  // Turns just one input line of revision A into a descriptor, the one with the highest key, so
  // other lines can keep their kind.
  Exec("UPDATE BOMDEL SET INVTYPE = 'D', CITEMCODE = 'D1' WHERE BOMDNO = (SELECT MAX(BOMDNO) FROM BOMDEL WHERE "
       "INOUT = 'Input' AND BOMMNO = 910001)");
  const struct {
    ui::TTabSheet *TfrmBOM::*tab;
    L level;
    const char *field, *word;  // a word one of the rows shows
  } cases[] = {{&TfrmBOM::tbsBomList, L::blBom, "BOM_TYPE_DESCR", "Secondary"},
               {&TfrmBOM::tbsMethod, L::blMethod, "METH_STAT_CUR_DESCR", "Archived"},
               {&TfrmBOM::tbsComponent, L::blComponent, "INVTYPE", "Descriptor"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.field);
    // A bill of type S has no component tab, so ShowTab could not bring up this level. The change
    // stays in the database for later cases, so the case that needs "Secondary" has to come before
    // this one.
    if (c.level == L::blComponent) Exec("UPDATE BOMLIST SET BOM_TYPE = 'B'");
    TfrmBOM form;
    ui::TGridColumn *column = ShownColumn(form, c.tab, c.level, c.field);
    ASSERT_NE(column, nullptr);
    ASSERT_NE(column->Images, nullptr);
    ui::TDBGrid &grid = *column->Grid();
    std::vector<std::string> words;
    for (int row = 0; row < grid.RowCount(); ++row) {
      const ui::TCellDrawInfo cell = grid.DrawCell(row, column);
      words.push_back(cell.Text);
      // The width needed is glyph, word, 20 pixels for each button and the cell padding. With a 16
      // pixel glyph, a 50 pixel word and one button, that is 86 pixels plus padding.
      EXPECT_GE(column->Width(), column->Images->Width + ui::TextWidthPx(grid.Font(), cell.Text) +
                                     20 * static_cast<int>(column->Buttons.size()) + ui::TDBGrid::kCellPadding)
          << cell.Text;
    }
    // Guards the loop above: with no rows, or without the long word, the width check would pass
    // without having tested the case it is meant for.
    EXPECT_NE(std::find(words.begin(), words.end(), c.word), words.end());
  }
}

// Hours per process, a quotient, show at most two decimals in the routing grid.
TEST_F(BomControlsTest, TheRoutingGridShowsHoursPerProcessWithTwoDecimals) {
  TwoRevisions();
  // 12 parts an hour make 1/12 = 0.0833 hours each, which the grid shows as ".08", rounded and
  // without a leading zero.
  Exec("UPDATE BOMSTAGES SET PARTSHOUR = 12 WHERE BOMMNO = 910001");
  TfrmBOM form;
  ui::TGridColumn *hours = ShownColumn(form, &TfrmBOM::tbsStage, L::blStage, "HOURSPART");
  ASSERT_NE(hours, nullptr);
  ASSERT_GT(hours->Grid()->RowCount(), 0);
  EXPECT_EQ(hours->Grid()->CellText(0, hours), ".08");
}

TEST_F(BomControlsTest, TheSearchTextReloadsTheListOnlyWhenItChangesAndAfterPendingChangesAreSettled) {
  Bills(3);
  TfrmBOM form;
  form.PrepareToShow();
  EXPECT_EQ(form.Dm().TotalBoms(), 3);
  EXPECT_EQ(form.pnlBtnLookup->Color(), ui::clBtnFace);
  form.edtTextSearch->SetText("P02");
  form.SearchAndApply();
  EXPECT_EQ(form.Dm().TotalBoms(), 1);
  EXPECT_EQ(form.Dm().GetParentItemCode(), "P02");
  // Red marks a list narrowed by criteria. The panel goes back to the button face colour once the
  // search text is cleared.
  EXPECT_EQ(form.pnlBtnLookup->Color(), ui::clRed);
  EXPECT_FALSE(form.ApplyListCriteria());  // the same criteria: nothing happens

  form.Dm().SetString(L::blBom, "DESCRIPT", "changed");
  // Post leaves the change pending in the data module. The next reload would lose it, so the
  // editor has to ask first.
  form.Dm().GetDataSet(L::blBom).Post();
  {
    testing_support::TModalScript modal;
    // Cancel in the dialog must stop the whole search: the list stays on P02 and the edit returns
    // to the text that is in force, not the "P03" just typed.
    modal.OnClass("TDlgSaveLoseCanc", [](ui::TForm &f) { f.SetModalResult(ui::mrCancel); });
    form.edtTextSearch->SetText("P03");
    int enter = ui::vk::Return;
    form.edtTextSearch->OnKeyUp(form.edtTextSearch, enter, 0);
    ASSERT_EQ(modal.Shown().size(), 1u);
  }
  EXPECT_EQ(form.Dm().GetParentItemCode(), "P02");  // kept, with its change
  EXPECT_EQ(form.edtTextSearch->Text(), "P02");
  EXPECT_TRUE(form.Dm().HasPendingChanges());
  // Drops the pending change, so that the reload below has nothing to ask about now that the modal
  // script is gone.
  form.CancelBom();

  form.edtTextSearchButtonClick(1);  // clears the text and reloads
  EXPECT_EQ(form.edtTextSearch->Text(), "");
  EXPECT_EQ(form.Dm().TotalBoms(), 3);
  EXPECT_EQ(form.pnlBtnLookup->Color(), ui::clBtnFace);
}

}  // namespace

namespace {

TEST_F(BomControlsTest, TheMainMenusEditorKeepsItsListLayoutAndCriteriaUntilTheGridIsReset) {
  Bills(3);
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'P' WHERE PITEMCODE = 'P03'");
  auto system = ConnectSystemDb();
  // Looks the instance up at each call, because the form is deleted and created again during the
  // test and a kept pointer would dangle.
  auto firstColumn = [] { return TFrmBOMPersist::Instance()->Grids[0]->VisibleColumns().front()->FieldName(); };
  TFrmBOMPersist::ShowBomScreen();
  TFrmBOMPersist *form = TFrmBOMPersist::Instance();
  EXPECT_TRUE(form->Action("actBomListGridMod").Visible());
  const std::string designed = firstColumn();
  ASSERT_GE(form->Grids[0]->VisibleColumns().size(), 2u);
  const std::string moved = form->Grids[0]->VisibleColumns()[1]->FieldName();
  // The column is moved from code here, followed by opening and closing the grid settings. The
  // next test covers a plain header drag.
  form->Grids[0]->ColumnByFieldName(moved)->SetIndex(0);
  form->CustomizeListGrid();
  form->GridSettings(false)->Close();
  // The cast to a reference throws std::bad_cast if the drop-down holds criteria of another class,
  // so the test can't go on with the wrong object.
  auto &criteria = dynamic_cast<items::TBomItemCritObj &>(*form->CriteriaDropDown->GetCritFrame()->GetCriteria());
  // The types are a bit mask. Only P03 was made a phantom, so the list goes from three bills to
  // one.
  criteria.SetBomTypes(coreui::BomTypeBit(coreui::TBomType::bmtPhantom));
  ASSERT_TRUE(form->ApplyListCriteria());
  EXPECT_EQ(form->Dm().TotalBoms(), 1);
  form->Close();
  // With the object gone, the order and the criteria seen in the next window can only come from
  // storage.
  delete form;

  TFrmBOMPersist::ShowBomScreen();
  form = TFrmBOMPersist::Instance();
  EXPECT_EQ(firstColumn(), moved);
  EXPECT_EQ(form->Dm().TotalBoms(), 1);  // the stored criteria are in force before the first load
  form->ResetListGrid();
  EXPECT_EQ(firstColumn(), designed);
  form->Close();
  delete form;

  // A third opening shows that the reset was stored too and did not just change the window that
  // was open.
  TFrmBOMPersist::ShowBomScreen();
  EXPECT_EQ(firstColumn(), designed);
  delete TFrmBOMPersist::Instance();

  // The modal editors of other screens keep nothing and offer no customising.
  TfrmBOM modal;
  EXPECT_FALSE(modal.Action("actBomListGridMod").Visible());
}

TEST_F(BomControlsTest, ADraggedColumnAndTheSearchTextComeBackWithTheMainMenusEditorOnly) {
  Bills(3);
  auto system = ConnectSystemDb();
  auto firstColumn = [](TfrmBOM &form) { return form.Grids[0]->VisibleColumns().front()->FieldName(); };
  TFrmBOMPersist::ShowBomScreen();
  TFrmBOMPersist *form = TFrmBOMPersist::Instance();
  const std::string designed = firstColumn(*form);
  const std::string moved = form->Grids[0]->VisibleColumns()[1]->FieldName();
  form->Grids[0]->UserMoveColumn(form->Grids[0]->ColumnByFieldName(moved), 0);  // a header drag, nothing else
  form->edtTextSearch->SetText("P02");
  form->SearchAndApply();
  ASSERT_EQ(form->Dm().TotalBoms(), 1);
  form->Close();
  delete form;

  TFrmBOMPersist::ShowBomScreen();
  form = TFrmBOMPersist::Instance();
  EXPECT_EQ(firstColumn(*form), moved);
  EXPECT_EQ(form->edtTextSearch->Text(), "P02");
  EXPECT_EQ(form->Dm().TotalBoms(), 1);
  form->ResetListGrid();
  EXPECT_EQ(firstColumn(*form), designed);
  form->Close();
  delete form;

  // A plain TfrmBOM starts with the designed columns, no search text and all three bills, whatever
  // the main menu's editor was last given.
  TfrmBOM modal;
  modal.PrepareToShow();
  EXPECT_EQ(firstColumn(modal), designed);
  EXPECT_EQ(modal.edtTextSearch->Text(), "");
  EXPECT_EQ(modal.Dm().TotalBoms(), 3);
}

}  // namespace

namespace {

TEST_F(BomControlsTest, TheHeaderShowsTheGlyphsAndNavigatesOnlyWhereThereIsMoreThanOneRow) {
  TwoRevisions();
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsMethod);
  EXPECT_FALSE(form.navBom->Visible());  // one bill
  EXPECT_TRUE(form.navMethod->Visible());
  EXPECT_FALSE(form.imgBomNav->Picture().Empty());
  EXPECT_EQ(form.imgMethodNav->Picture().Bytes(),
            coreui::TBomImages::GlyphPng(coreui::TBomImageKind::REVCURBMP));
  ASSERT_EQ(form.Dm().GetMethod(), "A");
  EXPECT_TRUE(form.chxSelMthdCurrent->Checked());
  // One step from A to B has to change the revision, the check box and the glyph together, as all
  // three describe the current row.
  form.Find<ui::TButton>("navMethodNext")->UserClick();
  EXPECT_EQ(form.Dm().GetMethod(), "B");
  EXPECT_FALSE(form.chxSelMthdCurrent->Checked());
  EXPECT_EQ(form.imgMethodNav->Picture().Bytes(),
            coreui::TBomImages::GlyphPng(coreui::TBomImageKind::REVARCHBMP));
}

// Each caption of the Outputs tab stands on the row of the edit it names, just left of it.
TEST_F(BomControlsTest, TheOutputsTabLabelsThePrimaryOutputItsRatiosAndTheSecondaryOutputs) {
  TwoRevisions();
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsOutput);
  const struct {
    const char *label, *caption;
    ui::TControl *edit;
  } cases[] = {{"lblPrimOut", "Primary Output", form.edtPrimOut},
               {"lblOutDescr", "Description", form.edtOutDescr},
               {"lblCostRatio", "Cost Ratio", form.edtCostRatio},
               {"lblSecRatio", "Secondary Ratios", form.edtSecRatio}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    auto *label = form.Find<ui::TLabel>(c.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), c.caption);
    // Left and Top are relative to the parent, so the comparisons below mean something only when
    // both controls share one.
    EXPECT_EQ(label->Parent(), c.edit->Parent());
    EXPECT_LE(label->Left() + label->Width(), c.edit->Left());
    EXPECT_LT(std::abs(label->Top() - c.edit->Top()), 8);
    // Together with the check on Left above, this keeps the gap between 0 and 11 pixels: a label
    // ending at 100 needs its edit to start from 100 to 111.
    EXPECT_GT(label->Left() + label->Width() + 12, c.edit->Left());  // no other edit fits between
  }
  auto *outputs = form.Find<ui::TLabel>("lblSecOutputs");
  ASSERT_NE(outputs, nullptr);
  EXPECT_EQ(outputs->Caption(), "Secondary Outputs");
  EXPECT_EQ(form.Find<ui::TLabel>("lblmemOutPutNotes")->Caption(), " Job Notes");
}

}  // namespace
