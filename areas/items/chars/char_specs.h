#pragma once
// The model of a characteristic: the definition record, the per-characteristic state kept
// while an item's stock is entered (value, Table options with their quantity factors, serial values typed in
// the current entry, automatic serial numbering per item), the loading of an item's specifications and the
// statements that create, change and delete a characteristic together with its columns in the value tables.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "areas/items/chars/ser_char_format.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/lists.h"
#include "platform/base/string_list.h"
#include "platform/base/variant.h"
#include "platform/db/query.h"

namespace ui {
class TComponent;
class TControl;
class TDBGrid;
class TGridColumn;
class TWinControl;
}  // namespace ui

namespace items {

enum class TCharType { ctText, ctNumber, ctDate, ctTable };

// The tables that keep one column per characteristic, in the order their columns are made.
extern const std::array<const char*, 7> CharValueTables;

class ECharacteristicException : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};

struct TCharTblOpt {
  std::string Option;
  double Factor = 1;
};
using TCharTblOpts = std::vector<TCharTblOpt>;

struct TCharRec {
  std::string Name, Caption;
  TCharType CharType = TCharType::ctText;
  bool Active = true;
  bool Serialized = false;
  bool QtyFactor = false;
  std::string LookupColumn;  // the "_LKUP" column of a Table characteristic
  base::Variant Value = base::Variant::Null();
  TCharTblOpts TableOptions;
  TCharSerItms SerialItems;
};
using TCharRecs = std::vector<TCharRec>;

class TCharSpec;

class TCharUtil {
 public:
  static bool IsValidCharType(const std::string& typeName);
  static TCharType CharTypeOfName(const std::string& typeName);  // raises for any other text
  static std::string CharTypeName(TCharType type);
  // The type's column in the value tables.
  static std::string ColumnTypeOf(TCharType type);
  static ui::TGridColumn* CreateGridColumnOfType(ui::TDBGrid& grid, TCharType type);
  static ui::TGridColumn* CreateGridColumn(ui::TDBGrid& grid, const std::string& typeName);
  // A serialized characteristic's column takes its values in upper case.
  static ui::TGridColumn* CreateGridColumnForSpec(ui::TDBGrid& grid, TCharSpec& spec);
  // A stand-alone editor of the characteristic's values, placed on the parent when one is given.
  static ui::TControl* CreateValueEditor(TCharSpec& spec, ui::TComponent* owner, ui::TWinControl* parent,
                                         const std::string& itemCode);
};

// The options of one Table characteristic: option text with its factor as the number; a repeated option
// overwrites.
class TTableOptsList : public core::TNameValueList {
 public:
  bool Loaded = false;
  void SetOption(const std::string& option, double factor);
};

enum TCharUsageFlag { cuNoUse = 1, cuAssigned = 2, cuInHistory = 4 };
using TCharUsage = int;  // a set of TCharUsageFlag

class TCharSpec {
 public:
  TCharSpec();
  ~TCharSpec();
  TCharSpec(const TCharSpec&) = delete;
  TCharSpec& operator=(const TCharSpec&) = delete;

  const std::string& GetName() const { return rec_.Name; }
  void SetName(const std::string& name) { rec_.Name = name; }
  const std::string& GetCaption() const { return rec_.Caption; }
  void SetCaption(const std::string& caption) { rec_.Caption = caption; }
  std::string GetItemCaption(const std::string& itemCode) const;
  void SetItemCaption(const std::string& itemCode, const std::string& caption);
  TCharType GetCharType() const { return rec_.CharType; }
  void SetCharType(TCharType type);
  bool GetActive() const { return rec_.Active; }
  void SetActive(bool active) { rec_.Active = active; }
  bool GetSerialized() const { return rec_.Serialized; }
  void SetSerialized(bool serialized);
  bool GetQtyFactor() const { return rec_.QtyFactor; }
  void SetQtyFactor(bool qtyFactor);
  const std::string& GetLookupColumn() const { return rec_.LookupColumn; }
  void SetLookupColumn(const std::string& column) { rec_.LookupColumn = column; }
  bool HasLookupColumn() const { return !rec_.LookupColumn.empty(); }
  // Never null: text, a double or a date by the type.
  base::Variant GetValue() const;
  void SetValue(const base::Variant& value);

