#pragma once
// "Available to Ship": item by item, the stock on hand drawn down over the open sales and counter order
// lines in order of their required date.
#include "areas/analysis/sales/sales_report_form.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/tables/mem_table.h"
#include "platform/report/pipeline.h"

namespace analysis {

class TfrmStockAvaToShipReport : public TSalesReportForm {
 public:
  explicit TfrmStockAvaToShipReport(ui::TComponent* owner = nullptr);
  ~TfrmStockAvaToShipReport() override;

  ui::TGroupBox* gbReqDate;
  ui::TDateTimePicker *cbReqdDFrom, *cbReqdDTo;
  db::TQuery qryJobReport{"qryJobReport"};
  core::TMemTable dxMemShip{"dxMemShip"};
  rpt::TppDBPipeline ppDBPipeline1{"ppDBPipeline1", &dxMemShip};
  rpt::TppReport ppAvaShip;
  core::TDecimalSettingsObj* Decimals;

  // The line query of the dates; an empty edit is no bound.
  void BuildLineQuery();
  // Opens the line query and fills dxMemShip.
  void FillRows();
  void BitBtnReportClick() { Print(); }
  void BitBtnCancelClick() { Close(); }
  void Print() override;
  rpt::TppReport& OwnReport() override { return ppAvaShip; }

 private:
  void BuildLayout();
};

// The menu's "Available to Ship": an open form comes to the front; otherwise a new one is shown modally.
void ShowStockAvaToShipReport();

}  // namespace analysis
