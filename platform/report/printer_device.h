#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

// The headless printer: each job becomes a PDF file in the spool folder (the report's SpoolFolder, else
// $BRUL_SPOOL_DIR, else "brul-spool" in the temporary folder), with its copies, collated or not. The print
// service of platform/qt replaces it for real printers.
class TppPrinterDevice : public TppDevice {
 public:
  std::string DeviceName() const override { return "Printer"; }
  void StartJob(const TppJobInfo& job) override;
  void ReceivePage(const TppPage& page) override { pages_.push_back(page); }
  void TakePage(TppPage&& page) override { pages_.push_back(std::move(page)); }
  void EndJob() override;

  std::string SpoolFolder;      // overrides the report's
  std::string LastSpoolFile;    // the file the last job wrote
  static std::string DefaultSpoolFolder();

 private:
  std::vector<TppPage> pages_;
};

// The pages in printing order for a number of copies.
std::vector<TppPage> PagesForCopies(const std::vector<TppPage>& pages, int copies, bool collation);

}  // namespace rpt
