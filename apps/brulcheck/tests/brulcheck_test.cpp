/*
 * Tests the request and answer functions on their own, then the whole window against a local
 * update server. The fixture starts that server once for the suite as a child process with a
 * certificate made on the spot, and points each test's settings at it. Tests steer the server
 * through answer.txt and see what was asked in requests.txt, both in the shared root_ folder.
 * Downloads and program starts go into lists, so nothing is really opened or run.
 */
#include "apps/brulcheck/brulcheck.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/data/registry/sys_db_obj.h"
#include "platform/crypto/crypto.h"
#include "platform/os/program.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

// Given by the build (brul_build_paths).
extern const char* const BRULCHECK_TEST_DIR;

namespace {

namespace fs = std::filesystem;
using brulcheck::TfrmBrulcheckMain;

// A missing file reads as empty, which lets a test state that the server got no request.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(BrulcheckRequest, EncodingCompaniesAndAnswers) {
  EXPECT_EQ(brulcheck::UrlEncode("A & B"), "A%20%26%20B");
  // The "é" is two bytes in UTF-8 and so becomes two escapes.
  EXPECT_EQ(brulcheck::UrlEncode("x!'()*-._~/é"), "x!'()*-._%7E%2F%C3%A9");
  std::vector<std::string> seven{"Alpha", "", "Beta", "Vyx Sample Company", "Delta", "Echo", "Foxtrot", "Golf"};
  EXPECT_EQ(brulcheck::RequestCompanies(seven), (std::vector<std::string>{"Alpha", "Beta", "Delta", "Echo", "Foxtrot"}));
  EXPECT_EQ(brulcheck::RequestUrl("https://u.example", "1.0.0.7", {"A & B", "C"}),
            "https://u.example/checkforupdates/index.php?version=1.0.0.7&company1=A%20%26%20B&company2=C");
  const std::string answer =
      "other = \"Not ours,/files/x.run\";\r\n"
      "update1.0.0.7 = \"Release 1.1,/files/vyx11.run\";\r\n"
      "update1.0.0.7b = \"Patch 2,/files/patch2.run\";\n";
  auto updates = brulcheck::ParseAnswer(answer, "1.0.0.7");
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].Description, "Release 1.1");
  EXPECT_EQ(updates[0].Link, "/files/vyx11.run");
  // A blank last line for this version cancels the two updates before it.
  EXPECT_TRUE(brulcheck::ParseAnswer(answer + "none1.0.0.7 = \"\";\n", "1.0.0.7").empty());
}

