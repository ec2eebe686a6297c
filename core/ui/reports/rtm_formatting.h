#pragma once
// Number formats of named report components, independent of the display format a template carries: amounts of a
// document printed in the document's own currency (decimals, thousands separators, symbol or code).
#include <string>
#include <vector>

#include "core/data/settings/regional_formats.h"
#include "platform/base/variant.h"
#include "platform/report/events.h"
#include "platform/ui/model/component.h"

namespace rpt {
class TppComponent;
class TppCustomReport;
class TppDBPipeline;
class TppVariable;
}  // namespace rpt

namespace coreui {

struct TRTMNumericObjectDetail {
  std::string ComponentName;  // upper-cased
  int FormatMode = 1;         // 0 the settings below; 1 (or more) the general number format
  int DecimalPlaces = 0;
  bool ThousandSeparators = false;
  bool PadDecimals = false;
  int CurrencyDisplay = 0;  // 0 symbol by the locale's layout; 1 code before the number; more counts as 0
  bool ShowSymbol = false;
  std::string CurrencySymbol;
  std::string CurrencyCode;
};

using TRTMNumericObjectList = std::vector<TRTMNumericObjectDetail>;

// The text of a value by one item's settings and the locale's currency layout.
std::string FormatRtmNumber(const TRTMNumericObjectDetail& item, double value,
                            const core::TRegionalFormats& formats = core::RegionalFormats());

class TRTMFormattingObj : public ui::TComponent {
 public:
  explicit TRTMFormattingObj(ui::TComponent* owner = nullptr) : ui::TComponent(owner) {}

  void Clear() { Items.clear(); }
  // Every data text of the report and its sub-reports bound to the field (and to the pipeline when given).
  void AddDBTextFormat(rpt::TppCustomReport* report, const std::string& fieldName, rpt::TppDBPipeline* pipeline,
                       int decimals, bool thousandSeparators, bool padDecimals, int currencyDisplay, bool showSymbol,
                       const std::string& symbol, const std::string& code);
  void AddVariableFormat(rpt::TppCustomReport* report, rpt::TppVariable* variable, int decimals,
                         bool thousandSeparators, bool padDecimals, int currencyDisplay, bool showSymbol,
                         const std::string& symbol, const std::string& code);

  // The OnFormat handler the registered components get.
  void FormatHandler(rpt::TppComponent& sender, const base::Variant& value, rpt::TppDataType type,
                     std::string& text);

  TRTMNumericObjectList Items;

 private:
  void Register(rpt::TppComponent& component, int decimals, bool thousandSeparators, bool padDecimals,
                int currencyDisplay, bool showSymbol, const std::string& symbol, const std::string& code);
};

}  // namespace coreui
