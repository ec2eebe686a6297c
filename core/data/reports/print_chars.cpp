/*
 * Finds which characteristics of a stock item can be printed and lays them out as rows of an
 * in-memory table. ForEachCharLine picks the document lines that qualify and passes on their
 * column names. AppendCharRows turns one row of such columns into one table row per column, in a
 * table that DefineCharTable must have set up before.
 */
#include "core/data/reports/print_chars.h"

#include <algorithm>

#include "core/data/modules/master_data_readers.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

bool ItemHasChar(const std::string& itemCode) {
  // FIXED needs its own null test because null <> 'T' is not true in SQL; an unset flag counts as
  // not fixed.
  return RoutineHasRow(
      "select first 1 ITEMCODE from itemudf,ItemChar\nwhere itemudf.UDFNAME= ItemChar.CHARNAME\nand itemcode = "
      ":itemcode\nand (ItemChar.FIXED<>'T' or ItemChar.FIXED is null)",
      {{"itemcode", itemCode}});
}

void DefineCharTable(TMemTable& table, bool withSortNo) {
  table.Close();
  table.FieldDefs.Clear();
  table.FieldDefs.Add("JOBDETNO", db::TFieldType::ftFloat);
  table.FieldDefs.Add("CHARNAME", db::TFieldType::ftString, 60);
  table.FieldDefs.Add("CHARVALUE", db::TFieldType::ftString, 100);
  table.FieldDefs.Add("CHARQTY", db::TFieldType::ftFloat);
  // AppendCharRows may be given a sortNo only for a table made with this column.
  if (withSortNo) table.FieldDefs.Add("SORTNO", db::TFieldType::ftFloat);
  table.CreateDataSet();
}

std::vector<std::string> PrintableCharColumns(const std::string& itemCode, const std::string& table) {
  auto q = OpenRoutineQuery(
      "select distinct UDFNAME from ITEMUDF where ITEMUDF.ITEMCODE = :REFID and PRINTCHAR = 'T'", {{"REFID", itemCode}});
  std::vector<std::string> names;
  for (; !q->Eof(); q->Next()) {
    const std::string name = base::Trim(q->Fields(0).AsString());
    // The names become columns of a statement: anything but a plain column of the table is left out.
    if (!IsPlainIdentifier(name) || IsColumnMissing(name, table)) continue;
    names.push_back(name);
  }
  return names;
}

void ForEachCharLine(db::TDataSet& lines, const std::string& table,
                     const std::function<void(const std::string& refId, const std::vector<std::string>& names)>& fn) {
  if (lines.IsEmpty()) return;
  for (lines.First(); !lines.Eof(); lines.Next()) {
    if (lines.FieldByName("TYPES").AsString() != "Stock") continue;
    const std::string refId = lines.FieldByName("REFID").AsString();
    if (!ItemHasChar(refId)) continue;
    const std::vector<std::string> names = PrintableCharColumns(refId, table);
    // The loop steps this same dataset, so fn must leave lines on its current row.
    if (!names.empty()) fn(refId, names);
  }
  lines.First();
}

// Example: CHARQTY 5 with columns LOT = A1 and SIZE = XL gives two rows, LOT/A1 with quantity 5
// and SIZE/XL with none, so the quantities add up to 5, not 10.
void AppendCharRows(db::TDataSet& source, TMemTable& table, double jobDetNo,
                    const std::vector<std::string>& skip, const double* sortNo) {
  const double qty = source.FieldByName("CHARQTY").AsFloat();
  if (qty == 0) return;
  bool first = true;
  for (int i = 0; i < source.FieldCount(); ++i) {
    db::TField& f = source.Fields(i);
    const std::string name = f.FieldName;
    if (base::SameText(name, "CHARQTY") ||
        std::any_of(skip.begin(), skip.end(), [&](const std::string& s) { return base::SameText(s, name); }))
      continue;
    table.Append();
    table.FieldByName("JOBDETNO").SetAsFloat(jobDetNo);
    table.FieldByName("CHARNAME").SetAsString(name);
    table.FieldByName("CHARVALUE").SetAsString(f.AsString());
    if (first) table.FieldByName("CHARQTY").SetAsFloat(qty);
    if (sortNo) table.FieldByName("SORTNO").SetAsFloat(*sortNo);
    table.Post();
    // Cleared only once a row is posted, so skipped columns ahead of it do not use up the
    // quantity.
    first = false;
  }
}

}  // namespace core
