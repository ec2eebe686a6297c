#pragma once
// The written amount line of a cheque ("One Thousand Two Hundred Thirty-Four And 56/100 Dollars").
#include <string>

namespace purchasing {

// The amount rounded to cents (ties to the even cent), its whole part in words, then the cents over 100 and
// the trimmed currency word. Cents are counted in 64 bits, so amounts far past 21,474,836.47 spell correctly.
std::string AmountToCheckWords(const std::string& currencyWord, double amount);
// The whole part of the value in words, "Negative " before a negative one; from 10^21 on, the value as money.
std::string NumberToWords(double value);
// One scale step: the hundreds of the scale, its name, then the rest when at least 1 remains.
std::string ScaleToWords(const std::string& scaleName, double scaleValue, double value);
std::string HundredsToWords(int n);  // 0 to 999

}  // namespace purchasing
