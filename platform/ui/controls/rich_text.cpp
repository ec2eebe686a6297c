/*
 * Keeps character formats as runs of code points beside a text, and converts the pair from and to
 * RTF. Edits split runs at the borders of a range, change what lies between and then normalise, so
 * equal neighbours merge again. Reading walks the RTF once with a stack of group states; each
 * character that reaches the text also lengthens or starts a run, which keeps text and formats in
 * step. Writing goes through the runs first, collecting fonts and colours on the way, and puts the
 * finished tables in front of the body.
 */
#include "platform/ui/controls/rich_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace ui {

// ---- runs

TRichRuns TRichRuns::Uniform(int length, const THtmlCharFormat& format) {
  TRichRuns r;
  // A length of zero or less gives no runs at all, not an empty one.
  if (length > 0) r.Runs.push_back({length, format});
  return r;
}

int TRichRuns::Length() const {
  int n = 0;
  for (const TRichRun& r : Runs) n += r.Length;
  return n;
}

THtmlCharFormat TRichRuns::FormatAt(int pos) const {
  for (const TRichRun& r : Runs) {
    // pos is made relative to each run in turn: with runs of 3 and 2, position 4 becomes 1 in the
    // second run.
    if (pos < r.Length) return r.Format;
    pos -= r.Length;
  }
  return Runs.empty() ? THtmlCharFormat{} : Runs.back().Format;
}

namespace {
// Splits the run that holds pos so that a run starts there; the index of that run (the count at the end).
size_t SplitAt(std::vector<TRichRun>& runs, int pos) {
  size_t i = 0;
  for (; i < runs.size(); ++i) {
    // A position already on a border splits nothing. Otherwise a run of 5 with pos 2 becomes runs
    // of 2 and 3, and the result is the index of the 3.
    if (pos == 0) return i;
    if (pos < runs[i].Length) {
      TRichRun tail{runs[i].Length - pos, runs[i].Format};
      runs[i].Length = pos;
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return i + 1;
    }
    pos -= runs[i].Length;
  }
  return i;
}
}  // namespace

void TRichRuns::Replace(int start, int removed, int inserted, const THtmlCharFormat& format) {
  const int length = Length();
  start = std::clamp(start, 0, length);
  removed = std::clamp(removed, 0, length - start);
  // The start is split before the end: the second split can only insert after `from`, so that
  // index stays valid. Replacing 1 character at 2 by 3 in a run of 5 gives runs of 2, 3 and 2.
  const size_t from = SplitAt(Runs, start);
  const size_t to = SplitAt(Runs, start + removed);
  Runs.erase(Runs.begin() + static_cast<std::ptrdiff_t>(from), Runs.begin() + static_cast<std::ptrdiff_t>(to));
  if (inserted > 0) Runs.insert(Runs.begin() + static_cast<std::ptrdiff_t>(from), TRichRun{inserted, format});
  Normalize();
}

void TRichRuns::Format(int start, int count, const std::function<void(THtmlCharFormat&)>& change) {
  const int length = Length();
  start = std::clamp(start, 0, length);
  count = std::clamp(count, 0, length - start);
  if (count == 0) return;
  // Splitting at both ends first confines the change to the range, since a format applies to its
  // whole run.
  const size_t from = SplitAt(Runs, start);
  const size_t to = SplitAt(Runs, start + count);
  for (size_t i = from; i < to; ++i) change(Runs[i].Format);
  Normalize();
}

bool TRichRuns::AllHave(int start, int count, const std::function<bool(const THtmlCharFormat&)>& test) const {
  int pos = 0;
  for (const TRichRun& r : Runs) {
    const int end = pos + r.Length;
    // Both ranges are half-open, so a run that merely touches the start or end of the range is not
    // tested.
    if (end > start && pos < start + count && !test(r.Format)) return false;
    pos = end;
  }
  return true;
}

bool TRichRuns::IsPlain() const {
  return std::all_of(Runs.begin(), Runs.end(), [](const TRichRun& r) { return r.Format == THtmlCharFormat{}; });
}

