#pragma once
// Prepared statements kept for reuse by their text, per connection: a statement taken is the caller's alone
// until it is given back, and then waits for the next caller of the same text instead of being prepared again.
// The ones waiting are dropped when a statement of any connection of the program changes the metadata, and
// when their connection closes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace db {

class TDatabase;
class Statement;

std::unique_ptr<Statement> TakeStatement(TDatabase& db, const std::string& sql);
// Keeps the statement for the next caller of its text, unless its connection has closed or gone since.
void GiveBackStatement(std::unique_ptr<Statement> statement);
uint64_t StatementsPrepared(const TDatabase& db);  // on this connection since it was made

// Runs a statement written both ways: with '?' markers and their values, prepared once for every row of that
// shape, and as the literal text those values stand for. The literal text runs as it stands when a value would
// not reach its marker as the engine reads the literal (a text for a number, a text longer than its column).
// The rows affected, -1 when the literal text ran.
int64_t ExecuteAsPrepared(TDatabase& db, const std::string& sql, const std::vector<base::Variant>& values,
                          const std::string& literalText);

// Whatever a statement of this program changes in the metadata makes every waiting statement stale.
void MetadataChanged();
uint64_t MetadataChanges();

// Internal to the data layer: a statement prepared on the connection (the opening it belongs to), and the
// connection closing (forget: going away).
uint64_t NoteStatementPrepared(TDatabase& db);
void DropStatements(TDatabase& db, bool forget);

}  // namespace db
