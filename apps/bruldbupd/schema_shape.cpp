/*
 * Describes the structure of a Firebird database as sorted lines of text, so that two databases,
 * or a database and a recorded file, can be compared line by line. ReadSchemaShape runs readers
 * that query the system tables and append lines such as TABLE, COLUMN or KEY. Engine-made names
 * are masked, source texts folded, and the code of procedures, triggers and views reduced to a
 * digest, which keeps incidental differences out. CompareShapes relies on both lists being sorted,
 * and ShapeChangeMessage turns its result into instructions for the developer.
 */
#include "apps/bruldbupd/schema_shape.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace dbupd {

namespace {

using TRow = std::vector<std::string>;  // NULL reads as empty, as nothing in the system tables tells them apart

// Passes each row on as strings in select-list order. The callers address columns by number, so a
// change to a select list shifts the indices in its callback.
void ForEachRow(db::TDatabase& database, const std::string& sql, const std::function<void(const TRow&)>& each) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText(sql);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TRow row;
    for (int i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i).IsNull() ? std::string() : q.Fields(i).AsString());
    each(row);
  }
  q.Close();
}

// Empty text, which is how NULL arrives here, counts as 0; text that does not start with a number
// makes stoi throw.
int Number(const std::string& text) { return text.empty() ? 0 : std::stoi(text); }

// What the engine names by itself differs from one database to the next.
std::string ConstraintName(const std::string& name) {
  // Either prefix gives "*": INTEG_27 and RDB$PRIMARY5 become the same mark, while a name given in
  // a script is kept and compared.
  return base::StartsStr("INTEG_", name) || base::StartsStr("RDB$", name) ? "*" : name;
}

