/*
 * Creates stock items as rows of the ITEM table. A TStockItem starts with defaults, partly read
 * from the inventory settings; the caller overwrites the fields that matter and then calls Insert,
 * which validates the fields, runs the SQL built from them and gives the new item its level code.
 * Validation stops at the first broken rule by throwing, and Insert turns a failure in these steps
 * into one EVyxError. OwnTransaction decides whether Insert manages the transaction or works
 * inside the caller's. CreateCustomItem takes the second way for a manufactured, custom-made item.
 */
#include "areas/items/master/stock_item.h"

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_settings.h"
#include "areas/items/master/item_utils.h"
#include "core/data/jobs/item_level_codes.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"

namespace items {

namespace {

// Characters, not bytes, of a UTF-8 text.
size_t CharCount(const std::string &text) {
  // Counts the bytes that start a character: UTF-8 continuation bytes have the top bits 10 and are
  // skipped. "é" is C3 A9, so C3 counts, A9 does not, and the result is 1.
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80)
      ++n;
  return n;
}

// The message builders put the caption into a fixed sentence, so it must read well after "The".
std::string Blank(const std::string &caption) {
  return "The " + caption + " is blank.";
}
// TooLong("UM", 8) gives "The UM length exceeds 8 characters."
std::string TooLong(const std::string &caption, int limit) {
  return "The " + caption + " length exceeds " + std::to_string(limit) +
         " characters.";
}
std::string Taken(const std::string &caption) {
  return "The " + caption + " already exists.";
}
std::string NotValid(const std::string &caption) {
  return "The " + caption + " is not valid.";
}
// For values where 0 is allowed; NotPositive below is for those where 0 is already an error.
std::string Negative(const std::string &caption) {
  return "The " + caption + " is less than 0.";
}
std::string NotPositive(const std::string &caption) {
  return "The " + caption + " is less than or equal to zero.";
}
std::string NotZero(const std::string &caption) {
  return "The " + caption + " must be zero.";
}

// Whether a row of the table holds exactly the value in the column.
bool ValueInTable(const std::string &table, const std::string &column,
                  const std::string &value) {
  // Table and column go into the SQL text as they are, so pass fixed names here; only the value is
  // quoted, through SqlStr.
  db::TQuery &q =
      core::OpenSqlQuery("select " + column + " from " + table + " " +
                         "where " + column + " = " + core::SqlStr(value));
  // The answer has to be taken before Close, while the query still has its result.
  const bool found = !q.Eof();
  q.Close();
  return found;
}

// The decimals at which Validate compares costs, lead days and job days with 0, in place of an
// exact test on doubles.
constexpr int kNumberDecimals = 6;

} // namespace

// Init runs at once, so a field the caller never sets still has a value when Validate and
// GetInsertSQL read it.
TStockItem::TStockItem() : module_(std::make_unique<core::TDMVyx>()) { Init(); }

