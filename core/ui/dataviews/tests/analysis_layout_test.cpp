/*
 * Checks how named grid layouts are saved, listed, made default, deleted and loaded back, and how
 * the summary menu sets a column's footer. The fixture fills ITEMCHAR before it creates the form,
 * whose constructor opens its query at once. System layouts are inserted by SQL, while user
 * layouts go through the layout object or its save dialog. Dialogs run inside the call that shows
 * them, so a test registers its handler and the expected message boxes first and reads what the
 * handler noted after the call returns.
 */
#include "core/ui/dataviews/analysis_layout.h"

#include <gtest/gtest.h>

#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/tests/dv_test_support.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/model/form.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using coreui_tests::ErrorOf;

namespace {

// A form with an analysis grid over the characteristics, as a ledger or asset screen sets one up.
class TfrmAnalysis : public ui::TForm {
 public:
  explicit TfrmAnalysis(ui::TComponent* owner = nullptr) : ui::TForm(owner) {
    SetName("frmAnalysis");
    query.SQL = "select CHARNAME, DESCRIPT, SERIALC from ITEMCHAR";
    source.SetDataSet(&query);
    grid = new ui::TDBGrid(this);
    grid->SetName("grdAnalysis");
    grid->SetDataSource(&source);
    grid->SetBounds(0, 0, 600, 300);
    grid->ShowFooter = true;
    // The column name is the grid name plus the field name. Stored layout data addresses columns
    // by it, as in [\grdAnalysis\Columns\grdAnalysisSERIALC], so another pattern here would keep
    // the layouts below from finding their column.
    for (const char* field : {"CHARNAME", "DESCRIPT", "SERIALC"})
      grid->CreateColumn(field, field, std::string("grdAnalysis") + field);
    query.Open();
    menu = new ui::TPopupMenu(this);
    for (auto [caption, kind] : {std::pair{"Sum", 1}, {"Min", 2}, {"Max", 3}, {"Count", 4}, {"Average", 5},
                                 {"None", 0}})
      menu->Items()->AddItem(caption, {}, {}, this)->Tag = kind;
    layout = new TAnalysisLayout(this, grid, "GLAnalysis");
    BuildGridFooterSummaries(*grid);
  }
  ~TfrmAnalysis() override { query.Close(); }
  ui::TMenuItem* Item(const char* caption) { return menu->Items()->Find(caption); }
  db::TQuery query;
  db::TDataSource source;
  ui::TDBGrid* grid;
  ui::TPopupMenu* menu;
  TAnalysisLayout* layout;
};

class AnalysisLayoutTest : public core_tests::QueryHolderTest {
 protected:
  // The rows must be in the table before the form exists, because its constructor opens the query.
  // The summary test counts exactly these two rows.
  void SetUp() override {
    QueryHolderTest::SetUp();
    for (const char* row : {"'COLOUR', 'Colour', 'F'", "'SIZE', 'Size', 'T'"})
      Company().Execute(std::string("insert into ITEMCHAR (CHARNAME, DESCRIPT, SERIALC) values (") + row + ")");
    form.reset(ui::Create<TfrmAnalysis>());
    // One handler serves each save prompt, as it reads typed_ when the dialog appears. A refused
    // save leaves ModalResult at mrNone with the dialog still open, and Cancel then ends it so
    // that PromptSaveLayout can return.
    modal.On<TfrmSaveAnalysisLayout>([this](TfrmSaveAnalysisLayout& f) {
      EXPECT_EQ(f.Caption(), "Save Layout - GLAnalysis");
      f.rbCreateNew->SetChecked(true);
      f.edtLayoutName->UserType(typed_);
      f.btnSave->Click();
      if (f.ModalResult() == ui::mrNone) f.btnCancel->Click();
    });
  }
  void TearDown() override {
    // The form goes first, so its query is closed before the base fixture tears down.
    form.reset();
    QueryHolderTest::TearDown();
  }
  // Inserts straight into the system database, past the checks of the layout object, so a name is
  // stored exactly as given. The type GLAnalysis has to match the one the form's layout was
  // created with.
  void AddSystemLayout(const std::string& name, bool isDefault, const std::string& data = {}) {
    System().Execute(
        "insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT, "
        "ANALYSIS_DATA) values ('GLAnalysis', ?, '', 'T', ?, ?)",
        {base::Variant(name), base::Variant(isDefault ? "T" : "F"), base::Variant(data)});
  }
  void SaveNew(const std::string& typed) {
    typed_ = typed;
    form->layout->PromptSaveLayout();
  }
  std::string typed_;
  // name:type:default of the list's rows, in its order, and its current row.
  static std::vector<std::string> Listed(TfrmTemplates& f, std::string* current = nullptr) {
    if (current) *current = f.qryLayouts.FieldByName("ANALYSIS_NAME").AsString() + ":" +
                            f.qryLayouts.FieldByName("SYSTEM").AsString();
    std::vector<std::string> rows;
    // The walk leaves the cursor past the last row, which is why the current row is read before
    // it. A caller has to Locate a row again before it clicks a button that acts on the current
    // one.
    for (f.qryLayouts.First(); !f.qryLayouts.Eof(); f.qryLayouts.Next())
      rows.push_back(f.qryLayouts.FieldByName("ANALYSIS_NAME").AsString() + ":" +
                     f.qryLayouts.FieldByName("SYSTEM").AsString() + ":" +
                     f.qryLayouts.FieldByName("ANALYSIS_DEFAULT").AsString());
    return rows;
  }

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  ui::TOwned<TfrmAnalysis> form;
};

TEST_F(AnalysisLayoutTest, AStoreNeedsAnAnalysisTypeAndAGridAndTheDialogsALayout) {
  // The type is checked before the grid: both are unusable here, yet the message names the type. A
  // type of blanks only counts as none.
  EXPECT_EQ(ErrorOf([] { TAnalysisLayout(nullptr, nullptr, "   "); }),
            "Attempted to create a TAnalysisLayout without a valid AnalysisType.");
  EXPECT_EQ(ErrorOf([] { TAnalysisLayout(nullptr, nullptr, "GLAnalysis"); }),
            "Attempted to create a TAnalysisLayout without a valid AnalysisGrid.");
  EXPECT_EQ(ErrorOf([] { TfrmSaveAnalysisLayout::ShowForLayout(nullptr); }),
            "Attempted to set a nil Layout in TfrmSaveAnalysisLayout.");
  EXPECT_EQ(ErrorOf([] { TfrmTemplates::ShowForLayout(nullptr); }), "Attempted to set a nil Layout in TfrmTemplates.");
  // Created directly, the dialogs skip the check in ShowForLayout, so ShowModal has to refuse a
  // dialog without a layout itself.
  ui::TOwned<TfrmSaveAnalysisLayout> save(ui::Create<TfrmSaveAnalysisLayout>());
  EXPECT_EQ(ErrorOf([&] { save->ShowModal(); }), "Attempted to show a TfrmSaveAnalysisLayout without a Layout set.");
  ui::TOwned<TfrmTemplates> list(ui::Create<TfrmTemplates>());
  EXPECT_EQ(ErrorOf([&] { list->ShowModal(); }), "Attempted to show a TfrmTemplates without a Layout set.");
}

TEST_F(AnalysisLayoutTest, WithoutADefaultTheGridStaysAsDesignedAndWithOneItLoads) {
  form->grid->Columns(2)->SetWidth(77);
  EXPECT_FALSE(form->layout->LoadDefaultLayout());
  EXPECT_FALSE(form->layout->Loaded);
  EXPECT_EQ(form->grid->Columns(2)->Width(), 77);
  AddSystemLayout("SHIPPED", true, "[\\grdAnalysis]\r[\\grdAnalysis\\Columns\\grdAnalysisSERIALC]\rWidth=140\r");
  // The two layouts differ in width, so 140 and not 90 proves that the default flag made the
  // choice.
  AddSystemLayout("OTHER", false, "[\\grdAnalysis]\r[\\grdAnalysis\\Columns\\grdAnalysisSERIALC]\rWidth=90\r");
  EXPECT_TRUE(form->layout->LoadDefaultLayout());
  EXPECT_EQ(form->layout->LayoutName, "SHIPPED");
  EXPECT_TRUE(form->layout->IsSystem);
  EXPECT_EQ(form->grid->Columns(2)->Width(), 140);
}

TEST_F(AnalysisLayoutTest, AUserLayoutMayCarryASystemLayoutsNameAndIsListedAfterIt) {
  AddSystemLayout("SHIPPED", false);
  // The typed name is trimmed and put in upper case: " shipped " is listed as SHIPPED and "alpha"
  // as ALPHA.
  SaveNew(" shipped ");
  SaveNew("alpha");
  // Only a user layout of the name is refused.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "A layout with the name \"SHIPPED\" already exists.", ui::mrOk);
  // The first save already took SHIPPED among the user layouts; the system row alone did not stop
  // that one.
  SaveNew("SHIPPED");
  std::vector<std::string> rows;
  modal.On<TfrmTemplates>([&](TfrmTemplates& f) {
    EXPECT_EQ(f.Caption(), "Data Views Layout List");
    EXPECT_FALSE(f.btnQuickLoad->Visible());
    rows = Listed(f);
    f.btnClose->Click();
  });
  EXPECT_FALSE(form->layout->ShowLayoutList());
  // The system one first; the first saved layout of the type became its default, and stays where it sorts.
  EXPECT_EQ(rows, (std::vector<std::string>{"SHIPPED:System:F", "ALPHA:User:F", "SHIPPED:User:T"}));
}

TEST_F(AnalysisLayoutTest, UpdatingChecksTheLayoutWithItsSystemFlag) {
  AddSystemLayout("SHIPPED", true);
  // The first argument separates a new layout from an update. SHIPPED exists only as a system
  // layout so far, so updating the user layout of that name finds no row. Once Save(true, ...) has
  // created it, the same call succeeds.
  form->layout->Save(false, "SHIPPED", false);
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0], "The layout \"SHIPPED\" has been deleted by another user.  \r\nUnable to update the layout.");
  form->layout->Save(true, "SHIPPED", false);
  form->grid->Columns(1)->SetWidth(123);
  form->layout->Save(false, "SHIPPED", false);
  EXPECT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_NE(form->layout->Data.find("Width=123\r"), std::string::npos);
}

