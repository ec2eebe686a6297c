#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/strings.h"
#include "platform/base/variant.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"

namespace Firebird {
class IResultSet;
class ITransaction;
}  // namespace Firebird

namespace db {

class TDatabase;
class Statement;

class TParam {
 public:
  explicit TParam(std::string name) : Name(std::move(name)) {}
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  base::Variant Value;

  bool IsNull() const { return Value.IsNullOrEmpty(); }
  void Clear() { Value = base::Variant::Null(); }
  void SetAsString(const std::string& v) { Value = v; DataType = TFieldType::ftString; }
  void SetAsInteger(int32_t v) { Value = v; DataType = TFieldType::ftInteger; }
  void SetAsLargeInt(int64_t v) { Value = v; DataType = TFieldType::ftLargeint; }
  void SetAsFloat(double v) { Value = v; DataType = TFieldType::ftFloat; }
  void SetAsCurrency(base::Currency v) { Value = v; DataType = TFieldType::ftCurrency; }
  void SetAsDateTime(base::TDateTime v) { Value = v; DataType = TFieldType::ftDateTime; }
  void SetAsDate(base::TDateTime v) { Value = v; DataType = TFieldType::ftDate; }
  void SetAsBoolean(bool v) { Value = v; DataType = TFieldType::ftBoolean; }
  void SetAsBlob(const std::string& v) { Value = v; DataType = TFieldType::ftBlob; }
  std::string AsString() const { return Value.AsString(); }
  int32_t AsInteger() const { return Value.AsInteger(); }
  double AsFloat() const { return Value.AsFloat(); }
  base::Currency AsCurrency() const { return Value.AsCurrency(); }
  base::TDateTime AsDateTime() const { return Value.AsDateTime(); }
  bool AsBoolean() const { return Value.AsBoolean(); }
};

class TParams {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int i) { return *items_[static_cast<size_t>(i)]; }
  const TParam& operator[](int i) const { return *items_[static_cast<size_t>(i)]; }
  TParam* FindParam(const std::string& name) const;
  TParam& ParamByName(const std::string& name) const;  // raises "Parameter 'X' not found"
  TParam& Add(const std::string& name);
  void Clear() {
    items_.clear();
    Changed();
  }
  uint64_t Generation() const { return generation_; }  // changes whenever parameters come or go
  // Keeps the values of parameters that keep their name when the text changes.
  void Rebuild(const std::vector<std::string>& names);

 private:
  void Changed() {
    byNameMade_ = false;
    ++generation_;
  }
  std::vector<std::unique_ptr<TParam>> items_;
  uint64_t generation_ = 0;
  // FindParam's index by name, letter case aside, made on first use after the list changes: an insert of
  // forty columns sets each by name for every row.
  mutable std::unordered_map<std::string, TParam*, base::SameTextHash, base::SameTextEqual> byName_;
  mutable bool byNameMade_ = false;
};

// SQL text as lines, as screens build it (SQL.Clear, SQL.Add, SQL.Text).
class TSqlLines {
 public:
  void Clear() { set(""); }
  void Add(const std::string& line) { set(text_.empty() ? line : text_ + "\n" + line); }
  std::string Text() const { return text_; }
  void SetText(const std::string& text) { set(text); }
  TSqlLines& operator=(const std::string& text) { set(text); return *this; }
  bool Empty() const { return text_.empty(); }
  // Unique to each text set in the program, so that a copy of the lines carries the version of its text;
  // 0 before any text is set.
  uint64_t Version() const { return version_; }

 private:
  void set(const std::string& t) {
    static std::atomic<uint64_t> versions{0};
    text_ = t;
    version_ = ++versions;
  }
  std::string text_;
  uint64_t version_ = 0;
};

// The SQL text with each ":NAME" replaced by '?', and the names in order of appearance.
// Colons inside string literals, quoted identifiers and comments are left alone.
struct ParsedSql {
  std::string sql;
  std::vector<std::string> names;
};
ParsedSql ParseSqlParams(const std::string& sql);

// What TQuery, TTable and TStoredProc share: a statement on a named database, its parameters,
// a cursor read on demand, and row writes through the table's primary key.
class TCustomQuery : public TDataSet {
 public:
  explicit TCustomQuery(std::string name = {});
  ~TCustomQuery() override;

  std::string DatabaseName = "JOBDATA2";
  void SetDatabase(TDatabase* db) { database_ = db; }
  TDatabase& Database() const;

  TParams Params;
  TParam& ParamByName(const std::string& name) { SyncParams(); return Params.ParamByName(name); }
  bool ParamCheck = true;
  // Reads the parameters of the current text into Params, as Prepare does, without asking the server.
  void SyncParams();

  // Opens in a read-only transaction of its own, ended when the cursor closes (read to the end or the query
  // closed). A statement that writes then fails, where otherwise a selectable procedure that writes would be
  // run again in a transaction that commits: for text that a user typed and that must change nothing.
  bool OwnReadOnlyTransaction = false;

  // "A;B": columns a save gives a value of its own every time (a number renewed on each save, no user's value).
  // An update writes them but does not require them to hold what was read, as it does each other column it
  // changes: two users' saves of different columns both stand, the stamp of the last one with them.
  std::string StampFields;

