/*
 * Keeps unsaved rows in a tree where nodes and lists alternate: a list makes its items from a
 * class record, and a composite node owns the lists below it. Stashing walks down from the root by
 * parent keys and adds the missing nodes, while finding follows the same path and stops at the
 * first gap. Emptied nodes go in two ways: FreeIfEmpty climbs from a node towards the root through
 * the lists' on-empty handlers, whereas RemoveStash searches downwards and prunes on its way back.
 */
#include "areas/bom/editor/bom_strm_obj.h"

#include <charconv>

#include "platform/db/mem_data.h"

namespace bom {

using coreui::BomLevelBit;
using coreui::HasBomLevel;

// A double needs at most 24 characters in this form, so the buffer suffices and the error code is
// not looked at. The text can be scientific: 100000 gives "1e+05", so an id must come from here
// and not from another formatter.
std::string StashId(double key) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, key);
  return std::string(text, result.ptr);
}

// ---- Nodes

TBomLevels TBomStrmObj::PendingLevels() const { return StreamSize() > 0 ? BomLevelBit(DataLevel()) : 0; }

bool TBomStrmObj::HasPending(TBomLevels levels) const {
  return StreamSize() > 0 && (levels == 0 || HasBomLevel(levels, DataLevel()));
}

// The count is kept in a local because the removal can delete this node and, through the handlers,
// its ancestors. Restoring the only task stash of a bill also removes its sequence node and bill
// node, so a caller must drop its pointers to the whole path.
int TBomStrmObj::Restore(db::TMemData& memData) {
  const int count = LoadInto(memData, true);
  FreeIfEmpty();  // may free this node
  return count;
}

void TBomStrmObj::FreeIfEmpty() {
  if (!IsEmpty()) return;
  if (auto* list = dynamic_cast<TBomStrmObjList*>(Collection())) list->RemoveItem(this);
}

// Calls Delete and not RemoveItem, so the on-empty handler stays silent. RemoveStash needs that:
// the handler could free the parent node while the parent's own RemoveStash is still running.
void TBomStrmObj::DisposeIfEmpty() {
  if (!IsEmpty()) return;
  if (core::TDxStrmObjList* list = Collection()) list->Delete(list->IndexOf(this));
}

// ---- Lists

TBomStrmObjList::TBomStrmObjList(const TBomStrmClass& itemClass, TOnEmpty onEmpty)
    : itemClass_(itemClass), onEmpty_(std::move(onEmpty)) {}

std::unique_ptr<core::TDxStrmObj> TBomStrmObjList::NewItem() const { return itemClass_.Make(); }

bool TBomStrmObjList::TryFindByKey(double key, TBomStrmObj*& node) const {
  node = static_cast<TBomStrmObj*>(FindById(StashId(key)));
  return node != nullptr;
}

TBomStrmObj* TBomStrmObjList::GetStash(int index) const { return static_cast<TBomStrmObj*>(GetItem(index)); }

TBomStrmObj& TBomStrmObjList::FindOrAddNode(double key) { return static_cast<TBomStrmObj&>(FindOrAdd(StashId(key))); }

// A node that is not in this list is ignored, and the handler does not run either. The root list
// has no handler, which ends the climb.
void TBomStrmObjList::RemoveItem(TBomStrmObj* node) {
  const int index = IndexOf(node);
  if (index < 0) return;
  Delete(index);
  if (Count() > 0 || !onEmpty_) return;
  // The handler may free the node that owns this list, and so the list itself: it runs from a copy, last.
  TOnEmpty handler = onEmpty_;
  handler(*this);
}

TBomLevels TBomStrmObjList::PendingLevels() const {
  TBomLevels levels = 0;
  for (int i = 0; i < Count(); ++i) levels |= GetStash(i)->PendingLevels();
  return levels;
}

bool TBomStrmObjList::HasPending(TBomLevels levels) const {
  for (int i = 0; i < Count(); ++i)
    if (GetStash(i)->HasPending(levels)) return true;
  return false;
}

bool TBomStrmObjList::RemoveStash(TBomLevel level, double key) {
  if (level == ItemLevel()) {
    // Clearing counts as a removal even when the list was already empty.
    if (key == AllStashKeys) {
      Clear();
      return true;
    }
    TBomStrmObj* node = nullptr;
    if (!TryFindByKey(key, node)) return false;
    Delete(IndexOf(node));
    return true;
  }
  // The descendant set rules out a branch without a search: a component list asked for the task
  // level answers false at once.
  if (!HasBomLevel(itemClass_.DescendantLevels, level)) return false;
  for (int i = 0; i < Count(); ++i) {
    TBomStrmObj* node = GetStash(i);
    if (node->RemoveStash(level, key)) {
      // This may delete the node and shift the later indexes, so the loop must be left right after
      // it.
      node->DisposeIfEmpty();
      return true;
    }
  }
  return false;
}

// ---- Composite nodes

TSingleListStrmObj::TSingleListStrmObj(const TBomStrmClass& childClass)
    : children_(childClass, [this](TBomStrmObjList&) { FreeIfEmpty(); }) {}

// Children count as content; otherwise FreeIfEmpty would delete a sequence that still has stashed
// tasks.
bool TSingleListStrmObj::IsEmpty() const { return TBomStrmObj::IsEmpty() && children_.Count() == 0; }

