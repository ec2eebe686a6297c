#pragma once
// The shape of a database as its system tables hold it, one line per table, column, key, index, generator
// and domain (with the code: per procedure, trigger, view and exception), sorted, so that two databases
// compare line by line. Names the engine makes up (INTEG_12, RDB$PRIMARY7) read as "*", positions of
// columns and generator values are left out: they differ between a database made new and one brought up
// by the update scripts, and neither changes what the program can do with it.
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace dbupd {

// Each line begins with its kind and the object it belongs to: "TABLE X", "COLUMN X.C ...", "KEY X ...",
// "INDEX X ...", "GENERATOR G", "DOMAIN D ...", "PROCEDURE P ...", "TRIGGER T ...", "VIEW V ...",
// "EXCEPTION E ...". Code lines carry a digest of the source, not the source.
std::vector<std::string> ReadSchemaShape(db::TDatabase& database, bool withCode);

// The table (or generator, domain, procedure ...) a shape line is about.
std::string ShapeLineOwner(const std::string& line);

struct TShapeDifference {
  std::string Line;
  bool OnlyInFirst = false;  // else only in the second
};
// Both shapes sorted (as ReadSchemaShape gives them).
std::vector<TShapeDifference> CompareShapes(const std::vector<std::string>& first,
                                            const std::vector<std::string>& second);

// What a test says when a template's shape is not the one recorded beside the update scripts: the tables
// that differ, the lines, and what the change needs (the script, its last tag, the build constant and the
// command that records the shape again).
struct TShapeRecord {
  std::string Script;         // "apps/bruldbupd/scripts/DBUpdate.txt"
  std::string LastTag;        // "769"
  std::string BuildConstant;  // where the program's expected build is kept
  std::string Template;       // "build/templates/company.fdb"
  std::string ShapeFile;      // "apps/bruldbupd/scripts/company.shape"
};
std::string ShapeChangeMessage(const std::vector<TShapeDifference>& differences, const TShapeRecord& record);

// The shape as recorded in a file (one line each, blank lines and lines beginning with "#" left out).
std::vector<std::string> ReadShapeFile(const std::string& path);
void WriteShapeFile(const std::string& path, const std::vector<std::string>& shape, const std::string& header);

}  // namespace dbupd
