/*
 * Drives the criteria entry panels the way a user would, by clicking boxes, typing and picking
 * from lists, then reads back text, state and the number of change events. The first fixture gives
 * a bare form, the second adds a small database table behind the list panels, and the last test
 * borrows the fixture of the lookup tests. Many tests count OnChanged calls, because a panel must
 * report an accepted change and stay silent on a refused or quiet one. Each fixture here builds
 * its form afresh per test, so no panel state carries over.
 */
#include <gtest/gtest.h>

#include "core/ui/criteria/criteria_entry_panels.h"
#include "core/ui/criteria/criteria_panels.h"
#include "core/ui/tests/part_lookup.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

class CriteriaPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = ui::Create<ui::TForm>(&ui::Application());
    form_->SetBounds(0, 0, 500, 300);
    form_->Show();
  }
  void TearDown() override { form_->Free(); }
  // The form is both owner and parent of the panel, so the panel sits on a form that is already
  // shown when the test acts on it.
  template <class T>
  T* NewPanel() {
    auto* panel = ui::Create<T>(form_);
    panel->SetParent(form_);
    return panel;
  }
  ui::TForm* form_ = nullptr;
};

TEST_F(CriteriaPanels, ATriValuePanelNeverLeavesBothBoxesUnchecked) {
  auto* panel = NewPanel<TCritPnlTriValChx>();
  // The value codes the pair of boxes: 0 is the first alone, 1 the second alone and 2 both.
  EXPECT_EQ(panel->GetTriValue(), 0);  // starts with the first
  panel->GetCheckBox(0)->UserClick();  // unchecking the only checked box checks the other
  EXPECT_TRUE(panel->GetCheckBox(1)->Checked());
  EXPECT_EQ(panel->GetTriValue(), 1);
  // Checking the first box again leaves the second one checked, so the value goes from 1 to 2, not
  // back to 0.
  panel->GetCheckBox(0)->UserClick();
  EXPECT_EQ(panel->GetTriValue(), 2);
}

TEST_F(CriteriaPanels, TwoBoxTextReadsCaptionsBySubstring) {
  // The state is 0 for the first caption alone, 1 for the second, 2 for both and 3 for neither.
  // Each caption is searched for in the text, so empty or foreign text gives 3, and "Non-Stock"
  // gives 2 because it also contains "Stock".
  struct Case {
    const char* first;
    const char* second;
    const char* text;
    int state;
  } cases[] = {
      {"Make", "Purchase", "Make / Purchase", 2}, {"Make", "Purchase", "Purchase", 1},
      {"Make", "Purchase", "Make", 0},            {"Make", "Purchase", "", 3},
      {"Make", "Purchase", "Other", 3},           {"Stock", "Non-Stock", "Non-Stock", 2},  // holds the first too
  };
  auto* panel = NewPanel<TCritPnl2Chx>();
  for (const auto& c : cases) {
    panel->SetFirstCaption(c.first);
    panel->SetSecondCaption(c.second);
    panel->SetText(c.text);
    EXPECT_EQ(panel->GetState(), c.state) << c.text;
  }
  // The captions are still those of the last case, so state 2 writes "Stock" and "Non-Stock"
  // joined by " / ".
  panel->SetState(2);
  EXPECT_EQ(panel->GetText(), "Stock / Non-Stock");
}

TEST_F(CriteriaPanels, ARefusedClickPutsTheBoxesBackAndTellsNoOne) {
  auto* panel = NewPanel<TCritPnl2Chx>();
  // Both events feed one counter, so a single accepted click has to bring it to 2.
  int notified = 0;
  panel->OnFrameNotify = [&](ui::TComponent*) { ++notified; };
  panel->OnChanged = [&](ui::TComponent*) { ++notified; };
  bool allow = true;
  panel->OnValidate = [&](TCritPnl*, bool& ok) { ok = allow; };
  panel->GetCheckBox(0)->UserClick();
  EXPECT_EQ(notified, 2);
  allow = false;
  // The refused click must undo itself completely: the second box is unchecked again, the first
  // keeps its check and the counter stays at 2.
  panel->GetCheckBox(1)->UserClick();
  EXPECT_FALSE(panel->GetCheckBox(1)->Checked());
  EXPECT_TRUE(panel->GetCheckBox(0)->Checked());
  EXPECT_EQ(notified, 2);
}

