// The library as the installer uses it: loaded with dlopen, every function found by its name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const BRULINSTLIB_PATH;

namespace {

namespace fs = std::filesystem;

// Loads the library once for the whole suite and shares the handle among the tests. The functions
// are reached through Fn, as the installer does it, and not by linking against the header.
class InstLib : public testing_support::DbTest {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here and not
    // in the middle of a test. RTLD_LOCAL keeps its symbols from being used to resolve those of
    // libraries loaded later.
    handle_ = dlopen(BRULINSTLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  // dlsym knows nothing of types, so F must repeat the signature in the header exactly; the
  // compiler can't notice a difference. A missing name is reported as a failure and returns null.
  template <class F>
  static F* Fn(const char* name) {
    void* p = dlsym(handle_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F*>(p);
  }
  static void* handle_;
};
void* InstLib::handle_ = nullptr;

// The installer finds functions by plain name, so one that was renamed or lost its C linkage would
// still compile and then be missing at run time.
TEST_F(InstLib, OnlyTheInstallersFunctionsAreExported) {
  for (const char* name : {"VyxConst_GetSysDbVersion", "VyxConst_GetDbVersion", "GetBuildFromBuildStr",
                           "GetReleaseFromBuildStr", "GetMinorFromBuildStr", "GetMajorFromBuildStr",
                           "GetReleaseNoteString", "GetReleaseNotesCount", "GenerateReleaseNotes", "SystemDBExists",
                           "FingerPrintAliasDB", "IsFBRunningNT4", "SetDirNotReadOnly", "GetDBPath",
                           "GetComputerNetName", "IsFBRunning"})
    EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  EXPECT_EQ(dlsym(handle_, "_ZN4core9GetSysDBObjEv"), nullptr);  // nothing of the suite's own leaks out
}

TEST_F(InstLib, VersionsAndVersionParts) {
  // These two values are fixed on purpose: when the expected database builds are raised, they have
  // to be raised here too.
  EXPECT_EQ(Fn<int32_t()>("VyxConst_GetDbVersion")(), 769);
  EXPECT_EQ(Fn<int32_t()>("VyxConst_GetSysDbVersion")(), 9);
  auto major = Fn<int32_t(const char*)>("GetMajorFromBuildStr");
  auto minor = Fn<int32_t(const char*)>("GetMinorFromBuildStr");
  auto release = Fn<int32_t(const char*)>("GetReleaseFromBuildStr");
  auto build = Fn<int32_t(const char*)>("GetBuildFromBuildStr");
  // The extra parentheses keep the macro from taking the commas inside the braces as separators
  // between its arguments.
  EXPECT_EQ((std::vector<int32_t>{major("5.2.768.12"), minor("5.2.768.12"), release("5.2.768.12"), build("5.2.768.12")}),
            (std::vector<int32_t>{5, 2, 768, 12}));
  // Three parts have no index 3, so the build is 0. In the next line the part is there but isn't a
  // number.
  EXPECT_EQ(build("5.2.768"), 0);
  EXPECT_EQ(release("5.2.x.1"), 0);
  EXPECT_EQ(major(nullptr), 0);
}

TEST_F(InstLib, ReleaseNotesListTheNewerBuildsAndCutLongLines) {
  std::string folder = Dbs().Folder() + "/notes/";
  fs::create_directories(folder);
  db::TDatabase::CreateDatabase(folder + "releasenotes.fdb");
  {
    db::TDatabase notes("NOTESDB");
    notes.Location = folder + "releasenotes.fdb";
    notes.Open();
    notes.ExecuteImmediate("CREATE TABLE NOTES (NOTES_RELEASE INTEGER, NOTES_BUILD INTEGER, NOTES_TEXT BLOB SUB_TYPE TEXT)");
    // The rows go in out of order, so the expected list also tests the sorting. 768.12 is the
    // installed build itself and 767.40 an older release with a higher build number; neither may
    // appear.
    for (auto [r, b, t] : std::vector<std::tuple<int, int, std::string>>{
             {768, 12, "installed"}, {769, 1, "second\nline"}, {768, 13, std::string(PATH_MAX + 50, 'x')}, {767, 40, "old"}})
      notes.Execute("INSERT INTO NOTES VALUES (?, ?, ?)", {r, b, t});
    notes.Close();
  }
  auto generate = Fn<int32_t(const char*, const char*, void**)>("GenerateReleaseNotes");
  auto count = Fn<int32_t(void**)>("GetReleaseNotesCount");
  auto line = Fn<void(void**, int32_t, char*)>("GetReleaseNoteString");
  void* handle = nullptr;
  ASSERT_EQ(generate("5.2.768.12", folder.c_str(), &handle), 1);
  std::vector<std::string> lines;
  // The 16 bytes past PATH_MAX are guards: a '#' that changed would mean the library wrote beyond
  // the size it promises.
  std::vector<char> buffer(PATH_MAX + 16, '#');
  for (int i = 0; i < count(&handle); ++i) {
    line(&handle, i, buffer.data());
    lines.push_back(buffer.data());
    for (int g = PATH_MAX; g < PATH_MAX + 16; ++g) ASSERT_EQ(buffer[g], '#') << "guard byte " << g;
  }
  // The note of PATH_MAX + 50 characters comes back as PATH_MAX - 1, since the closing zero takes
  // the last byte.
  const std::string cut(PATH_MAX - 1, 'x');
  // Each note gives a title, a rule, its text lines and two empty lines: 5 for 768.13 and 6 for
  // 769.1, whose text has two lines.
  EXPECT_EQ(lines, (std::vector<std::string>{"Build 768.13", "==================", cut, "", "", "Build 769.1",
                                             "==================", "second", "line", "", ""}));
  line(&handle, 99, buffer.data());
  EXPECT_STREQ(buffer.data(), "");

  // Starts from a value that is no list, to show that the call replaces it even when no build is
  // newer. The handle then leads to a real, empty list.
  void* none = reinterpret_cast<void*>(1);
  ASSERT_EQ(generate("5.2.769.1", folder.c_str(), &none), 1);
  EXPECT_EQ(count(&none), 0);
  // On failure the caller's handle must stay untouched, so an arbitrary value goes in and has to
  // come out again.
  void* kept = reinterpret_cast<void*>(7);
  EXPECT_EQ(generate("5.2.769.1", (Dbs().Folder() + "/nowhere/").c_str(), &kept), 0);
  EXPECT_EQ(kept, reinterpret_cast<void*>(7));
}

TEST_F(InstLib, DbPathComputerNameAndFolders) {
  std::string programs = Dbs().Folder() + "/programs";
  fs::create_directories(programs);
  std::ofstream(programs + "/DBPath.txt") << "HOST:/srv/data\n";
  char buffer[PATH_MAX];
  Fn<void(const char*, char*)>("GetDBPath")(programs.c_str(), buffer);
  EXPECT_STREQ(buffer, "/srv/data");
  Fn<void(const char*, char*)>("GetDBPath")((programs + "/none").c_str(), buffer);
  EXPECT_STREQ(buffer, "");
  char name[256];
  Fn<void(char*)>("GetComputerNetName")(name);
  EXPECT_EQ(std::string(name), core::LocalComputerName());
  EXPECT_EQ(Fn<int32_t()>("IsFBRunningNT4")(), 0);
  int32_t running = Fn<int32_t()>("IsFBRunning")();
  // The answer depends on the machine that runs the test, so either value is accepted.
  EXPECT_TRUE(running == 0 || running == 1);

  std::string file = programs + "/locked.txt";
  std::ofstream(file) << "x";
  // Leaves the owner's read permission alone, so the write permission found below can only come
  // from the library.
  fs::permissions(file, fs::perms::owner_read);
  Fn<void(const char*)>("SetDirNotReadOnly")((programs + "/").c_str());
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(InstLib, TheSystemDatabaseCheckAndTheFingerprint) {
  auto exists = Fn<int32_t(const char*)>("SystemDBExists");
  // The missing database comes first, so the second call also shows that a failed attempt doesn't
  // spoil a later one.
  EXPECT_EQ(exists((Dbs().Folder() + "/none/System.fdb").c_str()), 0);
  EXPECT_EQ(exists(Dbs().SystemPath().c_str()), 1);

  std::string aliases = Dbs().Folder() + "/aliases.ini";
  std::ofstream(aliases) << "[INSTALLED]\nSERVER NAME=" << Dbs().CompanyPath() << "\n";
  // The library has a data layer of its own, which finds the alias file as an installation does.
  const char* previous = std::getenv("BRUL_ALIASES");
  // Copied because setenv may make the pointer from getenv invalid. Afterwards previous is only
  // tested for null, to choose between restoring the variable and removing it.
  std::string kept = previous ? previous : "";
  setenv("BRUL_ALIASES", aliases.c_str(), 1);
  int32_t done = Fn<int32_t(const char*, const char*)>("FingerPrintAliasDB")("INSTALLED", Dbs().SystemPath().c_str());
  if (previous) setenv("BRUL_ALIASES", kept.c_str(), 1);
  else unsetenv("BRUL_ALIASES");
  EXPECT_EQ(done, 1);
  // An unreachable System database is answered with the connection's error box, then 0.
  const std::string box = Dbs().Folder() + "/box.sh", shown = Dbs().Folder() + "/shown.txt";
  // Stands in for the box program and writes its two arguments, caption and text, to a file with a
  // bar between them. The file can be read right after the call because the library waits for the
  // program to end.
  std::ofstream(box) << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > '" << shown << "'\n";
  fs::permissions(box, fs::perms::owner_all);
  setenv("BRUL_MESSAGE_BOX", box.c_str(), 1);
  EXPECT_EQ(Fn<int32_t(const char*, const char*)>("FingerPrintAliasDB")("INSTALLED", (Dbs().Folder() + "/x/System.fdb").c_str()), 0);
  unsetenv("BRUL_MESSAGE_BOX");
  std::ifstream in(shown);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind from position 0 tests for a prefix, so whatever the message says after its first
  // sentence doesn't matter.
  EXPECT_EQ(text.rfind("Error|Unable to connect to the System database.", 0), 0u) << text;
  db::TQuery q;
  // Reads through the test's own connection, not through the library's data layer.
  q.SetDatabase(&System());
  q.SQL = "SELECT COUNT(*) FROM DBREG";
  q.Open();
  EXPECT_GE(q.Fields(0).AsInteger(), 1);
}

}  // namespace
