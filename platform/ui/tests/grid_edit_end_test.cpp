// When a grid takes the edit of a row: as a person ends it (Enter, Tab, another cell, a tick, leaving the grid for
// another control or a button), not only when the cursor moves to another row. A screen that works out a line when it
// is posted (its totals, its enabled buttons) sees the edit of its only line.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace ui {
namespace {

class GridEditEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    data.FieldDefs.Add("DONE", db::TFieldType::ftString, 1);
    data.FieldDefs.Add("AMOUNT", db::TFieldType::ftFloat);
    data.CreateDataSet();
    source.SetDataSet(&data);
    grid = new TDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetDataSource(&source);
    grid->ColumnByFieldName("DONE")->Kind = TColumnKind::ckCheck;
    grid->ColumnByFieldName("AMOUNT")->FooterKind = TSummaryKind::skSum;
    other = new TEdit(form.get());
    other->SetParent(form.get());
    button = new TButton(form.get());
    button->SetParent(form.get());
    button->OnClick = [this](TComponent*) { clickedWhileEditing.push_back(data.IsEditing()); };
    data.BeforePost = [this](db::TDataSet& d) {
      if (!counting) return;
      if (refuse) throw std::runtime_error("refused");
      posted.push_back(d.FieldByName("CODE").AsString() + d.FieldByName("DONE").AsString());
    };
    Fill();
    form->Show();
    grid->SetFocus();
    previousException_ = Application().OnException;
    Application().OnException = [this](TComponent*, const std::exception& e) { errors.emplace_back(e.what()); };
  }
  void TearDown() override { Application().OnException = previousException_; }
  // The two stored rows A and B, unticked, the cursor on A.
  void Fill() {
    counting = false;
    if (data.IsEditing()) data.Cancel();
    data.EmptyTable();
    for (const char* code : {"A", "B"}) {
      data.Append();
      data.FieldByName("CODE").SetAsString(code);
      data.FieldByName("DONE").SetAsString("F");
      data.FieldByName("AMOUNT").SetAsFloat(code == std::string("A") ? 1 : 2);
      data.Post();
    }
    data.First();
    posted.clear();
    clickedWhileEditing.clear();
    counting = true;
  }
  void TypeIntoCode(const std::string& text) {
    grid->SetFocusedColumn(grid->ColumnByFieldName("CODE"));
    grid->UserTypeInCell(text);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
  }

 public:  // the cases' end steps reach them through the fixture
  db::TMemData data;
  db::TDataSource source;
  TOwned<TForm> form{Create<TForm>(nullptr)};
  TDBGrid* grid = nullptr;
  TEdit* other = nullptr;
  TButton* button = nullptr;
  std::vector<std::string> posted, errors;
  std::vector<bool> clickedWhileEditing;
  bool refuse = false, counting = false;

 private:
  std::function<void(TComponent*, const std::exception&)> previousException_;
};

