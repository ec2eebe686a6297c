// The check that finds what a person could not read the meaning of: a value
// control with no caption beside it and a column titled with its raw field
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/mem_data.h"
#include "platform/qt/layout_check.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace qtui {
namespace {

using testing_qt::Renderer;

// Gives each test a fresh form of 600 by 400 to place controls on; the coordinates in the tests
// are chosen against that size.
class QtCaptionCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.reset(ui::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 600, 400);
  }
  // The form goes before the flush, so that whatever its going leaves queued is worked off before
  // the next test starts.
  void TearDown() override {
    form_.reset();
    TQtApplication::Flush();
  }
  // The form owns every control made here, whichever parent it sits in, so tests delete nothing.
  // The height is always 22; panels, groups, pages and grids that need more set it afterwards.
  template <class C>
  C *Add(ui::TWinControl *parent, const std::string &name, int left, int top, int width = 120) {
    auto *c = new C(form_.get());
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, 22);
    return c;
  }
  // Returned so that a test can link it to a control or change it. Tests that expect a label in
  // their results name it themselves, as findings are reported by control name.
  ui::TLabel *Label(ui::TWinControl *parent, const std::string &caption, int left, int top) {
    auto *l = Add<ui::TLabel>(parent, "", left, top, 60);
    l->SetCaption(caption);
    return l;
  }
  // Call this once everything is placed, since the check runs on the form as shown. The names are
  // sorted, so the expected lists must be in byte order too: "edFrom", "edOtherPage", "edTo".
  std::vector<std::string> Missing() {
    form_->Show();
    TQtApplication::Flush();
    std::vector<std::string> names;
    for (const TMissingCaption &m : FindMissingCaptions(Renderer(), *form_)) names.push_back(m.Control);
    std::sort(names.begin(), names.end());
    return names;
  }
  ui::TOwned<ui::TForm> form_;
};

TEST_F(QtCaptionCheck, AnEditIsCaptionedByALabelBesideAboveOrFocusingItOrByItsGroupAlone) {
  ui::TForm *f = form_.get();
  // Same row: the tops differ by 2 and the label starts 72 to the left of the edit.
  Label(f, "Left:", 8, 10);
  Add<ui::TEdit>(f, "edLeft", 80, 8);
  // Same left edge, with the label's top 18 higher than the edit's.
  Label(f, "Above:", 8, 40);
  Add<ui::TEdit>(f, "edAbove", 8, 58);
  auto *buddy = Label(f, "Far:", 8, 100);
  // Nowhere near its label, 392 across and 200 down, so FocusControl alone can link the two.
  buddy->FocusControl = Add<ui::TEdit>(f, "edBuddy", 400, 300);
  auto *group = Add<ui::TGroupBox>(f, "gbOne", 300, 8, 200);
  group->SetHeight(60);
  group->SetCaption("Reference");
  // The only box in the group, so the group's caption "Reference" can speak for it.
  Add<ui::TEdit>(group, "edGroup", 8, 24);
  // The nearest label over it, "Far:", is 60 higher and belongs to another edit, so this box
  // counts as bare.
  Add<ui::TComboBox>(f, "cbBare", 8, 160);
  Add<ui::TDateTimePicker>(f, "dtBare", 8, 200);
  // A label to the right of a box, or far below it, says nothing of it.
  Add<ui::TEdit>(f, "edRightLabel", 300, 160);
  // The edit runs from 300 to 420 and this starts at 430: close by, but on the side where a unit
  // stands, not a caption.
  Label(f, "days", 430, 162);
  // No label is near the memo either, yet it is absent from the expected list: a memo is not asked
  // for a caption.
  Add<ui::TMemo>(f, "mmNotes", 300, 240);
  EXPECT_EQ(Missing(), (std::vector<std::string>{"cbBare", "dtBare", "edRightLabel"}));
}

