#pragma once
#include <string>

#include "platform/base/exception.h"

namespace eval {

// Where in the source text something is: 1-based line and column (bytes).
struct TSourcePos {
  int Line = 0;
  int Column = 0;
};

// Every failure of compiling or running a formula or script. The message names the problem and, where one is
// known, the position: "Unknown identifier FOO at 1:12".
class EEvalError : public base::Exception {
 public:
  EEvalError(const std::string& problem, TSourcePos pos);
  explicit EEvalError(const std::string& problem);

  const std::string& Problem() const { return problem_; }
  TSourcePos Pos() const { return pos_; }  // Line 0 when the problem has no place in the text

 private:
  std::string problem_;
  TSourcePos pos_;
};

}  // namespace eval
