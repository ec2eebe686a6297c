/*
 * Runs SQL on Firebird, presents the result as dataset rows, and writes changed rows back through
 * the table's primary key. The text is parsed into ? markers and a list of names,
 * PreparedStatement obtains a statement for it, FillInputs supplies the values, and rows are then
 * fetched from a cursor one at a time. The open cursor, its transaction and whether the query owns
 * that transaction are shared state that CloseCursor lets go together. Rows far ahead can be
 * reached through a second reader that selects by position. Writes use statements of their own,
 * and a written row is read back when triggers may have altered it.
 */
#include "platform/db/query.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>

#include "platform/base/strings.h"
#include "platform/db/as_loaded.h"
#include "platform/db/database.h"
#include "platform/db/fb_api.h"
#include "platform/db/slot_codec.h"
#include "platform/db/statement.h"
#include "platform/db/statement_cache.h"

namespace db {

using base::Variant;
using namespace Firebird;

namespace {
// A statement goes back to its connection for the next query of the same text.
void GiveBack(std::unique_ptr<Statement>& statement) { GiveBackStatement(std::move(statement)); }
}  // namespace

// ---- parameters ------------------------------------------------------------------------------

TParam* TParams::FindParam(const std::string& name) const {
  // The index holds plain pointers to parameters owned by items_, so it has to be made again
  // whenever that list changes.
  if (!byNameMade_) {
    byName_.clear();
    for (auto& p : items_) byName_.emplace(p->Name, p.get());  // the first of a name stays
    byNameMade_ = true;
  }
  auto it = byName_.find(name);
  // A parameter renamed since the index was made is found by the list itself.
  if (it != byName_.end() && base::SameText(it->second->Name, name)) return it->second;
  for (auto& p : items_)
    if (base::SameText(p->Name, name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(const std::string& name) const {
  TParam* p = FindParam(name);
  if (!p) throw EDatabaseError("Parameter '" + name + "' not found");
  return *p;
}

// The reference stays good as further parameters are added, because the list holds pointers to
// separately allocated objects. No check is made for a name already present.
TParam& TParams::Add(const std::string& name) {
  items_.push_back(std::make_unique<TParam>(name));
  Changed();
  return *items_.back();
}

// Makes the list follow a newly parsed text while keeping the parameter objects, and so their
// values, whose names occur again. Old A, B with new names B, C, B gives the old B and a new C; A
// goes away with the old list.
void TParams::Rebuild(const std::vector<std::string>& names) {
  std::vector<std::unique_ptr<TParam>> old = std::move(items_);
  items_.clear();
  // Each change of items_ is followed by Changed, this emptying included, or the FindParam calls
  // below would search an index of the former list.
  Changed();
  for (const std::string& n : names) {
    if (FindParam(n)) continue;
    bool kept = false;
    for (auto& o : old)
      if (o && base::SameText(o->Name, n)) {
        items_.push_back(std::move(o));
        Changed();
        kept = true;
        break;
      }
    if (!kept) Add(n);
  }
}

namespace {
// The cast is needed because isalnum is undefined for negative values, which bytes of UTF-8 text
// have where char is signed.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
}  // namespace

// Copies the text with every :name replaced by ?, and lists the names so that names[i] belongs to
// marker i. "A = :X OR B = :X" becomes "A = ? OR B = ?" with the names X, X. Quoted text and
// comments are copied whole, so a colon inside them makes no parameter.
ParsedSql ParseSqlParams(const std::string& sql) {
  ParsedSql r;
  r.sql.reserve(sql.size());
  size_t i = 0, n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"') {  // literal or quoted identifier; doubled quote stays inside
      // In 'it''s' the quotes at positions 3 and 4 are stepped over as a pair and the one at 6
      // ends the literal. An unclosed literal runs to the end of the text.
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      j = std::min(j + 1, n);
      r.sql.append(sql, i, j - i);
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      if (j == std::string::npos) j = n;
      r.sql.append(sql, i, j - i);
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = j == std::string::npos ? n : j + 2;
      r.sql.append(sql, i, j - i);
      i = j;
    } else if (c == ':' && i + 1 < n && (IsIdentChar(sql[i + 1]) || sql[i + 1] == '"')) {
      // A plain name ends at the first character that cannot belong to it: ":ID)" gives ID and
      // leaves the bracket to be copied. The quoted form takes all up to the next double quote,
      // blanks included.
      size_t j = i + 1;
      std::string name;
      if (sql[j] == '"') {
        size_t e = sql.find('"', j + 1);
        if (e == std::string::npos) e = n;
        name = sql.substr(j + 1, e - j - 1);
        j = std::min(e + 1, n);
      } else {
        while (j < n && IsIdentChar(sql[j])) ++j;
        name = sql.substr(i + 1, j - i - 1);
      }
      r.names.push_back(name);
      r.sql += '?';
      i = j;
    } else {
      r.sql += c;
      ++i;
    }
  }
  return r;
}

// ---- master link ------------------------------------------------------------------------------

class TCustomQuery::MasterLink : public TDataLink {
 public:
  explicit MasterLink(TCustomQuery& q) : q_(q) {}
  void ActiveChanged() override { q_.MasterChanged(); }
  void DataSetChanged() override { q_.MasterChanged(); }
  void DataSetScrolled(int) override { q_.MasterChanged(); }
  void RecordChanged(TField* field) override {
    // With a field given, a single value of the master has changed, and the details stay as they
    // are.
    if (!field) q_.MasterChanged();
  }

 private:
  TCustomQuery& q_;
};

// ---- TCustomQuery -----------------------------------------------------------------------------

TCustomQuery::TCustomQuery(std::string name) : TDataSet(std::move(name)) {}

// Close has to run here: in the base destructor the virtual InternalClose would no longer reach
// this class. Exceptions are held back because a destructor must not let them out. The page reader
// and the statement go after the cursor that depends on them.
TCustomQuery::~TCustomQuery() {
  try {
    Close();
  } catch (...) {
  }
  masterLink_.reset();
  pages_.reset();
  GiveBack(stmt_);
}

// A database set directly wins over one found by name in the session.
TDatabase& TCustomQuery::Database() const {
  if (database_) return *database_;
  return Session().DatabaseByName(DatabaseName);
}

void TCustomQuery::SetDataSource(TDataSource* master) {
  if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(*this);
  masterLink_->SetDataSource(master);
}

TDataSource* TCustomQuery::DataSource() const { return masterLink_ ? masterLink_->DataSource() : nullptr; }
TDataSet* TCustomQuery::MasterDataSet() const { return masterLink_ ? masterLink_->DataSet() : nullptr; }

void TCustomQuery::SyncParams() {
  // Parameters are set by name for every row: the text is compared only when it may have changed.
  const uint64_t version = StatementTextVersion();
  // Version 0 never takes this shortcut; the text itself is then compared below. The bracket also
  // requires that the text has been parsed already, or that there is none.
  if (version != 0 && version == paramTextVersion_ && (stmt_ || !parsed_.sql.empty() || paramText_.empty())) return;
  std::string text = StatementText();
  paramTextVersion_ = version;
  if (text == paramText_ && (stmt_ || !parsed_.sql.empty() || text.empty())) return;
  paramText_ = text;
  if (ParamCheck) {
    parsed_ = ParseSqlParams(text);
  } else {
    // With ParamCheck off the text goes to the engine as written, colons included, and has no
    // named parameters.
    parsed_ = ParsedSql{text, {}};
  }
  Params.Rebuild(parsed_.names);
}

// Returns a statement ready for the present text. The one in hand serves again only if the text
// with ? markers is equal and the connection still has the same generation. What was learned about
// keys and triggers is forgotten with it, since a new text may concern another table.
Statement& TCustomQuery::PreparedStatement() {
  SyncParams();
  TDatabase& db = Database();
  db.CheckConnection();
  if (!db.Connected()) db.Open();
  if (stmt_ && preparedText_ == parsed_.sql && preparedGeneration_ == db.Generation()) return *stmt_;
  // Its cursor must be closed before the statement can serve another query.
  if (cursor_) CloseCursor();
  pages_.reset();
  GiveBack(stmt_);
  if (base::Trim(parsed_.sql).empty()) throw EDatabaseError("No SQL statement available" + (Name.empty() ? "" : " (" + Name + ")"));
  stmt_ = TakeStatement(db, parsed_.sql);
  preparedText_ = parsed_.sql;
  preparedGeneration_ = db.Generation();
  keysRead_ = false;
  // -1 means not asked yet; TableHasWriteTriggers stores 0 or 1.
  writeTriggers_ = -1;
  return *stmt_;
}

void TCustomQuery::Prepare() { PreparedStatement(); }

void TCustomQuery::Unprepare() {
  if (Active()) Close();
  pages_.reset();
  GiveBack(stmt_);
}

// A marker takes the master's field of the same name, if the master is open and has one. False
// means there is no such field; a NULL field gives true with a Null value.
bool TCustomQuery::MasterValue(const std::string& param, Variant& out) {
  TDataSet* master = MasterDataSet();
  if (!master || !master->Active()) return false;
  TField* f = master->FindField(param);
  if (!f) return false;
  out = f->Value();
  return true;
}

// Keeps one pointer per marker, so setting values for row after row needs no search by name. The
// list is made again when Params has a new generation, as the objects may be others then, or when
// the number of markers differs.
TParam& TCustomQuery::InputParam(int index) {
  if (inputParamsGeneration_ != Params.Generation() || inputParams_.size() != parsed_.names.size()) {
    inputParams_.clear();
    for (const std::string& name : parsed_.names) inputParams_.push_back(Params.FindParam(name));
    inputParamsGeneration_ = Params.Generation();
  }
  const std::string& name = parsed_.names[static_cast<size_t>(index)];
  TParam* p = inputParams_[static_cast<size_t>(index)];
  // A parameter renamed since is found by its name.
  return p && base::SameText(p->Name, name) ? *p : Params.ParamByName(name);
}

Variant TCustomQuery::InputValue(int index) {
  const std::string& name = parsed_.names[static_cast<size_t>(index)];
  Variant v;
  if (MasterValue(name, v)) return v;
  return InputParam(index).Value;
}

// The master's field comes before the parameter's own value. lastMaster_ keeps just the values
// taken from the master, in marker order, for MasterChanged to compare with later.
void TCustomQuery::FillInputs(ITransaction* tra) {
  Statement& s = *stmt_;
  lastMaster_.clear();
  for (int i = 0; i < s.InputCount(); ++i) {
    Variant v;
    if (MasterValue(parsed_.names[static_cast<size_t>(i)], v)) {
      lastMaster_.push_back(v);
      s.SetInput(i, v, tra);
      continue;
    }
    s.SetInput(i, InputParam(i).Value, tra);
  }
}

// autoCommit says that the transaction was started for this cursor alone, so CloseCursor has to
// end it. The members are set only after the cursor has opened; if opening throws, the transaction
// is still the caller's to end.
void TCustomQuery::OpenCursor(ITransaction* tra, bool autoCommit) {
  Statement& s = *stmt_;
  FillInputs(tra);
  cursor_ = s.OpenCursor(tra);
  cursorTra_ = tra;
  cursorOwnsTra_ = autoCommit;
  Database().AddCursor(this);
}

// Fields, slots and record size are settled before a row is read, because the engine writes each
// row straight into a record buffer and the slots say where the values lie in it.
void TCustomQuery::InternalOpen() {
  Statement& s = PreparedStatement();
  if (!s.IsSelect() && !s.HasSingletonOutput())
    throw EDatabaseError("The statement returns no rows; run it with ExecSQL", 0, 0, s.Sql());
  columns_.clear();
  std::string table = base::UpperCase(UpdateTableName());
  // The fields of the last opening serve again when they are what the columns would make anew.
  const std::vector<OutputColumn>& outputs = s.Outputs();
  const auto& kept = KeptFields();
  bool same = kept.size() == outputs.size();
  for (size_t i = 0; same && i < kept.size(); ++i)
    same = kept[i]->FieldName == outputs[i].name && kept[i]->DataType() == outputs[i].type &&
           kept[i]->Size() == outputs[i].size;
  if (same && TakeBackKeptFields()) {
    // Equal names, types and sizes do not promise equal offsets, so the slots come from the new
    // statement even when the fields are kept.
    for (size_t i = 0; i < outputs.size(); ++i) Fields(static_cast<int>(i)).slot = outputs[i].slot;
  } else {
    ClearFields();
    for (const OutputColumn& c : outputs) {
      auto field = CreateField(this, c.name, c.type, c.size);
      field->slot = c.slot;
      AddField(std::move(field));
    }
  }
  // columns_ runs parallel to the fields: the table column behind each, or an empty string when
  // the output does not come from the table to be updated. Writing skips the empty ones.
  for (const OutputColumn& c : outputs)
    columns_.push_back(!table.empty() && base::SameText(c.relation, table) ? c.field : std::string());
  SetRecordSize(static_cast<int>(s.OutputLength()));
  TDatabase& db = Database();
  // A single output row needs no cursor: the statement is executed straight into a record. Blobs
  // are loaded before the transaction ends, as they are read through it.
  if (s.HasSingletonOutput()) {
    ITransaction* tra = OwnReadOnlyTransaction ? db.StartReadOnlyTransaction() : db.StartAutoTransaction();
    try {
      FillInputs(tra);
      Record r = NewRecord();
      s.Execute(tra, r.data);
      s.LoadBlobs(r.data, tra, [this](std::string b) { return StoreBlob(std::move(b)); });
      db.EndAutoTransaction(tra, true);
      AppendFetchedRecord(r);
    } catch (...) {
      db.EndAutoTransaction(tra, false);
      throw;
    }
    cursor_ = nullptr;
    return;
  }
  OpenReadCursor();
}

void TCustomQuery::OpenReadCursor() {
  TDatabase& db = Database();
  if (!OwnReadOnlyTransaction) {
    OpenCursor(db.ReadTransaction(), false);
    return;
  }
  ITransaction* tra = db.StartReadOnlyTransaction();
  try {
    OpenCursor(tra, true);
  } catch (...) {
    // Once OpenCursor has stored tra in cursorTra_, CloseCursor ends it. Ending it here as well
    // would end it twice.
    if (cursorTra_ != tra) db.EndAutoTransaction(tra, false);
    throw;
  }
}

// Reads the next row into the given record. The end of the data closes the cursor at once, so
// further calls answer false by the null cursor_.
bool TCustomQuery::InternalFetch(Record& into) {
  if (!cursor_) return false;
  fb::Status st;
  int r = cursor_->fetchNext(&st, into.data);
  if (r == IStatus::RESULT_OK) {
    try {
      stmt_->LoadBlobs(into.data, cursorTra_, [this](std::string b) { return StoreBlob(std::move(b)); });
    } catch (...) {
      CloseCursor();
      throw;
    }
    return true;
  }
  if (r == IStatus::RESULT_NO_DATA) {
    CloseCursor();
    return false;
  }
  // These three are worked out before the catch block, because CloseCursor there clears the
  // cursor's transaction and its owner flag.
  long gds = st.GdsCode();
  bool firstRow = Rows().empty();
  bool onReadTransaction = !cursorOwnsTra_ && cursorTra_ != Database().ExplicitTransaction();
  try {
    st.Raise(stmt_->Sql(), &Database());
  } catch (...) {
    CloseCursor();
    // A selectable procedure that writes cannot run in the shared read-only transaction: run it in one of its own.
    if (gds == gds::ReadOnlyTransaction && firstRow && onReadTransaction) {
      // The second try owns its transaction, so onReadTransaction is false if it fails too, and it
      // cannot repeat without end. As no row had been delivered yet, none appears twice.
      OpenCursor(Database().StartAutoTransaction(), true);
      return InternalFetch(into);
    }
    throw;
  }
}

// Reads rows by position, beside the main cursor. While rs is open, kept holds the consecutive
// rows from keptFirst to next - 1, so keptFirst + kept.size() equals next.
struct TCustomQuery::PageReader {
  static constexpr int Behind = 32;    // rows kept before the one asked for, for stepping back
  static constexpr int Ahead = 2048;   // a row this far past the reader is read to; farther, it starts again
  static constexpr size_t Kept = 512;  // rows kept in memory
  std::unique_ptr<Statement> count, page;
  bool unusable = false;
  bool reopen = false;  // the connection broke: the page statement is prepared again on the new one
  Firebird::IResultSet* rs = nullptr;
  int next = 0;        // index of the row rs gives next
  int keptFirst = 0;   // index of kept.front()
  std::deque<std::vector<uint8_t>> kept;

  void CloseReader() {
    if (rs) {
      fb::Status st;
      rs->close(&st);
      // A successful close also frees the result set; after a failed one the reference must be
      // released by hand.
      if (st.Failed()) rs->release();
      rs = nullptr;
    }
    kept.clear();
  }
  ~PageReader() { CloseReader(); }
};

// Lets the server count the rows and prepares the page statement that InternalFetchAt needs. -1
// means that no count can be had this way.
int TCustomQuery::InternalCountRows(int known) {
  // Only reads outside a transaction: a transaction's cursors are read to the end when it commits.
  if (!cursor_ || cursorOwnsTra_ || cursorTra_ == Database().ExplicitTransaction() || !stmt_->IsSelect()) return -1;
  if (!pages_) pages_ = std::make_unique<PageReader>();
  PageReader& p = *pages_;
  if (p.unusable) return -1;
  try {
    if (!p.count) {
      p.count = std::make_unique<Statement>(Database(), "SELECT COUNT(*) FROM (" + parsed_.sql + ")");
      // The statement's own markers come first, then the two ROWS bounds, which count from 1 and
      // include both ends.
      p.page = std::make_unique<Statement>(Database(), "SELECT * FROM (" + parsed_.sql + ") ROWS ? TO ?");
      // The page must come back in the very layout of the statement's own rows.
      bool same = p.page->OutputLength() == stmt_->OutputLength() && p.page->Outputs().size() == stmt_->Outputs().size();
      // InternalFetchAt copies page rows byte for byte into records of the main layout, so the
      // offset and kind of each column must agree, not just the total length.
      for (size_t i = 0; same && i < stmt_->Outputs().size(); ++i)
        same = p.page->Outputs()[i].slot.offset == stmt_->Outputs()[i].slot.offset &&
               p.page->Outputs()[i].slot.kind == stmt_->Outputs()[i].slot.kind;
      if (!same) throw EDatabaseError("different layout");
    }
  } catch (const EDatabaseError&) {
    // Statements that cannot stand in a derived table (EXECUTE BLOCK, a CTE) are read forwards.
    p.count.reset();
    p.page.reset();
    p.unusable = true;
    return -1;
  }
  for (int i = 0; i < p.count->InputCount(); ++i) p.count->SetInput(i, InputValue(i), cursorTra_);
  IResultSet* rs = p.count->OpenCursor(cursorTra_);
  std::vector<uint8_t> row(p.count->OutputLength());
  fb::Status st;
  int r = rs->fetchNext(&st, row.data());
  // The failure is noted now and raised after the close, so that the result set is not left open.
  bool failed = st.Failed();
  fb::Status closing;
  rs->close(&closing);
  if (failed) st.Raise(p.count->Sql());
  if (r != IStatus::RESULT_OK) return -1;
  int64_t n = DecodeSlot(p.count->Outputs()[0].slot, TFieldType::ftLargeint, row.data(), nullptr).AsInt64();
  p.CloseReader();
  // The answer is never below the rows already known: 95 counted with 100 known gives 100.
  return static_cast<int>(std::max<int64_t>(n, known));
}

// Delivers the row at an index without reading all those before it: from the kept rows, by reading
// on a little, or by starting again near it. False means there is no page statement or the rows
// end earlier.
bool TCustomQuery::InternalFetchAt(int index, Record& into) {
  if (!pages_ || (!pages_->page && !pages_->reopen)) return false;
  PageReader& p = *pages_;
  if (p.reopen) {
    p.page = std::make_unique<Statement>(Database(), "SELECT * FROM (" + parsed_.sql + ") ROWS ? TO ?");
    p.reopen = false;
  }
  ITransaction* tra = cursorTra_ ? cursorTra_ : Database().ReadTransaction();
  bool isKept = !p.kept.empty() && index >= p.keptFirst && index < p.keptFirst + static_cast<int>(p.kept.size());
  if (!isKept) {
    // With next at 100, row 1500 is read to, being 1400 ahead; row 5000, or a row 40 that is no
    // longer kept, starts a new reading.
    if (!p.rs || index < p.next || index - p.next > PageReader::Ahead) {
      // Start reading a little before the row, so stepping back stays in what is kept.
      p.CloseReader();
      int start = std::max(0, index - PageReader::Behind);
      int n = p.page->InputCount();
      for (int i = 0; i < n - 2; ++i) p.page->SetInput(i, InputValue(i), tra);
      // For index 100 the start is 68, so ROWS begins at 69. The upper bound is INT32_MAX, which
      // leaves the reader open for the rows that follow.
      p.page->SetInput(n - 2, Variant(static_cast<int64_t>(start) + 1), tra);
      p.page->SetInput(n - 1, Variant(static_cast<int64_t>(INT32_MAX)), tra);
      p.rs = p.page->OpenCursor(tra);
      p.next = start;
      p.keptFirst = start;
    }
    fb::Status st;
    while (p.next <= index) {
      std::vector<uint8_t> row(p.page->OutputLength());
      int r = p.rs->fetchNext(&st, row.data());
      if (st.Failed()) {
        p.CloseReader();
        st.Raise(p.page->Sql());
      }
      if (r != IStatus::RESULT_OK) {
        p.CloseReader();
        return false;
      }
      if (p.kept.empty()) p.keptFirst = p.next;
      p.kept.push_back(std::move(row));
      ++p.next;
      // The row just read is at the back, so the one asked for is never the one dropped. keptFirst
      // moves along to keep the indexes right.
      if (p.kept.size() > PageReader::Kept) {
        p.kept.pop_front();
        ++p.keptFirst;
      }
    }
  }
  const std::vector<uint8_t>& row = p.kept[static_cast<size_t>(index - p.keptFirst)];
  std::memcpy(into.data, row.data(), row.size());
  stmt_->LoadBlobs(into.data, tra, [this](std::string b) { return StoreBlob(std::move(b)); });
  return true;
}

// May be called with nothing open, as each part tests its own member. The cursor and the page
// reader are closed before the transaction they run in is ended.
void TCustomQuery::CloseCursor() {
  if (pages_) pages_->CloseReader();
  if (cursor_) {
    fb::Status st;
    cursor_->close(&st);
    if (st.Failed()) cursor_->release();
    cursor_ = nullptr;
  }
  if (cursorTra_) {
    TDatabase* db = database_ ? database_ : Session().FindDatabase(DatabaseName);
    if (db) {
      db->RemoveCursor(this);
      if (cursorOwnsTra_) db->EndAutoTransaction(cursorTra_, true);
    }
  }
  cursorTra_ = nullptr;
  cursorOwnsTra_ = false;
}

// Lets go of a cursor on a broken connection without asking the server to close it. cursorOwnsTra_
// is cleared so that the final CloseCursor takes the cursor off the database's list but does not
// end the transaction released here.
void TCustomQuery::AbandonCursor() {
  if (cursor_) cursor_->release();
  cursor_ = nullptr;
  if (cursorOwnsTra_ && cursorTra_) cursorTra_->release();
  cursorOwnsTra_ = false;
  if (pages_) {
    // A list read by pages reads the rest of its rows on the new connection.
    if (pages_->rs) pages_->rs->release();
    pages_->rs = nullptr;
    pages_->kept.clear();
    // Must be noted before page is reset, since it records that there was a page statement to
    // prepare again.
    pages_->reopen = pages_->page != nullptr;
    pages_->page.reset();
    pages_->count.reset();
  }
  CloseCursor();
}

// The remaining rows are read first, so the dataset can do without the cursor afterwards.
void TCustomQuery::DetachCursor() {
  FetchAll();
  CloseCursor();
}

void TCustomQuery::InternalClose() { CloseCursor(); }

// Runs the statement in an automatic transaction. A SELECT is opened and closed again without
// reading rows, and counts as 0 rows affected.
void TCustomQuery::ExecSQL() {
  if (Active()) Close();
  Statement& s = PreparedStatement();
  TDatabase& db = Database();
  ITransaction* tra = db.StartAutoTransaction();
  try {
    FillInputs(tra);
    if (s.IsSelect()) {
      IResultSet* rs = s.OpenCursor(tra);
      fb::Status st;
      rs->close(&st);
      rowsAffected_ = 0;
    } else {
      s.Execute(tra);
      rowsAffected_ = s.AffectedRecords();
    }
    db.EndAutoTransaction(tra, true);
  } catch (...) {
    db.EndAutoTransaction(tra, false);
    throw;
  }
}

// Reads the rows again and hands the former index to RestartRows. The place is remembered by
// number, not by key, so a different row may stand there afterwards.
void TCustomQuery::Refresh() {
  if (!Active()) return;
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(*this);
  int keep = CurrentIndex();
  CloseCursor();
  if (stmt_->IsSelect()) OpenReadCursor();
  RestartRows(keep);
  if (AfterRefresh) AfterRefresh(*this);
}

void TCustomQuery::MasterChanged() {
  if (!Active() || !stmt_) return;
  TDataSet* master = MasterDataSet();
  if (master && master->IsEditing() && master->State() == TDataSetState::dsInsert) {
    // A master row not yet posted has no details.
  }
  std::vector<Variant> now;
  for (int i = 0; i < stmt_->InputCount(); ++i) {
    Variant v;
    if (MasterValue(parsed_.names[static_cast<size_t>(i)], v)) now.push_back(v);
  }
  // NULL is compared apart from the value, so a NULL never counts as equal to some value. Moving
  // between master rows that give the same values therefore runs no query.
  bool same = now.size() == lastMaster_.size();
  for (size_t i = 0; same && i < now.size(); ++i)
    same = now[i].IsNull() == lastMaster_[i].IsNull() && now[i] == lastMaster_[i];
  if (same) return;
  CheckBrowseMode();
  CloseCursor();
  OpenReadCursor();
  RestartRows(0);
}

// ---- writing rows through the primary key ----------------------------------------------------

namespace {
// WriteRow and InternalRefetch need a table name that can stand unquoted in SQL. The empty name of
// a query that is not live fails here too.
bool IsPlainIdentifier(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!IsIdentChar(c)) return false;
  return true;
}
}  // namespace

// Reads the primary key's columns from the system tables, in key order, and keeps them until
// another statement is prepared. An empty list means that no primary key was found. TRIM removes
// the blanks that pad names there.
const std::vector<std::string>& TCustomQuery::KeyFieldNames() {
  if (keysRead_) return keyFields_;
  keyFields_.clear();
  std::string table = base::UpperCase(UpdateTableName());
  TQuery q;
  q.SetDatabase(&Database());
  q.SQL = "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
          "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
          "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION";
  q.ParamByName("T").SetAsString(table);
  q.Open();
  for (; !q.Eof(); q.Next()) keyFields_.push_back(q.Fields(0).AsString());
  keysRead_ = true;
  return keyFields_;
}

namespace {
// Column names come from the engine exactly as stored, so quoting them is always right, and it lets a column
// carry a name the engine reserves (START).
std::string QuotedColumn(const std::string& name) { return "\"" + name + "\""; }
}  // namespace

// A marker's value: as a record holds it (exact, so a comparison with the stored value holds after any round trip),
// or a value of its own.
struct TCustomQuery::WriteMarker {
  // With field set, the value is read from row through that field's slot; with field null, value
  // is used. row is borrowed, so its record must live until SetMarkers has run.
  const TField* field = nullptr;
  const uint8_t* row = nullptr;
  Variant value;
};

namespace {
// The table column of a field, empty for fields added after the opening (calculated and lookup fields), which
// come after the statement's columns.
const std::string& TableColumn(const std::vector<std::string>& columns, int field) {
  // Returned by reference, so it has to outlive the call.
  static const std::string none;
  return static_cast<size_t>(field) < columns.size() ? columns[static_cast<size_t>(field)] : none;
}

}  // namespace

// "K1 = ? AND K2 IS NULL ...": the row by its key as it was read.
void TCustomQuery::AddKeyCondition(const Record& row, std::string& sql, std::vector<WriteMarker>& markers) {
  const std::vector<std::string>& keys = KeyFieldNames();
  for (size_t k = 0; k < keys.size(); ++k) {
    const TField* field = nullptr;
    for (int i = 0; i < FieldCount() && !field; ++i)
      if (base::SameText(TableColumn(columns_, i), keys[k])) field = &Fields(i);
    if (!field)
      throw EDatabaseError("The key column " + keys[k] + " of " + UpdateTableName() +
                           " is not in the result; its rows cannot be changed");
    // "= ?" with a NULL value matches no row, hence IS NULL for such a key part. It adds no
    // marker, which keeps the markers in step with the ? signs.
    const bool isNull = SlotIsNull(field->slot, row.data);
    sql += (k ? " AND " : "") + keys[k] + (isNull ? " IS NULL" : " = ?");
    if (!isNull) markers.push_back({field, row.data, {}});
  }
}

// With a BeforeWrite handler, its work and the row must stand or fall together, so a transaction
// is put around both. One that is already running is left to whoever started it.
void TCustomQuery::InternalPost(const Record& row, const Record* oldRow) {
  if (!BeforeWrite) {
    WriteRow(row, oldRow);
    return;
  }
  TDatabase& db = Database();
  const bool own = !db.InTransaction();
  if (own) db.StartTransaction();
  try {
    BeforeWrite(*this);
    WriteRow(row, oldRow);
    if (own) db.Commit();
  } catch (...) {
    if (own && db.InTransaction()) db.Rollback();
    throw;
  }
}

// Writes one row, as an INSERT when there is no oldRow, otherwise as an UPDATE of the changed
// columns. Entry i of cols and changed speaks of the same field, and markers must follow the order
// of the ? signs in the text.
void TCustomQuery::WriteRow(const Record& row, const Record* oldRow) {
  std::string table = base::UpperCase(UpdateTableName());
  if (!IsPlainIdentifier(table)) throw EDatabaseError("Cannot modify a read-only dataset");
  const std::vector<std::string>& keys = KeyFieldNames();
  if (keys.empty()) throw EDatabaseError("Table " + table + " has no primary key; its rows cannot be changed");
  std::vector<std::string> cols;
  std::vector<WriteMarker> markers;
  std::vector<int> changed;  // the fields of cols
  // Cleared before anything can fail or return early, so InternalPosted does not read back a row
  // by the key of an earlier write.
  rereadPosted_ = false;
  bool reread = TableHasWriteTriggers();
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string& col = TableColumn(columns_, i);
    if (col.empty() || Fields(i).IsCalculated()) continue;
    const FieldSlot& s = Fields(i).slot;
    if (oldRow) {
      if (SlotsEqual(s, oldRow->data, row.data, Blobs())) continue;
    } else if (SlotIsNull(s, row.data)) {
      continue;  // the column's default applies
    }
    cols.push_back(col);
    markers.push_back({&Fields(i), row.data, {}});
    changed.push_back(i);
  }
  if (!oldRow) {
    std::string sql = "INSERT INTO " + table + " (";
    std::string marks;
    for (size_t i = 0; i < cols.size(); ++i) {
      sql += (i ? ", " : "") + QuotedColumn(cols[i]);
      marks += i ? ", ?" : "?";
    }
    // With no column to name, a column list would be empty and not valid SQL.
    if (cols.empty()) sql = "INSERT INTO " + table + " DEFAULT VALUES";
    else sql += ") VALUES (" + marks + ")";
    if (!reread) {
      ExecuteWrite(sql, markers, nullptr);
      return;
    }
    // The key may come from the triggers themselves (a generator), so the insert returns it.
    for (size_t i = 0; i < keys.size(); ++i) sql += (i ? ", " : " RETURNING ") + keys[i];
    ExecuteWrite(sql, markers, &postedKey_);
    rereadPosted_ = true;
    return;
  }
  if (cols.empty()) return;
  // Each column the edit changes must still hold what was read, or another user changed it meanwhile and this
  // change would silently undo theirs; columns the edit leaves alone are not compared, and a column that already
  // holds the value written loses nothing (two saves that fill a blank flag alike).
  std::string sql = "UPDATE " + table + " SET ";
  for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + QuotedColumn(cols[i]) + " = ?";
  sql += " WHERE ";
  AddKeyCondition(*oldRow, sql, markers);
  // Fields named here, separated by semicolons, are still written but not compared, so a
  // difference in them alone does not refuse the update.
  const std::vector<std::string> stamps = base::SplitString(StampFields, ";");
  for (size_t i = 0; i < cols.size(); ++i) {
    const TField& f = Fields(changed[i]);
    if (std::any_of(stamps.begin(), stamps.end(),
                    [&](const std::string& n) { return base::SameText(base::Trim(n), f.FieldName); }))
      continue;
    // Two NULLs count as equal here. Changing NAME in the row with ID 5 gives SET "NAME" = ? WHERE
    // ID = ? followed by this pair, with the values new name, 5, old name, new name.
    sql += " AND (" + QuotedColumn(cols[i]) + " IS NOT DISTINCT FROM ? OR " + QuotedColumn(cols[i]) +
           " IS NOT DISTINCT FROM ?)";
    markers.push_back({&f, oldRow->data, {}});
    markers.push_back({&f, row.data, {}});
  }
  if (reread)
    for (size_t i = 0; i < keys.size(); ++i) sql += (i ? ", " : " RETURNING ") + keys[i];
  // No row affected means that the key is gone, or that a compared column holds neither the value
  // read nor the value written.
  if (ExecuteWrite(sql, markers, reread ? &postedKey_ : nullptr) == 0) RaiseRecordChanged(sql, table);
  rereadPosted_ = reread;
}