TEST_F(AnalysisLayoutTest, TheListKeepsItsCursorAfterSetAsDefaultAndGoesToTheFirstRowAfterDelete) {
  AddSystemLayout("SHIPPED", true);
  form->layout->Save(true, "ALPHA", false);
  form->layout->Save(true, "BETA", false);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete \"BETA\"?", ui::mrYes);
  std::string afterDefault, afterDelete, afterEnter;
  modal.On<TfrmTemplates>([&](TfrmTemplates& f) {
    std::string first;
    Listed(f, &first);
    EXPECT_EQ(first, "SHIPPED:System");  // not the default first: the system layouts
    ASSERT_TRUE(f.qryLayouts.Locate("ANALYSIS_NAME", base::Variant("BETA")));
    // The default mark moves from SHIPPED to BETA here, which is why deleting BETA later leaves
    // the type without a default.
    f.btnSetDefault->Click();
    Listed(f, &afterDefault);
    f.qryLayouts.Locate("ANALYSIS_NAME", base::Variant("BETA"));
    f.btnDelete->Click();
    Listed(f, &afterDelete);
    f.qryLayouts.Locate("ANALYSIS_NAME", base::Variant("ALPHA"));
    f.grdLayouts->UserKey(ui::vk::Return);  // Enter does not load here
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.grdLayouts->UserDblClick();
  });
  EXPECT_TRUE(form->layout->ShowLayoutList());
  EXPECT_EQ(afterDefault, "BETA:User");
  EXPECT_EQ(afterDelete, "SHIPPED:System");
  EXPECT_EQ(form->layout->LayoutName, "ALPHA");
  EXPECT_FALSE(form->layout->IsSystem);
  EXPECT_EQ(TDVUtils::GetDefaultLayoutName("GLAnalysis"), "");  // the default was deleted with BETA
}

