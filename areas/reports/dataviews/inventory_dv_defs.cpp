/*
 * Builds the column lists, display formats and footer summaries of four stock data views, each in
 * the constructor of its own TDVDef subclass. A constructor sets name, caption and key field, adds
 * its columns, and then looks some of them up by name to set format and footer. That order is
 * required, because a column can only be looked up once it has been added. Only definition data is
 * set here; no stock figures are read or calculated. Three of the four views also take the
 * user-defined item fields.
 */
#include "areas/reports/dataviews/inventory_dv_defs.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace reports {

using coreui::TDVDef;
using coreui::TDVFormatKind;
using ui::TSummaryKind;

namespace {

using FieldList = std::initializer_list<std::pair<const char*, const char*>>;

// Adds the pairs in list order and makes every one visible. A column that starts hidden has to go
// through AddField directly, as the transactions view does for its quantity on hand.
void AddFields(TDVDef& def, FieldList fields) {
  for (const auto& [name, caption] : fields) def.AddField(name, caption, true);
}

// Sets format and decimals for a group of columns and leaves SummaryKind alone, so Format and
// Summary may run in either order. Every name must already be a field of def, since the looked-up
// definition is written to at once. A misspelt name therefore shows up when the view is
// constructed, not when the table below is edited.
void Format(TDVDef& def, std::initializer_list<const char*> names, TDVFormatKind kind, int decimals = 0) {
  for (const char* name : names) {
    coreui::TDVFieldDef* f = def.FieldDefByFieldName(name);
    f->FormatKind = kind;
    f->Decimals = decimals;
  }
}

// Sets the footer only. A column has one SummaryKind, so a second call for the same name replaces
// the first.
void Summary(TDVDef& def, const char* name, TSummaryKind kind) { def.FieldDefByFieldName(name)->SummaryKind = kind; }

}  // namespace

// The fields land behind whatever def holds at the time of the call, so the place of the call in a
// constructor decides where they appear.
void AddItemUserFields(TDVDef& def) {
  // Both ends are included: n = 1 asks for ADFIELD1 with ADDATE1, and n = 6 for ADFIELD6 with
  // ADDATE6. The number is also passed on its own as the last argument.
  for (int n = 1; n <= 6; ++n)
    def.FormatAddFields("Items", "ADFIELD" + std::to_string(n), "ADDATE" + std::to_string(n), n);
}

TInventoryListDVDef::TInventoryListDVDef() {
  Name = "InventoryList";
  Caption = "Stock Item List";
  KeyFieldName = "itemcode";
  AddFields(*this, {{"itemcode", "Item ID"},          {"descript", "Description"},
                    {"category", "Category"},         {"uom", "UM"},
                    {"avgcost", "Inv Cost"},          {"lastcost", "Last Cost"},
                    {"cost", "Est Cost"},             {"price", "Base Price"},
                    {"morp", "M or P"},               {"createdate", "Creation Date"},
                    {"itemstatus", "Status"},         {"locclass", "Location Group"},
                    {"location", "Primary Location"}, {"locationr", "Receipt Location"},
                    {"qtyonhand", "Total QOH"},       {"rol", "Reorder Point"},
                    {"roq", "Min Order"},             {"omulti", "Order Multiple"},
                    {"LEADTIME", "Lead Days"},        {"jobdays", "Job Days (M)"},
                    {"stdcostqty", "Run Size"},       {"unitweight", "Unit Wt"},
                    {"unitvolume", "Unit Vol"},       {"stdpack", "Std Pack"},
                    {"defaultsupp", "Default Supplier"}, {"supppartno", "Supp Part No"},
                    {"suppdescript", "Supp Description"}, {"suppum", "Supp UM"},
                    {"manufacturer", "Default Mfgr"}, {"mfgr_partno", "Mfgr Part No"},
                    {"drawingno", "Drawing No"},      {"mtitle", "Drawing Title"},
                    {"barcode", "Bar Code"},          {"maketoorder", "CTO"},
                    {"isinteger", "Job/PO Rounding"}});
  AddItemUserFields(*this);
  // The three costs share the unit cost format, while the base price below has a format kind of
  // its own.
  Format(*this, {"cost", "lastcost", "avgcost"}, coreui::dfUnitCost);
  Format(*this, {"price"}, coreui::dfUnitPrice);
  Format(*this, {"rol", "roq", "omulti", "stdcostqty", "qtyonhand"}, coreui::dfInvQty);
  // The list has no quantity footer; its only summary is the count on the item column.
  Summary(*this, "itemcode", TSummaryKind::skCount);
}

