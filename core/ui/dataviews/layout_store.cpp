/*
 * Keeps a grid's named layouts as rows of ANALYSIS and holds the summary menu that sets a grid's
 * footer kinds. The store's methods bind the type, name and system flag into prepared statements,
 * and Load and Save then bring the store's fields into line with the row just read or written. The
 * grid is the source of the text on saving and its target on loading. The summary half is free
 * functions over any grid: ShowSummaryMenu fills a context, and SetGridColumnSummary later applies
 * the chosen kind to that context's column and copies it to the group footers.
 */
#include "core/ui/dataviews/layout_store.h"

#include "core/data/modules/error_box.h"
#include "core/ui/dataviews/dv_layout.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/string_list.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

// The text form of a boolean in the ANALYSIS flag columns; Load reads the system flag back by
// comparing with "T".
const char* Flag(bool value) { return value ? "T" : "F"; }

// Statements are looked up by name, so each SQL text here goes under a name of its own. The caller
// gets a reference and must bind the parameters anew before each run.
db::TQuery& LayoutQuery(const std::string& name, const std::string& sql) {
  return TDVUtils::Instance().PreparedQuery(name, sql);
}

// The three columns that identify a layout.
void BindRow(db::TQuery& query, const std::string& type, const std::string& name, bool isSystem) {
  query.ParamByName("TYPE").SetAsString(type);
  query.ParamByName("NAME").SetAsString(name);
  query.ParamByName("SYSTEM").SetAsString(Flag(isSystem));
}

// Runs the statements in the System database's transaction, starting one when none is active.
template <class F>
void InSystemTransaction(F&& work) {
  db::TDatabase& system = db::Session().DatabaseByName("SystemDB");
  // Inside a caller's transaction the work simply joins it, and commit or rollback stays with that
  // caller.
  if (system.InTransaction()) {
    work();
    return;
  }
  system.StartTransaction();
  try {
    work();
  } catch (...) {
    // Undoes whatever part of the work had run, then passes the same exception on, so the caller
    // still learns of the failure.
    system.Rollback();
    throw;
  }
  system.Commit();
}

}  // namespace

// Parameters must be bound beforehand. The result is noted before Close, and the closing leaves
// the shared query ready for its next use.
bool HasLayoutRow(db::TQuery& query) {
  query.Open();
  const bool found = !query.Eof();
  query.Close();
  return found;
}

bool AnalysisLayoutExists(const std::string& analysisType, const std::string& layoutName, bool isSystem) {
  db::TQuery& query = LayoutQuery("LayoutExistsOfKind",
                                  "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = "
                                  ":NAME and ANALYSIS_SYSTEM = :SYSTEM");
  BindRow(query, analysisType, layoutName, isSystem);
  return HasLayoutRow(query);
}

// Data is not cleared: it keeps the last text loaded or saved, so Loaded is what tells whether a
// layout is current.
void TLayoutStore::Reset() {
  Loaded = false;
  IsSystem = false;
  LayoutName.clear();
  Template.clear();
}

bool TLayoutStore::Load(const std::string& layoutName, bool isSystem) {
  db::TQuery& query = LayoutQuery(
      "LoadLayout",
      "select * from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and ANALYSIS_SYSTEM = :SYSTEM");
  BindRow(query, AnalysisType(), layoutName, isSystem);
  query.Open();
  // Tested before any field is assigned, so a missing row leaves the current layout as it was.
  if (query.Eof()) {
    query.Close();
    return false;
  }
  Loaded = true;
  // The columns are copied out while the query is still open; the grid gets its layout only after
  // the close, from the store's own copy.
  LayoutName = query.FieldByName("ANALYSIS_NAME").AsString();
  IsSystem = query.FieldByName("ANALYSIS_SYSTEM").AsString() == "T";
  Template = query.FieldByName("ANALYSIS_TEMPLATE").AsString();
  Data = query.FieldByName("ANALYSIS_DATA").AsString();
  query.Close();
  grid_->LoadLayout(Data);
  // Puts the cursor on the first record once the layout is applied; a grid without a data set, or
  // with a closed one, is left alone.
  if (db::TDataSet* data = grid_->DataSet(); data && data->Active()) data->First();
  return true;
}

