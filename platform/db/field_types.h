#pragma once
#include <string>

namespace db {

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftCurrency,  // NUMERIC/DECIMAL with up to four decimals, exact
  ftBCD,       // NUMERIC/DECIMAL with other scales, read as a float
  ftDate,
  ftTime,
  ftDateTime,
  ftBoolean,
  ftBlob,
  ftMemo,
};

enum class TFieldKind { fkData, fkCalculated, fkLookup };

const char* FieldTypeName(TFieldType type);

}  // namespace db
