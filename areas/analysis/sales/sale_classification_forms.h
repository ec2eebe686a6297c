#pragma once
// "Sales By Item Category" and "Sales By Descriptor Type": invoiced lines, with their tax valued like their
// price, grouped by the item's category or the descriptor's type, in detail or as a summary ranked by total.
#include <memory>
#include <string>

#include "areas/analysis/sales/invoiced_sales_form.h"
#include "core/data/tables/mem_table.h"

namespace analysis {

struct TClassification {
  const char* FormName;
  const char* Caption;
  const char* CodeField;  // "CATEGORY" or "DESCTYPE"
  int CodeSize;
  const char* DescField;      // "DESCRIPT" or "DESCRPT"
  const char* LineDescField;  // "DESCRIPT_1" or "DESCRIPT"
  const char *DetailReport, *SummaryReport, *SummaryPipeline;
  const char *DetailTitle, *SummaryTitle;
  const char *GroupLabel, *GroupTotal, *GrandTotal, *RefIdLabel, *TotalLabel, *CustomerLabel, *CodeLabel;
  bool CountsQty;  // the summary counts rounded quantities (category) or lines
  bool OneIsDayOnly;
  bool FilterColumns;  // the summary hides Tax and Shipping by the filters
};

class TSaleByClassificationForm : public TInvoicedSalesForm {
 public:
  TSaleByClassificationForm(ui::TComponent* owner, const TClassification& kind);
  db::TQuery qryLines{"qryLines"};
  core::TMemTable memSummary{"memSummary"};
  rpt::TppDBPipeline BDECustInv{"BDECustInv", &qryLines}, ppSummary;
  rpt::TppReport ppDetailReport, ppSummaryReport;
  std::unique_ptr<TChoiceGroup> Choice;
  std::unique_ptr<TFilterGroup> Filters;
  TGrandTotal TotalAll;

  virtual TReportSql LinesSql() const = 0;
  // Totals per classification code, largest first.
  void FillSummary();
  void BuildQueries() override;
  rpt::TppReport& ChosenReport() override { return Choice->IsSummary() ? ppSummaryReport : ppDetailReport; }
  rpt::TppReport& OwnReport() override { return ppDetailReport; }
  // Summary shows the filters, both unticked; Detail hides them.
  void SummarySelectedClick();
  void DetailSeletedClick();

 protected:
  TClassification kind_;

 private:
  void BuildLayouts();
};

class TfrmSaleByItemCategory : public TSaleByClassificationForm {
 public:
  explicit TfrmSaleByItemCategory(ui::TComponent* owner = nullptr);
  std::unique_ptr<TCheckListGroup> CategoryGroup;
  TReportSql LinesSql() const override;
  void OneItemClick() { CategoryGroup->SetMode(kModeOne); }
  void SomeItemClick() { CategoryGroup->SetMode(kModeSome); }
  void allItemClick() { CategoryGroup->SetMode(kModeAll); }
};

class TfrmSaleByDescriptorType : public TSaleByClassificationForm {
 public:
  explicit TfrmSaleByDescriptorType(ui::TComponent* owner = nullptr);
  TReportSql LinesSql() const override;
};

void ShowSaleByItemCategory(bool design);
void ShowSaleByDescriptorType(bool design);

}  // namespace analysis
