/*
 * Assembles a SELECT statement from clauses that callers add piece by piece or set as whole texts.
 * A clause is held in one of two forms, a collection of items or a raw text: adding an item drops
 * the text, and setting the text drops the items. The Get...Text methods turn whichever form is
 * present into the clause body, and GetSQL puts keywords before the bodies that are not empty and
 * joins them. TSelCols is a separate, simpler column list with aliases and captions for display.
 */
#include "core/data/sql/select_builder.h"

#include <typeinfo>

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

using base::Trim;

// ---- Items

bool TExpr1::IsSameExpr(const TExpr1& other) const { return typeid(*this) == typeid(other) && SameTexts(other); }

// The target may be of a simpler type: the base part is copied first, and the second text follows
// only if the target has a place for it. Copying to a plain TExpr1 therefore keeps just the first
// text.
void TExpr2::AssignTo(TExpr1& dest) const {
  TExpr1::AssignTo(dest);
  if (auto* d = dynamic_cast<TExpr2*>(&dest)) d->Expr2 = Expr2;
}

// The static_cast relies on both objects having the same type, which IsSameExpr checks before it
// calls this. Call it through IsSameExpr, not directly with an item of another type.
bool TExpr2::SameTexts(const TExpr1& other) const {
  return TExpr1::SameTexts(other) && Expr2 == static_cast<const TExpr2&>(other).Expr2;
}

void TExpr3::AssignTo(TExpr1& dest) const {
  TExpr2::AssignTo(dest);
  if (auto* d = dynamic_cast<TExpr3*>(&dest)) d->Expr3 = Expr3;
}

bool TExpr3::SameTexts(const TExpr1& other) const {
  return TExpr2::SameTexts(other) && Expr3 == static_cast<const TExpr3&>(other).Expr3;
}

// ---- Builder

TSelectBuilder::TSelectBuilder() { TSelectBuilder::Clear(); }

// Resets the limits and layout flags along with both forms of the clauses, so a reused builder
// starts like a new one.
void TSelectBuilder::Clear() {
  selectText_.clear();
  fromText_.clear();
  whereText_.clear();
  groupByText_.clear();
  havingText_.clear();
  orderByText_.clear();
  columns_.Clear();
  tables_.Clear();
  joins_.Clear();
  where_.Clear();
  group_.Clear();
  having_.Clear();
  order_.Clear();
  FirstCount = 0;
  SkipCount = 0;
  Distinct = false;
  MultiLine = false;
}

std::string TSelectBuilder::PartSeparator() const { return MultiLine ? "\r\n" : " "; }

std::string TSelectBuilder::ListSeparator() const { return MultiLine ? "\r\n," : ","; }

// Serves both conditions and joins: the word may be AND, OR or a join keyword such as LEFT JOIN. A
// blank one becomes AND.
std::string TSelectBuilder::ConjunctionText(const std::string& conjunction) const {
  std::string c = Trim(conjunction);
  return PartSeparator() + (c.empty() ? std::string("AND") : c) + " ";
}

// The separator appears only between two non-empty parts. That lets the list loops start from an
// empty string without a leading comma or AND, and lets GetSQL pass absent clauses without leaving
// gaps. "A" and "B" with "," give "A,B"; "" and "B" give "B".
std::string TSelectBuilder::JoinParts(const std::string& first, const std::string& second,
                                      const std::string& separator) {
  if (!first.empty() && !second.empty()) return Trim(first) + separator + Trim(second);
  if (!first.empty()) return Trim(first);
  if (!second.empty()) return Trim(second);
  return {};
}

// An empty body drops the keyword too, so a builder without conditions produces no bare WHERE. For
// the column list this drops SELECT together with its limits and DISTINCT.
std::string TSelectBuilder::MakeClause(const std::string& keyword, const std::string& body) const {
  if (keyword.empty() || body.empty()) return {};
  return keyword + PartSeparator() + body;
}

template <class T>
std::string TSelectBuilder::ItemList(const TExprCollection<T>& items, const std::string& text) const {
  // Items win over the raw text, which is used as it stands when there are none.
  if (items.Empty()) return text;
  std::string out;
  for (int i = 0; i < items.Count(); ++i) out = JoinParts(out, items[i].Expr, ListSeparator());
  return out;
}

