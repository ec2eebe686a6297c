/*
 * Compiles formula and script texts and runs them against small hosts, checking the value or the
 * exact error message. Tables cover single formulas, named scripts and failing texts; the last go
 * through ErrorOf, which turns the exception into its message. The later tests need their own
 * setup: limits on steps, text length and nesting, and hooks that answer words and functions.
 * TableHooks supplies the words when RunText or ErrorOf gets no hooks. A TProgram is compiled in
 * its constructor and can then be run many times with different hooks.
 */
#include "platform/eval/program.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"
#include "platform/eval/tests/value_printer.h"

namespace eval {
namespace {

struct TCase {
  const char* Source;
  TValue Expected;
};

// Words the cases below use, as a price, freight or element formula host would answer them.
TEvalHooks TableHooks() {
  TEvalHooks h;
  h.OnWord = [](std::string_view name) -> std::optional<TValue> {
    static const std::map<std::string, double> words = {
        {"QTY", 10}, {"BASEPRICE", 12.5}, {"COST", 9.5}, {"SHIPWEIGHT", 123}, {"LEN", 1.5}, {"WID", 2},
    };
    // The map's keys are upper case, so raising the name lets a formula write "Qty" or "qty" for
    // QTY.
    auto it = words.find(base::UpperCase(name));
    if (it == words.end()) return std::nullopt;
    return TValue(it->second);
  };
  return h;
}

// Compiles the text anew on each call, so the table cases share no program state. Errors from
// compiling or running pass through to the test.
TValue RunText(const std::string& source, const TEvalHooks& hooks = TableHooks()) {
  return TProgram(source).Run(hooks);
}

class FormulaTable : public testing::TestWithParam<TCase> {};

TEST_P(FormulaTable, GivesExpectedValue) {
  const TCase& c = GetParam();
  EXPECT_EQ(RunText(c.Source), c.Expected) << c.Source;
}

INSTANTIATE_TEST_SUITE_P(Formulas, FormulaTable, testing::Values(
    // worked examples of the price, quantity, freight and sheet formulas
    TCase{"SIN(90)", 1.0}, TCase{"RND(2.5)", 2.0}, TCase{"RND(3.5)", 4.0}, TCase{"INT(-2.7)", -2.0},
    TCase{"COS(0)", 1.0}, TCase{"COST*1.15", 10.925}, TCase{"RND(QTY/4)*2", 4.0}, TCase{"RND(COST*1.1)", 10.0},
    TCase{"INT(25/12)", 2.0}, TCase{"LEN * WID * 2", 6.0}, TCase{"SHIPWEIGHT * 2", 246.0},
    TCase{"BASEPRICE * 0.9", 11.25},
    // precedence and associativity
    TCase{"2 + 3 * 4", 14.0}, TCase{"(2 + 3) * 4", 20.0}, TCase{"10 - 4 - 3", 3.0}, TCase{"100 / 10 / 5", 2.0},
    TCase{"2 * 3 ^ 2", 18.0}, TCase{"-2 ^ 2", -4.0}, TCase{"2 ^ 3 ^ 2", 512.0}, TCase{"2 ^ -1", 0.5},
    TCase{"-3 * -2", 6.0}, TCase{"1 - -1", 2.0}, TCase{"+5", 5.0}, TCase{"7 div 2", 3.0}, TCase{"-7 div 2", -3.0},
    TCase{"7 mod 3", 1.0}, TCase{"-7 mod 3", -1.0}, TCase{"10 / 4", 2.5}, TCase{"1 + 2 * 3 = 7", true},
    TCase{"not (1 > 2)", true}, TCase{"not False and False", false}, TCase{"(1 < 2) and (3 >= 3)", true},
    TCase{"False or (2 <> 2)", false}, TCase{"True or False and False", true},
    // numbers at 15 significant digits
    TCase{"0.1 + 0.2", 0.3}, TCase{"0.1 + 0.2 = 0.3", false}, TCase{"1.5e3", 1500.0}, TCase{".5 * 4", 2.0},
    TCase{"1 / 3", 0.333333333333333}, TCase{"PI", 3.14159265358979},
    // rounding halves to even, after 15 significant digits
    TCase{"RND(0.5)", 0.0}, TCase{"RND(1.5)", 2.0}, TCase{"RND(-2.5)", -2.0}, TCase{"RND(-0.4)", 0.0},
    TCase{"RND(2.51)", 3.0}, TCase{"RND(1.15 * 10)", 12.0}, TCase{"INT(2.3 * 100)", 230.0}, TCase{"INT(2.7)", 2.0},
    // trigonometry in degrees
    TCase{"SIN(30)", 0.5}, TCase{"SIN(180)", 0.0}, TCase{"SIN(270)", -1.0}, TCase{"SIN(-90)", -1.0},
    TCase{"SIN(450)", 1.0}, TCase{"COS(90)", 0.0}, TCase{"COS(60)", 0.5}, TCase{"COS(180)", -1.0},
    TCase{"TAN(45)", 1.0}, TCase{"TAN(-45)", -1.0}, TCase{"TAN(0)", 0.0},
    TCase{"SQRT(16)", 4.0}, TCase{"ABS(-3.25)", 3.25}, TCase{"EXP(0)", 1.0}, TCase{"EXP(1)", 2.71828182845905},
    // texts and booleans
    TCase{"'abc' + 'def'", "abcdef"}, TCase{"'It''s'", "It's"}, TCase{"''", ""}, TCase{"'a'#65'b'", "aAb"},
    TCase{"'abc' < 'abd'", true}, TCase{"'abc' = 'ABC'", false}, TCase{"True", true}, TCase{"false", false},
    TCase{"True = True", true}, TCase{"False < True", true},
    // case, comments and layout
    TCase{"rnd(2.5) + Qty", 12.0}, TCase{"{ price } BASEPRICE (* each *) * QTY // total", 125.0},
    TCase{"2 *\n  3", 6.0}));

// Name becomes the last part of the GoogleTest name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct TScriptCase {
  const char* Name;
  const char* Source;
  TValue Expected;
};

class ScriptTable : public testing::TestWithParam<TScriptCase> {};

TEST_P(ScriptTable, GivesExpectedValue) {
  const TScriptCase& c = GetParam();
  EXPECT_EQ(RunText(c.Source), c.Expected) << c.Source;
}

// BreakAndContinue adds 1 + 3 + 5 + 7 + 9 = 25: even numbers are skipped and 11 ends the loop.
// RepeatSeveralStatements sums 1 to 4 into k, giving 10. In DanglingElseBindsInner an else tied to
// the outer if would leave Result at 0. The two short-circuit cases would fail with a division by
// zero if the right side were evaluated. A Result that is assigned takes the place of the last
// expression's value, and NoValue shows that a branch not taken leaves the program with an empty
// value.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTable, testing::Values(
    TScriptCase{"ForSumsIntoResult", "Result := 0; for i := 1 to 10 do Result := Result + i", 55.0},
    TScriptCase{"ForDownto", "s := ''; for i := 3 downto 1 do s := s + IntToStr(i); Result := s", "321"},
    TScriptCase{"ForWithoutRounds", "Result := 7; for i := 5 to 1 do Result := 0", 7.0},
    TScriptCase{"WhileLoop", "n := 1; while n < 100 do n := n * 2; Result := n", 128.0},
    TScriptCase{"RepeatRunsOnce", "n := 10; repeat n := n + 1 until True; Result := n", 11.0},
    TScriptCase{"RepeatSeveralStatements", "n := 0; k := 0; repeat n := n + 1; k := k + n until n = 4; Result := k",
                10.0},
    TScriptCase{"BreakAndContinue",
                "Result := 0; for i := 1 to 100 do begin if i mod 2 = 0 then continue; if i > 9 then break; "
                "Result := Result + i end",
                25.0},
    TScriptCase{"NestedLoops", "Result := 0; for i := 1 to 3 do for j := 1 to 4 do Result := Result + 1", 12.0},
    TScriptCase{"IfElse", "if QTY > 5 then Result := 'many' else Result := 'few'", "many"},
    TScriptCase{"DanglingElseBindsInner", "Result := 0; if True then if False then Result := 1 else Result := 2",
                2.0},
    TScriptCase{"LastExpressionIsTheValue", "a := QTY * 2;\na + 1", 21.0},
    TScriptCase{"ExpressionInBranch", "if QTY > 100 then 1 else 2", 2.0},
    TScriptCase{"ResultWinsOverLastExpression", "Result := 5; 99", 5.0},
    TScriptCase{"TypedVarsStartAtTheirZero",
                "var i, total: Integer; s: String; b: Boolean;\nbegin\n  for i := 1 to 4 do total := total + i;\n"
                "  if not b then Result := s + IntToStr(total)\nend.",
                "10"},
    TScriptCase{"InlineVarWithValue", "var x := 4; Result := x * x", 16.0},
    TScriptCase{"ExitStopsTheProgram", "Result := 1; if True then exit; Result := 2", 1.0},
    TScriptCase{"ExitInsideLoop", "Result := 0; while True do begin Result := Result + 1; if Result = 3 then Exit end",
                3.0},
    TScriptCase{"AssignedNameShadowsWord", "QTY := 3; QTY * BASEPRICE", 37.5},
    TScriptCase{"KeywordsWithoutCase", "BEGIN RESULT := 0; FOR I := 1 TO 3 DO result := Result + i END", 6.0},
    TScriptCase{"EmptyStatements", ";;begin ; end; Result := 1;", 1.0},
    TScriptCase{"ShortCircuitAnd", "x := 0; Result := (x <> 0) and (10 / x > 1)", false},
    TScriptCase{"ShortCircuitOr", "x := 0; Result := (x = 0) or (10 / x > 1)", true},
    TScriptCase{"NoValue", "if False then Result := 1", TValue()}),
    [](const testing::TestParamInfo<TScriptCase>& p) { return p.param.Name; });

