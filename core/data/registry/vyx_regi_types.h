#pragma once
// What the database registry's keys, grants and values share: the error family and the records that
// address a key and a grant. Ids are integers held in doubles, -1 meaning none (for DBRegID: all companies).
#include <string>

#include "core/data/modules/vyx_error.h"

namespace core {

class EVyxRegiError : public EVyxError {
 public:
  using EVyxError::EVyxError;
};

struct TRegiKeyInfo {
  double KeyID = -1;
  double ParentID = -1;
  std::string KeyName;
};

struct TRegiGrantInfo {
  double GrantID = -1;
  double DBRegID = -1;   // -1: all companies
  std::string UserID;    // upper case; empty: all users
  bool SystemDefined = false;
};

// The parent path and the name joined by one "\", both trimmed and upper-cased; empty when either is blank.
std::string JoinRegistryPath(const std::string& parentPath, const std::string& name);

}  // namespace core