// Puts the item fields back to their defaults and empties Errors. OwnTransaction is not touched,
// so it keeps its setting when an object is reset.
void TStockItem::Init() {
  // Only "M" makes the item manufactured; an empty or different setting makes it purchased. The
  // choice decides which lead day and job day rules apply in Validate.
  Manufactured = GetInventorySetting("ITEMMORP") == "M";
  Status = 0;
  ITEMCODE.clear();
  DESCRIPT.clear();
  CATEGORY.clear();
  PRICE = COST = 0;
  NOTE.clear();
  UOM.clear();
  QTYENT = ROL = ROQ = 0;
  PICTURE.clear();
  SUPPLIER.clear();
  // The default locations come from the settings and are checked like typed ones: an empty setting
  // fails in Validate as blank unless the caller fills the field.
  LOCATION = GetInventorySetting("LOCATIONI");
  LEADTIME = 1;
  BARCODE.clear();
  WARRCODE.clear();
  DIMCONV = FIXLEN = FIXWID = 0;
  FIXCON = 1;
  QTYONHAND = 0;
  TAXGRP.clear();
  AVGCOST = LASTCOST = 0;
  CATLNAME.clear();
  CATLGRP.clear();
  ISINVENT.clear();
  for (int i = 0; i < 6; ++i) {
    ADFIELD[i].clear();
    // Date 0.0 stands for "no date"; GetInsertSQL passes the same value as its noDate marker.
    ADDATE[i] = base::TDateTime(0.0);
  }
  INVTYPE.clear();
  ISOURCE.clear();
  BATCHQTY = THISLEVEL = ROLLEDUP = ACTDEMAND = 0;
  ISINTEGER = GetMrpFlag("WNROUND") ? "T" : "F";
  ORDERMULYI = BUCKLENGTH = 0;
  BUCKDATE = base::TDateTime(0.0);
  ORDERPOLICY = "Make-To-Order";
  METATREE.clear();
  LOCATIONR = GetInventorySetting("LOCATIONR");
  CREATEDATE = ui::Application().Today();
  SAFETYQTY = MINQTY = ECOORDERQTY = 0;
  ISSAFETYQTY = "F";
  DAYSCOVER = DAYSHORI = PERIODLEN = HORIZONTIME = 0;
  UNITWEIGHT = UNITVOLUME = 0;
  TAXMATRIX = "F";
  TAXCODE.clear();
  NOTAXED.clear();
  CHANGEPRICEWITHLASTCOST.clear();
  COSTTOPRICEPERCENT = 0;
  STDPACK = 1;
  JOBDAYS = 1;
  MAKETOORDER = "F";
  STDCOSTQTY = 1;
  MANUFACTURER.clear();
  MTITLE.clear();
  MREVISION.clear();
  DMETHOD.clear();
  DRAWINGNO.clear();
  OJOBDAYS = 0;
  OMULTI = 1;
  GLGROUP = "R";
  MATCOST = SHIPCOSTPER = SHIPCOST = 0;
  CustMade = false;
  ITEMCODE_UPPER.clear();
  MRP_CALC_JOBDAYS = "F";
  MRP_EXCLUDE = "F";
  LOCATIONS_TYPE = "N";
  ITEM_PICDOCTYPE = 0;
  ITEM_PICDOCSTOREID = 0;
  ITEM_SPARESTOCK = 0;
  Errors.clear();
}

// Checks the fields in a fixed order and throws at the first that fails, so Errors holds at most
// one message afterwards. It reads several tables, so the database must be reachable.
void TStockItem::Validate() {
  Errors.clear();
  // Never returns normally. Later checks rely on this: a table lookup is reached only after the
  // blank and length tests have passed.
  auto fail = [this](const std::string &message) {
    Errors.push_back(message);
    throw base::Exception(message);
  };
  // Trimming serves the blank test only. The length is that of the value as given, so a
  // 30-character item ID with one trailing space counts 31 and fails.
  auto text = [&](const std::string &value, const std::string &caption,
                  int limit) {
    if (base::Trim(value).empty())
      fail(Blank(caption));
    if (CharCount(value) > static_cast<size_t>(limit))
      fail(TooLong(caption, limit));
  };
  auto notNegative = [&](double value, const std::string &caption) {
    if (core::CompareAtDecimals(value, 0, kNumberDecimals) < 0)
      fail(Negative(caption));
  };
  auto location = [&](const std::string &value, const std::string &caption) {
    text(value, caption, 10);
    if (!ValueInTable("LOCATIONS", "LOCID", value))
      fail(NotValid(caption));
  };

  text(ITEMCODE, "Item ID", 30);
  // The lookup uses the upper-case form: "ab-1" is searched as "AB-1", so IDs that differ only in
  // case count as the same.
  if (ValueInTable("ITEM", "ITEMCODE_UPPER", base::UpperCase(ITEMCODE)))
    fail(Taken("Item ID"));
  if (ITEMCODE.find_first_of("'\"") != std::string::npos)
    fail("Quote characters are not allowed in the item ID.  You may, however, "
         "use them in the item's description.");
  // Items and descriptors share one set of IDs, so a code in use on either side is refused.
  if (TDescUtils::UpperExists(ITEMCODE))
    fail("The Item ID already exists as a Descriptor.");

  text(DESCRIPT, "Item Description", 60);
  text(CATEGORY, "Item Category", 20);
  if (!ValueInTable("ICATEG", "CATEGORY", CATEGORY))
    fail(NotValid("Item Category"));
  notNegative(COST, "Estimated Cost");
  notNegative(AVGCOST, "Average Cost");
  notNegative(LASTCOST, "Last Cost");
  text(UOM, "UM", 8);
  // The supplier is optional: blank text skips both the length test and the lookup. The
  // manufacturer below follows the same pattern.
  if (!base::Trim(SUPPLIER).empty()) {
    if (CharCount(SUPPLIER) > 50)
      fail(TooLong("Default Supplier", 50));
    if (!ValueInTable("SUPPLIER", "SUPPNAME", SUPPLIER))
      fail(NotValid("Default Supplier"));
  }
  location(LOCATION, "Primary Location");
  // Purchased items need lead days above 0, while manufactured ones may have 0 because their time
  // can lie in the job days.
  if (!Manufactured &&
      core::CompareAtDecimals(LEADTIME, 0, kNumberDecimals) <= 0)
    fail(NotPositive("Lead Days"));
  if (Manufactured)
    notNegative(LEADTIME, "Lead Days");
  location(LOCATIONR, "Receipt Location");
  if (Manufactured && core::CompareAtDecimals(JOBDAYS, 0, kNumberDecimals) <= 0)
    fail(NotPositive("Job Days"));
  // Job days belong to manufactured items only. A purchased item must have 0 here, so a caller has
  // to replace the default of 1 set by Init.
  if (!Manufactured &&
      core::CompareAtDecimals(JOBDAYS, 0, kNumberDecimals) != 0)
    fail(NotZero("Job Days"));
  if (!base::Trim(MANUFACTURER).empty()) {
    if (CharCount(MANUFACTURER) > 50)
      fail(TooLong("Default Manufacturer", 50));
    if (!ValueInTable("MANUFACTURERS", "MANUNAME", MANUFACTURER))
      fail(NotValid("Default Manufacturer"));
  }
  // Only upper-case "F" and "T" pass; an empty value or "t" is refused.
  const std::string cto = base::Trim(MAKETOORDER);
  if (cto != "F" && cto != "T")
    fail("The CTO setting is not valid.");
}

