/*
 * Checks how forms are placed and sized against the main form, how message boxes are put up, and
 * how grids and lookup edits are filled from lists of fields. The placement tests replace the
 * application's main form with one of known bounds, from which the expected positions are
 * computed. The message box tests answer the dialogs from a script. The master list tests write
 * rows through the fixture's database connection, turn a stored or default field list into columns
 * and SQL, and read back what the grid then shows.
 */
#include <gtest/gtest.h>

#include "core/ui/screens/form_placement.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// A window whose frame (caption and borders) takes `frame` pixels of its height.
class TFramedForm : public ui::TForm {
 public:
  TFramedForm(ui::TComponent* owner, int frame) : ui::TForm(owner), frame_(frame) {}
  // The frame is the difference between height and client height, so overriding this one method
  // gives the form a caption and border of any size the test wants.
  int ClientHeight() const override { return Height() - frame_; }

 private:
  int frame_;
};

// Puts a main form of its own in place for each test. Its origin 100,50 and size 1000 by 700 enter
// into the expected positions, unless a test sets other bounds.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = ui::Application().MainForm();
    main_ = ui::Create<ui::TForm>(nullptr);
    main_->SetBounds(100, 50, 1000, 700);
    ui::Application().SetMainForm(main_);
  }
  void TearDown() override {
    // The previous main form goes back before this one is freed, so that the application is not
    // left pointing to a destroyed form.
    ui::Application().SetMainForm(previous_);
    main_->Free();
  }
  ui::TForm* main_ = nullptr;
  ui::TForm* previous_ = nullptr;
};

TEST_F(PlacementTest, ClientAreaLeavesOutEdgeBars) {
  auto* tools = new ui::TToolBar(main_);
  tools->SetParent(main_);
  tools->SetHeight(30);
  tools->SetAlign(ui::TAlign::alTop);
  auto* status = new ui::TStatusBar(main_);
  status->SetParent(main_);
  status->SetHeight(20);
  status->SetAlign(ui::TAlign::alBottom);
  auto* side = new ui::TPanel(main_);
  side->SetParent(main_);
  side->SetWidth(150);
  side->SetAlign(ui::TAlign::alLeft);
  auto* hidden = new ui::TPanel(main_);
  hidden->SetParent(main_);
  hidden->SetAlign(ui::TAlign::alRight);
  // A hidden bar takes no room, so the expected width below has no part for it.
  hidden->Hide();

  int height, width, top, left;
  // The results come in the order height, width, top, left; all are plain int references, so a
  // swap would compile unnoticed.
  GetMainClientArea(height, width, top, left);
  // The bars at top and bottom take 50, and a fixed 4 goes off the height and 6 off the width,
  // which leaves 646 by 844. The left and top are given relative to the main form.
  EXPECT_EQ(height, 700 - 30 - 20 - 4);
  EXPECT_EQ(width, 1000 - 150 - 6);
  EXPECT_EQ(top, 30);
  EXPECT_EQ(left, 150);

  auto* dialog = ui::Create<ui::TForm>(nullptr);
  dialog->SetBounds(0, 0, 200, 100);
  CenterFormOnMainForm(dialog);
  // Screen position of the main form, plus the offset of the client area, plus half the spare
  // room: 100 + 150 + 322 = 572, and below it 50 + 30 + 273 = 353.
  EXPECT_EQ(dialog->Left(), 100 + 150 + (844 - 200) / 2);
  EXPECT_EQ(dialog->Top(), 50 + 30 + (646 - 100) / 2);

  // The pick form fills the client height with a 5 pixel gap above and below: top 85, height 636.
  // Its width stays as it was.
  PlacePickFormTopCenter(dialog);
  EXPECT_EQ(dialog->Top(), 50 + 30 + 5);
  EXPECT_EQ(dialog->Height(), 646 - 10);
  EXPECT_EQ(dialog->Width(), 200);
  dialog->Free();
}

TEST_F(PlacementTest, FormLargerThanTheMainFormStaysOnScreen) {
  main_->SetBounds(0, 0, 400, 300);
  auto* big = ui::Create<ui::TForm>(nullptr);
  big->SetBounds(500, 500, 900, 800);
  // Half the spare room is negative here, well below zero for both width and height, so the
  // position is held at 0 and the caption stays within reach.
  CenterFormOnMainForm(big);
  EXPECT_EQ(big->Left(), 0);
  EXPECT_EQ(big->Top(), 0);
  big->Free();
}