// Source texts as the engine keeps them, with their blanks and line breaks folded: a statement written on
// other lines is the same statement.
std::string Folded(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // A blank is only remembered, and written once another character follows. Leading and
      // trailing blanks thus vanish: "  a \r\n  b " becomes "a b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// A default or computed clause: its key word in capitals, the rest as written.
std::string Clause(const std::string& text) {
  std::string folded = Folded(text);
  size_t blank = folded.find(' ');
  // "default 0" becomes "DEFAULT 0". Without a blank, substr takes the whole text as the key word
  // and nothing is appended.
  return base::UpperCase(folded.substr(0, blank)) + (blank == std::string::npos ? "" : folded.substr(blank));
}

std::string Digest(const std::string& text) {
  // The 64-bit FNV-1a hash; unsigned overflow wraps by definition, so the result is the same on
  // each platform. Digests end up in recorded shape files, so a change to this function makes
  // every recorded code line differ.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Sixteen hexadecimal digits, padded with zeros, and the terminator.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

// The columns of RDB$FIELDS that make a type, in this order, from the given alias.
std::string TypeColumns(const std::string& f) {
  return f + ".RDB$FIELD_TYPE, " + f + ".RDB$FIELD_SUB_TYPE, " + f + ".RDB$FIELD_LENGTH, " + f +
         ".RDB$FIELD_PRECISION, " + f + ".RDB$FIELD_SCALE, " + f + ".RDB$CHARACTER_LENGTH, (SELECT TRIM(CS.RDB$CHARACTER_SET_NAME) FROM RDB$CHARACTER_SETS CS WHERE CS.RDB$CHARACTER_SET_ID = " +
         f + ".RDB$CHARACTER_SET_ID), " + f + ".RDB$SEGMENT_LENGTH, " + f + ".RDB$DIMENSIONS";
}
// Must equal the number of columns TypeColumns lists, as the readers use it to find the columns
// that follow. TypeText reads them at offsets 0 to 8.
constexpr size_t kTypeColumnCount = 9;

// Builds the SQL type from the nine columns starting at the given index, so readers can place them
// anywhere in their select list.
std::string TypeText(const TRow& row, size_t at) {
  const int type = Number(row[at]), subType = Number(row[at + 1]), length = Number(row[at + 2]);
  // The engine stores the scale as a negative power of ten: -2 means two decimals.
  const int precision = Number(row[at + 3]), scale = -Number(row[at + 4]);
  const std::string chars = row[at + 5], charset = row[at + 6];
  std::string text;
  auto exact = [&](const char* plain, int defaultPrecision) {
    // The plain name needs both scale and subtype to be 0. Type 8 with subtype 1, precision 9 and
    // scale -2 gives NUMERIC(9,2); type 16 with scale -2 and no precision falls back to 18 digits,
    // NUMERIC(18,2).
    if (scale == 0 && subType == 0) return std::string(plain);
    return std::string(subType == 2 ? "DECIMAL(" : "NUMERIC(") +
           std::to_string(precision ? precision : defaultPrecision) + "," + std::to_string(scale) + ")";
  };
  switch (type) {
    case 7: text = exact("SMALLINT", 4); break;
    case 8: text = exact("INTEGER", 9); break;
    case 16: text = exact("BIGINT", 18); break;
    case 10: text = "FLOAT"; break;
    case 27: text = "DOUBLE PRECISION"; break;
    case 12: text = "DATE"; break;
    case 13: text = "TIME"; break;
    case 35: text = "TIMESTAMP"; break;
    case 23: text = "BOOLEAN"; break;
    // The length in characters is preferred because the field length counts bytes: a 10-character
    // UTF8 column has a field length of 40.
    case 14: text = "CHAR(" + (chars.empty() ? std::to_string(length) : chars) + ")"; break;
    case 37: text = "VARCHAR(" + (chars.empty() ? std::to_string(length) : chars) + ")"; break;
    case 261: text = "BLOB SUB_TYPE " + std::to_string(subType) + " SEGMENT SIZE " + row[at + 7]; break;
    // An unlisted type still yields its raw codes, so a change in it shows up in the comparison.
    default: text = "TYPE " + std::to_string(type) + "/" + std::to_string(subType) + "/" + std::to_string(length);
  }
  // A character set is stated only where it belongs to the type: CHAR, VARCHAR and text blobs.
  if ((type == 14 || type == 37 || (type == 261 && subType == 1)) && !charset.empty())
    text += " CHARACTER SET " + charset;
  if (!row[at + 8].empty() && row[at + 8] != "0") text += " ARRAY " + row[at + 8];
  return text;
}

// Expects the query to give RDB$RELATIONS the alias R. A NULL flag counts as a user relation.
const char* kUserRelation = "COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0";

void ReadTables(db::TDatabase& database, std::vector<std::string>& out) {
  // Relations with a view BLR are left out here; ReadCode describes the views.
  ForEachRow(database,
             std::string("SELECT TRIM(R.RDB$RELATION_NAME), R.RDB$RELATION_TYPE FROM RDB$RELATIONS R WHERE ") +
                 kUserRelation + " AND R.RDB$VIEW_BLR IS NULL",
             [&](const TRow& r) {
               const int type = Number(r[1]);
               out.push_back("TABLE " + r[0] +
                             (type == 4   ? " GLOBAL TEMPORARY ON COMMIT PRESERVE ROWS"
                              : type == 5 ? " GLOBAL TEMPORARY ON COMMIT DELETE ROWS"
                                          : ""));
             });
}

void ReadColumns(db::TDatabase& database, std::vector<std::string>& out) {
  // A column's own null flag and default take precedence over its domain's, so the line shows what
  // is in force. Collation numbers are unique only within a character set, hence the match on
  // both; number 0, the default collation, is not written. The position is not read, so a
  // different column order in a table is no difference.
  ForEachRow(database,
             "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), TRIM(RF.RDB$FIELD_SOURCE), " +
                 TypeColumns("F") +
                 ", COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG), COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE), "
                 "F.RDB$COMPUTED_SOURCE, (SELECT TRIM(CO.RDB$COLLATION_NAME) FROM RDB$COLLATIONS CO WHERE "
                 "CO.RDB$COLLATION_ID = RF.RDB$COLLATION_ID AND CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                 "AND RF.RDB$COLLATION_ID > 0) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                 "RF.RDB$FIELD_SOURCE JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE " +
                 kUserRelation + " AND R.RDB$VIEW_BLR IS NULL",
             [&](const TRow& r) {
               // Three names and nine type columns come first, so r[12] is the null flag, r[13]
               // the default, r[14] the computed source and r[15] the collation.
               const size_t at = 3 + kTypeColumnCount;
               std::string line = "COLUMN " + r[0] + "." + r[1] + " ";
               // A column declared without a domain gets an engine-made one whose RDB$ name varies
               // between databases; only domains named by a script are written.
               if (!base::StartsStr("RDB$", r[2])) line += "DOMAIN " + r[2] + " ";
               // A computed column is described by its expression alone, without type, default or
               // null flag.
               if (!r[at + 2].empty()) {
                 line += Clause("COMPUTED " + r[at + 2]);
               } else {
                 line += TypeText(r, 3);
                 if (!r[at + 1].empty()) line += " " + Clause(r[at + 1]);
                 if (r[at] == "1") line += " NOT NULL";
               }
               if (!r[at + 3].empty()) line += " COLLATE " + r[at + 3];
               out.push_back(line);
             });
}

void ReadDomains(db::TDatabase& database, std::vector<std::string>& out) {
  // Engine-made RDB$ domains are excluded, as their content already shows in the column lines.
  ForEachRow(database,
             "SELECT TRIM(F.RDB$FIELD_NAME), " + TypeColumns("F") +
                 ", F.RDB$NULL_FLAG, F.RDB$DEFAULT_SOURCE, F.RDB$VALIDATION_SOURCE FROM RDB$FIELDS F WHERE "
                 "COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_NAME NOT STARTING WITH 'RDB$'",
             [&](const TRow& r) {
               // One name and nine type columns come first: r[10] is the null flag, r[11] the
               // default and r[12] the check clause.
               const size_t at = 1 + kTypeColumnCount;
               std::string line = "DOMAIN " + r[0] + " " + TypeText(r, 1);
               if (!r[at + 1].empty()) line += " " + Clause(r[at + 1]);
               if (r[at] == "1") line += " NOT NULL";
               if (!r[at + 2].empty()) line += " " + Clause(r[at + 2]);
               out.push_back(line);
             });
}

// Maps each index name to its columns in key order, for example "JOBNO, LINENO". The order by
// position matters, since the same columns in another order make a different index. An expression
// index has no segments and so no entry.
std::map<std::string, std::string> IndexSegments(db::TDatabase& database) {
  std::map<std::string, std::string> segments;
  ForEachRow(database,
             "SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS ORDER BY RDB$INDEX_NAME, "
             "RDB$FIELD_POSITION",
             [&](const TRow& r) {
               std::string& list = segments[r[0]];
               list += (list.empty() ? "" : ", ") + r[1];
             });
  return segments;
}

void ReadKeys(db::TDatabase& database, const std::map<std::string, std::string>& segments,
              std::vector<std::string>& out) {
  auto columns = [&](const std::string& index) {
    auto it = segments.find(index);
    return "(" + (it == segments.end() ? std::string() : it->second) + ")";
  };
  // The left joins keep constraints that reference nothing. A check's text is stored with its
  // triggers, and FIRST 1 takes it from one of them, as the subquery may return a single row only.
  // NOT NULL constraints are outside the type list; the column lines carry them.
  ForEachRow(
      database,
      std::string("SELECT TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$CONSTRAINT_TYPE), "
                  "TRIM(RC.RDB$INDEX_NAME), TRIM(UQ.RDB$RELATION_NAME), TRIM(UQ.RDB$INDEX_NAME), "
                  "TRIM(REF.RDB$UPDATE_RULE), TRIM(REF.RDB$DELETE_RULE), (SELECT FIRST 1 T.RDB$TRIGGER_SOURCE FROM "
                  "RDB$CHECK_CONSTRAINTS CC JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME WHERE "
                  "CC.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS RC JOIN "
                  "RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME LEFT JOIN RDB$REF_CONSTRAINTS REF "
                  "ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME LEFT JOIN RDB$RELATION_CONSTRAINTS UQ ON "
                  "UQ.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ WHERE RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', "
                  "'UNIQUE', 'FOREIGN KEY', 'CHECK') AND ") +
          kUserRelation,
      [&](const TRow& r) {
        std::string line = "KEY " + r[0] + " " + r[2] + " " + ConstraintName(r[1]);
        if (r[2] == "CHECK")
          line += " " + Clause(r[8]);
        else
          line += " " + columns(r[3]);
        // The referenced columns come from the index of the unique or primary key that the foreign
        // key points to.
        if (r[2] == "FOREIGN KEY")
          line += " REFERENCES " + r[4] + " " + columns(r[5]) + " ON UPDATE " + r[6] + " ON DELETE " + r[7];
        out.push_back(line);
      });
}

void ReadIndexes(db::TDatabase& database, const std::map<std::string, std::string>& segments,
                 std::vector<std::string>& out) {
  // Indexes that back a key are not filtered out, so a key can show up both as a KEY and as an
  // INDEX line.
  ForEachRow(database,
             std::string("SELECT TRIM(I.RDB$RELATION_NAME), TRIM(I.RDB$INDEX_NAME), I.RDB$UNIQUE_FLAG, "
                         "I.RDB$INDEX_TYPE, I.RDB$INDEX_INACTIVE, I.RDB$EXPRESSION_SOURCE FROM RDB$INDICES I JOIN "
                         "RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME WHERE "
                         "COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND ") +
                 kUserRelation,
             [&](const TRow& r) {
               std::string line = "INDEX " + r[0] + " " + ConstraintName(r[1]);
               if (r[2] == "1") line += " UNIQUE";
               line += r[3] == "1" ? " DESCENDING" : " ASCENDING";
               if (!r[5].empty()) {
                 line += " " + Clause("COMPUTED BY " + r[5]);
               } else {
                 // Looked up by the real name, not by the masked one written to the line.
                 auto it = segments.find(r[1]);
                 line += " (" + (it == segments.end() ? std::string() : it->second) + ")";
               }
               if (r[4] == "1") line += " INACTIVE";
               out.push_back(line);
             });
}

void ReadGenerators(db::TDatabase& database, std::vector<std::string>& out) {
  // Only the name is compared; a generator's current value is data, not structure.
  ForEachRow(database,
             "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
             "RDB$GENERATOR_NAME NOT STARTING WITH 'RDB$'",
             [&](const TRow& r) { out.push_back("GENERATOR " + r[0]); });
}

void ReadCode(db::TDatabase& database, std::vector<std::string>& out) {
  std::map<std::string, std::string> parameters;
  // Sorted by direction and number, so each procedure's parameters form one text in declaration
  // order, ready for the digest below.
  ForEachRow(database,
             "SELECT TRIM(P.RDB$PROCEDURE_NAME), TRIM(P.RDB$PARAMETER_NAME), P.RDB$PARAMETER_TYPE, " +
                 TypeColumns("F") +
                 " FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                 "WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY P.RDB$PROCEDURE_NAME, P.RDB$PARAMETER_TYPE, "
                 "P.RDB$PARAMETER_NUMBER",
             [&](const TRow& r) {
               parameters[r[0]] += (r[2] == "1" ? " OUT " : " IN ") + r[1] + " " + TypeText(r, 3);
             });
  ForEachRow(database,
             "SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
             "COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
             [&](const TRow& r) {
               // The parameters are part of the digest, so a changed signature counts even when
               // the body is the same. A procedure without parameters gets an empty entry from the
               // map.
               out.push_back("PROCEDURE " + r[0] + " " + Digest(parameters[r[0]] + "|" + Folded(r[1])));
             });
  // Triggers that implement check constraints are skipped, since the check's text already appears
  // in its KEY line.
  ForEachRow(database,
             "SELECT TRIM(T.RDB$TRIGGER_NAME), TRIM(T.RDB$RELATION_NAME), T.RDB$TRIGGER_TYPE, T.RDB$TRIGGER_SEQUENCE, "
             "T.RDB$TRIGGER_INACTIVE, T.RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS T WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 "
             "AND NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS CC WHERE CC.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME)",
             [&](const TRow& r) {
               out.push_back("TRIGGER " + r[0] + " FOR " + r[1] + " TYPE " + r[2] + " POSITION " + r[3] +
                             (r[4] == "1" ? " INACTIVE " : " ACTIVE ") + Digest(Folded(r[5])));
             });
  std::map<std::string, std::string> viewColumns;
  // Unlike for tables, the column order of a view counts, as the names go into its digest in
  // position order.
  ForEachRow(database,
             "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN "
             "RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE R.RDB$VIEW_BLR IS NOT NULL AND "
             "COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION",
             [&](const TRow& r) { viewColumns[r[0]] += " " + r[1]; });
  ForEachRow(database,
             std::string("SELECT TRIM(R.RDB$RELATION_NAME), R.RDB$VIEW_SOURCE FROM RDB$RELATIONS R WHERE ") +
                 kUserRelation + " AND R.RDB$VIEW_BLR IS NOT NULL",
             [&](const TRow& r) {
               out.push_back("VIEW " + r[0] + " " + Digest(viewColumns[r[0]] + "|" + Folded(r[1])));
             });
  ForEachRow(database,
             "SELECT TRIM(RDB$EXCEPTION_NAME), RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
             [&](const TRow& r) { out.push_back("EXCEPTION " + r[0] + " '" + r[1] + "'"); });
}

}  // namespace

