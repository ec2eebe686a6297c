#pragma once
// The stock transactions of one user action, queued with the statements that go with them and posted in one
// database transaction of the list's own: all of them or none.
#include <memory>
#include <vector>

#include "areas/inventory/posting/item_trans_obj.h"

namespace inventory {

// One queued entry: a transaction (none in an entry of statements only), its characteristics and extra
// statements, all owned.
class TTransRec : public core::TObject {
 public:
  ui::TOwned<TItemTransObj> Trans;
  ui::TOwned<TItemTransCharsObj> Chars;
  std::unique_ptr<base::TStringList> Statements;
};

class TItemTransList : public TDBLogTransObj {
 public:
  TItemTransList(ui::TComponent* owner, db::TDatabase* database);
  ~TItemTransList() override;

  base::TDateTime DefaultTransDate{0.0};

  TTransRec* AddTrans();
  TTransRec* InsertStatementsRec();  // at the front, with an empty statement list
  int GetCount() const { return static_cast<int>(entries_.size()); }
  TTransRec* GetRec(int index) const { return entries_.at(static_cast<size_t>(index)).get(); }
  TItemTransObj* GetWorkTrans();
  void Clear();
  // The work transaction's lines, then each entry's, every line followed by an empty one.
  base::TStringList& GetLog() override;
  void PostAll();

 private:
  void Prepare(TItemTransObj& trans);
  std::vector<std::unique_ptr<TTransRec>> entries_;
  ui::TOwned<TItemTransObj> workTrans_;
  std::shared_ptr<TItemTransQueries> queries_;
};

}  // namespace inventory