// The message a failing program gives; the test fails when it gives a value instead.
std::string ErrorOf(const std::string& source, const TEvalHooks& hooks = TableHooks()) {
  // Compiling and running share one try block, so syntax errors and run-time errors are reported
  // alike. An exception of another type is not caught and fails the test.
  try {
    TValue v = TProgram(source).Run(hooks);
    // This records a failure without leaving the function, so the empty text below is returned and
    // the caller's comparison fails as well.
    ADD_FAILURE() << source << " gave " << v.ToText() << " instead of an error";
  } catch (const EEvalError& e) {
    return e.what();
  }
  return "";
}

// Message is the whole text of what(), including the "at line:column" ending, so a change of
// wording or position must be made here too.
struct TErrorCase {
  const char* Source;
  const char* Message;
};

class ErrorTable : public testing::TestWithParam<TErrorCase> {};

TEST_P(ErrorTable, GivesClearError) {
  const TErrorCase& c = GetParam();
  EXPECT_EQ(ErrorOf(c.Source), c.Message) << c.Source;
}

// Positions count from 1 and name the part at fault. An operator's error points at the operator:
// in "x := QTY - 10; BASEPRICE / x" the slash is character 26. A failing built-in points at its
// name, and a missing part points just past the end, as 1:4 for "2 +". "1 < 2 < 3" is a syntax
// error because comparisons do not chain. "12abc" is reported as 12a, the digits with the first
// character that does not fit.
INSTANTIATE_TEST_SUITE_P(Errors, ErrorTable, testing::Values(
    TErrorCase{"QTY * 2 + FOO", "Unknown identifier FOO at 1:11"},
    TErrorCase{"a := 1;\n  b := a + Missing", "Unknown identifier Missing at 2:12"},
    TErrorCase{"1 / 0", "Division by zero at 1:3"},
    TErrorCase{"x := QTY - 10; BASEPRICE / x", "Division by zero at 1:26"},
    TErrorCase{"5 div 0", "Division by zero at 1:3"}, TErrorCase{"5 mod 0", "Division by zero at 1:3"},
    TErrorCase{"0 ^ -1", "Division by zero at 1:3"}, TErrorCase{"POWER(0, -2)", "Division by zero in POWER at 1:1"},
    TErrorCase{"TAN(90)", "TAN of 90 degrees is undefined at 1:1"},
    TErrorCase{"TAN(-270)", "TAN of -270 degrees is undefined at 1:1"},
    TErrorCase{"SQRT(-1)", "SQRT of a negative number at 1:1"},
    TErrorCase{"EXP(1000)", "Numeric overflow in EXP at 1:1"},
    TErrorCase{"1e308 * 10", "Numeric overflow at 1:7"}, TErrorCase{"(-8) ^ 0.5", "Invalid numeric operation at 1:6"},
    TErrorCase{"7.5 div 2", "DIV needs whole numbers at 1:5"},
    TErrorCase{"2 +", "Syntax error: expected a value but found end of text at 1:4"},
    TErrorCase{"(1 + 2", "Syntax error: expected ')' but found end of text at 1:7"},
    TErrorCase{"1 2", "Syntax error: expected ';' or end of text but found 2 at 1:3"},
    TErrorCase{"if QTY > 1 Result := 1", "Syntax error: expected THEN but found Result at 1:12"},
    TErrorCase{"1 < 2 < 3", "Syntax error: expected ';' or end of text but found '<' at 1:7"},
    TErrorCase{"'abc", "Text is not closed at 1:1"}, TErrorCase{"{ no end", "Comment is not closed at 1:1"},
    TErrorCase{"QTY ? 2", "Unexpected character '?' at 1:5"}, TErrorCase{"12abc", "Invalid number 12a at 1:1"},
    TErrorCase{"3 := 4", "Cannot assign to this expression at 1:3"},
    TErrorCase{"break", "BREAK outside a loop at 1:1"},
    TErrorCase{"RND(1, 2)", "RND takes 1 argument(s), not 2 at 1:1"},
    TErrorCase{"NOSUCH(1)", "Unknown function NOSUCH at 1:1"},
    TErrorCase{"'a' + 1", "Operator + cannot combine String and Number at 1:5"},
    TErrorCase{"QTY > 1 and QTY",
               "Operator AND needs Boolean operands, not Number; put comparisons in parentheses at 1:9"},
    TErrorCase{"not 'a'", "Operator NOT needs Boolean operands, not String at 1:1"},
    TErrorCase{"if QTY then 1", "IF needs a Boolean condition, not Number at 1:4"},
    TErrorCase{"SIN('a')", "SIN expects a number, not String at 1:1"},
    TErrorCase{"Result := Result + 1", "Variable Result is used before it has a value at 1:11"},
    TErrorCase{"for i := 1 to 2.5 do ;", "FOR end must be a whole number at 1:15"},
    TErrorCase{"var x: Money;", "Unknown type Money at 1:8"},
    TErrorCase{"QTY.Value", "Cannot reach Value of a value that is not an object at 1:1"}));

