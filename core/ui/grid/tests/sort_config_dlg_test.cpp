/*
 * Checks the sort configuration window, which turns a sort text such as "A ASC,B DESC" into a
 * signed rank for each field and back again. Fields have to be added before a text that names them
 * is set. Some tests work on the text and the row values alone, others click the grid's sort cells
 * and buttons and inspect what is painted. Windows made through ShowGridSortConfig also take a
 * callback, and the tests count its calls to see which actions report a change.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/modules/vyx_error.h"
#include "core/ui/grid/sort_config_dlg.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/application.h"

using namespace coreui;

namespace {

// Offers three fields whose captions equal their names. Rows stay in the order the fields were
// added, whatever the sort, so a position in Sorts always means the same field.
class SortConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = ui::Create<TfrmGridSortConfig>(nullptr);
    for (const char* name : {"A", "B", "C"}) form_->AddField(name, name);
  }
  void TearDown() override { form_->Free(); }
  // Zero means unsorted; otherwise the size is the rank and the sign the direction, so -2 is
  // second and descending.
  std::vector<int> Sorts() const {
    std::vector<int> s;
    for (int i = 0; i < form_->RowCount(); ++i) s.push_back(form_->Row(i).Sort);
    return s;
  }
  TfrmGridSortConfig* form_ = nullptr;
};

// In the second case spaces at the ends are dropped, lower case is accepted and a missing
// direction means ascending. C comes first and descending, giving -1, and A second, giving 2, so
// the rows read 2, 0, -1.
TEST_F(SortConfigTest, SortTextsRoundTrip) {
  const struct {
    const char* in;
    const char* out;
    std::vector<int> sorts;
  } cases[] = {
      {"A ASC,B DESC", "A ASC,B DESC", {1, -2, 0}},
      {" c desc,a ", "C DESC,A ASC", {2, 0, -1}},
      {"B", "B ASC", {0, 1, 0}},
  };
  for (const auto& c : cases) {
    form_->SetSortText(c.in);
    EXPECT_EQ(Sorts(), c.sorts) << c.in;
    EXPECT_EQ(form_->GetSortText(), c.out) << c.in;
  }
  // The default is only a fallback for the returned text: after clearing, the rows really are all
  // 0 and yet GetSortText gives "A ASC".
  form_->DefaultSortText = "A ASC";
  form_->UserClearSort();
  EXPECT_EQ(Sorts(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(form_->GetSortText(), "A ASC");
}

// Items are split at the comma alone, so the space after it in the first case makes the second
// item invalid. The messages tell a bad direction from an unknown field.
TEST_F(SortConfigTest, BadItemsAreRefused) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"A ASC, B DESC", "Invalid sort direction"},
      {"A UP", "Invalid sort direction"},
      {"D ASC", "Invalid field given in sort"},
  };
  for (const auto& c : cases) {
    try {
      form_->SetSortText(c.text);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
  // A space separates field and direction in the sort text, so a field name may not contain one; a
  // blank name is refused too.
  EXPECT_THROW(form_->AddField("MY FIELD", "x"), core::EVyxError);
  EXPECT_THROW(form_->AddField("  ", "x"), core::EVyxError);
}

TEST(SortConfig, WithoutDirectionsOnlyNames) {
  auto* form = TfrmGridSortConfig::ShowGridSortConfig(false, false, "", nullptr);
  EXPECT_EQ(form->Caption(), "Sort Options");
  form->AddField("A", "A");
  form->AddField("B", "B");
  // Without directions the order of the names alone carries the ranks, and a direction word is an
  // error.
  form->SetSortText("B,A");
  EXPECT_EQ(form->GetSortText(), "B,A");
  EXPECT_THROW(form->SetSortText("A ASC"), core::EVyxError);
  form->Free();
}

TEST(SortConfig, ClickingSortCyclesClosesGapsAndReportsLive) {
  int changes = 0;
  auto* form = TfrmGridSortConfig::ShowGridSortConfig(true, true, "Job Sort",
                                                      [&](TfrmGridSortConfig&) { ++changes; });
  EXPECT_EQ(form->Caption(), "Job Sort");
  for (const char* name : {"A", "B", "C"}) form->AddField(name, name);
  auto sorts = [&] {
    std::vector<int> s;
    for (int i = 0; i < form->RowCount(); ++i) s.push_back(form->Row(i).Sort);
    return s;
  };
  // Gives the ranks 1, -2 and 3. Setting the text does not count as a change, as the total of
  // three for three clicks shows.
  form->SetSortText("A,B DESC,C");
  form->UserClickSort(0);  // ascending -> descending
  EXPECT_EQ(sorts(), (std::vector<int>{-1, -2, 3}));
  form->UserClickSort(0);  // descending -> off: ranks 2 and 3 become 1 and 2
  EXPECT_EQ(sorts(), (std::vector<int>{0, -1, 2}));
  // A field switched on again goes to the end: two are ranked already, so A gets 3 and not its old
  // first place.
  form->UserClickSort(0);
  EXPECT_EQ(sorts(), (std::vector<int>{3, -1, 2}));
  EXPECT_EQ(form->GetSortText(), "B DESC,C ASC,A ASC");
  EXPECT_EQ(changes, 3);
  form->Free();
}

}  // namespace

namespace {

TEST_F(SortConfigTest, GridShowsRanksAndClicksOnSortCellsChangeThem) {
  int changes = 0;
  auto* live = TfrmGridSortConfig::ShowGridSortConfig(true, true, "", [&](TfrmGridSortConfig&) { ++changes; });
  EXPECT_EQ(live->Caption(), "Sort Options");
  for (const char* name : {"A", "B", "C"}) live->AddField(name, std::string("Field ") + name);
  live->DefaultSortText = "C DESC";
  EXPECT_EQ(live->grdSort->CellText(1, live->colCaption), "Field B");
  // Row 1 is clicked before row 0, so B gets rank 1 and A rank 2; click order decides, not row
  // order.
  live->grdSort->UserClickCell(1, live->colSort);
  live->grdSort->UserClickCell(0, live->colSort);
  live->grdSort->UserClickCell(0, live->colCaption);  // not a sort cell
  EXPECT_EQ(live->GetSortText(), "B ASC,A ASC");
  EXPECT_EQ(changes, 2);
  // A sorted cell shows its rank and an arrow of its direction 15 pixels from its left edge.
  auto painted = [&](int row) {
    ui::TCellDrawInfo info = live->grdSort->DrawCell(row, live->colSort);
    std::string shown;
    // A cell without a paint routine, as for an unsorted field, is judged by its plain text.
    if (!info.Paint) return info.Text;
    ui::TCanvas canvas;
    info.Paint(canvas, {0, 0, 60, 18});
    for (const ui::TCanvasCommand& c : canvas.Commands()) {
      if (c.Op == ui::TCanvasOp::TextRect) shown += c.Text;
      if (c.Op == ui::TCanvasOp::Polygon && c.Points.size() == 3) {
        // Takes the smallest X of the three points, so the check holds whichever corner comes
        // first.
        int left = c.Points[0].X;
        for (const ui::TPoint& p : c.Points) left = std::min(left, p.X);
        EXPECT_GE(left, 15);
        shown += c.Points[0].Y < c.Points[1].Y ? " up" : " down";
      }
    }
    return shown;
  };
  ui::TCellDrawInfo drawn = live->grdSort->DrawCell(0, live->colSort);
  EXPECT_EQ(drawn.Text, "2");
  EXPECT_EQ(painted(0), "2 up");
  EXPECT_EQ(drawn.Color, ui::clWindow);
  // Row 2 is unsorted at this point, since the default text does not mark any row until the reset
  // button applies it.
  EXPECT_EQ(live->grdSort->DrawCell(2, live->colSort).Color, ui::clWhite);
  live->btnResetToDefault->UserClick();
  EXPECT_EQ(live->GetSortText(), "C DESC");
  EXPECT_EQ(painted(2), "1 down");
  live->btnClearSort->UserClick();
  EXPECT_EQ(painted(2), "");
  // Two sort cell clicks plus the two buttons; the click on the caption adds nothing.
  EXPECT_EQ(changes, 4);
  // This window is closed instead of freed, and the message loop then runs whatever the close left
  // in the queue.
  live->Close();
  ui::Application().ProcessMessages();
}

}  // namespace
