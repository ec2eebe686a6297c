#pragma once
// Company-wide settings kept as the single row of a settings table. The settings dialogs that edit them
// (the settings form) belong with the screens.
#include <memory>

#include "core/data/tables/table_row_obj.h"

namespace core {

class TOneRowSettingsObj : public TTableRowObj {
 public:
  bool NewRowAppended = false;
  TNotifyEvent OnAfterSave;

  bool RowExists();
  bool Save() override;

 protected:
  // Raises the missing-table error when the table does not exist, else loads.
  void AfterConstruction() override;
  void GoFirst() override;
  void WriteRow() override;

 private:
  void KeepWrittenRow();
};

// Creates the program-wide instance in the variable on first use; false when it already holds one.
// A constructor that fails (a missing table) leaves the variable empty, so the next call tries again.
template <class T>
bool CreateSettingsInstance(std::unique_ptr<T>& variable) {
  if (variable) return false;
  variable = TTableRowObj::Create<T>();
  return true;
}

}  // namespace core
