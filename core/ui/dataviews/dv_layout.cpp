#include "core/ui/dataviews/dv_layout.h"

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/save_data_view_layout.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/string_list.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

const char* Flag(bool value) { return value ? "T" : "F"; }

db::TQuery& LayoutQuery(const std::string& name, const std::string& sql) {
  return TDVUtils::Instance().PreparedQuery(name, sql);
}

// The three columns that identify a layout.
void BindRow(db::TQuery& query, const std::string& type, const std::string& name, bool isSystem) {
  query.ParamByName("TYPE").SetAsString(type);
  query.ParamByName("NAME").SetAsString(name);
  query.ParamByName("SYSTEM").SetAsString(Flag(isSystem));
}

bool HasRow(db::TQuery& query) {
  query.Open();
  const bool found = !query.Eof();
  query.Close();
  return found;
}

// Runs the statement in the System database's transaction, starting one when none is active.
template <class F>
void InSystemTransaction(F&& work) {
  db::TDatabase& system = db::Session().DatabaseByName("SystemDB");
  if (system.InTransaction()) {
    work();
    return;
  }
  system.StartTransaction();
  try {
    work();
  } catch (...) {
    system.Rollback();
    throw;
  }
  system.Commit();
}

}  // namespace

// ---- TDVUtils

TDVUtils& TDVUtils::Instance() {
  static TDVUtils instance;
  return instance;
}

std::string TDVUtils::GetDefaultLayoutName(const std::string& analysisType) {
  db::TQuery& query = LayoutQuery(
      "DefaultLayout",
      "SELECT ANALYSIS_NAME FROM ANALYSIS WHERE ANALYSIS_TYPE = :ANALYSIS_TYPE AND ANALYSIS_DEFAULT = 'T'");
  query.ParamByName("ANALYSIS_TYPE").SetAsString(analysisType);
  query.Open();
  const std::string name = query.Eof() ? std::string() : query.FieldByName("ANALYSIS_NAME").AsString();
  query.Close();
  return name;
}

bool TDVUtils::LayoutExists(const std::string& analysisType, const std::string& layoutName) {
  db::TQuery& query =
      LayoutQuery("LayoutExists", "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME");
  query.ParamByName("TYPE").SetAsString(analysisType);
  query.ParamByName("NAME").SetAsString(layoutName);
  return HasRow(query);
}

bool TDVUtils::LayoutsExist(const std::string& analysisType) {
  db::TQuery& query =
      LayoutQuery("LayoutsExist", "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :ANALYSIS_TYPE");
  query.ParamByName("ANALYSIS_TYPE").SetAsString(analysisType);
  return HasRow(query);
}

// ---- TDVLayout

TDVLayout::TDVLayout(ui::TComponent* owner, ui::TDBGrid* grid, TDVDef* def)
    : ui::TComponent(owner), grid_(grid), def_(def) {
  if (!def) throw core::EVyxError("Attempted to create a TDVLayout without a valid DVDef.");
  if (!grid) throw core::EVyxError("Attempted to create a TDVLayout without a valid DVGrid.");
  Reset();
}

void TDVLayout::Reset() {
  Loaded = false;
  IsSystem = false;
  LayoutName.clear();
  Template.clear();
}

bool TDVLayout::Load(const std::string& layoutName, bool isSystem) {
  db::TQuery& query = LayoutQuery(
      "LoadLayout",
      "select * from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and ANALYSIS_SYSTEM = :SYSTEM");
  BindRow(query, def_->Name, layoutName, isSystem);
  query.Open();
  if (query.Eof()) {
    query.Close();
    return false;
  }
  Loaded = true;
  LayoutName = query.FieldByName("ANALYSIS_NAME").AsString();
  IsSystem = query.FieldByName("ANALYSIS_SYSTEM").AsString() == "T";
  Template = query.FieldByName("ANALYSIS_TEMPLATE").AsString();
  Data = query.FieldByName("ANALYSIS_DATA").AsString();
  query.Close();
  grid_->LoadLayout(Data);
  if (db::TDataSet* data = grid_->DataSet(); data && data->Active()) data->First();
  return true;
}

