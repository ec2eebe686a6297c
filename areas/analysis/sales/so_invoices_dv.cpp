/*
 * Shows the invoices of sales orders in a grid, one row per invoice or one per invoice line,
 * behind a criteria screen whose lists narrow one another. TInvoicesSource gives the shared
 * cascade code the columns and joins of the invoice tables, and the lookups and pick lists build
 * their statements on it. ShowView pairs a definition with BuildSummaryQuery or BuildDetailQuery;
 * the field names in the one must match the result names in the other. Both builders take their
 * filters from AddSharedWhere and set the parameters last, when the conditions that name them are
 * in place.
 */
#include "areas/analysis/sales/so_invoices_dv.h"

#include <tuple>
#include <vector>

#include "areas/analysis/sales/so_dv_frame.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/lookups/commission_code_look.h"
#include "platform/db/query.h"

namespace analysis {

using cascade_dv::GetQuotedCheckedList;
using cascade_dv::TCascadeRefs;
using coreui::IsSome;
using coreui::ReadDVFilter;
using coreui::TDVFilterMode;

// The shipments screen declares classes of the same names over its own tables.
namespace so_invoices_dv {

// Holds no data, just names and joins for the cascade statements. The column texts depend on the
// aliases given in the join methods below, so an alias has to be renamed in both places.
class TInvoicesSource : public cascade_dv::TCascadeSource {
 public:
  // Head statements, which start at customers or codes, call the invoice i. Statements that start
  // at invoice lines call it inv, hence the separate name in LineDateColumn.
  std::string HeadDateColumn() const override { return "i.invdate"; }
  std::string LineDateColumn() const override { return "inv.invdate"; }
  bool DateOnly() const override { return true; }
  std::string CustomerColumn() const override { return "c.custname"; }
  // Refers to salecode under the alias sc, which AddInvoiceJoins adds only while the commission
  // code filter is in use. AddCustomerFrom does not join it.
  std::string LastColumn() const override { return "sc.code"; }
  std::string LastParam() const override { return "COMMCODE"; }
  std::string LineAlias() const override { return "idt"; }
  // The alias passed in is not needed, because the category is read from icateg as cat.
  // AddLineJoins joins that table for lookups only.
  std::string CategoryColumn(const std::string&) const override { return "cat.category"; }
  // The plain joins leave just the customers billed on an order that has an invoice. They also
  // give a customer one row per invoice, so a list built on them needs distinct rows.
  void AddCustomerFrom(core::TSelectBuilder& b, const TCascadeRefs& refs) const override {
    b.AddFrom("CUST", "C");
    b.AddJoin("jobs j", "j.custname = c.custname", "JOIN");
    cascade_dv::AddSOTypeJoin(b, refs);
    b.AddJoin("invoice i", "i.jobno = j.jobno", "JOIN");
  }
  void AddLineJoins(core::TSelectBuilder& b, const TCascadeRefs& refs, const std::string& refColumn,
                    const std::string& refAlias, bool forLookup) const override {
    // An item or descriptor whose category has no row is not offered.
    if (forLookup) b.AddJoin("icateg cat", "cat.category = " + refAlias + ".category", "JOIN");
    // Starts from the item or descriptor the caller has put in the statement and reaches its
    // invoice lines by refid. AddInvoiceJoins then leads on to the invoice, where the date and
    // customer filters apply.
    b.AddJoin("invdetl idt", "idt.refid = " + refColumn, "JOIN");
    AddInvoiceJoins(b, refs);
  }
  // From the invoice lines idt to their invoice, order, commission code (while it narrows), customer and type.
  static void AddInvoiceJoins(core::TSelectBuilder& b, const TCascadeRefs& refs) {
    b.AddJoin("invoice inv", "inv.jobno = idt.jobno and inv.serno = idt.serno", "JOIN");
    b.AddJoin("jobs j", "j.jobno = idt.jobno", "JOIN");
    cascade_dv::AddSOTypeJoin(b, refs);
    // Joining salecode at all times would drop the lines of orders whose ufield2 has no matching
    // code, even with the filter at All. So the join comes in only when a code is being asked for.
    if (ReadDVFilter(refs.Last).Mode != TDVFilterMode::fmAll) b.AddJoin("salecode sc", "sc.code = j.ufield2", "JOIN");
    b.AddJoin("cust c", "c.custname = j.custname", "JOIN");
    b.AddJoin("custtype ct", "ct.custtype = c.types", "JOIN");
  }
};

// The object is made on the first call and shared from then on. The criteria templates below take
// the address of this function as their argument, so each of them reaches the same source.
const cascade_dv::TCascadeSource& Invoices() {
  static const TInvoicesSource source;
  return source;
}

using TCustInvCrit = cascade_dv::TCustInvCritFor<&Invoices>;

using TItemInvCrit = cascade_dv::TItemInvCritFor<&Invoices>;

using TDescInvCrit = cascade_dv::TDescInvCritFor<&Invoices>;

// Commission codes of orders with invoices.
class TCommInvCrit : public cascade_dv::TCascadeCritOf<TCommInvCrit, coreui::TLookupCriteria> {
 public:
  // Build dereferences Source, so it has to be set before a list is asked for.
  TCommInvCrit() { Source = &Invoices(); }
  void DefineColumns() override { AddColumn("CODE", "Commission Code"); }
  // The list and the key list are the same statement, as the code is both the key and the only
  // column shown.
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override {
    // Unlike the list methods, which leave the statement in the builder, the count is also handed
    // back as text.
    Build(true);
    sql = Builder().GetSQL();
  }
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    // Passes the joins but not the cascade conditions of Build, so a typed code is counted among
    // the orders with invoices without the date and customer conditions of the list.
    coreui::BuildDistinctKeyCount(Builder(), "sc.code", key, [this] { AddFrom(); });
    sql = Builder().GetSQL();
  }

