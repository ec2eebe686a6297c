#pragma once
// The screen side of the small services every screen uses: the read-only look of a whole form, the
// standard grid and tree-list colours, drawing an image beside a text, changing tab pages as a user
// would, focusing a control, and showing an HTML text in the browser.
#include <string>

#include "core/data/modules/vyx_utils.h"
#include "platform/ui/drawing/canvas.h"

namespace ui {
class TDBGrid;
class TForm;
class TImageList;
class TTabSheet;
class TTreeList;
}  // namespace ui

namespace coreui {

// Every read-only editor of the form (plain, data-aware, currency, button and date editors) gets the
// read-only colour and no tab stop; a read-only button editor also hides its first button.
void ApplyReadOnlyEditLook(ui::TForm& form);

class TVyxUtils : public core::TVyxUtils {
 public:
  // ApplyGridColours for every grid of the form and the same selection colours for every tree list.
  static void ApplyFormGridColours(ui::TForm& form);
  // The selection in the scroll-bar colour with window-text coloured text, focused or not; the group
  // panel in the workspace colour with a window-coloured font; bands in the button-shadow colour with a
  // window-coloured font of size 10.
  static void ApplyGridColours(ui::TDBGrid& grid);
  static void ApplyTreeListColours(ui::TTreeList& tree);
  static void WidenTreeListColumns(ui::TTreeList& tree, int extraWidth);
  // Fills the rectangle with the colour, draws the image at its left or right edge and the text in the
  // rest, 5 pixels away from the image, left- or right-aligned.
  static void DrawImageAndText(const ui::TImageList& images, ui::TCanvas& canvas, const ui::TRect& rect,
                               bool textLeft, bool imageLeft, int imageIndex, ui::TColor colour,
                               const std::string& text);
  // True at once for the active sheet; otherwise the page control's changing handler may refuse (false),
  // then the sheet becomes active and the change handler runs.
  static bool ActivateTabSheet(ui::TTabSheet& sheet);
  // Makes the control its form's active control when it can take the focus; says whether it could.
  static bool FocusControl(ui::TControl* control);
  // Writes the HTML into a page of its own in the temporary folder and opens it in the desktop's
  // browser; false when the page could not be written or the browser not started.
  static bool ShowHtmlInBrowser(const std::string& html);
};

}  // namespace coreui
