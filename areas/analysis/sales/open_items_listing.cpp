#include "areas/analysis/sales/open_items_listing.h"

#include "areas/analysis/sales/sales_report_layout.h"

namespace analysis {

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
  SetUpReport(r, "ppOpenItemsListing", ppReport, true);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 12000;
  AddReportHeader(h, "Open Items Listing");
  rpt::TppGroup& g = r.AddGroup("ppGroupRefID", "REFID");
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  AddColumnLabels(gh, 0, {{"ppLblRefID", "Reference ID:", 0, 26}, {"ppLblDesc", "Description:", 70, 24}});
  AddFieldRow(gh, ppReport, 0, {{"ppGrpREFID", "REFID", 27, 40}, {"ppGrpDESCRIPT", "DESCRIPT", 95, 100}});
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
  AddFieldRow(d, ppReport, 0,
              {{"ppJOBNO", "JOBNO", 0, 22},
               {"ppSCUSTNAME", "SCUSTNAME", 23, 60},
               {"ppQTY", "QTY", 84, 20, kOpenOrderQtyFormat},
               {"ppUNIT", "UNIT", 105, 12},
               {"ppACTQTY", "ACTQTY", 118, 20, kOpenOrderQtyFormat},
               {"ppREMQTY", "REMQTY", 139, 20, kOpenOrderQtyFormat},
               {"ppEXPSHIP", "JOBDETL_EXPECTED_SHIP_DATE", 160, 24, "dd/mm/yyyy"},
               {"ppUSDF1", "USDF1", 185, 20}});
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 6000;
  AddSumRow(gf, ppReport, 1,
            {{"ppSumQTY", "QTY", 84, 20, kOpenOrderQtyFormat},
             {"ppSumACTQTY", "ACTQTY", 118, 20, kOpenOrderQtyFormat},
             {"ppSumREMQTY", "REMQTY", 139, 20, kOpenOrderQtyFormat}},
            g.Name);
}

void ShowOpenItemsListing(bool design) { ShowReportForm<TfrmOpenItemsListing>(design); }

}  // namespace analysis
