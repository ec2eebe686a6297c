/*
 * Answers single questions about an item, such as a cost, a location, or whether related rows
 * exist. Most getters bind the item code to a keyed statement, read the first row through
 * ReadFirstRow and return a default when there is none; local helpers do this for a single ITEM
 * column. Existence checks test for a row or for a count above zero. A few methods combine others,
 * such as GetLastOrEstCost and GetReceiptLocation. SetLeadDays holds the only update statement.
 */
#include "areas/items/master/item_utils.h"
#include "areas/items/master/item_query_helpers.h"

#include <array>
#include <cmath>

#include "core/data/reports/print_chars.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {

using detail::HasRow;
using detail::Query;
using detail::ReadFirstRow;
using detail::TextQuery;

// Presence by a count in the first column.
bool CountAboveZero(db::TQuery &q) {
  // A plain count(*) returns a row even when nothing matches, so HasRow would be true every time;
  // the number itself has to be tested. Without a row the count stays 0.
  int count = 0;
  ReadFirstRow(q, [&](db::TQuery &r) { count = r.Fields(0).AsInteger(); });
  return count > 0;
}

// The column and parameter names are joined into the SQL as text, so they must be fixed names from
// the code; only the item code is bound. Each column is used with its own key.
db::TQuery &ItemColumnQuery(const std::string &key, const std::string &column,
                            const std::string &param,
                            const std::string &itemCode) {
  db::TQuery &q =
      Query(key, "select " + column + " from ITEM where ITEMCODE = :" + param);
  q.ParamByName(param).SetAsString(itemCode);
  return q;
}

// A missing item gives 0, the same as a stored zero. A caller that must tell the two apart has to
// ask Exists as well.
double ItemFloat(const std::string &key, const std::string &column,
                 const std::string &itemCode) {
  double value = 0;
  ReadFirstRow(ItemColumnQuery(key, column, "ITEMCODE", itemCode),
               [&](db::TQuery &q) { value = q.Fields(0).AsFloat(); });
  return value;
}

// Returns empty text when the item does not exist.
std::string ItemText(const std::string &key, const std::string &column,
                     const std::string &itemCode,
                     const std::string &param = "ITEMCODE") {
  std::string value;
  ReadFirstRow(ItemColumnQuery(key, column, param, itemCode),
               [&](db::TQuery &q) { value = q.Fields(0).AsString(); });
  return value;
}

// Keeps two cases apart: no such item returns missing, while an item whose column is null returns
// 0. With the default of 0 for missing, both look the same to the caller.
int ItemInt(const std::string &key, const std::string &column,
            const std::string &itemCode, const std::string &param = "ITEMCODE",
            int missing = 0) {
  int value = missing;
  ReadFirstRow(ItemColumnQuery(key, column, param, itemCode),
               [&](db::TQuery &q) {
                 value = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
               });
  return value;
}

struct TProjSource {
  const char *Source;
  const char *Caption;
};

// The position in this table is the number that GetProjSourceType returns and GetProjSourceCaption
// takes, so moving an entry changes the meaning of those numbers. Different sources may share a
// caption: 0 and 1 both show "Job Output", 5 and 8 both show "Job Input".
constexpr std::array<TProjSource, 10> kProjSources = {
    {{"JOB OUTPUT REL", "Job Output"},
     {"JOB OUTPUT NEW", "Job Output"},
     {"PO LINE", "PO Line"},
     {"PLANNED JOB", "Planned Job"},
     {"PLANNED PO", "Planned PO"},
     {"JOB INPUT REL", "Job Input"},
     {"SALES ORDER", "Sales Order"},
     {"SERVICE JOB", "Service Job"},
     {"JOB INPUT NEW", "Job Input"},
     {"UNKNOWN", "Unknown"}}};

// The index of the UNKNOWN entry above; it must follow that entry if the table grows or is
// reordered.
constexpr int kUnknownProjSource = 9;

} // namespace

// Built at the first call and kept until the program ends, so its callers share one object.
TItemUtils &TItemUtils::Instance() {
  static TItemUtils instance;
  return instance;
}