TEST_F(CriteriaPanels, ARefusedEditIsRestoredToTheLastAcceptedText) {
  auto* panel = NewPanel<TCritPnlTxtEnt>();
  // The validator reads the panel's own text, so the new text is already in place when it runs.
  // That is why a refusal has to put the earlier text back.
  panel->OnValidate = [](TCritPnl* p, bool& ok) { ok = p->GetText().find('%') == std::string::npos; };
  panel->GetEdit()->UserType("ab");
  EXPECT_EQ(panel->GetText(), "ab");
  panel->GetEdit()->UserType("%");
  EXPECT_EQ(panel->GetText(), "ab");
  EXPECT_EQ(panel->SavedText(), "ab");
}

TEST_F(CriteriaPanels, AChangeFromInsideItsOwnHandlerIsNotHandledAgain) {
  auto* panel = NewPanel<TCritPnl2Chx>();
  int changes = 0;
  // Starts as true so that the final false can only come from the nested Change call inside the
  // handler.
  bool inner = true;
  panel->OnChanged = [&](ui::TComponent*) {
    ++changes;
    // Calling Change from its own handler would recurse without end if the panel did not turn the
    // nested call away.
    inner = panel->Change();
  };
  panel->GetCheckBox(0)->UserClick();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(inner);
}

TEST_F(CriteriaPanels, AToolBarCloneKeepsIdChecksAndLayout) {
  auto* panel = NewPanel<TCritPnl2Chx>();
  panel->SetFirstCaption("Make");
  panel->SetSecondCaption("Purchase");
  panel->Id = 7;
  panel->SetState(1);
  // The width is two boxes with 2 pixels before, between and after them.
  EXPECT_EQ(panel->Width(), 2 + panel->GetCheckBox(0)->Width() + 2 + panel->GetCheckBox(1)->Width() + 2);
  EXPECT_EQ(panel->GetCheckBox(0)->Width(), panel->TextWidth("Make") + CheckGlyphWidth2);
  auto* clone = dynamic_cast<TCritPnl2Chx*>(panel->CloneInto(form_, form_));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Id, 7);
  EXPECT_EQ(clone->GetState(), 1);
  EXPECT_EQ(clone->GetSecondCaption(), "Purchase");
}

TEST_F(CriteriaPanels, TheOutlineIsGreyInsideTheRightAndBottomEdgesAndLeavesThePen) {
  auto* panel = NewPanel<TCritPnl2Chx>();
  ui::TCanvas canvas;
  // A colour other than the outline's grey, so the last check can tell whether Paint put the pen
  // back.
  canvas.Pen.Color = ui::clBlack;
  panel->Paint(canvas);
  ASSERT_EQ(canvas.Commands().size(), 1u);
  const auto& outline = canvas.Commands()[0];
  EXPECT_EQ(outline.Pen.Color, 0x808080u);
  // The last pixel inside is one less than the size: a width of 100 ends at x = 99. The outline
  // takes five points because it returns to its start.
  const int r = panel->Width() - 1, b = panel->Height() - 1;
  EXPECT_EQ(outline.Points, (std::vector<ui::TPoint>{{0, 0}, {r, 0}, {r, b}, {0, b}, {0, 0}}));
  EXPECT_EQ(canvas.Pen.Color, ui::clBlack);
  canvas.Clear();
  panel->DrawFrame = false;
  panel->Paint(canvas);
  EXPECT_TRUE(canvas.Commands().empty());
}

TEST_F(CriteriaPanels, RadioPanelFallsBackToTheFirstChoice) {
  auto* panel = NewPanel<TCritPnlRdoEnt>();
  panel->AddChoice("Open", "O");
  panel->AddChoice("Closed", "C");
  // Text is matched against the value of a choice, while the editor shows its caption, so "C"
  // reads as "Closed".
  panel->SetText("C");
  EXPECT_EQ(panel->GetEditorText(), "Closed");
  panel->SetText("X");
  EXPECT_EQ(panel->GetText(), "O");
}

