/*
 * Turns HTML into a list of formatted text blocks, edits those blocks by character position, and
 * writes them back as HTML or plain text. Reading walks the source from start to end: tags move a
 * few piles (formats, block styles, lists), characters go into the block being built, and the
 * result is normalized. Editing sees the document as one row of positions, where a picture counts
 * one and so does the break between two blocks. An edit expands the blocks it touches into cells
 * that only point at formats, rearranges the cells and builds new runs, so the old runs must live
 * until then. Normalize ends the reading and the edits, and the HTML writer leans on the list
 * depths it leaves.
 */
#include "platform/ui/drawing/html_document.h"
#include "platform/base/strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <unordered_map>

namespace ui {

namespace {

constexpr char32_t kObject = 0xFFFC;  // a picture's place in the text, as the editing widgets mark it

// One character with its format: edits work on these and the runs are built again afterwards.
struct TCell {
  char32_t Ch = 0;
  // Borrowed from the block the cells came from or from the caller's arguments, so cells must not
  // outlive either, nor a change to that block's Runs.
  const THtmlCharFormat* Format = nullptr;
  // Null for a text character. Implode tells pictures by this pointer and not by Ch, so an object
  // character that occurs in the text itself stays text.
  const std::string* Image = nullptr;
};

// Gives one cell per character or picture in order, so an index into the result is the same thing
// as an offset from BlockAt.
std::vector<TCell> Explode(const THtmlBlock& block) {
  std::vector<TCell> cells;
  for (const THtmlRun& run : block.Runs) {
    if (!run.Image.empty()) {
      cells.push_back({kObject, &run.Format, &run.Image});
      continue;
    }
    for (char32_t c : Utf8Decode(run.Text)) cells.push_back({c, &run.Format, nullptr});
  }
  return cells;
}

// Joins neighbouring cells of equal format into one run. Formats and picture sources are copied,
// so the result no longer depends on the cells and may be assigned to the very block they point
// into.
std::vector<THtmlRun> Implode(const std::vector<TCell>& cells) {
  std::vector<THtmlRun> runs;
  for (const TCell& c : cells) {
    if (c.Image) {
      runs.push_back({"", *c.Format, *c.Image});
      continue;
    }
    // A picture's run must not take text, so the character after a picture starts a new run even
    // when the formats are equal.
    if (runs.empty() || !runs.back().Image.empty() || !(runs.back().Format == *c.Format))
      runs.push_back({"", *c.Format, ""});
    runs.back().Text += Utf8Encode(c.Ch);
  }
  return runs;
}

// Has to count as Explode does, one for a character and one for a picture, or the positions of
// BlockAt would miss the cells they are used to index.
int BlockLength(const THtmlBlock& block) {
  int n = 0;
  for (const THtmlRun& run : block.Runs) n += run.Image.empty() ? Utf8Length(run.Text) : 1;
  return n;
}

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for the negative values a plain char can have in UTF-8
  // text.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The no-break space is left out on purpose of the folding rules: it reaches Literal and is kept,
// where these blanks fold into one.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// ---- reading HTML

struct TTag {
  std::string Name;  // lower case, without "/"
  bool Closing = false;
  std::map<std::string, std::string> Attributes;  // names in lower case, values decoded
};

const std::map<std::string, char32_t>& Entities() {
  static const std::map<std::string, char32_t> names = {
      {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
      {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"euro", 0x20AC},
      {"pound", 0xA3},   {"hellip", 0x2026}, {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018},
      {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bull", 0x2022},  {"middot", 0xB7},
      {"deg", 0xB0},     {"laquo", 0xAB},   {"raquo", 0xBB},   {"shy", 0xAD},     {"times", 0xD7}};
  return names;
}

// Reads the entity starting at s[i] ('&'); on success moves i past it. Only the next few characters are
// looked at: a text of many '&' and no ';' would otherwise be searched to its end for each of them.
bool ReadEntity(const std::string& s, size_t& i, char32_t& out) {
  // The window holds the '&', up to eleven characters of name and the ';'. semi counts from i: for
  // "&amp;" it is 4, the name is the three characters between, and i ends up 5 further on.
  const size_t semi = std::string_view(s).substr(i, 13).find(';');
  if (semi == std::string_view::npos) return false;
  const size_t end = i + semi;
  std::string name = s.substr(i + 1, end - i - 1);
  if (name.empty()) return false;
  if (name[0] == '#') {
    char* stop = nullptr;
    // Hexadecimal digits start after "#x", decimal ones after "#", so "#x41" and "#65" both give
    // 65.
    long v = (name.size() > 1 && (name[1] == 'x' || name[1] == 'X')) ? std::strtol(name.c_str() + 2, &stop, 16)
                                                                     : std::strtol(name.c_str() + 1, &stop, 10);
    // Refuses trailing characters as in "#12a", a missing number (read as 0), and values past the
    // last Unicode code point, which also covers a number too long for strtol.
    if (!stop || *stop || v <= 0 || v > 0x10FFFF) return false;
    out = static_cast<char32_t>(v);
  } else {
    auto it = Entities().find(name);
    // Names are matched with their letter case. On this and the other failures i has not moved, so
    // the caller can take the '&' as plain text.
    if (it == Entities().end()) return false;
    out = it->second;
  }
  i = end + 1;
  return true;
}

std::string DecodeEntities(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    if (s[i] == '&' && ReadEntity(s, i, c)) {
      out += Utf8Encode(c);
      continue;
    }
    // Also takes an '&' that begins no known entity, so "a & b" passes through unchanged.
    out += s[i++];
  }
  return out;
}

// Parses the tag whose '<' is at s[i]; moves i past its '>'.
TTag ReadTag(const std::string& s, size_t& i) {
  TTag tag;
  size_t p = i + 1;
  if (p < s.size() && s[p] == '/') tag.Closing = true, ++p;
  size_t start = p;
  while (p < s.size() && (std::isalnum(static_cast<unsigned char>(s[p])) || s[p] == ':' || s[p] == '-')) ++p;
  tag.Name = Lower(s.substr(start, p - start));
  // Each pass skips one blank or slash, or reads one attribute. An attribute without '=' is stored
  // with an empty value, and a repeated one overwrites the earlier.
  while (p < s.size() && s[p] != '>') {
    if (std::isspace(static_cast<unsigned char>(s[p])) || s[p] == '/') {
      ++p;
      continue;
    }
    size_t a = p;
    while (p < s.size() && !std::isspace(static_cast<unsigned char>(s[p])) && s[p] != '=' && s[p] != '>' && s[p] != '/') ++p;
    std::string name = Lower(s.substr(a, p - a));
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    std::string value;
    if (p < s.size() && s[p] == '=') {
      ++p;
      while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
      if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
        char q = s[p++];
        size_t e = s.find(q, p);
        // A quote that is not closed takes the rest of the text as its value.
        if (e == std::string::npos) e = s.size();
        value = s.substr(p, e - p);
        p = std::min(s.size(), e + 1);
      } else {
        size_t v = p;
        while (p < s.size() && !std::isspace(static_cast<unsigned char>(s[p])) && s[p] != '>') ++p;
        // An unquoted value ends at a blank or '>' but not at '/', so a path keeps its slashes.
        value = s.substr(v, p - v);
      }
    }
    if (!name.empty()) tag.Attributes[name] = DecodeEntities(value);
    if (p == a) ++p;
  }
  // A tag cut off by the end of the text leaves p at the size, and the limit keeps i from going
  // past it.
  i = std::min(s.size(), p + 1);
  return tag;
}

// Property names become lower case and values keep theirs. Only the first colon splits an item, so
// a value may contain more; items without a colon are dropped, and a later declaration replaces an
// earlier one of the same name.
std::map<std::string, std::string> ParseStyle(const std::string& style) {
  std::map<std::string, std::string> out;
  size_t p = 0;
  while (p < style.size()) {
    size_t semi = style.find(';', p);
    if (semi == std::string::npos) semi = style.size();
    std::string item = style.substr(p, semi - p);
    size_t colon = item.find(':');
    if (colon != std::string::npos) out[Lower(Trim(item.substr(0, colon)))] = Trim(item.substr(colon + 1));
    p = semi + 1;
  }
  return out;
}

// Lengths beyond any page are held to this many points.
constexpr double kLongestLength = 10000;

// Returns whole points, 0 when there is no positive number. Pixels become points by three
// quarters: "16px" gives 12. Any other unit is read as points, so "10.5pt" gives 11.
int ParseFontSize(const std::string& value) {
  // The limit comes before the conversion to int, which would be undefined for a value that does
  // not fit.
  double v = std::min(std::atof(value.c_str()), kLongestLength);
  // Written as a negation so that a value that is not a number is turned away as well.
  if (!(v > 0)) return 0;
  std::string unit = Lower(value);
  if (unit.find("px") != std::string::npos) v = v * 3 / 4;
  return static_cast<int>(v + 0.5);
}

// A font's name as one CSS family, read and written alike so that it reads back whole: no separators of
// declarations or families, no quotes, and no blanks at its ends.
std::string CssFamily(const std::string& name) {
  std::string kept;
  for (char c : name)
    if (c != ';' && c != ',' && c != '"' && c != '\'' && static_cast<unsigned char>(c) >= 0x20) kept += c;
  return Trim(kept);
}

std::string FirstFamily(const std::string& value) {
  std::string first = Trim(value.substr(0, value.find(',')));
  // The length test keeps a lone quote character from making size() - 2 wrap around.
  if (first.size() >= 2 && (first.front() == '\'' || first.front() == '"')) first = first.substr(1, first.size() - 2);
  return CssFamily(first);
}

bool IsBlockTag(const std::string& n) {
  static const char* names[] = {"p", "div", "li", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "blockquote",
                                "center", "table", "tr", "pre", "hr", "dl", "dt", "dd", "address", "body", "html"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* x) { return n == x; });
}

// The position of "</name" (any letter case) from `from` on, npos when there is none.
size_t FindClosingTag(const std::string& html, const std::string& name, size_t from) {
  const std::string close = "</" + name;
  auto it = std::search(html.begin() + static_cast<std::ptrdiff_t>(std::min(from, html.size())), html.end(), close.begin(),
                        close.end(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                        });
  return it == html.end() ? std::string::npos : static_cast<size_t>(it - html.begin());
}

// Block indents beyond any page are held to this many steps.
constexpr int kDeepestIndent = 1000;

// These have no closing tag, so an entry for one on the format pile would stay there and pass its
// format on to the text after it.
bool IsVoidTag(const std::string& n) {
  static const char* names[] = {"br", "img", "hr", "meta", "link", "input", "col", "area", "base", "wbr", "param"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* x) { return n == x; });
}

