/*
 * Prints, item by item, how far the stock on hand covers the order lines still to be delivered.
 * Print calls FillRows, which runs the query set up by BuildLineQuery and writes its rows, with a
 * running stock balance, into the memory table dxMemShip; the report reads that table through
 * ppDBPipeline1. The balance depends on the query's order, by item and then by required date. A
 * static pointer remembers the form shown from the menu, so that a second call finds it.
 */
#include "areas/analysis/sales/stock_ava_to_ship.h"

#include <memory>

#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/sales_report_layout.h"
#include "areas/items/master/item_utils.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"

namespace analysis {

namespace {

// Returns a reference to the pointer, so ShowStockAvaToShipReport can set it and the destructor
// can clear it through the same function.
TfrmStockAvaToShipReport*& OpenAvaToShip() {
  static TfrmStockAvaToShipReport* open = nullptr;
  return open;
}

}  // namespace

TfrmStockAvaToShipReport::TfrmStockAvaToShipReport(ui::TComponent* owner)
    : TSalesReportForm(owner, "frmStockAvaToShipReport", "Available to Ship", "&Run", "BitBtnReport", "&Close",
                       "BitBtnCancel") {
  handlesKeys_ = false;
  SetBounds(0, 0, 340, 180);
  coreui::FitFormHeightToCaption(this);
  pnlRight->SetVisible(false);
  pnlLeft->SetAlign(ui::TAlign::alClient);
  btnPrint->SetLeft(140);
  btnExit->SetLeft(236);
  gbReqDate = ui::Create<ui::TGroupBox>(this);
  gbReqDate->SetName("gbReqDate");
  gbReqDate->SetParent(pnlLeft);
  gbReqDate->SetCaption("Line Item Required Date");
  gbReqDate->SetBounds(8, 8, 300, 80);
  // Makes a label and its picker. The picker starts out null, which BuildLineQuery takes as no
  // bound.
  auto date = [this](const char* name, const char* caption, int top) {
    auto* l = ui::Create<ui::TLabel>(this);
    l->SetName(std::string(name) + "Label");
    l->SetParent(gbReqDate);
    l->SetCaption(caption);
    l->SetBounds(8, top + 3, 40, 16);
    auto* d = ui::Create<ui::TDateTimePicker>(this);
    d->SetName(name);
    d->SetParent(gbReqDate);
    d->SetBounds(60, top, 120, 22);
    d->AllowNull = true;
    d->SetNull();
    return d;
  };
  cbReqdDFrom = date("cbReqdDFrom", "From", 20);
  cbReqdDTo = date("cbReqdDTo", "To", 48);
  AddQuery(qryJobReport);
  // The form only borrows the settings object and does not free it.
  Decimals = &core::LoadDecimalSettings();
  // FillRows and BuildLayout look these fields up by name, so a rename has to be made in all three
  // places. The definitions must be complete before CreateDataSet builds the table from them.
  dxMemShip.FieldDefs.Add("REFID", db::TFieldType::ftString, 30);
  dxMemShip.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 60);
  dxMemShip.FieldDefs.Add("JOBNO", db::TFieldType::ftString, 10);
  dxMemShip.FieldDefs.Add("CUSTNAME", db::TFieldType::ftString, 50);
  dxMemShip.FieldDefs.Add("QTYONHAND", db::TFieldType::ftFloat);
  dxMemShip.FieldDefs.Add("REMAININGQTY", db::TFieldType::ftFloat);
  dxMemShip.FieldDefs.Add("ONHANDREMQTY", db::TFieldType::ftFloat);
  dxMemShip.FieldDefs.Add("DUEDATE", db::TFieldType::ftDate);
  dxMemShip.CreateDataSet();
  BuildLayout();
}

TfrmStockAvaToShipReport::~TfrmStockAvaToShipReport() {
  // The comparison matters for a form created without ShowStockAvaToShipReport: its end must not
  // clear the pointer to another form that is still open.
  if (OpenAvaToShip() == this) OpenAvaToShip() = nullptr;
  dxMemShip.Close();
}

