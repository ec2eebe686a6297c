/*
 * Looks up the sender token in the installation settings, and rewrites message text for a strict
 * JSON parser in one pass.
 */
#include "apps/brulsend/sender_token.h"

#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace brulsend {

std::string SenderToken() {
  const auto sections = db::ReadIniSections(db::InstallationSettingsFile());
  auto it = sections.find("Programs");
  if (it != sections.end()) {
    auto value = it->second.find("EmailSenderToken");
    if (value != it->second.end() && !base::Trim(value->second).empty()) return base::Trim(value->second);
  }
  return "VSND2026";
}

std::string StrictJson(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!inString) {
      if (c == '"') inString = true;
      out += c;
      continue;
    }
    if (c == '"') {
      inString = false;
      out += c;
    } else if (c == '\\' && i + 1 < text.size()) {
      // The escape is taken as a pair, so \" does not end the string, while in \\" the quote does.
      // A lone backslash at the very end is copied as it is.
      const char next = text[++i];
      if (next == '\'') out += '\'';
      else if (next == 'v') out += "\\u000B";
      else {
        out += c;
        out += next;
      }
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace brulsend
