/*
 * Prints one row per open sales order with its total, the amount invoiced so far and the
 * difference. Print calls BuildReportData, which runs two queries under the same criteria, one
 * summing order lines and one summing invoices, and matches them by JOBNO in memory. The merged
 * rows go into memList, which feeds the report. The constructor defines the fields of memList
 * before anything fills it, and BuildReportData must finish before the report is printed.
 */
#include "areas/analysis/sales/sales_order_summary.h"

#include <unordered_map>

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/sql/session_lists.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"

namespace analysis {

TfrmSalesOrderSummary::TfrmSalesOrderSummary(ui::TComponent* owner)
    : TOpenOrderForm(owner, "frmSalesOrderSummary", "Open Sales Order Summary") {
  AddQuery(qryReport);
  AddQuery(qryInvoiceTD);
  DateGroup =
      std::make_unique<TDateGroup>(this, pnlLeft, TGroupNames{"gbCreationDate", "AsofaDate", "TwoDates", "AllDates"},
                                   "Creation Date", "dtpStartDte", "dtpEndDte");
  LocationGroup =
      std::make_unique<TCheckListGroup>(this, pnlRight, TGroupNames{"gbLocation", "", "SomeCategory", "AllCategory"},
                                        "Location", "CatCheckList", "rbCatIncl", "rbCatExcl");
  TypeGroup =
      std::make_unique<TCheckListGroup>(this, pnlRight, TGroupNames{"gbSOType", "", "SomeDescType", "AllDescType"},
                                        "SO Type", "DescTypeCheckList", "rbDescTypeInc", "rbDescTypeExcl");
  core::FillCheckListFromTable("LOCATIONS", "LOCID", *LocationGroup->List);
  TypeGroup->Fill(SalesOrderTypeList());
  for (TCriteriaGroup* g :
       std::initializer_list<TCriteriaGroup*>{DateGroup.get(), LocationGroup.get(), TypeGroup.get()})
    g->SetMode(kModeAll);
  // BuildReportData and the layout look these fields up by name, so a renamed field has to change
  // in all three places. The definitions must be complete before CreateDataSet.
  memList.FieldDefs.Add("JOBNO", db::TFieldType::ftString, 10);
  memList.FieldDefs.Add("CUSTNAME", db::TFieldType::ftString, 50);
  memList.FieldDefs.Add("CRETDATE", db::TFieldType::ftDateTime);
  memList.FieldDefs.Add("LOCATION", db::TFieldType::ftString, 10);
  memList.FieldDefs.Add("INVOICETD", db::TFieldType::ftFloat);
  memList.FieldDefs.Add("TOTAL", db::TFieldType::ftFloat);
  memList.FieldDefs.Add("NonInvoiced", db::TFieldType::ftFloat);
  memList.CreateDataSet();
  BuildLayout();
}

TfrmSalesOrderSummary::~TfrmSalesOrderSummary() { memList.Close(); }

// Both queries call this, so they select the same orders and their rows can be matched. The caller
// must use the alias D for JOBS and must already have opened a where clause, since the first
// condition starts with "and".
void TfrmSalesOrderSummary::AddConditions(TReportSql& sql) const {
  sql.Add("and D.JOBSTATS in (" + OpenStatusList + ")");
  AddCheckListCondition(sql, *TypeGroup, "D.JOBTYPE");
  AddCheckListCondition(sql, *LocationGroup, "D.LOCATION");
  AddCreationDateCondition(sql, *DateGroup, "D.CRETDATE");
  AddOrderAndCustomerConditions(sql, "D", "CUSTF", "CUSTT");
}

// Lines and invoices are summed in separate queries because joining both to the order would
// multiply them: with 3 lines and 2 invoices, each line would count twice and each invoice three
// times. The inner join drops an order without lines, so it does not print even if it has
// invoices.
TReportSql TfrmSalesOrderSummary::OrderSql() const {
  TReportSql sql;
  sql.Add("select  D.JOBNO, D.SCUSTNAME, D.CRETDATE, D.LOCATION, SUM(B.EXTPRICE) Total\n");
  // The condition that is always true gives AddConditions a where clause to extend.
  sql.Add("from JOBDETL B join JOBS D on D.JOBNO = B.JOBNO\nwhere 1 = 1");
  AddConditions(sql);
  sql.Add(
      "\ngroup by D.JOBNO, D.SCUSTNAME, D.CRETDATE, D.LOCATION \norder by D.JOBNO, D.SCUSTNAME, D.CRETDATE, "
      "D.LOCATION");
  return sql;
}

TReportSql TfrmSalesOrderSummary::InvoiceSql(base::TDateTime today) const {
  TReportSql sql;
  sql.Add("select  D.JOBNO, D.SCUSTNAME, D.CRETDATE, D.LOCATION, SUM(A.NETT) InvoiceTD\n");
  sql.Add("from INVOICE A join JOBS D on D.JOBNO = A.JOBNO\nwhere 1 = 1");
  AddConditions(sql);
  // Invoices dated after the given day are left out. The cut-off does not depend on the Creation
  // Date criterion, which picks orders and not invoices.
  sql.Add("and A.INVDATE <= :ToDate").BindDate("ToDate", base::Variant(base::DateOf(today)));
  sql.Add(
      "\ngroup by D.JOBNO, D.SCUSTNAME, D.CRETDATE, D.LOCATION \norder by D.JOBNO, D.SCUSTNAME, D.CRETDATE, "
      "D.LOCATION");
  return sql;
}

// The invoice sums are read completely before the orders, so each order can find its amount with
// one lookup and neither query needs to be rewound.
void TfrmSalesOrderSummary::BuildReportData(base::TDateTime today) {
  OrderSql().ApplyTo(qryReport);
  InvoiceSql(today).ApplyTo(qryInvoiceTD);
  qryReport.Open();
  qryInvoiceTD.Open();
  // Both queries take the key from JOBS.JOBNO, so the texts match. A second row for the same JOBNO
  // would replace the amount, not add to it.
  std::unordered_map<std::string, double> invoiced;
  for (; !qryInvoiceTD.Eof(); qryInvoiceTD.Next())
    invoiced[qryInvoiceTD.FieldByName("JOBNO").AsString()] = qryInvoiceTD.FieldByName("INVOICETD").AsFloat();
  // Clears the rows of an earlier run; without this, printing twice from the same form would list
  // the orders twice.
  memList.EmptyTable();
  db::TField &jobNo = memList.FieldByName("JOBNO"), &custName = memList.FieldByName("CUSTNAME"),
             &cretDate = memList.FieldByName("CRETDATE"), &location = memList.FieldByName("LOCATION"),
             &invoiceTD = memList.FieldByName("INVOICETD"), &total = memList.FieldByName("TOTAL"),
             &nonInvoiced = memList.FieldByName("NonInvoiced");
  db::TField &qJob = qryReport.FieldByName("JOBNO"), &qCust = qryReport.FieldByName("SCUSTNAME"),
             &qDate = qryReport.FieldByName("CRETDATE"), &qLoc = qryReport.FieldByName("LOCATION"),
             &qTotal = qryReport.FieldByName("TOTAL");
  for (; !qryReport.Eof(); qryReport.Next()) {
    memList.Append();
    const std::string job = qJob.AsString();
    jobNo.SetAsString(job);
    custName.SetValue(qCust.Value());
    cretDate.SetValue(qDate.Value());
    location.SetValue(qLoc.Value());
    total.SetValue(qTotal.Value());
    const double lineTotal = qTotal.AsFloat();
    // A total of 500 with 200 invoiced leaves 300; with 650 invoiced it leaves -150, which is kept
    // as a negative amount.
    if (auto it = invoiced.find(job); it != invoiced.end()) {
      invoiceTD.SetAsFloat(it->second);
      nonInvoiced.SetAsFloat(lineTotal - it->second);
    } else {
      // An order without invoices in the period leaves INVOICETD unset, not zero, and its whole
      // total counts as not invoiced.
      nonInvoiced.SetAsFloat(lineTotal);
    }
    memList.Post();
  }
  // Appending leaves the cursor on the last row, so it goes back to the start for the report to
  // read from there.
  memList.First();
}

// The date passed on is the day of printing, so the same criteria can show a higher invoiced
// amount on a later day.
void TfrmSalesOrderSummary::Print() {
  StartDate = DateGroup->Start->Date();
  EndDate = DateGroup->End->Date();
  BuildReportData(base::Date());
  coreui::PrintOwnReport(ppSalesOrderSummary);
}

void TfrmSalesOrderSummary::BuildLayout() {
  rpt::TppReport& r = ppSalesOrderSummary;
  rpt::TppBand& h = SetUpTitledReport(r, "ppSalesOrderSummary", ppMemList, false, "Open Sales Order Summary", 22,
                                      TPageCaption::PageSetDescription);
  // Seven columns on a portrait page, inside the margins of A4 as of Letter.
  AddColumnLabels(h, 16,
                  {{"ppLblJobNo", "Job No", 0, 18},
                   {"ppLblCustomer", "Customer Name", 20, 46},
                   {"ppLblCreated", "Creation Date", 68, 24},
                   {"ppLblTotal", "Total", 94, 24},
                   {"ppLblInvoiced", "Invoiced TD", 120, 24},
                   {"ppLblNonInvoiced", "Non-Invoiced", 146, 24},
                   {"ppLblLocation", "Location", 172, 20}});
  rpt::TppBand& d = SizedBand(r.DetailBand(), 5);
  // The fields are those of memList, not of the queries, and each keeps the left edge and width of
  // its label above.
  AddFieldRow(d, ppMemList, 0,
              {{"ppJOBNO", "JOBNO", 0, 18},
               {"ppCUSTNAME", "CUSTNAME", 20, 46},
               {"ppCRETDATE", "CRETDATE", 68, 24, base::ShortDateMask().c_str()},
               {"ppTOTAL", "TOTAL", 94, 24, kMoneyFormat},
               {"ppINVOICETD", "INVOICETD", 120, 24, kMoneyFormat},
               {"ppNonInvoiced", "NonInvoiced", 146, 24, kMoneyFormat},
               {"ppLOCATION", "LOCATION", 172, 20}});
  rpt::TppBand& s = SizedBand(r.SummaryBand(), 8);
  AddColumnLabels(s, 2, {{"ppLblTotals", "Totals", 68, 24}});
  // Rows of 500, 200, 300 and of 100, unset, 100 add up to 600, 200 and 400, so the last total is
  // still the first less the second.
  AddSumRow(s, ppMemList, 2,
            {{"ppSumTOTAL", "TOTAL", 94, 24, kMoneyFormat},
             {"ppSumINVOICETD", "INVOICETD", 120, 24, kMoneyFormat},
             {"ppSumNonInvoiced", "NonInvoiced", 146, 24, kMoneyFormat}});
}

void ShowSalesOrderSummary(bool design) { ShowReportForm<TfrmSalesOrderSummary>(design); }

}  // namespace analysis
