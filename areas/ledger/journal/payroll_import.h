#pragma once
// "Payroll Import": a payroll export file (comma-separated text, one journal line per record, in one of six
// layouts) turned into one payroll ("PR") journal, saved unposted when no line of the file fails.
#include <string>
#include <vector>

#include "areas/ledger/journal/payroll_fields.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

// One import of a file's text into a payroll journal.
class TPayrollImport {
 public:
  int Layout = 0;
  bool SkipFirst = false;  // honoured for the generic layouts only
  base::TDateTime Date{0};
  std::string Description;

  // The "[n] - " lines of the Errors page, notes of skipped blank lines among them.
  std::vector<std::string> Messages;
  int ErrorCount = 0;
  bool Succeeded = true;
  bool Saved = false;
  // "Import successful.", "No data to import." or empty when something failed.
  std::string Outcome;

  // Reads every record, and writes the journal when no record and not the header failed. A failing save raises
  // the journal's creation error, having written nothing.
  void Run(const std::string& text);

 private:
  void Add(int line, const std::string& message, bool isError);
};

class TfrmPayroll : public coreui::TVyxForm {
 public:
  explicit TfrmPayroll(ui::TComponent* owner = nullptr);

  ui::TEdit *edtFile, *edtDescription;
  ui::TButton *btnBrowse, *btnUpdate, *btnCancel;
  ui::TCheckBox* chkSkipFirst;
  ui::TRadioButton *rbCheckMarkEmployee, *rbCheckMarkEmployer, *rbDetailSingle, *rbDetailSplit, *rbSummarySingle,
      *rbSummarySplit;
  ui::TDateTimePicker* edtJournalDate;
  ui::TPageControl* PageControl1;
  ui::TTabSheet *TabSheet1, *tsErrors;
  ui::TMemo* errMemo;
  ui::TOpenDialog* dlgOpenFile;

  int Layout() const { return layout_; }
  void LayoutClick(int layout);
  void btnBrowseClick();
  void btnUpdateClick();

 private:
  std::vector<ui::TRadioButton*> buttons_;
  int layout_ = 0;
};

void ShowPayrollImport();

}  // namespace ledger
