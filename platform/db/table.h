#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/db/query.h"

namespace db {

// All rows of one table in the order of IndexFieldNames, editable through the primary key.
// With MasterSource and MasterFields it holds the rows whose IndexFieldNames match the master's fields.
class TTable : public TCustomQuery {
 public:
  explicit TTable(std::string name = {}) : TCustomQuery(std::move(name)) {}
  std::string TableName;
  std::string IndexFieldNames;  // "A;B"
  std::string MasterFields;     // master fields matched in order to the first IndexFieldNames
  void SetMasterSource(TDataSource* master) { SetDataSource(master); }

  // An index of the table by its catalogue name (without regard to case); while set, the rows come in its
  // order instead of IndexFieldNames'. Changing it on an open table reads the rows again in the new order
  // and stays on the same row (found by the primary key); its fields are made again, so a TField taken
  // before is not valid after.
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& name);
  // The fields the rows are ordered by: the index's, else IndexFieldNames'.
  std::vector<std::string> IndexFields();

  // Searching by key: SetKey starts an empty key, EditKey keeps the one given before; SetKeyValue gives a
  // field's value. GotoKey moves to the first row whose fields equal every value given (false, and the row
  // kept, when none does); GotoNearest to the first row whose index fields, compared in the index's order,
  // are not below the key (the last row when every row is). Both end the key state.
  void SetKey();
  void EditKey();
  bool InKeyState() const { return keyState_; }
  void SetKeyValue(const std::string& fieldName, const base::Variant& value);
  bool GotoKey();
  void GotoNearest();

  // Rows are written as they are posted, so what is pending is the row in edit or insert: it is dropped.
  void CancelUpdates() { if (IsEditing()) Cancel(); }

 protected:
  std::string StatementText() override;
  std::string UpdateTableName() const override { return TableName; }
  bool MasterValue(const std::string& param, base::Variant& out) override;

 private:
  struct IndexSegments {
    std::vector<std::string> fields;
    bool descending = false;
  };
  const IndexSegments& ResolvedIndex();
  void CheckKeyState(const char* operation) const;
  std::string indexName_;
  std::string resolvedFor_;
  IndexSegments resolved_;
  bool keyState_ = false;
  std::vector<std::pair<std::string, base::Variant>> key_;
};

// A stored procedure: ExecProc runs it and fills the output parameters; Open reads a selectable one.
class TStoredProc : public TCustomQuery {
 public:
  explicit TStoredProc(std::string name = {}) : TCustomQuery(std::move(name)) {}
  std::string StoredProcName;
  void ExecProc();
  // The procedure's parameters come from the catalogue: inputs first, then outputs.
  TParam& ParamByName(const std::string& name);
  void Prepare();

 protected:
  std::string StatementText() override;
  bool CanModifyImpl() const override { return false; }

 private:
  void ReadParams();
  std::string readFor_;
  std::vector<std::string> inputs_, outputs_;
  bool selectMode_ = true;
  bool selectable_ = true;
  TParams outParams_;
};

}  // namespace db
