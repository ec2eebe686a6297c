#pragma once
// "Open Sales Order Summary": one line per open sales order with its line total, what was invoiced up to
// today and the part not yet invoiced.
#include <memory>
#include <string>

#include "areas/analysis/sales/open_order_forms.h"
#include "core/data/tables/mem_table.h"
#include "platform/report/pipeline.h"

namespace analysis {

class TfrmSalesOrderSummary : public TOpenOrderForm {
 public:
  explicit TfrmSalesOrderSummary(ui::TComponent* owner = nullptr);
  ~TfrmSalesOrderSummary() override;

  db::TQuery qryReport{"qryReport"}, qryInvoiceTD{"qryInvoiceTD"};
  core::TMemTable memList{"memList"};
  rpt::TppDBPipeline ppMemList{"ppMemList", &memList};
  rpt::TppReport ppSalesOrderSummary;
  std::unique_ptr<TDateGroup> DateGroup;
  std::unique_ptr<TCheckListGroup> LocationGroup, TypeGroup;
  base::TDateTime StartDate{0.0}, EndDate{0.0};

  // The order and invoiced-to-date statements of the present criteria.
  TReportSql OrderSql() const;
  TReportSql InvoiceSql(base::TDateTime today) const;
  // Runs both and fills memList.
  void BuildReportData(base::TDateTime today);
  void Print() override;
  rpt::TppReport& OwnReport() override { return ppSalesOrderSummary; }

 private:
  void AddConditions(TReportSql& sql) const;
  void BuildLayout();
};

void ShowSalesOrderSummary(bool design);

}  // namespace analysis