void TRichRuns::Normalize() {
  std::vector<TRichRun> joined;
  for (const TRichRun& r : Runs) {
    // Empty runs are skipped before the comparison, so that equal runs on either side of one still
    // join.
    if (r.Length <= 0) continue;
    if (!joined.empty() && joined.back().Format == r.Format) joined.back().Length += r.Length;
    else joined.push_back(r);
  }
  Runs = std::move(joined);
}

// ---- RTF

namespace {

enum class TDestination { Text, FontTable, ColorTable, Skipped };

// The formatting in force inside one brace group. A Font of -1, a HalfPoints of 0 and a Colour of
// 0 each mean that nothing was chosen, and the character keeps the default for it.
struct TGroupState {
  bool Bold = false, Italic = false, Underline = false;
  int Font = -1, HalfPoints = 0, Colour = 0;
  int FallbackChars = 1;  // \uc: characters that follow a \u for readers without Unicode
  TDestination Destination = TDestination::Text;
};

bool IsSkippedDestination(const std::string& word) {
  static const char* names[] = {"stylesheet", "info",    "pict",    "header",    "footer",         "headerl",
                                "headerr",    "headerf", "footerl", "footerr",   "footerf",        "object",
                                "listtable",  "listoverridetable",   "revtbl",    "rsidtbl",        "generator",
                                "themedata",  "colorschememapping",  "latentstyles", "datastore"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return word == n; });
}

// Reads one document in a single pass. It holds a reference to the source string, which must
// outlive it, and Read moves the result out, so a reader serves for one call.
class TRtfReader {
 public:
  explicit TRtfReader(const std::string& rtf) : rtf_(rtf) {}

