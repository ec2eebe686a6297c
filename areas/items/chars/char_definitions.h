#pragma once
// Defining characteristics for the company: the checks of a new characteristic's ID and the running of the
// statements that create, change or delete one. A characteristic ID becomes a column name in unquoted DDL,
// so an accepted ID is a plain identifier of at most 30 characters.
#include <string>

#include "areas/items/chars/char_specs.h"
#include "platform/base/string_list.h"

namespace items {

// Characters an ID may not hold: blanks and punctuation (the comma, backquote and tilde among them) and
// anything outside ASCII.
bool IsReservedIdChar(unsigned char c);

// The problems of a new characteristic's ID in the order they are reported; none for an acceptable one.
void ValidateNewCharId(const std::string& id, TCharType type, base::TStringList& problems);
// The Characteristic form's own checks of a definition (ID, description, Table options).
void ValidateCharRec(const TCharRec& rec, base::TStringList& problems);
// "Sorry - " + operation + " because of the following problem(s):" and the problems, one per line.
std::string DescribeProblems(const std::string& operation, const base::TStringList& problems);

// Runs the statements in one transaction of the company database, all or none; a failure rolls back and
// propagates. Statements prepared over the value tables are prepared again afterwards, as their columns
// may have changed.
void RunCharStatements(const base::TStringList& statements);

void CreateCharacteristic(const TCharRec& rec);
// True when there was something to change and it was committed.
bool UpdateCharacteristic(const TCharRec& oldRec, const TCharRec& newRec);
// The refusal text when the characteristic is in use, else empty.
std::string CharDeleteRefusal(const std::string& name, const std::string& description);
void DeleteCharacteristic(const std::string& name, const std::string& description);

}  // namespace items
