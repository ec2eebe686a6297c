#pragma once
// What the material screens share: stock quantities and unit costs at the company's decimals, and a job
// line's number as the key of the maps they keep by line.
#include <string>

#include "core/data/settings/decimal_settings.h"
#include "platform/base/strings.h"

namespace jobs {

inline core::TDecimalSettingsObj& Decimals() { return core::GetDecimalSettings(); }
inline double RoundQty(double value) { return Decimals().RoundInvQuantity(value); }
inline double RoundCost(double value) { return Decimals().RoundUnitCost(value); }
inline std::string JobLineKey(double jobDetNo) { return base::FloatToStr(jobDetNo); }

}  // namespace jobs
