/*
 * Prints the lines of open sales orders, one group per order, with what is still to be delivered
 * and its value. The constructor fills the order type choices and builds the layout once;
 * ReportSql turns the criteria into the query. Print opens the data first and then hands the
 * report over for printing. The layout finds its columns by the names that the query selects, so
 * the two must change together.
 */
#include "areas/analysis/sales/sales_order_detail.h"

#include "areas/analysis/sales/sales_report_layout.h"
#include "platform/base/date_text.h"

namespace analysis {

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
  // With QTY 10, ACTQTY 4 and UNITPRCE 2.50, REMQTY is 6 and REMVALUE 15. An ACTQTY above QTY
  // makes both negative, which lowers the order's total; a null in either quantity makes both
  // null.
  sql.Add(
      "select A.JOBNO, A.SCUSTNAME, B.USDF1, B.REFID, B.DESCRIPT, B.QTY, B.UNIT, B.UNITPRCE, B.EXTPRICE, B.ACTQTY,\n"
      "  (B.QTY - B.ACTQTY) REMQTY, (B.QTY - B.ACTQTY) * B.UNITPRCE REMVALUE, B.REQDATE,\n"
      "  B.JOBDETL_EXPECTED_SHIP_DATE, A.LOCATION\n"
      "from JOBDETL B join JOBS A on A.JOBNO = B.JOBNO\n");
  // The status test opens the where clause, so it has to come before the criteria that extend it.
  sql.Add("where A.JOBSTATS in (" + OpenStatusList + ")");
  AddCheckListCondition(sql, *TypeGroup, "A.JOBTYPE");
  AddOrderLineConditions(sql);
  // The report groups on JOBNO, so the rows must arrive in that order; otherwise one order would
  // break into several groups with partial totals.
  sql.Add("\norder by A.JOBNO, A.SCUSTNAME ");
  return sql;
}

void TfrmSalesOrderDetail::Print() {
  OpenReport();
  coreui::PrintOwnReport(ppSalesOrderDetail);
}

void TfrmSalesOrderDetail::BuildLayout() {
  rpt::TppReport& r = ppSalesOrderDetail;
  SetUpTitledReport(r, "ppSalesOrderDetail", ppReport, true, "Open Sales Order Detail", 12);
  rpt::TppGroup& g = AddHeadedGroup(r, "ppGroupJob", "JOBNO", 12);
  rpt::TppBand& gh = g.HeaderBand();
  AddColumnLabels(gh, 0, {{"ppLblSONo", "SO No :", 0, 16}, {"ppLblCustomer", "Customer:", 50, 20}});
  AddFieldRow(gh, ppReport, 0, {{"ppGrpJOBNO", "JOBNO", 17, 25}, {"ppGrpSCUSTNAME", "SCUSTNAME", 71, 80}});
  // Each label has the same left edge and width as its field in the detail band, such as 99 and 18
  // for Order Qty and QTY. Move both together.
  AddColumnLabels(gh, 6,
                  {{"ppLblRefID", "Reference ID", 0, 30},
                   {"ppLblDesc", "Description", 31, 56},
                   {"ppLblUM", "UM", 88, 10},
                   {"ppLblOrderQty", "Order Qty", 99, 18},
                   {"ppLblActQty", "Act Qty", 118, 18},
                   {"ppLblRemQty", "Rem Qty", 137, 18},
                   {"ppLblUnitPrice", "Unit Price", 156, 20},
                   {"ppLblTotalPrice", "Total Price", 177, 22},
                   {"ppLblRemValue", "Rem Value", 200, 22},
                   {"ppLblExpShip", "Expected Ship", 223, 25},
                   {"ppLblCTOJob", "CTO Job", 250, 16}});
  rpt::TppBand& d = SizedBand(r.DetailBand(), 5);
  AddFieldRow(d, ppReport, 0,
              {{"ppREFID", "REFID", 0, 30},
               {"ppDESCRIPT", "DESCRIPT", 31, 56},
               {"ppUNIT", "UNIT", 88, 10},
               {"ppQTY", "QTY", 99, 18, kOpenOrderQtyFormat},
               {"ppACTQTY", "ACTQTY", 118, 18, kOpenOrderQtyFormat},
               {"ppREMQTY", "REMQTY", 137, 18, kOpenOrderQtyFormat},
               {"ppUNITPRCE", "UNITPRCE", 156, 20, kMoneyFormat},
               {"ppEXTPRICE", "EXTPRICE", 177, 22, kMoneyFormat},
               {"ppREMVALUE", "REMVALUE", 200, 22, kMoneyFormat},
               {"ppEXPSHIP", "JOBDETL_EXPECTED_SHIP_DATE", 223, 25, base::ShortDateMask().c_str()},
               {"ppUSDF1", "USDF1", 250, 16}});
  rpt::TppBand& gf = SizedBand(g.FooterBand(), 6);
  // The sums stand at 177 and 200, under the columns they add up, and the group's name ties them
  // to one order.
  AddSumRow(
      gf, ppReport, 1,
      {{"ppSumEXTPRICE", "EXTPRICE", 177, 22, kMoneyFormat}, {"ppSumREMVALUE", "REMVALUE", 200, 22, kMoneyFormat}},
      g.Name);
}

void ShowSalesOrderDetail(bool design) { ShowReportForm<TfrmSalesOrderDetail>(design); }

}  // namespace analysis
