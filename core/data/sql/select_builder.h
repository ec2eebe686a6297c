#pragma once
#include <memory>
#include <string>
#include <vector>

namespace core {

// ---- Clause items. Each holds one to three texts; IsSameExpr compares items of exactly the same class.

class TExpr1 {
 public:
  explicit TExpr1(std::string expr = {}) : Expr(std::move(expr)) {}
  virtual ~TExpr1() = default;
  std::string Expr;
  // Copies the texts into an item of the same class or a descendant.
  virtual void AssignTo(TExpr1& dest) const { dest.Expr = Expr; }
  bool IsSameExpr(const TExpr1& other) const;

 protected:
  virtual bool SameTexts(const TExpr1& other) const { return Expr == other.Expr; }
};

class TExpr2 : public TExpr1 {
 public:
  using TExpr1::TExpr1;
  std::string Expr2;
  void AssignTo(TExpr1& dest) const override;

 protected:
  bool SameTexts(const TExpr1& other) const override;
};

class TExpr3 : public TExpr2 {
 public:
  using TExpr2::TExpr2;
  std::string Expr3;
  void AssignTo(TExpr1& dest) const override;

 protected:
  bool SameTexts(const TExpr1& other) const override;
};

class TCol : public TExpr1 {
 public:
  using TExpr1::TExpr1;
};
// A select-list expression, with its alias after a blank.
class TSel : public TCol {
 public:
  using TCol::TCol;
};
// A FROM table: table name, a blank, alias.
class TFrm : public TExpr1 {
 public:
  using TExpr1::TExpr1;
};
// A join: Expr the table text, Expr2 the ON condition, Expr3 the join keyword ("JOIN", "LEFT JOIN").
class TJoin : public TExpr3 {
 public:
  using TExpr3::TExpr3;
};
// A condition: Expr the condition, Expr2 its conjunction with the condition before it (blank means AND).
class TWhr : public TExpr2 {
 public:
  using TExpr2::TExpr2;
};
class TGrp : public TCol {
 public:
  using TCol::TCol;
};
class THav : public TWhr {
 public:
  using TWhr::TWhr;
};
class TOrd : public TCol {
 public:
  using TCol::TCol;
};

// The items of one clause, owned.
template <class T>
class TExprCollection {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T& Add() {
    items_.push_back(std::make_unique<T>());
    return *items_.back();
  }
  T& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  T& operator[](int index) const { return Items(index); }
  void Clear() { items_.clear(); }
  // Replaces the items by copies of another collection's, made through AssignTo.
  void CopyFrom(const TExprCollection& other) {
    if (&other == this) return;
    Clear();
    for (const auto& item : other.items_) item->AssignTo(Add());
  }
  bool SameAs(const TExprCollection& other) const;

 private:
  std::vector<std::unique_ptr<T>> items_;
};

template <class T>
bool TExprCollection<T>::SameAs(const TExprCollection& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i).IsSameExpr(other.Items(i))) return false;
  return true;
}

enum class TSqlClause { Columns, From, Where, GroupBy, Having, OrderBy };

// One SELECT statement assembled from clause parts added one at a time. Each clause holds either items or a
// text set directly: adding an item clears the clause's text, setting the text clears its items.
class TSelectBuilder {
 public:
  TSelectBuilder();
  TSelectBuilder(const TSelectBuilder&) = delete;
  TSelectBuilder& operator=(const TSelectBuilder&) = delete;
  virtual ~TSelectBuilder() = default;

  bool MultiLine = false;  // CR LF between parts instead of one blank
  int FirstCount = 0;
  int SkipCount = 0;
  bool Distinct = false;

  virtual std::string GetSQL() const;
  virtual void Clear();

  TSel& AddColumn(const std::string& expression);
  TSel& AddColumnAs(const std::string& expression, const std::string& columnAlias);
  TSel& AddQualifiedColumnAs(const std::string& tableAlias, const std::string& column, const std::string& columnAlias);
  TSel& AddQualifiedColumn(const std::string& tableAlias, const std::string& column);
  TSel& AddAliasedColumn(const std::string& tableAlias, const std::string& column, const std::string& columnAlias);
  TSel& AddCoalesceColumn(const std::string& expression, const std::string& defaultValue,
                          const std::string& columnAlias);
  TSel& AddQualifiedCoalesce(const std::string& tableAlias, const std::string& column, const std::string& defaultValue);
  TSel& AddGroupedColumn(const std::string& expression, const std::string& columnAlias);
  TFrm& AddFrom(const std::string& table, const std::string& aliasText = {});
  TJoin& AddJoin(const std::string& tableText, const std::string& onCondition, const std::string& joinKeyword);
  TWhr& AddWhere(const std::string& condition, const std::string& conjunction = {});
  TGrp& AddGroupBy(const std::string& expression);
  THav& AddHaving(const std::string& condition, const std::string& conjunction = {});
  TOrd& AddOrderBy(const std::string& expression);

