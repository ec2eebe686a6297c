/*
 * Builds the SQL for characteristics and for the stock kept by them. The columns of a ledger or
 * on-hand query depend on the item, so TItemTransSqlBuilder and BuildItemOnHandSql first run a
 * definition query through OpenCharQuery, then add one column per CHARNAME found, checked by
 * CharColumnName. The builder classes turn their public fields into clauses when GetSQL runs
 * BuildSql, so the fields must be set before that call.
 */
#include "areas/items/chars/char_sql_builders.h"

#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace items {

namespace {
// Groups whose quantity is not zero at six decimals.
std::string NonZeroHaving(const std::string& alias) {
  // Summing doubles can leave a residue: 0.1 + 0.2 - 0.3 gives about 5.6E-17, which a plain <> 0
  // would keep as a group.
  return "((SELECT COMPARE_RESULT FROM COMPARE_DOUBLES((SUM(" + alias + ".QTY)),0,6) ) <> 0)";
}
}  // namespace

std::string CharColumnName(const std::string& charName) {
  const std::string name = base::Trim(charName);
  if (!core::IsPlainIdentifier(name)) throw core::EVyxError(name + " is not a valid characteristic column name.");
  return name;
}

// ---- TCustomSqlBuilder

std::string TCustomSqlBuilder::GetSQL() const {
  // GetSQL is const while BuildSql fills the clauses, hence the cast. The flag stays on
  // afterwards, so a caller that has run BuildSql itself must turn it off, or the build runs
  // again.
  if (BuildOnGetSQL) const_cast<TCustomSqlBuilder*>(this)->BuildSql();
  return TSelectBuilder::GetSQL();
}

void TCustomSqlBuilder::Clear() {
  TSelectBuilder::Clear();
  BuildOnGetSQL = true;
}

// ---- TItemCharSqlBuilder

TItemCharSqlBuilder::TItemCharSqlBuilder() {
  TItemCharSqlBuilder::Clear();
  // The join to ITEMUDF gives a row per item, so without the item code column a characteristic
  // carried by two items would come back twice; Distinct folds such rows.
  Distinct = true;
}

void TItemCharSqlBuilder::Clear() {
  TCustomSqlBuilder::Clear();
  OmitLookupColumns = true;
  IncludeSerialFormat = false;
  ItemCodes.Clear();
  ItemCodeList.clear();
  IncludeItemCodeColumn = true;
}

void TItemCharSqlBuilder::AddItemCode(const std::string& itemCode) {
  // BuildSql picks an equality or a list by the number of codes, so a repeated code must not be
  // counted twice. A1 and a1 stay two codes.
  for (int i = 0; i < ItemCodes.Count(); ++i)
    if (ItemCodes[i] == itemCode) return;
  ItemCodes.Add(itemCode);
}

void TItemCharSqlBuilder::EnsureItemUdfJoin() {
  // ItemCodes and ItemCodeList can both lead here in one build, and ITEMUDF may be joined only
  // once under that name.
  if (!FindJoin("ITEMUDF")) AddJoin("ITEMUDF", "ITEMUDF.UDFNAME = ITEMCHAR.CHARNAME", "JOIN");
}

void TItemCharSqlBuilder::AddItemCodeList(const std::string& quotedList, const std::string& conjunction) {
  EnsureItemUdfJoin();
  // The list is inserted as it stands, so it must hold at least one code, already quoted.
  AddWhere("ITEMUDF.ITEMCODE IN (" + quotedList + ")", conjunction);
}

