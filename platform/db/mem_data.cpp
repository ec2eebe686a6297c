/*
 * Implements a dataset whose rows live only in memory, with copying, sorting and a binary stream
 * format on top of the row storage of TDataSet. Bulk loads add rows by one path: NewRecord makes a
 * buffer, WriteSlot encodes each value into the field's slot, and AppendFetchedRecord adds the
 * record. The dataset must be open before that, because opening makes the fields from FieldDefs.
 * Work that replaces or reorders rows ends with ResetCursor and NotifyDataSetChanged, so the
 * position and the listeners follow the new rows.
 */
#include "platform/db/mem_data.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <numeric>
#include <ostream>
#include <vector>

#include "platform/base/strings.h"

namespace db {

using base::Variant;

void TMemData::InternalOpen() { CreateFieldsFromDefs(); }

void TMemData::EmptyTable() {
  if (!Active()) return;
  CheckBrowseMode();
  ClearRows();
  ResetCursor();
  NotifyDataSetChanged();
}

// An open source is described by its actual fields, a closed one only by its FieldDefs. This
// dataset is closed first, since its own fields were made from the definitions being replaced.
void TMemData::CopyStructure(const TDataSet& source) {
  Close();
  FieldDefs.Clear();
  if (source.Active()) {
    for (int i = 0; i < source.FieldCount(); ++i) {
      const TField& f = source.Fields(i);
      // IsCalculated is true for every kind but fkData, so lookup fields are left out as well.
      if (f.IsCalculated()) continue;
      int size = f.DataType() == TFieldType::ftString ? std::max(f.Size(), 1) : f.Size();
      FieldDefs.Add(f.FieldName, f.DataType(), size, f.Required);
    }
  } else {
    for (const TFieldDef& d : source.FieldDefs) FieldDefs.Add(d.Name, d.DataType, d.Size, d.Required);
  }
}

void TMemData::CopyFrom(TDataSet& source, bool copyStructure, int maxRows) {
  if (copyStructure) CopyStructure(source);
  if (!Active()) Open();
  // Names are matched once, before the row loop. With copyStructure false and the dataset already
  // open, nothing here clears the rows it has, so the copies come after them.
  std::vector<std::pair<TField*, TField*>> pairs;  // ours, theirs
  for (int i = 0; i < FieldCount(); ++i)
    if (TField* theirs = source.FindField(Fields(i).FieldName)) pairs.emplace_back(&Fields(i), theirs);
  source.DisableControls();
  DisableControls();
  try {
    TBookmark mark = source.GetBookmark();
    int copied = 0;
    // The limit is tested before FetchTo: with maxRows 2, rows 0 and 1 are copied and the source
    // is not asked for a third. A negative maxRows sets no limit.
    for (int row = 0; (maxRows < 0 || copied < maxRows) && source.FetchTo(row); ++row, ++copied) {
      Record r = NewRecord();
      for (auto& [ours, theirs] : pairs) WriteSlot(*ours, r.data, source.ValueAt(row, *theirs));
      AppendFetchedRecord(r);
    }
    if (mark && source.BookmarkValid(mark)) source.GotoBookmark(mark);
  } catch (...) {
    source.EnableControls();
    EnableControls();
    throw;
  }
  source.EnableControls();
  ResetCursor();
  NotifyDataSetChanged();
  EnableControls();
}

void TMemData::SortOn(const std::string& fieldNames) {
  CheckBrowseMode();
  struct Key { TField* field; bool desc; };
  std::vector<Key> keys;
  size_t start = 0;
  // The test is <= so that the piece after a last semicolon is visited too: "A;" gives "A" and an
  // empty piece, which the empty-name test drops.
  while (start <= fieldNames.size()) {
    size_t end = fieldNames.find(';', start);
    if (end == std::string::npos) end = fieldNames.size();
    std::string name = base::Trim(fieldNames.substr(start, end - start));
    bool desc = false;
    std::string up = base::UpperCase(name);
    // Only names longer than the five characters of " DESC" qualify, so a field called DESC still
    // sorts as a field.
    if (up.size() > 5 && up.compare(up.size() - 5, 5, " DESC") == 0) {
      desc = true;
      name = base::Trim(name.substr(0, name.size() - 5));
    }
    if (!name.empty()) keys.push_back({&FieldByName(name), desc});
    start = end + 1;
  }
  // Each row's keys are read out of its record once: read in every comparison, a sort of a few hundred thousand
  // rows spent most of its time making the same values again.
  std::vector<Record>& rows = Rows();
  const size_t width = keys.size();
  // One flat array, row after row: key k of row a is at a * width + k. With two keys, the second
  // key of row 3 is at 3 * 2 + 1 = 7.
  std::vector<base::Variant> values;
  values.reserve(rows.size() * width);
  for (const Record& row : rows)
    for (const Key& k : keys) values.push_back(ReadSlot(*k.field, row.data));
  const auto before = [&](size_t a, size_t b) {
    for (size_t k = 0; k < width; ++k) {
      int c = base::CompareVariants(values[a * width + k], values[b * width + k]);
      if (c != 0) return keys[k].desc ? c > 0 : c < 0;
    }
    return false;
  };
  // Rows often come in order already (a statement's ORDER BY): one pass tells, and the stable sort would keep them.
  bool ordered = true;
  for (size_t i = 1; i < rows.size() && ordered; ++i) ordered = !before(i, i - 1);
  if (!ordered) {
    // Row numbers are sorted instead of rows, because the comparison finds its values by the row's
    // present number; the rows may move only when the order is complete.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<Record> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(rows[i]);
    rows.swap(sorted);
  }
  RebuildView();
  ResetCursor();
  NotifyDataSetChanged();
}

// Stream format: "BRULMEM1", field count, per field name/type/size, row count, per row the values
// as typed text with a null flag. Text keeps it independent of the record layout.
namespace {
// The length goes out as four raw bytes and the text without a terminator, so zero bytes inside it
// survive.
void WriteString(std::ostream& out, const std::string& s) {
  uint32_t n = static_cast<uint32_t>(s.size());
  out.write(reinterpret_cast<const char*>(&n), 4);
  out.write(s.data(), n);
}
std::string ReadString(std::istream& in) {
  uint32_t n = 0;
  in.read(reinterpret_cast<char*>(&n), 4);
  // A length above 1u << 30 is refused before the string is allocated, so a damaged prefix cannot
  // ask for a huge buffer.
  if (!in || n > (1u << 30)) throw EDatabaseError("The memory table stream is damaged");
  std::string s(n, '\0');
  in.read(s.data(), n);
  if (!in) throw EDatabaseError("The memory table stream is damaged");
  return s;
}
void WriteInt(std::ostream& out, int64_t v) { out.write(reinterpret_cast<const char*>(&v), 8); }
int64_t ReadInt(std::istream& in) {
  int64_t v = 0;
  in.read(reinterpret_cast<char*>(&v), 8);
  if (!in) throw EDatabaseError("The memory table stream is damaged");
  return v;
}
}  // namespace

void TMemData::SaveToStream(std::ostream& out) {
  CheckBrowseMode();
  out.write("BRULMEM1", 8);
  std::vector<TField*> data;
  for (int i = 0; i < FieldCount(); ++i)
    if (!Fields(i).IsCalculated()) data.push_back(&Fields(i));
  WriteInt(out, static_cast<int64_t>(data.size()));
  for (TField* f : data) {
    WriteString(out, f->FieldName);
    WriteInt(out, static_cast<int64_t>(f->DataType()));
    WriteInt(out, f->Size());
  }
  // The row count stands ahead of the rows in the stream, so everything must be fetched before it
  // is written.
  FetchTo(INT32_MAX - 1);
  WriteInt(out, FetchedCount());
  for (int row = 0; row < FetchedCount(); ++row)
    for (TField* f : data) {
      Variant v = ValueAt(row, *f);
      out.put(v.IsNull() ? 0 : 1);
      if (v.IsNull()) continue;
      // Numbers, booleans and dates go out as eight raw bytes; just the remaining types are
      // length-prefixed text. LoadFromStream picks its branch by the same field type, so both
      // switches must change together.
      switch (f->DataType()) {
        case TFieldType::ftDate: case TFieldType::ftTime: case TFieldType::ftDateTime: {
          double d = v.AsDateTime().value;
          out.write(reinterpret_cast<const char*>(&d), 8);
          break;
        }
        case TFieldType::ftFloat: case TFieldType::ftBCD: {
          double d = v.AsFloat();
          out.write(reinterpret_cast<const char*>(&d), 8);
          break;
        }
        case TFieldType::ftCurrency: WriteInt(out, v.AsCurrency().Raw()); break;
        case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftLargeint:
        case TFieldType::ftBoolean: WriteInt(out, f->DataType() == TFieldType::ftBoolean ? v.AsBoolean() : v.AsInt64()); break;
        default: WriteString(out, v.AsString()); break;
      }
    }
}

// Reads in the very order SaveToStream writes. The leading mark is checked before Close, so a
// foreign stream is refused while the present rows are still untouched.
void TMemData::LoadFromStream(std::istream& in) {
  char magic[8];
  in.read(magic, 8);
  if (!in || std::memcmp(magic, "BRULMEM1", 8) != 0) throw EDatabaseError("The stream holds no memory table");
  Close();
  FieldDefs.Clear();
  int64_t count = ReadInt(in);
  for (int64_t i = 0; i < count; ++i) {
    std::string name = ReadString(in);
    auto type = static_cast<TFieldType>(ReadInt(in));
    int size = static_cast<int>(ReadInt(in));
    FieldDefs.Add(name, type, size);
  }
  Open();
  DisableControls();
  int64_t rows = ReadInt(in);
  for (int64_t r = 0; r < rows; ++r) {
    Record rec = NewRecord();
    for (int i = 0; i < count; ++i) {
      TField& f = Fields(i);
      int flag = in.get();
      // A NULL has no bytes after its flag; the slot stays as NewRecord made it.
      if (flag == 0) continue;
      Variant v;
      switch (f.DataType()) {
        case TFieldType::ftDate: case TFieldType::ftTime: case TFieldType::ftDateTime:
        case TFieldType::ftFloat: case TFieldType::ftBCD: {
          double d;
          in.read(reinterpret_cast<char*>(&d), 8);
          v = f.DataType() == TFieldType::ftFloat || f.DataType() == TFieldType::ftBCD ? Variant(d) : Variant(base::TDateTime(d));
          break;
        }
        case TFieldType::ftCurrency: v = base::Currency::FromRaw(ReadInt(in)); break;
        case TFieldType::ftBoolean: v = ReadInt(in) != 0; break;
        case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftLargeint: v = ReadInt(in); break;
        default: v = ReadString(in); break;
      }
      WriteSlot(f, rec.data, v);
    }
    AppendFetchedRecord(rec);
  }
  ResetCursor();
  EnableControls();
  NotifyDataSetChanged();
}

void TMemData::SaveToFile(const std::string& path) {
  // Opening for output empties an existing file at once. Binary mode keeps raw number bytes from
  // being changed as line ends.
  std::ofstream out(path, std::ios::binary);
  if (!out) throw EDatabaseError("Cannot write " + path);
  SaveToStream(out);
}

void TMemData::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EDatabaseError("Cannot read " + path);
  LoadFromStream(in);
}

}  // namespace db
