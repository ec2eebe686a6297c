/*
 * Places and sizes windows against the main form's work area, measures text to fit grids and
 * captions, and fills lookup edits and master-list grids from SQL. The placement routines take
 * their area from GetMainClientArea. Lookup edits share one program-wide store of queries and data
 * sources, indexed by each edit's Tag, which FreeLookupEditSources empties for a form. For master
 * lists, GetMasterListFields supplies the field text, SplitFieldList parses it, and
 * SetupMasterListGridFiltered checks the names, builds the SELECT and creates the columns.
 */
#include "core/ui/screens/form_placement.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/screens/text_extent.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/extra_controls.h"

namespace coreui {

bool RestoreAndBringToFront(ui::TForm* form) {
  if (form == nullptr) return false;
  // Only a minimised form changes state; a maximised one stays maximised.
  if (form->WindowState() == ui::TWindowState::wsMinimized) form->SetWindowState(ui::TWindowState::wsNormal);
  form->BringToFront();
  // A hidden form is raised but not activated, and the result is still true.
  if (form->Visible()) form->Activate();
  return true;
}

void GetMainClientArea(int& height, int& width, int& topOffset, int& leftOffset) {
  height = width = topOffset = leftOffset = 0;
  ui::TForm* main = ui::Application().MainForm();
  if (main == nullptr) return;
  height = main->ClientHeight();
  width = main->ClientWidth();
  for (int i = 0; i < main->ControlCount(); ++i) {
    ui::TControl* c = main->Controls(i);
    if (!c->Visible()) continue;
    // Other aligned controls are not counted, so a control that fills the client area does not
    // reduce it.
    const bool bar = dynamic_cast<ui::TPanel*>(c) || dynamic_cast<ui::TToolBar*>(c) || dynamic_cast<ui::TStatusBar*>(c);
    if (!bar) continue;
    // Top and left bars fall through because they both shift the origin and shrink the area, while
    // bottom and right bars only shrink it. With a client height of 600, a 40-pixel tool bar on
    // top and a 20-pixel status bar, topOffset is 40 and height is 540, then 536 after the final 4
    // come off.
    switch (c->Align()) {
      case ui::TAlign::alTop:
        topOffset += c->Height();
        [[fallthrough]];
      case ui::TAlign::alBottom:
        height -= c->Height();
        break;
      case ui::TAlign::alLeft:
        leftOffset += c->Width();
        [[fallthrough]];
      case ui::TAlign::alRight:
        width -= c->Width();
        break;
      default:
        break;
    }
  }
  width -= 6;
  height -= 4;
}

namespace {

// The origin of the main form's client area on the screen; MDI children are placed inside it, so theirs is 0.
ui::TPoint AreaOrigin(const ui::TForm& form) {
  if (form.FormStyle() == ui::TFormStyle::fsMDIChild) return {};
  // Callers must have checked that a main form exists, as it is dereferenced here.
  return ui::Application().MainForm()->ClientToScreen({0, 0});
}

}  // namespace

void CenterFormOnMainForm(ui::TForm* form) {
  if (form == nullptr || ui::Application().MainForm() == nullptr) return;
  int height, width, top, left;
  GetMainClientArea(height, width, top, left);
  const ui::TPoint origin = AreaOrigin(*form);
  // Half the spare width goes on each side: an area 1000 wide with a left offset of 50 puts a form
  // 400 wide at origin + 50 + 300.
  const int x = origin.X + left + (width - form->Width()) / 2;
  const int y = origin.Y + top + (height - form->Height()) / 2;
  // A form larger than the area makes the half-difference negative; the clamp stops that from
  // pushing its top-left corner below 0.
  form->SetBounds(std::max(0, x), std::max(0, y), form->Width(), form->Height());
}

void PlacePickFormTopCenter(ui::TForm* form) {
  if (form == nullptr || ui::Application().MainForm() == nullptr) return;
  int height, width, top, left;
  GetMainClientArea(height, width, top, left);
  const ui::TPoint origin = AreaOrigin(*form);
  const int x = origin.X + left + (width - form->Width()) / 2;
  // Starting 5 down and being 10 shorter leaves 5 pixels free at the bottom too: an area 536 high
  // gives a form 526 high.
  form->SetBounds(std::max(0, x), std::max(0, origin.Y + top + 5), form->Width(), height - 10);
}

void CenterFormOnScreen(ui::TForm* form) {
  if (form == nullptr) return;
  form->SetBounds((ui::Screen().Width - form->Width()) / 2, (ui::Screen().Height - form->Height()) / 2, form->Width(),
                  form->Height());
}

void FitFormHeightToCaption(ui::TForm* form) {
  if (form == nullptr) return;
  const int frame = form->Height() - form->ClientHeight();
  const int designed = form->Menu() != nullptr ? 46 : 27;
  // Without a menu, a frame of 39 pixels adds 12 to the height; a frame of 27 or less changes
  // nothing. The frame is the same size after growing, so a second call would add the excess
  // again: call this once per form.
  if (frame > designed) form->SetHeight(form->Height() + frame - designed);
}

int CaptionBarWidth(const std::string& caption) {
  // Window managers draw titles in a bold face a little larger than the controls' and keep about 140 pixels for
  // the icon, the three buttons and the bar's padding.
  ui::TFont title;
  title.Size = 10;
  title.Style = ui::fsBold;
  return TextWidthPx(title, caption) + 140;
}

int FitFormWidthToCaption(ui::TForm* form) {
  if (form == nullptr) return 0;
  // A caption needing 300 pixels on a form 260 wide grows it by 40 and returns 40. Only the width
  // is set, so a form that should be centred has to be centred afterwards.
  const int grow = CaptionBarWidth(form->Caption()) - form->Width();
  if (grow <= 0) return 0;
  form->SetWidth(form->Width() + grow);
  return grow;
}

void FormCreateHook(ui::TForm*) {}

ui::TModalResult ShowCenteredMessageDlg(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons,
                                        int helpContext) {
  if (helpContext != 0) buttons |= ui::mbHelp;
  if (type == ui::TMsgDlgType::mtWarning || type == ui::TMsgDlgType::mtError ||
      type == ui::TMsgDlgType::mtConfirmation)
    ui::Beep();
  ui::TMessageRequest request = ui::MessageRequest(text, type, buttons);
  // Without a main form there is no work area to centre on, so the request does not ask for it.
  request.CenterOnMainWorkArea = ui::Application().MainForm() != nullptr;
  return ui::Dialogs().MessageDlg(request);
}

void PopupMenuBelowControl(ui::TControl* control, ui::TPopupMenu* menu) {
  if (control == nullptr || menu == nullptr) return;
  const ui::TPoint p = control->ClientToScreen({0, control->Height()});
  menu->Popup(p.X, p.Y);
}

int TextWidthForFont(const ui::TFont& font, const std::string& text) { return TextWidthPx(font, text); }

std::string PadLeftToWidth(const std::string& text, int width) {
  std::string t = base::Trim(text);
  if (width <= 0) return {};
  const auto w = static_cast<size_t>(width);
  // Width counts bytes of the string, not pixels. With width 3, "7" becomes two blanks and "7",
  // while "12345" is cut to "123", keeping its front.
  if (t.size() >= w) return t.substr(0, w);
  return std::string(w - t.size(), ' ') + t;
}

namespace {

int DisplayWidthOf(const ui::TGridColumn& column) {
  db::TField* field = column.Field();
  if (field == nullptr) return 0;
  // The width is in characters; a field without a display width falls back to its size, and a
  // column without a field counts as 0.
  return field->DisplayWidth > 0 ? field->DisplayWidth : field->Size();
}

}  // namespace

void PadGridTitles(ui::TDBGrid& grid) {
  if (!grid.ShowHeader) return;
  const ui::TFont& font = grid.Font();
  const int zero = TextWidthPx(font, "0");
  // At least 1, because it is the divisor below.
  const int blank = std::max(1, TextWidthPx(font, " "));
  for (ui::TGridColumn* column : grid.VisibleColumns()) {
    if (column->Alignment != ui::TAlignment::taRightJustify) continue;
    // Trimming first keeps the blanks of an earlier call from adding up.
    const std::string title = base::Trim(column->DisplayCaption());
    // A display width of 10 with digits 7 pixels wide gives 70; a title of 42 pixels and blanks of
    // 4 then get (70 - 42) / 4 = 7 blanks. A title as wide as its column is left as it was.
    const int pad = (DisplayWidthOf(*column) * zero - TextWidthPx(font, title)) / blank;
    if (pad > 0) column->SetCaption(std::string(static_cast<size_t>(pad), ' ') + title);
  }
}

// Adds up the columns and the grid's own edges. Two columns of 100 and 60 pixels with indicator
// and grid lines give 17 + 104 + 64 - 2 = 183, then 194 with the indicator, 198 with four lines
// and 203 with border and edge.
int GetDBGridFitWidth(ui::TDBGrid& grid) {
  constexpr int kScrollBarWidth = 17;
  const ui::TFont& font = grid.Font();
  const int zero = TextWidthPx(font, "0");
  int width = kScrollBarWidth;
  int columns = 0;
  for (ui::TGridColumn* column : grid.VisibleColumns()) {
    int w = DisplayWidthOf(*column) * zero;
    if (grid.ShowHeader) w = std::max(w, TextWidthPx(font, column->DisplayCaption()));
    width += w + 4;
    ++columns;
  }
  width -= 2;
  if (grid.ShowIndicator) {
    width += 11;
    // The indicator counts as a column so that it gets its line below.
    ++columns;
  }
  width += grid.ShowGrid ? columns + 1 : 1;  // the column lines
  width += 3;            // the border
  width += 2;            // the 3D edge
  return width;
}

void FitFormToGrid(ui::TForm& form, ui::TDBGrid& grid) {
  // Padding comes first because the padded titles take part in the width measured next.
  PadGridTitles(grid);
  // The difference between form and grid width is kept as margin: a form of 500 around a grid of
  // 460 that needs 203 becomes 243. The grid's own width is not set here.
  form.SetWidth(GetDBGridFitWidth(grid) + (form.Width() - grid.Width()));
}

void DrawGridCellBevel(ui::TForm& form, ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
  if (info.Selected && form.ActiveControl() != &grid) info.Color = ui::clBtnFace;
}

bool IsDataGridColumnClass(const std::string& className) { return base::SameText(className, "TGridColumn"); }

namespace {

struct TLookupEditSlots {
  // Element 0 stays empty in both vectors, since a Tag of 0 means that the edit has no slot yet.
  std::vector<std::unique_ptr<db::TQuery>> queries{1};
  std::vector<std::unique_ptr<db::TDataSource>> sources{1};
  int counter = 0;
};

// Created on first use and shared by all forms. The counter only goes up, so a number is not
// handed to a second edit.
TLookupEditSlots& LookupSlots() {
  static TLookupEditSlots slots;
  return slots;
}

}  // namespace

bool SetupLookupEditQuery(const std::string& table, const std::string& columns, const std::string& keyField,
                          const std::string& listField, ui::TDBLookupComboBox* edit) {
  if (edit == nullptr) return false;
  TLookupEditSlots& slots = LookupSlots();
  // The slot number lives in the edit's Tag, so edits set up here must not use Tag for anything
  // else. A repeated call finds the same slot and reuses its query.
  if (edit->Tag == 0) edit->Tag = ++slots.counter;
  const auto slot = static_cast<size_t>(edit->Tag);
  if (slots.queries.size() <= slot) {
    slots.queries.resize(slot + 1);
    slots.sources.resize(slot + 1);
  }
  if (!slots.queries[slot]) slots.queries[slot] = std::make_unique<db::TQuery>();
  if (!slots.sources[slot]) slots.sources[slot] = std::make_unique<db::TDataSource>();
  db::TQuery& query = *slots.queries[slot];
  query.Close();
  query.DatabaseName = "JOBDATA2";
  query.SQL.SetText("Select " + columns + " from " + table + " order by " + keyField);
  try {
    query.Open();
  } catch (const std::exception&) {
    // The edit's ListSource, ListField and KeyField are assigned further down, so a failed open
    // leaves them as they were.
    return false;
  }
  query.First();
  slots.sources[slot]->SetDataSet(&query);
  edit->SetListSource(slots.sources[slot].get());
  edit->ListField = listField;
  edit->KeyField = keyField;
  edit->RefreshList();
  return true;
}

void FreeLookupEditSources(ui::TForm& form) {
  TLookupEditSlots& slots = LookupSlots();
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* edit = dynamic_cast<ui::TDBLookupComboBox*>(form.Components(i));
    if (edit == nullptr || edit->Tag <= 0) continue;
    const auto slot = static_cast<size_t>(edit->Tag);
    // A Tag beyond the vectors was not set by SetupLookupEditQuery and is skipped.
    if (slot >= slots.queries.size()) continue;
    // The edit lets go of the source before it is destroyed, or it would keep a dangling pointer.
    // The source goes before the query it points at. Tag is kept, so a later setup refills the
    // same slot.
    if (slots.sources[slot] && edit->ListSource() == slots.sources[slot].get()) edit->SetListSource(nullptr);
    slots.sources[slot].reset();
    slots.queries[slot].reset();
  }
}

