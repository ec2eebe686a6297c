#pragma once
// The description of a customer's or supplier's currency beside its edit: normal for the home currency,
// bold dark green for any other.
#include <string>

namespace ui {
class TLabel;
}

namespace coreui {

void ShowCurrencyCaption(ui::TLabel& label, const std::string& code, const std::string& homeCurrency);

}  // namespace coreui
