/*
 * Stores documents as blobs in the DOCSTORE table of the job database and hands out read-only
 * copies on disk. A record is cleared or loaded, takes a description and a source file, and Save
 * validates both before writing the row with the file's bytes, MD5 and size. The cache exports a
 * document into a numbered folder on the first request for its id and answers later requests from
 * its list. Clear deletes the copies that are free and forgets the session. Path tests in
 * TFileSystem answer false on an error instead of throwing.
 */
#include "core/data/docs/doc_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/crypto/md5.h"
#include "platform/os/private_files.h"
#include "platform/db/query.h"
#include "platform/os/file_in_use.h"
#include "platform/os/launch.h"

namespace core {

namespace fs = std::filesystem;

// ---- TFileSystem

bool TFileSystem::FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// A file that is missing or unreadable counts as not free, as does one that is open elsewhere.
bool TFileSystem::IsFileFree(const std::string& path) {
  if (::access(path.c_str(), R_OK) != 0) return false;
  std::string holder;
  return !os::FileOpenElsewhere(path, holder);
}

// Removes empty folders only, so a folder that still holds a file in use survives with its
// content.
bool TFileSystem::RemoveDir(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && fs::is_empty(path, ec) && fs::remove(path, ec);
}

std::string TFileSystem::GetTempPath() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = tmp && *tmp ? tmp : "/tmp";
  // Callers append names directly, so the result must end in a slash.
  if (path.back() != '/') path += '/';
  return path;
}

bool TFileSystem::CreateDir(const std::string& path) {
  std::error_code ec;
  return fs::create_directory(path, ec);
}

bool TFileSystem::DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Locking takes the write bit from owner, group and others, but unlocking gives it back to the
// owner alone.
void TFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
  if (!FileExists(path)) return;
  std::error_code ec;
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if (readOnly)
    fs::permissions(path, write, fs::perm_options::remove, ec);
  else
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
}

bool TFileSystem::WriteTextFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  // Removing needs write access to the folder, not to the file, so a read-only file can be
  // replaced; a symbolic link is replaced too, not followed.
  fs::remove(path, ec);
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << text;
  return static_cast<bool>(out);
}

std::string TFileSystem::ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EVyxError("Cannot open file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TFileSystem::DeleteFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

// ---- TMD5

TMD5::TMD5() : md5_(std::make_unique<crypto::TMd5Stream>()) {}

TMD5::~TMD5() = default;

void TMD5::Update(const void* buffer, size_t count) { md5_->Update(buffer, count); }

void TMD5::Final(TMD5Digest& digest) {
  const std::string bytes = md5_->Final();
  // Copies as many bytes as the digest array holds, so the stream must return at least that many.
  std::memcpy(digest.data(), bytes.data(), digest.size());
}

void MD5OfBuffer(const void* buffer, size_t count, TMD5Digest& digest) {
  TMD5 md5;
  md5.Update(buffer, count);
  md5.Final(digest);
}

void CalcMD5OfString(const std::string& text, TMD5Digest& digest) { MD5OfBuffer(text.data(), text.size(), digest); }

namespace {

// The stored digest of a file's bytes: all zeros for an empty file, as for one that cannot be mapped.
void DigestOfFileBytes(const void* bytes, size_t count, TMD5Digest& digest) {
  digest.fill(0);
  if (count) MD5OfBuffer(bytes, count, digest);
}

}  // namespace

// Hashes the file through a read-only mapping instead of reading it into a buffer. It reports no
// errors: a file that cannot be opened, is not a regular file or is empty leaves the digest at
// zeros.
void MD5OfFile(const std::string& path, TMD5Digest& digest) {
  digest.fill(0);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // mmap refuses a length of zero, so an empty file must not reach it.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const size_t size = static_cast<size_t>(st.st_size);
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view != MAP_FAILED) {
      // The mapping and the descriptor are plain system handles without destructors, so they are
      // released here before the exception goes on.
      try {
        DigestOfFileBytes(view, size, digest);
      } catch (...) {
        ::munmap(view, size);
        ::close(fd);
        throw;
      }
      ::munmap(view, size);
    }
  }
  ::close(fd);
}

