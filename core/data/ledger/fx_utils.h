#pragma once
// What the data layer reads of the company's currencies (CURCODES): the home currency and currency records.
#include <string>

namespace core {

struct TCurrencyRec {
  bool Found = false;  // the code exists
  std::string Code, Description;
  double Id = 0;
  bool IsDefault = false;  // DEFAULTCUR "Y": the home currency
  std::string Symbol;
  bool Active = false;
  std::string Group;
  int DisplayFormat = 0;  // 0 show the symbol, 1 show the code
  int Decimals = 2;
  double ForeignPerHome = 0, HomePerForeign = 0;
};

class TFXUtils {
 public:
  static std::string GetDefaultCurrencyCode();  // empty when no home currency is set
  static std::string GetHomeCurrencySymbol();   // empty when no home currency is set
  // With the flag and no home currency, says so in an error box.
  static bool HasHomeCurrency(bool showMessage);
  static bool IsMultiCurrency();  // more than one active currency
  static bool CurrencyExists(const std::string& code);
  static TCurrencyRec GetCurrencyRecByCode(const std::string& code);
  static TCurrencyRec GetHomeCurrencyRec();
  // The first failing check's text ("" when the currency passes); raises it instead when asked.
  static std::string CheckCurrency(const TCurrencyRec& rec, bool raiseOnFail, bool checkExists, bool checkActive,
                                   bool checkRate);
  // The program's currency symbol becomes the home currency's (unchanged when none is set).
  static void ApplyHomeCurrencySymbol();
};

}  // namespace core