 private:
  void AddFrom() {
    auto& b = Builder();
    b.AddFrom("salecode", "sc");
    // An order holds its commission code in ufield2. With the plain joins that follow, a code used
    // on no invoiced order is not offered.
    b.AddJoin("jobs j", "j.ufield2 = sc.code", "JOIN");
    cascade_dv::AddSOTypeJoin(b, Refs);
    b.AddJoin("invoice i", "i.jobno = j.jobno", "JOIN");
    // Joined for the conditions, not for a column: the source's customer column is c.custname.
    b.AddJoin("cust c", "c.custname = j.custname", "JOIN");
  }
  void Build(bool count) {
    auto& b = Builder();
    // The joins yield a row per invoice, so a code on three invoices would turn up three times;
    // the distinct helper lists and counts it once.
    coreui::BuildDistinctCodeList(
        b, count, "sc.code", "", [this] { AddFrom(); },
        [this, &b] {
          // HeadDateColumn is the right one here because AddFrom calls the invoice i.
          cascade_dv::AddCascadeWhere(b, *Source, Refs, Source->HeadDateColumn(), cascade_dv::clCustomer);
          coreui::AddCodeSearchWhere(b, *this, "sc.code", "");
        });
  }
};

using TFrmPopDrpCustInvLook = cascade_dv::TCascadeLook<TCustInvCrit, coreui::TFrmPopDrpCustLook>;
using TFrmPopDrpCommInvLook = cascade_dv::TCascadeLook<TCommInvCrit, coreui::TFrmPopDrpCommissionCodeLook>;
using TfrmPopDrpItemInvLook = cascade_dv::TCascadeLook<TItemInvCrit, coreui::TFrmPopDrpItemLookup>;
using TfrmPopDrpDescInvLook = cascade_dv::TCascadeLook<TDescInvCrit, coreui::TFrmPopDrpDescriptor>;

// A total over the invoice's lines, 0 without any.
std::string LineTotal(const std::string& column, const std::string& typesCondition) {
  // The sum of no rows is null, so the coalesce stands outside it. The condition is pasted in as
  // text: it must use the alias x, and one containing "or" would need its own brackets. Lines of
  // 100 and 40 plus a SHIP line of 15 give 140 under kNotShip and 15 under the SHIP condition.
  return "(select coalesce(sum(x." + column +
         "), 0) from invdetl x where x.jobno = i.jobno and x.serno = i.serno and x.subno = i.subno and " +
         typesCondition + ")";
}
// A plain <> gives unknown for a null type, and such a line would then be missing from both sales
// and shipping. With the coalesce each line falls into exactly one of the two.
constexpr const char* kNotShip = "coalesce(x.types, '') <> 'SHIP'";

// The prefix C has to match the one the builders pass to AddDVUserColumns for the alias c.
void AddCustomerUserFields(coreui::TDVDef& def) { coreui::AddDVUserFields(def, "Customers", "C"); }

}  // namespace so_invoices_dv