template <class T>
std::string TSelectBuilder::ConditionList(const TExprCollection<T>& items, const std::string& text) const {
  if (items.Empty()) return text;
  std::string out;
  // The conjunction stored with a condition stands before it, so the first one's is not used.
  // "A=1" with AND, then "B=2" with OR, gives "A=1 OR B=2".
  for (int i = 0; i < items.Count(); ++i) out = JoinParts(out, items[i].Expr, ConjunctionText(items[i].Expr2));
  return out;
}

std::string TSelectBuilder::GetColumnsText() const { return ItemList(columns_, selectText_); }

std::string TSelectBuilder::GetFromText() const {
  std::string out = ItemList(tables_, fromText_);
  // Joins follow all the tables, in the order they were added, so a join may refer to the ones
  // added before it.
  for (int i = 0; i < joins_.Count(); ++i) {
    const TJoin& join = joins_[i];
    // A blank condition leaves out ON altogether, as a CROSS JOIN needs.
    const std::string condition = Trim(join.Expr2).empty() ? std::string() : " ON " + SqlParenthesize(join.Expr2);
    out = JoinParts(out, join.Expr + condition, ConjunctionText(join.Expr3));
  }
  return out;
}

std::string TSelectBuilder::GetWhereText() const { return ConditionList(where_, whereText_); }
std::string TSelectBuilder::GetGroupByText() const { return ItemList(group_, groupByText_); }
std::string TSelectBuilder::GetHavingText() const { return ConditionList(having_, havingText_); }
std::string TSelectBuilder::GetOrderByText() const { return ItemList(order_, orderByText_); }

// The clauses are joined in the order SQL demands, whatever order the caller added them in. Column
// "ID", table "JOBS" and condition "ID=5" give "SELECT ID FROM JOBS WHERE ID=5" on a single line.
std::string TSelectBuilder::GetSQL() const {
  std::string head = "SELECT";
  if (FirstCount > 0 || SkipCount > 0) head += " FIRST " + std::to_string(FirstCount) + " SKIP " + std::to_string(SkipCount);
  if (Distinct) head += " DISTINCT";
  const std::string sep = PartSeparator();
  std::string sql = MakeClause(head, GetColumnsText());
  sql = JoinParts(sql, MakeClause("FROM", GetFromText()), sep);
  sql = JoinParts(sql, MakeClause("WHERE", GetWhereText()), sep);
  sql = JoinParts(sql, MakeClause("GROUP BY", GetGroupByText()), sep);
  sql = JoinParts(sql, MakeClause("HAVING", GetHavingText()), sep);
  sql = JoinParts(sql, MakeClause("ORDER BY", GetOrderByText()), sep);
  return sql;
}

// Dropping the raw text means that a column added after SetColumnsText replaces that text rather
// than extending it. The other Add methods treat their own clause the same way.
TSel& TSelectBuilder::AddColumn(const std::string& expression) {
  selectText_.clear();
  TSel& item = columns_.Add();
  item.Expr = expression;
  return item;
}

TSel& TSelectBuilder::AddColumnAs(const std::string& expression, const std::string& columnAlias) {
  std::string alias = Trim(columnAlias);
  return AddColumn(alias.empty() ? expression : expression + " " + columnAlias);
}

TSel& TSelectBuilder::AddQualifiedColumnAs(const std::string& tableAlias, const std::string& column,
                                           const std::string& columnAlias) {
  return AddColumnAs(SqlAliasPrefix(tableAlias) + column, columnAlias);
}

TSel& TSelectBuilder::AddQualifiedColumn(const std::string& tableAlias, const std::string& column) {
  return AddQualifiedColumnAs(tableAlias, column, {});
}

TSel& TSelectBuilder::AddAliasedColumn(const std::string& tableAlias, const std::string& column,
                                       const std::string& columnAlias) {
  return AddColumnAs(SqlAliasPrefix(tableAlias) + column, columnAlias);
}

// The default goes in as SQL text, so a string default must bring its own quotes. "QTY", "0" and
// "QTY" give "COALESCE(QTY, 0) QTY".
TSel& TSelectBuilder::AddCoalesceColumn(const std::string& expression, const std::string& defaultValue,
                                        const std::string& columnAlias) {
  return AddColumnAs("COALESCE(" + expression + ", " + defaultValue + ")", columnAlias);
}