class THtmlReader {
 public:
  // Serves one document per reader: the piles are not reset at the end and doc_ is moved out,
  // which is why FromHtml makes a new reader for each call.
  THtmlDocument Read(const std::string& html) {
    // A new document starts with one empty block, which would otherwise stand before the text
    // read.
    doc_.Blocks.clear();
    // The bottom entry holds the default format. PopFormat does not remove it, so formats_.back()
    // is valid throughout.
    formats_.push_back({"", THtmlCharFormat{}});
    size_t i = 0;
    while (i < html.size()) {
      char c = html[i];
      if (c == '<') {
        // Tested before the general "<!" case because a comment may contain '>' and ends only at
        // "-->".
        if (html.compare(i, 4, "<!--") == 0) {
          size_t e = html.find("-->", i + 4);
          i = e == std::string::npos ? html.size() : e + 3;
          continue;
        }
        if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
          size_t e = html.find('>', i);
          i = e == std::string::npos ? html.size() : e + 1;
          continue;
        }
        // A '<' followed by anything but a letter or '/' falls through and is read as text, as in
        // "1 < 2".
        if (i + 1 < html.size() && (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/')) {
          TTag tag = ReadTag(html, i);
          if (!tag.Closing && (tag.Name == "head" || tag.Name == "style" || tag.Name == "script" || tag.Name == "title")) {
            // Their content is not part of the text.
            size_t e = FindClosingTag(html, tag.Name, i);
            // Without a closing tag the rest of the source counts as the skipped content; the
            // block open so far is still flushed below.
            if (e == std::string::npos) break;
            i = html.find('>', e);
            i = i == std::string::npos ? html.size() : i + 1;
            continue;
          }
          Tag(tag);
          continue;
        }
      }
      if (c == '&') {
        char32_t ch;
        if (ReadEntity(html, i, ch)) {
          Literal(ch);
          continue;
        }
      }
      // One UTF-8 character.
      size_t len = 1;
      unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x80) {
        ++i;
        if (IsSpace(u)) Space();
        else Literal(u);
        continue;
      }
      // The lead byte tells how many bytes the character has; a stray continuation byte is taken
      // alone. substr stops at the end of the text, so a character cut short there is not read
      // past it.
      if (u >= 0xF0) len = 4;
      else if (u >= 0xE0) len = 3;
      else if (u >= 0xC0) len = 2;
      std::vector<char32_t> decoded = Utf8Decode(html.substr(i, len));
      i += len;
      for (char32_t ch : decoded) {
        if (IsSpace(ch)) Space();
        else Literal(ch);
      }
    }
    // Emits the last block when no closing tag has ended it.
    Flush();
    if (doc_.Blocks.empty()) doc_.Blocks.emplace_back();
    doc_.Normalize();
    return std::move(doc_);
  }

 private:
  // Alignment is the one in force, inherited when the entry was made, so the top of the pile is
  // enough. Indent is only this tag's own share; the shares are summed in margin_.
  struct TBlockStyle {
    std::string Tag;
    TAlignment Alignment;
    int Indent;
  };
  // Holds the complete format inside the tag and not just what the tag changed, so closing it
  // needs no undoing: the entry below is the former state.
  struct TOpenFormat {
    std::string Tag;
    THtmlCharFormat Format;
  };

  void Tag(const TTag& tag) {
    const std::string& n = tag.Name;
    if (tag.Closing) {
      if (IsBlockTag(n)) Flush();
      // Closes the innermost list whichever of the two names is given; a stray closing tag does
      // nothing.
      if (n == "ul" || n == "ol") {
        if (!lists_.empty()) lists_.pop_back();
      } else if (n == "blockquote") {
        quote_ = std::max(0, quote_ - 1);
      }
      if (n == "p" || n == "div" || n == "li" || n == "center" || (n.size() == 2 && n[0] == 'h' && std::isdigit(static_cast<unsigned char>(n[1]))))
        PopBlockStyle(n);
      PopFormat(n);
      return;
    }
    if (n == "br") {
      LineBreak();
      return;
    }
    if (n == "img") {
      auto src = tag.Attributes.find("src");
      if (src != tag.Attributes.end() && !src->second.empty()) Image(src->second);
      return;
    }
    // An opening block tag ends the block before it, so paragraphs without closing tags still come
    // apart.
    if (IsBlockTag(n)) Flush();
    if (n == "ul" || n == "ol") {
      lists_.push_back(n == "ul" ? THtmlList::hlBullet : THtmlList::hlNumbered);
      return;
    }
    // Starts no block itself. It adds one step to Margin for the blocks that begin until the
    // closing tag.
    if (n == "blockquote") {
      ++quote_;
      return;
    }
    // An hr has by now ended the current block, and that is all it does.
    if (IsVoidTag(n)) return;

    // Starts from the format in force, so nested tags add to the ones around them.
    THtmlCharFormat f = formats_.back().Format;
    auto attr = [&](const char* name) -> std::string {
      auto it = tag.Attributes.find(name);
      return it == tag.Attributes.end() ? std::string() : it->second;
    };
    if (n == "b" || n == "strong" || (n.size() == 2 && n[0] == 'h' && std::isdigit(static_cast<unsigned char>(n[1]))))
      f.Bold = true;
    if (n == "i" || n == "em") f.Italic = true;
    if (n == "u" || n == "ins") f.Underline = true;
    if (n == "a" && !attr("href").empty()) f.Link = attr("href");
    if (n == "font") {
      if (!attr("face").empty()) f.FontName = FirstFamily(attr("face"));
      if (!attr("size").empty()) {
        // The seven sizes of the font tag in points: size 3 gives 12. Numbers outside 1 to 7 leave
        // the size as inherited.
        static const int sizes[] = {8, 10, 12, 14, 18, 24, 36};
        int s = std::atoi(attr("size").c_str());
        if (s >= 1 && s <= 7) f.FontSize = sizes[s - 1];
      }
      TColor col;
      if (ParseHtmlColor(attr("color"), col)) f.Color = col;
    }
    std::map<std::string, std::string> css = ParseStyle(attr("style"));
    // Runs after the tag and its attributes so that the style wins: a b tag with font-weight
    // normal is not bold. The map yields keys alphabetically and not as written, so
    // background-color overrides background when both are given.
    for (const auto& [k, v] : css) {
      TColor col;
      if (k == "font-weight") f.Bold = Lower(v) == "bold" || Lower(v) == "bolder" || std::atoi(v.c_str()) >= 600;
      else if (k == "font-style") f.Italic = Lower(v) == "italic" || Lower(v) == "oblique";
      else if (k == "text-decoration" || k == "text-decoration-line") f.Underline = Lower(v).find("underline") != std::string::npos;
      else if (k == "font-family") f.FontName = FirstFamily(v);
      else if (k == "font-size") f.FontSize = ParseFontSize(v);
      else if (k == "color" && ParseHtmlColor(v, col)) f.Color = col;
      else if ((k == "background-color" || k == "background") && ParseHtmlColor(v, col)) f.BackColor = col;
    }
    // Pushed even when the tag changed nothing, so that its closing tag finds its own entry and
    // not that of an outer tag of the same name.
    formats_.push_back({n, f});
    ++openFormats_[n];

    if (n == "p" || n == "div" || n == "li" || n == "center" || (n.size() == 2 && n[0] == 'h' && std::isdigit(static_cast<unsigned char>(n[1])))) {
      TBlockStyle style{n, CurrentAlignment(), 0};
      std::string align = Lower(attr("align"));
      // The style's alignment replaces the align attribute. With neither, or with an unknown word,
      // the inherited alignment stays.
      if (css.count("text-align")) align = Lower(css["text-align"]);
      if (n == "center" || align == "center") style.Alignment = TAlignment::taCenter;
      else if (align == "right") style.Alignment = TAlignment::taRightJustify;
      else if (align == "left" || align == "justify") style.Alignment = TAlignment::taLeftJustify;
      // Turns pixels into steps of 40, rounded to the nearest, undoing what ToHtml writes. For
      // "80px" ParseFontSize returns 60 points, times 4/3 is 80 again, and (80 + 20) / 40 is 2
      // steps. The added "px" makes a bare number count as pixels.
      if (css.count("margin-left")) style.Indent = std::max(0, (ParseFontSize(css["margin-left"] + "px") * 4 / 3 + 20) / 40);
      if (css.count("padding-left")) style.Indent += std::max(0, (ParseFontSize(css["padding-left"] + "px") * 4 / 3 + 20) / 40);
      // Must come before Start, which takes the new block's alignment and indent from the pile.
      PushBlockStyle(std::move(style));
      // A center tag only sets the alignment; text inside it opens its block through Begin, so an
      // empty one leaves no block behind.
      if (n != "center") Start(n == "li");
    }
  }

  // Unclosed tags pile up (every "<p>" of "<p>x<p>y" stays open): a closing tag pops down to its own opening
  // one, and one that has none open is passed over without looking through the pile, so that reading stays
  // linear in the text.
  void PopFormat(const std::string& n) {
    auto open = openFormats_.find(n);
    if (open == openFormats_.end() || open->second == 0) return;
    while (formats_.size() > 1) {
      const bool found = formats_.back().Tag == n;
      // Entries above the match are dropped and counted off too. With b and i opened in that
      // order, closing b ends both, and the i's own closing tag later finds a count of 0 and is
      // passed over.
      --openFormats_[formats_.back().Tag];
      formats_.pop_back();
      if (found) return;
    }
  }

  // The pile, the tag counts and margin_ change together here and in PopBlockStyle. The running
  // sum spares Margin from adding up a pile that may be long.
  void PushBlockStyle(TBlockStyle style) {
    margin_ += style.Indent;
    ++openBlocks_[style.Tag];
    blockStyles_.push_back(std::move(style));
  }

  void PopBlockStyle(const std::string& n) {
    auto open = openBlocks_.find(n);
    if (open == openBlocks_.end() || open->second == 0) return;
    while (!blockStyles_.empty()) {
      const bool found = blockStyles_.back().Tag == n;
      margin_ -= blockStyles_.back().Indent;
      --openBlocks_[blockStyles_.back().Tag];
      blockStyles_.pop_back();
      if (found) return;
    }
  }

  // The sum is made in long long and held to the limit before it becomes an int, so deep nesting
  // cannot overflow it.
  int Margin() const { return static_cast<int>(std::min<long long>(margin_ + quote_, kDeepestIndent)); }

  TAlignment CurrentAlignment() const {
    return blockStyles_.empty() ? TAlignment::taLeftJustify : blockStyles_.back().Alignment;
  }

  // An explicit block (a paragraph or a list item) begins.
  void Start(bool item) {
    Flush();
    cur_ = THtmlBlock{};
    cur_.Alignment = CurrentAlignment();
    // An item's indent is its list depth, 0 for the outermost list, and margins do not count. An
    // item outside a list becomes an ordinary block with the usual margin.
    if (item && !lists_.empty()) {
      cur_.List = lists_.back();
      cur_.Indent = static_cast<int>(std::min<size_t>(lists_.size() - 1, kDeepestIndent));
    } else {
      cur_.Indent = Margin();
    }
    // Makes Flush keep this block even if no text follows, so an empty paragraph survives.
    explicit_ = true;
  }

  // Opens a block at its first content, so blanks between tags create none. A block prepared by
  // Start, or carried on by LineBreak, keeps the shape it has.
  void Begin() {
    if (open_) return;
    if (!explicit_) {
      cur_ = THtmlBlock{};
      cur_.Alignment = CurrentAlignment();
      cur_.Indent = Margin();
    }
    open_ = true;
  }

  void Flush() {
    // After a line break neither condition holds until new content comes, which is how a break at
    // the end of a block adds nothing.
    if (explicit_ || !runs_.empty()) {
      DropCollapsibleEnd();
      Emit();
    }
    open_ = explicit_ = false;
    runs_.clear();
    collapsibleEnd_ = false;
  }

  void Emit() {
    cur_.Runs = std::move(runs_);
    // The state of a vector that was moved from is not specified, and later tests depend on runs_
    // being empty.
    runs_.clear();
    doc_.Blocks.push_back(cur_);
  }

  // The open block's text is kept as runs as it is read: characters of one format share their run, so a long
  // text costs about its own bytes.
  bool EndsInSpace() const {
    return !runs_.empty() && runs_.back().Image.empty() && !runs_.back().Text.empty() && runs_.back().Text.back() == ' ';
  }
  void DropCollapsibleEnd() {
    // Drops only a space that came from foldable blanks; one written as a no-break space is part
    // of the text and stays.
    if (!EndsInSpace() || !collapsibleEnd_) return;
    runs_.back().Text.pop_back();
    // An emptied run has to go, as runs_.empty() stands for "no content yet" in Flush and Space.
    if (runs_.back().Text.empty()) runs_.pop_back();
  }
  void Append(char32_t c) {
    const THtmlCharFormat& f = formats_.back().Format;
    if (runs_.empty() || !runs_.back().Image.empty() || !(runs_.back().Format == f)) runs_.push_back({"", f, ""});
    if (c < 0x80) runs_.back().Text += static_cast<char>(c);
    else runs_.back().Text += Utf8Encode(c);
  }

  // A line break ends the line as a block of its own; a break right before the block's end adds nothing.
  void LineBreak() {
    Begin();
    DropCollapsibleEnd();
    Emit();
    // The next line copies list, indent and alignment, so a break inside a list item begins
    // another item of the same list.
    THtmlBlock next = cur_;
    next.Runs.clear();
    cur_ = next;
    explicit_ = false;
    open_ = true;
    collapsibleEnd_ = false;
  }

  void Space() {
    // Drops a blank at the start of a block and one after another foldable blank. After a no-break
    // space it is kept, so that one followed by a plain space reads as two spaces.
    if (runs_.empty() || (EndsInSpace() && collapsibleEnd_)) return;
    Begin();
    Append(' ');
    collapsibleEnd_ = true;
  }

  void Literal(char32_t c) {
    Begin();
    // Becomes an ordinary space in the document, but with collapsibleEnd_ off it is not folded.
    // WriteBlockText does the reverse.
    if (c == 0xA0) c = ' ';
    // Line ends can get here as character references. They are dropped, since a new line in the
    // document is a new block.
    if (c == '\r' || c == '\n') return;
    Append(c);
    collapsibleEnd_ = false;
  }

  void Image(const std::string& src) {
    Begin();
    // A picture keeps only the link around it, the same rule Normalize applies.
    THtmlCharFormat f;
    f.Link = formats_.back().Format.Link;
    runs_.push_back({"", f, src});
    collapsibleEnd_ = false;
  }

  THtmlDocument doc_;
  THtmlBlock cur_;
  std::vector<THtmlRun> runs_;
  std::vector<TOpenFormat> formats_;
  std::vector<TBlockStyle> blockStyles_;
  std::unordered_map<std::string, int> openFormats_, openBlocks_;  // how many of each tag are on the piles
  long long margin_ = 0;                                           // the indents of blockStyles_ together
  std::vector<THtmlList> lists_;
  int quote_ = 0;
  // open_ means cur_ is settled and taking content, explicit_ that Start prepared it, and
  // collapsibleEnd_ that the last character was a blank which may still be folded or dropped.
  bool open_ = false, explicit_ = false, collapsibleEnd_ = false;
};

