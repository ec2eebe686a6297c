#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace os {

// A configured document or program path, possibly followed by bracketed parameters: "{APPPATH}\Docs\Manual.pdf [..]"
// gives "<program folder>Docs/Manual.pdf". The placeholder is found in any case; backslashes become the platform's
// separator; the text is cut before the first "[".
std::string ExpandTemplatePath(std::string_view text);

struct TUserMenuValues {
  std::string DBPath;    // the company database's server path
  std::string UserName;  // the signed-in user
};

// The arguments written in the brackets of a user command ("prog [{USER} -db {DBPATH}]"): up to 100 characters after
// the first "[", cut at the first "]", split at blanks, where a double-quoted stretch is part of one argument. {DBPATH}
// and {USER} (in upper case) are put into the arguments as they stand, so a value with a blank or a quote stays inside
// its argument. {PASSWORD} gives nothing: the login password is never handed to another program. No "[" gives no
// arguments.
std::vector<std::string> ExpandUserMenuParams(std::string_view text, const TUserMenuValues& values);

// Splits a parameter text at blanks, double quotes grouping (and being removed); `""` is an empty argument.
std::vector<std::string> SplitArguments(std::string_view text);

}  // namespace os