std::vector<std::string> ReadSchemaShape(db::TDatabase& database, bool withCode) {
  std::vector<std::string> shape;
  // Read once and shared by the key and index readers.
  const auto segments = IndexSegments(database);
  ReadTables(database, shape);
  ReadColumns(database, shape);
  ReadKeys(database, segments, shape);
  ReadIndexes(database, segments, shape);
  ReadGenerators(database, shape);
  ReadDomains(database, shape);
  if (withCode) ReadCode(database, shape);
  // The readers' queries mostly set no order, and CompareShapes needs sorted input.
  std::sort(shape.begin(), shape.end());
  return shape;
}

// Returns the second word of a line, cut at a blank or a dot: "COLUMN JOBS.JOBNO VARCHAR(10)"
// gives "JOBS", and so does "INDEX JOBS ...". A line without a blank gives an empty string.
std::string ShapeLineOwner(const std::string& line) {
  size_t start = line.find(' ');
  if (start == std::string::npos) return {};
  ++start;
  size_t end = line.find_first_of(" .", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<TShapeDifference> CompareShapes(const std::vector<std::string>& first,
                                            const std::vector<std::string>& second) {
  std::vector<std::string> onlyFirst, onlySecond;
  // Both lists must be sorted. Repeated lines are counted: a line found twice in the first list
  // and once in the second is reported once.
  std::set_difference(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(onlyFirst));
  std::set_difference(second.begin(), second.end(), first.begin(), first.end(), std::back_inserter(onlySecond));
  std::vector<TShapeDifference> differences;
  for (const std::string& line : onlyFirst) differences.push_back({line, true});
  for (const std::string& line : onlySecond) differences.push_back({line, false});
  // Sorting by text brings the old and new form of an object together, as both start with the same
  // kind and name.
  std::stable_sort(differences.begin(), differences.end(),
                   [](const TShapeDifference& a, const TShapeDifference& b) { return a.Line < b.Line; });
  return differences;
}

// The caller must compare the current shape as the first list and the recorded one as the second,
// because lines found only in the first are labelled "now". No differences give an empty text.
std::string ShapeChangeMessage(const std::vector<TShapeDifference>& differences, const TShapeRecord& record) {
  if (differences.empty()) return {};
  std::vector<std::string> owners;
  std::string names;
  for (const TShapeDifference& d : differences) {
    const std::string owner = ShapeLineOwner(d.Line);
    // Each owner is named once, in order of first appearance, however many of its lines changed.
    if (std::find(owners.begin(), owners.end(), owner) != owners.end()) continue;
    owners.push_back(owner);
    names += (names.empty() ? "" : ", ") + owner;
  }
  std::string text = "The schema scripts changed " + names +
                     " without an update step for existing databases:\n";
  for (const TShapeDifference& d : differences)
    text += std::string(d.OnlyInFirst ? "  now:      " : "  recorded: ") + d.Line + "\n";
  // LastTag must start with a number, or stoi throws. A last tag of "41" proposes 42 as the new
  // one.
  const int next = std::stoi(record.LastTag) + 1;
  text += "Add a guarded block for each change (an EXECUTE BLOCK that checks RDB$RELATIONS, RDB$RELATION_FIELDS or "
          "RDB$INDICES first) to tag " +
          record.LastTag + " of " + record.Script + " while build " + record.LastTag +
          " has not shipped, else to a new tag " + std::to_string(next) + " (then raise " + record.BuildConstant +
          " and SETUP.BUILDNO to " + std::to_string(next) + "). Then record the shape again:\n  brul_dbcompare --record " +
          record.Template + " " + record.ShapeFile + "\n";
  return text;
}

std::vector<std::string> ReadShapeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw base::Exception("Cannot read the recorded shape \"" + path + "\"");
  std::vector<std::string> shape;
  for (std::string line; std::getline(in, line);) {
    // The file is opened in binary mode, so a carriage return is removed here and both kinds of
    // line ending read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    shape.push_back(line);
  }
  // Sorted again, so a file whose lines were rearranged by hand still meets the order
  // CompareShapes needs.
  std::sort(shape.begin(), shape.end());
  return shape;
}

void WriteShapeFile(const std::string& path, const std::vector<std::string>& shape, const std::string& header) {
  std::ofstream out(path, std::ios::binary);
  // Each header line gets its own "#", which makes ReadShapeFile skip it.
  for (const std::string& line : base::SplitString(header, "\n")) out << "# " << line << "\n";
  for (const std::string& line : shape) out << line << "\n";
  // A failed open leaves the stream in error and turns the writes into no-ops, so this one check
  // reports that case as well.
  if (!out) throw base::Exception("Cannot write the shape \"" + path + "\"");
}

}  // namespace dbupd
