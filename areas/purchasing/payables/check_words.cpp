/*
 * Spells an amount as the words of a cheque line by splitting it over descending scales.
 * AmountToCheckWords rounds to cents and passes the rounded value to NumberToWords, which picks
 * the largest scale that fits. ScaleToWords words that scale's count and calls NumberToWords again
 * for the rest, until under a thousand remains for HundredsToWords.
 */
#include "areas/purchasing/payables/check_words.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

#include "platform/base/format_float.h"
#include "platform/base/strings.h"

namespace purchasing {

namespace {

const char* const kUnits[] = {"Zero",    "One",     "Two",       "Three",    "Four",     "Five",    "Six",
                              "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
                              "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

struct TScale {
  const char* Name;
  double Value;
};
const TScale kScales[] = {{"Quintillion", 1e18}, {"Quadrillion", 1e15}, {"Trillion", 1e12},
                          {"Billion", 1e9},      {"Million", 1e6},      {"Thousand", 1e3}};

}  // namespace

std::string HundredsToWords(int n) {
  // Outside 0 to 999 the result is an empty string, not an error.
  if (n < 0 || n > 999) return {};
  if (n < 20) return kUnits[n];
  if (n >= 100) {
    std::string text = HundredsToWords(n / 100) + " Hundred";
    if (n % 100 > 0) text += " " + HundredsToWords(n % 100);
    return text;
  }
  // From 20 to 99: 42 gives "Forty-Two", 40 just "Forty".
  std::string text = kTens[n / 10];
  if (n % 10 > 0) text += std::string("-") + kUnits[n % 10];
  return text;
}

std::string ScaleToWords(const std::string& scaleName, double scaleValue, double value) {
  const double count = std::trunc(value / scaleValue);
  std::string text = HundredsToWords(static_cast<int>(count)) + " " + scaleName;
  const double rest = value - scaleValue * count;
  // A rest below 1 is only cents, so 1000.56 gives "One Thousand" and not "One Thousand Zero".
  if (std::trunc(rest) >= 1) text += " " + NumberToWords(rest);
  return text;
}

std::string NumberToWords(double value) {
  if (value < 0) return "Negative " + NumberToWords(-value);
  if (value >= 1e21) return base::FormatFloat("$#,##0.00", value);
  // The scales run from large to small, so the first match leaves a count of 1 to 999.
  for (const TScale& s : kScales)
    if (value >= s.Value) return ScaleToWords(s.Name, s.Value, value);
  return HundredsToWords(static_cast<int>(std::trunc(value)));
}

std::string AmountToCheckWords(const std::string& currencyWord, double amount) {
  // nearbyint rounds as the floating-point unit does by default: to nearest, ties to even.
  const long double scaled = static_cast<long double>(amount) * 100;
  const int64_t cents = std::llround(std::nearbyintl(scaled));
  const double rounded = static_cast<double>(cents) / 100;
  std::string text = NumberToWords(rounded) + " And ";
  // The sign is dropped here because NumberToWords has already written "Negative".
  const int64_t part = (cents < 0 ? -cents : cents) % 100;
  text += part <= 0 ? std::string("No") : std::to_string(part);
  return text + "/100 " + base::Trim(currencyWord);
}

}  // namespace purchasing
