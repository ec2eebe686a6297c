/*
 * Gives report fields their decimals and currency symbol through one shared formatter object. A
 * caller sets the report, lists fields with AddPipelineField and then calls one of the Apply
 * methods, which formats the listed fields and clears the request, so each request has to be set
 * up anew. FormatReportDecimals does all of this in one call.
 */
#include "core/data/settings/rep_bldr_deci_format.h"

#include <memory>

#include "platform/base/strings.h"

namespace core {

namespace {

std::unique_ptr<TRepBldrDeciFormatObj>& Formatter() {
  static std::unique_ptr<TRepBldrDeciFormatObj> formatter;
  return formatter;
}

}  // namespace

void TRepBldrDeciFormatObj::AddPipelineField(const std::string& name, rpt::TppDBPipeline* pipeline) {
  if (base::Trim(name).empty()) throw ERepBldrDeciFormatException("The field name cannot be blank.");
  FieldNames.push_back({name, pipeline});
}

// Fields listed without a pipeline get the common one only now, so Pipeline may be set after they
// are added. If that is null too, the name matches on any pipeline.
bool TRepBldrDeciFormatObj::Ready() {
  if (!Report || FieldNames.empty()) return false;
  for (auto& f : FieldNames)
    if (!f.Pipeline) f.Pipeline = Pipeline;
  return true;
}

void TRepBldrDeciFormatObj::ApplyCostFormat() {
  if (!Ready()) return;
  FormatReportFields(Report, FieldNames, GetUnitCostDecimals(), {}, SymbolText, ShowSymbol);
  Reset();
}

void TRepBldrDeciFormatObj::ApplyPriceFormat() {
  if (!Ready()) return;
  FormatReportFields(Report, FieldNames, GetUnitPriceDecimals(), {}, SymbolText, ShowSymbol);
  Reset();
}

void TRepBldrDeciFormatObj::ApplyQtyFormat(bool thousands) {
  if (!Ready()) return;
  // Quantities use optional decimals, so with three decimals the mask ends in "###" and not "000".
  SetReportNumberFormats(Report, FieldNames, GetInvQtyDecimals(), false, thousands);
  Reset();
}

void TRepBldrDeciFormatObj::ApplyDecimalsWithPrefix(int decimals, const std::string& prefix) {
  if (!Ready()) return;
  FormatReportFields(Report, FieldNames, decimals, prefix, SymbolText, ShowSymbol);
  Reset();
}

void TRepBldrDeciFormatObj::ApplyCurrencyFormat(int decimals, const std::string& currencyCode) {
  // The state is saved before SymbolText is replaced, and restored on both ways out, because the
  // Apply call ends in Reset.
  SaveFormatState();
  SymbolText = GetCurrencySymbol(base::Trim(currencyCode));
  try {
    ApplyDecimalsWithPrefix(decimals, {});
  } catch (...) {
    RestoreFormatState();
    throw;
  }
  RestoreFormatState();
}

void TRepBldrDeciFormatObj::Reset() {
  Report = nullptr;
  Pipeline = nullptr;
  FieldNames.clear();
  ShowSymbol = true;
  // An empty text together with ShowSymbol stands for the home currency's symbol.
  SymbolText.clear();
}

TRepBldrDeciFormatObj& GetRepBldrDeciFormatObj() {
  CreateSettingsInstance(Formatter());
  return *Formatter();
}

TRepBldrDeciFormatObj& LoadRepBldrDeciFormatObj() {
  // Only an instance that already existed is loaded again here.
  if (!CreateSettingsInstance(Formatter())) Formatter()->Load();
  return *Formatter();
}

// References handed out earlier are invalid after this; the next request creates a new instance.
void FreeRepBldrDeciFormatObj() { Formatter().reset(); }

void FormatReportDecimals(rpt::TppCustomReport* report, const std::string& fieldName, rpt::TppDBPipeline* pipeline,
                          const std::string& currencyCode, bool showSymbol, int decimals) {
  TRepBldrDeciFormatObj& f = LoadRepBldrDeciFormatObj();
  // Must stand before the first change to the formatter, so that it sees the state to keep.
  TFormatStateKeeper keep(f);
  f.Report = report;
  f.AddPipelineField(fieldName, pipeline);
  f.ShowSymbol = showSymbol;
  f.ApplyCurrencyFormat(decimals, currencyCode);
}

}  // namespace core
