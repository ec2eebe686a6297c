/*
 * Turns formula text into a tree and back, rewrites the references in such a tree, and works it
 * out to a value. ParseFormula runs a recursive-descent parser over the text; FormulaText walks
 * the resulting TFormulaNode tree and writes it in A1 or R1C1 style. The functions that shift,
 * offset or rename references change the tree in place, so the new text comes from calling
 * FormulaText afterwards. EvaluateFormula reads other cells through TCellSource and passes errors
 * up as ordinary values. Rows and columns count from 0 in the tree and from 1 in the text.
 */
#include "platform/sheet/formula.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace sheet {

using TKind = TFormulaNode::TKind;

namespace {

// Written out for ASCII instead of taken from <cctype>, so the result does not hang on the locale
// and a char with a negative value is merely no letter.
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '_' || c == '.'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

TFormulaNode RefError() {
  TFormulaNode n;
  n.Kind = TKind::Error;
  n.Error = TErrorCode::Ref;
  return n;
}

// Each binding level is one method that takes its operands from the next tighter one: Expr,
// Concat, Additive, Term, Power, Unary, Primary. On bad text failed_ is set and stays set; the
// operator loops stop on it and Run drops the tree, so it does not matter which node a failing
// method returns. The text is held by reference and has to outlive the parser.
class TParser {
 public:
  TParser(const std::string& s, TReferenceStyle style, int col, int row) : s_(s), style_(style), col_(col), row_(row) {}

  std::optional<TFormulaNode> Run() {
    if (s_.size() > kMaxFormulaLength) return std::nullopt;
    TFormulaNode n = Expr();
    Blank();
    // Leftover text is an error too: in "1 2" Expr stops after the 1, short of the end.
    if (failed_ || p_ != s_.size()) return std::nullopt;
    return n;
  }

 private:
  void Blank() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }
  // Skips blanks, then takes t if it comes next. On a mismatch only the blanks are consumed, so
  // callers can try one operator after another. compare() needs p_ to be no larger than the text's
  // size; a token running past the end is a plain mismatch.
  bool Eat(const char* t) {
    Blank();
    size_t n = std::char_traits<char>::length(t);
    if (s_.compare(p_, n, t) != 0) return false;
    p_ += n;
    return true;
  }
  TFormulaNode Fail() {
    failed_ = true;
    return {};
  }
  TFormulaNode Binary(std::string op, TFormulaNode a, TFormulaNode b) {
    TFormulaNode n;
    n.Kind = TKind::Binary;
    n.Text = std::move(op);
    n.Args.push_back(std::move(a));
    n.Args.push_back(std::move(b));
    return n;
  }

  // Entered again for each parenthesis and each function argument, which makes it the main place
  // where nesting is counted. The outer expression is depth 1, so 63 nested parentheses still
  // parse and 64 do not.
  TFormulaNode Expr() {
    if (++depth_ > kMaxFormulaDepth) return Fail();
    TFormulaNode left = Concat();
    while (!failed_) {
      const char* op = nullptr;
      // Longer operators come first: with "<" ahead of "<=", the text 1<=2 would lose its "<" and
      // then fail on the "=".
      for (const char* c : {"<=", ">=", "<>", "=", "<", ">"})
        if (Eat(c)) {
          op = c;
          break;
        }
      if (!op) break;
      left = Binary(op, std::move(left), Concat());
    }
    --depth_;
    return left;
  }
  TFormulaNode Concat() {
    TFormulaNode left = Additive();
    while (!failed_ && Eat("&")) left = Binary("&", std::move(left), Additive());
    return left;
  }
  TFormulaNode Additive() {
    TFormulaNode left = Term();
    // Chains group to the left: 8-3-2 is (8-3)-2 = 3.
    while (!failed_) {
      if (Eat("+")) left = Binary("+", std::move(left), Term());
      else if (Eat("-")) left = Binary("-", std::move(left), Term());
      else break;
    }
    return left;
  }
  TFormulaNode Term() {
    TFormulaNode left = Power();
    while (!failed_) {
      if (Eat("*")) left = Binary("*", std::move(left), Power());
      else if (Eat("/")) left = Binary("/", std::move(left), Power());
      else break;
    }
    return left;
  }
  // Operands come from Unary, so a sign binds tighter than the power: -2^2 is (-2)^2 = 4. Chains
  // group to the left here as well: 2^3^2 is (2^3)^2 = 64.
  TFormulaNode Power() {
    TFormulaNode left = Unary();
    while (!failed_ && Eat("^")) left = Binary("^", std::move(left), Unary());
    return left;
  }
  TFormulaNode Unary() {
    for (const char* op : {"-", "+"})
      if (Eat(op)) {
        // A sign calls Unary again without passing through Expr, so it is counted here; otherwise
        // a long run of minus signs would recurse once per character.
        if (++depth_ > kMaxFormulaDepth) return Fail();
        TFormulaNode n;
        n.Kind = TKind::Unary;
        n.Text = op;
        n.Args.push_back(Unary());
        --depth_;
        return n;
      }
    return Primary();
  }

