/*
 * Tests a criteria frame through a small parts search. TfraPartCriteria adds check and entry
 * panels, its PanelChanged copies their contents into a TPartListCrit, and that object turns them
 * into WHERE conditions. The search tests work the panels as a person would and compare the text
 * with that of a criteria object filled by hand, so no SQL is spelled out in the expectations. The
 * others cover tool bar clones, the wrapping of panels, a frame inside a drop-down and a frame
 * without text search.
 */
#include <gtest/gtest.h>

#include "core/data/sql/sql_utils.h"
#include "core/ui/criteria/criteria_frame.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

// Parts by category, or by a general text sought in the code and the description.
class TPartListCrit : public core::TCriteriaObj {
 public:
  core::TTextOrList Categ;
  bool SeekCode = false, SeekDescript = false;
  std::string Descript;

  void AddWhere() override {
    auto& b = Builder();
    // A text search replaces the detailed conditions: Categ and Descript are not looked at while
    // it is on.
    if (SimpleTextSearch) {
      std::string any;
      if (SeekCode) any = "P.CODE CONTAINING " + core::SqlStr(SearchText);
      // With both fields sought the result is P.CODE CONTAINING the text OR P.DESCRIPT CONTAINING
      // the text; with one field there is no OR.
      if (SeekDescript) any += (any.empty() ? "" : " OR ") + ("P.DESCRIPT CONTAINING " + core::SqlStr(SearchText));
      // The brackets hold the OR together next to other conditions. An empty text, or no field
      // ticked, adds no condition at all.
      if (!SearchText.empty() && !any.empty()) b.AddWhere("(" + any + ")");
      return;
    }
    if (Categ.HasValue()) b.AddWhere("P.CATEG IN (" + Categ.GetQuotedList() + ")");
    if (!Descript.empty()) b.AddWhere("P.DESCRIPT CONTAINING " + core::SqlStr(Descript));
  }
};

class TfraPartCriteria : public TfraCriteria {
 public:
  using TfraCriteria::TfraCriteria;
  TCritPnl2Chx* MakeBuy = nullptr;
  TCritPnlTriValChx* Active = nullptr;
  TCritPnlTxtEnt* Code = nullptr;
  TCritPnlTxtEnt* Descript = nullptr;
  TCritPnlChxSqlEnt* Categ = nullptr;
  int Changes = 0;

  // The cast to a reference throws if the frame holds another kind of criteria object.
  TPartListCrit& Crit() const { return dynamic_cast<TPartListCrit&>(*GetCriteria()); }
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override { return std::make_unique<TPartListCrit>(); }
  void CreateCheckPanels() override {
    TfraCriteria::CreateCheckPanels();
    MakeBuy = dynamic_cast<TCritPnl2Chx*>(AddCheckPanel(PanelOf<TCritPnl2Chx>()));
    MakeBuy->SetFirstCaption("Make");
    MakeBuy->SetSecondCaption("Purchase");
    Active = dynamic_cast<TCritPnlTriValChx*>(AddCheckPanel(PanelOf<TCritPnlTriValChx>()));
  }
  void CreateEntryPanels() override {
    TfraCriteria::CreateEntryPanels();
    Code = dynamic_cast<TCritPnlTxtEnt*>(AddEntryPanel(PanelOf<TCritPnlTxtEnt>()));
    Code->SetLabel("Code");
    Descript = dynamic_cast<TCritPnlTxtEnt*>(AddEntryPanel(PanelOf<TCritPnlTxtEnt>()));
    Descript->SetLabel("Description");
    Categ = dynamic_cast<TCritPnlChxSqlEnt*>(AddEntryPanel(PanelOf<TCritPnlChxSqlEnt>(
        std::string("SELECT NAME, CODE FROM CATEG ORDER BY NAME"), std::string("SELECT COUNT(*) FROM CATEG"))));
    Categ->SetLabel("Category");
  }
  bool PanelChanged(TCritPnl* panel) override {
    // Changes counts only what the base class accepted.
    if (!TfraCriteria::PanelChanged(panel)) return false;
    ++Changes;
    if (!Code || !Descript || !Categ) return true;  // a head panel set while the panels are made
    TPartListCrit& c = Crit();
    // The search ticks are read again on every change, whichever panel it came from, while the
    // detailed values below are taken only from the panel that changed.
    c.SeekCode = Code->IsSearchChecked();
    c.SeekDescript = Descript->IsSearchChecked();
    if (panel == Descript) c.Descript = Descript->GetText();
    if (panel == Categ) {
      // Emptied first, so that the list holds the present choice and no earlier codes.
      c.Categ.Clear();
      Categ->SaveToTextOrList(c.Categ);
    }
    return true;
  }
};

