/*
 * Converts a company database to stored documents. Run creates the DOCSTORE table, takes the five
 * attachment tables through ConvertTable, handles JOBDOC separately and finally extends ITEM.
 * Statements travel two ways: Schema sends them to the file at DatabasePath, while Db() gives the
 * named connection for queries and data changes. The steps depend on their order, since columns
 * are added before they are filled, rows are renamed before they are numbered, and old columns are
 * dropped after their values have been read. No step here puts rows into DOCSTORE, so the store
 * reference columns stay null.
 */
#include "apps/bruldbupd/clean_file_attachments.h"

#include "apps/bruldbupd/exec_sql.h"
#include "platform/base/variant.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace dbupd {

namespace {

// The first `count` characters of a UTF-8 text.
std::string LeftChars(const std::string& text, size_t count) {
  // Counts lead bytes and then skips the continuation bytes (binary 10xxxxxx), so a character is
  // not cut in half. For an "é" of two bytes followed by "1", a count of 1 moves end from 0 to 2
  // and returns the whole "é".
  size_t end = 0;
  for (size_t chars = 0; end < text.size() && chars < count; ++chars) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

// Counted in characters and including the "~n" suffix that MakeDescriptionsUnique adds.
constexpr size_t kDescriptionLength = 30;

}  // namespace

TCleanFileAttachments::TCleanFileAttachments(const std::string& databaseName) : DatabaseName(databaseName) {}

// Looks the database up by name at every call, so a change to DatabaseName takes effect at the
// next statement.
db::TDatabase& TCleanFileAttachments::Db() const {
  return db::Session().DatabaseByName(DatabaseName.empty() ? "JOBDATA2" : DatabaseName);
}

// The constructor does not set DatabasePath, so the caller must assign it before Run.
void TCleanFileAttachments::Schema(const std::string& sql) const { TVyxUtils::ExecSQLUsingIB(DatabasePath, sql); }

void TCleanFileAttachments::AddDocColumns(const std::string& table, const std::string& prefix) const {
  Schema("ALTER TABLE " + table + " ADD " + prefix + "_DOCTYPE INTEGER DEFAULT 0 NOT NULL");
  // The default serves later inserts that leave the column out; rows already in the table are set
  // to 0 explicitly.
  Schema("UPDATE " + table + " SET " + prefix + "_DOCTYPE = 0");
  Schema("ALTER TABLE " + table + " ADD " + prefix + "_DOCSTOREID DOUBLE PRECISION");
  Schema("ALTER TABLE " + table + " ADD " + prefix + "_ID DOUBLE PRECISION");
}

// Takes each group of rows sharing record and description out of the table and inserts it again
// with distinct descriptions. Only the key, DESCRIPT, DIREC and the columns in `kept` are carried
// over; other columns come back at their defaults, so a column whose values are still needed must
// be listed in `kept`.
void TCleanFileAttachments::MakeDescriptionsUnique(const std::string& table, const std::string& key,
                                                   const std::vector<std::string>& kept) const {
  db::TDatabase& database = Db();
  std::vector<std::pair<base::Variant, base::Variant>> pairs;
  {
    // The pairs are collected before anything changes, so the deletes and inserts below do not
    // disturb an open cursor.
    db::TQuery q;
    q.SetDatabase(&database);
    q.SQL = "SELECT " + key + ", DESCRIPT FROM " + table + " GROUP BY " + key + ", DESCRIPT HAVING COUNT(*) > 1";
    for (q.Open(); !q.Eof(); q.Next()) pairs.emplace_back(q.Fields(0).Value(), q.Fields(1).Value());
  }
  // This order fixes the row indexes used below: 0 is the key, 1 the description, 2 the file. The
  // select and the insert share the list, so a row read can be passed back as the parameters.
  std::string columns = key + ", DESCRIPT, DIREC", marks = "?, ?, ?";
  for (const std::string& column : kept) {
    columns += ", " + column;
    marks += ", ?";
  }
  const std::string insert = "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")";
  for (const auto& [owner, description] : pairs) {
    std::vector<std::vector<base::Variant>> rows;
    {
      db::TQuery q;
      q.SetDatabase(&database);
      q.SQL = "SELECT " + columns + " FROM " + table + " WHERE " + key + " = :K AND DESCRIPT = :D";
      q.ParamByName("K").Value = owner;
      q.ParamByName("D").Value = description;
      for (q.Open(); !q.Eof(); q.Next()) {
        std::vector<base::Variant> row;
        for (int i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i).Value());
        rows.push_back(std::move(row));
      }
    }
    database.Execute("DELETE FROM " + table + " WHERE " + key + " = ? AND DESCRIPT = ?", {owner, description});
    // GROUP BY puts null descriptions into one group, but "=" matches no null, so the select and
    // the delete above find nothing and those rows stay as they were.
    if (rows.empty()) continue;
    // The first row keeps its description, and the others are compared with its file. A row with
    // the same file is not inserted again and so disappears.
    database.Execute(insert, rows[0]);
    const std::string firstFile = rows[0][2].AsString();
    for (size_t i = 1; i < rows.size(); ++i) {
      if (rows[i][2].AsString() == firstFile) continue;  // the same file attached twice
      std::string text;
      // Tries ~1, ~2 and so on until the record has no such description. Rows inserted in earlier
      // passes count too, so the second and third files of "Plan" become "Plan~1" and "Plan~2".
      // With a description of 30 characters, "~1" keeps the first 28 and "~10" the first 27.
      for (int n = 1;; ++n) {
        const std::string suffix = "~" + std::to_string(n);
        text = LeftChars(rows[i][1].AsString(), kDescriptionLength - suffix.size()) + suffix;
        db::TQuery q;
        q.SetDatabase(&database);
        q.SQL = "SELECT COUNT(*) FROM " + table + " WHERE " + key + " = :K AND DESCRIPT = :D";
        q.ParamByName("K").Value = owner;
        q.ParamByName("D").Value = base::Variant(text);
        q.Open();
        if (q.Fields(0).AsInteger() == 0) break;
      }
      rows[i][1] = base::Variant(text);
      database.Execute(insert, rows[i]);
    }
  }
}

