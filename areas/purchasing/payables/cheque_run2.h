#pragma once
// "Print Checks" ("Process Payments" for methods that print nothing): one row per supplier with its total and
// check number; prints each supplier's check on the bank account's layout, then hands the run to its posting.
#include <functional>
#include <string>
#include <vector>

#include "areas/purchasing/payables/check_report.h"
#include "areas/purchasing/payables/check_run_post.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmChequeRun2 : public coreui::TVyxForm {
 public:
  explicit TfrmChequeRun2(ui::TComponent* owner = nullptr);
  ~TfrmChequeRun2() override;

  static void ShowPrintChecks(const TCheckRunValues& run);
  // Main-menu "Check": the designer on the check layout with one sample check.
  static void DesignCheckLayout();

  ui::TLabel* lblPrintDate;
  ui::TEdit *edtBankAcct, *edtPrintDate, *edtStartNo, *edtTotalAmt;
  ui::TCheckBox* ckPrintPreview;
  ui::TDBGrid* dxDBGrid1;
  ui::TButton *btnPrintChecks, *btnCancel;
  db::TDataSource dsSumPayment;
  TCheckPrint Print;
  TCheckRunValues Run;
  std::string CheckLayout;  // BANKACCS.CHEQUERTM, trimmed
  // Called after each check has printed (its pages are the report's preview when it printed to the screen).
  std::function<void(rpt::TppReport&)> OnCheckPrinted;

  void Setup(const TCheckRunValues& run);
  // The supplier list as it stands (check numbers typed outside "PRINT" included).
  std::vector<TCheckLine> Lines();
  // Prints every supplier's check ("PRINT") and marks each supplier posted; false when a layout check stopped it.
  bool PrintChecks();
  // The current supplier's check, on the layout CheckLayoutFile loaded.
  void PrintCheck();
  // PrintChecks, then the run goes to "Post Checks" and the screen closes; false when a layout check stopped it.
  bool btnPrintChecksClick();

 private:
  bool CheckLayoutFile();
};

}  // namespace purchasing
