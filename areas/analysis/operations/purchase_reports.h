#pragma once
// "Purchases By Item / Descriptor" and "Purchases By Supplier": posted purchase-order receipts with their value,
// as of a date or between two, per item and descriptor reference or per supplier (detail or summary).
#include <memory>
#include <string>

#include "areas/analysis/sales/invoiced_sales_form.h"
#include "areas/analysis/sales/report_criteria_groups.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/list_controls.h"

namespace analysis {

extern const TReportLookup kDescriptorLookup, kSupplierLookup;

class TPurchasesForm : public TInvoicedSalesForm {
 public:
  TPurchasesForm(ui::TComponent* owner, const std::string& name, const std::string& caption);

  db::TQuery qryReport{"qryReport"};
  void AsofaDateClick() { DateGroup->SetMode(kModeOne); }
  void TwoDatesClick() { DateGroup->SetMode(kModeSome); }
  void BitBtn1Click() { Print(); }
  void BitBtn2Click() { Close(); }
  // Checks, copies the dates, builds the query and prints the chosen layout; the detail layouts format PRICE with
  // the unit-price decimals.
  void Print() override;
  virtual TReportSql ReportSql() const = 0;
  // The report query from ReportSql, open.
  void BuildQueries() override;

 protected:
  // The receipt-date conditions on C.RDATE under the two parameter names.
  void AddDateConditions(TReportSql& sql, const std::string& fromParam, const std::string& toParam) const;
  virtual bool PriceHook() const { return true; }
  // The date echo of the footer: "As of:" with the start date, or "From:" and "To:".
  void EchoDate(rpt::TppReport& report) const;
  // A range echo: the title shows "ALL" or the One value, else "From:" and "To:" with both values.
  static void EchoRange(rpt::TppReport& report, const std::string& prefix, const TRangeGroup& group);
  static void AddFooterRows(rpt::TppReport& report, rpt::TppBand& footer,
                            std::initializer_list<std::pair<const char*, const char*>> ranges);
};

class TfrmPurchaseByItemDescriptor : public TPurchasesForm {
 public:
  explicit TfrmPurchaseByItemDescriptor(ui::TComponent* owner = nullptr);

  db::TQuery qryItem{"qryItem"}, qryDescript{"qryDescript"};
  db::TDataSource dsItem, dsDescript;
  rpt::TppDBPipeline ppPurchases{"ppPurchases", &qryReport};
  rpt::TppReport ppPurchaseByItemDescriptor;
  std::unique_ptr<TRangeGroup> ItemGroup, DescGroup;

  TReportSql ReportSql() const override;
  rpt::TppReport& OwnReport() override { return ppPurchaseByItemDescriptor; }

 private:
  void BuildLayout();
};

class TfrmPurchaseBySupplier : public TPurchasesForm {
 public:
  explicit TfrmPurchaseBySupplier(ui::TComponent* owner = nullptr);

  db::TQuery qrySupplier{"qrySupplier"};
  db::TDataSource dsSupplier;
  rpt::TppDBPipeline ppDetail{"ppDetail", &qryReport}, ppSummary{"ppSummary", &qryReport};
  rpt::TppReport ppPurchaseBySupplier, ppPurchaseSumBySupplier;
  std::unique_ptr<TRangeGroup> SupplierGroup;
  ui::TRadioGroup* Selections;  // 0 detail, 1 summary
  TGrandTotal GrandTotal;

  bool IsSummary() const { return Selections->ItemIndex() == 1; }
  std::string Problem() const override;
  TReportSql ReportSql() const override;
  rpt::TppReport& OwnReport() override { return ppPurchaseBySupplier; }
  rpt::TppReport& ChosenReport() override { return IsSummary() ? ppPurchaseSumBySupplier : ppPurchaseBySupplier; }

 protected:
  bool PriceHook() const override { return !IsSummary(); }

 private:
  void BuildLayouts();
};

void ShowPurchaseByItemDescriptor();
void ShowPurchaseBySupplier();

}  // namespace analysis
