/*
 * Drives the grid settings form through its click methods and reads the effect from the grid's own
 * columns. The fixture connects a grid to three in-memory fields of different types, a string, a
 * number and a date, because the type decides whether a column may have a summary. The tests give
 * the form its grid with SetGrid before clicking, and row indexes 0, 1 and 2 then stand for CODE,
 * QTY and DUE.
 */
#include <gtest/gtest.h>

#include "core/ui/grid_settings_dlg.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"

using namespace coreui;
using ui::TSortOrder;

namespace {

class GridSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    rows_.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
    rows_.FieldDefs.Add("DUE", db::TFieldType::ftDate);
    rows_.CreateDataSet();
    source_.SetDataSet(&rows_);
    grid_ = ui::Create<ui::TDBGrid>(nullptr);
    grid_->SetDataSource(&source_);
    grid_->ClearColumns();
    grid_->CreateDefaultColumns();
    grid_->KeyFieldName = "CODE";
    form_ = ui::Create<TFrmGridSettings>(nullptr);
  }
  void TearDown() override {
    // Neither object has an owner, so both are freed here. The form goes first, while the grid it
    // was given still exists.
    form_->Free();
    grid_->Free();
  }
  ui::TGridColumn* Col(const char* field) { return grid_->ColumnByFieldName(field); }
  db::TMemData rows_;
  db::TDataSource source_;
  ui::TDBGrid* grid_ = nullptr;
  TFrmGridSettings* form_ = nullptr;
};

TEST_F(GridSettingsTest, ExcludedFieldsAreNotOffered) {
  const std::vector<std::string> excluded = {"QTY"};
  // The form is given the address of the list, so the vector has to outlive the form's use of it.
  // Both filters are in place before SetGrid; QTY then falls to the list and DUE to the callback,
  // which leaves CODE.
  form_->ExcludedFields = &excluded;
  form_->OnFilterColumn = [](TFrmGridSettings&, ui::TGridColumn& column, bool& offered) {
    if (column.FieldName() == "DUE") offered = false;
  };
  form_->SetGrid(grid_);
  ASSERT_EQ(form_->OfferedCount(), 1);
  EXPECT_EQ(form_->Offered(0).Column, Col("CODE"));
}

TEST_F(GridSettingsTest, SortAndVisibilityClicks) {
  form_->SetGrid(grid_);
  form_->UserClickSort(0);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soAscending);
  form_->UserClickSort(0);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soDescending);
  form_->UserClickSort(0);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soNone);
  form_->UserClickSort(0);
  // The plain click before this one made the column ascending. With Ctrl held the sort goes at
  // once, without passing through descending.
  form_->UserClickSort(0, ui::ssCtrl);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soNone);

  // Hiding drops the sort; a hidden ungrouped column ignores sort clicks.
  form_->UserClickSort(1);
  form_->UserClickVisible(1);
  EXPECT_FALSE(Col("QTY")->Visible());
  EXPECT_EQ(Col("QTY")->SortOrder(), TSortOrder::soNone);
  form_->UserClickSort(1);
  EXPECT_EQ(Col("QTY")->SortOrder(), TSortOrder::soNone);

  // A grouped column keeps its visibility and toggles its direction.
  Col("DUE")->SetGroupIndex(0);
  // The column is hidden as well as grouped, so the sort clicks below show that grouping outweighs
  // the rule that hidden columns ignore them.
  Col("DUE")->SetVisible(false);
  form_->UserClickVisible(2);
  EXPECT_FALSE(Col("DUE")->Visible());
  form_->UserClickSort(2);
  EXPECT_EQ(Col("DUE")->SortOrder(), TSortOrder::soAscending);
  form_->UserClickSort(2);
  EXPECT_EQ(Col("DUE")->SortOrder(), TSortOrder::soDescending);

  form_->UserEditCaption(0, "Item");
  EXPECT_EQ(Col("CODE")->Caption(), "Item");
}

TEST_F(GridSettingsTest, SwitchingGroupPanelRemovesGrouping) {
  form_->SetGrid(grid_);
  form_->ShowSettings();
  Col("CODE")->SetGroupIndex(0);
  form_->CheckGroupPanel();  // unchanged panel keeps the grouping
  EXPECT_EQ(grid_->GroupedColumns().size(), 1u);
  // The panel is switched directly on the grid, between two calls of CheckGroupPanel. The second
  // call has to notice the difference and remove the grouping.
  grid_->ShowGroupPanel = true;
  form_->CheckGroupPanel();
  EXPECT_TRUE(grid_->GroupedColumns().empty());
}

TEST_F(GridSettingsTest, SummariesOnlyForKeyedNumberAndDateColumns) {
  form_->SetGrid(grid_);
  EXPECT_FALSE(form_->CanHaveSummary(*Col("CODE")));
  EXPECT_TRUE(form_->CanHaveSummary(*Col("QTY")));
  EXPECT_TRUE(form_->CanHaveSummary(*Col("DUE")));
  form_->SetColumnSummary(*Col("QTY"), ui::TSummaryKind::skSum);
  form_->SetColumnSummary(*Col("DUE"), ui::TSummaryKind::skMax);
  EXPECT_TRUE(grid_->ShowFooter);
  form_->SetColumnSummary(*Col("QTY"), ui::TSummaryKind::skNone);
  // DUE still has its maximum, so the footer stays; it goes when the last summary is removed.
  EXPECT_TRUE(grid_->ShowFooter);
  form_->SetColumnSummary(*Col("DUE"), ui::TSummaryKind::skNone);
  EXPECT_FALSE(grid_->ShowFooter);

  // QTY qualified a moment ago, so the missing key field is the sole reason for the refusal.
  grid_->KeyFieldName.clear();
  EXPECT_FALSE(form_->CanHaveSummary(*Col("QTY")));
}

}  // namespace
