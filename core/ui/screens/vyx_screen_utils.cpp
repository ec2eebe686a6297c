/*
 * Gives forms, grids and tree lists their standard look, draws an image beside a text, and changes
 * pages, moves the focus or opens a page in the browser for a screen. The form-wide functions
 * share one walk over the ownership tree and pick the controls they handle by dynamic_cast. The
 * others work only on what they are handed and keep no state between calls.
 */
#include "core/ui/screens/vyx_screen_utils.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/os/browser.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

namespace {

// Components the form owns, and those its frames and panels own in turn.
template <class F>
void ForEachOwned(ui::TComponent& owner, F&& visit) {
  // The owner itself is not visited, and a component comes before those it owns. The visitor must
  // not add or remove components, since that would shift the indexes.
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    ui::TComponent* c = owner.Components(i);
    visit(*c);
    ForEachOwned(*c, visit);
  }
}

}  // namespace

void ApplyReadOnlyEditLook(ui::TForm& form) {
  ForEachOwned(form, [](ui::TComponent& c) {
    bool readOnly = false;
    if (auto* edit = dynamic_cast<ui::TCustomEdit*>(&c)) readOnly = edit->ReadOnly();
    else if (auto* date = dynamic_cast<ui::TDateTimePicker*>(&c)) readOnly = date->ReadOnly();
    if (!readOnly) return;
    // Only the two kinds of editor tested above get here; the reference cast would throw for a
    // component that is no window control.
    auto& control = dynamic_cast<ui::TWinControl&>(c);
    control.SetColor(core::TVyxUtils::ReadOnlyColor);
    control.SetTabStop(false);
    if (auto* button = dynamic_cast<ui::TButtonEdit*>(&c); button && button->ButtonCount() > 0) {
      button->Buttons(0).Visible = false;
      // The flag was set on the button itself, so the editor has to be told.
      button->ButtonsChanged();
    }
  });
}

void TVyxUtils::ApplyFormGridColours(ui::TForm& form) {
  ForEachOwned(form, [](ui::TComponent& c) {
    if (auto* grid = dynamic_cast<ui::TDBGrid*>(&c)) ApplyGridColours(*grid);
    else if (auto* tree = dynamic_cast<ui::TTreeList*>(&c)) ApplyTreeListColours(*tree);
  });
}

void TVyxUtils::ApplyGridColours(ui::TDBGrid& grid) {
  grid.HighlightColor = grid.HideSelectionColor = ui::clScrollBar;
  grid.HighlightTextColor = grid.HideSelectionTextColor = ui::clWindowText;
  grid.GroupPanelColor = ui::clAppWorkSpace;
  grid.GroupPanelFontColor = ui::clWindow;
  grid.BandColor = ui::clBtnShadow;
  grid.BandFont.Color = ui::clWindow;
  grid.BandFont.Size = 10;
  // Naming the class calls TWinControl's own Invalidate, bypassing any override in the grid class.
  grid.TWinControl::Invalidate();
}

void TVyxUtils::ApplyTreeListColours(ui::TTreeList& tree) {
  tree.HighlightColor = tree.HideSelectionColor = ui::clScrollBar;
  tree.HighlightTextColor = tree.HideSelectionTextColor = ui::clWindowText;
  tree.Invalidate();
}

void TVyxUtils::WidenTreeListColumns(ui::TTreeList& tree, int extraWidth) {
  for (ui::TTreeListColumn& column : tree.Columns) column.Width += extraWidth;
  // Called once, after all the widths are set.
  tree.ColumnsChanged();
}

void TVyxUtils::DrawImageAndText(const ui::TImageList& images, ui::TCanvas& canvas, const ui::TRect& rect,
                                 bool textLeft, bool imageLeft, int imageIndex, ui::TColor colour,
                                 const std::string& text) {
  constexpr int kGap = 5;
  canvas.Brush.Color = colour;
  canvas.FillRect(rect);
  const int imageX = imageLeft ? rect.Left : rect.Right - images.Width;
  images.Draw(canvas, imageX, rect.Top + (rect.Height() - images.Height) / 2, imageIndex);
  ui::TRect textRect = rect;
  // With a rectangle from 0 to 100 and an image 20 wide, the text gets 25 to 100 beside an image
  // at the left, or 0 to 75 beside one at the right.
  if (imageLeft) textRect.Left = imageX + images.Width + kGap;
  else textRect.Right = imageX - kGap;
  // No room is left beside the image: the text is dropped, while the fill and the image stay.
  if (textRect.Right <= textRect.Left) return;
  const ui::TPoint size = canvas.TextExtent(text);
  // Text wider than its area starts at the left edge even when aligned right, so its beginning
  // stays in view.
  const int x = textLeft ? textRect.Left : std::max(textRect.Left, textRect.Right - size.X);
  canvas.TextRect(textRect, x, textRect.Top + std::max(0, (textRect.Height() - size.Y) / 2), text);
}

bool TVyxUtils::ActivateTabSheet(ui::TTabSheet& sheet) {
  ui::TPageControl* pages = sheet.PageControl();
  if (!pages) return false;
  if (pages->ActivePage() == &sheet) return true;
  // Starts as true, so a page control without a changing handler agrees.
  bool allow = true;
  if (pages->OnChanging) pages->OnChanging(pages, allow);
  if (!allow) return false;
  pages->SetActivePage(&sheet);
  // Runs after the switch, so the handler finds the new page active.
  if (pages->OnChange) pages->OnChange(pages);
  return true;
}

bool TVyxUtils::FocusControl(ui::TControl* control) {
  if (!control || !control->CanFocus()) return false;
  ui::TForm* form = control->ParentForm();
  if (!form) return false;
  form->SetActiveControl(control);
  // Asks the form for the outcome instead of assuming that the request was met.
  return form->ActiveControl() == control;
}

bool TVyxUtils::ShowHtmlInBrowser(const std::string& html) {
  const std::string scratch = GetTempFileName();
  if (scratch.empty()) return false;
  const std::string page = scratch + ".html";
  std::error_code error;
  // Renaming the scratch file gives the page its .html ending without leaving a second file
  // behind.
  std::filesystem::rename(scratch, page, error);
  if (error) {
    std::remove(scratch.c_str());
    return false;
  }
  {
    // The inner block closes the file before the browser is started. Binary mode writes the bytes
    // of the text unchanged.
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << html;
    if (!out) return false;
  }
  // The page stays on disk, because the browser may read it after this call has returned.
  return os::OpenInBrowser(page).Started;
}

}  // namespace coreui
