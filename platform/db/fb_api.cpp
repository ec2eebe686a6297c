#include "platform/db/fb_api.h"

#include <ibase.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/embedded_engine.h"

namespace db::fb {

Firebird::IMaster* Master() {
  static Firebird::IMaster* master = StartClientLibrary();
  return master;
}

Firebird::IUtil* Util() { return Master()->getUtilInterface(); }

namespace {
// Every engine call takes a status: a few per thread are kept cleared for the next call instead of being
// made and freed each time. The pool itself has no destructor, so that statuses used by objects destroyed
// after the thread's own (a connection closing at exit) still find it, closed.
struct StatusPool {
  static constexpr int Size = 16;
  Firebird::IStatus* free[Size];
  int count;
  bool closed;
};
thread_local StatusPool statuses{};

struct StatusPoolCloser {
  bool used = false;
  ~StatusPoolCloser() {
    if (!used) return;
    for (int i = 0; i < statuses.count; ++i) statuses.free[i]->dispose();
    statuses.count = 0;
    statuses.closed = true;
  }
};
thread_local StatusPoolCloser statusesCloser;

Firebird::IStatus* TakeStatus() {
  if (statuses.count > 0) return statuses.free[--statuses.count];
  statusesCloser.used = true;  // the closer is made on the thread's first use
  return Master()->getStatus();
}

void GiveStatus(Firebird::IStatus* s) {
  if (statuses.closed || statuses.count == StatusPool::Size) {
    s->dispose();
    return;
  }
  s->init();
  statuses.free[statuses.count++] = s;
}
}  // namespace

Status::Status() : status_(TakeStatus()), wrapper_(status_) {}
Status::~Status() { GiveStatus(status_); }

bool Status::Failed() const {
  return (const_cast<Firebird::CheckStatusWrapper&>(wrapper_).getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

long Status::GdsCode() const {
  const intptr_t* v = const_cast<Firebird::CheckStatusWrapper&>(wrapper_).getErrors();
  // The vector is isc_arg_gds, code, ...; the first code names the error.
  return (v && v[0] == isc_arg_gds) ? static_cast<long>(v[1]) : 0;
}

bool Status::Has(long code) const {
  const intptr_t* v = const_cast<Firebird::CheckStatusWrapper&>(wrapper_).getErrors();
  for (size_t i = 0; v && v[i] != isc_arg_end; i += v[i] == isc_arg_cstring ? 3 : 2)
    if (v[i] == isc_arg_gds && v[i + 1] == code) return true;
  return false;
}

void Status::Check(const std::string& statement, TDatabase* db) {
  if (Failed()) Raise(statement, db);
}

namespace {

// Firebird 3 reports a record lock it could not get as isc_deadlock, then isc_update_conflict (a write) or
// isc_read_conflict (a SELECT ... WITH LOCK), then isc_concurrent_transaction <the other transaction>; a timed
// wait may lead with isc_lock_timeout. True when this is one; a lock of metadata (an object in use) is not.
bool RecordConflict(const intptr_t* v, int64_t& other) {
  bool record = false, lock = false, metadata = false;
  other = 0;
  for (size_t i = 0; v && v[i] != isc_arg_end;) {
    intptr_t kind = v[i];
    if (kind == isc_arg_gds) {
      const intptr_t code = v[i + 1];
      if (code == isc_update_conflict || code == isc_read_conflict) record = true;
      if (code == isc_deadlock || code == isc_lock_timeout || code == isc_lock_conflict) lock = true;
      if (code == isc_no_meta_update || code == isc_obj_in_use) metadata = true;
    }
    if (kind == isc_arg_gds && v[i + 1] == isc_concurrent_transaction) {
      record = true;
      // A number, or its text when the status came over the network.
      if (v[i + 2] == isc_arg_number) other = static_cast<int64_t>(v[i + 3]);
      if (v[i + 2] == isc_arg_string && v[i + 3])
        other = std::strtoll(reinterpret_cast<const char*>(v[i + 3]), nullptr, 10);
    }
    i += kind == isc_arg_cstring ? 3 : 2;
  }
  return !metadata && (record || lock);
}

// Whether the transaction is still at work, from the database's list of active transactions.
bool TransactionActive(TDatabase& db, int64_t id, bool& known) {
  known = false;
  if (!db.Connected() || id == 0) return false;
  const unsigned char items[] = {isc_info_active_transactions, isc_info_end};
  // The network protocol carries an answer of at most 64 KB: about 9,000 active transactions.
  const unsigned size = 65535;
  std::vector<unsigned char> buf(size);
  Status st;
  db.Attachment()->getInfo(&st, sizeof items, items, size, buf.data());
  if (st.Failed()) return false;
  bool found = false;
  for (size_t i = 0; i + 3 <= size;) {
    if (buf[i] == isc_info_end) {
      known = true;
      return found;
    }
    if (buf[i] != isc_info_active_transactions) return false;  // truncated, or an answer not understood
    auto len = static_cast<short>(isc_portable_integer(&buf[i + 1], 2));
    if (len <= 0 || i + 3 + static_cast<size_t>(len) > size) return false;
    if (isc_portable_integer(&buf[i + 3], len) == id) found = true;
    i += 3 + static_cast<size_t>(len);
  }
  return false;
}

// The table a statement writes or locks: UPDATE T, DELETE FROM T, INSERT INTO T, UPDATE OR INSERT
// INTO T, MERGE INTO T, SELECT ... FROM T ... WITH LOCK. Empty when the statement names none.
struct SqlToken {
  std::string text;
  bool word;
  int depth;
};

// The statement's words (in capitals), literals (as a quote) and signs, with their depth of parentheses.
std::vector<SqlToken> SqlTokens(const std::string& sql) {
  std::vector<SqlToken> tokens;
  int depth = 0;
  for (size_t i = 0; i < sql.size() && tokens.size() < 4096;) {
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? sql.size() : end + 2;
    } else if (c == '\'') {
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] != '\'') ++j;
        else if (j + 1 < sql.size() && sql[j + 1] == '\'') j += 2;  // a doubled quote inside the literal
        else break;
      }
      tokens.push_back({"'", false, depth});
      i = j + 1;
    } else if (c == '"') {
      size_t j = sql.find('"', i + 1);
      if (j == std::string::npos) j = sql.size();
      tokens.push_back({sql.substr(i + 1, j - i - 1), true, depth});
      i = j + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
      size_t j = i;
      std::string word;
      while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_' || sql[j] == '$'))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[j++])));
      tokens.push_back({word, true, depth});
      i = j;
    } else {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      tokens.push_back({std::string(1, c), false, depth});
      ++i;
    }
  }
  return tokens;
}