// Sets the statement and its parameters but does not open the query. Lines already delivered in
// full are not filtered out here; FillRows skips them, because that comparison goes by the
// inventory-quantity settings.
void TfrmStockAvaToShipReport::BuildLineQuery() {
  TReportSql sql;
  // INCOME jobs are left out even if their type belongs to the 'Sales Orders' class group, since
  // that test is joined by "and".
  sql.Add(
      "select Jobs.JOBNO, Jobs.SCUSTNAME, Jobs.NEEDDATE, JOBDETL.REFID, JOBDETL.QTY, JOBDETL.ACTQTY, JOBDETL.REQDATE\n"
      "from  JOBDETL,Jobs\n"
      "where Jobs.JOBNO = JOBDETL.JOBNO\n"
      "and Jobs.JOBSTATS in ('ORDERED','RELEASED','INVOICED','FINISHED')\n"
      "and JOBDETL.LINETYPE = 'Stock'\n"
      "and Jobs.JOBTYPE <> 'INCOME'\n"
      // Counter sales are typed 'Counter' or 'COUNTER'.
      "and (UPPER(Jobs.JOBTYPE) = 'COUNTER' or Jobs.JOBTYPE in (Select JOBTYPE from JOBTYPE where CLASSGROUP = "
      "'Sales Orders'))\n");
  // With either bound set, a line without a required date drops out, because a comparison with
  // null is not true. With both pickers empty such lines are included.
  const bool from = !cbReqdDFrom->IsNull(), to = !cbReqdDTo->IsNull();
  // Whole days: the To day ends at its last moment, never at its midnight nor at the next day's.
  if (from && to) {
    // A To date of 15 March binds 16 March, so a line required on the 15th at 17:30 is in and one
    // at midnight on the 16th is out. A From date later than the To date simply finds no lines.
    sql.Add("and (jobdetl.reqdate >= :ReqdFm and jobdetl.reqdate < :ReqdTo)")
        .BindDate("ReqdFm", base::Variant(cbReqdDFrom->Date()))
        .BindDate("ReqdTo", base::Variant(base::IncDay(cbReqdDTo->Date(), 1)));
  } else if (to) {
    sql.Add("and (jobdetl.reqdate < :ReqdTo)").BindDate("ReqdTo", base::Variant(base::IncDay(cbReqdDTo->Date(), 1)));
  } else if (from) {
    sql.Add("and (jobdetl.reqdate >= :ReqdFm)").BindDate("ReqdFm", base::Variant(cbReqdDFrom->Date()));
  }
  // FillRows relies on this order: an item's lines must be adjacent for its balance to carry on,
  // and the earliest required line draws on the stock first.
  sql.Add("\norder by JOBDETL.REFID,jobdetl.reqdate");
  sql.ApplyTo(qryJobReport);
}

// Each row shows the stock before the line, the quantity still to ship and the stock after it.
// With 10 on hand and lines of 6, 3 and 5 to ship, the rows read 10/6/4, 4/3/1 and 1/5/-4; a
// negative balance is the shortage.
void TfrmStockAvaToShipReport::FillRows() {
  // Emptied first, so a second print does not add to the rows of the previous one, and a query
  // without rows leaves an empty table.
  dxMemShip.EmptyTable();
  BuildLineQuery();
  qryJobReport.Open();
  if (qryJobReport.Eof()) return;
  db::TField &refId = qryJobReport.FieldByName("REFID"), &qty = qryJobReport.FieldByName("QTY"),
             &actQty = qryJobReport.FieldByName("ACTQTY"), &reqDate = qryJobReport.FieldByName("REQDATE"),
             &needDate = qryJobReport.FieldByName("NEEDDATE"), &jobNo = qryJobReport.FieldByName("JOBNO"),
             &custName = qryJobReport.FieldByName("SCUSTNAME");
  db::TField &mRef = dxMemShip.FieldByName("REFID"), &mDesc = dxMemShip.FieldByName("DESCRIPT"),
             &mJob = dxMemShip.FieldByName("JOBNO"), &mCust = dxMemShip.FieldByName("CUSTNAME"),
             &mOnHand = dxMemShip.FieldByName("QTYONHAND"), &mRem = dxMemShip.FieldByName("REMAININGQTY"),
             &mLeft = dxMemShip.FieldByName("ONHANDREMQTY"), &mDue = dxMemShip.FieldByName("DUEDATE");
  // Primes the balance with the first line's item, so the loop needs a new lookup only when the
  // item changes.
  std::string item = refId.AsString();
  double available = items::TItemUtils::GetQtyOnHand(item);
  std::string description = items::TItemUtils::GetDescription(item);
  for (; !qryJobReport.Eof(); qryJobReport.Next()) {
    const double ordered = core::TDecimalSettingsObj::VariantAsFloat(qty.Value());
    const double delivered = core::TDecimalSettingsObj::VariantAsFloat(actQty.Value());
    // Over-delivered lines are skipped as well; otherwise their negative remainder would add stock
    // back to the balance. An item with nothing left to ship gets no rows and so no group in the
    // report.
    if (Decimals->CompareInvQuantities(ordered, delivered) <= 0) continue;
    if (refId.AsString() != item) {
      item = refId.AsString();
      available = items::TItemUtils::GetQtyOnHand(item);
      description = items::TItemUtils::GetDescription(item);
    }
    const double onHand = Decimals->RoundInvQuantity(available);
    const double remaining = Decimals->RoundInvQuantity(ordered - delivered);
    const double left = Decimals->RoundInvQuantity(available - remaining);
    dxMemShip.Append();
    mRef.SetAsString(item);
    mDesc.SetAsString(description);
    mJob.SetValue(jobNo.Value());
    mCust.SetValue(custName.Value());
    mOnHand.SetAsFloat(onHand);
    mRem.SetAsFloat(remaining);
    mLeft.SetAsFloat(left);
    // A required date of zero counts as missing, like null, and the order's NEEDDATE is used
    // instead. The row keeps its place in the query's order, so the printed dates of an item need
    // not ascend.
    const bool hasReqDate = !reqDate.IsNull() && reqDate.AsDateTime().value != 0.0;
    const db::TField& due = hasReqDate ? reqDate : needDate;
    if (due.IsNull())
      mDue.Clear();
    else
      mDue.SetAsDateTime(base::DateOf(due.AsDateTime()));
    dxMemShip.Post();
    // Carries the rounded figure on, so the stock shown on the item's next row starts from exactly
    // what this row shows as left.
    available = left;
  }
  dxMemShip.First();
}