TEST_F(CriteriaPanels, InCheckBoxModeOnlyTheSearchBoxShows) {
  auto* panel = NewPanel<TCritPnlTxtEnt>();
  panel->SetLabel("Code");
  panel->LabelMode = false;
  panel->UpdateLayout();
  EXPECT_EQ(panel->Height(), panel->RowHeight() + 6);
  EXPECT_FALSE(panel->Editor->Visible());
  EXPECT_EQ(panel->EnableBox->Caption(), "Search Code");
  EXPECT_FALSE(panel->IsSearchChecked());
  panel->EnableBox->UserClick();
  EXPECT_TRUE(panel->IsSearchChecked());
}

// ---- check lists filled by a query ---------------------------------------------------------------

class SqlCheckList : public testing_support::DbTest {
 protected:
  void SetUp() override {
    // The database fixture is set up before the form and taken down after it, so the form is gone
    // by the time the database closes.
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE CATEG (CODE VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(30))");
    Company().Execute("INSERT INTO CATEG VALUES (?, ?)", {"B", "Bolts"});
    Company().Execute("INSERT INTO CATEG VALUES (?, ?)", {"N", "Nuts"});
    Company().Execute("INSERT INTO CATEG VALUES (?, ?)", {"W", "Washers"});
    form_ = ui::Create<ui::TForm>(&ui::Application());
    form_->SetBounds(0, 0, 500, 300);
    form_->Show();
  }
  void TearDown() override {
    form_->Free();
    DbTest::TearDown();
  }
  // The count query is separate from the list query, so a test can claim any number of rows
  // without inserting them.
  TCritPnlChxSqlEnt* NewPanel(const std::string& countSql = "SELECT COUNT(*) FROM CATEG") {
    auto* panel =
        ui::Create<TCritPnlChxSqlEnt>(form_, "SELECT NAME, CODE FROM CATEG ORDER BY NAME", countSql);
    panel->SetParent(form_);
    return panel;
  }
  ui::TForm* form_ = nullptr;
};

TEST_F(SqlCheckList, AnEmptyOrTooLongListBecomesFreeText) {
  struct Case {
    // Counts from 1 to 500 give a list; 0, 501 and the negative count fall outside and give free
    // text.
    int count;
    bool freeText;
  } cases[] = {{0, true}, {1, false}, {500, false}, {501, true}, {-1, true}};
  for (const auto& c : cases) {
    // RDB$DATABASE is Firebird's system table with a single row, so the query returns exactly the
    // number written into it.
    auto* panel = NewPanel("SELECT " + std::to_string(c.count) + " FROM RDB$DATABASE");
    EXPECT_EQ(panel->FreeText, c.freeText) << c.count;
    EXPECT_EQ(panel->ButtonEdit()->ReadOnly(), !c.freeText) << c.count;
    panel->Free();
  }
}

TEST_F(SqlCheckList, FreeTextGoesToTheCriterionAsText) {
  auto* panel = NewPanel("SELECT 0 FROM RDB$DATABASE");
  int changes = 0;
  panel->OnChanged = [&](ui::TComponent*) { ++changes; };
  panel->GetEdit()->UserType("ab");
  // Two typed characters raise two changes, one for each.
  EXPECT_EQ(changes, 2);
  core::TTextOrList value;
  panel->SaveToTextOrList(value);
  EXPECT_FALSE(value.GetIsList());
  EXPECT_EQ(value.Text, "ab");
}

TEST_F(SqlCheckList, PickedValuesGoToTheCriterionAndUnchangedPicksRaiseNoChange) {
  auto* panel = NewPanel();
  EXPECT_FALSE(panel->FreeText);
  int changes = 0;
  panel->OnChanged = [&](ui::TComponent*) { ++changes; };
  panel->ClearClick();  // nothing chosen: no change
  EXPECT_EQ(changes, 0);

  panel->DropDownList();
  ASSERT_TRUE(panel->DropDown->Visible());
  auto* box = panel->DropDown->Frame->chxLstItems;
  ASSERT_EQ(box->Items().Count(), 3);
  box->UserToggle(0);  // Bolts
  box->UserToggle(2);  // Washers
  panel->DropDown->btnOk->Click();
  // Two toggles and one OK make one change: marks count when the list is accepted, not while they
  // are being set.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(panel->GetEditorText(), "Bolts, Washers");
  core::TTextOrList value;
  panel->SaveToTextOrList(value);
  // The editor shows names, but the criterion stores the codes from the query's second column.
  EXPECT_EQ(value.GetQuotedList(), "'B', 'W'");

  panel->DropDownList();  // accepted again without touching the marks
  panel->DropDown->btnOk->Click();
  EXPECT_EQ(changes, 1);

  panel->ClearClick();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(panel->GetEditorText(), "");
}

