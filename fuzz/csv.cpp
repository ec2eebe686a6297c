// CSV imports: the bytes of a file as the import reads them into rows, and every row put through the checks of
// fields of each type, mapped to the first columns (the first row taken as headings when the first byte is
// odd). A heading line read by the parser would look up its remembered mapping in the database: none is read.
#include <cstdint>
#include <string>

#include "core/data/imports/csv_parser.h"
#include "platform/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::TImportErrorList errors;
  core::TCSVParser parser(&errors);
  parser.UseHeadingLine = false;
  const bool headings = size > 0 && (data[0] & 1);
  core::TImportDataset& dataset = parser.Dataset();
  dataset.SetImportType(10);
  const core::TImportFieldType types[] = {core::iftString,        core::iftInteger,    core::iftFloat,
                                          core::iftBlob,          core::iftDate,       core::iftBoolean,
                                          core::iftFloatOrBlank,  core::iftDateOrBlank, core::iftIntegerOrBlank};
  int column = 0;
  for (core::TImportFieldType type : types) {
    core::TImportField& field = dataset.AddField(column, "F" + std::to_string(column), 8, column % 2 == 0, type);
    field.Column = column++;
    if (field.Required) field.AddNonEmptyCheck();
    if (type == core::iftString) field.AddDuplicateCheck();
  }
  try {
    if (!parser.ParseText(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  } catch (const base::Exception&) {
    return 0;
  }
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    core::TImportField& field = dataset.Field(i);
    dataset.First();
    if (headings) dataset.Next();
    for (; !dataset.Eof(); dataset.Next()) {
      // A row shorter than the fields has no value for them: the field raises, as the import screen expects.
      if (field.Column >= static_cast<int32_t>(dataset.GetRow().size())) continue;
      field.CheckRecord(dataset, errors);
    }
    field.CheckGlobal(dataset, errors, headings);
  }
  return 0;
}
