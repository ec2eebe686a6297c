#pragma once
// The plan screen's small day dialogs: "Reduce Job Days" for a planned job, "Change Lead Days" for a
// planned PO line.
#include <string>

#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace mrp {

struct TMRPJobDaysResult {
  double jobDays = 0;
  ui::TModalResult modalResult = ui::mrCancel;
  bool flag = false;  // never set
};

struct TMRPLeadDaysResult {
  int leadDays = 0;
  ui::TModalResult modalResult = ui::mrCancel;
  bool changeSetting = false;  // "Change MRP Setting" chosen
};

class TfrmMRPJobDaysPopup : public ui::TForm {
 public:
  explicit TfrmMRPJobDaysPopup(ui::TComponent* owner = nullptr);

  static void AskJobDays(const std::string& item, TMRPJobDaysResult& result, double allocation, double jobQty,
                         double currentJobDays);

  void Setup(const std::string& item, double allocation, double jobQty, double currentJobDays);
  void btnOKClick();
  void btnCalcClick();
  double JobDays() const;

  ui::TLabel *lblJobDays, *lblNote1, *lblNote2, *lblNote3;
  ui::TEdit* edtJobDays;
  ui::TButton *btnCalc, *btnOK, *btnCancel;

 private:
  std::string item_;
  double allocation_ = 0, jobQty_ = 0;
};

class TfrmMRPLeadDaysPopup : public ui::TForm {
 public:
  explicit TfrmMRPLeadDaysPopup(ui::TComponent* owner = nullptr);

  static void AskLeadDays(const std::string& item, int currentLeadDays, TMRPLeadDaysResult& result);

  void btnOKClick();

  ui::TSpinEdit* edtLeadDays;
  ui::TRadioButton *rbChangeSetting, *rbException;
  ui::TButton *btnOK, *btnCancel;
};

}  // namespace mrp
