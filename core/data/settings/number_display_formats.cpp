/*
 * Builds "positive;negative" number masks from a count of decimals, a currency symbol and the
 * regional settings, and hands them to whatever shows the value. MakeDisplayFormat is the centre:
 * the currency, number and percent masks all go through it, and it joins a digit pattern with a
 * regionally placed symbol and sign. The SetComponentDisplayFormat overloads then store the
 * finished text on a dataset field, control, column or report component, and the report routines
 * pick the texts to change by field name and pipeline. Regional settings are read when a mask is
 * built, so masks already handed out don't follow a later change.
 */
#include "core/data/settings/number_display_formats.h"

#include <functional>

#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/report/components.h"
#include "platform/report/report.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"

namespace core {

namespace {

// An empty text counts as no symbol here, whereas MakeDisplayFormat takes an empty text as a
// request for the home currency's symbol. Callers therefore pass " " on when this returns true.
bool IsNoSymbol(const std::string& s) { return s.empty() || s == " " || s == "  "; }

// Fixed decimals use "0" and optional ones "#": two decimals with thousands give "#,0.00" or
// "#,0.##". The point stays in the pattern even for zero decimals, and a negative count is treated
// as zero.
std::string NumberPattern(int decimals, bool thousands, bool fixed) {
  return std::string(thousands ? "#,0." : "#0.") + std::string(static_cast<size_t>(decimals > 0 ? decimals : 0), fixed ? '0' : '#');
}

// The default branch serves format 1, because GetNegativeNumberFormat returns only 0 to 4.
std::string NegativeNumberPart(const std::string& number) {
  const std::string m = GetNegativeSignChar();
  switch (GetNegativeNumberFormat()) {
    case 0: return "(" + number + ")";
    case 2: return m + " " + number;
    case 3: return number + m;
    case 4: return number + " " + m;
    default: return m + number;
  }
}

// Here n is the number pattern and s the symbol. The case numbers are those NegCurrFormat holds,
// so they must stay in step with NegativeCurrencyPattern in the regional settings: 9 with "$"
// gives "-$ #,0.00". Pattern 0 and any number outside 1 to 15 end in the default, "($#,0.00)".
std::string NegativeCurrencyPart(const std::string& n, const std::string& s) {
  const std::string m = GetNegativeSignChar(), b = " ";
  switch (RegionalFormats().NegCurrFormat) {
    case 1: return m + s + n;
    case 2: return s + m + n;
    case 3: return s + n + m;
    case 4: return "(" + n + s + ")";
    case 5: return m + n + s;
    case 6: return n + m + s;
    case 7: return n + s + m;
    case 8: return m + n + b + s;
    case 9: return m + s + b + n;
    case 10: return n + b + s + m;
    case 11: return s + b + n + m;
    case 12: return s + b + m + n;
    case 13: return n + m + b + s;
    case 14: return "(" + s + b + n + ")";
    case 15: return "(" + n + b + s + ")";
    default: return "(" + s + n + ")";
  }
}

// The code in quotes and a blank in front of both parts of a format.
std::string PrefixBothParts(const std::string& prefix, const std::string& format) {
  // The cut is after the first semicolon, so each part gets its own prefix: "USD" before
  // "#,0.00;-#,0.00" gives "USD #,0.00;USD -#,0.00".
  size_t semi = format.find(';');
  if (semi == std::string::npos) return prefix + " " + format;
  return prefix + " " + format.substr(0, semi + 1) + prefix + " " + format.substr(semi + 1);
}

// A missing or non-numeric field is passed over, so callers can hand on a control's field
// unchecked.
void SetFieldFormat(db::TField* field, const std::string& format) {
  if (field && field->IsNumeric()) field->DisplayFormat = format;
}

// The format of a currency record: its symbol, or its code in front for display style 1.
std::string CurrencyRecFormat(const TCurrencyRec& currency, int decimals) {
  bool shown = false;
  std::string text = " ";
  // A currency that was not found, has display style 1 or has a blank symbol falls back to a plain
  // number mask, whose negative part follows the number format and not the currency pattern.
  if (currency.Found && currency.DisplayFormat != 1 && !IsNoSymbol(currency.Symbol)) {
    text = currency.Symbol;
    shown = true;
  }
  std::string format = MakeDisplayFormat(decimals, shown, true, text, true);
  if (currency.Found && currency.DisplayFormat == 1) format = PrefixBothParts(currency.Code, format);
  return format;
}

}  // namespace

std::string GetNegativeSignChar() {
  // Without this fallback an empty sign would make "-5" and "5" look alike in the patterns that
  // use a sign.
  const std::string& sign = RegionalFormats().NegativeSign;
  return sign.empty() ? "-" : sign;
}

std::string GetNativeDigits() {
  const std::string& digits = RegionalFormats().NativeDigits;
  return digits.empty() ? "0123456789" : digits;
}

// A setting outside 0 to 4 becomes 0, parentheses.
int GetNegativeNumberFormat() {
  int format = RegionalFormats().NegativeNumberFormat;
  return format >= 0 && format <= 4 ? format : 0;
}

// The negative part comes from a different setting depending on showSymbol. With the default
// regional settings and two fixed decimals, no symbol gives "#,0.00;-#,0.00", while "$" gives
// "$#,0.00;($#,0.00)".
std::string MakeDisplayFormat(int decimals, bool showSymbol, bool thousands, const std::string& symbolText,
                              bool fixedDecimals) {
  std::string number = NumberPattern(decimals, thousands, fixedDecimals);
  if (!showSymbol) return number + ";" + NegativeNumberPart(number);
  std::string symbol;
  // One or two blanks leave the symbol empty but still use the currency patterns, so the result
  // can differ from a mask made with showSymbol false.
  if (symbolText.empty()) symbol = TFXUtils::GetHomeCurrencySymbol();
  else if (symbolText != " " && symbolText != "  ") symbol = base::TrimLeft(symbolText);
  std::string positive;
  switch (RegionalFormats().CurrencyFormat) {
    case 1: positive = number + symbol; break;
    case 2: positive = symbol + " " + number; break;
    case 3: positive = number + " " + symbol; break;
    default: positive = symbol + number; break;
  }
  return positive + ";" + NegativeCurrencyPart(number, symbol);
}

std::string MakeCurrencyMask(int decimals, bool showSymbol, const std::string& symbolText) {
  return MakeDisplayFormat(decimals, showSymbol, true, symbolText, true);
}

std::string MakeNumberMask(int decimals, bool thousands, bool fixedDecimals) {
  return MakeDisplayFormat(decimals, false, thousands, {}, fixedDecimals);
}

// The percent sign is added at the end of both parts, after any sign or parenthesis:
// "#,0.00;(#,0.00)" becomes "#,0.00%;(#,0.00)%".
std::string MakePercentMask(int decimals, bool thousands, bool fixedDecimals) {
  std::string format = MakeNumberMask(decimals, thousands, fixedDecimals);
  size_t semi = format.find(';');
  if (semi == std::string::npos) return format + "%";
  return format.substr(0, semi) + "%;" + format.substr(semi + 1) + "%";
}

// A mask for typing has one part only, without thousands separators: 2 gives "#.00".
std::string MakeEditFormat(int decimals) { return "#." + std::string(static_cast<size_t>(decimals > 0 ? decimals : 0), '0'); }

// Decimals are optional here, so 3 gives "#,0.###" in the positive part and a value shows no
// trailing zeros.
std::string GetDecimalsDisplayFormat(int decimals) { return MakeDisplayFormat(decimals, false, true, {}, false); }

// The code wins over the symbol when showCode is set, and a blank code gives a plain number mask
// even if a symbol is passed. For "USD" with showCode and two decimals the positive part is "USD"
// in quotes, a blank and "#,0.00"; the quotes mark the code as literal text.
void MakeNumberDisplayFormat(int decimals, const std::string& currencyCode, const std::string& symbol,
                             std::string& format, bool showCode) {
  std::string code = base::Trim(currencyCode);
  bool shown = false;
  std::string text = " ";
  if (!code.empty() && !showCode && !IsNoSymbol(symbol)) {
    text = symbol;
    shown = true;
  }
  format = MakeDisplayFormat(decimals, shown, true, text, true);
  if (showCode && !code.empty()) format = PrefixBothParts("\"" + code + "\"", format);
}

std::string FormatAmount(int decimals, bool showSymbol, const std::string& symbolText, double value) {
  return base::FormatFloat(MakeCurrencyMask(decimals, showSymbol, symbolText), value);
}

std::string FormatNumberPlain(int decimals, bool thousands, bool fixedDecimals, double value) {
  return base::FormatFloat(MakeNumberMask(decimals, thousands, fixedDecimals), value);
}

// The count of decimals is unused because the mask already carries it; the parameter keeps the
// overloads alike so that the header's templates can call any of them.
void SetComponentDisplayFormat(db::TField* field, int, const std::string& format) { SetFieldFormat(field, format); }

void SetComponentDisplayFormat(ui::TComponent* component, int decimals, const std::string& format) {
  if (!component) return;
  // The first matching kind wins. A currency edit takes the mask itself and also needs the
  // decimals, which no other kind uses.
  if (auto* edit = dynamic_cast<ui::TCurrencyEdit*>(component)) {
    edit->DisplayFormat = format;
    edit->DecimalPlaces = decimals;
    edit->Invalidate();
  } else if (auto* aware = dynamic_cast<ui::TDataAware*>(component)) {
    // The mask is stored on the field and not on the control, so it belongs to everything that
    // shows this field.
    SetFieldFormat(aware->Field(), format);
    // The control shows its field again in the new format, unless the user is typing a value into it.
    if (!aware->DataLink().IsModified()) aware->DataLink().Reset();
    if (auto* control = dynamic_cast<ui::TControl*>(component)) control->Invalidate();
  } else if (auto* column = dynamic_cast<ui::TGridColumn*>(component)) {
    SetFieldFormat(column->Field(), format);
    SetGridSummaryFormat(column, format);
    // Footers without a summary keep their format. The column's own DisplayFormat is set only for
    // currency columns, which is also what SetGridFooterFormats copies from.
    if (column->FooterKind != ui::TSummaryKind::skNone) column->FooterFormat = format;
    if (column->GroupFooterKind != ui::TSummaryKind::skNone) column->GroupFooterFormat = format;
    if (column->Kind == ui::TColumnKind::ckCurrency) column->DisplayFormat = format;
    column->PropertiesChanged();
  }
}

void SetComponentDisplayFormat(ui::TTreeListColumn* column, int, const std::string& format) {
  if (column) column->DisplayFormat = format;
}

void SetComponentDisplayFormat(rpt::TppComponent* component, int, const std::string& format) {
  // A null component fails all three casts, so no separate check is needed. The static_cast relies
  // on all three kinds deriving from TppCustomText.
  if (dynamic_cast<rpt::TppDBText*>(component) || dynamic_cast<rpt::TppDBCalc*>(component) ||
      dynamic_cast<rpt::TppVariable*>(component))
    static_cast<rpt::TppCustomText*>(component)->DisplayFormat = format;
}

void SetCurrencyRecDisplayFormat(rpt::TppComponent* component, const TCurrencyRec& currency, int decimals) {
  if (!component) return;
  // Only the copy is switched to display style 1, so the caller's record keeps its own style.
  TCurrencyRec shown = currency;
  if (shown.Found && shown.Symbol.find('$') != std::string::npos) shown.DisplayFormat = 1;
  SetComponentDisplayFormat(component, decimals, CurrencyRecFormat(shown, decimals));
}

namespace {

// Each data text is handled at most once, even if its field is listed several times, since the
// first match ends the search. The return leaves only the callback, and the walk goes on with the
// next component.
void ForListedFields(rpt::TppCustomReport* report, const std::vector<TReportField>& fields,
                     const std::function<void(rpt::TppDBText&)>& apply) {
  if (!report) return;
  report->ForEachComponent([&](rpt::TppComponent& component) {
    auto* text = dynamic_cast<rpt::TppDBText*>(&component);
    if (!text) return;
    for (const auto& f : fields) {
      if (base::UpperCase(f.Name) != base::UpperCase(text->DataField)) continue;
      // Pipelines are compared by address; an entry without one matches on the name alone.
      if (f.Pipeline && f.Pipeline != static_cast<const void*>(text->Pipeline(*text))) continue;
      apply(*text);
      return;
    }
  });
}

}  // namespace

void FormatReportFields(rpt::TppCustomReport* report, const std::vector<TReportField>& fields, int decimals,
                        const std::string& prefix, const std::string& symbolText, bool showSymbol) {
  ForListedFields(report, fields, [&](rpt::TppDBText& text) {
    // The mask must be set before the prefix is added, because setting it replaces the whole text;
    // a repeated call therefore doesn't pile up prefixes.
    SetCurrencyDisplayFormat(static_cast<rpt::TppComponent*>(&text), decimals, showSymbol, symbolText);
    if (!prefix.empty() && text.DisplayFormat.find(';') != std::string::npos)
      text.DisplayFormat = PrefixBothParts(prefix, text.DisplayFormat);
  });
}

// The two flags come in the opposite order to SetNumberDisplayFormat, fixed decimals first. The
// compiler would not notice a swap, as both are bool.
void SetReportNumberFormats(rpt::TppCustomReport* report, const std::vector<TReportField>& fields, int decimals,
                            bool fixedDecimals, bool thousands) {
  ForListedFields(report, fields, [&](rpt::TppDBText& text) {
    SetNumberDisplayFormat(static_cast<rpt::TppComponent*>(&text), decimals, thousands, fixedDecimals);
  });
}

void SetCurrencyRecDisplayFormat(db::TField* field, const TCurrencyRec& currency, int decimals) {
  SetComponentDisplayFormat(field, decimals, CurrencyRecFormat(currency, decimals));
}

void SetCurrencyRecDisplayFormat(ui::TComponent* component, const TCurrencyRec& currency, int decimals) {
  if (!component) return;
  SetComponentDisplayFormat(component, decimals, CurrencyRecFormat(currency, decimals));
  // A foreign currency stands out from the home currency, in edits and in grid columns alike.
  const bool foreign = currency.Found && !currency.IsHome;
  const ui::TColor colour = foreign ? ui::TColor{0x006400} : ui::clWindowText;
  // Bold is removed as well as added, so a control that changes from a foreign currency back to
  // the home one loses the emphasis. The other style bits stay as they are.
  auto styled = [foreign](ui::TFontStyles style) {
    return foreign ? (style | ui::fsBold) : (style & ~static_cast<ui::TFontStyles>(ui::fsBold));
  };
  if (auto* edit = dynamic_cast<ui::TCurrencyEdit*>(component)) {
    // The font is changed in a copy and takes effect through SetFont.
    ui::TFont font = edit->Font();
    font.Color = colour;
    font.Style = styled(font.Style);
    edit->SetFont(font);
    edit->Invalidate();
  } else if (auto* column = dynamic_cast<ui::TGridColumn*>(component)) {
    column->FontColor = colour;
    column->FontStyle = styled(column->FontStyle);
    column->PropertiesChanged();
  }
}

// Summary items know their column by field name only, so the groups of the whole grid are searched
// for it.
void SetGridSummaryFormat(ui::TGridColumn* column, const std::string& format) {
  if (!column || !column->Grid()) return;
  for (auto& group : column->Grid()->SummaryGroups)
    for (auto& item : group.Items)
      if (base::SameText(item.ColumnName, column->FieldName())) item.Format = format;
}

// The currency columns' DisplayFormat must be set before this runs, since it is copied to the
// footers. A grid with its footer hidden is skipped entirely, group footers included.
void SetGridFooterFormats(ui::TDBGrid* grid) {
  if (!grid || !grid->ShowFooter) return;
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    ui::TGridColumn* column = grid->Columns(i);
    if (column->Kind != ui::TColumnKind::ckCurrency) continue;
    if (column->GroupFooterKind != ui::TSummaryKind::skNone) column->GroupFooterFormat = column->DisplayFormat;
    if (column->FooterKind != ui::TSummaryKind::skNone) column->FooterFormat = column->DisplayFormat;
  }
}

