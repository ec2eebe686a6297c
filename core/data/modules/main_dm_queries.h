#pragma once
// The SQL part of the main data module: its temporary query and the small routines screens and the routine
// unit run on it. The module of the screens layer derives from this; the routines below reach whichever
// instance is alive.
#include <cstdint>
#include <string>

#include "platform/base/variant.h"
#include "platform/db/query.h"

namespace core {

class TdmModuleQueries {
 public:
  TdmModuleQueries();  // becomes the instance MainDMQueries gives while it lives
  virtual ~TdmModuleQueries();
  TdmModuleQueries(const TdmModuleQueries&) = delete;
  TdmModuleQueries& operator=(const TdmModuleQueries&) = delete;

  db::TQuery qryTemp;  // on JOBDATA2

  // The first column of the first row, an empty text when there is none; server errors pass. The query is
  // closed and its text cleared afterwards, also on error.
  void QueryFirstVariant(const std::string& sql, base::Variant& value);
  void QueryFirstValue(const std::string& sql, std::string& value);
  // The rows affected; -1 on any error, which is not raised.
  int64_t ExecSqlText(const std::string& sql);
  // "select count(" + expression + ") as iCount from " + table + " " + whereText.
  int64_t CountRecords(const std::string& expression, const std::string& table, const std::string& whereText);

 private:
  TdmModuleQueries* previous_;
};

// The live main data module, else one made on first use for the process.
TdmModuleQueries& MainDMQueries();

}  // namespace core
