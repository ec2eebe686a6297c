#pragma once
// The invoiced sales lines of printed invoices, valued by the job's invoicing method: a UNION ALL of four
// SELECT DISTINCT branches (actual quantity, percentage, fixed price with and without discount) that share the
// report's select list and criteria. The branches take disjoint jobs, so none repeats another's rows.
#include <functional>
#include <string>

#include "areas/analysis/sales/report_sql.h"

namespace analysis {

enum class TPercentScale {
  Percent,           // quantity and price times the invoice's PERCENT / 100
  NettOverLineTotal  // times the invoice's NETT over its lines' EXTPRICE total
};
enum class TInvoiceLineJoin { Serno, Subno };

enum TSalesBranch { sbActualQty = 0, sbPercentage = 1, sbFixedDiscount = 2, sbFixed = 3 };

struct TSalesLinesUnion {
  // The columns of every branch; "$QTY", "$EXTPRICE", "$TAX", "$EXTCOST" and "$PROFITMARGIN" stand for the
  // values the branch gives.
  std::string SelectList;
  // Joins after INVOICE A, INVDETL B and JOBS D (and JOBTYPE E in the first two branches), with their conditions.
  std::string Joins;
  TPercentScale Percentage = TPercentScale::Percent;
  TInvoiceLineJoin LineJoin = TInvoiceLineJoin::Serno;
  // TAX valued like EXTPRICE; otherwise the line's TAX as stored.
  bool ValueTax = false;
  // The report's criteria, added to every branch; its parameters take BranchParam names.
  std::function<void(TReportSql& sql, int branch)> Conditions;
  std::string OrderBy;
};

// The value expressions of a branch.
std::string BranchQty(const TSalesLinesUnion& u, int branch);
std::string BranchExtPrice(const TSalesLinesUnion& u, int branch);
std::string BranchTax(const TSalesLinesUnion& u, int branch);
// The line's cost shared out like its quantity (an empty cost is none), and the price less that cost.
std::string BranchExtCost(const TSalesLinesUnion& u, int branch);
std::string BranchProfitMargin(const TSalesLinesUnion& u, int branch);
// The sum of EXTPRICE over the invoice's lines.
std::string InvoiceLineTotal(TInvoiceLineJoin join);

TReportSql BuildSalesLinesUnion(const TSalesLinesUnion& u);
// One branch alone (TSalesBranch), with its criteria and without the order.
TReportSql BuildSalesLinesBranch(const TSalesLinesUnion& u, int branch);

// Invoice dates of a branch: One up to and including the date (or that day only), Some the closed range.
void AddInvoiceDateCondition(TReportSql& sql, const TDateGroup& dates, const std::string& column, int branch,
                             bool oneIsDayOnly);

// The invoice number shown on a line, by the program's copy of DEFAULTINV.
std::string InvoiceNumberColumn(const std::string& invoiceAlias);
// The same chosen by the database's SETUP.DEFAULTINV.
std::string InvoiceNumberCase(const std::string& invoiceAlias, const std::string& lineAlias);

}  // namespace analysis
