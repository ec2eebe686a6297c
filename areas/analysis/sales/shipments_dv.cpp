/*
 * Runs the shipments data view, where dates, order types, customer types, customers and shipment
 * numbers narrow the pick lists and then the final query. One source object tells the shared
 * cascade code which tables and columns lead to shipments, and the lookups and the form all use
 * that same object. ShowView hands the grid screen a field definition and a callback that builds
 * the matching SQL from the form's current criteria. Field names and selected columns have to
 * agree, and conditions with named parameters go in before their values are set.
 */
#include "areas/analysis/sales/shipments_dv.h"

#include <tuple>
#include <vector>

#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/shipment_look.h"
#include "areas/analysis/sales/so_dv_frame.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/base/strings.h"

namespace analysis {

using cascade_dv::GetQuotedCheckedList;
using cascade_dv::TCascadeRefs;
using coreui::IsSome;
using coreui::ReadDVFilter;
using coreui::TDVFilterMode;

// The invoices screen declares classes of the same names over its own tables.
namespace shipments_dv {

// Describes the route to shipments from two ends: from customers through their orders, and from an
// item or descriptor through the shipped lines. The column methods return text with the aliases
// SM, j and JD, so the joins below must keep those aliases.
class TShipmentsSource : public cascade_dv::TCascadeSource {
 public:
  std::string HeadDateColumn() const override { return "SM.shipdate"; }
  std::string LineDateColumn() const override { return "SM.shipdate"; }
  std::string CustomerColumn() const override { return "j.custname"; }
  std::string LastColumn() const override { return "SM.SHIPNOKEY"; }
  std::string LastParam() const override { return "Shipment"; }
  std::string LineAlias() const override { return "JD"; }
  std::string CategoryColumn(const std::string& refAlias) const override { return refAlias + ".category"; }
  // Inner joins throughout, so a customer without a shipment on some order yields no row, while
  // one with several shipments yields several rows.
  void AddCustomerFrom(core::TSelectBuilder& b, const TCascadeRefs& refs) const override {
    b.AddFrom("CUST", "C");
    b.AddJoin("jobs j", "j.custname = c.custname", "JOIN");
    cascade_dv::AddSOTypeJoin(b, refs);
    b.AddJoin("shipmaster SM", "SM.jobno = j.jobno", "JOIN");
  }
  // Starts at the caller's reference column and climbs from shipped line to shipment to order. JD
  // is reached through the shipped line's own jobdetno, which makes it the order line that was
  // shipped. The last two arguments are not used for shipments.
  void AddLineJoins(core::TSelectBuilder& b, const TCascadeRefs& refs, const std::string& refColumn, const std::string&,
                    bool) const override {
    b.AddJoin("shipdetl SD", "SD.refid = " + refColumn, "JOIN");
    b.AddJoin("shipmaster SM", "SM.UNIID = SD.SHIPUNIID", "JOIN");
    b.AddJoin("jobs j", "j.jobno = SM.jobno", "JOIN");
    b.AddJoin("jobdetl JD", "JD.jobdetno = SD.jobdetno", "JOIN");
    cascade_dv::AddSOTypeJoin(b, refs);
    AddCustTypeJoin(b, refs);
  }
  // The customers join in only while their type narrows the rows.
  static void AddCustTypeJoin(core::TSelectBuilder& b, const TCascadeRefs& refs) {
    // Shared with TShipmentDVCrit::AddFrom, so both routes name the customer table c. It needs j
    // to be joined already.
    if (IsSome(ReadDVFilter(refs.CustType).Mode)) b.AddJoin("cust c", "c.custname = j.custname", "JOIN");
  }
};

// One instance, built on first use and kept until the program ends, so the pointers that criteria
// hold to it stay valid.
const cascade_dv::TCascadeSource& Shipments() {
  static const TShipmentsSource source;
  return source;
}

using TCustInvCrit = cascade_dv::TCustInvCritFor<&Shipments>;

using TItemInvCrit = cascade_dv::TItemInvCritFor<&Shipments>;

using TDescInvCrit = cascade_dv::TDescInvCritFor<&Shipments>;

// Shipments of the chosen orders and customers, searched by their number only.
class TShipmentDVCrit : public cascade_dv::TCascadeCritOf<TShipmentDVCrit, TShipmentCrit> {
 public:
  TShipmentDVCrit() { Source = &Shipments(); }
  // Replaces the single-table FROM of the plain lookup, since the cascade conditions need the
  // order and, at times, the customer. SM keeps its alias because the inherited column list and
  // key search name it.
  void AddFrom() override {
    auto& b = Builder();
    b.AddFrom("SHIPMASTER", "SM");
    b.AddJoin("jobs j", "j.jobno = SM.jobno", "JOIN");
    cascade_dv::AddSOTypeJoin(b, Refs);
    TShipmentsSource::AddCustTypeJoin(b, Refs);
  }
  void AddWhere() override {
    auto& b = Builder();
    // The reset has to come first: after the cascade conditions it would wipe them, and the list
    // would no longer follow the groups chosen on the form.
    b.SetWhereText({});
    cascade_dv::AddCascadeWhere(b, *Source, Refs, Source->HeadDateColumn(), cascade_dv::clCustomer);
    if (Mode == smContains)
      AddContainsWhere();
    else
      AddKeyWhere();
  }
  void AddContainsWhere() override {
    if (!base::Trim(ContainsText).empty()) Builder().AddWhere("SM.SHIPNOKEY CONTAINING " + core::SqlStr(ContainsText));
  }
  void BuildListSql() override {
    TShipmentCrit::BuildListSql();
    // Set after the base call, because that call begins by clearing the builder. It keeps a
    // shipment that a join repeats from being listed twice.
    Builder().Distinct = true;
  }
  void BuildKeyListSql() override { BuildListSql(); }
  // Builds the full list query first, so the count rests on the same joins and conditions, then
  // counts distinct shipment numbers instead of rows as the base does.
  void BuildListCountSql(std::string& sql) override {
    BuildListSql();
    sql = DistinctCount();
  }
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  // Looks for one exact number. AddWhere is not called, so neither its cascade conditions nor the
  // search text apply; the shipment has only to match the number and get through the joins of
  // AddFrom.
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    auto& b = Builder();
    b.Clear();
    AddFrom();
    b.AddWhere("UPPER(SM.SHIPNOKEY) = " + core::SqlStr(NormaliseCase(key)));
    sql = DistinctCount();
  }

