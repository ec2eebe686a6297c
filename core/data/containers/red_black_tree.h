#pragma once
// An ordered set of objects under a compare method of its owner, for keyed lookup followed by a walk in
// key order. Equal keys are refused; single objects are never removed (build a new tree instead).
#include <functional>
#include <set>

#include "core/data/sql/lists.h"

namespace core {

// -1 when A orders before B, 0 for the same key, 1 after.
using TRedBlackCompareFunc = std::function<int(const TObject* a, const TObject* b)>;

class TRedBlackTree {
 public:
  // Raises "TRedBlackTree not given CompareFunc" without a compare method.
  TRedBlackTree(bool ownsObjects, TRedBlackCompareFunc compareFunc);
  ~TRedBlackTree();
  TRedBlackTree(const TRedBlackTree&) = delete;
  TRedBlackTree& operator=(const TRedBlackTree&) = delete;

  bool OwnsObjects() const { return ownsObjects_; }
  // Raises "Attemped to insert existing value in to TRedBlackTree" for a key already stored; the tree
  // is then unchanged and the object stays the caller's.
  void Add(TObject* obj);
  TObject* Find(const TObject* probe) const;
  // Frees the stored objects when the tree owns them; the cursor is then at the end.
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }

  // In-order walk. The cursor is valid until the next Add or Clear.
  void First();
  TObject* Current() const { return eof_ ? nullptr : *cursor_; }
  void Next();
  bool Eof() const { return eof_; }

  template <class T>
  T* CurrentAs() const { return static_cast<T*>(Current()); }
  template <class T>
  T* FindAs(const TObject* probe) const { return static_cast<T*>(Find(probe)); }

 private:
  struct Less {
    const TRedBlackCompareFunc* compare;
    bool operator()(const TObject* a, const TObject* b) const { return (*compare)(a, b) < 0; }
  };
  bool ownsObjects_;
  TRedBlackCompareFunc compare_;
  std::set<TObject*, Less> items_;
  std::set<TObject*, Less>::const_iterator cursor_;
  bool eof_ = true;
};

}  // namespace core
