#pragma once
// The text of a PDF file as pdftotext lays it out, for tests that check what a report printed.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace testing_support {

inline std::string PdfText(const std::string& pdf) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout '" + pdf + "' - 2>&1").c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) out += buffer.data();
  return out;
}

}  // namespace testing_support
