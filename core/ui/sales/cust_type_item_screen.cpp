/*
 * Sets up the shared contract-price screen for prices keyed by customer type and item. One static
 * definition supplies the table, texts, control names, sort fields and both lookups to the base
 * constructor, and opening the screen brings forward the existing instance before it considers
 * creating one.
 */
#include "core/ui/sales/cust_type_item_screen.h"

#include "core/ui/lookups/item_lookups.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

// A code with no ITEM row gives empty text, since the field is read only when the query has
// returned a row.
std::string ItemDescription(const std::string &itemCode) {
  db::TQuery q;
  q.SQL.SetText("select DESCRIPT from ITEM where ITEMCODE = :ITEMCODE");
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  q.Open();
  const std::string text = q.Eof() ? std::string() : q.Fields(0).AsString();
  q.Close();
  return text;
}

const TCustPriceScreenDef &CustTypeItemScreen() {
  // Values go to the fields of TCustPriceScreenDef by position, and two swapped neighbouring
  // strings would still compile. The closing false turns off FilterLikeClearsSearch.
  static const TCustPriceScreenDef def{
      core::CustTypeItemTable,
      "frmCustTypeItem",
      "Pricing - Customer Type / Item",
      "gridCustTypeItem",
      "Customer - Item Pricing List",
      "Customer Type",
      "edtCustType",
      "edtCustTypeFilter",
      "Item ID",
      "edtItemID",
      "edtItemIDFilter",
      "By Item ID",
      "Item Description",
      "By Cust Type / Item",
      "By Customer Type",
      "Cust Item Prices",
      "Filter: By this Customer",
      "Filter: By this Item",
      "Fiter: By this Customer and Item",
      {{"ACUST", "Customer Type"},
       {"AITEM", "Item ID"},
       {"DESCRIPT", "Item Description"},
       {"FIXPRICE", "Fixed Price"},
       {"PERBASE", "% of Base"},
       {"FROMDATE", "From Date"},
       {"TODATE", "To Date"},
       {"NOTE", "Notes"}},
      [](ui::TComponent *owner) -> TFrmPopDrpSQLLookup * {
        return ui::Create<TFrmPopDrpCustTypeLook>(owner);
      },
      [](ui::TComponent *owner) -> TFrmPopDrpSQLLookup * {
        return ui::Create<TFrmPopDrpItemLookup>(owner);
      },
      ItemDescription,
      false};
  return def;
}

} // namespace

// The base constructor has already run, so these members just give its controls a second name.
TfrmCustTypeItem::TfrmCustTypeItem(ui::TComponent *owner)
    : TfrmCustPrice(owner, CustTypeItemScreen()), edtCustType(edtFirstKey),
      edtItemID(edtSecondKey), edtCustTypeFilter(edtFirstKeyFilter),
      edtItemIDFilter(edtSecondKeyFilter),
      gridCustTypeItem(gridList), mnuFilterLikeCustTypeItem(mnuFilterLikeBoth) {}

void ShowCustTypeItemPrices() {
  if (TVyxForm::ActivateInstance<TfrmCustTypeItem>())
    return;
  TVyxForm::CreateSingleInstance<TfrmCustTypeItem>()->Show();
}

} // namespace coreui
