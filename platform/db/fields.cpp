/*
 * Gives a data set's columns typed access: a field names the column and its type, while the value
 * is read from and written to the data set. Writes come together in SetValue, which converts to
 * the field's type before the data set sees the value; typed text reaches it through SetText,
 * which tries the short date form first, and SetAsString. Reads start at Value and branch into the
 * stored text of AsString and the text for people of ShownText. OnGetText and OnSetText, when set,
 * replace the default text handling altogether. CreateField picks the class for a column's type.
 */
#include "platform/db/fields.h"

#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/dataset.h"

namespace db {

using base::Variant;

// ftUnknown leaves the switch like a value outside the enumeration, so the result is never null.
const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case TFieldType::ftString: return "String";
    case TFieldType::ftSmallint: return "Smallint";
    case TFieldType::ftInteger: return "Integer";
    case TFieldType::ftLargeint: return "Largeint";
    case TFieldType::ftFloat: return "Float";
    case TFieldType::ftCurrency: return "Currency";
    case TFieldType::ftBCD: return "BCD";
    case TFieldType::ftDate: return "Date";
    case TFieldType::ftTime: return "Time";
    case TFieldType::ftDateTime: return "DateTime";
    case TFieldType::ftBoolean: return "Boolean";
    case TFieldType::ftBlob: return "Blob";
    case TFieldType::ftMemo: return "Memo";
    case TFieldType::ftUnknown: break;
  }
  return "Unknown";
}

TField::TField(TDataSet* dataSet, std::string fieldName, TFieldType dataType, int size)
    : FieldName(std::move(fieldName)), dataSet_(dataSet), dataType_(dataType), size_(size) {}

bool TField::IsNumeric() const {
  switch (dataType_) {
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftLargeint:
    case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftBCD: return true;
    default: return false;
  }
}

// Asks the data set on every call, so the answer follows the data set's state at that moment and
// dataSet_ must still be alive.
Variant TField::Value() const { return dataSet_->GetFieldValue(*this); }
Variant TField::OldValue() const { return dataSet_->GetOldFieldValue(*this); }
bool TField::IsNull() const { return Value().IsNull(); }
void TField::Clear() { SetValue(Variant::Null()); }

void TField::SetValue(const Variant& v) {
  // Values are stored in the field's own type, so a string typed into a number field is checked here.
  Variant stored = v;
  // Null and empty values skip the conversion and are stored as they came; Clear relies on this.
  if (!v.IsNullOrEmpty()) {
    try {
      switch (dataType_) {
        case TFieldType::ftSmallint: case TFieldType::ftInteger: stored = Variant(v.AsInteger()); break;
        case TFieldType::ftLargeint: stored = Variant(v.AsInt64()); break;
        case TFieldType::ftFloat: case TFieldType::ftBCD: stored = Variant(v.AsFloat()); break;
        case TFieldType::ftCurrency: stored = Variant(v.AsCurrency()); break;
        case TFieldType::ftDate: case TFieldType::ftTime: case TFieldType::ftDateTime:
          stored = Variant(v.AsDateTime());
          break;
        case TFieldType::ftBoolean: stored = Variant(v.AsBoolean()); break;
        // Strings, memos, blobs and unknown types keep the value as given.
        default: break;
      }
    } catch (const base::EConvertError&) {
      // Thrown before SetFieldValue is reached, so a refused value leaves the data set untouched.
      // For "abc" in an integer field the message quotes both the text and the field's label.
      throw EDatabaseError("'" + v.AsString() + "' is not a valid value for field '" + Label() + "'");
    }
  }
  dataSet_->SetFieldValue(*this, stored);
}

// Null reads as "", so a caller that must tell it from an empty string has to ask IsNull.
// ftDateTime takes the default branch and gets the Variant's own text.
std::string TField::AsString() const {
  Variant v = Value();
  if (v.IsNull()) return "";
  switch (dataType_) {
    case TFieldType::ftDate: return base::DateToStr(v.AsDateTime());
    case TFieldType::ftTime: return base::TimeToStr(v.AsDateTime());
    case TFieldType::ftBoolean: return v.AsBoolean() ? "True" : "False";
    default: return std::move(v).AsString();
  }
}

