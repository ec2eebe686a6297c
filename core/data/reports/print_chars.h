#pragma once
// The stock characteristics (lot, size ...) printed under a document line: the item's printable characteristic
// names, kept to plain names that are columns of the table read (they go into the column list of a statement),
// and the rows of the in-memory characteristics table the documents print.
#include <functional>
#include <string>
#include <vector>

#include "core/data/tables/mem_table.h"

namespace db {
class TDataSet;
}

namespace core {

// Whether the item has a characteristic that is not fixed.
bool ItemHasChar(const std::string& itemCode);

// JOBDETNO, CHARNAME, CHARVALUE, CHARQTY and, when asked, SORTNO.
void DefineCharTable(core::TMemTable& table, bool withSortNo);

// The item's ITEMUDF names with PRINTCHAR 'T' that are plain identifiers and columns of `table`.
std::vector<std::string> PrintableCharColumns(const std::string& itemCode, const std::string& table);

// Calls `fn` for each row of `lines` (from the first) that is a "Stock" line whose item has characteristics with
// printable names in `table`; `lines` is left on its first row.
void ForEachCharLine(db::TDataSet& lines, const std::string& table,
                     const std::function<void(const std::string& refId, const std::vector<std::string>& names)>& fn);

// One table row per characteristic column of the current row of `source` (every column not named in `skip`
// and not CHARQTY); the row's CHARQTY goes on the first of them only. Rows whose CHARQTY is 0 add nothing.
void AppendCharRows(db::TDataSet& source, core::TMemTable& table, double jobDetNo, const std::vector<std::string>& skip,
                    const double* sortNo);

}  // namespace core