void TfrmStockAvaToShipReport::Print() {
  // The rows are built anew for each print, so changed dates and stock take effect.
  FillRows();
  coreui::PrintReportWithHook(
      ppAvaShip,
      [this](ui::TForm*, rpt::TppReport& report) {
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        format.Report = &report;
        format.Pipeline = &ppDBPipeline1;
        for (const char* field : {"QTYONHAND", "REMAININGQTY", "ONHANDREMQTY"}) format.AddField(field);
        format.ApplyQtyFormat(true);
      },
      this);
}

void TfrmStockAvaToShipReport::BuildLayout() {
  rpt::TppReport& r = ppAvaShip;
  SetUpReport(r, "ppAvaShip", ppDBPipeline1, false);
  r.PassSetting = 0;
  rpt::TppBand& h = r.HeaderBand();
  // Band heights are in thousandths of a millimetre, while the layout helpers take whole
  // millimetres: this band is 12 mm high.
  h.mmHeight = 12000;
  coreui::layout::Label(h, "ppLblTitle", "Available To Ship", 0, 0, 100).Font.Size = 14;
  AddColumnLabels(h, 0, {{"ppLblDate", "Date:", 150, 12}});
  AddColumnLabels(h, 5, {{"ppLblTime", "Time:", 150, 12}});
  auto& date = coreui::layout::Put<rpt::TppSystemVariable>(h, "ppSysDate", 163, 0, 30);
  date.VarType = static_cast<int>(rpt::TppVarType::vtDate);
  auto& time = coreui::layout::Put<rpt::TppSystemVariable>(h, "ppSysTime", 163, 5, 30);
  time.VarType = static_cast<int>(rpt::TppVarType::vtTime);
  // Grouping by REFID works because dxMemShip keeps the query's item order. The description in the
  // group header is the same on each row of the group.
  rpt::TppGroup& g = r.AddGroup("ppGroupItem", "REFID");
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  AddColumnLabels(gh, 0, {{"ppLblItem", "Item ID", 0, 18}, {"ppLblDescription", "Description", 62, 24}});
  AddFieldRow(gh, ppDBPipeline1, 0, {{"ppGrpREFID", "REFID", 19, 40}, {"ppGrpDESCRIPT", "DESCRIPT", 87, 100}});
  // The captions differ from the field names: "Ship Qty" heads REMAININGQTY, the undelivered part
  // of the line, and "Remaining" heads ONHANDREMQTY, the stock left after it. Positions and widths
  // must match the detail row below.
  AddColumnLabels(gh, 6,
                  {{"ppLblSONo", "SO No", 0, 22},
                   {"ppLblCustomer", "Customer", 23, 60},
                   {"ppLblStockQty", "Stock Qty", 84, 24},
                   {"ppLblShipQty", "Ship Qty", 109, 24},
                   {"ppLblRemaining", "Remaining", 134, 24},
                   {"ppLblRequired", "Required", 159, 24}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // The quantities take the inventory-quantity decimals just before printing.
  AddFieldRow(d, ppDBPipeline1, 0,
              {{"ppJOBNO", "JOBNO", 0, 22},
               {"ppCUSTNAME", "CUSTNAME", 23, 60},
               {"ppQTYONHAND", "QTYONHAND", 84, 24},
               {"ppREMAININGQTY", "REMAININGQTY", 109, 24},
               {"ppONHANDREMQTY", "ONHANDREMQTY", 134, 24},
               {"ppDUEDATE", "DUEDATE", 159, 24, base::ShortDateMask().c_str()}});
}

void ShowStockAvaToShipReport() {
  if (TfrmStockAvaToShipReport* open = OpenAvaToShip()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  ui::TOwned<TfrmStockAvaToShipReport> form(ui::Create<TfrmStockAvaToShipReport>(nullptr));
  // Has to be set before ShowModal, which does not return until the form closes; a later
  // assignment would leave a second call unable to find the open form.
  OpenAvaToShip() = form.get();
  form->ShowModal();
}

}  // namespace analysis
