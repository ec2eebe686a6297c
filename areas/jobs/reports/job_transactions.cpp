/*
 * Turns one set of criteria into four select statements, works out the matching date bounds and
 * assigns a line-item cost to its report column. Job numbers, dates, worker and supplier stay
 * named parameters, while type and status lists and item and descriptor codes become part of the
 * text. A parameter appears only when its criterion is set, so whoever runs a statement has to
 * bind from the same criteria. The three statements over job lines share one join and the
 * service-job exclusion; the routing statement reads LABORENTRY and uses neither. Nothing is kept
 * between calls.
 */
#include "areas/jobs/reports/job_transactions.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace jobs {

namespace {

// Service jobs are not made: their lines carry no job transactions of their own. The counter type is matched
// in any letter case.
const char* const kNoServiceJobs =
    "AND A.JOBTYPE NOT IN (SELECT JOBTYPE FROM JOBTYPE WHERE CLASSGROUP =  'Service Jobs' AND (INVOICEF <> "
    "'To-Stock' AND INVOICEF <> 'Percentage') AND UPPER(JOBTYPE) <> UPPER('Counter') AND JOBTYPE <> 'INCOME' AND "
    "(DELETEDTYPE <> 'T' OR  DELETEDTYPE is null)) ";

// Each piece opens with "and", so the statement it joins must already have a where clause. The
// alias names the JOBS table, which is C in the routing statement and A in the others. The two
// lists are pasted in as they stand and must already be quoted SQL.
std::string JobFilters(const TJobTrxnCriteria& c, const std::string& alias) {
  std::string sql;
  if (c.Jobs == trOne) sql += " and " + alias + ".JOBNO =:JOBNO  ";
  if (c.Jobs == trSome) sql += "and " + alias + ".JOBNO >=:JOBNO1 and " + alias + ".JOBNO <= :JOBNO2 ";
  if (c.SomeJobTypes) sql += "and " + alias + ".JOBTYPE in( " + c.JobTypeList + " )";
  if (c.SomeStatuses) sql += "and " + alias + ".JOBSTATS in( " + c.StatusList + " )";
  return sql;
}

// The suffix keeps the parameter names in step with the caller: "1" gives :DateFrom1 and :DateTo1.
// The upper test is "<" because TrxnDateBounds returns the midnight after the last day.
std::string DateFilter(const TJobTrxnCriteria& c, const std::string& column, const std::string& suffix) {
  if (c.Dates == trAll) return {};
  return " and " + column + " >= :DateFrom" + suffix + " and " + column + " < :DateTo" + suffix;
}

const char* const kDetailFrom =
    "from jobs A, JOBDETL B, DETLENTR C where A.Jobno = B.jobno and B.JOBDETNO = C.JOBDETNO ";

// Asking for one code or a range also limits the rows to that line type, since REFID is shared by
// stock items and descriptors. All adds nothing and leaves every line type in.
std::string RefIdRange(TTrxnRange range, const std::string& from, const std::string& thru,
                       const std::string& lineType) {
  if (range == trOne) return " and B.REFID = " + core::SqlStr(from) + " and B.LINETYPE = " + core::SqlStr(lineType);
  if (range == trSome)
    return " and B.REFID >= " + core::SqlStr(from) + " and B.REFID <= " + core::SqlStr(thru) +
           " and B.LINETYPE = " + core::SqlStr(lineType);
  return {};
}

}  // namespace

// From 2 March to 4 March gives 2 March 00:00 and 5 March 00:00, so an entry at 15:00 on the 4th
// still counts. One uses DateFrom for both ends. For All, from and to are left untouched.
bool TrxnDateBounds(const TJobTrxnCriteria& c, base::TDateTime& from, base::TDateTime& to) {
  if (c.Dates == trAll) return false;
  from = base::DateOf(c.DateFrom);
  to = base::DateOf(c.Dates == trOne ? c.DateFrom : c.DateThru) + 1.0;
  return true;
}

