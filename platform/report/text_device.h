#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

// Plain text: each page laid on a grid of 10 characters an inch and 6 lines an inch, pages separated by a form
// feed. Lines, shapes and pictures are left out.
std::string RenderText(const std::vector<TppPage>& pages);

class TppTextFileDevice : public TppFileDevice {
 public:
  std::string DeviceName() const override { return "TEXTFile"; }

 protected:
  std::string Render(const std::vector<TppPage>& pages) override { return RenderText(pages); }
};

}  // namespace rpt
