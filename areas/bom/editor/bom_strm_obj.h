#pragma once
// The stash tree of a bill being edited: unsaved tasks of a routing sequence and references of a component
// are kept in memory, keyed by the path of parent keys (bill, revision, sequence or component), while the
// user works on another parent row, and are restored when the user comes back to it.
#include <functional>
#include <memory>
#include <string>

#include "core/data/tables/dx_strm_obj.h"
#include "core/ui/bom/bom_types.h"

namespace db {
class TDataSet;
class TMemData;
}  // namespace db

namespace bom {

using coreui::TBomLevel;
using coreui::TBomLevels;

// A removal key that stands for every key.
constexpr double AllStashKeys = -99999999;
// The id of a node: the key in the shortest text that reads back as the same number ("1234", "-2").
std::string StashId(double key);

class TBomStrmObj;
class TBomStrmObjList;

// What a list needs to know of the class of its items.
struct TBomStrmClass {
  TBomLevel DataLevel;
  TBomLevels DescendantLevels;
  std::unique_ptr<TBomStrmObj> (*Make)();
};

class TBomStrmObj : public core::TDxStrmObj {
 public:
  // Only leaves (task and reference stashes) hold rows; the other nodes group them.
  virtual bool IsEmpty() const { return StreamSize() == 0; }
  virtual TBomLevel DataLevel() const = 0;
  virtual TBomLevels DescendantLevels() const { return 0; }
  virtual TBomLevels PendingLevels() const;
  // The set empty: any level.
  virtual bool HasPending(TBomLevels levels) const;
  virtual bool RemoveStash(TBomLevel, double) { return false; }
  virtual void RenameChildKey(double, double) {}

  // Loads the rows into the dataset (the stash keeps none afterwards) and removes the emptied node; the node
  // is gone when this returns.
  int Restore(db::TMemData& memData);
  // Asks the owning list to remove this node when it is empty; a list that becomes empty so passes the
  // removal up to its own node.
  void FreeIfEmpty();
  // Frees this node when it is empty, without telling its list's owner.
  void DisposeIfEmpty();
};

class TBomStrmObjList : public core::TDxStrmObjList {
 public:
  using TOnEmpty = std::function<void(TBomStrmObjList&)>;
  TBomStrmObjList(const TBomStrmClass& itemClass, TOnEmpty onEmpty);

  TBomLevel ItemLevel() const { return itemClass_.DataLevel; }
  bool TryFindByKey(double key, TBomStrmObj*& node) const;
  TBomStrmObj* GetStash(int index) const;
  // The node with the key's id, added empty when missing.
  TBomStrmObj& FindOrAddNode(double key);
  // Frees the node; a list left empty calls its on-empty handler.
  void RemoveItem(TBomStrmObj* node);
  virtual TBomLevels PendingLevels() const;
  virtual bool HasPending(TBomLevels levels) const;
  // At the list's own level: removes the item of the key (every item for AllStashKeys); below it: the first
  // item that removes it, then that item when it is left empty.
  bool RemoveStash(TBomLevel level, double key);
  void RenameKey(double oldKey, double newKey) { RenameId(StashId(oldKey), StashId(newKey)); }

 protected:
  std::unique_ptr<core::TDxStrmObj> NewItem() const override;

 private:
  const TBomStrmClass& itemClass_;
  TOnEmpty onEmpty_;
};

// ---- Leaves: tasks of a sequence (keyed by STAGEUID), references of a component (keyed by BOMDNO) and the
// outputs of a revision.

template <TBomLevel Level>
class TLeafStrmObj : public TBomStrmObj {
 public:
  static constexpr TBomLevel ClassDataLevel() { return Level; }
  static constexpr TBomLevels ClassDescendantLevels() { return 0; }
  TBomLevel DataLevel() const override { return Level; }
};
using TTaskStrmObj = TLeafStrmObj<TBomLevel::blTask>;
using TRefStrmObj = TLeafStrmObj<TBomLevel::blReference>;
using TOutpStrmObj = TLeafStrmObj<TBomLevel::blOutput>;

// The class record of a node class, made once.
template <class T>
const TBomStrmClass& StrmClassOf() {
  static const TBomStrmClass c{T::ClassDataLevel(), T::ClassDescendantLevels(),
                               [] { return std::unique_ptr<TBomStrmObj>(new T()); }};
  return c;
}

// A node with one child list (a sequence's tasks, a component's references), keyed by its revision.
class TSingleListStrmObj : public TBomStrmObj {
 public:
  explicit TSingleListStrmObj(const TBomStrmClass& childClass);
  bool IsEmpty() const override;
  TBomLevels PendingLevels() const override;
  bool HasPending(TBomLevels levels) const override;
  bool RemoveStash(TBomLevel level, double key) override { return children_.RemoveStash(level, key); }
  void RenameChildKey(double oldKey, double newKey) override { children_.RenameKey(oldKey, newKey); }

