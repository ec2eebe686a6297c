// A small screen built the way the suite's screens are, driven through the user-action methods against a
// fresh copy of the template database.
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Builds a customer form over a live query and drives it as a user would, checking handler order,
// dataset state and the rows that end up in the table. Data runs from qryCust through dsCust to
// the data-aware edit, check box and grid, and edits travel back the same way until a Post stores
// them. The handlers append to a log owned by the test, so one comparison proves the order of
// events. The query opens when the form is shown, so each test calls Show before it touches fields
// or records.
class TfrmCustomer : public TForm {
 public:
  TfrmCustomer(TComponent* owner, Log& log) : TForm(owner), log_(log) {
    SetCaption("Customers");
    qryCust.SQL = "SELECT ID, NAME, ACTIVE, KIND, CREDIT FROM SAMPLE_CUST ORDER BY ID";
    qryCust.RequestLive = true;
    // Logged from the dataset rather than the button, so the log shows where posting falls after
    // the field exit and the click.
    qryCust.BeforePost = [this](db::TDataSet&) { log_.push_back("before post"); };
    dsCust.SetDataSet(&qryCust);

    pcMain = new TPageControl(this);
    pcMain->SetName("pcMain");
    pcMain->SetParent(this);
    pcMain->SetAlign(TAlign::alClient);
    tsGeneral = pcMain->AddPage("General", "tsGeneral");
    tsList = pcMain->AddPage("List", "tsList");

    edtSearch = Make<TEdit>("edtSearch", tsGeneral);
    edtSearch->OnChange = [this](TComponent*) { log_.push_back("search " + edtSearch->Text()); };
    dbeName = Make<TDBEdit>("dbeName", tsGeneral);
    dbeName->SetDataSource(&dsCust);
    dbeName->SetDataField("NAME");
    dbeName->OnChange = [this](TComponent*) { log_.push_back("name " + dbeName->Text()); };
    dbeName->OnExit = [this](TComponent*) { log_.push_back("name exit"); };
    chkActive = Make<TDBCheckBox>("chkActive", tsGeneral);
    chkActive->SetDataSource(&dsCust);
    chkActive->SetDataField("ACTIVE");
    chkActive->OnClick = [this](TComponent*) { log_.push_back(std::string("active ") + (chkActive->Checked() ? "on" : "off")); };
    cboKind = Make<TComboBox>("cboKind", tsGeneral);
    cboKind->SetStyle(TComboBoxStyle::csDropDownList);
    cboKind->Items().Assign({"Retail", "Wholesale"});
    // This combo box is not bound to the data source, so its handler carries the choice into KIND
    // itself. Edit is called only when no edit is running; after a click on the check box, for
    // example, the dataset is already in edit.
    cboKind->OnChange = [this](TComponent*) {
      log_.push_back("kind " + cboKind->Text());
      if (!qryCust.IsEditing()) qryCust.Edit();
      qryCust.FieldByName("KIND").SetAsString(cboKind->Text());
    };
    // The button's parent is the form, not a page, so it does not belong to either tab.
    btnSave = Make<TButton>("btnSave", this);
    btnSave->SetCaption("&Save");
    btnSave->OnClick = [this](TComponent*) { btnSaveClick(); };
    grdCust = Make<TDBGrid>("grdCust", tsList);
    grdCust->SetDataSource(&dsCust);
    // Focus starts outside dbeName, so entering and leaving that edit are real focus moves the
    // tests can observe.
    SetActiveControl(edtSearch);
    OnShow = [this](TComponent*) { qryCust.Open(); };
    OnClose = [this](TComponent*, TCloseAction&) { qryCust.Close(); };
  }

  void btnSaveClick() {
    log_.push_back("save click");
    qryCust.Post();
  }

  // The form is the owner of each control, while the parent argument only decides where it sits: a
  // page or the form itself.
  template <class T>
  T* Make(const std::string& name, TControl* parent) {
    auto* c = new T(this);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }

  db::TQuery qryCust;
  db::TDataSource dsCust;
  TPageControl* pcMain;
  TTabSheet *tsGeneral, *tsList;
  TEdit* edtSearch;
  TDBEdit* dbeName;
  TDBCheckBox* chkActive;
  TComboBox* cboKind;
  TButton* btnSave;
  TDBGrid* grdCust;
  // Held by reference, so the log must outlive the form; the tests declare it before the form,
  // which is then destroyed first.
  Log& log_;
};

