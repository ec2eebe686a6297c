/*
 * Fills a small panel that describes a foreign currency: code and description side by side, the
 * rate in both directions and an optional note. The panel is hidden when the code is the home
 * currency. The layout is worked out from label widths measured in Paint, so captions have to be
 * set before positions are calculated.
 */
#include "core/data/ledger/fx_utils.h"

#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/text_metrics.h"

namespace core {

namespace {

// The width is set here at once because the caller places the next label from it straight
// afterwards.
void Paint(ui::TLabel* label, const std::string& caption, ui::TColor color) {
  label->SetCaption(caption);
  ui::TFont font = label->Font();
  font.Color = color;
  label->SetFont(font);
  if (label->AutoSize) label->SetWidth(ui::TextWidthPx(font, caption));
}

}  // namespace

void TFXUtils::ShowFXInfoPanel(const std::string& code, const std::string& homeCode, double rate,
                               const std::string& note, ui::TControl* panel, ui::TLabel* codeLabel,
                               ui::TLabel* descriptionLabel, ui::TLabel* rateLabel, ui::TLabel* inverseLabel,
                               ui::TLabel* noteLabel, ui::TControl* shape) {
  panel->SetVisible(code != homeCode);
  if (code == homeCode) return;
  TCurrencyRec currency, home;
  GetCurrencyRecByCode(code, currency);
  GetCurrencyRecByCode(homeCode, home);
  // The panel can be filled repeatedly, so this undoes what an earlier call left: centring moves
  // the code label, and cutting switches AutoSize off.
  codeLabel->SetLeft(1);
  codeLabel->AutoSize = true;
  descriptionLabel->AutoSize = true;
  if (!currency.Found) {
    Paint(codeLabel, code, ui::clRed);
    Paint(descriptionLabel, "Unknown currency!", ui::clRed);
    descriptionLabel->SetLeft(codeLabel->Left() + codeLabel->Width() + 4);
    // The rates are emptied so that those of a currency shown before do not stay beside the
    // unknown code.
    rateLabel->SetCaption("");
    inverseLabel->SetCaption("");
    noteLabel->SetVisible(false);
    panel->SetHeight(43);
    return;
  }
  const ui::TColor darkGreen{0x006400};
  Paint(codeLabel, code, darkGreen);
  Paint(descriptionLabel, currency.Description, darkGreen);
  descriptionLabel->SetLeft(codeLabel->Left() + codeLabel->Width() + 4);
  const int available = panel->Width() - descriptionLabel->Left() - 6;
  const auto cut = [&] {
    descriptionLabel->AutoSize = false;
    descriptionLabel->SetWidth(available);
  };
  if (available < descriptionLabel->Width()) {
    cut();
  } else {
    // The free width is split evenly. In a panel of 200 with a code of 30 and a description of
    // 100, 64 are spare and both labels move 32 to the right.
    const int spare = panel->Width() - (codeLabel->Width() + descriptionLabel->Width() + 6);
    if (spare > 2) {
      codeLabel->SetLeft(codeLabel->Left() + spare / 2);
      descriptionLabel->SetLeft(descriptionLabel->Left() + spare / 2);
    } else {
      cut();
    }
  }
  if (shape) {  // the underline is optional
    shape->SetLeft(1);
    shape->SetWidth(panel->Width() - 2);
  }
  // A rate of 0 from the caller asks for the currency's current rate. That may be 0 as well, so
  // the inverse is guarded against division by zero.
  if (rate == 0) rate = currency.ForeignPerHome;
  rateLabel->SetCaption(base::FormatFloat("#######0.###", rate) + " per " + homeCode);
  const double inverse = rate == 0 ? 0 : 1 / rate;
  inverseLabel->SetCaption(base::FormatFloat("#######0." + HomePerForeignMask, inverse) + " " + homeCode + " per " +
                           code);
  // A note of blanks counts as none, and the panel then takes its lower height.
  const bool withNote = !base::Trim(note).empty();
  noteLabel->SetVisible(withNote);
  if (withNote) noteLabel->SetCaption(note);
  panel->SetHeight(withNote ? 55 : 43);
}

}  // namespace core
