#pragma once
// A print queue of the running CUPS scheduler for one test: its driver (PPD) offers four paper bins, one-sided
// and two-sided printing, and every job waits held ("job-hold-until" indefinite), so its options can be read
// back and the job cancelled; nothing is printed. The queue goes with the object. Without a scheduler, lpadmin
// or the right to add queues, Ready() is false and Why() says why.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string ShellOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

class TTestPrintQueue {
 public:
  TTestPrintQueue() : name_("brul-bins-" + std::to_string(getpid())) {
    if (ShellOutput("command -v lpadmin").empty() || ShellOutput("command -v ipptool").empty()) {
      why_ = "no lpadmin or ipptool on this machine";
      return;
    }
    if (ShellOutput("lpstat -r 2>/dev/null").find("is running") == std::string::npos) {
      why_ = "no CUPS scheduler is running on this machine";
      return;
    }
    ppd_ = "/tmp/" + name_ + ".ppd";
    std::ofstream(ppd_) << Driver();
    // A device nobody answers at: a held job never goes to it.
    const std::string added = ShellOutput("lpadmin -p '" + name_ + "' -E -v ipp://127.0.0.1:9/ipp/print -P '" + ppd_ +
                                          "' -o job-hold-until-default=indefinite 2>&1 && echo added");
    if (added.find("added") == std::string::npos) {
      why_ = "the test queue could not be added: " + added;
      return;
    }
    ready_ = true;
  }
  ~TTestPrintQueue() {
    if (ready_) {
      ShellOutput("cancel -a '" + name_ + "' 2>/dev/null");
      ShellOutput("lpadmin -x '" + name_ + "' 2>/dev/null");
    }
    if (!ppd_.empty()) std::remove(ppd_.c_str());
  }
  TTestPrintQueue(const TTestPrintQueue&) = delete;
  TTestPrintQueue& operator=(const TTestPrintQueue&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Why() const { return why_; }
  const std::string& Name() const { return name_; }

  // The id of the newest job of the queue; empty without one.
  std::string LastJob() const {
    std::string last;
    std::istringstream jobs(ShellOutput("lpstat -W all -o '" + name_ + "' 2>/dev/null"));
    for (std::string line; std::getline(jobs, line);) {
      const std::string request = line.substr(0, line.find(' '));  // the queue's name, "-" and the id
      if (request.size() > name_.size() + 1) last = request.substr(name_.size() + 1);
    }
    return last;
  }
  // The job's attributes as ipptool lists them ("copies (integer) = 2" ...).
  std::string JobAttributes(const std::string& job) const {
    return ShellOutput("ipptool -tv ipp://localhost/jobs/" + job + " get-job-attributes.test 2>&1");
  }

 private:
  static const char* Driver() {
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"BRULBINS.PPD\"\n*Manufacturer: \"Test\"\n"
           "*Product: \"(Bins Test)\"\n*ModelName: \"Bins Test Printer\"\n*ShortNickName: \"Bins Test Printer\"\n"
           "*NickName: \"Bins Test Printer\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
           "*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
           "*TTRasterizer: Type42\n*cupsVersion: 2.4\n*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
           "*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: A4\n*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
           "*CloseUI: *PageRegion\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
           "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n*DefaultPaperDimension: A4\n"
           "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/US Letter: \"612 792\"\n"
           "*OpenUI *InputSlot/Paper Source: PickOne\n*OrderDependency: 20 AnySetup *InputSlot\n"
           "*DefaultInputSlot: Auto\n*InputSlot Auto/Automatic: \"\"\n*InputSlot Upper/Upper Tray: \"\"\n"
           "*InputSlot Tray2/Tray 2: \"\"\n*InputSlot Manual/Manual Feed: \"\"\n"
           "*InputSlot BigFeeder/High Capacity Feeder: \"\"\n*CloseUI: *InputSlot\n"
           "*OpenUI *Duplex/Two-Sided: PickOne\n*OrderDependency: 30 AnySetup *Duplex\n*DefaultDuplex: None\n"
           "*Duplex None/Off: \"\"\n*Duplex DuplexNoTumble/Long Edge: \"\"\n*Duplex DuplexTumble/Short Edge: \"\"\n"
           "*CloseUI: *Duplex\n*DefaultResolution: 300dpi\n*Resolution 300dpi/300 DPI: \"\"\n"
           "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
  }
  std::string name_, ppd_, why_;
  bool ready_ = false;
};

}  // namespace testing_support
