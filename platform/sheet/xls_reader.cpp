// Legacy .xls workbooks, Excel 97 and later: BIFF8 records in a compound file; values only (numbers, texts,
// logical values, error values, the last results of formulas; numbers in a date or time format as text, as
// "2024-03-05", "2024-03-05 14:30:00" or "14:30:00"). The compound file's header, sector tables and directory
// are checked before any stream is taken from it, and every record is read within its own bounds: the library
// this replaced trusted both, and read past its buffers, allocated every cell of a sheet's declared size up
// front and counted dates day by day on damaged files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sheet/file_budget.h"

namespace sheet::files {

namespace {

// Loads a workbook in three layers: sectors of the compound file, records of its workbook stream,
// cells of the book. TCompoundFile checks the sector tables and hands out a named stream as one
// string; TRecords cuts that string into records and TFields reads the fields of one. TXlsReader
// takes the stream's globals first, because cell records refer back to them: shared strings, cell
// formats and the date system. ReadXlsFile drives all this and damage is reported through Bad.
// Sheets already placed in the book are not undone when a later one fails.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// No book within the budget comes from a larger file.
constexpr size_t kMaxXlsBytes = size_t(256) << 20;
constexpr int kMaxXlsSheets = 4096;

// Little-endian whatever the machine's own order. The caller must have made sure that the two
// bytes are there.
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Does not look for surrogates, which AppendUtf16 has sorted out before. U+20AC, for instance,
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 units as UTF-8; a surrogate without its partner becomes U+FFFD.
void AppendUtf16(std::string& out, const std::vector<uint16_t>& units) {
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // The increment uses up the second half of the pair. D83D DE00 gives 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00u));
      continue;
    }
    AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
  }
}

// ---- the compound file