TEST_F(PlacementTest, FrameAboveTheDesignedHeightIsAdded) {
  struct Case {
    int frame;
    bool menu;
    int grows;
  } cases[] = {{30, false, 3}, {27, false, 0}, {20, false, 0}, {30, true, 0}, {50, true, 4}};
  // Only the part of the frame above an allowance is added: 30 - 27 = 3 without a menu, 50 - 46 =
  // 4 with one. A smaller frame leaves the height alone, it never shrinks the form.
  for (const auto& c : cases) {
    auto* form = ui::Create<TFramedForm>(nullptr, c.frame);
    form->SetHeight(300);
    if (c.menu) form->SetMenu(new ui::TMainMenu(form));
    FitFormHeightToCaption(form);
    EXPECT_EQ(form->Height(), 300 + c.grows) << c.frame << (c.menu ? " with menu" : "");
    form->Free();
  }
  // A null form is accepted and nothing happens.
  FitFormHeightToCaption(nullptr);
}

TEST_F(PlacementTest, RestoreBringsAMinimisedFormBack) {
  EXPECT_FALSE(RestoreAndBringToFront(nullptr));
  auto* form = ui::Create<ui::TForm>(nullptr);
  form->Show();
  form->UserMinimize();
  // True means there was a form to bring back; for null the result is false, so a caller can tell
  // that it has to create one.
  EXPECT_TRUE(RestoreAndBringToFront(form));
  EXPECT_EQ(form->WindowState(), ui::TWindowState::wsNormal);
  EXPECT_EQ(ui::Application().ActiveForm(), form);
  form->Free();
}

TEST_F(PlacementTest, MenuPopsUpBelowTheControl) {
  auto* button = new ui::TButton(main_);
  button->SetParent(main_);
  button->SetBounds(20, 40, 75, 25);
  auto* menu = new ui::TPopupMenu(main_);
  PopupMenuBelowControl(button, menu);
  EXPECT_TRUE(menu->IsOpen());
  // The point is in screen coordinates, at the button's lower left corner: 120 across and 115
  // down.
  EXPECT_EQ(menu->PopupPoint(), (ui::TPoint{100 + 20, 50 + 40 + 25}));
}

TEST(MessageBoxTest, HelpContextAddsTheHelpButton) {
  testing_support::TScriptedDialogs dialogs;
  // Both calls below show the same warning, so the script has to answer it twice.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "careful", ui::mrOk).Times(2);
  // A help context adds the help button to those asked for; the later call without one must show
  // OK alone.
  EXPECT_EQ(ShowCenteredMessageDlg("careful", ui::TMsgDlgType::mtWarning, ui::mbOK, 120), ui::mrOk);
  EXPECT_EQ(dialogs.Shown().back().Buttons, ui::mbOK | ui::mbHelp);
  ShowCenteredMessageDlg("careful", ui::TMsgDlgType::mtWarning, ui::mbOK);
  EXPECT_EQ(dialogs.Shown().back().Buttons, ui::mbOK);
}

TEST(MessageBoxTest, WarningsErrorsAndQuestionsSound) {
  struct Case {
    ui::TMsgDlgType type;
    bool sounds;
  } cases[] = {{ui::TMsgDlgType::mtWarning, true},
               {ui::TMsgDlgType::mtError, true},
               {ui::TMsgDlgType::mtConfirmation, true},
               {ui::TMsgDlgType::mtInformation, false},
               {ui::TMsgDlgType::mtCustom, false}};
  for (const Case& c : cases) {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(c.type, "note", ui::mrOk);
    // The beep counter belongs to the application and runs on across tests, so only the difference
    // over this one call counts.
    const int before = ui::Application().BeepCount();
    ShowCenteredMessageDlg("note", c.type, ui::mbOK);
    EXPECT_EQ(ui::Application().BeepCount() - before, c.sounds ? 1 : 0) << static_cast<int>(c.type);
  }
}

// The text is trimmed first, then padded on the left or cut on the right. The first case is
// already 5 long with its blanks, so it would come back unchanged without the trim. Too long a
// text keeps its leading characters.
TEST(GridHelpersTest, PadLeftToWidth) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  } cases[] = {{"  12 ", 5, "   12"}, {"12345", 5, "12345"}, {"1234567", 5, "12345"}, {"", 3, "   "}, {"x", 0, ""}};
  for (const auto& c : cases) EXPECT_EQ(PadLeftToWidth(c.text, c.width), c.expected) << c.text;
}

