#pragma once
// Unique numbers from generators, the next free job and purchase-order numbers, duplicate checks and small
// dataset helpers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/mem_data.h"

namespace core {

class TDBUtils : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TDBUtils"; }
  static TDBUtils& Instance();

  static double GetNextRefNo();      // NEXTUNIID
  static double NextStockCountNo();  // STOCKCOUNT_GEN
  // The job type's TYPEPREFIX (empty for a type without a JOBTYPE row) before the next job number.
  static std::string NextJobNo(const std::string& jobType);
  static std::string JobNoPrefix(const std::string& jobType);  // the type's TYPEPREFIX, empty for none
  // The prefix and the next JOBNO_GEN (PONO_GEN) value not yet used in JOBS (PORDER). Raises EVyxError when
  // the number would pass 10 characters; every draw advances the generator, refused ones too.
  static std::string NextJobNoWithPrefix(const std::string& prefix);
  static std::string NextPONoWithPrefix(const std::string& prefix);
  // The same, with the two statements (by name and text) prepared by the caller: a job built in a transaction
  // of the second connection draws its number there, not on the pages that connection is writing.
  using TStatementMaker = std::function<db::TQuery&(const std::string& name, const std::string& sql)>;
  static std::string NextJobNoWithPrefixBy(const std::string& prefix, const TStatementMaker& statement);

  static bool IsBlankField(const db::TField* field);  // none, null or blank text
  static bool IsNotBlankField(const db::TField* field) { return !IsBlankField(field); }
  static bool IsValidDate(const std::string& text);
  // Runs the lines as one statement on JOBDATA2; a failure is shown with the statement and gives false.
  static bool ExecuteSqlLines(const std::vector<std::string>& lines);
  // Whether another row (its id column other than id) holds the value in the column, ignoring case.
  static bool ValueExistsElsewhere(const std::string& table, const std::string& column, const std::string& idColumn,
                                   const std::string& value, double id);

  // The server part of the company database's connection, set by the company-database module once it opens.
  static std::string GetServerName();
  static void SetServerName(const std::string& serverName);

  // Every row of the query (from its first) into the memory dataset, by same-named fields; the memory dataset
  // keeps its own structure. The second form makes one with the query's structure.
  static void CopyQueryToMemData(db::TDataSet& query, db::TMemData& memData);
  static std::unique_ptr<db::TMemData> CopyQueryToMemData(db::TDataSet& query);

  // The parameter sends a NULL of the type.
  static void ClearParamAsType(db::TParam& param, db::TFieldType dataType);

 private:
  struct TDocumentNumbering;
  static const TDocumentNumbering& JobNumbering();
  static std::string NextDocumentNo(const TDocumentNumbering& numbering, const std::string& prefix,
                                    const TStatementMaker& statement);
};

}  // namespace core
