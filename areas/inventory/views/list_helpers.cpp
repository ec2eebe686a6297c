/*
 * Runs the characteristics query of one item and turns each row into a column record, in query
 * order; a query without rows gives an empty vector.
 */
#include "areas/inventory/views/list_helpers.h"

#include "areas/items/chars/char_sql_builders.h"

namespace inventory {

std::vector<TItemCharColumn> ItemCharColumns(const std::string& itemCode) {
  std::vector<TItemCharColumn> columns;
  auto q = items::OpenCharQuery(items::BuildItemCharsSqlForItem(itemCode));
  for (; !q->Eof(); q->Next())
    columns.push_back({items::CharColumnName(q->FieldByName("CHARNAME").AsString()),
                       q->FieldByName("DESCRIPT").AsString(), q->FieldByName("CTYPE").AsString()});
  return columns;
}

}  // namespace inventory
