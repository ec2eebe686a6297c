#pragma once
// Invoiced sales for a period by one master entity, in detail (one line per invoiced line, valued by the job's
// invoicing method) or in summary (one line per invoice): "Sales By Customer", "Sales By Customer Type" and
// "Sales By Commission Code". Each prints a master report over the entities with a sub-report of their lines or
// invoices; an entity without any in the selection does not print.
#include <memory>
#include <string>

#include "areas/analysis/sales/invoiced_sales_form.h"

namespace analysis {

// The layout words of one form.
struct TSalesDetailLayout {
  const char* DetailReport;  // the report components, which name their template files
  const char* SummaryReport;
  const char* MasterKey;     // of the master list
  const char* DetailKey;     // of the line and invoice queries
  const char* GroupLabel;    // "Customer:"
  const char* DetailTitle;   // "Sales Detail By Customer"
  const char* SummaryTitle;  // "Sales Summary By Customer"
  const char* SubTotal;      // "Customer Total"
  const char* GrandTotal;    // "Total - All Customers"
  const char* SummarySubTotal;
  const char* SummaryGrandTotal;
  const char* LineTotalField;     // "INVOICEPRICE" or "INVPRICE"
  const char* SummaryTotalField;  // "AMOUNT"
  const char* EchoCaption;        // "Customer"
  // By customer and by type: the line total and the summary's total show as the filters say.
  bool TotalsFollowFilters;
};

class TSalesDetailForm : public TInvoicedSalesForm {
 public:
  TSalesDetailForm(ui::TComponent* owner, const std::string& name, const std::string& caption,
                   const std::string& taxCaption, const TSalesDetailLayout& layout);

  db::TQuery qryMaster{"qryMaster"}, qryDetail{"qryDetail"}, qrySummary{"qrySummary"};
  rpt::TppDBPipeline ppMaster{"ppMaster", &qryMaster}, ppDetail{"ppDetail", &qryDetail},
      ppSummaryMaster{"ppSummaryMaster", &qryMaster}, ppSummary{"ppSummary", &qrySummary};
  rpt::TppReport ppDetailReport, ppSummaryReport;
  std::unique_ptr<TChoiceGroup> Choice;
  std::unique_ptr<TFilterGroup> Filters;
  TGrandTotal DetailTotals[3], SummaryTotals[4];

  virtual TReportSql MasterSql() const = 0;
  virtual TReportSql DetailSql() const = 0;
  virtual TReportSql SummarySql() const = 0;
  rpt::TppReport& ChosenReport() override { return Choice->IsSummary() ? ppSummaryReport : ppDetailReport; }
  rpt::TppReport& OwnReport() override { return ppDetailReport; }
  bool IncludeTax() const { return Filters->ckTax->Checked(); }
  bool IncludeShipping() const { return Filters->ckShipping->Checked(); }

  // Report handlers.
  void ppDetailReportStartPage();
  void ppSummaryReportStartPage();
  // The echo of the master criterion.
  virtual std::string MasterEcho() const = 0;

 protected:
  // The master list is always rewritten; the detail and summary as the form builds them.
  void OpenQueries(bool detail, bool summary);
  TTempDataLists tempLists_;
  TSalesDetailLayout layout_;

 private:
  void BuildLayouts();
};

class TfrmSaleDetailByCust : public TSalesDetailForm {
 public:
  explicit TfrmSaleDetailByCust(ui::TComponent* owner = nullptr);
  db::TQuery qryCustList{"qryCustList"};
  db::TDataSource dsCustList;
  std::unique_ptr<TRangeGroup> CustGroup;

  std::string Problem() const override;
  TReportSql MasterSql() const override;
  TSalesLinesUnion DetailUnion() const;
  TReportSql DetailSql() const override { return BuildSalesLinesUnion(DetailUnion()); }
  TReportSql SummarySql() const override;
  void BuildQueries() override;
  std::string MasterEcho() const override;
  void OneItemClick() { CustGroup->SetMode(kModeOne); }
  void SomeItemClick() { CustGroup->SetMode(kModeSome); }
  void allItemClick() { CustGroup->SetMode(kModeAll); }
};

class TfrmSaleDetailByCustType : public TSalesDetailForm {
 public:
  explicit TfrmSaleDetailByCustType(ui::TComponent* owner = nullptr);
  std::unique_ptr<TPickOrListGroup> TypeGroup;

  std::string Problem() const override;
  TReportSql MasterSql() const override;
  TReportSql DetailSql() const override;
  TReportSql SummarySql() const override;
  void BuildQueries() override;
  std::string MasterEcho() const override;
  void OneItemClick() { TypeGroup->SetMode(kModeOne); }
  void SomeItemClick() { TypeGroup->SetMode(kModeSome); }
  void allItemClick() { TypeGroup->SetMode(kModeAll); }
};

class TfrmSaleDetailBySaleCode : public TSalesDetailForm {
 public:
  explicit TfrmSaleDetailBySaleCode(ui::TComponent* owner = nullptr);
  std::unique_ptr<TPickOrListGroup> CommGroup, CustGroup, RepGroup, CatGroup;

  std::string Problem() const override;
  TReportSql MasterSql() const override;
  TReportSql DetailSql() const override;
  TReportSql SummarySql() const override;
  void BuildQueries() override;
  std::string MasterEcho() const override;
  // Detail shows the Item Category group, Summary hides it; both reset it to All.
  void DetailSeletedClick();
  void rbOneCommClick() { CommGroup->SetMode(kModeOne); }
  void rbSomeCommClick() { CommGroup->SetMode(kModeSome); }
  void rbAllCommClick() { CommGroup->SetMode(kModeAll); }
  void rbOneCustClick() { CustGroup->SetMode(kModeOne); }
  void rbSomeCustClick() { CustGroup->SetMode(kModeSome); }
  void rbAllCustClick() { CustGroup->SetMode(kModeAll); }
  void rbOneRepClick() { RepGroup->SetMode(kModeOne); }
  void rbAllRepClick() { RepGroup->SetMode(kModeAll); }
  void rbOneCatClick() { CatGroup->SetMode(kModeOne); }
  void rbSomeCatClick() { CatGroup->SetMode(kModeSome); }
  void rbAllCatClick() { CatGroup->SetMode(kModeAll); }
  void edtCommDblClick() { LookupIntoEdit(*CommGroup->Edit, kSaleCodeLookup); }
  void edtCustDblClick() { LookupIntoEdit(*CustGroup->Edit, kCustomerLookup); }
  void edtRepDblClick() { LookupIntoEdit(*RepGroup->Edit, kRepLookup); }
  void edtCatDblClick() { LookupIntoEdit(*CatGroup->Edit, kItemCategoryLookup); }

 private:
  // Dates, codes and customers, by the branch's parameter names.
  void AddLineConditions(TReportSql& sql, int branch, const std::string& customerList) const;
  std::string customerList_, categoryList_;  // the TEMPDATA sub-selects of the present build
};

void ShowSaleDetailByCust(bool design);
void ShowSaleDetailByCustType(bool design);
void ShowSaleDetailBySaleCode(bool design);

}  // namespace analysis
