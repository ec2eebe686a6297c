#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/field_types.h"

namespace db {

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField&)>;

// How a value is kept in a record buffer. Query rows keep the server's message layout; memory
// datasets use the same encodings with a layout of their own.
enum class SlotKind : uint8_t { None, Varying, Text, Short, Long, Int64, Float, Double, Timestamp, Date, Time, Boolean, Blob };

struct FieldSlot {
  SlotKind kind = SlotKind::None;
  int offset = -1;      // value bytes in the record
  int nullOffset = -1;  // int16 indicator, -1 means NULL
  int capacity = 0;     // bytes of a Varying/Text value
  int scale = 0;        // Short/Long/Int64: power of ten
  bool utf8 = true;     // Text/Varying: UTF-8 characters (trailing blanks trimmed for Text)
};

// One column of a dataset. The value lives in the dataset's current record; the field reads and
// writes it there, so a field is only meaningful while its dataset is open.
class TField {
 public:
  TField(TDataSet* dataSet, std::string fieldName, TFieldType dataType, int size = 0);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  std::string FieldName;
  std::string DisplayLabel;   // empty: the field name is shown
  std::string DisplayFormat;  // FormatFloat mask for numbers, date mask for dates
  std::string EditMask;
  bool Visible = true;
  bool Required = false;
  bool ReadOnly = false;
  int DisplayWidth = 0;
  // How controls align the value; right-aligned code fields are stored padded in front to their size.
  enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
  TAlignment Alignment = TAlignment::taLeftJustify;
  int Tag = 0;
  TFieldKind FieldKind = TFieldKind::fkData;
  // Lookup fields: the value of LookupResultField in LookupDataSet where LookupKeyFields = KeyFields. A data
  // field with a LookupDataSet takes its values from that list: grids offer LookupResultField's values.
  TDataSet* LookupDataSet = nullptr;
  std::string LookupKeyFields, LookupResultField, KeyFields;

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;  // raising refuses the value being set
  std::function<void(TField&, std::string& text, bool displayText)> OnGetText;
  std::function<void(TField&, const std::string& text)> OnSetText;

  TDataSet* DataSet() const { return dataSet_; }
  TFieldType DataType() const { return dataType_; }
  int Size() const { return size_; }
  int Index() const { return index_; }
  int FieldNo() const { return index_ + 1; }
  bool IsCalculated() const { return FieldKind != TFieldKind::fkData; }
  bool IsBlob() const { return dataType_ == TFieldType::ftBlob || dataType_ == TFieldType::ftMemo; }
  bool IsNumeric() const;
  const std::string& Label() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }

  bool IsNull() const;
  void Clear();  // sets NULL
  base::Variant Value() const;  // Null when NULL
  // While the row is edited: the value as the row was read before the edit (the new row of an insert has none);
  // otherwise the value itself.
  base::Variant OldValue() const;
  void SetValue(const base::Variant& v);

  std::string AsString() const;
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  base::Currency AsCurrency() const;
  bool AsBoolean() const;
  base::TDateTime AsDateTime() const;
  base::Variant AsVariant() const { return Value(); }
  void SetAsString(const std::string& v);
  void SetAsInteger(int32_t v) { SetValue(base::Variant(v)); }
  void SetAsLargeInt(int64_t v) { SetValue(base::Variant(v)); }
  void SetAsFloat(double v) { SetValue(base::Variant(v)); }
  void SetAsCurrency(base::Currency v) { SetValue(base::Variant(v)); }
  void SetAsBoolean(bool v) { SetValue(base::Variant(v)); }
  void SetAsDateTime(base::TDateTime v) { SetValue(base::Variant(v)); }
  void SetAsVariant(const base::Variant& v) { SetValue(v); }

  // Text as a grid or a data-aware control shows it (DisplayFormat, OnGetText), and as an editor edits it: dates
  // in the program's short date form (base::ShortDateMask), which SetText reads back too.
  std::string DisplayText() const;
  std::string Text() const;
  void SetText(const std::string& text);

  // Internal to the dataset layer.
  FieldSlot slot;
  void SetIndex(int i) { index_ = i; }
  int calcIndex = -1;

 private:
  std::string ShownText() const;
  TDataSet* dataSet_;
  TFieldType dataType_;
  int size_;
  int index_ = -1;
};

class TStringField : public TField { public: using TField::TField; };
class TSmallintField : public TField { public: using TField::TField; };
class TIntegerField : public TField { public: using TField::TField; };
class TLargeintField : public TField { public: using TField::TField; };
class TFloatField : public TField { public: using TField::TField; };
class TCurrencyField : public TField { public: using TField::TField; };
class TBCDField : public TField { public: using TField::TField; };
class TDateField : public TField { public: using TField::TField; };
class TTimeField : public TField { public: using TField::TField; };
class TDateTimeField : public TField { public: using TField::TField; };
class TBooleanField : public TField { public: using TField::TField; };
class TBlobField : public TField { public: using TField::TField; };
class TMemoField : public TField { public: using TField::TField; };

std::unique_ptr<TField> CreateField(TDataSet* dataSet, const std::string& name, TFieldType type, int size);

// The definition of a column before the dataset is open (memory datasets, copies of structure).
struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftString;
  int Size = 0;
  bool Required = false;
};

class TFieldDefs {
 public:
  void Add(const std::string& name, TFieldType type, int size = 0, bool required = false) {
    items_.push_back({name, type, size, required});
  }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const TFieldDef& operator[](int i) const { return items_[i]; }
  const TFieldDef* Find(const std::string& name) const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<TFieldDef> items_;
};

}  // namespace db
