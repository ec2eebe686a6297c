#pragma once
// Texts a shown form draws wider than the room their controls give them: labels, buttons, check boxes and
// radio buttons, group titles and column titles of grids and trees. The renderer knows both the text as Qt
// draws it and the room the style leaves inside the control, so a screen can be checked without a person.
#include <string>
#include <vector>

#include "platform/ui/model/form.h"

class QWidget;

namespace qtui {

class TRenderer;

// How a text is cut: wider than its control's room, wrapped onto more lines than its label is high (the sizes are
// heights then), past the edge of a control holding it (By), drawn where another control lies (By), or a check box
// or radio button laid out lower than it needs (heights).
enum class TCutKind { Room, Wrapped, Edge, Overlap, Squeezed };

struct TCutText {
  std::string Control;  // the control's name (the column's title for a column)
  std::string Text;
  int TextWidth = 0, Room = 0;
  std::string By;
  TCutKind Kind = TCutKind::Room;
};

// Every control of the form counts, on hidden tab pages too; controls hidden themselves do not. Captions of
// labels, check boxes, radio buttons and group titles are also checked against the edges of what holds them
// (a scroll box's content excepted, which scrolls) and against the controls around them that show at the same
// time.
std::vector<TCutText> FindCutTexts(const TRenderer& renderer, const ui::TForm& form);
std::string Describe(const TCutText& cut);

// What a person could not tell the meaning of: an edit, combo box, lookup or date box with no caption
// beside it (a label focusing it, or the nearest label to its left or just above it, or the titled group
// it stands alone in, or the search glyph it carries), and a grid column titled with its field's raw name
// ("BANKCODE").
struct TMissingCaption {
  std::string Control;  // the control's name (the grid's, with the column's field, for a column)
  std::string What;
};
std::vector<TMissingCaption> FindMissingCaptions(const TRenderer& renderer, const ui::TForm& form);
std::string Describe(const TMissingCaption& missing);
// A field name as the database spells it: capitals, digits and underscores.
bool IsRawFieldName(const std::string& text);

// What a shown top-level form's window (frame and all) covers of the main window's menu bar and of the tool bars
// and panels along its top, or how far it is wider or taller than the main window's work area below them; empty
// when it keeps clear (and for the main window itself, frameless pop-ups, or while no main window shows).
std::string CoveredMainWindowBars(const TRenderer& renderer, const ui::TForm& form);
// The same for a shown window of its own that the screen layer makes (a report preview).
std::string CoveredMainWindowBars(const TRenderer& renderer, const QWidget& window);

// What a shown top-level form's window is wrongly titled by: nothing (the window system then shows the program's
// file name) or the program's file name itself; empty when it has a title of its own.
std::string ProgramNamedTitle(const TRenderer& renderer, const ui::TForm& form);

}  // namespace qtui
