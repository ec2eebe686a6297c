/*
 * Imports a payroll file as one journal, through a screen that gathers the input and a class that
 * does the work. btnUpdateClick checks the file name, description and date, reads the file and
 * hands its text to TPayrollImport::Run. Run goes through all records before deciding, so one pass
 * reports the errors of the whole file, and it saves only when there were none. The screen then
 * shows the messages and uses Succeeded and Saved to choose between the Errors page, staying open
 * and closing.
 */
#include "areas/ledger/journal/payroll_import.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/imports/csv_parser.h"
#include "core/data/ledger/journal.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace ledger {

// ErrorCount counts messages, not records: a record with an unreadable debit and an unreadable
// credit adds two.
void TPayrollImport::Add(int line, const std::string& message, bool isError) {
  Messages.push_back("[" + std::to_string(line) + "] - " + message);
  if (isError) ++ErrorCount;
}

void TPayrollImport::Run(const std::string& text) {
  // Results are cleared first, so the same object can run again. Layout must be 0 to 5, as it
  // indexes the table unchecked.
  Messages.clear();
  ErrorCount = 0;
  Succeeded = true;
  Saved = false;
  Outcome.clear();
  const TPayrollLayout& layout = kPayrollLayouts[Layout];

  std::vector<std::string> lines;
  {
    std::istringstream in(core::ImportBytesToUtf8(text));
    for (std::string l; std::getline(in, l);) {
      // std::getline drops only the line feed, so the carriage return of a Windows line ending is
      // removed here.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
  }
  size_t first = SkipFirst && layout.generic && !lines.empty() ? 1 : 0;

  core::TJournal journal;
  journal.Setup(Description, core::jbtPR, false, false, Date, "", true);
  for (size_t i = first; i < lines.size(); ++i) {
    const int n = static_cast<int>(i - first + 1);
    if (base::Trim(lines[i]).empty()) {
      // A blank line at the very end is passed over without a note.
      if (i + 1 < lines.size()) Add(n, "Blank line (skipped)", false);
      continue;
    }
    const std::vector<std::string> f = SplitPayrollFields(lines[i], layout.minimum);
    // A position of -1 gives an empty string, so a summary layout leaves payee and check number
    // empty. Other positions are within range because the fields were padded to the layout's
    // minimum.
    auto at = [&](int position) { return position < 0 ? std::string() : f[static_cast<size_t>(position)]; };
    double debit = 0, credit = 0;
    bool readable = true;
    // Records the failure instead of stopping, so that both the debit and the credit of a record
    // get checked. An empty field is not a number either: a split layout needs "1000,250,0", not
    // "1000,250,".
    auto read = [&](int position, const char* name, double& value) {
      if (ReadPayrollAmount(at(position), value)) return;
      Add(n, std::string("Invalid data type in ") + name + " field", true);
      readable = false;
    };
    if (layout.amount >= 0) {
      double amount = 0;
      read(layout.amount, "Amount", amount);
      // The sign picks the side: 125.50 becomes a debit, -125.50 a credit of 125.50, and zero
      // leaves both sides at zero.
      if (amount > 0)
        debit = amount;
      else
        credit = -amount;
    } else {
      read(layout.debit, "Debit", debit);
      read(layout.credit, "Credit", credit);
    }
    if (!readable) {
      Succeeded = false;
      continue;
    }
    core::TJournalDetail& line = journal.NewDetail();
    line.Account = at(layout.account);
    line.Payee = at(layout.payee);
    line.CheckNo = at(layout.checkNo);
    line.Debit = debit;
    line.Credit = credit;
    // Reached only with readable amounts, so a record reports either amount errors or the line's
    // own errors, not both.
    if (!line.IsValid()) {
      for (const std::string& e : line.Errors) Add(n, e, true);
      Succeeded = false;
    }
  }
  // The journal as a whole is validated only after every line has passed. Its errors carry the
  // number 0, since they belong to no line.
  if (!Succeeded) return;
  if (!journal.IsValid()) {
    for (const std::string& e : journal.Errors) Add(0, e, true);
    Succeeded = false;
    return;
  }
  // Nothing to import is not a failure: Succeeded stays true and Saved false, which keeps the
  // screen open on its current page.
  if (journal.Lines.Count() == 0) {
    Outcome = "No data to import.";
    return;
  }
  // Saved and Outcome are set after the save, so an exception from it leaves them false and empty.
  journal.Save();
  Saved = true;
  Outcome = "Import successful.";
}

TfrmPayroll::TfrmPayroll(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPayroll");
  SetCaption("Payroll Import");
  SetBounds(0, 0, 560, 400);
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnUpdate = coreui::MakeButton(this, buttons, "btnUpdate", "&Import", "", 370, 8);
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel", "", 462, 8);
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };

  PageControl1 = coreui::MakePageControl(this, this, "PageControl1");
  TabSheet1 = PageControl1->AddPage("Main", "TabSheet1");
  tsErrors = PageControl1->AddPage("Errors", "tsErrors");

  coreui::MakeLabel(this, TabSheet1, "lblFile", "Import File", 12, 14, 90);
  edtFile = ui::Create<ui::TEdit>(this);
  edtFile->SetName("edtFile");
  edtFile->SetParent(TabSheet1);
  edtFile->SetBounds(104, 10, 380, 22);
  btnBrowse = coreui::MakeButton(this, TabSheet1, "btnBrowse", "...", "", 490, 9, 30, 24);
  btnBrowse->OnClick = [this](ui::TComponent*) { btnBrowseClick(); };
  dlgOpenFile = ui::Create<ui::TOpenDialog>(this);
  dlgOpenFile->SetName("dlgOpenFile");
  dlgOpenFile->FileMustExist = true;

  int top = 44;
  for (int i = 0; i < 6; ++i, top += 22) {
    auto* rb = ui::Create<ui::TRadioButton>(this);
    rb->SetName(kPayrollLayouts[i].button);
    rb->SetCaption(kPayrollLayouts[i].caption);
    rb->SetParent(TabSheet1);
    rb->SetBounds(12, top, 400, 20);
    // The index is captured by value; a reference to the loop variable would be dead by the time
    // of a click.
    rb->OnClick = [this, i](ui::TComponent*) { LayoutClick(i); };
    buttons_.push_back(rb);
  }
  // These pointers follow the order of kPayrollLayouts, so reordering the table means changing
  // these two lines as well.
  rbCheckMarkEmployee = buttons_[0], rbCheckMarkEmployer = buttons_[1], rbDetailSingle = buttons_[2];
  rbDetailSplit = buttons_[3], rbSummarySingle = buttons_[4], rbSummarySplit = buttons_[5];
  chkSkipFirst = ui::Create<ui::TCheckBox>(this);
  chkSkipFirst->SetName("chkSkipFirst");
  chkSkipFirst->SetCaption(
      "Start import at line 2 of the import file (ignore line 1, which contains column headings)");
  chkSkipFirst->SetParent(TabSheet1);
  // After six buttons top is 44 + 6 * 22 = 176, which puts this box at 182, the date at 216 and
  // the description at 246. A further layout moves them all down by 22.
  chkSkipFirst->SetBounds(12, top + 6, 520, 20);
  top += 40;
  coreui::MakeLabel(this, TabSheet1, "lblJournalDate", "Journal Date", 12, top + 4, 90);
  edtJournalDate = ui::Create<ui::TDateTimePicker>(this);
  edtJournalDate->SetName("edtJournalDate");
  edtJournalDate->SetParent(TabSheet1);
  edtJournalDate->SetBounds(104, top, 120, 22);
  edtJournalDate->SetDate(base::Date());
  top += 30;
  coreui::MakeLabel(this, TabSheet1, "lblDescription", "Description", 12, top + 4, 90);
  edtDescription = ui::Create<ui::TEdit>(this);
  edtDescription->SetName("edtDescription");
  edtDescription->SetParent(TabSheet1);
  edtDescription->SetBounds(104, top, 380, 22);
  edtDescription->SetMaxLength(50);

  errMemo = ui::Create<ui::TMemo>(this);
  errMemo->SetName("errMemo");
  errMemo->SetParent(tsErrors);
  errMemo->SetAlign(ui::TAlign::alClient);
  errMemo->SetReadOnly(true);

  rbCheckMarkEmployee->SetChecked(true);
  // Called directly so that layout_, the check box and the file filter agree with the first button
  // from the start, whether or not SetChecked raises a click.
  LayoutClick(0);
  PageControl1->SetActivePage(TabSheet1);
}

