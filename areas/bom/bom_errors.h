#pragma once
// Errors of the bill-of-material module; the exception manager shows them as a plain error box.
#include "core/data/modules/vyx_error.h"

namespace bom {

class EVyxBomErr : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};

// A field of a posted row failed its check: the post is refused, the row stays in edit.
class EVyxBomFldValErr : public EVyxBomErr {
 public:
  using EVyxBomErr::EVyxBomErr;
};

}  // namespace bom
