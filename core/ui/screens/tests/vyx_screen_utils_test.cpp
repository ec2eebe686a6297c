/*
 * Checks the screen helpers against real controls and a canvas that records its commands:
 * read-only look, grid colours, an image beside a text, page changes, focus and the browser page.
 * Where a form is needed, it is held in a TOwned and is the direct or indirect owner of the
 * controls, which is also the tree the form-wide helpers walk. The browser test swaps the document
 * opener for a shell script and takes it out again afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/os/launch.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"

using namespace coreui;

namespace {

TEST(VyxScreenUtils, ReadOnlyEditorsOfAFormLookReadOnly) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* panel = new ui::TPanel(form.get());
  panel->SetParent(form.get());
  auto* plain = new ui::TEdit(form.get());
  auto* writable = new ui::TEdit(form.get());
  // Reached only because the walk goes on into what the panel owns; a pass over the form's own
  // components alone would miss it.
  auto* button = new ui::TButtonEdit(panel);  // owned by a panel of the form
  auto* date = new ui::TDateTimePicker(form.get());
  button->AddButton(ui::TEditButton{});
  button->AddButton(ui::TEditButton{});
  plain->SetReadOnly(true);
  button->SetReadOnly(true);
  date->SetReadOnly(true);
  ApplyReadOnlyEditLook(*form);
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{plain, button, date}) {
    EXPECT_EQ(c->Color(), core::TVyxUtils::ReadOnlyColor) << c->ClassName();
    EXPECT_FALSE(c->TabStop()) << c->ClassName();
  }
  EXPECT_FALSE(button->Buttons(0).Visible);
  EXPECT_TRUE(button->Buttons(1).Visible) << "only the first button hides";
  // The editor that is not read-only has to come through with its colour and tab stop untouched.
  EXPECT_EQ(writable->Color(), ui::clWindow);
  EXPECT_TRUE(writable->TabStop());
}

TEST(VyxScreenUtils, GridAndTreeListColoursAndWiderColumns) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  // Neither the grid nor the tree gets a parent: the colouring finds them by owner.
  auto* grid = new ui::TDBGrid(form.get());
  auto* tree = new ui::TTreeList(form.get());
  tree->AddColumn("Name", {}, 80);
  tree->AddColumn("Qty", {}, 40);
  TVyxUtils::ApplyFormGridColours(*form);
  EXPECT_EQ(grid->HighlightColor, ui::clScrollBar);
  EXPECT_EQ(grid->HideSelectionColor, ui::clScrollBar);
  EXPECT_EQ(grid->HighlightTextColor, ui::clWindowText);
  EXPECT_EQ(grid->GroupPanelColor, ui::clAppWorkSpace);
  EXPECT_EQ(grid->GroupPanelFontColor, ui::clWindow);
  EXPECT_EQ(grid->BandColor, ui::clBtnShadow);
  EXPECT_EQ(grid->BandFont.Color, ui::clWindow);
  EXPECT_EQ(grid->BandFont.Size, 10);
  EXPECT_EQ(tree->HighlightColor, ui::clScrollBar);
  EXPECT_EQ(tree->HideSelectionTextColor, ui::clWindowText);
  // The same 15 pixels go to each column, whatever its width: 80 becomes 95 and 40 becomes 55.
  TVyxUtils::WidenTreeListColumns(*tree, 15);
  EXPECT_EQ(tree->Columns[0].Width, 95);
  EXPECT_EQ(tree->Columns[1].Width, 55);
}

TEST(VyxScreenUtils, ImageAndTextShareTheRectangle) {
  ui::TImageList images;
  images.Width = images.Height = 16;
  // The smallest PNG header the picture model reads, 16 x 16; four pictures, so that index 3 is the fourth.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                          std::string("\0\0\0\x10\0\0\0\x10", 8) + std::string(13, '\0');
  ui::TPicture pictures[4];
  for (int i = 0; i < 4; ++i) {
    // The added letter gives each picture different bytes, so that they can be told apart when the
    // drawn one is compared with pictures[3].
    pictures[i].LoadFromBytes(png + std::string(1, static_cast<char>('a' + i)));
    images.Add(pictures[i]);
  }
  // The rectangle runs from 10 to 110 and the image is 16 wide. At the left it stands at 10 and
  // the text area starts at 10 + 16 + 5 = 31; at the right it stands at 110 - 16 = 94 and the area
  // ends at 94 - 5 = 89. The text is 30 wide, so aligned right it starts at 110 - 30 = 80 or 89 -
  // 30 = 59.
  struct Case {
    bool textLeft, imageLeft;
    int imageX, textX;
    ui::TRect clip;
  } cases[] = {
      {true, true, 10, 31, {31, 20, 110, 40}},    // image at the left, text 5 beyond it from the left
      {false, true, 10, 80, {31, 20, 110, 40}},   // text pushed to the right edge
      {true, false, 94, 10, {10, 20, 89, 40}},    // image at the right, text from the left
      {false, false, 94, 59, {10, 20, 89, 40}},   // text ending 5 before the image
  };
  for (const Case& c : cases) {
    ui::TCanvas canvas;
    // Ten pixels a character and ten high, so "abc" measures 30 x 10 whatever fonts are installed.
    canvas.Measure = [](const ui::TFont&, const std::string& text) {
      return ui::TPoint{static_cast<int>(text.size()) * 10, 10};
    };
    TVyxUtils::DrawImageAndText(images, canvas, {10, 20, 110, 40}, c.textLeft, c.imageLeft, 3, ui::clYellow, "abc");
    // The order matters: a fill that came after the image or the text would paint over them.
    ASSERT_EQ(canvas.Commands().size(), 3u);
    EXPECT_EQ(canvas.Commands()[0].Op, ui::TCanvasOp::FillRect);
    EXPECT_EQ(canvas.Commands()[0].Brush.Color, ui::clYellow);
    const ui::TCanvasCommand& image = canvas.Commands()[1];
    EXPECT_EQ(image.Op, ui::TCanvasOp::Draw);
    EXPECT_EQ(image.Picture, pictures[3]);
    // Centred in the height of 20: 20 + (20 - 16) / 2 = 22 for the image, and 20 + (20 - 10) / 2 =
    // 25 for the text below.
    EXPECT_EQ(image.Points[0], (ui::TPoint{c.imageX, 22}));
    const ui::TCanvasCommand& text = canvas.Commands()[2];
    EXPECT_EQ(text.Points[0], (ui::TPoint{c.textX, 25})) << c.textLeft << c.imageLeft;
    EXPECT_EQ(text.Rect, c.clip);
  }
}

TEST(VyxScreenUtils, ActivatingATabSheetAsksTheChangingHandler) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* pages = new ui::TPageControl(form.get());
  pages->SetParent(form.get());
  ui::TTabSheet* one = pages->AddPage("One");
  ui::TTabSheet* two = pages->AddPage("Two");
  // Chosen before the handlers are attached, so the setup adds nothing to the counts.
  pages->SetActivePage(one);
  bool allow = false;
  int asked = 0, changed = 0;
  // The handler reads allow by reference, so changing the variable later changes its answer.
  pages->OnChanging = [&](ui::TComponent*, bool& ok) {
    ++asked;
    ok = allow;
  };
  pages->OnChange = [&](ui::TComponent*) { ++changed; };
  EXPECT_TRUE(TVyxUtils::ActivateTabSheet(*one));
  EXPECT_EQ(asked, 0) << "the active sheet is not asked for";
  EXPECT_FALSE(TVyxUtils::ActivateTabSheet(*two));
  EXPECT_EQ(pages->ActivePage(), one);
  EXPECT_EQ(changed, 0);
  allow = true;
  EXPECT_TRUE(TVyxUtils::ActivateTabSheet(*two));
  EXPECT_EQ(pages->ActivePage(), two);
  // One question for the refused attempt and one for the allowed. A single change also shows that
  // the handler is not run a second time by SetActivePage.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(changed, 1);
}

TEST(VyxScreenUtils, FocusControlOnlyWhenTheControlCanTakeIt) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* edit = new ui::TEdit(form.get());
  edit->SetParent(form.get());
  auto* hidden = new ui::TEdit(form.get());
  hidden->SetParent(form.get());
  hidden->SetVisible(false);
  form->Show();
  // Both refusals come before the form's active control is touched: the hidden editor fails
  // CanFocus, and null is caught ahead of that call.
  EXPECT_FALSE(TVyxUtils::FocusControl(hidden));
  EXPECT_FALSE(TVyxUtils::FocusControl(nullptr));
  EXPECT_TRUE(TVyxUtils::FocusControl(edit));
  EXPECT_EQ(form->ActiveControl(), edit);
}

// The opener copies the page it is handed (a file:// address) to a file the test reads, then removes the
// page as a browser's temporary copy would be.
TEST(VyxScreenUtils, HtmlIsShownInTheBrowserAsAPageOfItsOwn) {
  // The process id keeps test runs at the same time from sharing a file.
  const std::filesystem::path out = std::filesystem::temp_directory_path() / ("brul_html_" + std::to_string(::getpid()));
  // A copy left from an earlier run would end the wait below too soon.
  std::filesystem::remove(out);
  // The address is the opener's last argument: $1 of the script, the copy's name being $0.
  os::SetDocumentOpener({"/bin/sh", "-c", "cp \"${1#file://}\" \"$0.part\" && rm -f \"${1#file://}\" && mv \"$0.part\" \"$0\"", out.string()});
  const std::string html = "<html><body><p>Stock &amp; prices</p></body></html>";
  EXPECT_TRUE(TVyxUtils::ShowHtmlInBrowser(html));
  // The script runs in a process of its own, so the test polls, for about two seconds at most (200
  // x 10 ms). The script writes under a .part name and renames last, so once the file exists it is
  // complete.
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Takes the script out again, so that later tests do not launch it.
  os::SetDocumentOpener({});
  std::ifstream in(out);
  std::stringstream shown;
  shown << in.rdbuf();
  // If the wait ran out there is no file to read, the text stays empty and the comparison fails.
  EXPECT_EQ(shown.str(), html);
  std::filesystem::remove(out);
}

}  // namespace
