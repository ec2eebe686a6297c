#pragma once
// The GL posting worksheet (code PEW): the ledger transactions of the chosen dates in ten classes, each
// with its count, total and the journal entry it calls for, optionally with the transactions of each class.
#include <memory>
#include <string>

#include "apps/brulrpt/date_choice.h"
#include "apps/brulrpt/rpt_frame.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace rpt {
class TppReport;
}

namespace brulrpt {

struct TDataSetListing;

struct TPostingClass {
  const char* Name;
  const char* SuggestedEntry;
  const char* Types[4];  // unused places null
};
// The ten classes in report order.
const TPostingClass (&PostingClasses())[10];

class TfrmMainPEW : public TfrmReportWindow {
 public:
  explicit TfrmMainPEW(ui::TComponent* owner = nullptr);
  ~TfrmMainPEW() override;
  void PrintReport() override;
  rpt::TppReport* Report() const;

  TDateChoice Dates;
  ui::TCheckBox* chkZeroValues;
  ui::TGroupBox* gbDetail;
  ui::TRadioButton *rbDetailAll, *rbDetailSome, *rbDetailNone;
  ui::TPanel* pnlDetail;
  ui::TCheckListBox* clbClasses;
  db::TMemData Summary;  // CLASS, TOT_TRXNS, TOT_AMT, SUGG_GL: the ten lines

 protected:
  void FreeWindowData() override;

 private:
  std::unique_ptr<db::TQuery> summary_, detail_;
  std::unique_ptr<TDataSetListing> printed_;
};

void RegisterPostingWorksheetWindow();

}  // namespace brulrpt
