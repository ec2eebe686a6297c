#pragma once
#include <string>
#include <vector>

#include "platform/report/device.h"

namespace rpt {

struct TPdfOptions {
  std::string Title;
  bool Compress = true;  // content streams deflated with zlib
};

// Our own PDF writer: the standard 14 fonts (WinAnsi encoding), lines, rectangles, ellipses, JPEG pictures as
// they are (DCT) and PNG pictures decoded to deflated pixels with a soft mask for transparency.
std::string RenderPdf(const std::vector<TppPage>& pages, const TPdfOptions& options = {});

class TppPDFDevice : public TppFileDevice {
 public:
  std::string DeviceName() const override { return "PDFFile"; }
  TPdfOptions Options;

 protected:
  std::string Render(const std::vector<TppPage>& pages) override;
};

}  // namespace rpt
