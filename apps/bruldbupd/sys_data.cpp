/*
 * Brings the data-view layouts and report templates of the system database into line with an INI
 * file and the data files in folders beside it. Each loader connects the system database and opens
 * its configuration on construction; Run then creates or updates what the INI lists and finally
 * has the entries outside the list deleted. The configuration classes give out their tables only
 * while connected and take a new path only while disconnected. A configuration that fails to open
 * shows an error box instead of throwing, so the loader is still constructed and its Run throws
 * when it asks for the table.
 */
#include "apps/bruldbupd/sys_data.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "areas/reports/templates/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/key_list.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/dataviews/dv_layout.h"
#include "platform/base/exception.h"
#include "platform/base/ini_file.h"
#include "platform/base/strings.h"

namespace dbupd {

namespace fs = std::filesystem;

namespace {

// "conf/views.ini" gives "conf/", and a bare "views.ini" gives "./", so a relative name can be
// appended directly.
std::string FolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? std::string("./") : folder + "/";
}

// The system database object is shared: one that is already connected is used as it is, and
// systemPath is then not looked at.
void ConnectSystemDatabase(const std::string& systemPath) {
  core::TSysDBObj& sys = core::GetSysDBObj();
  if (!sys.Connected() && !sys.ConnectSystemDB(systemPath))
    throw base::Exception("TRptUpdater failed to connect to the System Database");
}

}  // namespace

// Binary mode and a string that may hold zero bytes keep the data exactly as stored.
std::string LoadFileData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw base::EFOpenError("Cannot open file \"" + path + "\". No such file or directory");
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

// ---- Data-view configuration

const TDVCDBFilesRec& TDVCDBFilesTbl::FileByIndex(int index) const {
  // Tested while the index is still signed, since -1 cast to size_t would become a huge position.
  // An empty table refuses every index.
  if (index < 0 || index >= Count()) throw base::Exception("TDVCDBFilesTbl.FileByIndex out of bounds");
  return Files[static_cast<size_t>(index)];
}

const TDVCDBViewRec& TDVCDBViewTbl::ViewRecByIndex(int index) const {
  if (index < 0 || index >= Count()) throw base::Exception("TDVCDBViewTbl.ViewRecByIndex out of bounds");
  return Views[static_cast<size_t>(index)];
}

void TDVConfigDB::SetDBPath(const std::string& path) {
  if (connected_) throw base::Exception("TDVConfigDB attempted to set DBPath while connected");
  path_ = path;
}

// Does nothing when already connected. An empty path throws to the caller, while errors in reading
// end in the error box with connected_ still false.
void TDVConfigDB::Connect() {
  if (connected_) return;
  if (base::Trim(path_).empty()) throw base::Exception("View Configuration File path not set");
  try {
    views_ = {};
    std::error_code ec;
    // A file that does not exist counts as a configuration without views, and the connection still
    // succeeds.
    if (fs::exists(path_, ec)) {
      base::TIniFile ini(path_);
      for (const std::string& view : core::SplitKeyList(ini.ReadString("TYPES", "Views", ""))) {
        TDVCDBViewRec rec;
        rec.View = view;
        // For a view V1 with a file a.dat, the file list and default come from section TYPE_V1 and
        // the description from TYPE_V1_a.dat.
        const std::string section = "TYPE_" + view;
        rec.DefaultFile = base::Trim(ini.ReadString(section, "DEFAULTFILE", ""));
        for (const std::string& file : core::SplitKeyList(ini.ReadString(section, "FILES", "")))
          rec.FilesTbl.Files.push_back({file, ini.ReadString(section + "_" + file, "DESCRIPTION", "")});
        views_.Views.push_back(std::move(rec));
      }
    }
    connected_ = true;
  } catch (const std::exception& e) {
    views_ = {};
    core::ShowErrorBox(std::string("Failed to open View Configuration File\r\n\r\n") + e.what());
  }
}

// Empties the table itself, so a reference obtained from ViewTbl shows no views afterwards.
void TDVConfigDB::Disconnect() {
  views_ = {};
  connected_ = false;
}

const TDVCDBViewTbl& TDVConfigDB::ViewTbl() const {
  if (!connected_) throw base::Exception("TDVConfigDB attempted to access ViewTbl while not connected");
  return views_;
}

// ---- Report configuration

const TRCDBFilesRec& TRCDBFilesTbl::FileByIndex(int index) const {
  if (index < 0 || index >= Count()) throw base::Exception("TRCDBFilesTbl.FileByIndex out of bounds");
  return Files[static_cast<size_t>(index)];
}