// ---- the definitions

TSalesOrderInvoicesSummaryDVDef::TSalesOrderInvoicesSummaryDVDef() {
  Name = "SalesOrderInvoicesSummary";
  KeyFieldName = "invunino";
  Caption = "Sales Order Invoices Summary";
  // Captions and field names cross over here: "Sales" is the field subtotal, while "Subtotal" is
  // nett. Sales and Shipping are summed from the invoice lines by LineTotal; nett, tax and amount
  // are read from the invoice itself.
  coreui::AddDVFields(*this,
                      {{"invunino", "Invoice No"},
                       {"invdate", "Invoice Date"},
                       {"custname", "Bill To Customer"},
                       {"tradingname", "Bill To Trading Name"},
                       {"SO_SOURCE", "Source"},
                       {"subtotal", "Sales"},
                       {"shipping", "Shipping"},
                       {"nett", "Subtotal"},
                       {"tax", "Tax"},
                       {"amount", "Total"}},
                      true);
  coreui::AddDVFields(*this,
                      {{"custtype", "Customer Type"},
                       {"duedate", "Due Date"},
                       {"fullpaydate", "Full Payment Date"},
                       {"termsdesc", "Payment Terms"},
                       {"jobno", "SO Number"},
                       {"jobname", "SO Name"},
                       {"jobtype", "SO Type"},
                       {"ufield2", "Commission Code"},
                       {"contract", "Contract ID"},
                       {"ponumber", "Customer PO No"},
                       {"disccode", "Discount Code"},
                       {"ufield3", "Lead Source"},
                       {"pricecode", "Price Level"},
                       {"ufield1", "Sales Region"},
                       {"custadd1", "Bill to Address 1"},
                       {"custadd2", "Bill to Address 2"},
                       {"custadd3", "Bill to City"},
                       {"custstate", "Bill to State"},
                       {"custacode", "Bill to Code"},
                       {"custadd4", "Bill to Country"},
                       {"scustname", "Sold to Customer"},
                       {"stradingname", "Sold to Trading Name"},
                       {"scustadd1", "Sold to Address 1"},
                       {"scustadd2", "Sold to Address 2"},
                       {"scustadd3", "Sold to City"},
                       {"scuststate", "Sold to State"},
                       {"scustacode", "Sold to Code"},
                       {"scustadd4", "Sold to Country"},
                       {"contact", "Sold to Contact"},
                       {"email", "Sold to Email"},
                       {"custfax", "Sold to Fax"},
                       {"custpho", "Sold to Phone"},
                       {"taxactc", "SO Header Tax Code"},
                       {"total_cost", "Total Cost"}},
                      false);
  // These are amounts per invoice, and a row stands for one invoice, so adding them up over the
  // grid counts nothing twice.
  coreui::FormatDVFields(*this, {"subtotal", "shipping", "nett", "tax", "amount", "total_cost"}, coreui::dfCurrency,
                         ui::TSummaryKind::skSum);
  // The empty prefix leaves the order's user fields under their plain names, as the builder does
  // for the alias j.
  coreui::AddDVUserFields(*this, "Jobs", "");
  so_invoices_dv::AddCustomerUserFields(*this);
}

