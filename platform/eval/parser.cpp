/*
 * Builds the program tree from the tokens by recursive descent, with one method for each level of
 * the grammar. Statements call ParseExpression, which goes down through ParseSimple, ParseTerm,
 * ParseFactor and ParsePostfix to ParsePrimary, and each level combines what the next one returns.
 * Local variables get slot numbers as they are met, while plain names are collected and only
 * resolved once the whole text is read. Two limits guard the stack: one on the recursion of the
 * parser, one on the height of the finished expression trees. The first error ends the parse with
 * EEvalError.
 */
#include "platform/eval/parser.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/base/strings.h"
#include "platform/eval/lexer.h"

namespace eval {

namespace {

// Deep enough for any formula a person writes, shallow enough that "((((..." cannot exhaust the stack.
constexpr int kMaxNesting = 200;
// A chain "1+1+...+1" nests no parentheses, but its tree is as deep as the chain is long, and running it (and
// freeing it) goes down the tree by recursion: the tree's height is bounded as well.
constexpr int kMaxHeight = 1000;

using ExprPtr = std::unique_ptr<TExpr>;
using StmtPtr = std::unique_ptr<TStmt>;

class TParser {
 public:
  explicit TParser(std::string_view source) : tokens_(Tokenize(source)) {}

  std::unique_ptr<TProgramCode> Run() {
    auto code = std::make_unique<TProgramCode>();
    // SlotFor adds slot names through this pointer, so it must be set before the first statement
    // is parsed.
    code_ = code.get();
    ParseStatementList(code->Statements);
    if (Peek().Kind == TTokenKind::Dot) Next();  // "begin ... end." as a Pascal program ends
    // The statement list stops at the first token that is not a semicolon after a statement, so
    // anything left over, such as the "b" in "a b" or a stray END, is reported here.
    if (Peek().Kind != TTokenKind::End) Unexpected("';' or end of text");
    // A name is local when the program assigns or declares it anywhere, even after it is first read.
    for (TExpr* e : idents_) {
      // This has to wait until the parse is done, since a later statement may still give the name
      // a slot. In "y := x; x := 1" the first x becomes Local too. A name without a slot stays a
      // Word.
      auto it = slots_.find(base::UpperCase(e->Name));
      if (it != slots_.end()) {
        e->Kind = TExprKind::Local;
        e->Slot = it->second;
      }
    }
    // Without an assignment to or declaration of RESULT, in whatever case, ResultSlot keeps its
    // default.
    auto r = slots_.find("RESULT");
    if (r != slots_.end()) code->ResultSlot = r->second;
    return code;
  }

 private:
  // --- tokens

  const TToken& Peek(size_t ahead = 0) const {
    // Looking past the end gives the final End token, so callers can look two tokens ahead without
    // checking the length.
    size_t i = std::min(pos_ + ahead, tokens_.size() - 1);
    return tokens_[i];
  }
  const TToken& Next() {
    const TToken& t = tokens_[pos_];
    // The position stops on the End token and does not leave the list. The returned reference
    // stays valid because tokens_ is not changed after construction.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  bool Accept(TTokenKind kind) {
    if (Peek().Kind != kind) return false;
    Next();
    return true;
  }
  const TToken& Expect(TTokenKind kind) {
    if (Peek().Kind != kind) Unexpected(TokenKindText(kind));
    return Next();
  }

  [[noreturn]] void Unexpected(const std::string& expected) const {
    const TToken& t = Peek();
    std::string found = TokenKindText(t.Kind);
    // Names, numbers and texts are shown as their content, because "found identifier" would not
    // tell the user which one.
    if (t.Kind == TTokenKind::Identifier || t.Kind == TTokenKind::Number) found = t.Text;
    if (t.Kind == TTokenKind::String) found = "'" + t.Text + "'";
    throw EEvalError("Syntax error: expected " + expected + " but found " + found, t.Pos);
  }

