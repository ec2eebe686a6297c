/*
 * Runs a parsed formula or script by walking its tree. TProgram parses the source once; each Run
 * builds a fresh TMachine, which holds the variable slots, the step count and the last expression
 * value, so runs share nothing here but the constant tree. Exec carries out statements and returns
 * how control goes on, while Eval yields values and charges text to the same step budget. Words
 * and functions of the host are reached through the hooks during the run. Failures travel as
 * EEvalError, which AtPos gives a position when it has none.
 */
#include "platform/eval/program.h"

#include <cmath>
#include <numbers>

#include "platform/base/strings.h"
#include "platform/eval/ast.h"
#include "platform/eval/parser.h"

namespace eval {

namespace {

// Keeps a runaway concatenation loop from taking the machine's memory before the step limit is reached.
constexpr size_t kMaxTextLength = 4u << 20;
// Steps count work, not only statements: every text a step makes or copies counts one more step for each
// this many characters, so that a loop copying megabytes a round stops as soon as one copying nothing would.
constexpr size_t kTextPerStep = 1024;

// What a finished statement tells the one around it. Break and Continue climb through blocks and
// IFs until a loop takes them; Exit also climbs through loops, up to Run.
enum class TFlow { Normal, Break, Continue, Exit };

[[noreturn]] void Fail(const std::string& problem, TSourcePos pos) { throw EEvalError(problem, pos); }

// Errors raised by hooks, objects and built-ins carry no position; the call's position is added here.
template <typename F>
auto AtPos(TSourcePos pos, F&& f) {
  try {
    return f();
  } catch (const EEvalError& e) {
    // With nested calls the innermost position wins, because each outer AtPos finds Line already
    // set and passes the error on.
    if (e.Pos().Line > 0) throw;
    throw EEvalError(e.Problem(), pos);
  }
}

// Turns the silent results of floating-point arithmetic into errors: 1e200 * 1e200 is infinite and
// reports an overflow, (-8) ^ 0.5 is NaN and reports an invalid operation.
inline double Finite(double x, TSourcePos pos) {
  if (std::isnan(x)) Fail("Invalid numeric operation", pos);
  if (std::isinf(x)) Fail("Numeric overflow", pos);
  return x;
}

const char* OpText(TBinaryOp op) {
  switch (op) {
    case TBinaryOp::Add: return "+";
    case TBinaryOp::Subtract: return "-";
    case TBinaryOp::Multiply: return "*";
    case TBinaryOp::Divide: return "/";
    case TBinaryOp::IntDiv: return "DIV";
    case TBinaryOp::Mod: return "MOD";
    case TBinaryOp::Power: return "^";
    case TBinaryOp::Equal: return "=";
    case TBinaryOp::NotEqual: return "<>";
    case TBinaryOp::Less: return "<";
    case TBinaryOp::LessEqual: return "<=";
    case TBinaryOp::Greater: return ">";
    case TBinaryOp::GreaterEqual: return ">=";
  }
  return "?";
}

// The state of a single run. It keeps references to the tree and the hooks, so both must outlive
// it, and Run moves the result out of its fields, so a machine serves one run only.
class TMachine {
 public:
  TMachine(const TProgramCode& code, const TEvalHooks& hooks)
      : code_(code),
        hooks_(hooks),
        locals_(code.SlotNames.size()),
        assigned_(code.SlotNames.size(), false),
        limit_(hooks.StepLimit > 0 ? hooks.StepLimit : TEvalHooks::kDefaultStepLimit) {}

  // An assigned Result wins over the last expression, even when the value assigned is Empty. A
  // negative ResultSlot means there is no such variable, so it must be tested before it is used as
  // an index.
  TValue Run() {
    for (const auto& s : code_.Statements)
      if (Exec(*s) == TFlow::Exit) break;
    TValue result;
    if (code_.ResultSlot >= 0 && assigned_[code_.ResultSlot]) result = std::move(locals_[code_.ResultSlot]);
    else if (hasLast_) result = std::move(last_);
    // Only the final value is rounded here, so 0.1 + 0.2 leaves as 0.3 while the sums inside the
    // run keep their full precision.
    if (result.IsNumber()) result = TValue(RoundToSignificant(result.Number()));
    return result;
  }

 private:
  // The error names the innermost running loop, the likely culprit, rather than whichever statement tripped it.
  void Step(TSourcePos pos, int64_t count = 1) {
    // The count grows before the test, so with a limit of 10 the tenth step still runs and the
    // eleventh fails.
    if ((steps_ += count) > limit_)
      Fail("Step limit of " + std::to_string(limit_) + " exceeded (endless loop?)", loopPos_.Line > 0 ? loopPos_ : pos);
  }

