/*
 * Drives a TFormOutputer on a shown form that has a button, two grids and an edit box. The tests
 * follow an output from the choice of the current control through the popup menu and the proposed
 * file name to the written file or the print preview. Both grids read the same one-row query, and
 * scripted dialogs and a replaced preview handler stand in for the user. The test of descriptions
 * and codes needs neither form nor database.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ui/grid/form_outputer.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/std_controls.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TScriptedDialogs;

namespace {

class FormOutputerTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().Execute("INSERT INTO CUST (CUSTNAME, TYPES) VALUES ('Acme', 'RETAIL')");
    folder_ = testing_support::MakeTempFolder("brul-outputer");
    query_.SQL.SetText("SELECT CUSTNAME, TYPES FROM CUST");
    query_.Open();
    source_.SetDataSet(&query_);
    form_ = ui::Create<ui::TForm>(nullptr);
    form_->SetName("frmStockAdjust");
    // The controls and the outputer are created with the form as owner, so TearDown frees only the
    // form.
    button_ = new ui::TButton(form_);
    button_->SetParent(form_);
    button_->SetBounds(10, 20, 75, 25);
    first_ = AddGrid("grdFirst");
    second_ = AddGrid("grdSecond");
    edit_ = new ui::TEdit(form_);
    edit_->SetParent(form_);
    outputer_ = new TFormOutputer(form_);
    // The order matters: the first grid gets index 0 and the second index 1, and the later one is
    // preferred when no grid has the focus.
    outputer_->SetButtonAndGrids(button_, {first_, second_});
    form_->Show();
    form_->Activate();
  }
  void TearDown() override {
    // The form and its grids go before the query and data source, which are members of the fixture
    // and live until after TearDown.
    form_->Free();
    std::filesystem::remove_all(folder_);
    DbTest::TearDown();
  }
  ui::TDBGrid* AddGrid(const std::string& name) {
    auto* grid = new ui::TDBGrid(form_);
    grid->SetName(name);
    grid->SetParent(form_);
    grid->SetDataSource(&source_);
    return grid;
  }
  std::string folder_;
  db::TQuery query_;
  db::TDataSource source_;
  ui::TForm* form_ = nullptr;
  ui::TButton* button_ = nullptr;
  ui::TDBGrid *first_ = nullptr, *second_ = nullptr;
  ui::TEdit* edit_ = nullptr;
  TFormOutputer* outputer_ = nullptr;
};

TEST_F(FormOutputerTest, CurrentGridIsTheFocusedOneElseTheLastShown) {
  form_->SetActiveControl(edit_);
  EXPECT_EQ(outputer_->CurrentControl(), second_);
  form_->SetActiveControl(first_);
  EXPECT_EQ(outputer_->CurrentControl(), first_);
  // With the focus on the edit box again, the answer depends on visibility alone: hiding the
  // second grid leaves the first, and hiding both leaves null.
  form_->SetActiveControl(edit_);
  second_->Hide();
  EXPECT_EQ(outputer_->CurrentControl(), first_);
  first_->Hide();
  EXPECT_EQ(outputer_->CurrentControl(), nullptr);
}

TEST_F(FormOutputerTest, MenuOfTheButton) {
  ui::TPopupMenu* menu = outputer_->OutputMenu();
  ASSERT_EQ(menu->Items()->Count(), 4);
  const char* captions[] = {"Output to Excel", "Output to Text", "Output to Html", "Output to Printer"};
  // The tags do not follow the menu order: Text comes second with tag 2 and Html third with tag 1.
  // Code that handles a click must go by Tag and not by position.
  const int tags[] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(menu->Items()->Items(i)->Caption(), captions[i]);
    EXPECT_EQ(menu->Items()->Items(i)->Tag, tags[i]);
  }
  button_->Click();
  EXPECT_TRUE(menu->IsOpen());
  const ui::TPoint origin = button_->ClientToScreen({0, 0});
  // The menu opens at the left edge of the button and overlaps its bottom by 3 pixels: with a
  // height of 25 that is 22 below the top.
  EXPECT_EQ(menu->PopupPoint(), (ui::TPoint{origin.X, origin.Y + 25 - 3}));
  EXPECT_TRUE(outputer_->MenuItem(dxoExcel)->Enabled());

  // A tree list as the current control: only the printer.
  auto* tree = new ui::TTreeList(form_);
  tree->SetParent(form_);
  auto* other = new ui::TButton(form_);
  other->SetParent(form_);
  // Replaces both the button and the list of grids, so the count drops from 2 to 1. It opens the
  // menu without hooking the new button, while SetCtrlClickOutput further down does install a
  // click handler.
  outputer_->ShowMenuFor(other, {tree});
  EXPECT_EQ(outputer_->GridCount(), 1);
  EXPECT_FALSE(outputer_->MenuItem(dxoText)->Enabled());
  EXPECT_TRUE(outputer_->MenuItem(dxoPrinter)->Enabled());
  EXPECT_EQ(outputer_->CtrlClickOutput(), other);
  EXPECT_FALSE(static_cast<bool>(button_->OnClick));  // the old button lost its handler
  EXPECT_FALSE(static_cast<bool>(other->OnClick));    // and the new one gets none

  outputer_->SetCtrlClickOutput(button_);
  EXPECT_TRUE(static_cast<bool>(button_->OnClick));
}

TEST_F(FormOutputerTest, ProposedFileNameAndAnswer) {
  form_->SetActiveControl(first_);
  // The band caption is the source of the proposed name: the slash and the spaces are dropped, and
  // the words after 2024 do not appear in it.
  first_->AddBand("G/L Detail List 2024 Year End Review");
  const std::string file = folder_ + "/chosen.xls";
  {
    // The inner scope ends this script of dialogs before the next one is set up.
    TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile(file);
    outputer_->MenuItem(dxoExcel)->UserClick();
    EXPECT_EQ(dialogs.LastFileRequest().FileName, "GLDetailList2024.xls");
    EXPECT_EQ(dialogs.LastFileRequest().Filter, "Microsoft Excel Worksheet (*.xls)|*.xls");
    EXPECT_EQ(dialogs.LastFileRequest().DefaultExt, "xls");
  }
  EXPECT_TRUE(std::filesystem::exists(file));

  outputer_->DefaultTitle = "Stock Adjustment";
  TScriptedDialogs dialogs;
  // Plays a user who cancels. Output then returns false, but the request is still recorded, which
  // lets the test read the name made from DefaultTitle; the second grid has no band to take one
  // from.
  dialogs.ExpectSaveFile("", false);
  EXPECT_FALSE(outputer_->Output(second_, dxoHtml, "", true, ""));
  EXPECT_EQ(dialogs.LastFileRequest().FileName, "StockAdjustment.htm");
}

TEST_F(FormOutputerTest, KindsAndControls) {
  EXPECT_TRUE(outputer_->Output(first_, dxoText, folder_ + "/a.txt", false, ""));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/a.txt"));
  EXPECT_FALSE(outputer_->Output(edit_, dxoExcel, folder_ + "/b.xls", true,
                                 ""));  // not a grid: nothing written
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/b.xls"));
  // The kinds run from 0 to 3, so 7 is refused even for a registered grid.
  EXPECT_FALSE(outputer_->Output(first_, 7, folder_ + "/c", false, ""));

  rpt::TppPreview* shown = nullptr;
  // The handler keeps only the address of the preview, which is used after PrintGrid has returned.
  // That works because the outputer holds on to its last preview.
  auto previous = SetPrintPreviewHandler([&](rpt::TppPreview& p) { shown = &p; });
  outputer_->PrintGrid(second_);
  // Restored before the assertions: ASSERT_NE can leave the test early, and the handler refers to
  // the local variable shown.
  SetPrintPreviewHandler(previous);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, outputer_->LastPreview());
  bool acme = false;
  for (const auto& t : shown->Page(1).Texts()) acme = acme || t == "Acme";
  EXPECT_TRUE(acme);
  // Being a grid is not enough; one that was never given to the outputer is refused.
  auto* unregistered = new ui::TDBGrid(form_);
  EXPECT_FALSE(outputer_->Output(unregistered, dxoPrinter, "", false, ""));
}

TEST_F(FormOutputerTest, AFreedGridLeavesTheList) {
  // Adding a grid that is already listed returns its index and adds no second entry, as the count
  // of 1 after the other grid is freed confirms.
  EXPECT_EQ(outputer_->AddGrid(first_), 0);
  EXPECT_EQ(outputer_->IndexOfGrid(second_), 1);
  second_->Free();
  EXPECT_EQ(outputer_->GridCount(), 1);
  EXPECT_EQ(outputer_->IndexOfGrid(first_), 0);
  EXPECT_EQ(outputer_->CurrentControl(), first_);
}

TEST(FormOutputerCodes, DescriptionsAndCodes) {
  // Kinds outside 0 to 3, on either side, give empty strings rather than an error.
  struct Case {
    int kind;
    const char* description;
    const char* code;
  } cases[] = {{0, "Excel", "E"}, {1, "HTML", "H"}, {2, "Text", "T"}, {3, "Printer", "P"}, {4, "", ""}, {-1, "", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(TFormOutputer::getDescrForDXCtrlOutputType(c.kind), c.description);
    EXPECT_EQ(TFormOutputer::getCodeForDXCtrlOutputType(c.kind), c.code);
  }
  EXPECT_EQ(TFormOutputer::getDxOutputTypeForCode('E'), 0);
  EXPECT_EQ(TFormOutputer::getDxOutputTypeForCode('H'), 1);
  EXPECT_EQ(TFormOutputer::getDxOutputTypeForCode('T'), 2);
  EXPECT_EQ(TFormOutputer::getDxOutputTypeForCode('P'), 3);
  // An unknown code falls back to 3, the same value as for the printer, so a caller cannot tell
  // the two apart.
  EXPECT_EQ(TFormOutputer::getDxOutputTypeForCode('x'), 3);
}

}  // namespace