  struct TDepth {
    // Counts one level for as long as the object lives, so each return path gives it back.
    // Statements, expressions and factors share the count: a statement takes 1 and each expression
    // with its factor 2, so 98 nested parentheses reach 1 + 2 * 99 = 199 and pass, while 99 reach
    // 201 and are refused.
    TDepth(TParser& p, TSourcePos pos) : parser(p) {
      if (++parser.depth_ > kMaxNesting) throw EEvalError("Formula is nested too deeply", pos);
    }
    ~TDepth() { --parser.depth_; }
    TParser& parser;
  };

  int SlotFor(const std::string& name) {
    std::string key = base::UpperCase(name);
    auto it = slots_.find(key);
    if (it != slots_.end()) return it->second;
    // The next slot is the current number of names, so a slot is also the index into SlotNames.
    // Look-up ignores case, and the spelling met first is the one kept.
    int slot = static_cast<int>(code_->SlotNames.size());
    code_->SlotNames.push_back(name);
    slots_.emplace(key, slot);
    return slot;
  }

  // --- statements

  static bool EndsStatement(TTokenKind k) {
    // These tokens can follow a statement but not start one. ParseStatement leaves them unread for
    // the caller that expects them.
    return k == TTokenKind::Semicolon || k == TTokenKind::EndKw || k == TTokenKind::Else ||
           k == TTokenKind::Until || k == TTokenKind::End || k == TTokenKind::Dot;
  }

  void ParseStatementList(std::vector<StmtPtr>& out) {
    for (;;) {
      // A statement is parsed before each look for ";", so the list gets at least one entry. "a;"
      // gives two, the second being empty.
      out.push_back(ParseStatement());
      if (!Accept(TTokenKind::Semicolon)) return;
    }
  }

  StmtPtr ParseStatement() {
    const TToken& t = Peek();
    TDepth depth(*this, t.Pos);
    auto s = std::make_unique<TStmt>();
    s->Pos = t.Pos;
    // Makes "begin end", ";;" and "if a then else b" valid without special cases in the callers.
    if (EndsStatement(t.Kind)) return s;  // the empty statement
    switch (t.Kind) {
      case TTokenKind::Begin:
        Next();
        s->Kind = TStmtKind::Block;
        ParseStatementList(s->Body);
        Expect(TTokenKind::EndKw);
        return s;
      case TTokenKind::If:
        Next();
        s->Kind = TStmtKind::If;
        s->Value = ParseExpression();
        Expect(TTokenKind::Then);
        s->Body.push_back(ParseStatement());
        // The innermost IF still open takes the ELSE: in "if a then if b then x else y" the y
        // belongs to "if b". The second entry of Body exists only when there is an ELSE.
        if (Accept(TTokenKind::Else)) s->Body.push_back(ParseStatement());
        return s;
      case TTokenKind::For: {
        Next();
        s->Kind = TStmtKind::For;
        // The loop variable gets a slot like an assigned name, so it needs no declaration and is
        // visible in the whole program.
        s->Slot = SlotFor(Expect(TTokenKind::Identifier).Text);
        Expect(TTokenKind::Assign);
        s->Value = ParseExpression();
        if (Accept(TTokenKind::Downto)) s->Downto = true;
        else Expect(TTokenKind::To);
        s->Limit = ParseExpression();
        Expect(TTokenKind::Do);
        // Raised only around the body, so BREAK and CONTINUE are accepted at whatever depth of
        // blocks or IFs inside it and refused after it.
        ++loops_;
        s->Body.push_back(ParseStatement());
        --loops_;
        return s;
      }
      case TTokenKind::While:
        Next();
        s->Kind = TStmtKind::While;
        s->Value = ParseExpression();
        Expect(TTokenKind::Do);
        ++loops_;
        s->Body.push_back(ParseStatement());
        --loops_;
        return s;
      case TTokenKind::Repeat:
        Next();
        s->Kind = TStmtKind::Repeat;
        ++loops_;
        // No BEGIN is needed here: UNTIL ends a statement, so the list stops there by itself.
        ParseStatementList(s->Body);
        --loops_;
        Expect(TTokenKind::Until);
        s->Value = ParseExpression();
        return s;
      case TTokenKind::Break:
      case TTokenKind::Continue:
        if (loops_ == 0) throw EEvalError(std::string(TokenKindText(t.Kind)) + " outside a loop", t.Pos);
        s->Kind = t.Kind == TTokenKind::Break ? TStmtKind::Break : TStmtKind::Continue;
        Next();
        return s;
      case TTokenKind::Exit:
        Next();
        s->Kind = TStmtKind::Exit;
        return s;
      case TTokenKind::Var:
        Next();
        return ParseDeclarations();
      default: break;
    }
    // An assignment cannot be told from a call or a bare value by its first token, so the left
    // side is parsed as an expression and the next token decides. "x = 1" has no ":=" and is
    // therefore a comparison.
    ExprPtr e = ParseExpression();
    if (Peek().Kind != TTokenKind::Assign) {
      s->Kind = TStmtKind::Expression;
      s->Value = std::move(e);
      return s;
    }
    TSourcePos assignPos = Next().Pos;
    // The entry must leave idents_: the target's node is freed when this method returns, and Run
    // would otherwise follow a pointer to freed memory. Only the slot is kept from it.
    if (e->Kind == TExprKind::Word) {
      // The target was registered as a word while parsing it as an expression; it is the latest one.
      idents_.pop_back();
      s->Kind = TStmtKind::Assign;
      s->Slot = SlotFor(e->Name);
    } else if (e->Kind == TExprKind::Property) {
      // The object's tree moves into the statement, so names registered inside it stay alive for
      // Run. For "a.b.c := 1" the object is "a.b" and the name is "c".
      s->Kind = TStmtKind::SetProperty;
      s->Name = e->Name;
      s->Object = std::move(e->Args[0]);
    } else {
      throw EEvalError("Cannot assign to this expression", assignPos);
    }
    s->Value = ParseExpression();
    return s;
  }

