/*
 * Tests the form that chooses which fields a master list shows, with their labels and the record
 * buffer, and the path of that choice into the database and back. The form loads the stored list,
 * or a default when none is stored, followed by the other columns of the table as hidden rows;
 * saving checks the rows and writes one list row. Messages for the user are caught by an error box
 * handler and compared as text. Some tests insert a list straight into the table, to show that
 * text which did not come through the form is still checked when it is saved or used in a query.
 */
#include <gtest/gtest.h>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/grid/grid_fields.h"
#include "platform/db/data_source.h"
#include "platform/ui/grids/grid.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

class GridFieldsTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The handler captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed.
    previous_ = core::SetErrorBoxHandler([this](const std::string& m) { errors_.push_back(m); });
  }
  void TearDown() override {
    core::SetErrorBoxHandler(previous_);
    DbTest::TearDown();
  }
  int MasterListRows() {
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    q.SQL.SetText("select count(*) as N from MASTERLISTS");
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
  // Writes a list past the form and its checks. The buffer of 500 differs from the default of
  // 1000, so a test can tell whether this row was read.
  void StoreFieldList(const std::string& list) {
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    q.SQL.SetText("insert into MASTERLISTS (MASTERLIST, FIELDLIST, RECBUFFER) values ('Customer', :L, 500)");
    q.ParamByName("L").SetAsString(list);
    q.ExecSQL();
  }
  core::TErrorBoxHandler previous_;
  std::vector<std::string> errors_;
};

TEST_F(GridFieldsTest, DefaultListThenTableColumns) {
  auto* form = ui::Create<TfrmGridFields>(nullptr, "Customer");
  EXPECT_EQ(form->Caption(), "Customers - List Tab");
  EXPECT_EQ(form->RecBuffer, 1000);
  ASSERT_GT(form->RowCount(), 4);
  EXPECT_EQ(form->Row(0).FieldName, "CUSTNAME");
  EXPECT_EQ(form->Row(1).DisplayLabel, "Phone #");
  EXPECT_EQ(form->Row(3).Visible, "Yes");
  // The default list fills rows 0 to 3 as visible; from row 4 on come the remaining table columns,
  // hidden until the user shows them.
  EXPECT_EQ(form->Row(4).FieldName, "CUSTNAME_UPPER");
  EXPECT_EQ(form->Row(4).Visible, "No");
  // Some columns of the table are not offered at all, so FindRow returns -1 for them.
  for (const char* hidden : {"CUSTID", "CURCODE", "FCURRENCY"}) EXPECT_EQ(form->FindRow(hidden), -1) << hidden;
  // Each field name and label is shown in full, not cut off ("CUSTNA...").
  for (int i = 0; i < form->RowCount(); ++i) {
    SCOPED_TRACE(form->Row(i).FieldName);
    EXPECT_LT(TextWidthForFont(form->grdFields->Font(), form->Row(i).FieldName), form->colFieldName->Width());
    EXPECT_LT(TextWidthForFont(form->grdFields->Font(), form->Row(i).DisplayLabel), form->colDisplayLabel->Width());
  }
  form->Free();
}

TEST_F(GridFieldsTest, RefusedRowsStoreNothing) {
  // The first case hides the column that must stay visible. The second leaves a blank label on a
  // visible row; its lower-case "yes" must count as visible too.
  const struct {
    const char* field;
    const char* label;
    const char* visible;
    const char* message;
  } cases[] = {
      {"CUSTNAME", "Customer Name", "No",
       "Field Name CUSTNAME: This is the primary ID for the CUSTOMER list and must always be visible."},
      {"PHONE", " ", "yes", "Field Name PHONE: The Display Label cannot be blank if the column is visible."},
  };
  for (const auto& c : cases) {
    errors_.clear();
    // Each case gets a new form, so the edits of one case cannot cause the message of the next.
    auto* form = ui::Create<TfrmGridFields>(nullptr, "Customer");
    auto& row = form->Row(form->FindRow(c.field));
    row.DisplayLabel = c.label;
    row.Visible = c.visible;
    EXPECT_FALSE(form->UserSaveAndClose());
    EXPECT_EQ(errors_, std::vector<std::string>{c.message});
    form->Free();
  }
  EXPECT_EQ(MasterListRows(), 0);
}