// Only builds the text and checks nothing, so Validate has to come first. The OrNull calls take
// the value that means "none" as their last argument: a QTYENT of 0 is written as null, but a ROL
// of 0 stays 0.
std::string TStockItem::GetInsertSQL() const {
  core::TSQLInsertMaker m;
  m.Reset();
  m.TableName = "ITEM";
  const base::TDateTime noDate(0.0);
  m.AddStringValue("ITEMCODE", ITEMCODE);
  m.AddStringValue("DESCRIPT", DESCRIPT);
  m.AddStringValue("CATEGORY", CATEGORY);
  m.AddFloatValue("PRICE", PRICE);
  m.AddFloatValue("COST", COST);
  m.AddStringOrNull("NOTE", NOTE);
  m.AddStringValue("UOM", UOM);
  m.AddFloatOrNull("QTYENT", QTYENT, 0);
  m.AddFloatValue("ROL", ROL);
  m.AddFloatValue("ROQ", ROQ);
  m.AddStringOrNull("PICTURE", PICTURE);
  m.AddStringOrNull("SUPPLIER", SUPPLIER);
  m.AddStringValue("LOCATION", LOCATION);
  m.AddIntegerValue("LEADTIME", LEADTIME);
  m.AddStringOrNull("BARCODE", BARCODE);
  m.AddStringOrNull("WARRCODE", WARRCODE);
  m.AddFloatOrNull("DIMCONV", DIMCONV, 0);
  m.AddFloatOrNull("FIXLEN", FIXLEN, 0);
  m.AddFloatOrNull("FIXWID", FIXWID, 0);
  m.AddFloatValue("FIXCON", FIXCON);
  m.AddFloatValue("QTYONHAND", QTYONHAND);
  m.AddStringOrNull("TAXGRP", TAXGRP);
  m.AddFloatValue("AVGCOST", AVGCOST);
  m.AddFloatValue("LASTCOST", LASTCOST);
  m.AddStringOrNull("CATLNAME", CATLNAME);
  m.AddStringOrNull("CATLGRP", CATLGRP);
  m.AddStringOrNull("ISINVENT", ISINVENT);
  // The arrays count from 0 and the columns from 1: ADFIELD[0] goes to ADFIELD1 and ADFIELD[5] to
  // ADFIELD6.
  for (int i = 0; i < 6; ++i)
    m.AddStringOrNull("ADFIELD" + std::to_string(i + 1), ADFIELD[i]);
  for (int i = 0; i < 6; ++i)
    m.AddDateTimeOrNull("ADDATE" + std::to_string(i + 1), ADDATE[i], noDate);
  m.AddStringOrNull("INVTYPE", INVTYPE);
  m.AddStringOrNull("ISOURCE", ISOURCE);
  m.AddFloatOrNull("BATCHQTY", BATCHQTY, 0);
  m.AddFloatOrNull("THISLEVEL", THISLEVEL, 0);
  m.AddFloatOrNull("ROLLEDUP", ROLLEDUP, 0);
  m.AddFloatOrNull("ACTDEMAND", ACTDEMAND, 0);
  // The flag is stored as a letter, the same "M" that Init looks for in the ITEMMORP setting.
  m.AddStringValue("MORP", Manufactured ? "M" : "P");
  m.AddStringValue("ISINTEGER", ISINTEGER);
  m.AddFloatOrNull("ORDERMULYI", ORDERMULYI, 0);
  m.AddFloatOrNull("BUCKLENGTH", BUCKLENGTH, 0);
  m.AddDateTimeOrNull("BUCKDATE", BUCKDATE, noDate);
  m.AddStringValue("ORDERPOLICY", ORDERPOLICY);
  m.AddStringOrNull("METATREE", METATREE);
  m.AddStringValue("LOCATIONR", LOCATIONR);
  m.AddDateValue("CREATEDATE", CREATEDATE);
  m.AddFloatOrNull("SAFETYQTY", SAFETYQTY, 0);
  m.AddFloatOrNull("MINQTY", MINQTY, 0);
  m.AddFloatOrNull("ECOORDERQTY", ECOORDERQTY, 0);
  m.AddStringValue("ISSAFETYQTY", ISSAFETYQTY);
  m.AddIntegerOrNull("DAYSCOVER", DAYSCOVER, 0);
  m.AddIntegerOrNull("DAYSHORI", DAYSHORI, 0);
  m.AddIntegerOrNull("PERIODLEN", PERIODLEN, 0);
  m.AddIntegerOrNull("HORIZONTIME", HORIZONTIME, 0);
  m.AddFloatOrNull("UNITWEIGHT", UNITWEIGHT, 0);
  m.AddFloatOrNull("UNITVOLUME", UNITVOLUME, 0);
  m.AddStringValue("TAXMATRIX", TAXMATRIX);
  m.AddStringOrNull("TAXCODE", TAXCODE);
  m.AddStringOrNull("NOTAXED", NOTAXED);
  m.AddStringOrNull("CHANGEPRICEWITHLASTCOST", CHANGEPRICEWITHLASTCOST);
  m.AddFloatOrNull("COSTTOPRICEPERCENT", COSTTOPRICEPERCENT, 0);
  m.AddFloatValue("STDPACK", STDPACK);
  m.AddFloatValue("JOBDAYS", JOBDAYS);
  m.AddStringValue("MAKETOORDER", MAKETOORDER);
  m.AddFloatValue("STDCOSTQTY", STDCOSTQTY);
  m.AddStringOrNull("MANUFACTURER", MANUFACTURER);
  m.AddStringOrNull("MTITLE", MTITLE);
  m.AddStringOrNull("MREVISION", MREVISION);
  m.AddStringOrNull("DMETHOD", DMETHOD);
  m.AddStringOrNull("DRAWINGNO", DRAWINGNO);
  m.AddFloatValue("OJOBDAYS", OJOBDAYS);
  m.AddFloatValue("OMULTI", OMULTI);
  m.AddStringValue("GLGROUP", GLGROUP);
  m.AddFloatValue("MATCOST", MATCOST);
  m.AddFloatValue("SHIPCOSTPER", SHIPCOSTPER);
  m.AddFloatValue("SHIPCOST", SHIPCOST);
  // Only status 1 is written as "In-Active"; any other number gives "Active".
  m.AddStringValue("ITEMSTATUS", Status == 1 ? "In-Active" : "Active");
  m.AddStringValue("CUSTMADE", CustMade ? "T" : "F");
  m.AddStringOrNull("ITEMCODE_UPPER", ITEMCODE_UPPER);
  m.AddStringValue("MRP_CALC_JOBDAYS", MRP_CALC_JOBDAYS);
  m.AddStringValue("MRP_EXCLUDE", MRP_EXCLUDE);
  m.AddStringValue("LOCATIONS_TYPE", LOCATIONS_TYPE);
  m.AddIntegerValue("ITEM_PICDOCTYPE", ITEM_PICDOCTYPE);
  m.AddFloatOrNull("ITEM_PICDOCSTOREID", ITEM_PICDOCSTOREID, 0);
  // These planning columns have no field in the object and start at 0 for a new item, so setting
  // something on TStockItem cannot change them.
  m.AddFloatValue("PROJ_SALES", 0);
  m.AddFloatValue("PROJ_USAGE", 0);
  m.AddFloatValue("SAFETY_STOCK", 0);
  m.AddFloatValue("SUPPLY_DAYS", 0);
  m.AddIntegerValue("ITEM_ORDERPOLICY", 0);
  m.AddIntegerValue("ITEM_MINORDERPOLICY", 0);
  m.AddFloatValue("ITEM_SPARESTOCK", ITEM_SPARESTOCK);
  return m.GetSQL();
}

