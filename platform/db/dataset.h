#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/strings.h"
#include "platform/base/variant.h"
#include "platform/db/db_error.h"
#include "platform/db/fields.h"

namespace db {

class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

// A fixed-size row of a dataset: the bytes of its data fields as laid out by the dataset.
struct Record {
  uint8_t* data = nullptr;
  uint64_t id = 0;  // stable identity for bookmarks
};

using TBookmark = uint64_t;  // 0 is no bookmark

// The cursor model shared by queries, tables, stored procedures and memory datasets: an ordered
// list of rows fetched on demand, a current row, edit and insert buffers, events, filters,
// and the data links through which screens follow it.
class TDataSet {
 public:
  explicit TDataSet(std::string name = {});
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  std::string Name;
  int Tag = 0;

  // Opening and closing.
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return state_; }
  bool IsEditing() const { return state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert; }

  // Navigation. RecNo counts from 1; RecordCount fetches every row of a query first.
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecNo() const;
  void SetRecNo(int recNo);
  int RecordCount();
  bool IsEmpty();

  // Fields.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int i) const { return *fields_[i]; }
  TField* FindField(std::string_view name) const;
  TField& FieldByName(const std::string& name) const;  // raises "Field 'X' not found"
  std::vector<TField*> GetFieldList(const std::string& names) const;  // "A;B;C"
  TFieldDefs FieldDefs;
  // A calculated or lookup field added before Open.
  TField& AddCalcField(const std::string& name, TFieldType type, int size = 0, TFieldKind kind = TFieldKind::fkCalculated);

  // Editing.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();  // posts a pending edit
  bool Modified() const { return modified_; }
  bool CanModify() const { return !ReadOnly && CanModifyImpl(); }
  bool ReadOnly = false;

  // Search. Locate moves to the first matching row and reports whether it found one.
  bool Locate(const std::string& keyFields, const std::vector<base::Variant>& values, TLocateOptions options = 0);
  bool Locate(const std::string& keyField, const base::Variant& value, TLocateOptions options = 0) {
    return Locate(keyField, std::vector<base::Variant>{value}, options);
  }
  base::Variant Lookup(const std::string& keyFields, const std::vector<base::Variant>& values,
                       const std::string& resultField);

  TBookmark GetBookmark() const;
  void GotoBookmark(TBookmark bookmark);
  bool BookmarkValid(TBookmark bookmark) const;

  virtual void Refresh();

  void DisableControls() { ++disableCount_; }
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  std::function<void(TDataSet&, bool& accept)> OnFilterRecord;
  void Refilter();

  // Events in the order the cursor model fires them.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
  TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnCalcFields;
  std::function<void(TDataSet&, EDatabaseError&, bool& retry)> OnPostError;

  // Row access for grids: rows are counted from 0 in the dataset's order; FetchTo loads rows up to
  // the index (or the end) and says whether that row exists. Reading a row does not move the cursor.
  bool FetchTo(int index);
  int FetchedCount() const { return static_cast<int>(view_.size()); }  // rows known, read or not yet
  int64_t RowsRead() const { return rowsRead_; }  // rows read from the source since it opened
  bool AllFetched() const { return allFetched_; }
  base::Variant ValueAt(int row, const TField& field);
  std::string DisplayTextAt(int row, const TField& field);  // as the field shows it, OnGetText included
  int CurrentIndex() const { return current_; }
  // Where the row being inserted goes when it is posted (an append: after the last row); -1 when none is.
  int InsertIndex() const { return state_ == TDataSetState::dsInsert ? insertAt_ : -1; }

  // Internal: the data links of data sources on this dataset.
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  // Internal: field storage access used by TField.
  base::Variant GetFieldValue(const TField& field) const;
  base::Variant GetOldFieldValue(const TField& field) const;
  void SetFieldValue(TField& field, const base::Variant& value);
  const std::string& BlobText(int64_t index) const { return blobs_[static_cast<size_t>(index)]; }

 protected:
  // What a concrete dataset provides.
  virtual void InternalOpen() = 0;  // creates fields (CreateFieldsFromDefs or its own) and readies fetching
  virtual void InternalClose() {}
  virtual bool InternalFetch(Record& into) { return false; }  // fills the next row; false at the end
  // Random access for sources that can scroll: how many rows there are (at least `known`), or -1 when
  // that cannot be told without reading them; and row `index` read into a record.
  virtual int InternalCountRows(int known) { return -1; }
  virtual bool InternalFetchAt(int index, Record& into) { return false; }
  virtual void InternalPost(const Record& row, const Record* oldRow) {}  // oldRow null on insert
  virtual void InternalDelete(const Record& row) {}
  // After a successful InternalPost, before the row takes its place: the dataset may bring the
  // row up to what the database stored (columns its triggers set).
  virtual void InternalPosted(Record& row, bool inserted) {}
  // The row as the database holds it now, read into the record by the key the record holds; false when the
  // database no longer has it. Datasets that keep their rows themselves have nothing to read again.
  virtual bool InternalRefetch(Record& row) { return true; }
  virtual bool CanModifyImpl() const { return true; }
  virtual void InternalInitRecord(Record& row);  // all NULL

