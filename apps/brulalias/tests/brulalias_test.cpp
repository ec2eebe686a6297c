/*
 * Tests the alias commands, their refusals and the making of the DBPath.txt line. The fixture
 * points the shared database session at an alias file in a temporary folder and puts the former
 * file back afterwards. Its Run helper collects the messages of a command, so an empty list means
 * that the command had nothing to refuse. The network cases work on a written-out mount table and
 * need no real mounts.
 */
#include "apps/brulalias/brulalias.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BrulAlias : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::MakeTempFolder("brul-alias");
    // Kept before the change, because the session is shared and outlives this test.
    previous_ = db::Session().AliasFile();
    db::Session().SetAliasFile(folder_ + "/aliases.ini");
  }
  void TearDown() override {
    // The session gets its former file back before the folder is deleted, so it is not left naming
    // a file that is gone.
    db::Session().SetAliasFile(previous_);
    fs::remove_all(folder_);
  }
  // Messages are kept in the order they were said; comparing the whole list also catches an extra
  // one.
  std::vector<std::string> Run(const std::vector<std::string>& args) {
    std::vector<std::string> said;
    brulalias::Run(args, [&](const std::string& m) { said.push_back(m); });
    return said;
  }
  std::string folder_, previous_;
};

// Comparing the whole file text fixes the order of the parameters and shows that nothing else is
// written. The expected user is worked out as AddAlias does it, because it depends on the settings
// of the installation running the test.
TEST_F(BrulAlias, AddInLowerCaseCreatesTheServerAliasWithItsParametersInOrderAndNoPassword) {
  EXPECT_TRUE(Run({"add", "intrbase", "X", "host:/srv/data/x.fdb"}).empty());
  EXPECT_EQ(Read(folder_ + "/aliases.ini"),
            "[X]\nDRIVER=intrbase\nUSER NAME=" +
                (db::InstallationCredentials().user.empty() ? std::string("SYSDBA") : db::InstallationCredentials().user) +
                "\nSERVER NAME=host:/srv/data/x.fdb\n");
  db::TConnectionParams p = db::Session().AliasParams("X");
  EXPECT_EQ(p["SERVER NAME"], "host:/srv/data/x.fdb");
  EXPECT_EQ(p.count("PASSWORD"), 0u);
}

// X changes from a server alias to a table folder, so its SERVER NAME must vanish with the old
// section. Y is there to show that removing X leaves other aliases alone.
TEST_F(BrulAlias, AddOverAnAliasReplacesItsParametersAndRemoveDeletesIt) {
  Run({"ADD", "INTRBASE", "X", "host:/a.fdb"});
  Run({"ADD", "INTRBASE", "Y", "host:/y.fdb"});
  Run({"ADD", "STANDARD", "X", "/srv/tables"});
  db::TConnectionParams x = db::Session().AliasParams("X");
  EXPECT_EQ(x.count("SERVER NAME"), 0u);
  EXPECT_EQ(x["DEFAULT DRIVER"], "DBASE");
  EXPECT_EQ(x["ENABLE BCD"], "FALSE");
  EXPECT_EQ(x["PATH"], "/srv/tables");
  // An unknown name is passed over without a message.
  EXPECT_TRUE(Run({"REMOVE", "NOSUCH"}).empty());
  EXPECT_TRUE(Run({"remove", "X"}).empty());
  EXPECT_FALSE(db::Session().AliasExists("X"));
  EXPECT_TRUE(db::Session().AliasExists("Y"));
}

TEST_F(BrulAlias, RefusalsAndTheUsage) {
  // Each case is refused for one reason only. The name of two blanks shows that it is trimmed
  // before the empty test.
  struct Case {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"ADD", "ODBC", "X", "p"}, "Driver unvalid"},
      {{"ADD", "INTRBASE", "  ", "p"}, "Alias name required"},
      {{"REMOVE", ""}, "Alias name required"},
      {{}, brulalias::kUsage},
      {{"LIST"}, brulalias::kUsage},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.args), std::vector<std::string>{c.said}) << c.said;
  // No refused command may create the alias file.
  EXPECT_FALSE(fs::exists(folder_ + "/aliases.ini"));
  // DBPATH works but is deliberately absent from the usage text.
  EXPECT_EQ(std::string(brulalias::kUsage).find("DBPATH"), std::string::npos);
}

TEST_F(BrulAlias, DbPathWritesThisComputerAndTheFolderAndRefusesMissingFolders) {
  fs::create_directories(folder_ + "/programs");
  fs::create_directories(folder_ + "/data");
  // One folder is missing at a time, so the message shows which of the two arguments was refused.
  EXPECT_EQ(Run({"DBPATH", folder_ + "/missing", folder_ + "/data"}),
            std::vector<std::string>{"AppPath directory " + folder_ + "/missing doesn't exist"});
  EXPECT_EQ(Run({"DBPATH", folder_ + "/programs", folder_ + "/none"}),
            std::vector<std::string>{"DBPath directory " + folder_ + "/none doesn't exist"});
  // Both refusals come before the output file is opened.
  EXPECT_FALSE(fs::exists(folder_ + "/programs/DBPath.txt"));
  // The detour through ".." must not appear in the line, which names the plain data folder.
  EXPECT_TRUE(Run({"DBPATH", folder_ + "/programs", folder_ + "/data/../data"}).empty());
  std::string line = Read(folder_ + "/programs/DBPath.txt");
  // The temporary folder may itself lie on a network file system; the line then names that server.
  if (brulalias::DBPathLine(folder_ + "/data", brulalias::ParseMountInfo(Read("/proc/self/mountinfo")), "X") ==
      "X:" + folder_ + "/data") {
    EXPECT_EQ(line, core::LocalComputerName() + ":" + folder_ + "/data\n");
  }
  // Holds wherever the temporary folder lies, since the line break is written in either case.
  EXPECT_EQ(line.back(), '\n');
}

TEST(BrulAliasPath, NetworkFoldersNameTheirServerAndItsPath) {
  // The table nests a tmpfs inside the NFS mount and gives the SMB mount a blank in its name,
  // written "\040" in the text itself.
  const std::string mountinfo =
      "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
      "40 22 0:45 / /mnt/nfs rw - nfs4 files01:/export/brul rw,vers=4.2\n"
      "41 22 0:46 / /mnt/smb\\040share rw - cifs //FILES02/Vyx rw\n"
      "42 40 0:47 / /mnt/nfs/local rw - tmpfs tmpfs rw\n";
  auto mounts = brulalias::ParseMountInfo(mountinfo);
  // Stops the test here on a wrong count, because the next line indexes the list.
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[2].MountPoint, "/mnt/smb share");
  // "/mnt/nfsother" only shares its first letters with a mount point, and "/mnt/nfs/local/db" lies
  // on the inner local mount, so both must name HOST. "/mnt/nfs" itself has nothing to append to
  // the export.
  struct Case {
    std::string folder, line;
  } cases[] = {
      {"/home/vyx/data", "HOST:/home/vyx/data"},
      {"/mnt/nfs/data", "files01:/export/brul/data"},
      {"/mnt/nfs", "files01:/export/brul"},
      {"/mnt/nfsother", "HOST:/mnt/nfsother"},
      {"/mnt/smb share/Data", "FILES02:/Vyx/Data"},
      {"/mnt/nfs/local/db", "HOST:/mnt/nfs/local/db"},
  };
  for (const Case& c : cases) EXPECT_EQ(brulalias::DBPathLine(c.folder, mounts, "HOST"), c.line) << c.folder;
}

}  // namespace
