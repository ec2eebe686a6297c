/*
 * Turns a dataset into the sequence of rows a report walks, cut down to those that belong to the
 * master's current row when there is a master. StartTraversal takes dataset row indices from
 * CollectRows, applies the window and places the dataset on the first; Next then moves it along
 * that list. Values are read from the row the dataset stands on, so a master must be positioned
 * before its detail starts. The index over the first link field is cached and depends on the
 * master's traversal counter.
 */
#include "platform/report/pipeline.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/base/strings.h"
#include "platform/report/report_error.h"

namespace rpt {

TppDataType DataTypeOf(const db::TField& field) {
  using db::TFieldType;
  switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: return TppDataType::dtInteger;
    case TFieldType::ftLargeint: return TppDataType::dtLongint;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD: return TppDataType::dtDouble;
    case TFieldType::ftCurrency: return TppDataType::dtCurrency;
    case TFieldType::ftDate: return TppDataType::dtDate;
    case TFieldType::ftTime: return TppDataType::dtTime;
    case TFieldType::ftDateTime: return TppDataType::dtDateTime;
    case TFieldType::ftBoolean: return TppDataType::dtBoolean;
    case TFieldType::ftMemo: return TppDataType::dtMemo;
    case TFieldType::ftBlob: return TppDataType::dtBLOB;
    default: return TppDataType::dtString;
  }
}

void TppDBPipeline::AddField(const std::string& fieldName, const std::string& alias) {
  for (auto& f : aliases_)
    if (base::SameText(f.FieldName, fieldName)) {
      f.FieldAlias = alias;
      return;
    }
  aliases_.push_back({fieldName, alias});
}

std::string TppDBPipeline::FieldAlias(std::string_view fieldName) const {
  for (const auto& f : aliases_)
    if (base::SameText(f.FieldName, fieldName)) return f.FieldAlias;
  return std::string(fieldName);
}

std::string TppDBPipeline::FieldNameForAlias(std::string_view alias) const {
  for (const auto& f : aliases_)
    if (base::SameText(f.FieldAlias, alias)) return f.FieldName;
  return {};
}

std::vector<TppPipelineField> TppDBPipeline::Fields() const {
  std::vector<TppPipelineField> out;
  if (DataSet && DataSet->FieldCount() > 0) {
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
      const std::string& n = DataSet->Fields(i).FieldName;
      out.push_back({n, FieldAlias(n)});
    }
  } else {
    out = aliases_;
  }
  return out;
}

// A real field name wins over an alias: if one field's alias equals another field's name, the
// field with that name is given. Null means that neither matched or that there is no dataset.
db::TField* TppDBPipeline::Field(std::string_view name) const {
  if (!DataSet) return nullptr;
  if (db::TField* f = DataSet->FindField(name)) return f;
  std::string byAlias = FieldNameForAlias(name);
  return byAlias.empty() ? nullptr : DataSet->FindField(byAlias);
}

bool TppDBPipeline::HasField(std::string_view name) const { return Field(name) != nullptr; }

// Field gives null without a dataset, so DataSet is set once the check has passed. The type is
// filled in before the test for rows, so a caller learns it even when the dataset is closed or
// empty and the value is null.
base::Variant TppDBPipeline::GetFieldValue(std::string_view name, TppDataType* type) const {
  db::TField* f = Field(name);
  if (!f) throw ERptError("The data pipeline " + Name + " has no field \"" + std::string(name) + "\"");
  if (type) *type = DataTypeOf(*f);
  if (!DataSet->Active() || (DataSet->Eof() && DataSet->Bof())) return base::Variant::Null();
  return f->Value();
}

TppDataType TppDBPipeline::GetFieldDataType(std::string_view name) const {
  db::TField* f = Field(name);
  return f ? DataTypeOf(*f) : TppDataType::dtNotKnown;
}

std::string TppDBPipeline::GetFieldAsString(std::string_view name) const { return GetFieldValue(name).AsString(); }

void TppDBPipeline::Open() {
  if (!DataSet) throw ERptError("The data pipeline " + Name + " has no dataset");
  if (!DataSet->Active()) DataSet->Open();
}