// ---- writing HTML

std::string Escape(const std::string& text, bool attribute) { return base::XmlEscape(text, attribute); }

// Text of one block: blanks HTML would fold together (leading, trailing, doubled) are written as &nbsp;,
// tabs as character references.
void WriteBlockText(std::string& out, const THtmlBlock& block) {
  // The whole block's length is needed up front to recognise the last character. k and afterSpace
  // run on across runs, so two spaces on either side of a format change are still seen as doubled.
  const size_t length = static_cast<size_t>(BlockLength(block));
  size_t k = 0;
  bool afterSpace = false;
  for (const THtmlRun& run : block.Runs) {
    const THtmlCharFormat& f = run.Format;
    std::string style;
    if (const std::string family = CssFamily(f.FontName); !family.empty()) style += "font-family:" + family + ";";
    if (f.FontSize > 0) style += "font-size:" + std::to_string(f.FontSize) + "pt;";
    if (f.Color != clDefault) style += "color:" + HtmlColor(f.Color) + ";";
    if (f.BackColor != clDefault) style += "background-color:" + HtmlColor(f.BackColor) + ";";
    // Removes the semicolon after the last declaration.
    if (!style.empty()) style.pop_back();
    if (!f.Link.empty()) out += "<a href=\"" + Escape(f.Link, true) + "\">";
    if (!run.Image.empty()) {
      out += "<img src=\"" + Escape(run.Image, true) + "\">";
      // Keeps k in step with BlockLength, where a picture counts one.
      ++k;
      afterSpace = false;
    } else {
      if (!style.empty()) out += "<span style=\"" + Escape(style, true) + "\">";
      if (f.Bold) out += "<b>";
      if (f.Italic) out += "<i>";
      if (f.Underline) out += "<u>";
      for (char32_t c : Utf8Decode(run.Text)) {
        if (c == ' ') {
          // In "a  b" the first space is written plainly and the second as a no-break space. The
          // reader folds neither, so both come back.
          bool folds = k == 0 || afterSpace || k + 1 == length;
          out += folds ? "&nbsp;" : " ";
        } else if (c == '\t') {
          // A bare tab would be folded like a space on reading, while a reference goes to Literal
          // and is kept.
          out += "&#9;";
        } else {
          out += Escape(Utf8Encode(c), false);
        }
        afterSpace = c == ' ';
        ++k;
      }
      if (f.Underline) out += "</u>";
      if (f.Italic) out += "</i>";
      if (f.Bold) out += "</b>";
      if (!style.empty()) out += "</span>";
    }
    if (!f.Link.empty()) out += "</a>";
  }
  // Gives an empty paragraph a visible line in a browser, and the reader turns it back into one
  // empty block.
  if (length == 0) out += "<br>";
}

