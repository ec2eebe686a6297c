#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

// One HTML document: each page a box of the paper's size with its texts, lines and shapes placed absolutely and
// its pictures inline (data: addresses); pages break when printed from a browser.
std::string RenderHtml(const std::vector<TppPage>& pages, const std::string& title);

class TppHTMLDevice : public TppFileDevice {
 public:
  std::string DeviceName() const override { return "HTMLFile"; }

 protected:
  std::string Render(const std::vector<TppPage>& pages) override { return RenderHtml(pages, Job().DocumentName); }
};

std::string Base64(const std::string& bytes);

}  // namespace rpt
