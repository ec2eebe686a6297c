/*
 * Marks foreign currencies on screens, in a label whose description is read from CURCODES and in
 * grid cells as they are drawn.
 */
#include "core/ui/screens/currency_caption.h"

#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

void ShowCurrencyCaption(ui::TLabel& label, const std::string& code, const std::string& homeCurrency) {
  const std::string trimmed = base::Trim(code);
  // A blank code clears the caption without a query.
  label.SetCaption(trimmed.empty() ? std::string()
                                   : core::RoutineFirstText("select DESCRIPT from CURCODES where CURCODE = :C",
                                                            {{"C", base::Variant(trimmed)}}));
  ui::TFont font = label.Font();
  const bool foreign = !trimmed.empty() && trimmed != homeCurrency;
  // Style and colour are set in both cases because the label is reused: a home currency shown
  // after a foreign one must lose the bold and the green.
  font.Style = foreign ? ui::TFontStyles{ui::fsBold} : ui::TFontStyles{0};
  font.Color = foreign ? ui::TColor(0x006400) : ui::clWindowText;
  label.SetFont(font);
}

void DrawCurrencyCell(ui::TCellDrawInfo& info, const std::string& homeCurrency) {
  const std::string code = base::Trim(info.Value.IsNull() ? std::string() : info.Value.AsString());
  if (code.empty() || base::SameText(code, homeCurrency)) return;
  // The bold is added to the styles the cell already has.
  info.FontStyle |= ui::fsBold;
  info.FontColor = info.Selected ? ui::clHighlightText : ui::TColor(0x006400);
}

}  // namespace coreui
