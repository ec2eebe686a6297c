#pragma once
// The bill-of-material defaults, the single row of BOMDEFAULT: the revision name of a new bill, the style of
// routing sequence codes, the default work-centre process and the shop rates that turn costs into hours.
#include <memory>
#include <string>

#include "core/data/settings/one_row_settings_obj.h"

namespace core {

class TBomSettingsObj : public TOneRowSettingsObj {
 public:
  enum { colMethod, colZqJobSequence, colDefaultProcess, colDefaultPrcsDescr, colShopRateLabor, colShopRateOh };

  std::string GetTableName() const override { return "BOMDEFAULT"; }
  // The program-wide instance after reading its row again, so a change saved elsewhere shows.
  static TBomSettingsObj& GetCurrent();

  std::string DefaultMethod() const { return GetColumnString(colMethod); }
  // Sequence codes of two digits, a hyphen and a suffix; otherwise numbers in steps of 10.
  bool SequenceStyle() const { return GetColumnBoolean(colZqJobSequence); }
  std::string DefaultProcess() const { return GetColumnString(colDefaultProcess); }
  std::string DefaultProcessDescr() const { return GetColumnString(colDefaultPrcsDescr); }
  double LaborRate() const { return GetColumnFloat(colShopRateLabor); }
  double OverheadRate() const { return GetColumnFloat(colShopRateOh); }

  std::string FormatLaborRate() const;
  std::string FormatOverheadRate() const;
  double LaborCost(double hours) const { return hours * LaborRate(); }
  double OverheadCost(double hours) const { return hours * OverheadRate(); }
  static bool IsZeroAmount(double amount);
  // The hours a cost buys at the rate, to 2 decimals; 0 for a zero cost or a zero rate.
  double LaborHours(double cost) const { return HoursAt(cost, LaborRate()); }
  double OverheadHours(double cost) const { return HoursAt(cost, OverheadRate()); }
  // A work centre's cost factor from its rate (0 for a rate of 0 at 2 decimals, else rate / shop rate at 2
  // decimals), and its rate from its factor.
  double LaborFactorOfRate(double rate) const { return HoursAt(rate, LaborRate()); }
  double OverheadFactorOfRate(double rate) const { return HoursAt(rate, OverheadRate()); }
  double LaborRateOfFactor(double factor) const { return LaborRate() * factor; }
  double OverheadRateOfFactor(double factor) const { return OverheadRate() * factor; }

 protected:
  void DefineColumns() override;
  bool Validate(std::string& reason, bool& show) override;

 private:
  static double HoursAt(double cost, double rate);
};

// The program-wide instance, created and loaded on first use.
TBomSettingsObj& GetBomSettingsInstance();
// Forgets it (the company database closed); the next use loads it again.
void FreeBomSettings();

}  // namespace core
