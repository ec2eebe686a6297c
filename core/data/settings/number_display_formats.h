#pragma once
// Display formats ("positive;negative" number masks) for money, unit costs, prices, quantities and
// percentages, following the regional placement of the currency symbol and the negative sign, and the
// routines that give such a format to whatever shows the value.
#include <string>
#include <vector>

#include "core/data/ledger/fx_utils.h"
#include "platform/base/datetime.h"

namespace db {
class TField;
}
namespace ui {
class TComponent;
class TDBGrid;
class TGridColumn;
struct TTreeListColumn;
}  // namespace ui
namespace rpt {
class TppComponent;
class TppCustomReport;
}  // namespace rpt

namespace core {

std::string GetNegativeSignChar();
std::string GetNativeDigits();
int GetNegativeNumberFormat();

// An empty symbol text means the home currency's symbol; " " and "  " mean none.
std::string MakeDisplayFormat(int decimals, bool showSymbol, bool thousands, const std::string& symbolText,
                              bool fixedDecimals);
std::string MakeCurrencyMask(int decimals, bool showSymbol, const std::string& symbolText);
std::string MakeNumberMask(int decimals, bool thousands, bool fixedDecimals);
std::string MakePercentMask(int decimals, bool thousands, bool fixedDecimals);
std::string MakeEditFormat(int decimals);
std::string GetDecimalsDisplayFormat(int decimals);
void MakeNumberDisplayFormat(int decimals, const std::string& currencyCode, const std::string& symbol,
                             std::string& format, bool showCode);

std::string FormatAmount(int decimals, bool showSymbol, const std::string& symbolText, double value);
std::string FormatNumberPlain(int decimals, bool thousands, bool fixedDecimals, double value);

// By the component's kind: a dataset field, a data-aware label or edit (their field), a currency edit, a
// grid column. Nothing for no component or another kind.
void SetComponentDisplayFormat(db::TField* field, int decimals, const std::string& format);
void SetComponentDisplayFormat(ui::TComponent* component, int decimals, const std::string& format);
// A tree-list column shows its values in the format.
void SetComponentDisplayFormat(ui::TTreeListColumn* column, int decimals, const std::string& format);
// Report data texts, calculations and variables.
void SetComponentDisplayFormat(rpt::TppComponent* component, int decimals, const std::string& format);
template <class C>
void SetCurrencyDisplayFormat(C* component, int decimals, bool showSymbol, const std::string& symbolText) {
  SetComponentDisplayFormat(component, decimals, MakeCurrencyMask(decimals, showSymbol, symbolText));
}
template <class C>
void SetNumberDisplayFormat(C* component, int decimals, bool thousands, bool fixedDecimals) {
  SetComponentDisplayFormat(component, decimals, MakeNumberMask(decimals, thousands, fixedDecimals));
}
template <class C>
void SetPercentDisplayFormat(C* component, int decimals, bool thousands, bool fixedDecimals) {
  SetComponentDisplayFormat(component, decimals, MakePercentMask(decimals, thousands, fixedDecimals));
}
// The currency's symbol or code, and a foreign currency shown bold in green.
void SetCurrencyRecDisplayFormat(ui::TComponent* component, const TCurrencyRec& currency, int decimals);
void SetCurrencyRecDisplayFormat(db::TField* field, const TCurrencyRec& currency, int decimals);
// A report shows a currency whose symbol holds "$" by its code, so dollars of different countries differ.
void SetCurrencyRecDisplayFormat(rpt::TppComponent* component, const TCurrencyRec& currency, int decimals);
void SetGridSummaryFormat(ui::TGridColumn* column, const std::string& format);
void SetGridFooterFormats(ui::TDBGrid* grid);

// The report fields whose data field is listed (upper-case comparison) on the listed pipeline (any pipeline
// for a name listed without one), in every band and sub-report. A prefix goes before both parts.
struct TReportField {
  std::string Name;
  const void* Pipeline = nullptr;  // the rpt::TppDBPipeline, or none
};
void FormatReportFields(rpt::TppCustomReport* report, const std::vector<TReportField>& fields, int decimals,
                        const std::string& prefix, const std::string& symbolText, bool showSymbol);
void SetReportNumberFormats(rpt::TppCustomReport* report, const std::vector<TReportField>& fields, int decimals,
                            bool fixedDecimals, bool thousands);

// For an empty code the program's currency symbol; " " for a code CURCODES lacks.
std::string GetCurrencySymbol(const std::string& currencyCode, const std::string& databaseName = {});

int LocalDayOfWeek(base::TDateTime date);  // 1..7 from the locale's first day of the week
base::TDateTime StartOfLocalWeek(base::TDateTime date);

}  // namespace core
