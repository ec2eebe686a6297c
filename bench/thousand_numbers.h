#pragma once
// Table N of the numbers 0 to 999: joined with itself it gives a million rows without storing them.
#include "platform/db/database.h"

namespace bench_support {

inline void CreateThousandNumbers(db::TDatabase& company) {
  company.ExecuteImmediate("CREATE TABLE N (I INTEGER NOT NULL PRIMARY KEY)");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < 1000) DO BEGIN INSERT INTO N VALUES (:K); "
      "K = K + 1; END END");
}

}  // namespace bench_support