// The generator steps once per row, so each row gets its own number. It must follow
// MakeDescriptionsUnique, whose inserted rows have no id yet.
void TCleanFileAttachments::NumberRows(const std::string& table, const std::string& idColumn) const {
  Db().Execute("UPDATE " + table + " SET " + idColumn + " = GEN_ID(NEXTUNIID, 1)");
}

void TCleanFileAttachments::ConvertTable(const TDocTable& t) const {
  const std::string table = t.Table, prefix = t.Prefix, key = t.Key;
  AddDocColumns(table, prefix);
  // A null key equals no owner, so such rows are deleted as well.
  const std::string orphans = "DELETE FROM " + table + " D WHERE NOT EXISTS (SELECT 1 FROM " + t.Owner + " O WHERE O." +
                              t.OwnerKey + " = D." + key + ")";
  if (t.SchemaOrphans)
    Schema(orphans);
  else
    Db().Execute(orphans);
  // COPYTOJOB has to survive the delete and insert because the flags below are derived from it.
  MakeDescriptionsUnique(table, key, t.CopyToJob ? std::vector<std::string>{"COPYTOJOB", "PRINTWITH"}
                                                 : std::vector<std::string>{});
  NumberRows(table, prefix + "_ID");
  if (!t.CopyToJob) return;
  Schema("ALTER TABLE " + table + " ADD " + prefix + "_COPYTOJOB BOOLCHAR");
  Schema("UPDATE " + table + " SET " + prefix + "_COPYTOJOB = 'T' WHERE COPYTOJOB = 'Yes'");
  // Null is tested separately because NULL <> 'Yes' is not true in SQL and would leave the new
  // flag null.
  Schema("UPDATE " + table + " SET " + prefix + "_COPYTOJOB = 'F' WHERE COPYTOJOB IS NULL OR COPYTOJOB <> 'Yes'");
  Schema("ALTER TABLE " + table + " DROP COPYTOJOB");
  Schema("ALTER TABLE " + table + " DROP PRINTWITH");
}

void TCleanFileAttachments::ConvertJobDocs() const {
  AddDocColumns("JOBDOC", "JOBDOC");
  Schema("ALTER TABLE JOBDOC ADD JOBDOC_JOBNO VARCHAR(10)");
  // The job number must be copied before JOBDOCID is dropped; the orphan delete at the end
  // compares the copy with JOBS.
  Schema("UPDATE JOBDOC SET JOBDOC_JOBNO = JOBDOCID");
  for (const char* column : {"JOBDOCID", "PRTONJOB", "PRTONQUOTE", "JOBDOCUID", "PRINTDOC"})
    Schema(std::string("ALTER TABLE JOBDOC DROP ") + column);
  NumberRows("JOBDOC", "JOBDOC_ID");
  Db().Execute("DELETE FROM JOBDOC D WHERE NOT EXISTS (SELECT 1 FROM JOBS J WHERE J.JOBNO = D.JOBDOC_JOBNO)");
}

void TCleanFileAttachments::Run() {
  Schema(
      "CREATE TABLE DOCSTORE (DOCSTORE_ID DOUBLE PRECISION NOT NULL, DOCSTORE_DESC VARCHAR(50) NOT NULL, "
      "DOCSTORE_FILENAME VARCHAR(50) NOT NULL, DOCSTORE_CREATED TIMESTAMP, DOCSTORE_UPDATED TIMESTAMP, "
      "DOCSTORE_DATA BLOB SUB_TYPE 0 SEGMENT SIZE 4096, DOCSTORE_MD5HASH VARCHAR(32), DOCSTORE_SIZE DOUBLE PRECISION)");
  Schema("ALTER TABLE DOCSTORE ADD CONSTRAINT PK_DOCSTORE PRIMARY KEY (DOCSTORE_ID)");
  // Prefix is separate from Table because the two can differ: ASETDOC gets columns named
  // ASSETDOC_DOCTYPE and so on.
  static const TDocTable kTables[] = {
      {"ITEMDOC", "ITEMDOC", "ITEMID", "ITEM", "ITEMCODE", true, true},
      {"DESCDOC", "DESCDOC", "DESCRIPTID", "DESCRIPT", "ID", true, false},
      {"ASETDOC", "ASSETDOC", "ASETID", "ASSET", "ASSETID", false, false},
      {"CUSTDOC", "CUSTDOC", "CUSTID", "CUST", "CUSTNAME", true, false},
      {"SUPPDOC", "SUPPDOC", "SUPPID", "SUPPLIER", "SUPPNAME", false, false},
  };
  for (const TDocTable& t : kTables) ConvertTable(t);
  ConvertJobDocs();
  // Written out instead of using AddDocColumns, which would also add an _ID column.
  Schema("ALTER TABLE ITEM ADD ITEM_PICDOCTYPE INTEGER DEFAULT 0 NOT NULL");
  Schema("UPDATE ITEM SET ITEM_PICDOCTYPE = 0");
  Schema("ALTER TABLE ITEM ADD ITEM_PICDOCSTOREID DOUBLE PRECISION");
}

}  // namespace dbupd
