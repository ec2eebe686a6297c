/*
 * Turns text into Code 39 bars. EncodeCode39 frames the data, gets each character's pattern from
 * Code39Pattern and lays the elements out from left to right. kChars and kPatterns share one
 * index, which is also the value that Code39CheckCharacter sums.
 */
#include "platform/report/barcode.h"

#include <cctype>
#include <cstring>

#include "platform/report/report_error.h"

namespace rpt {

namespace {

constexpr const char* kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr const char* kPatterns[] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw",
    "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
    "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww",
    "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw",
    "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn"};
constexpr const char* kStartStop = "nwnnwnwnn";

}  // namespace

std::string Code39Pattern(char c) {
  if (c == '*') return kStartStop;
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* p = std::strchr(kChars, c);
  // strchr also finds the terminating zero, so a zero character has to be turned away separately.
  if (!p || c == 0) return {};
  return kPatterns[p - kChars];
}

std::string Code39CheckCharacter(std::string_view data) {
  int sum = 0;
  for (char c : data) {
    const char* p = std::strchr(kChars, std::toupper(static_cast<unsigned char>(c)));
    if (!p || c == 0) throw ERptError(std::string("Code 39 cannot encode the character '") + c + "'");
    sum += static_cast<int>(p - kChars);
  }
  // For "AB" the sum is 10 + 11 = 21, which gives 'L'.
  return std::string(1, kChars[sum % 43]);
}

std::vector<TBar> EncodeCode39(std::string_view data, double wideRatio, double& totalUnits) {
  std::vector<TBar> bars;
  double x = 0;
  std::string framed = "*" + std::string(data) + "*";
  for (size_t k = 0; k < framed.size(); ++k) {
    std::string pattern = Code39Pattern(framed[k]);
    // Code39Pattern accepts '*', so one inside the data is refused here; it would read as the end
    // of the code.
    if (pattern.empty() || (framed[k] == '*' && k != 0 && k != framed.size() - 1))
      throw ERptError(std::string("Code 39 cannot encode the character '") + framed[k] + "'");
    for (int i = 0; i < 9; ++i) {
      double w = pattern[i] == 'w' ? wideRatio : 1.0;
      // Even elements are bars; odd ones are spaces and only move x on.
      if (i % 2 == 0) bars.push_back({x, w});
      x += w;
    }
    if (k + 1 < framed.size()) x += 1.0;  // the gap between characters
  }
  // With a ratio of 3, "A" takes three characters of 15 units and two gaps, 47 in all.
  totalUnits = x;
  return bars;
}

}  // namespace rpt
