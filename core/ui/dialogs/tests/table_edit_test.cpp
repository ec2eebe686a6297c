// The generic table editor over a small code table whose own handlers refuse duplicates and deletions of
// codes in use, the way the code-table data modules guard theirs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/tbl_edt_dm.h"
#include "core/ui/dialogs/list_edit.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/dialogs/table_edit.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// A code table as a data module holds it: a warning box and a silent abort refuse the post or delete.
class TCategoryModule {
 public:
  // The handlers work as a set. Scrolling to a row remembers its stored code, a new row clears the
  // memory, and the post compares the typed code with it to decide whether to look for duplicates.
  TCategoryModule() {
    tblCateg.TableName = "TSTCATEG";
    tblCateg.IndexFieldNames = "CATEGORY";
    tblCateg.AfterScroll = [this](db::TDataSet& ds) { oldKey_ = ds.FieldByName("CATEGORY").AsString(); };
    tblCateg.OnNewRecord = [this](db::TDataSet&) { oldKey_.clear(); };
    tblCateg.BeforePost = [this](db::TDataSet& ds) {
      std::string key = base::Trim(ds.FieldByName("CATEGORY").AsString());
      // An unchanged code must skip the search, because the row would find itself in the table. A
      // change of case only, such as PAINT to paint, counts as unchanged.
      if (base::SameText(key, oldKey_)) return;
      if (Count("select count(*) as ICOUNT from TSTCATEG where upper(CATEGORY) = :ID", base::UpperCase(key)) > 0)
        Refuse("Sorry - Duplicates are not allowed");
    };
    tblCateg.BeforeDelete = [this](db::TDataSet& ds) {
      // Both sides are upper-cased, so the item stored with 'wood' protects the category WOOD.
      if (Count("select count(*) as ICOUNT from TSTITEM where upper(CATEGORY) = :ID",
                base::UpperCase(base::Trim(ds.FieldByName("CATEGORY").AsString()))) > 0)
        Refuse("Sorry - There are existing items using this category");
    };
  }

  db::TTable tblCateg;

 private:
  static int Count(const std::string& sql, const std::string& id) {
    db::TQuery query;
    query.SQL = sql;
    query.ParamByName("ID").SetAsString(id);
    query.Open();
    return query.FieldByName("ICOUNT").AsInteger();
  }
  // Does not return: the abort leaves the event handler by an exception, which stops the post or
  // delete that called it without a second message.
  [[noreturn]] static void Refuse(const std::string& text) {
    ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
    base::Abort();
  }
  std::string oldKey_;
};

class TableEditTest : public testing_support::DbTest {
 protected:
  // The item refers to its category in lower case on purpose, so the delete check has to ignore
  // case. PAINT is used by no item and can be deleted.
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE TSTCATEG (CATEGORY VARCHAR(30) NOT NULL PRIMARY KEY, DESCRIPT VARCHAR(100))");
    Company().ExecuteImmediate(
        "CREATE TABLE TSTITEM (ITEMCODE VARCHAR(30) NOT NULL PRIMARY KEY, CATEGORY VARCHAR(30))");
    Company().Execute("INSERT INTO TSTCATEG VALUES ('PAINT', 'Paints')");
    Company().Execute("INSERT INTO TSTCATEG VALUES ('WOOD', 'Timber')");
    Company().Execute("INSERT INTO TSTITEM VALUES ('OAK-1', 'wood')");
    module_ = std::make_unique<TCategoryModule>();
  }
  void TearDown() override {
    // Counts down because freeing a form shortens the list being walked. The editors must be gone
    // before the module, as their grids show its table.
    for (int i = ui::Application().FormCount() - 1; i >= 0; --i)
      if (auto* f = dynamic_cast<TfrmTableEdit*>(ui::Application().Forms(i))) f->Free();
    ui::Application().ProcessMessages();
    module_.reset();
    DbTest::TearDown();
  }

  db::TTable& Table() { return module_->tblCateg; }
  // The editor variable is passed by reference: the call fills it, a later call finds the open
  // window through it, and it becomes null when the window is freed.
  TfrmTableEdit* Open() { return ShowTableEditor(editor_, "Item Categories", Table()); }
  // Counts with a query of its own, so a row that is typed but not yet posted does not show.
  int StoredRows() {
    db::TQuery query;
    query.SQL = "select count(*) as N from TSTCATEG";
    query.Open();
    return query.FieldByName("N").AsInteger();
  }
  // Goes through the grid as a user would, so pick lists and the grid's own checks apply, which
  // setting the field directly would bypass.
  static void TypeIntoColumn(TfrmTableEdit& form, const std::string& field, const std::string& text) {
    form.DBGrid1->SetFocusedColumn(form.DBGrid1->ColumnByFieldName(field));
    form.DBGrid1->UserEditCell(text);
  }

  std::unique_ptr<TCategoryModule> module_;
  TfrmTableEdit* editor_ = nullptr;
};