TSalesOrderInvoicesDetailDVDef::TSalesOrderInvoicesDetailDVDef() {
  Name = "SalesOrderInvoicesDetail";
  // The key is the invoice's, so the lines of one invoice share it and it does not identify a
  // single row.
  KeyFieldName = "invunino";
  Caption = "Sales Order Invoices Detail";
  coreui::AddDVFields(*this,
                      {{"invunino", "Invoice No"},
                       {"invdate", "Invoice Date"},
                       {"jobno", "SO Number"},
                       {"SO_SOURCE", "Source"},
                       {"custname", "Bill To Customer"},
                       {"tradingname", "Bill To Trading Name"}},
                      true);
  coreui::AddDVFields(*this,
                      {{"custstate", "Bill to State"},
                       {"custadd4", "Bill to Country"},
                       {"scustname", "Sold to Customer"},
                       {"stradingname", "Sold to Trading Name"},
                       {"scustadd3", "Sold to City"},
                       {"scuststate", "Sold to State"},
                       {"scustacode", "Sold to Code"},
                       {"scustadd4", "Sold to Country"}},
                      false);
  // Some names differ from their captions: actqty is the quantity of the invoice line, and actcost
  // is shown as "Unit Cost". The unitcost field of the next group is the estimate, and order_qty
  // there is the quantity of the order line.
  coreui::AddDVFields(*this,
                      {{"linetype", "Line Type"},
                       {"refid", "Reference ID"},
                       {"descript", "Description"},
                       {"actqty", "Invoice Qty"},
                       {"unit", "UM"},
                       {"unitprce", "Unit Price"},
                       {"actcost", "Unit Cost"},
                       {"tax", "Sales Tax"},
                       {"extcost", "Total Cost"},
                       {"extprice", "Total Price"},
                       {"exttotal", "Line Total"},
                       {"margin", "Margin %"},
                       {"markup", "Markup %"},
                       {"taxactc", "Tax Code"},
                       {"category", "Item Category"}},
                      true);
  coreui::AddDVFields(*this,
                      {{"warrcode", "Warranty Code"},
                       {"refiddescript", "Ref ID - Description"},
                       {"custtype", "Customer Type"},
                       {"order_qty", "Order Qty"},
                       {"unitcost", "Est Unit Cost"},
                       {"oldprice", "Ref Price"},
                       {"discountpercent", "Discount %"},
                       {"discounttotal", "Discount Amt"},
                       {"sortno", "Line No"},
                       {"types", "Cost Type"},
                       {"contract", "Contract ID"},
                       {"ponumber", "Customer PO No"},
                       {"headertaxcode", "SO Header Tax Code"},
                       {"ufield2", "Commission Code"},
                       {"pricecode", "Price Level"},
                       {"disccode", "Discount Code"},
                       {"ufield1", "Sales Region"},
                       {"ufield3", "Lead Source"}},
                      false);
  coreui::FormatDVFields(*this, {"unitprce", "oldprice"}, coreui::dfUnitPrice);
  coreui::FormatDVFields(*this, {"actcost", "unitcost"}, coreui::dfUnitCost);
  // Amounts for a whole line can be added up, so these ask for a sum. The unit prices and unit
  // costs above ask for none, as their total would mean nothing.
  coreui::FormatDVFields(*this, {"tax", "extcost", "extprice", "exttotal", "discounttotal"}, coreui::dfCurrency,
                         ui::TSummaryKind::skSum);
  // Percentages must not be added or averaged. A line of 200 at 25 % and one of 100 at 50 % earn
  // 50 each, so the two together have a margin of 100 / 300, about 33.3 %, not 75 or 37.5.
  coreui::FormatDVFields(*this, {"margin", "markup"}, coreui::dfPercent, ui::TSummaryKind::skNone, 0);
  coreui::AddDVUserFields(*this, "Jobs", "");
  // The prefix i stands for the item fields, although BuildDetailQuery reads them under the alias
  // a because i is the invoice there.
  coreui::AddDVUserFields(*this, "Items", "i");
  so_invoices_dv::AddCustomerUserFields(*this);
}

// ---- the screen

