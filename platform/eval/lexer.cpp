/*
 * Turns source text into a list of tokens for the parser in one pass from left to right. Each
 * round skips blanks and comments, notes the position, and lets the first character choose between
 * number, word, text and symbol. The readers share one cursor, which moves together with the line
 * and column so that each token and error can name its place. The list ends with an End token, and
 * the first character or literal that cannot be read stops the pass with EEvalError.
 */
#include "platform/eval/lexer.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/base/strings.h"

namespace eval {

namespace {

struct TKeyword {
  const char* Upper;
  TTokenKind Kind;
};

// The spellings must be upper case, because Run compares them with the upper-cased word. END maps
// to EndKw; the kind End is kept for the end of the text.
constexpr TKeyword kKeywords[] = {
    {"AND", TTokenKind::And},       {"OR", TTokenKind::Or},         {"NOT", TTokenKind::Not},
    {"DIV", TTokenKind::Div},       {"MOD", TTokenKind::Mod},       {"BEGIN", TTokenKind::Begin},
    {"END", TTokenKind::EndKw},     {"IF", TTokenKind::If},         {"THEN", TTokenKind::Then},
    {"ELSE", TTokenKind::Else},     {"FOR", TTokenKind::For},       {"TO", TTokenKind::To},
    {"DOWNTO", TTokenKind::Downto}, {"DO", TTokenKind::Do},         {"WHILE", TTokenKind::While},
    {"REPEAT", TTokenKind::Repeat}, {"UNTIL", TTokenKind::Until},   {"VAR", TTokenKind::Var},
    {"TRUE", TTokenKind::True},     {"FALSE", TTokenKind::False},   {"BREAK", TTokenKind::Break},
    {"CONTINUE", TTokenKind::Continue}, {"EXIT", TTokenKind::Exit},
};

// The cast matters: std::isalpha is undefined for a negative char, which bytes above 127 become
// where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class TLexer {
 public:
  explicit TLexer(std::string_view src) : src_(src) {}

  std::vector<TToken> Run() {
    std::vector<TToken> out;
    for (;;) {
      SkipBlanksAndComments();
      TToken t;
      t.Pos = Here();
      if (i_ >= src_.size()) {
        // The token still has its default kind, End. It is added even for empty text, so the list
        // is not empty, and the parser's Peek and Next rely on that.
        out.push_back(t);
        return out;
      }
      char c = src_[i_];
      // A dot starts a number only when a digit follows: ".5" is a number, while the dot in "a.b"
      // or "end." goes to ReadSymbol.
      if (IsDigit(c) || (c == '.' && i_ + 1 < src_.size() && IsDigit(src_[i_ + 1]))) {
        ReadNumber(t);
      } else if (IsIdentStart(c)) {
        size_t start = i_;
        while (i_ < src_.size() && IsIdentChar(src_[i_])) Advance();
        t.Text = std::string(src_.substr(start, i_ - start));
        t.Kind = TTokenKind::Identifier;
        // Only the comparison uses upper case; Text keeps the spelling of the source, which
        // messages and names show later.
        std::string upper = base::UpperCase(t.Text);
        for (const auto& k : kKeywords)
          if (upper == k.Upper) t.Kind = k.Kind;
      } else if (c == '\'' || c == '#') {
        ReadString(t);
      } else {
        ReadSymbol(t);
      }
      out.push_back(std::move(t));
    }
  }

 private:
  TSourcePos Here() const { return TSourcePos{line_, col_}; }

  void Advance() {
    // The cursor moves only through here, one byte at a time, so line and column stay in step with
    // it. The caller must make sure that a byte is left.
    if (src_[i_] == '\n') {
      ++line_;
      col_ = 1;
    } else {
      ++col_;
    }
    ++i_;
  }

  // substr cuts off at the end of the text, so a symbol longer than what is left simply does not
  // match. The cursor may equal the size but must not pass it.
  bool At(std::string_view s) const { return src_.substr(i_, s.size()) == s; }