TEST_F(QtCaptionCheck, AGroupOfSeveralBoxesDoesNotCaptionEachAndACaptionOnAnotherPageCountsNot) {
  ui::TForm *f = form_.get();
  auto *group = Add<ui::TGroupBox>(f, "gbTwo", 8, 8, 300);
  group->SetHeight(80);
  group->SetCaption("Range");
  // With two boxes inside, "Range" cannot tell one from the other, so both are expected as
  // missing.
  Add<ui::TEdit>(group, "edFrom", 8, 24);
  Add<ui::TEdit>(group, "edTo", 150, 24);
  auto *pages = Add<ui::TPageControl>(f, "pc", 8, 120, 400);
  pages->SetHeight(200);
  // A sheet joins its pages through SetPageControl, which is why Add, with its SetParent, is not
  // used for it.
  auto *one = new ui::TTabSheet(form_.get());
  one->SetPageControl(pages);
  auto *two = new ui::TTabSheet(form_.get());
  two->SetPageControl(pages);
  // Label and edit stand exactly as the accepted "Left:" pair of the test above, so only their
  // being on different pages can make the edit fail.
  Label(one, "Code:", 8, 10);
  Add<ui::TEdit>(two, "edOtherPage", 80, 8);
  EXPECT_EQ(Missing(), (std::vector<std::string>{"edFrom", "edOtherPage", "edTo"}));
}

TEST_F(QtCaptionCheck, ASearchBoxIsCaptionedByItsSearchGlyphAndNoOtherGlyph) {
  ui::TForm *f = form_.get();
  Add<ui::TButtonEdit>(f, "edSearch", 8, 8)->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::Search, "Search");
  auto *hidden = Add<ui::TButtonEdit>(f, "edHiddenSearch", 8, 100);
  hidden->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::Search, "Search");
  // A button that is not visible shows no glyph, so it cannot serve as the caption.
  hidden->Buttons(0).Visible = false;
  // The text is "Search" here too; only the glyph differs, which proves that the glyph decides.
  Add<ui::TButtonEdit>(f, "edLookUp", 8, 200)->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::LookUp, "Search");
  EXPECT_EQ(Missing(), (std::vector<std::string>{"edHiddenSearch", "edLookUp"}));
}

TEST_F(QtCaptionCheck, AColumnTitledWithItsRawFieldNameIsFoundWhateverGivesTheTitle) {
  db::TMemData data;
  for (const char *name : {"BANKCODE", "GLACCT_INTEREST", "Descript", "PAYDATE", "REFID"})
    data.FieldDefs.Add(name, db::TFieldType::ftString, 10);
  data.CreateDataSet();
  // One of two ways to a readable title: the label is set on the field, while REFID below gets its
  // caption on the column.
  data.FieldByName("PAYDATE").DisplayLabel = "Date";
  db::TDataSource source;
  source.SetDataSet(&data);
  auto *grid = Add<ui::TDBGrid>(form_.get(), "grd", 8, 8, 500);
  grid->SetHeight(200);
  grid->SetDataSource(&source);
  // No column is created by hand here, so this lookup has to wait until the grid has its data
  // source and fields.
  grid->ColumnByFieldName("REFID")->SetCaption("Reference");
  EXPECT_EQ(Missing(), (std::vector<std::string>{"grd column BANKCODE", "grd column GLACCT_INTEREST"}))
      << "a mixed-case name reads as a word; a field's label or the column's "
         "caption titles it";
}

