/*
 * Prices order lines, works out promise dates and writes the order line that carries a shipment's
 * charge. A unit price is sought in the price tables from the narrowest rule to the widest, where
 * 0 means "no price here" and gives the next rule its turn. The line calculation then derives
 * discount, extended amounts, tax, margin and foreign currency amounts from it, in that order of
 * dependence. Formula prices go through one shared evaluator whose inputs are set just before it
 * runs. InstallJobPricingRules hands the price and date rules to the core job utilities.
 */
#include "areas/jobs/job/job_pricing.h"

#include <cmath>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_query_helpers.h"
#include "areas/items/master/item_utils.h"
#include "areas/jobs/job/jobs_transaction.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Unit prices follow the decimal settings, while amounts go through the two-place helpers below,
// so the two kinds must not be swapped.
double RoundUnitPrice(double value) { return core::GetDecimalSettings().RoundUnitPrice(value); }
double Round2Places(double value) { return core::MathUtils().Round2(value); }
// nearbyint follows the current rounding mode, which by default sends ties to the even digit:
// 0.125 becomes 12.5, then 12, then 0.12, while 0.375 becomes 37.5, then 38, then 0.38.
double Round2HalfEven(double value) { return std::nearbyint(value * 100.0) / 100.0; }

// The query is asked for by key, and in this code one key goes with one SQL text. Give a new
// statement a key of its own, or it could be handed the query prepared for another.
db::TQuery &Held(const char *key, const std::string &sql) {
  return core::TJobUtils::Instance().PreparedQuery(key, sql);
}

using items::detail::ReadFirstRow;

// Null counts as zero, so an empty price column and one holding 0 are treated alike.
bool NonZero(const db::TField &f) { return !f.IsNull() && f.AsFloat() != 0; }

// The first price row valid today of one of the six price tables, evaluated
// with `basePrice` and `formula`.
template <class Base, class Formula>
double EvalPriceRow(const char *key, const char *table, const char *keyColumn, const std::string &cust,
                    const std::string &code, Base basePrice, Formula formula) {
  // Table and column names cannot be bound as parameters, so they are spliced in and must be fixed
  // names from the code; the values are bound. The date window includes both ends, a null TODATE
  // leaves it open, and where rows overlap the lowest ID wins.
  db::TQuery &q = Held(key, std::string("select USEFORMULA, PFORMULA, FIXPRICE, PERBASE from ") + table +
                                " where ACUST = :ACUST and " + keyColumn +
                                " = :ACODE and FROMDATE <= :TODAY and (TODATE >= :TODAY or "
                                "TODATE is null) "
                                "order by ID");
  q.ParamByName("ACUST").SetAsString(cust);
  q.ParamByName("ACODE").SetAsString(code);
  q.ParamByName("TODAY").SetAsDateTime(base::Date());
  bool useFormula = false;
  std::string text;
  double fixPrice = 0, perBase = 0;
  // The row is copied into locals first, so basePrice and formula are called after ReadFirstRow
  // has returned and can run queries of their own.
  if (!ReadFirstRow(q, [&](db::TQuery &r) {
        useFormula = base::Trim(r.FieldByName("USEFORMULA").AsString()) == "T";
        text = r.FieldByName("PFORMULA").AsString();
        if (NonZero(r.FieldByName("FIXPRICE"))) fixPrice = r.FieldByName("FIXPRICE").AsFloat();
        if (NonZero(r.FieldByName("PERBASE"))) perBase = r.FieldByName("PERBASE").AsFloat();
      }))
    return 0;
  // A formula row is settled by its formula, even when that gives 0. Otherwise a fixed price goes
  // before a percentage: PERBASE 80 on a base price of 50 gives 50 * 80 / 100 = 40. basePrice is a
  // callable so that its lookup is made just in this last case.
  if (useFormula) return formula(text);
  if (fixPrice != 0) return fixPrice;
  if (perBase != 0) return basePrice() * perBase / 100;
  return 0;
}

// `code` is what the table is searched for and `itemCode` is the item being priced. They differ
// for the category table, where the row is found by category but the base price and the formula
// still need the item.
double EvalItemPriceRow(const char *key, const char *table, const char *keyColumn, const std::string &cust,
                        const std::string &code, const std::string &itemCode, double quantity) {
  return EvalPriceRow(
      key, table, keyColumn, cust, code, [&] { return items::TItemUtils::GetBasePrice(itemCode); },
      [&](const std::string &f) { return TJobPriceFormula::Instance().EvalForItem(f, itemCode, quantity); });
}

// Works like EvalItemPriceRow, but a percentage is taken of the descriptor's unit price and the
// formula words refer to the descriptor.
double EvalDescPriceRow(const char *key, const char *table, const char *keyColumn, const std::string &cust,
                        const std::string &code, const std::string &descId, double quantity) {
  return EvalPriceRow(
      key, table, keyColumn, cust, code, [&] { return items::TDescUtils::GetUnitPrice(descId); },
      [&](const std::string &f) { return TJobPriceFormula::Instance().EvalForDescriptor(f, descId, quantity); });
}

