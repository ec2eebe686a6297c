#pragma once
// Controls a screen builds in code: named, owned by the screen, placed on
// their parent.
#include <functional>
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/actions.h"

namespace coreui {

// A control owned by `owner`, named, inside `parent` at the given place, as a
// form file would have built it.
template <class T>
T *PlaceControl(ui::TComponent *owner, ui::TControl *parent,
                const std::string &name, int left, int top, int width,
                int height) {
  T *control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// An aligned panel without caption; size is its width at a side, its height
// at the top or bottom.
ui::TPanel *MakePanel(ui::TComponent *owner, ui::TWinControl *parent,
                      const std::string &name, ui::TAlign align, int size);
// A page control aligned in `parent`, filling it unless told; its pages are added to it in order.
ui::TPageControl *MakePageControl(ui::TComponent *owner, ui::TWinControl *parent,
                                  const std::string &name,
                                  ui::TAlign align = ui::TAlign::alClient);
ui::TButton *MakeButton(ui::TComponent *owner, ui::TWinControl *parent,
                        const std::string &name, const std::string &caption,
                        const std::string &hint, int left, int top,
                        int width = 84, int height = 25);
// A button that shows a glyph of the icon theme alone (a navigator's step); the hint says what it does and is
// its tooltip.
ui::TButton *MakeGlyphButton(ui::TComponent *owner, ui::TWinControl *parent, const std::string &name,
                             ui::TStockGlyph glyph, const std::string &hint, int left, int top, int width = 26,
                             int height = 24);
ui::TLabel *MakeLabel(ui::TComponent *owner, ui::TWinControl *parent,
                      const std::string &name, const std::string &caption,
                      int left, int top, int width = 110);
// Data-aware controls on a field of the source: an edit 22 pixels high, a check box 20 high (180 wide unless told).
ui::TDBEdit *MakeDBEdit(ui::TComponent *owner, ui::TWinControl *parent, db::TDataSource *source,
                        const std::string &name, const std::string &field, int left, int top, int width);
ui::TDBCheckBox *MakeDBCheckBox(ui::TComponent *owner, ui::TWinControl *parent, db::TDataSource *source,
                                const std::string &name, const std::string &caption, const std::string &field,
                                int left, int top, int width = 180);

// A number typed into the edit opens its record on Return and when the edit is left, as a lookup's choice
// does: `open` gets the trimmed text when it differs from `current()`; when nothing is typed or `open`
// answers false, the edit shows the current number again.
void TakeTypedNumber(ui::TCustomEdit *edit, std::function<std::string()> current,
                     std::function<bool(const std::string &)> open);

// An action of the list that runs `run` when executed.
ui::TAction *MakeAction(ui::TComponent *owner, ui::TActionList *list, const std::string &name,
                        const std::string &caption, std::function<void()> run);

} // namespace coreui
