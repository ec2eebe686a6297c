/*
 * Prepares an SQL text on a Firebird attachment, describes its markers and output columns from the
 * server's metadata, and runs it. The constructor fixes the layout that the other methods rely on:
 * the setters write into inBuffer_ at the slots' offsets, and OpenCursor or Execute sends that
 * buffer as it stands. Values therefore have to be set before the run, and a marker that is not
 * set again goes out with what it last held. Blobs travel apart from the messages, which carry
 * only their ids: SetInput writes a new blob, ReadBlob fetches one.
 */
#include "platform/db/statement.h"
#include "platform/db/statement_cache.h"

#include <ibase.h>

#include <atomic>
#include <cstring>

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/slot_codec.h"

namespace db {

using namespace Firebird;

namespace {
// Shared by the statements of every connection; raised only after a prepare succeeds and lowered
// in the destructor.
std::atomic<int64_t> liveStatements{0};

// Turns byte lengths into character counts: a UTF8 VARCHAR(10) has a length of 40, and 40 / 4
// gives 10. Any other character set id counts as one byte per character.
int BytesPerChar(unsigned charSet) {
  switch (charSet) {
    case 4: return 4;  // UTF8
    case 3: return 3;  // UNICODE_FSS
    default: return 1;
  }
}
}  // namespace

int64_t LiveStatements() { return liveStatements.load(); }

Statement::Statement(TDatabase& db, const std::string& sql) : db_(db), sql_(sql) {
  // Both marks are taken before the prepare, so a metadata change made meanwhile leaves this
  // statement with the older count, not the newer one.
  opening_ = NoteStatementPrepared(db);
  metadata_ = MetadataChanges();
  fb::Status st;
  // A length of 0 makes the engine read the text up to its terminating null; 3 is the SQL dialect.
  stmt_ = db.Attachment()->prepare(&st, db.ReadTransaction(), 0, sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
  st.Check(sql);
  ++liveStatements;
  type_ = stmt_->getType(&st);
  st.Check(sql);
  inMeta_ = stmt_->getInputMetadata(&st);
  st.Check(sql);
  outMeta_ = stmt_->getOutputMetadata(&st);
  st.Check(sql);

  unsigned n = inMeta_->getCount(&st);
  // Parameters the server left untyped ("? IS NULL") are sent as text.
  bool coerce = false;
  // The lowest bit of a type code only says that it is nullable, so it is masked off before
  // comparing.
  for (unsigned i = 0; i < n; ++i)
    if ((inMeta_->getType(&st, i) & ~1u) == SQL_NULL) coerce = true;
  if (coerce) {
    IMetadataBuilder* b = inMeta_->getBuilder(&st);
    for (unsigned i = 0; i < n; ++i)
      if ((inMeta_->getType(&st, i) & ~1u) == SQL_NULL) {
        // A nullable UTF8 VARCHAR of 32000 bytes, which inputChars_ later counts as 32000 / 4 =
        // 8000 characters.
        b->setType(&st, i, SQL_VARYING + 1);
        b->setLength(&st, i, 32000);
        b->setCharSet(&st, i, 4);
      }
    // New types and lengths move the offsets in the message, so the rebuilt metadata takes over
    // before the buffer is sized and the slots are read.
    IMessageMetadata* m = b->getMetadata(&st);
    b->release();
    inMeta_->release();
    inMeta_ = m;
    st.Check(sql);
  }
  inBuffer_.assign(inMeta_->getMessageLength(&st), 0);
  // Each marker starts out null, with -1 in its flag, so one that is never set is sent as null.
  for (unsigned i = 0; i < n; ++i) {
    FieldSlot s = SlotForServerType(inMeta_->getType(&st, i), static_cast<int>(inMeta_->getLength(&st, i)),
                                    inMeta_->getScale(&st, i));
    s.offset = static_cast<int>(inMeta_->getOffset(&st, i));
    s.nullOffset = static_cast<int>(inMeta_->getNullOffset(&st, i));
    if (s.kind == SlotKind::Varying || s.kind == SlotKind::Text)
      s.capacity = static_cast<int>(inMeta_->getLength(&st, i));
    inputs_.push_back(s);
    inputChars_.push_back(static_cast<int>(inMeta_->getLength(&st, i)) / BytesPerChar(inMeta_->getCharSet(&st, i)));
    *reinterpret_cast<int16_t*>(&inBuffer_[static_cast<size_t>(s.nullOffset)]) = -1;
  }

  unsigned m = outMeta_->getCount(&st);
  outLength_ = outMeta_->getMessageLength(&st);
  for (unsigned i = 0; i < m; ++i) {
    OutputColumn c;
    c.name = outMeta_->getAlias(&st, i);
    c.relation = outMeta_->getRelation(&st, i);
    c.field = outMeta_->getField(&st, i);
    unsigned t = outMeta_->getType(&st, i);
    c.slot = SlotForServerType(t, static_cast<int>(outMeta_->getLength(&st, i)), outMeta_->getScale(&st, i));
    c.slot.offset = static_cast<int>(outMeta_->getOffset(&st, i));
    c.slot.nullOffset = static_cast<int>(outMeta_->getNullOffset(&st, i));
    c.nullable = outMeta_->isNullable(&st, i);
    int sub = outMeta_->getSubType(&st, i);
    c.type = FieldTypeForSlot(c.slot, sub == 1);
    if (c.type == TFieldType::ftString) c.size = c.slot.capacity / BytesPerChar(outMeta_->getCharSet(&st, i));
    if (c.type == TFieldType::ftUnknown) {
      c.type = TFieldType::ftString;  // SELECT NULL: an always-null column
      c.slot.kind = SlotKind::None;
    }
    // Taken before the push_back below, so the size is this column's own index; LoadBlobs visits
    // just these columns.
    if (c.slot.kind == SlotKind::Blob) blobColumns_.push_back(static_cast<int>(outputs_.size()));
    outputs_.push_back(c);
  }
  st.Check(sql);
}

Statement::~Statement() {
  fb::Status st;
  if (stmt_) {
    // A successful free also gives up the interface, so release is left for the failed case; doing
    // both would drop the reference twice.
    stmt_->free(&st);
    if (st.Failed()) stmt_->release();  // its connection is gone
    --liveStatements;
  }
  stmt_ = nullptr;
  fb::Release(inMeta_);
  fb::Release(outMeta_);
}

bool Statement::IsSelect() const { return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd; }

bool Statement::HasSingletonOutput() const { return !IsSelect() && !outputs_.empty(); }

bool Statement::IsDdl() const { return type_ == isc_info_sql_stmt_ddl; }

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts as 1.
size_t Utf8Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

bool Statement::TakesAsLiterals(const std::vector<base::Variant>& values) const {
  using base::VarType;
  // A single value that does not fit makes the whole answer false; a null fits any marker.
  if (values.size() != inputs_.size()) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    const base::Variant& v = values[i];
    const FieldSlot& s = inputs_[i];
    const bool text = s.kind == SlotKind::Varying || s.kind == SlotKind::Text;
    // An integer slot with a scale is neither whole nor real, so a number meant for it returns
    // false.
    const bool whole = (s.kind == SlotKind::Short || s.kind == SlotKind::Long || s.kind == SlotKind::Int64) && s.scale == 0;
    const bool real = s.kind == SlotKind::Float || s.kind == SlotKind::Double;
    const bool date = s.kind == SlotKind::Timestamp || s.kind == SlotKind::Date || s.kind == SlotKind::Time;
    // The range a whole-number marker holds, so that an overflow fails as the literal would.
    const double low = s.kind == SlotKind::Short ? -32768.0 : s.kind == SlotKind::Long ? -2147483648.0 : -9.2e18;
    // A double cannot hold 2^63-1 and rounds it up to 2^63, so the Int64 bounds stay a little
    // inside the real range.
    const double high = s.kind == SlotKind::Short ? 32767.0 : s.kind == SlotKind::Long ? 2147483647.0 : 9.2e18;
    switch (v.Type()) {
      case VarType::Empty:
      case VarType::Null: break;
      case VarType::String:
        if (s.kind == SlotKind::Blob) break;
        if (!text || static_cast<int>(Utf8Length(v.AsString())) > inputChars_[i]) return false;
        break;
      case VarType::Integer:
      case VarType::Int64:
      case VarType::Double: {
        if (real) break;
        if (!whole) return false;
        const double d = v.AsFloat();
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(d >= low && d <= high)) return false;
        break;
      }
      case VarType::Date:
        if (!date) return false;
        break;
      default: return false;
    }
  }
  return true;
}