class TCompoundFile {
 public:
  explicit TCompoundFile(std::string bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() < 512) Bad("the compound file's header is cut short");
    const auto* h = reinterpret_cast<const unsigned char*>(bytes_.data());
    if (Le16(h + 0x1C) != 0xFFFE) Bad("the compound file's byte order mark is wrong");
    const uint16_t major = Le16(h + 0x1A), shift = Le16(h + 0x1E);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) Bad("the compound file's sector size is wrong");
    // ReadStream and Stream have the 64-byte mini sector (2^6) and the 4096-byte limit written in
    // as constants, so a file with other settings must be refused.
    if (Le16(h + 0x20) != 6 || Le32(h + 0x38) != 4096) Bad("the compound file's mini stream settings are wrong");
    sectorSize_ = size_t(1) << shift;
    // Keeps the subtraction below from wrapping round and sectors_ from being zero.
    if (bytes_.size() <= sectorSize_) Bad("the compound file holds no sectors");
    // The header takes up one whole sector, so it is left out and the rest rounded up: 1300 bytes
    // in sectors of 512 give (1300 - 512 + 511) / 512 = 2, and the resize pads to 1536. From then
    // on a sector number below sectors_ has all its bytes in the buffer.
    sectors_ = (bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;
    bytes_.resize((sectors_ + 1) * sectorSize_, '\0');  // a last sector cut short reads as zeros
    // The resize may have moved the buffer, so the earlier pointer must not be used any more.
    h = reinterpret_cast<const unsigned char*>(bytes_.data());
    major3_ = major == 3;
    // From here the order matters: chains need the sector table, the root entry needs the
    // directory, and small streams need the mini stream and the mini table.
    ReadFat(h);
    directory_ = ChainBytes(Chain(Le32(h + 0x30), fat_, sectors_));
    if (directory_.size() < 128) Bad("the compound file has no directory");
    const Entry root = EntryAt(0);
    if (root.Type != 5) Bad("the compound file's root entry is missing");
    rootChild_ = root.Child;
    // The root entry's own stream holds the mini sectors. It lies in ordinary sectors however
    // small it is, hence fromMini is false.
    miniStream_ = ReadStream(root, /*fromMini=*/false);
    const std::vector<uint32_t> miniFatSectors = Chain(Le32(h + 0x3C), fat_, sectors_);
    if (miniFatSectors.size() < Le32(h + 0x40)) Bad("the compound file's mini sector table is cut short");
    const std::string miniFat = ChainBytes(miniFatSectors);
    for (size_t i = 0; i + 4 <= miniFat.size(); i += 4)
      miniFat_.push_back(Le32(reinterpret_cast<const unsigned char*>(miniFat.data()) + i));
  }

  // The stream of that name (ASCII, without regard to case) among the root's children.
  std::optional<std::string> Stream(std::string_view name) const {
    // Siblings form a tree through Left and Right. The walk does not rely on the names being
    // sorted, and the seen marks let an entry be taken once at most. What lies inside a
    // sub-storage is not searched.
    const size_t count = directory_.size() / 128;
    std::vector<bool> seen(count, false);
    std::vector<uint32_t> open{rootChild_};
    while (!open.empty()) {
      const uint32_t id = open.back();
      open.pop_back();
      if (id >= count || seen[id]) continue;  // no sibling (0xFFFFFFFF), or a loop of siblings
      seen[id] = true;
      const Entry e = EntryAt(id);
      open.push_back(e.Left);
      open.push_back(e.Right);
      // Type 2 is a stream. Its size alone decides where it lies: 4095 bytes are in mini sectors,
      // 4096 in ordinary ones.
      if (e.Type == 2 && SameAscii(e.Name, name)) return ReadStream(e, e.Size < 4096);
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    std::string Name;  // as read, ASCII letters only compared
    uint8_t Type = 0;
    uint32_t Left = 0, Right = 0, Child = 0, Start = 0;
    uint64_t Size = 0;
  };

  static bool SameAscii(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }

  // Sector 0 begins after the header's sector, hence the + 1. The index must be below sectors_,
  // which Chain and ReadFat check beforehand.
  const unsigned char* Sector(uint32_t i) const {
    return reinterpret_cast<const unsigned char*>(bytes_.data()) + (static_cast<size_t>(i) + 1) * sectorSize_;
  }

  // Builds fat_, where entry n is the number of the sector that follows sector n. The table lies
  // in sectors of its own, so their numbers are collected first, in order, and those sectors are
  // then read one after another.
  void ReadFat(const unsigned char* h) {
    const uint32_t fatSectors = Le32(h + 0x2C);
    if (fatSectors > sectors_) Bad("the compound file's sector table is larger than the file");
    std::vector<uint32_t> where;
    // The header has room for 109 numbers. A table of 300 sectors of 512 bytes takes those, then
    // 127 from a first list sector and 64 from a second.
    for (int i = 0; i < 109 && where.size() < fatSectors; ++i) where.push_back(Le32(h + 0x4C + 4 * i));
    // The rest of the list is in a chain of its own sectors, each ending with the next one's number.
    uint32_t next = Le32(h + 0x44);
    // Ends when the announced count is reached. An end mark met before that fails the check on
    // next, since it lies far above sectors_.
    for (size_t steps = 0; where.size() < fatSectors; ++steps) {
      if (next >= sectors_ || steps > sectors_) Bad("the compound file's sector list points outside the file");
      const unsigned char* s = Sector(next);
      const size_t per = sectorSize_ / 4 - 1;
      for (size_t i = 0; i < per && where.size() < fatSectors; ++i) where.push_back(Le32(s + 4 * i));
      next = Le32(s + 4 * per);
    }
    for (uint32_t w : where) {
      if (w >= sectors_) Bad("the compound file's sector table points outside the file");
      const unsigned char* s = Sector(w);
      for (size_t i = 0; i < sectorSize_; i += 4) fat_.push_back(Le32(s + i));
    }
  }

  // The sectors of a chain; every link inside the table and the file, and no loop.
  static std::vector<uint32_t> Chain(uint32_t start, const std::vector<uint32_t>& table, size_t limit) {
    std::vector<uint32_t> chain;
    for (uint32_t s = start; s != kEndOfChain; s = table[s]) {
      // The table may cover more sectors than the file has, or fewer, so both limits are checked
      // before the loop's step reads table[s].
      if (s >= table.size() || s >= limit) Bad("a chain of the compound file points outside the file");
      // A chain without repeats cannot be longer than the number of sectors, so one that still
      // goes on at that length must have come back on itself.
      if (chain.size() >= limit) Bad("a chain of the compound file runs in a loop");
      chain.push_back(s);
    }
    return chain;
  }

  std::string ChainBytes(const std::vector<uint32_t>& chain) const {
    std::string out;
    out.reserve(chain.size() * sectorSize_);
    for (uint32_t s : chain) out.append(reinterpret_cast<const char*>(Sector(s)), sectorSize_);
    return out;
  }

  // The id must lie inside directory_; the constructor and Stream see to that before calling.
  Entry EntryAt(uint32_t id) const {
    const auto* p = reinterpret_cast<const unsigned char*>(directory_.data()) + static_cast<size_t>(id) * 128;
    Entry e;
    // Cut to the 64 bytes the name has room for, so a wrong length cannot lead into the fields
    // behind it.
    const size_t nameBytes = std::min<size_t>(Le16(p + 0x40), 64);
    for (size_t i = 0; i + 1 < nameBytes; i += 2) {
      const uint16_t u = Le16(p + i);
      if (u == 0) break;
      e.Name += u < 0x80 ? static_cast<char>(u) : '?';
    }
    e.Type = p[0x42];
    e.Left = Le32(p + 0x44);
    e.Right = Le32(p + 0x48);
    e.Child = Le32(p + 0x4C);
    e.Start = Le32(p + 0x74);
    // Version 3 files keep only the low half of the size; some writers leave the high half unset.
    e.Size = major3_ ? Le32(p + 0x78) : Le32(p + 0x78) | static_cast<uint64_t>(Le32(p + 0x7C)) << 32;
    return e;
  }

  // Follows the chain in whole sectors, then cuts the result to the recorded size: 5000 bytes take
  // ten sectors of 512, and the last 120 of those 5120 bytes are dropped. A chain too short for
  // the size is an error and is not filled up.
  std::string ReadStream(const Entry& e, bool fromMini) const {
    if (e.Size > kMaxXlsBytes) Bad("a stream of the compound file is too large");
    std::string out;
    if (fromMini) {
      const size_t miniSectors = miniStream_.size() / 64;
      for (uint32_t s : Chain(e.Start, miniFat_, miniSectors)) out.append(miniStream_, static_cast<size_t>(s) * 64, 64);
    } else {
      out = ChainBytes(Chain(e.Start, fat_, sectors_));
    }
    if (out.size() < e.Size) Bad("a stream of the compound file is shorter than its size");
    out.resize(static_cast<size_t>(e.Size));
    return out;
  }

  std::string bytes_, directory_, miniStream_;
  size_t sectorSize_ = 512, sectors_ = 0;
  bool major3_ = true;
  // Entry n is the sector after sector n in its chain: fat_ for the sectors of the file, miniFat_
  // for the 64-byte sectors of miniStream_.
  std::vector<uint32_t> fat_, miniFat_;
  uint32_t rootChild_ = 0xFFFFFFFF;
};

