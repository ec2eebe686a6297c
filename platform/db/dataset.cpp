/*
 * Holds the rows of an open result in memory as fixed-size byte records and runs a cursor, an edit
 * buffer and field access over them. FetchOne takes rows one at a time from InternalFetch into
 * rows_, and those the filter accepts also into view_, which current_ indexes; both lists share
 * the same record bytes. Field reads go through ActiveRecord, which decides whose bytes are seen.
 * Edit and Insert work in editBuffer_, and Post hands that to InternalPost before the lists
 * change. Cursor moves first settle a pending edit through CheckBrowseMode, and NotifyLinks passes
 * changes on to the attached data sources.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "platform/base/strings.h"
#include "platform/db/data_source.h"
#include "platform/db/slot_codec.h"

namespace db {

using base::Variant;

namespace {
// Chunks stay below the allocator's mmap threshold so memory freed by a closed dataset is reused
// by the next one instead of being faulted in again.
constexpr int ChunkBytes = 96 * 1024;

// Freed chunks are kept for the next dataset: fresh memory costs a page fault per page, which
// on a busy screen that re-opens its queries is most of the cost of reading the rows.
class ChunkPool {
 public:
  // Never destroyed: datasets held in other statics give their chunks back at program exit,
  // whatever the order in which those statics go.
  static ChunkPool& Instance() {
    // A function-local static is initialised once, even when several threads open their first
    // dataset together.
    static ChunkPool* pool = new ChunkPool;
    return *pool;
  }
  // The lock covers only the list; a new chunk is allocated outside it. A reused chunk still holds
  // the bytes of old rows, so a record cut from it has no defined content until InternalInitRecord
  // or the fetch has written it.
  uint8_t* Get() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        uint8_t* p = free_.back();
        free_.pop_back();
        return p;
      }
    }
    return new uint8_t[ChunkBytes];
  }
  void Put(uint8_t* p) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (free_.size() < MaxKept) {
        free_.push_back(p);
        return;
      }
    }
    delete[] p;
  }
  ~ChunkPool() {
    for (uint8_t* p : free_) delete[] p;
  }

 private:
  // 64 MB over 96 KB gives 682 chunks; a chunk returned beyond that goes back to the allocator.
  static constexpr size_t MaxKept = (64u << 20) / ChunkBytes;
  std::mutex mutex_;
  std::vector<uint8_t*> free_;
};
// A dataset past a few pooled chunks grows by whole huge pages where the system gives them on request: fresh
// memory costs a fault per page, and a read of a few hundred thousand wide rows otherwise spends more time
// faulting its small pages in than reading the rows.
constexpr size_t LargeChunkBytes = 2u << 20;
// 2 MB over 96 KB gives 21: a dataset's first 21 chunks come from the pool, about 2 MB together,
// and later ones are mapped at 2 MB each.
constexpr size_t PooledBeforeLarge = LargeChunkBytes / ChunkBytes;

uint8_t* NewLargeChunk() {
#ifdef __linux__
  // Twice the size mapped, then trimmed to a huge-page boundary: a huge page needs its whole aligned span.
  void* mapped = mmap(nullptr, 2 * LargeChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  // Rounds up to the next 2 MB boundary. A mapping at 0x300000 ends at 0x700000 and gives aligned
  // = 0x400000; the 1 MB before it and the 1 MB from 0x600000 on are unmapped, which leaves
  // exactly one aligned chunk.
  const uintptr_t aligned = (start + LargeChunkBytes - 1) & ~(uintptr_t{LargeChunkBytes} - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t end = start + 2 * LargeChunkBytes;
  if (end > aligned + LargeChunkBytes)
    munmap(reinterpret_cast<void*>(aligned + LargeChunkBytes), end - aligned - LargeChunkBytes);
  // The result is not checked because this is only a hint: if the system refuses it, the chunk
  // works the same with small pages.
  madvise(reinterpret_cast<void*>(aligned), LargeChunkBytes, MADV_HUGEPAGE);
  return reinterpret_cast<uint8_t*>(aligned);
#else
  return new uint8_t[LargeChunkBytes];
#endif
}

// Must mirror NewLargeChunk: after its trimming exactly LargeChunkBytes remain mapped from p, so
// that is the length to unmap.
void FreeLargeChunk(uint8_t* p) {
#ifdef __linux__
  munmap(p, LargeChunkBytes);
#else
  delete[] p;
#endif
}

// NotifyLinks casts these by number to TDataSource::Event, so both enums must keep the same values
// in the same order.
enum LinkEvent { leActive, leDataSetChange, leScroll, leRecordChange, leState, leUpdateData };
}  // namespace

TDataSet::TDataSet(std::string name) : Name(std::move(name)) {}

// Clears the back pointer of each attached source, which would otherwise point to a destroyed
// dataset, then returns the row memory. No close events fire here and InternalClose is not run.
TDataSet::~TDataSet() {
  for (TDataSource* s : sources_) s->dataSet_ = nullptr;
  ClearRows();
}

// ---- storage -------------------------------------------------------------------------------

Record TDataSet::NewRecord(bool initialise) {
  // A freed record is used first, then the unused end of the newest chunk, then a new chunk. With
  // 100-byte records a pooled chunk holds 983 and a mapped one 20971; a record larger than a
  // pooled chunk gets a heap block to itself.
  uint8_t* p;
  if (!freeList_.empty()) {
    p = freeList_.back();
    freeList_.pop_back();
  } else {
    // A dataset without stored columns has recordSize_ 0; at least one byte keeps the divisions
    // below valid and gives each record its own address.
    const int size = std::max(recordSize_, 1);
    if (arena_.empty() || arenaUsed_ == arena_.back().records) {
      if (size > ChunkBytes)
        arena_.push_back({new uint8_t[static_cast<size_t>(size)], ChunkKind::Heap, 1});
      else if (arena_.size() < PooledBeforeLarge)
        arena_.push_back({ChunkPool::Instance().Get(), ChunkKind::Pooled, ChunkBytes / size});
      else
        arena_.push_back({NewLargeChunk(), ChunkKind::Mapped, static_cast<int>(LargeChunkBytes / size)});
      arenaUsed_ = 0;
    }
    p = arena_.back().data + static_cast<size_t>(arenaUsed_++) * size;
  }
  // The id is what bookmarks hold. It is taken from a running counter that ClearRows does not
  // reset, so a row read again after a re-open has a new id and an old bookmark no longer finds
  // it.
  Record r{p, nextId_++};
  if (initialise) InternalInitRecord(r);
  return r;
}

// Puts the bytes up for reuse by the next NewRecord and blanks the caller's handle, so a second
// call does nothing. Copies of the handle in rows_ or view_ are not touched: they must be erased
// as well, or two rows would end up sharing one piece of memory.
void TDataSet::FreeRecord(Record& row) {
  if (row.data) freeList_.push_back(row.data);
  row = Record{};
}

// Zero bytes alone would read as values that are not null; an indicator of -1 marks a column as
// NULL.
void TDataSet::InternalInitRecord(Record& row) {
  std::memset(row.data, 0, static_cast<size_t>(recordSize_));
  for (auto& f : fields_)
    if (f->slot.nullOffset >= 0) *reinterpret_cast<int16_t*>(row.data + f->slot.nullOffset) = -1;
}

// Returns the index of the bytes in blobs_. Entries are only added until ClearRows, so a record
// copied with memcpy can share an index with its source, and a cancelled edit leaves the old value
// intact.
int64_t TDataSet::StoreBlob(std::string bytes) {
  blobs_.push_back(std::move(bytes));
  return static_cast<int64_t>(blobs_.size() - 1);
}

// Each chunk must go back the way its kind was obtained. Every Record handle is dangling
// afterwards, including one in editBuffer_, which is why Close frees the edit buffer before
// calling this.
void TDataSet::ClearRows() {
  rows_.clear();
  view_.clear();
  blobs_.clear();
  for (const Chunk& c : arena_) {
    switch (c.kind) {
      case ChunkKind::Pooled: ChunkPool::Instance().Put(c.data); break;
      case ChunkKind::Heap: delete[] c.data; break;
      case ChunkKind::Mapped: FreeLargeChunk(c.data); break;
    }
  }
  arena_.clear();
  freeList_.clear();
  sparse_ = false;
  rowsRead_ = 0;
  arenaUsed_ = 0;
  current_ = -1;
  calcRow_ = nullptr;
}

TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  for (auto& f : fields_)
    if (base::SameText(f->FieldName, field->FieldName)) {
      // Two columns of one name: the second is NAME_1, the third NAME_2 ...
      int n = 1;
      // With three columns named ID, the second finds ID_1 free and takes it; the third finds ID_1
      // in use and becomes ID_2.
      std::string base = field->FieldName;
      while (FindField(base + "_" + std::to_string(n))) ++n;
      field->FieldName = base + "_" + std::to_string(n);
      break;
    }
  field->SetIndex(static_cast<int>(fields_.size()));
  fields_.push_back(std::move(field));
  // The name index lacks the new field, so the next FindField builds it again.
  byNameMade_ = false;
  return *fields_.back();
}

// The field made here is a template that outlives closing: Open makes a fresh copy of it in
// fields_ each time. The returned reference is to the template, so a setting changed on it while
// the dataset is open does not reach the copy in use.
TField& TDataSet::AddCalcField(const std::string& name, TFieldType type, int size, TFieldKind kind) {
  if (Active()) throw EDatabaseError("Cannot add field '" + name + "' to the open dataset '" + Name + "'");
  auto f = CreateField(this, name, type, size);
  f->FieldKind = kind;
  ownCalcFields_.push_back(std::move(f));
  return *ownCalcFields_.back();
}

void TDataSet::ClearFields() {
  fields_.clear();
  byName_.clear();
  byNameMade_ = false;
  calcFields_.clear();
}

namespace {
// A field as CreateField makes it, nothing set on it since.
bool StandsAsMade(const TField& f) {
  // A setting newly added to TField needs a test here too, or a reused field would carry its old
  // value into the next open.
  return f.DisplayLabel.empty() && f.DisplayFormat.empty() && f.EditMask.empty() && f.Visible && !f.Required &&
         !f.ReadOnly && f.DisplayWidth == 0 && f.Alignment == TField::TAlignment::taLeftJustify && f.Tag == 0 &&
         f.FieldKind == TFieldKind::fkData && !f.LookupDataSet && f.LookupKeyFields.empty() &&
         f.LookupResultField.empty() && f.KeyFields.empty() && !f.OnChange && !f.OnValidate && !f.OnGetText &&
         !f.OnSetText && f.calcIndex == -1;
}
}  // namespace

// Gives back the field objects Close set aside, which saves building them again. A single field
// that was changed or moved from its place discards the whole set, and the false result tells the
// caller to create the fields itself. The kept name index stays usable because its pointers refer
// to the field objects, which the swap does not move.
bool TDataSet::TakeBackKeptFields() {
  bool asMade = !keptFields_.empty();
  for (size_t i = 0; asMade && i < keptFields_.size(); ++i)
    asMade = keptFields_[i]->Index() == static_cast<int>(i) && StandsAsMade(*keptFields_[i]);
  if (!asMade) {
    keptFields_.clear();
    keptByName_.clear();
    return false;
  }
  ClearFields();
  fields_.swap(keptFields_);
  byName_.swap(keptByName_);
  byNameMade_ = keptByNameMade_;
  keptByName_.clear();
  return true;
}

// Lays out a record as value, then 2-byte null indicator, column after column. An integer followed
// by a string of 10: the integer is at 0 with its indicator at 4; the string starts at 6 and takes
// 2 length bytes plus 40, with its indicator at 48; the end at 50 is rounded up to a recordSize_
// of 56.
void TDataSet::CreateFieldsFromDefs() {
  ClearFields();
  int offset = 0;
  auto align = [&](int a) { offset = (offset + a - 1) / a * a; };
  for (const TFieldDef& def : FieldDefs) {
    auto field = CreateField(this, def.Name, def.DataType, def.Size);
    field->Required = def.Required;
    FieldSlot s;
    switch (def.DataType) {
      // Size counts characters, and a UTF-8 character takes up to four bytes.
      case TFieldType::ftString: s.kind = SlotKind::Varying; s.capacity = std::max(def.Size, 1) * 4; align(2); break;
      case TFieldType::ftSmallint: s.kind = SlotKind::Short; align(2); break;
      case TFieldType::ftInteger: s.kind = SlotKind::Long; align(4); break;
      case TFieldType::ftLargeint: s.kind = SlotKind::Int64; align(8); break;
      case TFieldType::ftCurrency: s.kind = SlotKind::Int64; s.scale = -4; align(8); break;
      case TFieldType::ftFloat: case TFieldType::ftBCD: s.kind = SlotKind::Double; align(8); break;
      case TFieldType::ftDate: s.kind = SlotKind::Date; align(4); break;
      case TFieldType::ftTime: s.kind = SlotKind::Time; align(4); break;
      case TFieldType::ftDateTime: s.kind = SlotKind::Timestamp; align(4); break;
      case TFieldType::ftBoolean: s.kind = SlotKind::Boolean; break;
      case TFieldType::ftBlob: case TFieldType::ftMemo: s.kind = SlotKind::Blob; align(8); break;
      case TFieldType::ftUnknown: throw EDatabaseError("Field '" + def.Name + "' has no type");
    }
    s.offset = offset;
    switch (s.kind) {
      case SlotKind::Varying: offset += 2 + s.capacity; break;
      case SlotKind::Short: offset += 2; break;
      case SlotKind::Long: case SlotKind::Date: case SlotKind::Time: offset += 4; break;
      case SlotKind::Boolean: offset += 1; break;
      default: offset += 8; break;
    }
    // A boolean takes one byte and would leave the 2-byte indicator at an odd address.
    align(2);
    s.nullOffset = offset;
    offset += 2;
    field->slot = s;
    AddField(std::move(field));
  }
  // Records lie back to back in a chunk, so their size must be a multiple of 8 for the 8-byte
  // slots of the second and later records to stay aligned.
  align(8);
  recordSize_ = offset;
}

// ---- open and close ------------------------------------------------------------------------

void TDataSet::Open() {
  // The order matters: InternalOpen runs before the calculated fields are added, so these follow
  // its columns; calcIndex is numbered once all fields stand; and the state turns to browse before
  // FetchTo, which reads nothing for an inactive dataset. Only the first row the filter accepts is
  // read here.
  if (Active()) return;
  Fire(BeforeOpen);
  ClearRows();
  allFetched_ = false;
  try {
    InternalOpen();
    for (auto& f : ownCalcFields_) {
      TField& added = AddField(CreateField(this, f->FieldName, f->DataType(), f->Size()));
      added.FieldKind = f->FieldKind;
      added.DisplayLabel = f->DisplayLabel;
      added.DisplayFormat = f->DisplayFormat;
      added.Visible = f->Visible;
      added.LookupDataSet = f->LookupDataSet;
      added.LookupKeyFields = f->LookupKeyFields;
      added.LookupResultField = f->LookupResultField;
      added.KeyFields = f->KeyFields;
      added.OnChange = f->OnChange;
      added.OnGetText = f->OnGetText;
    }
    calcFields_.clear();
    for (auto& f : fields_)
      if (f->IsCalculated()) {
        // The index is the field's place in calcValues_, which holds the calculated values of one
        // row at a time.
        f->calcIndex = static_cast<int>(calcFields_.size());
        calcFields_.push_back(f.get());
      }
    state_ = TDataSetState::dsBrowse;
    FetchTo(0);
  } catch (...) {
    state_ = TDataSetState::dsInactive;
    // A second failure while closing is dropped so that the caller gets the error that stopped the
    // open.
    try { InternalClose(); } catch (...) {}
    ClearRows();
    allFetched_ = true;
    throw;
  }
  current_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  NotifyLinks(leActive);
  Fire(AfterOpen);
  Fire(AfterScroll);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose);
  // A pending edit is thrown away without being posted and without cancel events. A caller that
  // wants it saved must post before closing.
  if (IsEditing()) {
    FreeRecord(editBuffer_);
  }
  InternalClose();
  state_ = TDataSetState::dsInactive;
  ClearRows();
  keptFields_.clear();
  keptByName_.clear();
  // Fields are kept for the next open only when none is calculated, since Open adds its calculated
  // copies anew and kept ones would then stand twice. ClearFields below destroys whatever was not
  // swapped away.
  if (calcFields_.empty()) {
    keptFields_.swap(fields_);
    keptByName_.swap(byName_);
    keptByNameMade_ = byNameMade_;
  }
  ClearFields();
  // With this set FetchOne returns at once, so nothing asks the closed source for rows.
  allFetched_ = true;
  eof_ = bof_ = true;
  modified_ = false;
  NotifyLinks(leActive);
  DoAfterClose();
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset" + (Name.empty() ? "" : " (" + Name + ")"));
}

// ---- fetching ------------------------------------------------------------------------------

bool TDataSet::Accepts(const Record& row) {
  // While the handler runs, readingRow_ makes field reads see the candidate row instead of the
  // cursor's row. The cached calculated values are dropped before and after, because they are tied
  // to a Record's address and the same address can hold another row once the lists change.
  if (!filtered_ || !OnFilterRecord) return true;
  const Record* saved = readingRow_;
  readingRow_ = &row;
  calcRow_ = nullptr;
  bool accept = true;
  try {
    OnFilterRecord(*this, accept);
  } catch (...) {
    readingRow_ = saved;
    calcRow_ = nullptr;
    throw;
  }
  readingRow_ = saved;
  calcRow_ = nullptr;
  return accept;
}

bool TDataSet::FetchOne() {
  // Initialising is skipped when the source fills the whole record itself. Both the end of the
  // rows and an error set allFetched_, so a failed read is not tried again until the rows are
  // restarted.
  if (allFetched_) return false;
  Record r = NewRecord(!FetchFillsRecord());
  bool got;
  try {
    got = InternalFetch(r);
  } catch (...) {
    FreeRecord(r);
    allFetched_ = true;
    throw;
  }
  if (!got) {
    FreeRecord(r);
    allFetched_ = true;
    return false;
  }
  ++rowsRead_;
  rows_.push_back(r);
  // view_ gets a copy of the handle, not of the bytes: a later change to the record's data shows
  // in both lists.
  if (Accepts(rows_.back())) view_.push_back(r);
  return true;
}

bool TDataSet::FetchTo(int index) {
  // Reads until the view has a row at index. Under a filter, one more visible row can cost many
  // source rows: if one in ten passes, going from 3 visible rows to index 4 reads about twenty.
  // Returns false when the result ends first.
  if (!Active() || index < 0) return false;
  while (static_cast<int>(view_.size()) <= index && FetchOne()) {
  }
  if (index >= static_cast<int>(view_.size())) return false;
  if (sparse_) EnsureLoaded(index);
  return true;
}

void TDataSet::EnsureLoaded(int index) {
  // Fills a placeholder by its position in the result. Only the data pointer is taken from the new
  // record; the placeholder keeps its own id, so a bookmark made on it stays valid.
  Record& slot = view_[static_cast<size_t>(index)];
  if (slot.data) return;
  Record r = NewRecord(!FetchFillsRecord());
  if (!InternalFetchAt(index, r)) {
    FreeRecord(r);
    throw EDatabaseError("Row " + std::to_string(index + 1) + " is no longer in the result of " + Name);
  }
  slot.data = r.data;
  ++rowsRead_;
  // Placeholders exist only in an unfiltered dataset, where rows_ and view_ hold the same rows in order.
  rows_[static_cast<size_t>(index)].data = r.data;
}

void TDataSet::LoadAllPlaceholders() {
  if (!sparse_) return;
  for (int i = 0; i < static_cast<int>(view_.size()); ++i) EnsureLoaded(i);
  sparse_ = false;
}

void TDataSet::FetchAll() {
  while (FetchOne()) {
  }
  LoadAllPlaceholders();
}

void TDataSet::AppendFetchedRecord(const Record& row) {
  // Takes a record that has already been filled and passes it through the filter as FetchOne does;
  // the bytes belong to the dataset from here on.
  rows_.push_back(row);
  if (Accepts(row)) view_.push_back(row);
}

// Tests only rows already read and fetches none. Positions in the view change, so the caller must
// set the cursor again.
void TDataSet::RebuildView() {
  view_.clear();
  for (const Record& r : rows_)
    if (Accepts(r)) view_.push_back(r);
}

// Reads the rows anew and keeps the cursor at the same position, not on the same row. With
// keepIndex 7 and only 5 rows now, current_ becomes 4. The source must be ready to deliver from
// its first row, as FetchTo reads at once.
void TDataSet::RestartRows(int keepIndex) {
  ClearRows();
  allFetched_ = false;
  FetchTo(std::max(keepIndex, 0));
  current_ = view_.empty() ? -1 : std::min(std::max(keepIndex, 0), static_cast<int>(view_.size()) - 1);
  bof_ = current_ <= 0;
  eof_ = view_.empty();
  NotifyDataSetChanged();
}

void TDataSet::ResetCursor() {
  current_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  calcRow_ = nullptr;
}

std::string TDataSet::DisplayTextAt(int row, const TField& field) {
  if (!FetchTo(row)) return {};
  const Record* saved = readingRow_;
  // Taken only after FetchTo, which can grow view_ and move its elements. Since readingRow_ goes
  // before the edit buffer, a row being edited gives its stored text here, not the unsaved one.
  readingRow_ = &view_[static_cast<size_t>(row)];
  std::string text;
  try {
    text = field.DisplayText();
  } catch (...) {
    readingRow_ = saved;
    throw;
  }
  readingRow_ = saved;
  return text;
}

base::Variant TDataSet::ValueAt(int row, const TField& field) {
  if (!FetchTo(row)) return Variant::Null();
  // The row read before, put back however the read ends.
  struct TRestore {
    const Record*& reading;
    const Record* saved;
    ~TRestore() { reading = saved; }
  } restore{readingRow_, readingRow_};
  readingRow_ = &view_[static_cast<size_t>(row)];
  return GetFieldValue(field);
}

// ---- navigation ----------------------------------------------------------------------------

void TDataSet::DoScroll(int newIndex) {
  // A move to the same position does nothing and sends no event. A placeholder is loaded before
  // current_ changes, so a failed read leaves the cursor where it was. The distance travels in the
  // field argument, and NotifyLinks turns it back into a number.
  int distance = newIndex - current_;
  if (distance == 0) return;
  if (sparse_ && newIndex >= 0) EnsureLoaded(newIndex);
  current_ = newIndex;
  calcRow_ = nullptr;
  NotifyLinks(leScroll, reinterpret_cast<TField*>(static_cast<intptr_t>(distance)));
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  FetchTo(0);
  DoScroll(view_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = view_.empty();
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  // A source that can scroll reads only the last row; the rows between are read when shown.
  int count = (!allFetched_ && !filtered_) ? InternalCountRows(static_cast<int>(view_.size())) : -1;
  if (count > static_cast<int>(view_.size())) {
    while (static_cast<int>(view_.size()) < count) {
      // With 50 rows read and a count of 10000, 9950 empty records are added and only the last is
      // read below. allFetched_ then stops FetchOne from adding rows that already have a
      // placeholder. Under a filter this path is closed, because a view position no longer equals
      // a position in the result.
      Record placeholder{nullptr, nextId_++};
      rows_.push_back(placeholder);
      view_.push_back(placeholder);
    }
    sparse_ = true;
    allFetched_ = true;
    FetchTo(count - 1);
  } else {
    while (FetchOne()) {
    }
  }
  DoScroll(static_cast<int>(view_.size()) - 1);
  eof_ = true;
  bof_ = view_.empty();
  Fire(AfterScroll);
}

void TDataSet::Next() {
  CheckActive();
  CheckBrowseMode();
  if (eof_) return;
  Fire(BeforeScroll);
  if (FetchTo(current_ + 1)) {
    DoScroll(current_ + 1);
    bof_ = false;
  } else {
    // eof_ is set only by the attempt to go past the last row, and the cursor stays on that row. A
    // loop that runs until eof_ therefore handles the last row before it ends.
    eof_ = true;
  }
  Fire(AfterScroll);
}

void TDataSet::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (bof_) return;
  Fire(BeforeScroll);
  if (current_ > 0) {
    DoScroll(current_ - 1);
    eof_ = false;
  } else {
    bof_ = true;
  }
  Fire(AfterScroll);
}

// Returns the signed number of rows really moved: from the third of five rows, a distance of 10
// returns 2. Each step is a Next or Prior with its own scroll events.
int TDataSet::MoveBy(int distance) {
  int moved = 0;
  for (; distance > 0 && !eof_; --distance) {
    int before = current_;
    Next();
    if (current_ != before) ++moved;
  }
  for (; distance < 0 && !bof_; ++distance) {
    int before = current_;
    Prior();
    if (current_ != before) --moved;
  }
  return moved;
}

int TDataSet::RecNo() const { return Active() ? current_ + 1 : 0; }

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  // Record numbers start at 1. A number outside the result leaves the cursor alone, with no error
  // and no scroll events.
  if (!FetchTo(recNo - 1)) return;
  Fire(BeforeScroll);
  DoScroll(recNo - 1);
  bof_ = eof_ = false;
  Fire(AfterScroll);
}

// Reads every remaining row and loads every placeholder, so on a large result the first call costs
// a full read. Under a filter only the accepted rows are counted.
int TDataSet::RecordCount() {
  if (!Active()) return 0;
  FetchAll();
  return static_cast<int>(view_.size());
}

bool TDataSet::IsEmpty() {
  if (!Active()) return true;
  // A new row not yet posted counts as content, although view_ does not hold it.
  return !FetchTo(0) && state_ != TDataSetState::dsInsert;
}

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || current_ < 0 || state_ == TDataSetState::dsInsert) return 0;
  return view_[static_cast<size_t>(current_)].id;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
  if (bookmark == 0) return false;
  return std::any_of(view_.begin(), view_.end(), [&](const Record& r) { return r.id == bookmark; });
}

// Searches only the rows in view_, since an id exists only once a row has been read or has a
// placeholder. A row the filter now hides is not found and raises.
void TDataSet::GotoBookmark(TBookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  for (size_t i = 0; i < view_.size(); ++i)
    if (view_[i].id == bookmark) {
      Fire(BeforeScroll);
      DoScroll(static_cast<int>(i));
      bof_ = eof_ = false;
      Fire(AfterScroll);
      return;
    }
  throw EDatabaseError("Record not found");
}

// ---- fields --------------------------------------------------------------------------------

// Reports and grids look fields up by name for every value they show.
TField* TDataSet::FindField(std::string_view name) const {
  if (!byNameMade_) {
    byName_.clear();
    for (auto& f : fields_) byName_.emplace(f->FieldName, f.get());  // the first of a name stays
    byNameMade_ = true;
  }
  auto it = byName_.find(name);
  // An index entry counts only if its field still bears that name. After NAME is renamed to TITLE,
  // a search for NAME hits the old entry and is refused; a search for TITLE misses the index, is
  // found by the scan below and causes the index to be rebuilt.
  if (it != byName_.end() && base::SameText(it->second->FieldName, name)) return it->second;
  // Not there, or renamed since the index was made: the fields themselves tell.
  for (auto& f : fields_)
    if (base::SameText(f->FieldName, name)) {
      byNameMade_ = false;
      return f.get();
    }
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(Name.empty() ? "Field '" + name + "' not found" : Name + ": Field '" + name + "' not found");
  return *f;
}

// "ID; NAME;" gives the fields ID and NAME: blanks around a name are trimmed and empty parts
// skipped. An unknown name raises.
std::vector<TField*> TDataSet::GetFieldList(const std::string& names) const {
  std::vector<TField*> list;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::string name = base::Trim(names.substr(start, end - start));
    if (!name.empty()) list.push_back(&FieldByName(name));
    start = end + 1;
  }
  return list;
}

const Record* TDataSet::ActiveRecord() const {
  // A row under evaluation comes before the edit buffer, and that before the cursor's row. The
  // range check is needed because the cursor can be -1 in an empty dataset and stands one past the
  // last row while Append runs Insert.
  if (readingRow_) return readingRow_;
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return &editBuffer_;
  if (current_ >= 0 && current_ < static_cast<int>(view_.size())) return &view_[static_cast<size_t>(current_)];
  return nullptr;
}

base::Variant TDataSet::ReadSlot(const TField& field, const uint8_t* data) const {
  return DecodeSlot(field.slot, field.DataType(), data, &blobs_);
}

void TDataSet::WriteSlot(const TField& field, uint8_t* data, const base::Variant& value) {
  EncodeSlot(field.slot, field.DataType(), data, value, [this](const std::string& b) { return StoreBlob(b); },
             field.FieldName);
}

// Fills calcValues_ for one row, lookup fields first, so OnCalcFields can read them or replace
// them. The dsCalcFields state lets SetFieldValue write calculated fields, and keeps GetFieldValue
// from starting this calculation again when the handler reads one.
void TDataSet::CalculateFields(const Record* row) const {
  auto* self = const_cast<TDataSet*>(this);
  calcValues_.assign(calcFields_.size(), Variant::Null());
  calcRow_ = row;
  TDataSetState saved = state_;
  const Record* savedReading = readingRow_;
  self->readingRow_ = row;
  self->state_ = TDataSetState::dsCalcFields;
  try {
    for (TField* f : calcFields_) {
      if (f->FieldKind != TFieldKind::fkLookup || !f->LookupDataSet) continue;
      std::vector<Variant> keys;
      for (TField* k : GetFieldList(f->KeyFields)) keys.push_back(k->Value());
      // Lookup searches the other dataset from its first row for each row calculated here, so a
      // large lookup dataset makes this slow.
      calcValues_[static_cast<size_t>(f->calcIndex)] = f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
    }
    if (OnCalcFields) OnCalcFields(*self);
  } catch (...) {
    self->state_ = saved;
    self->readingRow_ = savedReading;
    throw;
  }
  self->state_ = saved;
  self->readingRow_ = savedReading;
}

base::Variant TDataSet::GetFieldValue(const TField& field) const {
  const Record* row = ActiveRecord();
  if (field.IsCalculated()) {
    if (field.calcIndex < 0) return Variant::Null();
    // The cached values serve as long as the same row is read; any change of row, or a reset of
    // calcRow_ after a write, leads to a new calculation.
    if (state_ != TDataSetState::dsCalcFields && (calcRow_ != row || row == nullptr || calcValues_.size() != calcFields_.size())) {
      if (!row) return Variant::Null();
      CalculateFields(row);
    }
    return calcValues_[static_cast<size_t>(field.calcIndex)];
  }
  if (!row || field.slot.kind == SlotKind::None) return Variant::Null();
  return ReadSlot(field, row->data);
}

base::Variant TDataSet::GetOldFieldValue(const TField& field) const {
  if (state_ == TDataSetState::dsInsert) return Variant::Null();
  if (state_ != TDataSetState::dsEdit || field.IsCalculated() || field.slot.kind == SlotKind::None)
    return GetFieldValue(field);
  if (current_ < 0 || current_ >= static_cast<int>(view_.size())) return Variant::Null();
  // The edit works in its own buffer, so until Post the row in view_ still holds the values from
  // before the edit.
  return ReadSlot(field, view_[static_cast<size_t>(current_)].data);
}

void TDataSet::SetFieldValue(TField& field, const base::Variant& value) {
  if (field.IsCalculated()) {
    if (state_ == TDataSetState::dsCalcFields) {
      calcValues_[static_cast<size_t>(field.calcIndex)] = value;
      return;
    }
    throw EDatabaseError("Field '" + field.FieldName + "' cannot be modified");
  }
  if (!IsEditing()) throw EDatabaseError((Name.empty() ? "" : Name + ": ") + "Dataset not in edit or insert mode");
  if (field.ReadOnly) throw EDatabaseError("Field '" + field.FieldName + "' cannot be modified");
  uint8_t* data = editBuffer_.data;
  // Keep the old bytes so a refusing OnValidate leaves the value as it was.
  std::vector<uint8_t> saved;
  if (field.OnValidate) saved.assign(data, data + recordSize_);
  // The value is written before OnValidate runs, so the handler reads the new one through the
  // field. The saved copy spans the whole record, so a refusal also takes back what the handler
  // set in other fields.
  WriteSlot(field, data, value);
  if (field.OnValidate) {
    try {
      field.OnValidate(field);
    } catch (...) {
      std::memcpy(data, saved.data(), saved.size());
      throw;
    }
  }
  modified_ = true;
  calcRow_ = nullptr;
  if (field.OnChange) field.OnChange(field);
  NotifyLinks(leRecordChange, &field);
}

// ---- editing -------------------------------------------------------------------------------

void TDataSet::CheckCanModify() {
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset" + (Name.empty() ? "" : " (" + Name + ")"));
}

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  NotifyLinks(leState);
}

// Data sources are asked for pending input first, as that can set modified_; the test must come
// after it. A changed edit is posted and an unchanged one cancelled. An error from Post passes on
// to the caller, so the move that asked for this does not happen.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (IsEditing()) {
    NotifyLinks(leUpdateData);
    if (modified_) Post();
    else Cancel();
  }
}

void TDataSet::Edit() {
  if (IsEditing()) return;
  CheckActive();
  // An empty dataset has no row to edit, so a new one is started instead.
  if (!FetchTo(0)) {
    Insert();
    return;
  }
  CheckCanModify();
  Fire(BeforeEdit);
  editBuffer_ = NewRecord();
  std::memcpy(editBuffer_.data, view_[static_cast<size_t>(current_)].data, static_cast<size_t>(recordSize_));
  // The buffer is a separate record but takes the id of the row it copies, so both stand for the
  // same row.
  editBuffer_.id = view_[static_cast<size_t>(current_)].id;
  SetState(TDataSetState::dsEdit);
  calcRow_ = nullptr;
  NotifyLinks(leRecordChange);
  DoAfterEdit();
}

namespace {
// Set by Append for the Insert it runs: the before-events have fired already, on the row the cursor leaves.
thread_local bool appendFiredBeforeEvents = false;
}  // namespace

void TDataSet::Insert() {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  const bool fired = appendFiredBeforeEvents;
  // Cleared at once, so that an Insert a handler starts on another dataset during this one still
  // fires its own before-events.
  appendFiredBeforeEvents = false;
  if (!fired) {
    Fire(BeforeInsert);
    Fire(BeforeScroll);
  }
  insertAt_ = current_ < 0 ? 0 : current_;
  editBuffer_ = NewRecord();
  // The state is set before OnNewRecord so that the handler can assign default values. modified_
  // is cleared after it, so a new row holding nothing but defaults is cancelled, not posted, when
  // the user moves away.
  state_ = TDataSetState::dsInsert;
  calcRow_ = nullptr;
  if (OnNewRecord) {
    try {
      OnNewRecord(*this);
    } catch (...) {
      FreeRecord(editBuffer_);
      state_ = TDataSetState::dsBrowse;
      throw;
    }
  }
  modified_ = false;
  NotifyLinks(leState);
  NotifyLinks(leDataSetChange);
  DoAfterInsert();
  Fire(AfterScroll);
}

// The before-events see the row the cursor leaves, as with every other move; only then does it go past the end.
void TDataSet::Append() {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  FetchAll();
  int saved = current_;
  // Standing past the last row makes Insert choose the end as the place for the new row. The old
  // position is put back afterwards, so a cancel returns to the row the cursor came from.
  current_ = static_cast<int>(view_.size());
  appendFiredBeforeEvents = true;
  try {
    Insert();
  } catch (...) {
    appendFiredBeforeEvents = false;
    current_ = saved;
    throw;
  }
  insertAt_ = static_cast<int>(view_.size());
  current_ = saved;
}

void TDataSet::Post() {
  CheckActive();
  if (!IsEditing()) return;
  NotifyLinks(leUpdateData);
  if (!IsEditing()) return;  // an update-data handler cancelled the edit instead
  Fire(BeforePost);
  for (auto& f : fields_)
    if (f->Required && !f->IsCalculated() && f->IsNull())
      throw EDatabaseError("Field '" + f->Label() + "' must have a value");
  bool inserting = state_ == TDataSetState::dsInsert;
  // On a failure OnPostError may ask for another try with the same buffer. Otherwise the error is
  // raised and, unless the row turned out to be changed by someone else, the edit stays open with
  // its values for correction.
  for (;;) {
    try {
      if (inserting) InternalPost(editBuffer_, nullptr);
      else InternalPost(editBuffer_, &view_[static_cast<size_t>(current_)]);
      break;
    } catch (EDatabaseError& e) {
      bool retry = false;
      if (OnPostError) OnPostError(*this, e, retry);
      if (retry) continue;
      if (!inserting && e.Lock() == LockFailure::UpdateConflict && state_ == TDataSetState::dsEdit) TakeStoredRow();
      throw;
    }
  }
  InternalPosted(editBuffer_, inserting);
  if (inserting) {
    Record row = editBuffer_;
    // The place in rows_ is found through the id of the following visible row, since a filter
    // makes positions differ. With rows A B C D, of which A and D are visible, inserting before D
    // gives A B C new D.
    int at = std::min(insertAt_, static_cast<int>(view_.size()));
    // Keep rows_ in the same order as the view: after the row the new one follows in the view.
    auto rowsAt = rows_.end();
    if (at < static_cast<int>(view_.size())) {
      uint64_t nextId = view_[static_cast<size_t>(at)].id;
      rowsAt = std::find_if(rows_.begin(), rows_.end(), [&](const Record& r) { return r.id == nextId; });
    }
    rows_.insert(rowsAt, row);
    view_.insert(view_.begin() + at, row);
    current_ = at;
  } else {
    Record& target = view_[static_cast<size_t>(current_)];
    // One copy is enough, as the matching entry in rows_ points to the same bytes. An inserted row
    // instead takes over the buffer's memory, so there the handle is only blanked and not freed.
    std::memcpy(target.data, editBuffer_.data, static_cast<size_t>(recordSize_));
    FreeRecord(editBuffer_);
  }
  editBuffer_ = Record{};
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  calcRow_ = nullptr;
  bof_ = eof_ = false;
  NotifyLinks(leState);
  NotifyLinks(leDataSetChange);
  DoAfterPost();
}

// The edit ends as a cancel ends it, without the cancel's own first event (a refused write ends it so: the row
// it was made on is no longer as it was read).
void TDataSet::EndEditWithoutPost() {
  if (!IsEditing()) return;
  FreeRecord(editBuffer_);
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  calcRow_ = nullptr;
  NotifyLinks(leState);
  NotifyLinks(leDataSetChange);
  Fire(AfterCancel);
}

// A write of the current row was refused because another user changed or removed the row since it was read. The
// row shows what is stored now; an edit keeps the changes it made to columns the other user left as they were
// (a save offers them again) and takes the other user's value wherever both changed one, so the user sees whose
// change stands. A row the other user removed leaves the dataset, and its edit with it.
void TDataSet::TakeStoredRow() {
  if (current_ < 0 || current_ >= static_cast<int>(view_.size())) return;
  Record& shown = view_[static_cast<size_t>(current_)];
  Record stored = NewRecord(false);
  // InternalRefetch gets nothing but this record, so it starts from the bytes of the row as shown.
  std::memcpy(stored.data, shown.data, static_cast<size_t>(recordSize_));
  bool found;
  try {
    found = InternalRefetch(stored);
  } catch (const std::exception&) {
    FreeRecord(stored);  // the refusal is what the user must hear of; the row is read again with the dataset
    return;
  }
  if (!found) {
    FreeRecord(stored);
    EndEditWithoutPost();
    RemoveCurrentRow();
    Fire(AfterScroll);
    return;
  }
  bool kept = false;
  if (IsEditing())
    for (auto& f : fields_) {
      if (f->IsCalculated() || f->slot.kind == SlotKind::None) continue;
      // Both sides are compared with the row as it was read, so this must come before shown is
      // overwritten. Read with price 10 and stock 5, the user sets price 12 and another stores
      // stock 4: the edit goes on with 12 and 4. Had the other also stored price 11, the edit
      // would take 11.
      const bool mine = !SlotsEqual(f->slot, shown.data, editBuffer_.data, blobs_);
      const bool theirs = !SlotsEqual(f->slot, shown.data, stored.data, blobs_);
      if (mine && !theirs) kept = true;
      else CopySlot(f->slot, stored.data, f->slot, editBuffer_.data);
    }
  std::memcpy(shown.data, stored.data, static_cast<size_t>(recordSize_));
  FreeRecord(stored);
  calcRow_ = nullptr;
  // None of the user's own changes is left to save, so the edit ends.
  if (IsEditing() && !kept) {
    EndEditWithoutPost();
    return;
  }
  NotifyLinks(leDataSetChange);
}

void TDataSet::Cancel() {
  if (!IsEditing()) return;
  Fire(BeforeCancel);
  const bool inserting = state_ == TDataSetState::dsInsert;
  EndEditWithoutPost();
  // Only a cancelled insert moves the user to another row; a cancelled edit stays on its own.
  if (inserting) Fire(AfterScroll);
}

void TDataSet::Delete() {
  CheckActive();
  // An unposted new row exists only in the edit buffer, so deleting it is a cancel.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (!FetchTo(0) || current_ < 0) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  // A changed edit of this row is posted before the row is deleted, and an error from that post
  // stops the deletion.
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  try {
    InternalDelete(view_[static_cast<size_t>(current_)]);
  } catch (EDatabaseError& e) {
    if (e.Lock() == LockFailure::UpdateConflict) TakeStoredRow();
    throw;
  }
  RemoveCurrentRow();
  DoAfterDelete();
  Fire(AfterScroll);
}

// The current row leaves the dataset; the next one (or the last) becomes current.
void TDataSet::RemoveCurrentRow() {
  Record row = view_[static_cast<size_t>(current_)];
  view_.erase(view_.begin() + current_);
  rows_.erase(std::find_if(rows_.begin(), rows_.end(), [&](const Record& r) { return r.id == row.id; }));
  FreeRecord(row);
  // The next row now has the deleted one's index and may not have been read yet. When the last of
  // five rows goes, nothing is found at index 4 and the cursor falls back to 3; with no rows left
  // it becomes -1.
  FetchTo(current_);
  if (current_ >= static_cast<int>(view_.size())) current_ = static_cast<int>(view_.size()) - 1;
  eof_ = view_.empty();
  bof_ = current_ <= 0;
  calcRow_ = nullptr;
  NotifyLinks(leDataSetChange);
}

// ---- search --------------------------------------------------------------------------------

bool TDataSet::RowMatches(const Record& row, const std::vector<TField*>& keys, const std::vector<Variant>& values,
                          TLocateOptions options) {
  const Record* saved = readingRow_;
  readingRow_ = &row;
  bool match = true;
  for (size_t i = 0; i < keys.size() && match; ++i) {
    Variant v = GetFieldValue(*keys[i]);
    const Variant& want = values[i];
    if (want.IsNullOrEmpty() || v.IsNull()) {
      // A wanted value that is null or empty matches only a NULL field, and a NULL field matches
      // nothing else.
      match = want.IsNullOrEmpty() && v.IsNull();
    } else if (want.Type() == base::VarType::String || keys[i]->DataType() == TFieldType::ftString ||
               keys[i]->DataType() == TFieldType::ftMemo) {
      std::string have = v.AsString(), need = want.AsString();
      // For a partial key the field's text is cut to the length of the wanted one: "Smith" becomes
      // "Smi" when "Smi" is sought.
      if (options & loPartialKey) have = have.substr(0, need.size());
      match = (options & loCaseInsensitive) ? base::SameText(have, need) : have == need;
    } else {
      // Numbers of different types are compared as floating point, so an integer 5 matches 5.0.
      match = v == want || (v.IsNumeric() && want.IsNumeric() && v.AsFloat() == want.AsFloat()) ||
              (v.Type() == base::VarType::Date && v.AsDateTime() == want.AsDateTime());
    }
  }
  readingRow_ = saved;
  return match;
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<Variant>& values, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(keyFields);
  if (keys.size() != values.size()) throw EDatabaseError("Locate: " + std::to_string(keys.size()) + " fields but " + std::to_string(values.size()) + " values");
  // Searches from the first row whatever the cursor's position, fetching as it goes. A miss reads
  // the whole result, returns false and leaves the cursor in place.
  for (int i = 0; FetchTo(i); ++i) {
    if (RowMatches(view_[static_cast<size_t>(i)], keys, values, options)) {
      Fire(BeforeScroll);
      DoScroll(i);
      bof_ = eof_ = false;
      Fire(AfterScroll);
      return true;
    }
  }
  return false;
}

base::Variant TDataSet::Lookup(const std::string& keyFields, const std::vector<Variant>& values,
                               const std::string& resultField) {
  // Unlike Locate this neither moves the cursor nor settles a pending edit, and text must match
  // exactly. The first matching row counts; without one the result is NULL.
  CheckActive();
  std::vector<TField*> keys = GetFieldList(keyFields);
  TField& result = FieldByName(resultField);
  for (int i = 0; FetchTo(i); ++i)
    if (RowMatches(view_[static_cast<size_t>(i)], keys, values, 0)) return ValueAt(i, result);
  return Variant::Null();
}

// ---- refresh, filters, links ---------------------------------------------------------------

void TDataSet::Refresh() {
  CheckBrowseMode();
  Fire(BeforeRefresh);
  // Only has the controls draw again; no rows are read here.
  NotifyDataSetChanged();
  Fire(AfterRefresh);
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered_ == filtered) return;
  filtered_ = filtered;
  if (Active()) Refilter();
}

void TDataSet::Refilter() {
  if (!Active()) return;
  CheckBrowseMode();
  // Placeholders have no bytes a filter could read, and once the view is filtered a position no
  // longer tells which row to load, so all are loaded first.
  LoadAllPlaceholders();
  RebuildView();
  // Perhaps none of the rows read so far passes the filter; this reads on until one does or the
  // rows end.
  FetchTo(0);
  ResetCursor();
  NotifyDataSetChanged();
}

void TDataSet::NotifyDataSetChanged() { NotifyLinks(leDataSetChange); }

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  // Calls nest: after two disables only the second enable sends an event, and one dataset change
  // then stands for everything held back.
  if (--disableCount_ == 0 && pendingChange_) {
    pendingChange_ = false;
    NotifyLinks(leDataSetChange);
  }
}

void TDataSet::AddDataSource(TDataSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::NotifyLinks(int event, TField* field) {
  if (sources_.empty()) return;
  // While controls are disabled, events shrink to one remembered change. Opening and closing still
  // go through, and so does the request for pending input, without which Post would miss what was
  // typed.
  if (disableCount_ > 0 && event != leActive && event != leUpdateData) {
    pendingChange_ = true;
    return;
  }
  int distance = 0;
  if (event == leScroll) {
    distance = static_cast<int>(reinterpret_cast<intptr_t>(field));
    field = nullptr;
  }
  std::vector<TDataSource*> sources = sources_;  // a handler may unhook a source
  for (TDataSource* s : sources) {
    // A source unhooked by an earlier handler may no longer exist, so its pointer is looked up in
    // the current list before it is used.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) continue;
    s->Notify(static_cast<TDataSource::Event>(event), field, distance);
  }
}

}  // namespace db