TEST_F(TableEditTest, AMenuEntryOpensOneWindowAndBringsItForwardAgain) {
  Table().Open();
  // The table is already open with two rows, so a count of three shows that the editor read it
  // again.
  Company().Execute("INSERT INTO TSTCATEG VALUES ('GLUE', 'Adhesives')");  // after the module opened the table

  TfrmTableEdit* first = Open();
  ASSERT_EQ(editor_, first);
  EXPECT_EQ(first->Caption(), "Item Categories");
  EXPECT_EQ(Table().RecordCount(), 3) << "the editor reopens the table";
  EXPECT_EQ(first->DBGrid1->DataSet(), &Table());

  // A second editor takes the front, so that bringing the first one forward is a visible change.
  // It has its own variable and must not disturb the first.
  TfrmTableEdit* other = nullptr;
  db::TTable secondTable;
  secondTable.TableName = "TSTITEM";
  ShowTableEditor(other, "Items", secondTable);
  ASSERT_EQ(ui::Application().ActiveForm(), other);
  const int forms = ui::Application().FormCount();

  EXPECT_EQ(Open(), first);
  EXPECT_EQ(ui::Application().FormCount(), forms);
  EXPECT_EQ(ui::Application().ActiveForm(), first);

  first->UserClose();
  // The window is freed once the messages are handled, not within the close itself, so the
  // variable is checked only after this call.
  ui::Application().ProcessMessages();
  EXPECT_EQ(editor_, nullptr) << "closing frees the window and clears the entry's variable";
  EXPECT_EQ(ui::Application().FormCount(), forms - 1);
  TfrmTableEdit* again = Open();
  EXPECT_EQ(editor_, again);
  EXPECT_EQ(ui::Application().FormCount(), forms);
  // Freeing a window directly clears its variable too, without a close first.
  other->Free();
  EXPECT_EQ(other, nullptr);
}

