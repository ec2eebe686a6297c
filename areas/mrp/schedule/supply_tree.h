#pragma once
// "Supply Dependencies": for one supply line (a job output or a PO line) the demands a supply allocation
// pegged it to, directly ("Single Level") and as chains from the top-level sales orders and jobs down to
// the supply ("Multi Level"). It reads the allocation's records and the database only for names.
#include <memory>
#include <string>
#include <vector>

#include "areas/mrp/schedule/supply_alloc.h"
#include "core/data/containers/sortable_array.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"

namespace mrp {

class TfrmSupplyTree : public coreui::TVyxForm {
 public:
  explicit TfrmSupplyTree(ui::TComponent* owner = nullptr);
  ~TfrmSupplyTree() override;

  static void ShowSupplyTree(TSupplyAlloc& alloc, bool isPO, const std::string& itemCode, double line,
                             const std::string& headerRef);
  // Header, single level and multi level, in this order.
  void Fill(TSupplyAlloc& alloc, bool isPO, const std::string& itemCode, double line, const std::string& headerRef);

  ui::TEdit *edtItemID, *edtDescription, *edtRefID, *edtSupplyQty, *edtUM, *edtSupplyDate, *edtJobStatus;
  ui::TLabel *lblRefID, *lblSupplyDate, *lblJobStatus;
  ui::TPageControl* pcLevels;
  ui::TTabSheet *tsSingleLevel, *tsMultiLevel;
  ui::TDBGrid* grdSingle;
  ui::TTreeList* tlMulti;
  db::TMemData mdSingle, mdMulti;
  db::TDataSource dsSingle, dsMulti;

 private:
  struct Node {
    int id, parent;
    std::string refNo{}, itemId{};
    double lineNo = -1, qty = -1, suppLn = -1;
    base::TDateTime reqDt{-1}, suppDt{-1};
    bool prune = false;
    std::vector<size_t> children{};
  };
  struct TopDemand {
    std::string jobNo;
    double sortNo;
    bool isSalesOrder;
  };
  void FillHeader();
  void FillSingleLevel();
  void FillMultiLevel();
  void Climb(const std::string& job, double sortNo, bool isSalesOrder, std::vector<std::string>& path,
             std::vector<TopDemand>& tops);
  void AddChildren(size_t node, std::vector<std::string>& path);
  bool SearchHit(size_t node);
  void FitColumns();

  TSupplyAlloc* alloc_ = nullptr;
  bool isPO_ = false;
  std::string itemCode_, headerRef_;
  double line_ = 0;
  base::TDateTime today_, supplyDate_;
  std::vector<Node> nodes_;
  std::unique_ptr<core::TDatasetSorter> sorter_;
};

}  // namespace mrp
