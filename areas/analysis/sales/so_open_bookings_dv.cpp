/*
 * Two criteria screens build their SQL piece by piece: helpers of the base frame add columns,
 * customer and date conditions and the closing part, while the code here adds status rules,
 * summary joins and the conditions behind the extra check boxes. Each screen names its two grid
 * definitions through SummaryDef and DetailDef and pairs each with a Build method. The conditions
 * refer to orders as j and order lines as d, so a query must bring in the aliases it uses.
 * Bookings criteria have to pass ValidateCriteria first, since an empty status list would give
 * broken SQL.
 */
#include "areas/analysis/sales/so_open_bookings_dv.h"

#include "areas/reports/dataviews/sales_order_dv_defs.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"

namespace analysis {

using coreui::DVCritError;
using coreui::DVToday;

using namespace so_dv;
using shell::PlaceControl;

namespace {
// The outer parentheses keep the OR together when further conditions are combined with it.
const char* const kOpenStatus = "((j.jobstats = 'INVOICED') OR (j.jobstats = 'ORDERED'))";
// The null test is needed because null = 'F' is not true in SQL, so orders with no flag would drop
// out.
const char* const kNotQuote = "(j.isquote is null or j.isquote = 'F')";

}  // namespace

// ---- open orders

TfrmSalesOrderOpenDataView::TfrmSalesOrderOpenDataView(ui::TComponent* owner)
    : TfrmSalesOrderDVFrame(owner, "frmSalesOrderOpenDataView", "Open Sales Order Reports") {
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  ui::TGroupBox* gb = FrameGroup(this, this, "gbRemaining", "Remaining Qty", 252, 48);
  chkRemaining = FrameBox(this, gb, "chkRemaining", "Remaining Qty > 0", 8, 20);
  // Runs last, once chkRemaining exists, because SetDefaults dereferences that box.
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

// Totals come from a procedure that takes the order number as its argument, so Jobs must be joined
// before it and the join condition is just 1=1. The left joins keep orders that have no totals row
// or no matching user.
void TfrmSalesOrderOpenDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  AddOrderColumns(sql, TSOView::Open);
  sql.AddFrom("Cust", "c");
  sql.AddJoin("Jobs j", "j.scustName = c.custName", "JOIN");
  sql.AddJoin("SO_TOTALS(j.jobno) t", "1=1", "left join");
  sql.AddJoin("unames u", "u.unam_uniqno = j.jobs_unamesid", "left join");
  sql.AddWhere(kOpenStatus);
  AddGroupWhere(sql, "c.custname", "j.NeedDate", "NEEDDATE", "NEEDDATEFROM", "NEEDDATETO");
  // One differing line is enough to keep the order, and exists does not repeat the order's row.
  // With lines of 5 ordered and 5 done, and 5 ordered and 3 done, the order stays here, while the
  // detail lists only the second line.
  if (chkRemaining->Checked())
    sql.AddWhere("exists (select r.jobno from jobdetl r where r.jobno = j.jobno and r.qty <> r.actqty)");
  FinishOrderQuery(sql);
}

void TfrmSalesOrderOpenDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  AddLineColumns(sql, TSOView::Open);
  AddLineFrom(sql, false);
  sql.AddWhere(kOpenStatus);
  // The date range is tested on the line's own date here, whereas the summary tests the order's
  // NeedDate, so the two views can select different orders.
  AddGroupWhere(sql, "j.scustname", "d.reqDate", "reqDate", "reqDatefrom", "reqDateto");
  if (chkRemaining->Checked()) sql.AddWhere("d.qty <> d.actqty");
  FinishLineQuery(sql);
}

// ---- bookings

TfrmSalesOrderBookingsDataView::TfrmSalesOrderBookingsDataView(ui::TComponent* owner)
    : TfrmSalesOrderDVFrame(owner, "frmSalesOrderBookingsDataView", "Sales Order Bookings", true) {
  const auto click = [this] { RadioButtonClick(); };
  ui::TGroupBox* gb = FrameGroup(this, GroupParent(), "gbSOStatus", "SO Status", 252, 100);
  rbSOStatusAll = PlaceControl<ui::TRadioButton>(this, gb, "rbSOStatusAll", 10, 20, 50, 20);
  rbSOStatusAll->SetCaption("All");
  rbSOStatusSome = PlaceControl<ui::TRadioButton>(this, gb, "rbSOStatusSome", 66, 20, 60, 20);
  rbSOStatusSome->SetCaption("Some");
  chkSOStatusOrdered = FrameBox(this, gb, "chkSOStatusOrdered", "Ordered", 10, 46);
  chkSOStatusInvoiced = FrameBox(this, gb, "chkSOStatusInvoiced", "Invoiced", 170, 46);
  chkSOStatusFinished = FrameBox(this, gb, "chkSOStatusFinished", "Finished", 10, 72);
  chkSOStatusClosed = FrameBox(this, gb, "chkSOStatusClosed", "Closed", 170, 72);
  // The boxes get their ticks only here: SetDefaults goes back to All and leaves them as the user
  // set them.
  for (ui::TCheckBox* b : {chkSOStatusOrdered, chkSOStatusInvoiced, chkSOStatusFinished, chkSOStatusClosed})
    b->SetChecked(true);
  rbSOStatusAll->SetChecked(true);
  // Attached after the initial ticks, so those cannot reach RadioButtonClick through these
  // handlers.
  for (ui::TRadioButton* rb : {rbSOStatusAll, rbSOStatusSome}) rb->OnClick = [click](ui::TComponent*) { click(); };
  ui::TGroupBox* gbShipping = FrameGroup(this, GroupParent(), "gbShipping", "Shipping", 356, 48);
  chkIncludeShipping = FrameBox(this, gbShipping, "chkIncludeShipping", "Include Shipping", 8, 20);
  FormCreate();
}