  TFormulaNode Primary() {
    Blank();
    if (failed_ || p_ >= s_.size()) return Fail();
    char c = s_[p_];
    if (c == '(') {
      // The parentheses stay in the tree as a node. FormulaText adds none of its own around
      // operators, so dropping this node would turn (1+2)*3 into 1+2*3.
      ++p_;
      TFormulaNode n;
      n.Kind = TKind::Paren;
      n.Args.push_back(Expr());
      if (!Eat(")")) return Fail();
      return n;
    }
    if (c == '"') return TextLiteral();
    if (IsDigit(c) || (c == '.' && p_ + 1 < s_.size() && IsDigit(s_[p_ + 1]))) return NumberLiteral();
    if (c == '#') {
      // Tries the text of each error in turn, which relies on the enumerators running from 0
      // without gaps and on Circular being the last.
      for (int e = 0; e <= static_cast<int>(TErrorCode::Circular); ++e) {
        std::string t = ErrorText(static_cast<TErrorCode>(e));
        if (s_.compare(p_, t.size(), t) == 0) {
          p_ += t.size();
          TFormulaNode n;
          n.Kind = TKind::Error;
          n.Error = static_cast<TErrorCode>(e);
          return n;
        }
      }
      return Fail();
    }
    // A sheet name before a reference: 'Quoted name'! or Name!
    std::string sheet;
    bool hasSheet = false;
    size_t start = p_;
    if (c == '\'') {
      ++p_;
      while (p_ < s_.size()) {
        if (s_[p_] == '\'') {
          if (p_ + 1 < s_.size() && s_[p_ + 1] == '\'') {
            sheet += '\'';
            p_ += 2;
            continue;
          }
          break;
        }
        sheet += s_[p_++];
      }
      // p_ is on the closing quote here. The quote must exist, enclose at least one character and
      // be followed directly by "!".
      if (p_ >= s_.size() || p_ + 1 >= s_.size() || s_[p_ + 1] != '!' || sheet.empty()) return Fail();
      p_ += 2;
      hasSheet = true;
    } else {
      size_t q = p_;
      while (q < s_.size() && (IsNameChar(s_[q]) || s_[q] == '$')) ++q;
      // A run with a $ in it is no sheet name, so p_ stays put and Reference gets to read it.
      if (q < s_.size() && s_[q] == '!' && q > p_ && s_.find('$', p_) >= q) {
        sheet = s_.substr(p_, q - p_);
        p_ = q + 1;
        hasSheet = true;
      }
    }
    if (!hasSheet) {
      // Function names and the logical constants.
      size_t q = p_;
      while (q < s_.size() && IsNameChar(s_[q])) ++q;
      std::string name;
      for (size_t i = p_; i < q; ++i) name += Upper(s_[i]);
      size_t after = q;
      while (after < s_.size() && s_[after] == ' ') ++after;
      // Asked before a reference is tried, because a name such as LOG10 also reads as a cell; only
      // the "(" behind it tells them apart. Names are not checked here: an unknown one parses and
      // gives #NAME? when the formula is worked out.
      if (!name.empty() && IsAlpha(name[0]) && after < s_.size() && s_[after] == '(') {
        p_ = after + 1;
        return Function(name);
      }
      if ((name == "TRUE" || name == "FALSE") && !LooksLikeReference(start)) {
        p_ = q;
        TFormulaNode n;
        n.Kind = TKind::Boolean;
        n.Bool = name == "TRUE";
        return n;
      }
    }
    TRef a;
    // Whatever matched nothing above ends here, so a stray character fails, and so does an empty
    // argument as in IF(A1,,2).
    if (!Reference(a)) return Fail();
    TFormulaNode n;
    n.Sheet = sheet;
    n.A = a;
    n.Kind = TKind::Cell;
    // The second corner takes no sheet name, since the prefix read above covers both:
    // Sheet1!A1:Sheet1!B2 is refused.
    if (p_ < s_.size() && s_[p_] == ':') {
      ++p_;
      TRef b;
      if (!Reference(b)) return Fail();
      // Corners kept as top-left and bottom-right, each with its own marks.
      if (b.Col < a.Col) {
        std::swap(a.Col, b.Col);
        std::swap(a.AbsCol, b.AbsCol);
      }
      if (b.Row < a.Row) {
        std::swap(a.Row, b.Row);
        std::swap(a.AbsRow, b.AbsRow);
      }
      n.Kind = TKind::Range;
      n.A = a;
      n.B = b;
    }
    return n;
  }