// The answer is kept until another statement is prepared. It decides whether a write must return
// its key and have the row read back.
bool TCustomQuery::TableHasWriteTriggers() {
  if (writeTriggers_ >= 0) return writeTriggers_ > 0;
  // Any active trigger that runs on insert or update may set columns of the row; types 5 and 6 run
  // on delete alone.
  TQuery q;
  q.SetDatabase(&Database());
  q.SQL = "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = :T "
          "AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 AND RDB$TRIGGER_TYPE NOT IN (5, 6)";
  q.ParamByName("T").SetAsString(base::UpperCase(UpdateTableName()));
  q.Open();
  writeTriggers_ = q.Fields(0).AsInteger() > 0 ? 1 : 0;
  return writeTriggers_ > 0;
}

void TCustomQuery::SetMarkers(Statement& s, const std::vector<WriteMarker>& markers, ITransaction* tra) {
  if (static_cast<int>(markers.size()) != s.InputCount())
    throw EDatabaseError("The statement has " + std::to_string(s.InputCount()) + " parameters but " +
                         std::to_string(markers.size()) + " values were given", 0, 0, s.Sql());
  for (size_t i = 0; i < markers.size(); ++i) {
    const WriteMarker& m = markers[i];
    const int at = static_cast<int>(i);
    // A record's value is passed on in its stored form if the input accepts that; only otherwise
    // is it converted through a Variant.
    if (!m.field) s.SetInput(at, m.value, tra);
    else if (!s.SetInputAsRead(at, m.field->slot, m.row)) s.SetInput(at, ReadSlot(*m.field, m.row), tra);
  }
}

