/*
 * Decides whether a supplier price row may be saved and keeps its kinds of price apart.
 * CheckSuppPriceRow tests the row's own values first, then reads the other rows of the same
 * supplier and key and compares periods through PricePeriodsOverlap. ApplyDescPercentRule works
 * earlier, while a descriptor row is being edited.
 */
#include "areas/purchasing/prices/supp_prices.h"

#include <cmath>

#include "areas/items/master/item_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace purchasing {

namespace {

// Drops the time of day, so 45000.75 and 45000.25 both count as day 45000.
double Day(base::TDateTime d) { return std::floor(d.value); }

}  // namespace

bool PricePeriodsOverlap(base::TDateTime from, std::optional<base::TDateTime> to, base::TDateTime otherFrom,
                         std::optional<base::TDateTime> otherTo) {
  // Each starts no later than the other ends; an open end never ends.
  const bool startsBeforeOtherEnds = !otherTo || Day(from) <= Day(*otherTo);
  // Both tests must hold: days 1 to 10 and 10 to 20 share day 10, while for 1 to 10 and 11 to 20
  // this one fails, as 11 is after 10.
  const bool otherStartsBeforeEnd = !to || Day(otherFrom) <= Day(*to);
  return startsBeforeOtherEnds && otherStartsBeforeEnd;
}

void CheckSuppPriceRow(TSuppPriceList list, TSuppPriceRow& row) {
  const bool item = list == TSuppPriceList::Item;
  if (base::Trim(row.Supplier).empty() || base::Trim(row.Key).empty())
    throw core::EVyxError(item ? "Please enter the Supplier and Item" : "Please enter the Supplier and Descriptor");
  const bool hasFormula = !base::Trim(row.Formula).empty();
  if (row.UseFormula) {
    if (!hasFormula) throw core::EVyxError("Please enter formula");
    // Even a price of 0 is refused here, since only a null one counts as absent.
    if (item && row.FixPrice) throw core::EVyxError("Cannot have both a supplier price and a formula");
  } else if (item) {
    if (!row.FixPrice) throw core::EVyxError("Please enter the supplier price");
  } else if (row.FixPrice.value_or(0) == 0 && row.PerBase.value_or(0) == 0) {
    throw core::EVyxError("Please enter either a fixed price or %");
  }
  // Must come before the comparisons below, which dereference FromDate. Equal dates pass as a
  // one-day period.
  if (!row.FromDate) throw core::EVyxError("Please enter the From Date");
  if (row.ToDate && Day(*row.ToDate) < Day(*row.FromDate)) throw core::EVyxError("The To Date is earlier than From Date");

  const std::string sql = item ? "SELECT FROMDATE, TODATE FROM SUPPITEM WHERE ASUPP = :s AND AITEM = :k AND ID <> :id"
                               : "SELECT FROMDATE, TODATE FROM SUPPDESC WHERE ASUPP = :s AND ADESC = :k AND ID <> :id";
  // Leaving out the row's own ID lets a saved row be edited without clashing with itself.
  auto others = core::OpenRoutineQuery(sql, {{"s", row.Supplier}, {"k", row.Key}, {"id", row.ID}});
  for (; !others->Eof(); others->Next()) {
    const base::TDateTime otherFrom = others->Fields(0).AsDateTime();  // a missing start reads as the earliest day
    std::optional<base::TDateTime> otherTo;
    if (!others->Fields(1).IsNull()) otherTo = others->Fields(1).AsDateTime();
    if (PricePeriodsOverlap(*row.FromDate, row.ToDate, otherFrom, otherTo))
      throw core::EVyxError("You have another price within this Date range");
  }
  // The row is changed only after all checks, so a refused one keeps its values.
  if (item) {
    if (row.UseFormula)
      row.FixPrice.reset();
    else
      row.Formula.clear();
  }
}

void ApplyDescPercentRule(TSuppPriceRow& row, bool percentChanged) {
  if (percentChanged) {
    if (row.PerBase.value_or(0) < 0) throw core::EVyxError("A negative percetage is not allowed");
    // A percentage of 0 or null leaves the fixed price alone.
    if (row.PerBase.value_or(0) > 0) row.FixPrice = 0;
  } else if (row.FixPrice.value_or(0) != 0) {
    row.PerBase = 0;
  }
}

bool NewItemPriceAllowed(const std::string& item, const std::string& supplier) {
  return !items::TItemUtils::CurrentSuppItemPriceExists(item, supplier);
}

}  // namespace purchasing