void RefreshLookupEditList(ui::TDBLookupComboBox* edit) {
  if (edit == nullptr || edit->ListSource() == nullptr || edit->ListSource()->DataSet() == nullptr) return;
  db::TDataSet* list = edit->ListSource()->DataSet();
  // Closing and reopening runs the query again, which brings in rows changed since.
  list->Close();
  list->Open();
}

int LookupEditSlotCount() { return LookupSlots().counter; }

void GetMasterListFields(const std::string& listName, int& recordBuffer, std::string& fieldList) {
  recordBuffer = 1000;
  // Upper-cased to match both the names below and the upper() in the query. An unknown name leaves
  // fieldList as the caller passed it unless a stored row supplies one.
  const std::string name = base::UpperCase(listName);
  if (name == "CUSTOMER")
    fieldList =
        "\"CUSTNAME;Customer Name;\",\"PHONE;Phone #;\",\"FAX;Fax "
        "#;\",\"TYPES;Customer Type;\"";
  else if (name == "SUPPLIER")
    fieldList =
        "\"SUPPNAME;Supplier Name;\",\"PHONE;Phone #;\",\"FAX;Fax "
        "#;\",\"TYPES;Supplier Type;\"";
  else if (name == "ITEM")
    fieldList =
        "\"ITEMCODE;ItemID;\",\"DESCRIPT;Description;\",\"UOM;UM;\","
        "\"CATEGORY;Category;\"";
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL.SetText(
      "select FIELDLIST, RECBUFFER from MASTERLISTS where "
      "upper(MASTERLIST) = :NAME");
  q.ParamByName("NAME").SetAsString(name);
  q.Open();
  if (q.Eof()) return;
  const std::string stored = q.FieldByName("FIELDLIST").AsString();
  // The two values override separately: a blank stored list keeps the default list, but a NULL
  // record buffer gives 0, not the default 1000.
  if (!base::Trim(stored).empty()) fieldList = stored;
  recordBuffer = q.FieldByName("RECBUFFER").IsNull() ? 0 : q.FieldByName("RECBUFFER").AsInteger();
}