// False means that an exception was shown to the user and that data may hold only part of the
// layout, which is why Save checks the result before it writes.
bool TLayoutStore::TryGetLayoutData(std::string& data) {
  data.clear();
  try {
    // The property ends with the value it had: sorting that is off stays off, and sorting that is
    // on is switched off and on again before the layout is written.
    if (grid_->AllowSort) {
      grid_->AllowSort = false;
      grid_->AllowSort = true;
    }
    base::TStringList lines;
    lines.SetText(grid_->SaveLayout());
    // Each line gets a CR alone, the last one too: the lines "a" and "b" become "a\rb\r".
    for (int i = 0; i < lines.Count(); ++i) data += lines[i] + '\r';
    return true;
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
}

std::string TLayoutStore::GetLayoutData() {
  std::string data;
  TryGetLayoutData(data);
  return data;
}

// Looks at the type alone, so a marked system layout counts as well as a marked user layout.
bool TLayoutStore::DefaultExists() {
  db::TQuery& query = LayoutQuery(
      "DefaultExists", "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_DEFAULT = 'T'");
  query.ParamByName("TYPE").SetAsString(AnalysisType());
  return HasLayoutRow(query);
}

// The steps run from check to write to fields: a vanished row or an unreadable grid ends the
// method before any SQL changes data, and the fields change only after ExecSQL has returned, so an
// exception there leaves them describing the earlier layout.
void TLayoutStore::Save(bool isNew, const std::string& layoutName, bool isSystem) {
  if (!isNew && !ExistsForUpdate(layoutName, isSystem)) {
    core::ShowErrorBox("The layout \"" + layoutName + "\" has been deleted by another user.  \r\n" +
                       "Unable to update the layout.");
    return;
  }
  // A layout the grid could not write would replace a good one.
  std::string data;
  if (!TryGetLayoutData(data)) return;
  if (isNew) {
    db::TQuery& insert = LayoutQuery(
        "InsertLayout",
        "insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT, "
        "ANALYSIS_DATA) values (:TYPE, :NAME, :TEMPLATE, :SYSTEM, :DEFAULT, :DATA)");
    // The first layout saved for a type becomes its default. With no row marked, the new one gets
    // "T"; the next one saved finds that mark and gets "F".
    const bool makeDefault = !DefaultExists();
    BindRow(insert, AnalysisType(), layoutName, isSystem);
    insert.ParamByName("TEMPLATE").SetAsString("");
    insert.ParamByName("DEFAULT").SetAsString(Flag(makeDefault));
    insert.ParamByName("DATA").SetAsBlob(data);
    insert.ExecSQL();
  } else {
    db::TQuery& update = LayoutQuery(
        "UpdateLayout",
        "update ANALYSIS set ANALYSIS_DATA = :DATA where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and "
        "ANALYSIS_SYSTEM = :SYSTEM");
    // Only the layout text is written, so the row keeps its default mark through an update.
    update.ParamByName("DATA").SetAsBlob(data);
    BindRow(update, AnalysisType(), layoutName, isSystem);
    update.ExecSQL();
  }
  LayoutName = layoutName;
  Data = data;
  IsSystem = isSystem;
  Template.clear();
  Loaded = true;
}

// An update takes the store's own LayoutName, not the dialog's, whose name comes from the edit box
// for new names. It passes false for the system flag because the dialog enables updating only for
// user layouts. A cancelled dialog matches neither branch and saves nothing.
void TLayoutStore::PromptSaveLayout() {
  const TLayoutSaveResult result = ShowSaveDialog();
  if (result.Action == TLayoutSaveResult::saCreate) Save(true, result.LayoutName, result.IsSystem);
  else if (result.Action == TLayoutSaveResult::saUpdate) Save(false, LayoutName, false);
}

// All three identifying columns must match, so a user layout and a system layout of one name are
// deleted separately. Where no row matches, the statement deletes nothing.
void TLayoutStore::Delete(const std::string& layoutName, bool isSystem) {
  db::TQuery& query = LayoutQuery(
      "DeleteLayout",
      "delete from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and ANALYSIS_SYSTEM = :SYSTEM");
  BindRow(query, AnalysisType(), layoutName, isSystem);
  query.ExecSQL();
  if (Loaded && layoutName == LayoutName) Reset();
}

void TLayoutStore::SetDefault(const std::string& layoutName, bool isSystem) {
  db::TQuery& clear =
      LayoutQuery("ClearDefault", "update ANALYSIS set ANALYSIS_DEFAULT = :DEFAULT where ANALYSIS_TYPE = :TYPE");
  db::TQuery& mark = LayoutQuery(
      "MarkDefault",
      "update ANALYSIS set ANALYSIS_DEFAULT = :DEFAULT where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and "
      "ANALYSIS_SYSTEM = :SYSTEM");
  // Clearing has to come first: the clear covers every row of the type and would wipe a mark set
  // before it. The shared transaction keeps a failure between the two statements from leaving the
  // type without its old default.
  InSystemTransaction([&] {
    clear.ParamByName("DEFAULT").SetAsString("F");
    clear.ParamByName("TYPE").SetAsString(AnalysisType());
    clear.ExecSQL();
    mark.ParamByName("DEFAULT").SetAsString("T");
    BindRow(mark, AnalysisType(), layoutName, isSystem);
    mark.ExecSQL();
  });
}

void TLayoutStore::SetColumnSummary(ui::TSummaryKind kind, const TDVSummaryContext& context) {
  SetGridColumnSummary(*grid_, kind, context);
}

void TLayoutStore::RebuildGroupSummaries() { RebuildGridGroupSummaries(*grid_); }

// Reads only the context's column; a context without one changes nothing. The group footers are
// rebuilt after the footer kind is set, since they copy it.
void SetGridColumnSummary(ui::TDBGrid& grid, ui::TSummaryKind kind, const TDVSummaryContext& context) {
  if (!context.Column) return;
  grid.BeginUpdate();
  context.Column->FooterKind = kind;
  context.Column->PropertiesChanged();
  grid.EndUpdate();
  RebuildGridGroupSummaries(grid);
}

// The column footers are the source and the group footers the copy, so a group kind set directly
// on a column is overwritten here. The summaries are built last, when every column has its new
// kind and format.
void RebuildGridGroupSummaries(ui::TDBGrid& grid) {
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    ui::TGridColumn& column = *grid.Columns(i);
    column.GroupFooterKind = column.FooterKind;
    column.GroupFooterFormat = column.FooterFormat;
  }
  BuildGridFooterSummaries(grid);
}