 private:
  std::string DistinctCount() { return coreui::DistinctCountSql(Builder(), "SM.SHIPNOKEY"); }
};

using TFrmPopDrpCustInvLook = cascade_dv::TCascadeLook<TCustInvCrit, coreui::TFrmPopDrpCustLook>;
using TFrmPopDrpShipmentDVLook = cascade_dv::TCascadeLook<TShipmentDVCrit, TfrmPopDrpShipmentLook>;
using TfrmPopDrpItemInvLook = cascade_dv::TCascadeLook<TItemInvCrit, coreui::TFrmPopDrpItemLookup>;
using TfrmPopDrpDescInvLook = cascade_dv::TCascadeLook<TDescInvCrit, coreui::TFrmPopDrpDescriptor>;

// Server-side rounding of a quantity to the company's inventory decimals.
std::string RoundedQty(const std::string& column) {
  // The coalesce supplies 6 decimals where the setting is null. The result is a bracketed scalar
  // subselect, so it can stand as a column or as a term in a subtraction, as the remaining
  // quantity uses it.
  return "(select D_RESULT from ROUND_NUM(" + column + ", (select coalesce(SETUP.DECIMAL_INV_QTY,6) from SETUP)))";
}

// An invoice number only for a shipment marked shipped whose order and sub-number carry a printed invoice.
constexpr const char* kPrintedInvoiceJoin =
    "(I.JOBNO = SM.JOBNO) and (I.SUBNO = SM.SUBNO) and (coalesce(SM.SHIPPED,'F') = 'T') and "
    "(coalesce(I.STATUS,'') = 'Printed')";

}  // namespace shipments_dv

