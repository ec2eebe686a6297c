/*
 * Passes dataset events on to the linked controls and then to the data source's own handlers.
 * Links and source point at each other without owning, so either side may be destroyed first and
 * must clear the other's pointer. Attaching or detaching at either level ends in ActiveChanged,
 * after the pointers are updated.
 */
#include "platform/db/data_source.h"

#include <algorithm>

namespace db {

// ActiveChanged runs here as the base's empty version, since the derived part is already gone.
TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source) {
  if (source_ == source) return;
  if (source_) source_->RemoveLink(this);
  source_ = source;
  if (source_) source_->AddLink(this);
  ActiveChanged();
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }
bool TDataLink::Active() const { return DataSet() && DataSet()->Active(); }

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  // Set directly, as going through SetDataSource would change links_ during the loop.
  for (TDataLink* l : links_) l->source_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddDataSource(this);
  Notify(deActive, nullptr, 0);
}

void TDataSource::AddLink(TDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) { links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end()); }

void TDataSource::Notify(Event event, TField* field, int distance) {
  // A disabled source still reports opening and closing.
  if (!Enabled && event != deActive) return;
  // Handlers may add or remove links, so the loop walks a copy. A link removed meanwhile, perhaps
  // destroyed, is only compared by address and skipped; one added waits for the next event.
  std::vector<TDataLink*> links = links_;
  for (TDataLink* l : links) {
    if (std::find(links_.begin(), links_.end(), l) == links_.end()) continue;
    switch (event) {
      case deActive: l->ActiveChanged(); break;
      case deDataSetChange: l->DataSetChanged(); break;
      case deScroll: l->DataSetScrolled(distance); break;
      case deRecordChange: l->RecordChanged(field); break;
      case deState: l->EditingChanged(); break;
      case deUpdateData: l->UpdateData(); break;
    }
  }
  // The source's handlers come last, so OnUpdateData runs after the links' UpdateData calls.
  switch (event) {
    case deActive: case deDataSetChange: case deScroll:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case deRecordChange:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case deState:
      if (OnStateChange) OnStateChange(*this);
      break;
    case deUpdateData:
      if (OnUpdateData) OnUpdateData(*this);
      break;
  }
}

}  // namespace db
