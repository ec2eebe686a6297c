/*
 * Gives a test its own copies of the template company and System databases and removes them
 * afterwards. The constructor makes the folder, copies both files and opens the company, through
 * the server when one is named; System waits for its first use. Further connections open the same
 * company location. The free functions find the templates and tell whether a server can be used.
 */
#include "testing/db_fixture.h"

#include <cstdlib>
#include <filesystem>

// Given by the build (brul_build_paths).
extern const char* const BRUL_TEMPLATE_DIR;

namespace testing_support {

namespace fs = std::filesystem;

void TempDatabases::ExecAsAnotherUser(const std::string& sql) { OpenOtherUser()->Execute(sql); }

std::string TemplateFolder() {
  // A variable set to nothing counts as unset.
  if (const char* t = std::getenv("BRUL_TEMPLATE_DIR"); t && *t) return t;
  return BRUL_TEMPLATE_DIR;
}

std::string NoTestServer() {
  const char* server = std::getenv("BRUL_TEST_SERVER");
  if (!server || !*server) return "No Firebird server for this run (bash scripts/test.sh starts one)";
  const db::ServerCredentials c = db::InstallationCredentials();
  if (c.user.empty() || c.password.empty()) return "The server's user and password are not set";
  return {};
}

// An empty reason means the variable is set, so getenv cannot return null here.
std::string TestServerOrNone() { return NoTestServer().empty() ? std::getenv("BRUL_TEST_SERVER") : std::string(); }

// Only database errors become text; any other exception passes on to the caller.
std::string DatabaseRefusal(const std::function<void()>& work) {
  try {
    work();
  } catch (const db::EDatabaseError& e) {
    return e.ServerMessage();
  }
  return {};
}

std::string MakeTempFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the unique ending over the X's in place and opens the folder to its owner
  // alone.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary folder");
  return pattern;
}

TempDatabases::TempDatabases(const std::string& server) : folder_(MakeTempFolder()), server_(server) {
  fs::copy_file(fs::path(TemplateFolder()) / "company.fdb", CompanyPath());
  fs::copy_file(fs::path(TemplateFolder()) / "system.fdb", SystemPath());
  if (!server_.empty()) {
    // The server may run as a user of its own: it must reach the folder and write the file.
    fs::permissions(folder_, fs::perms::all);
    fs::permissions(CompanyPath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  }
  company_ = std::make_unique<db::TDatabase>("JOBDATA2");
  company_->Location = CompanyLocation();
  company_->Open();
  // Most tests never touch the System database; it opens on first use (a query or an attachment asked for).
  system_ = std::make_unique<db::TDatabase>("SystemDB");
  // System is opened by its path even when the company goes through a server.
  system_->Location = SystemPath();
}

std::unique_ptr<db::TDatabase> TempDatabases::OpenOtherUser() const {
  auto other = std::make_unique<db::TDatabase>("OTHERUSER");
  other->Location = CompanyLocation();
  other->Open();
  return other;
}

db::TDatabase& TempDatabases::System() {
  if (!system_->Connected()) system_->Open();
  return *system_;
}

TempDatabases::~TempDatabases() {
  // Both connections close before their files go; the error code keeps remove_all from throwing
  // out of the destructor.
  company_.reset();
  system_.reset();
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

}  // namespace testing_support