TEST(GridHelpersTest, FitWidthCountsVisibleColumnsOnly) {
  auto* grid = ui::Create<ui::TDBGrid>(nullptr);
  auto* a = grid->CreateColumn("", "Code");
  auto* b = grid->CreateColumn("", "A much longer caption");
  const int both = GetDBGridFitWidth(*grid);
  b->SetVisible(false);
  const int one = GetDBGridFitWidth(*grid);
  // A visible column adds its caption's width, 4 pixels of padding and 1 for the grid line.
  EXPECT_EQ(both - one, TextWidthForFont(grid->Font(), "A much longer caption") + 4 + 1);
  grid->ShowIndicator = false;
  // The indicator takes 11 pixels and a line of its own.
  EXPECT_EQ(one - GetDBGridFitWidth(*grid), 11 + 1);
  grid->ShowGrid = false;  // without lines between the columns only the outer one counts
  EXPECT_EQ(one - GetDBGridFitWidth(*grid), 11 + 1 + 1);
  grid->ShowGrid = true;
  (void)a;

  auto* form = ui::Create<ui::TForm>(nullptr);
  form->SetWidth(500);
  grid->SetParent(form);
  grid->SetWidth(300);
  FitFormToGrid(*form, *grid);
  // The form keeps the room it had beside the grid, 500 - 300 = 200, and the rest follows the
  // grid's fit width.
  EXPECT_EQ(form->Width(), GetDBGridFitWidth(*grid) + 200);
  form->Free();
}

TEST(GridHelpersTest, SelectedCellsOfAnUnfocusedGridUseTheButtonFace) {
  auto* form = ui::Create<ui::TForm>(nullptr);
  auto* grid = new ui::TDBGrid(form);
  grid->SetParent(form);
  ui::TCellDrawInfo info;
  info.Selected = true;
  // The form is not shown yet, so the grid cannot have the focus and its selected cell gets the
  // button face.
  DrawGridCellBevel(*form, *grid, info);
  EXPECT_EQ(info.Color, ui::clBtnFace);
  form->Show();
  form->SetActiveControl(grid);
  // Set to another colour first, since the call before left the button face here and a second
  // change would go unseen.
  info.Color = ui::clWindow;
  DrawGridCellBevel(*form, *grid, info);
  EXPECT_EQ(info.Color, ui::clWindow);
  form->Free();
}

class MasterListTest : public testing_support::DbTest {};

// With no row stored, a known list gives the built-in defaults and an unknown one leaves the
// caller's field string untouched. Stored rows are found whatever the case of the name.
TEST_F(MasterListTest, DefaultsAndTheStoredRow) {
  int buffer = -1;
  std::string fields = "unchanged";
  GetMasterListFields("Customer", buffer, fields);
  EXPECT_EQ(buffer, 1000);
  EXPECT_EQ(fields,
            "\"CUSTNAME;Customer Name;\",\"PHONE;Phone #;\",\"FAX;Fax "
            "#;\",\"TYPES;Customer Type;\"");
  fields = "unchanged";
  GetMasterListFields("Other", buffer, fields);
  EXPECT_EQ(fields, "unchanged");

  // The name is stored in lower case and asked for in upper case. The blank field list and the
  // null buffer are handled differently: the first falls back to the default, the second becomes
  // 0, not 1000.
  Company().Execute(
      "INSERT INTO MASTERLISTS (MASTERLIST, FIELDLIST, "
      "RECBUFFER) VALUES ('supplier', ' ', NULL)");
  Company().Execute(
      "INSERT INTO MASTERLISTS (MASTERLIST, FIELDLIST, "
      "RECBUFFER) VALUES ('ITEM', '\"ITEMCODE;Code;\"', 50)");
  GetMasterListFields("SUPPLIER", buffer, fields);
  EXPECT_EQ(buffer, 0);  // a null buffer
  EXPECT_EQ(fields.substr(0, 27),
            "\"SUPPNAME;Supplier Name;\",\"");  // a blank list keeps the default
  GetMasterListFields("item", buffer, fields);
  EXPECT_EQ(buffer, 50);
  EXPECT_EQ(fields, "\"ITEMCODE;Code;\"");
}

