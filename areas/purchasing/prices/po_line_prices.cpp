/*
 * Works out what a supplier charges today for a stock item or a descriptor. Both lookups fetch one
 * current row through CurrentPriceRow and pick the kind of price from its columns; a row flagged
 * "T" goes on to EvaluatePOPriceFormula, which gives the calculator its base price and cost
 * lookups. The last two functions build display masks and take no part in the calculation.
 */
#include "areas/purchasing/prices/po_line_prices.h"

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/purchasing/price_formulator.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/datetime.h"

namespace purchasing {

namespace {

// The first row of the pair whose period holds the day.
std::unique_ptr<db::TQuery> CurrentPriceRow(const std::string& table, const std::string& keyColumn,
                                            const std::string& supplier, const std::string& key) {
  // Table and column names cannot be bound as parameters, so they are joined into the text and
  // come from literals in the callers. Both ends of the period count, and a null TODATE leaves it
  // open. The callers read the columns by position, so their order must stay.
  return core::OpenRoutineQuery("SELECT FIRST 1 USEFORMULA, FIXPRICE, PFORMULA, PERBASE FROM " + table +
                                    " WHERE ASUPP = :s AND " + keyColumn +
                                    " = :k AND FROMDATE <= :d AND (TODATE >= :d OR TODATE IS NULL)",
                                {{"s", supplier}, {"k", key}, {"d", base::Date()}});
}

}  // namespace

double EvaluatePOPriceFormula(const std::string& formula, TFormulaMode mode, const std::string& id, double qty,
                              bool& failed) {
  failed = false;
  try {
    core::TPriceFormulator f;
    f.Formula = formula;
    f.ID = id;
    f.Qty = qty;
    f.IsDescriptor = mode == TFormulaMode::Descriptor;
    if (f.IsDescriptor) {
      // The lookups are handed over as callbacks holding their own copy of the id; the try block
      // also covers an exception they raise during Calculate.
      f.BasePrice = [id] { return items::TDescUtils::GetUnitPrice(id); };
      f.Cost = [id] { return items::TDescUtils::GetUnitCost(id); };
    } else {
      f.BasePrice = [id] { return core::RoutineFirstFloat("SELECT PRICE FROM ITEM WHERE ITEMCODE = :i", {{"i", id}}); };
      f.Cost = [id] { return items::TItemUtils::GetLastOrEstCost(id); };
    }
    return f.Calculate();
  } catch (const std::exception&) {
    core::ShowErrorBox("Error calculating formula price");
    failed = true;
    return 0;
  }
}

double GetSupplierItemPrice(const std::string& supplier, const std::string& item, double qty, bool& found) {
  auto row = CurrentPriceRow("SUPPITEM", "AITEM", supplier, item);
  found = !row->Eof();
  if (!found) return 0;
  if (row->Fields(0).AsString() != "T") return row->Fields(1).AsFloat();
  bool failed = false;
  const double price = EvaluatePOPriceFormula(row->Fields(2).AsString(), TFormulaMode::Item, item, qty, failed);
  // A failed formula counts as not found, so its 0 can be told from a stored price of 0.
  found = !failed;
  return price;
}

double GetSupplierDescPrice(const std::string& supplier, const std::string& descriptor, double qty) {
  auto row = CurrentPriceRow("SUPPDESC", "ADESC", supplier, descriptor);
  if (row->Eof()) return 0;
  if (row->Fields(0).AsString() == "T") {
    bool failed = false;
    return EvaluatePOPriceFormula(row->Fields(2).AsString(), TFormulaMode::Descriptor, descriptor, qty, failed);
  }
  if (row->Fields(1).AsFloat() != 0) return row->Fields(1).AsFloat();
  // The percentage counts only when the fixed price is 0: a unit cost of 40 with PERBASE 75 gives
  // 40 * 75 / 100 = 30.
  if (row->Fields(3).AsFloat() != 0) return items::TDescUtils::GetUnitCost(descriptor) * row->Fields(3).AsFloat() / 100;
  return 0;
}

std::string DecimalMask(int decimals) {
  return decimals > 0 ? "#,0." + std::string(static_cast<size_t>(decimals), '0') : "#,0";
}

std::string CurrencyUnitCostFormat(const std::string& currencyCode) {
  const core::TCurrencyRec cur = core::TFXUtils::GetCurrencyRecByCode(currencyCode);
  return (cur.DisplayFormat == 1 ? cur.Code + " " : cur.Symbol) +
         DecimalMask(core::GetDecimalSettings().GetUnitCostDecimals());
}

}  // namespace purchasing
