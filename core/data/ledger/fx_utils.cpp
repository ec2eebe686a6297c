#include "core/data/ledger/fx_utils.h"

#include "core/data/modules/error_box.h"
#include "platform/base/exception.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace core {

namespace {

TCurrencyRec ReadCurrency(const std::string& where, const std::string& code) {
  db::TQuery q;
  q.SetDatabase(&db::Session().DatabaseByName(GetDatabaseName()));
  q.SQL =
      "SELECT CURCODE, DESCRIPT, UID, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE, CURCODES_GROUP, CURCODES_DISPLAY_FMT, "
      "CURCODES_DECIMALS, FX.FOREIGN_PER_HOME, FX.HOME_PER_FOREIGN FROM CURCODES CC "
      "LEFT JOIN SP_FX_GET_EXCHANGE_RATE(CC.CURCODE, NULL) FX ON 1 = 1 WHERE " + where;
  if (!code.empty()) q.ParamByName("CURCODE").Value = code;
  q.Open();
  TCurrencyRec rec;
  if (!q.Eof()) {
    rec.Found = true;
    rec.Code = q.FieldByName("CURCODE").AsString();
    rec.Description = q.FieldByName("DESCRIPT").AsString();
    rec.Id = q.FieldByName("UID").AsFloat();
    rec.IsDefault = q.FieldByName("DEFAULTCUR").AsString() == "Y";
    rec.Symbol = q.FieldByName("CURSYMBOL").AsString();
    rec.Active = q.FieldByName("CURCODES_ACTIVE").AsString() == "T";
    rec.Group = q.FieldByName("CURCODES_GROUP").AsString();
    int style = q.FieldByName("CURCODES_DISPLAY_FMT").AsInteger();
    rec.DisplayFormat = style == 1 ? 1 : 0;
    if (!q.FieldByName("CURCODES_DECIMALS").IsNull()) rec.Decimals = q.FieldByName("CURCODES_DECIMALS").AsInteger();
    rec.ForeignPerHome = q.FieldByName("FOREIGN_PER_HOME").AsFloat();
    rec.HomePerForeign = q.FieldByName("HOME_PER_FOREIGN").AsFloat();
  }
  q.Close();
  return rec;
}

}  // namespace

TCurrencyRec TFXUtils::GetHomeCurrencyRec() { return ReadCurrency("DEFAULTCUR = 'Y'", {}); }

TCurrencyRec TFXUtils::GetCurrencyRecByCode(const std::string& code) { return ReadCurrency("CURCODE = :CURCODE", code); }

std::string TFXUtils::GetDefaultCurrencyCode() { return GetHomeCurrencyRec().Code; }

std::string TFXUtils::GetHomeCurrencySymbol() { return GetHomeCurrencyRec().Symbol; }

bool TFXUtils::HasHomeCurrency(bool showMessage) {
  bool found = GetHomeCurrencyRec().Found;
  if (!found && showMessage) ShowErrorBox("The Home Currency has not yet been specified.");
  return found;
}

std::string TFXUtils::CheckCurrency(const TCurrencyRec& rec, bool raiseOnFail, bool checkExists, bool checkActive,
                                    bool checkRate) {
  std::string failure;
  if (checkExists && !rec.Found) failure = "Currency \"" + rec.Code + "\" does not exist.";
  else if (checkActive && !rec.Active) failure = "Currency " + rec.Code + " is not active.";
  else if (checkRate && CompareAtDecimals(rec.ForeignPerHome, 0, 8) == 0)
    failure = "Currency " + rec.Code + " does not have a current exchange rate.";
  if (!failure.empty() && raiseOnFail) throw base::Exception(failure);
  return failure;
}

bool TFXUtils::IsMultiCurrency() {
  db::TField* f = SelectFieldValue("SELECT COUNT(*) AS N FROM CURCODES WHERE CURCODES_ACTIVE = 'T'", "N");
  return f && f->AsInteger() > 1;
}

bool TFXUtils::CurrencyExists(const std::string& code) { return GetCurrencyRecByCode(code).Found; }

void TFXUtils::ApplyHomeCurrencySymbol() {
  std::string symbol = GetHomeCurrencySymbol();
  if (!symbol.empty()) RegionalFormats().CurrencyString = symbol;
}

}  // namespace core
