#pragma once
// The base of objects that edit rows of one table in memory and write them back: columns with defaults,
// an edit dataset screens bind to, an untouched stored copy, per-row update states and change notices.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data/sql/sql_statement_maker.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/mem_data.h"

namespace core {

class ETableRowException : public EVyxError {
 public:
  using EVyxError::EVyxError;
};
class ETableRowTableMissingException : public ETableRowException {
 public:
  using ETableRowException::ETableRowException;
};
class ETableRowValidateException : public ETableRowException {
 public:
  using ETableRowException::ETableRowException;
};
class ETableRowSaveToDBException : public ETableRowException {
 public:
  using ETableRowException::ETableRowException;
};

enum TRowUpdateState { rusUnchanged = 0, rusInserted = 1, rusModified = 2, rusDeleted = 3 };

inline const std::string kUpdateStateField = "TRO_UPDATESTATE";

class TTblRowDSet : public db::TMemData {
 public:
  using db::TMemData::TMemData;
};

// Notifications beside the ordinary events, so the row object listens while screens keep the ordinary
// events for themselves. Before-post fires after the ordinary BeforePost and before-delete after the
// ordinary BeforeDelete; the after-notifications fire just before the ordinary after-events, also
// while controls are disabled.
class TPrimaryDSet : public TTblRowDSet {
 public:
  explicit TPrimaryDSet(std::string name = {}) : TTblRowDSet(std::move(name)) {}
  db::TDataSetNotifyEvent OnNotifyBeforePost, OnNotifyAfterPost, OnNotifyAfterInsert, OnNotifyBeforeDelete,
      OnNotifyAfterDelete, OnNotifyAfterEdit, OnNotifyAfterClose;

 protected:
  void InternalPost(const db::Record& row, const db::Record* oldRow) override;
  void InternalDelete(const db::Record& row) override;
  void DoAfterPost() override;
  void DoAfterInsert() override;
  void DoAfterEdit() override;
  void DoAfterDelete() override;
  void DoAfterClose() override;
};

class TDMTableRow : public TDMVyx {
 public:
  db::TQuery SelectQuery;
};

class TTableRowObj {
 public:
  using TNotifyEvent = std::function<void(void* sender)>;
  virtual ~TTableRowObj();
  TTableRowObj(const TTableRowObj&) = delete;
  TTableRowObj& operator=(const TTableRowObj&) = delete;

  // Constructs and initialises (the virtual DefineColumns runs here, after construction).
  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    std::unique_ptr<T> obj(new T(std::forward<Args>(args)...));
    static_cast<TTableRowObj*>(obj.get())->AfterConstruction();
    return obj;
  }

  std::function<void(db::TDataSet&)> OnRowPosted;
  std::function<void(db::TField&)> OnFieldChange, OnFieldValidate;
  bool OwnsTransaction = true;
  bool LogEnabled = false;
  std::vector<std::string> LogLines;
  bool IsChanged = false;
  bool RowModified = false;
  TNotifyEvent OnChange, OnClose, OnLoad;

  TDMTableRow& Module() { return *module_; }
  TPrimaryDSet& EditDataSet() { return *edit_; }
  TTblRowDSet& StoredDataSet() { return *stored_; }

  // ---- Columns. Defining raises "Operation not allowed while open." while the edit dataset is open.
  int DefineColumn(const std::string& name, const base::Variant& defaultValue);  // null: no default
  int DefineColumnNoDefault(const std::string& name) { return DefineColumn(name, base::Variant::Null()); }
  void DefineColumnAt(int position, const std::string& name, const base::Variant& defaultValue);
  int SetWhereValue(const std::string& name, const base::Variant& value);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const std::string& ColumnName(int position) const { return columns_.at(static_cast<size_t>(position)).first; }
  const std::vector<std::pair<std::string, base::Variant>>& WhereValues() const { return where_; }

  db::TDatabase& GetDatabase() const;
  std::string GetDatabaseName() const { return "JOBDATA2"; }

  void Load();
  virtual void Close();
  virtual bool Save();

  db::TField* FindField(const std::string& name) const;
  int32_t GetFieldInteger(const std::string& name) const;
  double GetFieldFloat(const std::string& name) const;
  void SetFieldString(const std::string& name, const std::string& text);
  void SetFieldFloat(const std::string& name, double value);
  void SetFieldBoolean(const std::string& name, bool flag);