  bool LooksLikeReference(size_t at) const {
    TParser probe(s_, style_, col_, row_);
    probe.p_ = at;
    TRef r;
    return probe.Reference(r) && (probe.p_ >= s_.size() || !IsNameChar(s_[probe.p_]));
  }

  // A1: $?COLUMN$?ROW; R1C1: R(n|[n])?C(n|[n])?
  bool Reference(TRef& r) {
    if (style_ == TReferenceStyle::A1) {
      r.AbsCol = p_ < s_.size() && s_[p_] == '$';
      if (r.AbsCol) ++p_;
      long c = 0;
      size_t letters = 0;
      // At most four letters and eight digits are taken, so c and n fit even a 32-bit long. Longer
      // runs fail one of the checks below.
      while (p_ < s_.size() && IsAlpha(s_[p_]) && letters < 4) {
        // Letters count from A = 1: AB is 1*26 + 2 = 28, stored as column 27.
        c = c * 26 + (Upper(s_[p_++]) - 'A' + 1);
        ++letters;
      }
      if (!letters) return false;
      r.AbsRow = p_ < s_.size() && s_[p_] == '$';
      if (r.AbsRow) ++p_;
      long n = 0;
      size_t digits = 0;
      while (p_ < s_.size() && IsDigit(s_[p_]) && digits < 8) {
        n = n * 10 + (s_[p_++] - '0');
        ++digits;
      }
      if (!digits || n < 1 || n > kMaxRows || c > kMaxColumns) return false;
      if (p_ < s_.size() && IsNameChar(s_[p_])) return false;
      r.Col = static_cast<int>(c - 1);
      r.Row = static_cast<int>(n - 1);
      return true;
    }
    // Reads one half of an R1C1 reference, moving the shared p_. A bare letter means the host
    // cell's own line, a number in brackets an offset from it, and a plain number an absolute line
    // counted from 1; host and target count from 0.
    auto part = [&](char letter, int host, int limit, int& target, bool& absolute) {
      if (p_ >= s_.size() || Upper(s_[p_]) != letter) return false;
      ++p_;
      absolute = false;
      target = host;
      if (p_ < s_.size() && s_[p_] == '[') {
        ++p_;
        bool negative = p_ < s_.size() && s_[p_] == '-';
        if (negative || (p_ < s_.size() && s_[p_] == '+')) ++p_;
        long d = 0;
        size_t digits = 0;
        while (p_ < s_.size() && IsDigit(s_[p_]) && digits < 8) {
          d = d * 10 + (s_[p_++] - '0');
          ++digits;
        }
        if (!digits || p_ >= s_.size() || s_[p_] != ']') return false;
        ++p_;
        // R[-2] in the fifth row (host 4) gives 4 - 2 = 2, the third row. An offset that leaves
        // the sheet is refused, not wrapped around.
        long t = host + (negative ? -d : d);
        if (t < 0 || t >= limit) return false;
        target = static_cast<int>(t);
      } else if (p_ < s_.size() && IsDigit(s_[p_])) {
        long n = 0;
        size_t digits = 0;
        while (p_ < s_.size() && IsDigit(s_[p_]) && digits < 8) {
          n = n * 10 + (s_[p_++] - '0');
          ++digits;
        }
        if (n < 1 || n > limit) return false;
        target = static_cast<int>(n - 1);
        absolute = true;
      }
      return true;
    };
    if (!part('R', row_, kMaxRows, r.Row, r.AbsRow)) return false;
    if (!part('C', col_, kMaxColumns, r.Col, r.AbsCol)) return false;
    return !(p_ < s_.size() && IsNameChar(s_[p_]));
  }

