#pragma once
// The "Order Policy" calculator: one item's order policy, monthly demand, reorder point, minimum order and
// spare stock, worked out against its sales ("PICK") and usage ("ISSUE") history in the stock ledger. The
// reorder point, minimum order and supply days come from sp_rol_minorder_calc. Writes nothing itself.
#include <array>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "core/ui/lookups/drop_down.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace mrp {

// The values the MRP settings row passes in and gets back.
struct TOrderPolicyValues {
  double ReorderPoint = 0;  // ROL
  double MonthlySales = 0;  // PROJ_SALES
  double MonthlyUsage = 0;  // PROJ_USAGE
  double SafetyFactor = 0;  // SAFETY_STOCK
  double SupplyDays = 0;    // SUPPLY_DAYS
  double MinOrder = 0;      // ROQ
  int OrderPolicy = 0;      // ITEM_ORDERPOLICY: 0 To Order, 1 Monthly Demand, 2 Manual, 3 Safety Factor
  int MinOrderPolicy = 0;   // ITEM_MINORDERPOLICY: 0 Manual, 1 Calculated
  double SpareStock = 0;    // ITEM_SPARESTOCK
  bool operator==(const TOrderPolicyValues&) const = default;
};

// The panel that opens under a figure of the order policy calculator and shows how it is made: the lines of
// the sum, or a trend cell's buckets in a grid with their total; a click outside closes it.
class TfrmPolicyDropDown : public coreui::TfrmDropDown {
 public:
  explicit TfrmPolicyDropDown(ui::TComponent* owner = nullptr);
  ~TfrmPolicyDropDown() override;

  ui::TPanel* pnlFrame;
  ui::TLabel* lblTitle;
  ui::TDBGrid* grdBuckets;  // shown for a trend cell only
  db::TDataSource dsBuckets;
  std::vector<ui::TLabel*> Lines;  // below the grid, or the whole panel without one

  void ShowLines(const std::vector<std::string>& lines);
  // The title, the buckets with the quantity field captioned qtyCaption and their sum, then the lines after.
  void ShowBuckets(const std::string& title, db::TDataSet& buckets, const std::string& qtyField,
                   const std::string& qtyCaption, const std::vector<std::string>& after);
  int GetMinHeight() const override { return Height(); }
  int GetMinWidth() const override { return Width(); }

 private:
  void ClearLines();
  void AddLines(const std::vector<std::string>& lines, int top, int width);
};

class TfrmInvSaleUse : public ui::TForm {
 public:
  explicit TfrmInvSaleUse(ui::TComponent* owner = nullptr);
  ~TfrmInvSaleUse() override;

  // mrOk when the user saved; only then are the values written back.
  static ui::TModalResult Execute(const std::string& itemCode, double& reorderPoint, double& monthlySales,
                                  double& monthlyUsage, double& safetyFactor, double& supplyDays, double& minOrder,
                                  int& orderPolicy, int& minOrderPolicy, double& spareStock);

  // Fills the dialog for the item and the passed values (opening steps, without showing it).
  void Open(const std::string& itemCode, const TOrderPolicyValues& values);
  TOrderPolicyValues Values() const;  // as the fields show them
  const TOrderPolicyValues& OpeningValues() const { return opening_; }

  // The user's choices.
  void PolicyClick(int policy);
  void MinOrderPolicyClick(int minOrderPolicy);
  void btnSaveClick();
  void btnCancelClick();
  void btnOutputClick();
  void HistoryBoxMouseDown(ui::TCheckBox* box);
  void edtYearsChange();

  void Recalculate();
  void RefreshFieldStates();
  void BuildTrend();
  void BuildSummary();

  // The text of a drop-down panel: "Replenish Time", "Monthly Demand", "Daily Demand", "Reorder Point" or
  // "Min Order"; or of a trend cell ("Sales90", "Usage180", "SD360", ...), whose buckets also go to mdBuckets.
  std::vector<std::string> DropDownLines(const std::string& panel);
  // Opens the panel's drop-down under the control that was clicked.
  void ShowDropDown(const std::string& panel, const ui::TControl& under);
  TfrmPolicyDropDown* DropDown = nullptr;

