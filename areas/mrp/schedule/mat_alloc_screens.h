#pragma once
// What the material allocation hands out, shown to the user: the stock inputs of one job with their
// availability, the stock lines of one sales order with what they get, and for one item every open demand
// line in allocation order with the stock projected after it.
#include <memory>
#include <string>

#include "core/data/mrp/mat_alloc.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

class TfrmMaterialAllocationDetail : public coreui::TVyxForm {
 public:
  explicit TfrmMaterialAllocationDetail(ui::TComponent* owner = nullptr);
  void Load(const std::string& jobNo, core::TMatAlloc& alloc, base::TDateTime plannedStart);
  // The availability text of a line: "Undefined", "Available", "Shortage" or "" (a short line of a job
  // that starts in the future).
  static std::string Availability(const core::TMatAllocLine* line, bool startsInFuture);

  bool StartsInFuture = false;
  ui::TEdit *edtJobNo, *edtJobName;
  ui::TButton* btnClose;
  ui::TDBGrid* grdLines;
  db::TMemData mdLines;
  db::TDataSource dsLines;

 private:
  void StockStatusClick(int row);
};

// Opens the job detail modally and frees it when closed.
void ShowJobMaterialAllocation(const std::string& jobNo, core::TMatAlloc& alloc, base::TDateTime plannedStart);

class TfrmSOMaterialAllocationDetail : public coreui::TVyxForm {
 public:
  // Runs a full allocation of its own; its failure stops the creation.
  explicit TfrmSOMaterialAllocationDetail(ui::TComponent* owner = nullptr);
  // Shows the order in the open screen, or in a new one.
  static void ShowAllocation(const std::string& orderNo);
  void LoadOrder(const std::string& orderNo);
  void RebuildLines();

  std::string OrderNo;
  int CompletedCount = 0;  // "Completed" and "Zero" lines of the order
  ui::TEdit *edtSONo, *edtSODescription, *edtCustomer;
  ui::TPanel* pnlShowCompleted;
  ui::TCheckBox* chkShowCompleted;
  ui::TButton* btnClose;
  ui::TDBGrid* grdLines;
  db::TMemData mdLines;
  db::TDataSource dsLines;
  core::TMatAlloc& Alloc() { return *alloc_; }

 private:
  void GridMouseDown(int x, int y);
  std::unique_ptr<core::TMatAlloc> alloc_;
};

class TfrmMaterialAllocationInquiry : public coreui::TVyxForm {
 public:
  explicit TfrmMaterialAllocationInquiry(ui::TComponent* owner = nullptr);
  static void ShowAllocationInquiry(const std::string& itemCode);
  void LoadItem(const std::string& itemCode);

  std::string ItemCode;
  int InvQtyDecimals = 6;
  ui::TEdit *edtItemId, *edtQtyOH, *edtDescription, *edtUM, *edtMorP;
  ui::TLabel* lblCTOItem;
  ui::TButton* btnClose;
  ui::TDBGrid* grdLines;
  db::TMemData mdLines;
  db::TDataSource dsLines;
};

}  // namespace mrp