struct TppDBPipeline::LinkIndex {
  const db::TDataSet* dataSet = nullptr;
  const db::TField* field = nullptr;
  const TppDBPipeline* master = nullptr;
  uint64_t masterTraversal = 0;
  int rows = -1;
  int64_t rowsRead = -1;
  std::unordered_map<double, std::vector<int>> byNumber;       // rows whose value is a number
  std::unordered_map<std::string, std::vector<int>> byText;    // every row with a value, by its text
  std::unordered_map<std::string, std::vector<int>> byOtherText;  // rows whose value is not a number

  // The rows a master value may match, in row order: a number matches a number equal to it and any other
  // value of the same text, any other value the rows of the same text (as RowMatches compares them).
  std::vector<int> Candidates(const base::Variant& m) const {
    if (m.IsNullOrEmpty()) return {};
    const std::string text = base::TrimRight(m.AsString());
    auto rowsOf = [](const auto& map, const auto& key) {
      auto it = map.find(key);
      return it == map.end() ? std::vector<int>{} : it->second;
    };
    if (!m.IsNumeric()) return rowsOf(byText, text);
    // Rows holding the same number come from byNumber, rows whose non-numeric value has the same
    // text from byOtherText. IndexOn puts no row in both and fills each in ascending order, so the
    // merge keeps row order without duplicates: {2, 7} and {4} become {2, 4, 7}.
    std::vector<int> a = rowsOf(byNumber, Key(m.AsFloat())), b = rowsOf(byOtherText, text), out;
    out.reserve(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
  }
  static double Key(double v) { return v == 0 ? 0.0 : v; }  // -0 and 0 are equal
};

TppDBPipeline::TppDBPipeline(std::string name, db::TDataSet* dataSet) : Name(std::move(name)), DataSet(dataSet) {}

TppDBPipeline::~TppDBPipeline() = default;

namespace {
// Whether a detail value matches the master's: neither empty, and equal as numbers when both are numbers,
// else as texts without trailing blanks.
bool LinkValuesMatch(const base::Variant& v, const base::Variant& m) {
  if (v.IsNullOrEmpty() || m.IsNullOrEmpty()) return false;
  if (v.IsNumeric() && m.IsNumeric()) return v.AsFloat() == m.AsFloat();
  return base::TrimRight(v.AsString()) == base::TrimRight(m.AsString());
}
}  // namespace

const TppDBPipeline::LinkIndex& TppDBPipeline::IndexOn(db::TField& field) {
  const uint64_t traversal = MasterDataPipeline ? MasterDataPipeline->traversals_ : 0;
  // The cached index holds only while the dataset, field, master, master traversal and both row
  // counts are as they were when it was built. Moving to the master's next row keeps it; a new
  // traversal of the master has it built again.
  if (index_ && index_->dataSet == DataSet && index_->field == &field && index_->master == MasterDataPipeline &&
      index_->masterTraversal == traversal && index_->rows == DataSet->FetchedCount() &&
      index_->rowsRead == DataSet->RowsRead() && DataSet->AllFetched())
    return *index_;
  auto index = std::make_unique<LinkIndex>();
  for (int i = 0; DataSet->FetchTo(i); ++i) {
    const base::Variant v = DataSet->ValueAt(i, field);
    if (v.IsNullOrEmpty()) continue;
    const std::string text = base::TrimRight(v.AsString());
    index->byText[text].push_back(i);
    if (!v.IsNumeric()) index->byOtherText[text].push_back(i);
    else if (const double d = v.AsFloat(); !std::isnan(d)) index->byNumber[LinkIndex::Key(d)].push_back(i);
  }
  // The counts are taken after the loop because FetchTo may change them; noted earlier, they could
  // differ on the next call and the index would be built again.
  index->dataSet = DataSet;
  index->field = &field;
  index->master = MasterDataPipeline;
  index->masterTraversal = traversal;
  index->rows = DataSet->FetchedCount();
  index->rowsRead = DataSet->RowsRead();
  index_ = std::move(index);
  return *index_;
}

// With CurrentRecordOnly the links are not looked at. Without a master or links the dataset is
// read to its end and every row is given. An empty master value matches no row.
std::vector<int> TppDBPipeline::CollectRows() {
  std::vector<int> rows;
  Open();
  if (CurrentRecordOnly) {
    int cur = DataSet->CurrentIndex();
    if (cur >= 0) rows.push_back(cur);
    return rows;
  }
  std::vector<db::TField*> detailFields;
  std::vector<base::Variant> masterValues;
  if (MasterDataPipeline)
    for (const auto& link : MasterFieldLinks) {
      db::TField* f = Field(link.DetailFieldName);
      if (!f) throw ERptError("The data pipeline " + Name + " has no link field \"" + link.DetailFieldName + "\"");
      detailFields.push_back(f);
      masterValues.push_back(MasterDataPipeline->GetFieldValue(link.MasterFieldName));
    }
  auto matches = [&](int i) {
    for (size_t k = 0; k < detailFields.size(); ++k)
      if (!LinkValuesMatch(DataSet->ValueAt(i, *detailFields[k]), masterValues[k])) return false;
    return true;
  };
  if (detailFields.empty()) {
    for (int i = 0; DataSet->FetchTo(i); ++i) rows.push_back(i);
    return rows;
  }
  // The index covers the first link only, so each candidate is checked against all of them: with
  // links on order and line, the index narrows to the order and matches picks the line.
  for (int i : IndexOn(*detailFields[0]).Candidates(masterValues[0]))
    if (matches(i)) rows.push_back(i);
  return rows;
}

// Row indices start at 0 and SetRecNo at 1, hence the + 1. For rows {4, 5, 9} the step from 4 to 5
// is a Next and the one from 5 to 9 a SetRecNo(10). Past the end the dataset stays where it was.
void TppDBPipeline::Position() {
  if (Eof()) return;
  int target = rows_[pos_];
  int cur = DataSet->CurrentIndex();
  if (cur == target) return;
  if (cur + 1 == target) DataSet->Next();
  else DataSet->SetRecNo(target + 1);
}

void TppDBPipeline::StartTraversal() {
  // A raised counter makes details that have this pipeline as master build their index again.
  ++traversals_;
  rows_ = CollectRows();
  if (windowCount_ >= 0) {
    // Both ends are held to the list: 10 rows with first 8 and count 5 give the rows at 8 and 9. A
    // negative first counts as 0, and a count of 0 gives no rows.
    const size_t first = std::min(rows_.size(), static_cast<size_t>(std::max(0, windowFirst_)));
    const size_t last = std::min(rows_.size(), first + static_cast<size_t>(windowCount_));
    rows_ = std::vector<int>(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                             rows_.begin() + static_cast<std::ptrdiff_t>(last));
  }
  pos_ = 0;
  Position();
}

void TppDBPipeline::Next() {
  if (Eof()) return;
  ++pos_;
  Position();
}

// Looks ahead in rows of the traversal, not of the dataset: with rows {2, 7} and the first one
// current, 1 ahead reads dataset row 7. Past the last row it gives a default variant, before the
// field name is checked.
base::Variant TppDBPipeline::PeekFieldValueAt(int ahead, std::string_view name) const {
  if (!HasAhead(ahead)) return base::Variant();
  db::TField* f = Field(name);
  if (!f) throw ERptError("The data pipeline " + Name + " has no field \"" + std::string(name) + "\"");
  return DataSet->ValueAt(rows_[pos_ + static_cast<size_t>(ahead)], *f);
}

// Collects the rows afresh, so the traversal window does not lower the count.
int TppDBPipeline::CountForMaster() { return static_cast<int>(CollectRows().size()); }

std::vector<int> TppDBPipeline::TraversalRows(int first, int last) const {
  std::vector<int> out;
  for (int i = std::max(0, first); i <= last && static_cast<size_t>(i) < rows_.size(); ++i)
    out.push_back(rows_[static_cast<size_t>(i)]);
  return out;
}

void TppDBPipeline::SetTraversalWindow(int first, int count) {
  windowFirst_ = first;
  windowCount_ = count;
}

void TppDBPipeline::NotifyTraverse() {
  if (OnTraverseRecord) OnTraverseRecord(*this);
}

}  // namespace rpt