  void SkipBlanksAndComments() {
    while (i_ < src_.size()) {
      char c = src_[i_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        Advance();
      } else if (At("//")) {
        while (i_ < src_.size() && src_[i_] != '\n') Advance();
      } else if (c == '{' || At("(*")) {
        TSourcePos start = Here();
        std::string_view close = c == '{' ? "}" : "*)";
        while (i_ < src_.size() && !At(close)) Advance();
        // The error points at the opening mark, since the end of the text would not show which
        // comment was left open. Comments do not nest: the first closing mark ends them.
        if (i_ >= src_.size()) throw EEvalError("Comment is not closed", start);
        for (size_t k = 0; k < close.size(); ++k) Advance();
      } else {
        return;
      }
    }
  }

  void ReadNumber(TToken& t) {
    size_t start = i_;
    while (i_ < src_.size() && IsDigit(src_[i_])) Advance();
    // The dot is taken only with a digit after it, so "1." gives the number 1 and a separate Dot.
    // For ".5" the loop above takes nothing and the fraction starts here.
    if (i_ + 1 < src_.size() && src_[i_] == '.' && IsDigit(src_[i_ + 1])) {
      Advance();
      while (i_ < src_.size() && IsDigit(src_[i_])) Advance();
    }
    if (i_ < src_.size() && (src_[i_] == 'e' || src_[i_] == 'E')) {
      // Looks ahead before moving: the exponent is taken only when a digit follows the optional
      // sign. "2e-3" is read whole, but in "2e+" the cursor stays on the "e" and the next check
      // refuses it.
      size_t j = i_ + 1;
      if (j < src_.size() && (src_[j] == '+' || src_[j] == '-')) ++j;
      if (j < src_.size() && IsDigit(src_[j])) {
        while (i_ < j) Advance();
        while (i_ < src_.size() && IsDigit(src_[i_])) Advance();
      }
    }
    // A number may not run into a word. "12abc" raises "Invalid number 12a": the message includes
    // the first character that does not fit.
    if (i_ < src_.size() && IsIdentChar(src_[i_]))
      throw EEvalError("Invalid number " + std::string(src_.substr(start, i_ - start + 1)), t.Pos);
    t.Kind = TTokenKind::Number;
    t.Text = std::string(src_.substr(start, i_ - start));
    // from_chars does not take a leading '.', so ".5" is read as "0.5".
    std::string digits = t.Text[0] == '.' ? "0" + t.Text : t.Text;
    // from_chars ignores the locale, so the decimal separator is a dot on every machine. A value
    // too large for a double, such as 1e999, comes back as an error code and is refused below.
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), t.Number);
    if (res.ec != std::errc() || !std::isfinite(t.Number))
      throw EEvalError("Number " + t.Text + " is out of range", t.Pos);
  }

  // 'It''s' and #13#10 written next to each other make one text, as in Pascal.
  void ReadString(TToken& t) {
    t.Kind = TTokenKind::String;
    // Quoted parts and character codes are joined only while they touch. 'a'#13'b' is one token of
    // three characters; a blank between the parts ends the token.
    while (i_ < src_.size() && (src_[i_] == '\'' || src_[i_] == '#')) {
      if (src_[i_] == '#') {
        TSourcePos at = Here();
        Advance();
        size_t start = i_;
        while (i_ < src_.size() && IsDigit(src_[i_])) Advance();
        int code = 0;
        auto digits = src_.substr(start, i_ - start);
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        // A lone "#" has no digits, and a number too big for int leaves code at 0, so both need
        // their own test besides the limit. Codes up to 127 fit in one char: #65 adds "A", #200 is
        // refused.
        if (digits.empty() || res.ec != std::errc() || code > 127)
          throw EEvalError("Invalid character code", at);
        t.Text += static_cast<char>(code);
        continue;
      }
      TSourcePos at = Here();
      Advance();
      for (;;) {
        // A quoted part must close on its own line; the error names the opening quote.
        if (i_ >= src_.size() || src_[i_] == '\n') throw EEvalError("Text is not closed", at);
        if (src_[i_] == '\'') {
          // A doubled quote stands for one quote and does not close the text. So '''' reads as
          // opening quote, one quote character, closing quote, and '' is the empty text.
          if (i_ + 1 < src_.size() && src_[i_ + 1] == '\'') {
            t.Text += '\'';
            Advance();
            Advance();
            continue;
          }
          Advance();
          break;
        }
        t.Text += src_[i_];
        Advance();
      }
    }
  }

  void ReadSymbol(TToken& t) {
    struct TSym {
      const char* Text;
      TTokenKind Kind;
    };
    // Two-character symbols first, so that ":=" is not read as ":".
    static constexpr TSym kSymbols[] = {
        {":=", TTokenKind::Assign}, {"<>", TTokenKind::NotEqual}, {"<=", TTokenKind::LessEqual},
        {">=", TTokenKind::GreaterEqual}, {"+", TTokenKind::Plus}, {"-", TTokenKind::Minus},
        {"*", TTokenKind::Star}, {"/", TTokenKind::Slash}, {"^", TTokenKind::Caret}, {"=", TTokenKind::Equal},
        {"<", TTokenKind::Less}, {">", TTokenKind::Greater}, {"(", TTokenKind::LParen},
        {")", TTokenKind::RParen}, {",", TTokenKind::Comma}, {";", TTokenKind::Semicolon},
        {".", TTokenKind::Dot}, {":", TTokenKind::Colon},
    };
    // The first match wins, so a symbol that begins with another one must come before it in the
    // table. Comments are already skipped here, so "//" does not arrive as two slashes.
    for (const auto& s : kSymbols) {
      if (At(s.Text)) {
        t.Kind = s.Kind;
        t.Text = s.Text;
        for (size_t k = 0; s.Text[k]; ++k) Advance();
        return;
      }
    }
    throw EEvalError(std::string("Unexpected character '") + src_[i_] + "'", t.Pos);
  }

  // Only a view: the source must outlive the lexer. The tokens copy what they need into their own
  // strings.
  std::string_view src_;
  size_t i_ = 0;
  int line_ = 1;
  int col_ = 1;
};

}  // namespace

