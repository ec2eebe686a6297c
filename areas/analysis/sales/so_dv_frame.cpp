/*
 * Supplies the SQL pieces of the sales-order data views and the criteria form that feeds them.
 * Free functions append columns, joins and conditions to a builder, and they agree on aliases: j
 * for the order, c and c2 for its customers, d for the line, i and s for item and descriptor, u
 * for the user. The form's constructor builds the groups, FormCreate fills them, and a click on
 * View runs ValidateCriteria, RunDataView and ShowView, which hands the derived screen's query
 * builder to the grid. Conditions go in first and parameters last, both read from the same radio
 * buttons.
 */
#include "areas/analysis/sales/so_dv_frame.h"

#include "areas/analysis/operations/job_dv_criteria.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/base/string_list.h"
#include "platform/db/query.h"

namespace analysis::so_dv {

using coreui::DVCritError;
using coreui::DVToday;
using coreui::MakeBoundLookup;
using coreui::MakeChoiceGroup;
using coreui::MakeDVButtons;
using coreui::MakeDateGroup;
using coreui::MakeValueGroup;
using coreui::RunDataView;
using coreui::TDVDateGroup;
using coreui::TDVSessionList;
using coreui::TDVValueGroup;
using coreui::TDVValueGroupNames;
using coreui::UnbindLookups;

// A null JOBS_SOURCE does not match 2 and falls to 'SO'. The capital J is the statements' alias j,
// since SQL ignores case in unquoted names.
const char* const kSOSource = "case when J.JOBS_SOURCE = 2 then 'Quote' else 'SO' end as SO_SOURCE";
// Comes out null when either name is null or the left join on unames finds no user, because ||
// with a null operand yields null.
const char* const kLastFirst = "u.lastname || ', ' || u.firstname as LAST_FIRST";
// Needs the alias c2, which AddLineFrom joins when billTo is true.
const char* const kBillTradingName = "c2.tradingname as BILL_TRADINGNAME";
const char* const kCustomerType = "c.TYPES as CUSTOMER_TYPE";
// Each part is coalesced because one null operand would turn the whole text null. A Stock line
// with refid 'A1' and item text 'Bolt' reads 'A1 - Bolt'; with no item found it reads 'A1 - '.
const char* const kRefIdDescript =
    "case d.linetype when 'Stock' then coalesce(d.refid, '') || ' - ' || coalesce(i.descript, '') "
    "when 'Descriptor' then coalesce(d.refid, '') || ' - ' || coalesce(s.descript, '') "
    "else coalesce(d.refid, '') || ' - ' || coalesce(d.descript, '') end as refiddescript";
// Other line types give an empty text. A Stock or Descriptor line whose left join finds no row
// gives null instead.
const char* const kCategory =
    "case d.linetype when 'Stock' then i.category when 'Descriptor' then s.category else '' end as CATEGORY";
const char* const kSalesOrderTypes = "j.JOBTYPE in (Select JOBTYPE from JOBTYPE where CLASSGROUP = 'Sales Orders')";
// A null ISQUOTE counts as 'F' and so reads 'Converted', whatever JOBSTATS holds.
const char* const kQuoteStatus =
    "case coalesce(J.ISQUOTE, 'F') when 'F' then 'Converted' else case J.JOBSTATS when 'QUOTED' then 'Open' else "
    "'Closed No Action' end end QUOTE_STATUS";

namespace {
void AddQuoteColumns(core::TSelectBuilder& b) {
  b.AddColumn("J.JOBS_QUOTE_DATE");
  b.AddColumn("J.JOBS_QUOTE_CONVERT_DATE");
  b.AddColumn(kQuoteStatus);
}
}  // namespace

void AddLineMoneyColumns(core::TSelectBuilder& b, bool withCosts) {
  b.AddColumn("coalesce(d.oldprice, 0) as oldprice");
  b.AddColumn("coalesce(d.unitprce, 0) as unitprce");
  b.AddColumn("coalesce(d.discountprice, 0) as discountprice");
  // The discount is a percentage of oldprice, not of unitprce. With oldprice 50, discountprice 10
  // and qty 4, discountamt is 5 for one unit and totaldiscount is 20 for the line.
  b.AddColumn("coalesce(d.discountprice, 0) * 0.01 * coalesce(d.oldprice, 0) as discountamt");
  b.AddColumn("coalesce(d.discountprice, 0) * 0.01 * coalesce(d.qty, 0) * coalesce(d.oldprice, 0) as totaldiscount");
  b.AddColumn("coalesce(d.extprice, 0) as extprice");
  b.AddColumn("coalesce(d.tax, 0) as tax");
  b.AddColumn("d.taxactc");
  b.AddColumn("d.reqdate");
  b.AddColumn("d.JOBDETL_EXPECTED_SHIP_DATE");
  // Everything below reveals costs or profit, so a caller passing false gets the prices, tax and
  // dates alone.
  if (!withCosts) return;
  b.AddColumn("coalesce(d.UNITCOST, 0) as unitcost");
  b.AddColumn("coalesce(d.ACTCOST, 0) as actcost");
  b.AddColumn("coalesce(d.EXTCOST, 0) as extcost");
  b.AddColumn("coalesce(d.extprice, 0) - coalesce(d.EXTCOST, 0) as profit");
  // The zero test keeps the division from failing, and it also catches a null extprice, which is
  // why the divisor needs no coalesce. With extprice 200 and EXTCOST 150 the profit is 50 and the
  // margin (1 - 0.75) * 100 = 25.
  b.AddColumn(
      "case when coalesce(d.extprice, 0) = 0 then 0 else (1 - coalesce(d.EXTCOST, 0) / d.extprice) * 100 end "
      "as margin");
  // Markup measures the same profit against cost, so the guard is on EXTCOST here. The 200 and 150
  // of the margin example give about 33.3.
  b.AddColumn(
      "case when coalesce(d.EXTCOST, 0) = 0 then 0 else (coalesce(d.extprice, 0) / d.EXTCOST - 1) * 100 end "
      "as markup");
}

void AddUserColumns(core::TSelectBuilder& b, const std::string& alias, const std::string& prefix) {
  // The six ADFIELD columns come first, then the six ADDATE columns.
  for (const char* kind : {"ADFIELD", "ADDATE"})
    for (int n = 1; n <= 6; ++n) {
      const std::string column = std::string(kind) + std::to_string(n);
      // Alias c with prefix C gives "c.ADFIELD1 CADFIELD1". Without the prefix the order's and the
      // customer's fields would come back under one and the same result name.
      b.AddColumn(alias + "." + column + (prefix.empty() ? "" : " " + prefix + column));
    }
}

// Adds columns only, so the caller must bring the aliases they use: j, c, u and t in each view,
// and c2 as well unless the view is Open. In the Open view t must also have SOLineCount.
void AddOrderColumns(core::TSelectBuilder& b, TSOView view) {
  const bool open = view == TSOView::Open;
  for (const char* c : {"j.jobno", "j.JobName", "j.scustName", "j.NeedDate", "j.CretDate"}) b.AddColumn(c);
  if (view == TSOView::Quotes) {
    AddQuoteColumns(b);
  } else {
    b.AddColumn("j.JOBS_SALES_ORDER_DATE");
    b.AddColumn(kSOSource);
  }
  for (const char* c : {"c.tradingname", "j.PONUMBER", "j.jobstats", "j.UField1 as Region", "j.UField2 as Code",
                        "j.ufield3", "j.pricecode", "j.disccode"})
    b.AddColumn(c);
  b.AddColumn(kLastFirst);
  for (const char* c : {"j.CONTRACT", "j.SCUSTADD1", "j.SCUSTADD2", "j.SCUSTADD3", "j.SCUSTSTATE", "j.SCUSTACODE",
                        "j.SCUSTADD4", "j.CONTACT", "j.CUSTPHO", "j.CUSTFAX", "j.EMAIL", "j.CUSTDELNAME", "j.DELADD1",
                        "j.DELADD2", "j.DELADD3", "j.DELSTATE", "j.DELACODE", "j.DELADD4", "j.SOCONTACT",
                        "j.SHIPMETHOD", "j.CUSTNAME"})
    b.AddColumn(c);
  if (!open) b.AddColumn(kBillTradingName);
  for (const char* c : {"j.CUSTADD1", "j.CUSTADD2", "j.CUSTADD3", "j.CUSTSTATE", "j.CUSTACODE", "j.CUSTADD4",
                        "j.TAXACTC", "j.TERMSDESC", "j.DELNAME"})
    b.AddColumn(c);
  if (open) {
    b.AddColumn("t.SOLineCount");
    // These counts are subselects on the order number, so they leave the summary at one row per
    // order. Lines with qty/actqty of 5/5, 5/2 and 8/0 give 1 completed and 2 remaining.
    b.AddColumn(
        "(select count(*) from jobdetl d2 where d2.jobno = j.jobno and d2.qty = d2.actqty) as SOLineCountCompleted");
    b.AddColumn(
        "(select count(*) from jobdetl d3 where d3.jobno = j.jobno and d3.qty > d3.actqty) as SOLineCountRemaining");
    // The earliest of the remaining lines' dates, which the caption promises.
    b.AddColumn(
        "(select min(d4.reqdate) from jobdetl d4 where d4.jobno = j.jobno and d4.qty > d4.actqty) as "
        "EARLIESTREQDATE");
    // Goes from the order's lines through their detlentr entries to the job issues and takes the
    // latest issue date. The entry is matched on both jobno and jobdetno. An order with no issue
    // gives null.
    b.AddColumn(
        "(select max(ji.JOB_ISSUE_DT) from jobdetl d5 join detlentr e5 on (e5.jobno = d5.jobno and e5.jobdetno = "
        "d5.jobdetno) join job_issues ji on (ji.job_issue_num = e5.job_issue_num) where d5.jobno = j.jobno) as "
        "LASTPICKED");
  }
  for (const char* c : {"t.subtotal", "t.tax", "t.total", "t.invoicedtdsubtotal", "t.invoicedtdtax",
                        "t.invoicedtdtotal",
                        "t.noninvoicedsubtotal", "t.noninvoicedtax", "t.noninvoicedtotal"})
    b.AddColumn(c);
  AddUserColumns(b, "j", "");
  AddUserColumns(b, "c", "C");
  b.AddColumn(kCustomerType);
}

// Like AddOrderColumns, this relies on the caller's joins. AddLineFrom supplies the aliases, and
// its billTo must be true for Bookings and Quotes, whose columns read c2.
void AddLineColumns(core::TSelectBuilder& b, TSOView view) {
  const bool open = view == TSOView::Open;
  b.AddColumn("d.jobno");
  b.AddColumn("j.scustname");
  if (view == TSOView::Quotes) {
    AddQuoteColumns(b);
    b.AddColumn("J.JOBSTATS");
  } else {
    b.AddColumn("j.JOBS_SALES_ORDER_DATE");
    b.AddColumn(kSOSource);
  }
  b.AddColumn("c.tradingname");
  if (!open) {
    b.AddColumn("j.custname");
    b.AddColumn(kBillTradingName);
    for (const char* c : {"j.SCUSTSTATE", "j.SCUSTADD4", "j.cretdate"}) b.AddColumn(c);
  }
  for (const char* c : {"d.sortno", "d.linetype", "d.refid", "d.types", "d.descript"}) b.AddColumn(c);
  b.AddColumn(kRefIdDescript);
  b.AddColumn("j.delname");
  b.AddColumn("coalesce(d.qty, 0) as qty");
  b.AddColumn("coalesce(d.actqty, 0) as actqty");
  if (open) {
    // With qty 10, actqty 4 and unitprce 2.50, remqty is 6 and remvalue 15. Null counts as 0 in
    // each operand, so an untouched line keeps its full quantity.
    b.AddColumn("coalesce(d.qty, 0) - coalesce(d.actqty, 0) as remqty");
    b.AddColumn("(coalesce(d.qty, 0) - coalesce(d.actqty, 0)) * coalesce(d.unitprce, 0) as remvalue");
    // Sums the stock rows of the line's item in a subselect, because a join to itemh would repeat
    // the order line once per stock row. Lines that are not Stock have no item and show 0.
    b.AddColumn(
        "case when d.linetype = 'Stock' then coalesce((select sum(h.qty) from itemh h where h.itemcode = d.refid), 0) "
        "else 0 end as qtyoh");
  }
  b.AddColumn("d.unit");
  AddLineMoneyColumns(b, true);
  if (view == TSOView::Quotes) b.AddColumn("coalesce(d.extprice, 0) + coalesce(d.tax, 0) as LINE_TOTAL");
  for (const char* c : {"d.WARRCODE", "d.USDF1", "j.ponumber", "j.ufield2", "j.ufield1", "j.ufield3", "j.contract"})
    b.AddColumn(c);
  if (open) b.AddColumn(kLastFirst);
  AddUserColumns(b, "j", "");
  AddUserColumns(b, "i", "i");
  AddUserColumns(b, "c", "C");
  if (open) {
    b.AddColumn(kCategory);
    b.AddColumn(kCustomerType);
  } else {
    b.AddColumn(kCustomerType);
    b.AddColumn(kCategory);
    b.AddColumn(kLastFirst);
  }
}

// The plain joins drop an order whose sold-to customer has no cust row or that has no lines.
// Bill-to customer, item, descriptor and user are left joined, so a line stays in the view when
// one of them is not found.
void AddLineFrom(core::TSelectBuilder& b, bool billTo) {
  b.AddFrom("jobs", "j");
  b.AddJoin("cust c", "c.custname = j.scustname", "JOIN");
  if (billTo) b.AddJoin("cust c2", "c2.custName = j.custname", "left join");
  b.AddJoin("jobdetl d", "j.jobno = d.jobno", "JOIN");
  // The line type belongs in the join condition. Moved to the where clause, it would remove each
  // line that is not Stock; here such a line keeps its row with null item columns. The descriptor
  // join works the same way.
  b.AddJoin("item i", "i.itemcode = d.refid and d.linetype = 'Stock'", "left join");
  b.AddJoin("descript s", "s.id = d.refid and d.linetype = 'Descriptor'", "left join");
  b.AddJoin("unames u", "u.unam_uniqno = j.jobs_unamesid", "left join");
}

void AddNoShippingWhere(core::TSelectBuilder& b) {
  // Shipping is recorded in two forms, as a Descriptor of type SHIP or as a Freeform line with the
  // refid 'Shipping'. Each test includes the line type, so a Stock line that happens to have that
  // refid stays in.
  b.AddWhere("not (d.linetype = 'Descriptor' and d.types = 'SHIP')");
  b.AddWhere("not (d.linetype = 'Freeform' and d.refid = 'Shipping')");
}

// Writes parameter names into the statement but no values. SetDateParams must follow with the same
// names and the radio buttons unchanged, since it picks its parameters by the same tests.
void AddDateWhere(core::TSelectBuilder& b, const TDVDateGroup& date, const std::string& column,
                  const std::string& one, const std::string& from, const std::string& to) {
  if (date.rbOne->Checked()) {
    b.AddWhere(column + " = :" + one);
  } else if (date.rbRange->Checked()) {
    b.AddWhere(column + " >= :" + from);
    b.AddWhere(column + " <= :" + to);
  }
}

void SetDateParams(coreui::TDVSQL& sql, const TDVDateGroup& date, const std::string& one, const std::string& from,
                   const std::string& to) {
  // Under All the statement has no date parameters, so none is looked up. DateOf cuts the time of
  // day off the picker's value before it is bound.
  if (date.rbOne->Checked()) {
    sql.ParamByName(one).SetAsDateTime(base::DateOf(date.edtFrom->DateTime()));
  } else if (date.rbRange->Checked()) {
    sql.ParamByName(from).SetAsDateTime(base::DateOf(date.edtFrom->DateTime()));
    sql.ParamByName(to).SetAsDateTime(base::DateOf(date.edtThru->DateTime()));
  }
}

ui::TGroupBox* FrameGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                          const std::string& caption, int top, int height) {
  auto* gb = shell::PlaceControl<ui::TGroupBox>(owner, parent, name, 8, top, 400, height);
  gb->SetCaption(caption);
  return gb;
}

