/*
 * Reads and writes the text form of a template: nested objects with "Name = value" lines, closed
 * by "end". Parsing cuts the text into lines and builds a tree of nodes whose property values stay
 * raw text, with continuation lines trimmed and joined by '\n'; ToText indents them again. The
 * Encode and Decode pairs translate such raw values to and from strings, lists, bytes and sets.
 * Reader and writer share the same limits on names and nesting, so that written text can be read
 * back as the same tree.
 */
#include "platform/report/template_text.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/report/report_error.h"

namespace rpt {

namespace {

// Accepts LF, CR and CRLF, with CRLF counted as one break. The empty piece after a final break is
// dropped: "a\r\nb\n" gives "a" and "b".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.emplace_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Counts brackets outside quoted strings, so that a list item "'Total (net)'" does not end the list.
int Balance(std::string_view line, char open, char close) {
  int depth = 0;
  bool quoted = false;
  for (char c : line) {
    // A doubled quote inside a literal flips the flag twice and so changes nothing. Each line
    // starts unquoted, which relies on literals not crossing a line break.
    if (c == '\'') quoted = !quoted;
    else if (!quoted && c == open) ++depth;
    else if (!quoted && c == close) --depth;
  }
  return depth;
}

// Tells whether a value continues on the next line. The plus must stand outside quotes: "'a' +"
// continues, while "'a+'" does not, because its last character seen is the closing quote.
bool EndsWithPlus(std::string_view line) {
  bool quoted = false;
  char last = 0;
  for (char c : line) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c != ' ') last = c;
  }
  return !quoted && last == '+';
}

// The space belongs to each keyword, so a property such as "objectX = 1" is not taken for an
// object.
bool IsObjectLine(const std::string& t) {
  return base::StartsText("object ", t) || base::StartsText("inherited ", t) || base::StartsText("inline ", t);
}

// A property line "Name = value" that the reader takes for a property of that name.
bool ReadsAsProperty(const std::string& name) {
  // Used by both the reader and ToText, so neither accepts a name the other would refuse. A
  // property called "object" fails, because its line would begin like an object header.
  return !IsObjectLine(name + " ") && name.find_first_of("=\r\n") == std::string::npos && base::Trim(name) == name;
}

// A recursive reader over the list of lines. The position pos_ is shared by its methods, and each
// one leaves it just after the lines it has consumed.
class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(SplitLines(text)) {}

  std::unique_ptr<TTemplateNode> Root() {
    while (pos_ < lines_.size() && base::Trim(lines_[pos_]).empty()) ++pos_;
    if (pos_ >= lines_.size()) Fail("the template is empty");
    // Reading stops at the root's own "end"; text after it is not looked at.
    auto node = ReadObject(1);
    return node;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw ERptError("Template text, line " + std::to_string(pos_ + 1) + ": " + what);
  }

  std::unique_ptr<TTemplateNode> ReadObject(int depth) {
    std::string header = base::Trim(lines_[pos_]);
    if (!IsObjectLine(header)) Fail("\"object Name: Class\" expected");
    // Tested before any child is read, which bounds the recursion however deeply the text is
    // nested.
    if (depth > kMaxTemplateDepth)
      Fail("objects nested more than " + std::to_string(kMaxTemplateDepth) + " deep");
    auto node = std::make_unique<TTemplateNode>();
    std::string rest = base::Trim(header.substr(header.find(' ') + 1));
    size_t colon = rest.find(':');
    // Without a colon the object is unnamed and the whole rest is its class.
    if (colon == std::string::npos) {
      node->ClassName = rest;
    } else {
      node->Name = base::Trim(rest.substr(0, colon));
      node->ClassName = base::Trim(rest.substr(colon + 1));
    }
    if (node->ClassName.empty()) Fail("an object without its class");
    // Written again without a name, "object a:b" would read as the object a of class b.
    if (node->ClassName.find(':') != std::string::npos) Fail("an object's class may not hold \":\"");
    ++pos_;
    while (true) {
      if (pos_ >= lines_.size()) Fail("\"end\" of " + (node->Name.empty() ? node->ClassName : node->Name) + " missing");
      std::string t = base::Trim(lines_[pos_]);
      if (t.empty()) {
        ++pos_;
        continue;
      }
      if (base::SameText(t, "end")) {
        ++pos_;
        return node;
      }
      if (IsObjectLine(t)) {
        node->Children.push_back(ReadObject(depth + 1));
        continue;
      }
      size_t eq = t.find('=');
      if (eq == std::string::npos) Fail("property line or \"end\" expected, found \"" + t + "\"");
      // Only the first '=' separates name from value, so "Caption = 'a=b'" keeps the second one in
      // the value.
      TTemplateProp prop{base::Trim(t.substr(0, eq)), base::Trim(t.substr(eq + 1))};
      // Written again, "object = x" would start an object.
      if (!ReadsAsProperty(prop.Name)) Fail("a property may not be named \"" + prop.Name + "\"");
      ++pos_;
      ReadRest(prop.Value);
      node->Props.push_back(std::move(prop));
    }
  }

  // Extends a value that its first line leaves unfinished; how it starts decides where it ends.
  // Lines taken here are not checked for "end" or "object", so those words may stand inside a
  // collection.
  void ReadRest(std::string& value) {
    auto take = [&]() {
      if (pos_ >= lines_.size()) Fail("the value runs past the end of the text");
      std::string t = base::Trim(lines_[pos_++]);
      value += '\n';
      value += t;
      return t;
    };
    // An empty value takes at least one more line, then goes on while lines end in a plus.
    // "Caption =" followed by "'a' +" and "'b'" gives "\n'a' +\n'b'".
    if (value.empty() || EndsWithPlus(value)) {
      while (EndsWithPlus(take())) {
      }
      return;
    }
    // Lists and collections run until their own kind of bracket is balanced. A value already
    // closed on its first line takes no more.
    for (auto [open, close] : {std::pair{'(', ')'}, {'<', '>'}}) {
      if (value[0] != open) continue;
      int depth = Balance(value, open, close);
      while (depth > 0) depth += Balance(take(), open, close);
      return;
    }
    // Binary data holds no quoted text, so the first closing brace ends it.
    if (value[0] == '{') {
      if (value.find('}') != std::string::npos) return;
      while (take().find('}') == std::string::npos) {
      }
    }
  }

  std::vector<std::string> lines_;
  size_t pos_ = 0;
};