  TFormulaNode TextLiteral() {
    ++p_;
    TFormulaNode n;
    n.Kind = TKind::Text;
    while (true) {
      if (p_ >= s_.size()) return Fail();
      if (s_[p_] == '"') {
        // A doubled quote is one quote of the text, a lone one closes the literal.
        if (p_ + 1 < s_.size() && s_[p_ + 1] == '"') {
          n.Text += '"';
          p_ += 2;
          continue;
        }
        ++p_;
        return n;
      }
      n.Text += s_[p_++];
    }
  }

  TFormulaNode NumberLiteral() {
    size_t q = p_;
    while (q < s_.size() && (IsDigit(s_[q]) || s_[q] == '.')) ++q;
    if (q < s_.size() && (s_[q] == 'e' || s_[q] == 'E')) {
      size_t e = q + 1;
      if (e < s_.size() && (s_[e] == '+' || s_[e] == '-')) ++e;
      if (e < s_.size() && IsDigit(s_[e])) {
        q = e;
        while (q < s_.size() && IsDigit(s_[q])) ++q;
      }
    }
    TFormulaNode n;
    n.Kind = TKind::Number;
    // from_chars takes the dot as decimal mark whatever the locale. The scan above lets 1.2.3
    // through, but from_chars stops at the second dot, so r.ptr falls short of q and the literal
    // is refused. A number too large for a double, such as 1E999, is reported in r.ec.
    auto r = std::from_chars(s_.data() + p_, s_.data() + q, n.Number);
    if (r.ec != std::errc() || r.ptr != s_.data() + q || !std::isfinite(n.Number)) return Fail();
    p_ = q;
    return n;
  }

  TFormulaNode Function(const std::string& name) {
    // A call takes two levels, one here and one in the Expr of its argument: SUM(1) reaches depth
    // 3, (1) only 2.
    if (++depth_ > kMaxFormulaDepth) return Fail();
    TFormulaNode n;
    n.Kind = TKind::Function;
    n.Text = name;
    if (!Eat(")")) {
      do {
        n.Args.push_back(Expr());
        if (failed_) return {};
      } while (Eat(","));
      if (!Eat(")")) return Fail();
    }
    --depth_;
    return n;
  }

  const std::string& s_;
  TReferenceStyle style_;
  int col_, row_;
  size_t p_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

// Writes the sheet name so that Primary can read it back, or nothing for the formula's own sheet.
// A name starting with a digit gets quotes, since Primary would take it for a number.
std::string SheetPrefix(const std::string& sheet) {
  if (sheet.empty()) return {};
  bool plain = IsAlpha(sheet[0]) || sheet[0] == '_';
  for (char c : sheet) plain = plain && IsNameChar(c);
  // A name that reads as a cell reference needs its quotes too.
  int col = 0, row = 0;
  std::string upper;
  for (char c : sheet) upper += Upper(c);
  if (ParseCellName(upper, col, row)) plain = false;
  if (plain) return sheet + "!";
  std::string quoted = "'";
  for (char c : sheet) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'!";
}

// col and row matter only for R1C1, where a relative part is the distance from the host cell: row
// 2 seen from row 4 is R[-2], and the host's own row is a bare R.
std::string RefText(const TRef& r, TReferenceStyle style, int col, int row) {
  if (style == TReferenceStyle::A1)
    return (r.AbsCol ? "$" : "") + ColumnName(r.Col) + (r.AbsRow ? "$" : "") + std::to_string(r.Row + 1);
  auto part = [](char letter, int target, int host, bool absolute) {
    std::string s(1, letter);
    if (absolute) return s + std::to_string(target + 1);
    if (target != host) s += "[" + std::to_string(target - host) + "]";
    return s;
  };
  return part('R', r.Row, row, r.AbsRow) + part('C', r.Col, col, r.AbsCol);
}

// to_chars without a precision writes the shortest text that reads back as the same double, so
// numbers survive repeated writing and parsing unchanged.
std::string NumberLiteralText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

}  // namespace

std::optional<TFormulaNode> ParseFormula(const std::string& text, TReferenceStyle style, int col, int row) {
  return TParser(text, style, col, row).Run();
}

