#include "areas/analysis/operations/po_details_dv.h"

#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/form_placement.h"
#include "platform/ui/model/application.h"

namespace analysis {

using coreui::TDVCritValidator;

namespace {

// rnd(x, n) of the view's figures: the database rounds every one.
std::string Rnd(const std::string& x, const std::string& n) {
  return "(select D_RESULT from ROUND_NUM(" + x + ", " + n + "))";
}
const char* const kQtyDecimals = "(select coalesce(SETUP.DECIMAL_INV_QTY,6) from SETUP)";
const char* const kCostDecimals = "(select coalesce(SETUP.DECIMAL_UNIT_COST,4) from SETUP)";

}  // namespace

TfrmPODetailsDV::TfrmPODetailsDV(ui::TComponent* owner) : TfrmPODVScreen(owner, false, "PO Create Date") {
  SetName("frmPODetailsDV");
  SetCaption("PO Lines Summary Data View");
  BuildControls(48);
  gbPOStatus = shell::PlaceControl<ui::TGroupBox>(this, this, "gbPOStatus", 8, 8 + 76 + 6, 400, 48);
  gbPOStatus->SetCaption("PO Status");
  int x = 10;
  for (auto [box, name, caption] : {std::tuple{&chkPOOpen, "chkPOOpen", "Open"},
                                    std::tuple{&chkPOPrinted, "chkPOPrinted", "Printed"},
                                    std::tuple{&chkPOClosed, "chkPOClosed", "Closed"}}) {
    *box = shell::PlaceControl<ui::TCheckBox>(this, gbPOStatus, name, x, 20, 90, 20);
    (*box)->SetCaption(caption);
    x += 96;
  }
  gbPOStatus->OnExit = [this](ui::TComponent*) { gbPOStatusExit(); };
  instance_ = this;
  Start();
}

TfrmPODetailsDV::~TfrmPODetailsDV() {
  if (instance_ == this) instance_ = nullptr;
}

void TfrmPODetailsDV::ShowPODetailsDV() {
  if (instance_) {
    coreui::RestoreAndBringToFront(instance_);
    return;
  }
  auto* form = ui::Create<TfrmPODetailsDV>(&ui::Application());
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->Show();
}

void TfrmPODetailsDV::ResetStatus() {
  chkPOOpen->SetChecked(false);
  chkPOPrinted->SetChecked(false);
  chkPOClosed->SetChecked(true);
}

void TfrmPODetailsDV::CheckStatus(TDVCritValidator& v) {
  if (!chkPOOpen->Checked() && !chkPOPrinted->Checked() && !chkPOClosed->Checked())
    v.Fail("At least one PO Status must be selected", chkPOOpen);
}

void TfrmPODetailsDV::gbPOStatusExit() {
  if (!TDVCritValidator::MovingFocus()) ValidateCriteria();
}

// The "Open" box stands for the status 'Opened'.
std::string TfrmPODetailsDV::POStatusCondition(const std::string& alias) {
  std::string parts;
  for (auto [box, status] : {std::pair{chkPOOpen, "Opened"}, std::pair{chkPOPrinted, "Printed"},
                             std::pair{chkPOClosed, "Closed"}})
    if (box->Checked()) parts += (parts.empty() ? "(" : " or (") + alias + ".STATUS = '" + status + "')";
  return "(" + parts + ")";
}

void TfrmPODetailsDV::DefineFields(coreui::TDVDef& def) {
  def.Name = "PODetails";
  def.KeyFieldName = "PD_UNIQUE";
  def.Caption = "PO Lines Summary";
  for (auto [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"PONUM", "PO Number"},
           {"SUPPNAME", "Supplier"},
           {"LINE", "Line No"},
           {"TYPES", "Line Type"},
           {"REFERENCE", "Reference ID"},
           {"LINE_DESCRIPT", "Description"},
           {"REFERENCE_DESCRIPT", "Reference ID - Description"},
           {"ITEM_CATEGORY", "Item Category"},
           {"UM", "UM"},
           {"ORDER_QTY", "Order Qty"},
           {"ORDER_UNIT_COST", "PO Unit Cost"},
           {"ORDER_TOTAL_COST", "PO Tot Cost"},
           {"RECEIPT_QTY", "Qty Rec TD"},
           {"RECEIPT_UNIT_COST", "Rec Unit Cost"},
           {"REC_TOTAL_COST", "Tot Rec Cost"},
           {"INVOICED_QTY", "Qty Inv TD"},
           {"INVOICED_UNIT_COST", "Inv Unit Cost"},
           {"INV_TOTAL_COST", "Tot Inv Cost"},
           {"INV_REC_TOTCOST_VARIANCE", "Closed Variance"},
           {"ORDER_TAX", "Order Tax"},
           {"INVOICED_TAX", "Inv Tax"},
           {"TAXACTC", "Tax Code"},
           {"PO_CREATE_DATE", "Creation Date"},
           {"PODETL_DUEDATE", "Due Date"},
           {"LINE_STATUS", "Line Status"},
           {"SHIPMETHOD", "Ship Method"},
           {"SUPPPARTNO", "Supplier Part No"},
           {"SUPP_PART_DESC", "Supplier Part Description"},
           {"SUPPQTY", "Supplier Qty"},
           {"SUPPUM", "Supplier UM"},
           {"SUPP_UNIT_PRICE", "Supplier Price"},
           {"SUPP_TYPE", "Supplier Type"},
           {"SUPP_CURRENCY", "Supp Currency"},
           {"MANUFACTURER", "Manufacturer"},
           {"MANUPARTNO", "Mfg Part No"}})
    def.AddField(field, caption, true);
  for (int n = 1; n <= 6; ++n)
    def.FormatAddFields("Suppliers", "ADFIELD" + std::to_string(n), "ADDATE" + std::to_string(n), n);
  for (const char* f : {"ORDER_QTY", "RECEIPT_QTY", "INVOICED_QTY", "SUPPQTY"})
    def.FieldDefByFieldName(f)->FormatKind = coreui::dfInvQty;
  for (const char* f : {"ORDER_UNIT_COST", "RECEIPT_UNIT_COST", "INVOICED_UNIT_COST"})
    def.FieldDefByFieldName(f)->FormatKind = coreui::dfUnitCost;
  for (const char* f : {"ORDER_TOTAL_COST", "REC_TOTAL_COST", "INV_TOTAL_COST", "INV_REC_TOTCOST_VARIANCE", "ORDER_TAX",
                        "INVOICED_TAX"}) {
    coreui::TDVFieldDef* d = def.FieldDefByFieldName(f);
    d->FormatKind = coreui::dfNumber;
    d->Decimals = 2;
    d->SummaryKind = ui::TSummaryKind::skSum;
  }
  coreui::TDVFieldDef* price = def.FieldDefByFieldName("SUPP_UNIT_PRICE");
  price->FormatKind = coreui::dfNumber;
  price->Decimals = 4;
}