// Order matters here: the lookups are created, given the form's groups and stored in the base's
// pointers before Start runs. LoadShipments dereferences LastLookup, and the overrides of this
// class can be reached only once the base constructor is done, so Start belongs at the end of this
// body.
TfrmShipmentsDV::TfrmShipmentsDV(ui::TComponent* owner)
    : TfrmCascadeDVFrame(owner, {"Shipments Data View", "frmShipmentsDV", false, "Shipment Date", "Shipment Date",
                                 "From", "Shipment", "Shipment Number", "Shipment No"}) {
  auto* cust = coreui::MakeBoundLookup<shipments_dv::TFrmPopDrpCustInvLook>(this, Customer.edt);
  auto* shipment = coreui::MakeBoundLookup<shipments_dv::TFrmPopDrpShipmentDVLook>(this, Last.edt);
  auto* item = coreui::MakeBoundLookup<shipments_dv::TfrmPopDrpItemInvLook>(this, Item.edt);
  auto* desc = coreui::MakeBoundLookup<shipments_dv::TfrmPopDrpDescInvLook>(this, Desc.edt);
  HandGroups(cust);
  HandGroups(shipment);
  HandGroups(item);
  HandGroups(desc);
  CustLookup = cust;
  LastLookup = shipment;
  ItemLookup = item;
  DescLookup = desc;
  Start();
}

void TfrmShipmentsDV::ShowShipmentsDV() {
  ui::TOwned<TfrmShipmentsDV> form(coreui::TVyxForm::CreateSingleInstance<TfrmShipmentsDV>());
  form->ShowModal();
}

const cascade_dv::TCascadeSource& TfrmShipmentsDV::Source() const { return shipments_dv::Shipments(); }

// Lists the sales order types that have at least one shipment in the chosen dates; the inner joins
// drop the rest. As the first list below the dates, it takes no account of customer types,
// customers or shipment numbers.
void TfrmShipmentsDV::LoadOrderTypes() {
  core::TSelectBuilder b;
  b.Distinct = true;
  b.AddColumn("t.jobtype");
  b.AddFrom("jobtype t");
  b.AddJoin("jobs j", "j.jobtype = t.jobtype", "join");
  b.AddJoin("shipmaster SM", "SM.jobno = J.jobno", "join");
  b.AddWhere("t.classgroup = 'Sales Orders'");
  core::TSqlParams params;
  // These two calls are a pair: the first writes the date condition, the second supplies its
  // values. Both read DateRec, so a change to one must be matched in the other.
  cascade_dv::AddDateParamWhere(b, DateRec, "SM.shipdate");
  cascade_dv::AddDateParams(params, DateRec);
  b.AddOrderBy("t.jobtype");
  coreui::RefillPickList(SOTypeRec, nullptr, b.GetSQL(), params, coreui::DefaultLookupPageSize());
}

// Lists the types of customers that have shipments within the chosen dates and order types.
void TfrmShipmentsDV::LoadCustomerTypes() {
  const TCascadeRefs refs = Refs();
  core::TSelectBuilder b;
  b.Distinct = true;
  b.AddColumn("ct.custtype");
  b.AddFrom("custtype ct");
  b.AddJoin("cust c", "c.types = ct.custtype", "JOIN");
  b.AddJoin("jobs j", "j.custname = c.custname", "JOIN");
  cascade_dv::AddSOTypeJoin(b, refs);
  b.AddJoin("shipmaster SM", "SM.jobno = j.jobno", "JOIN");
  core::TSqlParams params;
  // The customer-type list is not narrowed by its own ticks.
  TCascadeRefs above = refs;
  // Cleared on a copy, so the refs taken from the form stay as they were. With one type ticked,
  // the other types remain in the list and can still be ticked.
  above.CustType = {};
  cascade_dv::AddCascadeParamWhere(b, shipments_dv::Shipments(), above, params, "SM.shipdate", cascade_dv::clCustType);
  b.AddOrderBy("ct.custtype");
  coreui::RefillPickList(CustTypeRec, nullptr, b.GetSQL(), params, coreui::DefaultLookupPageSize());
}

