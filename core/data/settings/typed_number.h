#pragma once
// Numbers as a person types them into an edit: read with the regional decimal sign and thousands separator
// ("1,250.50" where the locale writes so), never cut short at a character the reader does not expect.
#include <string>
#include <string_view>

#include "core/data/settings/regional_formats.h"

namespace core {

// An optional sign, the whole digits (the thousands separator only between groups of three), then the
// decimal sign and the fraction digits. False for anything else, blank text included.
bool TryReadTypedNumber(std::string_view text, double& value, const TRegionalFormats& formats = RegionalFormats());

// Blank text is `whenBlank`; text that is not a number raises EVyxError with TypedNumberError's message, which
// the program shows in a plain error box, so the action that read it stops there.
double ReadTypedNumber(std::string_view text, double whenBlank = 0, const TRegionalFormats& formats = RegionalFormats());
std::string TypedNumberError(std::string_view text);

}  // namespace core
