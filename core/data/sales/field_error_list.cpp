/*
 * Collects field errors with names folded to upper case, so look-ups ignore case, and copies one
 * list into another without the extra texts.
 */
#include "core/data/sales/field_error_list.h"

#include "platform/base/strings.h"

namespace core {

void TFieldErrorList::Add(const std::string &fieldName,
                          const std::string &message,
                          const std::string &extraText) {
  errors_.push_back({base::UpperCase(fieldName), message, extraText});
}

bool TFieldErrorList::HasErrorFor(const std::string &fieldName) const {
  const std::string name = base::UpperCase(fieldName);
  for (const TFieldError &e : errors_)
    if (base::UpperCase(e.FieldName) == name)
      return true;
  return false;
}

void TFieldErrorList::AssignFrom(const TFieldErrorList *source) {
  // The list is emptied before copying, so without this test a list assigned to itself would lose
  // its errors.
  if (source == this)
    return;
  errors_.clear();
  if (source)
    for (const TFieldError &e : source->errors_)
      errors_.push_back({e.FieldName, e.Message, {}});
}

} // namespace core