std::string TableOfStatement(const std::string& sql) {
  const std::vector<SqlToken> tokens = SqlTokens(sql);
  auto wordAt = [&](size_t k) { return k < tokens.size() && tokens[k].word ? tokens[k].text : std::string(); };
  auto after = [&](size_t from, const char* keyword) -> std::string {
    for (size_t k = from; k < tokens.size(); ++k)
      if (tokens[k].word && tokens[k].depth == 0 && tokens[k].text == keyword) return wordAt(k + 1);
    return {};
  };
  std::string first = wordAt(0);
  if (first == "UPDATE") return wordAt(1) == "OR" ? after(1, "INTO") : wordAt(1);
  if (first == "DELETE") return after(1, "FROM");
  if (first == "INSERT" || first == "MERGE") return after(1, "INTO");
  if (first == "SELECT" || first == "WITH") return after(1, "FROM");
  return {};
}

// An UPDATE, DELETE or MERGE that finds its rows by its condition, not at a cursor's current row.
bool SearchedWrite(const std::string& sql) {
  const std::vector<SqlToken> tokens = SqlTokens(sql);
  if (tokens.empty() || !tokens[0].word ||
      (tokens[0].text != "UPDATE" && tokens[0].text != "DELETE" && tokens[0].text != "MERGE"))
    return false;
  for (size_t k = 0; k + 1 < tokens.size(); ++k)
    if (tokens[k].word && tokens[k].depth == 0 && tokens[k].text == "WHERE" && tokens[k + 1].text == "CURRENT")
      return false;
  return true;
}

// "At procedure 'P' line: ..." or "At trigger 'T' line: ..." of the server's text.
std::string RoutineOfMessage(const std::string& message) {
  for (const char* lead : {"At procedure '", "At trigger '"}) {
    size_t at = message.find(lead);
    if (at == std::string::npos) continue;
    size_t from = at + std::char_traits<char>::length(lead);
    size_t end = message.find('\'', from);
    if (end == std::string::npos) continue;
    return std::string(lead[3] == 'p' ? "procedure " : "trigger ") + message.substr(from, end - from);
  }
  return {};
}

