/*
 * Tests the digest helpers, the DOCSTORE rows and the export cache against a test database and
 * real files in a scratch folder. The fixture makes that folder before each test and afterwards
 * drops the cache, the folder and the queries, in that order, before the database fixture closes
 * down. Most tests put a row in through Import, then read it back by SQL, through a second record
 * object or through the cache. A test that uses the cache first points the temp path at the
 * scratch folder, because the cache builds its folders below that path.
 */
#include "core/data/docs/doc_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/tests/company_rows.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

std::string Hex(const std::string& text) {
  TMD5Digest d;
  CalcMD5OfString(text, d);
  return MD5DigestToHex(d);
}

TEST(MD5, DigestsMatchTheRfcTestValues) {
  EXPECT_EQ(Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // These 80 bytes are longer than one 64-byte MD5 block, so the digest has to carry its state
  // from one block to the next.
  EXPECT_EQ(Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
  // Fed in pieces across block boundaries, the digest is the same.
  TMD5 md5;
  const std::string text(200, 'x');
  // 63 bytes leave the first block one byte short. The second call has to complete it, digest two
  // more whole blocks and keep 8 bytes for Final (200 = 3 * 64 + 8).
  md5.Update(text.data(), 63);
  md5.Update(text.data() + 63, 137);
  TMD5Digest d;
  md5.Final(d);
  EXPECT_EQ(MD5DigestToHex(d), Hex(text));
}

class DocStore : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("docstore_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The cache refers to testFs_ and has a destructor of its own, so it goes while its folder and
    // the database are still there.
    cache_.reset();
    std::error_code ec;
    // The error_code form reports a failure without throwing, so the query and database clean-up
    // below still runs.
    std::filesystem::remove_all(dir_, ec);
    TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The temporary stream closes at the end of this statement. The bytes are then on disk, and
    // this process no longer holds the file open, which IsFileFree would count against it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Saves without calling Validate and returns the new row's id for Load or GetDocumentFile. A
  // second import under the same name overwrites the source file but adds a row of its own.
  double Import(const std::string& description, const std::string& name, const std::string& bytes) {
    TDocStoreRecord r(fs_);
    r.SetDescription(description);
    r.SetSourceFile(File(name, bytes));
    r.Save();
    return r.Id();
  }
  std::string Select(const std::string& sql) { return core_test::SelectRows(Company(), sql); }
  // Keeps the cache's folders inside the test's own folder.
  class TTestFs : public TFileSystem {
   public:
    std::string Temp;
    std::string GetTempPath() override { return Temp; }
  };
  std::filesystem::path dir_;
  TFileSystem fs_;
  TTestFs testFs_;
  std::unique_ptr<TDocStoreCache> cache_;
};

TEST_F(DocStore, TheDescriptionIsCheckedTrimmedAndStoredAsTyped) {
  const double id = Import("  Pump manual ", "pump.txt", "abc");
  // The brackets make leading and trailing blanks visible in the comparison.
  EXPECT_EQ(Select("SELECT '[' || DOCSTORE_DESC || ']' FROM DOCSTORE"), "[  Pump manual ]");
  TDocStoreRecord loaded(fs_);
  ASSERT_TRUE(loaded.Load(id));
  loaded.SetDescription(" Pump  handbook");
  loaded.Save();
  EXPECT_EQ(Select("SELECT '[' || DOCSTORE_DESC || ']' FROM DOCSTORE"), "[ Pump  handbook]");
  // What is stored must fit the column: blanks count there.
  TDocStoreRecord wide(fs_);
  std::string message;
  // Two blanks and 49 letters make 51 characters, one too many, although the trimmed text would
  // fit.
  wide.SetDescription("  " + std::string(49, 'w'));
  EXPECT_FALSE(wide.ValidateDescription(message));
  EXPECT_EQ(message, "The Description field must be no longer than 50 characters.");
}

TEST_F(DocStore, AnImportStoresTheBytesDigestAndSizeAndARenameKeepsThem) {
  const std::string bad = std::string(51, 'd');
  TDocStoreRecord r(fs_);
  std::string message;
  // Neither a description nor a file is set here, and the message shows that the description is
  // reported first.
  EXPECT_FALSE(r.Validate(message));
  EXPECT_EQ(message, "Description required.");
  r.SetDescription(bad);
  EXPECT_FALSE(r.ValidateDescription(message));
  EXPECT_EQ(message, "The Description field must be no longer than 50 characters.");
  // 50 characters is the longest description accepted; the 51 above were refused.
  r.SetDescription(std::string(50, 'd'));
  EXPECT_TRUE(r.ValidateDescription(message));
  EXPECT_FALSE(r.ValidateFile(message));
  EXPECT_EQ(message, "Please select a file to import.");
  r.SetSourceFile((dir_ / "missing.txt").string());
  EXPECT_FALSE(r.ValidateFile(message));
  EXPECT_EQ(message, "File not found.");

  const double id = Import("Manual", "manual.txt", "abc");
  EXPECT_EQ(Select("SELECT DOCSTORE_FILENAME, DOCSTORE_MD5HASH, CAST(DOCSTORE_SIZE AS INTEGER) FROM DOCSTORE"),
            "manual.txt,900150983cd24fb0d6963f7d28e17f72,3");
  TDocStoreRecord same(fs_);
  // The check for a description in use ignores outer blanks, so this one collides with the stored
  // "Manual".
  same.SetDescription("  Manual ");
  EXPECT_FALSE(same.ValidateDescription(message));
  EXPECT_EQ(message, "This Description is already used by another Embedded Document.");

  TDocStoreRecord loaded(fs_);
  ASSERT_TRUE(loaded.Load(id));
  EXPECT_FALSE(loaded.Modified());
  loaded.SetDescription("Manual");  // its own description
  // No source file was set on the loaded record: a row that already has its bytes validates
  // without a new import.
  EXPECT_TRUE(loaded.Validate(message)) << message;
  loaded.SetDescription("Handbook");
  loaded.Save();
  EXPECT_EQ(Select("SELECT DOCSTORE_DESC, DOCSTORE_MD5HASH FROM DOCSTORE"), "Handbook,900150983cd24fb0d6963f7d28e17f72");
  std::ostringstream bytes;
  loaded.ExportToStream(bytes);
  EXPECT_EQ(bytes.str(), "abc");
  // An empty file has the all-zero digest.
  Import("Empty", "empty.txt", "");
  // The zeros come from the file digest's rule for empty input; hashing an empty string gives
  // d41d8cd9... instead, as the MD5 test shows.
  EXPECT_EQ(Select("SELECT DOCSTORE_MD5HASH, CAST(DOCSTORE_SIZE AS INTEGER) FROM DOCSTORE WHERE DOCSTORE_DESC = 'Empty'"),
            std::string(32, '0') + ",0");
  TDocStoreRecord unsaved(fs_);
  EXPECT_THROW(unsaved.ExportToStream(bytes), EVyxError);
}

TEST_F(DocStore, TheCacheExportsEachDocumentOncePerSessionIntoNumberedFolders) {
  TTestFs& fs = testFs_;
  fs.Temp = dir_.string() + "/";
  const double a = Import("A", "a.txt", "first");
  const double b = Import("B", "b.txt", "second");
  cache_ = std::make_unique<TDocStoreCache>(fs);
  const std::string pa = cache_->GetDocumentFile(a);
  // The second request must reuse the first copy. Had it exported again, document B below would
  // land in folder 3 instead of 2.
  EXPECT_EQ(cache_->GetDocumentFile(a), pa);
  const std::string pb = cache_->GetDocumentFile(b);
  const std::string session = cache_->GetSessionFolder();
  EXPECT_EQ(pa, session + "1/a.txt");
  EXPECT_EQ(pb, session + "2/b.txt");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(session.rfind(fs.Temp + TDocStoreCache::ProductFolderName() + "/", 0), 0u);
  // Only this user may enter the copies.
  struct stat st {};
  ASSERT_EQ(::stat((fs.Temp + TDocStoreCache::ProductFolderName()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(fs.ReadTextFile(pb), "second");
  EXPECT_EQ(cache_->GetDocumentFile(-5), "");
  cache_->Clear();
  EXPECT_FALSE(std::filesystem::exists(pa));
  EXPECT_FALSE(std::filesystem::exists(session));
  // After Clear the numbering starts again at 1, under a newly drawn session name, and B is
  // exported afresh.
  EXPECT_EQ(cache_->GetDocumentFile(b), cache_->GetSessionFolder() + "1/b.txt");
  EXPECT_NE(cache_->GetSessionFolder(), session);
}

// A viewer keeps the copy open without locking it: clearing the cache leaves that copy, and importing a file a
// program holds open is refused.
TEST_F(DocStore, AFileAnotherProgramHoldsOpenIsNotFreeAndItsCachedCopyStays) {
  TTestFs& fs = testFs_;
  fs.Temp = dir_.string() + "/";
  const double a = Import("A", "a.txt", "first");
  cache_ = std::make_unique<TDocStoreCache>(fs);
  const std::string copy = cache_->GetDocumentFile(a);
  const std::string source = File("held.txt", "x");
  // The child writes to ready once both files are open and then waits on done, so the parent's
  // checks run while the files are certainly held.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t viewer = ::fork();
  ASSERT_GE(viewer, 0);
  // The child leaves through _exit, which skips destructors and the test framework; otherwise it
  // would run the fixture's clean-up on the parent's folder and database.
  if (viewer == 0) {
    const bool opened = ::open(copy.c_str(), O_RDONLY) >= 0 && ::open(source.c_str(), O_RDONLY) >= 0;
    (void)!::write(ready[1], opened ? "1" : "0", 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char opened = '0';
  ASSERT_EQ(::read(ready[0], &opened, 1), 1);
  ASSERT_EQ(opened, '1');
  TDocStoreRecord r(fs_);
  r.SetDescription("Held");
  r.SetSourceFile(source);
  std::string message;
  EXPECT_FALSE(r.ValidateFile(message));
  EXPECT_EQ(message.rfind("It appears the file your are attempting to import may be open", 0), 0u) << message;
  cache_->Clear();
  EXPECT_TRUE(std::filesystem::exists(copy));
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(viewer, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  // The child has been waited for by now, so its descriptors are closed and both files count as
  // free again.
  EXPECT_TRUE(fs_.IsFileFree(copy));
  EXPECT_TRUE(r.ValidateFile(message)) << message;
}

// A stored name is a name: whatever the row says, the copy stays in its numbered folder.
TEST_F(DocStore, AStoredNameNeverLeadsOutOfItsFolder) {
  testFs_.Temp = dir_.string() + "/";
  cache_ = std::make_unique<TDocStoreCache>(testFs_);
  // Both kinds of slash separate components, and the last component is kept. A stored ".." has no
  // usable one and is exported as "document".
  struct {
    const char* stored;
    const char* exported;
  } cases[] = {{"../x", "x"}, {"..", "document"}, {"a/../../b.txt", "b.txt"}, {"..\\evil.txt", "evil.txt"}};
  int folder = 1;
  for (const auto& c : cases) {
    const double id = Import(std::string("Doc ") + c.stored, "file.txt", "bytes");
    // The name is changed in the row itself, because an import takes it from a real file's path.
    core_test::ExecCommitted(Company(), "UPDATE DOCSTORE SET DOCSTORE_FILENAME = '" + std::string(c.stored) +
                                            "' WHERE DOCSTORE_ID = " + std::to_string(static_cast<long long>(id)));
    const std::string path = cache_->GetDocumentFile(id);
    // Each document takes the next folder, so the paths end in 1/x, 2/document, 3/b.txt and
    // 4/evil.txt.
    EXPECT_EQ(path, cache_->GetSessionFolder() + std::to_string(folder++) + "/" + c.exported) << c.stored;
    EXPECT_EQ(testFs_.ReadTextFile(path), "bytes");
  }
}

TEST_F(DocStore, ASessionFolderThatExistsIsDrawnAgain) {
  // The first session name drawn is taken already.
  class TTakenFs : public TTestFs {
   public:
    std::string Taken;
    bool DirectoryExists(const std::string& path) override {
      const std::string product = Temp + TDocStoreCache::ProductFolderName() + "/";
      // 11 is the ten letters of a session name plus the closing slash. Only the first such path
      // is claimed to exist; later ones get the real answer.
      if (Taken.empty() && path.rfind(product, 0) == 0 && path.size() == product.size() + 11) {
        Taken = path;
        return true;
      }
      return TFileSystem::DirectoryExists(path);
    }
  } fs;
  fs.Temp = dir_.string() + "/";
  TDocStoreCache cache(fs);
  const std::string session = cache.GetSessionFolder();
  // Proves that the override was asked. With Taken still empty, the comparison below would hold
  // without testing anything.
  ASSERT_FALSE(fs.Taken.empty());
  EXPECT_NE(session, fs.Taken);
  EXPECT_TRUE(std::filesystem::is_directory(session));
}

TEST_F(DocStore, AFileLockedByAnotherIsNotFree) {
  const std::string path = File("open.txt", "x");
  EXPECT_TRUE(fs_.IsFileFree(path));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // The lock of another open file description, as another program's would be.
  EXPECT_FALSE(fs_.IsFileFree(path));
  TDocStoreRecord r(fs_);
  r.SetDescription("Locked");
  r.SetSourceFile(path);
  std::string message;
  EXPECT_FALSE(r.ValidateFile(message));
  EXPECT_EQ(message.rfind("It appears the file your are attempting to import may be open", 0), 0u);
  ::close(fd);
  EXPECT_TRUE(fs_.IsFileFree(path));
  // A file that cannot be read is not free either, so a missing one gives false.
  EXPECT_FALSE(fs_.IsFileFree((dir_ / "missing").string()));
  // The digest of a file is that of its bytes.
  TMD5Digest d;
  MD5OfFile(File("abc.txt", "abc"), d);
  EXPECT_EQ(MD5DigestToHex(d), "900150983cd24fb0d6963f7d28e17f72");
  MD5OfFile(File("empty.txt", ""), d);
  EXPECT_EQ(MD5DigestToHex(d), std::string(32, '0'));
}

}  // namespace
