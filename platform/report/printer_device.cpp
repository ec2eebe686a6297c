/*
 * Writes each print job as one PDF file. Pages gather in pages_ between StartJob and EndJob;
 * EndJob then picks the folder, builds a file name, repeats the pages for the copies and writes
 * the result.
 */
#include "platform/report/printer_device.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/report/pdf_device.h"
#include "platform/report/report.h"

namespace rpt {

// Pages 1 and 2 in two copies give 1 2 1 2 when collated and 1 1 2 2 when not; a count below 1
// gives one copy.
std::vector<TppPage> PagesForCopies(const std::vector<TppPage>& pages, int copies, bool collation) {
  copies = std::max(1, copies);
  std::vector<TppPage> out;
  out.reserve(pages.size() * static_cast<size_t>(copies));
  if (collation) {
    for (int c = 0; c < copies; ++c) out.insert(out.end(), pages.begin(), pages.end());
  } else {
    for (const auto& p : pages)
      for (int c = 0; c < copies; ++c) out.push_back(p);
  }
  return out;
}

std::string TppPrinterDevice::DefaultSpoolFolder() {
  if (const char* env = std::getenv("BRUL_SPOOL_DIR"); env && *env) return env;
  return (std::filesystem::temp_directory_path() / "brul-spool").string();
}

void TppPrinterDevice::StartJob(const TppJobInfo& job) {
  TppDevice::StartJob(job);
  pages_.clear();
}

void TppPrinterDevice::EndJob() {
  std::string folder = SpoolFolder;
  if (folder.empty() && Job().Report) folder = Job().Report->SpoolFolder;
  if (folder.empty()) folder = DefaultSpoolFolder();
  std::filesystem::create_directories(folder);
  // The document name only names the file; anything but letters, digits, '-' and '_' becomes '_'.
  std::string stem = Job().DocumentName.empty() ? "Report" : Job().DocumentName;
  for (char& c : stem)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  // Two jobs of this process may end in the same millisecond, and the counter keeps their names
  // apart. A document name such as "May 3/4" gives the stem "May_3_4".
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
  std::string name = stem + "-" + std::to_string(stamp) + "-" + std::to_string(++counter) + ".pdf";
  LastSpoolFile = (std::filesystem::path(folder) / name).string();
  TPdfOptions options;
  options.Title = Job().DocumentName;
  WriteFileBytes(LastSpoolFile, RenderPdf(PagesForCopies(pages_, Job().Copies, Job().Collation), options));
}

}  // namespace rpt