  // "var a, b: Integer; s: String" declares; "var x := 1" declares and assigns. The declarations become a block.
  StmtPtr ParseDeclarations() {
    auto block = std::make_unique<TStmt>();
    block->Kind = TStmtKind::Block;
    block->Pos = Peek().Pos;
    for (;;) {
      std::vector<const TToken*> names;
      names.push_back(&Expect(TTokenKind::Identifier));
      while (Accept(TTokenKind::Comma)) names.push_back(&Expect(TTokenKind::Identifier));
      // Only a single name can be given a value this way; after "a, b" a ":=" is not taken here.
      // The form also ends the declarations, so a following ";" goes back to the statement list.
      if (names.size() == 1 && Peek().Kind == TTokenKind::Assign) {
        Next();
        auto s = std::make_unique<TStmt>();
        s->Kind = TStmtKind::Assign;
        s->Pos = names[0]->Pos;
        s->Slot = SlotFor(names[0]->Text);
        s->Value = ParseExpression();
        block->Body.push_back(std::move(s));
        return block;
      }
      TValue initial;
      bool typed = false;
      if (Accept(TTokenKind::Colon)) {
        const TToken& type = Expect(TTokenKind::Identifier);
        initial = InitialValueOf(type);
        typed = true;
      }
      for (const TToken* n : names) {
        auto s = std::make_unique<TStmt>();
        // Both kinds take a slot, which is what makes the name local. Only a typed name gets a
        // Declare with a starting value: "var a, b: Integer" makes two of them, each with 0.
        s->Kind = typed ? TStmtKind::Declare : TStmtKind::Empty;
        s->Pos = n->Pos;
        s->Slot = SlotFor(n->Text);
        s->Initial = initial;
        block->Body.push_back(std::move(s));
      }
      // Another declaration follows when ';' is followed by "name :" or "name ,".
      bool more = Peek().Kind == TTokenKind::Semicolon && Peek(1).Kind == TTokenKind::Identifier &&
                  (Peek(2).Kind == TTokenKind::Colon || Peek(2).Kind == TTokenKind::Comma);
      // After "var a: Integer; b: String" the loop goes on with b. After "var a: Integer; b := 1"
      // the third token is ":=", so the block ends and "b := 1" is parsed as a statement of its
      // own.
      if (!more) return block;
      Next();
    }
  }