std::string AlignStyle(TAlignment a) {
  if (a == TAlignment::taCenter) return "text-align:center";
  if (a == TAlignment::taRightJustify) return "text-align:right";
  return "";
}

}  // namespace

// ---- the document

THtmlDocument::THtmlDocument() { Blocks.emplace_back(); }

THtmlDocument THtmlDocument::FromHtml(const std::string& html) { return THtmlReader().Read(html); }

THtmlDocument THtmlDocument::FromPlainText(const std::string& text) {
  THtmlDocument d;
  d.InsertText(0, text, THtmlCharFormat{});
  return d;
}

// Keeps a stack of the lists that are open. An item's li stays open after its text so that a
// deeper list can be nested in it. Bullets at depths 0, 1, 0 give a list whose first item contains
// the second list, followed by a sibling item.
std::string THtmlDocument::ToHtml() const {
  std::string out;
  struct TOpenList {
    THtmlList Kind;
    bool ItemOpen;
    TAlignment ItemAlignment = TAlignment::taLeftJustify;
  };
  std::vector<TOpenList> open;
  // Closes from the innermost list outwards, the open item before its list.
  auto closeTo = [&](size_t depth) {
    while (open.size() > depth) {
      if (open.back().ItemOpen) out += "</li>";
      out += open.back().Kind == THtmlList::hlBullet ? "</ul>" : "</ol>";
      open.pop_back();
    }
  };
  for (const THtmlBlock& b : Blocks) {
    std::string align = AlignStyle(b.Alignment);
    if (b.List == THtmlList::hlNone) {
      closeTo(0);
      std::string style;
      if (b.Indent > 0) style = "margin-left:" + std::to_string(b.Indent * 40) + "px";
      if (!align.empty()) style += (style.empty() ? "" : ";") + align;
      out += style.empty() ? "<p>" : "<p style=\"" + style + "\">";
      WriteBlockText(out, b);
      out += "</p>";
      continue;
    }
    // Indent must not be negative here, as the conversion to size_t would make it huge; Normalize
    // sees to that.
    const size_t depth = static_cast<size_t>(b.Indent) + 1;
    closeTo(depth);
    // A list of the other kind at the same depth is a new list, so the old one is closed and the
    // loop below opens its successor.
    if (open.size() == depth && open.back().Kind != b.List) closeTo(depth - 1);
    if (open.size() == depth && open.back().ItemOpen) out += "</li>";
    // Opens at most one list on a normalized document, as an item is there no more than one step
    // deeper than the item before it.
    while (open.size() < depth) {
      out += b.List == THtmlList::hlBullet ? "<ul>" : "<ol>";
      open.push_back({b.List, false});
    }
    // An item inside an aligned item takes its alignment unless it gives its own.
    if (align.empty() && depth > 1 && open[depth - 2].ItemOpen && open[depth - 2].ItemAlignment != TAlignment::taLeftJustify)
      align = "text-align:left";
    out += align.empty() ? "<li>" : "<li style=\"" + align + "\">";
    WriteBlockText(out, b);
    open.back().ItemOpen = true;
    open.back().ItemAlignment = b.Alignment;
  }
  closeTo(0);
  return out;
}

