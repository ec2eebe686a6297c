/*
 * Free functions that screens share for focus, docking, the grid output menu and grid layouts.
 * Most work only on the controls they are given. ShowGridOutputMenu is the exception: it leaves
 * the screen name and grid in core globals, which stay set after it returns.
 */
#include "core/ui/screens/screen_helpers.h"

#include <sstream>

#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/ini_file.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/grids/grid_layout.h"

namespace coreui {

bool SetFocusIfPossible(ui::TControl* control) {
  if (control == nullptr || !control->CanFocus()) return false;
  control->SetFocus();
  return true;
}

bool IsControlOnPage(const ui::TControl* control, const ui::TControl* container) {
  // Tested before the control, so a null control with no container still answers true.
  if (container == nullptr) return true;
  if (control == nullptr) return false;
  // The walk starts at the parent, so a control does not count as being on itself.
  for (const ui::TControl* p = control->Parent(); p != nullptr; p = p->Parent())
    if (p == container) return true;
  return false;
}

void DockFormInPanel(ui::TForm* form, ui::TPanel& panel, bool clientAlign) {
  for (int i = 0; i < panel.ControlCount(); ++i)
    if (auto* docked = dynamic_cast<ui::TForm*>(panel.Controls(i)); docked != nullptr && docked != form) docked->Hide();
  // Read before the new parent and border style, which can change the client size, and put back
  // afterwards.
  const int clientWidth = form->ClientWidth(), clientHeight = form->ClientHeight();
  form->SetParent(&panel);
  form->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  form->SetBounds(0, 0, form->Width(), form->Height());
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
  if (clientAlign) form->SetAlign(ui::TAlign::alClient);
  form->BringToFront();
  form->Show();
}

bool WarnIfScreenAlreadyOpen(ui::TForm* form) {
  if (!RestoreAndBringToFront(form)) return false;
  ui::MessageDlg("Linking to " + form->Caption() + " screen failed.  The screen is already " +
                     "opened and must be closed before linking to it.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  return true;
}

ui::TMenuItem* LinkFormToMenuItem(ui::TMenuItem* menuItem, ui::TForm*) { return menuItem; }

void ShowGridOutputMenu(const std::string& screenName, ui::TDBGrid* grid, ui::TControl* button) {
  // Set before the menu opens, so its items find the right grid. A null grid is stored as well,
  // replacing the one from an earlier call.
  core::GridOutputScreenName = screenName;
  core::GridOutputGrid = grid;
  ui::TPopupMenu* menu = DmModule().mnuOutputPopup;
  for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetEnabled(grid != nullptr);
  PopupMenuBelowControl(button, menu);
}

std::string GridLayoutSectionName(const ui::TDBGrid& grid) {
  // A section name set on the grid wins. Otherwise a grid grdBrowse owned by frmList gives
  // "frmList_grdBrowse", and without an owner "_grdBrowse".
  if (!grid.IniSectionName.empty()) return grid.IniSectionName;
  const std::string owner = grid.Owner() != nullptr ? grid.Owner()->Name() : std::string();
  return owner + "_" + grid.Name();
}

void SaveGridLayoutToFile(const std::string& fileName, ui::TDBGrid& grid) {
  // Covers opening, writing and updating alike; the caller is not told of a failure.
  try {
    base::TIniFile ini(fileName);
    ui::WriteGridLayout(ini, "\\" + GridLayoutSectionName(grid), grid);
    ini.UpdateFile();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
}

// Group summaries of the columns that have one, in the default summary group.
void BuildGridFooterSummaries(ui::TDBGrid& grid) {
  if (grid.ColumnCount() == 0) return;
  grid.BeginUpdate();
  grid.ShowFooter = true;
  grid.ShowGroupFooters = true;
  ui::TGridSummaryGroup* group = nullptr;
  // The first default group is reused and one is added only if there is none. No group is added
  // after the pointer is taken, so it stays valid.
  for (ui::TGridSummaryGroup& g : grid.SummaryGroups)
    if (g.Default) {
      group = &g;
      break;
    }
  if (!group) {
    group = &grid.SummaryGroups.emplace_back();
    group->Name = "Default";
    group->Default = true;
  }
  // Emptied first, so that a repeated call does not double the summaries.
  group->Items.clear();
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    const ui::TGridColumn& column = *grid.Columns(i);
    if (column.GroupFooterKind == ui::TSummaryKind::skNone) continue;
    // A summary refers to its column by name, or by field name when the column has none.
    group->Items.push_back({column.Name().empty() ? column.FieldName() : column.Name(), column.GroupFooterKind,
                            column.GroupFooterFormat});
  }
  grid.EndUpdate();
}

}  // namespace coreui
