#pragma once
// The user-defined fields of an import (customers, suppliers, items): one import field per field in use,
// each captioned with its label and checked against its list when the list is validated, and the columns
// they write.
#include <string>
#include <vector>

#include "areas/admin/user_fields.h"
#include "core/data/imports/import_fields.h"
#include "core/data/sql/sql_statement_maker.h"

namespace admin {

class TImportUserFields {
 public:
  // Adds the module's fields to the dataset, field n under the identifier idBase + n: a text field of 50
  // characters, or a date field that may be blank.
  void Define(core::TImportDataset& dataset, const std::string& module, int idBase);
  // The mapped fields of the current row: ADFIELDn the text; ADDATEn the date and time, NULL when blank.
  void AddValues(core::TSQLStatementMaker& maker) const;
  bool AnyMapped() const;

 private:
  struct TField {
    TUserFieldDef Def;
    core::TImportField* Field = nullptr;
  };
  std::vector<TField> fields_;
};

}  // namespace admin