  // Carries the remainder over, so that many short texts count as much as one long text. Two texts
  // of 700 characters: the first costs nothing, the second brings the total to 1400, which costs
  // one step and leaves 376.
  void CountText(size_t chars, TSourcePos pos) {
    text_ += chars;
    if (text_ < kTextPerStep) return;
    const auto steps = static_cast<int64_t>(text_ / kTextPerStep);
    text_ %= kTextPerStep;
    Step(pos, steps);
  }

  // Marks a loop as the innermost one while its scope lives. The destructor puts the enclosing
  // loop back on every way out, including a return from the middle of a round and an exception.
  struct TLoopScope {
    TLoopScope(TMachine& m, TSourcePos pos) : machine(m), saved(m.loopPos_) { m.loopPos_ = pos; }
    ~TLoopScope() { machine.loopPos_ = saved; }
    TMachine& machine;
    TSourcePos saved;
  };

  // Value and flag must change together: reading a slot whose flag is not set is an error,
  // whatever the slot holds.
  void Store(int slot, TValue v) {
    locals_[slot] = std::move(v);
    assigned_[slot] = true;
  }

  // --- statements

  TFlow Exec(const TStmt& s) {
    // Charged for each statement whatever its kind; loops charge each round on top. A WHILE that
    // runs three rounds over a single assignment costs 1 + 3 * 2 = 7 steps.
    Step(s.Pos);
    switch (s.Kind) {
      case TStmtKind::Empty: return TFlow::Normal;
      case TStmtKind::Declare: Store(s.Slot, s.Initial); return TFlow::Normal;
      case TStmtKind::Assign: Store(s.Slot, Eval(*s.Value)); return TFlow::Normal;
      case TStmtKind::SetProperty: SetProperty(s); return TFlow::Normal;
      case TStmtKind::Expression:
        last_ = Eval(*s.Value);
        hasLast_ = true;
        return TFlow::Normal;
      case TStmtKind::Block:
        for (const auto& b : s.Body) {
          // Anything but Normal skips the rest of the block and goes up unchanged, since only a
          // loop may consume Break or Continue.
          TFlow f = Exec(*b);
          if (f != TFlow::Normal) return f;
        }
        return TFlow::Normal;
      case TStmtKind::If:
        if (Condition(*s.Value, "IF")) return Exec(*s.Body[0]);
        return s.Body.size() > 1 ? Exec(*s.Body[1]) : TFlow::Normal;
      case TStmtKind::While: {
        TLoopScope scope(*this, s.Pos);
        while (Condition(*s.Value, "WHILE")) {
          Step(s.Pos);
          TFlow f = Exec(*s.Body[0]);
          // Continue needs no test here: like Normal it falls through to the next check of the
          // condition.
          if (f == TFlow::Break) break;
          if (f == TFlow::Exit) return f;
        }
        return TFlow::Normal;
      }
      case TStmtKind::Repeat: {
        TLoopScope scope(*this, s.Pos);
        for (;;) {
          // A body without statements charges nothing itself, so this step is what stops an
          // endless REPEAT with an empty body.
          Step(s.Pos);
          for (const auto& b : s.Body) {
            TFlow f = Exec(*b);
            if (f == TFlow::Exit) return f;
            // A plain break would leave only the walk over the body and still test UNTIL, so Break
            // has to return. Continue wants just that and breaks.
            if (f == TFlow::Break) return TFlow::Normal;
            if (f == TFlow::Continue) break;
          }
          if (Condition(*s.Value, "UNTIL")) return TFlow::Normal;
        }
      }
      case TStmtKind::For: return ExecFor(s);
      case TStmtKind::Break: return TFlow::Break;
      case TStmtKind::Continue: return TFlow::Continue;
      case TStmtKind::Exit: return TFlow::Exit;
    }
    return TFlow::Normal;
  }

  // Rounds before the test, so a bound computed as 2.3 * 100, which is 229.99999999999997 in
  // binary, passes as 230. An empty value is accepted as a number; text and Booleans are not.
  double WholeNumber(const TExpr& e, const char* what) {
    TValue v = Eval(e);
    if (!v.IsNumber() && !v.IsEmpty()) Fail(std::string(what) + " must be a number", e.Pos);
    double d = RoundToSignificant(v.Number());
    if (d != std::trunc(d)) Fail(std::string(what) + " must be a whole number", e.Pos);
    return d;
  }