namespace {

struct TMasterListEntry {
  std::string Field, Caption;
};

// Each quoted, comma-separated item is "field;caption;". The item "PHONE;Phone #;" yields Field
// PHONE and Caption "Phone #".
std::vector<TMasterListEntry> SplitFieldList(const std::string& fieldList) {
  base::TStringList list;
  // Without strict delimiting, blanks would split items as well as commas.
  list.SetStrictDelimiter(true);
  list.SetDelimitedText(fieldList);
  std::vector<TMasterListEntry> entries;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string entry = list[i];
    const auto first = entry.find(';');
    TMasterListEntry e;
    // With no semicolon, first is npos and the whole item becomes the field name, leaving the
    // caption empty.
    e.Field = base::Trim(entry.substr(0, first));
    if (first != std::string::npos) {
      const auto second = entry.find(';', first + 1);
      e.Caption = entry.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    if (!e.Field.empty()) entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SplitMasterListFields(const std::string& fieldList) {
  std::vector<std::pair<std::string, std::string>> items;
  for (TMasterListEntry& e : SplitFieldList(fieldList)) items.emplace_back(std::move(e.Field), std::move(e.Caption));
  return items;
}

bool SetupMasterListGridFiltered(ui::TDBGrid& grid, const std::string& table, const std::string& orderBy,
                                 const std::string& fieldList, const std::string& whereText, bool withCurrency) {
  std::vector<TMasterListEntry> entries = SplitFieldList(fieldList);
  {
    // Stored field lists go into the SELECT: only columns of the table may.
    std::vector<std::string> names;
    for (const TMasterListEntry& e : entries) names.push_back(e.Field);
    CheckFieldsAreColumns(table, names);
  }
  const bool currency = withCurrency && (base::SameText(table, "CUST") || base::SameText(table, "SUPPLIER"));
  // Added after the column check, so FCURRENCY itself is not checked against the table.
  if (currency) entries.push_back({"FCURRENCY", "Currency"});
  auto* query = dynamic_cast<db::TQuery*>(grid.DataSet());
  // The grid must already be attached to a TQuery; otherwise it stays untouched. The result is
  // false here as on success, so it cannot tell the two apart.
  if (query == nullptr) return false;
  query->Close();
  std::string sql = "select ";
  for (size_t i = 0; i < entries.size(); ++i) sql += (i ? "," : "") + entries[i].Field;
  sql += " from " + table;
  if (!base::Trim(whereText).empty()) sql += " where " + base::Trim(whereText);
  if (!base::Trim(orderBy).empty()) sql += " order by " + orderBy;
  query->SQL.SetText(sql);
  grid.ClearColumns();
  query->DisableControls();
  try {
    query->Open();
    grid.ClearColumns();  // the grid makes default columns for a dataset that opens under it
    for (int i = 0; i < query->FieldCount(); ++i) {
      db::TField& field = query->Fields(i);
      // The SELECT lists the entries in order, so field i belongs to entry i; an entry without a
      // caption shows the field name.
      const std::string caption =
          static_cast<size_t>(i) < entries.size() && !entries[static_cast<size_t>(i)].Caption.empty()
              ? entries[static_cast<size_t>(i)].Caption
              : field.FieldName;
      ui::TGridColumn* column = grid.CreateColumn(field.FieldName, caption);
      // The wider of 8 pixels per caption character and 6 per unit of field size: "Phone #" gives
      // 56, a size of 20 gives 120, so 120 is used.
      column->SetWidth(std::max(8 * static_cast<int>(caption.size()), 6 * field.Size()));
      if (i == 0) column->FooterKind = ui::TSummaryKind::skCount;
      if (currency && base::SameText(field.FieldName, "FCURRENCY")) column->SetWidth(67);
    }
  } catch (...) {
    // Matches DisableControls before passing the error on; otherwise the grid would stop following
    // the query.
    query->EnableControls();
    throw;
  }
  query->EnableControls();
  return false;
}

bool SetupMasterListGrid(ui::TDBGrid& grid, const std::string& table, const std::string& orderBy,
                         const std::string& fieldList, bool withCurrency) {
  return SetupMasterListGridFiltered(grid, table, orderBy, fieldList, "", withCurrency);
}

void InstallFormPlacementHooks() {
  TScreenHooks& hooks = ScreenHooks();
  hooks.RestoreAndBringToFront = [](ui::TForm* form) { return RestoreAndBringToFront(form); };
  hooks.FitFormToGrid = [](ui::TForm& form, ui::TDBGrid& grid) { FitFormToGrid(form, grid); };
  hooks.CenterFormOnMainForm = [](ui::TForm& form) { CenterFormOnMainForm(&form); };
  // The wrapper leaves helpContext at 0, so it adds no Help button of its own.
  hooks.ShowCenteredMessageDlg = [](const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons) {
    return ShowCenteredMessageDlg(text, type, buttons);
  };
}

}  // namespace coreui