bool ShowSummaryMenu(ui::TDBGrid& grid, ui::TMouseButton button, int x, int y, TDVSummaryContext& context,
                     ui::TMenuItem* miSum, ui::TMenuItem* miMin, ui::TMenuItem* miMax, ui::TMenuItem* miAverage,
                     ui::TPopupMenu& menu) {
  // Each refusal returns before context is written, so the caller's context survives clicks of
  // other buttons and clicks outside the footers.
  if (button != ui::TMouseButton::mbRight) return false;
  const ui::TGridHitInfo hit = grid.HitTest(x, y);
  if (!hit.Column) return false;
  if (hit.Kind == ui::TGridHitKind::htGroupFooter) {
    ui::TGridSummaryGroup* group = nullptr;
    // The loop runs to the end, so the last group marked as default is taken. With none, the
    // pointer stays null and the kind stays skNone.
    for (ui::TGridSummaryGroup& g : grid.SummaryGroups)
      if (g.Default) group = &g;
    ui::TSummaryKind kind = ui::TSummaryKind::skNone;
    if (group)
      for (const ui::TGridSummaryItem& item : group->Items)
        if (item.ColumnName == hit.Column->Name()) {
          kind = item.Kind;
          break;
        }
    context = {hit.Column, kind, group};
  } else if (hit.Kind == ui::TGridHitKind::htFooter) {
    // A null group marks the column's own footer, whose kind can be read straight from the column.
    context = {hit.Column, hit.Column->FooterKind, nullptr};
  } else {
    return false;
  }
  // A column need not be bound to a field; such a column is judged as ftUnknown.
  const db::TField* field = hit.Column->Field();
  const db::TFieldType type = field ? field->DataType() : db::TFieldType::ftUnknown;
  const bool numeric = TDxGridUtil::IsNumberOrDateType(type), date = TDxGridUtil::IsDateOrTimeType(type);
  // Only these four depend on the data type; Count and None are not passed in and keep their
  // state. A null item is skipped.
  for (ui::TMenuItem* item : {miSum, miMin, miMax, miAverage})
    if (item) item->SetEnabled(numeric);
  // Must follow the loop above, which enables all four for dates too. A date column thus ends with
  // Min and Max enabled, Sum and Average disabled.
  if (date) {
    if (miSum) miSum->SetEnabled(false);
    if (miAverage) miAverage->SetEnabled(false);
  }
  // Tags hold the numeric value of a kind, so the item whose tag equals the context's kind is
  // checked and the other items are unchecked; separators are passed over.
  for (int i = 0; i < menu.Items()->Count(); ++i) {
    ui::TMenuItem* item = menu.Items()->Items(i);
    if (item->Caption() != "-") item->SetChecked(item->Tag == static_cast<int>(context.Kind));
  }
  menu.SetPopupComponent(&grid);
  // The mouse position is relative to the grid, while Popup takes screen coordinates.
  const ui::TPoint at = grid.ClientToScreen({x, y});
  menu.Popup(at.X, at.Y);
  return true;
}

