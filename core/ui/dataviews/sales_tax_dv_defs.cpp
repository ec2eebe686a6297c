/*
 * Defines four sales-tax views, each by a constructor that sets the name, key field and caption,
 * adds the fields and then formats the numeric ones. The formatting calls refer to fields by name,
 * so those names must match the ones added just before. Three of the views share the leading
 * invoice columns through constants, so a caption changed there changes in all three.
 */
#include "core/ui/dataviews/sales_tax_dv_defs.h"

#include <initializer_list>
#include <utility>

namespace coreui {

namespace {

// An entry with two values is visible by default; a third value of false adds the field hidden.
struct TFieldSpec {
  const char* Name;
  const char* Caption;
  bool Visible = true;
};

// Fields are added in list order, so moving an entry moves the field within the definition.
void AddFields(TDVDef& def, std::initializer_list<TFieldSpec> fields) {
  for (const TFieldSpec& f : fields) def.AddField(f.Name, f.Caption, f.Visible);
}

// The invoice columns the three views by invoice open with.
constexpr TFieldSpec kJobNo{"jobno", "SO Number"}, kInvUniNo{"invunino", "Invoice Number"},
    kInvDate{"invdate", "Invoice Date"}, kCustName{"custname", "Customer Name"},
    kTradingName{"tradingname", "Trading Name"};

}  // namespace

// Quantity and unit price get a number format but no footer sum; only the line total and its tax
// are summed. The header's tax code is the one field added hidden.
TSalesTaxDetailDVDef::TSalesTaxDetailDVDef() {
  Name = "SalesTaxDetail";
  KeyFieldName = "invunino";
  Caption = "Sales Tax Detail";
  AddFields(*this, {kJobNo, kInvUniNo, kInvDate, kCustName, kTradingName, {"taxactc", "Tax Code"},
                    {"linetype", "Line Type"}, {"refid", "Ref ID"}, {"qty", "Qty"}, {"unitprce", "Unit Price"},
                    {"extprice", "Total Price"}, {"tax", "Sales Tax"}, {"category", "Item Category"},
                    {"headertax", "SO Header Tax Code", false}, {"taxcodetype", "Tax Code Type"}});
  FormatDVFields(*this, {"qty"}, dfInvQty);
  FormatDVFields(*this, {"unitprce"}, dfUnitPrice);
  FormatDVFields(*this, {"extprice", "tax"}, dfCurrency, ui::TSummaryKind::skSum);
}

// Both amounts are currency and summed. The header tax code is hidden here too, but stands before
// the tax code instead of near the end.
TSalesTaxSummaryDVDef::TSalesTaxSummaryDVDef() {
  Name = "SalesTaxSummary";
  KeyFieldName = "invunino";
  Caption = "Sales Tax Summary";
  AddFields(*this, {kJobNo, kInvUniNo, kInvDate, kCustName, kTradingName, {"headertax", "SO Header Tax Code", false},
                    {"taxactc", "Tax Code"}, {"taxcodetype", "Tax Code Type"}, {"totalsales", "Total Sales"},
                    {"salestax", "Sales Tax"}});
  FormatDVFields(*this, {"totalsales", "salestax"}, dfCurrency, ui::TSummaryKind::skSum);
}

TSalesTaxAuthInvDVDef::TSalesTaxAuthInvDVDef() {
  Name = "SalesTaxAuthInv";
  KeyFieldName = "invunino";
  Caption = "Sales Tax Authority by Invoice";
  AddFields(*this, {kJobNo, kInvUniNo, kInvDate, kCustName, kTradingName, {"taxactc", "Tax Code"},
                    {"taxauth", "Tax Authority"}, {"taxcodetype", "Tax Code Type"}, {"totalsales", "Total Sales"},
                    {"taxauthtax", "Tax Authority Tax"}});
  FormatDVFields(*this, {"totalsales", "taxauthtax"}, dfCurrency, ui::TSummaryKind::skSum);
}

// Has no invoice columns, so its key is the authority and not the invoice number, and none of the
// shared constants are used.
TSalesTaxAuthSumDVDef::TSalesTaxAuthSumDVDef() {
  Name = "SalesTaxAuthSum";
  KeyFieldName = "taxauth";
  Caption = "Sales Tax Authority Summary";
  AddFields(*this, {{"taxauth", "Tax Authority"}, {"taxactc", "Tax Code"}, {"taxcodetype", "Tax Code Type"},
                    {"totalsales", "Total Sales"}, {"taxauthtax", "Tax Authority Tax"}});
  FormatDVFields(*this, {"totalsales", "taxauthtax"}, dfCurrency, ui::TSummaryKind::skSum);
}

}  // namespace coreui
