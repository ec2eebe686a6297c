#pragma once
// The "Routing Costs Inquiry": what the routing of one revision costs for a job quantity, per sequence, as
// unit or total costs, with or without the subcontracted sequences. The database procedure does the costing;
// the screen adds the bill's header and the item's run size and lets the user change the quantity.
#include <string>

#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace bom {

class TFrmBomRoutingCostsInquiry : public ui::TForm {
 public:
  explicit TFrmBomRoutingCostsInquiry(ui::TComponent* owner = nullptr);
  ~TFrmBomRoutingCostsInquiry() override;

  ui::TImage *imgBomNav = nullptr, *imgMethodNav = nullptr;
  ui::TLabel *txtBomDescr = nullptr, *txtMethod = nullptr, *txtBomType = nullptr, *txtMethodStatus = nullptr;
  ui::TSpeedButton *btnClose = nullptr, *SpeedButton1 = nullptr, *btnGridOutput = nullptr;
  ui::TCurrencyEdit *edtJobQty = nullptr, *edtRunSize = nullptr;
  ui::TCheckBox* chxSubCon = nullptr;
  ui::TRadioButton *rbUnitCosts = nullptr, *rbTotalCosts = nullptr;
  ui::TDBGrid* gridRoutingCosts_ = nullptr;
  db::TQuery qryRoutingCosts_, qryBomInfo;
  db::TDataSource dsRoutingCosts_, dsBomInfo;

  // Shows the inquiry modally on the item's revision for the quantity.
  static void ShowRoutingCosts(const std::string& itemCode, const std::string& revision, double jobQty);

  void SetInquiry(const std::string& itemCode, const std::string& revision, double jobQty);
  void RunInquiry();
  void LoadBomInfo();
  void LoadRunSize();
  double JobQty() const { return jobQty_; }

  void btnCloseClick() { Close(); }
  void btnGridOutputClick();
  void chxSubConClick() { RunInquiry(); }
  void rbUnitCostsClick() { RunInquiry(); }
  void SpeedButton1Click();

 private:
  void BuildGrid();
  void ApplyFormats();
  void ApplyGridFormats();
  std::string itemCode_, revision_;
  double jobQty_ = 0;
  bool building_ = true;
  base::TStringList options_;
};

}  // namespace bom
