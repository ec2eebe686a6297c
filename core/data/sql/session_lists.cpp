/*
 * Turns the ticked items of a check list into something an SQL condition can use, fills lists from
 * a table column, and feeds lookup edits from queries of their own. A selection travels either as
 * literals in the statement text or as TEMPDATA rows, which SaveListToTempData writes under a
 * number, GetTempDataSql selects by it and ClearTempData deletes. The lookup queries sit in one
 * static vector indexed by the edit's Tag, which binding, the edit's destruction and
 * CloseLookupEditSources share.
 */
#include "core/data/sql/session_lists.h"

#include <memory>
#include <vector>

#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/strings.h"
#include "platform/db/data_source.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/list_controls.h"

namespace core {

// Stands in for an empty list because "IN ()" is not valid SQL; the condition 1=0 drops the one
// row of Firebird's RDB$DATABASE.
const char* const kNoListItems = "SELECT NULL FROM RDB$DATABASE WHERE 1=0";

namespace {

bool Qualifies(ui::TCheckListBox& list, int i, bool all, bool checkedOnes) {
  return all || list.Checked(i) == checkedOnes;
}

// The null tests are needed because NULL <> 'T' is unknown, which would drop rows whose flag was
// not set. Each OR pair has its own parentheses, so the text can follow another condition with
// "and".
const char* kActiveJobTypes = "(ISINACTIVE <> 'T' or ISINACTIVE is null) and (DELETEDTYPE <> 'T' or DELETEDTYPE is null)";

template <class Add>
void FillFromTable(const std::string& table, const std::string& column, const std::string& where, Add add) {
  std::string sql = "select " + column + " from " + table;
  std::string filter = where;
  if (base::SameText(table, "jobtype")) filter += std::string(filter.empty() ? "" : " and ") + kActiveJobTypes;
  if (!filter.empty()) sql += " where " + filter;
  auto q = OpenRoutineQuery(sql + " order by " + column);
  for (; !q->Eof(); q->Next()) add(q->Fields(0).AsString());
  q->Close();
}

struct TLookupEditSource {
  std::unique_ptr<db::TQuery> query;
  std::unique_ptr<db::TDataSource> source;
};
// Slot 0 stays unused, since the counter is raised before its first use. Growing the vector moves
// the slots but not the objects they own, so edits keep valid pointers to their data sources.
std::vector<TLookupEditSource>& LookupEditSources() {
  static std::vector<TLookupEditSource> sources;
  return sources;
}
int& LookupEditCounter() {
  static int counter = 0;
  return counter;
}

}  // namespace

double SaveListToTempData(ui::TCheckListBox& listBox, bool all, bool checkedOnes) {
  // The number is drawn before the loop, so all rows share it; the caller needs it again to select
  // and to delete them.
  const double sessionId = GetDMVyx().GetNextUNumber();
  for (int i = 0; i < listBox.Items().Count(); ++i)
    if (Qualifies(listBox, i, all, checkedOnes))
      ExecRoutineSql("insert into TEMPDATA (SESSIONID, LISTDATA) values (:SESSIONID, :LISTDATA)",
                     {{"SESSIONID", sessionId}, {"LISTDATA", listBox.Items().Strings(i)}});
  return sessionId;
}

void ClearTempData(double sessionId) {
  ExecRoutineSql("delete from TEMPDATA where SESSIONID = :SESSIONID", {{"SESSIONID", sessionId}});
}

std::string GetTempDataSql(double sessionId) {
  return "SELECT listdata FROM tempdata WHERE sessionid = " + base::FloatToStr(sessionId);
}

std::string CheckListToSqlList(ui::TCheckListBox& checkList, bool checkedOnes, bool all) {
  std::string list;
  for (int i = 0; i < checkList.Items().Count(); ++i) {
    if (!Qualifies(checkList, i, all, checkedOnes)) continue;
    if (!list.empty()) list += ", ";
    list += SqlStr(checkList.Items().Strings(i));
  }
  return list.empty() ? kNoListItems : list;
}

void SetAllCheckListItems(ui::TCheckListBox& checkList, bool checked) {
  for (int i = 0; i < checkList.Items().Count(); ++i) checkList.SetChecked(i, checked);
}

void FillCheckListFromTable(const std::string& table, const std::string& column, ui::TCheckListBox& checkList) {
  checkList.Items().Clear();
  FillFromTable(table, column, "", [&](const std::string& v) { checkList.Items().Add(v); });
}

void FillMakeJobTypeList(const std::string& table, const std::string& column, ui::TItems& list) {
  list.Clear();
  FillFromTable(table, column, "CLASSGROUP = 'Make Jobs'", [&](const std::string& v) { list.Add(v); });
}

bool BindLookupEditToTable(const std::string& table, const std::string& columns, const std::string& keyField,
                           const std::string& listFields, const std::string& extraSql,
                           ui::TDBLookupComboBox& lookupEdit, bool selectFirst) {
  if (lookupEdit.Tag == 0) lookupEdit.Tag = ++LookupEditCounter();
  auto& sources = LookupEditSources();
  // Sized by the counter, not by this Tag: with three edits numbered there are four slots, 0 to 3.
  // The slot reference is taken after this step because a resize would invalidate it.
  if (static_cast<int>(sources.size()) <= LookupEditCounter()) sources.resize(LookupEditCounter() + 1);
  TLookupEditSource& slot = sources[static_cast<size_t>(lookupEdit.Tag)];
  if (!slot.query) {
    slot.query = std::make_unique<db::TQuery>();
    slot.query->DatabaseName = GetDatabaseName();
    // The query and its source go with the edit: a screen opened again brings new edits, and a program open
    // all day would keep a statement open for each edit of each opening.
    lookupEdit.Subscribe([tag = static_cast<size_t>(lookupEdit.Tag)](ui::TComponent& edit, const ui::TChange& change) {
      if (change.prop != ui::TProp::Destroying) return;
      auto& all = LookupEditSources();
      if (tag >= all.size()) return;
      // The edit lets go of the source before the source is deleted, and the source goes before
      // the query it reads from.
      static_cast<ui::TDBLookupComboBox&>(edit).SetListSource(nullptr);
      all[tag].source.reset();
      all[tag].query.reset();
    });
  }
  if (!slot.source) slot.source = std::make_unique<db::TDataSource>();

  db::TQuery& q = *slot.query;
  q.Close();
  std::string sql = "Select distinct " + columns + " from " + table + " ";
  if (!extraSql.empty()) sql += extraSql;
  q.SQL = sql + " order by " + keyField;
  try {
    q.Open();
  } catch (const std::exception&) {
    // Leaves before the edit's list source and field names are touched.
    return false;
  }
  slot.source->SetDataSet(&q);
  lookupEdit.SetListSource(slot.source.get());
  lookupEdit.ListField = listFields;
  lookupEdit.KeyField = keyField;
  // With no rows the edit keeps the key value it had.
  if (selectFirst && !q.IsEmpty()) {
    q.First();
    lookupEdit.SetKeyValue(q.FieldByName(keyField).Value());
  }
  return true;
}

void CloseLookupEditSources() {
  // The query objects stay in their slots, so a later bind of the same edit can reuse them.
  for (TLookupEditSource& slot : LookupEditSources())
    if (slot.query) slot.query->Close();
}

}  // namespace core