double TItemUtils::GetEstCost(const std::string &itemCode) {
  return ItemFloat("GetEstCost", "COST", itemCode);
}
double TItemUtils::GetLastCost(const std::string &itemCode) {
  return ItemFloat("GetLastCost", "LASTCOST", itemCode);
}
double TItemUtils::GetAvgCost(const std::string &itemCode) {
  return ItemFloat("GetAvgCost", "AVGCOST", itemCode);
}
double TItemUtils::GetQtyOnHand(const std::string &itemCode) {
  return ItemFloat("GetQtyOnHand", "QTYONHAND", itemCode);
}

std::string TItemUtils::GetDescription(const std::string &itemCode) {
  return ItemText("GetDescription", "DESCRIPT", itemCode);
}
std::string TItemUtils::GetUOM(const std::string &itemCode) {
  return ItemText("GetUOM", "UOM", itemCode);
}
std::string TItemUtils::GetItemCategory(const std::string &itemCode) {
  return ItemText("GetItemCategory", "CATEGORY", itemCode);
}
std::string TItemUtils::GetSupplier(const std::string &itemCode) {
  return ItemText("GetSupplier", "SUPPLIER", itemCode);
}
std::string TItemUtils::GetDefaultManufacture(const std::string &itemCode) {
  return ItemText("GetDefaultManufacture", "MANUFACTURER", itemCode);
}
std::string TItemUtils::GetLocation(const std::string &itemCode) {
  return ItemText("GetLocation", "LOCATION", itemCode);
}
std::string TItemUtils::GetItemLocationR(const std::string &itemCode) {
  return ItemText("GetItemLocationR", "LOCATIONR", itemCode);
}
std::string TItemUtils::GetMORP(const std::string &itemCode) {
  return ItemText("GetMORP", "MORP", itemCode, "Itemcode");
}

// A blank flag and a missing item both come back as "F", so callers can compare the result without
// a test for empty text.
std::string TItemUtils::GetMakeToOrder(const std::string &itemCode) {
  const std::string flag = ItemText("GetMakeToOrder", "MAKETOORDER", itemCode);
  return flag.empty() ? "F" : flag;
}

// Returns 0 for "Active", 1 for "In-Active", 2 for other text or null, and 3 when the item does
// not exist. The comparison is exact, so "ACTIVE" would give 2.
int TItemUtils::GetItemStatus(const std::string &itemCode) {
  int status = 3;
  ReadFirstRow(
      ItemColumnQuery("GetItemStatus", "ITEMSTATUS", "ITEMCODE", itemCode),
      [&](db::TQuery &q) {
        const std::string text =
            q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
        status = text == "Active" ? 0 : text == "In-Active" ? 1 : 2;
      });
  return status;
}

// An unknown item gives -1, which GetOrderPolicyName shows as "Unassigned"; an existing item with
// a null policy gives 0, shown as "To Order".
int TItemUtils::GetItemOrderPolicy(const std::string &itemCode) {
  return ItemInt("GetITEM_ORDERPOLICY", "ITEM_ORDERPOLICY", itemCode,
                 "ITEMCODE", -1);
}
int TItemUtils::GetMinOrderPolicy(const std::string &itemCode) {
  return ItemInt("GetMinOrderPolicy", "ITEM_MINORDERPOLICY", itemCode,
                 "ITEMID");
}
int TItemUtils::GetMRPReview(const std::string &itemCode) {
  return ItemInt("GetMRPReview", "ITEM_MRPREVIEW", itemCode);
}

// The coalesce makes a null level 0, which is also the answer for an unknown item.
int TItemUtils::GetMaxBOMLevel(const std::string &itemCode) {
  db::TQuery &q = Query(
      "GetMaxBOMLevel",
      "select coalesce(I.ITEM_MAXBOMLEVEL, 0) ITEM_MAXBOMLEVEL from ITEM I "
      "where I.ITEMCODE = :AITEMCODE");
  q.ParamByName("AITEMCODE").SetAsString(itemCode);
  int level = 0;
  ReadFirstRow(q, [&](db::TQuery &r) { level = r.Fields(0).AsInteger(); });
  return level;
}

