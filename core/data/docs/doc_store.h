#pragma once
// The document store: whole files kept in the company database (DOCSTORE), the MD5 digest of their bytes,
// and the per-session cache of documents exported for viewing.
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace crypto {
class TMd5Stream;
}

namespace core {

// The file system as the store uses it; virtual so callers can hand on one instance.
class TFileSystem {
 public:
  virtual ~TFileSystem() = default;
  virtual bool FileExists(const std::string& path);
  // Readable, and no program holds it open or locked as far as this computer shows (os::FileOpenElsewhere).
  virtual bool IsFileFree(const std::string& path);
  virtual bool RemoveDir(const std::string& path);  // an empty folder only
  virtual std::string GetTempPath();                // $TMPDIR, else /tmp, with its trailing separator
  // Read-only: no write bits.
  virtual bool CreateDir(const std::string& path);
  virtual bool DirectoryExists(const std::string& path);
  virtual void SetReadOnly(const std::string& path, bool readOnly);
  virtual bool WriteTextFile(const std::string& path, const std::string& text);
  virtual std::string ReadTextFile(const std::string& path);
  bool DeleteFile(const std::string& path);
};

using TMD5Digest = std::array<uint8_t, 16>;

// MD5 (RFC 1321), fed piece by piece; Final spends it.
class TMD5 {
 public:
  TMD5();
  ~TMD5();
  TMD5(const TMD5&) = delete;
  TMD5& operator=(const TMD5&) = delete;
  void Update(const void* buffer, size_t count);
  void Final(TMD5Digest& digest);

 private:
  std::unique_ptr<crypto::TMd5Stream> md5_;
};

void MD5OfBuffer(const void* buffer, size_t count, TMD5Digest& digest);
void CalcMD5OfString(const std::string& text, TMD5Digest& digest);
// All zeros when the file cannot be read or is empty.
void MD5OfFile(const std::string& path, TMD5Digest& digest);
std::string MD5DigestToHex(const TMD5Digest& digest);

// One row of DOCSTORE.
class TDocStoreRecord {
 public:
  explicit TDocStoreRecord(TFileSystem& fileSystem);
  void Clear();
  bool Load(double id);
  void SetDescription(const std::string& text);
  void SetSourceFile(const std::string& path);
  bool ValidateDescription(std::string& message);
  bool ValidateFile(std::string& message);
  bool Validate(std::string& message);
  void Save();
  void ExportToStream(std::ostream& out);
  void ExportToFile(const std::string& path);
  bool IsSourceFileFree();
  bool DescriptionInUse(const std::string& description, double excludeId);

  double Id() const { return id_; }
  const std::string& Description() const { return description_; }
  const std::string& FileName() const { return fileName_; }
  const std::string& SourcePath() const { return sourcePath_; }
  const std::string& Digest() const { return digest_; }
  base::TDateTime Created() const { return created_; }
  base::TDateTime Updated() const { return updated_; }
  bool Modified() const { return modified_; }
  bool IsNew() const { return new_; }

 private:
  TFileSystem& fs_;
  double id_ = -1;
  std::string description_, fileName_;
  base::TDateTime created_, updated_;
  bool modified_ = true, new_ = true;
  std::string sourcePath_, digest_;
};

// The documents opened on this computer in this session, each exported once into its own numbered folder:
// <temp>/brul-docs-<uid>/<ten letters>/<n>/<stored name>. The product folder is the user's own and closed
// to others; the stored name is cut to its last component, so no row writes outside its folder.
class TDocStoreCache {
 public:
  static TDocStoreCache& GetInstance();
  explicit TDocStoreCache(TFileSystem& fileSystem);
  ~TDocStoreCache();
  TDocStoreCache(const TDocStoreCache&) = delete;
  TDocStoreCache& operator=(const TDocStoreCache&) = delete;

  std::string GetDocumentFile(double id);  // empty when the id has no row
  void OpenDocument(double id);
  void Clear();
  std::string GetSessionFolder();
  std::string NewDocumentFolder();
  static std::string ProductFolderName();

 private:
  struct TRecord {
    std::string Path;
    double Id = -1;
  };
  TRecord* FindRecord(double id);
  TFileSystem& fs_;
  std::string session_;
  std::vector<TRecord> records_;
  int nextFolder_ = 1;
};

}  // namespace core