void AppendHexByte(std::string& out, unsigned char b) {
  static const char* digits = "0123456789ABCDEF";
  out += digits[b >> 4];
  out += digits[b & 15];
}

// UTF-8 code points of text, for the #nnn escapes.
std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, and the mask keeps its payload bits. For C3 A9 the length is
    // 2 and the code point is (0x03 << 6) | 0x29 = 0xE9. A sequence cut off by the end of the text
    // is taken byte by byte.
    int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + len > s.size()) len = 1;
    uint32_t cp = len == 1 ? c : (c & (0x3F >> (len - 1)));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// The reverse of the decoding above: 0xE9 becomes 0xC0 | 0x03 and 0x80 | 0x29, that is C3 A9.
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

// One string literal made of quoted runs and #nnn escapes, without splitting.
std::string Literal(const std::vector<uint32_t>& cps, size_t from, size_t to) {
  std::string out;
  bool open = false;
  for (size_t i = from; i < to; ++i) {
    uint32_t cp = cps[i];
    // Printable ASCII goes into a quoted run, with a quote doubled; anything else closes the run
    // and becomes an escape. An a, a line break and a b give 'a'#10'b', so a literal does not
    // contain a raw line break.
    if (cp >= 32 && cp < 127) {
      if (!open) out += '\'';
      open = true;
      if (cp == '\'') out += '\'';
      out += static_cast<char>(cp);
    } else {
      if (open) out += '\'';
      open = false;
      out += '#' + std::to_string(cp);
    }
  }
  if (open) out += '\'';
  if (out.empty()) out = "''";
  return out;
}

// Counted in code points, not in bytes or written characters; an escape takes up more room on the
// line.
constexpr size_t kPieceLength = 64;

}  // namespace

// Frees the tree with a work list instead of recursion, so a very deep tree cannot exhaust the
// stack. Each node has handed over its children before it is destroyed, and its own destructor
// then finds nothing to do.
TTemplateNode::~TTemplateNode() {
  std::vector<std::unique_ptr<TTemplateNode>> pending = std::move(Children);
  while (!pending.empty()) {
    std::unique_ptr<TTemplateNode> n = std::move(pending.back());
    pending.pop_back();
    for (auto& c : n->Children) pending.push_back(std::move(c));
    n->Children.clear();
  }
}

// Returns the first match, ignoring case. The pointer leads into Props, so adding or removing
// properties may invalidate it.
const TTemplateProp* TTemplateNode::FindProp(std::string_view name) const {
  for (const auto& p : Props)
    if (base::SameText(p.Name, name)) return &p;
  return nullptr;
}

