/*
 * Runs two modal dialogs, one that asks for a recurring journal's description and one that picks a
 * stored record, and writes new recurring journals to the database. The picker works on the table,
 * fields and filter its caller passes; RunSearch turns these and the search text into one query,
 * whose current row also serves deletion and the returned result. SaveRecurringJournal works
 * without the dialogs: it derives a batch key from the highest stored one and inserts header and
 * lines in one transaction, trying a higher number when the key is taken.
 */
#include "areas/ledger/gl_journal_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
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

// description is both input and output, cut to 40 characters each way. It is overwritten even when
// the user cancels, so the caller must look at the result first.
ui::TModalResult ShowSaveRecurringDialog(const std::string& kind, std::string& description, int helpContext) {
  ui::TOwned<TfrmSaveBtch> dialog(ui::Create<TfrmSaveBtch>(nullptr));
  dialog->SetCaption("Save Recurring " + kind + " Journal");
  dialog->lblComment->SetCaption("This Will Create A Recurring Journal That Can Be Recalled Into Future Journals");
  dialog->edDesc->SetText(description.substr(0, 40));
  dialog->edDescChange();
  dialog->btnHelp->SetVisible(helpContext != 0);
  const ui::TModalResult result = dialog->ShowModal();
  description = dialog->edDesc->Text().substr(0, 40);
  return result;
}

// ---- The picker

TfrmJRecall::TfrmJRecall(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmJRecall");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 520, 400);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 64);
  coreui::MakeLabel(this, pnlBottom, "lblSearch", "Search for the following text", 8, 4, 200);
  feSearchText = ui::Create<ui::TButtonEdit>(this);
  feSearchText->SetName("feSearchText");
  feSearchText->SetParent(pnlBottom);
  feSearchText->SetBounds(8, 20, 160, 21);
  feSearchText->SetHint("Use (Enter) key to Search or (Ctrl+C) to Clear");
  feSearchText->ShowHint = true;
  feSearchText->AddButton(ui::TEditButton{});
  feSearchText->AddButton(ui::TEditButton{});
  feSearchText->OnButtonClick = [this](ui::TComponent*, int index) { feSearchTextButtonClick(index); };
  feSearchText->OnKeyPress = [this](ui::TComponent*, char32_t& key) { feSearchTextKeyPress(key); };
  // While the search box has the focus, Enter and Esc must not trigger OK and Cancel: Enter has to
  // reach feSearchTextKeyPress and start a search. Leaving the box gives both keys back.
  feSearchText->OnEnter = [this](ui::TComponent*) {
    bbnOk->SetDefault(false);
    bbnCancel->SetCancel(false);
  };
  feSearchText->OnExit = [this](ui::TComponent*) {
    bbnOk->SetDefault(true);
    bbnCancel->SetCancel(true);
  };
  btnStockStatus = coreui::MakeButton(this, pnlBottom, "btnStockStatus", "Stoc&k Status", "", 176, 18, 66);
  btnStockStatus->Hide();
  btnDelete = coreui::MakeButton(this, pnlBottom, "btnDelete", "&Delete", "", 176, 18, 66);
  btnReverse = coreui::MakeButton(this, pnlBottom, "btnReverse", "&Reverse", "Customer History Screen", 248, 18, 66);
  bbnOk = coreui::MakeButton(this, pnlBottom, "bbnOk", "&OK", "", 352, 18, 75);
  bbnOk->SetModalResult(ui::mrOk);
  bbnOk->SetDefault(true);
  bbnCancel = coreui::MakeButton(this, pnlBottom, "bbnCancel", "&Cancel", "", 432, 18, 75);
  bbnCancel->SetModalResult(ui::mrCancel);
  bbnCancel->SetCancel(true);
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };

  grdBrowse = ui::Create<ui::TDBGrid>(this);
  grdBrowse->SetName("grdBrowse");
  grdBrowse->SetParent(this);
  grdBrowse->SetAlign(ui::TAlign::alClient);
  grdBrowse->ReadOnly = true;
  grdBrowse->SetDataSource(&dsBrowse);
  grdBrowse->OnDblClick = [this](ui::TComponent*) { bbnOk->Click(); };
  dsBrowse.SetDataSet(&qrySearch_);
  qrySearch_.DatabaseName = "JOBDATA2";
}

