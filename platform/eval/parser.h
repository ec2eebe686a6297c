#pragma once
#include <memory>
#include <string_view>

#include "platform/eval/ast.h"

namespace eval {

// Compiles source text into a tree. Raises EEvalError with the position of the first problem.
std::unique_ptr<TProgramCode> Parse(std::string_view source);

}  // namespace eval
