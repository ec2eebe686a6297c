#pragma once
// Window placement, the centred message box, grid sizing and drawing, lookup edits filled from a table and the
// configurable master pick lists.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"

namespace ui {
class TDBLookupComboBox;
}

namespace coreui {

// A minimised form becomes normal and comes to the front; false when no form is given.
bool RestoreAndBringToFront(ui::TForm* form);

// The main form's client area less its visible edge-aligned panels, tool bars and status bars, then 6 off the width and
// 4 off the height; all 0 without a main form.
void GetMainClientArea(int& height, int& width, int& topOffset, int& leftOffset);
// Centred in that area (in screen coordinates unless the form is an MDI child); never at negative coordinates.
void CenterFormOnMainForm(ui::TForm* form);
// Centred across that area, 5 pixels below its top, 10 pixels shorter than it.
void PlacePickFormTopCenter(ui::TForm* form);
void CenterFormOnScreen(ui::TForm* form);
// Grows the form by the frame height above 27 pixels (46 with a main menu), so the client area keeps its designed
// height under larger captions.
void FitFormHeightToCaption(ui::TForm* form);
// The width a title bar needs to show the caption whole: the text in a bold face beside the bar's icon and buttons.
int CaptionBarWidth(const std::string& caption);
// Widens the form to that width when it is narrower; the pixels it grew by (0 when the caption already fits).
int FitFormWidthToCaption(ui::TForm* form);
void FormCreateHook(ui::TForm* form);  // nothing; screens call it first in their create handlers

// The standard message box centred in the main window's work area, sounding for warnings, errors and questions;
// a help context other than 0 adds the Help button.
ui::TModalResult ShowCenteredMessageDlg(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons,
                                        int helpContext = 0);
// Pops the menu up at the control's bottom-left corner.
void PopupMenuBelowControl(ui::TControl* control, ui::TPopupMenu* menu);

int TextWidthForFont(const ui::TFont& font, const std::string& text);
// The trimmed text, padded in front with blanks to `width` characters, or cut to them.
std::string PadLeftToWidth(const std::string& text, int width);
// Right-aligned columns get blanks in front of their titles so the titles line up with the numbers.
void PadGridTitles(ui::TDBGrid& grid);
// The grid width that shows every visible column.
int GetDBGridFitWidth(ui::TDBGrid& grid);
void FitFormToGrid(ui::TForm& form, ui::TDBGrid& grid);
// Cell-drawing hook: a selected cell of a grid that does not have the focus is drawn in the button face.
void DrawGridCellBevel(ui::TForm& form, ui::TDBGrid& grid, ui::TCellDrawInfo& info);
bool IsDataGridColumnClass(const std::string& className);

// Fills a lookup edit's list from "Select <columns> from <table> order by <key field>". The table and column names come
// from code, never from what a user typed. Each edit keeps its own query slot (its Tag); false when the query fails.
bool SetupLookupEditQuery(const std::string& table, const std::string& columns, const std::string& keyField,
                          const std::string& listField, ui::TDBLookupComboBox* edit);
// Frees the query and data source of every lookup edit the form owns.
void FreeLookupEditSources(ui::TForm& form);
void RefreshLookupEditList(ui::TDBLookupComboBox* edit);
int LookupEditSlotCount();  // slots handed out so far

// The field list and record buffer of a master pick list: defaults by name, a MASTERLISTS row overriding.
void GetMasterListFields(const std::string& listName, int& recordBuffer, std::string& fieldList);
// The field name and caption of each item of a master-list field list; items without a name are left out.
std::vector<std::pair<std::string, std::string>> SplitMasterListFields(const std::string& fieldList);
// Rebuilds the grid's query and columns from the field list; answers false as callers expect. A field that is
// not a column of the table raises EVyxError before any SQL is built.
bool SetupMasterListGridFiltered(ui::TDBGrid& grid, const std::string& table, const std::string& orderBy,
                                 const std::string& fieldList, const std::string& whereText, bool withCurrency);
bool SetupMasterListGrid(ui::TDBGrid& grid, const std::string& table, const std::string& orderBy,
                         const std::string& fieldList, bool withCurrency);

// Puts the routines above into the screen hooks (placement, fitting, the centred message box).
void InstallFormPlacementHooks();

}  // namespace coreui