// Reads the bill on which the item is the parent. An item without a bill gives empty text.
std::string TItemUtils::GetBOMTypeStrCached(const std::string &itemCode) {
  db::TQuery &q =
      Query("GetBOMTypeStrCached",
            "select BOM_TYPE from BOMLIST where PITEMCODE = :ITEMCODE");
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  std::string type;
  ReadFirstRow(q, [&](db::TQuery &r) { type = r.Fields(0).AsString(); });
  return type;
}

// SYSTEMDEF is read without a where clause, so the value comes from its first row.
std::string TItemUtils::GetDefaultLocationR() {
  std::string location;
  ReadFirstRow(Query("GetDefaultLocationR", "SELECT LOCATIONR FROM SYSTEMDEF"),
               [&](db::TQuery &q) { location = q.Fields(0).AsString(); });
  return location;
}

std::string TItemUtils::GetDefaultLocationI() {
  std::string location;
  ReadFirstRow(Query("GetDefaultLocationI", "SELECT LOCATIONI FROM SYSTEMDEF"),
               [&](db::TQuery &q) { location = q.Fields(0).AsString(); });
  return location;
}

// There are two different fallbacks: a null setting becomes 4 in the SQL, while a SETUP table
// without rows leaves the result at 0.
int TItemUtils::GetUnitCostDecimals() {
  int decimals = 0;
  ReadFirstRow(
      Query(
          "GitUnitCostDecimals",
          "select first 1 coalesce(SETUP.DECIMAL_UNIT_COST,4) DECS from SETUP"),
      [&](db::TQuery &q) { decimals = q.Fields(0).AsInteger(); });
  return decimals;
}

std::string TItemUtils::GetItemCodeByItemHUno(double itemHUno) {
  db::TQuery &q =
      Query("GetItemCodeByItemHUno",
            "select ITEMCODE from ITEMH where ITEMHUNO = :ITEMHUNO");
  q.ParamByName("ITEMHUNO").SetAsFloat(itemHUno);
  std::string code;
  ReadFirstRow(q, [&](db::TQuery &r) { code = r.Fields(0).AsString(); });
  return code;
}

double TItemUtils::GetUniqForRecByItemHUno(double itemHUno) {
  db::TQuery &q =
      Query("GetUniqForRecByItemHUno",
            "select UNIQFORREC from ITEMH where ITEMHUNO = :ITEMHUNO");
  q.ParamByName("ITEMHUNO").SetAsFloat(itemHUno);
  double value = 0;
  ReadFirstRow(q, [&](db::TQuery &r) { value = r.Fields(0).AsFloat(); });
  return value;
}

// The ordering by DAT_ puts the oldest PICK or ISSUE row first. A zero date means that the item
// has no such history, so callers should test for it before using the result as a day.
base::TDateTime TItemUtils::GetEarliestUse(const std::string &itemCode) {
  db::TQuery &q =
      Query("GetEarliestUse",
            "select first 1 DAT_ from ITEMH where ITEMCODE = :ITEMCODE "
            "and ((types = 'PICK') or (types = 'ISSUE')) order by DAT_");
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  base::TDateTime when(0.0);
  ReadFirstRow(q, [&](db::TQuery &r) { when = r.Fields(0).AsDateTime(); });
  return when;
}

// The number of rows is needed, not the first row, so ReadFirstRow does not fit. The method
// therefore closes the query itself on both paths.
int TItemUtils::CostBreakDownCount(const std::string &itemCode) {
  db::TQuery &q =
      Query("CostBreakDownCount",
            "Select itemcode from ITEMCOST where itemcode = :itemcode");
  q.ParamByName("itemcode").SetAsString(itemCode);
  try {
    q.Open();
    const int count = q.RecordCount();
    q.Close();
    return count;
  } catch (...) {
    q.Close();
    throw;
  }
}

bool TItemUtils::Exists(const std::string &itemCode) {
  return HasRow(TextQuery(
      "Exists", "Select ITEMCODE from ITEM where ITEMCODE = :ITEMCODE",
      "ITEMCODE", itemCode));
}

// Ignores case by raising both sides: the column in the SQL and the argument here. "ab-1" thus
// finds an item stored as "Ab-1", which Exists leaves to an exact comparison.
bool TItemUtils::UpperExists(const std::string &itemCode) {
  return HasRow(
      TextQuery("UpperExists",
                "Select ITEMCODE from ITEM where UPPER(ITEMCODE) = :ITEMCODE",
                "ITEMCODE", base::UpperCase(itemCode)));
}