std::string MD5DigestToHex(const TMD5Digest& digest) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    // High half first, two lowercase digits a byte: 0xA7 gives 10 and 7, written as a7.
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// ---- TDocStoreRecord

namespace {

// Points the query at the job database and sets its text; parameters are filled by the caller
// afterwards.
db::TQuery& Statement(db::TQuery& q, const std::string& sql) {
  q.SetDatabase(TDMVyx::GetJobDatabase());
  q.SQL.SetText(sql);
  return q;
}

// Both kinds of slash separate, so C:\docs\a.pdf gives a.pdf on this platform too. A path that
// ends in a slash gives an empty name.
std::string LastComponent(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a stored document is exported under: a name, never a path.
std::string ExportName(const std::string& storedName) {
  const std::string name = LastComponent(storedName);
  // A dot or two dots would mean the folder itself or its parent, and an empty name would leave
  // just the folder, so these get a fixed name.
  return name.empty() || name == "." || name == ".." ? "document" : name;
}

}  // namespace

TDocStoreRecord::TDocStoreRecord(TFileSystem& fileSystem) : fs_(fileSystem) { Clear(); }

void TDocStoreRecord::Clear() {
  // Stands for no id yet; DescriptionInUse takes the same value to mean that no row is left out.
  id_ = -1;
  // A cleared record counts as modified, otherwise Save would return before inserting it.
  new_ = modified_ = true;
  description_.clear();
  fileName_.clear();
  sourcePath_.clear();
  digest_.clear();
  created_ = updated_ = base::TDateTime(0.0);
}

// Reads the descriptive columns but not the document itself, which is fetched on export. When no
// row has this id the record keeps its former values.
bool TDocStoreRecord::Load(double id) {
  db::TQuery q;
  Statement(q,
            "SELECT DOCSTORE_DESC, DOCSTORE_FILENAME, DOCSTORE_CREATED, DOCSTORE_UPDATED FROM DOCSTORE"
            " WHERE DOCSTORE_ID = :ID");
  q.ParamByName("ID").SetAsFloat(id);
  q.Open();
  if (q.Eof()) return false;
  id_ = id;
  description_ = q.Fields(0).AsString();
  fileName_ = q.Fields(1).AsString();
  created_ = q.Fields(2).AsDateTime();
  updated_ = q.Fields(3).AsDateTime();
  new_ = modified_ = false;
  return true;
}

void TDocStoreRecord::SetDescription(const std::string& text) {
  description_ = text;
  modified_ = true;
}

void TDocStoreRecord::SetSourceFile(const std::string& path) {
  sourcePath_ = path;
  fileName_ = LastComponent(path);
}

// On an edit the record's own row is left out, or saving it under an unchanged description would
// be refused. The ID parameter exists in the SQL only in that case, so it is set under the same
// condition.
bool TDocStoreRecord::DescriptionInUse(const std::string& description, double excludeId) {
  db::TQuery q;
  Statement(q, std::string("SELECT FIRST 1 DOCSTORE_ID FROM DOCSTORE WHERE DOCSTORE_DESC = :DESCRIPTION") +
                   (excludeId != -1 ? " AND DOCSTORE_ID <> :ID" : ""));
  q.ParamByName("DESCRIPTION").SetAsString(description);
  if (excludeId != -1) q.ParamByName("ID").SetAsFloat(excludeId);
  q.Open();
  return !q.Eof();
}

// The database is asked last, after the checks that need no query. Lengths up to 50 pass and 51 is
// refused.
bool TDocStoreRecord::ValidateDescription(std::string& message) {
  const std::string text = base::Trim(description_);
  if (text.empty())
    message = "Description required.";
  else if (base::Utf8Length(description_) >= 51)  // stored as typed, blanks and all
    message = "The Description field must be no longer than 50 characters.";
  else if (DescriptionInUse(text, id_))
    message = "This Description is already used by another Embedded Document.";
  else
    return true;
  return false;
}

bool TDocStoreRecord::ValidateFile(std::string& message) {
  const std::string path = base::Trim(sourcePath_);
  if (path.empty()) {
    // A stored record may be saved without a new file; Save then leaves the stored document as it
    // is.
    if (!new_) return true;
    message = "Please select a file to import.";
  } else if (!fs_.FileExists(path)) {
    message = "File not found.";
  } else if (!IsSourceFileFree()) {
    message =
        "It appears the file your are attempting to import may be open by another program or user.  Please close any "
        "program using this file before importing.";
  } else if (base::Utf8Length(LastComponent(path)) >= 51) {
    message = "The filename must be 50 characters or less";
  } else {
    return true;
  }
  return false;
}

bool TDocStoreRecord::Validate(std::string& message) { return ValidateDescription(message) && ValidateFile(message); }

bool TDocStoreRecord::IsSourceFileFree() { return fs_.IsFileFree(sourcePath_); }

void TDocStoreRecord::Save() {
  if (!modified_) return;
  std::string message;
  // Runs before an id is drawn or anything is written, and ensures that a new record has a source
  // file.
  if (!Validate(message)) throw EVyxError(message);
  db::TQuery q;
  const std::string path = base::Trim(sourcePath_);
  if (new_ || !path.empty()) {
    // The file is read once, so the stored data, digest and size describe the same bytes even if
    // the file changes meanwhile.
    const std::string bytes = fs_.ReadTextFile(path);
    TMD5Digest digest;
    DigestOfFileBytes(bytes.data(), bytes.size(), digest);
    const double id = new_ ? TDBUtils::GetNextRefNo() : id_;
    if (new_)
      Statement(q,
                "INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME, DOCSTORE_CREATED, DOCSTORE_UPDATED,"
                " DOCSTORE_DATA, DOCSTORE_MD5HASH, DOCSTORE_SIZE) VALUES (:ID, :DESCRIPTION, :FILENAME,"
                " CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, :DATA, :MD5HASH, :SIZE)");
    else
      Statement(q,
                "UPDATE DOCSTORE SET DOCSTORE_DESC = :DESCRIPTION, DOCSTORE_FILENAME = :FILENAME, DOCSTORE_DATA = :DATA,"
                " DOCSTORE_MD5HASH = :MD5HASH, DOCSTORE_SIZE = :SIZE, DOCSTORE_UPDATED = CURRENT_TIMESTAMP"
                " WHERE DOCSTORE_ID = :ID");
    q.ParamByName("ID").SetAsFloat(id);
    q.ParamByName("DESCRIPTION").SetAsString(description_);
    q.ParamByName("FILENAME").SetAsString(fileName_);
    q.ParamByName("DATA").SetAsBlob(bytes);
    q.ParamByName("MD5HASH").SetAsString(MD5DigestToHex(digest));
    q.ParamByName("SIZE").SetAsFloat(static_cast<double>(bytes.size()));
    q.ExecSQL();
    // Taken over after the statement has run: if the insert throws, the record is still new and
    // has no id.
    id_ = id;
    digest_ = MD5DigestToHex(digest);
  } else {
    // No new file was chosen, so data, digest and size are left out and keep their stored values.
    Statement(q,
              "UPDATE DOCSTORE SET DOCSTORE_DESC = :DESCRIPTION, DOCSTORE_FILENAME = :FILENAME,"
              " DOCSTORE_UPDATED = CURRENT_TIMESTAMP WHERE DOCSTORE_ID = :ID");
    q.ParamByName("DESCRIPTION").SetAsString(description_);
    q.ParamByName("FILENAME").SetAsString(fileName_);
    q.ParamByName("ID").SetAsFloat(id_);
    q.ExecSQL();
  }
  new_ = modified_ = false;
}

// Writes from the start of the stream and rewinds it at the end. If the row no longer exists, the
// stream is left untouched.
void TDocStoreRecord::ExportToStream(std::ostream& out) {
  if (new_) throw EVyxError("Unable to export an unsaved DocStore record");
  db::TQuery q;
  Statement(q, "SELECT DOCSTORE_DATA FROM DOCSTORE WHERE DOCSTORE_ID = :ID");
  q.ParamByName("ID").SetAsFloat(id_);
  q.Open();
  if (q.Eof()) return;
  out.seekp(0);
  out << q.Fields(0).AsString();
  out.seekp(0);
}

// The inner block closes the file, and so flushes it, before the write bits are taken away.
void TDocStoreRecord::ExportToFile(const std::string& path) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EVyxError("Cannot create file " + path);
    ExportToStream(out);
  }
  fs_.SetReadOnly(path, true);
}