TfrmSalesOrderInvoicesDataView::TfrmSalesOrderInvoicesDataView(ui::TComponent* owner)
    : TfrmCascadeDVFrame(owner,
                         {"Sales Order Invoices Data View", "frmSalesOrderInvoicesDataView", true, "Invoice Date",
                          "Invoice Date", "As of", "CommCode", "Commission Code", "Commission Code"}) {
  chkShipping = AddLineTypeBox("chkShipping", "Shipping", 2);
  chkFreeform = AddLineTypeBox("chkFreeform", "Freeform", 3);
  // The locals keep the exact type of each cascade lookup for HandGroups, which gives the lookup
  // the groups that narrow it. The members are filled from them afterwards.
  auto* cust = coreui::MakeBoundLookup<so_invoices_dv::TFrmPopDrpCustInvLook>(this, Customer.edt);
  auto* comm = coreui::MakeBoundLookup<so_invoices_dv::TFrmPopDrpCommInvLook>(this, Last.edt);
  auto* item = coreui::MakeBoundLookup<so_invoices_dv::TfrmPopDrpItemInvLook>(this, Item.edt);
  auto* desc = coreui::MakeBoundLookup<so_invoices_dv::TfrmPopDrpDescInvLook>(this, Desc.edt);
  HandGroups(cust);
  HandGroups(comm);
  HandGroups(item);
  HandGroups(desc);
  CustLookup = cust;
  // LoadCommissionCodes dereferences LastLookup, so it must be set before that list is filled.
  LastLookup = comm;
  ItemLookup = item;
  DescLookup = desc;
  // Stays last, when the two extra boxes exist and all four lookups are bound and stored.
  Start();
}

void TfrmSalesOrderInvoicesDataView::ShowSalesOrderInvoicesDataView() {
  ui::TOwned<TfrmSalesOrderInvoicesDataView> form(
      coreui::TVyxForm::CreateSingleInstance<TfrmSalesOrderInvoicesDataView>());
  // Returns when the user closes the screen. The local owner holds the form until then.
  form->ShowModal();
}

// The same object the lookups use, so the frame's statements and the lookups' read the same tables
// and columns.
const cascade_dv::TCascadeSource& TfrmSalesOrderInvoicesDataView::Source() const { return so_invoices_dv::Invoices(); }

void TfrmSalesOrderInvoicesDataView::ResetLineTypes() {
  // Covers the two boxes this screen adds; the frame's own boxes are not touched here.
  chkShipping->SetChecked(false);
  chkFreeform->SetChecked(false);
}

// A hidden Freeform box still counts while ticked.
bool TfrmSalesOrderInvoicesDataView::AnyLineType() const {
  return TfrmCascadeDVFrame::AnyLineType() || chkShipping->Checked() || chkFreeform->Checked();
}

void TfrmSalesOrderInvoicesDataView::UpdateControls() {
  TfrmCascadeDVFrame::UpdateControls();
  // The pointer is tested so that an update arriving before the box is made does no harm. Hiding
  // the box leaves its tick as it was.
  if (chkFreeform) chkFreeform->SetVisible(!OnFirstPage() && FreeformLines);
}

void TfrmSalesOrderInvoicesDataView::LoadOrderTypes() {
  core::TSelectBuilder b;
  // The joins repeat a type for each invoice, and Distinct brings it back to one entry.
  b.Distinct = true;
  b.AddColumn("t.jobtype");
  b.AddFrom("jobtype t");
  b.AddJoin("jobs j", "j.jobtype = t.jobtype", "join");
  b.AddJoin("invoice i", "i.jobno = j.jobno", "join");
  b.AddWhere("t.classgroup = 'Sales Orders'");
  core::TSqlParams params;
  // This call writes the date condition and the next one supplies its values. Both must be given
  // the same DateRec, or names and values would not agree.
  cascade_dv::AddDateParamWhere(b, DateRec, "i.invdate");
  cascade_dv::AddDateParams(params, DateRec);
  b.AddOrderBy("t.jobtype");
  coreui::RefillPickList(SOTypeRec, nullptr, b.GetSQL(), params, coreui::DefaultLookupPageSize());
}

void TfrmSalesOrderInvoicesDataView::LoadCustomerTypes() {
  // A local copy, so clearing a member below affects this statement and not the screen's choices.
  TCascadeRefs above = Refs();
  // The customer-type list is not narrowed by its own ticks.
  above.CustType = {};
  core::TSelectBuilder b;
  b.Distinct = true;
  b.AddColumn("ct.custtype");
  b.AddFrom("custtype ct");
  // Starts at the types and follows plain joins to the invoices, so a type none of whose customers
  // has been billed is not listed.
  b.AddJoin("cust c", "c.types = ct.custtype", "JOIN");
  b.AddJoin("jobs j", "j.custname = c.custname", "JOIN");
  cascade_dv::AddSOTypeJoin(b, above);
  b.AddJoin("invoice i", "i.jobno = j.jobno", "JOIN");
  core::TSqlParams params;
  // Adds the conditions and fills params in one step, unlike the pair of calls in LoadOrderTypes.
  cascade_dv::AddCascadeParamWhere(b, so_invoices_dv::Invoices(), above, params, "i.invdate", cascade_dv::clCustType);
  b.AddOrderBy("ct.custtype");
  coreui::RefillPickList(CustTypeRec, nullptr, b.GetSQL(), params, coreui::DefaultLookupPageSize());
}