// Runs one write in an automatic transaction and returns the number of rows it touched. RETURNING
// values are decoded before the transaction ends, and the statement is given back on success and
// failure alike.
int64_t TCustomQuery::ExecuteWrite(const std::string& sql, const std::vector<WriteMarker>& markers,
                                   std::vector<Variant>* returned) {
  TDatabase& db = Database();
  std::unique_ptr<Statement> taken = TakeStatement(db, sql);
  Statement& s = *taken;
  Firebird::ITransaction* tra = db.StartAutoTransaction();
  try {
    SetMarkers(s, markers, tra);
    std::vector<uint8_t> out(s.OutputLength());
    s.Execute(tra, out.empty() ? nullptr : out.data());
    int64_t n = s.AffectedRecords();
    if (returned) {
      returned->clear();
      for (const OutputColumn& c : s.Outputs()) returned->push_back(DecodeSlot(c.slot, c.type, out.data(), nullptr));
    }
    db.EndAutoTransaction(tra, true);
    GiveBackStatement(std::move(taken));
    return n;
  } catch (...) {
    db.EndAutoTransaction(tra, false);
    GiveBackStatement(std::move(taken));
    throw;
  }
}

// Reads the table columns behind the fields and puts them into row; calculated fields and outputs
// of other relations keep their values. False means that no row met the condition, and row is then
// unchanged. With no table column at all there is nothing to read, and the answer is true.
bool TCustomQuery::ReadStoredRow(const std::string& where, const std::vector<WriteMarker>& markers, Record& row) {
  std::string list;
  std::vector<int> fieldAt;
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string& col = TableColumn(columns_, i);
    if (col.empty() || Fields(i).IsCalculated()) continue;
    list += (list.empty() ? "" : ", ") + QuotedColumn(col);
    fieldAt.push_back(i);
  }
  if (fieldAt.empty()) return true;
  TDatabase& db = Database();
  std::unique_ptr<Statement> taken =
      TakeStatement(db, "SELECT " + list + " FROM " + base::UpperCase(UpdateTableName()) + " WHERE " + where);
  Statement& s = *taken;
  Firebird::ITransaction* tra = db.ReadTransaction();
  Firebird::IResultSet* rs = nullptr;
  try {
    SetMarkers(s, markers, tra);
    rs = s.OpenCursor(tra);
    std::vector<uint8_t> out(s.OutputLength());
    fb::Status st;
    const int r = rs->fetchNext(&st, out.data());
    if (st.Failed()) st.Raise(s.Sql());
    const bool found = r == IStatus::RESULT_OK;
    if (found) {
      s.LoadBlobs(out.data(), tra, [this](std::string b) { return StoreBlob(std::move(b)); });
      for (size_t j = 0; j < fieldAt.size(); ++j) {
        const TField& f = Fields(fieldAt[j]);
        const OutputColumn& c = s.Outputs()[j];
        // The bytes are copied directly where the two slots allow it, otherwise the value is
        // decoded and encoded anew.
        if (!CopySlot(c.slot, out.data(), f.slot, row.data))
          WriteSlot(f, row.data, DecodeSlot(c.slot, c.type, out.data(), &Blobs()));
      }
    }
    fb::Status closing;
    rs->close(&closing);
    if (closing.Failed()) rs->release();
    GiveBackStatement(std::move(taken));
    return found;
  } catch (...) {
    if (rs) {
      fb::Status closing;
      rs->close(&closing);
      if (closing.Failed()) rs->release();
    }
    GiveBackStatement(std::move(taken));
    throw;
  }
}

