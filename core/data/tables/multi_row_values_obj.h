#pragma once
// Table edit objects: all rows of a table that match the where-columns, edited in memory through a grid and
// written back on Save in one transaction (deleted, then modified and inserted rows), with key, required and
// unique columns. A row may own sub-tables: further table edit objects over its child rows, linked to it by
// link columns, loaded on first access and written inside the parent's transaction.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/data/sql/lists.h"
#include "core/data/sql/select_builder.h"
#include "core/data/tables/table_row_obj.h"
#include "platform/db/data_source.h"

namespace core {

inline const std::string kInternalRowIdField = "TRO_INTERNALROWID";

// Names with a text each (a label, an expression); a name added again gets the new text.
class TNamValColDefs : public TNameValueList {
 public:
  int Put(const std::string& name, const std::string& text);
  std::string TextOf(const std::string& name) const;
  bool Has(const std::string& name) const { return IndexOf(name) >= 0; }
};

// Sub-table column = parent column pairs, sorted by the sub-table column.
class TLinkColNamePairs : public TNamValColDefs {
 public:
  TLinkColNamePairs() { SetSorted(true); }
};

// A join of the row query, with its alias.
class TMRJoin : public TJoin {
 public:
  std::string Alias;
};

class TTableEditObj;
class TSubTableEditObj;

// A sub-table class as a parent registers it: how to make one and which columns link it to the parent.
struct TSubTableClass {
  std::type_index Type;
  std::string Name;
  std::function<std::unique_ptr<TSubTableEditObj>()> Make;
  std::function<void(TLinkColNamePairs&)> GetLinkColumns;
};

// The sub-table objects of one row, one per class, made on first access.
class TSubTableContainers {
 public:
  std::map<std::type_index, std::unique_ptr<TSubTableEditObj>> Items;
};

class TTableEditObj : public TTableRowObj {
 public:
  ~TTableEditObj() override;
  virtual std::string ClassName() const { return "TTableEditObj"; }

  const std::string MainAlias = "TBL";

  // ---- Declaring. All but the sub-table registration refuse while the edit dataset is open.
  int AddKeyColumn(const std::string& name);
  int AddOrderByColumn(const std::string& name);
  int AddJoinColumn(const std::string& name, TMRJoin& join);
  int AddCalculatedColumn(const std::string& name, const std::string& expression);
  int AddRequiredColumn(const std::string& name, const std::string& label);
  int AddUniqueColumn(const std::string& name, const std::string& label);
  void DefineKeyColumnAt(int position, const std::string& name, const std::string& label,
                         const base::Variant& defaultValue);
  TMRJoin& AddJoin(const std::string& table, const std::string& alias, const std::string& joinKeyword,
                   const std::string& condition);
  template <class T>
  int RegisterSubTableClass() {
    for (size_t i = 0; i < subClasses_.size(); ++i)
      if (subClasses_[i].Type == std::type_index(typeid(T))) return static_cast<int>(i);
    subClasses_.push_back({std::type_index(typeid(T)), T::StaticClassName(),
                           []() -> std::unique_ptr<TSubTableEditObj> {
                             auto sub = TTableRowObj::Create<T>();
                             T::GetLinkColumns(sub->LinkPairs);
                             return sub;
                           },
                           [](TLinkColNamePairs& pairs) { T::GetLinkColumns(pairs); }});
    return static_cast<int>(subClasses_.size()) - 1;
  }

  const base::TStringList& KeyColumns() const { return keyColumns_; }
  const base::TStringList& AllColumns() const { return allColumns_; }
  const base::TStringList& LinkFieldNames() const { return linkFieldNames_; }
  const TNamValColDefs& RequiredColumns() const { return required_; }
  const TNamValColDefs& UniqueColumns() const { return unique_; }
  const TNamValColDefs& CalculatedColumns() const { return calculated_; }
  const std::vector<TSubTableClass>& SubTableClasses() const { return subClasses_; }
  db::TDataSource& DataSource() { return *dataSource_; }