  TFlow ExecFor(const TStmt& s) {
    // Both bounds are taken once, before the first round, as Pascal does.
    double from = WholeNumber(*s.Value, "FOR start");
    double to = WholeNumber(*s.Limit, "FOR end");
    double step = s.Downto ? -1 : 1;
    TLoopScope scope(*this, s.Pos);
    // The counter is separate from the script's variable: assigning that variable in the body
    // changes the rest of the round but not the number of rounds. FOR 1 to 3 leaves it at 3 unless
    // the body changes it, and a range with no rounds leaves it untouched.
    for (double i = from; s.Downto ? i >= to : i <= to; i += step) {
      Step(s.Pos);
      Store(s.Slot, TValue(i));
      TFlow f = Exec(*s.Body[0]);
      if (f == TFlow::Break) break;
      if (f == TFlow::Exit) return f;
    }
    return TFlow::Normal;
  }

  // Takes Booleans only; a number or an empty value is not converted but reported with the keyword
  // in `where`.
  bool Condition(const TExpr& e, const char* where) {
    TValue v = Eval(e);
    if (!v.IsBoolean()) Fail(std::string(where) + " needs a Boolean condition, not " + KindName(v.Kind()), e.Pos);
    return v.Boolean();
  }

  // Never returns null, so callers may dereference the result at once. The shared pointer they get
  // keeps the object alive through the call they make on it.
  std::shared_ptr<IScriptObject> ObjectOf(const TExpr& e, const std::string& member) {
    TValue v = Eval(e);
    if (!v.IsObject() || !v.Object())
      Fail("Cannot reach " + member + " of a value that is not an object", e.Pos);
    return v.Object();
  }

  void SetProperty(const TStmt& s) {
    // The object is evaluated before the value, so side effects and errors of the target come
    // first.
    std::shared_ptr<IScriptObject> obj = ObjectOf(*s.Object, s.Name);
    TValue v = Eval(*s.Value);
    bool ok = AtPos(s.Pos, [&] { return obj->SetProperty(s.Name, v); });
    if (!ok) Fail(obj->ScriptClassName() + " has no property " + s.Name, s.Pos);
  }

  // --- expressions

  TValue Eval(const TExpr& e) {
    // Subexpressions come back through Eval rather than EvalNode, so each text is charged, copies
    // of constants and variables included: 'ab' + 'cd' counts 2 + 2 + 4 = 8 characters.
    TValue v = EvalNode(e);
    if (v.IsString()) CountText(v.String().size(), e.Pos);
    return v;
  }

  TValue EvalNode(const TExpr& e) {
    switch (e.Kind) {
      case TExprKind::Constant: return e.Constant;
      case TExprKind::Local:
        if (!assigned_[e.Slot]) Fail("Variable " + e.Name + " is used before it has a value", e.Pos);
        return locals_[e.Slot];
      case TExprKind::Word: return Word(e);
      case TExprKind::Negate: {
        TValue v = Eval(*e.Args[0]);
        if (!v.IsNumber() && !v.IsEmpty()) Fail(std::string("Sign needs a number, not ") + KindName(v.Kind()), e.Pos);
        double d = -v.Number();
        // Negating zero gives -0.0, which equals 0 but carries a sign; both zeros leave here as
        // plain 0.
        return d == 0 ? 0.0 : d;
      }
      case TExprKind::Not: return !Logical(*e.Args[0], "NOT", e.Pos);
      // The right operand is evaluated only when the left one is True, so a False on the left also
      // hides errors on the right. OR does the same for a True.
      case TExprKind::And: return Logical(*e.Args[0], "AND", e.Pos) && Logical(*e.Args[1], "AND", e.Pos);
      case TExprKind::Or: return Logical(*e.Args[0], "OR", e.Pos) || Logical(*e.Args[1], "OR", e.Pos);
      case TExprKind::Binary: return Binary(e);
      case TExprKind::Builtin: return Call(e, 0, [&](std::span<const TValue> a) { return e.Builtin->Call(a); });
      case TExprKind::HostCall:
        return Call(e, 0, [&](std::span<const TValue> a) {
          std::optional<TValue> r;
          // A host without OnFunction and one that returns nullopt end in the same error.
          if (hooks_.OnFunction) r = hooks_.OnFunction(e.Name, a);
          if (!r) Fail("Unknown function " + e.Name, e.Pos);
          return std::move(*r);
        });
      case TExprKind::Property: {
        std::shared_ptr<IScriptObject> obj = ObjectOf(*e.Args[0], e.Name);
        TValue out;
        if (AtPos(e.Pos, [&] { return obj->GetProperty(e.Name, out); })) return out;
        // A method without arguments may be written without parentheses, as in Pascal.
        if (AtPos(e.Pos, [&] { return obj->CallMethod(e.Name, {}, out); })) return out;
        Fail(obj->ScriptClassName() + " has no property " + e.Name, e.Pos);
      }
      case TExprKind::Method: {
        std::shared_ptr<IScriptObject> obj = ObjectOf(*e.Args[0], e.Name);
        // Args[0] is the object itself, already evaluated above, so the script's arguments start
        // at 1.
        return Call(e, 1, [&](std::span<const TValue> a) {
          TValue out;
          if (!obj->CallMethod(e.Name, a, out)) Fail(obj->ScriptClassName() + " has no method " + e.Name, e.Pos);
          return out;
        });
      }
    }
    return TValue();
  }