  TRichText Read() {
    std::vector<TGroupState> stack{TGroupState{}};
    int depth = 0;
    for (i_ = 0; i_ < rtf_.size(); ++i_) {
      const char c = rtf_[i_];
      if (c == '{') {
        ++depth;
        // The new group starts with a copy of the enclosing state; popping it at the closing brace
        // undoes whatever the group changed.
        stack.push_back(stack.back());
        pendingFallback_ = 0;
        // A group opening with \* is a destination that readers may ignore, so its content is
        // dropped.
        if (rtf_.compare(i_ + 1, 2, "\\*") == 0) stack.back().Destination = TDestination::Skipped;
        continue;
      }
      if (c == '}') {
        --depth;
        // The bottom state stays even when there are too many closing braces, because the code
        // below needs stack.back() to exist.
        if (stack.size() > 1) stack.pop_back();
        pendingFallback_ = 0;
        continue;
      }
      // Raw line breaks only lay out the RTF source; paragraphs come from control words.
      if (c == '\r' || c == '\n') continue;
      TGroupState& state = stack.back();
      if (c != '\\') {
        if (depth >= 1) Character(state, static_cast<unsigned char>(c));
        continue;
      }
      if (i_ + 1 >= rtf_.size()) break;
      const char next = rtf_[i_ + 1];
      if (next == '\\' || next == '{' || next == '}') {
        ++i_;
        Character(state, static_cast<unsigned char>(next));
        continue;
      }
      if (next == '\'') {  // \'hh: a byte of the document's code page
        const std::string hex = rtf_.substr(i_ + 2, 2);
        // i_ stands on the backslash. Three more is the second hex digit, and the loop's own step
        // then moves past it.
        i_ += 3;
        if (hex.size() == 2 && std::isxdigit(static_cast<unsigned char>(hex[0])) &&
            std::isxdigit(static_cast<unsigned char>(hex[1])))
          Character(state, static_cast<char32_t>(std::stoi(hex, nullptr, 16)));
        continue;
      }
      if (!std::isalpha(static_cast<unsigned char>(next))) {  // control symbols
        ++i_;
        if (next == '~') Character(state, 0xA0);
        else if (next == '_') Character(state, '-');
        continue;
      }
      std::string word, num;
      size_t j = i_ + 1;
      while (j < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[j]))) word += rtf_[j++];
      if (j < rtf_.size() && (rtf_[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[j])))) {
        num += rtf_[j++];
        while (j < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[j]))) num += rtf_[j++];
      }
      // One space after a control word is its delimiter and not text; a second space would be
      // kept.
      if (j < rtf_.size() && rtf_[j] == ' ') ++j;
      // One short of the next unread character, since the loop increments i_.
      i_ = j - 1;
      ControlWord(state, word, num);
    }
    // A last paragraph mark ends the text rather than opening an empty line.
    while (out_.Text.size() >= 2 && out_.Text.compare(out_.Text.size() - 2, 2, "\r\n") == 0) {
      out_.Text.resize(out_.Text.size() - 2);
      const int length = out_.Formats.Length();
      // CR and LF are one code point each, so the formats give up two positions along with the
      // text's two bytes.
      out_.Formats.Replace(length - 2, 2, 0, {});
    }
    return std::move(out_);
  }

 private:
  void ControlWord(TGroupState& state, const std::string& word, const std::string& num) {
    const bool hasValue = !num.empty() && num != "-";
    // A parameter out of range (a damaged file) is held to the range rather than refused.
    const long parsed = hasValue ? std::strtol(num.c_str(), nullptr, 10) : 0;
    const int value = static_cast<int>(std::clamp<long>(parsed, -65536, 65536 * 16));
    // Words that open a destination are looked at before the switch. The new destination is stored
    // in the current group's state, so it ends with that group.
    if (word == "fonttbl") {
      state.Destination = TDestination::FontTable;
      return;
    }
    if (word == "colortbl") {
      state.Destination = TDestination::ColorTable;
      return;
    }
    if (IsSkippedDestination(word)) {
      state.Destination = TDestination::Skipped;
      return;
    }
    switch (state.Destination) {
      case TDestination::Skipped: return;
      case TDestination::FontTable:
        if (word == "f") {
          entryFont_ = value;
        } else if (word == "u" && hasValue) {  // a name's character beyond the code page, as the writer puts it
          const char32_t unit = static_cast<char32_t>(value < 0 ? value + 65536 : value);
          if (unit < 0xD800 || unit >= 0xE000) entryName_ += Utf8Encode(unit);
          pendingFallback_ = state.FallbackChars;
        }
        return;
      case TDestination::ColorTable:
        // `any` tells a colour that was given, even black, from an empty entry, which means the
        // default colour.
        if (word == "red") entry_.r = value, entry_.any = true;
        else if (word == "green") entry_.g = value, entry_.any = true;
        else if (word == "blue") entry_.b = value, entry_.any = true;
        return;
      case TDestination::Text: break;
    }
    // A bare \b switches bold on and \b0 switches it off; any other number also counts as on.
    const bool off = hasValue && value == 0;
    if (word == "deff") defaultFont_ = value;
    else if (word == "par" || word == "line") Append(state, '\r'), Append(state, '\n');
    else if (word == "tab") Append(state, '\t');
    else if (word == "b") state.Bold = !off;
    else if (word == "i") state.Italic = !off;
    else if (word == "ul") state.Underline = !off;
    else if (word == "ulnone") state.Underline = false;
    else if (word == "f") state.Font = value;
    else if (word == "fs") state.HalfPoints = value;
    else if (word == "cf") state.Colour = value;
    else if (word == "uc") state.FallbackChars = std::max(0, value);
    else if (word == "plain") {
      const int fallback = state.FallbackChars;
      state = TGroupState{};
      state.FallbackChars = fallback;
    } else if (word == "u" && hasValue) {
      const char32_t unit = static_cast<char32_t>(value < 0 ? value + 65536 : value);
      if (unit >= 0xD800 && unit < 0xDC00) {
        highSurrogate_ = unit;
      } else if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate_) {
        Append(state, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate_ = 0;
      } else {
        Append(state, unit);
      }
      pendingFallback_ = state.FallbackChars;
    }
  }

  // A character of the text, or of a table's entry.
  void Character(TGroupState& state, char32_t c) {
    // The fallback is used up before the destination is considered, so it is dropped from font
    // names as well as from text. An escaped character or a \'hh byte counts as one.
    if (pendingFallback_ > 0) {
      --pendingFallback_;
      return;
    }
    switch (state.Destination) {
      case TDestination::Skipped: return;
      case TDestination::FontTable:
        // The semicolon closes a font entry: the collected name is trimmed and stored under the
        // number that the last \f in the table gave.
        if (c == ';') {
          std::string name = entryName_;
          while (!name.empty() && name.front() == ' ') name.erase(name.begin());
          while (!name.empty() && name.back() == ' ') name.pop_back();
          fonts_[entryFont_] = name;
          entryName_.clear();
        } else {
          entryName_ += Utf8Encode(c);
        }
        return;
      case TDestination::ColorTable:
        if (c == ';') {
          // Red goes in the lowest byte: red 255, green 128, blue 0 becomes 255 + 128 * 256 =
          // 33023. Each semicolon adds an entry, empty ones included, so that positions match the
          // \cf numbers.
          colours_.push_back(entry_.any ? static_cast<TColor>(entry_.r | (entry_.g << 8) | (entry_.b << 16)) : clDefault);
          entry_ = {};
        }
        return;
      case TDestination::Text: Append(state, c); return;
    }
  }

  void Append(const TGroupState& state, char32_t c) {
    THtmlCharFormat f;
    f.Bold = state.Bold;
    f.Italic = state.Italic;
    f.Underline = state.Underline;
    // Numbers are resolved as each character is added, so the font table, colour table and default
    // font must come before the text that uses them. An unknown font number leaves the name empty.
    if (state.Font >= 0 && state.Font != defaultFont_)
      if (auto it = fonts_.find(state.Font); it != fonts_.end()) f.FontName = it->second;
    // RTF sizes are half points; 21 is 10.5 points and rounds to 11.
    if (state.HalfPoints > 0) f.FontSize = static_cast<int>(std::lround(state.HalfPoints / 2.0));
    if (state.Colour > 0 && state.Colour < static_cast<int>(colours_.size()))
      f.Color = colours_[static_cast<size_t>(state.Colour)];
    out_.Text += Utf8Encode(c);
    std::vector<TRichRun>& runs = out_.Formats.Runs;
    // The run grows by one per code point, however many UTF-8 bytes were appended.
    if (!runs.empty() && runs.back().Format == f) ++runs.back().Length;
    else runs.push_back({1, f});
  }

  const std::string& rtf_;
  size_t i_ = 0;
  TRichText out_;
  std::map<int, std::string> fonts_;
  std::vector<TColor> colours_;
  int defaultFont_ = 0, entryFont_ = 0, pendingFallback_ = 0;
  std::string entryName_;
  struct {
    int r = 0, g = 0, b = 0;
    bool any = false;
  } entry_;
  char32_t highSurrogate_ = 0;
};

}  // namespace