TEST_F(AnalysisLayoutTest, TheSummaryMenuOfTheFormsGridSetsFooterAndGroupFooterSummaries) {
  ui::TDBGrid& g = *form->grid;
  TDVSummaryContext context;
  // Aims two pixels inside the column's footer cell. ShowSummaryMenu works out the column from the
  // point and stores it in context.
  auto show = [&](ui::TGridColumn* column) {
    const ui::TRect r = g.FooterRect(column);
    return ShowSummaryMenu(g, ui::TMouseButton::mbRight, r.Left + 2, r.Top + 2, context, form->Item("Sum"),
                           form->Item("Min"), form->Item("Max"), form->Item("Average"), *form->menu);
  };
  ui::TGridColumn* name = g.ColumnByFieldName("CHARNAME");
  EXPECT_FALSE(ShowSummaryMenu(g, ui::TMouseButton::mbLeft, 5, g.Height() - 5, context, form->Item("Sum"),
                               form->Item("Min"), form->Item("Max"), form->Item("Average"), *form->menu));
  ASSERT_TRUE(show(name));
  EXPECT_EQ(context.Column, name);
  EXPECT_FALSE(form->Item("Sum")->Enabled() || form->Item("Min")->Enabled());
  EXPECT_TRUE(form->Item("Count")->Enabled() && form->Item("None")->Checked());
  // Uses the column that the menu call left in context. The two ITEMCHAR rows give a count of 2,
  // and the group footer takes the same kind.
  form->layout->SetColumnSummary(ui::TSummaryKind::skCount, context);
  EXPECT_EQ(g.FooterValue(name).AsInteger(), 2);
  EXPECT_EQ(name->GroupFooterKind, ui::TSummaryKind::skCount);
  ASSERT_TRUE(show(name));
  EXPECT_TRUE(form->Item("Count")->Checked());
  EXPECT_FALSE(form->Item("None")->Checked());
}

}  // namespace