ui::TCheckBox* FrameBox(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int left, int top) {
  auto* box = shell::PlaceControl<ui::TCheckBox>(owner, parent, name, left, top, 150, 20);
  box->SetCaption(caption);
  return box;
}

bool CheckDateGroup(const TDVDateGroup& date, const std::string& name) {
  const bool one = date.rbOne->Checked(), range = date.rbRange->Checked();
  if (one && date.edtFrom->IsNull()) return DVCritError(name + " field must be selected");
  if (range && date.edtFrom->IsNull()) return DVCritError(name + " From field must be selected");
  if (range && date.edtThru->IsNull()) return DVCritError(name + " To field must be selected");
  // Compares whole days, so a From of 18:00 and a To of 09:00 on the same day pass. The null
  // checks above come first because both values are read here.
  if (range && base::DateOf(date.edtThru->DateTime()).value < base::DateOf(date.edtFrom->DateTime()).value)
    return DVCritError(name + " From field must come before " + name + " To field");
  return true;
}

}  // namespace analysis::so_dv

namespace analysis {

using namespace so_dv;

namespace {

TDVDateGroup DateGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& stem,
                       const std::string& caption, int top, const std::function<void()>& click) {
  // The control names derive from the stem: "SODate" gives gbSODate, rbSODateAll, edtSODateFrom
  // and so on. Two groups on one form therefore need different stems.
  TDVDateGroup g = MakeDateGroup(owner, parent,
                                 {"gb" + stem, "rb" + stem + "All", "rb" + stem + "One", "rb" + stem + "Range",
                                  "lbl" + stem + "From", "edt" + stem + "From", "lbl" + stem + "To",
                                  "edt" + stem + "To"},
                                 caption, 8, top, 400, click);
  g.lblThru->SetCaption("To");
  return g;
}

TDVValueGroup ListGroup(ui::TComponent* owner, ui::TWinControl* parent, const TDVValueGroupNames& names,
                        const std::string& caption, int top, const std::function<void()>& click) {
  // Places the group in the right column: the left one starts at 8 and is 400 wide, which with a
  // gap of 8 gives 416.
  return MakeValueGroup(owner, parent, names, caption, 416, top, 400, click);
}

void FillList(ui::TCheckListBox* list, const std::string& sql) {
  // Refilling discards the old items and with them their ticks. Only the first result column is
  // read, so a statement passed here must select the wanted text first.
  list->Items().Clear();
  db::TQuery& q = core::OpenSqlQuery(sql);
  for (; !q.Eof(); q.Next()) list->Items().Add(q.Fields(0).AsString());
  q.Close();
}

bool Ticked(const TDVValueGroup& g) {
  // An empty list counts as nothing ticked, so Some on an empty list fails the check in
  // CheckListGroup.
  for (int i = 0; i < g.chkList->Items().Count(); ++i)
    if (g.chkList->Checked(i)) return true;
  return false;
}

// "At least one <name> must be selected from the list" for Some with nothing ticked, "A <name> must be
// selected" for One with an empty edit.
bool CheckListGroup(const TDVValueGroup& g, const std::string& name) {
  if (g.rbSome->Checked() && !Ticked(g)) return DVCritError("At least one " + name + " must be selected from the list");
  // rbOne is tested first because a group can lack the One choice: the type and number groups are
  // given empty names for that button and its edit.
  if (g.rbOne && g.rbOne->Checked() && g.edt->Text().empty()) return DVCritError("A " + name + " must be selected");
  return true;
}

}  // namespace

