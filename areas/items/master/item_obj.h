#pragma once
// One item as the MRP review screen reads it and saves its MRP note.
#include <memory>
#include <string>

namespace items {

class TItemObj {
public:
  TItemObj() = default;

  bool IsNew = true;
  std::string Description;
  std::string MakeOrBuy = "M";
  std::string MRPNote;
  std::string ItemCode;
  std::string UOM;

  // Null when the item does not exist.
  static std::unique_ptr<TItemObj> Load(const std::string &itemCode);
  // A blank note is stored as NULL. Runs in the caller's transaction when one
  // is active.
  void SaveMRPNote();
};

} // namespace items