// The first column holds the code. A new row without one is dropped silently however it is left,
// even when other columns have been filled.
TEST_F(TableEditTest, ANewRowWithAnEmptyFirstColumnVanishes) {
  struct Case {
    const char* leaving;
    void (*leave)(TfrmTableEdit&);
    db::TDataSetState after;  // a second new row is a fresh insert
    bool closes;
  };
  const std::vector<Case> cases = {
      {"moving up in the grid", [](TfrmTableEdit& f) { f.DBGrid1->UserKey(ui::vk::Up); }, db::TDataSetState::dsBrowse,
       false},
      {"another new row", [](TfrmTableEdit& f) { f.btnNew->UserClick(); }, db::TDataSetState::dsInsert, false},
      {"the Close button", [](TfrmTableEdit& f) { f.btnClose->UserClick(); }, db::TDataSetState::dsBrowse, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaving);
    TfrmTableEdit* form = Open();
    form->DBGrid1->SetFocus();
    // Starts from the last stored row, so that each case adds its new row from the same place.
    Table().Last();
    form->btnNew->UserClick();
    ASSERT_EQ(Table().State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(form->DBGrid1->FocusedColumn(), form->DBGrid1->ColumnByFieldName("CATEGORY"));
    EXPECT_TRUE(form->DBGrid1->Focused());
    // Only the second column is filled. The row must still vanish, so it is the empty code that
    // counts and not an untouched row.
    TypeIntoColumn(*form, "DESCRIPT", "no code typed");
    c.leave(*form);
    ui::Application().ProcessMessages();
    EXPECT_EQ(Table().State(), c.after);
    if (c.after == db::TDataSetState::dsInsert) {
      // Both the old and the second new row are in insert state. The empty description tells them
      // apart, since the dropped row had text there.
      EXPECT_TRUE(Table().FieldByName("DESCRIPT").IsNull());
    }
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(editor_ == nullptr, c.closes);
    if (editor_) {
      // The "another new row" case ends with an insert pending, which is dropped here so that the
      // window can be freed and the next case starts in browse state.
      if (Table().IsEditing()) Table().Cancel();
      editor_->Free();
    }
  }
}

// "paint" differs from the stored PAINT only in case and is still a duplicate. The refused post
// must also stop the window from closing, whichever way the user closes it.
TEST_F(TableEditTest, ADuplicateCodeKeepsTheWindowOpenWithTheTablesMessage) {
  struct Case {
    const char* closing;
    void (*close)(TfrmTableEdit&);
  };
  const std::vector<Case> cases = {
      {"the window's close box", [](TfrmTableEdit& f) { f.UserClose(); }},
      {"the Close button", [](TfrmTableEdit& f) { f.btnClose->UserClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Duplicates are not allowed", ui::mrOk);
    TfrmTableEdit* form = Open();
    form->btnNew->UserClick();
    TypeIntoColumn(*form, "CATEGORY", "paint");
    TypeIntoColumn(*form, "DESCRIPT", "again");
    // Moves the focus off the grid, so finding it there afterwards shows that the refusal brought
    // it back.
    form->btnCancel->SetFocus();
    c.close(*form);
    ui::Application().ProcessMessages();
    ASSERT_EQ(editor_, form);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(Table().State(), db::TDataSetState::dsInsert) << "the row stays for the user to mend";
    EXPECT_TRUE(form->DBGrid1->Focused());
    // Checked before the row is cancelled, so the single warning is known to come from the attempt
    // to close.
    dialogs.Verify();

    // Cancel drops the offending row, after which the same window closes without a message.
    form->btnCancel->UserClick();
    form->btnClose->UserClick();
    ui::Application().ProcessMessages();
    EXPECT_EQ(editor_, nullptr);
    EXPECT_EQ(StoredRows(), 2);
  }
}

TEST_F(TableEditTest, EnterMovesAcrossColumnsAndAppendsAfterTheLastRow) {
  TfrmTableEdit* form = Open();
  ui::TDBGrid& grid = *form->DBGrid1;
  grid.SetFocus();
  grid.SetFocusedColumn(grid.ColumnByFieldName("CATEGORY"));
  grid.UserKey(ui::vk::Return);
  EXPECT_EQ(grid.FocusedColumn(), grid.ColumnByFieldName("DESCRIPT"));
  EXPECT_EQ(Table().State(), db::TDataSetState::dsBrowse);

  // Going to the first row leaves the grid on DESCRIPT, its last column, so the next Enter has to
  // change rows.
  Table().First();
  grid.UserKey(ui::vk::Return);  // last column of the first row: on to the second row
  EXPECT_EQ(Table().FieldByName("CATEGORY").AsString(), "WOOD");
  EXPECT_EQ(grid.FocusedColumn(), grid.ColumnByFieldName("CATEGORY"));
  EXPECT_EQ(Table().State(), db::TDataSetState::dsBrowse);

  // WOOD is the last row in CATEGORY order, so there is no row to move to and Enter starts a new
  // one.
  grid.SetFocusedColumn(grid.ColumnByFieldName("DESCRIPT"));
  grid.UserKey(ui::vk::Return);  // last column of the last row
  ASSERT_EQ(Table().State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(grid.FocusedColumn(), grid.ColumnByFieldName("CATEGORY"));

  // Enter after GLUE moves to the description. Enter after that is on the last column, so it posts
  // GLUE, giving three stored rows, and opens another new row.
  grid.UserEditCell("GLUE");
  grid.UserKey(ui::vk::Return);
  grid.UserEditCell("Adhesives");
  grid.UserKey(ui::vk::Return);  // the new row is written and the next one begins
  EXPECT_EQ(StoredRows(), 3);
  EXPECT_EQ(Table().State(), db::TDataSetState::dsInsert);
}

// Each block has its own dialog script, so an expected question cannot be used up by another
// block's delete.
TEST_F(TableEditTest, DeleteAsksAndTheTableMayRefuse) {
  TfrmTableEdit* form = Open();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Record?", ui::mrCancel);
    Table().First();
    form->btnDelete->UserClick();
    EXPECT_EQ(StoredRows(), 2);
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Record?", ui::mrOk);
    // The order of the expectations is the order on screen: the editor asks first, and the table's
    // own handler refuses only after the user has agreed.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing items using this category", ui::mrOk);
    ASSERT_TRUE(Table().Locate("CATEGORY", base::Variant("WOOD")));
    form->btnDelete->UserClick();
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_TRUE(form->DBGrid1->Focused());
  }
  {
    TScriptedDialogs dialogs;
    // The question comes twice, once for the new row that was never stored and once for PAINT.
    // Only the second lowers the stored count, from 2 to 1.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Record?", ui::mrOk).Times(2);
    form->btnNew->UserClick();
    TypeIntoColumn(*form, "CATEGORY", "NEW");
    form->btnDelete->UserClick();  // a row being inserted is only dropped
    EXPECT_EQ(Table().State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(StoredRows(), 2);
    ASSERT_TRUE(Table().Locate("CATEGORY", base::Variant("PAINT")));
    form->btnDelete->UserClick();
    EXPECT_EQ(StoredRows(), 1);
  }
}

// The item category's inventory type and the discount tables' customer and customer type are picked from
// their own tables: the column lists them, and a code none of them holds is not taken.
TEST_F(TableEditTest, LookupColumnsOfferTheirListsAndTakeNothingElse) {
  Company().Execute("INSERT INTO INVENTTYPES (INVENTT, DESCRIPT) VALUES ('CONSIGN', 'Consigned')");
  Company().Execute("INSERT INTO CUST (CUSTNAME) VALUES ('Zeta Marine')");
  // Added after Zeta Marine but expected before it, so the list must be sorted and not in order of
  // entry.
  Company().Execute("INSERT INTO CUST (CUSTNAME) VALUES ('Alpha Foods')");
  Company().Execute("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('RETAIL', 'Retail')");
  core::TdmTblEdt tables;
  // The tables come from the program's own data module, unlike the small code table used by the
  // other tests.
  struct Case {
    db::TTable* table;
    const char* field;
    std::vector<std::string> list;
    const char* picked;   // typed in another case: stored as the list spells it
    const char* unknown;  // in no list: not taken
  };
  const std::vector<Case> cases = {
      {&tables.tblICATEG, "CATTYPE", {"CONSIGN", "NORMAL"}, "consign", "BULK"},
      {&tables.tblCUSTDISC, "CUSTNAME", {"Alpha Foods", "Zeta Marine"}, "zeta marine", "Nobody Ltd"},
      {&tables.tblCUSTTYPEDISC, "CUSTTYPE", {"RETAIL"}, "Retail", "TRADE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table->TableName);
    TfrmTableEdit* editor = nullptr;
    TfrmTableEdit* form = ShowTableEditor(editor, "Codes", *c.table);
    ui::TGridColumn* column = form->DBGrid1->ColumnByFieldName(c.field);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Kind, ui::TColumnKind::ckPickList);
    EXPECT_EQ(column->PickList, c.list);
    form->btnNew->UserClick();
    // A new row may start with a default in this column, so an unknown code is checked against the
    // value found here and not against an empty one.
    const std::string before = c.table->FieldByName(c.field).AsString();
    TypeIntoColumn(*form, c.field, c.unknown);
    EXPECT_EQ(c.table->FieldByName(c.field).AsString(), before);
    TypeIntoColumn(*form, c.field, c.picked);
    EXPECT_TRUE(base::SameText(c.table->FieldByName(c.field).AsString(), c.picked));
    // Equal when case is ignored but not letter for letter: "zeta marine" is stored as "Zeta
    // Marine". Each picked value is therefore spelled differently from its list entry.
    EXPECT_NE(c.table->FieldByName(c.field).AsString(), c.picked);
    // The new row was only needed for typing and is dropped unposted, as its other columns are not
    // filled in.
    form->btnCancel->UserClick();
    form->Free();
    ui::Application().ProcessMessages();
  }
}

TEST_F(TableEditTest, FunctionKeysAndHelpReachTheProgramsServices) {
  std::vector<std::string> calls;
  // The hooks are shared by the whole program, so the full set is copied before any of them is
  // replaced.
  TScreenHooks saved = ScreenHooks();
  // Builds a hook that notes its name and the caption of the form it was given, which shows that
  // the editor passes itself. The name is copied, while the list of calls is used by reference.
  auto record = [&calls](const char* name) {
    return [&calls, name](ui::TForm& form) { calls.push_back(std::string(name) + " " + form.Caption()); };
  };
  ScreenHooks().ShowMeNow = record("show me");
  ScreenHooks().ShowPopMenuNow = record("field help");
  ScreenHooks().SpellCheckActiveControl = record("spell");
  ScreenHooks().RunThesaurus = record("thesaurus");
  ScreenHooks().SpeakActiveControl = record("tell me");
  ScreenHooks().ShowHelpContext = [&calls](int context) { calls.push_back("help " + std::to_string(context)); };
  TfrmTableEdit* form = Open();
  form->DBGrid1->SetFocus();
  form->DBGrid1->UserKey(ui::vk::F9);
  // Shift changes what F9 does: alone it calls the show-me hook, with Shift the field help.
  form->DBGrid1->UserKey(ui::vk::F9, ui::ssShift);
  form->DBGrid1->UserKey(ui::vk::F6);
  form->DBGrid1->UserKey(ui::vk::F7);
  form->DBGrid1->UserKey(ui::vk::F8);
  form->btnHelp->UserClick();
  // Must come before the end of the test, because the recording hooks refer to a local list that
  // is destroyed there.
  ScreenHooks() = saved;
  EXPECT_EQ(calls, (std::vector<std::string>{"show me Item Categories", "field help Item Categories",
                                             "spell Item Categories", "thesaurus Item Categories",
                                             "tell me Item Categories", "help 0"}));
}

// The comma-separated text is split into lines for editing and joined again on OK. A value with a
// blank is quoted in the text but shown without quotes, so "New York" loses its quotes in the memo
// and gets them back in the answer. Empty text gives no lines, not one empty line.
TEST(ListEdit, TheLinesBecomeTheCommaSeparatedValues) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> shown;
    bool ok;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"a line added", "Red,Green,Blue", {"Red", "Green", "Blue"}, true, "Red,Green,Blue,Black"},
      {"closed without OK", "Red,Green,Blue", {"Red", "Green", "Blue"}, false, "Red,Green,Blue"},
      {"values with blanks", "\"New York\",Boston", {"New York", "Boston"}, true, "\"New York\",Boston,Black"},
      {"nothing yet", "", {}, true, "Black"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TModalScript modal;
    std::vector<std::string> shown;
    modal.On<TfrmListEdit>([&](TfrmListEdit& form) {
      EXPECT_EQ(form.Caption(), "List Values");
      shown = form.Memo1->Lines();
      auto lines = shown;
      // The line is added in the case closed without OK too, so the unchanged answer there shows
      // that the edit was thrown away.
      lines.push_back("Black");
      form.Memo1->SetLines(lines);
      if (c.ok) form.btnOK->UserClick();
      else form.UserClose();
    });
    EXPECT_EQ(EditListValues(c.text), c.answer);
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
