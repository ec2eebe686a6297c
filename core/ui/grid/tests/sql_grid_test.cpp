/*
 * Checks the SQL grid form against a real database, using a select that generates its own 25 rows
 * so that no table has to be filled. Small form classes supply the criteria and buttons, and each
 * test places them on a host form and panel. RefreshData builds the select from the criteria,
 * loads the rows and sends one scroll notification, which callers and detail grids react to. The
 * tests also cover unique form names, button layout, recovery after a failed select and the
 * drop-down form.
 */
#include <gtest/gtest.h>

#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/sql_grid.h"
#include "core/ui/screens/text_extent.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// Builds a ten-row derived table with the digits 0 to 9 in column N. RDB$DATABASE always has one
// row, so each SELECT adds exactly one.
std::string Digits() {
  std::string sql = "(SELECT 0 N FROM RDB$DATABASE";
  for (int d = 1; d <= 9; ++d) sql += " UNION ALL SELECT " + std::to_string(d) + " FROM RDB$DATABASE";
  return sql + ")";
}

// Rows 1..25: CODE "C00001", NAME, QTY.
std::string RowsTable() {
  // Crosses two digit tables, A for tens and B for units, and keeps the first 25 of the 100
  // combinations. A.N = 2 and B.N = 4 give 2 * 10 + 4 + 1 = 25, padded to C00025.
  return "(SELECT 'C' || LPAD(A.N * 10 + B.N + 1, 5, '0') AS CODE, 'Row ' || (A.N * 10 + B.N + 1) AS NAME, "
         "A.N * 10 + B.N + 1 AS QTY FROM " + Digits() + " A CROSS JOIN " + Digits() +
         " B WHERE A.N * 10 + B.N + 1 <= 25)";
}

// Rows 1..25 of the generated list, ordered by key.
class TRowsCriteria : public TSqlGridCriteria {
 public:
  // Extra condition for the next refresh; while it is empty no WHERE is added and all 25 rows come
  // back.
  std::string Where;
  void AddColumns() override {
    Builder().AddColumn("CODE");
    Builder().AddColumn("NAME");
    Builder().AddColumn("QTY");
  }
  void AddFrom() override { Builder().AddFrom(RowsTable(), "R"); }
  void AddWhere() override {
    if (!Where.empty()) Builder().AddWhere(Where);
  }
  void AddOrderBy() override { Builder().AddOrderBy("CODE"); }
  void DefineColumns() override {
    TSqlGridCriteria::DefineColumns();
    AddColumn("CODE", "Code");
    AddColumn("NAME", "Name");
    AddColumn("QTY", "Qty");
    SetKeyField("CODE");
  }
};

// Stands in for an ordinary grid form and counts the notifications it gets as the detail of
// another grid.
class TJobNoFrm : public TFrmSqlGrid {
 public:
  using TFrmSqlGrid::TFrmSqlGrid;
  std::unique_ptr<TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TRowsCriteria>(); }
  // The cast is valid because CreateCriteria above makes a TRowsCriteria and nothing else.
  TRowsCriteria& Rows() { return static_cast<TRowsCriteria&>(Criteria()); }
  int Scrolled = 0, MasterScrolls = 0;
  void MasterScrolled(TFrmSqlGrid*) override { ++MasterScrolls; }
};

// Adds buttons on both sides, so the layout and the bottom panel have something to show.
class TPickFrm : public TJobNoFrm {
 public:
  using TJobNoFrm::TJobNoFrm;
  void DefineButtons() override {
    TJobNoFrm::DefineButtons();
    const int ok = AddButtonDef();
    // AddButtonDef returns an index, and the definition is fetched through the list each time, so
    // no reference is held while the list grows.
    ButtonDefs()[static_cast<size_t>(ok)].Caption = "&OK";
    ButtonDefs()[static_cast<size_t>(ok)].OnClick = [this](ui::TComponent*) { btnOKClick(); };
    AddCloseButton(1);
    const int left = AddButtonDef();
    ButtonDefs()[static_cast<size_t>(left)].Caption = "Find";
    // Area 0 puts the button on the left panel; the OK button keeps the default and lands on the
    // right.
    ButtonDefs()[static_cast<size_t>(left)].Area = 0;
  }
};

// A second class, needed for the naming test and as a detail type distinct from the master's.
class TXFrm : public TJobNoFrm {
 public:
  using TJobNoFrm::TJobNoFrm;
};