TfrmSalesOrderDVFrame::TfrmSalesOrderDVFrame(ui::TComponent* owner, const std::string& name,
                                             const std::string& caption, bool scrolled, const std::string& word)
    : coreui::TVyxForm(owner), Word(word) {
  SetName(name);
  SetCaption(caption);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 940, 640);
  const auto click = [this] { RadioButtonClick(); };
  // The buttons have the form as parent, not the scroll box, so they stay in place while the
  // groups scroll.
  Buttons = MakeDVButtons(this, this, true, "btnView");
  if (scrolled) {
    sbGroups = shell::PlaceControl<ui::TScrollBox>(this, this, "sbGroups", 0, 0, 830, 600);
    sbGroups->SetAlign(ui::TAlign::alClient);
  }
  // Must come after the scroll box is made, because GroupParent returns the form as long as
  // sbGroups is null.
  ui::TWinControl* parent = GroupParent();
  ui::TGroupBox* gbReportType = nullptr;
  const auto types = MakeChoiceGroup(this, parent, "gbReportType", "Report Type",
                                     {{"rbHeader", "Summary"}, {"rbDetail", "Detail"}}, 8, 8, 400, click,
                                     &gbReportType);
  rbHeader = types[0];
  rbDetail = types[1];
  lblRequiredDate = shell::PlaceControl<ui::TLabel>(this, parent, "lblRequiredDate", 12, 64, 300, 18);
  RequiredDate = DateGroup(this, parent, "RequiredDate", "Required Date", 84, click);
  // The label above the group serves as its title, since UpdateControls changes that text with the
  // report type.
  RequiredDate.gb->SetCaption({});
  SODate = DateGroup(this, parent, "SODate", Word + " Date", 168, click);
  SOType = ListGroup(this, parent,
                     {"gbSOType", "rbSOTypeAll", "", "", "rbSOTypeSome", "pnlSOTypeSome", "chklstSOType",
                      "rbTypeInclude", "rbTypeExclude"},
                     Word + " Type", 8, click);
  Customer = ListGroup(this, parent,
                       {"gbCustomer", "rbCustomerAll", "rbCustomerOne", "edtCustomerOne", "rbCustomerSome",
                        "pnlCustomerSome", "chklstCustomer", "rbCustomerInclude", "rbCustomerExclude"},
                       "Customer", 178, click);
  SONumber = ListGroup(this, parent,
                       {"gbSONumber", "rbSONumberAll", "", "", "rbSONumberSome", "pnlSONumberSome", "chklstSONumber",
                        "rbSONumInclude", "rbSONumExclude"},
                       Word + " Number", 374, click);
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  // Enter stores the customer choice and exit compares it, so the order numbers are read again
  // once on leaving the group and not at each tick.
  Customer.gb->OnEnter = [this](ui::TComponent*) { gbCustomerEnter(); };
  Customer.gb->OnExit = [this](ui::TComponent*) { gbCustomerExit(); };
}