class CriteriaFrame : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The table has to exist before the frame is made, because the category panel selects from it.
    Company().ExecuteImmediate("CREATE TABLE CATEG (CODE VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(30))");
    for (auto [code, name] : {std::pair{"B", "Bolts"}, {"N", "Nuts"}, {"W", "Washers"}})
      Company().Execute("INSERT INTO CATEG VALUES (?, ?)", {code, name});
    form_ = ui::Create<ui::TForm>(&ui::Application());
    form_->SetBounds(0, 0, 600, 500);
    form_->Show();
    frame_ = ui::Create<TfraPartCriteria>(form_);
    frame_->SetParent(form_);
    frame_->SetBounds(0, 0, 400, 400);
    frame_->ArrangePanels();
  }
  void TearDown() override {
    // The form goes before the base class takes down the database that its panels read from.
    form_->Free();
    DbTest::TearDown();
  }
  ui::TForm* form_ = nullptr;
  TfraPartCriteria* frame_ = nullptr;
};

TEST_F(CriteriaFrame, DetailedSearchBuildsTheWhereOfTheSameChoices) {
  EXPECT_FALSE(frame_->IsTextSearch());
  frame_->Descript->GetEdit()->UserType("nut");
  frame_->Categ->DropDownList();
  // The rows are ordered by name, so 0 is Bolts and 2 is Washers: codes B and W.
  frame_->Categ->DropDown->Frame->chxLstItems->UserToggle(0);
  frame_->Categ->DropDown->Frame->chxLstItems->UserToggle(2);
  frame_->Categ->DropDown->btnOk->Click();

  TPartListCrit expected;
  expected.Categ.List.Add("B");
  expected.Categ.List.Add("W");
  expected.Descript = "nut";
  EXPECT_EQ(frame_->Crit().GetWhereText(), expected.GetWhereText());
  // Two empty texts would also be equal, so this makes sure that the comparison above means
  // something.
  EXPECT_NE(expected.GetWhereText(), "");
}

TEST_F(CriteriaFrame, GeneralSearchTicksTheFirstFieldAndBuildsTheSameWhere) {
  // The first radio button chooses the general search and the second, clicked at the end, the
  // detailed one.
  frame_->ModePanel->Radios[0]->UserClick();
  EXPECT_TRUE(frame_->IsTextSearch());
  EXPECT_TRUE(frame_->Crit().SimpleTextSearch);
  EXPECT_TRUE(frame_->Code->IsSearchChecked());  // none was ticked: the first area field is
  EXPECT_TRUE(frame_->SearchTextPanel->Visible());
  EXPECT_TRUE(frame_->SearchTextPanel->ActiveLook());
  // Code is already ticked by the switch of mode, so this click makes it a search in both fields.
  frame_->Descript->EnableBox->UserClick();
  // The apostrophe shows that the typed text reaches the criteria object unchanged and is quoted
  // there.
  frame_->SearchTextPanel->GetEdit()->UserType("o'n");

  TPartListCrit expected;
  expected.SimpleTextSearch = true;
  expected.SearchText = "o'n";
  expected.SeekCode = expected.SeekDescript = true;
  EXPECT_EQ(frame_->Crit().GetWhereText(), expected.GetWhereText());
  EXPECT_TRUE(frame_->Crit().SameAs(&expected));

  frame_->ModePanel->Radios[1]->UserClick();
  EXPECT_FALSE(frame_->SearchTextPanel->Visible());
  EXPECT_TRUE(frame_->Code->Editor->Visible());
  EXPECT_FALSE(frame_->Crit().SimpleTextSearch);
}

