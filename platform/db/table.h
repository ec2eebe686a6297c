#pragma once
#include <string>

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

 protected:
  std::string StatementText() override;
  std::string UpdateTableName() const override { return TableName; }
  bool MasterValue(const std::string& param, base::Variant& out) override;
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
