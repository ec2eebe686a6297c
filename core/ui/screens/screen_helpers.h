#pragma once
// Small helpers of many screens: focus, docking a form into a panel, menu links, the grid output menu, saving a grid
// layout and grid footers.
#include <string>

#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"

namespace coreui {

// Focuses the control when it can take the focus; whether it could.
bool SetFocusIfPossible(ui::TControl* control);
// The container is an ancestor of the control (true for no container).
bool IsControlOnPage(const ui::TControl* control, const ui::TControl* container);

// Frees the form held in `form`, makes a new one (owned by the application) and docks it into the panel at (0, 0),
// hiding the forms docked there before; borderless with its client size kept, client-aligned when asked, in front and
// shown.
void DockFormInPanel(ui::TForm* form, ui::TPanel& panel, bool clientAlign);
template <class T>
void ShowFormInPanel(T*& form, ui::TPanel& panel, bool clientAlign) {
  if (form != nullptr) {
    form->Free();
    form = nullptr;
  }
  form = ui::Create<T>(&ui::Application());
  DockFormInPanel(form, panel, clientAlign);
}

// When the form is open (brought to the front), warns that linking to it failed; true then.
bool WarnIfScreenAlreadyOpen(ui::TForm* form);
ui::TMenuItem* LinkFormToMenuItem(ui::TMenuItem* menuItem, ui::TForm* form);

// Records the screen and grid for the main data module's output menu, enables its items exactly when a grid is given
// and pops it up below the button.
void ShowGridOutputMenu(const std::string& screenName, ui::TDBGrid* grid, ui::TControl* button);

// Writes the grid's layout to the INI file under "\", the owner's name, "_" and the grid's name (platform/ui/
// grid_layout.h); an error is shown in an error box.
void SaveGridLayoutToFile(const std::string& fileName, ui::TDBGrid& grid);
std::string GridLayoutSectionName(const ui::TDBGrid& grid);

// Shows the footer row with the summaries the columns ask for; nothing for a grid without columns.
void BuildGridFooterSummaries(ui::TDBGrid& grid);

}  // namespace coreui