// The value a rounded-up multiple of `roundTo` takes; 0 leaves the value as it
// is.
double RoundUpToMultiple(double value, double roundTo) {
  // Has to come before the division below.
  if (roundTo == 0) return value;
  // Rounded to unit price places first, so that digits beyond them cannot push the value up a
  // whole step. With two-place prices, 10.02 and a step of 0.05 give 200.4, which goes up to 201
  // steps and comes out as 10.05.
  const double quotient = RoundUnitPrice(value) / roundTo;
  const double whole = std::floor(quotient);
  // The quotient of an exact multiple may carry a trace of binary error.
  const double steps = std::fabs(quotient - whole) < 1e-9 ? whole : std::ceil(quotient);
  return steps * roundTo;
}

// The discount of the last break reached (QTYBREAK <= measure), else the row's
// default.
double DiscountOfRow(double uniqNum, double measure, double defaultDiscount) {
  // The descending order puts the highest break reached in the first row. With breaks at 10 and
  // 50, a measure of 60 takes the row for 50, 20 takes the row for 10, and 5 finds no row and
  // keeps the default. The caller decides whether the measure is a quantity or a value.
  db::TQuery &q = Held("GetCustItemSpecialPrice5",
                       "select DISCOUNT from ITEMCODEDISC where ITEMMASTER = "
                       ":ITEMMASTER and QTYBREAK <= :MEASURE "
                       "order by QTYBREAK desc");
  q.ParamByName("ITEMMASTER").SetAsFloat(uniqNum);
  q.ParamByName("MEASURE").SetAsFloat(measure);
  double discount = defaultDiscount;
  ReadFirstRow(q, [&](db::TQuery &r) { discount = r.Fields(0).AsFloat(); });
  return discount;
}

}  // namespace

// ---- Price formulas

TJobPriceFormula::TJobPriceFormula() {
  // The evaluator calls this for the names in a formula, matched without regard to case, so a cost
  // or price is looked up just when the formula uses it. The lambda holds `this` and reads members
  // set by the Eval methods, so the object must not be copied or moved; Instance hands out a
  // reference to the one static object.
  evaluator_.Hooks.OnWord = [this](std::string_view name) -> std::optional<eval::TValue> {
    const std::string word = base::UpperCase(std::string(name));
    if (word == "QTY") return quantity_;
    if (itemMode_) {
      if (word == "BASEPRICE") return items::TItemUtils::GetBasePrice(code_);
      if (word == "COST") return items::TItemUtils::GetEstCost(code_);
      if (word == "LASTCOST") return items::TItemUtils::GetLastCost(code_);
      if (word == "AVGCOST") return items::TItemUtils::GetAvgCost(code_);
    } else {
      if (word == "BASEPRICE") return items::TDescUtils::GetUnitPrice(code_);
      // Descriptors have a single cost here, so the three cost words give the same value.
      if (word == "COST" || word == "LASTCOST" || word == "AVGCOST") return items::TDescUtils::GetUnitCost(code_);
    }
    // Tells the evaluator that this hook does not know the word.
    return std::nullopt;
  };
}

// Quantity, code and mode sit in members of this shared object while a formula runs. Evaluations
// must therefore not overlap, neither from two threads nor from inside a running one.
TJobPriceFormula &TJobPriceFormula::Instance() {
  static TJobPriceFormula instance;
  return instance;
}

// The members must be set before Evaluate, because the word hook reads them while the formula is
// being worked out.
double TJobPriceFormula::EvalForItem(const std::string &formula, const std::string &itemCode, double quantity) {
  quantity_ = quantity;
  code_ = itemCode;
  itemMode_ = true;
  return Evaluate(formula);
}

double TJobPriceFormula::EvalForDescriptor(const std::string &formula, const std::string &descriptorId,
                                           double quantity) {
  quantity_ = quantity;
  code_ = descriptorId;
  itemMode_ = false;
  return Evaluate(formula);
}

