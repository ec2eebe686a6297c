/*
 * Turns configured command texts into a path and an argument list. ExpandTemplatePath handles the
 * part before the first "[", ExpandUserMenuParams the part after it, with SplitArguments doing the
 * splitting. Arguments are returned as separate strings, so values are put in without quoting.
 */
#include "platform/os/placeholders.h"

#include <utility>

#include "platform/base/strings.h"
#include "platform/os/program.h"

namespace os {

namespace {

constexpr std::string_view kAppPath = "{APPPATH}";

}  // namespace

std::string ExpandTemplatePath(std::string_view text) {
  std::string result(text);
  const int at = base::Pos(kAppPath, base::UpperCase(result));
  // Pos counts from 1, with 0 for not found. Text in front of the placeholder is dropped:
  // "x{APPPATH}/Docs" gives the program folder followed by "Docs".
  if (at > 0) {
    std::string rest = result.substr(static_cast<size_t>(at - 1) + kAppPath.size());
    if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
    result = ProgramFolder() + rest;
  }
  if (const auto bracket = result.find('['); bracket != std::string::npos) result.erase(bracket);
#ifndef _WIN32
  for (char& c : result)
    if (c == '\\') c = '/';
#endif
  return base::TrimRight(result);
}

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool in_arg = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_arg = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      // in_arg, not the length of current, decides whether there is an argument, which is how a
      // bare pair of quotes yields an empty one.
      if (in_arg) args.push_back(std::move(current));
      current.clear();
      in_arg = false;
    } else {
      current += c;
      in_arg = true;
    }
  }
  if (in_arg) args.push_back(std::move(current));
  return args;
}

std::vector<std::string> ExpandUserMenuParams(std::string_view text, const TUserMenuValues& values) {
  const auto open = text.find('[');
  if (open == std::string_view::npos) return {};
  // The 100 characters are counted before the search for "]", so a bracket closing later is not
  // seen and the text ends at the limit.
  std::string_view params = text.substr(open + 1, 100);
  if (const auto close = params.find(']'); close != std::string_view::npos) params = params.substr(0, close);
  std::vector<std::string> args = SplitArguments(params);
  const std::pair<std::string_view, std::string_view> placeholders[] = {
      {"{DBPATH}", values.DBPath}, {"{USER}", values.UserName}, {"{PASSWORD}", ""}};
  // One pass, so a value that itself reads like a placeholder is not expanded again.
  for (auto& arg : args) {
    std::string out;
    for (size_t i = 0; i < arg.size();) {
      bool replaced = false;
      for (const auto& [name, value] : placeholders) {
        if (arg.compare(i, name.size(), name) == 0) {
          out += value;
          i += name.size();
          replaced = true;
          break;
        }
      }
      if (!replaced) out += arg[i++];
    }
    arg = std::move(out);
  }
  return args;
}

}  // namespace os
