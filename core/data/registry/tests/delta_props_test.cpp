/*
 * Checks that a grid's layout is stored as differences from the screen's own defaults, per user,
 * form and grid. A delta object is tied to a grid that the screen has already set up; LoadChanges
 * applies the stored differences, the user changes the grid, and SaveChanges writes what differs
 * once Modified is set. The last test works on the property set beneath this, copying between it
 * and a grid without a login or database.
 */
#include "core/data/registry/delta_props.h"

#include <gtest/gtest.h>

#include "core/data/registry/regi_grid_props.h"
#include "core/data/tests/regi_login_fixture.h"
#include "platform/ui/grids/grid.h"

using namespace core;

namespace {

// A grid as a screen sets it up before its layout is loaded.
struct StockGrid {
  // These widths and this column order are the defaults that the tests measure changes against.
  // The grid's name matters too, as it becomes the GRDITEMS part of the stored path.
  StockGrid() {
    grid.SetName("grdItems");
    grid.CreateColumn("ITEMCODE", "Item")->SetWidth(80);
    grid.CreateColumn("DESCRIPT", "Description")->SetWidth(200);
    grid.CreateColumn("QTY", "On hand")->SetWidth(60);
  }
  // Field names in display order, so a moved column shows up as a different text.
  std::string Order() const {
    std::string o;
    for (int i = 0; i < grid.ColumnCount(); ++i) o += (i ? "," : "") + grid.Columns(i)->FieldName();
    return o;
  }
  ui::TDBGrid grid;
};

class GridDelta : public core_test::RegiLoginTest {};

// Width 250 differs from the default 200, so one value is stored; the untouched columns leave no
// trace.
TEST_F(GridDelta, FirstSaveStoresTheChangedColumnUnderTheFormAndGrid) {
  StockGrid screen;
  TGridDeltaProps delta("frmStock", screen.grid);
  EXPECT_FALSE(delta.LoadChanges());
  screen.grid.ColumnByFieldName("DESCRIPT")->SetWidth(250);
  delta.Modified = true;
  delta.SaveChanges();
  EXPECT_EQ(StoredValues(), "DESCRIPT.WIDTH");

  TRegiKeyOneGrant key;
  ASSERT_TRUE(key.LoadByPathForGrant("\\VYX_FORM\\FRMSTOCK\\GRDITEMS\\DXGRIDCOLLIST\\DESCRIPT", false, "ANN", CompanyID));
  ASSERT_NE(key.FindNum("WIDTH"), nullptr);
  EXPECT_EQ(key.FindNum("WIDTH")->Value(), 250);
  EXPECT_EQ(key.OneGrant()->State(), TRegiGrantState::rgsStored);
}

TEST_F(GridDelta, NextScreenGetsTheDefaultsWithTheStoredDifferences) {
  {
    StockGrid screen;
    TGridDeltaProps delta("frmStock", screen.grid);
    delta.LoadChanges();
    screen.grid.ColumnByFieldName("DESCRIPT")->SetWidth(250);
    // Moving QTY to the front pushes the other two along, giving QTY,ITEMCODE,DESCRIPT.
    screen.grid.ColumnByFieldName("QTY")->SetIndex(0);
    screen.grid.ShowGroupPanel = true;
    // The font is changed in a copy and handed back through SetFont.
    ui::TFont font = screen.grid.Font();
    font.Size = 12;
    screen.grid.SetFont(font);
    delta.Modified = true;
    delta.SaveChanges();
  }
  StockGrid next;
  // ITEMCODE was not changed by the user, so nothing is stored for it and the new default of 90
  // must show through. Storing whole layouts instead of differences would bring back 80 here.
  next.grid.ColumnByFieldName("ITEMCODE")->SetWidth(90);  // this screen's own default changed since
  TGridDeltaProps delta("frmStock", next.grid);
  // The result is false even though differences are applied, so it does not tell whether a stored
  // layout was found.
  EXPECT_FALSE(delta.LoadChanges());
  EXPECT_EQ(next.grid.ColumnByFieldName("DESCRIPT")->Width(), 250);
  EXPECT_EQ(next.grid.ColumnByFieldName("ITEMCODE")->Width(), 90);
  EXPECT_EQ(next.Order(), "QTY,ITEMCODE,DESCRIPT");
  EXPECT_TRUE(next.grid.ShowGroupPanel);
  EXPECT_EQ(next.grid.Font().Size, 12);

  // Another user of the same company sees the screen's defaults.
  User = "BOB";
  StockGrid other;
  TGridDeltaProps otherDelta("frmStock", other.grid);
  otherDelta.LoadChanges();
  EXPECT_EQ(other.grid.ColumnByFieldName("DESCRIPT")->Width(), 200);
  EXPECT_EQ(other.Order(), "ITEMCODE,DESCRIPT,QTY");
}

// The first save is skipped because Modified is not set. The second is marked, but QTY is back at
// 60, so no difference is left and not even an empty grant row may appear.
TEST_F(GridDelta, NothingIsWrittenWithoutAChangeThatLasts) {
  StockGrid screen;
  TGridDeltaProps delta("frmStock", screen.grid);
  delta.LoadChanges();
  screen.grid.ColumnByFieldName("QTY")->SetWidth(99);
  delta.SaveChanges();  // never marked modified
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 0);

