#pragma once
// Customer-type item prices (CUSTTI): one price table of the contract-price
// design, for the customers of one type and one item.
#include "core/data/sales/cust_price.h"

namespace core {

const TCustPriceTable &CustTypeItemTable();

using TCustTypeItemFamily = TCustPriceFamily<CustTypeItemTable>;
using TCustTypeItemCriteria = TCustPriceCriteria;
using TCustTypeItemListCriteria = TCustPriceListCriteria;
using TCustTypeItemState = TCustPriceState;
using TCustTypeItemRepo = TCustTypeItemFamily::Repo;
using TCustTypeItemObj = TCustTypeItemFamily::Obj;
using TCustTypeItemList = TCustTypeItemFamily::List;
using TCustTypeItemObjProvider = TCustTypeItemFamily::ObjProvider;
using TCustTypeItemListProvider = TCustTypeItemFamily::ListProvider;
using TCustTypeItemViewModel = TCustTypeItemFamily::ViewModel;

} // namespace core