TfrmJRecall::~TfrmJRecall() { grdBrowse->SetDataSource(nullptr); }

bool TfrmJRecall::HasRows() const { return qrySearch_.Active() && const_cast<db::TQuery&>(qrySearch_).RecordCount() > 0; }

void TfrmJRecall::RunSearch() {
  // The typed text is bound as a parameter, compared without regard to case with every text column shown.
  const std::string text = base::UpperCase(feSearchText->Text());
  std::string sql = "Select " + Fields + " from " + Table;
  std::string where = Where;
  if (!text.empty()) {
    // The grid's columns supply the fields to search, so a text set before any column exists adds
    // no condition. Fields other than string and memo are passed over.
    std::string any;
    for (int i = 0; i < grdBrowse->ColumnCount(); ++i) {
      db::TField* field = grdBrowse->Columns(i)->Field();
      if (!field || (field->DataType() != db::TFieldType::ftString && field->DataType() != db::TFieldType::ftMemo))
        continue;
      any += (any.empty() ? "" : " or ") + std::string("UPPER(") + field->FieldName + ") LIKE :SEARCHTEXT";
    }
    // The brackets apply the caller's filter to every alternative, because AND binds tighter than
    // OR. With Where "A = 1" and columns BATCH and DES_ this gives (A = 1) and (UPPER(BATCH) LIKE
    // :SEARCHTEXT or UPPER(DES_) LIKE :SEARCHTEXT).
    if (!any.empty()) where = where.empty() ? "(" + any + ")" : "(" + where + ") and (" + any + ")";
  }
  if (!where.empty()) sql += " where " + where;
  if (!OrderBy.empty()) sql += " Order By " + OrderBy;
  qrySearch_.Close();
  qrySearch_.SQL = sql;
  if (sql.find(":SEARCHTEXT") != std::string::npos) qrySearch_.ParamByName("SEARCHTEXT").SetAsString("%" + text + "%");
  qrySearch_.Open();
  // Before ShowModal the form is not visible, so the focus is left alone. After a search with
  // hits, moving to the grid leaves the search box, and the next Enter means OK.
  if (HasRows() && Visible()) coreui::SetFocusIfPossible(grdBrowse);
}

void TfrmJRecall::feSearchTextButtonClick(int index) {
  if (index == 0) feSearchText->SetText("");
  RunSearch();
}

void TfrmJRecall::feSearchTextKeyPress(char32_t& key) {
  if (key == U'\r') {
    key = 0;
    RunSearch();
  } else if (key == 3) {  // Ctrl+C
    key = 0;
    feSearchText->SetText("");
    RunSearch();
  }
}