TEST_F(GridEditEndTest, AnEditOfASavedRowIsPostedWhenThePersonEndsIt) {
  struct Case {
    const char* how;
    std::function<void(GridEditEndTest&)> end;
    std::vector<std::string> posted;  // what BeforePost saw
    bool editing;                     // the row still in edit afterwards
  } cases[] = {
      {"Enter in the cell's editor",
       [](GridEditEndTest& t) { t.grid->InplaceEditor()->UserKey(vk::Return); },
       {"ZF"},
       false},
      {"a click into another control", [](GridEditEndTest& t) { t.other->UserClick(); }, {"ZF"}, false},
      {"a button pressed", [](GridEditEndTest& t) { t.button->UserClick(); }, {"ZF"}, false},
      {"a tick in the same row",
       [](GridEditEndTest& t) {
         t.grid->SetFocusedColumn(t.grid->ColumnByFieldName("DONE"));
         t.grid->UserToggleCheck();
       },
       {"ZT"},
       false},
      {"Tab to the next column",
       [](GridEditEndTest& t) {
         t.grid->TabMovesColumns = true;
         t.grid->InplaceEditor()->UserKey(vk::Tab);
       },
       {"ZF"},
       false},
      {"a click on another cell of the row",
       [](GridEditEndTest& t) { t.grid->UserClickCell(t.grid->FocusedRow(), t.grid->ColumnByFieldName("AMOUNT")); },
       {"ZF"},
       false},
      {"the program closing the editor", [](GridEditEndTest& t) { t.grid->HideEditor(); }, {}, true},
      {"Escape", [](GridEditEndTest& t) { t.grid->InplaceEditor()->UserKey(vk::Escape); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Fill();
    grid->TabMovesColumns = false;
    grid->SetFocus();
    TypeIntoCode("Z");
    c.end(*this);
    EXPECT_EQ(posted, c.posted);
    EXPECT_EQ(data.IsEditing(), c.editing);
    // A button's click runs on the row as posted.
    for (bool editing : clickedWhileEditing) EXPECT_FALSE(editing);
    EXPECT_EQ(clickedWhileEditing.size(), std::string(c.how) == "a button pressed" ? 1u : 0u);
  }
  EXPECT_TRUE(errors.empty());
}

// A tick alone is an edit of its row too, and a tick of the row being inserted waits for the rest of the row.
TEST_F(GridEditEndTest, ATickIsPostedAtOnceExceptInARowBeingInserted) {
  grid->SetFocusedColumn(grid->ColumnByFieldName("DONE"));
  grid->UserToggleCheck();
  EXPECT_EQ(posted, std::vector<std::string>{"AT"});
  EXPECT_FALSE(data.IsEditing());

  posted.clear();
  data.Append();
  grid->UserToggleCheck();
  EXPECT_EQ(data.State(), db::TDataSetState::dsInsert);
  EXPECT_TRUE(posted.empty());
  TypeIntoCode("N");
  grid->InplaceEditor()->UserKey(vk::Return);
  EXPECT_EQ(data.State(), db::TDataSetState::dsInsert) << "Enter takes the cell of a new row, not the row";
  other->UserClick();
  EXPECT_EQ(data.State(), db::TDataSetState::dsInsert) << "leaving the grid leaves the new row to its screen";
  EXPECT_EQ(data.FieldByName("CODE").AsString(), "N") << "with the cell's edit taken";
  EXPECT_TRUE(posted.empty());
  data.Post();
  EXPECT_EQ(posted, std::vector<std::string>{"NT"});
  EXPECT_EQ(data.RecordCount(), 3);

  // A new row nothing was typed into stays as it is when the focus goes elsewhere.
  posted.clear();
  grid->SetFocus();
  data.Append();
  other->UserClick();
  EXPECT_EQ(data.State(), db::TDataSetState::dsInsert);
  EXPECT_TRUE(posted.empty());
  data.Cancel();
}

// A row the dataset refuses to post keeps the focus in the grid, with the edit, and the button is not pressed.
TEST_F(GridEditEndTest, ARefusedPostKeepsTheFocusAndTheEdit) {
  refuse = true;
  TypeIntoCode("Z");
  button->UserClick();
  EXPECT_EQ(errors, std::vector<std::string>{"refused"});
  EXPECT_TRUE(clickedWhileEditing.empty());
  EXPECT_TRUE(data.IsEditing());
  EXPECT_EQ(data.FieldByName("CODE").AsString(), "Z");
  EXPECT_NE(form->ActiveControl(), button);
  refuse = false;
  button->UserClick();
  EXPECT_EQ(posted, std::vector<std::string>{"ZF"});
  EXPECT_EQ(clickedWhileEditing, std::vector<bool>{false});
}

// The screen hears that a cell's edit ended, after the text went into the field, and a column it focuses then
// is where the cursor stays (an account typed, then its amount), over the column a Tab was going to.
TEST_F(GridEditEndTest, TheEndOfACellsEditIsHeardAndTheHandlersColumnWins) {
  std::vector<std::string> heard;
  TGridColumn* amount = grid->ColumnByFieldName("AMOUNT");
  grid->OnEditorClosed = [&](TDBGrid& g, TGridColumn& column) {
    heard.push_back(column.FieldName() + "=" + data.FieldByName("CODE").AsString());
    if (&column == g.ColumnByFieldName("CODE")) g.SetFocusedColumn(amount);
  };
  grid->TabMovesColumns = true;
  struct Case {
    int key;
    std::vector<std::string> heard;
    TGridColumn* focused;
  } cases[] = {
      {vk::Return, {"CODE=Z"}, amount},
      {vk::Tab, {"CODE=Z"}, amount},
      {vk::Escape, {}, grid->ColumnByFieldName("CODE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Fill();
    heard.clear();
    TypeIntoCode("Z");
    grid->InplaceEditor()->UserKey(c.key);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(grid->FocusedColumn(), c.focused);
  }
}

// The row being inserted shows among the rows, and the footer counts it while it is typed, before its post.
TEST_F(GridEditEndTest, TheFooterCountsTheRowBeingInserted) {
  TGridColumn* amount = grid->ColumnByFieldName("AMOUNT");
  EXPECT_EQ(grid->FooterValue(amount).AsFloat(), 3);
  data.Append();
  grid->SetFocusedColumn(amount);
  grid->UserTypeInCell("10");
  grid->InplaceEditor()->UserKey(vk::Return);
  ASSERT_EQ(data.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(grid->FooterValue(amount).AsFloat(), 13);
  data.Cancel();
  EXPECT_EQ(grid->FooterValue(amount).AsFloat(), 3);
}

// A column that words its code through its own drawing shows the row being inserted the same way.
TEST_F(GridEditEndTest, TheRowBeingInsertedShowsACodeAsItsColumnWordsIt) {
  TGridColumn* done = grid->ColumnByFieldName("DONE");
  done->Kind = TColumnKind::ckText;
  done->OnCustomDrawCell = [](TDBGrid&, TCellDrawInfo& info) {
    if (info.ValueOf("DONE").AsString() == "9") info.Text = "Supplier";
  };
  data.Append();
  data.FieldByName("DONE").SetAsString("9");
  EXPECT_EQ(grid->InsertRowText(done), "Supplier");
  data.FieldByName("DONE").SetAsString("1");
  EXPECT_EQ(grid->InsertRowText(done), "1");
  data.Cancel();
}

}  // namespace
}  // namespace ui
