#pragma once
// "Base Prices & Costs": items with their costs, base price and the margin or markup the price gives over
// the standard cost, optionally only those at or below a limit and with the next base price of their breaks.
#include <map>
#include <memory>
#include <string>

#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/sales_report_form.h"
#include "platform/report/pipeline.h"

namespace analysis {

class TfrmBasePriceCost : public TSalesReportForm {
 public:
  explicit TfrmBasePriceCost(ui::TComponent* owner = nullptr);

  db::TQuery qryItems{"qryItems"}, qryCategories{"qryCategories"}, qryItemPriceCost{"qryItemPriceCost"},
      qryBreakPrice{"qryBreakPrice"};
  db::TDataSource dsItems, dsCategories;
  rpt::TppDBPipeline ppItemPipeline{"ppItemPipeline", &qryItemPriceCost}, ppBreakPrice{"ppBreakPrice", &qryBreakPrice};
  rpt::TppReport ppItemPriceCost;
  std::unique_ptr<TRangeGroup> ItemGroup;
  std::unique_ptr<TPickOrListGroup> CategoryGroup;
  ui::TLabel* lblLimit;
  ui::TEdit* MarginMarkup;
  ui::TCheckBox* ckNextPrice;
  bool ByMargin = false;  // SETUP.MARGIN 'T': margin on the price, else markup on the cost

  // The limit in percent; 0: none.
  double Limit() const;
  TReportSql ReportSql() const;
  void OpenReport();
  void BtnOKClick() { Print(); }
  void BitBtn4Click() { Close(); }
  void Print() override;
  rpt::TppReport& OwnReport() override { return ppItemPriceCost; }
  // The margin or markup of a price over a cost, in percent; 0 without a price.
  double MarginOf(double price, double cost) const;
  // The NEXTPRICE of the item's first price break; 0 when it has none.
  double NextPriceOf(const std::string& itemCode) const;

  // Report handlers.
  void ppItemPriceCostStartPage();
  void ppNextMarkupPrint(rpt::TppVariable& variable);
  void ppNextBasePrint(rpt::TppVariable& variable);
  void ppVariable1Print(rpt::TppVariable& variable);

 private:
  void BuildLayout();
  std::string MarginLabel() const { return ByMargin ? "Margin" : "Fixed Markup%"; }
  std::map<std::string, double> nextPrices_;
};

void ShowBasePriceCost();

}  // namespace analysis