// Filled through the lookup itself, so the pick list and the lookup window offer codes from the
// same statement in TCommInvCrit.
void TfrmSalesOrderInvoicesDataView::LoadCommissionCodes() { coreui::RefillPickList(LastRec, *LastLookup); }

bool TfrmSalesOrderInvoicesDataView::HasFreeformLines() {
  const TCascadeRefs refs = Refs();
  core::TSelectBuilder b;
  // A count without grouping returns exactly one row, also when nothing matches, so the field can
  // be read with no test for the end of the data.
  b.AddColumn("count(idt.linetype) num");
  b.AddFrom("invdetl idt");
  so_invoices_dv::TInvoicesSource::AddInvoiceJoins(b, refs);
  b.AddWhere("idt.linetype = 'Freeform'");
  // A Freeform line of type SHIP belongs to the Shipping box. BuildDetailQuery draws the same line
  // between the two boxes, so the conditions should change together.
  b.AddWhere("idt.types <> 'SHIP'");
  // The date column is inv.invdate because AddInvoiceJoins names the invoice inv; there is no
  // alias i in this statement.
  cascade_dv::AddCascadeWhere(b, so_invoices_dv::Invoices(), refs, "inv.invdate", cascade_dv::clLast);
  db::TQuery& q = core::OpenSqlQuery(b.GetSQL());
  const bool any = q.FieldByName("num").AsInteger() > 0;
  q.Close();
  return any;
}

void TfrmSalesOrderInvoicesDataView::ShowView(bool summary) {
  // Both the form pointer and the flag are captured by value, so the callback does not depend on
  // this method's parameter. The same flag picks the definition below, which keeps fields and
  // statement matched.
  const auto build = [this, summary](coreui::TDVSQL& sql) {
    if (summary)
      BuildSummaryQuery(sql);
    else
      BuildDetailQuery(sql);
  };
  if (summary)
    coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<TSalesOrderInvoicesSummaryDVDef>(), build);
  else
    coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<TSalesOrderInvoicesDetailDVDef>(), build);
}

// ---- the views

void TfrmSalesOrderInvoicesDataView::AddSharedWhere(coreui::TDVSQL& sql) {
  // Only printed invoices reach either view. The conditions here rely on i, j and c, so both
  // builders must join the invoice, the order and the bill-to customer under those names.
  sql.AddWhere("i.status = 'Printed'");
  cascade_dv::AddDateParamWhere(sql, DateRec, "i.invdate");
  // Ticked types replace the general condition; otherwise the class group keeps orders of other
  // kinds out. The text passed ends in an open bracket because the helper completes the list.
  if (IsSome(ReadDVFilter(SOTypeRec).Mode))
    sql.AddWhere(GetQuotedCheckedList("j.JOBTYPE in (", SOTypeRec));
  else
    sql.AddWhere("j.JOBTYPE in (select T.JOBTYPE from JOBTYPE T where T.CLASSGROUP = 'Sales Orders')");
  if (IsSome(ReadDVFilter(CustTypeRec).Mode)) sql.AddWhere(GetQuotedCheckedList("c.TYPES in (", CustTypeRec));
  // The commission code is compared through j.ufield2, not sc.code as in the lookups: in the view
  // statements sc is the sold-to customer. The parameter is also named differently, and
  // SetViewGroupParams must be given this same name.
  AddViewGroupsWhere(sql, "i.CUSTNAME", "j.ufield2", "COMMISSIONCODE");
}