// A stand-in update server over TLS, the installation trusting its own certificate.
class Brulcheck : public testing_support::DbTest {
 protected:
  // Runs once for the suite, because making a certificate and starting python for every test would
  // be slow. What it sets up is kept in static members.
  static void SetUpTestSuite() {
    // The process id keeps test programs running at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("brulcheck_test_" + std::to_string(getpid()));
    fs::create_directories(root_ / "files");
    const std::string cert = (root_ / "cert.pem").string(), key = (root_ / "key.pem").string();
    std::string openssl = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                          "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" +
                          cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(openssl.c_str()), 0);
    pid_ = fork();
    if (pid_ == 0) {
      const std::string script = std::string(BRULCHECK_TEST_DIR) + "/update_server.py";
      const std::string portFile = (root_ / "port").string(), rootDir = root_.string();
      execlp("python3", "python3", script.c_str(), portFile.c_str(), rootDir.c_str(), cert.c_str(), key.c_str(),
             static_cast<char*>(nullptr));
      // Reached only if python3 could not be started. _exit ends the child without running the
      // exit handlers and buffer flushes it inherited from the test program.
      _exit(127);
    }
    // A loaded machine can take many seconds to start python and bind; a minute is the limit.
    for (int i = 0; i < 1200 && !fs::exists(root_ / "port"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(root_ / "port")) << "the update server did not start";
    // The port is read from the file whose name was handed to the script.
    port_ = std::stoi(Read(root_ / "port"));
  }
  static void TearDownTestSuite() {
    // The test matters: kill with 0 would signal the test's own process group, and with -1, as
    // after a failed fork, every process it may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waits for the child to end before its folder is deleted, and leaves no zombie behind.
      waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(root_);
  }
  void SetUp() override {
    DbTest::SetUp();
    const char* config = std::getenv("BRUL_CONFIG");
    // Copied, because the setenv below may invalidate the pointer from getenv. hadConfig_ tells an
    // unset variable from an empty one, so TearDown can restore either.
    keptConfig_ = config ? config : "";
    hadConfig_ = config != nullptr;
    settings_ = Dbs().Folder() + "/brul.ini";
    WriteSettings("https://127.0.0.1:" + std::to_string(port_));
    setenv("BRUL_CONFIG", settings_.c_str(), 1);
    // The programs' folder with DBPath.txt naming this test's System database; brulcheck in Updates/.
    fs::create_directories(Dbs().Folder() + "/programs/Updates");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // form reads it.
    std::ofstream(Dbs().Folder() + "/programs/DBPath.txt") << core::LocalComputerName() << ":" << Dbs().Folder() << "\n";
    // The server lives on between tests, so the requests of an earlier one must be cleared.
    fs::remove(root_ / "requests.txt");
    // This is the version the answers below carry in their lines.
    os::SetProgramVersion({1, 0, 0, 7});
  }
  void TearDown() override {
    if (hadConfig_) setenv("BRUL_CONFIG", keptConfig_.c_str(), 1);
    else unsetenv("BRUL_CONFIG");
    os::ClearProgramVersion();
    core::FreeSysDBObj();
    DbTest::TearDown();
  }
  // CaFile names the self-signed certificate, which the system's own authorities would not vouch
  // for.
  void WriteSettings(const std::string& server) {
    std::ofstream(settings_) << "[Updates]\nServer=" << server << "\nCaFile=" << (root_ / "cert.pem").string() << "\n";
  }
  // Replaces the former answer without restarting the server. A test that sets none finds the one
  // left by the test before it.
  static void Answer(const std::string& text) { std::ofstream(root_ / "answer.txt") << text; }
  // The two actions refer to this fixture, so the form must not outlive the test.
  std::unique_ptr<TfrmBrulcheckMain> Form(std::vector<std::string> args) {
    auto form = std::make_unique<TfrmBrulcheckMain>(std::move(args));
    form->OwnFolder = Dbs().Folder() + "/programs/Updates/";  // as the program's folder is given: with its separator
    form->OpenDownload = [this](const std::string& url) { opened_.push_back(url); };
    form->RunFile = [this](const std::string& path) { ran_.push_back(path); };
    return form;
  }
  static std::string Requests() { return Read(root_ / "requests.txt"); }
  static fs::path root_;
  static pid_t pid_;
  static int port_;
  std::string settings_, keptConfig_;
  bool hadConfig_ = false;
  std::vector<std::string> opened_, ran_;
};
fs::path Brulcheck::root_;
pid_t Brulcheck::pid_ = 0;
int Brulcheck::port_ = 0;

// The companies come back in alphabetical order, not as inserted: "A & B" leads, the sample
// company is left out and Golf falls away as the sixth.
TEST_F(Brulcheck, TheRequestNamesTheVersionAndFiveCompaniesAndTheAnswerListsTheUpdates) {
  for (const char* c : {"Acme", "A & B", "Vyx Sample Company", "Delta", "Echo", "Foxtrot", "Golf"})
    System().Execute("INSERT INTO DBREG (DBREG_COMPANY) VALUES (?)", {std::string(c)});
  Answer("update1.0.0.7 = \"Release 1.1,/files/vyx11.run\";\nupdate1.0.0.7 = \"Patch 2,/files/patch2.run\";\n");
  testing_support::TScriptedDialogs dialogs;
  auto form = Form({"Vrel"});
  form->Start();
  EXPECT_EQ(form->Caption(), "Vyx Manufacturing Update");
  form->CheckForUpdates();
  // Updates were found, so the run goes on and waits for the user.
  EXPECT_FALSE(form->Ended());
  EXPECT_EQ(Requests(),
            "/checkforupdates/index.php?version=1.0.0.7&company1=A%20%26%20B&company2=Acme&company3=Delta&company4=Echo"
            "&company5=Foxtrot\n");
  ASSERT_EQ(form->lstUpdates->Items().Count(), 2);
  EXPECT_EQ(form->lstUpdates->Items()[0], "Release 1.1");
  EXPECT_TRUE(form->lstUpdates->Checked(1));
  EXPECT_TRUE(form->btnDown->Enabled());

  dialogs.ExpectAny("Please close any open sessions", ui::mrOk);
  form->btnDownClick();
  // Both rows are checked and neither file is on disk, so one click opens the first and stops. The
  // second row stays checked for the next click.
  EXPECT_EQ(opened_, std::vector<std::string>{"https://127.0.0.1:" + std::to_string(port_) + "/files/vyx11.run"});
  EXPECT_FALSE(form->lstUpdates->Checked(0));
  EXPECT_TRUE(form->lstUpdates->Checked(1));
}