  // The server's date and year; tests move them to see the summary on another day.
  base::TDateTime Today;
  int CurrentYear = 0;

  std::string ItemCode, MorP;
  bool ForSale = false;
  int LeadTimeCalDays = 0, ReplenishTime = 0;
  double JobDaysShopDays = 0, MrpIntervalShopDays = 0, NonWorkDays = 0;
  base::TDateTime FirstUse;

  struct TBucket {
    base::TDateTime From, Thru;
    double Sales = 0, Usage = 0;
  };
  std::array<TBucket, 12> Buckets;

  // One cell of the "Monthly Average Trend": its value, or a warning mark whose hint says why none.
  struct TTrendCell {
    ui::TEdit* Edit = nullptr;
    ui::TLabel* Warning = nullptr;
    int Buckets = 3;
    bool Deviation = false;
    bool Sales = true;
  };
  TTrendCell Sales90, Usage90, Sales180, Usage180, SD180, Sales360, Usage360, SD360;

  ui::TCheckBox* chkForSale;
  ui::TEdit *edtMorP, *edtItemDesc, *edtUM, *edtReplenishTime, *edtMonthlyDemand, *edtDailyDemand;
  ui::TButton *btnSave, *btnCancel, *btnOutput;
  ui::TRadioButton *rbToOrder, *rbStockDemand, *rbStockManual, *rbStockSafety;
  ui::TRadioButton *rbMinManual, *rbMinCalculated;
  ui::TEdit *edtReorderPoint, *edtSpareStock, *edtMinOrder, *edtSupplyDays, *edtSales, *edtUsage, *edtSafety;
  ui::TLabel *errSales, *errUsage, *errSafety, *errSupplyDays, *errSpareStock;
  ui::TLabel *lblSales, *lblUsage, *lblSpareStock;
  ui::TPanel *pnlMonthlyDemand, *pnlSummaryYears;
  ui::TEdit* edtYears;
  ui::TCheckBox *chkSales, *chkUsage;
  ui::TPageControl* pcHistory;
  ui::TTabSheet *tsSummary, *tsOutputGrid;
  ui::TDBGrid* grdMonths;
  ui::TTimer* tmrRecalc;
  // The drop-down buttons of the explained figures, shown as their figures are.
  ui::TButton *btnDropReplenish, *btnDropMonthly, *btnDropDaily, *btnDropReorder, *btnDropMinOrder;

  db::TMemData mdTrend, mdBuckets, mdYears, mdMonths;
  db::TDataSource dsMonths;
  db::TQuery qryItem, qryCalc;
  base::TStringList OutputExcludedFields;

  int VisibleSummaryPanels();  // as many year panels as the tab's height holds

 private:
  ui::TEdit* NumberEdit(ui::TWinControl* parent, const std::string& name, int left, int top, bool digitsOnly);
  void SetNumber(ui::TEdit* edit, double value, const char* format = "0.######");
  double Number(const ui::TEdit* edit) const;
  void FieldChanged(ui::TEdit* edit);
  void FieldExit();
  void RestartTimer();
  void SelectPolicyButton(int policy);
  void SelectMinPolicyButton(int minOrderPolicy);
  void ApplyPolicy(int policy, bool ask);
  void MarkChanged(ui::TControl* control, bool changed);
  void ShowTrendCell(TTrendCell& cell);
  bool WindowComplete(int buckets) const;
  std::string IncompleteHint(int buckets, bool deviation) const;
  double WindowAverage(int buckets, bool sales) const;
  double WindowDeviation(int buckets) const;
  std::string TypeFilter() const;
  void ShowSummaryPanels();
  const char* MinOrderFormat() const { return MorP == "M" ? "0" : "0.######"; }

  int policy_ = -1, minPolicy_ = 0;
  bool setup_ = true, quiet_ = false;
  TOrderPolicyValues opening_;
};

}  // namespace mrp