class SampleFormTest : public testing_support::DbTest {
 protected:
  // Gives each test the same three rows. Row 3 leaves KIND and CREDIT null, and row 1 starts
  // inactive, so one click turns it on.
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE SAMPLE_CUST (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), ACTIVE CHAR(1), "
        "KIND VARCHAR(20), CREDIT NUMERIC(18,4))");
    Company().Execute("INSERT INTO SAMPLE_CUST VALUES (1, 'Acme', 'F', 'Retail', 100)");
    Company().Execute("INSERT INTO SAMPLE_CUST VALUES (2, 'Bolt', 'T', 'Wholesale', 250.5)");
    Company().Execute("INSERT INTO SAMPLE_CUST VALUES (3, 'Cog', 'T', NULL, NULL)");
  }

  // Reads through a query of its own instead of the form's dataset, so an edit that is still
  // pending there is not mistaken for a stored one. The column name goes into the SQL as it
  // stands.
  std::string Stored(const std::string& column, int id) {
    db::TQuery q;
    q.SQL = "SELECT " + column + " FROM SAMPLE_CUST WHERE ID = " + std::to_string(id);
    q.Open();
    return q.Fields(0).AsString();
  }
};

TEST_F(SampleFormTest, TypingClickingAndChoosingUpdateTheDatasetInToolkitOrder) {
  Log log;
  TOwned<TfrmCustomer> f(Create<TfrmCustomer>(nullptr, log));
  f->Show();
  ASSERT_TRUE(f->qryCust.Active());
  EXPECT_EQ(f->dbeName->Text(), "Acme");
  EXPECT_FALSE(f->chkActive->Checked());
  EXPECT_EQ(f->ActiveControl(), f->edtSearch);

  f->edtSearch->UserType("ab");
  f->dbeName->UserReplaceText("Acme Ltd");
  EXPECT_EQ(f->qryCust.State(), db::TDataSetState::dsEdit) << "typing puts the dataset in edit";
  EXPECT_EQ(f->qryCust.FieldByName("NAME").AsString(), "Acme") << "the field takes the text on exit";
  // The click first takes the focus from dbeName, whose exit writes the text to the field; only
  // then does the handler run and post. The log below fixes that order: "name exit", "save click",
  // "before post". The replaced text counts as typing, with one change for each of the eight
  // characters of "Acme Ltd".
  f->btnSave->UserClick();
  EXPECT_EQ(log, (Log{"search a", "search ab", "name A", "name Ac", "name Acm", "name Acme", "name Acme ",
                      "name Acme L", "name Acme Lt", "name Acme Ltd", "name exit", "save click", "before post"}));
  EXPECT_EQ(f->qryCust.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Stored("NAME", 1), "Acme Ltd");

  log.clear();
  f->chkActive->UserClick();
  // Index 1 is "Wholesale". The check box has already started the edit, so both changes go into a
  // single post.
  f->cboKind->UserSelect(1);
  EXPECT_EQ(f->qryCust.FieldByName("ACTIVE").AsString(), "T") << "a check box writes at once";
  f->btnSave->UserClick();
  EXPECT_EQ(log, (Log{"active on", "kind Wholesale", "save click", "before post"}));
  EXPECT_EQ(Stored("ACTIVE", 1), "T");
  EXPECT_EQ(Stored("KIND", 1), "Wholesale");

  // A state set by code fires OnClick and edits the field, as a click would.
  log.clear();
  f->chkActive->SetChecked(false);
  EXPECT_EQ(log, (Log{"active off"}));
  EXPECT_EQ(f->qryCust.FieldByName("ACTIVE").AsString(), "F");
  // The stored value has been T since the save above, so dropping the pending F ticks the box
  // again.
  f->qryCust.Cancel();
  EXPECT_TRUE(f->chkActive->Checked()) << "cancel shows the stored value again";
}