  void EnsureTableOptions();
  void LoadTableOptions();
  bool IsTableOption(const std::string& option);
  double GetTableFactor(const std::string& option);
  void AssignOptionsTo(base::TStringList& list);
  TCharTblOpts GetTableOptions() const;
  void SetTableOptions(const TCharTblOpts& options);

  void AddSerialValue(const base::Variant& value);
  bool HasSerialValue(const base::Variant& value) const { return IndexOfSerialValue(value) != -1; }
  int IndexOfSerialValue(const base::Variant& value) const;
  void RemoveSerialValue(const base::Variant& value);
  void ClearSerialValues() { serialValues_.clear(); }
  // 0 never used, 1 already in this entry, 2 in stock, 3 used before with none on hand.
  int SerialValueStatus(const base::Variant& value, const std::string& itemCode);

  bool HasAutoFormat() const { return autoFormat_ != nullptr; }
  bool IsAutoNumbered(const std::string& itemCode) const;
  bool PeekAutoValue(const std::string& itemCode, base::Variant& value) const;
  bool NextAutoValue(const std::string& itemCode, base::Variant& value);
  void ResetAutoCounter(const std::string& itemCode);
  void SetAutoFormat(std::unique_ptr<TCharAutoValGenerator> generator);
  void FreeAutoFormat() { autoFormat_.reset(); }
  TCharAutoValGenerator* AutoFormat() const { return autoFormat_.get(); }

  bool CanIncrement() const;
  base::Variant IncrementValue();  // null when the value cannot be incremented

  TCharRec GetCharRec() const;
  void SetCharRec(const TCharRec& rec);

  // ---- definitions and their statements
  static void InitRec(TCharRec& rec);
  static std::string DescribeRec(const TCharRec& rec);
  static std::string DescribeRecs(const TCharRecs& recs);
  static TCharType CharTypeOfNameOrText(const std::string& typeName);
  static void BuildCreateStatements(const TCharRec& rec, base::TStringList& statements);
  static bool BuildUpdateStatements(const TCharRec& oldRec, const TCharRec& newRec, base::TStringList& statements);
  // The catalogue is read for the columns that exist, so only those are dropped.
  static void BuildDeleteStatements(const std::string& name, const std::string& caption,
                                    base::TStringList& statements);
  static TCharUsage GetUsage(const std::string& name);
  // The value tables that have a column of that name (upper case as the catalogue holds it).
  static std::vector<std::string> ValueTablesWithColumn(const std::string& column);

 private:
  db::TQuery& Query();
  TCharRec rec_;  // the options and serial entries live in the members below
  core::TNameValueList itemCaptions_;
  std::unique_ptr<TTableOptsList> options_;
  std::vector<base::Variant> serialValues_;
  std::unique_ptr<db::TQuery> query_;
  std::unique_ptr<TCharAutoValGenerator> autoFormat_;
};

// The characteristics of one item, in load order.
class TCharSpecs {
 public:
  virtual ~TCharSpecs() = default;
  TCharSpec& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TCharSpec& GetItem(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TCharSpec* FindByName(const std::string& name) const;
  std::string GetLeadCharName() const;
  void ClearSerialValues();
  void ResetAutoCounters(const std::string& itemCode);
  void Clear() { items_.clear(); }
  // Adds the item's characteristics read through the dataset; the row count.
  virtual int Load(const std::string& itemCode, db::TQuery& dataset, bool& hasQtyFactor, bool& hasSerialized,
                   bool& hasManualSerial, bool& hasAutoSerial);
  int LoadForItem(const std::string& itemCode, db::TQuery& dataset);

 private:
  std::vector<std::unique_ptr<TCharSpec>> items_;
};

}  // namespace items
