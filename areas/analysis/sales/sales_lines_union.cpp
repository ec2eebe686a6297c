/*
 * Builds the SQL text for printed invoice lines, giving each line its value by how its job is
 * invoiced. BuildSalesLinesUnion calls AddBranch once for each TSalesBranch value; AddBranch puts
 * the branch's value expressions into the caller's select list, adds the joins and the branch's
 * own invoice test, then lets the caller's Conditions callback extend the where clause. The
 * expressions name the tables by the aliases A, B and D that AddBranch sets up, so they hold only
 * inside such a select. The date and invoice number helpers give callers matching pieces of SQL.
 */
#include "areas/analysis/sales/sales_lines_union.h"

#include "areas/analysis/sales/report_criteria_groups.h"
#include "core/data/settings/setup_options.h"
#include "platform/base/strings.h"

namespace analysis {

namespace {

// The search resumes after the inserted text, so a replacement that held the token would not be
// expanded again. The token must not be empty.
std::string Replace(std::string text, const std::string& token, const std::string& by) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
  return text;
}

// Both the line join and InvoiceLineTotal take their key from here, so the total is summed over
// the same lines that the branch joins.
const char* LineKey(TInvoiceLineJoin join) { return join == TInvoiceLineJoin::Subno ? "SUBNO" : "SERNO"; }

// The value of a line column in a branch: a fixed-price branch shares the fixed price out by the line's part
// of the invoice's line total.
std::string BranchValue(const TSalesLinesUnion& u, int branch, const std::string& column) {
  // With PERCENT 25 an EXTPRICE of 200 becomes 50.
  const std::string percent = "(" + column + " * A.PERCENT / 100)";
  switch (branch) {
    case sbActualQty:
      return column;
    case sbPercentage:
      // The other scale spreads NETT over the lines: an EXTPRICE of 200 in a line total of 400
      // with NETT 300 gives 150.
      return u.Percentage == TPercentScale::Percent
                 ? percent
                 : "(" + column + " * A.NETT / " + InvoiceLineTotal(u.LineJoin) + ")";
    case sbFixedDiscount:
      // Example: FIXEDPRICE 1000, FIXEDDISC 10, PERCENT 50 and a line of 200 in a total of 400
      // give 900 * 100 / 400 = 225.
      return "(D.FIXEDPRICE * (1 - D.FIXEDDISC / 100) * " + percent + " / " + InvoiceLineTotal(u.LineJoin) + ")";
    default:
      return "(D.FIXEDPRICE * " + percent + " / " + InvoiceLineTotal(u.LineJoin) + ")";
  }
}

// FIXED = 'T' parts the last two branches from the first two, INVOICEF or FIXEDDISC parts each
// pair. The null test is needed because FIXED <> 'T' is not true for a null. Branches that divide
// by the line total leave out invoices where it is zero, which would otherwise fail the query.
std::string BranchInvoices(const TSalesLinesUnion& u, int branch) {
  const std::string notFixed = "(D.FIXED <> 'T' or D.FIXED is null)";
  const std::string total = InvoiceLineTotal(u.LineJoin) + " <> 0";
  switch (branch) {
    case sbActualQty:
      return "E.INVOICEF = 'Actual Qty' and " + notFixed;
    case sbPercentage:
      return "E.INVOICEF = 'Percentage' and " + notFixed +
             (u.Percentage == TPercentScale::NettOverLineTotal ? " and " + total : std::string());
    case sbFixedDiscount:
      return "D.FIXED = 'T' and D.FIXEDDISC is not null and " + total;
    default:
      return "D.FIXED = 'T' and D.FIXEDDISC is null and " + total;
  }
}

}  // namespace

// The sum takes in all lines of the invoice whatever the report's criteria, so filtering out some
// lines does not raise the share of the others.
std::string InvoiceLineTotal(TInvoiceLineJoin join) {
  const std::string key = LineKey(join);
  return "(select sum(I.EXTPRICE) from INVDETL I where I.JOBNO = A.JOBNO and I." + key + " = A." + key + ")";
}

std::string BranchQty(const TSalesLinesUnion& u, int branch) {
  // The fixed-price branches share out the price, not the quantity: that is the invoice's part of it.
  if (branch == sbFixedDiscount || branch == sbFixed) return "(B.QTY * A.PERCENT / 100)";
  return BranchValue(u, branch, "B.QTY");
}

std::string BranchExtPrice(const TSalesLinesUnion& u, int branch) { return BranchValue(u, branch, "B.EXTPRICE"); }

std::string BranchTax(const TSalesLinesUnion& u, int branch) {
  return u.ValueTax ? BranchValue(u, branch, "B.TAX") : "B.TAX";
}

