#pragma once
// What the banking screens share: the kind letters and texts, bare report-layout names and the read-only colour.
#include <string>

#include "platform/ui/model/control.h"

namespace ledger {

// The colour of fields the user cannot change.
constexpr ui::TColor kReadOnlyColor = 0xE9ECED;  // RGB 237, 236, 233

// The Reports folder under the program's folder.
std::string BankReportsFolder();
// A stored layout name becomes a path: only a bare name (no folder separator, no "..") is taken.
bool IsBareLayoutName(const std::string& name);
// The bare name (without folder and extension) of a file chosen in the Reports folder; false, with the
// reason, for a file elsewhere or in a sub-folder.
bool BareLayoutNameOf(const std::string& chosenFile, std::string& name, std::string& message);

void ShowError(const std::string& text);

}  // namespace ledger
