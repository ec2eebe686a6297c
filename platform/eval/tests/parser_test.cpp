/*
 * Parses short programs and inspects the resulting tree and slot table. A name that the program
 * assigns becomes a local with a numbered slot, and other plain names stay words for the host.
 * Built-in functions are bound while parsing, and misplaced or unfinished constructs are refused
 * there too.
 */
#include "platform/eval/parser.h"

#include <gtest/gtest.h>

namespace eval {
namespace {

TEST(Parser, NamesAssignedAnywhereAreLocalOthersAreWords) {
  auto code = Parse("y := x + 1; x := 2; Result := y");
  // Slots follow the order in which names are first assigned, so y is 0, x is 1 and Result is 2.
  ASSERT_EQ(code->SlotNames, (std::vector<std::string>{"y", "x", "Result"}));
  EXPECT_EQ(code->ResultSlot, 2);
  // "x" is read before it is assigned, yet it is the local x, not a word for the host.
  const TExpr& sum = *code->Statements[0]->Value;
  ASSERT_EQ(sum.Kind, TExprKind::Binary);
  EXPECT_EQ(sum.Args[0]->Kind, TExprKind::Local);
  EXPECT_EQ(sum.Args[0]->Slot, 1);
}

TEST(Parser, SlotsIgnoreLetterCase) {
  auto code = Parse("Total := 1; TOTAL := total + 1; for I := 1 to 2 do i := i");
  // A loop variable takes a slot as well, and the first spelling met is the one kept.
  EXPECT_EQ(code->SlotNames, (std::vector<std::string>{"Total", "I"}));
  // -1 means that the program never assigns Result.
  EXPECT_EQ(code->ResultSlot, -1);
}

TEST(Parser, WordsStayWordsWhenNeverAssigned) {
  auto code = Parse("QTY * BASEPRICE");
  EXPECT_TRUE(code->SlotNames.empty());
  const TExpr& e = *code->Statements[0]->Value;
  EXPECT_EQ(e.Args[0]->Kind, TExprKind::Word);
  EXPECT_EQ(e.Args[0]->Name, "QTY");
}

TEST(Parser, PropertyTargetsAndMethodChains) {
  auto code = Parse("Report.FindUserObject('Label1').Caption := 'x'");
  const TStmt& s = *code->Statements[0];
  ASSERT_EQ(s.Kind, TStmtKind::SetProperty);
  EXPECT_EQ(s.Name, "Caption");
  // The target's object is itself a method call, so the chain nests to the left and only the last
  // name is set.
  ASSERT_EQ(s.Object->Kind, TExprKind::Method);
  EXPECT_EQ(s.Object->Name, "FindUserObject");
  EXPECT_EQ(s.Object->Args.size(), 2u);  // the object and one argument
  EXPECT_EQ(s.Object->Args[0]->Kind, TExprKind::Word);
}

TEST(Parser, BuiltinsBindAtCompileTimeHostFunctionsDoNot) {
  auto code = Parse("sqrt(4) + Markup(2)");
  const TExpr& e = *code->Statements[0]->Value;
  ASSERT_EQ(e.Args[0]->Kind, TExprKind::Builtin);
  EXPECT_STREQ(e.Args[0]->Builtin->Name, "SQRT");
  EXPECT_EQ(e.Args[1]->Kind, TExprKind::HostCall);
  // Argument counts of built-ins are checked while parsing, so these throw without being run.
  EXPECT_THROW(Parse("MAX()"), EEvalError);
  EXPECT_THROW(Parse("COPY('a', 1)"), EEvalError);
}

TEST(Parser, ContinueOnlyInsideLoops) {
  EXPECT_NO_THROW(Parse("repeat continue until True"));
  EXPECT_THROW(Parse("if True then continue"), EEvalError);
  // The semicolon ends the loop with an empty body, which leaves the break outside it.
  EXPECT_THROW(Parse("while True do ; break"), EEvalError);
}

TEST(Parser, ProgramMayEndWithPascalsDot) {
  EXPECT_NO_THROW(Parse("begin Result := 1 end."));
  EXPECT_THROW(Parse("begin Result := 1 end. 2"), EEvalError);
  EXPECT_THROW(Parse("begin Result := 1"), EEvalError);
}

}  // namespace
}  // namespace eval
