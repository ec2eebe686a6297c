#pragma once
// The base data module: a pool of queries on JOBDATA2, one statement query for parameterised execution,
// the unique numbers of ZNUM2, and the copies of datasets into memory datasets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

// Called for each copied row after its values are copied and before it is posted, to fill computed columns.
// The hook's owner is whatever the closure captures.
using TCopyRowHook = std::function<void(db::TDataSet& target, db::TDataSet& source)>;

class TDMVyx {
 public:
  TDMVyx();
  virtual ~TDMVyx();
  TDMVyx(const TDMVyx&) = delete;
  TDMVyx& operator=(const TDMVyx&) = delete;

  db::TStoredProc spZNum2;  // ZNUM2, output NEXTUNUMBER

  std::unique_ptr<db::TQuery> NewQuery();  // a query on JOBDATA2
  db::TQuery& GetIdleQuery();  // the first closed pool query; a new pool query when all are open
  db::TQuery& OpenSql(const std::string& sql, db::TQuery* query = nullptr);
  std::string GetQueryFieldText(const std::string& sql, const std::string& fieldName);
  double SelectFloatField(const std::string& sql, const std::string& fieldName);
  double SelectFloatFieldValue(const std::string& sql, const std::string& fieldName) {
    return SelectFloatField(sql, fieldName);
  }
  double GetNextUNumber();
  static db::TDatabase* GetJobDatabase();
  // Parameter checking is on only when a list is given, so text with a literal colon runs as it stands.
  // The rows the statement changed.
  int64_t ExecSQLWithParams(const std::string& sql, const db::TParams* params = nullptr);
  int PoolSize() const { return static_cast<int>(pool_.size()); }

  // ---- Copies into memory datasets.
  static void CopyToMemData(db::TDataSet& source, db::TMemData& memData, const TCopyRowHook& hook = {},
                            db::TDataSource* dataSource = nullptr);
  static void CopyToMemDataSource(db::TDataSet& source, db::TMemData& memData, db::TDataSource* dataSource) {
    CopyToMemData(source, memData, {}, dataSource);
  }
  static void CopyToMemDataWithHook(db::TDataSet& source, db::TMemData& memData, const TCopyRowHook& hook) {
    CopyToMemData(source, memData, hook, nullptr);
  }
  static void CopyToMemDataOnly(db::TDataSet& source, db::TMemData& memData) {
    CopyToMemDataSource(source, memData, nullptr);
  }
  // Appends every source row; values go only between same-named fields of the same data type.
  static void AppendDataSetRows(db::TDataSet& target, db::TDataSet& source, const TCopyRowHook& hook = {});
  // Appends every row of a cursor (of the second connection), by same-named columns.
  static void CopyCursorToMemData(db::TMemData& memData, db::TDataSet& cursor);
  // Into the target's current row: every source field with a target field of the same name and type.
  static void CopyMatchingFields(db::TDataSet& target, const db::TDataSet& source);

 private:
  std::vector<std::unique_ptr<db::TQuery>> pool_;
  db::TQuery statementQuery_;
};

// The program-wide module, made on first use.
TDMVyx& GetDMVyx();

}  // namespace core
