#pragma once
// The texts a report put on its preview pages, in drawing order, for the brulrpt report tests.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/preview.h"
#include "platform/report/report.h"

namespace brulrpt_test {

inline std::vector<std::string> Printed(rpt::TppReport& r) {
  std::vector<std::string> texts;
  if (r.Preview() == nullptr) return texts;
  r.Preview()->MakeAllPages();
  for (const rpt::TppPage& p : r.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  return texts;
}

inline bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace brulrpt_test
