#include "core/data/purchasing/po_util.h"

#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"

namespace core {

TDMPoUtil::TDMPoUtil() : qryNextPOReceiptNo("qryNextPOReceiptNo") {
  qryNextPOReceiptNo.DatabaseName = GetDatabaseName();
  qryNextPOReceiptNo.SQL = "SELECT GEN_ID(PORECEIPT_GEN, 1) FROM RDB$DATABASE";
}

void TDMPoUtil::Prepare() {
  if (!qryNextPOReceiptNo.Prepared()) qryNextPOReceiptNo.Prepare();
}

void TDMPoUtil::Unprepare() {
  qryNextPOReceiptNo.Close();
  if (qryNextPOReceiptNo.Prepared()) qryNextPOReceiptNo.Unprepare();
}

double TDMPoUtil::GetNextPOReceiptNo() {
  const base::Variant value = QueryFirstValue(qryNextPOReceiptNo);
  return value.IsNullOrEmpty() ? 0 : value.AsFloat();
}

}  // namespace core
