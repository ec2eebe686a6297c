// The sample-company restore on folders of a test: the program folder from the registry stand-in, the alias
// file naming the sample database, and the shipped copy; the messages are answered by script.
#include "apps/brulsample/brulsample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/data/modules/program_state.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/registry.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace fs = std::filesystem;

extern const char* const BRUL_SAMPLE_COMPANY_FILE;

namespace {

using testing_support::TScriptedDialogs;

// The company name a database file holds.
std::string CompanyName(const std::string& path) {
  // Uses a connection of its own and closes it before returning, so the file is free for later
  // copies; a null name reads as empty text.
  db::TDatabase database;
  database.Location = path;
  database.Open();
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL = "select coalesce(CUSTNAME, '') from SETUP";
  q.Open();
  const std::string name = q.Fields(0).AsString();
  q.Close();
  database.Close();
  return name;
}

class SampleRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::MakeTempFolder("brul-sample");
    // The alias file belongs to the shared session, so the earlier setting is kept for TearDown to
    // put back.
    previousAliases_ = db::Session().AliasFile();
    db::Session().SetAliasFile(folder_ + "/aliases.ini");
    os::SetRegistryFolder(folder_ + "/registry");
    app_ = folder_ + "/app";
    // The blanks around the path make every restore here depend on InstalledAppPath trimming the
    // value.
    os::WriteRegistryString(os::TRegistryRoot::LocalMachine, core::kUpdateCheckKey, "AppPath", " " + app_ + " ");
    fs::create_directories(app_ + "/CurrentSampleCo/Data");
    // The shipped copy: the sample company the build makes.
    fs::copy_file(BRUL_SAMPLE_COMPANY_FILE, app_ + "/CurrentSampleCo/Data/bruldb.fdb");
    sample_ = folder_ + "/data/sample.fdb";
    fs::create_directories(folder_ + "/data");
    Alias("VRDBDEMO", sample_);
  }
  // The session and the registry are pointed away from the test folder before it is deleted.
  void TearDown() override {
    db::Session().SetAliasFile(previousAliases_);
    os::SetRegistryFolder("");
    fs::remove_all(folder_);
  }
  // Opening the stream truncates the file, so it holds just the latest alias: Alias("OTHER", ...)
  // also removes VRDBDEMO.
  void Alias(const std::string& name, const std::string& serverName) {
    std::ofstream out(folder_ + "/aliases.ini");
    out << "[" << name << "]\nSERVER NAME=" << serverName << "\n";
  }
  // An old sample database, with a user still in it when asked.
  void OldSample(bool userInside) {
    // copy_file without an overwrite option raises when the target exists, so this must run before
    // a restore has created the sample file, and once per test.
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / "company.fdb", sample_);
    db::TDatabase database;
    database.Location = sample_;
    database.Open();
    database.Execute("UPDATE SETUP SET CUSTNAME = 'Old sample'");
    // One CURUSERS row is enough, since the restore stops at any count above 0.
    if (userInside) database.Execute("INSERT INTO CURUSERS (CURUSERS_ID, USNAME) VALUES (1, 'ANN')");
    database.Close();
  }
  std::string folder_, app_, sample_, previousAliases_;
};

// The lower-case switch also covers the case-blind comparison. The two names tell the files apart:
// the shipped name must now be in the sample file and the old name in the backup.
TEST_F(SampleRestore, WithoutAPromptNothingIsAskedOrSaidAndTheOldFileIsKept) {
  OldSample(false);
  TScriptedDialogs none;
  EXPECT_EQ(brulsample::RestoreSampleCompany({"/noprompt"}), 0);
  EXPECT_EQ(CompanyName(sample_), "Vyx Sample Company");
  EXPECT_EQ(CompanyName(app_ + "/RestoreSampleBackup/sample.fdb"), "Old sample");
}

// A "No" returns 0 just as a restore does, so the absent sample file is what proves that nothing
// was copied. The inner block ends the first dialog script before the second one starts.
TEST_F(SampleRestore, TheQuestionAndTheSuccessShowWithoutTheSwitchAndNoStopsIt) {
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you would like to overwrite the Sample Company data?",
                   ui::mrNo);
    EXPECT_EQ(brulsample::RestoreSampleCompany({}), 0);
  }
  EXPECT_FALSE(fs::exists(sample_));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sample Company data was successfully updated.", ui::mrOk);
  EXPECT_EQ(brulsample::RestoreSampleCompany({}), 0);
  // Without a sample database there is nothing to keep: the shipped file is copied in.
  EXPECT_TRUE(fs::exists(sample_));
  EXPECT_FALSE(fs::exists(app_ + "/RestoreSampleBackup/sample.fdb"));
}

// The user check runs before the backup folder is made and before either copy, so the old name
// must remain and no backup may appear.
TEST_F(SampleRestore, AUserStillInTheSampleCompanyBlocksTheRestore) {
  OldSample(true);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please have all other users exit the Sample Company.", ui::mrOk);
    EXPECT_EQ(brulsample::RestoreSampleCompany({"/NOPROMPT"}), 1);
  }
  EXPECT_EQ(CompanyName(sample_), "Old sample");
  EXPECT_FALSE(fs::exists(app_ + "/RestoreSampleBackup/sample.fdb"));
}

// The split is checked directly for both forms of the name; the restore then runs with a plain
// path and no old file, so the sample file it finds afterwards can have come just from the shipped
// copy.
TEST_F(SampleRestore, AServerNameWithoutAComputerIsThePathAndOneWithAComputerLosesIt) {
  EXPECT_EQ(brulsample::SampleLocalPath("/data/sample.fdb"), "/data/sample.fdb");
  EXPECT_EQ(brulsample::SampleLocalPath("dbhost:/data/sample.fdb"), "/data/sample.fdb");
  Alias("VRDBDEMO", sample_);
  TScriptedDialogs none;
  EXPECT_EQ(brulsample::RestoreSampleCompany({"/NOPROMPT"}), 0);
  EXPECT_TRUE(fs::exists(sample_));
}

// Covers two early exits in the order the restore reaches them. OldSample is not called, so a
// sample file at the end would mean that one of the failed runs had copied something.
TEST_F(SampleRestore, WithoutTheAliasOrTheShippedFolderNothingIsCopied) {
  Alias("OTHER", sample_);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "Unable to locate sample company database alias VRDBDEMO.\r\nPlease contact support.", ui::mrOk);
    EXPECT_EQ(brulsample::RestoreSampleCompany({"/NOPROMPT"}), 1);
  }
  // The alias has to be valid again, because its check comes first and would hide the missing
  // folder.
  Alias("VRDBDEMO", sample_);
  fs::remove_all(app_ + "/CurrentSampleCo/Data");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "Could not find the current Sample Company folder: \r" + app_ +
                       "/CurrentSampleCo/Data\r\rThe Sample Company restore cannot be performed.\r\rNote: This "
                       "folder will be created for you, and loaded",
                   ui::mrOk);
    EXPECT_EQ(brulsample::RestoreSampleCompany({"/NOPROMPT"}), 1);
  }
  EXPECT_FALSE(fs::exists(sample_));
}

}  // namespace