// One row per invoice. The line amounts come from subselects, since a join to invdetl would repeat
// the invoice and multiply its header amounts: an invoice of 155 with three lines would add up to
// 465.
void TfrmSalesOrderInvoicesDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  coreui::AddDVColumns(sql, "i", {"invunino", "invdate", "custname"});
  sql.AddColumn("c.tradingname");
  sql.AddColumnAs("c.types", "custtype");
  sql.AddColumnAs(so_invoices_dv::LineTotal("extprice", so_invoices_dv::kNotShip), "subtotal");
  sql.AddColumnAs(so_invoices_dv::LineTotal("extprice", "x.types = 'SHIP'"), "shipping");
  // Shipping lines are left out of the cost, so it compares with the sales column and not with the
  // invoice total.
  sql.AddColumnAs(so_invoices_dv::LineTotal("extcost", so_invoices_dv::kNotShip), "TOTAL_COST");
  coreui::AddDVColumns(sql, "i", {"nett", "tax", "amount", "duedate", "termsdesc", "jobno", "fullpaydate"});
  coreui::AddDVColumns(sql, "j", {"jobname", "jobtype", "ufield2", "contract", "ponumber"});
  sql.AddColumn(so_dv::kSOSource);
  // The address comes from the order, while the bill-to name above is the invoice's own.
  coreui::AddDVColumns(sql, "j",
                       {"disccode", "ufield3", "pricecode", "ufield1", "custadd1", "custadd2", "custadd3", "custstate",
                        "custacode", "custadd4"});
  sql.AddColumn("i.scustname");
  sql.AddColumnAs("sc.tradingname", "stradingname");
  coreui::AddDVColumns(sql, "j",
                       {"scustadd1", "scustadd2", "scustadd3", "scuststate", "scustacode", "scustadd4", "contact",
                        "email", "custfax", "custpho", "taxactc"});
  coreui::AddDVUserColumns(sql, "j");
  coreui::AddDVUserColumns(sql, "c", "C");
  sql.AddFrom("invoice", "i");
  sql.AddJoin("cust c", "c.custname = i.custname", "JOIN");
  // A second use of cust, for the sold-to side. Both customer joins are plain, so an invoice
  // appears only if both names are found.
  sql.AddJoin("cust sc", "sc.custname = i.scustname", "JOIN");
  sql.AddJoin("jobs j", "j.jobno = i.jobno", "JOIN");
  AddSharedWhere(sql);
  sql.AddOrderBy("i.invdate asc");
  sql.AddOrderBy("i.invunino asc");
  // Kept after AddSharedWhere, because the parameters exist only once their conditions have been
  // added.
  SetViewGroupParams(sql, "COMMISSIONCODE");
}