TSel& TSelectBuilder::AddQualifiedCoalesce(const std::string& tableAlias, const std::string& column,
                                           const std::string& defaultValue) {
  // The column's own name serves as the alias, so the result field can still be found under it.
  return AddCoalesceColumn(SqlAliasPrefix(tableAlias) + column, defaultValue, column);
}

TSel& TSelectBuilder::AddGroupedColumn(const std::string& expression, const std::string& columnAlias) {
  TSel& item = AddColumnAs(expression, columnAlias);
  // Grouping uses the bare expression; the alias belongs to the column list alone.
  AddGroupBy(expression);
  return item;
}

TFrm& TSelectBuilder::AddFrom(const std::string& table, const std::string& aliasText) {
  fromText_.clear();
  TFrm& item = tables_.Add();
  item.Expr = Trim(aliasText).empty() ? table : table + " " + aliasText;
  return item;
}

// The table text goes in without keyword or ON, since GetFromText adds both. FindJoin later looks
// for exactly this text, table alias included.
TJoin& TSelectBuilder::AddJoin(const std::string& tableText, const std::string& onCondition,
                               const std::string& joinKeyword) {
  fromText_.clear();
  TJoin& item = joins_.Add();
  item.Expr = tableText;
  item.Expr2 = onCondition;
  item.Expr3 = joinKeyword;
  return item;
}

TWhr& TSelectBuilder::AddWhere(const std::string& condition, const std::string& conjunction) {
  whereText_.clear();
  TWhr& item = where_.Add();
  item.Expr = condition;
  item.Expr2 = conjunction;
  return item;
}

TGrp& TSelectBuilder::AddGroupBy(const std::string& expression) {
  groupByText_.clear();
  TGrp& item = group_.Add();
  item.Expr = expression;
  return item;
}

THav& TSelectBuilder::AddHaving(const std::string& condition, const std::string& conjunction) {
  havingText_.clear();
  THav& item = having_.Add();
  item.Expr = condition;
  item.Expr2 = conjunction;
  return item;
}

TOrd& TSelectBuilder::AddOrderBy(const std::string& expression) {
  orderByText_.clear();
  TOrd& item = order_.Add();
  item.Expr = expression;
  return item;
}

void TSelectBuilder::SetColumnsText(const std::string& text) {
  columns_.Clear();
  selectText_ = text;
}

// The joins must go as well as the tables: GetFromText appends joins even to a raw text, so
// leftovers would end up behind the new one.
void TSelectBuilder::SetFromText(const std::string& text) {
  tables_.Clear();
  joins_.Clear();
  fromText_ = text;
}

void TSelectBuilder::SetWhereText(const std::string& text) {
  where_.Clear();
  whereText_ = text;
}

void TSelectBuilder::SetOrderByText(const std::string& text) {
  order_.Clear();
  orderByText_ = text;
}

void TSelectBuilder::ClearColumns() {
  columns_.Clear();
  selectText_.clear();
}

void TSelectBuilder::ClearOrderBy() {
  order_.Clear();
  orderByText_.clear();
}

// Both forms are copied, so the clause stays in whichever form the source holds it. The other
// clause copies do likewise, and CopyTablesFrom takes the joins along.
void TSelectBuilder::CopyColumnsFrom(const TSelectBuilder& other) {
  selectText_ = other.selectText_;
  columns_.CopyFrom(other.columns_);
}

void TSelectBuilder::CopyTablesFrom(const TSelectBuilder& other) {
  fromText_ = other.fromText_;
  tables_.CopyFrom(other.tables_);
  joins_.CopyFrom(other.joins_);
}

void TSelectBuilder::CopyWhereFrom(const TSelectBuilder& other) {
  whereText_ = other.whereText_;
  where_.CopyFrom(other.where_);
}

void TSelectBuilder::CopyGroupByFrom(const TSelectBuilder& other) {
  groupByText_ = other.groupByText_;
  group_.CopyFrom(other.group_);
}

void TSelectBuilder::CopyHavingFrom(const TSelectBuilder& other) {
  havingText_ = other.havingText_;
  having_.CopyFrom(other.having_);
}

void TSelectBuilder::CopyOrderByFrom(const TSelectBuilder& other) {
  orderByText_ = other.orderByText_;
  order_.CopyFrom(other.order_);
}

