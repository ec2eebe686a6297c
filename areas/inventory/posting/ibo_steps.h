#pragma once
// The screen steps of the inventory screens: on the second connection or on the company database, in a
// transaction of their own only when none is active (core/data/modules/screen_steps.h).
#include "core/data/modules/screen_steps.h"

namespace inventory {

using core::InCompanyTransaction;
using core::InIboTransaction;

}  // namespace inventory
