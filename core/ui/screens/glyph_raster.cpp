/*
 * Encodes the 16 x 16 pixel array as the bytes of a PNG file without an image library. Png() lays
 * out the rows, wraps them in a zlib stream, then writes the signature and the IHDR, IDAT and IEND
 * chunks in that order through GlyphPutChunk.
 */
#include "core/ui/screens/glyph_raster.h"

namespace coreui {

namespace {

uint32_t GlyphCrc32(const std::string& bytes, size_t from) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ uint8_t(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void GlyphPutBE(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void GlyphPutChunk(std::string& out, const char* type, const std::string& data) {
  GlyphPutBE(out, static_cast<uint32_t>(data.size()));
  // The checksum covers type and data but not the length, so it starts after the length bytes.
  const size_t start = out.size();
  out += type;
  out += data;
  GlyphPutBE(out, GlyphCrc32(out, start));
}

}  // namespace

// The pixels go into one stored (uncompressed) deflate block: a 16 x 16 picture is too small for
// compression to matter.
std::string TGlyphRaster::Png() const {
  std::string raw;
  for (int y = 0; y < TGlyphRaster::Size; ++y) {
    raw += char(0);  // no row filter
    for (int x = 0; x < TGlyphRaster::Size; ++x) {
      const TRgba& p = px_[y * TGlyphRaster::Size + x];
      raw += char(p.r), raw += char(p.g), raw += char(p.b), raw += char(p.a);
    }
  }
  // The Adler-32 sum of the uncompressed rows, which must close the zlib stream.
  uint32_t s1 = 1, s2 = 0;
  for (unsigned char ch : raw) s1 = (s1 + ch) % 65521, s2 = (s2 + s1) % 65521;
  std::string z = "\x78\x01";
  z += char(1);  // the last block, stored
  // 16 rows of 1 + 64 bytes make 1040, well within the 16-bit length of a stored block; the length
  // is followed by its complement, both low byte first.
  const uint16_t len = static_cast<uint16_t>(raw.size());
  z += char(len & 0xFF), z += char(len >> 8), z += char(~len & 0xFF), z += char((~len >> 8) & 0xFF);
  z += raw;
  GlyphPutBE(z, (s2 << 16) | s1);
  std::string ihdr;
  GlyphPutBE(ihdr, TGlyphRaster::Size);
  GlyphPutBE(ihdr, TGlyphRaster::Size);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
  std::string png("\x89PNG\r\n\x1a\n", 8);
  GlyphPutChunk(png, "IHDR", ihdr);
  GlyphPutChunk(png, "IDAT", z);
  GlyphPutChunk(png, "IEND", {});
  return png;
}


}  // namespace coreui