void Statement::SetInput(int index, const base::Variant& value, ITransaction* tra) {
  const FieldSlot& s = inputs_[static_cast<size_t>(index)];
  TFieldType type = FieldTypeForSlot(s, true);
  EncodeSlot(s, type, inBuffer_.data(), value,
             [&](const std::string& bytes) -> int64_t {
               fb::Status st;
               ISC_QUAD id{};
               // The blob is created under tra, so the statement has to run in that same
               // transaction to use its id.
               IBlob* blob = db_.Attachment()->createBlob(&st, tra, &id, 0, nullptr);
               st.Check(sql_);
               // 70000 bytes go out as segments of 32000, 32000 and 6000; an empty text writes no
               // segment but still gets a blob.
               for (size_t pos = 0; pos < bytes.size(); pos += 32000) {
                 unsigned len = static_cast<unsigned>(std::min<size_t>(32000, bytes.size() - pos));
                 blob->putSegment(&st, len, bytes.data() + pos);
                 if (st.Failed()) {
                   blob->cancel(&st);
                   st.Raise(sql_);
                 }
               }
               blob->close(&st);
               st.Check(sql_);
               int64_t raw;
               std::memcpy(&raw, &id, 8);
               return raw;
             },
             SlotName::Parameter(index + 1));
}