// Needs no SQL of its own: the list is filled through the shipment lookup, so its criteria serve
// both the tick list and the drop-down. LastLookup must be set by then.
void TfrmShipmentsDV::LoadShipments() { coreui::RefillPickList(LastRec, *LastLookup); }

// Each type goes through SqlStr before joining, with a comma before all but the first: types A and
// B give 'A','B'. The caller puts the result straight between the brackets of an IN.
std::string TfrmShipmentsDV::GetSalesJobTypes() {
  std::string list;
  for (const std::string& type : SalesOrderTypeList()) list += (list.empty() ? "" : ",") + core::SqlStr(type);
  return list;
}

// The field definitions are static, but the query callback holds a bare pointer to this form, so
// the form must stay alive for as long as the screen may ask for the query.
void TfrmShipmentsDV::ShowView(bool summary) {
  if (summary)
    coreui::TfrmDataViewGridScreen::ShowCustomDataView(DefineSummaryFields,
                                                       [this](coreui::TDVSQL& sql) { BuildSummaryQuery(sql); });
  else
    coreui::TfrmDataViewGridScreen::ShowCustomDataView(DefineDetailFields,
                                                       [this](coreui::TDVSQL& sql) { BuildDetailQuery(sql); });
}

// ---- the views

void TfrmShipmentsDV::DefineSummaryFields(coreui::TDVDef& def) {
  // The names below must match the columns or aliases that BuildSummaryQuery selects, odd
  // spellings such as FRIEGHTNETT included. Rename one only together with its alias there.
  def.Name = "ShipmentsSummary";
  def.KeyFieldName = "SHIPNOKEY";
  def.Caption = "Shipments Summary";
  coreui::AddDVFields(def,
                      {{"JOBNO", "SO Number"},
                       {"SHIPDATE", "Shipment Date"},
                       {"SHIPNOKEY", "Shipment Number"},
                       {"SHIPPED", "Invoiced?"},
                       {"SHIPMETHOD", "Ship Method"},
                       {"CUSTDELNAME", "Customer (Sold-To)"},
                       {"DELNAME", "Delivery Name"},
                       {"DELADD1", "Ship Address 1"},
                       {"DELADD2", "Ship Address 2"},
                       {"DELADD3", "City"},
                       {"DELSTATE", "State"},
                       {"DELACODE", "Postal Code"},
                       {"DELADD4", "Country"},
                       {"CONTACT", "Contact"},
                       {"NOOFCARTONS", "Packs"},
                       {"TWEIGHT", "Total Weight"},
                       {"TCUBIC", "Total Volume"},
                       {"TRACEID", "Tracking No"},
                       {"SHIPZONE", "Ship Zone"},
                       {"FRIEGHTNETT", "Shipping Charges"},
                       {"FRIEGHTTAX", "Shipping Tax"},
                       {"FRIEGHTAMOUNT", "Shipping Total"},
                       {"SHIPREF", "Ship Description"},
                       {"TYPES", "Cust Type"},
                       {"JOBTYPE", "SO Type"},
                       {"INVUNINO", "Invoice No"}},
                      true);
  // Counterpart of the AddDVUserColumns call on alias j in the query; the two must cover the same
  // user fields.
  coreui::AddDVUserFields(def, "Jobs", "");
  coreui::AddDVFields(def,
                      {{"SO_SOURCE", "Source"},
                       {"JOBS_SALES_ORDER_DATE", "SO Date"},
                       {"NEEDDATE", "Promise Date"},
                       {"CRETDATE", "SO Creation Date"},
                       {"DELIVERY_DAYS", "Delivery Days"},
                       {"DAYS_LATE", "SO Days Late"},
                       {"PONUMBER", "Customer PO No"}},
                      true);
}

