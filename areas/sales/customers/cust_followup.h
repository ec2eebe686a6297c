#pragma once
// The follow-up report window: prints the job notes whose action date lies within a range of days,
// all of them or only the open or the closed ones.
#include <functional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace rpt {
class TppReport;
}

namespace sales {

class TfrmFollowUp : public ui::TForm {
 public:
  explicit TfrmFollowUp(ui::TComponent* owner = nullptr);
  ~TfrmFollowUp() override;

  ui::TDateTimePicker *dtpFrom, *dtpTo;
  ui::TRadioGroup* rgStatus;  // "Choose Status"
  ui::TButton *btnOk, *btnCancel;
  db::TQuery qryFollowUp;

  void btnOkClick();
  // Builds ppFollowUp (a template in the Reports folder replaces the built-in layout) and prints it.
  void PrintFollowUp();
  // Called with the report just before it prints (tests send it to a file).
  std::function<void(rpt::TppReport&)> OnPrinting;
};

// Opens the window, or brings the open one to the front.
void ShowFollowUpReport();

}  // namespace sales
