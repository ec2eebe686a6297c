#pragma once
// "Profit Margin By Customer" and "Profit Margin By Item": the price and the cost of invoiced lines with the
// margin in money and as a percentage. By customer the lines are valued by the job's invoicing method (the sales
// lines union) on printed invoices; by item they are the stock lines as stored, of invoices in any status.
// Each prints a detail report, or a summary ranked by margin.
#include <functional>
#include <memory>
#include <string>

#include "areas/analysis/sales/invoiced_sales_form.h"
#include "core/data/tables/mem_table.h"

namespace analysis {

// The margin as a percentage of the price: with no price, 100 while the margin is not negative, else -100.
double ProfitMarginPercent(double price, double margin);

// The two kinds of form share the date group defaulting to All, the range group and the PM% fields.
class TProfitMarginForm : public TInvoicedSalesForm {
 public:
  TProfitMarginForm(ui::TComponent* owner, const std::string& name, const std::string& caption);
  db::TQuery qryRangeList{"qryRangeList"};
  db::TDataSource dsRangeList;
  std::unique_ptr<TRangeGroup> RangeGroup;
  std::unique_ptr<TChoiceGroup> Choice;
  // Prints the detail report with the unit-cost decimals on its ACTCOST column, the summary as it is.
  void Print() override;
  void DetailSeletedClick();
  void SummarySelectedClick();
  void OneItemClick() { RangeGroup->SetMode(kModeOne); }
  void SomeItemClick() { RangeGroup->SetMode(kModeSome); }
  void allItemClick() { RangeGroup->SetMode(kModeAll); }
  virtual rpt::TppReport& DetailReport() = 0;
  virtual rpt::TppReport& SummaryReport() = 0;
  virtual rpt::TppDBPipeline& LinePipeline() = 0;
  rpt::TppReport& ChosenReport() override { return Choice->IsSummary() ? SummaryReport() : DetailReport(); }
  rpt::TppReport& OwnReport() override { return DetailReport(); }

 protected:
  void MakeRangeGroup(const std::string& title, const std::string& listSql, const std::string& keyField,
                      const TReportLookup* lookup);
  virtual void ChoiceChanged() {}
  // A PM% variable whose OnPrint handler takes the percentage of the price and margin the two readers give.
  static rpt::TppVariable& AddPercent(rpt::TppReport& report, rpt::TppBand& band, const std::string& name, int left,
                                      int top, std::function<double()> price, std::function<double()> margin);
  // A date and range echo in the footer, by the names the report's handlers use.
  void AddSelectionFooter(rpt::TppReport& report, const std::string& rangeTitle, const std::string& rangeLabel,
                          const std::string& rangeCaption, const std::string& first, const std::string& toLabel,
                          const std::string& second, const std::string& dateLabel, const std::string& dateFirst,
                          const std::string& dateToLabel, const std::string& dateSecond);
  // Range echo: the label reads someCaption for Some, else oneCaption; the first value "ALL" for All.
  void EchoRangeGroup(rpt::TppCustomReport& report, const std::string& label, const std::string& oneCaption,
                      const std::string& someCaption, const std::string& first, const std::string& toLabel,
                      const std::string& second) const;
};

class TfrmProfitDetailByCust : public TProfitMarginForm {
 public:
  explicit TfrmProfitDetailByCust(ui::TComponent* owner = nullptr);
  db::TQuery qryCustomer{"qryCustomer"}, qryCustInv{"qryCustInv"};
  core::TMemTable memCusSummary{"memCusSummary"};
  rpt::TppDBPipeline BDECustomer{"BDECustomer", &qryCustomer}, BDECustInv{"BDECustInv", &qryCustInv},
      BDECusSummary{"BDECusSummary", &memCusSummary};
  rpt::TppReport ppProfitDetailByCust, ppProfitRankedByCust;
  std::unique_ptr<TFilterGroup> Filters;
  ui::TPanel* pnlNote = nullptr;
  TGrandTotal TotalPrice, TotalCost;

  TReportSql CustomerSql() const;
  TSalesLinesUnion LinesUnion() const;
  TReportSql LinesSql() const { return BuildSalesLinesUnion(LinesUnion()); }
  // The customers' totals from the lines, largest margin first.
  void FillSummary();
  void BuildQueries() override;
  rpt::TppReport& DetailReport() override { return ppProfitDetailByCust; }
  rpt::TppReport& SummaryReport() override { return ppProfitRankedByCust; }
  rpt::TppDBPipeline& LinePipeline() override { return BDECustInv; }

 private:
  void BuildDetailLayout();
  void BuildSummaryLayout();
};

class TfrmProfitMarginDetailByItem : public TProfitMarginForm {
 public:
  explicit TfrmProfitMarginDetailByItem(ui::TComponent* owner = nullptr);
  db::TQuery qryCustInv{"qryCustInv"}, qryMarginByItem{"qryMarginByItem"}, qryTotal{"qryTotal"};
  rpt::TppDBPipeline BDECustInv{"BDECustInv", &qryCustInv}, BDEMarginByItem{"BDEMarginByItem", &qryMarginByItem},
      BDETotal{"BDETotal", &qryTotal};
  rpt::TppReport ppProfitMarginDetailByItem, ppProfitMarginRankedByItem;
  ui::TGroupBox* gbRankBy = nullptr;
  ui::TRadioButton *RankByTotal = nullptr, *RankByMargin = nullptr;

  TReportSql LinesSql() const;
  TReportSql RankingSql() const;
  TReportSql TotalSql() const;
  // All three, whichever report prints.
  void BuildQueries() override;
  rpt::TppReport& DetailReport() override { return ppProfitMarginDetailByItem; }
  rpt::TppReport& SummaryReport() override { return ppProfitMarginRankedByItem; }
  rpt::TppDBPipeline& LinePipeline() override { return BDECustInv; }

 protected:
  void ChoiceChanged() override;

 private:
  // Status, stock lines, dates and items, with the parameters of the part.
  void AddLineConditions(TReportSql& sql, int part) const;
  void BuildDetailLayout();
  void BuildRankedLayout();
};

void ShowProfitDetailByCust(bool design);
void ShowProfitMarginDetailByItem(bool design);

}  // namespace analysis