// Replaces the first property of that name in place, which keeps its spelling and position; a new
// name goes to the end.
void TTemplateNode::SetProp(const std::string& name, const std::string& value) {
  for (auto& p : Props)
    if (base::SameText(p.Name, name)) {
      p.Value = value;
      return;
    }
  Props.push_back({name, value});
}

// The node lives on the heap, so the returned reference stays valid when further children are
// added.
TTemplateNode& TTemplateNode::AddChild(std::string name, std::string className) {
  auto child = std::make_unique<TTemplateNode>();
  child->Name = std::move(name);
  child->ClassName = std::move(className);
  Children.push_back(std::move(child));
  return *Children.back();
}

std::unique_ptr<TTemplateNode> TTemplateNode::Parse(std::string_view text) {
  // A UTF-8 byte order mark would otherwise become part of the first line and hide its "object"
  // keyword.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return Reader(text).Root();
}

namespace {

// A collection's lines as the form indents them: "item" and its "end" at the value's depth, the item's
// properties two deeper, and a collection inside an item two deeper again.
std::string CollectionLines(const std::string& value, int depth) {
  std::string out;
  int level = 0;
  size_t start = 0;
  bool first = true;
  while (start <= value.size()) {
    size_t end = value.find('\n', start);
    if (end == std::string::npos) end = value.size();
    const std::string line = value.substr(start, end - start);
    start = end + 1;
    if (first) {
      out += line + "\r\n";
      first = false;
      continue;
    }
    // An "end>" closes the last item and the collection together: one level is taken off before
    // the line is written and one after. At depth 6, "item" stands at 6, its properties at 8, and
    // an inner collection's items at 10. After the outermost "end>" the level drops to -1, hence
    // the max.
    const bool closesItem = line == "end" || line.rfind("end>", 0) == 0;
    if (closesItem) --level;
    out += std::string(static_cast<size_t>(depth + 2 * std::max(level, 0)), ' ') + line + "\r\n";
    if (line == "item") ++level;
    else if (line.size() >= 2 && line.compare(line.size() - 2, 2, " <") == 0) ++level;
    if (line.rfind("end>", 0) == 0) --level;
  }
  return out;
}

}  // namespace

std::string TTemplateNode::ToText(int depth) const {
  // The depth is the indent in spaces, two for each level, so the limit matches the reader's: the
  // root has indent 0 here and depth 1 there.
  if (depth > 2 * (kMaxTemplateDepth - 1))
    throw ERptError("Template text: objects nested more than " + std::to_string(kMaxTemplateDepth) + " deep");
  // A colon or line break in these names would be read back as a different object, so writing
  // refuses them.
  if (ClassName.empty() || ClassName.find_first_of(":\r\n") != std::string::npos ||
      Name.find_first_of(":\r\n") != std::string::npos)
    throw ERptError("Template text: the object \"" + Name + ": " + ClassName + "\" cannot be written");
  const std::string pad(static_cast<size_t>(depth), ' ');
  const std::string propPad(static_cast<size_t>(depth + 2), ' ');
  const std::string contPad(static_cast<size_t>(depth + 4), ' ');
  std::string out = pad + "object " + (Name.empty() ? ClassName : Name + ": " + ClassName) + "\r\n";
  for (const auto& p : Props) {
    // An empty value is refused because the reader would take the following line as its
    // continuation.
    if (!ReadsAsProperty(p.Name) || p.Value.empty())
      throw ERptError("Template text: the property \"" + p.Name + "\" of " + (Name.empty() ? ClassName : Name) +
                      " cannot be written");
    out += propPad + p.Name + " = ";
    // Reading trimmed the collection's lines, so their indent is worked out again from the item
    // structure. CollectionLines ends each line itself, so no break is added here.
    if (!p.Value.empty() && p.Value.front() == '<') {
      out += CollectionLines(p.Value, depth + 4);
      continue;
    }
    // Other values have their continuation lines set at one fixed indent, which the reader trims
    // off again.
    for (char c : p.Value) {
      if (c == '\n') out += "\r\n" + contPad;
      else out += c;
    }
    out += "\r\n";
  }
  for (const auto& c : Children) out += c->ToText(depth + 2);
  out += pad + "end\r\n";
  return out;
}

std::string EncodeString(std::string_view utf8) {
  std::vector<uint32_t> cps = CodePoints(utf8);
  // Up to 64 code points stay on one line. A text of 65 becomes a line break, a piece of 64 with "
  // +", another line break and a piece of 1.
  if (cps.size() <= kPieceLength) return Literal(cps, 0, cps.size());
  std::string out;  // starts with the line break: "Caption = " then the pieces on the following lines
  for (size_t i = 0; i < cps.size(); i += kPieceLength) {
    out += '\n';
    out += Literal(cps, i, std::min(cps.size(), i + kPieceLength));
    if (i + kPieceLength < cps.size()) out += " +";
  }
  return out;
}

