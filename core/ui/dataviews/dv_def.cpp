/*
 * Keeps the ordered field list of a data view and fills it, from fixed tables or from the
 * database. New fields pass through AddFieldDef, the one place that appends, and formats are set
 * afterwards on fields found by name, so FormatDVFields has to run after the fields it names were
 * added. The user-defined fields depend on the module's ADDFIELDS row and the characteristic
 * fields on ITEMCHAR and the columns of ITEMH, so the same definition can get different fields on
 * different databases.
 */
#include "core/ui/dataviews/dv_def.h"

#include <utility>

#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

TDVFieldDef* TDVDef::AddField(const std::string& fieldName, const std::string& caption, bool visible) {
  // Format, decimals and summary keep their defaults here; the returned pointer lets the caller
  // set them.
  auto field = std::make_unique<TDVFieldDef>();
  field->FieldName = fieldName;
  field->Caption = caption;
  field->Visible = visible;
  return AddFieldDef(std::move(field));
}

// The list owns the definition. The returned pointer stays valid while more fields are added,
// because a growing vector moves the unique_ptr and not the object it holds.
TDVFieldDef* TDVDef::AddFieldDef(std::unique_ptr<TDVFieldDef> fieldDef) {
  fieldDefs_.push_back(std::move(fieldDef));
  return fieldDefs_.back().get();
}

TDVFieldDef* TDVDef::GetFieldDefs(int index) const {
  // Checked while the index is still signed: -1 cast to size_t would become a huge position.
  if (index < 0 || index >= GetFieldDefCount())
    throw core::EVyxError("Error in TDVDef.GetFieldDefs, index out of bounds");
  return fieldDefs_[static_cast<size_t>(index)].get();
}

TDVFieldDef* TDVDef::FieldDefByFieldName(const std::string& fieldName) const {
  const std::string wanted = base::UpperCase(fieldName);
  for (const auto& field : fieldDefs_)
    if (base::UpperCase(field->FieldName) == wanted) return field.get();
  throw core::EVyxError("TDVDef.FieldDefByFieldName could not find field \"" + fieldName + "\" in \"" + Name + "\".");
}

void TDVDef::FormatAddFields(const std::string& module, const std::string& textFieldName,
                             const std::string& dateFieldName, int fieldNo) {
  // Checked before the query because the number becomes part of the column names: 3 reads
  // ADDFTYPE3 and ADDFLABEL3.
  if (fieldNo < 1 || fieldNo > 6) throw core::EVyxError("TDVDef.FormatAddFields invalid field count");
  db::TQuery query;
  query.SQL = "select * from addfields where addmodule = :MODULE";
  query.ParamByName("MODULE").SetAsString(module);
  query.Open();
  std::string fieldName, caption;
  // NOOFADDFIELDS says how many fields are in use, counted from 1: with 4 there, fields 1 to 4 are
  // added and 5 and 6 are skipped. IsEmpty is tested first, so a module without a row adds nothing
  // and no column is read from an empty result.
  const bool inUse = !query.IsEmpty() && query.FieldByName("NOOFADDFIELDS").AsInteger() >= fieldNo;
  if (inUse) {
    const db::TField& type = query.FieldByName("ADDFTYPE" + std::to_string(fieldNo));
    // A null type counts as text, like "T".
    fieldName = type.IsNull() || type.AsString() == "T" ? textFieldName : dateFieldName;
    caption = query.FieldByName("ADDFLABEL" + std::to_string(fieldNo)).AsString();
  }
  // Field name and caption were copied into strings above, so they outlast the closed query.
  query.Close();
  if (inUse) AddField(fieldName, caption, false);
}

void AddDVFields(TDVDef& def, std::initializer_list<TDVFieldSpec> fields, bool visible) {
  for (const TDVFieldSpec& f : fields) def.AddField(f.FieldName, f.Caption, visible);
}

void FormatDVFields(TDVDef& def, std::initializer_list<const char*> fieldNames, TDVFormatKind kind,
                    ui::TSummaryKind summary, int32_t decimals) {
  // A name that is not among the fields raises and ends the loop; the fields named before it keep
  // the format already set.
  for (const char* name : fieldNames) {
    TDVFieldDef* f = def.FieldDefByFieldName(name);
    f->FormatKind = kind;
    f->Decimals = decimals;
    f->SummaryKind = summary;
  }
}

void AddDVUserFields(TDVDef& def, const std::string& module, const std::string& prefix) {
  // With prefix "SO", n = 2 offers SOADFIELD2 and SOADDATE2, and at most one of them is added, by
  // the field's type. Each turn runs its own query on the module's row.
  for (int n = 1; n <= 6; ++n)
    def.FormatAddFields(module, prefix + "ADFIELD" + std::to_string(n), prefix + "ADDATE" + std::to_string(n), n);
}

void AddDVSoldShipFields(TDVDef& def, bool visible) {
  AddDVFields(def,
              {{"SCUSTADD1", "Sold to Address 1"},
               {"SCUSTADD2", "Sold to Address 2"},
               {"SCUSTADD3", "Sold to City"},
               {"SCUSTSTATE", "Sold to State"},
               {"SCUSTACODE", "Sold to Code"},
               {"SCUSTADD4", "Sold to Country"},
               {"CONTACT", "Sold to Contact"},
               {"CUSTPHO", "Sold to Phone"},
               {"CUSTFAX", "Sold to Fax"},
               {"EMAIL", "Sold to Email"},
               {"CUSTDELNAME", "Ship to Customer"},
               {"DELADD1", "Ship to Address 1"},
               {"DELADD2", "Ship to Address 2"},
               {"DELADD3", "Ship to City"},
               {"DELSTATE", "Ship to State"},
               {"DELACODE", "Ship to Code"},
               {"DELADD4", "Ship to Country"},
               {"SOCONTACT", "Ship to Contact"},
               {"SHIPMETHOD", "Ship Method"}},
              visible);
}

void AddDVBillToFields(TDVDef& def, bool visible) {
  AddDVFields(def,
              {{"CUSTADD1", "Bill to Address 1"},
               {"CUSTADD2", "Bill to Address 2"},
               {"CUSTADD3", "Bill to City"},
               {"CUSTSTATE", "Bill to State"},
               {"CUSTACODE", "Bill to Code"},
               {"CUSTADD4", "Bill to Country"}},
              visible);
}

std::string CharacteristicListSql(bool orderBySerialDesc) {
  return std::string("select CHARNAME, DESCRIPT, CTYPE, SERIALC from ITEMCHAR") +
         (orderBySerialDesc ? " order by SERIALC DESC" : "");
}

bool IsCharacteristicColumn(const std::string& charName) {
  // The identifier test comes first, so only plain names reach the column look-up.
  return core::IsPlainIdentifier(charName) && !core::IsColumnMissing(charName, "ITEMH");
}

// The rows are collected and the list query closed before a name is tested, so no column check
// runs while that query is open.
void AddCharacteristicFieldDefs(TDVDef& def, bool orderBySerialDesc, bool visible) {
  std::vector<std::pair<std::string, std::string>> chars;
  db::TQuery& query = core::OpenSqlQuery(CharacteristicListSql(orderBySerialDesc));
  for (; !query.Eof(); query.Next())
    chars.emplace_back(query.FieldByName("CHARNAME").AsString(), query.FieldByName("DESCRIPT").AsString());
  query.Close();
  for (const auto& [name, caption] : chars)
    if (IsCharacteristicColumn(name)) def.AddField(name, caption, visible);
}

}  // namespace coreui