double TJobPriceFormula::Evaluate(const std::string &formula) {
  try {
    const double value = evaluator_.EvaluateNumber(formula);
    // An infinite or NaN result counts as no price, so it cannot spread into the rounding and the
    // amounts built on it.
    return std::isfinite(value) ? value : 0;
  } catch (const std::exception &) {
    // A price from a broken formula would be a guess: show it and let the next
    // rule price the line.
    ui::MessageDlg("Error", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return 0;
  }
}

// ---- Price rows

double TJobUtils::GetCustItemPrice(const std::string &customer, const std::string &itemCode, double quantity) {
  // The item code is both the search key and the item to price. The result is 0 when no row is
  // valid today.
  return EvalItemPriceRow("GetCustItemPrice", "CUSTITEM", "AITEM", customer, itemCode, itemCode, quantity);
}
// ACUST holds a customer type in this table, so the type is passed in the customer's place.
double TJobUtils::GetCustTypeItemPrice(const std::string &custType, const std::string &itemCode, double quantity) {
  return EvalItemPriceRow("GetCustTypeItemPrice", "CUSTTI", "AITEM", custType, itemCode, itemCode, quantity);
}
// The row is found by the item's category, so one row can price many items, with percentage and
// formula still worked out for the item itself.
double TJobUtils::GetCustTypeItemCatPrice(const std::string &custType, const std::string &itemCode, double quantity) {
  return EvalItemPriceRow("GetCustTypeItemCatPrice", "CUSTTICA", "AITEM", custType,
                          items::TItemUtils::GetItemCategory(itemCode), itemCode, quantity);
}
double TJobUtils::GetCustDescPrice(const std::string &customer, const std::string &descriptorId, double quantity) {
  return EvalDescPriceRow("GetCustDescPrice", "CUSTDESC", "ADESC", customer, descriptorId, descriptorId, quantity);
}
double TJobUtils::GetCustTypeDescPrice(const std::string &custType, const std::string &descriptorId, double quantity) {
  return EvalDescPriceRow("GetCustTypeDescPrice", "CUSTTD", "ADESC", custType, descriptorId, descriptorId, quantity);
}
// Searches by the descriptor's type in the way GetCustTypeItemCatPrice searches by category.
double TJobUtils::GetCustTypeDescTypePrice(const std::string &custType, const std::string &descriptorId,
                                           double quantity) {
  return EvalDescPriceRow("GetCustTypeDescTypePrice", "CUSTTDTY", "ADESC", custType,
                          items::TDescUtils::GetType(descriptorId), descriptorId, quantity);
}

// ---- Line prices

double TJobUtils::GetStockLinePrice(const std::string &customer, const std::string &itemCode, double &listPrice,
                                    double quantity, double customerDiscount, const std::string &discountCode,
                                    const std::string &priceCode, const std::string &pricingBasis) {
  // The first nonzero price wins: the customer's own, then the customer type's for the item, then
  // the type's for the item's category. After these come the customer's discount, the special
  // price from breaks and codes, and last the plain base price. listPrice is cleared first, so
  // that basis "C" returns 0 in both values.
  listPrice = 0;
  if (pricingBasis == "C") return 0;
  const std::string custType = core::TCustUtils::GetCustType(customer);
  double p = GetCustItemPrice(customer, itemCode, quantity);
  if (p == 0) p = GetCustTypeItemPrice(custType, itemCode, quantity);
  if (p == 0) p = GetCustTypeItemCatPrice(custType, itemCode, quantity);
  // A table price is final: list and unit price are equal, and none of the discounts below is
  // applied to it.
  if (p != 0) {
    listPrice = RoundUnitPrice(p);
    return listPrice;
  }
  // A customer discount shuts out breaks, price code and discount code. With a list price of 80
  // and a discount of 15 the result is (1 - 15 / 100) * 80 = 68.
  if (customerDiscount != 0) {
    listPrice = RoundUnitPrice(items::TItemUtils::GetBasePrice(itemCode));
    return RoundUnitPrice((1 - customerDiscount / 100) * listPrice);
  }
  // `base` receives the price after breaks and price code but before the discount code, which
  // makes it the list price to show beside the special price.
  double base = 0;
  const double special = GetCustItemSpecialPrice(itemCode, priceCode, base, quantity, discountCode);
  if (special != 0) {
    listPrice = RoundUnitPrice(base);
    return RoundUnitPrice(special);
  }
  // Reached when the special price is 0, for example because the item's base price is 0.
  listPrice = RoundUnitPrice(items::TItemUtils::GetBasePrice(itemCode));
  return listPrice;
}

// Follows the order of GetStockLinePrice with the descriptor tables, but has no breaks or codes.
// The customer's discount is applied just when the three tables give nothing, and it is already
// contained in listPrice, which equals the result.
double TJobUtils::GetDescriptorLinePrice(const std::string &customer, const std::string &descriptorId,
                                         double &listPrice, double quantity, double customerDiscount,
                                         const std::string &pricingBasis) {
  listPrice = 0;
  if (pricingBasis == "C" || pricingBasis == "r") return 0;
  const std::string custType = core::TCustUtils::GetCustType(customer);
  double p = GetCustDescPrice(customer, descriptorId, quantity);
  if (p == 0) p = GetCustTypeDescPrice(custType, descriptorId, quantity);
  if (p == 0) p = GetCustTypeDescTypePrice(custType, descriptorId, quantity);
  if (p == 0) {
    p = RoundUnitPrice(items::TDescUtils::GetUnitPrice(descriptorId));
    if (customerDiscount != 0) p = (1 - customerDiscount / 100) * p;
  }
  listPrice = RoundUnitPrice(p);
  return listPrice;
}

// Builds the price in steps, where one works on the result of the step before: base price,
// quantity break, price code, discount code. A base price of 100 with a 90 percent break is 90; a
// price code of 110 percent makes 99, rounded up to 100 by a ROUNDTO of 5; a discount of 10 leaves
// 90. basePrice then holds 100 and the result is 90. An item without a base price returns 0 and
// leaves basePrice untouched.
double TJobUtils::GetCustItemSpecialPrice(const std::string &itemCode, const std::string &priceCode, double &basePrice,
                                          double quantity, const std::string &discountCode) {
  double p = items::TItemUtils::GetBasePrice(itemCode);
  if (p == 0) return 0;

  db::TQuery &breaks = Held("GetCustItemSpecialPrice1",
                            "select PERCENTBASE, PRICE from BREAKQUANTITY "
                            "where ITEMCODE = :ITEMCODE and "
                            "QUANTITY <= :QUANTITY order by QUANTITY desc");
  breaks.ParamByName("ITEMCODE").SetAsString(itemCode);
  breaks.ParamByName("QUANTITY").SetAsFloat(quantity);
  // The first row is the highest break the quantity reaches. Its percentage is applied to the base
  // price; with a percentage of 0 the row's PRICE replaces the base price instead. With no row, p
  // stays as it was.
  ReadFirstRow(breaks, [&](db::TQuery &r) {
    const double percent = r.FieldByName("PERCENTBASE").AsFloat();
    p = percent != 0 ? p * percent / 100 : r.FieldByName("PRICE").AsFloat();
  });

  if (!priceCode.empty()) {
    db::TQuery &code = Held("GetCustItemSpecialPrice2",
                            "select PERCENTBASE, ROUNDTO from PRICECODE where "
                            "PRICECODE = :PRICECODE");
    code.ParamByName("PRICECODE").SetAsString(priceCode);
    ReadFirstRow(code, [&](db::TQuery &r) {
      const double percent = r.FieldByName("PERCENTBASE").AsFloat();
      // A percentage of 0 leaves the price alone, and ROUNDTO is then not applied either.
      if (percent != 0) p = RoundUpToMultiple(percent * p / 100, r.FieldByName("ROUNDTO").AsFloat());
    });
  }
  // Set before the discount code is considered, so the caller gets the undiscounted price on each
  // of the returns below.
  basePrice = p;
  if (discountCode.empty()) return p;

  // A separate flag is needed because a real row may hold a discount of 0, which must not be taken
  // for a missing row.
  bool found = false;
  double uniqNum = 0, defaultDiscount = 0;
  bool byValue = false;
  auto readRow = [&](db::TQuery &r) {
    found = true;
    uniqNum = r.FieldByName("UNIQNUM").AsFloat();
    // The basis decides what the breaks are measured against: "Price" means the line's value, and
    // other texts mean the quantity.
    byValue = base::Trim(r.FieldByName("DISCBASIS").AsString()) == "Price";
    defaultDiscount = r.FieldByName("DISCNUM").AsFloat();
  };
  // The first discount row of the code for the item, else for the item's category.
  auto findRow = [&](const char *key, const std::string &column, const std::string &value) {
    // `column` becomes part of the SQL text, so pass fixed names, and a different key for each
    // name.
    db::TQuery &q = Held(key, "select UNIQNUM, DISCBASIS, DISCNUM from ITEMCATDISC where DISCCODE = :DISCCODE and " +
                                  column + " = :VALUE order by UNIQNUM");
    q.ParamByName("DISCCODE").SetAsString(discountCode);
    q.ParamByName("VALUE").SetAsString(value);
    ReadFirstRow(q, readRow);
  };
  // An item row wins even where the category's discount would be larger. The category lookup is
  // skipped for an item without one.
  findRow("GetCustItemSpecialPrice3", "ITEMCODE", itemCode);
  if (!found) {
    const std::string category = items::TItemUtils::GetItemCategory(itemCode);
    if (!category.empty()) findRow("GetCustItemSpecialPrice4", "CATEGORY", category);
  }
  if (!found) return p;
  // For 5 pieces at 40 the measure is 200 by value but 5 by quantity, so the same breaks can give
  // different discounts.
  const double discount = DiscountOfRow(uniqNum, byValue ? quantity * p : quantity, defaultDiscount);
  // Left unrounded; GetStockLinePrice rounds it to unit price places.
  return p * (100 - discount) / 100;
}

double TJobUtils::CalcFxUnitPrice(double rate, double unitPrice) { return RoundUnitPrice(rate * unitPrice); }
double TJobUtils::CalcExtAmount(double quantity, double price) { return Round2Places(quantity * price); }

// A price of 150 on a cost of 100 gives 50. A cost that is 0 at six places cannot be divided by
// and counts as 100 percent.
double TJobUtils::CalcMarkupOnCost(double price, double cost) {
  if (core::MathUtils().RoundHalfAway(6, cost) != 0) return (price - cost) / cost * 100;
  return 100;
}

// Divides by the price, so 150 against a cost of 100 gives about 33.3. The cost is tested first: a
// line without cost has 100 even at a price of 0, while a price of 0 with a cost gives 0.
double TJobUtils::CalcMarginOnPrice(double price, double cost) {
  if (core::MathUtils().RoundHalfAway(6, cost) == 0) return 100;
  if (core::MathUtils().RoundHalfAway(6, price) != 0) return (price - cost) / price * 100;
  return 0;
}

// The steps depend on one another: unit price and cost come first, then the extended amounts, then
// tax on those, and the foreign amounts last.
void TJobUtils::CalcDetailLinePrices(const core::TJobLinePriceArgs &args, core::TJobLinePrices &prices) {
  const std::string lineType = base::Trim(args.lineType);
  // Clears results from an earlier call. The three values copied from `args` afterwards stand for
  // line types that have no rule below.
  prices = core::TJobLinePrices{};
  prices.oldPrice = args.oldPrice;
  prices.unitPrice = args.unitPrice;
  prices.unitCost = args.unitCost;
  const std::string code = base::Trim(args.refCode);
  if (lineType == "Stock") {
    // The list price comes back through oldPrice, which discountPrice is later measured against.
    prices.unitPrice = GetStockLinePrice(args.billingCustomer, code, prices.oldPrice, args.quantity,
                                         args.customerDiscount, args.discountCode, args.priceCode, "");
    prices.unitCost = items::TItemUtils::GetEstCost(code);
  } else if (lineType == "Descriptor") {
    prices.unitPrice =
        GetDescriptorLinePrice(args.billingCustomer, code, prices.oldPrice, args.quantity, args.customerDiscount, "");
    prices.unitCost = items::TDescUtils::GetUnitCost(code);
  } else if (lineType == "Resource") {
    // A resource is priced through its descriptor, but just for old price and cost; the unit price
    // stays the one passed in.
    const std::string descId = items::TDescUtils::GetDescIDFromRespons(code);
    prices.oldPrice = items::TDescUtils::GetUnitPrice(descId);
    prices.unitCost = items::TDescUtils::GetUnitCost(descId);
  }
  // An old price of 80 and a unit price of 68 give (1 - 68 / 80) * 100 = 15. A unit price above
  // the old one gives a negative discount, and an old price of 0 gives 0 instead of a division by
  // zero.
  prices.discountPrice = prices.oldPrice != 0 ? Round2HalfEven((1 - prices.unitPrice / prices.oldPrice) * 100) : 0;
  prices.extPrice = CalcExtAmount(prices.unitPrice, args.quantity);
  prices.extCost = CalcExtAmount(prices.unitCost, args.quantity);
  prices.margin = args.useMargin ? CalcMarginOnPrice(prices.unitPrice, prices.unitCost)
                                 : CalcMarkupOnCost(prices.unitPrice, prices.unitCost);

  core::TTaxInfo tax;
  // Resource lines and other line types share the kind tlkOther.
  const int kind = lineType == "Stock"        ? core::tlkStock
                   : lineType == "Descriptor" ? core::tlkDescriptor
                                              : core::tlkOther;
  // Tax goes by args.customer, whereas the price rules above go by args.billingCustomer.
  core::TTaxObj::GetSalesLineTaxInfo(args.customer, args.taxCode, tax, kind, code);
  prices.taxCode = tax.Code;
  prices.taxOrigin = tax.Origin;
  prices.tax = Round2Places(tax.Rate / 100 * prices.extPrice);

  prices.curCode = GetJobCurCode(args.jobNo);
  prices.curRate = GetJobCurRate(args.jobNo);
  prices.fxUnitPrice = CalcFxUnitPrice(prices.curRate, prices.unitPrice);
  // Starts from the rounded foreign unit price, so that quantity times the stored price agrees
  // with the total. With two-place unit prices, 0.33 at a rate of 1.1 is 0.36, and 100 pieces make
  // 36.00, where converting the extended price of 33.00 would give 36.30.
  prices.fxExtPrice = Round2Places(prices.fxUnitPrice * args.quantity);
  prices.fxTax = Round2Places(tax.Rate / 100 * prices.fxExtPrice);
}

// ---- Promise dates

namespace {
// Leaves the counting of shop days to the stored procedure. If it returns no row or a null, the
// start date comes back as it was; otherwise the result has its time of day removed.
base::TDateTime ShiftShopDays(base::TDateTime start, int days) {
  db::TQuery &q = Held("ShiftShopDays",
                       "select END_DT from SP_CALC_SHOPDATES(:THE_DATE, "
                       ":SHIFT, null, null, null, null, null, null, "
                       "null)");
  q.ParamByName("THE_DATE").SetAsDateTime(start);
  q.ParamByName("SHIFT").SetAsInteger(days);
  base::TDateTime result = start;
  ReadFirstRow(q, [&](db::TQuery &r) {
    if (!r.Fields(0).IsNull()) result = base::DateOf(r.Fields(0).AsDateTime());
  });
  return result;
}
}  // namespace

// Works out the earliest date for an item and keeps the requested date if that is later. Which
// days are added depends on the item: made items that are to order or have a ROL of 0, other items
// with a ROL, and the rest. `info` also reports the figures used, so a caller can show how the
// date came about.
void TJobUtils::GetSODetlReqDate(const std::string &itemCode, bool startFromRequest, TSODetlDateInfo &info,
                                 base::TDateTime requestedDate) {
  info = TSODetlDateInfo{};
  info.requestedDate = requestedDate;
  // Without a request to start from, the count begins at the server's date, so it does not hang on
  // the workstation's clock.
  const base::TDateTime start = startFromRequest ? requestedDate : core::GetServerDate();
  db::TQuery &q = Held("GetSODetlReqDate1",
                       "select JOBDAYS, LEADTIME, MAKETOORDER, ROL, "
                       "MORP from ITEM where ITEMCODE = :ITEMCODE");
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  double jobDays = 0, rol = 0;
  bool made = false, toOrder = false;
  if (!ReadFirstRow(q, [&](db::TQuery &r) {
        jobDays = r.FieldByName("JOBDAYS").AsFloat();
        info.leadTime = static_cast<int>(r.FieldByName("LEADTIME").AsFloat());
        toOrder = base::Trim(r.FieldByName("MAKETOORDER").AsString()) == "T";
        rol = r.FieldByName("ROL").AsFloat();
        made = base::Trim(r.FieldByName("MORP").AsString()) == "M";
      })) {
    // For an unknown item there is nothing to count with, so the requested date is returned as
    // both dates.
    info.earliestDate = info.resultDate = requestedDate;
    return;
  }
  // Part days count as whole ones, after rounding to one place: 2.04 becomes 2.0 and stays 2,
  // while 2.1 becomes 3.
  info.jobDays = static_cast<int>(std::ceil(core::MathUtils().RoundHalfAway(1, jobDays)));
  if (made && (toOrder || rol == 0)) {
    info.daysSetting = GetSOMTODays();
    // The lead time is added to the plain date value and so counts calendar days, between two
    // shifts in shop days. A setting of 2, a lead time of 5 and 3 job days mean two shop days,
    // then five calendar days, then three shop days.
    info.earliestDate =
        ShiftShopDays(base::TDateTime(ShiftShopDays(start, info.daysSetting).value + info.leadTime), info.jobDays);
  } else if (rol != 0) {
    info.daysSetting = GetSOPromiseDays();
    // Lead time and job days play no part in this case; just the setting is counted.
    info.earliestDate = ShiftShopDays(start, info.daysSetting);
  } else {
    info.daysSetting = GetSOBTODays();
    // The shift by 0 days sends the date through the shop calendar procedure again after the
    // calendar days of the lead time have been added.
    info.earliestDate = ShiftShopDays(base::TDateTime(ShiftShopDays(start, info.daysSetting).value + info.leadTime), 0);
  }
  // The time of day is cut off, so a request for the earliest day itself is not taken as later.
  // requestKept is set just for a request that lies beyond that day.
  if (base::DateOf(requestedDate).value <= info.earliestDate.value) {
    info.resultDate = info.earliestDate;
  } else {
    info.resultDate = requestedDate;
    info.requestKept = true;
  }
}

base::TDateTime TJobUtils::GetSOPromiseDate() { return ShiftShopDays(base::Date(), GetSOPromiseDays()); }

// ---- Shipping-charge lines

bool TJobUtils::HasJobDetlShipRecord(double shipmentId) { return GetJobDetlShipRecord(shipmentId) != -1; }

// Returns -1 when no line carries the shipment, which HasJobDetlShipRecord relies on, so -1 must
// not be used as a line number.
double TJobUtils::GetJobDetlShipRecord(double shipmentId) {
  db::TQuery &q = Held("GetJobDetlShipRecord", "select JOBDETNO from JOBDETL where SHIPUNIID = :SHIPUNIID");
  q.ParamByName("SHIPUNIID").SetAsFloat(shipmentId);
  double lineNo = -1;
  ReadFirstRow(q, [&](db::TQuery &r) { lineNo = r.Fields(0).AsFloat(); });
  return lineNo;
}

std::string TJobUtils::GetSupplierFromShipMethod(const std::string &shipMethod) {
  return core::RoutineFirstText("select SUPPNAME from SHIPMETHODS where SHIPMETHOD = :SHIPMETHOD",
                                {{"SHIPMETHOD", shipMethod}});
}

// Adds the line without looking for an existing one; HasJobDetlShipRecord tells a caller whether
// to create or to update. The whole work, reads included, runs in one transaction.
void TJobUtils::CreateJobDetlShipRecord(double amount, double shipmentId) {
  RunInJobsTransaction("An error occured while adding the detail line for shipping charges to the SO:", [&] {
    // The subquery column has no name of its own, so the fields are read by position; keep the
    // select order and the indexes in step.
    auto ship = core::OpenRoutineQuery(
        "select s.JOBNO, s.SHIPMETHOD, s.SHIPNOKEY, (select first 1 SHIPAME from SETUP) from SHIPMASTER s "
        "where s.UNIID = :UNIID",
        {{"UNIID", shipmentId}});
    // Thrown before the insert, so a missing shipment writes no line.
    if (ship->Eof()) throw base::Exception("The shipment does not exist.");
    const std::string jobNo = base::Trim(ship->Fields(0).AsString());
    const std::string carrier = GetSupplierFromShipMethod(base::Trim(ship->Fields(1).AsString()));
    // Sixty characters, not bytes: a byte cut drops the shipment number behind accented words or splits a
    // character, which the database refuses.
    const std::string descript =
        base::Utf8Left(base::Trim(ship->Fields(3).AsString()) + " " + base::Trim(ship->Fields(2).AsString()), 60);
    ship->Close();

    auto job = core::OpenRoutineQuery(
        "select CUSTNAME, SCUSTNAME, TAXACTC, JOBTYPE, NEEDDATE, FCURRENCY, CURRATE from JOBS where JOBNO = :JOBNO",
        {{"JOBNO", jobNo}});
    if (job->Eof()) throw base::Exception("The order " + jobNo + " does not exist.");
    const std::string billCust = base::Trim(job->FieldByName("CUSTNAME").AsString());
    const std::string shipCust = base::Trim(job->FieldByName("SCUSTNAME").AsString());
    const std::string taxCode = base::Trim(job->FieldByName("TAXACTC").AsString());
    const std::string jobType = base::Trim(job->FieldByName("JOBTYPE").AsString());
    // Kept as a Variant so that a missing date can still be told from a real one below.
    const base::Variant needDate = job->FieldByName("NEEDDATE").Value();
    const std::string curCode = base::Trim(job->FieldByName("FCURRENCY").AsString());
    const double rate = job->FieldByName("CURRATE").AsFloat();
    job->Close();

    core::TTaxInfo tax;
    // Tax goes by the customer shipped to, while BILLCUST on the line takes the customer billed.
    core::TTaxObj::GetSalesLineTaxInfo(shipCust, taxCode, tax, core::tlkOther, "Shipping");
    // Amounts derive from values already rounded, so the stored figures agree with one another. An
    // amount of 20 at a rate of 1.5 with 10 percent tax gives 20 and 30, with taxes of 2 and 3.
    const double price = Round2Places(amount), fxPrice = Round2Places(price * rate);
    const double taxAmount = Round2Places(price * tax.Rate / 100), fxTax = Round2Places(fxPrice * tax.Rate / 100);
    const bool makeJob = GetJobTypeClassGroup(jobType) == "Make Jobs";
    // Lines of make jobs, and of orders without a need date, get a null date. The same value goes
    // into REQDATE and the expected ship date.
    const base::Variant reqDate = makeJob || needDate.IsNullOrEmpty()
                                      ? base::Variant::Null()
                                      : base::Variant(base::DateOf(needDate.AsDateTime()));
    // The same operation is used for OPERUNIID and for the next sort number, so the line is
    // attached to and numbered within one operation.
    const double operation = GetLastOperationBySequenceNo(jobNo);
    // Read once, so that the create time and the create date cannot fall on different days.
    const base::TDateTime now = core::GetServerTimestamp();
    // :PRICE fills old, unit and extended price alike, which holds because the quantity is fixed
    // at 1. The margin of 100 is what both margin methods give for a cost of 0. Columns and values
    // match by position, so add to both lists at the same place.
    core::ExecRoutineSql(
        "insert into JOBDETL (JOBNO, REFID, TYPES, LINETYPE, INOUT, DESCRIPT, BILLCUST, OLDPRICE, UNITPRCE, "
        "EXTPRICE, QTY, ACTQTY, SHIPQTY, UNIT, TAX, POTAX, TAXACTC, TAXORIGIN_ID, UNITCOST, EXTCOST, SUPPNAME, "
        "MARGIN, CONSTANT, QLENGTH, QWIDTH, FLENGTH, FWIDTH, CFACTOR, QTYISS, WARRCODE, ITEMGRP, PONAME, REFCODE, "
        "STAGEID, ORDERTYPE, NOTES, INVNOTES, USDF4, ISPHANTOM, JOBDETNO, OPERUNIID, SORTNO, CURCODE, CURRATE, "
        "FXUNITPRCE, FXEXTPRICE, FXTAX, SHIPUNIID, REQDATE, JOBDETL_EXPECTED_SHIP_DATE, JOBDETL_CREATETIME, "
        "JOBDETL_CREATEDATE, JOBDETL_SOURCE, JOBDETL_UNAMESID) values (:JOBNO, 'Shipping', 'SHIP', 'Freeform', "
        "'Input', :DESCRIPT, :BILLCUST, :PRICE, :PRICE, :PRICE, 1, 1, 1, 'EA', :TAX, :TAX, :TAXACTC, :TAXORIGIN, 0, 0, "
        ":SUPPNAME, 100, 1, 0, 0, 0, 0, 0, 0, '', '', '', '', '', '', '', '', 'T', 'F', :JOBDETNO, :OPERUNIID, "
        ":SORTNO, :CURCODE, :CURRATE, :FXPRICE, :FXPRICE, :FXTAX, :SHIPUNIID, :REQDATE, :REQDATE, :CREATETIME, "
        ":CREATEDATE, 0, :UNAMESID)",
        {{"JOBNO", jobNo},
         {"DESCRIPT", descript},
         {"BILLCUST", billCust},
         {"PRICE", price},
         {"TAX", taxAmount},
         {"TAXACTC", tax.Code},
         {"TAXORIGIN", tax.Origin},
         {"SUPPNAME", carrier},
         {"JOBDETNO", core::GetNextUniqueRefNo()},
         {"OPERUNIID", operation},
         {"SORTNO", GetNextJobDetlSortNo(operation)},
         {"CURCODE", curCode},
         {"CURRATE", rate},
         {"FXPRICE", fxPrice},
         {"FXTAX", fxTax},
         {"SHIPUNIID", shipmentId},
         {"REQDATE", reqDate},
         {"CREATETIME", now},
         {"CREATEDATE", base::DateOf(now)},
         {"UNAMESID", core::CurrentUserNum()}});
  });
}

// Recalculates the line from a new amount and picks up the shipment's present carrier. Tax code
// and rate come from the line itself and not from the order, so later changes to the order do not
// alter them. Description, dates and quantity are left as they were.
void TJobUtils::UpdateJobDetlShipRecord(double amount, double shipmentId) {
  RunInJobsTransaction("An error occured while saving changes to the detail line for shipping charges to the SO:", [&] {
    const std::string carrier = GetSupplierFromShipMethod(
        core::RoutineFirstText("select SHIPMETHOD from SHIPMASTER where UNIID = :UNIID", {{"UNIID", shipmentId}}));
    auto line = core::OpenRoutineQuery("select TAXACTC, CURRATE from JOBDETL where SHIPUNIID = :SHIPUNIID",
                                       {{"SHIPUNIID", shipmentId}});
    // These defaults apply when no line carries the shipment; the update below then matches no
    // row.
    std::string taxCode;
    double rate = 1;
    if (!line->Eof()) {
      taxCode = base::Trim(line->Fields(0).AsString());
      rate = line->Fields(1).AsFloat();
    }
    line->Close();
    core::TTaxInfo tax;
    // Looks the tax up by the stored code alone, without the customer that CreateJobDetlShipRecord
    // passes.
    core::TTaxObj::GetTaxCodeInfo(taxCode, tax);
    const double price = Round2Places(amount), fxPrice = Round2Places(price * rate);
    core::ExecRoutineSql(
        "update JOBDETL set UNITPRCE = :PRICE, OLDPRICE = :PRICE, EXTPRICE = :PRICE, TAX = :TAX, "
        "POTAX = :TAX, SUPPNAME = :SUPPNAME, UNITCOST = 0, EXTCOST = 0, FXUNITPRCE = :FXPRICE, "
        "FXEXTPRICE = :FXPRICE, FXTAX = :FXTAX where SHIPUNIID = :SHIPUNIID",
        {{"PRICE", price},
         {"TAX", Round2Places(price * tax.Rate / 100)},
         {"SUPPNAME", carrier},
         {"FXPRICE", fxPrice},
         {"FXTAX", Round2Places(fxPrice * tax.Rate / 100)},
         {"SHIPUNIID", shipmentId}});
  });
}

// Registers the rules as callbacks, so the core code can use them without calling this area by
// name. The lambdas capture nothing and so depend on no object's lifetime.
void InstallJobPricingRules() {
  core::TJobUtils::SetPriceRule([](const core::TJobLinePriceArgs &args, core::TJobLinePrices &prices) {
    TJobUtils::CalcDetailLinePrices(args, prices);
  });
  core::TJobUtils::SetReqDateRule(
      [](const std::string &itemCode, int mode, base::TDateTime promiseDate, core::TReqDateResult &result) {
        TSODetlDateInfo info;
        // Mode 0 counts from the server's date, and other modes count from the promise date passed
        // in.
        TJobUtils::GetSODetlReqDate(itemCode, mode != 0, info, promiseDate);
        result.reqDate = info.resultDate;
        // Becomes 1 when the promise date lay beyond the earliest possible date and was therefore
        // kept.
        result.early = info.requestKept ? 1 : 0;
      });
}

}  // namespace jobs