// One row per invoice line, with the invoice, order and customer columns repeated on each line of
// the same invoice.
void TfrmSalesOrderInvoicesDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  coreui::AddDVColumns(sql, "i", {"invunino", "invdate", "jobno"});
  sql.AddColumn(so_dv::kSOSource);
  sql.AddColumn("j.custname");
  sql.AddColumn("c.tradingname");
  coreui::AddDVColumns(sql, "j", {"custstate", "custadd4", "scustname"});
  sql.AddColumnAs("sc.tradingname", "stradingname");
  coreui::AddDVColumns(sql, "j", {"scustadd3", "scuststate", "scustacode", "scustadd4"});
  // Trimmed: a CASE of literals pads the shorter texts to the longest.
  sql.AddColumnAs(
      "trim(case when d.linetype = 'Stock' then 'Stock' when d.linetype = 'Descriptor' and d.types <> 'SHIP' then "
      "'Descriptor' when d.types = 'SHIP' then 'Ship' else 'Freeform' end)",
      "linetype");
  coreui::AddDVColumns(sql, "d", {"refid", "descript"});
  // Renamed to keep the invoiced quantity apart from the ordered one, which comes from jobdetl as
  // order_qty.
  sql.AddColumnAs("d.qty", "actqty");
  coreui::AddDVColumns(sql, "d", {"unit", "unitprce", "actcost", "tax", "extcost", "extprice"});
  sql.AddColumnAs("d.extprice + d.tax", "exttotal");
  // A line with no price gets -100 here, where AddLineMoneyColumns gives 0, so the two expressions
  // cannot be exchanged. Otherwise the formula is the same: price 200 and cost 150 give 25.
  sql.AddColumnAs(
      "case when coalesce(d.extprice, 0) = 0 then -100 else (1 - coalesce(d.extcost, 0) / d.extprice) * 100 end",
      "margin");
  // Here too the guard value differs from the order views: 100 for a line with no cost. Price 200
  // and cost 150 give about 33.3.
  sql.AddColumnAs(
      "case when coalesce(d.extcost, 0) = 0 then 100 else (coalesce(d.extprice, 0) / d.extcost - 1) * 100 end",
      "markup");
  sql.AddColumn("d.taxactc");
  // Written out instead of using kCategory, which reads the item as i and the descriptor as s. In
  // this statement i is the invoice, so they are a and b. The same holds for refiddescript below.
  sql.AddColumnAs("case d.linetype when 'Stock' then a.category when 'Descriptor' then b.category else '' end",
                  "category");
  sql.AddColumn("jd.warrcode");
  sql.AddColumnAs(
      "case d.linetype when 'Stock' then coalesce(d.refid, '') || ' - ' || coalesce(a.descript, '') when "
      "'Descriptor' then coalesce(d.refid, '') || ' - ' || coalesce(b.descript, '') else coalesce(d.refid, '') || "
      "' - ' || coalesce(d.descript, '') end",
      "refiddescript");
  sql.AddColumnAs("c.types", "custtype");
  sql.AddColumnAs("jd.qty", "order_qty");
  coreui::AddDVColumns(sql, "d", {"unitcost", "oldprice"});
  sql.AddColumnAs("d.discountprice", "discountpercent");
  // The discount is a percentage of the reference price over the whole line: 50 * 4 * 10 / 100 =
  // 20.
  sql.AddColumnAs("d.oldprice * d.qty * d.discountprice / 100", "discounttotal");
  coreui::AddDVColumns(sql, "d", {"sortno", "types"});
  coreui::AddDVColumns(sql, "j", {"contract", "ponumber"});
  sql.AddColumnAs("j.taxactc", "headertaxcode");
  coreui::AddDVColumns(sql, "j", {"ufield2", "pricecode", "disccode", "ufield1", "ufield3"});
  coreui::AddDVUserColumns(sql, "j");
  coreui::AddDVUserColumns(sql, "a", "i");
  coreui::AddDVUserColumns(sql, "c", "C");
  sql.AddFrom("invoice", "i");
  // An invoice is identified by jobno, subno and serno together. Leaving one out could attach
  // lines of another invoice of the same order.
  sql.AddJoin("invdetl d", "d.jobno = i.jobno and d.subno = i.subno and d.serno = i.serno", "JOIN");
  sql.AddJoin("jobs j", "i.jobno = j.jobno", "JOIN");
  sql.AddJoin("cust c", "c.custname = j.custname", "JOIN");
  sql.AddJoin("cust sc", "sc.custname = j.scustname", "JOIN");
  // Item and descriptor are left joined with the line type in the condition, so a Freeform line,
  // which has neither, still gets its row.
  sql.AddJoin("item a", "a.itemcode = d.refid and d.linetype = 'Stock'", "left join");
  sql.AddJoin("descript b", "b.id = d.refid and d.linetype = 'Descriptor'", "left join");
  sql.AddJoin("jobdetl jd", "jd.jobdetno = d.invdetlno", "JOIN");
  AddSharedWhere(sql);
  std::vector<std::string> more;
  // Looks at the type alone, so a shipping line counts here whatever its line type is.
  if (chkShipping->Checked()) more.push_back("(d.types = 'SHIP')");
  // With only Freeform ticked, a Freeform line of type SHIP stays out. Each extra condition is
  // bracketed so that it remains whole when combined with others.
  if (chkFreeform->Checked()) more.push_back("(d.linetype = 'Freeform' and d.types <> 'SHIP')");
  AddLineTypeWhere(sql, "d", "a", "b", more);
  sql.AddOrderBy("i.invdate asc");
  sql.AddOrderBy("i.invunino asc");
  // The invoice number before it keeps the lines of one invoice together when several share a
  // date; sortno then orders them within the invoice.
  sql.AddOrderBy("d.sortno asc");
  SetViewGroupParams(sql, "COMMISSIONCODE");
  // Belongs to AddLineTypeWhere and has to follow it, as the summary, which has no line
  // conditions, does without both.
  SetLineTypeParams(sql);
}

}  // namespace analysis