// Blanks between tokens are not in the tree, so "1 + 2" comes out as 1+2. A tree built without the
// parser needs Paren nodes wherever its grouping differs from the binding order.
std::string FormulaText(const TFormulaNode& n, TReferenceStyle style, int col, int row) {
  switch (n.Kind) {
    case TKind::Number: return NumberLiteralText(n.Number);
    case TKind::Boolean: return n.Bool ? "TRUE" : "FALSE";
    case TKind::Error: return ErrorText(n.Error);
    case TKind::Text: {
      std::string s = "\"";
      for (char c : n.Text) {
        if (c == '"') s += '"';
        s += c;
      }
      return s + "\"";
    }
    case TKind::Cell: return SheetPrefix(n.Sheet) + RefText(n.A, style, col, row);
    case TKind::Range:
      return SheetPrefix(n.Sheet) + RefText(n.A, style, col, row) + ":" + RefText(n.B, style, col, row);
    case TKind::Paren: return "(" + FormulaText(n.Args[0], style, col, row) + ")";
    case TKind::Unary: return n.Text + FormulaText(n.Args[0], style, col, row);
    case TKind::Binary:
      return FormulaText(n.Args[0], style, col, row) + n.Text + FormulaText(n.Args[1], style, col, row);
    case TKind::Function: {
      std::string s = n.Text + "(";
      for (size_t i = 0; i < n.Args.size(); ++i) s += (i ? "," : "") + FormulaText(n.Args[i], style, col, row);
      return s + ")";
    }
  }
  return {};
}

// ---- moving references

namespace {

// Lets ShiftReferences treat rows and columns with the same code: Line is the coordinate that
// moves, Band the one across it.
struct TAxis {
  bool Rows;
  int& Line(TRef& r) const { return Rows ? r.Row : r.Col; }
  int Band(const TRef& r) const { return Rows ? r.Col : r.Row; }
  int Limit() const { return Rows ? kMaxRows : kMaxColumns; }
};

// Calls f on a node before its children, so f may replace the node as a whole and the loop then
// walks the new one's Args.
template <class F>
bool ForEachNode(TFormulaNode& n, F&& f) {
  bool changed = f(n);
  // The recursive call stands left of the ||, so it still runs once changed is true; the other way
  // round, the arguments after the first change would be skipped.
  for (auto& a : n.Args) changed = ForEachNode(a, f) || changed;
  return changed;
}

}  // namespace

bool ShiftReferences(TFormulaNode& node, const std::string& hostSheet, const TShift& shift) {
  const TAxis axis{shift.Rows};
  const int n = shift.Count < 0 ? -shift.Count : shift.Count;
  const int d0 = shift.At, d1 = shift.At + n - 1;
  return ForEachNode(node, [&](TFormulaNode& x) {
    if (x.Kind != TKind::Cell && x.Kind != TKind::Range) return false;
    // An empty sheet name means the sheet the formula stands on, so hostSheet is compared in its
    // place.
    if ((x.Sheet.empty() ? hostSheet : x.Sheet) != shift.Sheet) return false;
    TRef& a = x.A;
    TRef& b = x.Kind == TKind::Range ? x.B : x.A;
    // A range that sticks out of the band on either side stays as it is, since only part of its
    // cells move.
    if (axis.Band(a) < shift.BandLo || axis.Band(b) > shift.BandHi) return false;
    int lo = axis.Line(a), hi = axis.Line(b);
    if (shift.Count > 0) {
      // Inserting 2 rows at 3 stretches a range of rows 1 to 5 into 1 to 7 and moves one of 3 to 5
      // to 5 to 7.
      if (lo >= shift.At) lo += n;
      if (hi >= shift.At) hi += n;
      // The far end decides: once it is pushed off the sheet, the whole reference becomes #REF!.
      if (hi >= axis.Limit()) {
        x = RefError();
        return true;
      }
    } else {
      if (lo >= d0 && hi <= d1) {
        x = RefError();
        return true;
      }
      // What is left of the range closes up around the gap. Deleting rows 3 to 5 (n = 3) turns 4
      // to 8 into 3 to 5, and 1 to 4 into 1 to 2. A reference wholly inside the gap has returned
      // above, so hi does not fall below lo here.
      lo = lo < d0 ? lo : (lo > d1 ? lo - n : d0);
      hi = hi < d0 ? hi : (hi > d1 ? hi - n : d0 - 1);
    }
    if (lo == axis.Line(a) && hi == axis.Line(b)) return false;
    axis.Line(a) = lo;
    axis.Line(b) = hi;
    return true;
  });
}

