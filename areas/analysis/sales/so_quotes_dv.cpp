/*
 * Lists quotes in a data view grid, one row per quote or one per quote line. The constructor adds
 * status and shipping boxes to the criteria frame, SetDefaults fills them, and ValidateCriteria
 * refuses criteria without a ticked status. ShowView then pairs a static field definition with the
 * query builder that feeds it. Both builders take their status filter from
 * GetQuoteStatusCondition, so the summary and the detail view agree on which quotes count.
 */
#include "areas/analysis/sales/so_quotes_dv.h"

#include "areas/reports/dataviews/sales_order_dv_defs.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/screens/control_makers.h"

namespace analysis {

using coreui::AddDVFields;
using coreui::DVCritError;
using coreui::DVToday;
using coreui::TDVDef;

using namespace so_dv;

namespace {

// A null ISQUOTE counts as 'F', so a job without the flag is not a quote. These conditions name
// the alias J, so a query that uses one has to bring in Jobs under that alias.
const char* const kQuote = "(coalesce(J.ISQUOTE, 'F') = 'T')";
// A converted quote no longer carries the ISQUOTE flag and is told by its JOBS_SOURCE instead. No
// job can match both this condition and one of the other three, which need the flag to be 'T'.
const char* const kConverted = "((coalesce(J.ISQUOTE, 'F') = 'F') and (J.JOBS_SOURCE = 2))";
// Open and closed each test for one exact JOBSTATS. A quote in some other status matches neither
// of them and is listed only through kQuote, when both boxes are ticked.
const char* const kOpenQuote = "((coalesce(J.ISQUOTE, 'F') = 'T') and (J.JOBSTATS = 'QUOTED'))";
const char* const kClosedQuote = "((coalesce(J.ISQUOTE, 'F') = 'T') and (J.JOBSTATS = 'CLOSED'))";

// JOBNO identifies the quote, not the line, so in the detail view the lines of one quote share
// their key value.
void Head(TDVDef& def, const char* name, const char* caption) {
  def.Name = name;
  def.KeyFieldName = "JOBNO";
  def.Caption = caption;
}

}  // namespace

TfrmSalesOrderQuotesDataView::TfrmSalesOrderQuotesDataView(ui::TComponent* owner)
    : TfrmSalesOrderDVFrame(owner, "frmSalesOrderQuotesDataView", "Quotes Data View", true, "Quote") {
  OrderDateColumn = "J.JOBS_QUOTE_DATE";
  DisableViewWhileOpen = true;
  ui::TGroupBox* gb = FrameGroup(this, GroupParent(), "gbSOStatus", "Quote Status", 252, 74);
  chkSOStatusOpen = FrameBox(this, gb, "chkSOStatusOpen", "Open", 10, 20);
  chkSOStatusConverted = FrameBox(this, gb, "chkSOStatusConverted", "Converted", 170, 20);
  chkSOStatusClosed = FrameBox(this, gb, "chkSOStatusClosed", "Closed No Action", 10, 46);
  chkSOStatusOpen->SetChecked(true);
  ui::TGroupBox* gbShipping = FrameGroup(this, GroupParent(), "gbShipping", "Shipping", 332, 48);
  chkIncludeShipping = FrameBox(this, gbShipping, "chkIncludeShipping", "Include Shipping", 8, 20);
  // Comes after the boxes are made, because SetDefaults of this class writes to them without a
  // null check.
  FormCreate();
}

void TfrmSalesOrderQuotesDataView::ShowSalesOrderQuotesDataView() {
  ui::TOwned<TfrmSalesOrderQuotesDataView> form(coreui::TVyxForm::CreateSingleInstance<TfrmSalesOrderQuotesDataView>());
  form->ShowModal();
}

// The frame's defaults go first, so the values set here win wherever both touch the same control.
void TfrmSalesOrderQuotesDataView::SetDefaults() {
  TfrmSalesOrderDVFrame::SetDefaults();
  // On 15 June both From dates become 15 May. The To dates are not set here and keep what the
  // frame's defaults gave them.
  const base::TDateTime today = DVToday(), monthBack = base::IncMonth(today, -1);
  SODate.rbRange->SetChecked(true);
  SODate.edtFrom->SetDateTime(monthBack);
  RequiredDate.edtFrom->SetDateTime(monthBack);
  TickActiveOrderTypes();
  chkSOStatusOpen->SetChecked(true);
  chkSOStatusConverted->SetChecked(false);
  chkSOStatusClosed->SetChecked(false);
  chkIncludeShipping->SetChecked(false);
}

// Folds open and closed into one quote condition, then adds converted with "or". Open and
// converted give "(kOpenQuote or kConverted )", all three give "(kQuote or kConverted )", and
// converted alone gives "(kConverted )".
std::string TfrmSalesOrderQuotesDataView::QuoteStatusCondition(bool open, bool converted, bool closed) {
  // Open and closed together are every quote, whatever its status.
  std::string quotes;
  if (open && closed)
    quotes = kQuote;
  else if (open)
    quotes = kOpenQuote;
  else if (closed)
    quotes = kClosedQuote;
  std::string term;
  if (!quotes.empty() && converted)
    term = quotes + " or " + kConverted;
  else if (!quotes.empty())
    term = quotes;
  else if (converted)
    term = kConverted;
  // The outer brackets keep the "or" together as one term beside other conditions. An empty term
  // stays empty instead of becoming "( )", which would be invalid SQL and would slip past the
  // emptiness test in ValidateCriteria.
  return term.empty() ? term : "(" + term + " )";
}

std::string TfrmSalesOrderQuotesDataView::GetQuoteStatusCondition() const {
  return QuoteStatusCondition(chkSOStatusOpen->Checked(), chkSOStatusConverted->Checked(),
                              chkSOStatusClosed->Checked());
}

bool TfrmSalesOrderQuotesDataView::ValidateCriteria() {
  // The status test runs only once the frame's own checks have passed, so a failure there is dealt
  // with first.
  if (!TfrmSalesOrderDVFrame::ValidateCriteria()) return false;
  if (GetQuoteStatusCondition().empty()) return DVCritError("At least one Quote Status must be selected");
  return true;
}

// The field definitions are static and need no form, but the query callbacks capture this form and
// read its boxes when they run. The form therefore has to outlive any call to them.
void TfrmSalesOrderQuotesDataView::ShowView() {
  if (rbHeader->Checked())
    coreui::TfrmDataViewGridScreen::ShowCustomDataView(DefineSummaryFields,
                                                       [this](coreui::TDVSQL& sql) { BuildSummaryQuery(sql); });
  else
    coreui::TfrmDataViewGridScreen::ShowCustomDataView(DefineDetailFields,
                                                       [this](coreui::TDVSQL& sql) { BuildDetailQuery(sql); });
}

void TfrmSalesOrderQuotesDataView::DefineSummaryFields(TDVDef& def) {
  Head(def, "SalesOrderQuotesSummary", "Quotes Summary");
  AddDVFields(def,
              {{"jobno", "Quote No"},
               {"JobName", "Quote Name"},
               {"QUOTE_STATUS", "Quote Status"},
               {"jobstats", "Status"},
               {"JOBS_QUOTE_DATE", "Quote Date"},
               {"JOBS_QUOTE_CONVERT_DATE", "Converted"},
               {"CretDate", "Creation Date"},
               {"NeedDate", "Promise Date"},
               {"scustName", "Sold to Customer"},
               {"tradingname", "Sold to Trading Name"},
               {"PONUMBER", "Customer PO No"}},
              true);
  reports::AddSalesOrderTotalFields(def);
  reports::AddSalesOrderAddressFields(def, true);
  coreui::AddDVUserFields(def, "Jobs", "");
  coreui::AddDVUserFields(def, "Customers", "C");
  reports::FormatSalesOrderTotals(def);
}

void TfrmSalesOrderQuotesDataView::DefineDetailFields(TDVDef& def) {
  Head(def, "SalesOrderQuotesDetail", "Quotes Detail");
  AddDVFields(def,
              {{"jobno", "Quote No"},
               {"QUOTE_STATUS", "Quote Status"},
               {"jobstats", "Status"},
               {"JOBS_QUOTE_DATE", "Quote Date"},
               {"JOBS_QUOTE_CONVERT_DATE", "Converted"},
               {"scustname", "Customer"},
               {"tradingname", "Trading Name"}},
              true);
  AddDVFields(def, {{"SCUSTSTATE", "Customer State"}, {"SCUSTADD4", "Customer Country"}, {"cretdate", "Creation Date"}},
              false);
  AddDVFields(def, {{"sortno", "Line No"}, {"linetype", "Line Type"}}, true);
  def.AddField("refid", "Reference ID", false);
  AddDVFields(def,
              {{"types", "Cost Class"},
               {"descript", "Description"},
               {"qty", "Order Qty"},
               {"actqty", "Actual Qty"},
               {"unit", "UM"},
               {"oldprice", "Reference Price"},
               {"unitprce", "Price"},
               {"discountprice", "Discount %"},
               {"discountamt", "Discount Amt"},
               {"totaldiscount", "Total Discount"},
               {"extprice", "Total Price"},
               {"tax", "Tax"},
               {"LINE_TOTAL", "Line Total"},
               {"taxactc", "Tax Code"},
               {"reqdate", "Required Date"},
               {"JOBDETL_EXPECTED_SHIP_DATE", "Expected Ship"},
               {"refiddescript", "Ref ID - Description"}},
              true);
  AddDVFields(def,
              {{"ponumber", "Customer PO Number"},
               {"ufield2", "Commission Code"},
               {"ufield1", "Sales Region"},
               {"ufield3", "Lead Source"},
               {"contract", "Contract ID"},
               {"unitcost", "Est Cost"},
               {"actcost", "Act Cost"},
               {"ExtCost", "Total Cost"},
               {"profit", "Profit"},
               {"margin", "Margin %"},
               {"markup", "Markup %"},
               {"WARRCODE", "Warranty Code"},
               {"USDF1", "Linked Job No"},
               {"DELNAME", "Ship To Name"},
               {"CATEGORY", "Category"},
               {"CUSTNAME", "Bill to Customer"},
               {"BILL_TRADINGNAME", "Bill to Trading Name"},
               {"CUSTOMER_TYPE", "Customer Type"},
               {"LAST_FIRST", "Created by Last, First"}},
              false);
  coreui::AddDVUserFields(def, "Items", "i");
  coreui::AddDVUserFields(def, "Jobs", "");
  coreui::AddDVUserFields(def, "Customers", "C");
  reports::FormatSalesOrderLines(def, {"qty", "actqty"},
                                 {"totaldiscount", "extprice", "tax", "LINE_TOTAL", "ExtCost", "profit"});
}

// Shipping only changes the totals here: the flag is an argument of SO_BOOKINGS_TOTALS, and a
// quote stays listed either way. The detail query adds a condition on its rows instead.
void TfrmSalesOrderQuotesDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  const std::string flag = chkIncludeShipping->Checked() ? "1" : "0";
  AddOrderColumns(sql, TSOView::Quotes);
  sql.AddFrom("Jobs", "j");
  // The inner join drops a quote whose sold-to name has no customer record. The bill-to customer
  // and the user are left joins, so a missing one only leaves its columns null.
  sql.AddJoin("cust c", "c.custName = j.scustName", "JOIN");
  sql.AddJoin("cust c2", "c2.custName = j.custname", "left join");
  // The procedure is tied to the quote by its j.jobno argument, so the join condition itself can
  // be always true. The left join keeps a quote for which the procedure returns no row.
  sql.AddJoin("SO_BOOKINGS_TOTALS(j.jobno," + flag + ") t", "1=1", "left join");
  sql.AddJoin("unames u", "u.unam_uniqno = j.jobs_unamesid", "left join");
  sql.AddWhere(GetQuoteStatusCondition());
  // Passes the quote's own NeedDate, where the detail query passes the reqDate of the line. With a
  // quote needed on 10 May and a line required on 20 May, the two views can therefore answer the
  // same date range differently.
  AddGroupWhere(sql, "c.custname", "j.NeedDate", "NEEDDATE", "NEEDDATEFROM", "NEEDDATETO");
  FinishOrderQuery(sql);
}

void TfrmSalesOrderQuotesDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  AddLineColumns(sql, TSOView::Quotes);
  AddLineFrom(sql, true);
  sql.AddWhere(GetQuoteStatusCondition());
  AddGroupWhere(sql, "j.scustname", "d.reqDate", "reqDate", "reqDatefrom", "reqDateto");
  // A ticked box adds no condition, so shipping lines stay in the list beside the others.
  if (!chkIncludeShipping->Checked()) AddNoShippingWhere(sql);
  FinishLineQuery(sql);
}

}  // namespace analysis
