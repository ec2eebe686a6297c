#pragma once
// "Payroll Import": a payroll export file (comma-separated text, one journal line per record, in one of six
// layouts) turned into one payroll ("PR") journal, saved unposted when no line of the file fails.
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

// Where a layout keeps each value: field positions from 0, -1 where it has none. A layout has one signed amount
// or a debit and a credit column.
struct TPayrollLayout {
  const char* button;
  const char* caption;
  int minimum, account, amount, debit, credit, checkNo, payee;
  bool generic;  // may start at line 2 (the file's first line holding column headings)
};
extern const TPayrollLayout kPayrollLayouts[6];

// The fields of one record: a double quote toggles the quoted state (a comma inside quotes is text) and is
// dropped; every field trimmed; padded with empty fields to `minimum`.
std::vector<std::string> SplitPayrollFields(const std::string& line, int minimum = 0);
// An amount field with every "$" removed, read in the workstation's number format; false when it is no number.
bool ReadPayrollAmount(const std::string& field, double& value);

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