  void SetColumnsText(const std::string& text);
  void SetFromText(const std::string& text);
  void SetWhereText(const std::string& text);
  void SetOrderByText(const std::string& text);
  // Clause bodies, without their keywords.
  std::string GetColumnsText() const;
  std::string GetFromText() const;
  std::string GetWhereText() const;
  std::string GetGroupByText() const;
  std::string GetHavingText() const;
  std::string GetOrderByText() const;

  void ClearColumns();
  void ClearJoins() { joins_.Clear(); }
  void ClearOrderBy();

  void CopyColumnsFrom(const TSelectBuilder& other);
  void CopyTablesFrom(const TSelectBuilder& other);
  void CopyWhereFrom(const TSelectBuilder& other);
  void CopyGroupByFrom(const TSelectBuilder& other);
  void CopyHavingFrom(const TSelectBuilder& other);
  void CopyOrderByFrom(const TSelectBuilder& other);
  void CopyFrom(const TSelectBuilder& other);

  TJoin* FindJoin(const std::string& tableText) const;
  TSel* FindColumn(const std::string& expression) const;
  bool HasClause(TSqlClause clause) const;
  bool HasWhere() const { return HasClause(TSqlClause::Where); }
  // Whether the other builder filters the same way (a lookup need not run its query again).
  bool SameWhere(const TSelectBuilder& other) const;

  const TExprCollection<TSel>& Columns() const { return columns_; }
  const TExprCollection<TFrm>& Tables() const { return tables_; }
  const TExprCollection<TJoin>& Joins() const { return joins_; }
  const TExprCollection<TWhr>& WhereItems() const { return where_; }
  const TExprCollection<TGrp>& GroupItems() const { return group_; }
  const TExprCollection<THav>& HavingItems() const { return having_; }
  const TExprCollection<TOrd>& OrderItems() const { return order_; }

 protected:
  std::string PartSeparator() const;
  std::string ListSeparator() const;
  std::string ConjunctionText(const std::string& conjunction) const;
  static std::string JoinParts(const std::string& first, const std::string& second, const std::string& separator);
  std::string MakeClause(const std::string& keyword, const std::string& body) const;
  template <class T>
  std::string ItemList(const TExprCollection<T>& items, const std::string& text) const;
  template <class T>
  std::string ConditionList(const TExprCollection<T>& items, const std::string& text) const;

 private:
  std::string selectText_, fromText_, whereText_, groupByText_, havingText_, orderByText_;
  TExprCollection<TSel> columns_;
  TExprCollection<TFrm> tables_;
  TExprCollection<TJoin> joins_;
  TExprCollection<TWhr> where_;
  TExprCollection<TGrp> group_;
  TExprCollection<THav> having_;
  TExprCollection<TOrd> order_;
};

// ---- A select list described column by column (item list screens).

class TSelCol {
 public:
  explicit TSelCol(std::string expression = {}) : Expression(std::move(expression)) {}
  std::string Expression;
  std::string Caption;
  bool Visible = true;
  bool Editable = false;

  std::string GetAlias() const;  // the alias, else the first 30 non-blank characters of the expression
  void SetAlias(const std::string& alias);  // keeps the first 30 characters
  std::string GetCaption() const;
  std::string GetSelectText() const;

 private:
  std::string alias_;
};

class TSelCols {
 public:
  bool AllowStar = true;  // an empty list selects "*"

  TSelCol& AddColumn(const std::string& expression, const std::string& alias = {}, const std::string& caption = {});
  int Count() const { return static_cast<int>(items_.size()); }
  TSelCol& GetColumn(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TSelCol* FindByAlias(const std::string& alias) const;
  std::string GetSelectList() const;
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TSelCol>> items_;
};

}  // namespace core
