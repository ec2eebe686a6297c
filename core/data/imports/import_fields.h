#pragma once
// One CSV import of master data: its fields with their types, lengths and checking rules, the rows read from
// the file, and the results (errors, warnings, ignored records) of every check of the run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace core {

using TStringArray = std::vector<std::string>;
using TStringArrayList = std::vector<TStringArray>;

enum TImportFieldType : uint8_t {
  iftString = 0,
  iftInteger = 1,
  iftFloat = 2,
  iftBlob = 3,
  iftDate = 4,
  iftBoolean = 5,
  iftFloatOrBlank = 6,
  iftDateOrBlank = 7,
  iftIntegerOrBlank = 8,
};

enum TImportResultKind : uint8_t { irNone = 0, irError = 1, irIgnore = 2, irWarning = 3 };

struct TImportRuleResultRec {
  TImportResultKind Kind = irNone;
  std::string Message;
  std::string FieldName;
  int32_t RecordNo = 0;

  void Fail(const std::string& message) {
    Kind = irError;
    Message = message;
  }
};

class TImportDataset;
class TImportField;
class TImportErrorList;

// A per-record rule sets the result's kind (and its message unless irNone). Data is the object that added
// the rule (the import screen).
using TImportRuleProc = std::function<void(void* data, TImportDataset& dataset, TImportField& field,
                                           TImportRuleResultRec& result)>;
// A whole-file rule walks the rows itself and adds its results to the dataset's error list.
using TImportGlobalRuleProc = std::function<void(void* data, TImportDataset& dataset, TImportField& field)>;

struct TImportRuleProcRec {
  TImportRuleProc Proc;
  void* Data = nullptr;
  std::string Name;
};
using TImportRuleProcRecs = std::vector<TImportRuleProcRec>;

struct TImportGlobalRuleProcRec {
  TImportGlobalRuleProc Proc;
  void* Data = nullptr;
  std::string Name;
};
using TImportGlobalRuleProcRecs = std::vector<TImportGlobalRuleProcRec>;

class TImportErrorList {
 public:
  void Add(const TImportRuleResultRec& result) { items_.push_back(result); }
  int Count() const { return static_cast<int>(items_.size()); }
  const TImportRuleResultRec& GetItem(int index) const { return items_.at(static_cast<size_t>(index)); }
  void Clear() { items_.clear(); }
  int ErrorCount() const { return CountOf(irError, nullptr); }
  int WarningCount() const { return CountOf(irWarning, nullptr); }
  int IgnoredCount() const { return CountOf(irIgnore, nullptr); }
  int ErrorCountForRecord(int32_t record) const { return CountOf(irError, &record); }
  int IgnoredCountForRecord(int32_t record) const { return CountOf(irIgnore, &record); }

 private:
  int CountOf(TImportResultKind kind, const int32_t* record) const;
  std::vector<TImportRuleResultRec> items_;
};

// Texts of the file converted as the user's regional settings read them (decimal separator, date order).
bool ImportTextToInt(const std::string& text, int32_t& value);
bool ImportTextToFloat(const std::string& text, double& value);
bool ImportTextToDateTime(const std::string& text, base::TDateTime& value);
// Characters, not bytes, of a UTF-8 text.
int ImportTextLength(const std::string& text);

class TImportField {
 public:
  explicit TImportField(TImportDataset& dataset) : Dataset(&dataset) {}

  bool Required = false;
  std::string Caption;
  TImportFieldType DataType = iftString;
  int32_t Length = -1;
  TImportRuleProcRecs Rules;
  TImportGlobalRuleProcRecs GlobalRules;
  int32_t Column = 0;  // the first column until mapped; -1 unmapped
  TImportDataset* Dataset;
  bool CheckDataType = true;
  std::string LookupTable, LookupColumn;
  int32_t FieldId = -1;  // with the import type, the key of the remembered column mapping
  bool SkipRules = false;

  void AddRule(const std::string& name, TImportRuleProc proc, void* data = nullptr);
  void AddGlobalRule(const std::string& name, TImportGlobalRuleProc proc, void* data = nullptr);
  void AddNonEmptyCheck();
  void AddForeignKeyCheck(const std::string& table, const std::string& column);
  void AddForeignKeyCheckAllowBlank(const std::string& table, const std::string& column);
  void AddDuplicateCheck();
  bool IsMapped() const { return Column != -1; }

  // Values of the current row; an unmapped field or a failed conversion raises.
  std::string GetAsString() const;
  int32_t GetAsInteger() const;
  double GetAsFloat() const;
  base::TDateTime GetAsDateTime() const;
  bool GetAsBoolean() const { return GetAsString() == "T"; }
  void SetAsString(const std::string& text);

  std::string GetTypeName() const;
  std::string GetLengthText() const;

  void CheckRecord(TImportDataset& dataset, TImportErrorList& errors);
  void CheckGlobal(TImportDataset& dataset, TImportErrorList& errors, bool hasHeadingLine);

 private:
  void RequireMapped() const;
  bool CheckType(TImportDataset& dataset, TImportErrorList& errors);
  void AddForeignKeyRule(const std::string& prefix, const std::string& table, const std::string& column,
                         bool allowBlank);
  void LogRuleException(TImportErrorList& errors, const std::string& ruleName, const std::string& message);
};

class TImportDataset {
 public:
  explicit TImportDataset(TImportErrorList* errorList) : ErrorList(errorList) {}
  TImportDataset(const TImportDataset&) = delete;
  TImportDataset& operator=(const TImportDataset&) = delete;

  TImportErrorList* ErrorList;

  void SetImportType(int32_t type);
  int32_t ImportType() const { return importType_; }
  TImportField& AddField(int32_t fieldId, const std::string& caption, int32_t length, bool required,
                         TImportFieldType dataType);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TImportField& Field(int index) const { return *fields_.at(static_cast<size_t>(index)); }

  void First() { currentRow_ = rows_.empty() ? -1 : 0; }
  void Next() {
    if (currentRow_ >= 0) ++currentRow_;
  }
  bool Eof() const { return currentRow_ < 0 || currentRow_ >= RowCount(); }
  void SetRecNo(int32_t row) { currentRow_ = (row >= 0 && row < RowCount()) ? row : -1; }
  int32_t RecNo() const { return currentRow_; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Row -1 is the current row.
  const TStringArray& GetRow(int32_t row = -1) const;
  void SetCell(int32_t column, const std::string& text);
  void ClearRows() {
    rows_.clear();
    currentRow_ = -1;
  }
  void AddRow() {
    rows_.emplace_back();
    currentRow_ = RowCount() - 1;
  }
  void AddValue(std::string text) { rows_.back().push_back(std::move(text)); }
  void DeleteLastRow();

 private:
  int32_t currentRow_ = -1;
  std::vector<std::unique_ptr<TImportField>> fields_;
  TStringArrayList rows_;
  int32_t importType_ = -1;
};

}  // namespace core
