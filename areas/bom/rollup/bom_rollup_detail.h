#pragma once
// Two read-only windows that explain a rolled-up cost: the cost elements of one revision ("BOM Cost Rollup
// Detail"), grouped and positioned on what the user asked about, and the cost classes of one item with a
// pie chart ("Fixed Cost Breakdown").
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace ui {
class TChart;
}
namespace coreui {
class TFormOutputer;
}

namespace bom {

// The focus of the detail: nothing, a cost class, the components, the routing.
enum TRollupDetailMode { rdmNone = 0, rdmCostClass = 1, rdmComponents = 2, rdmRouting = 3 };

class TfrmBomRollupDetail : public ui::TForm {
 public:
  explicit TfrmBomRollupDetail(ui::TComponent* owner);
  ~TfrmBomRollupDetail() override;

  db::TQuery qryRollupBase;
  db::TDataSource dsRollupBase;
  ui::TDBGrid* grdBOMCosts;
  ui::TLabel *lblItem, *lblBatch;
  ui::TButton *btnOutput, *btnClose;
  coreui::TFormOutputer* Outputer;  // "&Output": the grid to the grid output

  // A blank revision stands for the item's default revision. Raises EVyxError for a blank item.
  void LoadRows(const std::string& itemCode, const std::string& revision);
  // Groups by the field (and the second one when given) and focuses the first row holding the value(s);
  // the first row when none does.
  void GroupAndLocate(const std::string& field, const std::string& value, const std::string& secondField = {},
                      const std::string& secondValue = {});
  void Position(TRollupDetailMode mode, const std::string& key);
  const std::string& ItemCode() const { return itemCode_; }
  const std::string& Revision() const { return revision_; }

  static void ShowRollupDetail(const std::string& itemCode, const std::string& revision, const std::string& key,
                               int mode);

 private:
  std::string itemCode_, revision_;
};

class TfrmFixedCostBD : public ui::TForm {
 public:
  explicit TfrmFixedCostBD(ui::TComponent* owner);
  ~TfrmFixedCostBD() override;

  db::TQuery qryCost;
  db::TDataSource dsCost;
  ui::TDBGrid* grdCost;
  ui::TChart* chtCost;
  ui::TButton* btnClose;

  void LoadItem(const std::string& itemCode);
  static void ShowBreakdown(const std::string& itemCode);
  // The Stock Items screen's estimated-cost detail: an open breakdown comes to the front, else one is shown
  // modally with the caption "Est Cost Detail for : " and the item.
  static void ShowEstCostDetail(const std::string& itemCode);
  static TfrmFixedCostBD* Instance();
};

}  // namespace bom