// Runs before the destructors of the members and the base form, so the lookup is unbound while
// this object is still whole.
TfrmSalesOrderDVFrame::~TfrmSalesOrderDVFrame() { UnbindLookups({CustLookup}); }

ui::TWinControl* TfrmSalesOrderDVFrame::GroupParent() {
  if (sbGroups) return sbGroups;
  return this;
}

// Not part of the constructor, because OrderNumberCondition, SetDefaults and UpdateControls are
// virtual: during base construction the calls would reach this class's versions, not the derived
// screen's. UpdateControls comes last since it reads the buttons SetDefaults has set.
void TfrmSalesOrderDVFrame::FormCreate() {
  LoadOrderTypes();
  LoadCustomers();
  LoadOrderNumbers();
  CustLookup = MakeBoundLookup<coreui::TFrmPopDrpCustLook>(this, Customer.edt);
  Sessions.Clear();
  SetDefaults();
  UpdateControls();
}

void TfrmSalesOrderDVFrame::SetDefaults() {
  rbHeader->SetChecked(true);
  Customer.Reset(false, false);
  SONumber.Reset(false, false);
  RequiredDate.rbAll->SetChecked(true);
  SODate.rbAll->SetChecked(true);
  SOType.Reset(false, false);
  // Read once, so the four pickers hold the same day even when midnight passes in between. They
  // are preset although All is chosen, ready for a switch to One or Range.
  const base::TDateTime today = DVToday();
  for (ui::TDateTimePicker* e : {RequiredDate.edtFrom, RequiredDate.edtThru, SODate.edtFrom, SODate.edtThru})
    e->SetDateTime(today);
}

