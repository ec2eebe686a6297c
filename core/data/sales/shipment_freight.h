#pragma once
// The freight of a shipment: its weight, volume and packs, the charge its ship method gives (a fixed amount or
// a formula over the shipment's values), the charge between home and order currency with shipping tax, and
// the job line that carries the freight (the one JOBDETL row whose SHIPUNIID is the shipment's UNIID).
#include <string>

#include "core/data/sales/sales_formula.h"

namespace core {

struct TShipmentMeasures {
  double weight = 0, volume = 0, packs = 0;
};
// Over the shipment's lines of stock items: weight and volume by unit, packs by the item's standard pack
// (rounded up), or the quantity when the item has none. True when weight or volume is not 0.
bool CalcShipmentWeightVolume(double shipmentKey, TShipmentMeasures& measures);

// The values a freight formula may name. Zone, weight and volume are the shipment's texts.
struct TFreightFormulaValues {
  std::string zone, weight, volume;
  double pieces = 0;
};

// Freight formulas: PI, SHIPZONE, SHIPWEIGHT, SHIPVOLUME and SHIPPIECES (in capitals) stand for the
// shipment's values; a text that is no number makes the formula fail. Raises eval::EEvalError.
class TFreightFormula {
 public:
  double Evaluate(const std::string& formula, const TFreightFormulaValues& values);

 private:
  TSalesFormula formula_;
};

// The freight a ship method gives, rounded to cents. found false: no such method, or it could not be read
// (the freight stays as it was). error: why the formula failed (freight 0).
struct TShipMethodFreight {
  bool found = false;
  double freight = 0;
  std::string error;
};
TShipMethodFreight CalcFreightFromShipMethod(const std::string& shipMethod, const TFreightFormulaValues& values);

// A charge typed in one currency: its tax and total there, and the charge in the other currency.
struct TFreightAmounts {
  double charge = 0, tax = 0, total = 0, otherCharge = 0;
};
// fromHome: the charge is in home currency (the other = rate x charge), else in the order's (other = charge /
// rate). taxRate in percent, applied only when shipping is taxed.
TFreightAmounts SplitFreightCharge(double charge, bool fromHome, double rate, bool shippingTaxed, double taxRate);

// ---- The freight line of a shipment
struct TJobDetlFreightInfo {
  double jobLineNo = 0;
  double unitPrice = 0, tax = 0, extPrice = 0;        // home currency
  double fxUnitPrice = 0, fxTax = 0, fxExtPrice = 0;  // the order's currency
  std::string curCode;
  double curRate = 0;
};
bool ShipmentHasFreightLine(double shipmentKey);
bool GetShipmentFreightInfo(double shipmentKey, TJobDetlFreightInfo& info);
// A line of the shipment's job (REFID SETUP.SHIPAME, TYPES "SHIP", quantity 1 made and shipped) priced at the
// home charge, taxed by the job's tax code when it taxes shipping, in the job's currency and rate.
void CreateShipmentFreightLine(double homeCharge, double shipmentKey);
void UpdateShipmentFreightLine(double homeCharge, double shipmentKey);
void DeleteShipmentFreightLine(double shipmentKey);

}  // namespace core
