/*
 * Recognises four image file formats by their leading bytes and takes the dimensions from the
 * header, leaving the pixels undecoded. Loading a file reads it whole into memory and passes the
 * bytes on to the byte loader, which accepts them only if the header check succeeds. The
 * multi-byte readers do no bounds checking of their own, so each format branch tests the buffer's
 * size before it reads.
 */
#include "platform/ui/controls/picture.h"

#include <fstream>
#include <sstream>

#include "platform/base/exception.h"

namespace ui {

// The cast to unsigned char stops a byte such as 0xFF from becoming negative where char is signed,
// which would spoil the shifts and ORs built on it.
static unsigned Byte(const std::string& b, size_t i) { return static_cast<unsigned char>(b[i]); }
static unsigned BE16(const std::string& b, size_t i) { return Byte(b, i) << 8 | Byte(b, i + 1); }
static unsigned LE16(const std::string& b, size_t i) { return Byte(b, i) | Byte(b, i + 1) << 8; }
static unsigned BE32(const std::string& b, size_t i) { return BE16(b, i) << 16 | BE16(b, i + 2); }

TPicture TPicture::ThemeIcon(std::string name, int size) {
  TPicture picture;
  picture.iconName_ = std::move(name);
  picture.width_ = picture.height_ = size;
  return picture;
}

bool TPicture::ReadHeader(const std::string& b, TPictureFormat& format, int& width, int& height) {
  // Width occupies bytes 16 to 19 and height 20 to 23, hence the minimum of 24.
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
    format = TPictureFormat::pfPng;
    width = static_cast<int>(BE32(b, 16));
    height = static_cast<int>(BE32(b, 20));
    return true;
  }
  if (b.size() >= 4 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8) {
    // Walk the segments to the first start-of-frame marker; it holds the height and the width.
    size_t i = 2;
    // Each turn needs four bytes: the marker's two and the length's two.
    while (i + 4 <= b.size()) {
      if (Byte(b, i) != 0xFF) return false;
      unsigned marker = Byte(b, i + 1);
      // Extra 0xFF bytes may pad a marker, so the walk advances by just one and looks again.
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      // These markers stand alone with no length field; reading one would misplace the walk.
      if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
        i += 2;
        continue;
      }
      unsigned length = BE16(b, i + 2);
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        if (i + 9 > b.size()) return false;
        format = TPictureFormat::pfJpeg;
        height = static_cast<int>(BE16(b, i + 5));
        width = static_cast<int>(BE16(b, i + 7));
        return true;
      }
      if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame header
      // The length counts its own two bytes but not the marker's. A segment at 2 with length 16
      // puts the next marker at 20.
      i += 2 + length;
    }
    return false;
  }
  if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
    format = TPictureFormat::pfBmp;
    width = static_cast<int>(LE16(b, 18) | LE16(b, 20) << 16);
    int h = static_cast<int>(LE16(b, 22) | LE16(b, 24) << 16);
    // A negative height means the rows are stored top-down; a stored -100 is reported as 100.
    height = h < 0 ? -h : h;
    return true;
  }
  if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
    format = TPictureFormat::pfGif;
    width = static_cast<int>(LE16(b, 6));
    height = static_cast<int>(LE16(b, 8));
    return true;
  }
  return false;
}

void TPicture::LoadFromBytes(std::string bytes) {
  if (bytes.empty()) {
    Clear();
    return;
  }
  // The header is read into locals, so bytes that are refused leave the current picture as it was.
  TPictureFormat format = TPictureFormat::pfUnknown;
  int w = 0, h = 0;
  if (!ReadHeader(bytes, format, w, h)) throw base::Exception("Unknown picture file format");
  bytes_ = std::move(bytes);
  format_ = format;
  width_ = w;
  height_ = h;
}

void TPicture::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw base::Exception("Cannot open file \"" + path + "\"");
  std::ostringstream s;
  s << in.rdbuf();
  // An empty file arrives here as an empty string and clears the picture instead of raising.
  LoadFromBytes(s.str());
}

void TPicture::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw base::Exception("Cannot create file \"" + path + "\"");
  out << bytes_;
}

}  // namespace ui