TEST(ProgramSafety, EndlessLoopStopsAtTheStepLimit) {
  // The body is empty, so the rounds of the loop must count as steps by themselves. The position
  // is that of the loop, not of the statement last run.
  EXPECT_EQ(ErrorOf("while true do ;"), "Step limit of 1000000 exceeded (endless loop?) at 1:1");
  EXPECT_EQ(ErrorOf("x := 0;\nrepeat x := x + 1 until False"),
            "Step limit of 1000000 exceeded (endless loop?) at 2:1");
}

TEST(ProgramSafety, StepLimitIsConfigurable) {
  TEvalHooks hooks;
  // The limit travels with the hooks given to Run, so one compiled program can run under different
  // limits.
  hooks.StepLimit = 100;
  TProgram loop("Result := 0; for i := 1 to N do Result := Result + 1");
  hooks.OnWord = [](std::string_view) -> std::optional<TValue> { return TValue(40); };
  // N is the one name the program does not assign, so the hook can answer without looking at it.
  // 40 rounds fit into 100 steps, while 1000 rounds cannot.
  EXPECT_EQ(loop.Run(hooks), TValue(40));
  hooks.OnWord = [](std::string_view) -> std::optional<TValue> { return TValue(1000); };
  EXPECT_THROW(loop.Run(hooks), EEvalError);
}

