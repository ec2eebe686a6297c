#pragma once
// Maps every field of an import screen to the file column whose heading is the field's caption, as a user
// would in the Map Fields grid; fields without such a column are left unmapped.
#include <cstddef>

namespace testing_support {

template <class TImportScreen>
void MapFieldsByCaption(TImportScreen& form) {
  const auto& columns = form.ColumnList();
  for (int i = 0; i < form.Dataset().FieldCount(); ++i) {
    int entry = 0;
    for (size_t k = 0; k < columns.size(); ++k)
      if (columns[k].Name == form.Dataset().Field(i).Caption) entry = static_cast<int>(k);
    form.memFields_DataValidate(i, entry);
  }
}

}  // namespace testing_support
