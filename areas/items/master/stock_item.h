#pragma once
// The writer of a new ITEM row: one value per column with the company's
// defaults, the checks every new item passes, and the one INSERT.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/vyx_dm.h"
#include "platform/base/datetime.h"

namespace items {

class TStockItem {
public:
  TStockItem();
  TStockItem(const TStockItem &) = delete;
  TStockItem &operator=(const TStockItem &) = delete;

  bool OwnTransaction = true;
  bool Manufactured = false;
  int16_t Status = 0; // 0 "Active", 1 "In-Active"

  std::string ITEMCODE, DESCRIPT, CATEGORY;
  double PRICE = 0, COST = 0;
  std::string NOTE, UOM;
  double QTYENT = 0, ROL = 0, ROQ = 0;
  std::string PICTURE, SUPPLIER, LOCATION;
  int32_t LEADTIME = 1;
  std::string BARCODE, WARRCODE;
  double DIMCONV = 0, FIXLEN = 0, FIXWID = 0, FIXCON = 1, QTYONHAND = 0;
  std::string TAXGRP;
  double AVGCOST = 0, LASTCOST = 0;
  std::string CATLNAME, CATLGRP, ISINVENT;
  std::string ADFIELD[6];
  base::TDateTime ADDATE[6];
  std::string INVTYPE, ISOURCE;
  double BATCHQTY = 0, THISLEVEL = 0, ROLLEDUP = 0, ACTDEMAND = 0;
  std::string ISINTEGER;
  double ORDERMULYI = 0, BUCKLENGTH = 0;
  base::TDateTime BUCKDATE;
  std::string ORDERPOLICY, METATREE, LOCATIONR;
  base::TDateTime CREATEDATE;
  double SAFETYQTY = 0, MINQTY = 0, ECOORDERQTY = 0;
  std::string ISSAFETYQTY;
  int32_t DAYSCOVER = 0, DAYSHORI = 0, PERIODLEN = 0, HORIZONTIME = 0;
  double UNITWEIGHT = 0, UNITVOLUME = 0;
  std::string TAXMATRIX, TAXCODE, NOTAXED, CHANGEPRICEWITHLASTCOST;
  double COSTTOPRICEPERCENT = 0, STDPACK = 1, JOBDAYS = 1;
  std::string MAKETOORDER;
  double STDCOSTQTY = 1;
  std::string MANUFACTURER, MTITLE, MREVISION, DMETHOD, DRAWINGNO;
  double OJOBDAYS = 0, OMULTI = 1;
  std::string GLGROUP;
  double MATCOST = 0, SHIPCOSTPER = 0, SHIPCOST = 0;
  bool CustMade = false;
  std::string ITEMCODE_UPPER, MRP_CALC_JOBDAYS, MRP_EXCLUDE, LOCATIONS_TYPE;
  int32_t ITEM_PICDOCTYPE = 0;
  double ITEM_PICDOCSTOREID = 0, ITEM_SPARESTOCK = 0;

  // Every field back to the company's defaults (inventory and MRP settings,
  // today's date).
  void Init();
  // Raises with the first failing check's message, which is also left in
  // Errors.
  void Validate();
  std::string GetInsertSQL() const;
  // Validates and inserts; any failure raises EVyxError with the creation-error
  // text around the cause.
  void Insert();

  std::vector<std::string> Errors;

private:
  std::unique_ptr<core::TDMVyx> module_;
};

} // namespace items
