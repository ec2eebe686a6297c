/*
 * Checks characteristic definitions and carries their creation, update and deletion to the
 * database. The validators append readable messages to a caller's list instead of throwing, and
 * DescribeProblems turns that list into one text. Writing is separate: TCharSpec builds the SQL
 * statements and RunCharStatements executes them in one transaction. The write functions run no
 * validation or usage check themselves, so callers need to validate, or ask CharDeleteRefusal,
 * beforehand.
 */
#include "areas/items/chars/char_definitions.h"

#include "areas/items/chars/char_sql_builders.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace items {

namespace {
constexpr size_t kMaxCharIdLength = 30;
constexpr size_t kMaxTableCharIdLength = 14;
const char* const kIdLabel = "ID";

// The reserved character at the front of the text: a whole UTF-8 sequence for a byte outside ASCII.
std::string CharacterAt(const std::string& text, size_t i) {
  // The lead byte gives the sequence length: 0xC3 yields 2 bytes, 0xE2 yields 3. The cast matters
  // because a signed char would make these bytes negative and fail each comparison.
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n = 1;
  if (c >= 0xF0) n = 4;
  else if (c >= 0xE0) n = 3;
  else if (c >= 0xC0) n = 2;
  return text.substr(i, n);
}

bool FieldInValueTables(const std::string& column) { return !TCharSpec::ValueTablesWithColumn(column).empty(); }
}  // namespace

// Only the ASCII digits and the letters A-Z and a-z pass. The test is per byte, so each byte of a
// multi-byte UTF-8 character counts as reserved.
bool IsReservedIdChar(unsigned char c) {
  if (c < 48) return true;  // controls, blank to slash, the comma among them
  if (c >= 58 && c <= 64) return true;
  if (c >= 91 && c <= 96) return true;  // brackets to backquote, the underscore among them
  if (c >= 123) return true;            // braces, tilde, and all that is not ASCII
  return false;
}

void ValidateNewCharId(const std::string& rawId, TCharType type, base::TStringList& problems) {
  const std::string id = base::Trim(rawId);
  // A blank ID is left to ValidateCharRec to report; returning here also keeps id[0] below valid.
  if (id.empty()) return;
  for (size_t i = 0; i < id.size(); ++i)
    if (IsReservedIdChar(static_cast<unsigned char>(id[i]))) {
      // Only the first reserved character is reported; in valid UTF-8 that position is a lead
      // byte, as CharacterAt needs.
      problems.Add(std::string(kIdLabel) + " contains reserved character '" + CharacterAt(id, i) + "'.");
      break;
    }
  if (core::IsReservedWord(base::UpperCase(id)))
    problems.Add(std::string(kIdLabel) + " is a reserved word. (" + base::QuotedStr(id) + ")");
  if (id[0] >= '0' && id[0] <= '9')
    problems.Add(std::string("The first character of the ") + kIdLabel + " may not be a number.");
  {
    // CONTAINING ignores case but also matches substrings: "Size" fetches "SIZE2" too. The
    // trimmed, upper-cased comparison below keeps only true duplicates.
    auto q = OpenCharQuery("SELECT CHARNAME FROM ITEMCHAR WHERE CHARNAME CONTAINING " + core::SqlStr(id));
    for (; !q->Eof(); q->Next())
      if (base::UpperCase(base::Trim(q->Fields(0).AsString())) == base::UpperCase(id)) {
        problems.Add(base::QuotedStr(id) + " is a duplicate " + kIdLabel);
        break;
      }
  }
  if (FieldInValueTables(base::UpperCase(id))) problems.Add(base::QuotedStr(id) + " is a reserved field name.");
  // The table limit is tested first, so a 35-character table ID gets one length message, not two.
  // A 14-character ID still passes.
  if (type == TCharType::ctTable && id.size() > kMaxTableCharIdLength)
    problems.Add(std::string("Table type characteristics cannot have an ") + kIdLabel +
                 " exceding 14 characters in length.");
  else if (id.size() > kMaxCharIdLength)
    problems.Add(std::string("Characteristics cannot have an ") + kIdLabel + " exceeding 30 characters in length.");
}

void ValidateCharRec(const TCharRec& rec, base::TStringList& problems) {
  if (base::Trim(rec.Name).empty()) problems.Add(std::string(kIdLabel) + " requies a value.");
  if (base::Trim(rec.Caption).empty()) problems.Add("Description requies a value.");
  if (rec.CharType == TCharType::ctTable && rec.TableOptions.empty())
    problems.Add("Table type characteristics require at lease one (1) option.");
}

std::string DescribeProblems(const std::string& operation, const base::TStringList& problems) {
  std::string text = "Sorry - " + operation + " because of the following problem" +
                     (problems.Count() >= 2 ? "s" : "") + ":" + "\r";
  for (int i = 0; i < problems.Count(); ++i) text += (i ? "\r\n" : "") + problems[i];
  return text;
}

// Runs the statements in list order, all or nothing: an exception rolls back the earlier ones and
// reaches the caller. Cached queries are released only after a successful commit.
void RunCharStatements(const base::TStringList& statements) {
  core::BeginQueryTransaction();
  try {
    for (int i = 0; i < statements.Count(); ++i) core::ExecuteOnDatabase(statements[i]);
    core::CommitQueryTransaction();
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
  core::TVyxQueryObj::ReleaseAllQueries();
}

void CreateCharacteristic(const TCharRec& rec) {
  base::TStringList statements;
  TCharSpec::BuildCreateStatements(rec, statements);
  RunCharStatements(statements);
}

// Returns false, without opening a transaction, when the builder reports nothing to run.
bool UpdateCharacteristic(const TCharRec& oldRec, const TCharRec& newRec) {
  base::TStringList statements;
  if (!TCharSpec::BuildUpdateStatements(oldRec, newRec, statements)) return false;
  RunCharStatements(statements);
  return true;
}

// An empty result means deletion may go ahead. Usage is a bit set; when both bits are present, the
// assignment message wins over the history one.
std::string CharDeleteRefusal(const std::string& name, const std::string& description) {
  const TCharUsage usage = TCharSpec::GetUsage(name);
  const std::string lead = "Sorry - Characteristic " + base::QuotedStr(description);
  if (usage & cuAssigned) return lead + " cannot be deleted because it is assigned to at least one Stock Item.";
  if (usage & cuInHistory) return lead + " cannot be deleted because it has item transaction history records.";
  return {};
}

void DeleteCharacteristic(const std::string& name, const std::string& description) {
  base::TStringList statements;
  TCharSpec::BuildDeleteStatements(name, description, statements);
  RunCharStatements(statements);
}

}  // namespace items
