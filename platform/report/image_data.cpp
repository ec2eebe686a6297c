/*
 * Recognises JPEG and PNG data, reads picture sizes and decodes PNG pixels. The loading functions
 * go through MakeImage, which reads only the header and keeps the encoded bytes; DecodePng is the
 * separate step that produces pixels. libjpeg and libpng report failure by a long jump, which is
 * caught here, followed by release of the library's state and an ERptError.
 */
#include "platform/report/image_data.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

extern "C" {
#include <jpeglib.h>
}

#include "platform/base/exception.h"
#include "platform/report/report_error.h"

namespace rpt {

namespace {

// mgr has to stay the first member: libjpeg holds a pointer to it, and JpegErrorExit casts that
// pointer back to the whole trap.
struct JpegErrorTrap {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. It must not return, so it saves the
// message and jumps to the setjmp in ReadJpegInfo.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, trap->message);
  longjmp(trap->jump, 1);
}

// Borrows the encoded string, which must outlive the reading; pos is the next byte to hand out.
struct PngReadState {
  const std::string* bytes;
  size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when all the requested bytes are there.
  if (st->pos + count > st->bytes->size()) png_error(png, "PNG data ends early");
  std::memcpy(out, st->bytes->data() + st->pos, count);
  st->pos += count;
}

}  // namespace

// The length is tested before any byte is looked at, so short or empty data comes out as Unknown.
TImageFormat DetectImageFormat(const std::string& b) {
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
    return TImageFormat::Jpeg;
  if (b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return TImageFormat::Png;
  return TImageFormat::Unknown;
}

TJpegInfo ReadJpegInfo(const std::string& bytes) {
  jpeg_decompress_struct cinfo;
  JpegErrorTrap trap;
  cinfo.err = jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = JpegErrorExit;
  // Set before the first library call that can fail, as the error handler needs somewhere to jump
  // to.
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw ERptError(std::string("The JPEG picture cannot be read: ") + trap.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  // Stops after the header, with no pixels decoded. TRUE makes a stream that holds only tables,
  // without an image, an error.
  jpeg_read_header(&cinfo, TRUE);
  TJpegInfo info;
  info.Width = static_cast<int>(cinfo.image_width);
  info.Height = static_cast<int>(cinfo.image_height);
  info.Components = cinfo.num_components;
  info.AdobeInverted = cinfo.saw_Adobe_marker && cinfo.num_components == 4;
  jpeg_destroy_decompress(&cinfo);
  return info;
}

TDecodedPng DecodePng(const std::string& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) throw ERptError("The PNG picture cannot be read: out of memory");
  TDecodedPng out;
  // Declared ahead of the setjmp, so that a jump back to it does not leave their scope past their
  // destructors.
  std::vector<png_bytep> rows;
  std::string pixels;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw ERptError("The PNG picture cannot be read");
  }
  PngReadState st{&bytes, 0};
  png_set_read_fn(png, &st, PngRead);
  png_read_info(png, info);
  // A throw from here does not pass through the setjmp branch, so the libpng structures are
  // released by hand.
  if (std::string why = PictureSizeRefusal(png_get_image_width(png, info), png_get_image_height(png, info));
      !why.empty()) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw ERptError(why);
  }
  // These settings bring palette, grey, 16-bit and transparent pictures alike to four bytes a
  // pixel: red, green, blue, alpha, with alpha 0xFF where the file has none. png_read_update_info
  // must follow them, or the row size read below would still describe the file's own layout.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  out.Width = static_cast<int>(png_get_image_width(png, info));
  out.Height = static_cast<int>(png_get_image_height(png, info));
  size_t stride = png_get_rowbytes(png, info);
  pixels.resize(stride * static_cast<size_t>(out.Height));
  rows.resize(static_cast<size_t>(out.Height));
  // The row pointers lead into pixels, which must not be resized from here until the image is
  // read.
  for (int y = 0; y < out.Height; ++y) rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(&pixels[y * stride]);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  size_t n = static_cast<size_t>(out.Width) * static_cast<size_t>(out.Height);
  out.Rgb.resize(n * 3);
  out.Alpha.resize(n);
  bool opaque = true;
  // Splits the pixels into colour and alpha: pixel 2 moves from bytes 8 to 11 into Rgb 6 to 8 and
  // Alpha 2. A single value below 0xFF keeps the whole alpha plane.
  for (size_t i = 0; i < n; ++i) {
    out.Rgb[i * 3] = pixels[i * 4];
    out.Rgb[i * 3 + 1] = pixels[i * 4 + 1];
    out.Rgb[i * 3 + 2] = pixels[i * 4 + 2];
    out.Alpha[i] = pixels[i * 4 + 3];
    if (static_cast<unsigned char>(out.Alpha[i]) != 0xFF) opaque = false;
  }
  if (opaque) out.Alpha.clear();
  return out;
}

std::string PictureSizeRefusal(int64_t width, int64_t height) {
  // Each side is checked before the product, which keeps the multiplication within 64 bits. 5000 x
  // 5000 is exactly the limit and passes; 5001 x 5000 is refused.
  if (width <= kMaxPicturePixels && height <= kMaxPicturePixels && width * height <= kMaxPicturePixels) return {};
  return "The picture of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels is too large to draw: a picture may have at most " + std::to_string(kMaxPicturePixels / 1000000) +
         " million pixels";
}

std::shared_ptr<const TImageData> MakeImage(std::string bytes) {
  auto img = std::make_shared<TImageData>();
  img->Format = DetectImageFormat(bytes);
  if (img->Format == TImageFormat::Jpeg) {
    TJpegInfo info = ReadJpegInfo(bytes);
    img->PixelWidth = info.Width;
    img->PixelHeight = info.Height;
  } else if (img->Format == TImageFormat::Png) {
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so width lies at
    // 16 and height at 20, ending at byte 24.
    if (bytes.size() < 24) throw ERptError("The PNG picture cannot be read");
    auto be32 = [&](size_t at) {
      uint32_t v = 0;
      // PNG numbers have the high byte first: 00 00 02 80 gives 640.
      for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
      return v;
    };
    // PNG sizes stop below 2^31.
    if (be32(16) > 0x7FFFFFFF || be32(20) > 0x7FFFFFFF) throw ERptError("The PNG picture cannot be read");
    img->PixelWidth = static_cast<int>(be32(16));
    img->PixelHeight = static_cast<int>(be32(20));
  } else {
    throw ERptError("The picture is neither a JPEG nor a PNG image");
  }
  img->Refused = PictureSizeRefusal(img->PixelWidth, img->PixelHeight);
  // Moved last, because the header reads above still need the bytes.
  img->Bytes = std::move(bytes);
  return img;
}

// Turns the Refused note, which MakeImage only records, into an error.
std::shared_ptr<const TImageData> LoadImageBytes(std::string bytes) {
  std::shared_ptr<const TImageData> img = MakeImage(std::move(bytes));
  if (!img->Refused.empty()) throw ERptError(img->Refused);
  return img;
}

std::shared_ptr<const TImageData> LoadImageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw base::EFOpenError("Cannot open file \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  // Adds the path to picture errors, since the functions called here know only the bytes.
  try {
    return LoadImageBytes(ss.str());
  } catch (const ERptError& e) {
    throw ERptError(std::string(e.what()) + ": " + path);
  }
}

}  // namespace rpt
