/*
 * Checks the helpers that screens share: setting the focus, docking forms into a panel, warning
 * about open screens, the output menu of a grid, and saving grid layouts and footers. Each test
 * builds a small form or grid, calls the helper and reads the state it leaves in the controls, in
 * the globals of core or in a layout file. Forms held in TOwned are freed at the end of the test;
 * docked forms are freed by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/ini_file.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TScriptedDialogs;

namespace {

// A class of its own, because ShowFormInPanel creates the form from the type of the pointer it is
// given and the application is later searched by class name. The width of 300 is what the docked
// form must keep.
class TfrmDocked : public ui::TForm {
 public:
  explicit TfrmDocked(ui::TComponent* owner) : ui::TForm(owner) { SetBounds(0, 0, 300, 200); }
};

TEST(ScreenHelpersTest, FocusAndAncestors) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* pages = new ui::TPageControl(form.get());
  pages->SetParent(form.get());
  ui::TTabSheet* sheet = pages->AddPage("One");
  auto* edit = new ui::TEdit(form.get());
  edit->SetParent(sheet);
  auto* outside = new ui::TEdit(form.get());
  outside->SetParent(form.get());

  // The search goes up through the parents, not the owner: both edits belong to the same form, but
  // only this one sits on the sheet. It passes any number of levels, so the page control and the
  // form count too.
  EXPECT_TRUE(IsControlOnPage(edit, sheet));
  EXPECT_TRUE(IsControlOnPage(edit, pages));
  EXPECT_TRUE(IsControlOnPage(edit, form.get()));
  EXPECT_FALSE(IsControlOnPage(outside, sheet));
  // With no page given there is nothing to be outside of, and the answer is true.
  EXPECT_TRUE(IsControlOnPage(outside, nullptr));

  // The form is shown before the focus is tried. A disabled control and a null one are then turned
  // down with false, not with an exception.
  form->Show();
  EXPECT_TRUE(SetFocusIfPossible(edit));
  EXPECT_EQ(form->ActiveControl(), edit);
  outside->SetEnabled(false);
  EXPECT_FALSE(SetFocusIfPossible(outside));
  EXPECT_FALSE(SetFocusIfPossible(nullptr));
}

TEST(ScreenHelpersTest, FormsDockIntoAPanelOneAtATime) {
  ui::TOwned<ui::TForm> host(ui::Create<ui::TForm>(nullptr));
  auto* panel = new ui::TPanel(host.get());
  panel->SetParent(host.get());
  panel->SetBounds(0, 0, 600, 400);
  host->Show();

  TfrmDocked* docked = nullptr;
  ShowFormInPanel(docked, *panel, false);
  ASSERT_NE(docked, nullptr);
  // Keeps the address for the check after the second form is docked. It must not be used after the
  // last ShowFormInPanel, which frees this form.
  TfrmDocked* first = docked;
  EXPECT_EQ(docked->Parent(), panel);
  EXPECT_EQ(docked->BorderStyle(), ui::TFormBorderStyle::bsNone);
  // With false as the last argument the form keeps its own width in the 600 wide panel; with true,
  // as for the next form, it is aligned to fill the panel.
  EXPECT_EQ(docked->ClientWidth(), 300);
  EXPECT_TRUE(docked->Visible());

  TfrmDocked* other = nullptr;
  ShowFormInPanel(other, *panel, true);
  EXPECT_FALSE(first->Visible());  // the form docked before is hidden
  EXPECT_EQ(other->Align(), ui::TAlign::alClient);

  ShowFormInPanel(docked, *panel,
                  false);  // the old one in the variable is freed first
  EXPECT_NE(docked, nullptr);
  EXPECT_EQ(ui::Application().FindForm("TfrmDocked") != nullptr, true);
  docked->Free();
  other->Free();
}

TEST(ScreenHelpersTest, LinkingToAnOpenScreenWarns) {
  // No form means no screen is open, so there is no warning and the caller may go on.
  EXPECT_FALSE(WarnIfScreenAlreadyOpen(nullptr));
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetCaption("Job Costing");
  form->Show();
  TScriptedDialogs dialogs;
  // The warning names the screen by its caption. The true result tells the caller to give up the
  // link.
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Linking to Job Costing screen failed.  The screen is already "
                 "opened and must be closed before "
                 "linking to it.",
                 ui::mrOk);
  EXPECT_TRUE(WarnIfScreenAlreadyOpen(form.get()));
  ui::TMenuItem item;
  // The item comes back as the result, so the call can be used where the item is needed.
  EXPECT_EQ(LinkFormToMenuItem(&item, form.get()), &item);
}

class GridOutputMenuTest : public testing_support::DbTest {};

TEST_F(GridOutputMenuTest, MenuFollowsTheGridGiven) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* grid = new ui::TDBGrid(form.get());
  grid->SetParent(form.get());
  auto* button = new ui::TButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(5, 6, 70, 20);
  ui::TPopupMenu* menu = DmModule().mnuOutputPopup;

  // The call leaves the screen name and the grid in globals of core and then opens the shared
  // menu. Both have to be set anew on each call, as every grid uses the same menu.
  ShowGridOutputMenu("frmItems", grid, button);
  EXPECT_EQ(core::GridOutputScreenName, "frmItems");
  EXPECT_EQ(core::GridOutputGrid.Get(), grid);
  for (int i = 0; i < menu->Items()->Count(); ++i) EXPECT_TRUE(menu->Items()->Items(i)->Enabled());
  EXPECT_TRUE(menu->IsOpen());
  // The menu opens at the button's lower left corner: 6 + 20 = 26 down.
  EXPECT_EQ(menu->PopupPoint(), (ui::TPoint{5, 26}));
  menu->CloseUp();

  // Without a grid there is nothing to output, so each item is disabled, including those the call
  // before had enabled.
  ShowGridOutputMenu("frmItems", nullptr, button);
  for (int i = 0; i < menu->Items()->Count(); ++i) EXPECT_FALSE(menu->Items()->Items(i)->Enabled());
}

TEST(GridLayoutTest, LayoutGoesUnderTheOwnerAndGridName) {
  const std::string folder = testing_support::MakeTempFolder("brul-layout");
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetName("frmStock");
  auto* grid = new ui::TDBGrid(form.get());
  grid->SetName("grdLines");
  // The third argument is the column's name, which becomes the last part of its section in the
  // file; the field name and caption do not appear there.
  grid->CreateColumn("ITEMCODE", "Item", "colItem")->SetWidth(120);
  grid->CreateColumn("QTY", "Qty", "colQty");
  SaveGridLayoutToFile(folder + "/layout.ini", *grid);
  {
    base::TIniFile ini(folder + "/layout.ini");
    // The defaults, 0 here and -1 below, differ from the expected values, so a missing section or
    // key cannot pass.
    EXPECT_EQ(ini.ReadInteger("\\frmStock_grdLines\\Columns\\colItem", "Width", 0), 120);
    EXPECT_EQ(ini.ReadInteger("\\frmStock_grdLines\\Columns\\colQty", "Index", -1), 1);
  }
  // Sends error boxes to the scripted dialogs for the failing save. The earlier handler is put
  // back below, as it is shared by the whole process.
  auto previous = core::UseDialogsForErrorBox();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "layout.ini", ui::mrOk);
  // The folder does not exist, so the file cannot be written. The failure must end in an error box
  // that names the file, not in an exception.
  SaveGridLayoutToFile(folder + "/no such folder/layout.ini", *grid);
  core::SetErrorBoxHandler(previous);
  std::filesystem::remove_all(folder);
}

TEST(GridFooterTest, FooterShownOnlyForAGridWithColumns) {
  ui::TOwned<ui::TDBGrid> grid(ui::Create<ui::TDBGrid>(nullptr));
  BuildGridFooterSummaries(*grid);
  // A grid without columns has nothing to sum up and gets no footer.
  EXPECT_FALSE(grid->ShowFooter);
  grid->CreateColumn("QTY", "Qty")->FooterKind = ui::TSummaryKind::skSum;
  BuildGridFooterSummaries(*grid);
  EXPECT_TRUE(grid->ShowFooter);
}

TEST(GridFooterTest, TheDefaultSummaryGroupHoldsOneItemPerColumnWithASummary) {
  ui::TOwned<ui::TDBGrid> grid(ui::Create<ui::TDBGrid>(nullptr));
  ui::TGridColumn* qty = grid->CreateColumn("QTY", "Qty", "colQty");
  // The group footer kind decides which columns get an item. The item column sets none and is left
  // out, so two items come from three columns.
  qty->GroupFooterKind = ui::TSummaryKind::skSum;
  qty->GroupFooterFormat = "0.00";
  grid->CreateColumn("ITEMCODE", "Item", "colItem");
  // No column name is given here, so the summary item goes by the field name, COST, while the
  // quantity goes by colQty.
  ui::TGridColumn* cost = grid->CreateColumn("COST", "Cost");
  cost->GroupFooterKind = ui::TSummaryKind::skAverage;
  // A default group with an item for a column the grid does not have. Building must reuse the
  // group and drop that item; otherwise there would be two groups or three items.
  grid->SummaryGroups.push_back({"Old", true, {{"colGone", ui::TSummaryKind::skCount, ""}}});
  for (int pass = 0; pass < 2; ++pass) {  // building again replaces the items
    BuildGridFooterSummaries(*grid);
    ASSERT_EQ(grid->SummaryGroups.size(), 1u);
    const auto& items = grid->SummaryGroups[0].Items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].ColumnName, "colQty");
    EXPECT_EQ(items[0].Kind, ui::TSummaryKind::skSum);
    EXPECT_EQ(items[0].Format, "0.00");
    EXPECT_EQ(items[1].ColumnName, "COST");
    EXPECT_EQ(items[1].Kind, ui::TSummaryKind::skAverage);
  }
  EXPECT_TRUE(grid->ShowGroupFooters);
  // With no group to reuse, one named "Default" is made and marked as the default.
  ui::TOwned<ui::TDBGrid> fresh(ui::Create<ui::TDBGrid>(nullptr));
  fresh->CreateColumn("QTY")->GroupFooterKind = ui::TSummaryKind::skSum;
  BuildGridFooterSummaries(*fresh);
  ASSERT_EQ(fresh->SummaryGroups.size(), 1u);
  EXPECT_EQ(fresh->SummaryGroups[0].Name, "Default");
  EXPECT_TRUE(fresh->SummaryGroups[0].Default);
}

TEST(GridLayoutTest, AGridsOwnSectionNameWins) {
  const std::string folder = testing_support::MakeTempFolder("brul-layout");
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetName("frmStock");
  auto* grid = new ui::TDBGrid(form.get());
  grid->SetName("grdLines");
  // This name replaces the part built from owner and grid, "frmStock_grdLines", and the rest of
  // the path stays the same. Nothing may be written under the built name as well.
  grid->IniSectionName = "StockLines";
  grid->CreateColumn("ITEMCODE", "Item", "colItem");
  SaveGridLayoutToFile(folder + "/layout.ini", *grid);
  base::TIniFile ini(folder + "/layout.ini");
  EXPECT_TRUE(ini.SectionExists("\\StockLines\\Columns\\colItem"));
  EXPECT_FALSE(ini.SectionExists("\\frmStock_grdLines\\Columns\\colItem"));
  std::filesystem::remove_all(folder);
}

}  // namespace