// Acts only after a write that returned its key: the row is read back by it, so that values set by
// triggers appear in the record.
void TCustomQuery::InternalPosted(Record& row, bool) {
  if (!rereadPosted_) return;
  rereadPosted_ = false;
  const std::vector<std::string>& keys = KeyFieldNames();
  std::string where;
  std::vector<WriteMarker> markers;
  // RETURNING listed the keys in this same order, so postedKey_[i] belongs to keys[i].
  for (size_t i = 0; i < keys.size() && i < postedKey_.size(); ++i) {
    where += (i ? " AND " : "") + keys[i] + " = ?";
    markers.push_back({nullptr, nullptr, postedKey_[i]});
  }
  // A trigger may move the row out of reach; then what was written stays.
  ReadStoredRow(where, markers, row);
}

// Without a usable table name or primary key there is no way to look the row up, so it stays as it
// is and counts as present.
bool TCustomQuery::InternalRefetch(Record& row) {
  std::string table = base::UpperCase(UpdateTableName());
  if (!IsPlainIdentifier(table) || KeyFieldNames().empty()) return true;
  std::string where;
  std::vector<WriteMarker> markers;
  AddKeyCondition(row, where, markers);
  // The markers point into the same buffer that is to be overwritten. This works because
  // ReadStoredRow sets the inputs before it copies new values in.
  return ReadStoredRow(where, markers, row);
}