void TItemCharSqlBuilder::BuildSql() {
  for (const char* column : {"ITEMCHAR.CHARNAME", "ITEMCHAR.DESCRIPT", "ITEMCHAR.SERIALC", "ITEMCHAR.CTYPE",
                             "ITEMCHAR.STATUS"})
    AddColumn(column);
  if (!OmitLookupColumns) {
    AddColumn("CASE ITEMCHAR.CTYPE WHEN 'Table' THEN ITEMCHAR.CHARNAME||'_LKUP' ELSE NULL END LKUP");
    // For a Table characteristic MULT is the largest unit factor other than 1: factors 1, 12 and
    // 24 give 24, and a lone 1 gives NULL.
    AddColumn(
        "CASE WHEN (ITEMCHAR.CTYPE = 'Table') THEN (SELECT MAX(QFACTOR) FROM ITEMUOM WHERE ITEMUOM.CHARNAME = "
        "ITEMCHAR.CHARNAME AND ITEMUOM.QFACTOR <> 1) WHEN ((ITEMCHAR.CTYPE = 'Number') AND (ITEMCHAR.QTYFACTOR = "
        "'T')) THEN 0 ELSE 1 END MULT");
  }
  AddFrom("ITEMCHAR");
  AddWhere("ITEMCHAR.FIXED = " + core::SqlBool(false));
  if (ItemCodes.Count() > 0 || !ItemCodeList.empty()) {
    if (IncludeItemCodeColumn) AddColumn("ITEMUDF.ITEMCODE");
    if (ItemCodes.Count() == 1) {
      EnsureItemUdfJoin();
      AddWhere("ITEMUDF.ITEMCODE = " + core::SqlStr(ItemCodes[0]));
    } else if (ItemCodes.Count() > 1) {
      AddItemCodeList(core::JoinSingleQuotedStrings(ItemCodes));
    }
    if (!ItemCodeList.empty()) AddItemCodeList(ItemCodeList);
  }
  if (IncludeSerialFormat) {
    for (const char* column : {"CHAR_ITEM_SERIAL.AUTO_GEN", "CHAR_ITEM_SERIAL.SER_DESCRIPT", "CHAR_ITEM_SERIAL.SER_LENGTH",
                               "CHAR_ITEM_SERIAL.SER_COUNTER", "CHAR_ITEM_SERIAL.SER_PREFIX", "CHAR_ITEM_SERIAL.SER_SUFFIX"})
      AddColumn(column);
    // The left join keeps characteristics that have no serial format for the item; their format
    // columns are NULL.
    AddJoin("CHAR_ITEM_SERIAL",
            "CHAR_ITEM_SERIAL.CHARNAME = ITEMCHAR.CHARNAME AND CHAR_ITEM_SERIAL.ITEMCODE = ITEMUDF.ITEMCODE",
            "LEFT JOIN");
  }
}

// ---- TItemTransSqlBuilder

void TItemTransSqlBuilder::Clear() {
  TCustomSqlBuilder::Clear();
  ItemCode.clear();
  ItemHUnos.clear();
  Summed = false;
  NonZeroOnly = false;
}

void TItemTransSqlBuilder::BuildSql() {
  AddColumn("H.ITEMCODE");
  AddColumn("H.ITEMLOC");
  const std::string unoList = core::JoinFloatLiterals(ItemHUnos);
  if (!ItemHUnos.empty()) {
    // The ledger rows name the item when the caller gave only transaction IDs; a given ItemCode
    // must match the one found, otherwise the build raises.
    auto q = OpenCharQuery("SELECT H.ITEMCODE FROM ITEMH H WHERE H.ITEMHUNO IN (" + unoList + ")");
    if (q->Eof()) throw core::EVyxError("Invalid Item Transaction ID(s): " + unoList);
    const std::string found = q->Fields(0).AsString();
    if (ItemCode.empty())
      ItemCode = found;
    else if (ItemCode != found)
      throw core::EVyxError("Item ID " + core::SqlStr(ItemCode) + " does not match" + " Item Transaction ID(s):" +
                            unoList);
  }
  {
    TItemCharSqlBuilder chars;
    chars.AddItemCode(ItemCode);
    auto q = OpenCharQuery(chars.GetSQL());
    for (; !q->Eof(); q->Next()) AddColumn("H." + CharColumnName(q->FieldByName("CHARNAME").AsString()));
  }
  if (Summed) {
    const std::string h = core::SqlAliasPrefix("H");
    // Counted before the sums are added, so that only plain columns are grouped: item, location
    // and two characteristics give GROUP BY 1, 2, 3, 4.
    const int grouped = Columns().Count();
    AddColumn("SUM(COALESCE(" + h + "QTY,0)) QTY");
    AddColumn("SUM(COALESCE(" + h + "CHARQTY,0)) CHARQTY");
    for (int i = 1; i <= grouped; ++i) AddGroupBy(std::to_string(i));
    if (NonZeroOnly) AddHaving(NonZeroHaving("H"));
  } else {
    AddColumn("H.QTY");
    AddColumn("H.CHARQTY");
  }
  AddFrom("ITEMH", "H");
  if (!ItemCode.empty()) AddWhere("H.ITEMCODE = " + core::SqlStr(ItemCode));
  if (!ItemHUnos.empty()) AddWhere("H.ITEMHUNO IN (" + unoList + ")");
}

