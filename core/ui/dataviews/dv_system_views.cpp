// The shipped data views and their layouts, as the update utility loads them into the System database.
#include <string>
#include <vector>

#include "core/data/modules/key_list.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dataviews/dv_layout.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

// Each statement in these methods goes with a key of its own; a new statement needs a key that is
// not yet in use.
db::TQuery& Query(const std::string& key, const std::string& sql) { return TDVUtils::Instance().PreparedQuery(key, sql); }

// Reads the first column of every row, so parameters have to be set before the call. The values
// are copied and the query closed, which lets a caller run other statements while it walks through
// them.
std::vector<std::string> Column(db::TQuery& query) {
  std::vector<std::string> values;
  for (query.Open(); !query.Eof(); query.Next()) values.push_back(query.Fields(0).AsString());
  query.Close();
  return values;
}

// Text of blanks alone is stored as NULL, so "no template" has one form in the table.
void SetNullable(db::TParam& param, const std::string& text) {
  if (base::Trim(text).empty())
    param.Clear();
  else
    param.SetAsString(text);
}

}  // namespace

bool TDVUtils::ViewExists(const std::string& view) {
  db::TQuery& q = Query("ViewExists", "select DATAVIEWS_VIEW from DATAVIEWS where DATAVIEWS_VIEW = :VIEW");
  q.ParamByName("VIEW").SetAsString(view);
  return !Column(q).empty();
}

// Inserts the name alone; the view's default template is filled in later by
// SetSystemDefaultLayout.
void TDVUtils::CreateView(const std::string& view) {
  db::TQuery& q = Query("CreateView", "insert into DATAVIEWS (DATAVIEWS_VIEW) values (:VIEW)");
  q.ParamByName("VIEW").SetAsString(view);
  q.ExecSQL();
}

// Takes every layout of the view, the users' own included, as there is no condition on
// ANALYSIS_SYSTEM. The layouts go first: a stop between the two statements leaves a view without
// layouts rather than layouts without a view.
void TDVUtils::DeleteView(const std::string& view) {
  db::TQuery& layouts = Query("DeleteViewLayouts", "delete from ANALYSIS where ANALYSIS_TYPE = :VIEW");
  layouts.ParamByName("VIEW").SetAsString(view);
  layouts.ExecSQL();
  db::TQuery& q = Query("DeleteView", "delete from DATAVIEWS where DATAVIEWS_VIEW = :VIEW");
  q.ParamByName("VIEW").SetAsString(view);
  q.ExecSQL();
}

// Column has read all the names before the first delete, so the deletes do not disturb the list
// being walked. A view that is not listed loses its users' layouts too, through DeleteView.
void TDVUtils::DeleteViewsNotInList(const std::string& views) {
  for (const std::string& view : Column(Query("AllViews", "select DATAVIEWS_VIEW from DATAVIEWS")))
    if (!core::InKeyList(view, views)) DeleteView(view);
}

// Looks among shipped layouts only and gives an empty string when none has the key. The key is
// compared through a cast to varchar(255), so it has to fit that length. The select has no order:
// should several rows match, which name comes first is not fixed.
std::string TDVUtils::LayoutNameByTemplate(const std::string& view, const std::string& templateKey) {
  db::TQuery& q = Query("LayoutNameByTemplate",
                        "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :VIEW and ANALYSIS_SYSTEM = 'T' "
                        "and cast(ANALYSIS_TEMPLATE as varchar(255)) = :TEMPLATE");
  q.ParamByName("VIEW").SetAsString(view);
  q.ParamByName("TEMPLATE").SetAsString(templateKey);
  std::vector<std::string> names = Column(q);
  return names.empty() ? std::string() : names.front();
}

bool TDVUtils::TemplateExists(const std::string& view, const std::string& templateKey) {
  return !LayoutNameByTemplate(view, templateKey).empty();
}

// The row starts as shipped ('T') and not default ('F'). SetSystemDefaultLayout marks the default
// afterwards and throws for a key it cannot find, so a view's layouts have to be created before it
// is called.
void TDVUtils::CreateLayout(const std::string& view, const std::string& name, const std::string& templateKey,
                            const std::string& data) {
  db::TQuery& q = Query("CreateSystemLayout",
                        "insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, "
                        "ANALYSIS_DEFAULT, ANALYSIS_DATA) values (:VIEW, :NAME, :TEMPLATE, 'T', 'F', :DATA)");
  q.ParamByName("VIEW").SetAsString(view);
  q.ParamByName("NAME").SetAsString(name);
  q.ParamByName("TEMPLATE").SetAsString(templateKey);
  q.ParamByName("DATA").SetAsBlob(data);
  q.ExecSQL();
}

// Only an update: when the view has no shipped layout of that name, nothing is stored and no error
// is raised here. Name, template key and default mark stay as they are.
void TDVUtils::SaveLayoutData(const std::string& view, const std::string& name, const std::string& data) {
  db::TQuery& q = Query("SaveSystemLayoutData",
                        "update ANALYSIS set ANALYSIS_DATA = :DATA where ANALYSIS_TYPE = :VIEW and "
                        "ANALYSIS_NAME = :NAME and ANALYSIS_SYSTEM = 'T'");
  q.ParamByName("DATA").SetAsBlob(data);
  q.ParamByName("VIEW").SetAsString(view);
  q.ParamByName("NAME").SetAsString(name);
  q.ExecSQL();
}