// The host owns the panel and the forms made on it, so freeing the host cleans up after each test.
class SqlGridTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    host_ = ui::Create<ui::TForm>(nullptr);
    host_->SetName("FrmHost");
    host_->SetBounds(0, 0, 600, 450);
    panel_ = new ui::TPanel(host_);
    panel_->SetParent(host_);
    panel_->SetAlign(ui::TAlign::alClient);
  }
  void TearDown() override {
    // The grids must be gone before the base class takes the database down.
    host_->Free();
    DbTest::TearDown();
  }
  ui::TForm* host_ = nullptr;
  ui::TPanel* panel_ = nullptr;
};

// The name is the class name without its leading T. A clash adds a number to the name tried last,
// so the third form becomes FrmJobNo_1_2 and not FrmJobNo_2.
TEST_F(SqlGridTest, FormsOfOneClassGetUniqueNames) {
  auto* first = ui::Create<TJobNoFrm>(host_);
  auto* second = ui::Create<TJobNoFrm>(host_);
  auto* third = ui::Create<TJobNoFrm>(host_);
  auto* shortName = ui::Create<TXFrm>(host_);
  EXPECT_EQ(first->Name(), "FrmJobNo");
  EXPECT_EQ(second->Name(), "FrmJobNo_1");
  EXPECT_EQ(third->Name(), "FrmJobNo_1_2");
  EXPECT_EQ(shortName->Name(), "XFrm");
}

TEST_F(SqlGridTest, ButtonsAreLaidOutPerPanelAndNoneHidesTheBottomPanel) {
  auto* plain = ui::Create<TJobNoFrm>(host_);
  EXPECT_FALSE(plain->pnlBottom->Visible());
  auto* pick = ui::Create<TPickFrm>(host_);
  EXPECT_TRUE(pick->pnlBottom->Visible());
  const TBtnDefList& defs = pick->ButtonDefs();
  ASSERT_EQ(defs.size(), 3u);
  // Right panel: OK then Close, each 5 after the previous; the panel ends 5 after the last.
  EXPECT_EQ(defs[0].Control->Left(), 5);
  EXPECT_EQ(defs[0].Control->Width(), TextWidthPx(pick->Font(), "&OK") + 5);
  EXPECT_EQ(defs[1].Control->Left(), defs[0].Control->Left() + defs[0].Control->Width() + 5);
  EXPECT_EQ(pick->pnlRight->Width(), defs[1].Control->Left() + defs[1].Control->Width() + 5);
  // A caption without an ampersand is measured with one more character, where "&OK" already has
  // its ampersand counted in the width.
  EXPECT_EQ(defs[2].Control->Width(), TextWidthPx(pick->Font(), "Find1") + 5);  // no accelerator
  // One button with a gap of 5 on each side.
  EXPECT_EQ(pick->pnlLeft->Width(), defs[2].Control->Width() + 10);
  EXPECT_EQ(pick->pnlCenter->Width(), 0);
  EXPECT_EQ(static_cast<ui::TButton*>(defs[1].Control)->ModalResult(), ui::mrCancel);
}

TEST_F(SqlGridTest, RefreshLoadsTheRowsAndReadsFieldsOfTheCurrentRow) {
  auto* form = TFrmSqlGrid::CreateInControl<TJobNoFrm>(panel_);
  EXPECT_EQ(form->Parent(), panel_);
  EXPECT_EQ(TFrmSqlGrid::GetOnTabSheet<TJobNoFrm>(panel_), form);
  // Before the first refresh there is no row to read, so fields give empty text and zero instead
  // of an error.
  EXPECT_EQ(form->GetFieldText("CODE"), "");
  EXPECT_EQ(form->GetFieldFloat("QTY"), 0);
  int afterScroll = 0;
  form->OnAfterScroll = [&](ui::TComponent*, db::TDataSet&) { ++afterScroll; };
  form->RefreshData();
  EXPECT_EQ(afterScroll, 1);  // once per refresh, not once per row fetched
  EXPECT_EQ(form->GetFieldText("CODE"), "C00001");
  EXPECT_EQ(form->Grid1->ColumnCount(), 3);
  EXPECT_EQ(form->Grid1->Columns(1)->DisplayCaption(), "Name");
  EXPECT_THROW(form->FieldByName("NOPE"), base::Exception);
  EXPECT_TRUE(form->LocateRow("CODE", {base::Variant("C00007")}, 0));
  EXPECT_EQ(afterScroll, 2);
  EXPECT_EQ(form->GetFieldFloat("QTY"), 7);
  // A failed search neither moves the row nor notifies, so C00007 stays current.
  EXPECT_FALSE(form->LocateRow("CODE", {base::Variant("C99999")}, 0));
  EXPECT_EQ(afterScroll, 2);
  EXPECT_EQ(form->GetFieldText("CODE"), "C00007");
  form->Rows().Where = "1 = 0";
  form->RefreshData();
  EXPECT_FALSE(form->HasRecords());
  EXPECT_EQ(form->GetFieldText("CODE"), "");
  form->CloseData();
  // Two notifications were counted before; the refresh without rows and CloseData add the other
  // two.
  EXPECT_EQ(afterScroll, 4);
}

