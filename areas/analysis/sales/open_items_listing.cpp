#include "areas/analysis/sales/open_items_listing.h"

#include "core/ui/reports/print_layout.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

TfrmOpenItemsListing::TfrmOpenItemsListing(ui::TComponent* owner)
    : TOpenOrderLinesForm(owner, "frmOpenItemsListing", "Open Items Listing", false) {
  handlesKeys_ = false;
  BuildLayout();
}

TReportSql TfrmOpenItemsListing::ReportSql() const {
  TReportSql sql;
  sql.Add(
      "select A.JOBNO, A.SCUSTNAME, B.USDF1, B.REFID, B.DESCRIPT, B.QTY, B.UNIT, B.UNITPRCE, B.EXTPRICE,\n"
      "  coalesce(B.ACTQTY,0) ACTQTY, (B.QTY - coalesce(B.ACTQTY,0)) REMQTY,\n"
      "  (B.QTY - coalesce(B.ACTQTY,0)) * B.UNITPRCE REMVALUE, B.REQDATE, B.JOBDETL_EXPECTED_SHIP_DATE, A.LOCATION\n"
      "from JOBDETL B join JOBS A on A.JOBNO = B.JOBNO\n");
  sql.Add("where 1 = 1 AND coalesce(B.ACTQTY,0) < B.QTY ");
  sql.Add("and A.JOBSTATS in (" + OpenStatusList + ")");
  AddOrderLineConditions(sql);
  sql.Add("\norder by B.RefID, B.descript ");
  return sql;
}

void TfrmOpenItemsListing::Print() {
  OpenReport();
  coreui::PrintOwnReport(ppOpenItemsListing);
}

void TfrmOpenItemsListing::BuildLayout() {
  rpt::TppReport& r = ppOpenItemsListing;
  r.Name = "ppOpenItemsListing";
  r.PassSetting = 1;
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.AddPipeline(&ppReport);
  r.SetDataPipeline(&ppReport);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 12000;
  AddReportHeader(h, "Open Items Listing");
  rpt::TppGroup& g = r.AddGroup("ppGroupRefID", "REFID");
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblRefID", "Reference ID:", 0, 0, 26);
  Field(gh, "ppGrpREFID", ppReport, "REFID", 27, 0, 40);
  Label(gh, "ppLblDesc", "Description:", 70, 0, 24);
  Field(gh, "ppGrpDESCRIPT", ppReport, "DESCRIPT", 95, 0, 100);
  AddColumnLabels(gh, 6,
                  {{"ppLblSONo", "SO No ", 0, 22},
                   {"ppLblCustomer", "Customer", 23, 60},
                   {"ppLblOrderQty", "Order Qty", 84, 20},
                   {"ppLblUM", "UM", 105, 12},
                   {"ppLblActQty", "Act Qty", 118, 20},
                   {"ppLblRemQty", "Rem Qty", 139, 20},
                   {"ppLblExpShip", "Expected Ship", 160, 24},
                   {"ppLblCTOJob", "CTO Job", 185, 20}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppJOBNO", ppReport, "JOBNO", 0, 0, 22);
  Field(d, "ppSCUSTNAME", ppReport, "SCUSTNAME", 23, 0, 60);
  Field(d, "ppQTY", ppReport, "QTY", 84, 0, 20).DisplayFormat = kOpenOrderQtyFormat;
  Field(d, "ppUNIT", ppReport, "UNIT", 105, 0, 12);
  Field(d, "ppACTQTY", ppReport, "ACTQTY", 118, 0, 20).DisplayFormat = kOpenOrderQtyFormat;
  Field(d, "ppREMQTY", ppReport, "REMQTY", 139, 0, 20).DisplayFormat = kOpenOrderQtyFormat;
  Field(d, "ppEXPSHIP", ppReport, "JOBDETL_EXPECTED_SHIP_DATE", 160, 0, 24).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppUSDF1", ppReport, "USDF1", 185, 0, 20);
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 6000;
  for (const auto& [name, field, left] :
       {std::tuple{"ppSumQTY", "QTY", 84}, {"ppSumACTQTY", "ACTQTY", 118}, {"ppSumREMQTY", "REMQTY", 139}}) {
    auto& calc = Put<rpt::TppDBCalc>(gf, name, left, 1, 20);
    calc.DataPipeline = &ppReport;
    calc.DataPipelineName = ppReport.Name;
    calc.DataField = field;
    calc.ResetGroup = g.Name;
    calc.DisplayFormat = kOpenOrderQtyFormat;
  }
}

void ShowOpenItemsListing(bool design) { ShowReportForm<TfrmOpenItemsListing>(design); }

}  // namespace analysis
