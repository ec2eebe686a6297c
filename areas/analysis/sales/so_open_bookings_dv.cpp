#include "areas/analysis/sales/so_open_bookings_dv.h"

#include "areas/reports/dataviews/sales_order_dv_defs.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"

namespace analysis {

using namespace so_dv;
using shell::PlaceControl;

namespace {
const char* const kOpenStatus = "((j.jobstats = 'INVOICED') OR (j.jobstats = 'ORDERED'))";
const char* const kNotQuote = "(j.isquote is null or j.isquote = 'F')";

ui::TCheckBox* Box(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                   const std::string& caption, int left, int top, const std::function<void()>& click) {
  auto* box = PlaceControl<ui::TCheckBox>(owner, parent, name, left, top, 150, 20);
  box->SetCaption(caption);
  if (click) box->OnClick = [click](ui::TComponent*) { click(); };
  return box;
}

ui::TGroupBox* Group(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int top, int height) {
  auto* gb = PlaceControl<ui::TGroupBox>(owner, parent, name, 8, top, 400, height);
  gb->SetCaption(caption);
  return gb;
}
}  // namespace

// ---- open orders

TfrmSalesOrderOpenDataView::TfrmSalesOrderOpenDataView(ui::TComponent* owner)
    : TfrmSalesOrderDVFrame(owner, "frmSalesOrderOpenDataView", "Open Sales Order Reports") {
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  ui::TGroupBox* gb = Group(this, this, "gbRemaining", "Remaining Qty", 252, 48);
  chkRemaining = Box(this, gb, "chkRemaining", "Remaining Qty > 0", 8, 20, {});
  FormCreate();
}

void TfrmSalesOrderOpenDataView::ShowSalesOrderOpenDataView() {
  ui::TOwned<TfrmSalesOrderOpenDataView> form(coreui::TVyxForm::CreateSingleInstance<TfrmSalesOrderOpenDataView>());
  form->ShowModal();
}

void TfrmSalesOrderOpenDataView::SetDefaults() {
  TfrmSalesOrderDVFrame::SetDefaults();
  chkRemaining->SetChecked(false);
}

coreui::TDVDefKind TfrmSalesOrderOpenDataView::SummaryDef() const {
  return coreui::DVDefKindOf<reports::TSalesOrderOpenSummaryDVDef>();
}
coreui::TDVDefKind TfrmSalesOrderOpenDataView::DetailDef() const {
  return coreui::DVDefKindOf<reports::TSalesOrderOpenDetailDVDef>();
}

void TfrmSalesOrderOpenDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  AddOrderColumns(sql, true);
  sql.AddFrom("Cust", "c");
  sql.AddJoin("Jobs j", "j.scustName = c.custName", "JOIN");
  sql.AddJoin("SO_TOTALS(j.jobno) t", "1=1", "left join");
  sql.AddJoin("unames u", "u.unam_uniqno = j.jobs_unamesid", "left join");
  sql.AddWhere(kOpenStatus);
  AddGroupWhere(sql, "c.custname", "j.NeedDate", "NEEDDATE", "NEEDDATEFROM", "NEEDDATETO");
  if (chkRemaining->Checked())
    sql.AddWhere("exists (select r.jobno from jobdetl r where r.jobno = j.jobno and r.qty <> r.actqty)");
  FinishOrderQuery(sql);
}

void TfrmSalesOrderOpenDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  AddLineColumns(sql, true);
  AddLineFrom(sql, false);
  sql.AddWhere(kOpenStatus);
  AddGroupWhere(sql, "j.scustname", "d.reqDate", "reqDate", "reqDatefrom", "reqDateto");
  if (chkRemaining->Checked()) sql.AddWhere("d.qty <> d.actqty");
  FinishLineQuery(sql);
}

// ---- bookings

TfrmSalesOrderBookingsDataView::TfrmSalesOrderBookingsDataView(ui::TComponent* owner)
    : TfrmSalesOrderDVFrame(owner, "frmSalesOrderBookingsDataView", "Sales Order Bookings") {
  const auto click = [this] { RadioButtonClick(); };
  ui::TGroupBox* gb = Group(this, this, "gbSOStatus", "SO Status", 252, 100);
  rbSOStatusAll = PlaceControl<ui::TRadioButton>(this, gb, "rbSOStatusAll", 10, 20, 50, 20);
  rbSOStatusAll->SetCaption("All");
  rbSOStatusSome = PlaceControl<ui::TRadioButton>(this, gb, "rbSOStatusSome", 66, 20, 60, 20);
  rbSOStatusSome->SetCaption("Some");
  chkSOStatusOrdered = Box(this, gb, "chkSOStatusOrdered", "Ordered", 10, 46, {});
  chkSOStatusInvoiced = Box(this, gb, "chkSOStatusInvoiced", "Invoiced", 170, 46, {});
  chkSOStatusFinished = Box(this, gb, "chkSOStatusFinished", "Finished", 10, 72, {});
  chkSOStatusClosed = Box(this, gb, "chkSOStatusClosed", "Closed", 170, 72, {});
  for (ui::TCheckBox* b : {chkSOStatusOrdered, chkSOStatusInvoiced, chkSOStatusFinished, chkSOStatusClosed})
    b->SetChecked(true);
  rbSOStatusAll->SetChecked(true);
  for (ui::TRadioButton* rb : {rbSOStatusAll, rbSOStatusSome}) rb->OnClick = [click](ui::TComponent*) { click(); };
  ui::TGroupBox* gbShipping = Group(this, this, "gbShipping", "Shipping", 356, 48);
  chkIncludeShipping = Box(this, gbShipping, "chkIncludeShipping", "Include Shipping", 8, 20, {});
  FormCreate();
}

