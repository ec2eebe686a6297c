/*
 * Tests how a lookup is tied to an edit or a grid column: typing completes the key, the button
 * drops the list, and the chosen key is written back. The fixture gives each test a screen with a
 * button edit and a part lookup on seven parts. The lookup's Sent list tells searches that went to
 * the database from those answered by rows already loaded. Handlers of the screen are set before
 * the binding is made, so the tests can also check that the binding keeps them and what it lets
 * them hear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/lookups/popdrp_intfc.h"
#include "core/ui/tests/part_lookup.h"
#include "platform/ui/grids/db_controls.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using namespace lookup_tests;

namespace {

class LookupBinding : public LookupDbTest {
 protected:
  void SetUp() override {
    LookupDbTest::SetUp();
    edit_ = new ui::TButtonEdit(screen_);
    edit_->SetName("edtPart");
    edit_->SetParent(screen_);
    edit_->SetBounds(20, 30, 120, 21);
    // Counts what the screen itself hears of the edit, to tell keystrokes from values that the
    // binding writes.
    edit_->OnChange = [this](ui::TComponent*) { ++screenChanges_; };
    lookup_ = NewLookup();
  }
  // Order lines 1 (no part) and 2 (CAP-001) in a live query, shown in a grid on the screen.
  ui::TDBGrid* LineGrid(db::TQuery& lines, db::TDataSource& source) {
    Company().ExecuteImmediate("CREATE TABLE ORDLINE (LINENO INTEGER NOT NULL PRIMARY KEY, PARTCODE VARCHAR(20))");
    Company().Execute("INSERT INTO ORDLINE VALUES (1, NULL)");
    Company().Execute("INSERT INTO ORDLINE VALUES (2, 'CAP-001')");
    lines.SQL = "SELECT LINENO, PARTCODE FROM ORDLINE ORDER BY LINENO";
    lines.RequestLive = true;
    source.SetDataSet(&lines);
    auto* grid = new ui::TDBGrid(screen_);
    grid->SetParent(screen_);
    grid->SetBounds(10, 80, 400, 200);
    grid->SetDataSource(&source);
    return grid;
  }
  ui::TButtonEdit* edit_ = nullptr;
  TFrmPartLookup* lookup_ = nullptr;
  int screenChanges_ = 0;
};

TEST_F(LookupBinding, TypingCompletesTheKeyAndACharacterThatMatchesNothingIsUndone) {
  lookup_->BindEdit(edit_);
  // "A" already completes to ABC-100 with the rest selected, so "B" replaces that selection and
  // the text is completed again.
  edit_->UserType("AB");
  EXPECT_EQ(edit_->Text(), "ABC-100");
  EXPECT_EQ(edit_->SelStart(), 2);
  EXPECT_EQ(edit_->SelText(), "C-100");
  EXPECT_EQ(lookup_->Sent.size(), 1u);  // "B" narrowed "A": the loaded rows answered

  // No key begins with ABX, so the text and the selection go back to what they were before the
  // key.
  edit_->UserType("X");
  EXPECT_EQ(edit_->Text(), "ABC-100");
  EXPECT_EQ(edit_->SelText(), "C-100");
  EXPECT_EQ(screenChanges_, 3);  // the three keystrokes; not the binding's own writes

  // The D replaces the selected "C-100", which gives ABD and then its first match.
  edit_->UserType("D");  // back on track: ABD-300
  EXPECT_EQ(edit_->Text(), "ABD-300");
  EXPECT_EQ(edit_->SelText(), "-300");
}

TEST_F(LookupBinding, AcceptingWritesTheKeyBackAndCancellingWritesNothing) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string text;
    uint8_t result;
  } cases[] = {
      {"Enter on the second row",
       [this] {
         lookup_->grdList->UserKey(ui::vk::Down);
         lookup_->grdList->UserKey(ui::vk::Return);
       },
       "ABC-200", prAccepted},
      {"a double click", [this] { lookup_->grdList->UserDblClickCell(3, lookup_->grdList->Columns(0)); }, "BRK-010",
       prAccepted},
      {"Esc", [this] { lookup_->grdList->UserKey(ui::vk::Escape); }, "", prCancelled},
      {"a click outside", [this] { screen_->UserActivate(); }, "", prCancelled},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> results;
    std::string descript;
    // Binding the same edit again replaces the callback of the case before, which referred to
    // variables that no longer exist; a single result per case shows that it is gone.
    lookup_->BindEditWithOnClose(edit_, [&](TFrmPopDrpSQLLookup& lookup, uint8_t result) {
      results.push_back(result);
      lookup.GetFieldText("DESCRIPT", descript);
    });
    edit_->Clear();
    // Reset after Clear, which may raise OnChange itself; from here on a count above 0 would mean
    // that writing the key back was reported to the screen as typing.
    screenChanges_ = 0;
    edit_->UserClickButton(0);
    ASSERT_TRUE(lookup_->InHost()) << c.what;
    c.act();
    EXPECT_EQ(results, std::vector<uint8_t>{c.result}) << c.what;
    EXPECT_EQ(edit_->Text(), c.text) << c.what;
    EXPECT_EQ(screenChanges_, 0) << c.what;
    if (c.result == prAccepted) {
      EXPECT_FALSE(descript.empty()) << c.what;  // the chosen row is readable
    }
    EXPECT_FALSE(lookup_->Host()->Visible()) << c.what;
  }
}

TEST_F(LookupBinding, TheDropDownOpensOnWhatWasTyped) {
  lookup_->BindEdit(edit_);
  // BRK-010 comes up first; the final 2 turns it into BRK-020.
  edit_->UserType("BRK-02");
  ASSERT_EQ(edit_->Text(), "BRK-020");
  edit_->UserClickButton(0);
  ASSERT_TRUE(lookup_->InHost());
  EXPECT_EQ(lookup_->SelectedKey(), "BRK-020");
  // The list opened on the completed key, so Enter without moving must return the same one.
  lookup_->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(edit_->Text(), "BRK-020");
}

TEST_F(LookupBinding, DelayedTypeAheadWaitsHalfASecondAndFallsBackToWhatWasTyped) {
  testing_support::TTestClock clock;
  auto* other = new ui::TEdit(screen_);
  other->SetParent(screen_);
  lookup_->BindEditDelayed(edit_);
  edit_->UserType("BRK");
  // One millisecond short of the half second nothing may have been sent yet.
  clock.Advance(499);
  EXPECT_TRUE(lookup_->Sent.empty());
  clock.Advance(1);
  EXPECT_EQ(edit_->Text(), "BRK-010");
  EXPECT_EQ(edit_->SelText(), "-010");

  edit_->UserReplaceText("AX");
  // Puts the cursor between A and X, so that the next character makes ABX with text behind the
  // cursor.
  edit_->UserKey(ui::vk::Left);
  edit_->UserType("B");  // ABX, the cursor after AB
  // The whole text is tried first; when it finds nothing, the part before the cursor is searched
  // instead.
  clock.Advance(500);
  EXPECT_EQ(edit_->Text(), "ABC-100");  // no key begins ABX; AB found one
  EXPECT_EQ(edit_->SelStart(), 2);

  // Remembered so that a search sent after the focus has gone would show as a higher number.
  const size_t sent = lookup_->Sent.size();
  edit_->UserReplaceText("CAP");
  other->SetFocus();  // the user moved on before the search was due
  // A search that still ran would have completed CAP to CAP-001 behind the user's back.
  clock.Advance(500);
  EXPECT_EQ(lookup_->Sent.size(), sent);
  EXPECT_EQ(edit_->Text(), "CAP");
}

TEST_F(LookupBinding, ArrowKeysStepThroughTheMatchesAcrossPages) {
  // Two rows to a page: ABC-100 and ABC-200 on the first, ABD-300 at the top of the second, so the
  // third Down has to fetch a page.
  lookup_->PageSize = 2;
  lookup_->BindEdit(edit_);
  std::vector<std::string> seen;
  auto press = [&](int key) {
    edit_->UserKey(key);
    seen.push_back(edit_->Text());
  };
  press(ui::vk::Down);  // an empty edit: the first key
  press(ui::vk::Down);
  press(ui::vk::Down);  // past the page's last row: the next page
  press(ui::vk::Up);    // before the page's first row: the previous page's last
  press(ui::vk::Up);
  press(ui::vk::Up);  // nothing before the first page
  EXPECT_EQ(seen, (std::vector<std::string>{"ABC-100", "ABC-200", "ABD-300", "ABC-200", "ABC-100", "ABC-100"}));
  // Stepping writes each key into the edit, but the screen does not hear of it as a change.
  EXPECT_EQ(screenChanges_, 0);
}

TEST_F(LookupBinding, AGridColumnCompletesInTheCellAndTakesTheChosenKey) {
  db::TQuery lines;
  db::TDataSource source;
  ui::TDBGrid* grid = LineGrid(lines, source);
  grid->CreateColumn("LINENO");
  ui::TGridColumn* part = grid->CreateColumn("PARTCODE");
  part->Buttons.push_back({});
  // Opened before the column is bound, because binding needs the column's field and refuses a
  // column without one.
  lines.Open();
  int screenHeard = 0;  // the screen's own handler of the column, kept by the binding
  // Set before the binding, which has to call it along with its own handling.
  part->OnEditorChange = [&](ui::TGridColumn&, ui::TCustomEdit&) { ++screenHeard; };
  lookup_->BindGridColumn(part);
  std::vector<std::string> written;
  lookup_->SetAfterWriteCallback(
      [&](TFrmPopDrpSQLLookup&, ui::TGridColumn&, db::TField& field) { written.push_back(field.AsString()); });

  grid->SetFocusedColumn(part);
  grid->UserTypeInCell("AB");
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->Text(), "ABC-100");
  EXPECT_EQ(grid->InplaceEditor()->SelText(), "C-100");
  EXPECT_EQ(lines.FieldByName("PARTCODE").AsString(), "ABC-100");
  // ABX matches nothing, so the cell goes back to ABC-100 and the field is not written again.
  grid->UserTypeInCell("X");
  EXPECT_EQ(grid->InplaceEditor()->Text(), "ABC-100");
  EXPECT_EQ(grid->InplaceEditor()->SelText(), "C-100");

  grid->UserClickCell(1, part);  // the next line: its search starts afresh
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  grid->UserClickCellButton(0);
  ASSERT_TRUE(lookup_->InHost());
  EXPECT_EQ(lookup_->Criteria().Mode, TLookupCriteria::smContains);
  // The cell holds CAP-001, but nothing was typed into it, so all seven parts are listed from the
  // first one.
  EXPECT_EQ(lookup_->RowCount(), 7);
  lookup_->grdList->UserKey(ui::vk::Down);
  lookup_->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(lines.FieldByName("PARTCODE").AsString(), "ABC-200");
  EXPECT_EQ(grid->InplaceEditor()->Text(), "ABC-200");  // the editor follows its field
  EXPECT_EQ(written, (std::vector<std::string>{"ABC-100", "ABC-100", "ABC-200"}));  // A, AB, the choice
  EXPECT_EQ(screenHeard, 3);  // each write into the field; not the X that was taken back
  lines.Post();

  // A second query reads the table itself, so the values must have reached the database and not
  // just the grid's data set.
  db::TQuery check;
  check.SQL = "SELECT PARTCODE FROM ORDLINE ORDER BY LINENO";
  check.Open();
  EXPECT_EQ(check.Fields(0).AsString(), "ABC-100");
  check.Next();
  EXPECT_EQ(check.Fields(0).AsString(), "ABC-200");
}

TEST_F(LookupBinding, AColumnWithoutAFieldCannotBeBound) {
  auto* grid = new ui::TDBGrid(screen_);
  ui::TGridColumn* unbound = grid->CreateColumn();
  // Caught by hand, because the wording of the message is checked as well as its type.
  try {
    lookup_->BindGridColumn(unbound);
    ADD_FAILURE() << "bound a column without a field";
  } catch (const EPopDropSQLLookupException& e) {
    EXPECT_STREQ(e.what(), "Error registering Grid Button Column: Column does not have a TField.");
  }
}

TEST_F(LookupBinding, TheListStaysWhileTheDropDownHasTheFocusAndClosesAfterIt) {
  int screenDeactivations = 0;
  screen_->OnDeactivate = [&](ui::TComponent*) { ++screenDeactivations; };
  lookup_->BindEdit(edit_);
  // Hooked after the screen's own OnDeactivate is set, which goes on being called.
  lookup_->HookOwnerFormDeactivate(screen_);
  auto* other = ui::Create<ui::TForm>(screen_);

  lookup_->SearchContains("");
  other->Show();  // the screen loses the focus: its lookups let their rows go
  EXPECT_EQ(lookup_->RowCount(), 0);
  EXPECT_EQ(screenDeactivations, 1);

  screen_->UserActivate();
  edit_->UserClickButton(0);  // the drop-down takes the focus from the screen
  // The focus went to the lookup's own window, so letting go of the rows is put off; otherwise the
  // user would face an empty list.
  EXPECT_TRUE(lookup_->DeactivationPending());
  EXPECT_EQ(lookup_->RowCount(), 7);
  other->UserActivate();  // a click elsewhere closes the drop-down; the screen is still not active
  EXPECT_FALSE(lookup_->Host()->Visible());
  EXPECT_FALSE(lookup_->DeactivationPending());
  EXPECT_EQ(lookup_->RowCount(), 0);
  // One opening and closing of the drop-down takes the count from 1 to 3, so a screen's handler
  // must bear being called more than once for it.
  EXPECT_EQ(screenDeactivations, 3);
}

TEST_F(LookupBinding, SetEditValueWritesADataAwareEditsField) {
  db::TMemData rows;
  rows.FieldDefs.Add("PARTCODE", db::TFieldType::ftString, 20);
  db::TDataSource source(&rows);
  auto* dbEdit = new ui::TDBEdit(screen_);
  dbEdit->SetDataSource(&source);
  dbEdit->SetDataField("PARTCODE");
  SetEditValue(*dbEdit, "ABC-100");  // closed: nothing to write into
  EXPECT_EQ(dbEdit->Text(), "");
  rows.CreateDataSet();
  // The data set is open but not being edited after Post, so the write below has to start the edit
  // itself.
  rows.Append();
  rows.Post();
  SetEditValue(*dbEdit, "ABC-100");
  // The edit is left open: posting the row stays with the caller.
  EXPECT_TRUE(rows.IsEditing());
  EXPECT_EQ(rows.FieldByName("PARTCODE").AsString(), "ABC-100");
  EXPECT_EQ(dbEdit->Text(), "ABC-100");

  ui::TEdit plain;
  plain.SetText("ABCDEF");
  // With the cursor at the start and nothing selected, the whole text counts as typed.
  plain.SetSelStart(0);
  EXPECT_EQ(GetTypedText(plain), "ABCDEF");
  // A selection from 2 to the end looks like a completion, so the part before it, AB, is what the
  // user typed.
  plain.SetSelStart(2);
  plain.SetSelLength(4);
  EXPECT_EQ(GetTypedText(plain), "AB");
}

}  // namespace

namespace {

TEST_F(LookupBinding, AColumnBoundWithCallbacksHearsTheSearchesAndTheClose) {
  db::TQuery lines;
  db::TDataSource source;
  ui::TDBGrid* grid = LineGrid(lines, source);
  ui::TGridColumn* part = grid->CreateColumn("PARTCODE");
  part->Buttons.push_back({});
  lines.Open();
  std::vector<std::string> heard;
  // Both callbacks write into one list, which also shows their order: searches while typing, the
  // close at the very end.
  lookup_->BindTreeListColumn(
      part, [&](TFrmPopDrpSQLLookup& l, bool found) { heard.push_back(std::string("search ") + (found ? "found" : "none")); },
      [&](TFrmPopDrpSQLLookup&, uint8_t result) { heard.push_back("closed " + std::to_string(result)); });
  grid->SetFocusedColumn(part);
  grid->UserTypeInCell("AB");
  EXPECT_EQ(lines.FieldByName("PARTCODE").AsString(), "ABC-100");
  grid->UserClickCellButton(0);
  ASSERT_TRUE(lookup_->InHost());
  lookup_->grdList->UserKey(ui::vk::Down);
  lookup_->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(lines.FieldByName("PARTCODE").AsString(), "ABC-200");
  // The first and last entries are compared, not the number of searches in between; an empty list
  // would have neither.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "search found");
  EXPECT_EQ(heard.back(), "closed " + std::to_string(prAccepted));
}

TEST_F(LookupBinding, TheDropButtonOpensWithAllThatWasTypedWhenTheLoadedRowsAnswered) {
  lookup_->BindEdit(edit_);
  // The statement went out for "A" alone, so the text of the last sent search lags behind what is
  // typed.
  edit_->UserType("AB");
  ASSERT_EQ(lookup_->Sent.size(), 1u);  // "AB" was answered from the rows of "A"
  edit_->UserClickButton(0);
  ASSERT_TRUE(lookup_->InHost());
  // Taking the text from the statement that was sent would show "A" here and list parts that the
  // user had already ruled out.
  EXPECT_EQ(lookup_->edtSearch->Text(), "AB");
}

}  // namespace
