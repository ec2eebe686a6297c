/*
 * Keeps object pointers in a std::set ordered by the owner's compare function and walks them with
 * one shared cursor. First positions that cursor; until then Current gives null and Next does
 * nothing.
 */
#include "core/data/containers/red_black_tree.h"

#include "platform/base/exception.h"

namespace core {

// The set's comparer holds the address of this object's compare_, so a copied tree would compare
// through the first one's function.
TRedBlackTree::TRedBlackTree(bool ownsObjects, TRedBlackCompareFunc compareFunc)
    : ownsObjects_(ownsObjects), compare_(std::move(compareFunc)), items_(Less{&compare_}) {
  if (!compare_) throw base::Exception("TRedBlackTree not given CompareFunc");
  cursor_ = items_.end();
}

TRedBlackTree::~TRedBlackTree() { Clear(); }

void TRedBlackTree::Add(TObject* obj) {
  if (!items_.insert(obj).second) throw base::Exception("Attemped to insert existing value in to TRedBlackTree");
}

TObject* TRedBlackTree::Find(const TObject* probe) const {
  auto it = items_.find(const_cast<TObject*>(probe));
  return it == items_.end() ? nullptr : *it;
}

void TRedBlackTree::Clear() {
  if (ownsObjects_)
    for (TObject* obj : items_) delete obj;
  items_.clear();
  cursor_ = items_.end();
  eof_ = true;
}

void TRedBlackTree::First() {
  cursor_ = items_.begin();
  eof_ = cursor_ == items_.end();
}

void TRedBlackTree::Next() {
  if (eof_) return;
  ++cursor_;
  eof_ = cursor_ == items_.end();
}

}  // namespace core