bool TItemUtils::ItemCategoryExists(const std::string &category) {
  return HasRow(
      TextQuery("ItemCategoryExists",
                "select CATEGORY from ICATEG where Upper(CATEGORY) = :CATEGORY",
                "CATEGORY", base::UpperCase(category)));
}

// The flag is tested in the where clause, so a missing item, a null and an "F" all produce no row
// and give false.
bool TItemUtils::GetCustMade(const std::string &itemCode) {
  return HasRow(
      TextQuery("GetCustMade",
                "select CUSTMADE from ITEM where ITEMCODE = :ITEMCODE "
                "and CUSTMADE = 'T' and CUSTMADE is not null",
                "ITEMCODE", itemCode));
}

bool TItemUtils::HasItemHistory(const std::string &itemCode) {
  return HasRow(TextQuery("HasItemHistory",
                          "select ITEMCODE from ITEMH where ITEMCODE=:ITEMCODE",
                          "ITEMCODE", itemCode));
}

bool TItemUtils::HasChar(const std::string &itemCode) { return core::ItemHasChar(itemCode); }

bool TItemUtils::HasPOCharTemp(double purchaseLineNo) {
  db::TQuery &q =
      Query("HasPOCharTemp",
            "select first 1 UNIQU_ from POCHARTEMP where UNIQU_ = :UNUMBER");
  q.ParamByName("UNUMBER").SetAsFloat(purchaseLineNo);
  return HasRow(q);
}

bool TItemUtils::ItemHasBOM(const std::string &itemCode) {
  return CountAboveZero(TextQuery("ItemHasBOM",
                                  "select Count(*) TOTRECS FROM BOMList WHERE "
                                  "BOMList.PItemCode = :ItemCode",
                                  "ItemCode", itemCode));
}

// Takes the rows that SP_BOM_CHILD_LEVEL returns for the item at level 0 and follows each through
// BOMMASTER to its bill. One bill of type 'P' is enough for true.
bool TItemUtils::ItemIsComponentonPhantomBOM(const std::string &itemCode) {
  return CountAboveZero(TextQuery(
      "ItemIsComponentonPhantomBOM",
      "select Count(*) TOTRECS from SP_BOM_CHILD_LEVEL(:REFID, null, null) BCL "
      "join BOMMASTER BM on (BM.BOMMNO = BCL.BOMMNO) "
      "join BOMLIST BL on (BL.BOMLNO = BM.BOMLNO) "
      "where BCL.PLEVELS = 0 and BL.BOM_TYPE = 'P'",
      "REFID", itemCode));
}

// Starts from the item's own bill and goes down to its inputs, counting those whose own bill has
// type 'P'. An input without a bill has a null type after the left join and drops out at the last
// condition.
bool TItemUtils::ItemHasPhantomComponents(const std::string &itemCode) {
  return CountAboveZero(
      TextQuery("ItemHasPhantomComponents",
                "select Count(*) TOTRECS from BOMMASTER BM "
                "join BOMLIST BL on (BL.BOMLNO = BM.BOMLNO) "
                "join BOMDEL BD on (BD.BOMMNO = BM.BOMMNO) "
                "left join BOMLIST BLC on (BLC.PITEMCODE = BD.CITEMCODE) "
                "where BL.PITEMCODE = :ITEMCODE and BD.INOUT = 'Input' and "
                "BLC.BOM_TYPE = 'P'",
                "ITEMCODE", itemCode));
}

// The case yields 1 at the first sign of a price: a nonzero item price, a break price, or a row in
// CUSTITEM, CUSTTI or CUSTTICA. CUSTTICA is matched by the item's category, not its code, so one
// row there covers all items of that category. An unknown item returns no row and gives false.
bool TItemUtils::ItemIsForSale(const std::string &itemCode) {
  return CountAboveZero(
      TextQuery("ItemIsForSale",
                "select case "
                "when (SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(I.PRICE, 0, "
                "2)) <> 0 then 1 "
                "when exists (select B.UNIQNUM from BREAKPRICE B where "
                "B.ITEMCODE = I.ITEMCODE) then 1 "
                "when exists (select CI.ID from CUSTITEM CI where CI.AITEM = "
                "I.ITEMCODE) then 1 "
                "when exists (select CTI.ID from CUSTTI CTI where CTI.AITEM = "
                "I.ITEMCODE) then 1 "
                "when exists (select CA.ID from CUSTTICA CA where CA.AITEM = "
                "I.CATEGORY) then 1 "
                "else 0 end ITEM_HAS_PRICE "
                "from ITEM I where I.ITEMCODE = :AITEMCODE",
                "AITEMCODE", itemCode));
}