void TfrmSalesOrderDVFrame::btnResetClick() {
  SetDefaults();
  UpdateControls();
}

void TfrmSalesOrderDVFrame::UpdateControls() {
  for (const TDVValueGroup* g : {&SOType, &Customer, &SONumber}) g->UpdateVisibility();
  RequiredDate.UpdateVisibility();
  SODate.UpdateVisibility();
  // With the word "Quote" and Summary chosen this reads "Quote Header Promise Date". The date
  // means something different in each report type, and ValidateCriteria names it accordingly.
  lblRequiredDate->SetCaption(Word + (rbHeader->Checked() ? " Header Promise Date" : " Line Required Date"));
}

void TfrmSalesOrderDVFrame::LoadOrderTypes() {
  FillList(SOType.chkList, "select jobtype from jobtype where classgroup = 'Sales Orders' order by jobtype");
}

void TfrmSalesOrderDVFrame::LoadCustomers() {
  FillList(Customer.chkList, "select custname from cust order by custname");
}

// Returns an empty text under All, so callers test for that before adding it. Under Some the
// condition refers to a list held in sessions, which must stay in place until the statement has
// run.
std::string TfrmSalesOrderDVFrame::CustomerCondition(const std::string& column, TDVSessionList& sessions) {
  if (Customer.rbOne->Checked()) return column + " = " + core::SqlStr(Customer.edt->Text());
  if (Customer.rbSome->Checked()) return sessions.SomeInCondition(column, Customer.Controls());
  return {};
}

