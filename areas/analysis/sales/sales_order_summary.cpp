#include "areas/analysis/sales/sales_order_summary.h"

#include <unordered_map>

#include "core/data/sql/session_lists.h"
#include "core/ui/reports/print_layout.h"
#include "platform/base/datetime.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

TfrmSalesOrderSummary::TfrmSalesOrderSummary(ui::TComponent* owner)
    : TSalesReportForm(owner, "frmSalesOrderSummary", "Open Sales Order Summary") {
  OpenStatusList = kOpenStatusList;
  AddQuery(qryReport);
  AddQuery(qryInvoiceTD);
  OpenList(QryJobs, dsJobs, kOpenSalesOrdersSql);
  OpenList(qryCust, dsCust, "select * from cust order by custname");
  OrderGroup =
      std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbSalesOrder", "OneItem", "SomeItem", "allItem"},
                                    "Sales Order No", "ItemFrom", "Itemthru", &dsJobs, "JOBNO", nullptr);
  CustGroup = std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbCustomer", "OneCust", "SomeCust", "AllCust"},
                                            "Customer", "CustFrom", "CustThru", &dsCust, "CUSTNAME", &kCustomerLookup);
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
  for (TCriteriaGroup* g : std::initializer_list<TCriteriaGroup*>{OrderGroup.get(), CustGroup.get(), DateGroup.get(),
                                                                  LocationGroup.get(), TypeGroup.get()})
    g->SetMode(kModeAll);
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

void TfrmSalesOrderSummary::AddConditions(TReportSql& sql) const {
  sql.Add("and D.JOBSTATS in (" + OpenStatusList + ")");
  AddCheckListCondition(sql, *TypeGroup, "D.JOBTYPE");
  AddCheckListCondition(sql, *LocationGroup, "D.LOCATION");
  AddCreationDateCondition(sql, *DateGroup, "D.CRETDATE");
  if (OrderGroup->IsAll())
    sql.Add("and " + SalesJobTypeCondition("D.JOBTYPE"));
  else
    AddRangeCondition(sql, *OrderGroup, "D.JOBNO", "JOBNO", "JOBNOF", "JOBNOT");
  AddRangeCondition(sql, *CustGroup, "D.SCUSTNAME", "CUSTNAME", "CUSTF", "CUSTT");
}

TReportSql TfrmSalesOrderSummary::OrderSql() const {
  TReportSql sql;
  sql.Add("select  D.JOBNO, D.SCUSTNAME, D.CRETDATE, D.LOCATION, SUM(B.EXTPRICE) Total\n");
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
  sql.Add("and A.INVDATE <= :ToDate").BindDate("ToDate", base::Variant(base::DateOf(today)));
  sql.Add(
      "\ngroup by D.JOBNO, D.SCUSTNAME, D.CRETDATE, D.LOCATION \norder by D.JOBNO, D.SCUSTNAME, D.CRETDATE, "
      "D.LOCATION");
  return sql;
}

void TfrmSalesOrderSummary::BuildReportData(base::TDateTime today) {
  OrderSql().ApplyTo(qryReport);
  InvoiceSql(today).ApplyTo(qryInvoiceTD);
  qryReport.Open();
  qryInvoiceTD.Open();
  std::unordered_map<std::string, double> invoiced;
  for (; !qryInvoiceTD.Eof(); qryInvoiceTD.Next())
    invoiced[qryInvoiceTD.FieldByName("JOBNO").AsString()] = qryInvoiceTD.FieldByName("INVOICETD").AsFloat();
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
    if (auto it = invoiced.find(job); it != invoiced.end()) {
      invoiceTD.SetAsFloat(it->second);
      nonInvoiced.SetAsFloat(lineTotal - it->second);
    } else {
      nonInvoiced.SetAsFloat(lineTotal);
    }
    memList.Post();
  }
  memList.First();
}

void TfrmSalesOrderSummary::Print() {
  StartDate = DateGroup->Start->Date();
  EndDate = DateGroup->End->Date();
  BuildReportData(base::Date());
  coreui::PrintOwnReport(ppSalesOrderSummary);
}

void TfrmSalesOrderSummary::BuildLayout() {
  rpt::TppReport& r = ppSalesOrderSummary;
  r.Name = "ppSalesOrderSummary";
  r.PassSetting = 1;
  r.AddPipeline(&ppMemList);
  r.SetDataPipeline(&ppMemList);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 22000;
  AddReportHeader(h, "Open Sales Order Summary");
  AddColumnLabels(h, 16,
                  {{"ppLblJobNo", "Job No", 0, 22},
                   {"ppLblCustomer", "Customer Name", 24, 60},
                   {"ppLblCreated", "Creation Date", 86, 26},
                   {"ppLblTotal", "Total", 114, 26},
                   {"ppLblInvoiced", "Invoiced TD", 142, 26},
                   {"ppLblNonInvoiced", "Non-Invoiced", 170, 26},
                   {"ppLblLocation", "Location", 198, 22}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppJOBNO", ppMemList, "JOBNO", 0, 0, 22);
  Field(d, "ppCUSTNAME", ppMemList, "CUSTNAME", 24, 0, 60);
  Field(d, "ppCRETDATE", ppMemList, "CRETDATE", 86, 0, 26).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppTOTAL", ppMemList, "TOTAL", 114, 0, 26).DisplayFormat = kMoneyFormat;
  Field(d, "ppINVOICETD", ppMemList, "INVOICETD", 142, 0, 26).DisplayFormat = kMoneyFormat;
  Field(d, "ppNonInvoiced", ppMemList, "NonInvoiced", 170, 0, 26).DisplayFormat = kMoneyFormat;
  Field(d, "ppLOCATION", ppMemList, "LOCATION", 198, 0, 22);
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotals", "Totals", 86, 2, 26);
  for (const auto& [name, field, left] : {std::tuple{"ppSumTOTAL", "TOTAL", 114},
                                          {"ppSumINVOICETD", "INVOICETD", 142},
                                          {"ppSumNonInvoiced", "NonInvoiced", 170}}) {
    auto& calc = Put<rpt::TppDBCalc>(s, name, left, 2, 26);
    calc.DataPipeline = &ppMemList;
    calc.DataPipelineName = ppMemList.Name;
    calc.DataField = field;
    calc.DisplayFormat = kMoneyFormat;
  }
}

void ShowSalesOrderSummary(bool design) { ShowReportForm<TfrmSalesOrderSummary>(design); }

}  // namespace analysis