std::string THtmlDocument::PlainText() const {
  std::string out;
  std::vector<int> numbers;
  for (size_t i = 0; i < Blocks.size(); ++i) {
    const THtmlBlock& b = Blocks[i];
    if (i > 0) out += "\r\n";
    if (b.List == THtmlList::hlNone) {
      numbers.clear();
    } else {
      // One counter per depth. Growing adds a zero, and shrinking forgets the deeper counters, so
      // a nested list starts at 1 again under the next parent while the outer numbering goes on.
      numbers.resize(static_cast<size_t>(b.Indent) + 1, 0);
      int& n = numbers.back();
      ++n;
      out += std::string(static_cast<size_t>(b.Indent) * 2, ' ');
      out += b.List == THtmlList::hlBullet ? std::string("* ") : std::to_string(n) + ". ";
    }
    for (const THtmlRun& r : b.Runs) out += r.Text;
  }
  return out;
}

// An estimate from the capacities, the room that is held and not what is filled.
size_t THtmlDocument::MemoryUse() const {
  size_t n = sizeof(THtmlDocument) + Blocks.capacity() * sizeof(THtmlBlock);
  for (const THtmlBlock& b : Blocks) {
    n += b.Runs.capacity() * sizeof(THtmlRun);
    for (const THtmlRun& r : b.Runs) n += r.Text.capacity() + r.Image.capacity() + r.Format.FontName.capacity() + r.Format.Link.capacity();
  }
  return n;
}

