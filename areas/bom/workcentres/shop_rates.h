#pragma once
// "Shop Rates": new labour and overhead shop rates for a date range, from the ledger's costs of the accounts
// designated Direct Labor and Mfg Overhead and from the labour entries' hours weighted by the work centres'
// cost factors; saved into the bill-of-material defaults with a history row.
#include <string>

#include "core/ui/lookups/pop_or_drop.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace bom {

// A manual cost typed in a small dialog of its own.
class TAmountEntryDlg : public ui::TForm {
 public:
  explicit TAmountEntryDlg(ui::TComponent* owner = nullptr);
  ui::TLabel* lblAmount;
  ui::TCurrencyEdit* edtAmount;
  ui::TButton* btnOK;
  // True on OK, with the amount typed.
  static bool AskAmount(const std::string& caption, double& amount);
};

// How a calculated rate came about: the two figures it divides, under its explanation button.
class TDivInfo : public coreui::TOkPopDrp {
 public:
  explicit TDivInfo(ui::TComponent* owner = nullptr);
  ui::TLabel *lblTitle, *lblNames, *lblValues;
  void ShowFor(ui::TControl& anchor, const std::string& title, const std::string& names, const std::string& values);
};

class TFrmShopRatesCalc : public ui::TForm {
 public:
  explicit TFrmShopRatesCalc(ui::TComponent* owner = nullptr);
  ~TFrmShopRatesCalc() override;

  // OK after a save, No after Close, Cancel when the account check was refused.
  static ui::TModalResult Execute();

  ui::TPageControl* pgcShopRates;
  ui::TTabSheet *tbsCalculator, *tbsSetup, *tbsHistory;
  ui::TDateTimePicker *edtFromDate, *edtThruDate;
  ui::TCurrencyEdit *edtLaborCost, *edtAbsorbedLabor, *edtOverheadCost, *edtAbsorbedOverhead;
  ui::TEdit *edtLaborVariance, *edtOverheadVariance;
  ui::TButton *btnLaborDrill, *btnOverheadDrill, *btnLaborCost, *btnOverheadCost;
  ui::TCurrencyEdit *edtStdHours, *edtActHours, *edtLaborHours, *edtFactLaborHours, *edtFactOHHours;
  ui::TButton *btnStdHoursDrill, *btnActHoursDrill, *btnLaborHoursDrill, *btnFactLaborDrill, *btnFactOHDrill;
  ui::TCurrencyEdit *edtCalcLaborRate, *edtCalcOHRate, *edtNewLaborRate, *edtNewOHRate, *edtCurLaborRate,
      *edtCurOHRate;
  ui::TButton *btnLaborRateInfo, *btnOHRateInfo, *btnCalculate, *btnSave, *btnClose;
  ui::TDBGrid *grdAccounts, *grdHistory;
  db::TMemData dxAccounts{"dxAccounts"};
  db::TDataSource dsAccounts, dsHistory;
  db::TQuery qryAccounts, qryHistory, qrySum, qryDrill;
  TDivInfo* DivInfo = nullptr;

  bool LegacyLedger() const { return legacy_; }
  bool DesignationsModified() const { return modified_; }
  double ManualLaborCost() const { return manualLabor_; }
  double ManualOverheadCost() const { return manualOverhead_; }

  void FormCreate();
  void LoadAccounts();
  // True when the run goes on (no warning, or "Setup" chosen).
  bool CheckAccounts();
  void SetDateRange(base::TDateTime from, base::TDateTime thru);
  void RefreshFigures();
  void RefreshLabor();
  void RefreshOverhead();
  void RefreshHours();
  double SumForPeriod(const std::string& sql);
  void ComputeRates();
  void UpdateSaveButton();
  // A click on the Direct Labor (true) or Mfg Overhead (false) cell of the current account.
  void ToggleDesignation(bool labour);
  void SaveDesignations();
  // After the question: the rates and their history row in one transaction; false when declined or refused.
  bool SaveRates();
  bool WriteRates();
  void EnterCost(bool labour);
  void ShowRateInfo(bool labour);
  // The detail rows behind a figure: 0 labour cost, 1 overhead cost, 2 standard, 3 actual, 4 total labour hours,
  // 5 factored labour hours, 6 factored overhead hours.
  void Drill(int figure);

  static double VariancePercent(double cost, double absorbed);
  static std::string ShowPercent(double variance);
  static double RateOf(double cost, double hours);
  // The eligibility of the ledger account GS.FULL_ACCOUNT for a designation.
  static std::string EligibleAccountsSql();

 private:
  void BuildLayout();
  void DateChanged();
  void OpenSum(const std::string& sql);
  void SetDateParams(db::TQuery& query);
  bool AskSaveOnClose();
  base::TDateTime fromDate_, thruDate_;
  double manualLabor_ = 0, manualOverhead_ = 0;
  bool legacy_ = false, modified_ = false, saved_ = false, changingDates_ = false;
};

}  // namespace bom