TEST_F(Brulcheck, WithoutAnUpdateTheSilentRunEndsWithoutAWordAndTheNormalOneSaysSo) {
  // No line holds the version, which counts as no update.
  Answer("nothing here\n");
  {
    testing_support::TScriptedDialogs dialogs;  // any dialog fails the test
    auto form = Form({"Vrel", "Silent"});
    form->Start();
    ASSERT_NE(form->trayIcon, nullptr);
    EXPECT_EQ(form->trayIcon->CallbackMessage, 1025);
    form->CheckForUpdates();
    EXPECT_TRUE(form->Ended());
  }
  // The first set of scripted dialogs ended with the block above, so its ban on dialogs does not
  // reach this normal run.
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "No Updates exist", ui::mrOk);
  auto form = Form({"Vrel"});
  form->Start();
  form->CheckForUpdates();
  EXPECT_TRUE(form->Ended());
}

TEST_F(Brulcheck, AnUnreachableOrPlainHttpServerCountsAsNoUpdate) {
  Answer("update1.0.0.7 = \"Release 1.1,/files/vyx11.run\";\n");
  // Both hosts resolve, so the runs get past Start. The first address fails while connecting; the
  // second is turned away for its scheme before a client is made.
  for (std::string server : {std::string("https://127.0.0.1:1"), "http://127.0.0.1:" + std::to_string(port_)}) {
    WriteSettings(server);
    testing_support::TScriptedDialogs dialogs;
    auto form = Form({"Vrel", "Silent"});
    form->Start();
    form->CheckForUpdates();
    EXPECT_TRUE(form->Ended()) << server;
  }
  EXPECT_EQ(Requests(), "");  // nothing was asked over plain http
}

// The run ends before the System database is looked for.
TEST_F(Brulcheck, NoArgumentIsAnError) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "No parameter has been passed", ui::mrOk);
  auto form = Form({});
  form->Start();
  EXPECT_TRUE(form->Ended());
}

// Follows an accepted silent update to the end. Both files already lie in the Updates folder, so
// the download button offers to run them, and only the one whose digest matches may start.
TEST_F(Brulcheck, ASilentUpdateAcceptedShowsTheWindowAndANewFileRunsOnlyWithItsPublishedChecksum) {
  Answer("update1.0.0.7 = \"Release 1.1,/files/vyx11.run\";\nupdate1.0.0.7 = \"Patch 2,/files/patch2.run\";\n");
  const std::string folder = Dbs().Folder() + "/programs/Updates";
  std::ofstream(folder + "/vyx11.run") << "release bytes";
  std::ofstream(folder + "/patch2.run") << "tampered bytes";
  // The server publishes the digest of the real files; the patch on disk is not the one published.
  auto hex = [](const std::string& bytes) { return crypto::ToHex(crypto::Sha256(bytes)); };
  // The digest files hold the hex value, two blanks and the file name, as sha256sum writes them.
  std::ofstream(root_ / "files" / "vyx11.run.sha256") << hex("release bytes") << "  vyx11.run\n";
  std::ofstream(root_ / "files" / "patch2.run.sha256") << hex("patch bytes") << "  patch2.run\n";

  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Would you like to download it now?", ui::mrYes);
  auto form = Form({"Vrel", "Silent"});
  form->Start();
  form->CheckForUpdates();
  EXPECT_FALSE(form->Ended());
  // Accepting turns the silent run into a normal one with a visible window.
  EXPECT_FALSE(form->Silent());
  EXPECT_TRUE(form->Visible());

  dialogs.ExpectAny("Please close any open sessions", ui::mrOk);
  // Asked once for each row: running or refusing a file does not leave the loop, so a single click
  // deals with both.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "already exists", ui::mrOk).Times(2);
  dialogs.Expect(ui::TMsgDlgType::mtError, "could not be verified", ui::mrOk);
  form->btnDownClick();
  // The patch was answered with OK too, but its bytes differ from those published, so it brings up
  // the error and is missing here.
  EXPECT_EQ(ran_, std::vector<std::string>{folder + "/vyx11.run"});
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
