#pragma once
// The GL journal (code GLJOUR) and the batch history of one posting (code GLPESUMM): the posted ledger rows
// grouped by the transaction that made them, with the net transactions of each account; and the dialog of
// accounting periods.
#include <memory>
#include <string>

#include "apps/brulrpt/date_choice.h"
#include "apps/brulrpt/pick_dialog.h"
#include "apps/brulrpt/rpt_frame.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace rpt {
class TppReport;
class TppDBPipeline;
}  // namespace rpt

namespace brulrpt {

struct TDataSetListing;

class TfrmSelPeriod : public TPickDialog {
 public:
  TfrmSelPeriod(db::TDatabase& database, ui::TComponent* owner = nullptr);
  // The chosen period's ID, trimmed; empty when cancelled.
  static std::string Execute(db::TDatabase& database);
  void FormPaint();

  ui::TLabel *lblSelAcct, *lblSelStart, *lblSelEnd;

 protected:
  void TakeRow() override;

 private:
  db::TDatabase& database_;
};

// The journal types in list order with the condition each puts on a ledger row.
struct TJournalType {
  const char* Name;
  const char* Condition;
};
const TJournalType (&JournalTypes())[8];

class TfrmMainGLJOUR : public TfrmReportWindow {
 public:
  TfrmMainGLJOUR(ui::TComponent* owner = nullptr, const std::string& code = "GLJOUR");
  ~TfrmMainGLJOUR() override;
  void PrintReport() override;
  rpt::TppReport* Report() const;
  bool BatchHistory() const;

  ui::TLabel* lblMode;
  ui::TRadioButton *rbFiltPeriod, *rbFiltTrxn;
  ui::TGroupBox* gbPeriods;
  ui::TRadioButton *rbJobOne, *rbJobSome, *rbJobAll;
  ui::TLabel *lblPeriodFrom, *lblPeriodThru;
  ui::TButtonEdit *edtJobFrom, *edtJobThru;
  TDateChoice TransactionDates, EntryDates;
  ui::TCheckBox* chkZeroValues;
  ui::TGroupBox* gbJournals;
  ui::TRadioButton *rbSrcAll, *rbSrcSome, *rbSrcInclude, *rbSrcExclude;
  ui::TPanel* pnlJournals;
  ui::TCheckListBox* clbJournals;

  std::string LedgerType, ReportTitle, KeyText;
  double Key = 0;
  int RowsPrinted = 0;  // the ledger rows of the last print

 protected:
  void SetUpWindow() override;
  void FreeWindowData() override;

 private:
  void ShowChoices();
  std::unique_ptr<db::TQuery> rows_, accounts_;
  std::unique_ptr<TDataSetListing> printed_;
  std::unique_ptr<rpt::TppDBPipeline> accountsPipe_;
};

void RegisterJournalWindow();

}  // namespace brulrpt
