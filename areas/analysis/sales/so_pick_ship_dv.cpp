/*
 * A dialog lists order lines whose picked, shipped and invoiced quantities disagree, in one of
 * three reports. View checks the criteria, picks the grid definition for the chosen radio button
 * and hands over a callback that builds the matching query. The three builders share the leading
 * columns, the order line joins and the status list, and two of them also share the printed
 * invoice joins. Those joins or the picking entries can repeat a line, so each query groups back
 * to one row per order line, and a column added to the shared head must also be added to every
 * GROUP BY.
 */
#include "areas/analysis/sales/so_pick_ship_dv.h"

#include "areas/reports/dataviews/sales_order_dv_defs.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/dataviews/data_view_grid_screen.h"

namespace analysis {

using coreui::DVCritError;
using coreui::MakeDVButtons;

using shell::PlaceControl;

TfrmSalesOrderPickShipInvDataView::TfrmSalesOrderPickShipInvDataView(ui::TComponent* owner)
    : coreui::TVyxForm(owner) {
  SetName("frmSalesOrderPickShipInvDataView");
  SetCaption("Pick/Ship not Invoiced");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 440, 300);
  Buttons = MakeDVButtons(this, this, true, "btnView");
  auto* gbType = PlaceControl<ui::TGroupBox>(this, this, "gbReportType", 8, 8, 300, 100);
  gbType->SetCaption("Report Type");
  const auto radio = [&](const std::string& name, const std::string& caption, int top) {
    auto* rb = PlaceControl<ui::TRadioButton>(this, gbType, name, 10, top, 260, 20);
    rb->SetCaption(caption);
    return rb;
  };
  rbPickNotInv = radio("rbPickNotInv", "Picked not Invoiced", 20);
  rbPickNotShip = radio("rbPickNotShip", "Picked not Shipped", 46);
  rbShipNotInv = radio("rbShipNotInv", "Shipped not Invoiced", 72);
  auto* gbStatus = PlaceControl<ui::TGroupBox>(this, this, "gbSOStatus", 8, 116, 300, 74);
  gbStatus->SetCaption("SO Status");
  const auto box = [&](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left,
                       int top) {
    auto* b = PlaceControl<ui::TCheckBox>(this, parent, name, left, top, 140, 20);
    b->SetCaption(caption);
    return b;
  };
  chkSOStatusOrdered = box(gbStatus, "chkSOStatusOrdered", "Ordered", 10, 20);
  chkSOStatusInvoiced = box(gbStatus, "chkSOStatusInvoiced", "Invoiced", 150, 20);
  chkSOStatusFinished = box(gbStatus, "chkSOStatusFinished", "Finished", 10, 46);
  chkSOStatusClosed = box(gbStatus, "chkSOStatusClosed", "Closed", 150, 46);
  auto* gbLines = PlaceControl<ui::TGroupBox>(this, this, "gbLineTypes", 8, 198, 300, 48);
  gbLines->SetCaption("Line Types");
  chkIncludeDescriptFreeform = box(gbLines, "chkIncludeDescriptFreeform", "Include Descriptors", 10, 20);
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  // Comes after the controls and handlers are in place, because SetDefaults dereferences the radio
  // button and check boxes.
  FormCreate();
}

void TfrmSalesOrderPickShipInvDataView::ShowSalesOrderPickShipInvDataView() {
  ui::TOwned<TfrmSalesOrderPickShipInvDataView> form(
      coreui::TVyxForm::CreateSingleInstance<TfrmSalesOrderPickShipInvDataView>());
  form->ShowModal();
}

// Two statuses start ticked, so the untouched form already passes ValidateCriteria.
void TfrmSalesOrderPickShipInvDataView::SetDefaults() {
  rbPickNotInv->SetChecked(true);
  chkSOStatusOrdered->SetChecked(true);
  chkSOStatusInvoiced->SetChecked(true);
  chkSOStatusFinished->SetChecked(false);
  chkSOStatusClosed->SetChecked(false);
  chkIncludeDescriptFreeform->SetChecked(false);
}

bool TfrmSalesOrderPickShipInvDataView::ValidateCriteria() {
  // An empty list would end up as "in ()" in the query, which is not valid SQL.
  if (GetStatusList().empty())
    return DVCritError("You must specify at least one SO Status to include in the report.");
  return true;
}

std::string TfrmSalesOrderPickShipInvDataView::GetStatusList() const {
  std::string list;
  const std::pair<ui::TCheckBox*, const char*> statuses[] = {{chkSOStatusOrdered, "'ORDERED'"},
                                                             {chkSOStatusInvoiced, "'INVOICED'"},
                                                             {chkSOStatusFinished, "'FINISHED'"},
                                                             {chkSOStatusClosed, "'CLOSED'"}};
  // With the default ticks this gives 'ORDERED','INVOICED', ready to go between the parentheses of
  // an IN condition.
  for (const auto& [b, status] : statuses)
    if (b->Checked()) list += (list.empty() ? "" : ",") + std::string(status);
  return list;
}