void TfrmPODetailsDV::BuildQuery(coreui::TDVSQL& sql) {
  const std::string q = kQtyDecimals, u = kCostDecimals;
  const std::string rq = "(select sum(PR.QTYR) from PORECS PR where PR.UNIQU_ = PD.UNIQU_)";
  const std::string rv =
      "(select sum(coalesce(PR.QTYR,0) * coalesce(PR.PRICE,0)) from PORECS PR where PR.UNIQU_ = PD.UNIQU_)";
  const std::string iq = "(select sum(ID.INVQTY) from SUPPINVDEL ID where ID.LUNO = PD.UNIQU_)";
  const std::string iv =
      "(select sum(coalesce(ID.INVQTY,0) * coalesce(ID.UPRICE,0)) from SUPPINVDEL ID where ID.LUNO = PD.UNIQU_)";
  const std::string it = "(select sum(ID.TAX) from SUPPINVDEL ID where ID.LUNO = PD.UNIQU_)";
  auto weighted = [&](const std::string& qty, const std::string& value) {
    return Rnd("case when " + Rnd(qty, q) + " = 0 then 0 else " + Rnd(value, "2") + " / " + Rnd(qty, q) + " end", u);
  };
  for (const std::string& c : std::initializer_list<std::string>{
           "P.PONUM", "P.SUPPNAME", "P.SHIPMETHOD", "S.TYPES SUPP_TYPE", "PD.LINE", "PD.UNIQU_ PD_UNIQUE", "PD.TYPES",
           "PD.REFERENCE", "PD.DESCRIPT LINE_DESCRIPT", kReferenceDescript, kItemCategory, "PD.UNIT UM",
           Rnd("PD.QTY", q) + " ORDER_QTY", Rnd("PD.PRICE", u) + " ORDER_UNIT_COST",
           Rnd("PD.EXTPRICE", "2") + " ORDER_TOTAL_COST", Rnd(rq, q) + " RECEIPT_QTY",
           weighted(rq, rv) + " RECEIPT_UNIT_COST", Rnd(rv, "2") + " REC_TOTAL_COST", Rnd(iq, q) + " INVOICED_QTY",
           weighted(iq, iv) + " INVOICED_UNIT_COST", Rnd(iv, "2") + " INV_TOTAL_COST",
           Rnd("PD.GST", "2") + " ORDER_TAX", Rnd(it, "2") + " INVOICED_TAX", "PD.TAXACTC",
           Rnd("case coalesce(PD.CLOSED,'F') when 'F' then 0 else " + Rnd(iv, "2") + " - " + Rnd(rv, "2") + " end",
               "2") +
               " INV_REC_TOTCOST_VARIANCE",
           "CAST((EXTRACT(YEAR FROM P.RAISDATE)||'/'||EXTRACT(MONTH FROM P.RAISDATE)||'/'||EXTRACT(DAY FROM "
           "P.RAISDATE)) AS TIMESTAMP) PO_CREATE_DATE",
           "PD.PODETL_DUEDATE", "case coalesce(PD.CLOSED,'F') when 'T' then 'Closed' else 'Open' end LINE_STATUS",
           "PD.SUPPPARTNO", "X.DESCRIPT SUPP_PART_DESC", "PD.SUPPQTY", "PD.SUPPUM",
           Rnd("PD.FXPRICE", u) + " SUPP_UNIT_PRICE", "PD.FCURRENCY SUPP_CURRENCY", "PD.MANUFACTURER",
           "PD.MANUPARTNO"})
    sql.AddColumn(c);
  for (int n = 1; n <= 6; ++n) sql.AddColumn("S.ADFIELD" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) sql.AddColumn("S.ADDATE" + std::to_string(n));
  sql.AddFrom("PORDER P");
  sql.AddJoin("SUPPLIER S", "S.SUPPNAME = P.SUPPNAME", "JOIN");
  sql.AddJoin("PODETL PD", "P.PONUM = PD.PONUM", "JOIN");
  sql.AddJoin("ITEM I", "I.ITEMCODE = PD.REFERENCE and PD.TYPES = 'Stock'", "LEFT JOIN");
  sql.AddJoin("DESCRIPT D", "D.ID = PD.REFERENCE and PD.TYPES = 'Descriptor'", "LEFT JOIN");
  sql.AddJoin("xitemcodes x", "X.linkcode = i.itemcode and x.corsname = p.suppname and x.xtype = 'Supplier' ",
              "left join");
  AddViewWhere(sql, "P.RAISDATE");
  sql.AddOrderBy("P.PONUM");
  SetViewParams(sql);
}

}  // namespace analysis
