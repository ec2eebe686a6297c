#pragma once
// The statements over stock kept by characteristics: the characteristic definitions of items, the stock
// ledger rows with one column per characteristic, and the on-hand query of one item by location and
// characteristic values. An item's characteristic columns are known only after reading its definitions,
// so these builders read them while they build.
#include <memory>
#include <string>
#include <vector>

#include "core/data/sql/select_builder.h"
#include "platform/base/string_list.h"
#include "platform/db/query.h"

namespace items {

// A builder that adds its own clauses when its text is first asked for. A caller that wants to change the
// built clauses runs BuildSql itself, turns BuildOnGetSQL off and changes them.
class TCustomSqlBuilder : public core::TSelectBuilder {
 public:
  bool BuildOnGetSQL = true;

  std::string GetSQL() const override;
  void Clear() override;
  virtual void BuildSql() = 0;
};

// SELECT DISTINCT over ITEMCHAR (FIXED 'F'), optionally for given items through ITEMUDF, with the lookup and
// quantity-factor expressions and the items' serial formats.
class TItemCharSqlBuilder : public TCustomSqlBuilder {
 public:
  TItemCharSqlBuilder();

  bool OmitLookupColumns = true;
  bool IncludeSerialFormat = false;  // only together with items: the join names ITEMUDF
  base::TStringList ItemCodes;
  std::string ItemCodeList;  // a ready comma list of quoted item codes
  bool IncludeItemCodeColumn = true;

  void Clear() override;
  void BuildSql() override;
  void AddItemCode(const std::string& itemCode);  // once per exact code
  void AddItemCodeList(const std::string& quotedList, const std::string& conjunction = {});

 private:
  void EnsureItemUdfJoin();
};

// Stock ledger rows (ITEMH H) of one item with a column per characteristic of the item, optionally summed
// per location and characteristic values.
class TItemTransSqlBuilder : public TCustomSqlBuilder {
 public:
  std::string ItemCode;
  std::vector<double> ItemHUnos;
  bool Summed = false;
  bool NonZeroOnly = false;  // with Summed

  void Clear() override;
  void BuildSql() override;
  void AddItemHUno(double itemHUno) { ItemHUnos.push_back(itemHUno); }
  int ItemHUnoCount() const { return static_cast<int>(ItemHUnos.size()); }
};

// An open query of the text on the company database; the caller closes and frees it.
std::unique_ptr<db::TQuery> OpenCharQuery(const std::string& sql);

std::string BuildItemCharsSqlForItem(const std::string& itemCode);
std::string BuildItemCharsSqlForItems(const std::string& quotedItemCodeList);

// Fills the builder with the item's quantity on hand per location and characteristic values (groups that sum
// to zero left out); extraCharCondition narrows the characteristics that get a column.
void BuildItemOnHandSql(const std::string& itemCode, core::TSelectBuilder& builder,
                        const std::string& extraCharCondition = {});
// The same routine under the name the inventory area calls it by.
inline void BuildOnHandByCharsSelect(const std::string& itemCode, core::TSelectBuilder& builder,
                                     const std::string& extraCharSql = {}) {
  BuildItemOnHandSql(itemCode, builder, extraCharSql);
}

// A characteristic name as a column of the value tables; raises for a name that is no plain identifier, so
// nothing but a column name reaches the statement.
std::string CharColumnName(const std::string& charName);

}  // namespace items
