#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/dataset.h"
#include "platform/report/events.h"

namespace rpt {

struct TppMasterFieldLink {
  std::string MasterFieldName;
  std::string DetailFieldName;
};

// A field the pipeline publishes: the dataset's field name and the alias the designer shows.
struct TppPipelineField {
  std::string FieldName;
  std::string FieldAlias;
};

// A named data source of a report over a dataset (a query or a memory dataset). A detail pipeline gives, for each
// row of its master, only the rows whose link fields equal the master's; a master row whose detail pipeline has no
// rows is left out when that detail asks for it (SkipWhenNoRecords). With CurrentRecordOnly the pipeline gives the
// dataset's current row alone.
class TppDBPipeline {
 public:
  explicit TppDBPipeline(std::string name = {}, db::TDataSet* dataSet = nullptr);
  ~TppDBPipeline();
  TppDBPipeline(const TppDBPipeline&) = delete;
  TppDBPipeline& operator=(const TppDBPipeline&) = delete;

  std::string Name;      // the component name templates refer to ("ppBDEJobHeader")
  std::string UserName;  // the name shown to users ("AdditionalInfo"); templates may use it too
  db::TDataSet* DataSet = nullptr;
  TppDBPipeline* MasterDataPipeline = nullptr;
  std::vector<TppMasterFieldLink> MasterFieldLinks;
  bool SkipWhenNoRecords = false;
  bool CurrentRecordOnly = false;
  bool Visible = true;  // shown in the designer's data tree
  std::function<void(TppDBPipeline&)> OnTraverseRecord;

  // Aliases: fields not listed are published under their own names.
  void AddField(const std::string& fieldName, const std::string& alias);
  std::string FieldAlias(std::string_view fieldName) const;
  std::string FieldNameForAlias(std::string_view alias) const;
  std::vector<TppPipelineField> Fields() const;  // every field of the dataset, with its alias

  // Reading the current record: by field name, else by alias. Raises ERptError when neither exists.
  bool HasField(std::string_view name) const;
  // With `type`, the field's data type too, from the one look-up.
  base::Variant GetFieldValue(std::string_view name, TppDataType* type = nullptr) const;
  TppDataType GetFieldDataType(std::string_view name) const;
  std::string GetFieldAsString(std::string_view name) const;

  // Traversal, as the engine drives it.
  void Open();  // opens the dataset when closed
  void StartTraversal();  // collects the rows for the master's current row and moves to the first
  bool Eof() const { return pos_ >= rows_.size(); }
  void Next();
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  int RecordIndex() const { return static_cast<int>(pos_); }  // 0-based within this traversal
  bool HasNext() const { return pos_ + 1 < rows_.size(); }
  // The value of a field in the record after the current one, without moving (group breaks look ahead).
  base::Variant PeekFieldValue(std::string_view name) const { return PeekFieldValueAt(1, name); }
  base::Variant PeekFieldValueAt(int ahead, std::string_view name) const;
  bool HasAhead(int ahead) const { return pos_ + static_cast<size_t>(ahead) < rows_.size(); }
  // Rows the detail would give for the master's current row (for SkipWhenNoRecords).
  int CountForMaster();
  // The dataset rows the detail gives for the master's current row, without moving.
  std::vector<int> RowsForMaster() { return CollectRows(); }
  // The dataset rows of this traversal from the first'th to the last'th, both included.
  std::vector<int> TraversalRows(int first, int last) const;
  // Limits the next traversals to count rows from the first'th (a fixed sub-report printing page by page);
  // a count below 0 lifts the limit.
  void SetTraversalWindow(int first, int count);
  void NotifyTraverse();

 private:
  db::TField* Field(std::string_view name) const;
  void Position();
  std::vector<int> CollectRows();
  // The detail rows by the value of the first link field, built once for a traversal of the master (and again
  // when the detail's rows are read anew), so that each master row reaches its rows without reading every row
  // of the detail.
  struct LinkIndex;
  const LinkIndex& IndexOn(db::TField& field);
  std::unique_ptr<LinkIndex> index_;
  uint64_t traversals_ = 0;  // of this pipeline as a master
  std::vector<TppPipelineField> aliases_;
  std::vector<int> rows_;  // dataset row indices of this traversal
  size_t pos_ = 0;
  int windowFirst_ = 0, windowCount_ = -1;
};

TppDataType DataTypeOf(const db::TField& field);

}  // namespace rpt
