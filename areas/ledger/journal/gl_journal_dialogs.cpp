/*
 * Builds the two dialogs of recurring journals and writes such a journal to the database. The save
 * dialog yields a description, which SaveRecurringJournal stores with the lines under a new key. A
 * key is derived from the highest one in RBTCHHD, so two users can arrive at the same number; the
 * save settles that by rolling back and trying the next. ShowRecallPicker works the other way: it
 * lists the rows of a table and returns one field of the chosen row.
 */
#include "areas/ledger/journal/gl_journal_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/utf8_length.h"
#include "platform/base/strings.h"
#include "platform/db/db_error.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

// ---- The save dialog

TfrmSaveBtch::TfrmSaveBtch(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSaveBtch");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 420, 150);
  lblComment = coreui::MakeLabel(this, this, "lblComment", "", 12, 12, 390);
  lblPrompt = coreui::MakeLabel(this, this, "lblPrompt", "Recurring Journal Description:", 12, 44, 200);
  edDesc = ui::Create<ui::TEdit>(this);
  edDesc->SetName("edDesc");
  edDesc->SetParent(this);
  edDesc->SetBounds(12, 62, 390, 21);
  edDesc->SetMaxLength(40);
  edDesc->OnChange = [this](ui::TComponent*) { edDescChange(); };
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 150, 96, 75);
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetDefault(true);
  btnOK->SetEnabled(false);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 235, 96, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  btnHelp = coreui::MakeButton(this, this, "btnHelp", "&Help", "", 320, 96, 75);
}

// The description is written back whatever button closed the dialog, Cancel included, so a caller
// goes by the modal result before using the text.
ui::TModalResult ShowSaveRecurringDialog(const std::string& kind, std::string& description, int helpContext) {
  ui::TOwned<TfrmSaveBtch> dialog(ui::Create<TfrmSaveBtch>(nullptr));
  dialog->SetCaption("Save Recurring " + kind + " Journal");
  dialog->lblComment->SetCaption("This Will Create A Recurring Journal That Can Be Recalled Into Future Journals");
  dialog->edDesc->SetText(base::Utf8Left(description, 40));
  // Called directly so that OK matches the starting text, without relying on SetText to raise
  // OnChange: an empty description leaves OK disabled.
  dialog->edDescChange();
  dialog->btnHelp->SetVisible(helpContext != 0);
  const ui::TModalResult result = dialog->ShowModal();
  description = base::Utf8Left(dialog->edDesc->Text(), 40);
  return result;
}

// ---- The picker

TfrmJRecall::TfrmJRecall(ui::TComponent* owner) : coreui::TfrmqryLookup(owner) {
  SetName("frmJRecall");
  feSearchText->SetWidth(150);
  btnDelete = coreui::MakeButton(this, pnlBottom, "btnDelete", "&Delete", "", 164, 18, 66);
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  // The history button of the query lookup serves as "&Reverse" (and keeps its hint).
  btnReverse = btnCHist;
  btnReverse->SetCaption("&Reverse");
  btnReverse->Show();
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };
}

