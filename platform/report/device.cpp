/*
 * Turns a file device's gathered pages into a file on disk and keeps the program's list of devices
 * by name. StartJob empties the page list, and EndJob renders what has gathered since into one
 * string, which WriteFileBytes stores through WriteFileReplacing. The device list is one static
 * object filled on first use; registering, creating and listing each hold its mutex.
 */
#include "platform/report/device.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/report/archive_device.h"
#include "platform/report/excel_device.h"
#include "platform/report/html_device.h"
#include "platform/report/pdf_device.h"
#include "platform/report/preview.h"
#include "platform/report/printer_device.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/rtf_device.h"
#include "platform/report/text_device.h"

namespace rpt {

std::string TppDevice::TargetFile() const {
  if (!FileName.empty()) return FileName;
  if (job_.Report) return job_.Report->OutputFileName();
  throw ERptError("The " + DeviceName() + " device has no file name");
}

void TppFileDevice::StartJob(const TppJobInfo& job) {
  // The base call stores the job, which TargetFile needs later for the report's file name.
  TppDevice::StartJob(job);
  // Clearing here rather than in EndJob keeps Pages() readable after a job and still lets the same
  // device run another.
  pages_.clear();
}

// Name and bytes are both complete before writing starts, so a missing name or a failing Render
// leaves the disk untouched.
void TppFileDevice::EndJob() { WriteFileBytes(TargetFile(), Render(pages_)); }

void WriteFileReplacing(const std::string& path, const std::function<void(const std::string& tempPath)>& write) {
  std::filesystem::path p(path);
  if (p.has_parent_path() && !std::filesystem::exists(p.parent_path()))
    throw base::EFCreateError("Cannot create file \"" + path + "\": the folder does not exist");
  // The process id keeps two processes apart and the atomic counter two threads: "a.pdf" may
  // become "a.pdf.part4711-1". The suffix is appended to the full path, so the temporary file lies
  // in the target's folder and the rename stays within one file system.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = p;
  temp += ".part" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  try {
    write(temp.string());
    std::filesystem::rename(temp, p);
  } catch (const std::filesystem::filesystem_error&) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw base::EFCreateError("Cannot write file \"" + path + "\"");
  } catch (...) {
    // Whatever write throws passes on unchanged once the temporary file is gone; the error_code
    // overload keeps a failed removal from hiding it.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw;
  }
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  WriteFileReplacing(path, [&](const std::string& temp) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw base::EFCreateError("Cannot create file \"" + path + "\"");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so a full disk may show only here; the stream is
    // therefore tested after it.
    out.close();
    if (!out) throw base::EFCreateError("Cannot write file \"" + path + "\"");
  });
}

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::pair<std::string, TppDeviceFactory>> byKey;  // upper-case name -> (name, factory)
  Registry() {
    Add("Screen", [] { return std::make_unique<TppScreenDevice>(); });
    Add("Printer", [] { return std::make_unique<TppPrinterDevice>(); });
    Add("ArchiveFile", [] { return std::make_unique<TppArchiveDevice>(); });
    Add("PDFFile", [] { return std::make_unique<TppPDFDevice>(); });
    Add("RTFFile", [] { return std::make_unique<TppRTFDevice>(); });
    Add("TEXTFile", [] { return std::make_unique<TppTextFileDevice>(); });
    Add("EXCELFile", [] { return std::make_unique<TppExcelDevice>(); });
    Add("HTMLFile", [] { return std::make_unique<TppHTMLDevice>(); });
  }
  // Takes no lock itself: the constructor runs inside the static's initialization and
  // RegisterDeviceClass already holds the mutex. A name that exists in any letter case is
  // replaced.
  void Add(const std::string& name, TppDeviceFactory f) { byKey[base::UpperCase(name)] = {name, std::move(f)}; }
};

// The device classes by name, as the report pack kept them: one list for the program, filled with ours and
// extended by the Qt layer.
Registry& Devices() {
  static Registry r;
  return r;
}

}  // namespace

void RegisterDeviceClass(const std::string& name, TppDeviceFactory factory) {
  auto& r = Devices();
  std::lock_guard lock(r.mutex);
  r.Add(name, std::move(factory));
}

std::unique_ptr<TppDevice> CreateDevice(std::string_view name) {
  auto& r = Devices();
  std::lock_guard lock(r.mutex);
  auto it = r.byKey.find(base::UpperCase(base::Trim(name)));
  if (it == r.byKey.end()) throw ERptError("Unknown report device \"" + std::string(name) + "\"");
  // The factory runs with the mutex held, so it must not register, create or list devices itself:
  // std::mutex is not recursive.
  return it->second.second();
}

std::vector<std::string> DeviceNames() {
  auto& r = Devices();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> out;
  for (const auto& [k, v] : r.byKey) out.push_back(v.first);
  return out;
}

std::string DeviceFileExtension(std::string_view name) {
  std::string n = base::UpperCase(name);
  if (n == "PDFFILE") return "PDF";
  if (n == "RTFFILE") return "RTF";
  if (n == "TEXTFILE") return "TXT";
  if (n == "EXCELFILE") return SpreadsheetWritesXlsx() ? "XLSX" : "XLS";
  if (n == "HTMLFILE") return "HTM";
  if (n == "ARCHIVEFILE") return "RAF";
  return {};
}

}  // namespace rpt
