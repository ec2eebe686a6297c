#pragma once
// The texts of a report's preview pages, for the tests of the ledger's printed reports.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/preview.h"
#include "platform/report/report.h"

namespace ledger_tests {

inline std::vector<std::string> ReportTexts(rpt::TppReport& report) {
  std::vector<std::string> texts;
  rpt::TppPreview* preview = report.Preview();
  if (!preview) return texts;
  preview->MakeAllPages();
  for (const rpt::TppPage& p : preview->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  return texts;
}

inline bool HasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace ledger_tests
