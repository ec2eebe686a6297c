#pragma once
#include <memory>
#include <string>

#include "platform/report/draw_page.h"

namespace rpt {

// Pictures are kept encoded; the PDF writer embeds JPEG bytes as they are and decodes PNG to pixels.
TImageFormat DetectImageFormat(const std::string& bytes);
// Reads the size from the picture's header; raises ERptError for data that is neither JPEG nor PNG, or broken.
std::shared_ptr<const TImageData> MakeImage(std::string bytes);
std::shared_ptr<const TImageData> LoadImageFile(const std::string& path);

struct TJpegInfo {
  int Width = 0, Height = 0, Components = 3;
  bool AdobeInverted = false;  // CMYK written inverted by some programs
};
TJpegInfo ReadJpegInfo(const std::string& bytes);

struct TDecodedPng {
  int Width = 0, Height = 0;
  std::string Rgb;    // 3 bytes a pixel
  std::string Alpha;  // 1 byte a pixel; empty when the picture is opaque
};
TDecodedPng DecodePng(const std::string& bytes);

}  // namespace rpt