// Two blocks "ab" and "c" have length 4: three characters and one break. Positions are not offsets
// into PlainText, which writes two characters for a break and adds list marks.
int THtmlDocument::Length() const {
  int n = static_cast<int>(Blocks.size()) - 1;
  for (const THtmlBlock& b : Blocks) n += BlockLength(b);
  return n;
}

int THtmlDocument::BlockAt(int pos, int* offset) const {
  pos = std::clamp(pos, 0, Length());
  for (size_t i = 0; i < Blocks.size(); ++i) {
    int len = BlockLength(Blocks[i]);
    // A position equal to the length is the end of this block, and the next one is the start of
    // the following block. With "ab" and "c", 2 gives block 0 at offset 2, and 3 gives block 1 at
    // offset 0.
    if (pos <= len || i + 1 == Blocks.size()) {
      if (offset) *offset = std::min(pos, len);
      return static_cast<int>(i);
    }
    pos -= len + 1;
  }
  if (offset) *offset = 0;
  return 0;
}

// Counts one break after each block passed, so block 1 of "ab" and "c" starts at 3. A number
// beyond the last block gives Length() + 1.
int THtmlDocument::BlockStart(int block) const {
  int n = 0;
  for (int i = 0; i < block && i < static_cast<int>(Blocks.size()); ++i) n += BlockLength(Blocks[static_cast<size_t>(i)]) + 1;
  return n;
}

THtmlCharFormat THtmlDocument::FormatAt(int pos) const {
  int off = 0;
  const THtmlBlock& b = Blocks[static_cast<size_t>(BlockAt(pos, &off))];
  std::vector<TCell> cells = Explode(b);
  if (cells.empty()) return {};
  // Takes the character before the position, as typing there continues it; at the start of a block
  // there is none, so the first character is used. An empty block or a picture gives the default
  // format.
  const TCell& c = off > 0 ? cells[static_cast<size_t>(off - 1)] : cells[0];
  if (c.Image) return {};
  return *c.Format;
}

