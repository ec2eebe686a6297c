#pragma once
// "Open Items Listing": the sales-order lines not yet delivered in full, grouped by item or descriptor.
#include "areas/analysis/sales/open_order_forms.h"
#include "platform/report/pipeline.h"

namespace analysis {

class TfrmOpenItemsListing : public TOpenOrderLinesForm {
 public:
  explicit TfrmOpenItemsListing(ui::TComponent* owner = nullptr);

  rpt::TppDBPipeline ppReport{"ppReport", &qryReport};
  rpt::TppReport ppOpenItemsListing;

  TReportSql ReportSql() const override;
  void Print() override;
  rpt::TppReport& OwnReport() override { return ppOpenItemsListing; }

 private:
  void BuildLayout();
};

void ShowOpenItemsListing(bool design);

}  // namespace analysis