std::string RoutingTrxnSql(const TJobTrxnCriteria& c) {
  // Each entry joins one job (JOBS.JOBNO is unique) and is unique by its UNIID: sorting every column for a
  // DISTINCT would remove nothing and costs more than the rest of the statement.
  std::string sql =
      "select B.*, (coalesce(B.FIXOHCOST,0) + coalesce(B.VAROHCOST,0)) TOTOHCOST from   LABORENTRY B, "
      "JOBS C  where  B.JOBNO = C.JOBNO  ";
  if (c.OneWorker) sql += " and B.EMPNO = :EMPNO  ";
  sql += JobFilters(c, "C") + DateFilter(c, "B.WORKDATE", "1");
  return sql + " order by B.WORKDATE, B.JOBNO, B.STAGE";
}

// One row per entry, not summed, with cost as unit cost times quantity. SUBCON and Output lines
// are left out because the two statements below report them.
std::string LineItemTrxnSql(const TJobTrxnCriteria& c) {
  std::string sql =
      std::string(
          "select  C.DATEENTR, A.Jobno, B.TYPES, B.SORTNO, B.REFID, B.DESCRIPT, B.UNIT,  B.LINETYPE, C.QTY, "
          "(C.COST*C.QTY) COST,  (select coalesce(D.TYPES,'') from DESCRIPT D where B.LINETYPE='Descriptor' and "
          "D.ID=B.REFID) DESC_TYPE ") +
      kDetailFrom +
      " and B.TYPES <> 'SUBCON' and B.INOUT <> 'Output' and B.INOUT <> 'Phant' " + kNoServiceJobs;
  sql += RefIdRange(c.Descriptors, c.DescriptorFrom, c.DescriptorThru, "Descriptor");
  sql += RefIdRange(c.Items, c.ItemFrom, c.ItemThru, "Stock");
  sql += DateFilter(c, "C.DATEENTR", "") + JobFilters(c, "A");
  return sql + " order by C.DATEENTR, A.Jobno, B.SORTNO";
}

// Entries that agree in every grouped column fold into one row: 2 at 5.00 and 3 at 4.00 give QTY 5
// and COST 22. A plain column added to the select must be added to the group by too.
std::string SubcontractTrxnSql(const TJobTrxnCriteria& c) {
  std::string sql =
      std::string(
          "select  C.DATEENTR, A.Jobno, B.SORTNO, B.STAGEID, B.REFID, B.DESCRIPT, B.SUPPNAME, B.ORDERNO, B.UNIT, "
          "SUM(C.QTY) QTY, SUM(C.COST*C.QTY) COST ") +
      kDetailFrom + " and B.TYPES = 'SUBCON' " + kNoServiceJobs + JobFilters(c, "A") + DateFilter(c, "C.DATEENTR", "");
  if (c.OneSupplier) sql += " and B.SUPPNAME =:SUPPNAME  ";
  return sql +
         " group by C.DATEENTR, A.Jobno, B.SORTNO, B.STAGEID, B.REFID, B.DESCRIPT, B.SUPPNAME, B.ORDERNO, B.UNIT "
         " order by C.DATEENTR, A.JOBNO, B.SORTNO ";
}

// SORTNO is not grouped here, so two output lines of a job with the same date, item, description
// and unit become one row.
std::string OutputTrxnSql(const TJobTrxnCriteria& c) {
  return std::string("select  C.DATEENTR, A.Jobno, B.REFID, B.DESCRIPT, B.UNIT, SUM(C.QTY) QTY, SUM(C.COST*C.QTY) COST ") +
         kDetailFrom + " and B.INOUT = 'Output' " + kNoServiceJobs + JobFilters(c, "A") +
         DateFilter(c, "C.DATEENTR", "") + " group by C.DATEENTR, A.Jobno,  B.REFID, B.DESCRIPT, B.UNIT " +
         " order by C.DATEENTR, A.Jobno ";
}

// The line type is tested first, so a Stock line is material whatever its TYPES says. Trimming
// lets a padded "SHIP " still match.
TLineItemCosts SplitLineItemCost(const std::string& lineType, const std::string& types, double cost) {
  TLineItemCosts costs;
  const std::string type = base::Trim(types);
  if (base::Trim(lineType) == "Stock")
    costs.Material = cost;
  else if (type == "VAROH" || type == "FIXOH")
    costs.Overhead = cost;
  else if (type == "SHIP")
    costs.ShipCost = cost;
  else if (type == "NStock")
    costs.NStockCost = cost;
  else
    costs.Other = cost;  // LABOR lines too: the report has no class that fills its labour column
  return costs;
}

}  // namespace jobs