  static TValue InitialValueOf(const TToken& type) {
    // The type name only picks the starting value and is not stored. The numeric names therefore
    // all mean the same here: Integer and Double both start as 0.0.
    std::string t = base::UpperCase(type.Text);
    for (const char* n : {"INTEGER", "INT64", "CARDINAL", "WORD", "BYTE", "SMALLINT", "LONGINT", "DOUBLE", "REAL",
                          "EXTENDED", "SINGLE", "CURRENCY"})
      if (t == n) return TValue(0.0);
    if (t == "STRING") return TValue(std::string());
    if (t == "BOOLEAN") return TValue(false);
    if (t == "VARIANT") return TValue();
    throw EEvalError("Unknown type " + type.Text, type.Pos);
  }

  // --- expressions, with Pascal's four levels: relational < additive (incl. OR) < multiplicative (incl. AND)
  // < unary (NOT, sign); '^' binds tighter than the signs and to the right.

  ExprPtr Make(TExprKind kind, TSourcePos pos) {
    auto e = std::make_unique<TExpr>();
    e->Kind = kind;
    e->Pos = pos;
    return e;
  }

  // The node's height from its operands; refused past the bound while the tree is still shallow enough to free.
  static ExprPtr Grown(ExprPtr e) {
    int below = 0;
    for (const auto& a : e->Args) below = std::max(below, a->Height);
    // Operands of heights 3 and 5 give 6. Args must be complete before this call, and the operands
    // must already have their own heights.
    e->Height = below + 1;
    if (e->Height > kMaxHeight)
      throw EEvalError("Formula is nested too deeply (more than " + std::to_string(kMaxHeight) +
                           " operations inside one another)",
                       e->Pos);
    return e;
  }

  ExprPtr MakeBinary(TBinaryOp op, TSourcePos pos, ExprPtr a, ExprPtr b) {
    auto e = Make(TExprKind::Binary, pos);
    e->Op = op;
    e->Args.push_back(std::move(a));
    e->Args.push_back(std::move(b));
    return Grown(std::move(e));
  }

  ExprPtr ParseExpression() {
    TDepth depth(*this, Peek().Pos);
    ExprPtr left = ParseSimple();
    TBinaryOp op;
    // At most one comparison is taken at this level. In "1 < 2 < 3" the second "<" is left to the
    // caller, which reports a syntax error; "(1 < 2) = true" needs its parentheses.
    switch (Peek().Kind) {
      case TTokenKind::Equal: op = TBinaryOp::Equal; break;
      case TTokenKind::NotEqual: op = TBinaryOp::NotEqual; break;
      case TTokenKind::Less: op = TBinaryOp::Less; break;
      case TTokenKind::LessEqual: op = TBinaryOp::LessEqual; break;
      case TTokenKind::Greater: op = TBinaryOp::Greater; break;
      case TTokenKind::GreaterEqual: op = TBinaryOp::GreaterEqual; break;
      default: return left;
    }
    TSourcePos pos = Next().Pos;
    return MakeBinary(op, pos, std::move(left), ParseSimple());
  }

