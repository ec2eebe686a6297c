#pragma once
// The recurring journals of the journal entry screen: the save dialog, the picker a saved journal is recalled
// from, and the writing of a recurring journal.
#include <functional>
#include <string>
#include <vector>

#include "core/ui/lookups/sql_lookups.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmSaveBtch : public ui::TForm {
 public:
  explicit TfrmSaveBtch(ui::TComponent* owner = nullptr);
  ui::TLabel *lblComment, *lblPrompt;
  ui::TEdit* edDesc;
  ui::TButton *btnOK, *btnCancel, *btnHelp;
  void edDescChange() { btnOK->SetEnabled(!edDesc->Text().empty()); }
};

// Returns the dialog's modal result; `description` is what was typed (at most 40 characters).
ui::TModalResult ShowSaveRecurringDialog(const std::string& kind, std::string& description, int helpContext);

// The query lookup with two buttons of its own: "&Delete" removes the chosen journal, "&Reverse" chooses it
// with debits and credits exchanged.
class TfrmJRecall : public coreui::TfrmqryLookup {
 public:
  explicit TfrmJRecall(ui::TComponent* owner = nullptr);
  ui::TButton *btnDelete, *btnReverse;
  std::string KeyField;
  std::function<void()> OnReverse;  // told when "&Reverse" closes the dialog
  void btnDeleteClick();
  void btnReverseClick();
};

// The picker over `table`: the value of `resultField` of the chosen row, empty when nothing was chosen.
// `onReverse` runs when the "&Reverse" button chose the row.
std::string ShowRecallPicker(const std::string& table, const std::string& fields, const std::string& columnFlags,
                             const std::string& captions, const std::string& keyField, const std::string& resultField,
                             const std::string& title, const std::string& searchText, const std::string& where,
                             const std::string& orderBy, int helpContext, const std::function<void()>& onReverse);

struct TRecurringLine {
  std::string Account, Description, BankCode;
  double Debit = 0, Credit = 0;
};

// The key after the last one of RBTCHHD: "GL" and eight digits, GL00000000 for the first.
std::string NextRecurringBatch();
// Writes the recurring journal and its lines in one transaction and gives its key. A key taken by another
// user meanwhile is skipped: the next number is tried.
std::string SaveRecurringJournal(const std::string& description, const std::vector<TRecurringLine>& lines);

}  // namespace ledger
