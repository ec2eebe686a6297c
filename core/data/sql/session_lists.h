#pragma once
// Check-list selections handed to SQL: as a quoted comma list for an IN clause or, for long lists, as a
// session list of TEMPDATA rows under a fresh unique number, joined by a sub-select. Also fills check lists
// and pick lists from a table column and binds lookup edits to a table.
#include <string>

namespace ui {
class TCheckListBox;
class TDBLookupComboBox;
class TItems;
}  // namespace ui

namespace core {

// One TEMPDATA row per item that qualifies (every item with all, else those whose check equals checkedOnes)
// under a new session number, which is returned even when no row is written.
double SaveListToTempData(ui::TCheckListBox& listBox, bool all, bool checkedOnes);
void ClearTempData(double sessionId);
// "SELECT listdata FROM tempdata WHERE sessionid = <number>", for use inside IN ( ... ).
std::string GetTempDataSql(double sessionId);
// The qualifying items as SQL literals, "'A', 'B'". With none, a sub-select that gives no row, so
// "X IN (...)" matches nothing.
std::string CheckListToSqlList(ui::TCheckListBox& checkList, bool checkedOnes, bool all);
extern const char* const kNoListItems;
void SetAllCheckListItems(ui::TCheckListBox& checkList, bool checked);
// The column's values of every row, in its order; for "jobtype" the active types that are not deleted.
void FillCheckListFromTable(const std::string& table, const std::string& column, ui::TCheckListBox& checkList);
// The same for the rows of CLASSGROUP 'Make Jobs'.
void FillMakeJobTypeList(const std::string& table, const std::string& column, ui::TItems& list);
// "Select distinct <columns> from <table> [extraSql] order by <keyField>" as the edit's list; the edit's Tag
// numbers its query and data source, which live as long as the edit. False when the query cannot be opened.
// Table, column and extra SQL texts are the caller's program constants.
bool BindLookupEditToTable(const std::string& table, const std::string& columns, const std::string& keyField,
                           const std::string& listFields, const std::string& extraSql,
                           ui::TDBLookupComboBox& lookupEdit, bool selectFirst);
// Closes every bound edit's query (before the database goes).
void CloseLookupEditSources();

}  // namespace core