// ---- records

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C, kFilePass = 0x002F, kDateMode = 0x0022,
                   kFormat = 0x041E, kXf = 0x00E0, kBoundSheet = 0x0085, kSst = 0x00FC, kNumber = 0x0203,
                   kRk = 0x027E, kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204, kBoolErr = 0x0205,
                   kFormula = 0x0006, kString = 0x0207;

// A record with the CONTINUE records after it joined on; Bounds are where each of those began.
struct TRecord {
  uint16_t Type = 0;
  std::string Data;
  std::vector<size_t> Bounds;
};

// Walks the records from a given offset: two bytes of type, two of length, then the data. The
// stream is held by reference and must outlive the walker.
class TRecords {
 public:
  TRecords(const std::string& stream, size_t at) : s_(stream), pos_(at) {}

  bool Next(TRecord& r) {
    uint16_t size = 0;
    if (!Header(r.Type, size)) return false;
    r.Data.assign(s_, pos_, size);
    pos_ += size;
    r.Bounds.clear();
    uint16_t type = 0;
    // Header has already moved past four bytes when the following record turns out to be no
    // CONTINUE. Going back to mark lets the next call read that record from its start.
    size_t mark = pos_;
    while (Header(type, size) && type == kContinue) {
      // An offset in the joined data: a record of 8224 bytes puts 8224 here, and TFields::Chars
      // expects an option byte there if a text goes on across it.
      r.Bounds.push_back(r.Data.size());
      r.Data.append(s_, pos_, size);
      pos_ += size;
      mark = pos_;
    }
    pos_ = mark;
    return true;
  }
  uint16_t PeekType() const { return pos_ + 2 <= s_.size() ? Le16(Bytes() + pos_) : 0; }