TBomLevels TSingleListStrmObj::PendingLevels() const {
  return TBomStrmObj::PendingLevels() | children_.PendingLevels();
}

bool TSingleListStrmObj::HasPending(TBomLevels levels) const {
  return TBomStrmObj::HasPending(levels) || children_.HasPending(levels);
}

// The three lists share one reaction, and FreeIfEmpty tests them all: emptying the components
// keeps the bill while a sequence remains.
TMethStrmObj::TMethStrmObj()
    : stages_(StrmClassOf<TStageStrmObj>(), [this](TBomStrmObjList&) { FreeIfEmpty(); }),
      components_(StrmClassOf<TCompStrmObj>(), [this](TBomStrmObjList&) { FreeIfEmpty(); }),
      outputs_(StrmClassOf<TOutpStrmObj>(), [this](TBomStrmObjList&) { FreeIfEmpty(); }) {}

bool TMethStrmObj::IsEmpty() const {
  return TBomStrmObj::IsEmpty() && stages_.Count() == 0 && components_.Count() == 0 && outputs_.Count() == 0;
}

TBomLevels TMethStrmObj::PendingLevels() const {
  return TBomStrmObj::PendingLevels() | stages_.PendingLevels() | components_.PendingLevels() |
         outputs_.PendingLevels();
}

bool TMethStrmObj::HasPending(TBomLevels levels) const {
  return TBomStrmObj::HasPending(levels) || stages_.HasPending(levels) || components_.HasPending(levels) ||
         outputs_.HasPending(levels);
}

// Each level lives in only one of the three branches, so at most one list can remove something.
bool TMethStrmObj::RemoveStash(TBomLevel level, double key) {
  return stages_.RemoveStash(level, key) || components_.RemoveStash(level, key) || outputs_.RemoveStash(level, key);
}

// All three lists are keyed by the revision, so a new revision key has to reach each of them.
// After -2 becomes 1234, a find under 1234 would miss any list left out.
void TMethStrmObj::RenameChildKey(double oldKey, double newKey) {
  for (TBomStrmObjList* list : {&stages_, &components_, &outputs_}) list->RenameKey(oldKey, newKey);
}

// ---- The root

bool TMethStrmList::FindBomStash(double bomKey, TMethStrmObj*& node) const {
  TBomStrmObj* found = nullptr;
  TryFindByKey(bomKey, found);
  node = static_cast<TMethStrmObj*>(found);
  return node != nullptr;
}

namespace {
// The cast is unchecked: Node has to be the class that the list makes its items of.
template <class Node>
bool FindBelow(TBomStrmObjList& list, double key, Node*& node) {
  TBomStrmObj* found = nullptr;
  list.TryFindByKey(key, found);
  node = static_cast<Node*>(found);
  return node != nullptr;
}
}  // namespace

bool TMethStrmList::FindStageStash(double methodKey, double bomKey, TStageStrmObj*& node) const {
  TMethStrmObj* bill = nullptr;
  node = nullptr;
  return FindBomStash(bomKey, bill) && FindBelow(bill->Stages(), methodKey, node);
}

// One node holds the rows of a whole sequence, hence the sequence key and no task key. The path
// runs bill, revision, sequence, the reverse of the parameter order.
bool TMethStrmList::FindTaskStash(double stageKey, double methodKey, double bomKey, TTaskStrmObj*& node) const {
  TStageStrmObj* stage = nullptr;
  node = nullptr;
  return FindStageStash(methodKey, bomKey, stage) && FindBelow(stage->Tasks(), stageKey, node);
}

bool TMethStrmList::FindComponentStash(double methodKey, double bomKey, TCompStrmObj*& node) const {
  TMethStrmObj* bill = nullptr;
  node = nullptr;
  return FindBomStash(bomKey, bill) && FindBelow(bill->Components(), methodKey, node);
}

bool TMethStrmList::FindReferenceStash(double componentKey, double methodKey, double bomKey,
                                       TRefStrmObj*& node) const {
  TCompStrmObj* component = nullptr;
  node = nullptr;
  return FindComponentStash(methodKey, bomKey, component) && FindBelow(component->References(), componentKey, node);
}

// For bill 10, revision 20 and sequence 30 the rows land in root node "10", its Stages node "20"
// and that node's Tasks node "30". The two upper nodes are reused when present; only the last must
// be new.
TTaskStrmObj& TMethStrmList::StashTasks(db::TDataSet& dataSet, const std::string& keyField, double stageKey,
                                        double methodKey, double bomKey) {
  auto& bill = static_cast<TMethStrmObj&>(FindOrAddNode(bomKey));
  auto& stage = static_cast<TStageStrmObj&>(bill.Stages().FindOrAddNode(methodKey));
  return static_cast<TTaskStrmObj&>(stage.Tasks().AddDataSetField(StashId(stageKey), &dataSet, keyField));
}

TRefStrmObj& TMethStrmList::StashReferences(db::TDataSet& dataSet, const std::string& keyField, double componentKey,
                                            double methodKey, double bomKey) {
  auto& bill = static_cast<TMethStrmObj&>(FindOrAddNode(bomKey));
  auto& component = static_cast<TCompStrmObj&>(bill.Components().FindOrAddNode(methodKey));
  return static_cast<TRefStrmObj&>(component.References().AddDataSetField(StashId(componentKey), &dataSet, keyField));
}

}  // namespace bom
