#pragma once
// "Stock Status": for one item the quantity on hand, the open supply and demand inside the item's MRP
// planning period and beyond it, and the projected availability by date, as the server projects them
// (SP_ITEM_PROJ_QTY). One window for the whole run, hidden when closed and reused for every item.
#include <array>
#include <memory>
#include <string>

#include "core/data/mrp/work_days.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace inventory {

class TFrmItemInventory;
class TfrmItemTransactionsList;

class TfrmItemProjQty : public ui::TForm {
 public:
  static constexpr int pgSummary = 0, pgStock = 1, pgProjected = 2, pgPOs = 3, pgJobOutputs = 4, pgSOs = 5,
                       pgJobInputs = 6, pgTransactions = 7;
  // The lists of pages 2 to 6, each within the planning period and beyond it.
  enum TListKind { lkProjection = 0, lkPOs, lkJobOutputs, lkSOs, lkJobInputs };
  static constexpr int kListKinds = 5;
  // The kinds of SP_ITEM_PROJ_QTY's INCLUDE_INT.
  static constexpr int ikSalesOrders = 1, ikServiceJobs = 2, ikJobInputs = 4, ikPOLines = 8, ikJobOutputs = 16,
                       ikPlanned = 32;

  explicit TfrmItemProjQty(ui::TComponent* owner = nullptr);
  ~TfrmItemProjQty() override;

  ui::TPageControl* pgcMain;
  ui::TButton* btnClose = nullptr;
  std::array<ui::TTabSheet*, 8> Pages{};
  // Summary.
  ui::TEdit *edtOrderPolicy, *edtMonthlyForecast, *edtSupplyDays, *edtReorderPoint, *edtMinOrder, *edtOrderMultiple,
      *edtLeadDays, *edtJobDays, *edtMrpInterval, *edtExtraDays, *edtSpareStock, *edtPlanningDays, *edtCalendarDays,
      *edtPeriodEnd, *edtOnHand, *edtPOs, *edtJobOutputs, *edtSOs, *edtJobInputs, *edtProjected;
  ui::TLabel *lblMonthlyForecast, *lblSupplyDays, *lblSpareStock, *lblJobDays, *lblPOs, *lblCTO, *lblRounding;
  ui::TCheckBox* chxRounding;
  // Projected page.
  ui::TEdit *edtProjQtyOH, *edtProjReorder, *edtProjMinOrder, *edtProjMultiple, *edtProjSpare;
  ui::TLabel *lblProjReorder, *lblProjMinOrder, *lblProjMultiple;
  // [kind][0 within the period, 1 beyond it].
  std::array<std::array<ui::TDBGrid*, 2>, kListKinds> Grids{};
  std::array<ui::TLabel*, kListKinds> AfterPeriodLabels{};
  db::TQuery qryItem, qryTotals;
  db::TQuery& ListQuery(TListKind kind, bool beyond) { return lists_[kind][beyond ? 1 : 0]; }

  // ---- State.
  const std::string& ItemCode() const { return itemCode_; }
  int CallerMode() const { return callerMode_; }
  void SetCallerMode(int mode) { callerMode_ = mode; }
  base::TDateTime PeriodEnd() const { return periodEnd_; }
  bool IsPurchased() const { return morp_ == "P"; }
  bool IsCTO() const { return cto_; }
  bool TransactionsLoaded() const { return transLoaded_; }
  bool CanOpenJobSchedule() const { return canJobSchedule_; }
  bool CanOpenPOSchedule() const { return canPOSchedule_; }
  bool CanOpenSalesOrders() const { return canSalesOrders_; }
  TFrmItemInventory& ItemInventory() { return *itemInventory_; }
  TfrmItemTransactionsList& Transactions() { return *transactions_; }

  virtual void SetQueryParams(db::TQuery& query, int mask);
  virtual void OpenQueries();
  virtual void InitForm();
  void LoadItem(const std::string& itemCode);
  void LocateTransactionLine(double line);
  // The masks OpenQueries passes.
  int ListMask(TListKind kind) const;
  // The statement of a list within the planning period or beyond it.
  static std::string ListSql(TListKind kind, bool beyond);

  // Whether a cell of the grid, in a row of the kind, opens another screen; a click acts on the focused row.
  bool IsLinkCell(ui::TDBGrid& grid, ui::TGridColumn* column, const std::string& category);
  void GridClick(ui::TDBGrid& grid);
  void pgcMainChange();

 private:
  void BuildLayout();
  ui::TDBGrid* MakeGrid(ui::TWinControl* parent, const std::string& name, TListKind kind, bool beyond);
  void DrawCell(TListKind kind, ui::TDBGrid& grid, ui::TCellDrawInfo& info);
  void ShowItemFields();

  std::array<std::array<db::TQuery, 2>, kListKinds> lists_;
  std::array<std::array<db::TDataSource, 2>, kListKinds> sources_;
  db::TDataSource dsItem, dsTotals;
  std::string itemCode_, morp_;
  bool cto_ = false, transLoaded_ = false;
  int callerMode_ = 0;
  base::TDateTime periodEnd_{}, serverDate_{};
  std::unique_ptr<core::TWorkDaysObj> workDays_;
  bool canJobSchedule_ = false, canPOSchedule_ = false, canSalesOrders_ = false;
  TFrmItemInventory* itemInventory_ = nullptr;
  TfrmItemTransactionsList* transactions_ = nullptr;
};

// The single Stock Status window: made on first use, given the caller mode, loaded with the item, turned to
// the page and shown, not modal; transLine -1 locates no line.
void ShowStockStatus(const std::string& itemCode, int pageIndex, int callerMode, double transLine);
// The open window; null before the first call.
TfrmItemProjQty* StockStatusWindow();
// Installs ShowStockStatus as the lookups' stock-status hook; run once at start-up.
void InstallStockStatus();

}  // namespace inventory
