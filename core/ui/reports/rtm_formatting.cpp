/*
 * Gives numeric report components a currency text. Registering a component stores its settings
 * under the upper-cased name and binds its OnFormat event to a lambda that calls back into the
 * formatting object. When the component is printed, the handler finds the settings by the sender's
 * name, reads the value as a number and replaces the text. The text comes from a two-section mask
 * built from the digit pattern and the locale's layout codes. The bound lambdas hold the object's
 * address, so it must live as long as the registered components can still be printed.
 */
#include "core/ui/reports/rtm_formatting.h"

#include <exception>

#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/components.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

// With two decimals and separators the result is "#,0.00" when padded and "#,0.##" when not, so
// 1234.5 prints as 1,234.50 or 1,234.5. Zero or negative decimals add no decimal point.
std::string NumberPart(const TRTMNumericObjectDetail& item) {
  std::string n = item.ThousandSeparators ? "#,0" : "#0";
  if (item.DecimalPlaces > 0) n += "." + std::string(item.DecimalPlaces, item.PadDecimals ? '0' : '#');
  return n;
}

// The positive and negative sections of the locale's currency layouts, with S the symbol placeholder (or
// nothing), G the blank that goes with a symbol and M the negative sign.
std::string CurrencyMask(const std::string& n, bool useSymbol, const core::TRegionalFormats& formats) {
  // The quoted x prints literally and marks the place of the symbol, which FormatRtmNumber puts in
  // afterwards.
  const std::string s = useSymbol ? "\"x\"" : "";
  // The blank goes away together with the symbol; otherwise negative layout 9 without a symbol
  // would print "- 1,234.50".
  const std::string g = useSymbol ? " " : "";
  // Without a sign, negative amounts in the layouts without brackets would look positive.
  const std::string m = formats.NegativeSign.empty() ? "-" : formats.NegativeSign;
  std::string positive;
  switch (formats.CurrencyFormat) {
    case 1: positive = n + s; break;
    case 2: positive = s + g + n; break;
    case 3: positive = n + g + s; break;
    // Layout 0 and unlisted codes put the symbol directly before the number.
    default: positive = s + n; break;
  }
  std::string negative;
  switch (formats.NegCurrFormat) {
    case 1: negative = m + s + n; break;
    case 2: negative = s + m + n; break;
    case 3: negative = s + n + m; break;
    case 4: negative = "(" + n + s + ")"; break;
    case 5: negative = m + n + s; break;
    case 6: negative = n + m + s; break;
    case 7: negative = n + s + m; break;
    case 8: negative = m + n + g + s; break;
    case 9: negative = m + s + g + n; break;
    case 10: negative = n + g + s + m; break;
    case 11: negative = s + g + n + m; break;
    case 12: negative = s + g + m + n; break;
    case 13: negative = n + m + g + s; break;
    case 14: negative = "(" + s + g + n + ")"; break;
    case 15: negative = "(" + n + g + s + ")"; break;
    // Layout 0 and unlisted codes use brackets, as in ($1,234.50).
    default: negative = "(" + s + n + ")"; break;
  }
  // The second section applies to negative values and carries the sign or brackets itself; zero
  // takes the first section.
  return positive + ";" + negative;
}

}  // namespace

std::string FormatRtmNumber(const TRTMNumericObjectDetail& item, double value, const core::TRegionalFormats& formats) {
  // The general format ignores the currency settings and the layouts: 1234.5 gives 1,234.50000000.
  if (item.FormatMode != 0) return base::FloatToStrF(value, base::ffNumber, 15, 8);
  // The code stands outside the mask, so the sign stays with the number: -5 with two decimals,
  // code USD and negative layout 1 gives "USD -5.00". A blank code adds no leading space.
  if (item.CurrencyDisplay == 1) {
    std::string text = base::FormatFloat(CurrencyMask(NumberPart(item), false, formats), value);
    const std::string code = base::Trim(item.CurrencyCode);
    return code.empty() ? text : code + " " + text;
  }
  const std::string symbol = base::Trim(item.CurrencySymbol);
  const bool useSymbol = item.ShowSymbol && !symbol.empty();
  std::string text = base::FormatFloat(CurrencyMask(NumberPart(item), useSymbol, formats), value);
  if (useSymbol) {
    // Replacing after formatting keeps characters of the symbol from being read as mask
    // characters.
    if (auto at = text.find('x'); at != std::string::npos) text.replace(at, 1, symbol);
  }
  return text;
}