 private:
  const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(s_.data()); }
  // Reads a record's header and leaves pos_ at its data; false at the end of the stream.
  bool Header(uint16_t& type, uint16_t& size) {
    if (pos_ + 4 > s_.size()) return false;
    type = Le16(Bytes() + pos_);
    size = Le16(Bytes() + pos_ + 2);
    // A size above 8224 counts as damage even where the stream is long enough. Fewer than four
    // bytes left, by contrast, are a normal end.
    if (size > 8224 || pos_ + 4 + size > s_.size()) Bad("a record runs past the end of the workbook");
    pos_ += 4;
    return true;
  }
  const std::string& s_;
  size_t pos_;
};

// Reads the fields of one record, never past its end.
class TFields {
 public:
  // The record is held by reference, so TRecords::Next must not refill it while its fields are
  // being read.
  explicit TFields(const TRecord& r) : r_(r) {}
  size_t Left() const { return r_.Data.size() - p_; }
  void Need(size_t n) const {
    if (n > Left()) Bad("a record of the workbook is cut short");
  }
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(r_.Data[p_++]);
  }
  uint16_t U16() {
    Need(2);
    p_ += 2;
    return Le16(At(p_ - 2));
  }
  uint32_t U32() {
    Need(4);
    p_ += 4;
    return Le32(At(p_ - 4));
  }
  double F64() {
    Need(8);
    double d;
    // Copied because the field may stand at any offset, where a double could not be read directly.
    // The file's byte order is taken to be the machine's own.
    std::memcpy(&d, At(p_), 8);
    p_ += 8;
    return d;
  }
  const unsigned char* Raw(size_t n) {
    Need(n);
    p_ += n;
    return At(p_ - n);
  }
  void Skip(size_t n) { Raw(n); }

  // cch characters, one byte each (the high byte left out) or two; where the characters go on in a CONTINUE
  // record, it starts with the option byte of its part.
  std::string Chars(size_t cch, bool high) {
    // Units are gathered from all parts before conversion, so a surrogate pair split between two
    // records still becomes one character.
    std::vector<uint16_t> units;
    // The count comes from the file; limiting it to the bytes left keeps a false one from
    // reserving more than the record could fill.
    units.reserve(std::min(cch, Left()));
    while (units.size() < cch) {
      // The width may change from part to part: of ten characters, six may have one byte each
      // before the bound, then come an option byte of 1 and four characters of two bytes.
      if (AtBound()) high = (U8() & 1) != 0;
      const size_t end = NextBound();
      const size_t width = high ? 2 : 1;
      size_t n = std::min(cch - units.size(), (end - p_) / width);
      if (n == 0) {
        if (end == r_.Data.size()) Bad("a text of the workbook is cut short");
        p_ = end;  // an odd byte before the bound
        continue;
      }
      for (size_t i = 0; i < n; ++i, p_ += width) units.push_back(high ? Le16(At(p_)) : *At(p_));
    }
    std::string out;
    AppendUtf16(out, units);
    return out;
  }
  // A string with a 16-bit count, an option byte and the characters (rich text runs and phonetic data skipped).
  std::string XLString(bool rich = true) {
    const uint16_t cch = U16();
    const uint8_t options = U8();
    size_t runs = 0, ext = 0;
    // The two sizes stand before the text and the data they measure behind it, so both must be
    // read now. With rich false the flags are ignored and no sizes are expected.
    if (rich && (options & 0x08)) runs = U16();
    if (rich && (options & 0x04)) ext = U32();
    std::string text = Chars(cch, (options & 1) != 0);
    // A run takes four bytes. The skip is limited to what is left, so formatting cut off behind a
    // complete text does not cost the text.
    Skip(std::min(Left(), runs * 4));
    Skip(std::min<size_t>(Left(), ext));
    return text;
  }

 private:
  const unsigned char* At(size_t i) const { return reinterpret_cast<const unsigned char*>(r_.Data.data()) + i; }
  bool AtBound() const { return p_ > 0 && std::binary_search(r_.Bounds.begin(), r_.Bounds.end(), p_); }
  size_t NextBound() const {
    // Strictly after p_: on a bound itself, the part that begins there is meant, and its end is
    // wanted.
    auto it = std::upper_bound(r_.Bounds.begin(), r_.Bounds.end(), p_);
    return it == r_.Bounds.end() ? r_.Data.size() : *it;
  }
  const TRecord& r_;
  size_t p_ = 0;
};

