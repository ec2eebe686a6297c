/*
 * Opens a memory table with field definitions taken from its base table, if it has one, and limits
 * the table name it reports to 31 characters.
 */
#include "core/data/tables/mem_table.h"

#include "platform/base/strings.h"

namespace core {

std::string TMemTable::EffectiveTableName() const {
  std::string name = base::Trim(TableName);
  if (name.empty()) return "mem";
  return name.substr(0, 31);
}

void TMemTable::InternalOpen() {
  // A table named as its own base would otherwise call Open on itself from within its own opening.
  if (BaseTable && BaseTable != this) {
    // A base table without fields is opened to obtain them, and stays open.
    if (!BaseTable->Active() && BaseTable->FieldDefs.Count() == 0) BaseTable->Open();
    db::TFieldDefs defs;
    if (BaseTable->Active()) {
      for (int i = 0; i < BaseTable->FieldCount(); ++i) {
        const db::TField& f = BaseTable->Fields(i);
        if (!f.IsCalculated()) defs.Add(f.FieldName, f.DataType(), f.Size(), f.Required);
      }
    } else {
      // A closed base that already has definitions is not opened.
      defs = BaseTable->FieldDefs;
    }
    FieldDefs = defs;
  }
  db::TMemData::InternalOpen();
}

}  // namespace core