// Registering a component twice adds a second item, but the handler uses the first match, so the
// earlier settings hold until Clear.
void TRTMFormattingObj::Register(rpt::TppComponent& component, int decimals, bool thousandSeparators,
                                 bool padDecimals, int currencyDisplay, bool showSymbol, const std::string& symbol,
                                 const std::string& code) {
  TRTMNumericObjectDetail item;
  item.ComponentName = base::UpperCase(component.Name);
  // New items start in the general mode, which would ignore the settings stored below.
  item.FormatMode = 0;
  item.DecimalPlaces = decimals;
  item.ThousandSeparators = thousandSeparators;
  item.PadDecimals = padDecimals;
  item.CurrencyDisplay = currencyDisplay > 1 ? 0 : currencyDisplay;
  item.ShowSymbol = showSymbol;
  item.CurrencySymbol = symbol;
  item.CurrencyCode = code;
  Items.push_back(std::move(item));
  component.BindEvent("OnFormat", rpt::TppFormatEvent([this](rpt::TppComponent& sender, const base::Variant& value,
                                                             rpt::TppDataType type, std::string& text) {
                        FormatHandler(sender, value, type, text);
                      }));
}

void TRTMFormattingObj::AddDBTextFormat(rpt::TppCustomReport* report, const std::string& fieldName,
                                        rpt::TppDBPipeline* pipeline, int decimals, bool thousandSeparators,
                                        bool padDecimals, int currencyDisplay, bool showSymbol,
                                        const std::string& symbol, const std::string& code) {
  if (report == nullptr || base::Trim(fieldName).empty()) return;
  // Matches are gathered first, so handlers are bound after the walk over the components has
  // ended.
  std::vector<rpt::TppComponent*> found;
  report->ForEachComponent([&](rpt::TppComponent& c) {
    auto* text = dynamic_cast<rpt::TppDBText*>(&c);
    if (text == nullptr || !base::SameText(text->DataField, fieldName)) return;
    // A text belongs to the pipeline if it resolves to that object or carries its name; a null
    // pipeline accepts any.
    if (pipeline != nullptr && text->Pipeline(*text) != pipeline &&
        !base::SameText(text->DataPipelineName, pipeline->Name))
      return;
    found.push_back(text);
  });
  for (rpt::TppComponent* c : found)
    Register(*c, decimals, thousandSeparators, padDecimals, currencyDisplay, showSymbol, symbol, code);
}

void TRTMFormattingObj::AddVariableFormat(rpt::TppCustomReport* report, rpt::TppVariable* variable, int decimals,
                                          bool thousandSeparators, bool padDecimals, int currencyDisplay,
                                          bool showSymbol, const std::string& symbol, const std::string& code) {
  if (report == nullptr || variable == nullptr) return;
  Register(*variable, decimals, thousandSeparators, padDecimals, currencyDisplay, showSymbol, symbol, code);
}

// An early return leaves the text as the report made it.
void TRTMFormattingObj::FormatHandler(rpt::TppComponent& sender, const base::Variant& value, rpt::TppDataType type,
                                      std::string& text) {
  const TRTMNumericObjectDetail* item = nullptr;
  for (const TRTMNumericObjectDetail& i : Items)
    if (base::SameText(i.ComponentName, sender.Name)) {
      item = &i;
      break;
    }
  if (item == nullptr) return;
  // Null and empty values skip the type check and print as zero, for example $0.00.
  double number = 0;
  if (!value.IsNullOrEmpty()) {
    using rpt::TppDataType;
    if (type != TppDataType::dtInteger && type != TppDataType::dtDouble && type != TppDataType::dtCurrency &&
        type != TppDataType::dtLongint)
      return;
    try {
      number = value.AsFloat();
    } catch (const std::exception& e) {
      ui::MessageDlg("Object " + sender.Name + ": \n\n" + e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
  }
  // The text is assigned after formatting succeeds, so an exception leaves it unchanged.
  try {
    text = FormatRtmNumber(*item, number);
  } catch (const std::exception& e) {
    ui::MessageDlg("Object " + sender.Name + ": \n\n" + e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

}  // namespace coreui
