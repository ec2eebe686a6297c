#pragma once
// The screen configuration rules of job types: which order-form objects a class of type may show, and the
// configuration a new type of a class starts with. The order form owns the default text; it hands it in
// through the source below, so this layer needs no screen.
#include <functional>
#include <string>

#include "platform/base/string_list.h"

namespace core {

class TJobTypeUtils {
 public:
  using TDefaultConfigSource = std::function<std::string()>;
  // The order form's default configuration text; returns the one replaced. Empty until the form installs it.
  static TDefaultConfigSource SetDefaultConfigSource(TDefaultConfigSource source);

  // False when the class group hides the object by default; names compare with case.
  static bool IsScreenObjectAllowed(const std::string& classGroup, const std::string& objectName);
  // Fills list with the default configuration of the class group; empty when the form has no default text.
  static void GetJobtypeDefaultObjStrList(const std::string& classGroup, base::TStringList& list);
  // The same from a given default text.
  static void DefaultObjStrListFrom(const std::string& defaultText, const std::string& classGroup,
                                    base::TStringList& list);
  // The objects the configuration dialog keeps hidden and does not offer for the class group.
  static bool IsScreenObjectLocked(const std::string& classGroup, const std::string& objectName);
  // The visibility a locked object is saved with.
  static bool LockedObjectValue(const std::string& classGroup, const std::string& objectName);
};

}  // namespace core
