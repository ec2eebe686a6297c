#pragma once
// The decimal settings applied to the fields of a report layout: register the report's fields, then give
// them the unit-cost, unit-price, quantity or a currency's format in one call.
#include <string>
#include <vector>

#include "core/data/settings/decimal_settings.h"
#include "core/data/modules/vyx_error.h"

namespace rpt {
class TppCustomReport;
class TppDBPipeline;
}  // namespace rpt

namespace core {

class ERepBldrDeciFormatException : public EVyxError {
 public:
  using EVyxError::EVyxError;
};

class TRepBldrDeciFormatObj : public TDecimalSettingsObj {
 public:
  rpt::TppCustomReport* Report = nullptr;
  rpt::TppDBPipeline* Pipeline = nullptr;  // given to fields registered without one
  std::vector<TReportField> FieldNames;

  void AddField(const std::string& name) { AddPipelineField(name, nullptr); }
  void AddPipelineField(const std::string& name, rpt::TppDBPipeline* pipeline);
  // Each applies to the registered fields and then forgets the report and the fields (Reset); with no
  // report or no fields they do nothing.
  void ApplyCostFormat();
  void ApplyPriceFormat();
  void ApplyQtyFormat(bool thousands);
  void ApplyDecimalsWithPrefix(int decimals, const std::string& prefix);
  void ApplyCurrencyFormat(int decimals, const std::string& currencyCode);
  void Reset();

 private:
  bool Ready();
};

TRepBldrDeciFormatObj& GetRepBldrDeciFormatObj();
TRepBldrDeciFormatObj& LoadRepBldrDeciFormatObj();
void FreeRepBldrDeciFormatObj();

// One field of a report in a currency's format, with the program-wide formatter's state kept.
void FormatReportDecimals(rpt::TppCustomReport* report, const std::string& fieldName, rpt::TppDBPipeline* pipeline,
                          const std::string& currencyCode, bool showSymbol, int decimals);

}  // namespace core