  // ---- Rows of the edit dataset.
  void MoveFirst();
  void MoveNext();
  bool IsEof();
  int GetRowCount();
  int GetRowId();
  db::TDataSet& GetDataSet() { return EditDataSet(); }
  bool Locate(const std::string& names, const std::vector<base::Variant>& values, db::TLocateOptions options = 0);
  void PostRow();
  bool IsEditing();
  void AppendRow();
  void DeleteRow();
  std::string QualifyColumn(const std::string& name) const { return MainAlias + "." + name; }

  // ---- Sub-tables of the current edit row. A class that was not registered raises.
  template <class T>
  T& GetSubTable() {
    return static_cast<T&>(GetSubTableOf(std::type_index(typeid(T))));
  }
  template <class T>
  bool FindSubTable(T*& object) {
    object = static_cast<T*>(FindSubTableOf(std::type_index(typeid(T))));
    return object != nullptr;
  }
  template <class T>
  int GetSubTableRowCount() {
    return SubTableRowCountOf(std::type_index(typeid(T)));
  }
  template <class T>
  void PostSubTable() {
    PostSubTableOf(std::type_index(typeid(T)));
  }
  bool HasModifiedSubTables() const;

  void Close() override;
  bool Save() override;
  std::string GetSelectSQL() override;
  std::string GetUpdateSQL(std::unique_ptr<db::TParams>& params) override;
  std::string GetInsertSQL(std::unique_ptr<db::TParams>& params) override;
  virtual std::string GetDeleteSQL(std::unique_ptr<db::TParams>& params);

 protected:
  TTableEditObj();
  friend class TSubTableEditObj;

  void AfterConstruction() override;
  virtual void RegisterSubTables() {}
  virtual void InitNewRow();
  virtual void DeleteRows();
  virtual void WriteChangedRows();
  virtual void DeleteCurrentRow();
  virtual void UpdateCurrentRow();
  virtual void InsertCurrentRow();
  // Deletes the stored rows marked deleted (all stored rows when asked) with their sub-table rows.
  virtual void ProcessDeletedRows(bool allRows);
  virtual void AddWhereClauses();
  virtual void RowBeforeDelete(db::TDataSet& dataSet);
  virtual void DataSetClosed();
  // A subclass's own rule on the current edit row.
  virtual bool ValidateRow(std::string& reason, bool& show);
  // Where-columns with their values; a sub-table adds its link columns.
  virtual std::vector<std::pair<std::string, base::Variant>> GetWhereColumns();

  void WriteRow() override;
  void FieldChanged(db::TField& field) override;
  void CheckFieldWritable(db::TField& field) override;
  void UpdateRowState(db::TDataSet& dataSet) override;
  void RowInserted(db::TDataSet& dataSet) override;
  bool HasStoredRow(db::TDataSet& dataSet) override;
  bool Validate(std::string& reason, bool& show) override;
  void CreateUpdateStateField() override;
  void ResetRowState() override;
  void CopyQueryToRow() override;

  // The row's own SQL text: "UPDATE ... SET" pairs, a WHERE of where, link and key columns with parameters.
  std::string WhereOfStoredRow(db::TParams& params);
  void AddSetValue(std::string& sets, db::TParams& params, const db::TField& field, const std::string& column);
  int64_t ExecStatement(const std::string& sql, const std::unique_ptr<db::TParams>& params);  // -1: no statement
  // The where-clause literal of a value for one column: date-time columns keep the time of day.
  std::string WhereLiteral(const std::string& column, const base::Variant& value);

  bool IsKeyColumn(const std::string& name) const { return keyColumns_.IndexOf(name) >= 0; }
  bool IsColumn(const std::string& name) const;
  TSubTableContainers* ContainerOf(int rowId);
  void FreeContainer(int rowId);
  int NewRowId() { return ++NextRowId; }
  bool LocateStored(int rowId);