  // Runs as a row is written (after BeforePost), in the transaction that writes it: the caller's, else one of
  // its own that commits with the write. A rule that depends on what is stored reads it here, locking the rows
  // it reads (WITH LOCK), so no other user's change comes between the check and the write; raising refuses the
  // write, which leaves nothing written and the row in edit.
  TDataSetNotifyEvent BeforeWrite;

  // Master-detail: detail parameters named as master fields are filled from the master's
  // current row, and the detail opens again whenever the master moves.
  void SetDataSource(TDataSource* master);
  TDataSource* DataSource() const;

  void Prepare();
  void Unprepare();
  bool Prepared() const { return stmt_ != nullptr; }
  void ExecSQL();
  int64_t RowsAffected() const { return rowsAffected_; }
  void Refresh() override;

  // Internal: reads the rest of the cursor and closes it (the transaction is about to end).
  void DetachCursor();
  // The connection broke: the cursor is let go without reading on, and the rows read so far stay.
  void AbandonCursor();
  Firebird::ITransaction* CursorTransaction() const { return cursorTra_; }

 protected:
  virtual std::string StatementText() = 0;
  // A number that stays the same exactly while StatementText does; 0 when only the text itself tells.
  virtual uint64_t StatementTextVersion() const { return 0; }
  // Editing through the table's primary key; the table is known for TTable and live queries.
  virtual std::string UpdateTableName() const { return {}; }
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFetch(Record& into) override;
  void InternalPost(const Record& row, const Record* oldRow) override;
  void InternalDelete(const Record& row) override;
  void InternalPosted(Record& row, bool inserted) override;
  bool InternalRefetch(Record& row) override;
  bool CanModifyImpl() const override { return !UpdateTableName().empty(); }
  bool FetchFillsRecord() const override { return true; }
  int InternalCountRows(int known) override;
  bool InternalFetchAt(int index, Record& into) override;
  Statement& PreparedStatement();
  void FillInputs(Firebird::ITransaction* tra);
  base::Variant InputValue(int index);
  // The parameter a marker takes its value from; raises as ParamByName when there is none of its name.
  TParam& InputParam(int index);
  void CloseCursor();
  const std::vector<std::string>& KeyFieldNames();
  // The value a detail parameter takes from the master's current row, if it takes one.
  virtual bool MasterValue(const std::string& param, base::Variant& out);
  TDataSet* MasterDataSet() const;

 private:
  class MasterLink;
  void OpenCursor(Firebird::ITransaction* tra, bool autoCommit);
  // The cursor of a (re)opened select: on the shared read transaction, or on one of its own.
  void OpenReadCursor();
  void MasterChanged();
  bool TableHasWriteTriggers();
  void WriteRow(const Record& row, const Record* oldRow);
  struct WriteMarker;
  void AddKeyCondition(const Record& row, std::string& sql, std::vector<WriteMarker>& markers);
  void SetMarkers(Statement& s, const std::vector<WriteMarker>& markers, Firebird::ITransaction* tra);
  // Runs a write with the statement kept for its text; the rows it touched. `returned` takes a RETURNING row.
  int64_t ExecuteWrite(const std::string& sql, const std::vector<WriteMarker>& markers,
                       std::vector<base::Variant>* returned);
  // Reads the update table's columns of the row the condition finds into the record; false when there is none.
  bool ReadStoredRow(const std::string& where, const std::vector<WriteMarker>& markers, Record& row);

  mutable TDatabase* database_ = nullptr;
  std::unique_ptr<Statement> stmt_;
  ParsedSql parsed_;
  std::string preparedText_;
  uint64_t preparedGeneration_ = 0;
  Firebird::IResultSet* cursor_ = nullptr;
  Firebird::ITransaction* cursorTra_ = nullptr;
  bool cursorOwnsTra_ = false;
  // Rows far from the cursor are read a page at a time through the statement wrapped in a derived
  // table: a COUNT(*) tells how many rows there are, and "ROWS a TO b" reads a page of them.
  struct PageReader;
  std::unique_ptr<PageReader> pages_;
  int64_t rowsAffected_ = -1;
  std::unique_ptr<MasterLink> masterLink_;
  std::vector<std::string> keyFields_;
  std::vector<std::string> columns_;  // table column of each data field, empty when not the update table's
  std::vector<base::Variant> lastMaster_;
  std::string paramText_;
  uint64_t paramTextVersion_ = 0;  // StatementTextVersion of paramText_
  std::vector<TParam*> inputParams_;  // of each marker, found by name for Params' generation
  uint64_t inputParamsGeneration_ = 0;
  bool keysRead_ = false;
  int writeTriggers_ = -1;  // -1 not read yet
  // The key of the row just written, by which InternalPosted reads back what the triggers stored.
  std::vector<base::Variant> postedKey_;
  bool rereadPosted_ = false;
};

class TQuery : public TCustomQuery {
 public:
  explicit TQuery(std::string name = {}) : TCustomQuery(std::move(name)) {}
  TSqlLines SQL;
  // An editable result: rows are written back to the one table the SELECT reads.
  bool RequestLive = false;
  std::string UpdateTable;  // the table written when RequestLive is set; found from the SQL when empty

 protected:
  std::string StatementText() override { return SQL.Text(); }
  uint64_t StatementTextVersion() const override { return SQL.Version(); }
  std::string UpdateTableName() const override;
};

}  // namespace db
