#pragma once
// The "Service History Report": for a range of assets, each asset with the list of its jobs, the jobs filtered by
// their status.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace rpt {
class TppReport;
}

namespace service {

class TfrmAssHistory : public ui::TForm {
 public:
  explicit TfrmAssHistory(ui::TComponent* owner = nullptr);
  ~TfrmAssHistory() override;

  ui::TComboBox *cmbFrom, *cmbTo;
  ui::TGroupBox* gbStatus;
  // New, Quoted, Released, Finished, Invoiced, Closed, Ordered, as the window shows them.
  std::vector<ui::TCheckBox*> StatusBoxes;
  ui::TButton *btnOk, *btnCancel;
  db::TQuery qryAssets, qryJobs;

  void FormShow();
  // "To" before "From" disables "&Ok" and says so; the list that changed is "To" when toChanged.
  void RangeChanged(bool toChanged);
  void btnOkClick();
  // The ticked statuses as JOBSTATS words, upper case.
  std::vector<std::string> TickedStatuses() const;
  // Builds the report (a template in the Reports folder replaces the built-in layout) and prints it.
  void PrintHistory();
  // Called with the report just before it prints (tests send it to a file).
  std::function<void(rpt::TppReport&)> OnPrinting;
};

// Opens the window modally and frees it afterwards.
void ShowServiceHistoryReport();

}  // namespace service