 protected:
  TBomStrmObjList children_;
};

class TStageStrmObj : public TSingleListStrmObj {
 public:
  TStageStrmObj() : TSingleListStrmObj(StrmClassOf<TTaskStrmObj>()) {}
  static constexpr TBomLevel ClassDataLevel() { return TBomLevel::blStage; }
  static constexpr TBomLevels ClassDescendantLevels() {
    return coreui::BomLevelBit(TTaskStrmObj::ClassDataLevel()) | TTaskStrmObj::ClassDescendantLevels();
  }
  TBomLevel DataLevel() const override { return ClassDataLevel(); }
  TBomLevels DescendantLevels() const override { return ClassDescendantLevels(); }
  TBomStrmObjList& Tasks() { return children_; }
};

class TCompStrmObj : public TSingleListStrmObj {
 public:
  TCompStrmObj() : TSingleListStrmObj(StrmClassOf<TRefStrmObj>()) {}
  static constexpr TBomLevel ClassDataLevel() { return TBomLevel::blComponent; }
  static constexpr TBomLevels ClassDescendantLevels() {
    return coreui::BomLevelBit(TRefStrmObj::ClassDataLevel()) | TRefStrmObj::ClassDescendantLevels();
  }
  TBomLevel DataLevel() const override { return ClassDataLevel(); }
  TBomLevels DescendantLevels() const override { return ClassDescendantLevels(); }
  TBomStrmObjList& References() { return children_; }
};

// A bill's node (keyed by BOMLNO) with its revisions' sequence, component and output nodes.
class TMethStrmObj : public TBomStrmObj {
 public:
  TMethStrmObj();
  static constexpr TBomLevel ClassDataLevel() { return TBomLevel::blMethod; }
  static constexpr TBomLevels ClassDescendantLevels() {
    using coreui::BomLevelBit;
    return BomLevelBit(TStageStrmObj::ClassDataLevel()) | TStageStrmObj::ClassDescendantLevels() |
           BomLevelBit(TCompStrmObj::ClassDataLevel()) | TCompStrmObj::ClassDescendantLevels() |
           BomLevelBit(TOutpStrmObj::ClassDataLevel()) | TOutpStrmObj::ClassDescendantLevels();
  }
  TBomLevel DataLevel() const override { return ClassDataLevel(); }
  TBomLevels DescendantLevels() const override { return ClassDescendantLevels(); }
  bool IsEmpty() const override;
  TBomLevels PendingLevels() const override;
  bool HasPending(TBomLevels levels) const override;
  bool RemoveStash(TBomLevel level, double key) override;
  void RenameChildKey(double oldKey, double newKey) override;

  TBomStrmObjList& Stages() { return stages_; }
  TBomStrmObjList& Components() { return components_; }
  TBomStrmObjList& Outputs() { return outputs_; }

 private:
  TBomStrmObjList stages_, components_, outputs_;
};

// The root of the tree; the bill-of-material data module holds one for its life.
class TMethStrmList : public TBomStrmObjList {
 public:
  TMethStrmList() : TBomStrmObjList(StrmClassOf<TMethStrmObj>(), nullptr) {}

  // Each finder is false (and the node null) as soon as a node of the path is missing.
  bool FindBomStash(double bomKey, TMethStrmObj*& node) const;
  bool FindStageStash(double methodKey, double bomKey, TStageStrmObj*& node) const;
  bool FindTaskStash(double stageKey, double methodKey, double bomKey, TTaskStrmObj*& node) const;
  bool FindComponentStash(double methodKey, double bomKey, TCompStrmObj*& node) const;
  bool FindReferenceStash(double componentKey, double methodKey, double bomKey, TRefStrmObj*& node) const;

  // Keeps every row of the dataset and the key field's current value under the parent's key, adding the
  // path's nodes as needed; a parent already stashed raises "A DX List exists for ID 'key'".
  TTaskStrmObj& StashTasks(db::TDataSet& dataSet, const std::string& keyField, double stageKey, double methodKey,
                           double bomKey);
  TRefStrmObj& StashReferences(db::TDataSet& dataSet, const std::string& keyField, double componentKey,
                               double methodKey, double bomKey);
};

}  // namespace bom
