/*
 * Builds the SQL for finding item categories, either by text contained in the code or description
 * or by the start of the code. The count and list statements share AddFrom and AddWhere, so a
 * count always matches the rows its list would return.
 */
#include "areas/items/item_cat_look.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace items {

void TItemCatCrit::AddFrom() { Builder().AddFrom("ICATEG", "IC"); }

// Blank text adds no condition, so all categories are listed.
void TItemCatCrit::AddContainsWhere() {
  if (base::Trim(ContainsText).empty())
    return;
  const std::string q = core::SqlStr(ContainsText);
  Builder().AddWhere("(IC.CATEGORY CONTAINING " + q +
                     " or IC.DESCRIPT CONTAINING " + q + ")");
}

// Key text PA gives LIKE 'PA%', which finds Paper. Only the column is upper-cased here, so the key
// has to be in capitals to match.
void TItemCatCrit::AddKeyWhere() {
  Builder().AddWhere("UPPER(IC.CATEGORY) LIKE " +
                     core::SqlStr(GetKeyText() + "%"));
}

void TItemCatCrit::AddWhere() {
  // Drops earlier conditions so that searches do not pile up.
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TItemCatCrit::BuildCount(std::string &sql) {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  AddWhere();
  sql = b.GetSQL();
}

void TItemCatCrit::BuildList() {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("IC.CATEGORY");
  b.AddColumn("IC.DESCRIPT");
  AddFrom();
  AddWhere();
  b.AddOrderBy("IC.CATEGORY");
}

void TItemCatCrit::BuildListCountSql(std::string &sql) { BuildCount(sql); }
void TItemCatCrit::BuildKeyListCountSql(std::string &sql) { BuildCount(sql); }
void TItemCatCrit::BuildListSql() { BuildList(); }
void TItemCatCrit::BuildKeyListSql() { BuildList(); }

// Counts exact matches of the whole code, ignoring the search mode.
void TItemCatCrit::BuildKeyCountSql(const std::string &key, std::string &sql) {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("UPPER(IC.CATEGORY) = " + core::SqlStr(key));
  sql = b.GetSQL();
}

void TItemCatCrit::DefineColumns() {
  AddColumn("CATEGORY", "Item Category");
  AddColumn("DESCRIPT", "Description");
}

TFrmPopDrpItemCatLook::TFrmPopDrpItemCatLook(ui::TComponent *owner)
    : coreui::TFrmPopDrpSQLLookup(owner) {
  SetName("FrmPopDrpItemCatLook");
}

std::unique_ptr<coreui::TLookupCriteria>
TFrmPopDrpItemCatLook::CreateCriteria() {
  return coreui::NewCriteria<TItemCatCrit>();
}

} // namespace items