// Compares every table column that was read, where an update compares just the changed ones. For
// key ID and column NAME the condition is ID = ? AND "NAME" IS NOT DISTINCT FROM ?.
void TCustomQuery::InternalDelete(const Record& row) {
  std::string table = base::UpperCase(UpdateTableName());
  const std::vector<std::string>& keys = KeyFieldNames();
  if (keys.empty()) throw EDatabaseError("Table " + table + " has no primary key; its rows cannot be deleted");
  std::string sql = "DELETE FROM " + table + " WHERE ";
  std::vector<WriteMarker> markers;
  AddKeyCondition(row, sql, markers);
  // The row goes only as it was read: a row another user changed meanwhile is theirs to keep.
  for (int i = 0; i < FieldCount(); ++i) {
    // Key columns are skipped because AddKeyCondition has put them into the condition already.
    const std::string& col = TableColumn(columns_, i);
    if (col.empty() || Fields(i).IsCalculated() ||
        std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return base::SameText(k, col); }))
      continue;
    sql += " AND " + QuotedColumn(col) + " IS NOT DISTINCT FROM ?";
    markers.push_back({&Fields(i), row.data, {}});
  }
  if (ExecuteWrite(sql, markers, nullptr) == 0) RaiseRecordChanged(sql, table);
}

