#pragma once
#include <functional>
#include <vector>

#include "platform/db/dataset.h"

namespace db {

// What a screen control implements to follow a dataset through a data source.
class TDataLink {
 public:
  virtual ~TDataLink();
  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  bool Active() const;

  virtual void ActiveChanged() {}                 // opened or closed
  virtual void DataSetChanged() {}                // rows changed (refresh, post, delete, filter)
  virtual void DataSetScrolled(int distance) {}   // current row moved
  virtual void RecordChanged(TField* field) {}    // a field of the current row changed
  virtual void EditingChanged() {}                // entered or left edit/insert
  virtual void UpdateData() {}                    // about to post: write pending edits into fields

 private:
  friend class TDataSource;
  TDataSource* source_ = nullptr;
};

// Joins a dataset to the controls that show it, and detail datasets to their master.
class TDataSource {
 public:
  TDataSource() = default;
  explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  std::string Name;  // as the form names it; shown by the field-help window
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  TDataSetState State() const { return dataSet_ ? dataSet_->State() : TDataSetState::dsInactive; }
  bool AutoEdit = true;
  bool Enabled = true;

  std::function<void(TDataSource&, TField* field)> OnDataChange;  // field null: the row moved or changed
  std::function<void(TDataSource&)> OnStateChange;
  std::function<void(TDataSource&)> OnUpdateData;

  // Internal.
  enum Event { deActive, deDataSetChange, deScroll, deRecordChange, deState, deUpdateData };
  void Notify(Event event, TField* field, int distance);
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

 private:
  friend class TDataSet;
  TDataSet* dataSet_ = nullptr;
  std::vector<TDataLink*> links_;
};

}  // namespace db