  screen.grid.ColumnByFieldName("QTY")->SetWidth(60);  // and back
  delta.Modified = true;
  delta.SaveChanges();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 0);
}

TEST_F(GridDelta, ChangingBackToTheDefaultsRemovesTheStoredDifference) {
  StockGrid screen;
  TGridDeltaProps delta("frmStock", screen.grid);
  delta.LoadChanges();
  screen.grid.ColumnByFieldName("QTY")->SetWidth(99);
  screen.grid.ColumnByFieldName("DESCRIPT")->SetWidth(10);
  delta.Modified = true;
  delta.SaveChanges();
  EXPECT_EQ(StoredValues(), "DESCRIPT.WIDTH,QTY.WIDTH");
  // QTY is at its default again, so its stored value must be deleted while DESCRIPT.WIDTH stays.
  // The save is made without setting Modified afresh.
  screen.grid.ColumnByFieldName("QTY")->SetWidth(60);
  delta.SaveChanges();
  EXPECT_EQ(StoredValues(), "DESCRIPT.WIDTH");
}

TEST_F(GridDelta, RestoringTheDefaultsShowsThemAndForgetsTheStoredLayout) {
  StockGrid screen;
  TGridDeltaProps delta("frmStock", screen.grid);
  delta.LoadChanges();
  screen.grid.ColumnByFieldName("QTY")->SetWidth(99);
  screen.grid.ColumnByFieldName("QTY")->SetIndex(0);
  delta.Modified = true;
  delta.SaveChanges();
  // Makes sure there is a stored layout to forget; otherwise the checks below would pass for
  // nothing.
  ASSERT_GT(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 0);

  // Resets the grid on screen and deletes the user's grants in one step, with no SaveChanges
  // afterwards.
  delta.RestoreDefaults();
  EXPECT_FALSE(delta.Modified);
  EXPECT_EQ(screen.grid.ColumnByFieldName("QTY")->Width(), 60);
  EXPECT_EQ(screen.Order(), "ITEMCODE,DESCRIPT,QTY");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS WHERE USERID = 'ANN'"), 0);

  StockGrid next;
  TGridDeltaProps nextDelta("frmStock", next.grid);
  nextDelta.LoadChanges();
  EXPECT_EQ(next.grid.ColumnByFieldName("QTY")->Width(), 60);
}

TEST(GridSets, ColumnListFollowsTheGrid) {
  StockGrid screen;
  TRegiPropsDxGrid set;
  set.CopyFromGrid(screen.grid);
  ASSERT_TRUE(set.DxGridColList);
  ASSERT_EQ(set.DxGridColList->Count(), 3);
  EXPECT_EQ(set.DxGridColList->Items(1).Name(), "DESCRIPT");
  // Points into set's own column list, so the width changed through it further down is a change to
  // set, not to copy.
  auto* descript = static_cast<TDxGridColRegiProps*>(set.DxGridColList->Items(1).PropertySet());
  EXPECT_EQ(descript->Width, 200);
  EXPECT_EQ(descript->Caption, "Description");
  EXPECT_EQ(descript->ColIndex, 1);
  ASSERT_TRUE(set.Font);
  EXPECT_EQ(set.Font->Name, screen.grid.Font().Name);

  // A column gone from the grid loses its item; an item without a column is ignored when applied.
  StockGrid smaller;
  // Destroying the column object takes it out of the grid.
  delete smaller.grid.ColumnByFieldName("QTY");
  TRegiPropsDxGrid copy;
  // The copy starts with all three items, so the count of 2 shows that copying from the smaller
  // grid removed QTY.
  copy.CopyFrom(&set);
  copy.CopyFromGrid(smaller.grid);
  EXPECT_EQ(copy.DxGridColList->Count(), 2);
  descript->Width = 123;
  set.CopyToGrid(smaller.grid);
  EXPECT_EQ(smaller.grid.ColumnByFieldName("DESCRIPT")->Width(), 123);

  // A grid without columns leaves the list as it is.
  ui::TDBGrid empty;
  copy.CopyFromGrid(empty);
  EXPECT_EQ(copy.DxGridColList->Count(), 2);
}

}  // namespace
