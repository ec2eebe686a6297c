#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

// Rich text with every text line, line, shape and picture in a frame at its place on the page; pages end with a
// page break. Word processors open it with the layout of the printed page.
std::string RenderRtf(const std::vector<TppPage>& pages);

class TppRTFDevice : public TppFileDevice {
 public:
  std::string DeviceName() const override { return "RTFFile"; }

 protected:
  std::string Render(const std::vector<TppPage>& pages) override { return RenderRtf(pages); }
};

}  // namespace rpt