std::string TfrmSalesOrderDVFrame::OrderNumberCondition() const {
  // The outer brackets are needed: LoadOrderNumbers appends further conditions with "and", which
  // binds tighter than "or". Without them the type and customer conditions would apply to INVOICED
  // orders only. An override that uses "or" needs brackets too.
  return "((j.jobstats = 'ORDERED') or (j.jobstats = 'INVOICED'))";
}

void TfrmSalesOrderDVFrame::TickActiveOrderTypes() {
  SOType.rbSome->SetChecked(true);
  SOType.rbInclude->SetChecked(true);
  // Old ticks are cleared first, so the result does not depend on what was ticked before. The list
  // must already be filled by LoadOrderTypes, which includes inactive types.
  SOType.chkList->CheckAll(ui::TCheckBoxState::cbUnchecked);
  db::TQuery& q = core::OpenSqlQuery(
      "select jobtype from jobtype where classgroup = 'Sales Orders' and ((isinactive is null) or (isinactive = "
      "'F')) order by jobtype");
  for (; !q.Eof(); q.Next()) {
    const int i = SOType.chkList->Items().IndexOf(q.Fields(0).AsString());
    // IndexOf gives -1 for a type that is not in the list, for example one added since the list
    // was filled; it is passed over.
    if (i >= 0) SOType.chkList->SetChecked(i, true);
  }
  q.Close();
}

