/*
 * Separates database failures that can be explained in one plain sentence from those shown as they
 * stand. UserErrorText asks PlainDatabaseFailure, which recognises a lost connection or a lock
 * failure, logs the original text through LogError and returns the sentence. An empty result means
 * the failure was not recognised: nothing is logged and the error's own text is used.
 */
#include "core/data/modules/error_log.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/db/db_error.h"

namespace core {

std::string ErrorLogFile() {
  // A variable that is set but empty counts as unset, here and in the fallbacks below.
  if (const char* file = std::getenv("BRUL_ERROR_LOG"); file && *file) return file;
  std::filesystem::path state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) state = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) state = std::filesystem::path(home) / ".local/state";
  else state = std::filesystem::temp_directory_path();
  return (state / "brul" / "error.log").string();
}

void LogError(const std::string& text) {
  const std::filesystem::path file = ErrorLogFile();
  std::error_code ec;
  // The error-code form does not throw when the folder cannot be made; opening the stream then
  // fails and the entry is dropped.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app);
  if (!out) return;
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::tm local{};
  // Fills the local struct instead of the shared buffer of localtime, so threads logging at once
  // do not mix their times.
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  out << stamp << " [" << getpid() << "] " << text << "\n";
}

std::string PlainDatabaseFailure(const std::exception& error) {
  const auto* e = dynamic_cast<const db::EDatabaseError*>(&error);
  if (!e) return {};
  std::string plain;
  // Tested first, so a lost connection is reported as such even if the error also carries a lock
  // state.
  if (e->ConnectionLost()) {
    plain = "The connection to the database server was lost, so nothing of this was saved; the next action connects "
            "again.";
  } else if (e->Lock() != db::LockFailure::None && e->GdsCode() == 0) {
    plain = e->ServerMessage();  // the data layer's own refusal of a row changed since it was read
  } else if (e->Lock() != db::LockFailure::None) {
    // With no record text but table JOBS, an update conflict reads "The record of table JOBS was
    // changed by another user meanwhile, so nothing was saved; please try again."
    const std::string record = !e->Record().empty() ? e->Record()
                               : !e->Table().empty() ? "The record of table " + e->Table()
                                                     : std::string("A record");
    plain = record +
            (e->Lock() == db::LockFailure::UpdateConflict ? " was changed by another user meanwhile"
                                                           : " is being changed by another user") +
            ", so nothing was saved; please try again.";
  } else {
    return {};
  }
  // Reached only when the sentence replaces the original text, which would otherwise be lost to
  // whoever looks into the failure.
  LogError(error.what());
  return plain;
}

std::string UserErrorText(const std::exception& error) {
  std::string plain = PlainDatabaseFailure(error);
  return plain.empty() ? error.what() : plain;
}

}  // namespace core
