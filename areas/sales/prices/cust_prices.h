#pragma once
// Contract prices of customers and customer types: the model of the three
// price tables CUSTITEM, CUSTDESC and CUSTTD, and their screens.
#include "core/data/sales/cust_price.h"
#include "core/ui/sales/cust_price_screen.h"

namespace sales {

const core::TCustPriceTable &CustItemTable();     // customer and item
const core::TCustPriceTable &CustDescTable();     // customer and descriptor
const core::TCustPriceTable &CustTypeDescTable(); // customer type and descriptor

using TCustItemCriteria = core::TCustPriceCriteria;
using TCustItemListCriteria = core::TCustPriceListCriteria;
using TCustItemRepo = core::TCustPriceFamily<CustItemTable>::Repo;
using TCustItemObj = core::TCustPriceFamily<CustItemTable>::Obj;
using TCustItemObjProvider = core::TCustPriceFamily<CustItemTable>::ObjProvider;
using TCustItemList = core::TCustPriceFamily<CustItemTable>::List;
using TCustItemListProvider = core::TCustPriceFamily<CustItemTable>::ListProvider;
using TCustItemViewModel = core::TCustPriceFamily<CustItemTable>::ViewModel;

using TCustDescCriteria = core::TCustPriceCriteria;
using TCustDescListCriteria = core::TCustPriceListCriteria;
using TCustDescRepo = core::TCustPriceFamily<CustDescTable>::Repo;
using TCustDescObj = core::TCustPriceFamily<CustDescTable>::Obj;
using TCustDescObjProvider = core::TCustPriceFamily<CustDescTable>::ObjProvider;
using TCustDescList = core::TCustPriceFamily<CustDescTable>::List;
using TCustDescListProvider = core::TCustPriceFamily<CustDescTable>::ListProvider;
using TCustDescViewModel = core::TCustPriceFamily<CustDescTable>::ViewModel;

using TCustTypeDescCriteria = core::TCustPriceCriteria;
using TCustTypeDescListCriteria = core::TCustPriceListCriteria;
using TCustTypeDescRepo = core::TCustPriceFamily<CustTypeDescTable>::Repo;
using TCustTypeDescObj = core::TCustPriceFamily<CustTypeDescTable>::Obj;
using TCustTypeDescObjProvider =
    core::TCustPriceFamily<CustTypeDescTable>::ObjProvider;
using TCustTypeDescList = core::TCustPriceFamily<CustTypeDescTable>::List;
using TCustTypeDescListProvider =
    core::TCustPriceFamily<CustTypeDescTable>::ListProvider;
using TCustTypeDescViewModel =
    core::TCustPriceFamily<CustTypeDescTable>::ViewModel;

// "Pricing - Customer / Item"
class TfrmCustItem : public coreui::TfrmCustPrice {
public:
  explicit TfrmCustItem(ui::TComponent *owner = nullptr);
};

// "Pricing - Customer / Descriptor"
class TfrmCustDescp : public coreui::TfrmCustPrice {
public:
  explicit TfrmCustDescp(ui::TComponent *owner = nullptr);
};

// "Pricing - Customer Type / Descriptor"
class TfrmCustTypeDesc : public coreui::TfrmCustPrice {
public:
  explicit TfrmCustTypeDesc(ui::TComponent *owner = nullptr);
};

// Each brings its open screen to the front, or opens it.
void ShowCustItemPrices();
void ShowCustDescPrices();
void ShowCustTypeDescPrices();

// The main window's "Contract Pricing" commands of these screens.
void InstallPriceCommands();

} // namespace sales