void TfrmSalesOrderBookingsDataView::ShowSalesOrderBookingsDataView() {
  ui::TOwned<TfrmSalesOrderBookingsDataView> form(
      coreui::TVyxForm::CreateSingleInstance<TfrmSalesOrderBookingsDataView>());
  form->ShowModal();
}

void TfrmSalesOrderBookingsDataView::SetDefaults() {
  TfrmSalesOrderDVFrame::SetDefaults();
  const base::TDateTime today = DVToday(), monthBack = base::IncMonth(today, -1);
  SODate.rbRange->SetChecked(true);
  SODate.edtFrom->SetDateTime(monthBack);
  RequiredDate.edtFrom->SetDateTime(monthBack);
  rbSOStatusAll->SetChecked(true);
  chkIncludeShipping->SetChecked(false);
  // Some, with the active sales-order types ticked.
  SOType.rbSome->SetChecked(true);
  SOType.chkList->CheckAll(ui::TCheckBoxState::cbUnchecked);
  db::TQuery& q = core::OpenSqlQuery(
      "select jobtype from jobtype where classgroup = 'Sales Orders' and ((isinactive is null) or (isinactive = "
      "'F')) order by jobtype");
  for (; !q.Eof(); q.Next()) {
    const int i = SOType.chkList->Items().IndexOf(q.Fields(0).AsString());
    if (i >= 0) SOType.chkList->SetChecked(i, true);
  }
  q.Close();
}

void TfrmSalesOrderBookingsDataView::UpdateControls() {
  TfrmSalesOrderDVFrame::UpdateControls();
  const bool some = rbSOStatusSome->Checked();
  for (ui::TCheckBox* b : {chkSOStatusOrdered, chkSOStatusInvoiced, chkSOStatusFinished, chkSOStatusClosed})
    b->SetVisible(some);
}

bool TfrmSalesOrderBookingsDataView::ValidateCriteria() {
  if (!TfrmSalesOrderDVFrame::ValidateCriteria()) return false;
  if (rbSOStatusSome->Checked() && !chkSOStatusOrdered->Checked() && !chkSOStatusInvoiced->Checked() &&
      !chkSOStatusFinished->Checked() && !chkSOStatusClosed->Checked())
    return DVCritError("At least one Sales Order Status must be selected");
  return true;
}

std::string TfrmSalesOrderBookingsDataView::StatusList() const {
  const bool all = rbSOStatusAll->Checked();
  std::string list;
  const std::pair<ui::TCheckBox*, const char*> statuses[] = {{chkSOStatusOrdered, "'ORDERED'"},
                                                             {chkSOStatusInvoiced, "'INVOICED'"},
                                                             {chkSOStatusFinished, "'FINISHED'"},
                                                             {chkSOStatusClosed, "'CLOSED'"}};
  for (const auto& [box, status] : statuses)
    if (all || box->Checked()) list += (list.empty() ? "" : ",") + std::string(status);
  return list;
}

coreui::TDVDefKind TfrmSalesOrderBookingsDataView::SummaryDef() const {
  return coreui::DVDefKindOf<reports::TSalesOrderBookingsSummaryDVDef>();
}
coreui::TDVDefKind TfrmSalesOrderBookingsDataView::DetailDef() const {
  return coreui::DVDefKindOf<reports::TSalesOrderBookingsDetailDVDef>();
}

void TfrmSalesOrderBookingsDataView::AddBookingsWhere(coreui::TDVSQL& sql) {
  sql.AddWhere(kNotQuote);
  sql.AddWhere("j.jobstats in (" + StatusList() + ")");
}

void TfrmSalesOrderBookingsDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  const std::string flag = chkIncludeShipping->Checked() ? "1" : "0";
  AddOrderColumns(sql, false);
  sql.AddFrom("Jobs", "j");
  sql.AddJoin("cust c", "c.custName = j.scustName", "JOIN");
  sql.AddJoin("cust c2", "c2.custName = j.custname", "left join");
  sql.AddJoin("SO_BOOKINGS_TOTALS(j.jobno," + flag + ") t", "1=1", "left join");
  sql.AddJoin("unames u", "u.unam_uniqno = j.jobs_unamesid", "left join");
  AddBookingsWhere(sql);
  AddGroupWhere(sql, "c.custname", "j.NeedDate", "NEEDDATE", "NEEDDATEFROM", "NEEDDATETO");
  FinishOrderQuery(sql);
}

void TfrmSalesOrderBookingsDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  AddLineColumns(sql, false);
  AddLineFrom(sql, true);
  AddBookingsWhere(sql);
  AddGroupWhere(sql, "j.scustname", "d.reqDate", "reqDate", "reqDatefrom", "reqDateto");
  if (!chkIncludeShipping->Checked()) AddNoShippingWhere(sql);
  FinishLineQuery(sql);
}

}  // namespace analysis