  // Evaluates e.Args from `first` on and hands them to f; short argument lists stay off the heap.
  template <typename F>
  TValue Call(const TExpr& e, size_t first, F&& f) {
    // `first` must not exceed the number of Args, or this unsigned subtraction wraps around.
    size_t n = e.Args.size() - first;
    if (n <= 4) {
      TValue buf[4];
      for (size_t i = 0; i < n; ++i) buf[i] = Eval(*e.Args[first + i]);
      return AtPos(e.Pos, [&] { return f(std::span<const TValue>(buf, n)); });
    }
    std::vector<TValue> args;
    args.reserve(n);
    for (size_t i = 0; i < n; ++i) args.push_back(Eval(*e.Args[first + i]));
    return AtPos(e.Pos, [&] { return f(std::span<const TValue>(args)); });
  }

  // The order decides who owns a name: registered objects first, then OnWord, then the constant,
  // so a host may give PI a meaning of its own.
  TValue Word(const TExpr& e) {
    if (const auto* obj = hooks_.FindObject(e.Name)) return TValue(*obj);
    if (hooks_.OnWord) {
      std::optional<TValue> v = AtPos(e.Pos, [&] { return hooks_.OnWord(e.Name); });
      if (v) return std::move(*v);
    }
    if (base::SameText(e.Name, "PI")) return std::numbers::pi;
    Fail("Unknown identifier " + e.Name, e.Pos);
  }

  bool Logical(const TExpr& operand, const char* op, TSourcePos pos) {
    TValue v = Eval(operand);
    if (!v.IsBoolean()) {
      // Pascal binds AND tighter than '>', so "QTY > 1 and QTY < 20" lands here; say how to write it.
      std::string hint = v.IsNumber() ? "; put comparisons in parentheses" : "";
      Fail(std::string("Operator ") + op + " needs Boolean operands, not " + KindName(v.Kind()) + hint, pos);
    }
    return v.Boolean();
  }

  TValue Binary(const TExpr& e) {
    TValue a = Eval(*e.Args[0]);
    TValue b = Eval(*e.Args[1]);
    TBinaryOp op = e.Op;
    // Empty takes the kind of the other side (0, '' or False), as a NULL field reads.
    TValueKind ka = a.IsEmpty() ? b.Kind() : a.Kind();
    TValueKind kb = b.IsEmpty() ? a.Kind() : b.Kind();
    // Two empty operands count as numbers, so comparing them with '=' gives True instead of a
    // mismatch.
    if (ka == TValueKind::Empty) ka = kb = TValueKind::Number;
    if (ka == TValueKind::Number && kb == TValueKind::Number) return Arithmetic(op, a.Number(), b.Number(), e.Pos);
    if (ka != kb) Mismatch(e, ka, kb);
    if (ka == TValueKind::String) {
      const std::string& x = a.String();
      const std::string& y = b.String();
      if (op == TBinaryOp::Add) {
        // Tested before joining, so a text over the limit is never built; exactly 4194304
        // characters still pass.
        if (x.size() + y.size() > kMaxTextLength) Fail("Text is too long", e.Pos);
        return x + y;
      }
      if (auto c = Compare(op, base::CompareStr(x, y))) return *c;
      Mismatch(e, ka, kb);
    }
    if (ka == TValueKind::Boolean) {
      // False counts as 0 and True as 1, so False < True holds.
      if (auto c = Compare(op, static_cast<int>(a.Boolean()) - static_cast<int>(b.Boolean()))) return *c;
      Mismatch(e, ka, kb);
    }
    // Objects: only identity.
    if (op == TBinaryOp::Equal) return a.Object() == b.Object();
    if (op == TBinaryOp::NotEqual) return a.Object() != b.Object();
    Mismatch(e, ka, kb);
  }

  // Gets the kinds after an empty side has taken over the other's, so the message never names
  // Empty.
  [[noreturn]] void Mismatch(const TExpr& e, TValueKind a, TValueKind b) {
    Fail(std::string("Operator ") + OpText(e.Op) + " cannot combine " + KindName(a) + " and " + KindName(b), e.Pos);
  }