void TfrmSalesOrderPickShipInvDataView::btnViewClick() {
  if (!ValidateCriteria()) return;
  using coreui::DVDefKindOf;
  using coreui::TfrmDataViewGridScreen;
  // The callbacks capture this form and read its check boxes when they run, not when they are
  // created, so the form must still exist whenever the grid calls them.
  if (rbPickNotInv->Checked())
    TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<reports::TSalesOrderPickNotInvDVDef>(),
                                                [this](coreui::TDVSQL& sql) { BuildPickNotInvQuery(sql); });
  else if (rbPickNotShip->Checked())
    TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<reports::TSalesOrderPickNotShipDVDef>(),
                                                [this](coreui::TDVSQL& sql) { BuildPickNotShipQuery(sql); });
  else
    TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<reports::TSalesOrderShipNotInvDVDef>(),
                                                [this](coreui::TDVSQL& sql) { BuildShipNotInvQuery(sql); });
}

void TfrmSalesOrderPickShipInvDataView::AddHead(coreui::TDVSQL& sql, bool shipTo) {
  for (const char* c : {"j.jobno", "j.jobstats", "j.custname", "c.tradingname"}) sql.AddColumn(c);
  // A caller that passes true must also group by j.custdelname, as the two shipping reports do.
  if (shipTo) sql.AddColumn("j.custdelname");
  for (const char* c : {"d.refid", "d.linetype", "d.descript", "d.qty"}) sql.AddColumn(c);
}

// These are inner joins, so an order without lines, a known order type or a matching customer
// gives no row. The builders' conditions on classgroup and useshipping depend on the alias t from
// here.
void TfrmSalesOrderPickShipInvDataView::AddOrderLines(coreui::TDVSQL& sql) {
  sql.AddFrom("jobs", "j");
  sql.AddJoin("jobtype t", "t.jobtype = j.jobtype", "JOIN");
  sql.AddJoin("jobdetl d", "d.jobno = j.jobno", "JOIN");
  sql.AddJoin("cust c", "c.custname = j.custname", "JOIN");
}

// Must follow AddOrderLines, whose aliases j and d it uses.
void TfrmSalesOrderPickShipInvDataView::AddPrintedInvoices(coreui::TDVSQL& sql) {
  // The Printed test belongs in the join: in a WHERE it would remove orders with no printed
  // invoice, which these reports need to show.
  sql.AddJoin("invoice i", "i.jobno = j.jobno and i.status = 'Printed'", "LEFT JOIN");
  // "is not distinct from" lets a null subno match a null subno, which a plain = would not. A line
  // on two printed invoices comes out twice, and a line missing from an invoice gets nulls, hence
  // the sums and coalesce in the callers.
  sql.AddJoin("invdetl k", "k.invdetlno = d.jobdetno and k.serno = i.serno and k.subno is not distinct from i.subno", "LEFT JOIN");
}

void TfrmSalesOrderPickShipInvDataView::BuildPickNotInvQuery(coreui::TDVSQL& sql) {
  AddHead(sql, false);
  sql.AddColumn("coalesce(d.actqty, 0) as pickqty");
  sql.AddColumn("sum(coalesce(k.qty, 0)) as invqty");
  // With 10 picked and printed invoices for 3 and 2, this gives 5.
  sql.AddColumn("coalesce(d.actqty, 0) - sum(coalesce(k.qty, 0)) as pniqty");
  // The picked cost is read per line, outside the invoice join that repeats the line.
  const std::string picked =
      "coalesce((select sum(coalesce(e.qty, 0) * coalesce(e.cost, 0)) from detlentr e where e.jobdetno = "
      "d.jobdetno), 0)";
  // Cost picked less cost already invoiced: 10 picked at 4 and 5 invoiced at 4 leave 40 - 20 = 20.
  const std::string toInvoice = picked + " - sum(coalesce(k.qty, 0) * coalesce(k.actcost, 0))";
  sql.AddColumn(toInvoice + " as pnitotcost");
  // The CASE avoids dividing by zero. The parentheses around the cost matter: (40 - 20) / 5 gives
  // 4 a unit, while without them 40 - 20 / 5 would give 36.
  sql.AddColumn("case when coalesce(d.actqty, 0) - sum(coalesce(k.qty, 0)) = 0 then 0 else (" + toInvoice +
                ") / (coalesce(d.actqty, 0) - sum(coalesce(k.qty, 0))) end as pniunitcost");
  AddOrderLines(sql);
  AddPrintedInvoices(sql);
  sql.AddWhere("t.classgroup = 'Sales Orders'");
  sql.AddWhere("d.ACTQTY is not null");
  sql.AddWhere("j.jobstats in (" + GetStatusList() + ")");
  // Ticking the box adds Descriptor lines only; in the other two reports it removes the line type
  // condition altogether.
  sql.AddWhere(chkIncludeDescriptFreeform->Checked() ? "((d.linetype = 'Stock') or (d.linetype = 'Descriptor'))"
                                                     : "d.linetype = 'Stock'");
  // Grouping by d.jobdetno, though it is not selected, keeps two otherwise identical lines of an
  // order apart, and the picked cost subquery refers to it.
  for (const char* g : {"j.jobno", "d.refid", "d.linetype", "d.jobdetno", "d.descript", "d.qty", "d.actqty",
                        "d.invoiceqty", "j.jobstats", "j.custname", "c.tradingname"})
    sql.AddGroupBy(g);
  // A line stays only if both comparisons return something other than 0: picked against zero, then
  // picked against invoiced. The second contains a sum, so it has to be in HAVING.
  sql.AddHaving("(select COMPARE_RESULT from COMPARE_INV_QTY(d.ACTQTY,0)) <> 0");
  sql.AddHaving("(select COMPARE_RESULT from COMPARE_INV_QTY(d.ACTQTY,sum(coalesce(k.qty,0)))) <> 0");
}