// The template key does not change, so TemplateExists and LayoutNameByTemplate find the layout
// under the same key after the rename.
void TDVUtils::UpdateLayoutNameByOldName(const std::string& view, const std::string& oldName,
                                         const std::string& newName) {
  db::TQuery& q = Query("RenameSystemLayout",
                        "update ANALYSIS set ANALYSIS_NAME = :NEWNAME where ANALYSIS_TYPE = :VIEW and "
                        "ANALYSIS_NAME = :OLDNAME and ANALYSIS_SYSTEM = 'T'");
  q.ParamByName("NEWNAME").SetAsString(newName);
  q.ParamByName("VIEW").SetAsString(view);
  q.ParamByName("OLDNAME").SetAsString(oldName);
  q.ExecSQL();
}

// Only the shipped row: a user's own layout may carry the same name.
void TDVUtils::DeleteLayout(const std::string& view, const std::string& name) {
  db::TQuery& q = Query("DeleteSystemLayout",
                        "delete from ANALYSIS where ANALYSIS_TYPE = :VIEW and ANALYSIS_NAME = :NAME and "
                        "ANALYSIS_SYSTEM = 'T'");
  q.ParamByName("VIEW").SetAsString(view);
  q.ParamByName("NAME").SetAsString(name);
  q.ExecSQL();
}

// Layouts are judged by template key but deleted by name. With shipped layouts A (key 1) and B
// (key 2) and a list holding only 1, B goes. The names are gathered first and the cursor closed,
// so no row is deleted while the select is still being read.
void TDVUtils::DeleteLayoutTemplatesNotInList(const std::string& view, const std::string& templateKeys) {
  db::TQuery& q = Query("SystemLayouts",
                        "select ANALYSIS_NAME, ANALYSIS_TEMPLATE from ANALYSIS where ANALYSIS_TYPE = :VIEW and "
                        "ANALYSIS_SYSTEM = 'T'");
  q.ParamByName("VIEW").SetAsString(view);
  std::vector<std::string> doomed;
  for (q.Open(); !q.Eof(); q.Next())
    if (!core::InKeyList(q.Fields(1).AsString(), templateKeys)) doomed.push_back(q.Fields(0).AsString());
  q.Close();
  for (const std::string& name : doomed) DeleteLayout(view, name);
}

// Sets the view's default template, then brings the default marks of its layouts into line. The
// key is checked before anything is written, so an unknown one throws and changes nothing. A blank
// key is valid and means that the view has no shipped default.
void TDVUtils::SetSystemDefaultLayout(const std::string& view, const std::string& templateKey) {
  const bool blank = base::Trim(templateKey).empty();
  if (!blank && !TemplateExists(view, templateKey))
    throw core::EVyxError("TDVUtils.SetSystemDefaultLayout attempted to set invalid Template");
  db::TQuery& def = Query("SetViewDefault",
                          "update DATAVIEWS set DATAVIEWS_DEFAULTTEMPLATE = :TEMPLATE where DATAVIEWS_VIEW = :VIEW");
  SetNullable(def.ParamByName("TEMPLATE"), templateKey);
  def.ParamByName("VIEW").SetAsString(view);
  def.ExecSQL();
  // Unmarks the shipped layouts other than the new default; users' rows are not touched. The test
  // for null is needed because in SQL a null key compared with <> is neither true nor false, and
  // such a row would keep its mark.
  db::TQuery& clear = Query("ClearSystemDefaults",
                            "update ANALYSIS set ANALYSIS_DEFAULT = 'F' where ANALYSIS_TYPE = :VIEW and "
                            "ANALYSIS_SYSTEM = 'T' and ANALYSIS_DEFAULT = 'T' and (ANALYSIS_TEMPLATE is null or "
                            "cast(ANALYSIS_TEMPLATE as varchar(255)) <> :TEMPLATE)");
  clear.ParamByName("VIEW").SetAsString(view);
  clear.ParamByName("TEMPLATE").SetAsString(blank ? std::string() : templateKey);
  clear.ExecSQL();
  // Without a shipped default the work ends here: the view's template is NULL and there is no
  // layout to mark.
  if (blank) return;
  // A default the user has chosen comes first: when there is one, the shipped layout is not
  // marked, though DATAVIEWS already holds the new template.
  db::TQuery& user = Query("UserDefaultExists",
                           "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :VIEW and ANALYSIS_SYSTEM = 'F' "
                           "and ANALYSIS_DEFAULT = 'T'");
  user.ParamByName("VIEW").SetAsString(view);
  if (!Column(user).empty()) return;
  // Reached only with a key known to exist and no user default, so the mark lands on the shipped
  // layout found at the start.
  db::TQuery& mark = Query("MarkSystemDefault",
                           "update ANALYSIS set ANALYSIS_DEFAULT = 'T' where ANALYSIS_TYPE = :VIEW and "
                           "ANALYSIS_SYSTEM = 'T' and cast(ANALYSIS_TEMPLATE as varchar(255)) = :TEMPLATE");
  mark.ParamByName("VIEW").SetAsString(view);
  mark.ParamByName("TEMPLATE").SetAsString(templateKey);
  mark.ExecSQL();
}

}  // namespace coreui