void TSelectBuilder::CopyFrom(const TSelectBuilder& other) {
  // Copying onto itself stops here, before a collection is asked to copy from itself.
  if (&other == this) return;
  CopyColumnsFrom(other);
  CopyTablesFrom(other);
  CopyWhereFrom(other);
  CopyGroupByFrom(other);
  CopyHavingFrom(other);
  CopyOrderByFrom(other);
  MultiLine = other.MultiLine;
  FirstCount = other.FirstCount;
  SkipCount = other.SkipCount;
  Distinct = other.Distinct;
}

// An exact match, case and spaces included; gives the first hit, or null. The pointer leads to the
// builder's own item, so changes made through it show in the next GetSQL.
TJoin* TSelectBuilder::FindJoin(const std::string& tableText) const {
  for (int i = 0; i < joins_.Count(); ++i)
    if (joins_[i].Expr == tableText) return &joins_[i];
  return nullptr;
}

TSel* TSelectBuilder::FindColumn(const std::string& expression) const {
  for (int i = 0; i < columns_.Count(); ++i)
    if (columns_[i].Expr == expression) return &columns_[i];
  return nullptr;
}

// An item counts even if its expression is blank, whereas a raw text must hold something other
// than spaces.
bool TSelectBuilder::HasClause(TSqlClause clause) const {
  auto has = [](bool items, const std::string& text) { return items || !Trim(text).empty(); };
  switch (clause) {
    case TSqlClause::Columns: return has(!columns_.Empty(), selectText_);
    case TSqlClause::From: return has(!tables_.Empty() || !joins_.Empty(), fromText_);
    case TSqlClause::Where: return has(!where_.Empty(), whereText_);
    case TSqlClause::GroupBy: return has(!group_.Empty(), groupByText_);
    case TSqlClause::Having: return has(!having_.Empty(), havingText_);
    case TSqlClause::OrderBy: return has(!order_.Empty(), orderByText_);
  }
  return false;
}

// Equality is textual, not logical: raw texts "A=1" and "A = 1" differ. Two builders without any
// conditions match.
bool TSelectBuilder::SameWhere(const TSelectBuilder& other) const {
  // With items on one side only, the assembled texts are compared, so that a builder with conditions never
  // matches one without.
  if (where_.Empty() || other.where_.Empty()) return GetWhereText() == other.GetWhereText();
  return where_.SameAs(other.where_);
}

// ---- TSelCol, TSelCols

std::string TSelCol::GetAlias() const {
  // Without a given alias, one is made from the expression by leaving out spaces and stopping at
  // 30 characters: "A + B" gives "A+B". It is worked out at each call, so it follows later changes
  // to Expression.
  if (!Trim(alias_).empty()) return alias_;
  std::string out;
  for (char c : Expression) {
    if (out.size() >= 30) break;
    if (c != ' ') out += c;
  }
  return out;
}

// Cut to the same 30 characters as a derived alias; shorter ones are stored whole.
void TSelCol::SetAlias(const std::string& alias) { alias_ = alias.substr(0, 30); }

std::string TSelCol::GetCaption() const { return Trim(Caption).empty() ? GetAlias() : Caption; }

std::string TSelCol::GetSelectText() const {
  const std::string alias = GetAlias();
  // The alias is left out when it would merely repeat the expression: "QTY" without an alias stays
  // "QTY", and with alias "N" becomes "QTY N".
  return alias == Expression ? Expression : Expression + " " + alias;
}

TSelCol& TSelCols::AddColumn(const std::string& expression, const std::string& alias, const std::string& caption) {
  // Columns are held by pointer, so the returned reference stays valid when further columns make
  // the vector grow.
  items_.push_back(std::make_unique<TSelCol>(expression));
  TSelCol& col = *items_.back();
  col.SetAlias(alias);
  col.Caption = caption;
  return col;
}

// Compares with the effective alias, so a column without one of its own is found by its derived
// alias. The first match wins; null if there is none.
TSelCol* TSelCols::FindByAlias(const std::string& alias) const {
  for (const auto& col : items_)
    if (col->GetAlias() == alias) return col.get();
  return nullptr;
}

std::string TSelCols::GetSelectList() const {
  // Without columns the result is "*" or empty, as AllowStar says, so a caller that turns it off
  // must handle an empty list.
  if (items_.empty()) return AllowStar ? "*" : "";
  std::string out;
  for (size_t i = 0; i < items_.size(); ++i) out += (i ? ", " : "") + items_[i]->GetSelectText();
  return out;
}

}  // namespace core
