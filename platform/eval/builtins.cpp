/*
 * Holds the built-in functions of the evaluator and the table that finds them by name. A caller
 * gets an entry from FindBuiltin and runs its function on a span of values; the function reads its
 * arguments through Num, Str or WholeArg, which check their kind. Problems leave as EEvalError
 * through Fail. Rounding and the sine and cosine in degrees stand outside the table functions,
 * which call them.
 */
#include "platform/eval/builtins.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"

namespace eval {

namespace {

// Being marked noreturn, it lets Num and Str end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& problem) { throw EEvalError(problem); }

// Turns results that are not finite into errors, so that NaN or infinity does not travel on
// through a formula.
double Checked(double x, const char* fn) {
  if (std::isnan(x)) Fail(std::string("Invalid argument to ") + fn);
  if (std::isinf(x)) Fail(std::string("Numeric overflow in ") + fn);
  return x == 0 ? 0.0 : x;  // no negative zero in results
}

// An empty value passes as a number. The index is not checked here, so the caller must supply at
// least the number of arguments the table entry asks for.
double Num(std::span<const TValue> a, size_t i, const char* fn) {
  const TValue& v = a[i];
  if (v.IsNumber() || v.IsEmpty()) return v.Number();
  Fail(std::string(fn) + " expects a number, not " + KindName(v.Kind()));
}

// Returns a reference, not a copy, so the result is to be used while the arguments are alive.
const std::string& Str(std::span<const TValue> a, size_t i, const char* fn) {
  const TValue& v = a[i];
  if (v.IsString() || v.IsEmpty()) return v.String();
  Fail(std::string(fn) + " expects a text, not " + KindName(v.Kind()));
}

// Compares without rounding first, unlike INT and TRUNC. NaN is refused too, since it is unequal
// to itself.
double WholeArg(std::span<const TValue> a, size_t i, const char* fn) {
  double x = Num(a, i, fn);
  if (x != std::trunc(x)) Fail(std::string(fn) + " expects a whole number");
  return x;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. ROUND is the same function under
// another name.
TValue FnRnd(std::span<const TValue> a) { return RoundHalfEven(Num(a, 0, "RND")); }
TValue FnRound(std::span<const TValue> a) { return RoundHalfEven(Num(a, 0, "ROUND")); }
TValue FnInt(std::span<const TValue> a) { return TruncateTowardZero(Num(a, 0, "INT")); }
TValue FnTrunc(std::span<const TValue> a) { return TruncateTowardZero(Num(a, 0, "TRUNC")); }
// The fraction keeps the sign of the number: -2.75 gives -0.75. Rounding first keeps
// 229.99999999999997 from yielding a fraction close to 1.
TValue FnFrac(std::span<const TValue> a) {
  double x = RoundToSignificant(Num(a, 0, "FRAC"));
  return Checked(x - std::trunc(x), "FRAC");
}
TValue FnAbs(std::span<const TValue> a) { return std::fabs(Num(a, 0, "ABS")); }
TValue FnSqrt(std::span<const TValue> a) {
  double x = Num(a, 0, "SQRT");
  if (x < 0) Fail("SQRT of a negative number");
  return std::sqrt(x);
}
TValue FnSqr(std::span<const TValue> a) {
  double x = Num(a, 0, "SQR");
  // The square of a large finite number can overflow: 1e200 ends as an error here.
  return Checked(x * x, "SQR");
}
TValue FnExp(std::span<const TValue> a) { return Checked(std::exp(Num(a, 0, "EXP")), "EXP"); }
TValue FnLn(std::span<const TValue> a) {
  double x = Num(a, 0, "LN");
  if (x <= 0) Fail("LN of a number that is not positive");
  return std::log(x);
}
TValue FnLog10(std::span<const TValue> a) {
  double x = Num(a, 0, "LOG10");
  if (x <= 0) Fail("LOG10 of a number that is not positive");
  return std::log10(x);
}
TValue FnPower(std::span<const TValue> a) {
  double b = Num(a, 0, "POWER"), e = Num(a, 1, "POWER");
  // Caught first because pow would return infinity, which Checked would report as an overflow. A
  // negative base with a fractional exponent gives NaN and is refused by Checked.
  if (b == 0 && e < 0) Fail("Division by zero in POWER");
  return Checked(std::pow(b, e), "POWER");
}
TValue FnSin(std::span<const TValue> a) { return SinDegrees(Num(a, 0, "SIN")); }
TValue FnCos(std::span<const TValue> a) { return CosDegrees(Num(a, 0, "COS")); }
TValue FnTan(std::span<const TValue> a) {
  double d = Num(a, 0, "TAN");
  // The comparison with zero below works because CosDegrees returns exactly 0 at 90 and 270
  // degrees.
  double c = CosDegrees(d);
  // The tangent of an odd multiple of 90 degrees has no value; sin/cos would give a huge number or INF.
  if (c == 0) Fail("TAN of " + base::FloatToStr(d) + " degrees is undefined");
  return Checked(SinDegrees(d) / c, "TAN");
}
// Starts from the first argument, so at least one is required, as the table says.
TValue FnMin(std::span<const TValue> a) {
  double m = Num(a, 0, "MIN");
  for (size_t i = 1; i < a.size(); ++i) m = std::min(m, Num(a, i, "MIN"));
  return m;
}
TValue FnMax(std::span<const TValue> a) {
  double m = Num(a, 0, "MAX");
  for (size_t i = 1; i < a.size(); ++i) m = std::max(m, Num(a, i, "MAX"));
  return m;
}
TValue FnLength(std::span<const TValue> a) { return static_cast<double>(Str(a, 0, "LENGTH").size()); }
// COPY(s, index, count) and POS(sub, s) count characters from 1, as Pascal does.
TValue FnCopy(std::span<const TValue> a) {
  const std::string& s = Str(a, 0, "COPY");
  double index = WholeArg(a, 1, "COPY"), count = WholeArg(a, 2, "COPY");
  // A start before the text moves to 1 without shortening the count: COPY('abc', -1, 2) gives
  // 'ab'.
  if (index < 1) index = 1;
  // Must come before substr, which throws when the start lies beyond the end of the text.
  if (count <= 0 || index > static_cast<double>(s.size())) return std::string();
  // COPY('abcdef', 2, 3) becomes substr(1, 3), 'bcd'. The count is capped before the cast because
  // converting a double too large for size_t is undefined.
  return s.substr(static_cast<size_t>(index) - 1, static_cast<size_t>(std::min(count, 1e9)));
}
// The text searched is the second argument: POS('b', 'abc') gives 2, and 0 means not found. An
// empty first argument is found at 1.
TValue FnPos(std::span<const TValue> a) {
  size_t p = Str(a, 1, "POS").find(Str(a, 0, "POS"));
  return p == std::string::npos ? 0.0 : static_cast<double>(p + 1);
}
TValue FnUpperCase(std::span<const TValue> a) { return base::UpperCase(Str(a, 0, "UPPERCASE")); }
TValue FnLowerCase(std::span<const TValue> a) { return base::LowerCase(Str(a, 0, "LOWERCASE")); }
TValue FnTrim(std::span<const TValue> a) { return base::Trim(Str(a, 0, "TRIM")); }
TValue FnSameText(std::span<const TValue> a) { return base::SameText(Str(a, 0, "SAMETEXT"), Str(a, 1, "SAMETEXT")); }
// Rounding to 15 digits makes a sum such as 0.30000000000000004 read as 0.3.
TValue FnFloatToStr(std::span<const TValue> a) { return base::FloatToStr(RoundToSignificant(Num(a, 0, "FLOATTOSTR"))); }
TValue FnIntToStr(std::span<const TValue> a) {
  return base::IntToStr(static_cast<int64_t>(WholeArg(a, 0, "INTTOSTR")));
}
TValue FnStrToFloat(std::span<const TValue> a) {
  double out = 0;
  const std::string& s = Str(a, 0, "STRTOFLOAT");
  if (!base::TryStrToFloat(s, out)) Fail("'" + s + "' is not a valid number");
  return out;
}
TValue FnStrToInt(std::span<const TValue> a) {
  int64_t out = 0;
  const std::string& s = Str(a, 0, "STRTOINT");
  if (!base::TryStrToInt64(s, out)) Fail("'" + s + "' is not a valid whole number");
  // Numbers are doubles here, so whole numbers beyond 2^53 may lose their last digits.
  return static_cast<double>(out);
}

// Name, fewest and most arguments, function. MIN and MAX have -1 as the most because they loop
// over as many as they get.
constexpr TBuiltin kBuiltins[] = {
    {"RND", 1, 1, FnRnd},         {"INT", 1, 1, FnInt},           {"ABS", 1, 1, FnAbs},
    {"SQRT", 1, 1, FnSqrt},       {"EXP", 1, 1, FnExp},           {"SIN", 1, 1, FnSin},
    {"COS", 1, 1, FnCos},         {"TAN", 1, 1, FnTan},           {"ROUND", 1, 1, FnRound},
    {"TRUNC", 1, 1, FnTrunc},     {"FRAC", 1, 1, FnFrac},         {"SQR", 1, 1, FnSqr},
    {"LN", 1, 1, FnLn},           {"LOG10", 1, 1, FnLog10},       {"POWER", 2, 2, FnPower},
    {"MIN", 1, -1, FnMin},        {"MAX", 1, -1, FnMax},          {"LENGTH", 1, 1, FnLength},
    {"COPY", 3, 3, FnCopy},       {"POS", 2, 2, FnPos},           {"UPPERCASE", 1, 1, FnUpperCase},
    {"LOWERCASE", 1, 1, FnLowerCase}, {"TRIM", 1, 1, FnTrim},     {"SAMETEXT", 2, 2, FnSameText},
    {"FLOATTOSTR", 1, 1, FnFloatToStr}, {"INTTOSTR", 1, 1, FnIntToStr},
    {"STRTOFLOAT", 1, 1, FnStrToFloat}, {"STRTOINT", 1, 1, FnStrToInt},
};

}  // namespace

// The first match wins, so names in the table must be distinct. The pointer leads into a constant
// table and stays valid; a name that is not built in gives null.
const TBuiltin* FindBuiltin(std::string_view name) {
  for (const auto& b : kBuiltins)
    if (base::SameText(name, b.Name)) return &b;
  return nullptr;
}

// Arguments are rounded to 15 significant digits first, so that 2.3*100 (229.99999999999997 in binary) truncates
// to 230 and 1.15*10 rounds as the 11.5 it was meant to be.
double RoundHalfEven(double x) {
  double r = std::nearbyint(RoundToSignificant(x));  // the default rounding mode sends halves to even
  // Rounding -0.4 gives negative zero, which is replaced by plain zero.
  return r == 0 ? 0.0 : r;
}

double TruncateTowardZero(double x) {
  double r = std::trunc(RoundToSignificant(x));
  return r == 0 ? 0.0 : r;
}

double SinDegrees(double degrees) {
  if (!std::isfinite(degrees)) Fail("Invalid argument to SIN");
  double r = std::fmod(degrees, 360.0);  // exact, so whole multiples of 90 stay whole
  // fmod keeps the sign of its argument, so -90 becomes 270 here.
  if (r < 0) r += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which has to count as 0.
  if (r >= 360.0) r -= 360.0;
  // The quarter turns are answered exactly, since pi has no exact binary value and std::sin(pi) is
  // not quite 0.
  if (r == 0 || r == 180) return 0.0;
  if (r == 90) return 1.0;
  if (r == 270) return -1.0;
  // Fold into [-90, 90] where sin is computed most accurately and symmetric results come out equal.
  if (r > 90 && r < 270) r = 180 - r;
  else if (r > 270) r -= 360;
  double s = std::sin(r * (std::numbers::pi / 180.0));
  return s == 0 ? 0.0 : s;
}

double CosDegrees(double degrees) {
  // Checked here as well so that the message names COS and not SIN.
  if (!std::isfinite(degrees)) Fail("Invalid argument to COS");
  // The cosine is the sine 90 degrees further on: 60 becomes 150, which SinDegrees folds to 30,
  // giving 0.5. Reducing the angle first keeps the addition from losing digits on a large one.
  return SinDegrees(std::fmod(degrees, 360.0) + 90.0);
}

}  // namespace eval