void TfrmPayroll::LayoutClick(int layout) {
  layout_ = layout;
  const bool generic = kPayrollLayouts[layout].generic;
  // Disabling the box doesn't clear its tick, so btnUpdateClick tests Enabled as well as Checked.
  chkSkipFirst->SetEnabled(generic);
  dlgOpenFile->Filter = generic ? "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt"
                                : "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv";
}

void TfrmPayroll::btnBrowseClick() {
  dlgOpenFile->FileName = edtFile->Text();
  if (dlgOpenFile->Execute()) edtFile->SetText(dlgOpenFile->FileName);
}

void TfrmPayroll::btnUpdateClick() {
  errMemo->SetLines({});
  std::error_code ec;
  const std::string file = edtFile->Text();
  // The error_code overload reports an unreadable path as false instead of throwing.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
    ui::ErrorBox("Invalid filename.");
    return;
  }
  edtDescription->SetText(base::Trim(edtDescription->Text()));
  if (edtDescription->Text().empty()) {
    ui::ErrorBox("Description required.");
    return;
  }
  if (edtJournalDate->IsNull() || edtJournalDate->Date().value == 0) {
    ui::ErrorBox("Invalid Journal Date.");
    return;
  }
  const base::TDateTime date = edtJournalDate->Date();
  // Zero means the date is accepted. Any other result puts the focus back on the date and ends the
  // import before the file is read.
  if (core::IsGlTrxnDateValid(true, date) != 0) {
    coreui::SetFocusIfPossible(edtJournalDate);
    return;
  }
  // Binary mode hands the bytes over unchanged; Run does the conversion to UTF-8 and the handling
  // of line endings.
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TPayrollImport import;
  import.Layout = layout_;
  import.SkipFirst = chkSkipFirst->Enabled() && chkSkipFirst->Checked();
  import.Date = date;
  import.Description = edtDescription->Text();
  import.Run(text);
  if (!import.Outcome.empty()) Inform(import.Outcome);
  std::vector<std::string> lines = import.Messages;
  lines.push_back("=========================");
  lines.push_back(std::to_string(import.ErrorCount) + " errors found");
  // Filled after successful runs too, since notes on blank lines are not errors.
  errMemo->SetLines(lines);
  if (!import.Succeeded) PageControl1->SetActivePage(tsErrors);
  if (import.Saved) Close();
}

void ShowPayrollImport() {
  ui::TOwned<TfrmPayroll> form(ui::Create<TfrmPayroll>(&ui::Application()));
  form->ShowModal();
}

}  // namespace ledger