  // Reads c as a three-way result: negative, zero or positive. Operators that do not compare give
  // nullopt, which lets Binary report 'a' * 'b' as a mismatch.
  static std::optional<bool> Compare(TBinaryOp op, int c) {
    switch (op) {
      case TBinaryOp::Equal: return c == 0;
      case TBinaryOp::NotEqual: return c != 0;
      case TBinaryOp::Less: return c < 0;
      case TBinaryOp::LessEqual: return c <= 0;
      case TBinaryOp::Greater: return c > 0;
      case TBinaryOp::GreaterEqual: return c >= 0;
      default: return std::nullopt;
    }
  }

  static double Whole(double x, const char* op, TSourcePos pos) {
    double r = RoundToSignificant(x);
    if (r != std::trunc(r)) Fail(std::string(op) + " needs whole numbers", pos);
    return r;
  }

  static TValue Arithmetic(TBinaryOp op, double x, double y, TSourcePos pos) {
    switch (op) {
      case TBinaryOp::Add: return Finite(x + y, pos);
      case TBinaryOp::Subtract: return Finite(x - y, pos);
      case TBinaryOp::Multiply: return Finite(x * y, pos);
      case TBinaryOp::Divide:
        if (y == 0) Fail("Division by zero", pos);
        return Finite(x / y, pos);
      case TBinaryOp::IntDiv:
      case TBinaryOp::Mod: {
        const char* name = op == TBinaryOp::IntDiv ? "DIV" : "MOD";
        // Rounding comes before the zero test, so the divisor tested is the one used.
        double a = Whole(x, name, pos), b = Whole(y, name, pos);
        if (b == 0) Fail("Division by zero", pos);
        // -7 DIV 2 gives -3 and -7 MOD 2 gives -1, so the remainder takes the sign of the left
        // operand.
        double r = op == TBinaryOp::IntDiv ? std::trunc(a / b) : std::fmod(a, b);  // both truncate, as Pascal
        // -1 DIV 2 truncates -0.5 to -0.0; this drops the sign.
        return r == 0 ? 0.0 : r;
      }
      case TBinaryOp::Power:
        if (x == 0 && y < 0) Fail("Division by zero", pos);
        return Finite(std::pow(x, y), pos);
      default: {
        int c = x < y ? -1 : (x > y ? 1 : 0);
        // Numbers are compared exactly, without the rounding Run applies. Compare has a value here
        // because the arithmetic operators were all handled above; a new one needs its own case.
        return *Compare(op, c);
      }
    }
  }

  const TProgramCode& code_;
  const TEvalHooks& hooks_;
  std::vector<TValue> locals_;
  std::vector<bool> assigned_;
  int64_t steps_ = 0;
  int64_t limit_;
  size_t text_ = 0;  // characters made or copied since the last step they counted for
  TValue last_;
  bool hasLast_ = false;
  // A Line of 0 means that no loop is running.
  TSourcePos loopPos_;
};

}  // namespace

// Keeps names unique without regard to case: adding a known name replaces its object in place.
void TEvalHooks::AddObject(std::string name, std::shared_ptr<IScriptObject> object) {
  for (auto& o : objects_) {
    if (base::SameText(o.first, name)) {
      o.second = std::move(object);
      return;
    }
  }
  objects_.emplace_back(std::move(name), std::move(object));
}

// The pointer leads into the vector, so a later AddObject or ClearObjects may invalidate it; Word
// copies the object at once.
const std::shared_ptr<IScriptObject>* TEvalHooks::FindObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (base::SameText(o.first, name)) return &o.second;
  return nullptr;
}

TProgram::TProgram(std::string_view source) : source_(source), code_(Parse(source)) {}
// Defined here, where TProgramCode is complete: the header only declares it, and unique_ptr needs
// the full type to delete it. A program that was moved from has no tree and must not be run.
TProgram::~TProgram() = default;
TProgram::TProgram(TProgram&&) noexcept = default;
TProgram& TProgram::operator=(TProgram&&) noexcept = default;

TValue TProgram::Run(const TEvalHooks& hooks) const { return TMachine(*code_, hooks).Run(); }

double TProgram::RunNumber(const TEvalHooks& hooks) const {
  TValue v = Run(hooks);
  // Inside an expression an empty value reads as 0, but as the whole result it is refused.
  if (v.IsEmpty()) throw EEvalError("The formula gives no value");
  if (!v.IsNumber()) throw EEvalError(std::string("The formula gives a ") + KindName(v.Kind()) + ", not a number");
  return v.Number();
}

}  // namespace eval
