#pragma once
// "Reconcile Book Values": the items whose book value (the sum of quantity x cost of their ledger rows)
// differs from their quantity times average cost, and for the ticked ones book-value changes that bring the
// book value to quantity times average cost, quantities and average unchanged. Each item is reconciled in a
// transaction of its own: one that fails is rolled back and logged, the others go on.
#include <string>

#include "areas/inventory/posting/item_trans_obj.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace inventory {

class TfrmReconcileBookValues : public coreui::TVyxForm {
 public:
  explicit TfrmReconcileBookValues(ui::TComponent* owner = nullptr);
  ~TfrmReconcileBookValues() override;

  static constexpr const char* Reference = "Change Book Value";

  ui::TLabel *lblMsg, *lblTransDt, *lblErr, *txtRows;
  ui::TCheckBox* chxAll;
  ui::TButton *btnUpdate, *btnClose;
  ui::TPageControl* pgcMain;
  ui::TTabSheet *tsItems, *tsLog;
  ui::TDBGrid* grdReconcile;
  ui::TMemo* memLog;
  db::TQuery qryBookDiscrep, qryItemLocQty;
  db::TMemData dSetReconcile;
  db::TDataSource dsReconcile;

  base::TDateTime PostingDate() const { return postingDate_; }
  TItemTransObj& Trans() { return *trans_; }

  void InitForm();
  void LoadList();
  void chxAllClick();
  // True when the user confirmed and the ticked items were worked through.
  bool btnUpdateClick();
  // False when the item failed (its changes rolled back and the failure logged).
  bool ReconcileItem(const std::string& item, double qty, double bookValue);

 private:
  void UpdateLogPage();
  void EnableList(bool on);
  void ReconcileMovement(const std::string& item, const std::string& location, double qty, double cost);
  int TickedCount();
  base::TDateTime postingDate_{};
  bool settingAll_ = false;
  ui::TOwned<TItemTransObj> trans_;
};

// The screen, once per process, initialised when it is not showing.
void ShowReconcileBookValues();

}  // namespace inventory
