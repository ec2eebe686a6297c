#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/eval/eval_error.h"

namespace eval {

enum class TTokenKind {
  End,
  Number,
  String,
  Identifier,
  // keywords
  And, Or, Not, Div, Mod, Begin, EndKw, If, Then, Else, For, To, Downto, Do, While, Repeat, Until, Var, True,
  False, Break, Continue, Exit,
  // symbols
  Plus, Minus, Star, Slash, Caret, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Assign, LParen,
  RParen, Comma, Semicolon, Dot, Colon,
};

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  TSourcePos Pos;
  std::string Text;   // identifier as written, string contents without quotes, number as written
  double Number = 0;  // for Number
};

// Splits source text into tokens. Keywords and identifiers are recognised without regard to case; comments are
// { ... }, (* ... *) and // to the end of the line. Raises EEvalError for a character or literal it cannot read.
std::vector<TToken> Tokenize(std::string_view source);

const char* TokenKindText(TTokenKind kind);  // for messages: "end of text", "';'", "THEN"

}  // namespace eval