TEST_F(SqlGridTest, ABadSelectStillResumesScrollNotifications) {
  auto* form = TFrmSqlGrid::CreateInControl<TJobNoFrm>(panel_);
  int afterScroll = 0;
  form->OnAfterScroll = [&](ui::TComponent*, db::TDataSet&) { ++afterScroll; };
  form->Rows().Where = "NO_SUCH_COLUMN = 1";
  EXPECT_THROW(form->RefreshData(), base::Exception);
  // The error must not leave the form in its updating state, or later scrolls would stay silent.
  EXPECT_FALSE(form->IsUpdating());
  EXPECT_EQ(afterScroll, 1);
}

TEST_F(SqlGridTest, TheDetailFollowsTheMasterOncePerRefreshAndTakesTheOutputWhenFocused) {
  auto* master = TFrmSqlGrid::CreateInControl<TJobNoFrm>(panel_);
  auto* detail = master->ShowDetailGrid<TXFrm>("Lines");
  ASSERT_NE(master->DetailPanel(), nullptr);
  EXPECT_TRUE(master->DetailPanel()->Visible());
  EXPECT_EQ(detail->Parent(), master->DetailPanel());
  master->RefreshData();
  // Loading 25 rows reaches the detail as a single notification.
  EXPECT_EQ(detail->MasterScrolls, 1);
  EXPECT_EQ(master->ShowDetailGrid<TXFrm>("Lines"), detail);  // same class: kept
  host_->Show();
  // Neither grid focused and a detail present: nothing goes out (an output window would fail the script).
  testing_support::TModalScript modal;
  host_->SetActiveControl(nullptr);
  master->OutputGrid();
  EXPECT_TRUE(modal.Shown().empty());
  // Detaching hides the detail panel but keeps it, so it can still be asked for its visibility.
  master->AttachDetail(nullptr, "");
  EXPECT_FALSE(master->DetailPanel()->Visible());
}

TEST_F(SqlGridTest, ADroppedGridIsSizedToItsRowsAndReleasedWhenCancelled) {
  auto* form = ui::Create<TPickFrm>(host_);
  form->SetTitle("Pick a Row");
  host_->Show();
  int closed = 0;
  form->OnDropDownClose = [&](ui::TComponent*) { ++closed; };
  // Dropping the form down also loads its data: no RefreshData is called here, and yet the first
  // row can be read below.
  form->DropDownUnder(*panel_, false);
  auto* dropHost = form->DropDownHost();
  ASSERT_NE(dropHost, nullptr);
  EXPECT_EQ(dropHost->Name(), form->Name() + "Drp");
  EXPECT_TRUE(form->pnlTitle->Visible());
  EXPECT_TRUE(form->pnlBottom->Visible());
  const ui::TDBGrid& g = *form->Grid1;
  // Room for the 25 rows plus two more, then the header, title, buttons and, if shown, the footer.
  const int expected = 27 * g.RowHeight + g.HeaderHeight + 2 + form->pnlTitle->Height() + form->pnlBottom->Height() +
                       (g.ShowFooter ? g.FooterHeight + 2 : 0);
  EXPECT_EQ(dropHost->Constraints.MaxHeight, expected + 1);
  EXPECT_EQ(form->GetFieldText("CODE"), "C00001");
  // The form is not used after this call; only the counter in the test is read.
  form->CancelClick();
  EXPECT_EQ(closed, 1);
}

}  // namespace
