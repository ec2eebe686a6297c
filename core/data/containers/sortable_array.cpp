#include "core/data/containers/sortable_array.h"

#include <utility>

#include "platform/db/mem_data.h"

namespace core {

void TSortableArray::Sort(int first, int last) {
  if (!OnCompare) return;
  if (last == -1) last = Count() - 1;
  lastDepth_ = 0;
  BeforeSort();
  QuickSort(first, last, 1);
  AfterSort();
}

// The middle element is taken as the pivot: with the last one, rows already in order (the usual case
// for grid data read sorted) would cost quadratic time.
int TSortableArray::Partition(int lo, int hi) {
  const int mid = lo + (hi - lo) / 2;
  if (mid != hi) Swap(mid, hi);
  int i = lo - 1;
  for (int j = lo; j < hi; ++j)
    if (OnCompare(j, hi) <= 0) Swap(++i, j);
  Swap(i + 1, hi);
  return i + 1;
}

// Recursing into the smaller part and looping over the larger bounds the depth by log2 of the count.
void TSortableArray::QuickSort(int lo, int hi, int depth) {
  while (lo < hi) {
    if (depth > lastDepth_) lastDepth_ = depth;
    const int p = Partition(lo, hi);
    if (p - lo < hi - p) {
      QuickSort(lo, p - 1, depth + 1);
      lo = p + 1;
    } else {
      QuickSort(p + 1, hi, depth + 1);
      hi = p - 1;
    }
  }
}

int TDatasetSorter::Count() { return Dataset ? Dataset->RecordCount() : 0; }

void TDatasetSorter::Swap(int i, int j) { std::swap(bookmarks_[static_cast<size_t>(i)], bookmarks_[static_cast<size_t>(j)]); }

void TDatasetSorter::BeforeSort() {
  bookmarks_.clear();
  if (!Dataset) return;
  bookmarks_.reserve(static_cast<size_t>(Dataset->RecordCount()));
  for (Dataset->First(); !Dataset->Eof(); Dataset->Next()) bookmarks_.push_back(Dataset->GetBookmark());
}

namespace {

void AppendCopy(db::TDataSet& from, db::TDataSet& to) {
  to.Append();
  for (int f = 0; f < from.FieldCount(); ++f) to.Fields(f).SetValue(from.Fields(f).Value());
  to.Post();
}

}  // namespace

void TDatasetSorter::AfterSort() {
  if (!Dataset) return;
  db::TMemData sorted;
  sorted.CopyStructure(*Dataset);
  sorted.Open();
  for (db::TBookmark bookmark : bookmarks_) {
    Dataset->GotoBookmark(bookmark);
    AppendCopy(*Dataset, sorted);
  }
  bookmarks_.clear();
  Dataset->Close();
  Dataset->Open();
  for (sorted.First(); !sorted.Eof(); sorted.Next()) AppendCopy(sorted, *Dataset);
  Dataset->First();
}

}  // namespace core
