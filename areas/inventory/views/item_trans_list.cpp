/*
 * Keeps queued entries in order and posts them in one database transaction, run through a control
 * object: the first queued transaction or, when there is none, the work transaction. Transactions
 * made here share one set of queries. PostAll fills in defaults, begins, locks the items, posts
 * each entry with its extra statements and commits; an exception rolls back and is rethrown. In
 * LogOnly mode nothing is begun, locked or committed, and the collected log is shown instead.
 */
#include "areas/inventory/views/item_trans_list.h"

#include "areas/inventory/posting/lock_order.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "platform/db/database.h"

namespace inventory {

TItemTransList::TItemTransList(ui::TComponent* owner, db::TDatabase* database)
    : TDBLogTransObj(owner, database), queries_(MakeItemTransQueries()) {}

TItemTransList::~TItemTransList() { Clear(); }

TTransRec* TItemTransList::AddTrans() {
  auto rec = std::make_unique<TTransRec>();
  rec->Trans.reset(ui::Create<TItemTransObj>(this, Database()));
  rec->Trans->ShareQueries(queries_);
  entries_.push_back(std::move(rec));
  return entries_.back().get();
}

// Goes to the front, so its statements run before those of the entries queued so far.
TTransRec* TItemTransList::InsertStatementsRec() {
  auto rec = std::make_unique<TTransRec>();
  rec->Statements = std::make_unique<base::TStringList>();
  entries_.insert(entries_.begin(), std::move(rec));
  return entries_.front().get();
}

TItemTransObj* TItemTransList::GetWorkTrans() {
  if (!workTrans_) {
    workTrans_.reset(ui::Create<TItemTransObj>(this, Database()));
    workTrans_->ShareQueries(queries_);
  }
  return workTrans_.get();
}

void TItemTransList::Clear() {
  entries_.clear();
  workTrans_.reset();
}

// The result refers to log_, which the next call clears and refills.
base::TStringList& TItemTransList::GetLog() {
  log_.Clear();
  auto addLines = [this](TItemTransObj* trans) {
    if (!trans) return;
    const base::TStringList& lines = trans->GetLog();
    for (int i = 0; i < lines.Count(); ++i) {
      log_.Add(lines[i]);
      log_.Add("");
    }
  };
  addLines(workTrans_.get());
  for (const auto& rec : entries_) addLines(rec->Trans.get());
  return log_;
}

// Fills in what the transaction lacks: a date of 0 counts as unset, and a handler already assigned
// stays. LogOnly is overwritten each time.
void TItemTransList::Prepare(TItemTransObj& trans) {
  if (Database() && trans.Database() != Database()) trans.SetDatabase(Database());
  if (trans.TransDt.value == 0 && DefaultTransDate.value != 0) trans.TransDt = DefaultTransDate;
  if (!trans.OnAddLogEntry && OnAddLogEntry) trans.OnAddLogEntry = OnAddLogEntry;
  trans.LogOnly = LogOnly;
}

void TItemTransList::PostAll() {
  if (DefaultTransDate.value == 0) DefaultTransDate = core::GetServerTimestamp(Database() ? Database()->DatabaseName : "");
  TItemTransObj* control = nullptr;
  for (const auto& rec : entries_)
    if (rec->Trans) {
      control = rec->Trans.get();
      break;
    }
  if (!control) control = GetWorkTrans();
  Prepare(*control);
  // A transaction that was pending before the post belongs to someone else: it is refused, never rolled back.
  if (!LogOnly) control->BeginTrans();
  try {
    if (!LogOnly && control->Database()) {
      // The item codes are collected and locked in one call before the first entry posts. Locking
      // entry by entry would follow queue order, and two posts with opposite queues could block
      // each other.
      TLockKeys keys;
      for (const auto& rec : entries_)
        if (rec->Trans) keys.Items.push_back(rec->Trans->ItemCd());
      LockInKeyOrder(*control->Database(), std::move(keys));
    }
    for (const auto& rec : entries_) {
      if (rec->Trans) {
        Prepare(*rec->Trans);
        rec->Trans->PostWithChars(rec->Chars.get());
      }
      if (rec->Statements)
        for (int i = 0; i < rec->Statements->Count(); ++i) control->ExecSQL((*rec->Statements)[i]);
    }
    if (!LogOnly) control->CommitTrans();
    else coreui::TfrmMemoDlg::MemoMessageDlg(GetLog().Text(), ui::TMsgDlgType::mtInformation, ui::mbOK);
  } catch (...) {
    if (!LogOnly) control->RollbackTrans();
    throw;
  }
}

}  // namespace inventory
