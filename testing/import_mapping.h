#pragma once
// Maps every field of an import screen to the file column whose heading is the field's caption, as a user
// would in the Map Fields grid; fields without such a column are left unmapped.
#include <cstddef>
#include <string>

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

// Takes the wizard past its first page to the named file's Map Fields page and maps it by caption; the next
// btnNextClick runs the import.
template <class TImportScreen>
void OpenAndMapFile(TImportScreen& form, const std::string& file) {
  form.btnNextClick();
  form.edtFile->SetText(file);
  form.btnNextClick();
  MapFieldsByCaption(form);
}

}  // namespace testing_support