// Relative parts move and parts with a $ stay: $A1 copied 2 columns and 3 rows on becomes $A4. One
// corner off the sheet is enough to replace a whole range.
void OffsetReferences(TFormulaNode& node, int dCol, int dRow) {
  ForEachNode(node, [&](TFormulaNode& x) {
    if (x.Kind != TKind::Cell && x.Kind != TKind::Range) return false;
    bool off = false;
    auto move = [&](TRef& r) {
      if (!r.AbsCol) r.Col += dCol;
      if (!r.AbsRow) r.Row += dRow;
      off = off || r.Col < 0 || r.Row < 0 || r.Col >= kMaxColumns || r.Row >= kMaxRows;
    };
    move(x.A);
    if (x.Kind == TKind::Range) move(x.B);
    if (off) x = RefError();
    return true;
  });
}

void RenameSheetReferences(TFormulaNode& node, const std::string& from, const std::string& to) {
  ForEachNode(node, [&](TFormulaNode& x) {
    if ((x.Kind == TKind::Cell || x.Kind == TKind::Range) && x.Sheet == from) x.Sheet = to;
    return true;
  });
}

// A cell is reported as a one-cell range, and a reference that occurs twice is reported twice.
void ForEachReference(const TFormulaNode& n, const std::function<void(const std::string&, const TRange&)>& f) {
  if (n.Kind == TKind::Cell) f(n.Sheet, TRange::Cell(n.A.Col, n.A.Row));
  else if (n.Kind == TKind::Range) f(n.Sheet, TRange{n.A.Col, n.A.Row, n.B.Col, n.B.Row});
  for (const auto& a : n.Args) ForEachReference(a, f);
}

// ---- working a formula out

namespace {

// Blanks and tabs are allowed at the ends but not inside, and a text of blanks only is no number
// rather than 0. out may be written even when the result is false, as for 12-3, so use it only on
// true.
bool TextToNumber(const std::string& text, double& out) {
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  if (*first == '+') ++first;
  // from_chars would also read inf and nan; the letters let through here leave such words as
  // texts.
  for (const char* c = first; c < last; ++c)
    if (!IsDigit(*c) && *c != '.' && *c != 'e' && *c != 'E' && *c != '-' && *c != '+') return false;
  auto r = std::from_chars(first, last, out);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(out);
}

// Walks the tree and gives a value for each node it visits. An error becomes the result of the
// steps above it, except where it is passed over, as by COUNT. Cell values come ready from the
// source; this class does not run the formulas behind them.
class TEvaluator {
 public:
  TEvaluator(const TCellSource& source, int sheet) : source_(source), sheet_(sheet) {}

  TValue Eval(const TFormulaNode& n) {
    switch (n.Kind) {
      case TKind::Number: return TValue::Num(n.Number);
      case TKind::Text: return TValue::Str(n.Text);
      case TKind::Boolean: return TValue::Bool(n.Bool);
      case TKind::Error: return TValue::Err(n.Error);
      case TKind::Paren: return Eval(n.Args[0]);
      // A range has no single value. The aggregate functions read it from the argument node and do
      // not come through here.
      case TKind::Range: return TValue::Err(TErrorCode::Value);
      case TKind::Cell: {
        int s = SheetOf(n);
        if (s < 0) return TValue::Err(TErrorCode::Ref);
        const TValue* v = source_.CellValue(s, n.A.Col, n.A.Row);
        return v ? *v : TValue{};
      }
      case TKind::Unary: {
        TValue v = Eval(n.Args[0]);
        if (n.Text == "+") return v;
        double x = 0;
        if (auto e = Number(v, x)) return *e;
        return TValue::Num(-x);
      }
      case TKind::Binary: return Binary(n);
      case TKind::Function: return Function(n);
    }
    return TValue::Err(TErrorCode::Value);
  }

 private:
  int SheetOf(const TFormulaNode& n) const { return n.Sheet.empty() ? sheet_ : source_.SheetIndex(n.Sheet); }

  // Returns nothing on success, with x filled in, or else the error to pass on; hence the pattern
  // of returning *e. An empty cell counts as 0, and a text has to read as a number.
  static std::optional<TValue> Number(const TValue& v, double& x) {
    switch (v.Kind) {
      case TCellKind::Empty: x = 0; return std::nullopt;
      case TCellKind::Number:
      case TCellKind::Boolean: x = v.Number; return std::nullopt;
      case TCellKind::Error: return v;
      default:
        if (TextToNumber(v.Text, x)) return std::nullopt;
        return TValue::Err(TErrorCode::Value);
    }
  }
  static std::string Text(const TValue& v) {
    switch (v.Kind) {
      case TCellKind::Number: return GeneralNumberText(v.Number);
      case TCellKind::Boolean: return v.Number != 0 ? "TRUE" : "FALSE";
      case TCellKind::Text: return v.Text;
      default: return {};
    }
  }
  // Turns overflow and undefined results into #NUM!, for example 1E308*10 or (-1)^0.5.
  static TValue Checked(double x) { return std::isfinite(x) ? TValue::Num(x) : TValue::Err(TErrorCode::Num); }