// ---- TDocStoreCache

TDocStoreCache& TDocStoreCache::GetInstance() {
  // Built before the cache and therefore destroyed after it, which the cache needs because its
  // destructor still deletes files through it.
  static TFileSystem fileSystem;
  static TDocStoreCache cache(fileSystem);
  return cache;
}

TDocStoreCache::TDocStoreCache(TFileSystem& fileSystem) : fs_(fileSystem) { Clear(); }

TDocStoreCache::~TDocStoreCache() { Clear(); }

TDocStoreCache::TRecord* TDocStoreCache::FindRecord(double id) {
  for (TRecord& r : records_)
    if (r.Id == id) return &r;
  return nullptr;
}

// The user id keeps users who share a temporary folder apart: user 1000 gets a name ending in
// -1000.
std::string TDocStoreCache::ProductFolderName() { return "brul-docs-" + std::to_string(::getuid()); }

// Creates the folder on first use and returns the same one until Clear. The name is random, so
// sessions of one user running side by side do not share a folder.
std::string TDocStoreCache::GetSessionFolder() {
  if (!session_.empty()) return session_;
  // The copies are the user's documents: the folder is this user's own and nobody else may enter it.
  const std::string product = fs_.GetTempPath() + ProductFolderName() + "/";
  os::EnsurePrivateFolder(product);
  for (;;) {
    const std::string folder = product + TVyxUtils::RandomLetters(10) + "/";
    if (fs_.DirectoryExists(folder)) continue;  // another session's: draw again
    if (!fs_.CreateDir(folder)) throw EVyxError("Cannot create the document folder " + folder);
    session_ = folder;
    return session_;
  }
}

