#pragma once
// The purchase-order screen's supplier prices: the price current today in a supplier's item or descriptor
// price list, fixed, as a percentage of the descriptor's cost, or by formula.
#include <string>

namespace purchasing {

enum class TFormulaMode { Item, Descriptor };

// QTY is the line's quantity; BASEPRICE the item's selling price (ITEM.PRICE) or the descriptor's UNITPRCE;
// COST the item's last-or-estimated cost or the descriptor's UNITCOST. A formula that does not evaluate shows
// "Error calculating formula price", sets `failed` and gives 0.
double EvaluatePOPriceFormula(const std::string& formula, TFormulaMode mode, const std::string& id, double qty,
                              bool& failed);

// The first SUPPITEM row of the pair current on the workstation's date; `found` is false without one and
// after a failed formula.
double GetSupplierItemPrice(const std::string& supplier, const std::string& item, double qty, bool& found);
// The first current SUPPDESC row's price; 0 means no supplier price.
double GetSupplierDescPrice(const std::string& supplier, const std::string& descriptor, double qty);

// "#,0.00" for 2 decimals, "#,0" for none.
std::string DecimalMask(int decimals);
// Prices in the currency at the unit-cost decimals, with its symbol or its code as the currency shows amounts.
std::string CurrencyUnitCostFormat(const std::string& currencyCode);

}  // namespace purchasing