// ---- free helpers

std::unique_ptr<db::TQuery> OpenCharQuery(const std::string& sql) {
  auto q = std::make_unique<db::TQuery>();
  q->DatabaseName = core::GetDatabaseName();
  q->SQL = sql;
  q->Prepare();
  q->Open();
  return q;
}

namespace {
std::string ItemCharsSqlHead() {
  return "SELECT ITEMCHAR.CHARNAME, ITEMCHAR.DESCRIPT, ITEMCHAR.SERIALC, ITEMCHAR.CTYPE"
         " FROM ITEMUDF JOIN ITEMCHAR ON (ITEMUDF.UDFNAME = ITEMCHAR.CHARNAME)"
         " ";
}
}  // namespace

std::string BuildItemCharsSqlForItem(const std::string& itemCode) {
  // The text ends inside its WHERE clause, which lets BuildItemOnHandSql append a further
  // condition.
  return ItemCharsSqlHead() + "WHERE ITEMUDF.ITEMCODE =" + core::SqlStr(itemCode) + " AND ITEMUDF.VARORFIX = 'F'";
}

std::string BuildItemCharsSqlForItems(const std::string& quotedItemCodeList) {
  return ItemCharsSqlHead() + "WHERE ITEMUDF.ITEMCODE IN (" + quotedItemCodeList + ")" +
         " AND ITEMUDF.VARORFIX = 'F'";
}

void BuildItemOnHandSql(const std::string& itemCode, core::TSelectBuilder& builder,
                        const std::string& extraCharCondition) {
  builder.Clear();
  builder.AddFrom("ITEM I");
  builder.AddJoin("ITEMH IH", "I.ITEMCODE = IH.ITEMCODE", "LEFT JOIN");
  builder.AddWhere("I.ITEMCODE = " + core::SqlStr(itemCode));
  builder.AddGroupedColumn("I.ITEMCODE", {});
  builder.AddGroupedColumn("IH.ITEMLOC", {});
  std::string sql = BuildItemCharsSqlForItem(itemCode);
  const std::string extra = base::Trim(extraCharCondition);
  // Appended as raw SQL after a complete condition, so the extra text must bring its own leading
  // AND.
  if (!extra.empty()) sql += " " + extra;
  bool hasChars = false;
  {
    auto q = OpenCharQuery(sql);
    for (; !q->Eof(); q->Next()) {
      builder.AddGroupedColumn("IH." + CharColumnName(q->FieldByName("CHARNAME").AsString()), {});
      hasChars = true;
    }
  }
  builder.AddColumn("SUM(COALESCE(IH.QTY,0)) QTYOH");
  builder.AddColumn("SUM(COALESCE(IH.CHARQTY,0)) CHARQTY");
  // HAS_CHARS is a constant, so it needs no place in the GROUP BY.
  builder.AddColumn(hasChars ? "1 HAS_CHARS" : "0 HAS_CHARS");
  builder.AddHaving(NonZeroHaving("IH"));
}

}  // namespace items
