#include "platform/report/pipeline.h"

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

db::TField* TppDBPipeline::Field(std::string_view name) const {
  if (!DataSet) return nullptr;
  std::string n(name);
  if (db::TField* f = DataSet->FindField(n)) return f;
  std::string byAlias = FieldNameForAlias(name);
  return byAlias.empty() ? nullptr : DataSet->FindField(byAlias);
}

bool TppDBPipeline::HasField(std::string_view name) const { return Field(name) != nullptr; }

base::Variant TppDBPipeline::GetFieldValue(std::string_view name) const {
  db::TField* f = Field(name);
  if (!f) throw ERptError("The data pipeline " + Name + " has no field \"" + std::string(name) + "\"");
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
  for (int i = 0; DataSet->FetchTo(i); ++i) {
    bool match = true;
    for (size_t k = 0; k < detailFields.size() && match; ++k) {
      base::Variant v = DataSet->ValueAt(i, *detailFields[k]);
      const base::Variant& m = masterValues[k];
      if (v.IsNullOrEmpty() || m.IsNullOrEmpty()) match = false;
      else if (v.IsNumeric() && m.IsNumeric()) match = v.AsFloat() == m.AsFloat();
      else match = base::TrimRight(v.AsString()) == base::TrimRight(m.AsString());
    }
    if (match) rows.push_back(i);
  }
  return rows;
}

void TppDBPipeline::Position() {
  if (Eof()) return;
  int target = rows_[pos_];
  int cur = DataSet->CurrentIndex();
  if (cur == target) return;
  if (cur + 1 == target) DataSet->Next();
  else DataSet->SetRecNo(target + 1);
}

void TppDBPipeline::StartTraversal() {
  rows_ = CollectRows();
  pos_ = 0;
  Position();
}

void TppDBPipeline::Next() {
  if (Eof()) return;
  ++pos_;
  Position();
}

base::Variant TppDBPipeline::PeekFieldValueAt(int ahead, std::string_view name) const {
  if (!HasAhead(ahead)) return base::Variant();
  db::TField* f = Field(name);
  if (!f) throw ERptError("The data pipeline " + Name + " has no field \"" + std::string(name) + "\"");
  return DataSet->ValueAt(rows_[pos_ + static_cast<size_t>(ahead)], *f);
}

int TppDBPipeline::CountForMaster() { return static_cast<int>(CollectRows().size()); }

void TppDBPipeline::NotifyTraverse() {
  if (OnTraverseRecord) OnTraverseRecord(*this);
}

}  // namespace rpt