// ---- TQuery -----------------------------------------------------------------------------------

std::string TQuery::UpdateTableName() const {
  // An empty result makes the query read-only for WriteRow. A table named in UpdateTable is taken
  // as it stands, without looking at the SQL.
  if (!RequestLive) return {};
  if (!UpdateTable.empty()) return UpdateTable;
  // A live query reads one table: SELECT ... FROM T [alias] [WHERE|ORDER|GROUP ...]
  std::string up = base::UpperCase(SQL.Text());
  // Line ends and tabs become blanks, so that FROM is also found at the start or end of a line.
  for (char& c : up)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  size_t from = up.find(" FROM ");
  if (from == std::string::npos) return {};
  size_t i = from + 6;
  while (i < up.size() && up[i] == ' ') ++i;
  size_t j = i;
  while (j < up.size() && IsIdentChar(up[j])) ++j;
  std::string table = up.substr(i, j - i);
  std::string rest = up.substr(j);
  // A join, or a comma ahead of WHERE, means more than one table. find gives npos, the largest
  // value, for what is absent: "T, U" is refused, while in "T WHERE X IN (1, 2)" the comma comes
  // after WHERE and does not count.
  if (rest.find(" JOIN ") != std::string::npos || rest.find(',') < rest.find(" WHERE ")) return {};
  return table;
}

}  // namespace db
