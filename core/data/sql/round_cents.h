#pragma once
#include "core/data/sql/math_utils.h"

namespace core {

// An amount rounded to cents, half away from zero.
inline double RoundCents(double v) { return MathUtils().Round2(v); }

}  // namespace core
