/*
 * Keeps a window's position and size per user as four decimal strings in one registry section.
 * SaveWindowPlacement writes them; RestoreWindowPlacement applies them all or not at all, so a
 * form keeps the bounds it already has unless a complete, readable set is found.
 */
#include "areas/mrp/loading/window_placement.h"

#include <exception>

#include "platform/base/strings.h"
#include "platform/os/registry.h"
#include "platform/ui/model/form.h"

namespace mrp {

namespace {

bool ReadInt(const std::string& section, const char* name, int& value) {
  std::string text;
  if (!os::ReadRegistryString(os::TRegistryRoot::CurrentUser, section, name, text)) return false;
  try {
    value = std::stoi(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void RestoreWindowPlacement(ui::TForm& form, const std::string& section) {
  int left = 0, top = 0, width = 0, height = 0;
  // Left and top may be negative, as on a monitor left of the main one, but a width or height of
  // zero or less rejects the whole set.
  if (!ReadInt(section, "Left", left) || !ReadInt(section, "Top", top) || !ReadInt(section, "Width", width) ||
      !ReadInt(section, "Height", height) || width <= 0 || height <= 0)
    return;
  // A form set to open centred would otherwise not keep the stored position.
  form.SetPosition(ui::TPosition::poDesigned);
  form.SetBounds(left, top, width, height);
}

void SaveWindowPlacement(const ui::TForm& form, const std::string& section) {
  try {
    os::WriteRegistryString(os::TRegistryRoot::CurrentUser, section, "Left", std::to_string(form.Left()));
    os::WriteRegistryString(os::TRegistryRoot::CurrentUser, section, "Top", std::to_string(form.Top()));
    os::WriteRegistryString(os::TRegistryRoot::CurrentUser, section, "Width", std::to_string(form.Width()));
    os::WriteRegistryString(os::TRegistryRoot::CurrentUser, section, "Height", std::to_string(form.Height()));
  } catch (const std::exception&) {
    // A settings file that cannot be written costs the placement only.
  }
}

}  // namespace mrp