TEST_F(MasterListTest, CustomerGridShowsTheDefaultColumns) {
  Company().Execute(
      "INSERT INTO CUST (CUSTNAME, PHONE, FAX, TYPES, FCURRENCY) "
      "VALUES ('Acme', '555', '556', 'RETAIL', 'USD')");
  int buffer = 0;
  std::string fields;
  GetMasterListFields("Customer", buffer, fields);
  db::TQuery query;
  db::TDataSource source(&query);
  auto* grid = ui::Create<ui::TDBGrid>(nullptr);
  grid->SetDataSource(&source);
  // The last argument asks for the currency column, which is not in the field list and comes
  // fifth, after the four that are.
  EXPECT_FALSE(SetupMasterListGrid(*grid, "CUST", "CUSTNAME", fields, true));
  ASSERT_EQ(grid->ColumnCount(), 5);
  const char* captions[] = {"Customer Name", "Phone #", "Fax #", "Customer Type", "Currency"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid->Columns(i)->Caption(), captions[i]);
  // A column is as wide as the larger of field and caption: 6 a character of the field, 50 here,
  // or 8 a character of the caption, 13 for "Customer Type".
  EXPECT_EQ(grid->Columns(0)->Width(), 6 * 50);  // the field's size wins
  EXPECT_EQ(grid->Columns(3)->Width(), 8 * 13);  // the caption wins
  EXPECT_EQ(grid->Columns(4)->Width(), 67);
  EXPECT_EQ(grid->Columns(0)->FooterKind, ui::TSummaryKind::skCount);
  EXPECT_EQ(query.SQL.Text(), "select CUSTNAME,PHONE,FAX,TYPES,FCURRENCY from CUST order by CUSTNAME");
  // The query must come out with its controls enabled, or the grid would no longer follow it.
  EXPECT_FALSE(query.ControlsDisabled());
  EXPECT_EQ(grid->CellText(0, grid->Columns(0)), "Acme");

  // The columns are rebuilt, not added to the five already there. An empty order leaves out the
  // order by clause, the filter is trimmed before it follows where, and the only customer, a
  // RETAIL one, does not match it.
  SetupMasterListGridFiltered(*grid, "CUST", "", fields, "  TYPES = 'WHOLESALE' ", false);
  EXPECT_EQ(grid->ColumnCount(), 4);
  EXPECT_EQ(query.SQL.Text(), "select CUSTNAME,PHONE,FAX,TYPES from CUST where TYPES = 'WHOLESALE'");
  EXPECT_EQ(query.RecordCount(), 0);
  // The grid goes first, while the source and query it refers to, both locals of this test, still
  // exist.
  grid->Free();
}

TEST_F(MasterListTest, LookupEditKeepsItsSlot) {
  Company().Execute("INSERT INTO CUST (CUSTNAME) VALUES ('Zeta')");
  Company().Execute("INSERT INTO CUST (CUSTNAME) VALUES ('Alpha')");
  auto* form = ui::Create<ui::TForm>(nullptr);
  auto* edit = new ui::TDBLookupComboBox(form);
  edit->SetParent(form);
  ASSERT_TRUE(SetupLookupEditQuery("CUST", "CUSTNAME, PHONE", "CUSTNAME", "CUSTNAME", edit));
  const int tag = edit->Tag;
  EXPECT_GT(tag, 0);
  const int slots = LookupEditSlotCount();
  ASSERT_NE(edit->ListSource(), nullptr);
  // Zeta was inserted first, so Alpha on the first record shows that the list is sorted.
  EXPECT_EQ(edit->ListSource()->DataSet()->FieldByName("CUSTNAME").AsString(), "Alpha");
  EXPECT_EQ(edit->KeyField, "CUSTNAME");

  // A second setup of the same edit reuses its slot: the Tag stays the same and the number of
  // slots does not grow.
  ASSERT_TRUE(SetupLookupEditQuery("CUST", "CUSTNAME", "CUSTNAME", "CUSTNAME", edit));
  EXPECT_EQ(edit->Tag, tag);
  EXPECT_EQ(LookupEditSlotCount(), slots);
  EXPECT_FALSE(SetupLookupEditQuery("NO_SUCH_TABLE", "X", "X", "X", edit));

  // Takes the list source away from the edits on the form while they still exist, so it has to run
  // before the form is freed.
  FreeLookupEditSources(*form);
  EXPECT_EQ(edit->ListSource(), nullptr);
  form->Free();
}

}  // namespace