// KeyField must be among the selected Fields, because its value is read from the current row. The
// search then runs again with the same text, so the deleted row leaves the grid.
void TfrmJRecall::btnDeleteClick() {
  if (!HasRows()) return;
  if (ui::MessageDlg("Delete this Journal?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // The lines go with the journal (the database cascades the delete).
  core::ExecRoutineSql("delete from " + Table + " where " + KeyField + " = :KEY",
                       {{"KEY", qrySearch_.FieldByName(KeyField).AsString()}});
  RunSearch();
}

void TfrmJRecall::btnReverseClick() {
  // The callback runs first, then the form closes as with OK, so ShowRecallPicker still returns
  // the current row's result; only the callback tells the caller of the reversal.
  if (OnReverse) OnReverse();
  SetModalResult(ui::mrOk);
}

std::string ShowRecallPicker(const std::string& table, const std::string& fields, const std::string& columnFlags,
                             const std::string& captions, const std::string& keyField, const std::string& resultField,
                             const std::string& title, const std::string& searchText, const std::string& where,
                             const std::string& orderBy, int /*helpContext*/, const std::function<void()>& onReverse) {
  ui::TOwned<TfrmJRecall> form(ui::Create<TfrmJRecall>(nullptr));
  form->SetCaption(title);
  form->Table = table;
  form->Fields = fields;
  form->Where = where;
  form->OrderBy = orderBy;
  form->KeyField = keyField;
  form->OnReverse = onReverse;
  form->btnStockStatus->SetVisible(base::UpperCase(base::Trim(table)) == "ITEM");
  // The query has to be open before columns can be made from its fields. Without columns there is
  // no text filter, which is why searchText is applied by a second search below.
  form->RunSearch();
  db::TQuery& query = form->qrySearch_;
  ui::TDBGrid& grid = *form->grdBrowse;
  grid.BeginUpdate();
  grid.ClearColumns();
  for (int i = 0; i < query.FieldCount(); ++i) {
    ui::TGridColumn* column = grid.CreateColumn(query.Fields(i).FieldName, coreui::GetCommaField(captions, i + 1));
    column->SetVisible(coreui::GetCommaField(columnFlags, i + 1) != "F");
  }
  grid.EndUpdate();
  grid.KeyFieldName = keyField;
  const bool large = query.RecordCount() > 14999;
  form->LoadAllRecords = !large;
  form->AutoFilter = !large;
  if (!searchText.empty()) {
    form->feSearchText->SetText(searchText);
    form->RunSearch();
  }
  // An empty string stands for cancelling, for no rows and, below, for a resultField the query
  // lacks.
  if (form->ShowModal() != ui::mrOk || !form->HasRows()) return {};
  db::TField* field = query.FindField(resultField);
  return field ? field->AsString() : std::string();
}

// ---- Saving

namespace {

// Eight digits with leading zeros make text order equal number order up to 99999999, which
// LastRecurringKey relies on: 42 becomes GL00000042.
std::string RecurringKey(long long number) {
  char text[16];
  std::snprintf(text, sizeof text, "GL%8.8lld", number);
  return text;
}

// GL00000041 gives 42. With no key yet, numbering starts at 0; digits that cannot be read give -1
// + 1 = 0 as well. The min keeps substr from throwing on a key shorter than two characters.
long long NumberAfter(const std::string& lastKey) {
  if (lastKey.empty()) return 0;
  return base::StrToInt64Def(base::Trim(lastKey.substr(std::min<size_t>(2, lastKey.size()), 8)), -1) + 1;
}

std::string LastRecurringKey() {
  return core::RoutineFirstText("select first 1 BATCH from RBTCHHD order by BATCH desc");
}

bool IsDuplicateKey(const db::EDatabaseError& e) {
  return e.GdsCode() == db::gds::UniqueKeyViolation || e.GdsCode() == db::gds::NoDuplicate;
}

}  // namespace

// Looks ahead but reserves nothing: SaveRecurringJournal works out the number afresh and may
// return a different key.
std::string NextRecurringBatch() { return RecurringKey(NumberAfter(LastRecurringKey())); }

std::string SaveRecurringJournal(const std::string& description, const std::vector<TRecurringLine>& lines) {
  long long number = 0;
  // Each attempt has its own transaction, so header and lines are stored together or not at all.
  // Attempts count from 0 and a clash at 20 is thrown on, which makes 21 tries at most.
  for (int attempt = 0;; ++attempt) {
    core::BeginQueryTransaction();
    try {
      // max keeps a number raised after a clash from falling back: if 42 was taken and the query
      // still reports GL00000041, the next try uses 43.
      number = std::max(number, NumberAfter(LastRecurringKey()));
      const std::string key = RecurringKey(number);
      core::ExecRoutineSql("insert into RBTCHHD (BATCH, DES_) values (:BATCH, :DES)",
                           {{"BATCH", key}, {"DES", description}});
      // The header goes in first, so a clash on its key shows before any line is written. An empty
      // list stores a header alone.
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
