#include "areas/sales/prices/cust_prices.h"

#include <functional>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "areas/sales/prices/item_discount.h"
#include "areas/sales/prices/price_codes.h"
#include "areas/sales/prices/type_group_prices.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/sales/cust_type_look.h"

namespace sales {

const core::TCustPriceTable &CustItemTable() {
  static const core::TCustPriceTable table{
      "CUSTITEM", "ci", "CUSTNAME", "ITEMID", "AITEM",
      "ITEM i on i.itemcode = ci.aitem", "i",
      "Please enter the Customer", "Please enter the Item ID", "memCustItem_"};
  return table;
}

const core::TCustPriceTable &CustDescTable() {
  static const core::TCustPriceTable table{
      "CUSTDESC", "cd", "CUSTNAME", "DESCID", "ADESC",
      "DESCRIPT d on d.id = cd.adesc", "d",
      "Please enter the Customer", "Please enter the Descriptor ID",
      "memCustDesc_"};
  return table;
}

const core::TCustPriceTable &CustTypeDescTable() {
  static const core::TCustPriceTable table{
      "CUSTTD", "ctd", "CUSTTYPE", "DESCID", "ADESC",
      "DESCRIPT D on D.ID = ctd.ADESC", "D",
      "Please enter the Customer Type", "Please enter the Descriptor ID",
      "memCustTypeDesc_"};
  return table;
}

namespace {

template <class Lookup>
coreui::TFrmPopDrpSQLLookup *MakeLookup(ui::TComponent *owner) {
  return ui::Create<Lookup>(owner);
}

std::string ItemDescription(const std::string &code) {
  return items::TItemUtils::GetDescription(code);
}

std::string DescDescription(const std::string &id) {
  return items::TDescUtils::GetDescription(id);
}

const coreui::TCustPriceScreenDef &CustItemScreen() {
  static const coreui::TCustPriceScreenDef def{
      CustItemTable,
      "frmCustItem",
      "Pricing - Customer / Item",
      "gridCustItem",
      "Customer - Item Pricing List",
      "Customer Name",
      "edtCustName",
      "edtCustNameFilter",
      "Item ID",
      "edtItemID",
      "edtItemIDFilter",
      "By Item ID",
      "Item Description",
      "By Cust / Item",
      "By Customer Name",
      "Cust Item Prices",
      "Filter: By this Customer",
      "Filter: By this Item",
      "Fiter: By this Customer and Item",
      {{"ACUST", "Customer Name"},
       {"AITEM", "Item ID"},
       {"DESCRIPT", "Item Description"},
       {"FIXPRICE", "Fixed Price"},
       {"PERBASE", "% of Base"},
       {"FROMDATE", "From Date"},
       {"TODATE", "To Date"},
       {"NOTE", "Notes"}},
      MakeLookup<coreui::TFrmPopDrpCustLook>,
      MakeLookup<coreui::TFrmPopDrpItemLookup>,
      ItemDescription};
  return def;
}

const coreui::TCustPriceScreenDef &CustDescScreen() {
  static const coreui::TCustPriceScreenDef def{
      CustDescTable,
      "frmCustDescp",
      "Pricing - Customer / Descriptor",
      "gridCustDesc",
      "Customer - Descriptor Pricing List",
      "Customer Name",
      "edtCustName",
      "edtCustNameFilter",
      "Descriptor ID",
      "edtDescID",
      "edtDescIDFilter",
      "By Descriptor ID",
      "Descriptor Description",
      "By Cust / Desc",
      "By Customer Name",
      "Cust Desc Prices",
      "Filter: By this Customer",
      "Filter: By this Descriptor",
      "Filter: By this Customer and Descriptor",
      {{"ACUST", "Customer Name"},
       {"ADESC", "Descriptor ID"},
       {"FIXPRICE", "Fixed Price"},
       {"PERBASE", "% of Base"},
       {"FROMDATE", "From Date"},
       {"TODATE", "To Date"},
       {"NOTE", "Notes"},
       {"DESCRIPT", "Descriptor Description"}},
      MakeLookup<coreui::TFrmPopDrpCustLook>,
      MakeLookup<coreui::TFrmPopDrpDescriptor>,
      DescDescription};
  return def;
}

const coreui::TCustPriceScreenDef &CustTypeDescScreen() {
  static const coreui::TCustPriceScreenDef def{
      CustTypeDescTable,
      "frmCustTypeDesc",
      "Pricing - Customer Type / Descriptor",
      "gridCustTypeDesc",
      "Customer - Descriptor Pricing List",
      "Customer Type",
      "edtCustType",
      "edtCustTypeFilter",
      "Descriptor ID",
      "edtDescID",
      "edtDescIDFilter",
      "By Descriptor ID",
      "Descriptor Description",
      "By Cust Type / Descriptor",
      "By Customer Type",
      "Cust Desc Prices",
      "Filter: By this Customer",
      "Filter: By this Descriptor",
      "Filter: By this Customer and Descriptor",
      {{"ACUST", "Customer Type"},
       {"ADESC", "Descriptor ID"},
       {"DESCRIPT", "Descriptor Description"},
       {"FIXPRICE", "Fixed Price"},
       {"PERBASE", "% of Base"},
       {"FROMDATE", "From Date"},
       {"TODATE", "To Date"},
       {"NOTE", "Notes"}},
      MakeLookup<coreui::TFrmPopDrpCustTypeLook>,
      MakeLookup<coreui::TFrmPopDrpDescriptor>,
      DescDescription};
  return def;
}

template <class Screen> void ShowSingle() {
  if (coreui::TVyxForm::ActivateInstance<Screen>())
    return;
  coreui::TVyxForm::CreateSingleInstance<Screen>()->Show();
}

} // namespace

TfrmCustItem::TfrmCustItem(ui::TComponent *owner)
    : TfrmCustPrice(owner, CustItemScreen()) {}
TfrmCustDescp::TfrmCustDescp(ui::TComponent *owner)
    : TfrmCustPrice(owner, CustDescScreen()) {}
TfrmCustTypeDesc::TfrmCustTypeDesc(ui::TComponent *owner)
    : TfrmCustPrice(owner, CustTypeDescScreen()) {}

void ShowCustItemPrices() { ShowSingle<TfrmCustItem>(); }
void ShowCustDescPrices() { ShowSingle<TfrmCustDescp>(); }
void ShowCustTypeDescPrices() { ShowSingle<TfrmCustTypeDesc>(); }

void InstallPriceCommands() {
  shell::RegisterMenuCommand("CustomerItemPrice1",
                             std::function<void()>(ShowCustItemPrices));
  shell::RegisterMenuCommand("CustomerDescriptorPrices1",
                             std::function<void()>(ShowCustDescPrices));
  shell::RegisterMenuCommand("PricingCustomerTypedescriptor1",
                             std::function<void()>(ShowCustTypeDescPrices));
  shell::RegisterMenuCommand("CustomerTypeItemCatPrice1", std::function<void()>(ShowCustTypeItemCatPrices));
  shell::RegisterMenuCommand("PricingCustTypeDescriptorType1", std::function<void()>(ShowCustTypeDescTypePrices));
  shell::RegisterMenuCommand("ItemPriceCode1", std::function<void()>(ShowPriceLevels));
  shell::RegisterMenuCommand("ItemDiscountCode1", std::function<void()>(ShowDiscountCodes));
  shell::RegisterMenuCommand("Discounts1", std::function<void()>(ShowItemDiscounts));
}

} // namespace sales
