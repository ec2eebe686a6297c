#pragma once
// Sorting by index: a subclass says how many elements there are and how two trade places, the owner
// says how two compare. TDatasetSorter sorts the rows of a memory dataset (a screen's grid data).
#include <functional>
#include <vector>

#include "platform/db/dataset.h"

namespace db {
class TMemData;
}

namespace core {

class TSortableArray {
 public:
  // Negative, 0 or positive as element I orders before, with or after element J.
  using TCompareFunc = std::function<int(int i, int j)>;

  TSortableArray() = default;
  virtual ~TSortableArray() = default;
  TSortableArray(const TSortableArray&) = delete;
  TSortableArray& operator=(const TSortableArray&) = delete;

  TCompareFunc OnCompare;

  // Elements First to Last inclusive; Last -1 is the last element. Nothing happens without OnCompare.
  // Equal elements do not keep their order.
  void Sort(int first = 0, int last = -1);
  // The deepest nesting of partitions the last Sort went through.
  int LastSortDepth() const { return lastDepth_; }

  virtual int Count() = 0;
  virtual void Swap(int i, int j) = 0;

 protected:
  virtual void BeforeSort() {}
  virtual void AfterSort() {}

 private:
  int Partition(int lo, int hi);
  void QuickSort(int lo, int hi, int depth);
  int lastDepth_ = 0;
};

class TDatasetSorter : public TSortableArray {
 public:
  db::TMemData* Dataset = nullptr;

  // The record of an element during a sort; position the dataset on it to read the compared fields.
  db::TBookmark GetBookmark(int index) const { return bookmarks_[static_cast<size_t>(index)]; }
  int Count() override;
  void Swap(int i, int j) override;

 protected:
  void BeforeSort() override;
  // Writes the rows back in the sorted order.
  void AfterSort() override;

 private:
  std::vector<db::TBookmark> bookmarks_;
};

}  // namespace core
