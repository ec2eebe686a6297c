#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

// The text form of a saved component tree (.rtm templates):
//
//   object ppReport1: TppReport
//     PrintSetup.PaperName = 'A4'
//     object ppDetailBand1: TppDetailBand
//       mmHeight = 5292
//     end
//   end
//
// An object at depth d starts its "object" and "end" lines with d spaces, its property lines with d + 2, the
// continuation lines of a value with d + 4; children sit at d + 2. Lines end with CR LF. A value is a single line,
// a list "(" ... ")", binary data "{" ... "}", a collection "<" ... ">", or a string continued over lines ending in
// "+". Multi-line values are kept as one text with '\n' between the trimmed lines.
//
// Objects nest at most kMaxTemplateDepth deep (reading refuses deeper ones, and so does writing, so that what is
// written reads back). A property's name may not be one the reader takes for an object line ("object",
// "inherited", "inline") and its value may not be empty: neither would read back as written.
constexpr int kMaxTemplateDepth = 100;

struct TTemplateProp {
  std::string Name;
  std::string Value;
};

class TTemplateNode {
 public:
  TTemplateNode() = default;
  ~TTemplateNode();  // frees the tree below in a loop, however deep it is
  TTemplateNode(TTemplateNode&&) = default;
  TTemplateNode& operator=(TTemplateNode&&) = default;

  std::string Name;       // empty for an unnamed object
  std::string ClassName;
  std::vector<TTemplateProp> Props;
  std::vector<std::unique_ptr<TTemplateNode>> Children;

  const TTemplateProp* FindProp(std::string_view name) const;  // without regard to case
  void SetProp(const std::string& name, const std::string& value);  // replaces or appends
  TTemplateNode& AddChild(std::string name, std::string className);

  // Raises ERptError with the line number when the text is not an object block.
  static std::unique_ptr<TTemplateNode> Parse(std::string_view text);
  // Raises ERptError for a tree that would not read back: nested too deep, a property's name or value that
  // has no text form.
  std::string ToText(int depth = 0) const;
};

// Values in the form's syntax.
std::string EncodeString(std::string_view utf8);  // 'It''s', #13#10 for control and non-ASCII characters
std::string DecodeString(std::string_view value);  // joins 'a' + 'b' and #nn pieces; raises ERptError when malformed
std::string EncodeStringList(const std::vector<std::string>& items);
std::vector<std::string> DecodeStringList(std::string_view value);
std::string EncodeBinary(std::string_view bytes);
std::string DecodeBinary(std::string_view value);
std::string EncodeSet(const std::vector<std::string>& members);  // [fsBold, fsItalic]
std::vector<std::string> DecodeSet(std::string_view value);

}  // namespace rpt
