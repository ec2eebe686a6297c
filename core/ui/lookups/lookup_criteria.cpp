/*
 * Holds what the lookups have in common: search texts, paging, column definitions and the
 * comparison of two searches. BuildSql runs in a fixed order: the mode's list statement is built,
 * paging is set on the same builder, and the text is read out. CompareTo tells whether a new
 * search equals an earlier one, narrows it, or needs a fresh start. The condition helpers at the
 * end quote values and escape wildcards for the derived criteria.
 */
#include "core/ui/lookups/lookup_criteria.h"

#include <typeinfo>

#include "core/data/sql/sql_utils.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/db/database.h"
#include "platform/base/strings.h"

namespace coreui {

TPopDrpColDef& TPopDrpColDefs::Add() {
  // Each definition is its own heap object, so a reference returned earlier stays valid while the
  // list grows.
  items_.push_back(std::make_unique<TPopDrpColDef>());
  return *items_.back();
}

// The index must exist. Later columns move down by one, and references to the deleted one become
// invalid.
void TPopDrpColDefs::Delete(int index) { items_.erase(items_.begin() + index); }

// The match is exact, including case, and the first hit wins.
int TPopDrpColDefs::IndexOf(const std::string& fieldName) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->FieldName == fieldName) return static_cast<int>(i);
  return -1;
}

// Criteria made before the company database opens (and tests without one) take the setting's default; a
// size below 1 would give lookups no rows, so it stands for the default too.
int DefaultLookupPageSize() {
  constexpr int defaultSize = 20000;
  const db::TDatabase* company = db::Session().FindDatabase("JOBDATA2");
  if (!company || !company->Connected()) return defaultSize;
  const int size = core::GetVyxSystemSettings().LookupPageSize();
  // A setting of 500 gives 500, while 0 gives 20000.
  return size > 0 ? size : defaultSize;
}

// The page size is read once here, so a later change of the setting leaves existing criteria as
// they are.
TLookupCriteria::TLookupCriteria() : PageSize(DefaultLookupPageSize()), columns_(this) {}

// Copies the search state but not the columns; overrides call this first and then add their own
// filters.
void TLookupCriteria::AssignTo(TLookupCriteria& dest) const {
  if (&dest == this) return;
  dest.Mode = Mode;
  dest.KeyText = KeyText;
  dest.ContainsText = ContainsText;
  dest.PageSize = PageSize;
  dest.Page = Page;
  dest.RecordCount = RecordCount;
  dest.CaseSensitive = CaseSensitive;
}

void TLookupCriteria::BuildSelect() {
  if (Mode == smContains)
    BuildListSql();
  else if (Mode == smBeginsWith)
    BuildKeyListSql();
}

void TLookupCriteria::ApplyPaging() {
  // Pages count from 1: with a size of 20000, page 3 skips 40000 rows and reads the next 20000.
  builder_.FirstCount = PageSize;
  builder_.SkipCount = (Page - 1) * PageSize;
}

void TLookupCriteria::GetSqlText(std::string& sql) { sql = builder_.GetSQL(); }

void TLookupCriteria::ClearSearchTexts() {
  KeyText.clear();
  ContainsText.clear();
}

void TLookupCriteria::Clear() {
  Mode = smContains;
  Page = 1;
  RecordCount = 0;
  // Without columns GetKeyFieldName throws, so they have to be defined again after a clear.
  // PageSize and CaseSensitive keep their values.
  columns_.Clear();
  ClearSearchTexts();
}

void TLookupCriteria::GetKeyFieldName(std::string& name) const {
  if (columns_.Count() == 0) throw EPopDropSQLLookupException("Error getting Key Field name: No columns defined.");
  name = columns_.Items(0).FieldName;
}

TPopDrpColDef& TLookupCriteria::AddColumn(const std::string& fieldName, const std::string& caption) {
  TPopDrpColDef& column = columns_.Add();
  column.FieldName = fieldName;
  column.Caption = caption;
  return column;
}

// Returns false for an unknown field and changes nothing.
bool TLookupCriteria::SetColumnVisible(const std::string& fieldName, bool visible) {
  int i = columns_.IndexOf(fieldName);
  if (i < 0) return false;
  columns_.Items(i).Visible = visible;
  return true;
}

bool TLookupCriteria::DeleteColumn(const std::string& fieldName) {
  int i = columns_.IndexOf(fieldName);
  if (i < 0) return false;
  columns_.Delete(i);
  return true;
}

