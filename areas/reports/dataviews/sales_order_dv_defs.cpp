/*
 * Defines the sales order data views: open orders and bookings, each as summary and detail, and
 * three views of goods picked or shipped but not yet invoiced or shipped. Constructors put their
 * column list together from shared blocks, hidden or shown, and then set formats and footers by
 * field name. The order of the calls is the order of the columns, and a block must be added before
 * the formatter that names its columns. Some order and line helpers are also offered to code
 * outside through thin wrappers. Quantities and values come ready from the data; nothing is
 * calculated here.
 */
#include "areas/reports/dataviews/sales_order_dv_defs.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace reports {

using coreui::TDVDef;
using coreui::TDVFormatKind;
using ui::TSummaryKind;

namespace {

using TFieldList = std::initializer_list<std::pair<const char*, const char*>>;

// Every view here is keyed by the order number, even the detail views, where one order can have
// several lines.
void Head(TDVDef& def, const char* name, const char* caption) {
  def.Name = name;
  def.KeyFieldName = "jobno";
  def.Caption = caption;
}

// Visibility applies to the whole list, so a run of columns that mixes shown and hidden ones is
// split into several calls.
void Fields(TDVDef& def, TFieldList fields, bool visible) {
  for (const auto& [name, caption] : fields) def.AddField(name, caption, visible);
}

// The user-defined fields of the records behind a view, module by module, each with the prefix its columns
// carry in the view's query.
void AddModifiedFields(TDVDef& def, std::initializer_list<std::pair<const char*, const char*>> modules) {
  // For module "Customers" with prefix "C" the inner loop asks for CADFIELD1 with CADDATE1 up to
  // CADFIELD6 with CADDATE6. The prefixes keep the same numbered fields of different modules apart
  // in one view, so two modules must not share one. Fields are grouped by module, in the order
  // given.
  for (const auto& [module, prefix] : modules)
    for (int n = 1; n <= 6; ++n)
      def.FormatAddFields(module, std::string(prefix) + "ADFIELD" + std::to_string(n),
                          std::string(prefix) + "ADDATE" + std::to_string(n), n);
}

// Writes format, decimals and footer every time. Leaving out the summary therefore clears the
// footer instead of keeping an earlier one, and the last call for a column wins. All names must
// already be in def.
void FormatFields(TDVDef& def, std::initializer_list<const char*> names, TDVFormatKind kind, int decimals = 0,
            TSummaryKind summary = TSummaryKind::skNone) {
  for (const char* name : names) {
    coreui::TDVFieldDef* f = def.FieldDefByFieldName(name);
    f->FormatKind = kind;
    f->Decimals = decimals;
    f->SummaryKind = summary;
  }
}

// The shown opening columns of both order summaries. The detail views repeat only some of them and
// keep their own short list.
void OrderHead(TDVDef& def) {
  Fields(def,
         {{"jobno", "SO No"},
          {"JobName", "SO Name"},
          {"jobstats", "SO Status"},
          {"JOBS_SALES_ORDER_DATE", "SO Date"},
          {"SO_SOURCE", "Source"},
          {"CretDate", "Creation Date"},
          {"NeedDate", "Promise Date"},
          {"scustName", "Sold to Customer"},
          {"tradingname", "Sold to Trading Name"},
          {"PONUMBER", "Customer PO No"}},
         true);
}

// Three groups of subtotal, tax and total: for the order, for what is invoiced to date and for
// what is not. OrderFormats names all nine, so a column removed or renamed here must be changed
// there too.
void OrderTotals(TDVDef& def) {
  Fields(def,
         {{"subtotal", "Subtotal"},
          {"tax", "Tax"},
          {"total", "Sales Total"},
          {"invoicedtdsubtotal", "Invoice TD Subtotal"},
          {"invoicedtdtax", "Invoice TD Tax"},
          {"invoicedtdtotal", "Invoice TD Total"},
          {"noninvoicedsubtotal", "Non-Invoiced Subtotal"},
          {"noninvoicedtax", "Non-Invoiced Tax"},
          {"noninvoicedtotal", "Non-Invoiced Total"}},
         true);
}

// The hidden order columns from the sales region to the bill-to customer; the bookings view names the bill-to
// trading name after it.
void OrderAddresses(TDVDef& def, bool billTradingName) {
  Fields(def,
         {{"Region", "Sales Region"},
          {"Code", "Commission Code"},
          {"pricecode", "Price Level"},
          {"disccode", "Discount Code"},
          {"ufield3", "Lead Source"},
          {"LAST_FIRST", "Created by Last, First"},
          {"CONTRACT", "Contract ID"}},
         false);
  // The shared address columns go in at this point, hidden like the rest, so they stand between
  // the contract and the bill-to customer.
  coreui::AddDVSoldShipFields(def, false);
  def.AddField("CUSTNAME", "Bill to Customer", false);
  // Only the bookings summary passes true. Without the flag the list goes straight on to the
  // bill-to address.
  if (billTradingName) def.AddField("BILL_TRADINGNAME", "Bill to Trading Name", false);
  coreui::AddDVBillToFields(def, false);
  Fields(def,
         {{"TAXACTC", "Tax Code"},
          {"TERMSDESC", "Payment Terms"},
          {"DELNAME", "Ship To Name"},
          {"CUSTOMER_TYPE", "Customer Type"}},
         false);
}

// Requires OrderTotals to have run. All nine amounts are summed, so orders of 100 and 250 give a
// footer of 350.
void OrderFormats(TDVDef& def) {
  FormatFields(def,
         {"subtotal", "tax", "total", "invoicedtdsubtotal", "invoicedtdtax", "invoicedtdtotal", "noninvoicedsubtotal",
          "noninvoicedtax", "noninvoicedtotal"},
         coreui::dfCurrency, 0, TSummaryKind::skSum);
}

// The caller names the quantities and summed amounts, which differ between views; the eight price,
// percentage and cost columns below are fixed. Those eight come from kLinePrices and kLineCosts,
// so both lists must have been added to def first.
void LineFormats(TDVDef& def, std::initializer_list<const char*> quantities, std::initializer_list<const char*> sums) {
  // No summary is passed, so quantities have no footer. Lines can be in different units, and 10
  // pieces plus 5 feet is no total.
  FormatFields(def, quantities, coreui::dfInvQty);
  FormatFields(def, sums, coreui::dfCurrency, 0, TSummaryKind::skSum);
  FormatFields(def, {"oldprice", "unitprce", "discountamt"}, coreui::dfUnitPrice);
  // Discount, margin and markup are percentages by caption but use the plain number format with
  // two decimals.
  FormatFields(def, {"discountprice", "margin", "markup"}, coreui::dfNumber, 2);
  FormatFields(def, {"unitcost", "actcost"}, coreui::dfUnitCost);
}

// The line columns from the line type to the expected ship date, after the order's own and before the
// quantities, split where the open-order view puts its remaining quantities and stock.
const TFieldList kLineStart = {{"sortno", "Line No"},     {"linetype", "Line Type"}, {"refid", "Reference ID"},
                               {"types", "Cost Class"},   {"descript", "Description"}, {"qty", "Order Qty"},
                               {"actqty", "Actual Qty"}};
// At namespace scope the array behind an initializer_list lives as long as the list object, so
// these lists can be passed to Fields any number of times. Passing one copies only the handle, not
// the entries.
const TFieldList kLinePrices = {{"unit", "UM"},
                                {"oldprice", "Reference Price"},
                                {"unitprce", "Price"},
                                {"discountprice", "Discount %"},
                                {"discountamt", "Discount Amt"},
                                {"totaldiscount", "Total Discount"},
                                {"extprice", "Total Price"},
                                {"tax", "Tax"},
                                {"taxactc", "Tax Code"},
                                {"reqdate", "Required Date"},
                                {"JOBDETL_EXPECTED_SHIP_DATE", "Expected Ship"}};

// The hidden line columns: references and order codes, then costs, profit and the line's other codes.
const TFieldList kLineRefs = {{"refiddescript", "Ref ID - Description"},
                              {"ponumber", "Customer PO Number"},
                              {"ufield2", "Commission Code"},
                              {"ufield1", "Sales Region"},
                              {"ufield3", "Lead Source"}};
// Holds unitcost, actcost, margin and markup, which LineFormats looks up by name. It is hidden in
// both detail views but must still be added there.
const TFieldList kLineCosts = {{"unitcost", "Est Cost"},  {"actcost", "Act Cost"},     {"ExtCost", "Total Cost"},
                               {"profit", "Profit"},      {"margin", "Margin %"},      {"markup", "Markup %"},
                               {"WARRCODE", "Warranty Code"}, {"USDF1", "Linked Job No"}, {"DELNAME", "Ship To Name"},
                               {"CATEGORY", "Category"}};

}  // namespace