std::string DecodeString(std::string_view v) {
  std::string out;
  size_t i = 0;
  auto bad = [&]() { throw ERptError("Template text: malformed string value " + std::string(v.substr(0, 80))); };
  while (i < v.size()) {
    char c = v[i];
    // Blanks, breaks and plus signs between pieces are skipped, which joins the pieces: 'a'#10'b'
    // + 'c' gives a, a line break, b, c.
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '+') {
      ++i;
    } else if (c == '\'') {
      ++i;
      while (true) {
        if (i >= v.size()) bad();
        if (v[i] == '\'') {
          // Two quotes in a row stand for one quote in the text; a single one ends the run.
          if (i + 1 < v.size() && v[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += v[i++];
      }
    } else if (c == '#') {
      ++i;
      size_t start = i;
      while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
      if (start == i) bad();
      AppendUtf8(out, static_cast<uint32_t>(std::stoul(std::string(v.substr(start, i - start)))));
    } else {
      bad();
    }
  }
  return out;
}

// Each item starts on its own line, because the line break is what separates items when the list
// is decoded.
std::string EncodeStringList(const std::vector<std::string>& items) {
  if (items.empty()) return "()";
  std::string out = "(";
  for (const auto& s : items) {
    std::string lit = EncodeString(s);
    // A long item comes back continued over lines; inside a list it stays one literal of pieces joined by '+'.
    if (!lit.empty() && lit[0] == '\n') lit = lit.substr(1);
    out += '\n';
    out += lit;
  }
  out += ')';
  return out;
}

std::vector<std::string> DecodeStringList(std::string_view v) {
  std::string_view body = base::Trim(v) == "()" ? std::string_view{} : v;
  std::vector<std::string> items;
  if (body.empty()) return items;
  // The first opening and the last closing parenthesis are the list's own, so parentheses inside
  // the items do no harm.
  size_t open = body.find('('), close = body.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    throw ERptError("Template text: malformed list value");
  body = body.substr(open + 1, close - open - 1);
  // Items are literals separated by line breaks; a '+' at the end of a line joins the next line to it.
  std::string current;
  bool have = false, join = false;
  size_t start = 0;
  for (size_t i = 0; i <= body.size(); ++i) {
    if (i < body.size() && body[i] != '\n') continue;
    std::string line = base::Trim(body.substr(start, i - start));
    start = i + 1;
    if (line.empty()) continue;
    bool plus = EndsWithPlus(line);
    if (join) current += DecodeString(line);
    else {
      // An item is stored only when the next one starts, since a later line may still extend it;
      // the last is stored after the loop. The lines 'a' +, 'b' and 'c' give "ab" and "c". The
      // flag, not the text, marks a pending item, so an empty literal still counts.
      if (have) items.push_back(current);
      current = DecodeString(line);
      have = true;
    }
    join = plus;
  }
  if (have) items.push_back(current);
  return items;
}

std::string EncodeBinary(std::string_view bytes) {
  std::string out = "{";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Breaks the line before every 32 bytes, which makes 64 digits a line. Empty input gives "{}".
    if (i % 32 == 0) out += '\n';
    AppendHexByte(out, static_cast<unsigned char>(bytes[i]));
  }
  out += '}';
  return out;
}

std::string DecodeBinary(std::string_view v) {
  std::string out;
  int high = -1;
  for (char c : v) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    // Braces, line breaks and other characters that are not hex digits are skipped. Digits are
    // paired across line breaks, and a single digit left over at the end adds no byte.
    if (d < 0) continue;
    if (high < 0) high = d;
    else {
      out += static_cast<char>(high * 16 + d);
      high = -1;
    }
  }
  return out;
}

std::string EncodeSet(const std::vector<std::string>& members) {
  std::string out = "[";
  for (size_t i = 0; i < members.size(); ++i) out += (i ? ", " : "") + members[i];
  return out + "]";
}

// Blank pieces are dropped, so "[]" gives no members and "[a, , b]" gives two. Missing brackets
// raise ERptError.
std::vector<std::string> DecodeSet(std::string_view v) {
  std::string s = base::Trim(v);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') throw ERptError("Template text: malformed set " + s);
  std::vector<std::string> out;
  for (auto& piece : base::SplitString(s.substr(1, s.size() - 2), ",")) {
    std::string t = base::Trim(piece);
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

}  // namespace rpt
