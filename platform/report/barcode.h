#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

// Code 39: each character is nine elements (five bars, four spaces), three of them wide, with a narrow gap
// between characters; the data is framed by the start/stop character '*'. Lower-case letters are printed as
// upper case; other characters outside the set raise ERptError.
struct TBar {
  double Left = 0, Width = 0;  // in narrow-bar units from the start
};
std::vector<TBar> EncodeCode39(std::string_view data, double wideRatio, double& totalUnits);
// The n/w pattern of one character ("nwnnwnwnn" for '*'), empty when not in the set.
std::string Code39Pattern(char c);
std::string Code39CheckCharacter(std::string_view data);  // modulo 43

}  // namespace rpt
