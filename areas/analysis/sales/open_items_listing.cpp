/*
 * Lists open order lines whose quantity is not yet met, grouped by REFID with quantity sums under
 * each group. The base form supplies the criteria and the status list, ReportSql turns them into
 * one statement, and Print reopens the query with it before printing. The layout is built once, in
 * the constructor, and finds its columns by name, so a column renamed in the select must be
 * renamed in BuildLayout too.
 */
#include "areas/analysis/sales/open_items_listing.h"

#include "areas/analysis/sales/sales_report_layout.h"
#include "platform/base/date_text.h"

namespace analysis {

TfrmOpenItemsListing::TfrmOpenItemsListing(ui::TComponent* owner)
    : TOpenOrderLinesForm(owner, "frmOpenItemsListing", "Open Items Listing", false) {
  handlesKeys_ = false;
  BuildLayout();
}

TReportSql TfrmOpenItemsListing::ReportSql() const {
  TReportSql sql;
  // An empty ACTQTY counts as zero. QTY 10 with ACTQTY 4 at UNITPRCE 5 gives REMQTY 6 and REMVALUE
  // 30; with ACTQTY empty they are 10 and 50.
  sql.Add(
      "select A.JOBNO, A.SCUSTNAME, B.USDF1, B.REFID, B.DESCRIPT, B.QTY, B.UNIT, B.UNITPRCE, B.EXTPRICE,\n"
      "  coalesce(B.ACTQTY,0) ACTQTY, (B.QTY - coalesce(B.ACTQTY,0)) REMQTY,\n"
      "  (B.QTY - coalesce(B.ACTQTY,0)) * B.UNITPRCE REMVALUE, B.REQDATE, B.JOBDETL_EXPECTED_SHIP_DATE, A.LOCATION\n"
      "from JOBDETL B join JOBS A on A.JOBNO = B.JOBNO\n");
  // Lines met exactly or exceeded drop out, so REMQTY is above zero on every row.
  sql.Add("where 1 = 1 AND coalesce(B.ACTQTY,0) < B.QTY ");
  // The list goes into the statement as text, so OpenStatusList must already be written as SQL
  // values separated by commas.
  sql.Add("and A.JOBSTATS in (" + OpenStatusList + ")");
  AddOrderLineConditions(sql);
  // The report breaks its group when REFID changes, so RefID must stay the first sort key or one
  // item would print as several groups.
  sql.Add("\norder by B.RefID, B.descript ");
  return sql;
}

void TfrmOpenItemsListing::Print() {
  OpenReport();
  coreui::PrintOwnReport(ppOpenItemsListing);
}

void TfrmOpenItemsListing::BuildLayout() {
  rpt::TppReport& r = ppOpenItemsListing;
  SetUpTitledReport(r, "ppOpenItemsListing", ppReport, true, "Open Items Listing", 12);
  rpt::TppGroup& g = AddHeadedGroup(r, "ppGroupRefID", "REFID", 12);
  rpt::TppBand& gh = g.HeaderBand();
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
  rpt::TppBand& d = SizedBand(r.DetailBand(), 5);
  // Each field shares its left edge and width with its label above, as do the sums in the group
  // footer: QTY is at 84 in all three. Move them together.
  AddFieldRow(d, ppReport, 0,
              {{"ppJOBNO", "JOBNO", 0, 22},
               {"ppSCUSTNAME", "SCUSTNAME", 23, 60},
               {"ppQTY", "QTY", 84, 20, kOpenOrderQtyFormat},
               {"ppUNIT", "UNIT", 105, 12},
               {"ppACTQTY", "ACTQTY", 118, 20, kOpenOrderQtyFormat},
               {"ppREMQTY", "REMQTY", 139, 20, kOpenOrderQtyFormat},
               {"ppEXPSHIP", "JOBDETL_EXPECTED_SHIP_DATE", 160, 24, base::ShortDateMask().c_str()},
               {"ppUSDF1", "USDF1", 185, 20}});
  rpt::TppBand& gf = SizedBand(g.FooterBand(), 6);
  AddSumRow(gf, ppReport, 1,
            {{"ppSumQTY", "QTY", 84, 20, kOpenOrderQtyFormat},
             {"ppSumACTQTY", "ACTQTY", 118, 20, kOpenOrderQtyFormat},
             {"ppSumREMQTY", "REMQTY", 139, 20, kOpenOrderQtyFormat}},
            g.Name);
}

void ShowOpenItemsListing(bool design) { ShowReportForm<TfrmOpenItemsListing>(design); }

}  // namespace analysis