TEST_F(SqlCheckList, AQuietLoadRunsNoChangeAndShowsTheStoredPicks) {
  auto* panel = NewPanel();
  int changes = 0;
  panel->OnChanged = [&](ui::TComponent*) { ++changes; };
  core::TTextOrList stored;
  stored.List.Add("N");
  stored.List.Add("X");  // no longer in the table
  panel->LabelMode = false;
  panel->LoadFromTextOrListQuiet(stored, true, false);
  EXPECT_EQ(changes, 0);
  // The code without a row leaves no trace in the shown text; only "N" finds its name.
  EXPECT_EQ(panel->GetEditorText(), "Nuts");
  EXPECT_TRUE(panel->IsSearchChecked());
  EXPECT_FALSE(panel->SuppressChange);
}

}  // namespace

namespace {

TEST_F(SqlCheckList, ADropDownListLoadsOnceAndShowsNoSelectionForAnUnknownValue) {
  auto* panel = ui::Create<TCritPnlDrpSqlEnt>(form_, std::string("SELECT NAME, CODE FROM CATEG ORDER BY NAME"));
  panel->SetParent(form_);
  panel->ReloadOnDropDown = false;
  EXPECT_FALSE(panel->Loaded);  // nothing is read before it is needed
  int changes = 0;
  panel->OnChanged = [&](ui::TComponent*) { ++changes; };
  panel->SetText("N");
  EXPECT_TRUE(panel->Loaded);
  EXPECT_EQ(panel->GetEditorText(), "Nuts");
  // Rows are counted from 0 in name order, so 2 is Washers, with no blank row in front.
  panel->PickEdit()->UserSelect(2);
  EXPECT_EQ(panel->GetText(), "W");
  EXPECT_EQ(changes, 1);
  panel->SetText("X");
  EXPECT_EQ(panel->GetEditorText(), "");
  panel->PickEdit()->UserSelect(0);
  panel->ClearClick();
  EXPECT_EQ(panel->GetText(), "");
  // The count fits one change for each of the two user picks and one for the clear, with none for
  // the SetText calls.
  EXPECT_EQ(changes, 3);
}

}  // namespace

namespace {

class TCritPnlPart : public TCritPnlPopDrpEnt {
 public:
  using TCritPnlPopDrpEnt::TCritPnlPopDrpEnt;
  // The panel gets its lookup through this factory method, so overriding it is enough to tie the
  // panel to parts.
  TFrmPopDrpSQLLookup* CreateLookup() override { return ui::Create<lookup_tests::TFrmPartLookup>(this); }
};

using LookupPanel = lookup_tests::LookupDbTest;

TEST_F(LookupPanel, TypingAKnownCodeIsAnAcceptedChange) {
  auto* panel = ui::Create<TCritPnlPart>(screen_);
  panel->SetParent(screen_);
  panel->SetBounds(0, 0, 300, panel->Height());
  panel->UpdateLayout();
  ASSERT_NE(panel->Lookup, nullptr);
  EXPECT_EQ(panel->ButtonEdit()->Buttons(0).Kind, ui::TEditButtonKind::bkDown);
  int changes = 0;
  panel->OnChanged = [&](ui::TComponent*) { ++changes; };
  panel->GetEdit()->UserType("ABD-300");
  EXPECT_EQ(panel->GetText(), "ABD-300");
  // Only a lower bound, since typing seven characters may raise more than one change.
  EXPECT_GE(changes, 1);
  EXPECT_EQ(panel->SavedText(), "ABD-300");
  panel->Free();
}

}  // namespace
