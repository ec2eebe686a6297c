#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/draw_page.h"

namespace rpt {

// Pictures are kept encoded; the PDF writer embeds JPEG bytes as they are and decodes PNG to pixels.
TImageFormat DetectImageFormat(const std::string& bytes);
// A picture decodes to several bytes a pixel, and its header may claim any size in a few bytes (33 KB of PNG
// for 16,500 x 16,500 pixels): one of more pixels than this is not decoded.
constexpr int64_t kMaxPicturePixels = 25'000'000;
// Empty when a picture of this size may be decoded, else the message that says why not.
std::string PictureSizeRefusal(int64_t width, int64_t height);

// Reads the size from the picture's header; raises ERptError for data that is neither JPEG nor PNG, or broken.
// A picture past kMaxPicturePixels is made with Refused set: kept, never decoded, left out of the pages.
std::shared_ptr<const TImageData> MakeImage(std::string bytes);
// A picture the user picks: one past kMaxPicturePixels is refused with ERptError.
std::shared_ptr<const TImageData> LoadImageFile(const std::string& path);
std::shared_ptr<const TImageData> LoadImageBytes(std::string bytes);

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
// Raises ERptError for a broken picture and for one past kMaxPicturePixels, before its pixels are made.
TDecodedPng DecodePng(const std::string& bytes);

}  // namespace rpt