void TfrmJRecall::btnDeleteClick() {
  // Without a row there is no key value to bind in the delete below.
  if (!HasRows()) return;
  if (ui::MessageDlg("Delete this Journal?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // The lines go with the journal (the database cascades the delete).
  core::ExecRoutineSql("delete from " + SearchTable + " where " + KeyField + " = :KEY",
                       {{"KEY", qrySearch_.FieldByName(KeyField).AsString()}});
  RunQuerySearch();
}

void TfrmJRecall::btnReverseClick() {
  // The callback runs before the modal result is set, so whatever it records is already in place
  // when ShowModal returns to ShowRecallPicker.
  if (OnReverse) OnReverse();
  SetModalResult(ui::mrOk);
}

std::string ShowRecallPicker(const std::string& table, const std::string& fields, const std::string& columnFlags,
                             const std::string& captions, const std::string& keyField, const std::string& resultField,
                             const std::string& title, const std::string& searchText, const std::string& where,
                             const std::string& orderBy, int helpContext, const std::function<void()>& onReverse) {
  ui::TOwned<TfrmJRecall> form(ui::Create<TfrmJRecall>(nullptr));
  coreui::PrepareQueryLookup(*form, table, fields, columnFlags, captions, keyField, title, where, orderBy, helpContext,
                             "");
  form->KeyField = keyField;
  form->OnReverse = onReverse;
  // A given search text is entered and searched at once, so the picker opens with its matches.
  if (!searchText.empty()) {
    form->feSearchText->SetText(searchText);
    form->RunQuerySearch();
  }
  // Cancelling, an empty list and an unknown result field all give the same empty string.
  if (form->ShowModal() != ui::mrOk || !form->HasRows()) return {};
  db::TField* field = form->qrySearch_.FindField(resultField);
  return field ? field->AsString() : std::string();
}

// ---- Saving

namespace {

// Zero-padding to eight digits makes text order equal number order, which LastRecurringKey needs:
// 42 gives GL00000042, which sorts after GL00000009.
std::string RecurringKey(long long number) {
  char text[16];
  std::snprintf(text, sizeof text, "GL%8.8lld", number);
  return text;
}

// Skips the two letters and adds one to the next eight characters: GL00000041 gives 42. An empty
// key gives 0, and so does one whose digits can't be read, because the default of -1 is raised by
// one.
long long NumberAfter(const std::string& lastKey) {
  if (lastKey.empty()) return 0;
  return base::StrToInt64Def(base::Trim(lastKey.substr(std::min<size_t>(2, lastKey.size()), 8)), -1) + 1;
}

std::string LastRecurringKey() {
  return core::RoutineFirstText("select first 1 BATCH from RBTCHHD order by BATCH desc");
}

// Firebird reports a duplicate with one code for a unique constraint and another for a plain
// unique index, so both count.
bool IsDuplicateKey(const db::EDatabaseError& e) {
  return e.GdsCode() == db::gds::UniqueKeyViolation || e.GdsCode() == db::gds::NoDuplicate;
}

}  // namespace

std::string NextRecurringBatch() { return RecurringKey(NumberAfter(LastRecurringKey())); }

std::string SaveRecurringJournal(const std::string& description, const std::vector<TRecurringLine>& lines) {
  long long number = 0;
  for (int attempt = 0;; ++attempt) {
    core::BeginQueryTransaction();
    try {
      // The maximum keeps a retry from falling back: if 42 was refused and the last visible key is
      // still GL00000041, number is already 43 and stays 43.
      number = std::max(number, NumberAfter(LastRecurringKey()));
      const std::string key = RecurringKey(number);
      core::ExecRoutineSql("insert into RBTCHHD (BATCH, DES_) values (:BATCH, :DES)",
                           {{"BATCH", key}, {"DES", description}});
      for (const TRecurringLine& line : lines)
        core::ExecRoutineSql(
            "insert into RBTCHDT (UNINO, BATCH, ACCT, DEBIT, CREDIT, DES_, BANKCODE) values "
            "(:UNINO, :BATCH, :ACCT, :DEBIT, :CREDIT, :DES, :BANKCODE)",
            {{"UNINO", shell::GetNextUniqueNo()},
             {"BATCH", key},
             {"ACCT", line.Account},
             {"DEBIT", line.Debit},
             {"CREDIT", line.Credit},
             {"DES", line.Description},
             {"BANKCODE", line.BankCode}});
      core::CommitQueryTransaction();
      return key;
    } catch (const db::EDatabaseError& e) {
      // The rollback comes first, so neither a retry nor the caller receiving the error finds a
      // half-written journal. Errors other than duplicates are passed on at once, and duplicates
      // too after the 21st attempt.
      core::RollbackQueryTransaction();
      // Another user saved under this number first: the next one is taken.
      if (!IsDuplicateKey(e) || attempt >= 20) throw;
      ++number;
    } catch (...) {
      core::RollbackQueryTransaction();
      throw;
    }
  }
}

}  // namespace ledger
