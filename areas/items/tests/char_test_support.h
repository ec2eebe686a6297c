#pragma once
// Characteristics made the way the Lot/Serial Control screen makes them: their columns in every value table
// and their definition rows, then assigned to items.
#include <string>
#include <vector>

#include "areas/items/chars/char_definitions.h"
#include "areas/items/tests/items_fixture.h"

namespace items_test {

class CharsDbTest : public ItemsDbTest {
 protected:
  void DefineChar(const std::string& name, items::TCharType type, bool serialized = false,
                  const std::vector<items::TCharTblOpt>& options = {}) {
    items::TCharRec rec;
    rec.Name = name;
    rec.Caption = name + " label";
    rec.CharType = type;
    rec.Serialized = serialized;
    rec.TableOptions = options;
    items::CreateCharacteristic(rec);
  }
  void Assign(const std::string& item, const std::string& charName) {
    Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX, UNIQNO) VALUES (?, ?, 'F', GEN_ID(NEXTUNIID, 1))",
         {item, charName});
  }
  // One stock ledger row; the characteristic values are SQL literals by column.
  void AddStock(const std::string& item, const std::string& loc, double qty,
                const std::vector<std::pair<std::string, std::string>>& chars = {},
                const std::string& types = "STKADJ", const std::string& reference = "",
                const std::string& date = "2026/01/01") {
    std::string columns = "ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, TYPES, REFERENCE, DAT_";
    std::string values = "GEN_ID(NEXTUNIID, 1), '" + item + "', '" + loc + "', " + std::to_string(qty) + ", " +
                         std::to_string(qty) + ", '" + types + "', '" + reference + "', '" + date + "'";
    for (const auto& [c, v] : chars) {
      columns += ", " + c;
      values += ", " + v;
    }
    Exec("INSERT INTO ITEMH (" + columns + ") VALUES (" + values + ")");
  }
};

}  // namespace items_test