bool TDVLayout::TryGetLayoutData(std::string& data) {
  data.clear();
  try {
    if (grid_->AllowSort) {
      grid_->AllowSort = false;
      grid_->AllowSort = true;
    }
    base::TStringList lines;
    lines.SetText(grid_->SaveLayout());
    for (int i = 0; i < lines.Count(); ++i) data += lines[i] + '\r';
    return true;
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
}

std::string TDVLayout::GetLayoutData() {
  std::string data;
  TryGetLayoutData(data);
  return data;
}

bool TDVLayout::DefaultExists() {
  db::TQuery& query = LayoutQuery(
      "DefaultExists", "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_DEFAULT = 'T'");
  query.ParamByName("TYPE").SetAsString(def_->Name);
  return HasRow(query);
}

void TDVLayout::Save(bool isNew, const std::string& layoutName, bool isSystem) {
  if (!isNew && !TDVUtils::LayoutExists(def_->Name, layoutName)) {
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
    const bool makeDefault = !DefaultExists();
    BindRow(insert, def_->Name, layoutName, isSystem);
    insert.ParamByName("TEMPLATE").SetAsString("");
    insert.ParamByName("DEFAULT").SetAsString(Flag(makeDefault));
    insert.ParamByName("DATA").SetAsBlob(data);
    insert.ExecSQL();
  } else {
    db::TQuery& update = LayoutQuery(
        "UpdateLayout",
        "update ANALYSIS set ANALYSIS_DATA = :DATA where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and "
        "ANALYSIS_SYSTEM = :SYSTEM");
    update.ParamByName("DATA").SetAsBlob(data);
    BindRow(update, def_->Name, layoutName, isSystem);
    update.ExecSQL();
  }
  LayoutName = layoutName;
  Data = data;
  IsSystem = isSystem;
  Template.clear();
  Loaded = true;
}

void TDVLayout::PromptSaveLayout() {
  const TDVLayoutSaveResult result = TfrmSaveDataViewLayout::ShowForLayout(this);
  if (result.Action == TDVLayoutSaveResult::saCreate) Save(true, result.LayoutName, result.IsSystem);
  else if (result.Action == TDVLayoutSaveResult::saUpdate) Save(false, LayoutName, false);
}

void TDVLayout::Delete(const std::string& layoutName, bool isSystem) {
  db::TQuery& query = LayoutQuery(
      "DeleteLayout",
      "delete from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and ANALYSIS_SYSTEM = :SYSTEM");
  BindRow(query, def_->Name, layoutName, isSystem);
  query.ExecSQL();
  if (Loaded && layoutName == LayoutName) Reset();
}

void TDVLayout::SetDefault(const std::string& layoutName, bool isSystem) {
  db::TQuery& clear =
      LayoutQuery("ClearDefault", "update ANALYSIS set ANALYSIS_DEFAULT = :DEFAULT where ANALYSIS_TYPE = :TYPE");
  db::TQuery& mark = LayoutQuery(
      "MarkDefault",
      "update ANALYSIS set ANALYSIS_DEFAULT = :DEFAULT where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and "
      "ANALYSIS_SYSTEM = :SYSTEM");
  InSystemTransaction([&] {
    clear.ParamByName("DEFAULT").SetAsString("F");
    clear.ParamByName("TYPE").SetAsString(def_->Name);
    clear.ExecSQL();
    mark.ParamByName("DEFAULT").SetAsString("T");
    BindRow(mark, def_->Name, layoutName, isSystem);
    mark.ExecSQL();
  });
}

void TDVLayout::SetColumnSummary(ui::TSummaryKind kind, const TDVSummaryContext& context) {
  if (!context.Column) return;
  grid_->BeginUpdate();
  context.Column->FooterKind = kind;
  context.Column->PropertiesChanged();
  grid_->EndUpdate();
  RebuildGroupSummaries();
}

void TDVLayout::RebuildGroupSummaries() {
  for (int i = 0; i < grid_->ColumnCount(); ++i) {
    ui::TGridColumn& column = *grid_->Columns(i);
    column.GroupFooterKind = column.FooterKind;
    column.GroupFooterFormat = column.FooterFormat;
  }
  BuildGridFooterSummaries(*grid_);
}

}  // namespace coreui
