#pragma once
#include "platform/base/strings.h"
#include "platform/db/fields.h"

namespace sales {

// A field that is null or holds only blanks.
inline bool BlankField(const db::TField& field) { return field.IsNull() || base::Trim(field.AsString()).empty(); }

}  // namespace sales