TEST_F(SampleFormTest, GridFollowsTheDatasetAndMovesIt) {
  Log log;
  TOwned<TfrmCustomer> f(Create<TfrmCustomer>(nullptr, log));
  f->Show();
  TDBGrid* grid = f->grdCust;
  ASSERT_EQ(grid->ColumnCount(), 5) << "default columns for the fields";
  f->pcMain->UserSelectTab(1);
  // Grid rows count from 0, so row 2 is the record with ID 3.
  grid->UserClickCell(2, grid->ColumnByFieldName("NAME"));
  EXPECT_EQ(f->qryCust.FieldByName("ID").AsInteger(), 3);
  EXPECT_EQ(f->dbeName->Text(), "Cog") << "the edit on the other page follows";
  f->qryCust.First();
  EXPECT_EQ(grid->FocusedRow(), 0);
  grid->UserKey(vk::Down);
  EXPECT_EQ(f->qryCust.FieldByName("NAME").AsString(), "Bolt");
  // The cell edited is in NAME, the column clicked earlier, on the row of Bolt that the Down key
  // reached.
  grid->UserEditCell("Bolt & Nut");
  grid->UserKey(vk::Down);  // leaving the row posts it
  EXPECT_EQ(Stored("NAME", 2), "Bolt & Nut");
  EXPECT_EQ(grid->CellText(1, grid->ColumnByFieldName("CREDIT")), "250.5");
  grid->UserHeaderClick(grid->ColumnByFieldName("NAME"));
  // The second click on the same header turns the order round to descending: Cog, Bolt & Nut,
  // Acme. The last Down key had left the focus on Cog, so that record is now at row 0.
  grid->UserHeaderClick(grid->ColumnByFieldName("NAME"));
  EXPECT_EQ(grid->CellText(0, grid->ColumnByFieldName("NAME")), "Cog");
  EXPECT_EQ(grid->FocusedRow(), 0) << "the focused record keeps its place in the new order";
  EXPECT_EQ(f->qryCust.FieldByName("ID").AsInteger(), 3);
}

TEST_F(SampleFormTest, AFieldThatRefusesTheTextKeepsTheFocus) {
  Log log;
  TOwned<TfrmCustomer> f(Create<TfrmCustomer>(nullptr, log));
  f->Show();
  // Throwing from the validation refuses the value while the edit is being left, so the exit fails
  // and the click on Save never reaches its handler.
  f->qryCust.FieldByName("NAME").OnValidate = [](db::TField& field) {
    if (field.AsString().empty()) throw base::Exception("Name is required");
  };
  std::vector<std::string> errors;
  Application().OnException = [&](TComponent*, const std::exception& e) { errors.push_back(e.what()); };
  f->dbeName->UserReplaceText("");
  f->btnSave->UserClick();
  // The application object outlives this test, and the handler refers to the local errors list, so
  // it is taken off before that list goes.
  Application().OnException = nullptr;
  EXPECT_EQ(errors, std::vector<std::string>{"Name is required"});
  EXPECT_EQ(f->ActiveControl(), f->dbeName);
  EXPECT_EQ(std::count(log.begin(), log.end(), "save click"), 0);
  EXPECT_EQ(Stored("NAME", 1), "Acme");
}

TEST_F(SampleFormTest, OnCloseQueryAsksAndAnUnsavedEditCanBeKept) {
  Log log;
  TOwned<TfrmCustomer> f(Create<TfrmCustomer>(nullptr, log));
  // The question comes up only while an edit is pending; otherwise canClose is left as it was.
  // Answering No lets the form close, and Yes keeps it open with the edit still there.
  f->OnCloseQuery = [&](TComponent*, bool& canClose) {
    if (f->qryCust.IsEditing())
      canClose = MessageDlg("Save changes before you exit?", TMsgDlgType::mtConfirmation, mbYesNo) == mrNo;
  };
  f->Show();
  f->dbeName->UserType("!");
  testing_support::TScriptedDialogs dialogs;
  // The answers are used in order: the first close gets Yes and the form stays, the second gets No
  // and it hides. The count of two shows that each attempt asked.
  dialogs.Expect(TMsgDlgType::mtConfirmation, "exit", mrYes);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "exit", mrNo);
  f->UserClose();
  EXPECT_TRUE(f->Visible());
  f->UserClose();
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(dialogs.Shown().size(), 2u);
}

}  // namespace
}  // namespace ui