// The short form of the on-hand view has the same caption as the full one, so the two are told
// apart by Name. It takes no user-defined fields and no cost or price columns.
TInventoryOHBasicDVDef::TInventoryOHBasicDVDef() {
  Name = "InventoryOHBasic";
  Caption = "Stock On Hand";
  KeyFieldName = "itemcode";
  AddFields(*this, {{"itemcode", "Item ID"},
                    {"descript", "Description"},
                    {"locateqty", "Location Qty"},
                    {"uom", "UM"},
                    {"itemloc", "Item Location"},
                    {"morp", "M or P"},
                    {"category", "Item Category"},
                    {"itemid_and_descript", "Item ID - Description"}});
  Format(*this, {"locateqty"}, coreui::dfInvQty);
  // Location quantities add up: rows of 5 and 7 give a footer of 12.
  Summary(*this, "locateqty", TSummaryKind::skSum);
  Summary(*this, "itemcode", TSummaryKind::skCount);
}

TInventoryOHDVDef::TInventoryOHDVDef() {
  Name = "InventoryOH";
  Caption = "Stock On Hand";
  KeyFieldName = "itemcode";
  // Holds all eight columns of the basic form, in a different order, plus costs, prices, ordering
  // and supplier data. A column added to the basic form has to be added here separately, because
  // the two lists are not shared.
  AddFields(*this, {{"itemcode", "Item ID"},          {"descript", "Description"},
                    {"itemid_and_descript", "Item ID - Description"}, {"category", "Item Category"},
                    {"itemloc", "Item Location"},     {"locateqty", "Location Qty"},
                    {"uom", "UM"},                    {"avgcost", "Inv Cost"},
                    {"lastcost", "Last Cost"},        {"cost", "Est Cost"},
                    {"price", "Base Price"},          {"morp", "M or P"},
                    {"createdate", "Creation Date"},  {"itemstatus", "Status"},
                    {"location", "Primary Location"}, {"locationr", "Receipt Location"},
                    {"qtyonhand", "Total QOH"},       {"rol", "Reorder Level"},
                    {"roq", "Min Order"},             {"omulti", "Order Multiple"},
                    {"jobdays", "Job Days (M)"},      {"stdcostqty", "Run Size"},
                    {"unitweight", "Unit Wt"},        {"unitvolume", "Unit Vol"},
                    {"stdpack", "Std Pack"},          {"defaultsupp", "Default Supplier"},
                    {"supppartno", "Supp Part No"},   {"suppdescript", "Supp Description"},
                    {"suppum", "Supp UM"},            {"LEADTIME", "Lead Days"},
                    {"manufacturer", "Default Mfgr"}, {"mfgr_partno", "Mfgr Part No"},
                    {"drawingno", "Drawing No"},      {"mtitle", "Drawing Title"},
                    {"barcode", "Bar Code"}});
  AddItemUserFields(*this);
  Format(*this, {"cost", "lastcost", "avgcost"}, coreui::dfUnitCost);
  Format(*this, {"price"}, coreui::dfUnitPrice);
  Format(*this, {"locateqty", "qtyonhand", "rol", "roq", "omulti", "stdcostqty"}, coreui::dfInvQty);
  // Of the quantity columns formatted above, only the location quantity gets a total; the item's
  // total on hand, qtyonhand, has a format but no footer.
  Summary(*this, "locateqty", TSummaryKind::skSum);
  Summary(*this, "itemcode", TSummaryKind::skCount);
}

TInventoryTrxnsDetailDVDef::TInventoryTrxnsDetailDVDef() {
  Name = "InventoryTrxnsDetail";
  Caption = "Inventory Transactions Detail";
  KeyFieldName = "itemcode";
  AddFields(*this, {{"itemcode", "Item ID"},
                    {"descript", "Description"},
                    {"itemid_and_descript", "Item ID - Description"},
                    {"dat_", "Date"},
                    {"date_and_time", "Date - Time"},
                    {"reference", "Reference"},
                    {"types", "Trxn Type"},
                    {"qty", "Qty"},
                    {"cost", "Unit Cost"},
                    {"total_cost", "Total Cost"},
                    {"itemloc", "Location"}});
  // Starts hidden, which AddFields cannot express. The category follows in a separate call so that
  // it comes after this column.
  AddField("qtyonhand", "Trxn QOH", false);
  AddField("category", "Item Category", true);
  AddItemUserFields(*this);
  Format(*this, {"cost"}, coreui::dfUnitCost);
  Format(*this, {"qty", "qtyonhand"}, coreui::dfInvQty);
  // The one format in these views that passes its decimals; the others use the default of 0.
  Format(*this, {"total_cost"}, coreui::dfCurrency, 2);
  // Unit costs are averaged, since their sum would mean nothing: 2.00 and 4.00 give 3.00, not
  // 6.00. Quantity and total cost are real amounts and are summed.
  Summary(*this, "cost", TSummaryKind::skAverage);
  Summary(*this, "qty", TSummaryKind::skSum);
  Summary(*this, "total_cost", TSummaryKind::skSum);
  Summary(*this, "itemcode", TSummaryKind::skCount);
  // Both item columns carry the count, so either one can show it.
  Summary(*this, "itemid_and_descript", TSummaryKind::skCount);
}

}  // namespace reports