std::string GetCurrencySymbol(const std::string& currencyCode, const std::string& databaseName) {
  if (currencyCode.empty()) return RegionalFormats().CurrencyString;
  db::TField* f = SelectFieldValue("SELECT CURSYMBOL FROM CURCODES WHERE CURCODE = " + SqlStr(currencyCode),
                                   "CURSYMBOL", databaseName);
  // The blank matters: an empty text would make MakeDisplayFormat show the home currency's symbol
  // for an unknown code.
  return f ? f->AsString() : " ";
}

int LocalDayOfWeek(base::TDateTime date) {
  int d = base::DayOfWeek(date);  // 1 Sunday .. 7 Saturday
  int f = RegionalFormats().FirstDayOfWeek;
  // FirstDayOfWeek counts from Monday as 0, so (f + 1) % 7 turns it into days after Sunday, and
  // adding 6 keeps the remainder from going negative. With Monday first (f = 0), Monday is (2 - 1
  // + 6) % 7 + 1 = 1 and Sunday (1 - 1 + 6) % 7 + 1 = 7.
  return ((d - ((f + 1) % 7) + 6) % 7) + 1;
}

// Goes back 0 to 6 whole days: with Monday first, a Wednesday is day 3 and moves back two.
base::TDateTime StartOfLocalWeek(base::TDateTime date) { return date - (LocalDayOfWeek(date) - 1); }

}  // namespace core
