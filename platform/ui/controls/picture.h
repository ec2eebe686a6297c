#pragma once
#include <string>

namespace ui {

enum class TPictureFormat { pfNone, pfJpeg, pfPng, pfBmp, pfGif, pfUnknown };

// A picture kept as its file bytes; the size comes from the file header, and decoding is the renderer's. Or a
// picture of the desktop's icon theme, kept as the icon's name ("document-print", "go-next") and drawn by the
// renderer from the theme the program set, at the size given here.
class TPicture {
 public:
  static TPicture ThemeIcon(std::string name, int size = 16);
  // The theme icon's name; empty for a picture of file bytes.
  const std::string& IconName() const { return iconName_; }
  void LoadFromFile(const std::string& path);  // raises base::Exception when the file cannot be read
  void LoadFromBytes(std::string bytes);       // raises on bytes that are no picture this model reads
  void Clear() { *this = TPicture(); }
  void SaveToFile(const std::string& path) const;
  bool Empty() const { return bytes_.empty() && iconName_.empty(); }
  const std::string& Bytes() const { return bytes_; }
  TPictureFormat Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Reads width and height from a JPEG, PNG, BMP or GIF header; false when the bytes are none of them.
  static bool ReadHeader(const std::string& bytes, TPictureFormat& format, int& width, int& height);
  bool operator==(const TPicture& other) const { return bytes_ == other.bytes_ && iconName_ == other.iconName_; }

 private:
  std::string bytes_;
  std::string iconName_;
  TPictureFormat format_ = TPictureFormat::pfNone;
  int width_ = 0, height_ = 0;
};

}  // namespace ui
