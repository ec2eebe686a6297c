/*
 * Holds dataset rows as byte strings, so that several sets of rows can be kept under ids and
 * loaded again later. Rows enter an item through SaveDataSet, which AddStream calls when it is
 * given a dataset, and leave it through LoadInto. The list owns its items, finds them by a linear
 * search on the id, and gives each a pointer back to itself.
 */
#include "core/data/tables/dx_strm_obj.h"

#include <sstream>

#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"
#include "platform/db/mem_data.h"

namespace core {

void TDxStrmObj::SaveDataSet(db::TDataSet& dataSet) {
  std::ostringstream out;
  if (auto* mem = dynamic_cast<db::TMemData*>(&dataSet)) {
    mem->SaveToStream(out);
  } else {
    // The stream form is written by memory datasets, so rows of another kind pass through a
    // temporary copy.
    db::TMemData copy;
    copy.CopyFrom(dataSet);
    copy.SaveToStream(out);
  }
  // The old stream is replaced last, so an exception while saving leaves it untouched.
  stream_ = out.str();
}

int TDxStrmObj::LoadInto(db::TMemData& memData, bool clearStream) {
  // Without bytes there is nothing to load; a closed target stays closed and the result is 0.
  if (stream_.empty()) {
    if (memData.Active()) memData.EmptyTable();
  } else {
    std::istringstream in(stream_);
    memData.LoadFromStream(in);
    memData.First();
  }
  if (clearStream) stream_.clear();
  return memData.Active() ? memData.RecordCount() : 0;
}

int TDxStrmObjList::IndexOf(const TDxStrmObj* item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].get() == item) return i;
  return -1;
}

TDxStrmObj& TDxStrmObjList::AddStream(const std::string& id, db::TDataSet* dataSet, const std::string& keyField) {
  // Trimming serves the test alone: the id is stored as given, so "A" and "A " are two ids.
  if (base::Trim(id).empty()) throw EVyxError("The DX List ID cannot be blank");
  if (FindById(id)) throw EVyxError("A DX List exists for ID " + base::QuotedStr(id));
  // The rows are saved before the item joins the list, so a failing save leaves the list as it was.
  std::unique_ptr<TDxStrmObj> item = NewItem();
  item->Id = id;
  if (dataSet) {
    if (db::TField* key = keyField.empty() ? nullptr : dataSet->FindField(keyField)) item->KeyValue = key->Value();
    item->SaveDataSet(*dataSet);
  }
  item->collection_ = this;
  items_.push_back(std::move(item));
  return *items_.back();
}

TDxStrmObj& TDxStrmObjList::AddItem() {
  items_.push_back(NewItem());
  items_.back()->collection_ = this;
  return *items_.back();
}

TDxStrmObj* TDxStrmObjList::FindById(const std::string& id) const {
  // The comparison is case-sensitive, and the first match wins where RenameId or AddItem has led
  // to equal ids.
  for (const auto& item : items_)
    if (item->Id == id) return item.get();
  return nullptr;
}

bool TDxStrmObjList::TryFind(const std::string& id, TDxStrmObj*& item) const {
  item = FindById(id);
  return item != nullptr;
}

TDxStrmObj& TDxStrmObjList::FindOrAdd(const std::string& id) {
  if (TDxStrmObj* item = FindById(id)) return *item;
  return AddDataSet(id, nullptr);
}

void TDxStrmObjList::RenameId(const std::string& id, const std::string& newId) {
  if (TDxStrmObj* item = FindById(id)) item->Id = newId;
}

void TDxStrmObjList::Delete(int index) {
  // Taken out first, so a destructor that looks at the list sees it without the item.
  std::unique_ptr<TDxStrmObj> gone = std::move(items_.at(static_cast<size_t>(index)));
  // An index out of range has already raised in at(), before anything is erased.
  items_.erase(items_.begin() + index);
}

}  // namespace core
