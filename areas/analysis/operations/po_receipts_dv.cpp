/*
 * Supplies the field list and the SQL of a data view that lists purchase-order receipts.
 * DefineFields declares the grid's fields with their captions, formats and summaries, and
 * BuildQuery selects columns under the same names, so a field added or renamed in one has to be
 * changed in the other. The criteria come from the base screen: BuildQuery leaves the conditions
 * to AddViewWhere and the parameter values to SetViewParams, called once the statement is put
 * together.
 */
#include "areas/analysis/operations/po_receipts_dv.h"

#include <initializer_list>
#include <utility>

#include "core/data/sql/sql_utils.h"

namespace analysis {

namespace {

// Joins year, month and day into a text and casts it back, which drops the time: 5 March 2024
// 14:30 becomes '2024/3/5' and then midnight of that day. The date columns and both day counts use
// it, so they agree on the day.
const char* const kReceiptDay =
    "CAST((EXTRACT(YEAR FROM R.PO_RECEIPT_DT)||'/'||EXTRACT(MONTH FROM R.PO_RECEIPT_DT)||'/'||EXTRACT(DAY FROM "
    "R.PO_RECEIPT_DT)) AS TIMESTAMP)";

void AddFields(coreui::TDVDef& def, std::initializer_list<std::pair<const char*, const char*>> fields) {
  for (auto [field, caption] : fields) def.AddField(field, caption, true);
}

}  // namespace

TfrmPOReceiptsDV::TfrmPOReceiptsDV(ui::TComponent* owner) : TfrmPODVScreen(owner, true, "Receipt Date") {
  SetName("frmPOReceiptsDV");
  SetCaption("PO Receipts Data View");
  // Called from this constructor and not the base one, so that virtual calls made on the way
  // already reach the overrides of this class.
  BuildControls(0);
  Start();
}

void TfrmPOReceiptsDV::ShowPOReceiptsDV() {
  ui::TOwned<TfrmPOReceiptsDV> form(coreui::TVyxForm::CreateSingleInstance<TfrmPOReceiptsDV>());
  form->ShowModal();
}

void TfrmPOReceiptsDV::DefineFields(coreui::TDVDef& def) {
  def.Name = "POReceipts";
  def.KeyFieldName = "poreceiptno";
  def.Caption = "PO Receipts";
  AddFields(def, {{"SUPPNAME", "Supplier"},
                  {"PONUM", "PO Number"},
                  {"PORECEIPTNO", "Batch No"},
                  {"PO_RECEIPT_DT", "Receipt Date"},
                  {"TRXN", "Trxn"},
                  {"LINE", "Line No"},
                  {"TYPES", "Line Type"},
                  {"REFERENCE", "Reference ID"},
                  {"LINE_DESCRIPT", "Description"},
                  {"REFERENCE_DESCRIPT", "Reference ID - Description"},
                  {"UM", "UM"},
                  {"ORDER_UNIT_COST", "PO Unit Cost"},
                  {"ORDER_QTY", "Order Qty"},
                  {"RECEIPT_UNIT_COST", "Rec Unit Cost"},
                  {"RECEIPT_QTY", "Receipt Qty"},
                  {"TOTAL_COST", "Total Cost"},
                  {"RECEIPT_LOCATION", "Location"}});
  coreui::AddCharacteristicFieldDefs(def, true, false);
  AddFields(def, {{"DOCREF", "Document No"},
                  {"ITEM_CATEGORY", "Item Category"},
                  {"SUPPPARTNO", "Supplier Part No"},
                  {"SUPPUM", "Supplier UM"},
                  {"MULTIPLIER", "Multiplier"},
                  {"MANUFACTURER", "Manufacturer"},
                  {"MANUPARTNO", "Mfg Part No"},
                  {"RAISDATE", "Create Date"},
                  {"PODETL_DUEDATE", "Due Date"},
                  {"PO_RECEIPT_DT_2", "Receipt Date"},
                  {"DELIVERY_DAYS", "Delivery Days"},
                  {"DAYS_LATE", "Days Late"}});
  // FieldDefByFieldName's result is used unchecked, so each name here must be one that was added
  // above.
  for (const char* f : {"ORDER_UNIT_COST", "RECEIPT_UNIT_COST"}) def.FieldDefByFieldName(f)->FormatKind = coreui::dfUnitCost;
  for (const char* f : {"ORDER_QTY", "RECEIPT_QTY"}) def.FieldDefByFieldName(f)->FormatKind = coreui::dfInvQty;
  def.FieldDefByFieldName("RECEIPT_QTY")->SummaryKind = ui::TSummaryKind::skSum;
  coreui::TDVFieldDef* total = def.FieldDefByFieldName("TOTAL_COST");
  total->FormatKind = coreui::dfNumber;
  total->Decimals = 2;
  def.FieldDefByFieldName("DELIVERY_DAYS")->SummaryKind = ui::TSummaryKind::skAverage;
}

void TfrmPOReceiptsDV::BuildQuery(coreui::TDVSQL& sql) {
  const std::string day = kReceiptDay;
  const std::string u = "(select coalesce(SETUP.DECIMAL_UNIT_COST,4) from SETUP)";
  const std::string q = "(select coalesce(SETUP.DECIMAL_INV_QTY,6) from SETUP)";
  // Wraps an expression in a one-value subselect on ROUND_NUM; the result is itself an expression,
  // so calls can be nested.
  auto rnd = [](const std::string& x, const std::string& n) {
    return "(select D_RESULT from ROUND_NUM(" + x + ", " + n + "))";
  };
  // TOTAL_COST multiplies the already rounded price and quantity and rounds again to 2 places, so
  // it matches the figures shown beside it: 1.23456 at 4 places is 1.2346, times 3 is 3.7038,
  // shown as 3.70.
  for (const std::string& c : std::initializer_list<std::string>{
           "P.SUPPNAME", "P.PONUM", "R.PORECEIPTNO", day + " PO_RECEIPT_DT",
           "CASE WHEN (RR.PORECS_RET_UNO IS NULL) THEN " + core::SqlStr("Receipt") + " ELSE " + core::SqlStr("Return") +
               " END TRXN",
           "PD.LINE", "PD.TYPES", "PD.REFERENCE", "PD.DESCRIPT LINE_DESCRIPT", kReferenceDescript, "PD.UNIT UM",
           rnd("PD.PRICE", u) + " ORDER_UNIT_COST", rnd("PD.QTY", q) + " ORDER_QTY",
           rnd("PR.PRICE", u) + " RECEIPT_UNIT_COST", rnd("PR.QTYR", q) + " RECEIPT_QTY",
           rnd(rnd("PR.PRICE", u) + " * " + rnd("PR.QTYR", q), "2") + " TOTAL_COST",
           "PR.LOCATION RECEIPT_LOCATION"})
    sql.AddColumn(c);
  coreui::AddCharacteristicColumns(sql, "H", true);
  // A receipt on 13 March for an order raised on 1 March and due on 10 March gives 12 delivery
  // days and 3 days late; one received before the due date counts 0 late, not a negative number.
  // Without a due date DAYS_LATE stays null.
  for (const std::string& c : std::initializer_list<std::string>{
           "PR.DOCREF", kItemCategory, "PD.SUPPPARTNO", "PD.SUPPUM", "PD.MULTIPLIER", "PD.MANUFACTURER",
           "PD.MANUPARTNO", "P.RAISDATE", "PD.PODETL_DUEDATE", day + " PO_RECEIPT_DT_2",
           "(" + day + " - P.RAISDATE) DELIVERY_DAYS",
           "CASE WHEN (" + day + " - PD.PODETL_DUEDATE) < 0 THEN 0 ELSE (" + day + " - PD.PODETL_DUEDATE) END DAYS_LATE"})
    sql.AddColumn(c);
  sql.AddFrom("PO_RECEIPTS R");
  sql.AddJoin("PORECS PR", "PR.PORECEIPTNO = R.PORECEIPTNO", "JOIN");
  sql.AddJoin("PORDER P", "P.PONUM = PR.PONUM", "JOIN");
  // A match here is what makes TRXN read "Return"; a left join keeps the plain receipts.
  sql.AddJoin("PO_REC_RET RR", "RR.PORECS_RET_UNO = PR.UNIQFORREC", "LEFT JOIN");
  sql.AddJoin("PODETL PD", "PD.UNIQU_ = PR.UNIQU_", "JOIN");
  // The type test belongs in the join: in the WHERE clause it would drop the lines of other types.
  sql.AddJoin("ITEM I", "I.ITEMCODE = PD.REFERENCE and PD.TYPES = 'Stock'", "LEFT JOIN");
  sql.AddJoin("DESCRIPT D", "D.ID = PD.REFERENCE and PD.TYPES = 'Descriptor'", "LEFT JOIN");
  sql.AddJoin("ITEMH H", "PR.UNIQFORREC = H.UNIQFORREC", "LEFT JOIN");
  AddViewWhere(sql, "R.PO_RECEIPT_DT");
  for (const char* o : {"P.PONUM", "R.PO_RECEIPT_DT", "R.PORECEIPTNO", "PR.UNIQFORREC", "H.ITEMHUNO"})
    sql.AddOrderBy(o);
  SetViewParams(sql);
}

}  // namespace analysis