TEST(ProgramSafety, DeepNestingIsAnErrorNotACrash) {
  std::string deep(100000, '(');
  // Constructing the program is enough to throw, since nothing is run. Both texts are also left
  // unclosed, so what counts is that an EEvalError comes back before recursion uses up the stack.
  EXPECT_THROW(TProgram p(deep + "1"), EEvalError);
  std::string blocks;
  for (int i = 0; i < 10000; ++i) blocks += "begin ";
  EXPECT_THROW(TProgram p(blocks), EEvalError);
}

TEST(ProgramSafety, RunawayTextStopsBeforeMemoryRunsOut) {
  // The text doubles each round, so 30 rounds would already ask for 2^30 characters. A limit on
  // rounds alone would come far too late; the error points at the + that makes the text.
  EXPECT_EQ(ErrorOf("s := 'x'; while True do s := s + s"), "Text is too long at 1:32");
}

// A chain of operators nests no parentheses, but its tree is as deep as the chain is long: 20,000 terms
// overflowed the stack while running. Chains, property paths and signs alike are bounded by the tree's height.
TEST(ProgramSafety, LongChainsAreBoundedByTheHeightOfTheirTree) {
  // Joins the given number of terms, so there is one operator fewer: chain(3, "+", "1") is
  // "1+1+1".
  auto chain = [](int terms, const std::string& op, const std::string& term) {
    std::string s = term;
    for (int i = 1; i < terms; ++i) s += op + term;
    return s;
  };
  // 999 operators stay within the bound, so this chain must both compile and run.
  EXPECT_EQ(TProgram(chain(1000, "+", "1")).Run(), TValue(1000.0));
  EXPECT_EQ(TProgram(chain(1000, " and ", "True")).Run(), TValue(true));
  const std::string tooDeep = "Formula is nested too deeply (more than 1000 operations inside one another) at ";
  // Every expected column belongs to the 1000th operation. In "1+1+..." operator k stands at
  // column 2k, which gives 2000. With " or " the first operator is at column 7 and the next ones
  // follow every 9 characters: 7 + 999 * 9 = 8998. After "Result := " the first minus is at 14 and
  // the step is 4: 14 + 999 * 4 = 4010. For ".a" the position is that of the name after the dot,
  // hence 2001.
  struct {
    std::string Source, Where;
  } cases[] = {{chain(20000, "+", "1"), "1:2000"},  // at the operator that makes the tree too high
               {chain(20000, "*", "2"), "1:2000"},
               {chain(20000, " or ", "False"), "1:8998"},
               {"x" + chain(20000, "", ".a"), "1:2001"},
               {"Result := " + chain(20000, "-", "QTY"), "1:4010"}};
  for (const auto& c : cases) {
    try {
      // The program is not run here: the bound must hold at compile time, before anything walks
      // the tree.
      TProgram p(c.Source);
      ADD_FAILURE() << c.Source.substr(0, 40) << " compiled";
    } catch (const EEvalError& e) {
      EXPECT_EQ(std::string(e.what()), tooDeep + c.Where) << c.Source.substr(0, 40);
    }
  }
}

