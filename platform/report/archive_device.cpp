/*
 * Packs a report's generated pages into one block of bytes and unpacks it again. EncodeArchive
 * writes the fields one after another through Out, compresses them with zlib and puts a 16-byte
 * head in front; DecodeArchive checks the head, unpacks and reads the fields back through In. No
 * field names are stored, so both functions must keep to the same order, and a change in one needs
 * its twin in the other. Pictures go into a table ahead of the pages, and image commands refer to
 * them by index.
 */
#include "platform/report/archive_device.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/exception.h"
#include "platform/report/image_data.h"
#include "platform/report/report_error.h"

namespace rpt {

namespace {

constexpr char kMagic[] = "BRULRAF1";

class Out {
 public:
  std::string s;
  // Copies the bytes of v in the machine's own byte order, so T must be a plain value such as a
  // number, not a type that holds pointers.
  template <typename T>
  void Raw(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    s.append(b, sizeof(T));
  }
  void U32(uint32_t v) { Raw(v); }
  void I32(int32_t v) { Raw(v); }
  void F64(double v) { Raw(v); }
  void U8(uint8_t v) { Raw(v); }
  // The length goes first as 4 bytes, so the text may contain zero bytes: "abc" takes 7 bytes, an
  // empty string 4.
  void Str(const std::string& v) {
    U32(static_cast<uint32_t>(v.size()));
    s += v;
  }
};

class In {
 public:
  explicit In(const std::string& d) : d_(d) {}
  template <typename T>
  T Raw() {
    // The check comes before the copy: with 6 bytes of data and pos_ at 4, a U32 would end at 8
    // and raises instead of reading past the end.
    if (pos_ + sizeof(T) > d_.size()) throw ERptError("The archive file is damaged (it ends early)");
    T v;
    std::memcpy(&v, d_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  uint32_t U32() { return Raw<uint32_t>(); }
  int32_t I32() { return Raw<int32_t>(); }
  double F64() { return Raw<double>(); }
  uint8_t U8() { return Raw<uint8_t>(); }
  std::string Str() {
    uint32_t n = U32();
    if (pos_ + n > d_.size()) throw ERptError("The archive file is damaged (it ends early)");
    std::string v = d_.substr(pos_, n);
    pos_ += n;
    return v;
  }

 private:
  // Held by reference, so the string must outlive the reader, as data does in DecodeArchive.
  const std::string& d_;
  size_t pos_ = 0;
};

void PutFont(Out& o, const TppFont& f) {
  o.Str(f.Name);
  o.F64(f.Size);
  o.U32(f.Style);
  o.I32(f.Color);
}

TppFont GetFont(In& in) {
  TppFont f;
  f.Name = in.Str();
  f.Size = in.F64();
  f.Style = in.U32();
  f.Color = in.I32();
  return f;
}

}  // namespace

std::string EncodeArchive(const TppArchive& a) {
  // Commands that share a picture object store it once: pictures A, B, A give a table of A and B
  // and the indexes 0, 1, 0. The key is the address, so two objects with equal bytes are stored
  // twice.
  std::map<const TImageData*, uint32_t> images;
  std::vector<const TImageData*> order;
  for (const auto& p : a.Pages)
    for (const auto& c : p.Commands)
      if (const auto* im = std::get_if<TDrawImage>(&c); im && im->Image && !images.count(im->Image.get())) {
        images[im->Image.get()] = static_cast<uint32_t>(order.size());
        order.push_back(im->Image.get());
      }
  Out o;
  // Layout number; DecodeArchive refuses a value other than 1 before it reads further.
  o.U32(1);
  o.Str(a.DocumentName);
  o.U32(static_cast<uint32_t>(order.size()));
  for (const auto* img : order) {
    o.U8(static_cast<uint8_t>(img->Format));
    o.I32(img->PixelWidth);
    o.I32(img->PixelHeight);
    o.Str(img->Bytes);
  }
  o.U32(static_cast<uint32_t>(a.Pages.size()));
  for (const auto& p : a.Pages) {
    o.F64(p.WidthMm);
    o.F64(p.HeightMm);
    o.U32(static_cast<uint32_t>(p.AbsolutePageNo));
    o.U32(static_cast<uint32_t>(p.Commands.size()));
    for (const auto& c : p.Commands) {
      // The index in the variant tells DecodeArchive which fields follow: 0 text, 1 line, 2 shape,
      // 3 image, 4 polygon. Reordering the variant's types would make existing files unreadable.
      o.U8(static_cast<uint8_t>(c.index()));
      if (const auto* t = std::get_if<TDrawText>(&c)) {
        o.F64(t->Left); o.F64(t->Top); o.F64(t->Width); o.F64(t->Height);
        PutFont(o, t->Font);
        o.U8(static_cast<uint8_t>(t->Alignment));
        o.I32(t->BackColor);
        o.Str(t->Component);
        base::VarType vt = t->Value.Type();
        // The value is reduced to three kinds: 1 is a number as a double, 2 is text, 0 is nothing.
        // A Boolean is kept out of kind 1 and goes out as text unless it counts as empty.
        if (t->Value.IsNumeric() && vt != base::VarType::Boolean && vt != base::VarType::String) {
          o.U8(1);
          o.F64(t->Value.AsFloat());
        } else if (!t->Value.IsNullOrEmpty()) {
          o.U8(2);
          o.Str(t->Value.AsString());
        } else {
          o.U8(0);
        }
        o.U32(static_cast<uint32_t>(t->Lines.size()));
        for (const auto& l : t->Lines) {
          o.F64(l.Left); o.F64(l.Baseline); o.F64(l.Width);
          o.Str(l.Text);
        }
      } else if (const auto* l = std::get_if<TDrawLine>(&c)) {
        o.F64(l->X1); o.F64(l->Y1); o.F64(l->X2); o.F64(l->Y2); o.F64(l->WeightPt);
        o.I32(l->Color);
        o.U8(static_cast<uint8_t>(l->Style));
      } else if (const auto* s = std::get_if<TDrawShape>(&c)) {
        o.F64(s->Left); o.F64(s->Top); o.F64(s->Width); o.F64(s->Height);
        o.U8(static_cast<uint8_t>(s->Shape));
        o.F64(s->PenWeightPt);
        o.I32(s->PenColor);
        o.U8(static_cast<uint8_t>(s->PenStyle));
        o.I32(s->BrushColor);
      } else if (const auto* im = std::get_if<TDrawImage>(&c)) {
        o.F64(im->Left); o.F64(im->Top); o.F64(im->Width); o.F64(im->Height);
        // 0xFFFFFFFF marks a command without a picture, since 0 is a valid index. The lookup finds
        // its entry because the first pass has registered the pictures of these same commands.
        o.U32(im->Image ? images[im->Image.get()] : 0xFFFFFFFF);
      } else if (const auto* pg = std::get_if<TDrawPolygon>(&c)) {
        o.F64(pg->Left); o.F64(pg->Top); o.F64(pg->Width); o.F64(pg->Height);
        o.F64(pg->PenWeightPt);
        o.I32(pg->PenColor);
        o.U8(static_cast<uint8_t>(pg->PenStyle));
        o.I32(pg->BrushColor);
        o.U32(static_cast<uint32_t>(pg->Points.size()));
        for (const auto& [x, y] : pg->Points) {
          o.F64(x);
          o.F64(y);
        }
      }
    }
  }
  // len goes in as the room available, zlib's worst case, and comes back as the bytes really used;
  // the resize below cuts off the rest.
  uLongf len = compressBound(static_cast<uLong>(o.s.size()));
  std::string packed(len, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(o.s.data()),
                static_cast<uLong>(o.s.size()), 6) != Z_OK)
    throw ERptError("Archive output: compression failed");
  packed.resize(len);
  Out head;
  // The head is the 8 characters of kMagic, without their closing zero, and 8 bytes of unpacked
  // size, so the packed data starts at offset 16.
  head.s = kMagic;
  head.Raw<uint64_t>(o.s.size());
  return head.s + packed;
}

TppArchive DecodeArchive(const std::string& bytes) {
  if (bytes.size() < 16 || bytes.compare(0, 8, kMagic) != 0) throw ERptError("The file is not a report archive file");
  uint64_t size = 0;
  std::memcpy(&size, bytes.data() + 8, 8);
  // The size comes from the file, so it is limited to 2^34 bytes (16 GiB) before a buffer of that
  // length is allocated.
  if (size > (1ull << 34)) throw ERptError("The archive file is damaged");
  std::string data(size, '\0');
  uLongf len = static_cast<uLongf>(size);
  // uncompress fails when the output does not fit in len, and len != size catches a stream that
  // yields fewer bytes than the head announced.
  if (uncompress(reinterpret_cast<Bytef*>(data.data()), &len, reinterpret_cast<const Bytef*>(bytes.data() + 16),
                 static_cast<uLong>(bytes.size() - 16)) != Z_OK || len != size)
    throw ERptError("The archive file is damaged");
  In in(data);
  if (in.U32() != 1) throw ERptError("The archive file was written by a newer version");
  TppArchive a;
  a.DocumentName = in.Str();
  std::vector<std::shared_ptr<const TImageData>> images(in.U32());
  for (auto& img : images) {
    auto d = std::make_shared<TImageData>();
    d->Format = static_cast<TImageFormat>(in.U8());
    d->PixelWidth = in.I32();
    d->PixelHeight = in.I32();
    d->Bytes = in.Str();
    // Not stored in the file: it is worked out from the pixel sizes at each load, so old archives
    // follow the current rule too.
    d->Refused = PictureSizeRefusal(d->PixelWidth, d->PixelHeight);
    img = d;
  }
  uint32_t pages = in.U32();
  for (uint32_t p = 0; p < pages; ++p) {
    TppPage page;
    page.WidthMm = in.F64();
    page.HeightMm = in.F64();
    page.AbsolutePageNo = static_cast<int>(in.U32());
    uint32_t n = in.U32();
    page.Commands.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      switch (in.U8()) {
        case 0: {
          TDrawText t;
          t.Left = in.F64(); t.Top = in.F64(); t.Width = in.F64(); t.Height = in.F64();
          t.Font = GetFont(in);
          t.Alignment = static_cast<TppTextAlignment>(in.U8());
          t.BackColor = in.I32();
          t.Component = in.Str();
          // Kind 0 has no data after it and leaves Value as TDrawText made it.
          uint8_t kind = in.U8();
          if (kind == 1) t.Value = in.F64();
          else if (kind == 2) t.Value = in.Str();
          uint32_t lines = in.U32();
          for (uint32_t k = 0; k < lines; ++k) {
            TDrawTextLine l;
            l.Left = in.F64(); l.Baseline = in.F64(); l.Width = in.F64();
            l.Text = in.Str();
            t.Lines.push_back(std::move(l));
          }
          page.Commands.push_back(std::move(t));
          break;
        }
        case 1: {
          TDrawLine l;
          l.X1 = in.F64(); l.Y1 = in.F64(); l.X2 = in.F64(); l.Y2 = in.F64(); l.WeightPt = in.F64();
          l.Color = in.I32();
          l.Style = static_cast<TppPenStyle>(in.U8());
          page.Commands.push_back(l);
          break;
        }
        case 2: {
          TDrawShape s;
          s.Left = in.F64(); s.Top = in.F64(); s.Width = in.F64(); s.Height = in.F64();
          s.Shape = static_cast<TppShapeType>(in.U8());
          s.PenWeightPt = in.F64();
          s.PenColor = in.I32();
          s.PenStyle = static_cast<TppPenStyle>(in.U8());
          s.BrushColor = in.I32();
          page.Commands.push_back(s);
          break;
        }
        case 3: {
          TDrawImage im;
          im.Left = in.F64(); im.Top = in.F64(); im.Width = in.F64(); im.Height = in.F64();
          uint32_t idx = in.U32();
          if (idx != 0xFFFFFFFF) {
            // With 2 pictures only 0 and 1 are valid. Commands with the same index share one
            // picture object again, as they did before encoding.
            if (idx >= images.size()) throw ERptError("The archive file is damaged");
            im.Image = images[idx];
          }
          page.Commands.push_back(im);
          break;
        }
        case 4: {
          TDrawPolygon pg;
          pg.Left = in.F64(); pg.Top = in.F64(); pg.Width = in.F64(); pg.Height = in.F64();
          pg.PenWeightPt = in.F64();
          pg.PenColor = in.I32();
          pg.PenStyle = static_cast<TppPenStyle>(in.U8());
          pg.BrushColor = in.I32();
          uint32_t points = in.U32();
          for (uint32_t k = 0; k < points; ++k) {
            double x = in.F64();
            pg.Points.push_back({x, in.F64()});
          }
          page.Commands.push_back(std::move(pg));
          break;
        }
        // An unknown command cannot be skipped, because the length of its fields is not stored.
        default: throw ERptError("The archive file is damaged");
      }
    }
    a.Pages.push_back(std::move(page));
  }
  return a;
}

TppArchive ReadArchiveFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw base::EFOpenError("Cannot open file \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  // DecodeArchive sees only bytes, so the path is added to its message here; exceptions of other
  // types pass through unchanged.
  try {
    return DecodeArchive(ss.str());
  } catch (const ERptError& e) {
    throw ERptError(std::string(e.what()) + ": " + path);
  }
}

std::string TppArchiveDevice::Render(const std::vector<TppPage>& pages) {
  return EncodeArchive(TppArchive{Job().DocumentName, pages});
}

}  // namespace rpt