void TfrmShipmentsDV::DefineDetailFields(coreui::TDVDef& def) {
  def.Name = "ShipmentsDetail";
  // A shipment number repeats on every one of its lines, so the shipped line's own id is the row
  // key. The query selects it under this alias although it is not among the fields listed below.
  def.KeyFieldName = "SD_UNIID";
  def.Caption = "Shipments Detail";
  coreui::AddDVFields(def,
                      {{"JOBNO", "SO Number"},
                       {"SHIPDATE", "Shipment Date"},
                       {"SHIPNOKEY", "Shipment Number"},
                       {"TRACEID", "Tracking No"},
                       {"SORTNO", "Line No"},
                       {"LINETYPE", "Type"},
                       {"REFID", "Ref ID"},
                       {"DESCRIPT", "Ref Description"},
                       {"reference_descript", "Ref ID - Description"},
                       {"ITEM_CATEGORY", "Item Category"},
                       {"SHIP_QTY", "Ship Qty"},
                       {"SO_QTY", "SO Qty"},
                       {"SHIP_TD_QTY", "Ship Qty TD"},
                       {"SO_QTY_REM", "SO Qty Rem"},
                       {"BPRINT", "Print"},
                       {"REQDATE", "Required"},
                       {"JOBDETL_EXPECTED_SHIP_DATE", "Expected Ship"},
                       {"JOBDETL_CREATEDATE", "Line Created"},
                       {"CRETDATE", "SO Creation Date"},
                       {"DELIVERY_DAYS", "Delivery Days"},
                       {"DAYS_LATE", "Line Days Late"},
                       {"INVUNINO", "Invoice No"},
                       {"CUSTDELNAME", "Customer (Sold-To)"},
                       {"DELNAME", "Delivery Name"},
                       {"SHIPMETHOD", "Ship Method"},
                       {"DELADD3", "City"},
                       {"DELSTATE", "State"},
                       {"DELACODE", "Postal Code"},
                       {"DELADD4", "Country"},
                       {"TYPES", "Cust Type"},
                       {"JOBTYPE", "SO Type"},
                       {"PONUMBER", "Customer PO No"},
                       {"SO_SOURCE", "Source"},
                       {"JOBS_SALES_ORDER_DATE", "SO Date"}},
                      true);
  coreui::AddDVUserFields(def, "Jobs", "");
  // The same four quantities that the detail query rounds on the server with RoundedQty.
  coreui::FormatDVFields(def, {"SHIP_QTY", "SO_QTY", "SHIP_TD_QTY", "SO_QTY_REM"}, coreui::dfInvQty);
}

// Names the aliases SM, j and c, so a query must join all three before it can run with these
// conditions.
void TfrmShipmentsDV::AddSharedWhere(coreui::TDVSQL& sql) {
  cascade_dv::AddDateParamWhere(sql, DateRec, "SM.shipdate");
  // Ticked types are used as they are. Without ticks the condition is still needed, because orders
  // can be of types outside sales; an order with a null type fails the IN either way.
  if (IsSome(ReadDVFilter(SOTypeRec).Mode)) {
    sql.AddWhere(GetQuotedCheckedList("j.JOBTYPE in (", SOTypeRec));
  } else {
    const std::string types = GetSalesJobTypes();
    // No sales type but the counter and INCOME types: nothing to show, and no empty list in the text.
    sql.AddWhere("j.JOBTYPE in (" + (types.empty() ? std::string(core::kNoListItems) : types) + ")");
  }
  // Unlike the order type, no ticks means no condition here, so customers without a type stay in
  // the view.
  if (IsSome(ReadDVFilter(CustTypeRec).Mode)) sql.AddWhere(GetQuotedCheckedList("c.TYPES in (", CustTypeRec));
  // SHIPMENT_NO is the parameter name for the shipment group; both query builders pass the same
  // name to SetViewGroupParams, and the names must stay equal.
  AddViewGroupsWhere(sql, "J.CUSTNAME", "SM.SHIPNOKEY", "SHIPMENT_NO");
}