TRichText TRichText::FromRtf(const std::string& rtf) {
  if (rtf.rfind("{\\rtf", 0) != 0) return {rtf, TRichRuns::Uniform(Utf8Length(rtf))};
  return TRtfReader(rtf).Read();
}

std::string RtfUnicodeEscape(char32_t c) {
  if (c >= 0x10000) {  // two UTF-16 units, as readers of \u expect
    const char32_t v = c - 0x10000;
    // U+1F600 leaves v = 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00, written
    // as -10179 and -8704.
    return "\\u" + std::to_string(static_cast<int16_t>(0xD800 + (v >> 10))) + "?" + "\\u" +
           std::to_string(static_cast<int16_t>(0xDC00 + (v & 0x3FF))) + "?";
  }
  return "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
}

namespace {

// The characters [from, to) of a text as RTF. A line ends at CR LF, at LF alone and at CR alone (the text of
// an older program): each is one paragraph mark, also where a run ends between the CR and the LF.
std::string EscapeChars(const std::vector<char32_t>& chars, size_t from, size_t to) {
  std::string body;
  for (size_t i = from; i < to; ++i) {
    const char32_t c = chars[i];
    if (c == '\\' || c == '{' || c == '}') {
      body += '\\';
      body += static_cast<char>(c);
    } else if (c == '\n') {
      // The line feed ends the control word, so a letter that follows cannot be read as part of
      // it; the reader ignores the line feed itself.
      body += "\\par\n";
    } else if (c == '\r') {
      // The look-ahead goes by the whole text and not by `to`, so a CR leaves the mark to its LF
      // even when that LF belongs to the next run.
      if (i + 1 >= chars.size() || chars[i + 1] != '\n') body += "\\par\n";
    } else if (c == '\t') {
      // The trailing space is the delimiter, consumed on reading.
      body += "\\tab ";
    } else if (c >= 128) {
      body += RtfUnicodeEscape(c);
    } else {
      body += static_cast<char>(c);
    }
  }
  return body;
}

}  // namespace

