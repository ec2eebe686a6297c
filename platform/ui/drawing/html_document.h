#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"

namespace ui {

// Character formatting of a run of text. Empty names, size 0 and clDefault mean "as the document's default".
struct THtmlCharFormat {
  bool Bold = false, Italic = false, Underline = false;
  std::string FontName;
  int FontSize = 0;  // points
  TColor Color = clDefault, BackColor = clDefault;
  std::string Link;  // the address of a link around the text
  bool operator==(const THtmlCharFormat&) const = default;
};

// A character format over a selection: nowhere, everywhere, or on part of it.
enum class THtmlFormatState { hsOff, hsOn, hsMixed };

// Text in one format, or a picture (Image names its file or address; it counts as one character).
struct THtmlRun {
  std::string Text;  // UTF-8
  THtmlCharFormat Format;
  std::string Image;
  bool operator==(const THtmlRun&) const = default;
};

enum class THtmlList { hlNone, hlBullet, hlNumbered };

// A paragraph or a list item. Indent counts steps of 40 pixels; a list item's indent is its nesting depth.
struct THtmlBlock {
  THtmlList List = THtmlList::hlNone;
  int Indent = 0;
  TAlignment Alignment = TAlignment::taLeftJustify;
  std::vector<THtmlRun> Runs;
  bool operator==(const THtmlBlock&) const = default;
};

// A formatted text as blocks of runs. Positions count characters (code points): each picture is one and
// each boundary between blocks is one, as the editing widgets count them. There is always one block.
class THtmlDocument {
 public:
  THtmlDocument();
  // Reads any HTML a mail client or a person may write; unknown tags are skipped, never refused.
  static THtmlDocument FromHtml(const std::string& html);
  static THtmlDocument FromPlainText(const std::string& text);
  // The body as HTML in one canonical form: reading it again gives the same document and the same text.
  std::string ToHtml() const;
  // Lines separated by CR LF; list items start with "* " or their number; pictures are left out.
  std::string PlainText() const;

  std::vector<THtmlBlock> Blocks;
  bool operator==(const THtmlDocument&) const = default;

  int Length() const;
  // Roughly the bytes the document holds in memory (its texts, pictures' addresses and formats).
  size_t MemoryUse() const;
  int BlockAt(int pos, int* offset = nullptr) const;  // the block holding position pos, and pos within it
  int BlockStart(int block) const;
  // The format text typed at pos takes: that of the character before it (at a block's start, the first).
  THtmlCharFormat FormatAt(int pos) const;

  // Inserts text at pos in the given format; "\n" (or CR LF) starts a new block with the current block's kind.
  void InsertText(int pos, const std::string& text, const THtmlCharFormat& format);
  void InsertImage(int pos, const std::string& source, const THtmlCharFormat& format);
  void Delete(int pos, int count);
  // Changes the format of the characters in [start, start + count).
  void Format(int start, int count, const std::function<void(THtmlCharFormat&)>& change);
  // Changes every block the range touches (the block at start when count is 0).
  void FormatBlocks(int start, int count, const std::function<void(THtmlBlock&)>& change);
  // Every character in the range has the property (the character before a caret when count is 0).
  bool AllHave(int start, int count, const std::function<bool(const THtmlCharFormat&)>& test) const;
  // Joins neighbouring runs of one format and drops empty runs.
  void Normalize();
};

// The plain text of an HTML body (for mail's plain part and for printing).
std::string HtmlToPlainText(const std::string& html);
// True when the text looks like HTML rather than plain or RTF text (starts, after blanks, with a tag).
bool LooksLikeHtml(const std::string& text);
// Colours as HTML writes them: "#rrggbb"; parses #rgb, #rrggbb, rgb(r,g,b) and the common names.
std::string HtmlColor(TColor color);
bool ParseHtmlColor(const std::string& text, TColor& color);

}  // namespace ui
