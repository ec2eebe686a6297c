/*
 * Helpers that change a dataset's state, move field values and share event handlers, each checking
 * first whether the step applies. The field helpers look a field up by name and report a missing
 * one with false instead of raising. Most setters differ only in the type they write. None of the
 * field helpers starts an edit or posts, so the caller must have put the target into edit or
 * insert, for example with EditIfNotEditing.
 */
#include "core/data/tables/dataset_utils.h"

#include "core/data/sql/sql_statement_maker.h"

namespace core {

using db::TDataSet;
using db::TDataSetState;
using db::TField;

void EditIfNotEditing(TDataSet& dataSet) {
  if (!dataSet.IsEditing()) dataSet.Edit();
}

void PostIfEditing(TDataSet& dataSet) {
  if (dataSet.IsEditing()) dataSet.Post();
}

bool DataSetIsEditing(const TDataSet& dataSet) { return dataSet.IsEditing(); }

void CancelIfEditing(TDataSet& dataSet) {
  if (dataSet.IsEditing()) dataSet.Cancel();
}

// Only an empty dataset is at both ends at once. Standing on the first of several rows gives Bof
// without Eof, which still counts as having records.
bool DataSetHasRecords(const TDataSet& dataSet) { return !(dataSet.Bof() && dataSet.Eof()); }

// The open test comes first, so a closed dataset is never asked for its position.
bool DataSetIsOpenWithRecords(const TDataSet& dataSet) { return dataSet.Active() && DataSetHasRecords(dataSet); }

// The output is set on every call, to null when the dataset or the field is missing, so an earlier
// value cannot linger.
bool TryFindField(const TDataSet* dataSet, const std::string& name, TField*& field) {
  field = dataSet ? dataSet->FindField(name) : nullptr;
  return field != nullptr;
}

bool CopyFieldValueOrDefault(TDataSet& target, const TDataSet& source, const std::string& name,
                             const base::Variant& defaultValue) {
  TField* to = target.FindField(name);
  TField* from = source.FindField(name);
  // Both fields are looked up before anything is written; if either is missing the target stays
  // untouched.
  if (!to || !from) return false;
  base::Variant value = from->Value();
  // An empty value counts like a null one. With default "N", a source of "" writes "N"; with an
  // empty default the source value is written as it is.
  if (value.IsNullOrEmpty() && !defaultValue.IsNullOrEmpty()) value = defaultValue;
  to->SetValue(value);
  return true;
}

// Copies the value as it is, null included, between fields whose names may differ.
bool CopyFieldValueAs(TDataSet& target, const std::string& targetName, const TDataSet& source,
                      const std::string& sourceName) {
  TField* to = target.FindField(targetName);
  TField* from = source.FindField(sourceName);
  if (!to || !from) return false;
  to->SetValue(from->Value());
  return true;
}

bool CopyFieldValue(TDataSet& target, const TDataSet& source, const std::string& name) {
  return CopyFieldValueAs(target, name, source, name);
}

bool AssignFieldIfExists(TDataSet& dataSet, const std::string& name, const TField* from) {
  TField* field = dataSet.FindField(name);
  // Only a missing source field gives false; a source field holding null is still copied.
  if (!field || !from) return false;
  field->SetValue(from->Value());
  return true;
}

bool SetFieldTextIfExists(TDataSet& dataSet, const std::string& name, const std::string& text) {
  TField* field = dataSet.FindField(name);
  if (!field) return false;
  field->SetAsString(text);
  return true;
}

bool SetFieldIntegerIfExists(TDataSet& dataSet, const std::string& name, int32_t value) {
  TField* field = dataSet.FindField(name);
  if (!field) return false;
  field->SetAsInteger(value);
  return true;
}

bool SetFieldFloatIfExists(TDataSet& dataSet, const std::string& name, double value) {
  TField* field = dataSet.FindField(name);
  if (!field) return false;
  field->SetAsFloat(value);
  return true;
}

bool SetFieldValueIfExists(TDataSet& dataSet, const std::string& name, const base::Variant& value) {
  TField* field = dataSet.FindField(name);
  if (!field) return false;
  field->SetValue(value);
  return true;
}

// Booleans are stored as the text "T" or "F", so the field must be able to take text.
bool SetFieldBooleanIfExists(TDataSet& dataSet, const std::string& name, bool flag) {
  return SetFieldTextIfExists(dataSet, name, flag ? "T" : "F");
}

int AddFieldNameValue(TFieldNameVals& values, const std::string& name, const base::Variant& value) {
  values.push_back({name, value});
  // Gives the index of the new entry: adding to a list of two returns 2. A name already in the
  // list is added again, not replaced.
  return static_cast<int>(values.size()) - 1;
}

// The result is dropped, so a missing field is passed over silently. The overload pair lets the
// same calling code fill a dataset or a statement maker.
void AssignNamedValue(TDataSet& target, const std::string& name, const base::Variant& value) {
  SetFieldValueIfExists(target, name, value);
}

void AssignNamedValue(TSQLStatementMaker& target, const std::string& name, const base::Variant& value) {
  target.AddVariantValue(name, value);
}

bool SameBlobContent(const TField& a, const TField& b) {
  // A null blob reads as empty bytes, so two null blobs compare equal.
  std::string x = a.IsNull() ? std::string() : a.AsString();
  std::string y = b.IsNull() ? std::string() : b.AsString();
  // Comparing sizes first settles blobs of different length without looking at their bytes.
  return x.size() == y.size() && x == y;
}

// Fills gaps only, so a handler already on the target wins over the source's. A copied handler
// keeps whatever it captured, so an object it points to must live as long as the target uses it.
void CopyDataSetEventHandlers(const TDataSet& source, TDataSet& target) {
  auto give = [](auto& to, const auto& from) {
    if (!to && from) to = from;
  };
  give(target.BeforeOpen, source.BeforeOpen);
  give(target.AfterOpen, source.AfterOpen);
  give(target.BeforeClose, source.BeforeClose);
  give(target.AfterClose, source.AfterClose);
  give(target.BeforeInsert, source.BeforeInsert);
  give(target.AfterInsert, source.AfterInsert);
  give(target.BeforeEdit, source.BeforeEdit);
  give(target.AfterEdit, source.AfterEdit);
  give(target.BeforePost, source.BeforePost);
  give(target.AfterPost, source.AfterPost);
  give(target.BeforeCancel, source.BeforeCancel);
  give(target.AfterCancel, source.AfterCancel);
  give(target.BeforeDelete, source.BeforeDelete);
  give(target.AfterDelete, source.AfterDelete);
  give(target.BeforeScroll, source.BeforeScroll);
  give(target.AfterScroll, source.AfterScroll);
  give(target.BeforeRefresh, source.BeforeRefresh);
  give(target.AfterRefresh, source.AfterRefresh);
  give(target.OnCalcFields, source.OnCalcFields);
  give(target.OnNewRecord, source.OnNewRecord);
  give(target.OnPostError, source.OnPostError);
  // The filter is handled apart from the others because rows already filtered must be tested again
  // with the new handler.
  if (!target.OnFilterRecord && source.OnFilterRecord) {
    target.OnFilterRecord = source.OnFilterRecord;
    if (target.Filtered()) target.Refilter();  // the dataset's own setter: the rows follow the new filter
  }
}

}  // namespace core