std::string RtfEscape(const std::string& text) {
  const std::vector<char32_t> chars = Utf8Decode(text);
  return EscapeChars(chars, 0, chars.size());
}

namespace {

// A font's name as its table entry can hold it: the reader ends an entry at ';' and trims its blanks, so those go
// (the rest is escaped as the text is). Two names alike but for them are one font.
std::string FontTableName(const std::string& name) {
  std::string kept;
  // Control characters go too, while the cast keeps the bytes of UTF-8 sequences, which could
  // otherwise compare as negative.
  for (char c : name)
    if (c != ';' && static_cast<unsigned char>(c) >= 0x20) kept += c;
  return base::Trim(kept);
}

}  // namespace

std::string TRichText::ToRtf(const std::string& defaultFont) const {
  // Entry 0 is the default font. An index of 0 therefore means that no \f word is needed, which
  // covers an empty name and the default font's own name alike.
  std::vector<std::string> fonts{FontTableName(defaultFont)};
  std::vector<TColor> colours;
  auto fontIndex = [&](const std::string& fontName) -> size_t {
    const std::string name = FontTableName(fontName);
    if (name.empty()) return 0;
    auto it = std::find(fonts.begin(), fonts.end(), name);
    if (it != fonts.end()) return static_cast<size_t>(it - fonts.begin());
    fonts.push_back(name);
    return fonts.size() - 1;
  };
  auto colourIndex = [&](TColor c) -> size_t {
    auto it = std::find(colours.begin(), colours.end(), c);
    // Positions are counted from 1, because entry 0 of the written colour table is the default
    // colour.
    if (it != colours.end()) return static_cast<size_t>(it - colours.begin()) + 1;
    colours.push_back(c);
    return colours.size();
  };
  const std::vector<char32_t> chars = Utf8Decode(Text);
  std::string body;
  size_t pos = 0;
  for (const TRichRun& r : Formats.Runs) {
    // Runs that claim more characters than the text has are cut at its end, and a negative length
    // counts as zero.
    const size_t end = std::min(chars.size(), pos + static_cast<size_t>(std::max(0, r.Length)));
    const std::string text = EscapeChars(chars, pos, end);
    pos = end;
    const THtmlCharFormat& f = r.Format;
    std::string words;
    if (f.Bold) words += "\\b";
    if (f.Italic) words += "\\i";
    if (f.Underline) words += "\\ul";
    if (const size_t font = fontIndex(f.FontName)) words += "\\f" + std::to_string(font);
    // Written in half points: size 12 becomes \fs24.
    if (f.FontSize > 0) words += "\\fs" + std::to_string(f.FontSize * 2);
    if (f.Color != clDefault) words += "\\cf" + std::to_string(colourIndex(f.Color));
    // The braces end the formatting with the run, so no word is needed to switch it off. The space
    // separates the last control word from the text.
    body += words.empty() ? text : "{" + words + " " + text + "}";
  }
  // Characters that no run covers are still written, without a format.
  if (pos < chars.size()) body += EscapeChars(chars, pos, chars.size());
  // The tables can be written only now, as the loop over the runs was what filled them.
  std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) head += "{\\f" + std::to_string(i) + " " + RtfEscape(fonts[i]) + ";}";
  head += "}";
  if (!colours.empty()) {
    // The lone semicolon is the empty entry 0, which reads back as the default colour.
    head += "{\\colortbl ;";
    for (TColor c : colours)
      head += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
              std::to_string((c >> 16) & 0xFF) + ";";
    head += "}";
  }
  // The closing \par is the last paragraph mark that the reader takes off again.
  return head + "\n" + body + "\\par\n}";
}

}  // namespace ui