  db::TField& GetColumnField(int position) const;
  std::string GetColumnString(int position) const;
  int32_t GetColumnInteger(int position) const;
  double GetColumnFloat(int position) const;
  bool GetColumnBoolean(int position) const;  // text begins with "T" or "t"
  void SetColumnString(int position, const std::string& text);
  void SetColumnInteger(int position, int32_t value);
  void SetColumnFloat(int position, double value);
  void SetColumnBoolean(int position, bool flag);

  bool IsRowModified(db::TDataSet& dataSet);
  bool FieldDiffers(const db::TField* field) const;
  int GetUpdateState() { return GetDataSetUpdateState(*edit_); }
  void SetUpdateState(int state) { SetDataSetUpdateState(*edit_, state); }
  int GetDataSetUpdateState(db::TDataSet& dataSet);
  void SetDataSetUpdateState(db::TDataSet& dataSet, int state);

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() { if (updateCount_ > 0) --updateCount_; }
  bool IsUpdating() const { return updateCount_ > 0; }

  void BeginTransaction();  // raises "There is a currently pending transaction." when one is active
  void CommitTransaction();
  void RollbackTransaction();
  int64_t ExecSQL(const std::string& sql, const db::TParams* params);  // the rows it changed
  // The refusal of a change to a row another user changed or deleted since it was read.
  [[noreturn]] void RaiseRowChanged(const std::string& sql) const;
  // " AND ..." for each column: each must still hold its stored (read) value, or, with `orWritten`, already hold
  // the value the edit row writes (a change that writes what is stored loses nothing).
  std::string StoredValueConditions(const std::vector<std::string>& columns, db::TParams& params,
                                    bool orWritten = false);
  void AddLogLine(const std::string& text) { if (LogEnabled) LogLines.push_back(text); }

  // The statement text for the columns and where-columns; values go through parameters, nulls as NULL.
  template <class Maker>
  std::string BuildStatementSQL(std::unique_ptr<db::TParams>& params) {
    Maker maker;
    return BuildStatement(maker, params);
  }

  virtual std::string GetSelectSQL();
  // The columns changed since the row was read, each required to still hold what was read; empty when
  // nothing changed.
  virtual std::string GetUpdateSQL(std::unique_ptr<db::TParams>& params);
  virtual std::string GetInsertSQL(std::unique_ptr<db::TParams>& params);
  virtual std::string GetTableName() const = 0;
  virtual base::Variant GetColumnDefault(const std::string& name) const;
  [[noreturn]] void RaiseTableMissing() const;
  bool IsInternalField(const db::TField* field) const;

 protected:
  TTableRowObj();
  virtual void AfterConstruction();
  virtual void DefineColumns() = 0;
  virtual void WriteRow() = 0;
  virtual void FieldChanged(db::TField& field);
  virtual void CheckFieldWritable(db::TField& field);
  virtual void FieldValidate(db::TField& field);
  virtual void UpdateRowState(db::TDataSet& dataSet);
  virtual void RowPosted(db::TDataSet& dataSet);
  virtual void RowDeleted(db::TDataSet&) { Changed(); }
  virtual void RowInserted(db::TDataSet&) { Changed(); }
  virtual void RowEdited(db::TDataSet&) { Changed(); }
  virtual bool HasStoredRow(db::TDataSet& dataSet);
  // Refuses a save: false with a reason, shown as an error when show is set.
  virtual bool Validate(std::string& reason, bool& show);
  virtual void CreateUpdateStateField();
  virtual void ResetRowState();
  virtual void CopyQueryToRow();
  virtual void GoFirst();
  virtual void SetDataSetEvents(bool on);
  virtual void ApplyFieldDefaults();
  virtual void Changed();

  std::set<std::string> InternalFieldNames;
  bool Saving = false;

 private:
  // Of the columns, those `take` accepts (all without it).
  std::string BuildStatement(TSQLStatementMaker& maker, std::unique_ptr<db::TParams>& params,
                             const std::function<bool(const std::string&)>& take = nullptr);
  void CheckNotOpen() const;
  void HookFields(bool on);

  std::vector<std::pair<std::string, std::optional<base::Variant>>> columns_;
  std::vector<std::pair<std::string, base::Variant>> where_;
  int updateCount_ = 0;
  std::unique_ptr<TDMTableRow> module_;
  std::unique_ptr<TPrimaryDSet> edit_;
  std::unique_ptr<TTblRowDSet> stored_;
};

}  // namespace core
