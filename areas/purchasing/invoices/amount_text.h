#pragma once
// Amounts as the invoice screens' edits show and read them, and the plain editor they and dates are typed into.
#include <string>

#include "platform/ui/controls/std_controls.h"

namespace purchasing {

// The typed number; 0 for text that is not one.
double ParseAmount(const std::string& text);
std::string Amount2(double value);  // two decimals
ui::TEdit* MakeTextEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width = 120);

}  // namespace purchasing
