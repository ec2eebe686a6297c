#pragma once
#include <iosfwd>
#include <string>

#include "platform/db/dataset.h"

namespace db {

// An in-memory dataset: fields defined at run time (FieldDefs), rows added with Append/Post,
// copied from another dataset, sorted, located, and saved to or loaded from a stream.
class TMemData : public TDataSet {
 public:
  explicit TMemData(std::string name = {}) : TDataSet(std::move(name)) {}

  void CreateDataSet() { Close(); Open(); }
  void EmptyTable();  // removes every row, keeps the fields
  // Takes the field definitions of another dataset (open or with FieldDefs).
  void CopyStructure(const TDataSet& source);
  // Copies the rows of source (from its first row) into this dataset; its structure first when asked.
  // Fields are matched by name; fields of source that this dataset lacks are left out.
  void CopyFrom(TDataSet& source, bool copyStructure = true, int maxRows = -1);

  // Sorts by "A;B" (a trailing " DESC" on a name sorts that field descending).
  void SortOn(const std::string& fieldNames);

  void SaveToStream(std::ostream& out);
  void LoadFromStream(std::istream& in);  // replaces structure and rows
  void SaveToFile(const std::string& path);
  void LoadFromFile(const std::string& path);

 protected:
  void InternalOpen() override;
  void InternalClose() override {}
};

}  // namespace db
