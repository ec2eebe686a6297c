/*
 * Builds a temporary company database with one released job, J1, and hands its ownership to the
 * caller. The few fixed rows go in first as single statements, then one server-side block loops
 * over the lines, so the number of round trips stays the same whatever the line count.
 */
#pragma once
// A released make job whose input lines each take one stock item of their own, with 10 on hand at location A
// and, when asked, 10 more at B.
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace bench_support {

inline std::unique_ptr<testing_support::TempDatabases> SeedJobLines(int lines, bool secondLocation) {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID) VALUES ('A')");
  if (secondLocation) company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID) VALUES ('B')");
  company.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
  company.ExecuteImmediate("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J1', 'MAKE', 'RELEASED')");
  // Left open after the item code: the block below appends the location and the remaining values,
  // once for A and once more for B.
  const std::string stockRow =
      "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), :C, ";
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE C VARCHAR(30); BEGIN WHILE (I < " + std::to_string(lines) +
      ") DO BEGIN C = 'PART-' || LPAD(:I, 4, '0'); "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, AVGCOST, LOCATION, LOCATIONR, UOM, QTYONHAND) VALUES (:C, 'Bench part', "
      "2, 'A', 'A', 'EA', " + std::string(secondLocation ? "20" : "10") + "); " + stockRow +
      "'A', 'BEGBAL', CURRENT_TIMESTAMP, 10, 2); " +
      (secondLocation ? stockRow + "'B', 'BEGBAL', CURRENT_TIMESTAMP, 10, 2); " : std::string()) +
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNIT, "
      "SUBCON_SERV_ELIGIBLE) VALUES (GEN_ID(NEXTUNIID, 1), 'J1', (:I + 1) * 10, :C, 'Stock', 'Stock', 'Input', 8, 0, "
      "'EA', 'F'); I = I + 1; END END");
  return dbs;
}

}  // namespace bench_support