// The step limit counts work: every 1,024 characters a step makes or copies count a step, so a loop that
// copies 4 MB a round stops after about 250 rounds rather than after a million (13 minutes).
TEST(ProgramSafety, CopyingTextCountsAgainstTheStepLimit) {
  // 21 doublings make s 2^21 characters long, so each s + s makes 2^22, which counts as 4,096
  // steps. About 244 such rounds use up the million, and the error points at the while loop.
  EXPECT_EQ(ErrorOf("s := 'x'; for i := 1 to 21 do s := s + s; while true do t := s + s"),
            "Step limit of 1000000 exceeded (endless loop?) at 1:43");
  TEvalHooks hooks;
  hooks.StepLimit = 10000;
  // The loop calls NEXT once a round as its condition, so the hook counts the rounds. It answers
  // True each time, which leaves the step limit as the only way out.
  int rounds = 0;
  hooks.OnFunction = [&](std::string_view, std::span<const TValue>) -> std::optional<TValue> {
    ++rounds;
    return TValue(true);
  };
  EXPECT_THROW(TProgram("s := 'x'; for i := 1 to 20 do s := s + s; while NEXT() do t := s").Run(hooks), EEvalError);
  // 1 MiB copied a round counts 1,024 steps: the limit is reached within 10 rounds, not 10,000.
  EXPECT_LE(rounds, 10);
  // Short texts cost what they always did.
  EXPECT_EQ(TProgram("s := ''; for i := 1 to 1000 do s := s + 'ab'; Result := Length(s)").Run(), TValue(2000.0));
}

TEST(ProgramHooks, PriceFormulaUsesQtyAndBasePriceThroughTheWordHook) {
  double qty = 0, base = 0;
  // Records the names in the order the program asks for them, which shows both the spelling passed
  // and which words were looked up.
  std::vector<std::string> asked;
  TEvalHooks hooks;
  hooks.OnWord = [&](std::string_view name) -> std::optional<TValue> {
    asked.emplace_back(name);
    if (name == "QTY") return TValue(qty);
    if (name == "BASEPRICE") return TValue(base);
    return std::nullopt;
  };
  TProgram p("IF QTY >= 100 THEN RESULT := BASEPRICE * 0.9 ELSE RESULT := BASEPRICE");
  // The hook holds references to these variables, so the second run sees new values without a new
  // program or new hooks.
  qty = 150, base = 20;
  EXPECT_EQ(p.RunNumber(hooks), 18.0);
  qty = 5, base = 20;
  EXPECT_EQ(p.RunNumber(hooks), 20.0);
  // Words come as written, and RESULT (assigned by the program) is never asked for.
  EXPECT_EQ(asked, (std::vector<std::string>{"QTY", "BASEPRICE", "QTY", "BASEPRICE"}));
}

