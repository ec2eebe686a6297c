#pragma once
// The reason dialog of a deleted or short-closed job: the job, its customer and value, and a reason code of one
// module type with an optional description. It cannot be left without a code; leaving it logs the reason.
#include <string>
#include <vector>

#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace sales {

class TfrmDeletionpopup : public ui::TForm {
 public:
  explicit TfrmDeletionpopup(ui::TComponent* owner = nullptr);
  ~TfrmDeletionpopup() override;

  // The dialog while it exists; there is one at a time.
  static TfrmDeletionpopup* Current();

  // The codes of DELETIONCODES with that MODULETYPE, by REASONCODE, shown as code and description.
  void LoadReasons(const std::string& moduleType);
  void SetJob(const std::string& jobNo, const std::string& customer, double value);
  std::string ReasonCode() const;  // of the chosen entry; empty when none is chosen

  ui::TLabel *lblPrompt, *lblJobNo, *lblCustomer, *lblValue, *lblReason, *lblDescription;
  ui::TEdit *edtJobNo, *edtCustomer, *edtValue;
  ui::TComboBox* cboReason;
  ui::TMemo* memDescription;
  ui::TButton* btnContinue;

 private:
  void FormCloseQuery(bool& canClose);
  std::vector<std::string> codes_;
  double value_ = 0;
};

}  // namespace sales