std::string BranchExtCost(const TSalesLinesUnion& u, int branch) {
  const std::string cost = "coalesce(B.EXTCOST, 0)";
  // A fixed price changes what is charged, not what the goods cost, so only PERCENT scales the
  // cost. A cost of 120 at 50 percent is 60; against a price share of 225 the margin is 165.
  if (branch == sbFixedDiscount || branch == sbFixed) return "(" + cost + " * A.PERCENT / 100)";
  return BranchValue(u, branch, cost);
}

std::string BranchProfitMargin(const TSalesLinesUnion& u, int branch) {
  return "(" + BranchExtPrice(u, branch) + " - " + BranchExtCost(u, branch) + ")";
}

namespace {

void AddBranch(TReportSql& sql, const TSalesLinesUnion& u, int branch) {
  const std::string key = LineKey(u.LineJoin);
  std::string columns = Replace(u.SelectList, "$QTY", BranchQty(u, branch));
  columns = Replace(columns, "$EXTPRICE", BranchExtPrice(u, branch));
  columns = Replace(columns, "$TAX", BranchTax(u, branch));
  columns = Replace(columns, "$EXTCOST", BranchExtCost(u, branch));
  columns = Replace(columns, "$PROFITMARGIN", BranchProfitMargin(u, branch));
  // Distinct merges lines that agree in every selected column, so the select list needs a column
  // that tells equal lines apart if both are to count.
  sql.Add("select distinct " + columns + "\n");
  sql.Add("from INVOICE A join INVDETL B on B.JOBNO = A.JOBNO and B." + key + " = A." + key +
          " join JOBS D on D.JOBNO = A.JOBNO");
  // Only the first two branches test INVOICEF, so alias E does not exist in the fixed-price ones.
  // Select lists and joins shared by the branches must not use it.
  if (branch == sbActualQty || branch == sbPercentage) sql.Add("join JOBTYPE E on E.JOBTYPE = D.JOBTYPE");
  if (!u.Joins.empty()) sql.Add(u.Joins);
  sql.Add("\nwhere A.STATUS = 'Printed' and A.STATUS is not null and " + BranchInvoices(u, branch));
  if (u.Conditions) u.Conditions(sql, branch);
}

}  // namespace

TReportSql BuildSalesLinesUnion(const TSalesLinesUnion& u) {
  TReportSql sql;
  for (int branch = sbActualQty; branch <= sbFixed; ++branch) {
    // The branches take disjoint jobs (by invoicing method and fixed price), so no row of one repeats in
    // another: a plain UNION would only sort all the rows once more to find none.
    if (branch > 0) sql.Add("\nunion all\n");
    AddBranch(sql, u, branch);
  }
  // This sorts the whole union, so it must refer to result columns and not to the aliases inside a
  // branch.
  if (!u.OrderBy.empty()) sql.Add("\norder by " + u.OrderBy);
  return sql;
}

TReportSql BuildSalesLinesBranch(const TSalesLinesUnion& u, int branch) {
  TReportSql sql;
  AddBranch(sql, u, branch);
  return sql;
}

void AddInvoiceDateCondition(TReportSql& sql, const TDateGroup& dates, const std::string& column, int branch,
                             bool oneIsDayOnly) {
  // An empty picker binds null, and a comparison with null holds for no row. Otherwise the time of
  // day is dropped.
  auto day = [](const ui::TDateTimePicker* d) {
    return d->IsNull() ? base::Variant::Null() : base::Variant(base::DateOf(d->Date()));
  };
  const std::string from = BranchParam("DateFrom", branch), to = BranchParam("DateTo", branch);
  // When the group is neither One nor Some, nothing is added and the dates are not restricted.
  if (dates.IsOne()) {
    sql.Add("and " + column + (oneIsDayOnly ? " = :" : " <= :") + from).BindDate(from, day(dates.Start));
  } else if (dates.IsSome()) {
    sql.Add("and " + column + " >= :" + from + " and " + column + " <= :" + to)
        .BindDate(from, day(dates.Start))
        .BindDate(to, day(dates.End));
  }
}

// A null INVUNINO falls back to job and sub number, such as '1001-2'.
std::string InvoiceNumberColumn(const std::string& a) {
  if (core::SequentialInvoiceNumbers)
    return "coalesce(" + a + ".INVUNINO, " + a + ".JOBNO||'-'||" + a + ".SUBNO) INV_NO";
  return a + ".JOBNO||'-'||" + a + ".SUBNO INV_NO";
}

// INVUNINO is read from the first alias, the job and sub number from the second. A DEFAULTINV
// other than 'F', null included, takes the COALESCE.
std::string InvoiceNumberCase(const std::string& a, const std::string& b) {
  const std::string jobSub = b + ".JOBNO||'-'||" + b + ".SUBNO";
  return "CASE (SELECT DEFAULTINV FROM SETUP) WHEN 'F' THEN " + jobSub + " ELSE COALESCE(" + a + ".INVUNINO, " +
         jobSub + ") END INV_NO";
}

}  // namespace analysis