const TRCDBReportRec& TRCDBReportTbl::ReportRecByIndex(int index) const {
  if (index < 0 || index >= Count()) throw base::Exception("TRCDBReportTbl.ReportRecByIndex out of bounds");
  return Reports[static_cast<size_t>(index)];
}

TRptConfigDB::TRptConfigDB() = default;
// Gives back the lock and removes the temporary copy; Disconnect also copes with an object that
// never connected.
TRptConfigDB::~TRptConfigDB() { Disconnect(); }

void TRptConfigDB::SetDBPath(const std::string& path) {
  if (connected_) throw base::Exception("TRptConfigDB attempted to set DBPath while connected");
  path_ = path;
}

void TRptConfigDB::SetReadOnly(bool readOnly) {
  if (connected_) throw base::Exception("TRptConfigDB attempted change ReadOnly property while connected");
  readOnly_ = readOnly;
}

// Locks the file first, then copies it and reads the INI from the copy, so the lock is held from
// before the copy until Disconnect.
void TRptConfigDB::Connect() {
  if (connected_) return;
  if (base::Trim(path_).empty()) throw base::Exception("Report Configuration File path not set");
  try {
    std::error_code ec;
    // Only write mode may create the file, through O_CREAT below.
    if (!fs::exists(path_, ec) && readOnly_)
      throw base::EFOpenError("Report Configuration File not found, must open in write mode");
    fd_ = ::open(path_.c_str(), readOnly_ ? O_RDONLY : (O_RDWR | O_CREAT), 0644);
    if (fd_ < 0) throw base::EFOpenError("Cannot open file \"" + path_ + "\"");
    // The lock is exclusive even for reading and does not wait: a second opener fails at once. It
    // is advisory, so it holds off only programs that also use flock.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      // Keeps the Disconnect in the catch block from closing the same descriptor again.
      fd_ = -1;
      throw base::EFOpenError("Cannot open file \"" + path_ + "\". The file is in use by another process");
    }
    // Takes the first free name: "r.ini.tmp1.ini", or "r.ini.tmp2.ini" if the first exists.
    for (int n = 1;; ++n) {
      tempName_ = path_ + ".tmp" + std::to_string(n) + ".ini";
      if (!fs::exists(tempName_, ec)) break;
    }
    // An empty file, such as one just created, is not copied; the INI object then starts on a name
    // with no file behind it.
    if (fs::file_size(path_, ec) > 0) fs::copy_file(path_, tempName_, ec);
    if (ec) throw base::EFOpenError("Cannot copy \"" + path_ + "\": " + ec.message());
    ini_ = std::make_unique<base::TIniFile>(tempName_);
    reports_ = {};
    for (const std::string& report : core::SplitKeyList(ini_->ReadString("TYPES", "REPORTS", ""))) {
      TRCDBReportRec rec;
      rec.Report = report;
      for (const std::string& file : core::SplitKeyList(ini_->ReadString("TYPE_" + report, "FILES", "")))
        rec.FilesTbl.Files.push_back({file});
      reports_.Reports.push_back(std::move(rec));
    }
    connected_ = true;
  } catch (const std::exception& e) {
    // Undoes whatever part was reached, so the lock and the copy are gone before the message
    // appears.
    Disconnect();
    core::ShowErrorBox(std::string("Failed to open Report Configuration File\r\n\r\n") + e.what());
  }
}

// Each part is checked on its own, because Connect may have stopped at any step. The INI object
// goes before the temporary file it was opened on.
void TRptConfigDB::Disconnect() {
  reports_ = {};
  ini_.reset();
  if (fd_ >= 0) {
    ::close(fd_);  // releases the lock
    fd_ = -1;
  }
  if (!tempName_.empty()) {
    std::error_code ec;
    fs::remove(tempName_, ec);
    tempName_.clear();
  }
  connected_ = false;
}

const TRCDBReportTbl& TRptConfigDB::ReportTbl() const {
  if (!connected_) throw base::Exception("TRptConfigDB attempted to access ReportTbl while not connected");
  return reports_;
}

// Read from the open INI at each call, not from the table; without a connection the result is
// empty, where ReportTbl would throw.
std::string TRptConfigDB::TemplateReport() const {
  return ini_ ? base::Trim(ini_->ReadString("TYPES", "TEMPLATE", "")) : std::string();
}

std::string TRptConfigDB::DefaultFile(const std::string& report) const {
  return ini_ ? base::Trim(ini_->ReadString("TYPE_" + report, "DEFAULTFILE", "")) : std::string();
}

// For report R1 and file a.rtm the section is TYPE_R1_a.rtm. Unlike the default file, the text is
// not trimmed.
std::string TRptConfigDB::Description(const std::string& report, const std::string& fileKey) const {
  return ini_ ? ini_->ReadString("TYPE_" + report + "_" + fileKey, "DESCRIPTION", "") : std::string();
}

