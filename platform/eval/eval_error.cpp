/*
 * Builds error messages, adding " at line:column" when a position is known and keeping the bare
 * problem and position apart.
 */
#include "platform/eval/eval_error.h"

namespace eval {

namespace {
std::string WithPos(const std::string& problem, TSourcePos pos) {
  if (pos.Line <= 0) return problem;
  return problem + " at " + std::to_string(pos.Line) + ":" + std::to_string(pos.Column);
}
}  // namespace

EEvalError::EEvalError(const std::string& problem, TSourcePos pos)
    : base::Exception(WithPos(problem, pos)), problem_(problem), pos_(pos) {}

EEvalError::EEvalError(const std::string& problem) : base::Exception(problem), problem_(problem) {}

}  // namespace eval