// Counts use the same builder as the list but skip ApplyPaging. The builder then holds the count,
// so the list has to be built again before its text is read.
void TLookupCriteria::BuildCountSql(std::string& sql) {
  if (Mode == smContains)
    BuildListCountSql(sql);
  else if (Mode == smBeginsWith)
    BuildKeyListCountSql(sql);
}

void TLookupCriteria::BuildSql(std::string& sql) {
  BuildSelect();
  ApplyPaging();
  GetSqlText(sql);
}

std::string TLookupCriteria::NormaliseCase(const std::string& text) const {
  // Only the text is changed. A condition that uses it on a bare column matches values stored in
  // upper case.
  return CaseSensitive ? text : base::UpperCase(text);
}

bool TLookupCriteria::IsSameClass(const TLookupCriteria& other) const { return HoldsKindOf(other); }

bool TLookupCriteria::SameContainsText(const TLookupCriteria& other) const {
  // Page is not compared here, so moving to another page is still the same search.
  return IsSameClass(other) && SameFilters(other) && GetContainsText() == other.GetContainsText();
}

bool TLookupCriteria::SameKeyText(const TLookupCriteria& other) const {
  return IsSameClass(other) && SameFilters(other) && GetKeyText() == other.GetKeyText();
}

bool TLookupCriteria::IsSameSearch(const TLookupCriteria& other) const {
  if (Mode != other.Mode) return false;
  return Mode == smContains ? SameContainsText(other) : SameKeyText(other);
}

// ABC extends AB: whatever begins with or contains ABC does so for AB as well. Any text extends an
// empty one.
static bool Extends(const std::string& text, const std::string& previous) {
  return previous.empty() || text.starts_with(previous);
}

bool TLookupCriteria::NarrowsContainsText(const TLookupCriteria& other) const {
  return IsSameClass(other) && CanNarrow(other) && Extends(GetContainsText(), other.GetContainsText());
}

bool TLookupCriteria::NarrowsKeyText(const TLookupCriteria& other) const {
  return IsSameClass(other) && CanNarrow(other) && Extends(GetKeyText(), other.GetKeyText());
}

bool TLookupCriteria::IsNarrowing(const TLookupCriteria& other) const {
  if (Mode != other.Mode) return false;
  return Mode == smContains ? NarrowsContainsText(other) : NarrowsKeyText(other);
}

// Returns 0 for the same search, 1 for a narrower one and 2 for anything else. Equality is tested
// first because a text also extends itself.
int TLookupCriteria::CompareTo(const TLookupCriteria& other) const {
  if (IsSameSearch(other)) return 0;
  return IsNarrowing(other) ? 1 : 2;
}

bool TLookupCriteria::PrevPage() {
  if (!HasPrevPage()) return false;
  // Only the number changes, so BuildSql has to run again to fetch the page.
  --Page;
  return true;
}

bool TLookupCriteria::NextPage() {
  if (!HasNextPage()) return false;
  ++Page;
  return true;
}

std::string ContainingCondition(const std::string& column, const std::string& text) {
  // CONTAINING ignores case and knows no wildcards, so the text needs quoting but no escaping.
  return column + " CONTAINING " + core::SqlStr(text);
}

// A typed % or _ is part of the key, not a wildcard: "AB_" must not complete to ABC-100.
std::string TLookupCriteria::KeyEqualsCondition(const std::string& column, const std::string& key) const {
  if (CaseSensitive) return column + " = " + core::SqlStr(key);
  return "UPPER(" + column + ") = " + core::SqlStr(base::UpperCase(key));
}

// The key AB_1 gives LIKE 'AB\_1%' ESCAPE '\'. With upperColumn only the column is upper-cased, so
// the caller has to pass the key in upper case. An empty key leaves just %, which matches every
// value that is not null.
std::string BeginsWithCondition(const std::string& column, const std::string& keyText, bool upperColumn) {
  std::string pattern;
  bool escaped = false;
  for (char c : keyText) {
    // The backslash is escaped too, or a typed one would take the character after it as its own.
    if (c == '%' || c == '_' || c == '\\') {
      pattern += '\\';
      escaped = true;
    }
    pattern += c;
  }
  std::string sql = (upperColumn ? "UPPER(" + column + ")" : column) + " LIKE " + core::SqlStr(pattern + "%");
  // Without this clause the added backslashes would be compared as ordinary characters.
  if (escaped) sql += " ESCAPE '\\'";
  return sql;
}

}  // namespace coreui
