/*
 * Turns a quote into a sales order and back by updating its JOBS row and its JOBDETL lines in
 * place. Both functions first update the header, then add a status transaction, then deal with the
 * lines, all inside InConversionTransaction, so an exception from a later step undoes the earlier
 * ones. Only the way to an order writes line dates; the way back leaves them as they are.
 */
#include "areas/sales/orderform/quote_conversion.h"

#include <cmath>
#include <utility>

#include "areas/jobs/job/job_audit.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/run_in_transaction.h"
#include "core/data/sql/sql_utils.h"

namespace sales {

namespace {

// Runs the work in a transaction of its own, or in the caller's when one is open.
template <class F>
void InConversionTransaction(F&& work) {
  core::RunInTransaction(core::getDatabase(nullptr), std::forward<F>(work));
}

}  // namespace

void ConvertQuoteToOrder(const std::string& jobNo) {
  InConversionTransaction([&] {
    // Read once, so the header's three dates and every line's creation date carry the same moment.
    const base::TDateTime converted = core::GetServerDate();
    core::ExecRoutineSql(
        "update JOBS set JOBSTATS = " + core::SqlStr("ORDERED") + ", ISQUOTE = " + core::SqlStr("F") +
            ", QUOTEOUT = " + core::SqlInt(0) + ", JOBS_SOURCE = " + core::SqlInt(2) +
            ", JOBS_QUOTE_CONVERT_DATE = :CONVERTDATE, JOBS_SALES_ORDER_DATE = :SO_DATE, CRETDATE = :SO_CREATE_DATE "
            "where JOBNO = " + core::SqlStr(jobNo),
        {{"CONVERTDATE", converted}, {"SO_DATE", converted}, {"SO_CREATE_DATE", converted}});
    core::TJobUtils::CreateStatusTrxn(jobNo, "ORDERED");
    jobs::TJobDetlAuditBDE audit;
    auto lines = core::OpenRoutineQuery(
        "select JOBDETNO, REFID, REQDATE, JOBDETL_EXPECTED_SHIP_DATE from JOBDETL where JOBNO = " + core::SqlStr(jobNo));
    for (; !lines->Eof(); lines->Next()) {
      const db::TField& reqDate = lines->FieldByName("REQDATE");
      const db::TField& shipDate = lines->FieldByName("JOBDETL_EXPECTED_SHIP_DATE");
      const double lineNo = lines->FieldByName("JOBDETNO").AsFloat();
      // The start date is the later of the conversion moment and the line's own date, cut to a
      // whole day: converted at 100.6, a line due on 90 or without a date starts from 100, one due
      // on 120 from 120.
      double requested = converted.value;
      if (!reqDate.IsNull() && reqDate.AsDateTime().value > requested) requested = reqDate.AsDateTime().value;
      core::TReqDateResult result;
      core::TJobUtils::GetSODetlReqDate(lines->FieldByName("REFID").AsString(), 1,
                                        base::TDateTime(std::floor(requested)), result);
      const base::TDateTime promised = result.reqDate;
      // An expected ship date already later than the new required date is the user's and stays.
      const base::TDateTime shipped =
          !shipDate.IsNull() && promised.value <= shipDate.AsDateTime().value ? shipDate.AsDateTime() : promised;
      core::ExecRoutineSql(
          "update JOBDETL set REQDATE = :REQDATE, JOBDETL_CREATEDATE = :CONVERTDATE, JOBDETL_EXPECTED_SHIP_DATE = "
          ":JOBDETL_EXPECTED_SHIP_DATE, JOBDETL_SOURCE = 2 where JOBDETNO = :JOBDETNO",
          {{"REQDATE", promised},
           {"CONVERTDATE", converted},
           {"JOBDETL_EXPECTED_SHIP_DATE", shipped},
           {"JOBDETNO", lineNo}});
      // A line that had no required date is always logged, with -1 as its old date; otherwise the
      // comparison is exact, so a change in the time part alone counts too.
      if (reqDate.IsNull() || reqDate.AsDateTime().value != promised.value)
        audit.LogQuoteToOrderDates(jobNo, lineNo, reqDate.IsNull() ? base::TDateTime(-1) : reqDate.AsDateTime(),
                                   promised);
    }
  });
}

void ConvertOrderToQuote(const std::string& jobNo) {
  InConversionTransaction([&] {
    // CRETDATE isn't reset here, so it keeps the date the conversion to an order gave it.
    core::ExecRoutineSql(
        "update JOBS set JOBSTATS = 'QUOTED', ISQUOTE = 'T', QUOTEOUT = :QUOTEOUT, JOBS_SOURCE = 0, "
        "JOBS_QUOTE_CONVERT_DATE = null, JOBS_SALES_ORDER_DATE = null where JOBNO = :JOBNO",
        {{"QUOTEOUT", core::TSetupUtils::GetDefaultQuoteStyle()}, {"JOBNO", jobNo}});
    core::TJobUtils::CreateStatusTrxn(jobNo, "QUOTED");
    core::ExecRoutineSql("update JOBDETL set JOBDETL_SOURCE = 0 where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  });
}

}  // namespace sales
