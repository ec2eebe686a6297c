#pragma once
// The "Lead Days Inquiry": an item and, level by level, the components whose contribution equals the lead
// days of their parent, the chain that sets the item's calculated lead days.
#include <memory>
#include <string>

#include "areas/mrp/settings/mrp_ld_nodes.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"

namespace mrp {

class TfrmMRPLeadDays : public coreui::TVyxForm {
 public:
  explicit TfrmMRPLeadDays(ui::TComponent* owner = nullptr);
  ~TfrmMRPLeadDays() override;

  // One inquiry at a time: a second request while one is open is refused.
  static void ShowLeadDays(const std::string& itemCode);

  void LoadItem(const std::string& itemCode);  // builds the tree once
  void btnMultiLevelClick();
  void btnSingleLevelClick();
  void btnShowGridClick();

  TMRPLDNodeMgr& Manager() { return *manager_; }
  bool PhantomShown() const { return phantomFlag_; }
  bool GridShown() const { return gridShown_; }

  ui::TEdit *edtItemID, *edtDescription, *edtLeadDays;
  ui::TButton *btnMultiLevel, *btnSingleLevel, *btnShowGrid, *btnClose;
  ui::TTreeList* tlLeadDays;
  db::TMemData mdTree;  // ID, ParentID, ImgID, ItemCode, Description, PhantomItemCode, LeadDays, JobDays, Contrib
  db::TDataSource dsTree;

 private:
  void AddRow(TMRPLDNode* node, TMRPLDNodeComp* link, int parentId);
  void FitColumns();
  std::unique_ptr<TMRPLDNodeMgr> manager_;
  int counter_ = 0;
  bool phantomFlag_ = false, gridShown_ = false;
};

}  // namespace mrp
