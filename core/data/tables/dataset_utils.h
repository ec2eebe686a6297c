#pragma once
// Small helpers that move values between datasets without caring whether a dataset is editing or
// whether it has a given field.
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/dataset.h"

namespace core {

class TSQLStatementMaker;

// ---- Dataset state. "Editing" means edit or insert.
void EditIfNotEditing(db::TDataSet& dataSet);  // an inserting dataset keeps its insert
void PostIfEditing(db::TDataSet& dataSet);
bool DataSetIsEditing(const db::TDataSet& dataSet);
void CancelIfEditing(db::TDataSet& dataSet);
bool DataSetHasRecords(const db::TDataSet& dataSet);  // not at both its beginning and its end
bool DataSetIsOpenWithRecords(const db::TDataSet& dataSet);

// ---- Fields. Each returns whether the field was found; none raises for a missing field.
bool TryFindField(const db::TDataSet* dataSet, const std::string& name, db::TField*& field);
// A null source value is replaced by the default unless the default is null too.
bool CopyFieldValueOrDefault(db::TDataSet& target, const db::TDataSet& source, const std::string& name,
                             const base::Variant& defaultValue);
bool CopyFieldValueAs(db::TDataSet& target, const std::string& targetName, const db::TDataSet& source,
                      const std::string& sourceName);
bool CopyFieldValue(db::TDataSet& target, const db::TDataSet& source, const std::string& name);
// The field takes its value from the given field; false when none is given.
bool AssignFieldIfExists(db::TDataSet& dataSet, const std::string& name, const db::TField* from);
bool SetFieldTextIfExists(db::TDataSet& dataSet, const std::string& name, const std::string& text);
bool SetFieldIntegerIfExists(db::TDataSet& dataSet, const std::string& name, int32_t value);
bool SetFieldFloatIfExists(db::TDataSet& dataSet, const std::string& name, double value);
bool SetFieldValueIfExists(db::TDataSet& dataSet, const std::string& name, const base::Variant& value);
bool SetFieldBooleanIfExists(db::TDataSet& dataSet, const std::string& name, bool flag);  // "T" / "F"

struct TFieldNameVal {
  std::string FieldName;
  base::Variant Value;
};
using TFieldNameVals = std::vector<TFieldNameVal>;
int AddFieldNameValue(TFieldNameVals& values, const std::string& name, const base::Variant& value);

// A dataset target gets SetFieldValueIfExists, a statement maker AddVariantValue.
void AssignNamedValue(db::TDataSet& target, const std::string& name, const base::Variant& value);
void AssignNamedValue(TSQLStatementMaker& target, const std::string& name, const base::Variant& value);

// Byte for byte; two empty (or null) blobs are equal.
bool SameBlobContent(const db::TField& a, const db::TField& b);

// Gives the target every event handler of the source that the target has not set.
void CopyDataSetEventHandlers(const db::TDataSet& source, db::TDataSet& target);

}  // namespace core