// The first line joins the text before pos, the last line takes the text after it, and lines
// between become blocks of their own. Inserting "x", a line end and "y" after the a of "ab" gives
// "ax" and "yb".
void THtmlDocument::InsertText(int pos, const std::string& text, const THtmlCharFormat& format) {
  std::vector<std::vector<char32_t>> lines(1);
  for (char32_t c : Utf8Decode(text)) {
    // Makes a carriage return with a line feed count as one break.
    if (c == '\r') continue;
    if (c == '\n' || c == 0x2029 || c == 0x2028) lines.emplace_back();
    else lines.back().push_back(c);
  }
  int off = 0;
  const int bi = BlockAt(pos, &off);
  THtmlBlock& block = Blocks[static_cast<size_t>(bi)];
  std::vector<TCell> cells = Explode(block);
  std::vector<TCell> head(cells.begin(), cells.begin() + off), tail(cells.begin() + off, cells.end());
  for (char32_t c : lines[0]) head.push_back({c, &format, nullptr});
  // New blocks take the list, indent and alignment of the block that was split.
  THtmlBlock shape = block;
  shape.Runs.clear();
  std::vector<THtmlBlock> added;
  if (lines.size() == 1) {
    head.insert(head.end(), tail.begin(), tail.end());
    block.Runs = Implode(head);
  } else {
    std::vector<THtmlRun> first = Implode(head);
    for (size_t l = 1; l < lines.size(); ++l) {
      std::vector<TCell> line;
      for (char32_t c : lines[l]) line.push_back({c, &format, nullptr});
      if (l + 1 == lines.size()) line.insert(line.end(), tail.begin(), tail.end());
      THtmlBlock b = shape;
      b.Runs = Implode(line);
      added.push_back(std::move(b));
    }
    // Replaced only now because the cells in tail point into the old runs until the last line is
    // built. The insertion below may move the blocks, after which the reference block must not be
    // used.
    Blocks[static_cast<size_t>(bi)].Runs = std::move(first);
    Blocks.insert(Blocks.begin() + bi + 1, added.begin(), added.end());
  }
  Normalize();
}

void THtmlDocument::InsertImage(int pos, const std::string& source, const THtmlCharFormat& format) {
  int off = 0;
  THtmlBlock& block = Blocks[static_cast<size_t>(BlockAt(pos, &off))];
  std::vector<TCell> cells = Explode(block);
  THtmlCharFormat f;
  f.Link = format.Link;
  // The cell points at the local f and at source, both alive until Implode has copied them. An
  // empty source leaves an empty run, which Normalize removes.
  cells.insert(cells.begin() + off, TCell{kObject, &f, &source});
  block.Runs = Implode(cells);
  Normalize();
}

void THtmlDocument::Delete(int pos, int count) {
  if (count <= 0) return;
  const int len = Length();
  pos = std::clamp(pos, 0, len);
  // Compared with what is left after pos, so a very large count cannot overflow an addition.
  count = std::min(count, len - pos);
  if (count <= 0) return;
  int offStart = 0, offEnd = 0;
  const int bs = BlockAt(pos, &offStart);
  // A range that spans a break ends in a later block, and the two are joined: with "ab" and "c",
  // deleting one position at 2 gives "abc". The joined block keeps the first one's list, indent
  // and alignment.
  const int be = BlockAt(pos + count, &offEnd);
  std::vector<TCell> first = Explode(Blocks[static_cast<size_t>(bs)]);
  std::vector<TCell> last = Explode(Blocks[static_cast<size_t>(be)]);
  std::vector<TCell> joined(first.begin(), first.begin() + offStart);
  joined.insert(joined.end(), last.begin() + offEnd, last.end());
  // Built before anything is assigned or erased, as the cells point into both the first and the
  // last block.
  std::vector<THtmlRun> runs = Implode(joined);
  Blocks[static_cast<size_t>(bs)].Runs = std::move(runs);
  Blocks.erase(Blocks.begin() + bs + 1, Blocks.begin() + be + 1);
  Normalize();
}

void THtmlDocument::Format(int start, int count, const std::function<void(THtmlCharFormat&)>& change) {
  if (count <= 0) return;
  int pos = 0;
  for (THtmlBlock& b : Blocks) {
    std::vector<TCell> cells = Explode(b);
    std::vector<THtmlCharFormat> formats;
    // All copies are made before pointers to them are taken below, because a growing vector would
    // move them. With a copy for each character, a change at the edge of the range does not touch
    // the rest of its run.
    for (const TCell& c : cells) formats.push_back(*c.Format);
    for (size_t k = 0; k < cells.size(); ++k) {
      int p = pos + static_cast<int>(k);
      if (p >= start && p < start + count) {
        if (cells[k].Image) {
          // A picture keeps only the link around it.
          THtmlCharFormat f = formats[k];
          change(f);
          formats[k].Link = f.Link;
        } else {
          // Called once per character and not once per run, so change should depend only on the
          // format it is given.
          change(formats[k]);
        }
      }
      cells[k].Format = &formats[k];
    }
    b.Runs = Implode(cells);
    // The extra one is the break after the block; breaks have no format and are stepped over.
    pos += static_cast<int>(cells.size()) + 1;
  }
  Normalize();
}

void THtmlDocument::FormatBlocks(int start, int count, const std::function<void(THtmlBlock&)>& change) {
  // The end position is included: a range that stops at the very start of a block changes that
  // block too, and a count of 0 changes the block that holds start.
  const int first = BlockAt(start), last = BlockAt(start + std::max(0, count));
  for (int i = first; i <= last; ++i) change(Blocks[static_cast<size_t>(i)]);
  Normalize();
}

