#include "core/data/docs/doc_store.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"

namespace core {

namespace fs = std::filesystem;

// ---- TFileSystem

bool TFileSystem::FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool TFileSystem::IsFileFree(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

bool TFileSystem::RemoveDir(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && fs::is_empty(path, ec) && fs::remove(path, ec);
}

std::string TFileSystem::GetTempPath() {
  std::error_code ec;
  std::string path = fs::temp_directory_path(ec).string();
  if (ec || path.empty()) return {};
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

namespace {

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShifts[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

}  // namespace

TMD5::TMD5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void TMD5::Transform(const uint8_t* block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
           uint32_t(block[i * 4 + 3]) << 24;
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    const int round = i / 16;
    if (round == 0) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (round == 1) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (round == 2) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSines[i] + m[g], kShifts[round * 4 + i % 4]);
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void TMD5::Update(const void* buffer, size_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  size_t used = count_ % 64;
  count_ += count;
  while (count > 0) {
    const size_t take = std::min(count, 64 - used);
    std::memcpy(buffer_ + used, in, take);
    used += take;
    in += take;
    count -= take;
    if (used == 64) {
      Transform(buffer_);
      used = 0;
    }
  }
}

void TMD5::Final(TMD5Digest& digest) {
  const uint64_t bits = count_ * 8;
  const uint8_t one = 0x80, zero = 0;
  Update(&one, 1);
  while (count_ % 64 != 56) Update(&zero, 1);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
  Update(length, 8);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[static_cast<size_t>(i * 4 + j)] = static_cast<uint8_t>(state_[i] >> (8 * j));
}

void MD5OfBuffer(const void* buffer, size_t count, TMD5Digest& digest) {
  TMD5 md5;
  md5.Update(buffer, count);
  md5.Final(digest);
}

void CalcMD5OfString(const std::string& text, TMD5Digest& digest) { MD5OfBuffer(text.data(), text.size(), digest); }

void MD5OfFile(const std::string& path, TMD5Digest& digest) {
  digest.fill(0);
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  if (data.empty()) return;
  MD5OfBuffer(data.data(), data.size(), digest);
}

std::string MD5DigestToHex(const TMD5Digest& digest) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// ---- TDocStoreRecord

namespace {

db::TQuery& Statement(db::TQuery& q, const std::string& sql) {
  q.SetDatabase(TDMVyx::GetJobDatabase());
  q.SQL.SetText(sql);
  return q;
}

// Characters, not bytes, of UTF-8 text.
size_t CharCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string LastComponent(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TDocStoreRecord::TDocStoreRecord(TFileSystem& fileSystem) : fs_(fileSystem) { Clear(); }

void TDocStoreRecord::Clear() {
  id_ = -1;
  new_ = modified_ = true;
  description_.clear();
  fileName_.clear();
  sourcePath_.clear();
  digest_.clear();
  created_ = updated_ = base::TDateTime(0.0);
}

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

bool TDocStoreRecord::DescriptionInUse(const std::string& description, double excludeId) {
  db::TQuery q;
  Statement(q, std::string("SELECT FIRST 1 DOCSTORE_ID FROM DOCSTORE WHERE DOCSTORE_DESC = :DESCRIPTION") +
                   (excludeId != -1 ? " AND DOCSTORE_ID <> :ID" : ""));
  q.ParamByName("DESCRIPTION").SetAsString(description);
  if (excludeId != -1) q.ParamByName("ID").SetAsFloat(excludeId);
  q.Open();
  return !q.Eof();
}

bool TDocStoreRecord::ValidateDescription(std::string& message) {
  const std::string text = base::Trim(description_);
  if (text.empty())
    message = "Description required.";
  else if (CharCount(text) >= 51)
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
    if (!new_) return true;
    message = "Please select a file to import.";
  } else if (!fs_.FileExists(path)) {
    message = "File not found.";
  } else if (!IsSourceFileFree()) {
    message =
        "It appears the file your are attempting to import may be open by another program or user.  Please close any "
        "program using this file before importing.";
  } else if (CharCount(LastComponent(path)) >= 51) {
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
  if (!Validate(message)) throw EVyxError(message);
  db::TQuery q;
  const std::string path = base::Trim(sourcePath_);
  if (new_ || !path.empty()) {
    TMD5Digest digest;
    MD5OfFile(path, digest);
    const std::string bytes = fs_.ReadTextFile(path);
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
    q.ParamByName("DESCRIPTION").SetAsString(base::Trim(description_));
    q.ParamByName("FILENAME").SetAsString(fileName_);
    q.ParamByName("DATA").SetAsBlob(bytes);
    q.ParamByName("MD5HASH").SetAsString(MD5DigestToHex(digest));
    q.ParamByName("SIZE").SetAsFloat(static_cast<double>(bytes.size()));
    q.ExecSQL();
    id_ = id;
    digest_ = MD5DigestToHex(digest);
  } else {
    Statement(q,
              "UPDATE DOCSTORE SET DOCSTORE_DESC = :DESCRIPTION, DOCSTORE_FILENAME = :FILENAME,"
              " DOCSTORE_UPDATED = CURRENT_TIMESTAMP WHERE DOCSTORE_ID = :ID");
    q.ParamByName("DESCRIPTION").SetAsString(base::Trim(description_));
    q.ParamByName("FILENAME").SetAsString(fileName_);
    q.ParamByName("ID").SetAsFloat(id_);
    q.ExecSQL();
  }
  new_ = modified_ = false;
}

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

std::string TDocStoreCache::GetSessionFolder() {
  if (!session_.empty()) return session_;
  const std::string product = fs_.GetTempPath() + kProductFolder + "/";
  if (!fs_.DirectoryExists(product)) fs_.CreateDir(product);
  session_ = product + TVyxUtils::RandomLetters(10) + "/";
  fs_.CreateDir(session_);
  return session_;
}

std::string TDocStoreCache::NewDocumentFolder() {
  const std::string folder = GetSessionFolder() + std::to_string(nextFolder_) + "/";
  fs_.CreateDir(folder);
  ++nextFolder_;
  return folder;
}

std::string TDocStoreCache::GetDocumentFile(double id) {
  if (TRecord* r = FindRecord(id)) return r->Path;
  TDocStoreRecord record(fs_);
  if (!record.Load(id)) return {};
  // The stored name is a name, never a path: a separator in it must not lead out of the folder.
  const std::string path = NewDocumentFolder() + LastComponent(record.FileName());
  record.ExportToFile(path);
  records_.push_back({path, id});
  return path;
}

void TDocStoreCache::OpenDocument(double id) {
  const std::string path = GetDocumentFile(id);
  if (!path.empty()) os::OpenDocument(path);
}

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
  nextFolder_ = 1;
}

}  // namespace core
