// The parameter prompt, the table pick list and the saved-query list of the query tools, over QUERIES of a fresh
// company database, with their dialogs answered by script.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ui/admin/pick_list.h"
#include "core/ui/admin/qry_edit.h"
#include "core/ui/admin/query_params.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Copies the list into a vector so that one EXPECT_EQ checks the number, the order and the text of
// the lines together.
std::vector<std::string> Lines(const base::TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// One handler answers both prompts of this test. The first goes through AskAndBindQueryParameters,
// which uses up the list itself; the second calls AskQueryParameters directly, so the raw lines
// can be looked at.
TEST(QueryParamsTest, EachParameterIsARowAndItsValueALineCutAtItsFirstCommaWhenBound) {
  TModalScript modal;
  std::vector<std::string> captions;
  modal.On<TfrmParam>([&](TfrmParam& form) {
    for (int i = 0; i < form.inspParams->RowCount(); ++i) captions.push_back(form.inspParams->Rows(i).Caption);
    form.inspParams->UserEditRow(0, "2024/01/31");
    form.inspParams->UserEditRow(1, "Smith, John");
    form.btnOk->Click();
  });
  db::TQuery query;
  // FROMDATE stands twice and SKIP stands inside a string literal, so just two rows are expected:
  // a repeated name is asked for once and quoted text is no parameter.
  query.SQL = "SELECT * FROM CUST WHERE CREATEDATE >= :FROMDATE AND CUSTNAME = :NAME AND ':SKIP' <> :FROMDATE";
  AskAndBindQueryParameters(query);
  EXPECT_EQ(captions, (std::vector<std::string>{"FROMDATE", "NAME"}));
  EXPECT_EQ(query.ParamByName("FROMDATE").AsString(), "2024/01/31");
  // A line holds the name, a comma, the value and a closing comma. Binding stops at the first
  // comma after the name, so a value with a comma of its own loses the rest.
  EXPECT_EQ(query.ParamByName("NAME").AsString(), "Smith");
  EXPECT_EQ(QueryParamValues(), nullptr);  // the caller freed the list

  ASSERT_TRUE(AskQueryParameters("SELECT * FROM CUST WHERE CREATEDATE >= :FROMDATE AND CUSTNAME = :NAME"));
  ASSERT_NE(QueryParamValues(), nullptr);
  EXPECT_EQ(Lines(*QueryParamValues()), (std::vector<std::string>{"FROMDATE,2024/01/31,", "NAME,Smith, John,"}));
  // After a direct call the list stays in place for the caller, so the test drops it and leaves
  // nothing for the next one.
  QueryParamValues().reset();
}

TEST(QueryParamsTest, TheCloseButtonKeepsTheValuesAndAnswersFalse) {
  TModalScript modal;
  int shown = 0;
  modal.On<TfrmParam>([&](TfrmParam& form) {
    // The handler serves both calls below and tells them apart by this counter: the first showing
    // enters a value and closes, the second finds no rows and presses OK.
    if (++shown == 1) {
      form.inspParams->UserEditRow(0, "2024/01/31");
      form.UserClose();
    } else {
      EXPECT_EQ(form.inspParams->RowCount(), 0);
      form.btnOk->Click();
    }
  });
  // The false answer alone does not mean that nothing was entered: the value typed before closing
  // is still in the list.
  EXPECT_FALSE(AskQueryParameters("SELECT * FROM CUST WHERE CREATEDATE >= :FROMDATE"));
  ASSERT_NE(QueryParamValues(), nullptr);
  EXPECT_EQ(Lines(*QueryParamValues()), (std::vector<std::string>{"FROMDATE,2024/01/31,"}));
  QueryParamValues().reset();

  // A statement without parameters still answers true, and its list is empty rather than null, so
  // callers can tell it from a prompt that never ran.
  EXPECT_TRUE(AskQueryParameters("SELECT * FROM CUST"));
  ASSERT_NE(QueryParamValues(), nullptr);
  EXPECT_EQ(QueryParamValues()->Count(), 0);
  QueryParamValues().reset();
}

// Four saved queries and a table opened on them without an index. A test assigns onPick or onList
// and then opens the screen, whose handler calls that function.
class PickListTest : public testing_support::DbTest {
 protected:
  // The base class comes first, because the inserts need the company database it sets up.
  void SetUp() override {
    DbTest::SetUp();
    for (const char* name : {"Stock by bin", "Open orders", "Late jobs", "Margins"})
      Company().Execute("INSERT INTO QUERIES (QUERYNAME, QUERYTEXT) VALUES (?, ?)",
                        {std::string(name), "SELECT 1 FROM RDB$DATABASE -- " + std::string(name)});
    queries.TableName = "QUERIES";
    queries.Open();
    // One handler a screen class: the test sets what each showing does.
    modal.On<TfrmPick1>([this](TfrmPick1& form) { onPick(form); });
    modal.On<TfrmQryEdit>([this](TfrmQryEdit& form) { onList(form); });
  }
  // Opens the pick list at the key and returns the QUERYNAME of the chosen row, or an empty text
  // when the list is cancelled.
  std::string Pick(const std::string& key) {
    db::TField& name = queries.FieldByName("QUERYNAME");
    return PickFromLookupTable(key, "", "queryidx", 0, &name, name, "Select Query");
  }
  // Counts with a query of its own, so the number comes from the database and the position of the
  // table under test is left alone.
  int Count() {
    db::TQuery q;
    q.SQL = "SELECT COUNT(*) FROM QUERIES";
    q.Open();
    return q.Fields(0).AsInteger();
  }
  db::TTable queries;
  TModalScript modal;
  TScriptedDialogs dialogs;
  // Must be assigned before a pick list is shown, since calling an empty std::function throws.
  std::function<void(TfrmPick1&)> onPick;
  std::function<void(TfrmQryEdit&)> onList;
};

TEST_F(PickListTest, OpensAtTheNearestKeyOfTheSearchIndexAndGivesBackTheTablesIndex) {
  std::string shown;
  onPick = [&](TfrmPick1& form) {
    shown = form.Table().FieldByName("QUERYNAME").AsString();
    EXPECT_TRUE(form.pnlSearch->Visible());
    EXPECT_EQ(form.Caption(), "Select Query");
    form.edtSearch->UserType("O");  // nearest to "O": the first name from "O" on
    form.btnOK->Click();
  };
  EXPECT_EQ(Pick(""), "Open orders");
  EXPECT_EQ(shown, "Late jobs");  // the first name in the search index
  // The list worked in the order of the search index; the caller's table must be back on its own
  // index afterwards.
  EXPECT_EQ(queries.IndexName(), "");
  EXPECT_EQ(queries.FieldByName("QUERYNAME").AsString(), "Open orders");  // left on the chosen row

  onPick = [&](TfrmPick1& form) {
    shown = form.Table().FieldByName("QUERYNAME").AsString();
    form.btnCancel->Click();
  };
  EXPECT_EQ(Pick("Margins"), "");  // an exact key is found in the table's own order
  EXPECT_EQ(shown, "Margins");
}

TEST_F(PickListTest, DeleteRemovesTheRowAtOnceOnlyWhenConfirmed) {
  onPick = [&](TfrmPick1& form) {
    form.edtSearch->UserType("Mar");
    // The answer is queued before the click, because the dialog opens while the click is being
    // handled.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete this record?", ui::mrNo);
    form.btnDelete->Click();
    EXPECT_EQ(Count(), 4);
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete this record?", ui::mrYes);
    form.btnDelete->Click();
    EXPECT_EQ(Count(), 3);  // before the list closes
    form.btnCancel->Click();
  };
  EXPECT_EQ(Pick(""), "");
}

TEST_F(PickListTest, SavedQueryListAddsAndDeletesRows) {
  onList = [&](TfrmQryEdit& form) {
    ASSERT_NE(form.grdQueries->ColumnByFieldName("QUERYNAME"), nullptr);
    EXPECT_EQ(form.grdQueries->ColumnByFieldName("QUERYNAME")->Caption(), "Query Name");
    form.btnAddClick();
    // OK hands the new row back unposted: the test fills in QUERYTEXT and posts it below, once the
    // list is gone.
    form.Queries().FieldByName("QUERYNAME").SetAsString("Stock value");
    form.btnOK->Click();
  };
  {
    ui::TOwned<TfrmQryEdit> list(ui::Create<TfrmQryEdit>(nullptr, queries));
    ASSERT_EQ(list->ShowModal(), ui::mrOk);
  }
  queries.FieldByName("QUERYTEXT").SetAsString("SELECT 2 FROM RDB$DATABASE");
  queries.Post();
  EXPECT_EQ(Count(), 5);

  onList = [&](TfrmQryEdit& form) {
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Query?", ui::mrOk);
    dialogs.ExpectShowMessage("Query deleted.");
    form.btnDelete->Click();
    form.btnCancel->Click();
  };
  ui::TOwned<TfrmQryEdit> list(ui::Create<TfrmQryEdit>(nullptr, queries));
  list->ShowModal();
  // The add made five rows and this delete takes one away. Leaving with Cancel does not bring it
  // back.
  EXPECT_EQ(Count(), 4);
}

}  // namespace
