#pragma once
// A printed report as the engine's text device lays it out, with the moment of printing masked, trailing blanks
// and blank lines at the end left off, so a layout can be compared with its stored rendering.
#include <regex>
#include <sstream>
#include <string>

#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/text_device.h"

namespace analysis_tests {

inline std::string Rendering(rpt::TppReport& report) {
  if (report.Preview() == nullptr) return {};
  report.Preview()->MakeAllPages();
  std::string text = rpt::RenderText(report.Preview()->Pages());
  text = std::regex_replace(text, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}(:\d{2})?)"), "<now>");
  text = std::regex_replace(text, std::regex(R"((Print Date:\s*)\d{4}-\d{2}-\d{2})"), "$1<today>");
  text = std::regex_replace(text, std::regex(R"((Print Time:\s*)\d{1,2}:\d{2}(:\d{2})?)"), "$1<time>");
  text = std::regex_replace(text, std::regex(R"(As of \d{4}-\d{2}-\d{2})"), "As of <today>");
  std::istringstream in(text);
  std::string line, out, blanks;
  while (std::getline(in, line)) {
    line.erase(line.find_last_not_of(" \r") + 1);
    if (line.empty()) {
      blanks += "\n";
      continue;
    }
    out += blanks + line + "\n";
    blanks.clear();
  }
  return out;
}

}  // namespace analysis_tests