bool THtmlDocument::AllHave(int start, int count, const std::function<bool(const THtmlCharFormat&)>& test) const {
  // With nothing selected, the answer is for the format that typing at start would continue.
  if (count <= 0) return test(FormatAt(start));
  int pos = 0;
  bool any = false;
  for (const THtmlBlock& b : Blocks) {
    std::vector<TCell> cells = Explode(b);
    for (size_t k = 0; k < cells.size(); ++k) {
      int p = pos + static_cast<int>(k);
      if (p < start || p >= start + count || cells[k].Image) continue;
      any = true;
      if (!test(*cells[k].Format)) return false;
    }
    pos += static_cast<int>(cells.size()) + 1;
  }
  // False when the range holds only pictures or breaks, so an empty set of characters does not
  // count as having the format.
  return any;
}

// Restores the rules the other methods build on: at least one block, no empty runs, no
// neighbouring text runs of equal format, pictures with nothing but their link, and indents from 0
// up.
void THtmlDocument::Normalize() {
  if (Blocks.empty()) Blocks.emplace_back();
  int previousIndent = -1;  // the depth a list item may go to is one below the item before it
  for (THtmlBlock& b : Blocks) {
    std::vector<THtmlRun> runs;
    for (THtmlRun& r : b.Runs) {
      if (!r.Image.empty()) {
        THtmlCharFormat f;
        f.Link = r.Format.Link;
        r.Format = f;
        r.Text.clear();
        runs.push_back(r);
        continue;
      }
      if (r.Text.empty()) continue;
      if (!runs.empty() && runs.back().Image.empty() && runs.back().Format == r.Format) runs.back().Text += r.Text;
      else runs.push_back(r);
    }
    b.Runs = std::move(runs);
    b.Indent = std::max(0, b.Indent);
    if (b.List != THtmlList::hlNone) {
      // List items at depths 0, 3, 3 become 0, 1, 2, as each is measured against the corrected
      // depth of the one before.
      b.Indent = std::min(b.Indent, previousIndent + 1);
      previousIndent = b.Indent;
    } else {
      // An ordinary block ends the list, so the next item starts at depth 0 again.
      previousIndent = -1;
    }
  }
}

// ---- helpers

std::string HtmlToPlainText(const std::string& html) { return THtmlDocument::FromHtml(html).PlainText(); }

bool LooksLikeHtml(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i + 1 >= text.size() || text[i] != '<') return false;
  size_t p = i + 1;
  if (text[p] == '!') return true;  // a doctype or a comment
  size_t start = p;
  while (p < text.size() && std::isalnum(static_cast<unsigned char>(text[p]))) ++p;
  // The name must be followed by '>', a space or '/'. A closing tag passes this with an empty
  // name, which is not in the list below, so the text counts as plain.
  if (p >= text.size() || (text[p] != '>' && text[p] != ' ' && text[p] != '/')) return false;
  // Only tags a formatted body starts with: "<none>" in a plain text stays text.
  static const char* starts[] = {"html", "body", "head", "meta", "p", "div", "span", "b", "i", "u", "strong", "em",
                                 "font", "a", "br", "ul", "ol", "li", "table", "h1", "h2", "h3", "h4", "h5", "h6",
                                 "img", "blockquote", "center", "pre"};
  std::string name = Lower(text.substr(start, p - start));
  return std::any_of(std::begin(starts), std::end(starts), [&](const char* s) { return name == s; });
}

std::string HtmlColor(TColor color) {
  char buf[8];
  // TColor keeps red in its lowest byte, so 0x0000FF is written as "#ff0000". The masks hold each
  // part to two digits, which fills buf exactly with the closing zero.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return buf;
}

// Leaves color untouched when it returns false, so callers can keep the inherited colour.
bool ParseHtmlColor(const std::string& text, TColor& color) {
  std::string t = Lower(Trim(text));
  if (t.empty()) return false;
  auto rgb = [&](unsigned r, unsigned g, unsigned b) {
    color = static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
    return true;
  };
  if (t[0] == '#') {
    std::string h = t.substr(1);
    // strtoul would stop quietly at a wrong digit, so the digits are checked first.
    if (!std::all_of(h.begin(), h.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) return false;
    // The short form doubles each digit: "f80" becomes "ff8800".
    if (h.size() == 3) h = std::string{h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() != 6) return false;
    unsigned long v = std::strtoul(h.c_str(), nullptr, 16);
    return rgb((v >> 16) & 255, (v >> 8) & 255, v & 255);
  }
  if (t.rfind("rgb(", 0) == 0) {
    unsigned r = 0, g = 0, b = 0;
    // Needs three whole numbers, so percentages are refused. Parts above 255 are held to 255.
    if (std::sscanf(t.c_str(), "rgb(%u,%u,%u)", &r, &g, &b) == 3 || std::sscanf(t.c_str(), "rgb(%u, %u, %u)", &r, &g, &b) == 3)
      return rgb(std::min(r, 255u), std::min(g, 255u), std::min(b, 255u));
    return false;
  }
  // Written with red in the highest byte, as in HTML; the shifts below hand the parts to rgb,
  // which puts them in TColor's order.
  static const std::map<std::string, unsigned> names = {
      {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},    {"green", 0x008000}, {"blue", 0x0000FF},
      {"yellow", 0xFFFF00}, {"gray", 0x808080}, {"grey", 0x808080},   {"silver", 0xC0C0C0}, {"maroon", 0x800000},
      {"navy", 0x000080},  {"purple", 0x800080}, {"teal", 0x008080}, {"olive", 0x808000}, {"lime", 0x00FF00},
      {"aqua", 0x00FFFF},  {"fuchsia", 0xFF00FF}, {"orange", 0xFFA500}};
  auto it = names.find(t);
  if (it == names.end()) return false;
  return rgb((it->second >> 16) & 255, (it->second >> 8) & 255, it->second & 255);
}

}  // namespace ui
