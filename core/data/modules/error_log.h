#pragma once
// What a person is told of a database failure that another user or the server caused, and the error log that
// keeps the engine's own texts of it for whoever looks into it later.
#include <exception>
#include <string>

namespace core {

// BRUL_ERROR_LOG, else $XDG_STATE_HOME/brul/error.log, else ~/.local/state/brul/error.log.
std::string ErrorLogFile();
// Adds the text to the error log with the time; a log that cannot be written loses the entry, never the action.
void LogError(const std::string& text);

// One plain sentence for a record another user is changing (which record, and to try again) or for the connection
// to the server lost; the failure's full text goes to the error log. Empty for every other failure.
std::string PlainDatabaseFailure(const std::exception& error);
// PlainDatabaseFailure, else the failure's own text.
std::string UserErrorText(const std::exception& error);

}  // namespace core
