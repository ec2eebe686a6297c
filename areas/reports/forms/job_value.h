#pragma once
// "Job Costs & Values": one job's order, actual and combined costs, its total and invoiced values, both split
// by line type in charts, and per line type the quoted against the actual cost.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/chart.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace reports {

class TfrmJobValue : public ui::TForm {
 public:
  explicit TfrmJobValue(ui::TComponent* owner = nullptr);
  ~TfrmJobValue() override;

  ui::TGroupBox* gbGeneral;
  ui::TDBEdit *dbJOBNO, *dbJOBNAME, *dbJOBSTATS;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsGraphical, *tsDetails;
  ui::TPageControl *pcCosts, *pcValues;
  ui::TDBChart *chCostTotals, *chCostByType, *chValueTotals, *chValueByType;
  ui::TBarSeries *srCostTotals, *srValueTotals;
  ui::TPieSeries *srCostByType, *srValueByType;
  ui::TDBGrid* grdBreakDown;
  ui::TButton *btnClose, *btnPrint;

  db::TQuery qryJobs{"qryJobs"}, qryOrderCostValue{"qryOrderCostValue"}, qryActOrComCost{"qryActOrComCost"},
      qryForPie{"qryForPie"}, qryInvoicedValue{"qryInvoicedValue"}, qryJobCostsNew{"qryJobCostsNew"};
  db::TMemData dxMemDataCost, dxMemDataValue, dxMemBreakDownCosts;
  db::TDataSource dsJobs, dsBreakDown;

  void FormCreate(const std::string& jobNo);
  void FormClose();
  void btnCloseClick() { Close(); }
  const std::string& JobNo() const { return jobNo_; }

 private:
  void FillCostsAndValues();
  void FillBreakDown();
  std::string jobNo_;
};

// Opens the window on the job; an open one comes to the front and keeps its job.
void ShowJobValue(const std::string& jobNo);
TfrmJobValue* OpenJobValue();

}  // namespace reports