TEST(ProgramHooks, HostDecidesLetterCaseOfWords) {
  TEvalHooks hooks;
  hooks.OnWord = [](std::string_view name) -> std::optional<TValue> {
    if (name == "COST") return TValue(10.0);  // this host binds only words written in capitals
    return std::nullopt;
  };
  EXPECT_EQ(TProgram("COST * 1.15").RunNumber(hooks), 11.5);
  // TableHooks would accept this spelling because it raises the name itself; the program passes
  // the word on unchanged.
  EXPECT_EQ(ErrorOf("cost * 1.15", hooks), "Unknown identifier cost at 1:1");
}

TEST(ProgramHooks, WordHookMayGiveTextsAndOverridePi) {
  TEvalHooks hooks;
  hooks.OnWord = [](std::string_view name) -> std::optional<TValue> {
    if (name == "T1") return TValue("North");
    // The hook is asked before the built-in constant, so a host can give PI its own value. A host
    // that returns nullopt leaves the usual PI in place.
    if (name == "PI") return TValue(3.0);
    return std::nullopt;
  };
  EXPECT_EQ(TProgram("T1 + ' region'").Run(hooks), TValue("North region"));
  EXPECT_EQ(TProgram("PI * 2").Run(hooks), TValue(6.0));
}

TEST(ProgramHooks, FunctionHookAddsHostFunctions) {
  std::vector<std::string> calls;
  TEvalHooks hooks;
  hooks.OnFunction = [&](std::string_view name, std::span<const TValue> args) -> std::optional<TValue> {
    calls.emplace_back(name);
    if (base::SameText(name, "ROUND2") && args.size() == 1) return TValue(std::round(args[0].Number() * 100) / 100);
    // Thrown without a position: the program adds that of the call, so the message below ends in
    // "at 1:5".
    if (base::SameText(name, "FAIL")) throw EEvalError("Host refused");
    // With nullopt the host declines the name, and the program then reports an unknown function.
    return std::nullopt;
  };
  // 2.346 * 100 rounds to 235, giving 2.35, and RND(0.5) adds 0 because the half goes to the even
  // number.
  EXPECT_EQ(TProgram("Round2(2.346) + RND(0.5)").Run(hooks), TValue(2.35));
  EXPECT_EQ(calls, std::vector<std::string>{"Round2"});  // built-ins never reach the hook
  EXPECT_EQ(ErrorOf("1 + Fail(2)", hooks), "Host refused at 1:5");
  EXPECT_EQ(ErrorOf("Other()", hooks), "Unknown function Other at 1:1");
}

TEST(ProgramHooks, CompiledOnceRunsWithDifferentValues) {
  TProgram p("RND(QTY / 4) * 2");
  // The halves go to the even neighbour: 14 / 4 is 3.5 and becomes 4, 6 / 4 is 1.5 and becomes 2,
  // and 2 / 4 is 0.5 and becomes 0. Each is then doubled.
  for (auto [qty, expected] : {std::pair{10.0, 4.0}, {14.0, 8.0}, {6.0, 4.0}, {2.0, 0.0}}) {
    TEvalHooks hooks;
    hooks.OnWord = [q = qty](std::string_view) -> std::optional<TValue> { return TValue(q); };
    EXPECT_EQ(p.RunNumber(hooks), expected) << qty;
  }
}

TEST(ProgramHooks, RunNumberRefusesTextAndNoValue) {
  EXPECT_THROW(TProgram("'abc'").RunNumber(), EEvalError);
  // An assignment to a name other than Result gives the program no value. Run returns that as an
  // empty value, but RunNumber throws instead of reading it as 0.
  EXPECT_THROW(TProgram("x := 1").RunNumber(), EEvalError);
  EXPECT_EQ(TProgram("x := 1").Run(), TValue());
}

}  // namespace
}  // namespace eval