// The helpers above have internal linkage, so these four functions are what other code can link
// to. They forward unchanged, and the same order applies: add the fields first, then format.
void AddSalesOrderTotalFields(TDVDef& def) { OrderTotals(def); }
void AddSalesOrderAddressFields(TDVDef& def, bool billTradingName) { OrderAddresses(def, billTradingName); }
void FormatSalesOrderTotals(TDVDef& def) { OrderFormats(def); }
void FormatSalesOrderLines(TDVDef& def, std::initializer_list<const char*> quantities,
                           std::initializer_list<const char*> sums) {
  LineFormats(def, quantities, sums);
}

TSalesOrderOpenSummaryDVDef::TSalesOrderOpenSummaryDVDef() {
  Head(*this, "SalesOrderOpenSummary", "Open Sales Order Summary");
  OrderHead(*this);
  // Line counts and dates that only the open summary has; they sit between the order head and the
  // totals. They get no format or footer here.
  Fields(*this,
         {{"EARLIESTREQDATE", "Earliest Req Dt"},
          {"SOLineCount", "SO Lines Total"},
          {"SOLineCountCompleted", "SO Lines Completed"},
          {"SOLineCountRemaining", "SO Lines Remaining"},
          {"LASTPICKED", "Last Picked"}},
         true);
  OrderTotals(*this);
  OrderAddresses(*this, false);
  // Order fields come before customer fields. A summary has no item columns, so the "Items" module
  // is left to the detail views.
  AddModifiedFields(*this, {{"Jobs", ""}, {"Customers", "C"}});
  OrderFormats(*this);
}