// ---- dates

enum class TDateKind { None, Date, Time, DateTime };

// Whether a number format shows a date, a time or both: its letters outside quotes, escapes and brackets
// (an elapsed [h] or [mm] is a time); an "m" without y, d, h or s is a month.
TDateKind DateKindOfFormat(const std::string& f) {
  // An "m" is decided at the end: "yyyy-mm-dd" gives Date, "mm:ss" gives Time, and "mmm" alone
  // gives Date.
  bool date = false, time = false, month = false;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
    if (c == '"') {
      const size_t close = f.find('"', i + 1);
      i = close == std::string::npos ? f.size() : close;
    } else if (c == '\\' || c == '_' || c == '*') {
      // These three signs use up the character after them, so a letter there is no part of a date.
      ++i;
    } else if (c == '[') {
      const size_t close = f.find(']', i + 1);
      const std::string inside = f.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      // "[h]" passes this test, while "[Red]" or "[$-409]" holds other characters and is passed
      // over.
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string::npos) time = true;
      i = close == std::string::npos ? f.size() : close;
    } else if (c == 'y' || c == 'd') {
      date = true;
    } else if (c == 'h' || c == 's') {
      time = true;
    } else if (c == 'm') {
      month = true;
    }
  }
  if (month && !date && !time) date = true;
  return date && time ? TDateKind::DateTime : date ? TDateKind::Date : time ? TDateKind::Time : TDateKind::None;
}

// Asked for ids that have no FORMAT record in the file. Numbers with an id not listed here stay
// numbers.
TDateKind BuiltInDateKind(uint16_t id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return TDateKind::Date;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return TDateKind::Time;
  if (id == 22) return TDateKind::DateTime;
  return TDateKind::None;
}

std::string TwoDigits(long v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); }

// The date and time of a serial number of the book's date system, as text; nullopt off the calendar's range.
std::optional<std::string> DateText(double serial, bool from1904, TDateKind kind) {
  // Day 0 of the 1904 system is 1904-01-01, which is serial 1462 of the 1900 system, so one
  // calculation serves both.
  if (from1904) serial += 1462;
  // Written as a negated range so that a NaN fails it too.
  if (!(serial >= 0 && serial < 2958466)) return std::nullopt;  // up to 9999-12-31
  long days = static_cast<long>(std::floor(serial));
  long seconds = std::lround((serial - static_cast<double>(days)) * 86400);
  // The last half second of a day rounds up to 86400, which would print as 24:00:00.
  if (seconds == 86400) ++days, seconds = 0;
  std::string date;
  // The 1900 date system counts a 29 February 1900 that never was.
  if (days == 60 && !from1904) {
    date = "1900-02-29";
  } else {
    // Before the day that never was, serials run one behind the days since 1899-12-30: serial 1
    // becomes 2, which is 1900-01-01, while 61 stays as it is and gives 1900-03-01.
    if (days < 60 && !from1904) ++days;
    // Days since 1899-12-30 to the civil date.
    long z = days - 25569 + 719468;
    // Years are counted from 1 March, which puts the leap day last, in eras of 400 years. Serial
    // 45356 gives z = 739255, era 5, doe 8770, yoe 24, doy 4 and mp 0, hence d = 5, m = 3, y =
    // 2024.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    date = std::to_string(y) + "-" + TwoDigits(m) + "-" + TwoDigits(d);
    while (date.size() < 10) date.insert(date.begin(), '0');
  }
  const std::string time = TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
  if (kind == TDateKind::Date) return date;
  if (kind == TDateKind::Time) return time;
  return date + " " + time;
}