void TfrmSalesOrderDVFrame::LoadOrderNumbers() {
  ++OrderNumberLoads;
  const std::string condition = OrderNumberCondition();
  // Without a condition the statement would be malformed: offer nothing.
  if (condition.empty()) {
    SONumber.chkList->Items().Clear();
    return;
  }
  // A list of its own, so that reading the order numbers does not touch the Sessions of the view.
  TDVSessionList lists;
  // The customer list goes as soon as the statement has run, also when it fails.
  RunDataView(lists, nullptr, [&] {
    std::string sql = "select j.jobno from jobs j where " + condition +
                      " and j.jobtype in (select t.jobtype from jobtype t where t.classgroup = 'Sales Orders')";
    const std::string customer = CustomerCondition("j.scustname", lists);
    if (!customer.empty()) sql += " and " + customer;
    // The statement has to run inside this callback, while the customer list it may refer to still
    // exists.
    FillList(SONumber.chkList, sql + " order by j.jobno");
  });
}

std::string TfrmSalesOrderDVFrame::GetCustomerChoice() const {
  if (Customer.rbOne->Checked()) return Customer.edt->Text();
  if (!Customer.rbSome->Checked()) return {};
  const bool include = Customer.rbInclude->Checked();
  base::TStringList names;
  // Include collects the ticked names and Exclude the unticked ones, so the text describes the
  // customers that result. With A, B and C listed, ticking B under Include and ticking A and C
  // under Exclude both give "B", and gbCustomerExit sees no change.
  for (int i = 0; i < Customer.chkList->Items().Count(); ++i)
    if (Customer.chkList->Checked(i) == include) names.Add(Customer.chkList->Items().Strings(i));
  return names.CommaText();
}

