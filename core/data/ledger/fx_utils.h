#pragma once
// The currency services: the home currency, currency records with the rate in force today, the checks a
// document's currency must pass, and the writes of currencies, rate periods and the rate-change history.
// Rates are foreign per home: the units of the currency one unit of home currency buys.
#include <cstdint>
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"

namespace ui {
class TControl;
class TLabel;
}  // namespace ui

namespace core {

struct TCurrencyRec {
  bool Found = false;     // read from CURCODES
  bool Modified = false;  // set by whoever changed the record
  double Uid = 0;
  std::string Code, Description;
  bool IsHome = false;  // DEFAULTCUR 'Y'
  std::string Symbol;
  bool Active = false;
  int32_t Group = 0;
  int DisplayFormat = 0;  // 0 show the symbol, 1 show the code
  int Decimals = 2;       // CURCODES_DECIMALS
  double ForeignPerHome = 0, HomePerForeign = 0;  // 0 when no rate is in force
};

struct TCurrencyRateRec {
  bool Found = false;
  bool Modified = false;
  double Uid = 0;
  std::string Code;
  double Rate = 0;
  base::TDateTime FromDate;  // 0: none
  base::TDateTime ToDate;    // 0: the period is open
};

constexpr int HomePerForeignDecimals = 5;
inline const std::string HomePerForeignMask = "#####";

class TFXUtils : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TFXUtils"; }
  static TFXUtils& Instance();

  static bool CurrencyExists(const std::string& code);
  static bool IsCurrencyActive(const std::string& code);  // false when there is no such currency
  static std::string GetDefaultCurrencyCode();             // empty when no home currency is set
  static int32_t GetActiveCurrencyCount();
  static bool IsMultiCurrency();  // more than one active currency
  static std::string GetCurSymbol(const std::string& code);
  static std::string ReadHomeCurrencySymbol();
  // Reads the home symbol afresh and keeps it.
  static std::string GetHomeCurrencySymbol();
  // The program's currency symbol becomes the home currency's.
  static void ApplyHomeCurrencySymbol();
  // A currency that is not found sets only Found, leaving the caller's other fields.
  static void GetCurrencyRecByCode(const std::string& code, TCurrencyRec& rec);
  static TCurrencyRec GetCurrencyRecByCode(const std::string& code);
  static void GetHomeCurrencyRec(TCurrencyRec& rec);
  static TCurrencyRec GetHomeCurrencyRec();
  // With the flag and no home currency, says so in an error box.
  static bool HasHomeCurrency(bool showMessage);
  // The first failing check's text ("" when the currency passes); raises it instead when asked.
  static std::string CheckCurrency(const TCurrencyRec& rec, bool raiseOnFail, bool checkExists, bool checkActive,
                                   bool checkRate);
  // Runs in the caller's transaction; a new currency gets a new UID.
  static void SaveCurrencyRec(TCurrencyRec& rec, bool isNew);
  // The rate period of the currency in force on the date.
  static void GetCurrencyRateRec(const std::string& code, base::TDateTime date, TCurrencyRateRec& rec);
  static void SaveCurrencyRateRec(TCurrencyRateRec& rec, bool isNew);
  // Records rec.Rate as the currency's rate from the server's today, with a history row.
  static void SaveNewExchangeRate(TCurrencyRateRec& rec);
  static void InsertCurrencyRateHistRec(const TCurrencyRateRec& rec, double userNo);
  static bool CurrencyUsedByCustSupp(const std::string& code);
  // Whether any job, job line, invoice, purchase order, order line or supplier invoice exists, whatever its
  // currency: the home currency may be chosen only before the first one.
  static bool CurrencyRelatedTrxnsExist();
  // Paints a document's foreign-currency panel: hidden for the home currency; the code and description
  // centred in dark green, the rate (0: the current one) and its inverse, the note below when there is one.
  static void ShowFXInfoPanel(const std::string& code, const std::string& homeCode, double rate,
                              const std::string& note, ui::TControl* panel, ui::TLabel* codeLabel,
                              ui::TLabel* descriptionLabel, ui::TLabel* rateLabel, ui::TLabel* inverseLabel,
                              ui::TLabel* noteLabel, ui::TControl* shape);
  // The active customers and suppliers with the currency (CCODE, CTYPE 'C'/'S'), :N rows of each at most.
  static void AddCurrencyUsedBySelect(db::TQuery& query);

 private:
  std::string homeSymbol_;
};

}  // namespace core