void TStockItem::Insert() {
  db::TDatabase *database = core::TDMVyx::GetJobDatabase();
  try {
    // With OwnTransaction set, the row and its level code are committed together at the end.
    // Without it, nothing is started or committed here, and both writes wait for the caller's
    // commit.
    if (OwnTransaction) {
      if (database->InTransaction())
        throw core::EVyxError("There is currently a pending transaction.");
      database->StartTransaction();
    }
    // Must precede the insert: a broken rule throws here, before anything is written.
    Validate();
    module_->ExecSQLWithParams(GetInsertSQL());
    // Planning reads every item's level; a new item stands at 0 until a bill uses it.
    core::EnsureItemLevelCode(ITEMCODE);
    if (OwnTransaction && database->InTransaction())
      database->Commit();
  } catch (const std::exception &e) {
    if (OwnTransaction && database->InTransaction())
      database->Rollback();
    // Callers see one exception type whatever went wrong; the cause survives only as text in the
    // middle. After a failed rule Errors also holds the bare message, but after a database error
    // it stays empty.
    throw core::EVyxError(std::string("New Stock Item creation error:\r\r") +
                          e.what() + "\r\r" +
                          "THE NEW STOCK ITEM WILL NOT BE CREATED.");
  }
}

// Validate still applies to the arguments: the category must exist, the unit may have at most 8
// characters, leadDays may be 0 but not negative, and jobDays must be above 0.
void TItemUtils::CreateCustomItem(const std::string &itemCode,
                                  const std::string &description,
                                  const std::string &uom,
                                  const std::string &category, int32_t leadDays,
                                  double jobDays, double orderQty) {
  // Tested ahead of Insert so that a taken ID gives this short message, without the creation error
  // text that Insert wraps around its failures.
  if (UpperExists(itemCode) || TDescUtils::UpperExists(itemCode))
    throw core::EVyxError("Item ID " + itemCode + " already exists.");
  TStockItem item;
  // The item becomes part of the caller's work. If Insert throws, nothing is rolled back here, so
  // the caller must do that.
  item.OwnTransaction = false;
  item.ITEMCODE = itemCode;
  item.DESCRIPT = description;
  item.CATEGORY = category;
  item.UOM = uom;
  item.COST = item.AVGCOST = item.LASTCOST = 0;
  item.LOCATION = GetDefaultLocationI();
  item.LOCATIONR = GetDefaultLocationR();
  item.LEADTIME = leadDays;
  // Set explicitly because Init takes it from a setting; as a purchased item, any jobDays other
  // than 0 would be refused.
  item.Manufactured = true;
  item.CREATEDATE = ui::Application().Today();
  item.MAKETOORDER = "T";
  item.JOBDAYS = jobDays;
  item.STDCOSTQTY = orderQty;
  item.CustMade = true;
  item.Insert();
}

} // namespace items