// One row per shipment holds as long as at most one printed invoice and one charge line match it;
// a second match on either left join would repeat the row.
void TfrmShipmentsDV::BuildSummaryQuery(coreui::TDVSQL& sql) {
  coreui::AddDVColumns(sql, "SM",
                       {"JOBNO", "SHIPDATE", "SHIPNOKEY", "SHIPPED", "SHIPMETHOD", "CUSTDELNAME", "DELNAME", "DELADD1",
                        "DELADD2", "DELADD3", "DELSTATE", "DELACODE", "DELADD4", "CONTACT", "NOOFCARTONS", "TWEIGHT",
                        "TCUBIC", "TRACEID", "SHIPZONE"});
  // JD is the shipping charge line here, not a product line. A price of 12.50 with tax of 1.25
  // gives a total of 13.75; without a charge line all three columns are null, and the sum is also
  // null if either part is.
  sql.AddColumnAs("JD.UNITPRCE", "FRIEGHTNETT");
  sql.AddColumnAs("JD.TAX", "FRIEGHTTAX");
  sql.AddColumnAs("(JD.UNITPRCE + JD.TAX)", "FRIEGHTAMOUNT");
  sql.AddColumn("SM.SHIPREF");
  sql.AddColumn("I.INVUNINO");
  coreui::AddDVUserColumns(sql, "j");
  sql.AddColumn(so_dv::kSOSource);
  coreui::AddDVColumns(sql, "J", {"JOBS_SALES_ORDER_DATE", "NEEDDATE", "CRETDATE"});
  // Days from the order date to the shipment: ordered on the 1st and shipped on the 5th gives 4.
  sql.AddColumnAs("(SM.SHIPDATE - J.JOBS_SALES_ORDER_DATE)", "DELIVERY_DAYS");
  // Early shipments count as 0 instead of a negative number: promised for the 10th, shipping on
  // the 7th gives 0 and on the 12th gives 2. With no promise date the comparison is not true, so
  // the ELSE branch returns null, not 0.
  sql.AddColumnAs("CASE WHEN (SM.SHIPDATE - J.NEEDDATE) < 0 THEN 0 ELSE (SM.SHIPDATE - J.NEEDDATE) END", "DAYS_LATE");
  sql.AddColumn("c.types");
  sql.AddColumn("j.jobtype");
  sql.AddColumn("J.PONUMBER");
  sql.AddFrom("SHIPMASTER", "SM");
  sql.AddJoin("JOBS J", "J.jobno = SM.jobno", "JOIN");
  // The printed and shipped tests sit in the join condition, so a shipment that fails them keeps
  // its row with an empty invoice number. In the WHERE they would remove it.
  sql.AddJoin("INVOICE I", shipments_dv::kPrintedInvoiceJoin, "LEFT JOIN");
  sql.AddJoin("CUST C", "c.custname = j.custname", "JOIN");
  // The order line that carries the shipment's shipping charge.
  sql.AddJoin("JOBDETL JD", "(JD.SHIPUNIID = SM.UNIID)", "LEFT JOIN");
  AddSharedWhere(sql);
  sql.AddOrderBy("SM.SHIPNOKEY");
  // Supplies the values for the group conditions that AddSharedWhere has just added.
  SetViewGroupParams(sql, "SHIPMENT_NO");
}

