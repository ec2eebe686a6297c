/*
 * Runs a tree of batches as one posting. The batch run in mode 1 owns the transaction: it locks
 * the shared rows named anywhere in the tree, and its children run in mode 0 inside that
 * transaction. Each batch calls BeforeExecute, runs its children group by group, then calls
 * AfterExecute, so a parent's closing step sees what its children have done. An exception climbs
 * to the owner, which rolls back; messages stay with the batch where they arose and are gathered
 * through the tree for the user.
 */
#include "areas/inventory/posting/trxn_batch.h"

#include "core/ui/screens/vyx_form.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

std::string TrxnBatchTypeName(const std::type_info& type) { return coreui::ScreenClassName(type); }

std::string TTrxnBatch::ClassName() const { return TrxnBatchTypeName(typeid(*this)); }

void TTrxnBatch::RegisterChildClass(const TTrxnBatchClass& childClass) {
  if (IndexOfChildClass(childClass) >= 0) return;
  TTrxnBatchList group;
  group.ChildClass = &childClass;
  groups_.push_back(std::move(group));
}

// A derived class matches the group of its base, so subclasses share one list; the first match
// wins when there are several.
int TTrxnBatch::IndexOfChildClass(const TTrxnBatchClass& childClass) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (childClass.InheritsFrom(*groups_[i].ChildClass)) return static_cast<int>(i);
  return -1;
}

// The batch keeps ownership. The returned pointer stays valid while the list grows, and is null
// when no registered group takes the class.
TTrxnBatch* TTrxnBatch::AddChild(const TTrxnBatchClass& childClass) {
  const int index = IndexOfChildClass(childClass);
  if (index < 0) return nullptr;
  std::unique_ptr<TTrxnBatch> child = childClass.NewInstance();
  child->parent_ = this;
  groups_[static_cast<size_t>(index)].Children.push_back(std::move(child));
  return groups_[static_cast<size_t>(index)].Children.back().get();
}

bool TTrxnBatch::HasChildren() const {
  for (const TTrxnBatchList& group : groups_)
    for (const auto& child : group.Children)
      if (child) return true;
  return false;
}

void TTrxnBatch::ExecSQL(const std::string& text) {
  if (Database) Database->ExecuteImmediate(text);
}

void TTrxnBatch::ExecMaker(const core::TSQLStatementMaker& maker) {
  if (Database) core::ExecuteMaker(*Database, maker);
}

void TTrxnBatch::StartTrans() {
  if (Database && !Database->InTransaction()) Database->StartTransaction();
}

void TTrxnBatch::CommitTrans() {
  if (Database && Database->InTransaction()) Database->Commit();
}

void TTrxnBatch::RollbackTrans() {
  if (Database && Database->InTransaction()) Database->Rollback();
}

int TTrxnBatch::GetMessages(base::TStringList& strings) const {
  for (const TTrxnBatchList& group : groups_)
    for (const auto& child : group.Children)
      if (child) child->GetMessages(strings);
  for (const std::string& message : messages_) strings.Add(message);
  return strings.Count();
}

void TTrxnBatch::Execute(uint8_t mode, db::TDatabase* database) {
  // Mode 3 keeps the mode already set.
  if (mode != 3) mode_ = mode;
  if (database && database != Database) Database = database;
  if (!Database)
    throw core::EVyxError("Error Executing Transaction in " + ClassName() + ":" + "\r" + "No database object defined.");
  bool abort = false;
  const bool owner = mode_ == 1 || mode_ == 2;
  try {
    try {
      if (owner) {
        StartTrans();
        // Locks come before BeforeExecute, the first hook that may write. The keys of the whole
        // subtree are gathered first so that they can be sorted together.
        TLockKeys keys;
        CollectLockKeys(keys);
        if (!keys.Empty()) LockInKeyOrder(*Database, std::move(keys));
      }
      BeforeExecute(abort);
      if (!abort) ExecuteChildren(abort);
      if (!abort) AfterExecute(abort);
      if (abort) {
        if (owner) RollbackTrans();
        return;
      }
      if (owner) CommitTrans();
    } catch (const ESubTrxnError&) {
      throw;
    } catch (const std::exception& e) {
      // Recorded here, where it happened; the ancestors pass it on unchanged.
      AddMessage(e.what());
      // The new type marks the error as recorded, so each ancestor takes the branch above and the
      // message is listed once.
      throw ESubTrxnError(e.what());
    }
  } catch (...) {
    if (owner) RollbackTrans();
    throw;
  }
}

void TTrxnBatch::CollectLockKeys(TLockKeys& keys) const {
  AddLockKeys(keys);
  for (const TTrxnBatchList& group : groups_)
    for (const auto& child : group.Children)
      if (child) child->CollectLockKeys(keys);
}

void TTrxnBatch::ExecuteChildren(bool& abort) {
  if (abort) return;
  // Mode 2 is handed down, so each child acts as an owner too; otherwise children get 0 and leave
  // the transaction to their ancestor.
  const uint8_t childMode = mode_ == 2 ? 2 : 0;
  // Once set by a hook these stay set for the rest of the run.
  bool stopAll = false, skipGroup = false, stopGroup = false;
  for (TTrxnBatchList& group : groups_) {
    BeforeGroup(group, abort, stopAll, skipGroup);
    if (abort || stopAll) return;
    if (!skipGroup)
      for (size_t i = 0; i < group.Children.size(); ++i) {
        TTrxnBatch* child = group.Children[i].get();
        if (!child) continue;
        bool skipChild = false;
        BeforeChild(*child, abort, stopGroup, skipChild);
        if (abort) return;
        if (stopGroup) break;
        if (!skipChild) child->Execute(childMode, Database);
        // Called for a skipped child as well, so an override cannot assume that the child ran.
        AfterChild(*child, abort, stopAll);
        if (abort) return;
        if (stopGroup) break;
      }
    AfterGroup(group, abort, stopAll);
    if (abort || stopAll) return;
  }
}

// False without a dialog means there was nothing to post; a failure shows its messages before
// returning false.
bool ExecuteBatchPosting(TTrxnBatch& top, db::TDatabase* database, const std::string& operation) {
  if (!top.HasChildren()) return false;
  try {
    top.Execute(1, database);
    return true;
  } catch (const std::exception& e) {
    base::TStringList messages;
    // A failure no batch recorded (no database, say) still tells the user the posting did not happen.
    if (top.GetMessages(messages) == 0) messages.Add(e.what());
    std::string text = "Sorry - the " + operation + " failed :" + "\r";
    for (int i = 0; i < messages.Count(); ++i) text += messages[i] + "\r\n";
    ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

}  // namespace inventory