// changedMeanwhile: the server said the record is gone from under the statement without naming who changed it.
[[noreturn]] void RaiseRecordConflict(const std::string& serverText, int sqlCode, const std::string& statement,
                                      TDatabase& db, int64_t other, bool changedMeanwhile = false) {
  bool known = false;
  bool active = !changedMeanwhile && TransactionActive(db, other, known);
  int timeout = db.LockTimeout();
  LockFailure kind;
  if (changedMeanwhile || (known && !active)) kind = LockFailure::UpdateConflict;
  else if (timeout == 0) kind = LockFailure::Locked;
  else if (timeout > 0) kind = LockFailure::Timeout;  // timed waits are not searched for deadlocks
  else kind = LockFailure::Deadlock;                   // an endless wait ends only in a deadlock

  std::string table = TableOfStatement(statement), routine = RoutineOfMessage(serverText);
  std::string record = !table.empty() ? "The record of table " + table
                       : !routine.empty() ? "A record written by " + routine
                                          : "The record";
  std::string where = !table.empty() ? " on table " + table : !routine.empty() ? " in " + routine : "";
  std::string by = other ? "another user's unfinished change (transaction " + std::to_string(other) + ")"
                         : "another user's unfinished change";
  std::string text;
  long gds = gds::Deadlock;
  switch (kind) {
    case LockFailure::Locked:
      text = record + " is locked by " + by + "; the statement changed nothing";
      gds = gds::LockConflict;
      break;
    case LockFailure::Timeout:
      text = record + " is still locked by " + by + " after waiting the lock timeout of " + std::to_string(timeout) +
             " s; the statement changed nothing";
      gds = gds::LockTimeout;
      break;
    case LockFailure::UpdateConflict:
      text = record + " was changed by another user " +
             (other ? "(transaction " + std::to_string(other) + ", committed) while this change waited for it"
                    : std::string("meanwhile")) +
             "; the statement changed nothing: read the record again and repeat the change";
      gds = gds::UpdateConflict;
      break;
    default:
      text = "Deadlock" + where + ": this change and " + by +
             " each wait for a record the other holds; this statement was cancelled: roll back and repeat the work";
      gds = gds::Deadlock;
      break;
  }
  EDatabaseError error(text + "\n" + serverText, sqlCode, gds, statement, kind, table);
  error.SetRecord(record);
  throw error;
}

// A failure that says the connection itself is gone.
bool ConnectionBroken(const intptr_t* v) {
  for (size_t i = 0; v && v[i] != isc_arg_end;) {
    const intptr_t kind = v[i];
    if (kind == isc_arg_gds) {
      const intptr_t code = v[i + 1];
      if (code == isc_network_error || code == isc_net_read_err || code == isc_net_write_err ||
          code == isc_lost_db_connection || code == isc_conn_lost || code == isc_att_shutdown)
        return true;
    }
    i += kind == isc_arg_cstring ? 3 : 2;
  }
  return false;
}

}  // namespace

void Status::Raise(const std::string& statement, TDatabase* db) {
  const intptr_t* vector = wrapper_.getErrors();
  std::string message;
  char buf[1024];
  const ISC_STATUS* pv = reinterpret_cast<const ISC_STATUS*>(vector);
  while (fb_interpret(buf, sizeof buf, &pv)) {
    if (!message.empty()) message += "\n";
    message += buf;
  }
  long gds = GdsCode();
  int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(vector)));
  int64_t other = 0;
  bool conflict = db && RecordConflict(vector, other);
  // Firebird 3 now and then answers a searched write whose record another connection changed and committed
  // meanwhile with "no current record for fetch operation" instead of an update conflict: the same condition,
  // and the one callers repeat their work on.
  bool changedMeanwhile = db && !conflict && gds == isc_no_cur_rec && SearchedWrite(statement);
  const bool broken = ConnectionBroken(vector);
  wrapper_.init();
  if (message.empty()) message = "Unknown database error";
  if (conflict || changedMeanwhile) RaiseRecordConflict(message, sqlCode, statement, *db, other, changedMeanwhile);
  EDatabaseError error(message, sqlCode, gds, statement);
  if (broken) {
    error.SetConnectionLost();
    NoteConnectionLost();
  }
  throw error;
}

}  // namespace db::fb
