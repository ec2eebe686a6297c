#pragma once
// The definition of a data view: which result columns of the view's query the grid shows, in which order,
// under which captions and formats, and with which footer summaries; with the view's name (the key of its
// saved layouts), key field and caption. Standard views are subclasses whose constructor fills the fields.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/grids/grid.h"

namespace coreui {

enum TDVFormatKind : uint8_t { dfNone, dfInvQty, dfUnitPrice, dfUnitCost, dfCurrency, dfNumber, dfPercent };

class TDVFieldDef {
 public:
  bool Visible = true;  // hidden columns stay in the grid's customisation box
  std::string FieldName;  // matched without regard to case
  std::string Caption;    // empty: the header shows FieldName
  TDVFormatKind FormatKind = dfNone;
  int32_t Decimals = 0;  // for dfNumber and dfPercent
  ui::TSummaryKind SummaryKind = ui::TSummaryKind::skNone;
};

class TDVDef {
 public:
  TDVDef() = default;
  virtual ~TDVDef() = default;
  TDVDef(const TDVDef&) = delete;
  TDVDef& operator=(const TDVDef&) = delete;

  std::string Name;          // the analysis type of the view's layouts, and the grid output's screen name
  std::string KeyFieldName;  // the grid's key field
  std::string Caption;       // window, band and layout dialog titles

  TDVFieldDef* AddField(const std::string& fieldName, const std::string& caption, bool visible);
  TDVFieldDef* AddFieldDef(std::unique_ptr<TDVFieldDef> fieldDef);
  int GetFieldDefCount() const { return static_cast<int>(fieldDefs_.size()); }
  TDVFieldDef* GetFieldDefs(int index) const;
  // The first field whose name equals fieldName without regard to case; raises when none does.
  TDVFieldDef* FieldDefByFieldName(const std::string& fieldName) const;
  // User-defined field fieldNo (1 to 6) of the module's ADDFIELDS row, when in use: hidden, captioned with its
  // label, on the text column or (any type but "T") the date column of the view's query.
  void FormatAddFields(const std::string& module, const std::string& textFieldName, const std::string& dateFieldName,
                       int fieldNo);

 private:
  std::vector<std::unique_ptr<TDVFieldDef>> fieldDefs_;
};

// The building steps standard definitions share: fields in order, all shown or all hidden; a format and
// summary on named fields; and the six user-defined fields of a module on columns named prefix + ADFIELD<n>
// and prefix + ADDATE<n>.
struct TDVFieldSpec {
  const char* FieldName;
  const char* Caption;
};
void AddDVFields(TDVDef& def, std::initializer_list<TDVFieldSpec> fields, bool visible);
void FormatDVFields(TDVDef& def, std::initializer_list<const char*> fieldNames, TDVFormatKind kind,
                    ui::TSummaryKind summary = ui::TSummaryKind::skNone, int32_t decimals = 0);
void AddDVUserFields(TDVDef& def, const std::string& module, const std::string& prefix);
// A sales order's sold-to and ship-to columns (SCUSTADD1 to SHIPMETHOD), and its bill-to address (CUSTADD1 to
// CUSTADD4), as the order carries them.
void AddDVSoldShipFields(TDVDef& def, bool visible);
void AddDVBillToFields(TDVDef& def, bool visible);

// A definition kind: makes a new definition, which the caller frees.
using TDVDefKind = std::function<std::unique_ptr<TDVDef>()>;
template <class T>
TDVDefKind DVDefKindOf() {
  return [] { return std::unique_ptr<TDVDef>(std::make_unique<T>()); };
}

// The statement that lists the item characteristics, in server order or by SERIALC descending.
std::string CharacteristicListSql(bool orderBySerialDesc);
// Whether a characteristic's name may stand as a column of a view: a plain identifier that is a column of
// ITEMH. The characteristic fields and the characteristic columns of a view's query both keep to it.
bool IsCharacteristicColumn(const std::string& charName);
// One field per characteristic that IsCharacteristicColumn admits: CHARNAME as field, DESCRIPT as caption.
void AddCharacteristicFieldDefs(TDVDef& def, bool orderBySerialDesc, bool visible);

}  // namespace coreui