// ---- Loaders

TDVUpdater::TDVUpdater(const std::string& iniPath, const std::string& systemPath) {
  // Comes first, so a failure here throws before the configuration is opened.
  ConnectSystemDatabase(systemPath);
  baseFolder_ = FolderOf(iniPath);
  config_.SetDBPath(iniPath);
  config_.Connect();
}

// Handles one view at a time: its layouts are written, then those outside its list go, then the
// default is set. An exception leaves the views already done as they are and skips the final
// deletion.
void TDVUpdater::Run() {
  using coreui::TDVUtils;
  std::vector<std::string> views;
  const TDVCDBViewTbl& table = config_.ViewTbl();
  for (int v = 0; v < table.Count(); ++v) {
    const TDVCDBViewRec& view = table.ViewRecByIndex(v);
    views.push_back(view.View);
    if (!TDVUtils::ViewExists(view.View)) TDVUtils::CreateView(view.View);
    std::vector<std::string> files;
    for (int f = 0; f < view.FilesTbl.Count(); ++f) {
      const TDVCDBFilesRec& file = view.FilesTbl.FileByIndex(f);
      files.push_back(file.FileKey);
      // Read before the layout is touched, so a missing file throws without changing it.
      const std::string data = LoadFileData(baseFolder_ + view.View + "/" + file.FileKey);
      // The file key identifies an existing layout, so a changed description renames it instead of
      // adding a second one.
      const std::string current = TDVUtils::LayoutNameByTemplate(view.View, file.FileKey);
      if (!current.empty()) {
        // The data must be saved before the rename, since both calls find the layout by its
        // current name.
        TDVUtils::SaveLayoutData(view.View, current, data);
        TDVUtils::UpdateLayoutNameByOldName(view.View, current, file.Description);
      } else {
        TDVUtils::CreateLayout(view.View, file.Description, file.FileKey, data);
      }
    }
    TDVUtils::DeleteLayoutTemplatesNotInList(view.View, core::JoinKeyList(files));
    TDVUtils::SetSystemDefaultLayout(view.View, view.DefaultFile);
  }
  // Must wait until the loop has gathered every view, or views still to come would be missing from
  // the list.
  TDVUtils::DeleteViewsNotInList(core::JoinKeyList(views));
}

TRptUpdater::TRptUpdater(const std::string& iniPath, const std::string& systemPath) {
  ConnectSystemDatabase(systemPath);
  baseFolder_ = FolderOf(iniPath);
  config_.SetDBPath(iniPath);
  // Has to precede Connect, as SetReadOnly throws once connected.
  config_.SetReadOnly(true);
  config_.Connect();
}

// Follows the same order as the layout loader, but the template is addressed by id, so its data
// and name can be updated in either order.
void TRptUpdater::Run() {
  using reports::TRptUtils;
  std::vector<std::string> reportIds;
  const TRCDBReportTbl& table = config_.ReportTbl();
  const std::string templateReport = config_.TemplateReport();
  for (int r = 0; r < table.Count(); ++r) {
    const TRCDBReportRec& report = table.ReportRecByIndex(r);
    reportIds.push_back(report.Report);
    if (!TRptUtils::ReportExists(report.Report))
      TRptUtils::CreateReport(report.Report, base::SameText(report.Report, templateReport) ? 1 : 0);
    std::vector<std::string> files;
    for (int f = 0; f < report.FilesTbl.Count(); ++f) {
      const std::string& fileKey = report.FilesTbl.FileByIndex(f).FileKey;
      files.push_back(fileKey);
      const std::string data = LoadFileData(baseFolder_ + report.Report + "/" + fileKey);
      const std::string description = config_.Description(report.Report, fileKey);
      const double id = TRptUtils::RtmIDByFileName(report.Report, fileKey);
      // -1 means no template has this file name yet; it is exact in a double, so the plain
      // comparison holds.
      if (id != -1) {
        TRptUtils::SaveRtmData(data, id);
        TRptUtils::UpdateRTMName(description, id);
      } else {
        TRptUtils::CreateRTM(description, report.Report, fileKey, 0, data);
      }
    }
    TRptUtils::DeleteRTMFileNameNotInList(report.Report, core::JoinKeyList(files));
    // Set after the loop, when the templates it may name have been written.
    TRptUtils::SetSystemDefaultRtm(report.Report, config_.DefaultFile(report.Report));
  }
  TRptUtils::DeleteReportsNotInList(core::JoinKeyList(reportIds));
}

}  // namespace dbupd