  TValue Binary(const TFormulaNode& n) {
    TValue a = Eval(n.Args[0]), b = Eval(n.Args[1]);
    // Both sides have been worked out by now; with two errors the left one wins.
    if (a.Kind == TCellKind::Error) return a;
    if (b.Kind == TCellKind::Error) return b;
    const std::string& op = n.Text;
    if (op == "&") {
      std::string x = Text(a), y = Text(b);
      // A cell's text holds at most kMaxCellText characters; a longer join is #VALUE!, as the spreadsheet
      // programs have it, so that a few cells joining each other cannot double a text until memory runs out.
      if (x.size() + y.size() > kMaxCellText) return TValue::Err(TErrorCode::Value);
      return TValue::Str(x + y);
    }
    if (op == "+" || op == "-" || op == "*" || op == "/" || op == "^") {
      double x = 0, y = 0;
      if (auto e = Number(a, x)) return *e;
      if (auto e = Number(b, y)) return *e;
      switch (op[0]) {
        case '+': return Checked(x + y);
        case '-': return Checked(x - y);
        case '*': return Checked(x * y);
        case '/': return y == 0 ? TValue::Err(TErrorCode::Div0) : Checked(x / y);
        default:
          // Without this test pow would give infinity and the result would be #NUM! instead of
          // #DIV/0!.
          if (x == 0 && y < 0) return TValue::Err(TErrorCode::Div0);
          return Checked(std::pow(x, y));
      }
    }
    int c = Compare(a, b);
    if (op == "=") return TValue::Bool(c == 0);
    if (op == "<>") return TValue::Bool(c != 0);
    if (op == "<") return TValue::Bool(c < 0);
    if (op == ">") return TValue::Bool(c > 0);
    if (op == "<=") return TValue::Bool(c <= 0);
    return TValue::Bool(c >= 0);
  }

