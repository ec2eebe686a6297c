#pragma once
// The records that the item holder's cross-reference and review-code
// operations fill and take.
#include <cstdint>
#include <string>

#include "platform/base/datetime.h"

namespace items {

// Price origins of a supplier's price: 0 none, 1 fixed, 2 fixed from an
// expired row, 3 formula, 4 formula from an expired row.
struct TSupplierLineCardRec {
  bool HasSource = false;
  bool HasPrice = false;
  double FixedPrice = 0;
  bool IsFormula = false;
  std::string Formula;
  bool IsDefaultSupplier = false;
  std::string SuppPartNo;
  std::string SuppUOM;
  std::string Description;
  double Multiplier = 1;
  std::string Currency;
  double ExchangeRate = 0;
  std::string CurrencySymbol;
  int32_t PriceType = 0;
};

struct TCustomerLineCardRec {
  bool Found = false;
  std::string CustPartNo;
  std::string UOM;
  std::string Description;
};

// Frequencies of both kinds of review code: 0 weekly, 1 monthly, 2 quarterly,
// 3 yearly, 4 every FrequencyDays days. Dates are 0 when not set.
struct TCycleCountRec {
  bool Found = false;
  bool Accepted = false;
  double Id = 0;
  std::string Code;
  std::string Description;
  std::string Active;
  base::TDateTime LastCount;
  base::TDateTime NextCount;
  int32_t Frequency = 0;
  int32_t FrequencyDays = 0;
};

struct TMRPSetAnRec {
  bool Found = false;
  bool Accepted = false;
  double Id = 0;
  std::string Code;
  std::string Description;
  int32_t Status = 0;
  std::string MakeOrBuy;
  base::TDateTime LastDate;
  base::TDateTime NextDate;
  int32_t Frequency = 0;
  int32_t FrequencyDays = 0;
};

} // namespace items
