#pragma once
// "Open Sales Order Detail": the lines of open sales orders grouped by order, with ordered, delivered and
// remaining quantities and the remaining value.
#include <memory>

#include "areas/analysis/sales/open_order_forms.h"
#include "platform/report/pipeline.h"

namespace analysis {

class TfrmSalesOrderDetail : public TOpenOrderLinesForm {
 public:
  explicit TfrmSalesOrderDetail(ui::TComponent* owner = nullptr);

  std::unique_ptr<TCheckListGroup> TypeGroup;
  rpt::TppDBPipeline ppReport{"ppReport", &qryReport};
  rpt::TppReport ppSalesOrderDetail;

  TReportSql ReportSql() const override;
  void Print() override;
  rpt::TppReport& OwnReport() override { return ppSalesOrderDetail; }

 private:
  void BuildLayout();
};

void ShowSalesOrderDetail(bool design);

}  // namespace analysis
