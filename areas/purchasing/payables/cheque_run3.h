#pragma once
// "Post Checks" ("Post Payments" for methods that print nothing): which suppliers' payments to post, and the
// posting of the run.
#include <vector>

#include "areas/purchasing/payables/check_run_post.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmChequeRun3 : public coreui::TVyxForm {
 public:
  explicit TfrmChequeRun3(ui::TComponent* owner = nullptr);
  ~TfrmChequeRun3() override;

  static void ShowPostChecks(const TCheckRunValues& run, const std::vector<TCheckLine>& lines);

  ui::TLabel* lblPostThru;
  ui::TEdit* edtPostThru;
  ui::TDBGrid* dxDBGrid1;
  ui::TButton *btnPostChecks, *btnCancel;
  db::TMemData memLines;
  db::TDataSource dsLines;
  TCheckRunValues Run;
  bool Posted = false;

  void Setup(const TCheckRunValues& run, const std::vector<TCheckLine>& lines);
  void edtPostThruChange();
  // The posting; a failure is shown and leaves the run unposted. True when posted.
  bool PostCheckRun();
  void btnPostChecksClick();
  std::vector<TCheckLine> Lines();

 private:
  void FormCloseQuery(bool& canClose);
};

}  // namespace purchasing