  int NextRowId = 0;
  TSelectBuilder Builder;

 private:
  TSubTableEditObj& GetSubTableOf(std::type_index type);
  TSubTableEditObj* FindSubTableOf(std::type_index type);
  int SubTableRowCountOf(std::type_index type);
  void PostSubTableOf(std::type_index type);
  const TSubTableClass& SubClassOf(std::type_index type) const;
  void RebuildAllColumns();
  void CheckClosed() const;
  // The columns whose values must be unique, with their labels.
  std::vector<std::pair<std::string, std::string>> UniqueChecks() const;
  std::string LabelOf(const std::string& name) const;
  void CarryLinkChange(db::TField& field);

  base::TStringList keyColumns_, orderBy_, allColumns_, linkFieldNames_;
  std::vector<std::pair<std::string, TMRJoin*>> joinColumns_;
  std::vector<std::unique_ptr<TMRJoin>> joins_;
  std::vector<TSubTableClass> subClasses_;
  std::map<int, std::unique_ptr<TSubTableContainers>> containers_;
  TNamValColDefs calculated_, required_, unique_;
  std::map<std::string, bool> dateOnlyColumns_;  // by upper-case column name, read from the catalogue
  std::unique_ptr<db::TDataSource> dataSource_;
  bool hooked_ = false;
};

// The child rows of one parent row. Never owns a transaction: it writes inside its parent's Save.
class TSubTableEditObj : public TTableEditObj {
 public:
  std::string ClassName() const override { return "TSubTableEditObj"; }
  TTableEditObj* Parent = nullptr;
  TLinkColNamePairs LinkPairs;

  // Sub-table column names with the parent row's values, read once from the parent's current edit row.
  const std::vector<std::pair<std::string, base::Variant>>& GetLinkValues();
  void SetLinkValuesFrom(db::TDataSet& parentRow);
  void DropLinkValues() { linkValuesRead_ = false; }
  bool Save() override;
  // DELETE (or detach) of all rows of this sub-table that belong to the parent row.
  virtual std::string GetCascadeDeleteSQL(db::TDataSet& parentRow, std::unique_ptr<db::TParams>& params);

 protected:
  TSubTableEditObj();
  void AfterConstruction() override;
  void Changed() override;
  void InitNewRow() override;
  void CheckFieldWritable(db::TField& field) override;
  std::vector<std::pair<std::string, base::Variant>> GetWhereColumns() override;
  bool IsLinkColumn(const std::string& name) const { return LinkPairs.Has(name); }

 private:
  std::vector<std::pair<std::string, base::Variant>> linkValues_;
  bool linkValuesRead_ = false;
};

// A sub-table over rows that exist by themselves: rows are attached to the parent (their link columns set)
// or detached (set to NULL), and only the updatable columns of an attached row change.
class TSubTableUpdOnlyObj : public TSubTableEditObj {
 public:
  std::string ClassName() const override { return "TSubTableUpdOnlyObj"; }
  base::TStringList UpdatableColumns;
  std::string GetCascadeDeleteSQL(db::TDataSet& parentRow, std::unique_ptr<db::TParams>& params) override;
  std::string GetUpdateSQL(std::unique_ptr<db::TParams>& params) override;
  std::string GetInsertSQL(std::unique_ptr<db::TParams>& params) override;
  std::string GetDeleteSQL(std::unique_ptr<db::TParams>& params) override;

 protected:
  void CheckFieldWritable(db::TField& field) override;
};

// Remembers the current row by its key values and finds it again after a reload.
class TTblObjReLocator {
 public:
  explicit TTblObjReLocator(TTableEditObj& object);
  // Locates the row and gives true, or goes to the first row and gives false.
  bool Relocate(TTableEditObj& object);

 private:
  std::string keyNames_;
  std::vector<base::Variant> values_;
};

}  // namespace core
