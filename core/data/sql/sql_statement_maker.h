#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/sql/lists.h"
#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/query.h"

namespace db {
class TField;
}

namespace core {

// The key value that stands for NULL: written "IS NULL" in a WHERE clause and NULL in an INSERT.
inline const std::string SqlNullKeyMarker = "%#TSQLSTATEMENTMAKER NULL STRING VALUE#%";

// A row described as a table, value columns with literals and key columns with literals; the subclasses
// write its INSERT, SELECT, UPDATE or DELETE text. Callers test IsValid before they run the text.
class TSQLStatementMaker {
 public:
  TSQLStatementMaker() { Reset(); }
  TSQLStatementMaker(const TSQLStatementMaker&) = delete;
  TSQLStatementMaker& operator=(const TSQLStatementMaker&) = delete;
  virtual ~TSQLStatementMaker() = default;

  std::string TableName;
  bool MultiLine = false;  // CR LF instead of one blank between the parts

  std::string GetSQL() const;
  // The statement with each value of a plain kind (a number, a text, a date and time, NULL) as a '?' marker and
  // the values in the markers' order, so that the rows of one shape share one prepared statement. Each value is
  // the one the engine reads from the literal GetSQL writes; expressions and times stay in the text.
  std::string GetParamSQL(std::vector<base::Variant>& values) const;
  virtual bool IsValid() const { return false; }
  // Appends the column and the trimmed literal.
  virtual void AddValue(const std::string& column, const std::string& literal);

  void Reset();         // table name and all lists
  void ClearColumns();  // columns and keys; the table name stays
  void ClearKeys();
  int GetColumnCount() const { return static_cast<int>(columnNames_.size()); }
  int GetFieldCount() const { return GetColumnCount(); }
  int GetKeyCount() const { return static_cast<int>(keyNames_.size()); }
  std::string GetSeparator() const { return MultiLine ? "\r\n" : " "; }
  std::string GetWhereClause() const;

  const std::vector<std::string>& ColumnNames() const { return columnNames_; }
  const std::vector<std::string>& ColumnValues() const { return columnValues_; }
  const std::vector<std::string>& KeyNames() const { return keyNames_; }
  const std::vector<std::string>& KeyValues() const { return keyValues_; }

  // Value columns.
  void AddNullValue(const std::string& column);
  void AddCurrencyValue(const std::string& column, base::Currency value);
  void AddDateValue(const std::string& column, base::TDateTime value);
  void AddDateTimeValue(const std::string& column, base::TDateTime value);
  void AddDateTimeOrNull(const std::string& column, base::TDateTime value, base::TDateTime nullValue);
  void AddFloatValue(const std::string& column, double value);
  void AddFloatOrNull(const std::string& column, double value, double nullValue);
  void AddFloatDecimals(const std::string& column, int decimals, double value);
  void AddIntegerValue(const std::string& column, int32_t value);
  void AddIntegerOrNull(const std::string& column, int32_t value, int32_t nullValue);
  void AddStringValue(const std::string& column, const std::string& text);   // trimmed
  void AddStringOrNull(const std::string& column, const std::string& text);  // trimmed; NULL when blank
  // The text as it stands, untrimmed (a memo, or a key as the user typed it).
  void AddStringAsIs(const std::string& column, const std::string& text);
  void AddTimeValue(const std::string& column, base::TDateTime value);
  void AddBooleanValue(const std::string& column, bool value);
  void AddActiveFlagValue(const std::string& column, bool value);
  void AddFieldValue(const std::string& column, const db::TField* field);  // nothing for a null pointer
  void AddVariantValue(const std::string& column, const base::Variant& value);  // a date writes date and time

  // Key columns (the literal is kept as given, untrimmed).
  void AddKeyValue(const std::string& column, const std::string& literal);
  void AddKeyCurrency(const std::string& column, base::Currency value);
  void AddKeyDate(const std::string& column, base::TDateTime value);
  void AddKeyDateTime(const std::string& column, base::TDateTime value);
  void AddKeyFloat(const std::string& column, double value);
  void AddKeyInteger(const std::string& column, int32_t value);
  void AddKeyString(const std::string& column, const std::string& text);  // untrimmed
  void AddKeyTime(const std::string& column, base::TDateTime value);
  void AddKeyBoolean(const std::string& column, bool value);
  void AddKeyVariant(const std::string& column, const base::Variant& value);  // null or empty: IS NULL
  void AddKeyField(const std::string& column, const db::TField* field);      // null field: IS NULL

 protected:
  static bool IsNullKey(const std::string& literal);
  // The text of a value column (key false) or key column (key true), by its index.
  using TValueText = std::function<std::string(bool key, size_t index)>;
  virtual std::string Build(const TValueText& value) const { return {}; }
  std::string WhereClause(const TValueText& value) const;

 private:
  void SetLastParam(bool key, base::Variant value);
  std::vector<std::string> columnNames_, columnValues_, keyNames_, keyValues_;
  // The plain value behind each literal; Empty where the literal is an expression that stays in the text.
  std::vector<base::Variant> columnParams_, keyParams_;
};

class TSQLInsertMaker : public TSQLStatementMaker {
 public:
  bool IsValid() const override { return GetKeyCount() > 0 || GetColumnCount() > 0; }

 protected:
  std::string Build(const TValueText& value) const override;
};

class TSQLSelectMaker : public TSQLStatementMaker {
 public:
  bool IsValid() const override { return GetColumnCount() > 0; }

 protected:
  std::string Build(const TValueText& value) const override;
};

class TSQLUpdateMaker : public TSQLStatementMaker {
 public:
  bool IsValid() const override { return GetColumnCount() > 0; }

 protected:
  std::string Build(const TValueText& value) const override;
};

class TSQLDeleteMaker : public TSQLStatementMaker {
 public:
  bool IsValid() const override { return GetKeyCount() > 0; }

 protected:
  std::string Build(const TValueText& value) const override;
};

// The double the engine reads from a plain numeric literal ("-12.5", "3"): an exact number of up to 18
// digits divided by its power of ten, a longer one or one with an exponent through the nearest double;
// false for any other text.
bool SqlLiteralNumber(std::string_view literal, double& value);

// Runs the maker's statement on the database, prepared once for every row of its shape (its plain values as
// parameters), or as its literal text where a value would not reach its marker as the literal does; the rows
// affected (-1 when run as text).
int64_t ExecuteMaker(db::TDatabase& database, const TSQLStatementMaker& maker);

// The parameter values of one statement of a TDmlList, by the statement's ":NAME" parameters.
class TDmlParams : public TObject {
 public:
  db::TParams Params;
  TDmlParams& Set(const std::string& name, const base::Variant& value);
};

// Statements run in order in one transaction: all of them are written, or none. Each string is one statement;
// its attached object, when it is a TDmlParams, gives its parameter values.
class TDmlList : public TFreeStrList {
 public:
  ~TDmlList() override;

  db::TQuery& GetQuery();  // the list's own query on JOBDATA2, made on first use
  // Raises "There is currently a pending transaction." when the query's database is already in one; on a
  // failing statement rolls back and raises the server's error unchanged.
  void Execute(db::TQuery* query = nullptr);

 private:
  std::unique_ptr<db::TQuery> query_;
};

}  // namespace core