void TfrmSalesOrderBookingsDataView::ShowSalesOrderBookingsDataView() {
  ui::TOwned<TfrmSalesOrderBookingsDataView> form(
      coreui::TVyxForm::CreateSingleInstance<TfrmSalesOrderBookingsDataView>());
  form->ShowModal();
}

void TfrmSalesOrderBookingsDataView::SetDefaults() {
  TfrmSalesOrderDVFrame::SetDefaults();
  // On 15 May both From dates become 15 April. Only the order date is switched to its range here;
  // the required date just gets a starting value.
  const base::TDateTime today = DVToday(), monthBack = base::IncMonth(today, -1);
  SODate.rbRange->SetChecked(true);
  SODate.edtFrom->SetDateTime(monthBack);
  RequiredDate.edtFrom->SetDateTime(monthBack);
  rbSOStatusAll->SetChecked(true);
  chkIncludeShipping->SetChecked(false);
  TickActiveOrderTypes();
}

void TfrmSalesOrderBookingsDataView::UpdateControls() {
  TfrmSalesOrderDVFrame::UpdateControls();
  // Hidden boxes keep their ticks, which does no harm because StatusList ignores them under All.
  const bool some = rbSOStatusSome->Checked();
  for (ui::TCheckBox* b : {chkSOStatusOrdered, chkSOStatusInvoiced, chkSOStatusFinished, chkSOStatusClosed})
    b->SetVisible(some);
}

bool TfrmSalesOrderBookingsDataView::ValidateCriteria() {
  if (!TfrmSalesOrderDVFrame::ValidateCriteria()) return false;
  // Under All the list is full whatever the boxes say, so only Some can leave it empty and produce
  // "in ()".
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
  // The comma goes in front of every status but the first: Some with Ordered and Finished ticked
  // gives 'ORDERED','FINISHED'.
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

// Shared by summary and detail so that both apply the same quote and status rules.
void TfrmSalesOrderBookingsDataView::AddBookingsWhere(coreui::TDVSQL& sql) {
  sql.AddWhere(kNotQuote);
  sql.AddWhere("j.jobstats in (" + StatusList() + ")");
}

void TfrmSalesOrderBookingsDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  // Passed as text into the totals procedure's argument list, so in the summary the shipping
  // choice goes to the totals and adds no condition on the orders.
  const std::string flag = chkIncludeShipping->Checked() ? "1" : "0";
  AddOrderColumns(sql, TSOView::Bookings);
  sql.AddFrom("Jobs", "j");
  sql.AddJoin("cust c", "c.custName = j.scustName", "JOIN");
  // A second customer lookup, by custname instead of scustName; being a left join, it keeps orders
  // without a match.
  sql.AddJoin("cust c2", "c2.custName = j.custname", "left join");
  sql.AddJoin("SO_BOOKINGS_TOTALS(j.jobno," + flag + ") t", "1=1", "left join");
  sql.AddJoin("unames u", "u.unam_uniqno = j.jobs_unamesid", "left join");
  AddBookingsWhere(sql);
  AddGroupWhere(sql, "c.custname", "j.NeedDate", "NEEDDATE", "NEEDDATEFROM", "NEEDDATETO");
  FinishOrderQuery(sql);
}

void TfrmSalesOrderBookingsDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  AddLineColumns(sql, TSOView::Bookings);
  AddLineFrom(sql, true);
  AddBookingsWhere(sql);
  AddGroupWhere(sql, "j.scustname", "d.reqDate", "reqDate", "reqDatefrom", "reqDateto");
  // The detail has no totals procedure to take the flag, so shipping is left out by a condition on
  // the rows instead.
  if (!chkIncludeShipping->Checked()) AddNoShippingWhere(sql);
  FinishLineQuery(sql);
}

}  // namespace analysis