TSalesOrderOpenDetailDVDef::TSalesOrderOpenDetailDVDef() {
  Head(*this, "SalesOrderOpenDetail", "Open Sales Order Detail");
  Fields(*this,
         {{"jobno", "SO No"},
          {"JOBS_SALES_ORDER_DATE", "SO Date"},
          {"SO_SOURCE", "Source"},
          {"scustname", "Customer Name"},
          {"tradingname", "Trading Name"}},
         true);
  Fields(*this, kLineStart, true);
  // These three columns are the reason the line columns are kept in two lists: here they follow
  // the actual quantity and precede the unit.
  Fields(*this, {{"remqty", "Rem Qty"}, {"remvalue", "Rem Value"}, {"qtyoh", "Stock Qty"}}, true);
  Fields(*this, kLinePrices, true);
  Fields(*this, kLineRefs, false);
  Fields(*this, {{"LAST_FIRST", "Created by Last, First"}, {"contract", "Contract ID"}}, false);
  Fields(*this, kLineCosts, false);
  AddField("CUSTOMER_TYPE", "Customer Type", false);
  AddModifiedFields(*this, {{"Items", "i"}, {"Jobs", ""}, {"Customers", "C"}});
  // Adds remqty and qtyoh to the quantities and remvalue to the sums, matching the extra columns
  // above. Each of these names has to be in the list by now.
  LineFormats(*this, {"qty", "actqty", "remqty", "qtyoh"},
              {"remvalue", "totaldiscount", "extprice", "tax", "ExtCost", "profit"});
}

TSalesOrderBookingsSummaryDVDef::TSalesOrderBookingsSummaryDVDef() {
  Head(*this, "SalesOrderBookingsSummary", "Sales Order Bookings Summary");
  OrderHead(*this);
  OrderTotals(*this);
  // True adds the bill-to trading name; apart from that and the open view's line counts and dates,
  // the two summaries have the same columns.
  OrderAddresses(*this, true);
  AddModifiedFields(*this, {{"Jobs", ""}, {"Customers", "C"}});
  OrderFormats(*this);
}

