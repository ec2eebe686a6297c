/*
 * Replaces the sample company database with the shipped copy. RestoreSampleCompany resolves the
 * alias to a server name, which SampleLocalPath reduces to a file path and OtherUsers opens as a
 * connection to count the users still inside. The folder and file checks come next, based on
 * InstalledAppPath, and the two copies come last, so a failed check returns 1 with the sample
 * database as it was.
 */
#include "apps/brulsample/brulsample.h"

#include <filesystem>
#include <system_error>

#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/registry.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace fs = std::filesystem;

namespace brulsample {

namespace {

constexpr const char* kCannotRestore = "The Sample Company restore cannot be performed.";

void Warn(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

// CURUSERS rows of the sample database; raises what the connection raises.
int OtherUsers(const std::string& serverName) {
  // A remote location gets the installation's credentials, with SYSDBA standing in for a blank
  // user name; a local one is opened without them.
  db::TDatabase database;
  database.Location = core::ConnectionLocation(serverName);
  if (database.IsRemote()) {
    const db::ServerCredentials admin = db::InstallationCredentials();
    database.Params["USER NAME"] = admin.user.empty() ? "SYSDBA" : admin.user;
    database.Params["PASSWORD"] = admin.password;
  }
  database.Open();
  // Declared after the database, so it is destroyed before the connection it points to, also when
  // Open raises.
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL = "select count(*) from CURUSERS";
  q.Open();
  // count(*) gives one row even for an empty table, so the field can be read without an
  // end-of-data check.
  const int count = q.Fields(0).AsInteger();
  q.Close();
  database.Close();
  return count;
}

}  // namespace

std::string SampleLocalPath(const std::string& serverName) {
  std::string server, path;
  core::SplitServerPath(serverName, server, path);
  return path;
}

std::string InstalledAppPath() {
  std::string value;
  if (!os::ReadRegistryString(os::TRegistryRoot::LocalMachine, core::kUpdateCheckKey, "AppPath", value)) return {};
  return base::Trim(value);
}

int RestoreSampleCompany(const std::vector<std::string>& args) {
  bool prompt = true;
  // The switch matches in any case, so /noprompt works too; other arguments are ignored.
  for (const std::string& arg : args)
    if (base::UpperCase(arg) == "/NOPROMPT") prompt = false;
  if (prompt && ui::MessageDlg("Are you sure you would like to overwrite the Sample Company data?",
                               ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
    return 0;

  // A lookup that raises and a blank alias entry end in the same warning.
  std::string serverName;
  try {
    serverName = base::Trim(core::GetAliasServerNameParam(kSampleAlias));
  } catch (const std::exception&) {
    serverName.clear();
  }
  if (serverName.empty()) {
    Warn(std::string("Unable to locate sample company database alias ") + kSampleAlias + "." + "\r\n" +
         "Please contact support.");
    return 1;
  }
  const std::string local = SampleLocalPath(serverName);
  std::error_code error;
  // The error_code overload reports a missing file as false instead of raising. Without an old
  // file, both the user check and the backup are skipped.
  const bool sampleExists = !local.empty() && fs::is_regular_file(local, error);
  if (sampleExists) {
    // A database that cannot be opened or queried blocks the restore just as a user inside it
    // does.
    try {
      if (OtherUsers(serverName) > 0) {
        Warn("Please have all other users exit the Sample Company.");
        return 1;
      }
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      return 1;
    }
  }

  const std::string appPath = InstalledAppPath();
  const std::string backupFolder = core::TVyxUtils::JoinPath(appPath, "RestoreSampleBackup");
  // The result is judged by the directory test below, so a folder left by an earlier restore is
  // accepted.
  fs::create_directories(backupFolder, error);
  if (!fs::is_directory(backupFolder)) {
    Warn("Could not create the Sample Company backup folder: \r" + backupFolder + "\r\r" + kCannotRestore);
    return 1;
  }
  const std::string dataFolder = core::TVyxUtils::JoinPath(appPath, "CurrentSampleCo/Data");
  if (!fs::is_directory(dataFolder)) {
    Warn("Could not find the current Sample Company folder: \r" + dataFolder + "\r\r" + kCannotRestore + "\r\r" +
         "Note: This folder will be created for you, and loaded" + "\r" +
         "with the current Sample Company data, the next time you receive" + "\r" +
         "and apply an on-line system update.");
    return 1;
  }
  const std::string shipped = core::TVyxUtils::JoinPath(dataFolder, kShippedFile);
  if (!fs::is_regular_file(shipped)) {
    Warn("Could not find the current Sample Company database: \r" + shipped + "\r\r" + kCannotRestore + "\r\r" +
         "Note: This database will be created for you, and loaded" + "\r" +
         "with the current Sample Company data, the next time you receive" + "\r" +
         "and apply an on-line system update.");
    return 1;
  }

  // Every check has passed: only now is the sample database replaced. A failing copy raises.
  {
    ui::TCursorGuard busy(ui::crHourGlass);
    // The backup comes before the overwrite: if it raises, the sample file is still untouched. It
    // keeps its file name, so /data/sample.fdb replaces any earlier
    // RestoreSampleBackup/sample.fdb.
    if (sampleExists)
      fs::copy_file(local, fs::path(backupFolder) / fs::path(local).filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(shipped, local, fs::copy_options::overwrite_existing);
  }
  if (prompt)
    ui::MessageDlg("Sample Company data was successfully updated.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  return 0;
}

}  // namespace brulsample