 public:
  // Numbers before texts before logical values; texts without regard to case; an empty cell as the other
  // side's empty value.
  static int Compare(const TValue& a0, const TValue& b0) {
    auto rank = [](TCellKind k) { return k == TCellKind::Number ? 0 : k == TCellKind::Text ? 1 : 2; };
    // Each side is filled by the kind of the other, so an empty cell equals 0, "" and FALSE alike.
    // Two empty cells both become 0 and are equal.
    auto filled = [](const TValue& v, const TValue& other) {
      if (!v.IsEmpty()) return v;
      if (other.Kind == TCellKind::Text) return TValue::Str("");
      if (other.Kind == TCellKind::Boolean) return TValue::Bool(false);
      return TValue::Num(0);
    };
    TValue a = filled(a0, b0), b = filled(b0, a0);
    // Values of different rank are not compared by content: 5<"4" is TRUE because a number stands
    // before a text.
    if (rank(a.Kind) != rank(b.Kind)) return rank(a.Kind) < rank(b.Kind) ? -1 : 1;
    if (a.Kind == TCellKind::Text) {
      std::string x = a.Text, y = b.Text;
      for (char& ch : x) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (char& ch : y) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.Number < b.Number ? -1 : a.Number > b.Number ? 1 : 0;
  }

 private:
  // The numbers of the arguments as the aggregate functions take them: from references only number cells,
  // from direct values also logical values and texts that read as numbers.
  std::optional<TValue> Numbers(const TFormulaNode& n, std::vector<double>& out, bool count) {
    // Looks at the kind of node, since references and direct values are treated differently: with
    // the text 5 in A1, SUM(A1) is 0 but SUM("5") is 5.
    for (const auto& arg : n.Args) {
      if (arg.Kind == TKind::Range || arg.Kind == TKind::Cell) {
        int s = SheetOf(arg);
        if (s < 0) return TValue::Err(TErrorCode::Ref);
        std::optional<TValue> error;
        TRange r = arg.Kind == TKind::Range ? TRange{arg.A.Col, arg.A.Row, arg.B.Col, arg.B.Row}
                                            : TRange::Cell(arg.A.Col, arg.A.Row);
        source_.ForEachValue(s, r, [&](const TValue& v) {
          if (v.Kind == TCellKind::Number) out.push_back(v.Number);
          else if (v.Kind == TCellKind::Error && !count && !error) error = v;
        });
        if (error) return error;
        continue;
      }
      TValue v = Eval(arg);
      double x = 0;
      // An empty cell can arrive here through IF, for example. Leaving it out keeps it from
      // counting as a 0 that would change an AVERAGE.
      if (v.Kind == TCellKind::Empty) continue;
      if (auto e = Number(v, x)) {
        if (count) continue;
        return e;
      }
      out.push_back(x);
    }
    return std::nullopt;
  }

  TValue Function(const TFormulaNode& n) {
    const std::string& f = n.Text;
    const size_t argc = n.Args.size();
    if (f == "SUM" || f == "AVERAGE" || f == "COUNT" || f == "MAX" || f == "MIN") {
      std::vector<double> xs;
      if (auto e = Numbers(n, xs, f == "COUNT")) return *e;
      if (f == "COUNT") return TValue::Num(static_cast<double>(xs.size()));
      if (f == "MAX" || f == "MIN") {
        if (xs.empty()) return TValue::Num(0);
        return TValue::Num(f == "MAX" ? *std::max_element(xs.begin(), xs.end()) : *std::min_element(xs.begin(), xs.end()));
      }
      double sum = 0;
      for (double x : xs) sum += x;
      if (f == "SUM") return Checked(sum);
      return xs.empty() ? TValue::Err(TErrorCode::Div0) : Checked(sum / static_cast<double>(xs.size()));
    }
    if (f == "ABS" || f == "ROUND") {
      if (argc != (f == "ABS" ? 1u : 2u)) return TValue::Err(TErrorCode::Value);
      double x = 0, d = 0;
      if (auto e = Number(Eval(n.Args[0]), x)) return *e;
      if (f == "ABS") return TValue::Num(std::fabs(x));
      if (auto e = Number(Eval(n.Args[1]), d)) return *e;
      // Compared before the cast: a count of digits past what an int holds is no int.
      if (std::fabs(d) >= 16) return d > 0 ? TValue::Num(x) : TValue::Num(0);
      const int digits = static_cast<int>(std::trunc(d));
      // A nudge of a few units in the last place, so that 2.675 (stored as 2.67499999...) rounds up as typed.
      double scale = std::pow(10.0, std::abs(digits));
      double y = digits >= 0 ? x * scale : x / scale;
      y = std::round(y * (1 + 4 * DBL_EPSILON));
      return Checked(digits >= 0 ? y / scale : y * scale);
    }
    if (f == "IF") {
      if (argc < 2 || argc > 3) return TValue::Err(TErrorCode::Value);
      TValue c = Eval(n.Args[0]);
      bool truth = false;
      switch (c.Kind) {
        case TCellKind::Error: return c;
        case TCellKind::Empty: truth = false; break;
        case TCellKind::Text:
          if (c.Text == "TRUE" || c.Text == "true") truth = true;
          else if (c.Text == "FALSE" || c.Text == "false") truth = false;
          else return TValue::Err(TErrorCode::Value);
          break;
        default: truth = c.Number != 0;
      }
      // Only the chosen branch is worked out, so IF(A1=0,0,1/A1) gives 0 and not #DIV/0! when A1
      // is 0. Without a third argument a false condition gives FALSE.
      if (truth) return Eval(n.Args[1]);
      return argc == 3 ? Eval(n.Args[2]) : TValue::Bool(false);
    }
    return TValue::Err(TErrorCode::Name);
  }

  const TCellSource& source_;
  int sheet_;
};

}  // namespace

TValue EvaluateFormula(const TFormulaNode& node, const TCellSource& source, int sheet) {
  // Emptiness is turned into 0 only at the top, since the operators inside still have to tell an
  // empty cell from a 0.
  TValue v = TEvaluator(source, sheet).Eval(node);
  // A formula that only points at an empty cell shows 0.
  if (v.IsEmpty()) return TValue::Num(0);
  return v;
}

int CompareValues(const TValue& a, const TValue& b) { return TEvaluator::Compare(a, b); }

bool ReadNumber(const std::string& text, double& out) { return TextToNumber(text, out); }

}  // namespace sheet