TEST_F(CriteriaFrame, ToolBarClonesCopyStatesBackOnlyWhenTheyDiffer) {
  ui::TPanel* bar = ui::Create<ui::TPanel>(form_);
  bar->SetParent(form_);
  std::vector<TCritPnlChx*> clones;
  // The callback gathers the clones in the order of the panels: MakeBuy first, then Active.
  frame_->PlaceCheckPanelsIn(bar, nullptr, [&](void*, TCritPnlChx* c) { clones.push_back(c); }, nullptr);
  ASSERT_EQ(clones.size(), 2u);  // CopyOnly empty: every panel
  // The clones stand edge to edge: widths of 80 and 90 would make the bar 170 wide and put the
  // second clone at 80.
  EXPECT_EQ(bar->Width(), clones[0]->Width() + clones[1]->Width());
  EXPECT_EQ(clones[1]->Left(), clones[0]->Width());

  frame_->Changes = 0;
  frame_->LoadFromPanel(bar, "");
  EXPECT_EQ(frame_->Changes, 0);  // equal states raise no change
  EXPECT_FALSE(frame_->IsTextSearch());  // an empty text keeps the mode

  // Neither box was checked, so this click gives state 1, Purchase only. Active is unchanged,
  // which is why just one change is counted.
  clones[0]->GetCheckBox(1)->UserClick();
  frame_->LoadFromPanel(bar, "");
  EXPECT_EQ(frame_->Changes, 1);
  EXPECT_EQ(frame_->MakeBuy->GetState(), 1);
  // A text that is not empty also switches the frame to the general search.
  frame_->LoadFromPanel(bar, "brk");
  EXPECT_TRUE(frame_->IsTextSearch());
  EXPECT_EQ(frame_->GetSearchText(), "brk");

  // SetState is silent and raises no change, so the clone follows only when SaveToPanel copies the
  // state.
  frame_->MakeBuy->SetState(2);
  std::string text;
  frame_->SaveToPanel(bar, text);
  EXPECT_EQ(dynamic_cast<TCritPnl2Chx*>(clones[0])->GetState(), 2);
  EXPECT_EQ(text, "brk");
}

TEST_F(CriteriaFrame, CheckPanelsWrapButTheFirstOfARowNeverDoes) {
  // The 5 pixels left beside MakeBuy are too few for Active, which moves to the next row.
  frame_->SetWidth(frame_->MakeBuy->Width() + 5);
  frame_->ArrangePanels();
  EXPECT_EQ(frame_->MakeBuy->Top(), 1);
  EXPECT_EQ(frame_->Active->Left(), 0);
  // Rows overlap by one pixel, so two outlines share a line: a first row at 1 with height 20 puts
  // the next at 1 + 20 - 1 = 20.
  EXPECT_EQ(frame_->Active->Top(), 1 + frame_->MakeBuy->Height() - 1);
  frame_->SetWidth(10);  // narrower than any panel
  frame_->ArrangePanels();
  // A panel that is first in its row stays there even when it does not fit, since a new row would
  // give it no more room.
  EXPECT_EQ(frame_->MakeBuy->Left(), 0);
  EXPECT_EQ(frame_->MakeBuy->Top(), 1);
}

TEST_F(CriteriaFrame, InACriteriaDropDownAPanelsOwnListDoesNotCloseIt) {
  auto* host = ui::Create<TfrmDropDownSize>(form_);
  auto* frame = ui::Create<TfraPartCriteria>(host);
  frame->SetParent(host);
  host->DropDownUnder(*form_, nullptr);
  ASSERT_TRUE(host->Visible());
  frame->Categ->DropDownList();
  ASSERT_TRUE(frame->Categ->DropDown->Visible());
  // The host has to treat the open category list as part of itself and stay visible.
  host->CloseIfInactive();
  EXPECT_TRUE(host->Visible());
  frame->Categ->DropDown->btnCancel->Click();
  // The same call closes the host once the inner list is gone.
  host->CloseIfInactive();
  EXPECT_FALSE(host->Visible());
}

class TfraNoTextSearch : public TfraPartCriteria {
 public:
  using TfraPartCriteria::TfraPartCriteria;
  void InitSearchMode() override {
    TfraCriteria::InitSearchMode();
    EnableTextSearch(false);
  }
};

TEST_F(CriteriaFrame, WithoutTextSearchThereAreNoHeadPanels) {
  auto* frame = ui::Create<TfraNoTextSearch>(form_);
  frame->SetParent(form_);
  EXPECT_EQ(frame->ModePanel, nullptr);
  EXPECT_EQ(frame->SearchTextPanel, nullptr);
  // Only Code, Descript and Categ remain, so Code comes first with no head panel before it.
  ASSERT_EQ(frame->EntryPanels.size(), 3u);
  EXPECT_EQ(frame->EntryPanels[0], frame->Code);
  EXPECT_FALSE(frame->Crit().SimpleTextSearch);
  EXPECT_FALSE(frame->IsTextSearch());
  // Asking for the general search here ticks nothing, whereas the frame with head panels ticked
  // Code by itself.
  frame->ApplySearchMode(true);
  EXPECT_FALSE(frame->Code->EnableBox->Checked());  // no default entry is ever ticked
}

}  // namespace