// The left join keeps items that have no bill; these count only when CUSTMADE is 'F'. An item
// whose bill has another type, such as 'P', does not count even with zero job days.
bool TItemUtils::ZeroJobDaysMfgExist() {
  // The BOM and Batch types of bills of material.
  return HasRow(
      Query("ZeroJobDaysMfgExist",
            "select first 1 I.JOBDAYS from ITEM I LEFT JOIN BOMLIST BL ON "
            "(I.ITEMCODE = BL.PITEMCODE) "
            "where I.JOBDAYS = 0 and I.MORP = 'M' and I.ITEMSTATUS = 'Active' "
            "AND ((BL.BOM_TYPE IN ('B', 'F')) or ((BL.BOM_TYPE is null) and "
            "(I.CUSTMADE = 'F')))"));
}

bool TItemUtils::ZeroLeadDaysPurchExist() {
  return HasRow(Query(
      "ZeroLeadDaysPurchExist",
      "select first 1 leadtime from ITEM I where leadtime = 0 and MORP = 'P' "
      "and itemstatus = 'Active'"));
}

// Policy 2 is the one that GetOrderPolicyName calls "Stocking Manual". With both flags set the
// make-or-buy test is dropped, so items with a blank MORP count as well. The two forms of the SQL
// need separate keys.
bool TItemUtils::ManualOrderPolicyExists(bool includeManufactured,
                                         bool includePurchased) {
  if (includeManufactured && includePurchased)
    return HasRow(
        Query("ManualOrderPolicyExists1",
              "select first 1 itemcode from item where item_orderpolicy = 2"));
  return HasRow(TextQuery("ManualOrderPolicyExists2",
                          "select first 1 itemcode from item where "
                          "item_orderpolicy = 2 and morp = :MORP",
                          "MORP", includeManufactured ? "M" : "P"));
}

std::string TItemUtils::GetOrderPolicyName(int policy) {
  switch (policy) {
  case 0:
    return "To Order";
  case 1:
    return "Stocking Demand";
  case 2:
    return "Stocking Manual";
  case 3:
    return "Stocking Safety";
  default:
    return "Unassigned";
  }
}

double TItemUtils::GetLastOrEstCost(const std::string &itemCode) {
  const double last = GetLastCost(itemCode);
  return last == 0 ? GetEstCost(itemCode) : last;
}

// The item's own location wins; the system default is used when that is blank or the item is
// unknown.
std::string TItemUtils::GetReceiptLocation(const std::string &itemCode) {
  const std::string location = GetItemLocationR(itemCode);
  return location.empty() ? GetDefaultLocationR() : location;
}

// Exactly one row is required, so an item without cost rows is false here and in
// HasManyCostBreakDowns.
bool TItemUtils::HasOneCostBreakDown(const std::string &itemCode) {
  return CostBreakDownCount(itemCode) == 1;
}
bool TItemUtils::HasManyCostBreakDowns(const std::string &itemCode) {
  return CostBreakDownCount(itemCode) > 1;
}

// Surrounding spaces are ignored, but case is not: " PO LINE " gives 2, while "po line" gives 9.
// Blank and unlisted text also give 9.
int TItemUtils::GetProjSourceType(const std::string &sourceText) {
  const std::string text = base::Trim(sourceText);
  if (text.empty())
    return kUnknownProjSource;
  for (size_t i = 0; i < kProjSources.size(); ++i)
    if (text == kProjSources[i].Source)
      return static_cast<int>(i);
  return kUnknownProjSource;
}

// A number outside the table gives empty text; the caption "Unknown" comes back only for 9.
std::string TItemUtils::GetProjSourceCaption(int sourceType) {
  if (sourceType < 0 || sourceType >= static_cast<int>(kProjSources.size()))
    return {};
  return kProjSources[static_cast<size_t>(sourceType)].Caption;
}