  ExprPtr ParseSimple() {
    ExprPtr left = ParseTerm();
    for (;;) {
      // Looping instead of recursing groups from the left: "10 - 3 - 2" becomes (10 - 3) - 2 = 5.
      // The loop does not raise depth_, so long chains are held back by Grown alone.
      TTokenKind k = Peek().Kind;
      if (k == TTokenKind::Plus || k == TTokenKind::Minus) {
        TSourcePos pos = Next().Pos;
        left = MakeBinary(k == TTokenKind::Plus ? TBinaryOp::Add : TBinaryOp::Subtract, pos, std::move(left),
                          ParseTerm());
      } else if (k == TTokenKind::Or) {
        auto e = Make(TExprKind::Or, Next().Pos);
        e->Args.push_back(std::move(left));
        e->Args.push_back(ParseTerm());
        left = Grown(std::move(e));
      } else {
        return left;
      }
    }
  }

  ExprPtr ParseTerm() {
    ExprPtr left = ParseFactor();
    for (;;) {
      TTokenKind k = Peek().Kind;
      TBinaryOp op;
      if (k == TTokenKind::Star) op = TBinaryOp::Multiply;
      else if (k == TTokenKind::Slash) op = TBinaryOp::Divide;
      else if (k == TTokenKind::Div) op = TBinaryOp::IntDiv;
      else if (k == TTokenKind::Mod) op = TBinaryOp::Mod;
      else if (k == TTokenKind::And) {
        // AND ranks with "*", above the comparisons, so "a = 1 and b = 2" is read as "a = (1 and
        // b)" followed by an unexpected "=". Conditions joined by AND or OR need parentheses
        // around each comparison.
        auto e = Make(TExprKind::And, Next().Pos);
        e->Args.push_back(std::move(left));
        e->Args.push_back(ParseFactor());
        left = Grown(std::move(e));
        continue;
      } else {
        return left;
      }
      TSourcePos pos = Next().Pos;
      left = MakeBinary(op, pos, std::move(left), ParseFactor());
    }
  }

  ExprPtr ParseFactor() {
    const TToken& t = Peek();
    TDepth depth(*this, t.Pos);
    if (t.Kind == TTokenKind::Minus || t.Kind == TTokenKind::Not) {
      auto e = Make(t.Kind == TTokenKind::Minus ? TExprKind::Negate : TExprKind::Not, t.Pos);
      Next();
      // The operand is a whole factor, including a power: "-2^2" is -(2^2) = -4. NOT also takes
      // just one factor, so "not a = b" means "(not a) = b".
      e->Args.push_back(ParseFactor());
      return Grown(std::move(e));
    }
    if (t.Kind == TTokenKind::Plus) {
      Next();
      auto e = Make(TExprKind::Negate, t.Pos);  // unary plus still demands a number; negate twice
      e->Args.push_back(ParseFactor());
      auto outer = Make(TExprKind::Negate, t.Pos);
      outer->Args.push_back(Grown(std::move(e)));
      return Grown(std::move(outer));
    }
    ExprPtr base = ParsePostfix();
    if (Peek().Kind == TTokenKind::Caret) {
      TSourcePos pos = Next().Pos;
      // The exponent is parsed by ParseFactor again, which groups to the right and allows a sign:
      // "2^3^2" is 2^9 = 512, and "2^-1" is valid.
      return MakeBinary(TBinaryOp::Power, pos, std::move(base), ParseFactor());
    }
    return base;
  }

  std::vector<ExprPtr> ParseArguments() {
    std::vector<ExprPtr> args;
    Expect(TTokenKind::LParen);
    // An empty pair of parentheses gives no arguments; after a comma, though, another expression
    // must follow.
    if (Accept(TTokenKind::RParen)) return args;
    do {
      args.push_back(ParseExpression());
    } while (Accept(TTokenKind::Comma));
    Expect(TTokenKind::RParen);
    return args;
  }