TEST_F(QtCaptionCheck, AFlagColumnShowingTOrFIsFoundAndOneTickedOrWordedIsNot) {
  db::TMemData data;
  for (const char *name : {"ACTIVE", "TAXED", "WORDED", "CODE"}) data.FieldDefs.Add(name, db::TFieldType::ftString, 3);
  data.CreateDataSet();
  // Three records give ACTIVE and TAXED the values T, F, T.
  for (const char *flag : {"T", "F", "T"}) {
    data.Append();
    for (const char *name : {"ACTIVE", "TAXED"}) data.FieldByName(name).SetAsString(flag);
    data.FieldByName("WORDED").SetAsString(std::string(flag) == "T" ? "Yes" : "No");
    // CODE holds T, AB, T: a T among other values does not make a column a flag.
    data.FieldByName("CODE").SetAsString(std::string(flag) == "T" ? "T" : "AB");
    data.Post();
  }
  db::TDataSource source;
  source.SetDataSet(&data);
  auto *grid = Add<ui::TDBGrid>(form_.get(), "grd", 8, 8, 500);
  grid->SetHeight(200);
  grid->CreateColumn("ACTIVE", "Active");
  // Same values as ACTIVE, but drawn as a tick, so no bare letter is shown.
  grid->CreateColumn("TAXED", "Taxed")->Kind = ui::TColumnKind::ckCheck;
  grid->CreateColumn("WORDED", "Worded");
  grid->CreateColumn("CODE", "Code");
  grid->SetDataSource(&source);
  // The finding names the column by its caption in quotes, not by its field as the raw-name
  // findings do.
  EXPECT_EQ(Missing(), (std::vector<std::string>{"grd column \"Active\""}));
}

// A title marks no letter: what the form's caption says is what the title bar shows. A form without a caption (a
// lookup's drop-down, a progress window) borrows its owner's, else the application's title.
TEST_F(QtCaptionCheck, AWindowIsTitledByItsCaptionAsWrittenOrByTheFormItServes) {
  // The ampersand is the point: in a control's caption it could mark a letter, but the title must
  // keep it.
  form_->SetCaption("Pay Date & Starting Check No");
  // Owned by form_, which is both the source of its borrowed title and what frees it.
  auto *dropDown = ui::Create<ui::TForm>(form_.get());
  dropDown->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  dropDown->SetBounds(40, 40, 200, 100);
  form_->Show();
  dropDown->Show();
  TQtApplication::Flush();
  EXPECT_EQ(Renderer().WindowOf(*form_)->windowTitle().toStdString(), "Pay Date & Starting Check No");
  EXPECT_EQ(Renderer().WindowOf(*dropDown)->windowTitle().toStdString(), "Pay Date & Starting Check No");
  EXPECT_EQ(ProgramNamedTitle(Renderer(), *dropDown), "");

  // Without an owner there is no form to borrow from, so only the application's title is left.
  ui::TOwned<ui::TForm> alone(ui::Create<ui::TForm>(nullptr));
  alone->SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  // The application object outlives this test, so its title is kept and put back at the end.
  const std::string title = ui::Application().Title();
  ui::Application().SetTitle("");
  alone->Show();
  TQtApplication::Flush();
  EXPECT_NE(ProgramNamedTitle(Renderer(), *alone), "") << "an untitled window shows the program's file name";
  ui::Application().SetTitle("Vyx Manufacturing");
  // Hidden and shown again so that the window takes its title anew from the changed application
  // title.
  alone->Hide();
  alone->Show();
  TQtApplication::Flush();
  EXPECT_EQ(Renderer().WindowOf(*alone)->windowTitle().toStdString(), "Vyx Manufacturing");
  EXPECT_EQ(ProgramNamedTitle(Renderer(), *alone), "");
  ui::Application().SetTitle(title);
}

