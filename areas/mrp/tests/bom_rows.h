#pragma once
// Bills of material written straight into a test's company database.
#include <string>
#include <vector>

#include "platform/db/database.h"

namespace mrp_tests {

// Bill number `bom` of the parent with revision A as its default, one input line per component.
inline void AddBom(db::TDatabase& company, int bom, const std::string& parent, const std::string& type,
                   const std::vector<std::string>& components, double batch = 1) {
  company.Execute("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (?, ?, ?, 'A', ?)",
                  {bom, parent, parent, type});
  company.Execute("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (?, ?, 'A', ?, ?)",
                  {bom, bom, parent, batch});
  int line = 0;
  for (const std::string& component : components) {
    ++line;
    company.Execute(
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, QTY) "
        "VALUES (?, ?, ?, 'A', ?, 'S', 'Input', ?, 1)",
        {bom * 100 + line, bom, parent, component, line});
  }
}

}  // namespace mrp_tests
