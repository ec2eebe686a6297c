/*
 * Looks for rows that break data rules and adds a message for each one found; nothing is repaired.
 * TMainDBIntegrity holds an item rule set, and running it defines the set's rules on first use,
 * then runs them in turn. A rule keeps table and column names and builds its select from them on
 * each check; Collect runs the select and writes the messages. The message list is added to, never
 * cleared, so results of several sets add up.
 */
#include "apps/bruldbupd/integrity.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace dbupd {

namespace {

// One message per row of the statement: the lead text and the first column's value in double quotes.
void Collect(db::TDatabase& database, const std::string& sql, const std::string& lead, TMessages& messages) {
  db::TQuery query;
  query.SetDatabase(&database);
  // Without this, a colon in the text could be taken for the start of a parameter.
  query.ParamCheck = false;
  query.SQL = sql;
  query.Open();
  for (; !query.Eof(); query.Next()) messages.push_back(lead + "\"" + query.Fields(0).AsString() + "\"");
  query.Close();
}

std::string ForeignKeyLead(const std::string& table, const std::string& column, const std::string& refTable,
                           const std::string& refColumn) {
  return table + "." + column + " is an invalid foreign key reference to " + refTable + "." + refColumn + ": ";
}

}  // namespace

TNoPaddingRule::TNoPaddingRule(std::string tableName, std::string columnName)
    : TableName(std::move(tableName)), ColumnName(std::move(columnName)) {}

void TNoPaddingRule::Check(db::TDatabase& database, TMessages& messages) {
  // LIKE is used because = ignores trailing spaces in SQL: 'A1' = 'A1 ' holds, so <> would miss
  // that padding, while 'A1' not like 'A1 ' is true and reports the row. A null code gives no
  // message.
  Collect(database,
          "select " + ColumnName + " from " + TableName + " where TRIM(" + ColumnName + ") not like " + ColumnName,
          TableName + "." + ColumnName + " has invalid padding: ", messages);
}

TCondFKRule::TCondFKRule(std::string tableName, std::string columnName, std::string condColumn, std::string condValue,
                         std::string refTable, std::string refColumn)
    : TableName(std::move(tableName)),
      ColumnName(std::move(columnName)),
      CondColumn(std::move(condColumn)),
      CondValue(std::move(condValue)),
      RefTable(std::move(refTable)),
      RefColumn(std::move(refColumn)) {}

void TCondFKRule::Check(db::TDatabase& database, TMessages& messages) {
  // A JOBDETL row with LINETYPE 'Stock' and REFID 'X9' gives a message when ITEM has no X9; rows
  // of other line types are not looked at. A null reference is reported too, as it equals no
  // ITEMCODE.
  Collect(database,
          "select a." + ColumnName + " from " + TableName + " a where a." + CondColumn + " = '" + CondValue +
              "' and not exists (select b." + RefColumn + " from " + RefTable + " b where b." + RefColumn + " = a." +
              ColumnName + ")",
          ForeignKeyLead(TableName, ColumnName, RefTable, RefColumn), messages);
}

TCondLinkFKRule::TCondLinkFKRule(std::string tableName, std::string columnName, std::string linkFromColumn,
                                 std::string linkTable, std::string linkToColumn, std::string condColumn,
                                 std::string condValue, std::string refTable, std::string refColumn)
    : TableName(std::move(tableName)),
      ColumnName(std::move(columnName)),
      LinkFromColumn(std::move(linkFromColumn)),
      LinkTable(std::move(linkTable)),
      LinkToColumn(std::move(linkToColumn)),
      CondColumn(std::move(condColumn)),
      CondValue(std::move(condValue)),
      RefTable(std::move(refTable)),
      RefColumn(std::move(refColumn)) {}

void TCondLinkFKRule::Check(db::TDatabase& database, TMessages& messages) {
  // The condition sits in a linked table here: a SHIPDETL row is tested when the JOBDETL row with
  // its JOBDETNO is 'Stock'. The inner join drops rows with no link partner, so these bring no
  // message.
  Collect(database,
          "select a." + ColumnName + " from " + TableName + " a join " + LinkTable + " b on b." + LinkToColumn +
              " = a." + LinkFromColumn + " where b." + CondColumn + " = '" + CondValue + "' and not exists (select c." +
              RefColumn + " from " + RefTable + " c where c." + RefColumn + " = a." + ColumnName + ")",
          ForeignKeyLead(TableName, ColumnName, RefTable, RefColumn), messages);
}