// Rounds an amount up to the next multiple of step. With step 4 and amount 6 the quotient is 1.5,
// which is not whole, so the result is 4 * 2 = 8; amount 8 gives exactly 2 and stays 8. A step of
// 0 means no multiple: the amount comes back as given, and the division is avoided.
double TItemUtils::RoundUpToMultiple(double step, double amount) {
  if (step == 0)
    return amount;
  // The amount is rounded to unit price precision before the division, so digits beyond that
  // precision cannot push it up to the next multiple.
  const double q = core::GetDecimalSettings().RoundUnitPrice(amount) / step;
  // An amount already on a multiple divides to a whole number give or take the
  // binary error of the division (1.10 / 0.1 is 11.000000000000002), so the
  // remainder is compared with a tolerance, not exactly.
  const double nearest = std::round(q);
  // The tolerance grows with the quotient, as the binary error does: it is 1e-9 for quotients up
  // to 1 and 1e-6 for a quotient of 1000.
  if (std::fabs(q - nearest) <= 1e-9 * std::max(1.0, std::fabs(q)))
    return step * nearest;
  // Reached only when the quotient is clearly not whole, so dropping the fraction and adding one
  // step gives the multiple above a positive amount.
  const double whole = std::trunc(q);
  return step * (whole + 1);
}

// Tells whether the item is on a stock count with status 'New'. showMessage adds a warning that
// lists the count numbers, highest first, but does not change the result.
bool TItemUtils::ItemOnActiveStockCount(const std::string &itemCode,
                                        bool showMessage) {
  db::TQuery &q = Query("ItemOnActiveStockCount",
                        "select distinct SM.STNO from STDETAIL SD join "
                        "STMASTER SM on (SM.UNUM = SD.STNUM) "
                        "where SD.ITEMCODE = :ITEMCODE and SM.STSTATUS = 'New' "
                        "order by SM.STNO desc");
  try {
    q.ParamByName("ITEMCODE").SetAsString(itemCode);
    q.Open();
    const bool onCount = !q.Eof();
    if (onCount && showMessage) {
      const int count = q.RecordCount();
      std::string text =
          "This item is on " + std::to_string(count) + " active stock " +
          "counts and cannot have its characteristic definitions changed." +
          "\r\n\r\n" +
          "You must first post or delete these stock counts, or delete the " +
          "item from the stock counts, before changing characteristic " +
          "definitions for this item." + "\r\n\r\n" + "Stock count numbers ";
      // The message gives the full number of counts but lists ten at most: with 12 counts it says
      // 12, adds this note and shows the first ten.
      if (count > 10)
        text += "(showing first 10)";
      text += ":\r\n";
      std::string numbers;
      q.First();
      for (int shown = 0; shown < 10 && !q.Eof(); ++shown, q.Next()) {
        // The comma goes before each number except the first, so none is left at the end.
        if (!numbers.empty())
          numbers += ", ";
        numbers += q.Fields(0).AsString();
      }
      text += numbers;
      // The query is closed only after the message call returns.
      ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
    }
    q.Close();
    return onCount;
  } catch (const std::exception &e) {
    // Closed before the error is passed on, so the keyed statement is not left open for the next
    // call.
    q.Close();
    throw core::EVyxError(
        std::string("An error occurred in ItemOnActiveStockCount.\r\n") +
        e.what());
  }
}

// Negative days are refused before any SQL runs, and the message names the item. Zero is accepted
// and is the value that ZeroLeadDaysPurchExist looks for. An unknown item code matches no row, and
// this method does not report it.
void TItemUtils::SetLeadDays(const std::string &itemCode, int32_t days) {
  if (days < 0)
    throw base::Exception("TItemUtils.SetLeadDays attempted to set Lead Days "
                          "less than zero for \"" +
                          itemCode + "\"");
  db::TQuery &q =
      Query("SetLeadDays",
            "update item set LEADTIME = :LEADDAYS where itemcode = :ITEMCODE");
  q.ParamByName("LEADDAYS").SetAsInteger(days);
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  q.ExecSQL();
}

} // namespace items
