#pragma once
// Rules a company database must keep that its schema does not enforce: item codes without blanks at
// either end, and stock lines whose item code names an item. Each offending row is one message; the
// check changes nothing. Table and column names are the program's own constants and go into the
// statements as they stand.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace dbupd {

using TMessages = std::vector<std::string>;

class TRule {
 public:
  virtual ~TRule() = default;
  virtual void Check(db::TDatabase& database, TMessages& messages) = 0;
};

class TNoPaddingRule : public TRule {
 public:
  TNoPaddingRule(std::string tableName, std::string columnName);
  void Check(db::TDatabase& database, TMessages& messages) override;
  const std::string TableName, ColumnName;
};

// A foreign key that holds only for rows whose CondColumn is CondValue.
class TCondFKRule : public TRule {
 public:
  TCondFKRule(std::string tableName, std::string columnName, std::string condColumn, std::string condValue,
              std::string refTable, std::string refColumn);
  void Check(db::TDatabase& database, TMessages& messages) override;
  const std::string TableName, ColumnName, CondColumn, CondValue, RefTable, RefColumn;
};

// The same, the condition lying on a linked row (an inner join: rows without one are not checked).
class TCondLinkFKRule : public TRule {
 public:
  TCondLinkFKRule(std::string tableName, std::string columnName, std::string linkFromColumn, std::string linkTable,
                  std::string linkToColumn, std::string condColumn, std::string condValue, std::string refTable,
                  std::string refColumn);
  void Check(db::TDatabase& database, TMessages& messages) override;
  const std::string TableName, ColumnName, LinkFromColumn, LinkTable, LinkToColumn, CondColumn, CondValue, RefTable,
      RefColumn;
};

using TCustomCheck = std::function<void(db::TDatabase&, TMessages&)>;

class TRuleSet {
 public:
  virtual ~TRuleSet() = default;
  void AddRule(std::unique_ptr<TRule> rule) { Rules.push_back(std::move(rule)); }
  void AddNoPaddingRule(const std::string& table, const std::string& column);
  void AddCondFKRule(const std::string& table, const std::string& column, const std::string& condColumn,
                     const std::string& condValue, const std::string& refTable, const std::string& refColumn);
  void AddCondLinkFKRule(const std::string& table, const std::string& column, const std::string& linkFromColumn,
                         const std::string& linkTable, const std::string& linkToColumn, const std::string& condColumn,
                         const std::string& condValue, const std::string& refTable, const std::string& refColumn);
  void AddCustomCheck(TCustomCheck check) { CustomChecks.push_back(std::move(check)); }
  void Clear();
  void Define();
  // Defines the rules at the first run; every rule runs before the custom checks.
  void Run(db::TDatabase& database, TMessages& messages);

  std::vector<std::unique_ptr<TRule>> Rules;
  std::vector<TCustomCheck> CustomChecks;
  bool Defined = false;

 protected:
  virtual void DefineRules() = 0;
};

class TItemRuleSet : public TRuleSet {
 public:
  void CheckPOReceiptItems(db::TDatabase& database, TMessages& messages);

 protected:
  void DefineRules() override;
};

class TDBIntegrity {
 public:
  void AddRuleSet(std::unique_ptr<TRuleSet> set) { RuleSets.push_back(std::move(set)); }
  void Run(db::TDatabase& database, TMessages& messages);
  std::vector<std::unique_ptr<TRuleSet>> RuleSets;
};

class TMainDBIntegrity {
 public:
  TMainDBIntegrity();
  void Run(db::TDatabase& database, TMessages& messages) { integrity_.Run(database, messages); }

 private:
  TDBIntegrity integrity_;
};

}  // namespace dbupd
