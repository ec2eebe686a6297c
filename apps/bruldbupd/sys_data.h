#pragma once
// The shipped report templates and data-view layouts, each folder described by an .ini file beside the
// program (SysDefRpts/ReportConfig.ini, SysDefDataViews/DataViewConfig.ini), loaded into the System database:
// listed entries inserted or refreshed, shipped entries no longer listed deleted, defaults set.
#include <memory>
#include <string>
#include <vector>

namespace base {
class TIniFile;
}

namespace dbupd {

// ---- Data views

struct TDVCDBFilesRec {
  std::string FileKey, Description;
};

class TDVCDBFilesTbl {
 public:
  std::vector<TDVCDBFilesRec> Files;
  int Count() const { return static_cast<int>(Files.size()); }
  const TDVCDBFilesRec& FileByIndex(int index) const;
};

struct TDVCDBViewRec {
  std::string View, DefaultFile;
  TDVCDBFilesTbl FilesTbl;
};

class TDVCDBViewTbl {
 public:
  std::vector<TDVCDBViewRec> Views;
  int Count() const { return static_cast<int>(Views.size()); }
  const TDVCDBViewRec& ViewRecByIndex(int index) const;
};

class TDVConfigDB {
 public:
  const std::string& DBPath() const { return path_; }
  void SetDBPath(const std::string& path);
  bool Connected() const { return connected_; }
  // Reads the whole file; a missing one gives no views. A read error shows its box and leaves it unconnected.
  void Connect();
  void Disconnect();
  const TDVCDBViewTbl& ViewTbl() const;

 private:
  std::string path_;
  bool connected_ = false;
  TDVCDBViewTbl views_;
};

// ---- Reports

struct TRCDBFilesRec {
  std::string FileKey;
};

class TRCDBFilesTbl {
 public:
  std::vector<TRCDBFilesRec> Files;
  int Count() const { return static_cast<int>(Files.size()); }
  const TRCDBFilesRec& FileByIndex(int index) const;
};

struct TRCDBReportRec {
  std::string Report;
  TRCDBFilesTbl FilesTbl;
};

class TRCDBReportTbl {
 public:
  std::vector<TRCDBReportRec> Reports;
  int Count() const { return static_cast<int>(Reports.size()); }
  const TRCDBReportRec& ReportRecByIndex(int index) const;
};

// The .ini is held open exclusively while connected; it is read from a temporary copy beside it.
class TRptConfigDB {
 public:
  TRptConfigDB();
  ~TRptConfigDB();
  const std::string& DBPath() const { return path_; }
  void SetDBPath(const std::string& path);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool Connected() const { return connected_; }
  void Connect();
  void Disconnect();
  const TRCDBReportTbl& ReportTbl() const;
  std::string TemplateReport() const;  // [TYPES] TEMPLATE
  std::string DefaultFile(const std::string& report) const;
  std::string Description(const std::string& report, const std::string& fileKey) const;
  const std::string& TempName() const { return tempName_; }

 private:
  std::string path_, tempName_;
  bool readOnly_ = false, connected_ = false;
  int fd_ = -1;
  std::unique_ptr<base::TIniFile> ini_;
  TRCDBReportTbl reports_;
};

// ---- The loaders; the System database object is connected to the System database path when it is not.

class TDVUpdater {
 public:
  TDVUpdater(const std::string& iniPath, const std::string& systemPath);
  void Run();

 private:
  std::string baseFolder_;
  TDVConfigDB config_;
};

class TRptUpdater {
 public:
  TRptUpdater(const std::string& iniPath, const std::string& systemPath);
  void Run();

 private:
  std::string baseFolder_;
  TRptConfigDB config_;
};

// The whole file as bytes; a missing or unreadable file raises base::EFOpenError naming it.
std::string LoadFileData(const std::string& path);

}  // namespace dbupd