void TfrmSalesOrderDVFrame::gbCustomerEnter() { customerChoice_ = GetCustomerChoice(); }

void TfrmSalesOrderDVFrame::gbCustomerExit() {
  if (GetCustomerChoice() != customerChoice_) LoadOrderNumbers();
}

bool TfrmSalesOrderDVFrame::ValidateCriteria() {
  const std::string dateName = rbHeader->Checked() ? "Promise Date" : "Required Date";
  // The && chain stops at the first failed check, so the user gets one error box at a time.
  return CheckListGroup(SOType, Word + " Type") && CheckListGroup(Customer, "Customer") &&
         CheckListGroup(SONumber, Word + " Number") && CheckDateGroup(RequiredDate, dateName) &&
         CheckDateGroup(SODate, Word + " Date");
}

void TfrmSalesOrderDVFrame::btnViewClick() {
  if (!ValidateCriteria()) return;
  // The lists of the view are kept in Sessions, a member, because both ShowView and the query
  // builders it passes on work with them.
  RunDataView(Sessions, DisableViewWhileOpen ? Buttons.btnView : nullptr, [this] { ShowView(); });
}

void TfrmSalesOrderDVFrame::ShowView() {
  if (rbHeader->Checked())
    coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(SummaryDef(),
                                                        [this](coreui::TDVSQL& sql) { BuildSummaryQuery(sql); });
  else
    coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(DetailDef(),
                                                        [this](coreui::TDVSQL& sql) { BuildDetailQuery(sql); });
}

// The three date names must match those the closing call sets: NEEDDATE, NEEDDATEFROM and
// NEEDDATETO with FinishOrderQuery, or reqDate, reqDatefrom and reqDateto with FinishLineQuery.
void TfrmSalesOrderDVFrame::AddGroupWhere(coreui::TDVSQL& sql, const std::string& customerColumn,
                                          const std::string& requiredColumn, const std::string& reqOne,
                                          const std::string& reqFrom, const std::string& reqTo) {
  if (SOType.rbSome->Checked())
    sql.AddWhere(Sessions.SomeInCondition("j.JOBTYPE", SOType.Controls()));
  else
    sql.AddWhere(kSalesOrderTypes);
  const std::string customer = CustomerCondition(customerColumn, Sessions);
  if (!customer.empty()) sql.AddWhere(customer);
  if (SONumber.rbSome->Checked()) sql.AddWhere(Sessions.SomeInCondition("j.jobno", SONumber.Controls()));
  AddDateWhere(sql, RequiredDate, requiredColumn, reqOne, reqFrom, reqTo);
  AddDateWhere(sql, SODate, OrderDateColumn, "SODATE", "SODATEFROM", "SODATETO");
}

void TfrmSalesOrderDVFrame::SetGroupParams(coreui::TDVSQL& sql, const std::string& reqOne, const std::string& reqFrom,
                                           const std::string& reqTo) {
  SetDateParams(sql, RequiredDate, reqOne, reqFrom, reqTo);
  SetDateParams(sql, SODate, "SODATE", "SODATEFROM", "SODATETO");
}

// Call this after AddGroupWhere, since the parameters it sets exist only once the date conditions
// are in the statement.
void TfrmSalesOrderDVFrame::FinishOrderQuery(coreui::TDVSQL& sql) {
  sql.AddOrderBy("j.jobno");
  SetGroupParams(sql, "NEEDDATE", "NEEDDATEFROM", "NEEDDATETO");
}

void TfrmSalesOrderDVFrame::FinishLineQuery(coreui::TDVSQL& sql) {
  // The order number leads so that an order's lines stay together, and sortno then puts them in
  // sequence.
  sql.AddOrderBy("d.jobno");
  sql.AddOrderBy("d.sortno");
  SetGroupParams(sql, "reqDate", "reqDatefrom", "reqDateto");
}

}  // namespace analysis