void TfrmSalesOrderPickShipInvDataView::BuildPickNotShipQuery(coreui::TDVSQL& sql) {
  AddHead(sql, true);
  // Picked is summed from the entries joined below, and the inner join drops lines that have none.
  // Entries of 4 and 2 with 5 shipped give 6 picked and 1 still to ship.
  sql.AddColumn("sum(coalesce(e.qty, 0)) as pickqty");
  sql.AddColumn("coalesce(d.shipqty, 0) as shipqty");
  sql.AddColumn("sum(coalesce(e.qty, 0)) - coalesce(d.shipqty, 0) as pnsqty");
  AddOrderLines(sql);
  sql.AddJoin("detlentr e", "e.jobdetno = d.jobdetno", "JOIN");
  sql.AddWhere("t.classgroup = 'Sales Orders'");
  sql.AddWhere("t.useshipping = 'T'");
  sql.AddWhere("d.ACTQTY is not null");
  // Both comparisons use columns stored on the line, with no sums, so they can filter in WHERE
  // before the grouping.
  sql.AddWhere("(select COMPARE_RESULT from COMPARE_INV_QTY(d.ACTQTY,0)) <> 0");
  sql.AddWhere("(select COMPARE_RESULT from COMPARE_INV_QTY(d.ACTQTY,coalesce(d.SHIPQTY,0))) <> 0");
  sql.AddWhere("j.jobstats in (" + GetStatusList() + ")");
  if (!chkIncludeDescriptFreeform->Checked()) sql.AddWhere("d.linetype = 'Stock'");
  for (const char* g : {"j.jobno", "d.refid", "d.linetype", "d.jobdetno", "d.descript", "d.qty", "d.shipqty",
                        "j.jobstats", "j.custname", "c.tradingname", "j.custdelname"})
    sql.AddGroupBy(g);
}

// Works like BuildPickNotInvQuery but starts from the shipped quantity and has no costs: 8 shipped
// with printed invoices for 3 and 2 leaves 3. Only order types that use shipping are included.
void TfrmSalesOrderPickShipInvDataView::BuildShipNotInvQuery(coreui::TDVSQL& sql) {
  AddHead(sql, true);
  sql.AddColumn("coalesce(d.shipqty, 0) as shipqty");
  sql.AddColumn("sum(coalesce(k.qty, 0)) as invqty");
  sql.AddColumn("coalesce(d.shipqty, 0) - sum(coalesce(k.qty, 0)) as sniqty");
  AddOrderLines(sql);
  AddPrintedInvoices(sql);
  sql.AddWhere("t.classgroup = 'Sales Orders'");
  sql.AddWhere("t.useshipping = 'T'");
  sql.AddWhere("j.jobstats in (" + GetStatusList() + ")");
  if (!chkIncludeDescriptFreeform->Checked()) sql.AddWhere("d.linetype = 'Stock'");
  for (const char* g : {"j.jobno", "d.jobdetno", "d.refid", "d.linetype", "d.descript", "d.qty", "d.shipqty",
                        "d.invoiceqty", "j.jobstats", "j.custname", "c.tradingname", "j.custdelname"})
    sql.AddGroupBy(g);
  // The first comparison drops lines with nothing shipped, the second those whose invoiced sum
  // compares as equal to the shipped quantity; that sum exists only after grouping.
  sql.AddHaving("(select COMPARE_RESULT from COMPARE_INV_QTY(d.shipqty,0)) <> 0");
  sql.AddHaving("(select COMPARE_RESULT from COMPARE_INV_QTY(d.shipqty,sum(coalesce(k.qty,0)))) <> 0");
}

}  // namespace analysis