int32_t TField::AsInteger() const { return Value().AsInteger(); }
int64_t TField::AsLargeInt() const { return Value().AsInt64(); }
double TField::AsFloat() const { return Value().AsFloat(); }
base::Currency TField::AsCurrency() const { return Value().AsCurrency(); }
bool TField::AsBoolean() const { return Value().AsBoolean(); }
base::TDateTime TField::AsDateTime() const { return Value().AsDateTime(); }

void TField::SetAsString(const std::string& v) {
  // Empty text means null for numbers, dates and booleans: "" in an ftInteger field goes to Clear,
  // while in an ftString field it is stored as an empty string.
  if (v.empty() && dataType_ != TFieldType::ftString && dataType_ != TFieldType::ftMemo &&
      dataType_ != TFieldType::ftBlob) {
    Clear();
    return;
  }
  SetValue(Variant(v));
}

// Dates read as people read them, in the program's short date form; AsString keeps the stored form that code
// compares and builds SQL with.
std::string TField::ShownText() const {
  // ftTime has no separate short form here and shows the same text as AsString.
  if (dataType_ != TFieldType::ftDate && dataType_ != TFieldType::ftDateTime) return AsString();
  Variant v = Value();
  if (v.IsNull()) return "";
  return dataType_ == TFieldType::ftDate ? base::ShortDateText(v.AsDateTime()) : base::ShortDateTimeText(v.AsDateTime());
}

std::string TField::DisplayText() const {
  std::string text;
  // The handler's last argument is true here and false in Text, which lets it give different texts
  // for the two. The text starts empty, so a handler that leaves it alone yields "".
  if (OnGetText) {
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  return ShownText();
}

std::string TField::Text() const {
  std::string text;
  if (OnGetText) {
    OnGetText(const_cast<TField&>(*this), text, false);
    return text;
  }
  return ShownText();
}

void TField::SetText(const std::string& text) {
  // With a handler set nothing is stored here; the handler itself has to write the value.
  if (OnSetText) {
    OnSetText(*this, text);
    return;
  }
  base::TDateTime typed;
  // ShownText writes dates in the short form, so that form is tried first on the way back. Text it
  // does not accept falls through to SetAsString, where empty text clears the field and other text
  // is converted or refused.
  if ((dataType_ == TFieldType::ftDate || dataType_ == TFieldType::ftDateTime) &&
      base::TryShortDateTextToDateTime(text, typed)) {
    SetAsDateTime(typed);
    return;
  }
  SetAsString(text);
}

// The type is passed on besides choosing the class, because the shared methods switch on
// dataType_. An unknown type gets a plain TField, not null, and the caller owns the result.
std::unique_ptr<TField> CreateField(TDataSet* dataSet, const std::string& name, TFieldType type, int size) {
  switch (type) {
    case TFieldType::ftString: return std::make_unique<TStringField>(dataSet, name, type, size);
    case TFieldType::ftSmallint: return std::make_unique<TSmallintField>(dataSet, name, type, size);
    case TFieldType::ftInteger: return std::make_unique<TIntegerField>(dataSet, name, type, size);
    case TFieldType::ftLargeint: return std::make_unique<TLargeintField>(dataSet, name, type, size);
    case TFieldType::ftFloat: return std::make_unique<TFloatField>(dataSet, name, type, size);
    case TFieldType::ftCurrency: return std::make_unique<TCurrencyField>(dataSet, name, type, size);
    case TFieldType::ftBCD: return std::make_unique<TBCDField>(dataSet, name, type, size);
    case TFieldType::ftDate: return std::make_unique<TDateField>(dataSet, name, type, size);
    case TFieldType::ftTime: return std::make_unique<TTimeField>(dataSet, name, type, size);
    case TFieldType::ftDateTime: return std::make_unique<TDateTimeField>(dataSet, name, type, size);
    case TFieldType::ftBoolean: return std::make_unique<TBooleanField>(dataSet, name, type, size);
    case TFieldType::ftBlob: return std::make_unique<TBlobField>(dataSet, name, type, size);
    case TFieldType::ftMemo: return std::make_unique<TMemoField>(dataSet, name, type, size);
    case TFieldType::ftUnknown: break;
  }
  return std::make_unique<TField>(dataSet, name, type, size);
}

// The first match in list order wins. The pointer leads into items_ itself, so it must not be kept
// past a change to the list; null means no such name.
const TFieldDef* TFieldDefs::Find(const std::string& name) const {
  for (const TFieldDef& d : items_)
    if (base::SameText(d.Name, name)) return &d;
  return nullptr;
}

}  // namespace db