// Where a caption a person reads is cut although its own control is wide enough: past the edge of what holds it,
// under another control, or wrapped onto more lines than its label is high. What shows whole, what does not show
// at once (another page) and what scrolls into view is not.
TEST_F(QtCaptionCheck, ACaptionPastItsHoldersEdgeUnderAnotherControlOrBelowItsFootIsCut) {
  ui::TForm *f = form_.get();
  auto *narrow = Add<ui::TPanel>(f, "pnlNarrow", 8, 8, 60);
  // The label starts at 4 in a panel 60 wide, leaving 56 for a caption that needs more.
  Label(narrow, "Payment Reference", 4, 2)->SetName("lblPastEdge");
  Label(f, "Description", 8, 40)->SetName("lblUnderEdit");
  // Starts 42 to the right of the label's left edge on the same rows, covering the end of
  // "Description".
  Add<ui::TEdit>(f, "edOverLabel", 50, 38);
  auto *wrapped = Label(f, "Record all email history in the database, our recommended setting", 8, 70);
  wrapped->SetName("lblWrappedShort");
  // Turned off before the bounds are set, or the label could resize itself and the text would no
  // longer be cut. At 120 by 16 there is room for about one line of a text that wraps onto
  // several.
  wrapped->AutoSize = false;
  wrapped->WordWrap = true;
  wrapped->SetBounds(8, 70, 120, 16);
  auto *group = Add<ui::TGroupBox>(f, "gbCustom", 300, 8, 200);
  group->SetHeight(80);
  group->SetCaption("Custom List");
  // At top 0 the button lies over the group's own title line.
  Add<ui::TButton>(group, "btnAll", 4, 0, 60)->SetCaption("All");
  Label(f, "Item ID:", 8, 110)->SetName("lblItem");
  // Only 22 to the right of lblItem's start, so "Item ID:" runs under it.
  Label(f, "Description:", 30, 110)->SetName("lblDesc");
  // Whole: beside its box, on another page than the box at its place, scrolled out of its box's view, or wholly
  // outside a holder that shows none of it.
  Label(f, "Code", 8, 140)->SetName("lblBeside");
  Add<ui::TEdit>(f, "edBeside", 60, 138);
  auto *pages = Add<ui::TPageControl>(f, "pc", 8, 170, 280);
  pages->SetHeight(100);
  auto *one = new ui::TTabSheet(form_.get());
  one->SetPageControl(pages);
  auto *two = new ui::TTabSheet(form_.get());
  two->SetPageControl(pages);
  Add<ui::TEdit>(one, "edPageOne", 8, 8);
  // Would lie over edPageOne if both pages showed at once.
  Label(two, "Other page", 8, 10)->SetName("lblPageTwo");
  auto *scroll = Add<ui::TScrollBox>(f, "sbScroll", 300, 170, 200);
  scroll->SetHeight(100);
  Label(scroll, "Far down the box", 8, 300)->SetName("lblScrolled");
  auto *shut = Add<ui::TPanel>(f, "pnlShut", 300, 300, 100);
  // With no height the panel shows nothing of its label, and what is wholly hidden is not reported
  // as cut.
  shut->SetHeight(0);
  Label(shut, "Shut away", 4, 4)->SetName("lblShut");

  form_->Show();
  TQtApplication::Flush();
  std::vector<std::string> cuts;
  // Each finding becomes one string of control, kind and cause. The last kind, "room", stands for
  // whatever is none of the three named and is expected nowhere here.
  for (const TCutText &cut : FindCutTexts(Renderer(), *form_)) {
    const char *kind = cut.Kind == TCutKind::Edge      ? "edge of "
                       : cut.Kind == TCutKind::Overlap ? "under "
                       : cut.Kind == TCutKind::Wrapped ? "wrapped"
                                                       : "room";
    // For an overlap By carries more than the name, so it is cut at the first space; with no
    // space, find gives npos and substr keeps it all.
    const std::string by = cut.Kind == TCutKind::Overlap ? cut.By.substr(0, cut.By.find(' ')) : cut.By;
    cuts.push_back(cut.Control + " " + kind + by);
  }
  std::sort(cuts.begin(), cuts.end());
  EXPECT_EQ(cuts, (std::vector<std::string>{"gbCustom under btnAll", "lblItem under lblDesc",
                                            "lblPastEdge edge of pnlNarrow", "lblUnderEdit under edOverLabel",
                                            "lblWrappedShort wrapped"}));
}

TEST(RawFieldName, CapitalsDigitsAndUnderscoresOnly) {
  // "GL2" passes because it has letters beside its digit; "123" and "_" below fail for having
  // none.
  for (const char *raw : {"BANKCODE", "BACC_ACTIVE", "FXEXTPRICE", "GL2"}) EXPECT_TRUE(IsRawFieldName(raw)) << raw;
  for (const char *word : {"", "Bank Code", "Qty", "123", "_", "On Hand"}) EXPECT_FALSE(IsRawFieldName(word)) << word;
}

}  // namespace
}  // namespace qtui