// One row per shipped line, built from the shipment outwards. Shipments without lines, and lines
// whose order line is not found, drop out through the inner joins.
void TfrmShipmentsDV::BuildDetailQuery(coreui::TDVSQL& sql) {
  coreui::AddDVColumns(sql, "SM", {"JOBNO", "SHIPDATE", "SHIPNOKEY", "TRACEID"});
  sql.AddColumn("SD.SORTNO");
  sql.AddColumn("JD.LINETYPE");
  sql.AddColumn("SD.REFID");
  sql.AddColumn("SD.DESCRIPT");
  // Joining text with a null gives null in SQL, so both parts fall back to an empty string:
  // reference A1 without a description reads 'A1 - '.
  sql.AddColumnAs("coalesce(sd.refid,'') || ' - ' || coalesce(sd.descript,'')", "reference_descript");
  // By the line's kind, as the joins to IM and D go: TYPES holds a descriptor's own type.
  sql.AddColumnAs("CASE JD.LINETYPE WHEN 'Stock' THEN IM.CATEGORY WHEN 'Descriptor' THEN D.CATEGORY END",
                  "ITEM_CATEGORY");
  sql.AddColumnAs(shipments_dv::RoundedQty("SD.SHIPQTY"), "SHIP_QTY");
  sql.AddColumnAs(shipments_dv::RoundedQty("SD.QTY"), "SO_QTY");
  sql.AddColumnAs(shipments_dv::RoundedQty("SD.ACTQTY"), "SHIP_TD_QTY");
  // Gives the difference only where the server's comparison returns 1, and 0 for any other result.
  // Ordered 10 with 4 shipped to date leaves 6 in the first case. Both quantities are rounded
  // before subtracting, so the figure agrees with the SO_QTY and SHIP_TD_QTY columns beside it.
  sql.AddColumnAs("CASE  (select COMPARE_RESULT from COMPARE_INV_QTY(SD.QTY,SD.ACTQTY))  WHEN 1 then " +
                      shipments_dv::RoundedQty("SD.QTY") + " - " + shipments_dv::RoundedQty("SD.ACTQTY") +
                      " ELSE 0 END",
                  "SO_QTY_REM");
  sql.AddColumn("SD.BPRINT");
  coreui::AddDVColumns(sql, "JD", {"REQDATE", "JOBDETL_EXPECTED_SHIP_DATE", "JOBDETL_CREATEDATE"});
  sql.AddColumn("J.CRETDATE");
  // Counted from the creation of the order line, whereas the summary counts from the order date,
  // so the two views can show different figures for one shipment.
  sql.AddColumnAs("(SM.SHIPDATE - JD.JOBDETL_CREATEDATE)", "DELIVERY_DAYS");
  // Same clamping to 0 as in the summary, but measured against the line's required date instead of
  // the order's promise date.
  sql.AddColumnAs("CASE WHEN (SM.SHIPDATE - JD.REQDATE) < 0 THEN 0 ELSE (SM.SHIPDATE - JD.REQDATE) END", "DAYS_LATE");
  sql.AddColumn("I.INVUNINO");
  coreui::AddDVColumns(sql, "SM",
                       {"CUSTDELNAME", "DELNAME", "SHIPMETHOD", "DELADD3", "DELSTATE", "DELACODE", "DELADD4"});
  sql.AddColumn("c.types");
  sql.AddColumn("j.jobtype");
  sql.AddColumn("J.PONUMBER");
  sql.AddColumn(so_dv::kSOSource);
  sql.AddColumn("J.JOBS_SALES_ORDER_DATE");
  coreui::AddDVUserColumns(sql, "j");
  sql.AddColumnAs("SD.UNIID", "SD_UNIID");
  sql.AddFrom("SHIPMASTER", "SM");
  sql.AddJoin("SHIPDETL SD", "SD.SHIPUNIID = SM.UNIID", "JOIN");
  sql.AddJoin("JOBS J", "J.jobno = SM.jobno", "JOIN");
  sql.AddJoin("INVOICE I", shipments_dv::kPrintedInvoiceJoin, "LEFT JOIN");
  // JD is the order line that was shipped, found through jobdetno. The summary uses the same alias
  // for the shipping charge line, so JD expressions cannot be copied between the two queries.
  sql.AddJoin("jobdetl JD", "JD.jobdetno = SD.jobdetno", "JOIN");
  sql.AddJoin("cust c", "c.custname = j.custname", "JOIN");
  // The line type is part of both join conditions, so a code that exists as an item and as a
  // descriptor matches just the table of its own kind. Being left joins, they keep lines of other
  // types, whose category is then null.
  sql.AddJoin("item IM", "IM.itemcode = SD.refid and JD.linetype = 'Stock'", "left join");
  sql.AddJoin("descript D", "D.id = SD.refid and JD.linetype = 'Descriptor'", "left join");
  AddSharedWhere(sql);
  // Takes the aliases JD, IM and D, which the joins above define. Its parameter values come from
  // SetLineTypeParams at the end, a pair the summary does not need.
  AddLineTypeWhere(sql, "JD", "IM", "D", {});
  // Shipments come first and line numbers second, which keeps the lines of a shipment together and
  // in order.
  sql.AddOrderBy("SM.SHIPNOKEY");
  sql.AddOrderBy("SD.SORTNO");
  SetViewGroupParams(sql, "SHIPMENT_NO");
  SetLineTypeParams(sql);
}

}  // namespace analysis