bool Statement::SetInputAsRead(int index, const FieldSlot& from, const uint8_t* row) {
  if (from.kind == SlotKind::Blob) return false;
  return CopySlot(from, row, inputs_[static_cast<size_t>(index)], inBuffer_.data());
}

void Statement::SetInputs(const std::vector<base::Variant>& values, ITransaction* tra) {
  // Checked before anything is written, so a wrong count leaves the buffer as it was; an error at
  // a later value does not undo the earlier ones.
  if (values.size() != inputs_.size())
    throw EDatabaseError("The statement has " + std::to_string(inputs_.size()) + " parameters but " +
                         std::to_string(values.size()) + " values were given", 0, 0, sql_);
  for (size_t i = 0; i < values.size(); ++i) SetInput(static_cast<int>(i), values[i], tra);
}

IResultSet* Statement::OpenCursor(ITransaction* tra) {
  fb::Status st;
  // Rows are fetched in the layout of outMeta_, so a row buffer needs OutputLength() bytes. The
  // caller has to close the cursor.
  IResultSet* rs = stmt_->openCursor(&st, tra, inMeta_, inBuffer_.data(), outMeta_, 0);
  st.Check(sql_, &db_);
  return rs;
}

void Statement::Execute(ITransaction* tra, uint8_t* outBuffer) {
  fb::Status st;
  std::vector<uint8_t> scratch;
  // The engine writes the output row even when the caller does not want it, so it needs somewhere
  // to go.
  if (!outBuffer && !outputs_.empty()) {
    scratch.resize(outLength_);
    outBuffer = scratch.data();
  }
  const bool ddl = IsDdl();
  if (ddl) MetadataChanged();
  stmt_->execute(&st, tra, inMeta_, inBuffer_.data(), outputs_.empty() ? nullptr : outMeta_, outBuffer);
  // Noted a second time for statements prepared while the DDL ran, and ahead of the error check so
  // that a failed run counts too.
  if (ddl) MetadataChanged();
  st.Check(sql_, &db_);
}

int64_t Statement::AffectedRecords() {
  fb::Status st;
  int64_t n = static_cast<int64_t>(stmt_->getAffectedRecords(&st));
  st.Check(sql_);
  return n;
}

std::string Statement::ReadBlob(ITransaction* tra, const uint8_t* blobId) {
  fb::Status st;
  ISC_QUAD id;
  std::memcpy(&id, blobId, sizeof id);
  IBlob* blob = db_.Attachment()->openBlob(&st, tra, &id, 0, nullptr);
  st.Check(sql_);
  std::string out;
  char buf[32768];
  for (;;) {
    unsigned got = 0;
    int r = blob->getSegment(&st, sizeof buf, buf, &got);
    // RESULT_SEGMENT means the segment is longer than the buffer and the next call continues it,
    // so both results append and go on; only RESULT_NO_DATA ends the blob.
    if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
      out.append(buf, got);
      continue;
    }
    if (r == IStatus::RESULT_NO_DATA) break;
    blob->close(&st);
    st.Raise(sql_);
  }
  blob->close(&st);
  st.Check(sql_);
  return out;
}

}  // namespace db
