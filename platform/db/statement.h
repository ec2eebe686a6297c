#pragma once
// A prepared statement of the data layer: '?' markers, typed input and output messages.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/fb_api.h"
#include "platform/db/fields.h"
#include "platform/db/slot_codec.h"
#include <cstring>

namespace db {

class TDatabase;

// Statements prepared on the engine and not yet freed, of every connection of the program (the ones the
// statement cache keeps included): over a long run of opening and closing screens it must not grow.
int64_t LiveStatements();

struct OutputColumn {
  std::string name;      // alias as the select list names it
  std::string relation;  // table it comes from, if any
  std::string field;     // column of that table
  FieldSlot slot;
  TFieldType type = TFieldType::ftUnknown;
  int size = 0;  // characters of a string
  bool nullable = true;
};

class Statement {
 public:
  Statement(TDatabase& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  const std::string& Sql() const { return sql_; }
  TDatabase& Database() const { return db_; }
  uint64_t Opening() const { return opening_; }  // the opening of the connection it was prepared on
  uint64_t Metadata() const { return metadata_; }      // the program's metadata changes when it was prepared
  unsigned Type() const { return type_; }
  bool IsDdl() const;
  // Whether each value reaches its marker as the engine would read the same value written as a literal: a
  // number for a number, a text for a text short enough for it, a date for a date.
  bool TakesAsLiterals(const std::vector<base::Variant>& values) const;
  bool IsSelect() const;
  bool HasSingletonOutput() const;  // EXECUTE PROCEDURE with outputs
  int InputCount() const { return static_cast<int>(inputs_.size()); }
  const std::vector<OutputColumn>& Outputs() const { return outputs_; }
  unsigned OutputLength() const { return outLength_; }

  void SetInput(int index, const base::Variant& value, Firebird::ITransaction* tra);
  void SetInputs(const std::vector<base::Variant>& values, Firebird::ITransaction* tra);
  // Gives a marker a value exactly as a record read it (no conversion on the way, so it compares equal to what
  // the engine stores); false, and the marker left as it was, when the marker holds its values otherwise (or the
  // value is a blob, whose record slot holds the dataset's own reference).
  bool SetInputAsRead(int index, const FieldSlot& from, const uint8_t* row);
  Firebird::IResultSet* OpenCursor(Firebird::ITransaction* tra);
  // Runs a statement that returns no cursor; output row (if any) goes to outBuffer.
  void Execute(Firebird::ITransaction* tra, uint8_t* outBuffer = nullptr);
  int64_t AffectedRecords();

  // Replaces the server blob ids of a fetched row with indexes into the dataset's blob store.
  template <class Store>
  void LoadBlobs(uint8_t* row, Firebird::ITransaction* tra, Store&& store);
  std::string ReadBlob(Firebird::ITransaction* tra, const uint8_t* blobId);

 private:
  TDatabase& db_;
  std::string sql_;
  uint64_t opening_ = 0;
  uint64_t metadata_ = 0;
  Firebird::IStatement* stmt_ = nullptr;
  Firebird::IMessageMetadata* inMeta_ = nullptr;
  Firebird::IMessageMetadata* outMeta_ = nullptr;
  unsigned type_ = 0;
  std::vector<FieldSlot> inputs_;
  std::vector<int> inputChars_;  // characters a text marker holds
  std::vector<uint8_t> inBuffer_;
  std::vector<OutputColumn> outputs_;
  std::vector<int> blobColumns_;
  unsigned outLength_ = 0;
};

template <class Store>
void Statement::LoadBlobs(uint8_t* row, Firebird::ITransaction* tra, Store&& store) {
  for (int i : blobColumns_) {
    const FieldSlot& s = outputs_[static_cast<size_t>(i)].slot;
    if (SlotIsNull(s, row)) continue;
    int64_t index = store(ReadBlob(tra, row + s.offset));
    std::memcpy(row + s.offset, &index, 8);
  }
}

}  // namespace db