  ExprPtr ParsePostfix() {
    ExprPtr e = ParsePrimary();
    // The dot counts only with a name after it, so the dot that ends a program is left for Run.
    while (Peek().Kind == TTokenKind::Dot && Peek(1).Kind == TTokenKind::Identifier) {
      Next();
      const TToken& name = Next();
      bool call = Peek().Kind == TTokenKind::LParen;
      auto m = Make(call ? TExprKind::Method : TExprKind::Property, name.Pos);
      m->Name = name.Text;
      // The object is always the first argument and the call's own arguments follow it. Each round
      // wraps the previous result, so "a.b.c" is the property c of "a.b".
      m->Args.push_back(std::move(e));
      if (call)
        for (auto& a : ParseArguments()) m->Args.push_back(std::move(a));
      e = Grown(std::move(m));
    }
    return e;
  }

  ExprPtr ParsePrimary() {
    const TToken& t = Peek();
    switch (t.Kind) {
      case TTokenKind::Number: {
        auto e = Make(TExprKind::Constant, t.Pos);
        e->Constant = TValue(Next().Number);
        return e;
      }
      case TTokenKind::String: {
        auto e = Make(TExprKind::Constant, t.Pos);
        e->Constant = TValue(Next().Text);
        return e;
      }
      case TTokenKind::True:
      case TTokenKind::False: {
        auto e = Make(TExprKind::Constant, t.Pos);
        e->Constant = TValue(Next().Kind == TTokenKind::True);
        return e;
      }
      case TTokenKind::LParen: {
        Next();
        // Parentheses add no node of their own; they show only in the shape of the tree. They do
        // not add to its height either, so depth_ is what limits them.
        ExprPtr e = ParseExpression();
        Expect(TTokenKind::RParen);
        return e;
      }
      case TTokenKind::Identifier: {
        const TToken& name = Next();
        // A name before "(" is a call and does not enter idents_, so a variable of the same name
        // does not change its meaning.
        if (Peek().Kind == TTokenKind::LParen) return ParseCall(name);
        auto e = Make(TExprKind::Word, name.Pos);
        e->Name = name.Text;
        // The raw pointer stays good while the tree is built, since moving a unique_ptr does not
        // move the node. Whoever drops the node must also remove this entry.
        idents_.push_back(e.get());
        return e;
      }
      default: Unexpected("a value");
    }
  }

  ExprPtr ParseCall(const TToken& name) {
    // Built-in functions are looked up first, so a host function with the same name is not reached
    // by this call. Other names become HostCall, and their argument count is not checked here.
    const TBuiltin* b = FindBuiltin(name.Text);
    auto e = Make(b ? TExprKind::Builtin : TExprKind::HostCall, name.Pos);
    e->Name = name.Text;
    e->Builtin = b;
    e->Args = ParseArguments();
    e = Grown(std::move(e));
    if (b) {
      int n = static_cast<int>(e->Args.size());
      // The wrong number of arguments is found while compiling, even in a branch that would not
      // run. With limits 1 and 2, three arguments give "takes 1 to 2 argument(s), not 3"; a
      // negative MaxArgs sets no upper limit.
      if (n < b->MinArgs || (b->MaxArgs >= 0 && n > b->MaxArgs)) {
        std::string want = b->MinArgs == b->MaxArgs ? std::to_string(b->MinArgs)
                           : b->MaxArgs < 0         ? "at least " + std::to_string(b->MinArgs)
                                    : std::to_string(b->MinArgs) + " to " + std::to_string(b->MaxArgs);
        throw EEvalError(std::string(b->Name) + " takes " + want + " argument(s), not " + std::to_string(n),
                         name.Pos);
      }
    }
    return e;
  }

  // Must stay unchanged while parsing: methods hold references and pointers to its elements across
  // calls to Next.
  std::vector<TToken> tokens_;
  size_t pos_ = 0;
  int depth_ = 0;
  int loops_ = 0;
  TProgramCode* code_ = nullptr;
  // Keyed by the upper-case name; the numbers match the positions in SlotNames.
  std::map<std::string, int> slots_;
  // Not owned: the nodes belong to the tree that Run returns.
  std::vector<TExpr*> idents_;
};

}  // namespace

std::unique_ptr<TProgramCode> Parse(std::string_view source) { return TParser(source).Run(); }

}  // namespace eval
