#include "areas/analysis/sales/sales_order_detail.h"

#include "core/ui/reports/print_layout.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

TfrmSalesOrderDetail::TfrmSalesOrderDetail(ui::TComponent* owner)
    : TOpenOrderLinesForm(owner, "frmSalesOrderDetail", "Open Sales Order Detail", true) {
  handlesKeys_ = false;
  TypeGroup =
      std::make_unique<TCheckListGroup>(this, pnlRight, TGroupNames{"gbSOType", "", "SomeDescType", "AllDescType"},
                                        "SO Type", "DescTypeCheckList", "rbDescTypeInc", "rbDescTypeExcl");
  TypeGroup->Fill(SalesOrderTypeList());
  TypeGroup->SetMode(kModeAll);
  BuildLayout();
}

TReportSql TfrmSalesOrderDetail::ReportSql() const {
  TReportSql sql;
  sql.Add(
      "select A.JOBNO, A.SCUSTNAME, B.USDF1, B.REFID, B.DESCRIPT, B.QTY, B.UNIT, B.UNITPRCE, B.EXTPRICE, B.ACTQTY,\n"
      "  (B.QTY - B.ACTQTY) REMQTY, (B.QTY - B.ACTQTY) * B.UNITPRCE REMVALUE, B.REQDATE,\n"
      "  B.JOBDETL_EXPECTED_SHIP_DATE, A.LOCATION\n"
      "from JOBDETL B join JOBS A on A.JOBNO = B.JOBNO\n");
  sql.Add("where A.JOBSTATS in (" + OpenStatusList + ")");
  AddCheckListCondition(sql, *TypeGroup, "A.JOBTYPE");
  AddOrderLineConditions(sql);
  sql.Add("\norder by A.JOBNO, A.SCUSTNAME ");
  return sql;
}

void TfrmSalesOrderDetail::Print() {
  OpenReport();
  coreui::PrintOwnReport(ppSalesOrderDetail);
}

void TfrmSalesOrderDetail::BuildLayout() {
  rpt::TppReport& r = ppSalesOrderDetail;
  r.Name = "ppSalesOrderDetail";
  r.PassSetting = 1;
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.AddPipeline(&ppReport);
  r.SetDataPipeline(&ppReport);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 12000;
  AddReportHeader(h, "Open Sales Order Detail");
  rpt::TppGroup& g = r.AddGroup("ppGroupJob", "JOBNO");
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblSONo", "SO No :", 0, 0, 16);
  Field(gh, "ppGrpJOBNO", ppReport, "JOBNO", 17, 0, 25);
  Label(gh, "ppLblCustomer", "Customer:", 50, 0, 20);
  Field(gh, "ppGrpSCUSTNAME", ppReport, "SCUSTNAME", 71, 0, 80);
  AddColumnLabels(gh, 6,
                  {{"ppLblRefID", "Reference ID", 0, 30},
                   {"ppLblDesc", "Description", 31, 60},
                   {"ppLblUM", "UM", 92, 10},
                   {"ppLblOrderQty", "Order Qty", 103, 18},
                   {"ppLblActQty", "Act Qty", 122, 18},
                   {"ppLblRemQty", "Rem Qty", 141, 18},
                   {"ppLblUnitPrice", "Unit Price", 160, 20},
                   {"ppLblTotalPrice", "Total Price", 181, 22},
                   {"ppLblRemValue", "Rem Value", 204, 22},
                   {"ppLblExpShip", "Expected Ship", 227, 22},
                   {"ppLblCTOJob", "CTO Job", 250, 18}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppREFID", ppReport, "REFID", 0, 0, 30);
  Field(d, "ppDESCRIPT", ppReport, "DESCRIPT", 31, 0, 60);
  Field(d, "ppUNIT", ppReport, "UNIT", 92, 0, 10);
  Field(d, "ppQTY", ppReport, "QTY", 103, 0, 18).DisplayFormat = kOpenOrderQtyFormat;
  Field(d, "ppACTQTY", ppReport, "ACTQTY", 122, 0, 18).DisplayFormat = kOpenOrderQtyFormat;
  Field(d, "ppREMQTY", ppReport, "REMQTY", 141, 0, 18).DisplayFormat = kOpenOrderQtyFormat;
  Field(d, "ppUNITPRCE", ppReport, "UNITPRCE", 160, 0, 20).DisplayFormat = kMoneyFormat;
  Field(d, "ppEXTPRICE", ppReport, "EXTPRICE", 181, 0, 22).DisplayFormat = kMoneyFormat;
  Field(d, "ppREMVALUE", ppReport, "REMVALUE", 204, 0, 22).DisplayFormat = kMoneyFormat;
  Field(d, "ppEXPSHIP", ppReport, "JOBDETL_EXPECTED_SHIP_DATE", 227, 0, 22).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppUSDF1", ppReport, "USDF1", 250, 0, 18);
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 6000;
  for (const auto& [name, field, left] :
       {std::tuple{"ppSumEXTPRICE", "EXTPRICE", 181}, {"ppSumREMVALUE", "REMVALUE", 204}}) {
    auto& calc = Put<rpt::TppDBCalc>(gf, name, left, 1, 22);
    calc.DataPipeline = &ppReport;
    calc.DataPipelineName = ppReport.Name;
    calc.DataField = field;
    calc.ResetGroup = g.Name;
    calc.DisplayFormat = kMoneyFormat;
  }
}

void ShowSalesOrderDetail(bool design) { ShowReportForm<TfrmSalesOrderDetail>(design); }

}  // namespace analysis
