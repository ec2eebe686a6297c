#pragma once
// The stock count worksheet: which kinds of lines to print, asked in "Print Stock Count Worksheet", and the
// printed list of a count's lines grouped by location (TfrmStockCount::PrintWorksheet).
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace inventory {

struct TWorksheetOptions {
  bool Confirmed = false;
  bool Uncounted = false, Postable = false, NoQtyDiff = false, Errors = false, Posted = false;
  bool CharDetail = false, Costs = false;
};

class TfrmStockCountRptPopup : public coreui::TVyxForm {
 public:
  explicit TfrmStockCountRptPopup(ui::TComponent* owner = nullptr);

  ui::TLabel *lblCountNo, *lblDescription, *lblStatus;
  ui::TGroupBox* gbxInclude;
  ui::TCheckBox *chxUncounted, *chxPostable, *chxNoQtyDiff, *chxErrors, *chxPosted, *chxCharDetail, *chxCosts;
  ui::TButton *btnPrint, *btnCancel;
  TWorksheetOptions Options;

  void Setup(const std::string& description, bool updated, double stno);
  // Raises EVyxError, the dialog staying open, when no kind of line is ticked.
  void btnPrintClick();

  static void Execute(const std::string& description, bool updated, TWorksheetOptions& options, double stno);
};

}  // namespace inventory