// ---- rule sets

void TRuleSet::AddNoPaddingRule(const std::string& table, const std::string& column) {
  AddRule(std::make_unique<TNoPaddingRule>(table, column));
}

void TRuleSet::AddCondFKRule(const std::string& table, const std::string& column, const std::string& condColumn,
                             const std::string& condValue, const std::string& refTable, const std::string& refColumn) {
  AddRule(std::make_unique<TCondFKRule>(table, column, condColumn, condValue, refTable, refColumn));
}

void TRuleSet::AddCondLinkFKRule(const std::string& table, const std::string& column,
                                 const std::string& linkFromColumn, const std::string& linkTable,
                                 const std::string& linkToColumn, const std::string& condColumn,
                                 const std::string& condValue, const std::string& refTable,
                                 const std::string& refColumn) {
  AddRule(std::make_unique<TCondLinkFKRule>(table, column, linkFromColumn, linkTable, linkToColumn, condColumn,
                                            condValue, refTable, refColumn));
}

void TRuleSet::Clear() {
  Rules.clear();
  CustomChecks.clear();
}

void TRuleSet::Define() {
  // Clearing first lets a second Define replace the rules; otherwise each message would come
  // twice.
  Clear();
  DefineRules();
  Defined = true;
}

void TRuleSet::Run(db::TDatabase& database, TMessages& messages) {
  if (!Defined) Define();
  for (auto& rule : Rules) rule->Check(database, messages);
  // Custom checks come after the rules, whatever the order of adding: the receipt check is added
  // before the SHIPDETL rule, but its messages follow.
  for (auto& check : CustomChecks) check(database, messages);
}

void TItemRuleSet::DefineRules() {
  AddNoPaddingRule("ITEM", "ITEMCODE");
  AddCondFKRule("JOBDETL", "REFID", "LINETYPE", "Stock", "ITEM", "ITEMCODE");
  AddCondFKRule("INVDETL", "REFID", "LINETYPE", "Stock", "ITEM", "ITEMCODE");
  AddCondFKRule("PODETL", "REFERENCE", "TYPES", "Stock", "ITEM", "ITEMCODE");
  AddCondFKRule("XITEMCODES", "REFCODE", "XTYPE", "Alternate", "ITEM", "ITEMCODE");
  AddCondFKRule("BOMDEL", "CITEMCODE", "INVTYPE", "S", "ITEM", "ITEMCODE");
  // The lambda keeps this, so the set must stay at one address; it is created in a unique_ptr,
  // which can change hands without moving the set.
  AddCustomCheck([this](db::TDatabase& database, TMessages& messages) { CheckPOReceiptItems(database, messages); });
  AddCondLinkFKRule("SHIPDETL", "REFID", "JOBDETNO", "JOBDETL", "JOBDETNO", "LINETYPE", "Stock", "ITEM", "ITEMCODE");
}

void TItemRuleSet::CheckPOReceiptItems(db::TDatabase& database, TMessages& messages) {
  // Needs a statement of its own because of the extra exception: a receipt whose UNIQFORREC
  // appears as PORECS_RET_UNO in PO_REC_RET is left out. The others on 'Stock' lines are reported
  // when REFID is no item code.
  Collect(database,
          "select rec.REFID from PORECS rec join PODETL pd on pd.UNIQU_ = rec.UNIQU_ where pd.TYPES = 'Stock' and "
          "not exists (select ret.PORECS_RET_UNO from PO_REC_RET ret where ret.PORECS_RET_UNO = rec.UNIQFORREC) and "
          "not exists (select i.ITEMCODE from ITEM i where i.ITEMCODE = rec.REFID)",
          "PORECS.REFID is an invalid foreign key reference to ITEM.ITEMCODE: ", messages);
}

void TDBIntegrity::Run(db::TDatabase& database, TMessages& messages) {
  for (auto& set : RuleSets) set->Run(database, messages);
}

TMainDBIntegrity::TMainDBIntegrity() { integrity_.AddRuleSet(std::make_unique<TItemRuleSet>()); }

}  // namespace dbupd