// An RK number: a 30-bit integer or the high 30 bits of a double, maybe divided by 100.
double RkValue(uint32_t rk) {
  double v;
  if (rk & 2) {
    // Shifted as a signed value to keep the sign. 49383 has both low bits set: 49383 >> 2 = 12345,
    // and divided by 100 that is 123.45.
    v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return (rk & 1) ? v / 100 : v;
}

TErrorCode ErrorOfCode(uint8_t code) {
  switch (code) {
    case 0x00: return TErrorCode::Null;
    case 0x07: return TErrorCode::Div0;
    case 0x17: return TErrorCode::Ref;
    case 0x1D: return TErrorCode::Name;
    case 0x24: return TErrorCode::Num;
    case 0x2A: return TErrorCode::NA;
    default: return TErrorCode::Value;
  }
}

// ---- the workbook

struct TBoundSheet {
  uint32_t Position;
  std::string Name;
};

class TXlsReader {
 public:
  TXlsReader(TBook& book, const std::string& stream, TBuildBudget& budget)
      : book_(book), stream_(stream), budget_(budget) {}

  void Read() {
    ReadGlobals();
    int count = 0;
    for (const TBoundSheet& s : sheets_) {
      if (s.Name.empty()) Bad("a sheet without a name");
      // The first sheet takes over the book's sheet 0, whose old name does not count as a
      // duplicate.
      if (count > 0 && book_.FindSheet(s.Name)) Bad("two sheets named " + s.Name);
      if (count >= kMaxXlsSheets) Bad("more than " + std::to_string(kMaxXlsSheets) + " sheets");
      budget_.Take(sizeof(TSheet));
      budget_.Text(s.Name);
      TSheet& sheet = count == 0 ? book_.Sheet(0) : book_.AddSheet(s.Name);
      if (count == 0) sheet.Data().Name = s.Name;
      try {
        ReadSheet(sheet, s.Position);
      } catch (const EBadFile& e) {
        Bad("sheet \"" + s.Name + "\": " + e.what());
      }
      ++count;
    }
    if (count == 0) Bad("no sheets");
  }

 private:
  void ReadGlobals() {
    TRecords records(stream_, 0);
    TRecord r;
    if (!records.Next(r) || r.Type != kBof) Bad("the workbook does not start with its BOF record");
    {
      TFields f(r);
      const uint16_t version = f.U16(), kind = f.U16();
      if (version != 0x0600) Bad("not an Excel 97 or later workbook");
      if (kind != 0x0005) Bad("the workbook's first part is no workbook");
    }
    while (records.Next(r) && r.Type != kEof) {
      TFields f(r);
      switch (r.Type) {
        // No break follows: the code relies on Bad not returning.
        case kFilePass: Bad("the workbook is protected by a password");
        case kDateMode: from1904_ = f.U16() != 0; break;
        case kFormat: {
          const uint16_t id = f.U16();
          budget_.Take(kMapBytes);
          // Keeps just the kind of date the format shows; a later record with the same id replaces
          // it.
          formats_[id] = DateKindOfFormat(f.XLString(false));
          break;
        }
        case kXf:
          f.Skip(2);
          budget_.Take(sizeof(uint16_t));
          // Cell records name a format by its position in this list, so an entry is needed for
          // each XF record, date or not.
          xfFormats_.push_back(f.U16());
          break;
        case kBoundSheet: {
          TBoundSheet s;
          s.Position = f.U32();
          f.Skip(1);
          const uint8_t kind = f.U8();
          const uint8_t cch = f.U8();
          const uint8_t options = f.U8();
          // The count here is one byte, not two, so XLString does not fit.
          s.Name = f.Chars(cch, (options & 1) != 0);
          if (kind != 0) break;  // macro sheets, charts, modules
          if (sheets_.size() >= static_cast<size_t>(kMaxXlsSheets)) Bad("more than " + std::to_string(kMaxXlsSheets) + " sheets");
          sheets_.push_back(std::move(s));
          break;
        }
        case kSst: {
          f.Skip(8);
          // The counts in the first eight bytes are passed over and strings are read up to the
          // record's end, so a false count has no effect.
          while (f.Left() > 0) {
            strings_.push_back(f.XLString());
            budget_.Take(sizeof(std::string));
            budget_.Text(strings_.back());
          }
          break;
        }
        default: break;
      }
    }
  }

  TDateKind DateKindOfXf(uint16_t xf) const {
    if (xf >= xfFormats_.size()) return TDateKind::None;
    const uint16_t id = xfFormats_[xf];
    auto it = formats_.find(id);
    return it != formats_.end() ? it->second : BuiltInDateKind(id);
  }

  // Takes the row before the column, while Place wants the column first. The text is charged to
  // the budget before the value is moved away.
  void Put(TSheet& sheet, uint16_t row, uint16_t col, TValue value) {
    if (col >= kMaxColumns) Bad("a cell off the sheet");
    if (value.Kind == TCellKind::Number && !std::isfinite(value.Number)) Bad("a number that is none");
    budget_.Text(value.Text);
    budget_.Place(sheet, col, row).Value = std::move(value);
  }

  void PutNumber(TSheet& sheet, uint16_t row, uint16_t col, uint16_t xf, double v) {
    const TDateKind kind = DateKindOfXf(xf);
    // A serial off the calendar gives no text and is stored as a number below. A NaN or an
    // infinity goes straight on to Put, which refuses it.
    if (kind != TDateKind::None && std::isfinite(v))
      if (auto text = DateText(v, from1904_, kind)) return Put(sheet, row, col, TValue::Str(std::move(*text)));
    Put(sheet, row, col, TValue::Num(v));
  }

  void ReadSheet(TSheet& sheet, uint32_t position) {
    if (position >= stream_.size()) Bad("the sheet's records lie outside the workbook");
    TRecords records(stream_, position);
    TRecord r;
    if (!records.Next(r) || r.Type != kBof) Bad("the sheet does not start with its BOF record");
    {
      TFields f(r);
      f.Skip(2);
      if (f.U16() != 0x0010) return;  // a dialog sheet: nothing to read
    }
    int nested = 0;  // charts inside the sheet are substreams of their own
    while (records.Next(r)) {
      if (r.Type == kBof) {
        ++nested;
        continue;
      }
      if (r.Type == kEof) {
        // With no chart open this is the sheet's own EOF; otherwise it closes the innermost
        // substream.
        if (nested-- == 0) return;
        continue;
      }
      if (nested > 0) continue;
      TFields f(r);
      switch (r.Type) {
        case kNumber: {
          // Separate declarators are evaluated in order, which arguments of one call need not be,
          // so no call may contain two of these reads.
          const uint16_t row = f.U16(), col = f.U16(), xf = f.U16();
          PutNumber(sheet, row, col, xf, f.F64());
          break;
        }
        case kRk: {
          const uint16_t row = f.U16(), col = f.U16(), xf = f.U16();
          PutNumber(sheet, row, col, xf, RkValue(f.U32()));
          break;
        }
        case kMulRk: {
          const uint16_t row = f.U16(), first = f.U16();
          // Six bytes for each cell and two at the end for the last column: 20 bytes left make
          // three cells. The count follows from the length, so the last column is not read.
          if (f.Left() < 2 || (f.Left() - 2) % 6 != 0) Bad("a damaged MULRK record");
          const size_t n = (f.Left() - 2) / 6;
          for (size_t i = 0; i < n; ++i) {
            const uint16_t xf = f.U16();
            const uint32_t rk = f.U32();
            // The cast below would turn column 65536 into column 0.
            if (first + i >= 65536) Bad("a damaged MULRK record");
            PutNumber(sheet, row, static_cast<uint16_t>(first + i), xf, RkValue(rk));
          }
          break;
        }
        case kLabelSst: {
          const uint16_t row = f.U16(), col = f.U16();
          f.Skip(2);
          const uint32_t index = f.U32();
          if (index >= strings_.size()) Bad("a shared string index out of range");
          Put(sheet, row, col, TValue::Str(strings_[index]));
          break;
        }
        case kLabel: {
          const uint16_t row = f.U16(), col = f.U16();
          f.Skip(2);
          Put(sheet, row, col, TValue::Str(f.XLString(false)));
          break;
        }
        case kBoolErr: {
          const uint16_t row = f.U16(), col = f.U16();
          f.Skip(2);
          const uint8_t v = f.U8(), isError = f.U8();
          Put(sheet, row, col, isError ? TValue::Err(ErrorOfCode(v)) : TValue::Bool(v != 0));
          break;
        }
        case kFormula: {
          const uint16_t row = f.U16(), col = f.U16(), xf = f.U16();
          const unsigned char* v = f.Raw(8);
          // The result is a double unless its top two bytes are 0xFFFF. As a double that pattern
          // would be a NaN, so no real number is lost; byte 0 then tells the kind, and byte 2
          // holds a logical value or error code.
          if (v[6] != 0xFF || v[7] != 0xFF) {
            double d;
            std::memcpy(&d, v, 8);
            PutNumber(sheet, row, col, xf, d);
          } else if (v[0] == 0) {  // a text: its STRING record follows
            TRecord s;
            if (records.PeekType() == kString && records.Next(s)) {
              TFields sf(s);
              Put(sheet, row, col, TValue::Str(sf.XLString(false)));
            }
          } else if (v[0] == 1) {
            Put(sheet, row, col, TValue::Bool(v[2] != 0));
          } else if (v[0] == 2) {
            Put(sheet, row, col, TValue::Err(ErrorOfCode(v[2])));
          } else if (v[0] == 3) {
            Put(sheet, row, col, TValue::Str(""));
          }
          break;
        }
        default: break;
      }
    }
    // A sheet cut short before its EOF record keeps what it had.
  }

  static constexpr size_t kMapBytes = 48;

  TBook& book_;
  const std::string& stream_;
  TBuildBudget& budget_;
  bool from1904_ = false;
  std::map<uint16_t, TDateKind> formats_;
  std::vector<uint16_t> xfFormats_;
  std::vector<TBoundSheet> sheets_;
  std::vector<std::string> strings_;
};

}  // namespace

void ReadXlsFile(TBook& book, const std::string& fileName, TBuildBudget& budget) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) Bad("the file cannot be read");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, which the unsigned cast below would turn into a huge size.
  if (size < 0) Bad("the file cannot be read");
  if (static_cast<size_t>(size) > kMaxXlsBytes) Bad("the file is larger than " + std::to_string(kMaxXlsBytes >> 20) + " MB");
  in.seekg(0);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), size)) Bad("the file cannot be read");
  const TCompoundFile file(std::move(bytes));
  std::optional<std::string> workbook = file.Stream("Workbook");
  if (!workbook) {
    // Older workbooks keep their records under this name, which allows a clearer message than the
    // general one.
    if (file.Stream("Book")) Bad("an Excel 5 or 95 workbook: only Excel 97 and later are read");
    Bad("the compound file holds no workbook");
  }
  // The reader refers to the stream without owning it, so workbook must stay alive until Read
  // returns.
  TXlsReader(book, *workbook, budget).Read();
}

}  // namespace sheet::files
