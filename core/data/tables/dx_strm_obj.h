#pragma once
// Named dataset streams: each item holds the rows of one memory dataset in the memory table's stream form,
// a key value beside them, and an id by which its list finds it. The bill-of-material module carries the
// unsaved child rows of several parents at once this way.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace db {
class TDataSet;
class TMemData;
}  // namespace db

namespace core {

class TDxStrmObjList;

class TDxStrmObj {
 public:
  TDxStrmObj() = default;
  virtual ~TDxStrmObj() = default;
  TDxStrmObj(const TDxStrmObj&) = delete;
  TDxStrmObj& operator=(const TDxStrmObj&) = delete;

  std::string Id;
  base::Variant KeyValue;  // null until a key field's value is kept

  // The saved rows (no bytes when nothing is saved).
  const std::string& Stream() const { return stream_; }
  size_t StreamSize() const { return stream_.size(); }
  void ClearStream() { stream_.clear(); }
  // Saves every row of the dataset (its structure too) in place of what the stream held.
  void SaveDataSet(db::TDataSet& dataSet);
  // Loads the stream into the memory dataset and returns its record count; an empty stream empties the
  // dataset. The stream is emptied afterwards when asked.
  int LoadInto(db::TMemData& memData, bool clearStream);

  // The list holding the item; none for an item made on its own.
  TDxStrmObjList* Collection() const { return collection_; }

 private:
  friend class TDxStrmObjList;
  std::string stream_;
  TDxStrmObjList* collection_ = nullptr;
};

class TDxStrmObjList {
 public:
  TDxStrmObjList() = default;
  virtual ~TDxStrmObjList() = default;
  TDxStrmObjList(const TDxStrmObjList&) = delete;
  TDxStrmObjList& operator=(const TDxStrmObjList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TDxStrmObj* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  int IndexOf(const TDxStrmObj* item) const;

  // Raises "The DX List ID cannot be blank" for a blank id and "A DX List exists for ID 'X'" for an id
  // already held; otherwise a new item with the dataset's rows (none without a dataset) and the key field's
  // value (when a key field name is given and the dataset has it).
  TDxStrmObj& AddStream(const std::string& id, db::TDataSet* dataSet, const std::string& keyField);
  TDxStrmObj& AddDataSet(const std::string& id, db::TDataSet* dataSet) { return AddStream(id, dataSet, {}); }
  TDxStrmObj& AddDataSetField(const std::string& id, db::TDataSet* dataSet, const std::string& keyField) {
    return AddStream(id, dataSet, keyField);
  }
  // A new empty item, without checks.
  TDxStrmObj& AddItem();
  TDxStrmObj* FindById(const std::string& id) const;
  bool TryFind(const std::string& id, TDxStrmObj*& item) const;
  TDxStrmObj& FindOrAdd(const std::string& id);
  // Nothing when no item has the id; a duplicate new id is not checked.
  void RenameId(const std::string& id, const std::string& newId);
  // Frees the item (and what it owns).
  void Delete(int index);
  void Clear() { items_.clear(); }

 protected:
  // The class of the items the list makes.
  virtual std::unique_ptr<TDxStrmObj> NewItem() const { return std::make_unique<TDxStrmObj>(); }

 private:
  std::vector<std::unique_ptr<TDxStrmObj>> items_;
};

}  // namespace core
