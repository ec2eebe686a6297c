/*
 * Gives each test its own temporary folder, points the program at it through environment variables
 * and fills the database with one user. SetUp adds neither a mailbox nor a session: a test calls
 * AddMailbox and SignIn for what it needs, and leaves one out to see the refusal. TearDown undoes
 * the process-wide changes, since later tests run in the same process.
 */
#pragma once
// A company with the user MAILER, signed in on this computer, whose mail goes out through the sender
// program; the settings file, the user's data folder (EmailAttach) and runtime folder (the hand-off) are
// the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/brulsend/sender_token.h"
#include "areas/shell/startup/cipher.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/tests/company_rows.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/os/host.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace brulmail_test {

namespace fs = std::filesystem;

// SetUp writes it to the settings file and tests pass it as the first argument. Its mixed case
// lets a test offer the same letters in another case.
constexpr const char* kLaunchToken = "Vm41LtKn";

class MailTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "brulmail-XXXXXX").string();
    // mkdtemp writes the final name into the pattern itself, so the pattern has to be a modifiable
    // string.
    folder_ = mkdtemp(pattern.data());
    fs::create_directories(folder_ + "/data");
    fs::create_directories(folder_ + "/run");
    fs::permissions(folder_ + "/run", fs::perms::owner_all);
    fs::permissions(folder_ + "/data", fs::perms::owner_all);
    std::ofstream(folder_ + "/brul.ini") << "[Programs]\nEmailProgramToken=" << kLaunchToken << "\n";
    setenv("BRUL_CONFIG", (folder_ + "/brul.ini").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder_ + "/run").c_str(), 1);
    // Error boxes now open as dialogs, which the tests can script; the earlier handler is kept for
    // TearDown.
    previousErrorBox_ = core::UseDialogsForErrorBox();
    Exec("insert into UNAMES (UNAM_UNIQNO, USERNAME, PWORD, ADLEVEL, ACTIVEUSER) values (9001, 'MAILER', '', 'F', 'T')");
    Exec("insert into USETUP (USET_UNAM_UNIQNO, EXTEMAIL) values (9001, '0')");
    Exec("update SETUP set COMPANY = 'Tulip Works', EMALMEMO = '<p>Regards, Tulip</p>'");
  }
  void TearDown() override {
    // Freeing a form takes it off the application's list, so the loop frees the first one until
    // none is left.
    ui::TApplication& app = ui::Application();
    while (app.FormCount() > 0) app.Forms(0)->Free();
    app.SetTitle("");
    core::SetErrorBoxHandler(previousErrorBox_);
    // Queries are released before the base class takes down the database they work on.
    core::TVyxQueryObj::ReleaseAllQueries();
    unsetenv("BRUL_CONFIG");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    DbTest::TearDown();
    // With an error code, remove_all reports a failure instead of throwing, so a leftover file
    // does not break the test.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

 public:
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  std::string Rows(const std::string& sql) { return core_test::SelectRows(Company(), sql); }
  // The user's mailbox; the password stored as the main program's set-up stores it.
  void AddMailbox(const std::string& host, int port, const std::string& timeout, int style = 0,
                  const std::string& user = "", const std::string& password = "", const std::string& secure = "F") {
    // The key comes from the user's name, so the password opens only for MAILER, the user of this
    // row. An empty password is stored empty, not enciphered.
    const std::string stored =
        password.empty() ? "" : shell::CipherText(password, shell::MakeCipherKey(shell::MailPasswordPassPhrase("MAILER")), true);
    // The timeout goes into the statement unquoted, so a caller may pass "null" as well as a
    // number of seconds. The row's id is fixed at 1, which allows one mailbox per test.
    Exec("insert into MAILBOXES (MAILBOXES_ID, USERNAMES, MAILADDRESS, SMTPHOST, SMTPPORT, SMTPUNAME, SMTPPSWORD, "
         "STYLE, SECURE, TIMEOUT) values (1, 'MAILER', 'sales@tulip.example', '" + host + "', " + std::to_string(port) +
         ", '" + user + "', '" + stored + "', " + std::to_string(style) + ", '" + secure + "', " + timeout + ")");
  }
  void SignIn() {
    std::string host, address, error;
    // The start check looks for this computer, so the row carries its real name and address.
    os::GetHostNameAndAddress(host, address, error);
    Exec("insert into CURUSERS (CURUSERS_ID, USNAME, USID, LOCALIP, HOSTNAMES) values (1, 'MAILER', 9001, '" + address +
         "', '" + host + "')");
  }
  std::string AttachRoot() const { return folder_ + "/data/brul/EmailAttach/"; }
  std::string HandOff() const { return folder_ + "/run/VyxEmail/"; }

  std::string folder_;
  core::TErrorBoxHandler previousErrorBox_;
};

}  // namespace brulmail_test
