/*
 * Turns arbitrary text into one folder name, replacing unwanted characters one for one after
 * trimming.
 */
#include "core/ui/screens/folder_names.h"

#include <cstring>

#include "platform/base/strings.h"

namespace coreui {

std::string SafeFolderName(const std::string& text) {
  std::string name = base::Trim(text);
  for (char& c : name)
    if (static_cast<unsigned char>(c) <= 31 || std::strchr("\"*/:<>?\\|", c)) c = '_';
  // ".." becomes "__" through these two steps; "." becomes "_" here.
  if (!name.empty() && name.front() == '.') name.front() = '_';
  if (!name.empty() && name.back() == '.') name.back() = '_';
  return name.empty() ? std::string("_") : name;
}

}  // namespace coreui