std::vector<TToken> Tokenize(std::string_view source) { return TLexer(source).Run(); }

const char* TokenKindText(TTokenKind kind) {
  // There is no default case, so a compiler can warn when a new kind lacks its text. Symbols carry
  // quotes and keywords do not, as the parser puts the result straight into its messages.
  switch (kind) {
    case TTokenKind::End: return "end of text";
    case TTokenKind::Number: return "number";
    case TTokenKind::String: return "text";
    case TTokenKind::Identifier: return "identifier";
    case TTokenKind::And: return "AND";
    case TTokenKind::Or: return "OR";
    case TTokenKind::Not: return "NOT";
    case TTokenKind::Div: return "DIV";
    case TTokenKind::Mod: return "MOD";
    case TTokenKind::Begin: return "BEGIN";
    case TTokenKind::EndKw: return "END";
    case TTokenKind::If: return "IF";
    case TTokenKind::Then: return "THEN";
    case TTokenKind::Else: return "ELSE";
    case TTokenKind::For: return "FOR";
    case TTokenKind::To: return "TO";
    case TTokenKind::Downto: return "DOWNTO";
    case TTokenKind::Do: return "DO";
    case TTokenKind::While: return "WHILE";
    case TTokenKind::Repeat: return "REPEAT";
    case TTokenKind::Until: return "UNTIL";
    case TTokenKind::Var: return "VAR";
    case TTokenKind::True: return "TRUE";
    case TTokenKind::False: return "FALSE";
    case TTokenKind::Break: return "BREAK";
    case TTokenKind::Continue: return "CONTINUE";
    case TTokenKind::Exit: return "EXIT";
    case TTokenKind::Plus: return "'+'";
    case TTokenKind::Minus: return "'-'";
    case TTokenKind::Star: return "'*'";
    case TTokenKind::Slash: return "'/'";
    case TTokenKind::Caret: return "'^'";
    case TTokenKind::Equal: return "'='";
    case TTokenKind::NotEqual: return "'<>'";
    case TTokenKind::Less: return "'<'";
    case TTokenKind::LessEqual: return "'<='";
    case TTokenKind::Greater: return "'>'";
    case TTokenKind::GreaterEqual: return "'>='";
    case TTokenKind::Assign: return "':='";
    case TTokenKind::LParen: return "'('";
    case TTokenKind::RParen: return "')'";
    case TTokenKind::Comma: return "','";
    case TTokenKind::Semicolon: return "';'";
    case TTokenKind::Dot: return "'.'";
    case TTokenKind::Colon: return "':'";
  }
  return "?";
}

}  // namespace eval
