#pragma once
// The description of a customer's or supplier's currency beside its edit: normal for the home currency,
// bold dark green for any other.
#include <string>

namespace ui {
class TLabel;
struct TCellDrawInfo;
}

namespace coreui {

void ShowCurrencyCaption(ui::TLabel& label, const std::string& code, const std::string& homeCurrency);
// A list's currency cell by the same rule; bold in the highlight's text colour on a selected row.
void DrawCurrencyCell(ui::TCellDrawInfo& info, const std::string& homeCurrency);

}  // namespace coreui
