#pragma once
// "Clear Account Balances": posted journals, one per fiscal year, that reverse all GL activity up to a journal
// date, written in one transaction; and the preview of their lines.
#include <functional>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

class TfrmGLZeroBalance : public coreui::TVyxForm {
 public:
  explicit TfrmGLZeroBalance(ui::TComponent* owner = nullptr);
  ~TfrmGLZeroBalance() override;

  db::TQuery qryYears{"qryYears"};
  db::TMemData memJE{"memJE"};  // ACCOUNT, LINEDESC, DEBIT, CREDIT, YEAR; by YEAR then ACCOUNT
  ui::TDateTimePicker* edtTrxnDate;
  ui::TButton *btnUpdate, *btnPreview, *btnClose;
  std::string Mode;  // "PREVIEW" or "UPDATE" after a run

  // The programs attached to the company database, this one counted once; the company module's count unless
  // set.
  std::function<int()> ConnectionCount;

  // Opens the fiscal years; false, after its warning, when there are none.
  bool OpenYears();
  // Builds memJE for the journal date; false after the reason was shown.
  bool BuildClearingLines();
  void btnPreviewClick();
  void btnUpdateClick();

 private:
  struct TYear {
    std::string Year;
    base::TDateTime Start, End;
  };
  std::vector<TYear> Years();
  int OtherUsers();
};

class TfrmGLZeroBalPreview : public coreui::TVyxForm {
 public:
  explicit TfrmGLZeroBalPreview(db::TDataSet& lines, ui::TComponent* owner = nullptr);
  ~TfrmGLZeroBalPreview() override;
  db::TDataSource dsJE;
  ui::TDBGrid* dxDBGridJE;
  ui::TButton *btnOutput, *btnClose;
  void btnOutputClick();
};

void ShowClearBalancesPreview(db::TDataSet& lines);
// Brings the open screen to the front, or checks that the ledger is ready and opens it.
void ShowClearAccountBalances();

}  // namespace ledger