std::string TDocStoreCache::NewDocumentFolder() {
  const std::string folder = GetSessionFolder() + std::to_string(nextFolder_) + "/";
  fs_.CreateDir(folder);
  ++nextFolder_;
  return folder;
}

std::string TDocStoreCache::GetDocumentFile(double id) {
  // A document already exported is not read again, so changes made to its row later show up after
  // a Clear.
  if (TRecord* r = FindRecord(id)) return r->Path;
  TDocStoreRecord record(fs_);
  if (!record.Load(id)) return {};
  const std::string path = NewDocumentFolder() + ExportName(record.FileName());
  record.ExportToFile(path);
  // Listed after the export has succeeded, so a failed one is tried again on the next request.
  records_.push_back({path, id});
  return path;
}

void TDocStoreCache::OpenDocument(double id) {
  const std::string path = GetDocumentFile(id);
  // An unknown id gives an empty path, and nothing is opened.
  if (!path.empty()) os::OpenDocument(path);
}

// A copy still open elsewhere is left on disk, writable again, together with its folder and the
// session folder, since RemoveDir refuses folders that are not empty.
void TDocStoreCache::Clear() {
  const bool had = !records_.empty();
  for (const TRecord& r : records_) {
    if (fs_.FileExists(r.Path)) {
      fs_.SetReadOnly(r.Path, false);
      if (fs_.IsFileFree(r.Path)) fs_.DeleteFile(r.Path);
    }
    fs_.RemoveDir(fs::path(r.Path).parent_path().string());
  }
  records_.clear();
  if (had && !session_.empty()) fs_.RemoveDir(session_);
  session_.clear();
  // Numbering can restart because session_ is now empty and the next document goes into a newly
  // created session folder.
  nextFolder_ = 1;
}

}  // namespace core
