#pragma once
#include <span>
#include <string_view>

#include "platform/eval/value.h"

namespace eval {

// A function every formula and script has. Errors are raised as EEvalError without a position; the interpreter
// adds the position of the call.
struct TBuiltin {
  const char* Name;  // upper case
  int MinArgs;
  int MaxArgs;  // -1: any number
  TValue (*Call)(std::span<const TValue> args);
};

const TBuiltin* FindBuiltin(std::string_view name);  // without regard to case; nullptr when there is none

// The rounding and trigonometry the formulas use, exposed for hosts and tests.
double RoundHalfEven(double x);  // RND: halves to the even neighbour, after rounding to 15 significant digits
double TruncateTowardZero(double x);  // INT, after rounding to 15 significant digits
double SinDegrees(double degrees);  // exact 0 and +-1 at multiples of 90 degrees
double CosDegrees(double degrees);

}  // namespace eval
