#pragma once
// Supplier purchase prices with validity periods (SUPPITEM per stock item, SUPPDESC per descriptor): the
// checks a price row passes before it is saved, and the rule that offers a new price.
#include <optional>
#include <string>

#include "platform/base/datetime.h"

namespace purchasing {

enum class TSuppPriceList { Item, Descriptor };  // SUPPITEM, SUPPDESC

// One price row as edited; a missing value is a null column.
struct TSuppPriceRow {
  double ID = 0;
  std::string Supplier, Key;  // ASUPP and AITEM or ADESC
  std::optional<double> FixPrice, PerBase;
  bool UseFormula = false;
  std::string Formula;
  std::optional<base::TDateTime> FromDate, ToDate;
};

// Closed day intervals, a missing end being open-ended: true when they share a day.
bool PricePeriodsOverlap(base::TDateTime from, std::optional<base::TDateTime> to, base::TDateTime otherFrom,
                         std::optional<base::TDateTime> otherTo);

// Raises EVyxError with the first refusal; on success an item row drops the value of the kind it does not
// use. Another row of the same supplier and key whose period shares a day with this one is a refusal.
void CheckSuppPriceRow(TSuppPriceList list, TSuppPriceRow& row);

// The descriptor screen keeps one of the two kinds: a positive percentage clears the fixed price, a non-zero
// fixed price clears the percentage. Raises EVyxError for a negative percentage.
void ApplyDescPercentRule(TSuppPriceRow& row, bool percentChanged);

// "&New" of the item screen with no row being edited: only while no price of the pair is current today.
bool NewItemPriceAllowed(const std::string& item, const std::string& supplier);

}  // namespace purchasing
