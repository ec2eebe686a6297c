#pragma once
// "PO Lines Summary Data View": purchase-order lines, one row per line, with what was ordered, received and
// invoiced, by creation date, PO status, supplier, manufacturer, order, line type, item, part number and
// descriptor. Modeless; one screen at most, brought to the front when opened again.
#include <string>

#include "areas/analysis/operations/po_dv_screen.h"

namespace analysis {

class TfrmPODetailsDV : public TfrmPODVScreen {
 public:
  explicit TfrmPODetailsDV(ui::TComponent* owner = nullptr);
  ~TfrmPODetailsDV() override;
  static void ShowPODetailsDV();
  // The open screen, if any.
  static TfrmPODetailsDV* Instance() { return instance_; }

  void gbPOStatusExit();
  std::string POStatusCondition(const std::string& alias) override;
  void DefineFields(coreui::TDVDef& def) override;
  void BuildQuery(coreui::TDVSQL& sql) override;

  ui::TGroupBox* gbPOStatus;
  ui::TCheckBox *chkPOOpen, *chkPOPrinted, *chkPOClosed;

 protected:
  void ResetStatus() override;
  void CheckStatus(coreui::TDVCritValidator& v) override;

 private:
  static inline TfrmPODetailsDV* instance_ = nullptr;
};

}  // namespace analysis