// Each click handler holds its own copy of onPick, so the caller's function object may go out of
// scope. The separator is left without tag and handler, which is how SummaryMenuItem tells it from
// a real item.
ui::TPopupMenu* MakeSummaryMenu(ui::TComponent* owner, const std::string& name,
                                const std::function<void(ui::TMenuItem*)>& onPick) {
  auto* menu = ui::Create<ui::TPopupMenu>(owner);
  menu->SetName(name);
  const std::pair<const char*, ui::TSummaryKind> items[] = {
      {"Sum", ui::TSummaryKind::skSum},     {"Min", ui::TSummaryKind::skMin},         {"Max", ui::TSummaryKind::skMax},
      {"Count", ui::TSummaryKind::skCount}, {"Average", ui::TSummaryKind::skAverage}, {"-", ui::TSummaryKind::skNone},
      {"None", ui::TSummaryKind::skNone}};
  for (const auto& [caption, kind] : items) {
    ui::TMenuItem* item = menu->Items()->AddItem(caption, {}, {}, owner);
    if (std::string(caption) == "-") continue;
    item->Tag = static_cast<int>(kind);
    item->OnClick = [onPick, item](ui::TComponent*) { onPick(item); };
  }
  return menu;
}

ui::TMenuItem* SummaryMenuItem(const ui::TPopupMenu& menu, ui::TSummaryKind kind) {
  for (int i = 0; i < menu.Items()->Count(); ++i) {
    ui::TMenuItem* item = menu.Items()->Items(i);
    // The handler test keeps the separator out, as its unset tag could equal the value of a kind.
    if (item->OnClick && item->Tag == static_cast<int>(kind)) return item;
  }
  return nullptr;
}

// Finds the four type-dependent items by kind; one the menu lacks comes back as nullptr, which the
// longer overload skips.
bool ShowSummaryMenu(ui::TDBGrid& grid, ui::TMouseButton button, int x, int y, TDVSummaryContext& context,
                     ui::TPopupMenu& menu) {
  return ShowSummaryMenu(grid, button, x, y, context, SummaryMenuItem(menu, ui::TSummaryKind::skSum),
                         SummaryMenuItem(menu, ui::TSummaryKind::skMin), SummaryMenuItem(menu, ui::TSummaryKind::skMax),
                         SummaryMenuItem(menu, ui::TSummaryKind::skAverage), menu);
}

}  // namespace coreui
