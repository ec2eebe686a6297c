#pragma once
#include <string>

#include "platform/db/mem_data.h"

namespace core {

// A table that lives only in memory and takes its fields from another table (or dataset) when it opens.
class TMemTable : public db::TMemData {
 public:
  explicit TMemTable(std::string name = {}) : db::TMemData(std::move(name)) {}

  // The dataset whose fields this table takes; none: its own FieldDefs.
  db::TDataSet* BaseTable = nullptr;
  std::string TableName;
  // At most 31 characters, "mem" when empty.
  std::string EffectiveTableName() const;

 protected:
  void InternalOpen() override;
};

}  // namespace core