  // The after-events as a dataset of its own kind hooks them: each fires its event by default, and
  // is called whether or not controls are disabled.
  virtual void DoAfterPost() { Fire(AfterPost); }
  virtual void DoAfterInsert() { Fire(AfterInsert); }
  virtual void DoAfterEdit() { Fire(AfterEdit); }
  virtual void DoAfterDelete() { Fire(AfterDelete); }
  virtual void DoAfterClose() { Fire(AfterClose); }

  // Helpers for concrete datasets.
  void SetRecordSize(int size) { recordSize_ = size; }
  int RecordSize() const { return recordSize_; }
  TField& AddField(std::unique_ptr<TField> field);
  void CreateFieldsFromDefs();  // memory layout of our own for FieldDefs
  void ClearFields();
  // The fields the last closing kept, each as made and named as its column, for an opening of the same columns:
  // TakeBackKeptFields makes them the fields again (with their name index) when each one still stands as made.
  const std::vector<std::unique_ptr<TField>>& KeptFields() const { return keptFields_; }
  bool TakeBackKeptFields();
  int64_t StoreBlob(std::string bytes);
  Record NewRecord(bool initialise = true);
  // True when InternalFetch writes every byte of the record (a server message), so it needs no clearing.
  virtual bool FetchFillsRecord() const { return false; }
  void AppendFetchedRecord(const Record& row);  // rows a dataset builds itself (memory data, copies)
  void ClearRows();
  std::vector<Record>& Rows() { return rows_; }
  void RebuildView();
  void ResetCursor();
  // Rows are to be read again from a restarted source; the cursor returns near keepIndex.
  void RestartRows(int keepIndex);
  void FetchAll();
  void NotifyDataSetChanged();
  base::Variant ReadSlot(const TField& field, const uint8_t* data) const;
  void WriteSlot(const TField& field, uint8_t* data, const base::Variant& value);
  const Record* ActiveRecord() const;
  std::deque<std::string>& Blobs() { return blobs_; }

 private:
  friend class TDataSource;
  void CheckActive() const;
  void CheckCanModify();
  bool FetchOne();
  void EnsureLoaded(int index);
  void LoadAllPlaceholders();
  void DoScroll(int newIndex);
  void SetState(TDataSetState state);
  void CalculateFields(const Record* row) const;
  bool Accepts(const Record& row);
  bool RowMatches(const Record& row, const std::vector<TField*>& keys, const std::vector<base::Variant>& values,
                  TLocateOptions options);
  void NotifyLinks(int event, TField* field = nullptr);
  void Fire(const TDataSetNotifyEvent& event) { if (event) event(*this); }
  void FreeRecord(Record& row);
  void TakeStoredRow();
  void EndEditWithoutPost();
  void RemoveCurrentRow();

  std::vector<std::unique_ptr<TField>> fields_;
  // FindField's index of fields_ by name, letter case aside; made on first use after the fields change.
  using NameMap = std::unordered_map<std::string, TField*, base::SameTextHash, base::SameTextEqual>;
  mutable NameMap byName_;
  mutable bool byNameMade_ = false;
  // What Close leaves for the next opening of the same statement, which reads many rows one at a time.
  std::vector<std::unique_ptr<TField>> keptFields_;
  NameMap keptByName_;
  bool keptByNameMade_ = false;
  std::vector<TField*> calcFields_;
  std::vector<std::unique_ptr<TField>> ownCalcFields_;  // defined before Open, kept across Close
  std::vector<Record> rows_;  // fetched rows in dataset order
  std::vector<Record> view_;  // the rows of rows_ that pass the filter, in order
  std::deque<std::string> blobs_;
  enum class ChunkKind { Pooled, Heap, Mapped };
  struct Chunk {
    uint8_t* data;
    ChunkKind kind;
    int records;  // how many records it holds
  };
  std::vector<Chunk> arena_;
  std::vector<uint8_t*> freeList_;
  int arenaUsed_ = 0;
  int recordSize_ = 0;
  uint64_t nextId_ = 1;

  TDataSetState state_ = TDataSetState::dsInactive;
  int current_ = -1;  // index into view_
  bool eof_ = true, bof_ = true;
  bool allFetched_ = true;
  bool sparse_ = false;
  int64_t rowsRead_ = 0;  // some rows of view_ are placeholders (data null) read on demand
  bool modified_ = false;
  bool filtered_ = false;
  int disableCount_ = 0;
  bool pendingChange_ = false;
  Record editBuffer_;      // the row being edited or inserted
  int insertAt_ = -1;      // view position of the row being inserted
  mutable std::vector<base::Variant> calcValues_;
  mutable const Record* calcRow_ = nullptr;
  const Record* readingRow_ = nullptr;  // ValueAt's row while it reads
  std::vector<TDataSource*> sources_;
};

}  // namespace db
