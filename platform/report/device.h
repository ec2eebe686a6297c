#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/report/draw_page.h"

namespace rpt {

class TppReport;

struct TppJobInfo {
  std::string DocumentName;
  int Copies = 1;
  bool Collation = true;
  base::TDateTime PrintDateTime;
  TppReport* Report = nullptr;  // null when pages come from an archive file
  // Without a report (pages printed by code): the printer and bin; "Default" leaves the machine's choice.
  std::string PrinterName = "Default", BinName = "Default";
};

// Where generated pages go. A job is StartJob, the pages in order, EndJob; devices that write a file take its
// name from FileName (or, when empty, from the report's output file name).
class TppDevice {
 public:
  virtual ~TppDevice() = default;
  virtual std::string DeviceName() const = 0;
  virtual void StartJob(const TppJobInfo& job) { job_ = job; }
  virtual void ReceivePage(const TppPage& page) = 0;
  // The generator hands over each page it is done with; devices that keep pages take it without a copy.
  virtual void TakePage(TppPage&& page) { ReceivePage(page); }
  virtual void EndJob() {}
  std::string FileName;

 protected:
  const TppJobInfo& Job() const { return job_; }
  // FileName, else the report's output file name; raises ERptError when there is neither.
  std::string TargetFile() const;

 private:
  TppJobInfo job_;
};

// A device that gathers the pages and writes its file when the job ends.
class TppFileDevice : public TppDevice {
 public:
  void StartJob(const TppJobInfo& job) override;
  void ReceivePage(const TppPage& page) override { pages_.push_back(page); }
  void TakePage(TppPage&& page) override { pages_.push_back(std::move(page)); }
  void EndJob() override;
  const std::vector<TppPage>& Pages() const { return pages_; }

 protected:
  virtual std::string Render(const std::vector<TppPage>& pages) = 0;  // the file's bytes

 private:
  std::vector<TppPage> pages_;
};

// Devices by the names reports use: "Screen", "Printer", "ArchiveFile", "PDFFile", "RTFFile", "TEXTFile",
// "EXCELFile", "HTMLFile" (without regard to case). The Qt layer replaces "Screen" and "Printer" with its own.
using TppDeviceFactory = std::function<std::unique_ptr<TppDevice>()>;
void RegisterDeviceClass(const std::string& name, TppDeviceFactory factory);
std::unique_ptr<TppDevice> CreateDevice(std::string_view name);  // raises ERptError for an unknown name
std::vector<std::string> DeviceNames();
// The default extension of a device's files ("PDF", "RTF" ...), empty for screen and printer.
std::string DeviceFileExtension(std::string_view name);

// Files are written under a temporary name beside the target and renamed over it when whole, so a failed write
// leaves neither a half-written file nor a damaged earlier one under the requested name.
void WriteFileBytes(const std::string& path, const std::string& bytes);
void WriteFileReplacing(const std::string& path, const std::function<void(const std::string& tempPath)>& write);

}  // namespace rpt