TEST_F(GridFieldsTest, SavedListIsReadBack) {
  auto* form = ui::Create<TfrmGridFields>(nullptr, "Customer");
  form->Row(form->FindRow("FAX")).Visible = "No";
  auto& email = form->Row(form->FindRow("EMAIL"));
  email.DisplayLabel = "E-mail address";
  email.Visible = "Yes";
  form->RecBuffer = 300;
  EXPECT_TRUE(form->UserSaveAndClose());
  EXPECT_TRUE(errors_.empty());
  form->Free();

  int recBuffer = 0;
  std::string fieldList;
  ReadMasterListFields("CUSTOMER", recBuffer, fieldList);
  EXPECT_EQ(recBuffer, 300);
  // Only visible rows are stored, in row order: FAX is gone, and EMAIL comes after TYPES with its
  // new label.
  EXPECT_EQ(fieldList,
            "\"CUSTNAME;Customer Name;\",\"PHONE;Phone #;\",\"TYPES;Customer Type;\",\"EMAIL;E-mail address;\"");

  // A second save updates the same row.
  form = ui::Create<TfrmGridFields>(nullptr, "Customer");
  EXPECT_EQ(form->RecBuffer, 300);
  EXPECT_TRUE(form->UserSaveAndClose());
  form->Free();
  // Still one row after two saves, so the second save updated the first row instead of inserting
  // another.
  EXPECT_EQ(MasterListRows(), 1);
}

TEST_F(GridFieldsTest, StoredExpressionIsRefusedOnSave) {
  StoreFieldList("\"CUSTNAME;Customer Name;\",\"(select first 1 PASSWD from USERS);Secret;\"");
  auto* form = ui::Create<TfrmGridFields>(nullptr, "Customer");
  EXPECT_FALSE(form->UserSaveAndClose());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("not a column of table CUST"), std::string::npos) << errors_[0];
  form->Free();
  int recBuffer = 0;
  std::string fieldList;
  ReadMasterListFields("Customer", recBuffer, fieldList);
  // A buffer of 500 shows that the inserted row is still there after the refused save; without it
  // the default of 1000 would come back.
  EXPECT_EQ(recBuffer, 500);
}

TEST_F(GridFieldsTest, StoredExpressionNeverReachesTheListQuery) {
  StoreFieldList("\"CUSTNAME;Customer Name;\",\"(select first 1 PASSWD from USERS);Secret;\"");
  int buffer = 0;
  std::string fields;
  // Reading the list does not refuse the expression; the check happens in SetupMasterListGrid,
  // before the SQL text is changed.
  GetMasterListFields("Customer", buffer, fields);
  db::TQuery query;
  query.DatabaseName = "JOBDATA2";
  query.SQL.SetText("select CUSTNAME from CUST");
  db::TDataSource source(&query);
  auto* grid = ui::Create<ui::TDBGrid>(nullptr);
  grid->SetDataSource(&source);
  EXPECT_THROW(SetupMasterListGrid(*grid, "CUST", "CUSTNAME", fields, false), core::EVyxError);
  EXPECT_EQ(query.SQL.Text(), "select CUSTNAME from CUST");
  // The grid is freed while the source and query it is connected to still exist.
  grid->Free();
}

}  // namespace

namespace {

TEST_F(GridFieldsTest, EditsInTheGridAndThePageChangeCheck) {
  auto* form = ui::Create<TfrmGridFields>(nullptr, "Customer");
  EXPECT_EQ(form->btnSaveClose->Caption(), "&Save && Close");
  EXPECT_EQ(form->seRecBuffer->IntValue(), 1000);
  EXPECT_EQ(form->seRecBuffer->Increment, 100);
  ui::TDBGrid& grid = *form->grdFields;
  const int phone = form->FindRow("PHONE");
  EXPECT_EQ(grid.CellText(phone, form->colFieldName), "PHONE");

  // A visible row whose label was typed away is refused when the page changes.
  grid.UserClickCell(phone, form->colDisplayLabel);
  grid.UserTypeInCell("");
  ASSERT_TRUE(grid.ShowEditor());
  grid.InplaceEditor()->UserReplaceText(" ");
  // Text typed in the editor reaches the row at once, without leaving the cell, so the page change
  // below already sees the blank label.
  EXPECT_EQ(form->Row(phone).DisplayLabel, " ");
  form->pcMain->UserSelectPage(form->tsAdvanced);
  // A refused page change leaves the user on the columns page, where the label can be corrected.
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsColumns);
  EXPECT_EQ(errors_, std::vector<std::string>{
                         "Field Name PHONE: The Display Label cannot be blank if the column is visible."});

  ASSERT_TRUE(grid.ShowEditor());
  grid.InplaceEditor()->UserReplaceText("Telephone");
  form->pcMain->UserSelectPage(form->tsAdvanced);
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsAdvanced);
  form->seRecBuffer->UserReplaceText("200");
  form->btnSaveClose->UserClick();
  // The count is still the one message from the refused page change, so the corrected label and
  // the save added none.
  EXPECT_EQ(errors_.size(), 1u);
  form->Free();

  int recBuffer = 0;
  std::string fieldList;
  ReadMasterListFields("CUSTOMER", recBuffer, fieldList);
  EXPECT_EQ(recBuffer, 200);
  EXPECT_NE(fieldList.find("PHONE;Telephone;"), std::string::npos);
}

}  // namespace
