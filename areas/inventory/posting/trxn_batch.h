#pragma once
// Postings built as a tree of batches before anything is written, then run as one unit: each batch runs its
// own statements, the tree shares one database transaction, and a failure anywhere undoes the tree and reaches
// the caller with the message of the batch where it happened.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "areas/inventory/posting/lock_order.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_statement_maker.h"
#include "platform/base/string_list.h"

namespace db {
class TDatabase;
}

namespace inventory {

class TTrxnBatch;

// Carries a failure up the tree; only the batch where it was raised records its message.
class ESubTrxnError : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};

// A value that stands for a batch class: it makes an instance and tells whether a class derives from another,
// without an instance of either.
class TTrxnBatchClass {
 public:
  TTrxnBatchClass(const TTrxnBatchClass&) = delete;
  TTrxnBatchClass& operator=(const TTrxnBatchClass&) = delete;

  const std::string& ClassName() const { return name_; }
  std::unique_ptr<TTrxnBatch> NewInstance() const { return make_(); }
  // This class is `other` or one of its descendants.
  bool InheritsFrom(const TTrxnBatchClass& other) const { return other.catches_(throw_); }

  template <class T>
  static const TTrxnBatchClass& Of();

 private:
  TTrxnBatchClass(std::string name, std::unique_ptr<TTrxnBatch> (*make)(), void (*raise)(),
                  bool (*catches)(void (*)()))
      : name_(std::move(name)), make_(make), throw_(raise), catches_(catches) {}
  std::string name_;
  std::unique_ptr<TTrxnBatch> (*make_)();
  void (*throw_)();              // throws a pointer of the class
  bool (*catches_)(void (*)());  // whether a handler of this class's pointer catches what the other throws
};

template <class T>
const TTrxnBatchClass& TrxnBatchClassOf() {
  return TTrxnBatchClass::Of<T>();
}

// The children of one accepted class (or its descendants), in creation order.
struct TTrxnBatchList {
  const TTrxnBatchClass* ChildClass = nullptr;
  std::vector<std::unique_ptr<TTrxnBatch>> Children;
};
using TListOfTrxnBatchLists = std::vector<TTrxnBatchList>;

// Modes: 0 runs inside whatever transaction is active and leaves it alone; 1 starts one when none is active
// and commits or rolls back the active one at its end, its children run in mode 0; 2 the same, and its
// children run in mode 2 (every batch commits its own work).
class TTrxnBatch {
 public:
  TTrxnBatch() = default;
  TTrxnBatch(const TTrxnBatch&) = delete;
  TTrxnBatch& operator=(const TTrxnBatch&) = delete;
  virtual ~TTrxnBatch() = default;

  db::TDatabase* Database = nullptr;

  std::string ClassName() const;
  uint8_t TransMode() const { return mode_; }
  TTrxnBatch* Parent() const { return parent_; }
  const TListOfTrxnBatchLists& Groups() const { return groups_; }

  void RegisterChildClass(const TTrxnBatchClass& childClass);
  int IndexOfChildClass(const TTrxnBatchClass& childClass) const;
  // nullptr when no group accepts the class.
  TTrxnBatch* AddChild(const TTrxnBatchClass& childClass);
  bool HasChildren() const;

  // Mode 3 keeps the mode of the previous execution.
  void Execute(uint8_t mode, db::TDatabase* database);
  void ExecSQL(const std::string& text);
  // A statement of the batch's rows, prepared once for every row of its shape.
  void ExecMaker(const core::TSQLStatementMaker& maker);
  void StartTrans();
  void CommitTrans();
  void RollbackTrans();
  void AddMessage(const std::string& text) { messages_.push_back(text); }
  // Appends the messages of the subtree, children first, and gives the count of `strings` afterwards.
  int GetMessages(base::TStringList& strings) const;

 protected:
  virtual void ExecuteChildren(bool& abort);
  // The shared rows this batch itself will change; the batch that owns the transaction locks those of its
  // whole tree in key order before the first of them runs.
  virtual void AddLockKeys(TLockKeys& keys) const {}
  virtual void BeforeExecute(bool& abort) {}
  virtual void AfterExecute(bool& abort) {}
  virtual void BeforeGroup(TTrxnBatchList& group, bool& abort, bool& stopAll, bool& skipGroup) {}
  virtual void AfterGroup(TTrxnBatchList& group, bool& abort, bool& stopAll) {}
  virtual void BeforeChild(TTrxnBatch& child, bool& abort, bool& stopGroup, bool& skipChild) {}
  virtual void AfterChild(TTrxnBatch& child, bool& abort, bool& stopAll) {}

 private:
  void CollectLockKeys(TLockKeys& keys) const;

  uint8_t mode_ = 0;
  TListOfTrxnBatchLists groups_;
  TTrxnBatch* parent_ = nullptr;
  std::vector<std::string> messages_;
};

// Runs a posting tree the way the posting screens do: nothing without children; otherwise the top batch in
// mode 1, and on failure an error box "Sorry - the " + operation + " failed :" with the batches' messages, or
// the failure's own message when no batch recorded one. True when the tree was posted.
bool ExecuteBatchPosting(TTrxnBatch& top, db::TDatabase* database, const std::string& operation);

// ---- implementation of the template

std::string TrxnBatchTypeName(const std::type_info& type);

template <class T>
const TTrxnBatchClass& TTrxnBatchClass::Of() {
  static_assert(std::is_base_of_v<TTrxnBatch, T>, "not a batch class");
  static const TTrxnBatchClass ref(
      TrxnBatchTypeName(typeid(T)), []() -> std::unique_ptr<TTrxnBatch> { return std::make_unique<T>(); },
      [] { throw static_cast<T*>(nullptr); },
      [](void (*raise)()) {
        // A handler for pointers to T catches pointers to any class derived from T.
        try {
          raise();
        } catch (T*) {
          return true;
        } catch (...) {
        }
        return false;
      });
  return ref;
}

}  // namespace inventory
