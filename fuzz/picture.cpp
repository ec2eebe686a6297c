// Pictures of templates and item records: the bytes read as a picture, and decoded as the PDF device decodes
// them unless they are refused as too large.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/report/image_data.h"
#include "platform/report/report_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<const rpt::TImageData> image;
  try {
    image = rpt::MakeImage(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const rpt::ERptError&) {
    return 0;
  }
  if (!image->Refused.empty()) return 0;
  try {
    if (image->Format == rpt::TImageFormat::Jpeg) {
      rpt::ReadJpegInfo(image->Bytes);
    } else {
      const rpt::TDecodedPng png = rpt::DecodePng(image->Bytes);
      const size_t pixels = static_cast<size_t>(png.Width) * static_cast<size_t>(png.Height);
      BRUL_FUZZ_CHECK(png.Rgb.size() == pixels * 3);
      BRUL_FUZZ_CHECK(png.Alpha.empty() || png.Alpha.size() == pixels);
    }
  } catch (const rpt::ERptError&) {
  }
  return 0;
}
