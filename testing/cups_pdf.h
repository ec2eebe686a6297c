#pragma once
// The cups-pdf printer ("PDF") of a running CUPS scheduler, for the tests that print through the real print system
// and read back the PDF file cups-pdf writes for each job. Machines without a scheduler or without that queue (CI)
// skip; every wait for a file is bounded.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/print_queue.h"

namespace testing_support {

// A value of the PDF file's `pdfinfo` listing ("Pages", "Page size" ...); empty when the file does not read as one.
inline std::string PdfInfo(const std::string& pdf, const std::string& key) {
  const std::string info = ShellOutput("pdfinfo '" + pdf + "' 2>/dev/null");
  const size_t at = info.find(key + ":");
  if (at == std::string::npos) return {};
  const size_t end = info.find('\n', at);
  const std::string v = info.substr(at + key.size() + 1, end - at - key.size() - 1);
  const size_t first = v.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : v.substr(first);
}

// The cups-pdf queue among the printers the program sees; empty, with the reason, when there is none.
inline std::string CupsPdfQueue(const std::vector<std::string>& printers, std::string& why) {
  if (ShellOutput("command -v lpstat").empty() ||
      ShellOutput("lpstat -r 2>/dev/null").find("is running") == std::string::npos) {
    why = "no CUPS scheduler is running on this machine";
    return {};
  }
  for (const std::string& name : printers)
    if (name == "PDF" || name == "Cups-PDF") return name;
  why = "CUPS has no cups-pdf queue (\"PDF\")";
  return {};
}

// The PDFs cups-pdf wrote after `before` (all of them when `before` is empty), newest first: into the job
// owner's ~/PDF, or its anonymous folder.
inline std::vector<std::filesystem::path> CupsPdfsAfter(const std::filesystem::path& before) {
  std::vector<std::string> folders;
  if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/PDF");
  folders.push_back("/var/spool/cups-pdf/ANONYMOUS");
  std::error_code ec;
  const auto since = before.empty() ? std::filesystem::file_time_type::min() : std::filesystem::last_write_time(before, ec);
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
  for (const std::string& folder : folders)
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().extension() == ".pdf" && e.path() != before && e.last_write_time() >= since)
        found.emplace_back(e.last_write_time(), e.path());
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<std::filesystem::path> paths;
  for (const auto& f : found) paths.push_back(f.second);
  return paths;
}

// The newest PDF cups-pdf wrote; empty when there is none.
inline std::filesystem::path NewestCupsPdf() {
  const std::vector<std::filesystem::path> all = CupsPdfsAfter({});
  return all.empty() ? std::filesystem::path() : all.front();
}

// The PDF cups-pdf writes after `before`, once it is whole (20 s at most each); empty when none came. `pages`
// gets its page count. With `holding`, only a file whose text holds it counts: tests that run at once print to
// the same queue.
inline std::filesystem::path WaitForCupsPdf(const std::filesystem::path& before, std::string& pages,
                                            const std::string& holding = {}) {
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
  for (int i = 0; i < 200; ++i) {
    for (const std::filesystem::path& printed : CupsPdfsAfter(before)) {
      // The backend may still be writing: the file reads as a PDF once it is whole.
      pages = PdfInfo(printed.string(), "Pages");
      for (int j = 0; j < 200 && pages.empty(); ++j) {
        pause();
        pages = PdfInfo(printed.string(), "Pages");
      }
      if (holding.empty() || ShellOutput("pdftotext -layout '" + printed.string() + "' - 2>/dev/null").find(holding) !=
                                 std::string::npos)
        return printed;
    }
    pause();
  }
  pages.clear();
  return {};
}

}  // namespace testing_support