TSalesOrderBookingsDetailDVDef::TSalesOrderBookingsDetailDVDef() {
  Head(*this, "SalesOrderBookingsDetail", "Sales Order Bookings Detail");
  Fields(*this,
         {{"jobno", "SO No"},
          {"JOBS_SALES_ORDER_DATE", "SO Date"},
          {"SO_SOURCE", "Source"},
          {"scustname", "Customer"},
          {"tradingname", "Trading Name"}},
         true);
  // Hidden among shown fields: their place in the list is still their column position.
  Fields(*this, {{"SCUSTSTATE", "Customer State"}, {"SCUSTADD4", "Customer Country"}, {"cretdate", "Creation Date"}},
         false);
  Fields(*this, kLineStart, true);
  // Follows kLineStart directly, since bookings have no remaining or stock quantities.
  Fields(*this, kLinePrices, true);
  Fields(*this, kLineRefs, false);
  AddField("contract", "Contract ID", false);
  Fields(*this, kLineCosts, false);
  Fields(*this,
         {{"CUSTNAME", "Bill to Customer"},
          {"BILL_TRADINGNAME", "Bill to Trading Name"},
          {"CUSTOMER_TYPE", "Customer Type"},
          {"LAST_FIRST", "Created by Last, First"}},
         false);
  AddModifiedFields(*this, {{"Items", "i"}, {"Jobs", ""}, {"Customers", "C"}});
  // Names only columns this view has; remqty, qtyoh and remvalue belong to the open detail view
  // and could not be looked up here.
  LineFormats(*this, {"qty", "actqty"}, {"totaldiscount", "extprice", "tax", "ExtCost", "profit"});
}

namespace {
// The order columns and the line columns are separate lists so that the two views about shipping
// can put the ship-to customer between them.
const TFieldList kMovedHead = {{"jobno", "SO No"},
                               {"jobstats", "Order Status"},
                               {"custname", "Bill To Customer"},
                               {"tradingname", "Bill To Trading Name"}};
const TFieldList kMovedLine = {{"linetype", "Line Type"}, {"refid", "Reference ID"}, {"descript", "Description"},
                               {"qty", "Order Qty"}};
}  // namespace

TSalesOrderPickNotInvDVDef::TSalesOrderPickNotInvDVDef() {
  Head(*this, "SalesOrderPickNotInv", "Sales Order Picked not Invoiced");
  // This view goes from the order straight to the line, without a ship-to column.
  Fields(*this, kMovedHead, true);
  Fields(*this, kMovedLine, true);
  Fields(*this,
         {{"pickqty", "Picked TD"},
          {"invqty", "Invoiced TD"},
          {"pniqty", "Rem Qty to Invoice"},
          {"pniunitcost", "Cost"},
          {"pnitotcost", "Cost to Invoice"}},
         true);
  // Covers qty from the shared line list as well as the view's own three quantities; none of them
  // gets a footer.
  FormatFields(*this, {"qty", "pickqty", "invqty", "pniqty"}, coreui::dfInvQty);
  FormatFields(*this, {"pniunitcost"}, coreui::dfUnitCost);
  // The only footer in the three views: rows of 13.50 and 6.50 to invoice give 20.00. The unit
  // cost beside it is formatted but not summed.
  FormatFields(*this, {"pnitotcost"}, coreui::dfCurrency, 0, TSummaryKind::skSum);
}

TSalesOrderPickNotShipDVDef::TSalesOrderPickNotShipDVDef() {
  Head(*this, "SalesOrderPickNotShip", "Sales Order Picked not Shipped");
  Fields(*this, kMovedHead, true);
  // Goes through AddField as a single column, after the bill-to names and before the line type.
  AddField("custdelname", "Ship To Customer", true);
  Fields(*this, kMovedLine, true);
  Fields(*this, {{"pickqty", "Picked TD"}, {"shipqty", "Shipped TD"}, {"pnsqty", "Rem Qty to Ship"}}, true);
  // No cost columns here, so quantities are all there is to format.
  FormatFields(*this, {"qty", "pickqty", "shipqty", "pnsqty"}, coreui::dfInvQty);
}

TSalesOrderShipNotInvDVDef::TSalesOrderShipNotInvDVDef() {
  Head(*this, "SalesOrderShipNotInv", "Sales Order Shipped not Invoiced");
  Fields(*this, kMovedHead, true);
  AddField("custdelname", "Ship To Customer", true);
  Fields(*this, kMovedLine, true);
  Fields(*this, {{"shipqty", "Shipped TD"}, {"invqty", "Invoiced TD"}, {"sniqty", "Rem Qty to Invoice"}}, true);
  // The same layout as the view above, with shipped against invoiced quantities in place of picked
  // against shipped.
  FormatFields(*this, {"qty", "shipqty", "invqty", "sniqty"}, coreui::dfInvQty);
}

}  // namespace reports
