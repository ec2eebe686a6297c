#pragma once
// "MRP Split Job": divides the Job Qty of one planned job of a Net Demand level into several quantities;
// the level's conversion then makes one job per quantity.
#include <memory>
#include <string>

#include "areas/mrp/engine/mrp_obj.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace mrp {

class TfrmMRPSplitJob : public ui::TForm {
 public:
  explicit TfrmMRPSplitJob(ui::TComponent* owner = nullptr);
  ~TfrmMRPSplitJob() override;

  // Modal; the caller reads the outcome from the database (TMRPObj::HasSplits).
  static void ShowSplits(const std::string& item, const std::string& description, double plannedTotal,
                         double planId);

  void Setup(const std::string& item, const std::string& description, double plannedTotal, double planId);
  void FormCloseQuery(bool& canClose);
  void btnSaveClick();
  void btnCancelClick();
  void btnAddClick();
  void btnDeleteClick();
  void gridSplit_Exit();
  void memSplit_AfterPost();
  void memSplit_QTYChange();

  void AddSplitRow();
  void RecalcTotals();
  void ValidateSplits();  // raises the first rule broken
  bool Changed() const { return changed_; }
  double PlannedTotal() const { return planned_; }
  double SplitsTotal() const { return splits_; }
  double Remaining() const { return planned_ - splits_; }

  ui::TEdit *edtItemID, *edtDescription, *edtPlannedTotal, *edtSplitsTotal, *edtRemaining;
  ui::TDBGrid* gridSplit;
  ui::TButton *btnAdd, *btnDelete, *btnSave, *btnCancel;
  db::TMemData memSplit;

 private:
  void PostPending();
  void Save();
  std::unique_ptr<TMRPObj> mrp_;
  db::TDataSource dsSplit_;
  double planned_ = 0, splits_ = 0, planId_ = 0, storedSum_ = 0, editBase_ = 0;
  bool changed_ = false, loading_ = false, recalculating_ = false;
};

}  // namespace mrp
