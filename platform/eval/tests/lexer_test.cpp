/*
 * Checks how source text is cut into tokens: their kinds, texts, numbers and positions. A token
 * list closes with an End token, so the expected lists and sizes count one more than the visible
 * symbols. Malformed input must throw EEvalError while tokenizing, before any parser sees it.
 */
#include "platform/eval/lexer.h"

#include <gtest/gtest.h>

namespace eval {
namespace {

std::vector<TTokenKind> Kinds(std::string_view src) {
  std::vector<TTokenKind> out;
  for (const auto& t : Tokenize(src)) out.push_back(t.Kind);
  return out;
}

TEST(Lexer, KeywordsAndIdentifiersWithoutRegardToCase) {
  using K = TTokenKind;
  EXPECT_EQ(Kinds("If x THEN begin End else DIV mod Qty_2"),
            (std::vector<K>{K::If, K::Identifier, K::Then, K::Begin, K::EndKw, K::Else, K::Div, K::Mod,
                            K::Identifier, K::End}));
  auto t = Tokenize("Qty_2");
  EXPECT_EQ(t[0].Text, "Qty_2");  // identifiers keep their spelling for the host
}

TEST(Lexer, SymbolsLongestFirst) {
  using K = TTokenKind;
  // The two-character symbols must be tried first, or ":=" would come out as Colon and Equal.
  EXPECT_EQ(Kinds(":= : <> <= >= < > = ^ . , ;"),
            (std::vector<K>{K::Assign, K::Colon, K::NotEqual, K::LessEqual, K::GreaterEqual, K::Less, K::Greater,
                            K::Equal, K::Caret, K::Dot, K::Comma, K::Semicolon, K::End}));
}

TEST(Lexer, NumbersUseThePointAndOptionalExponent) {
  struct TCase {
    const char* Text;
    double Value;
  };
  for (auto c : {TCase{"12", 12}, TCase{"3.25", 3.25}, TCase{".5", 0.5}, TCase{"1e3", 1000}, TCase{"2.5E-2", 0.025},
                 TCase{"007", 7}}) {
    auto t = Tokenize(c.Text);
    ASSERT_EQ(t[0].Kind, TTokenKind::Number) << c.Text;
    EXPECT_EQ(t[0].Number, c.Value) << c.Text;
    // End right after the number shows the whole text was used, so "1e3" is not cut into 1 and a
    // name.
    EXPECT_EQ(t[1].Kind, TTokenKind::End) << c.Text;
  }
  // "2." is the number 2 followed by a dot, as in "Obj.Prop" and "end."; a comma is never a decimal point.
  EXPECT_EQ(Kinds("2,5"), (std::vector<TTokenKind>{TTokenKind::Number, TTokenKind::Comma, TTokenKind::Number,
                                                   TTokenKind::End}));
  // The exponent is well formed, but the value is beyond the range of a double.
  EXPECT_THROW(Tokenize("1e999"), EEvalError);
}

TEST(Lexer, StringsWithDoubledQuotesAndCharacterCodes) {
  // Quoted parts and character codes that touch join into one text, while a space starts a new
  // one. That makes three strings here, the last one empty.
  auto t = Tokenize("'It''s' 'a'#13#10'b' ''");
  EXPECT_EQ(t[0].Text, "It's");
  EXPECT_EQ(t[1].Text, "a\r\nb");
  EXPECT_EQ(t[2].Kind, TTokenKind::String);
  EXPECT_EQ(t[2].Text, "");
  EXPECT_THROW(Tokenize("'abc\ndef'"), EEvalError);  // a text ends on its line
  EXPECT_THROW(Tokenize("#"), EEvalError);
}

TEST(Lexer, CommentsAndPositions) {
  auto t = Tokenize("{ one\n two } a (* x *) // rest\n  b");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].Text, "a");
  EXPECT_EQ(t[0].Pos.Line, 2);
  // Columns count from 1 and restart after the line break inside the comment: in " two } a" the a
  // is the eighth character.
  EXPECT_EQ(t[0].Pos.Column, 8);
  EXPECT_EQ(t[1].Text, "b");
  EXPECT_EQ(t[1].Pos.Line, 3);
  EXPECT_EQ(t[1].Pos.Column, 3);
  EXPECT_THROW(Tokenize("(* open"), EEvalError);
}

}  // namespace
}  // namespace eval
