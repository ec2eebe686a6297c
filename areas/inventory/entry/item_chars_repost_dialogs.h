#pragma once
// The re-posting dialogs of an item whose characteristics change while it has stock: adding characteristics
// asks on the from/to grid how each current stock row is spread over values of the new characteristics;
// removing them shows the stock grouped by the characteristics that remain. Both fill the caller's queue.
#include <memory>
#include <string>
#include <vector>

#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/entry/inv_type_list.h"
#include "areas/inventory/posting/item_char_repost.h"
#include "areas/items/chars/char_specs.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace inventory {

class TFrmItemCharsRepost : public coreui::TVyxForm {
 public:
  explicit TFrmItemCharsRepost(ui::TComponent* owner = nullptr);
  ui::TLabel *lblItem, *lblInfo;
  ui::TButton *btnUpdate, *btnCancel;
  TFraItemFromTo* fraFromTo;
  TInvTypeList& TypeList() const { return *fraFromTo->TypeListAs<TInvTypeList>(); }
  TInvTypeData* Type() const { return TypeList().Count() > 0 ? TypeList().InvTypes(0) : nullptr; }
  virtual void btnUpdateClick() = 0;
  void btnCancelClick();

 protected:
  // The item's description; raises for an item code without an ITEM row.
  std::string ReadItem(const std::string& itemCode, double& avgCost);
  void SetSectionCaptions(const std::string& left, const std::string& middle, const std::string& right);
  std::string itemCode_;
  TItemTransList* queue_ = nullptr;
  bool changed_ = false;
};

class TFrmItemCharsAdd : public TFrmItemCharsRepost {
 public:
  using TFrmItemCharsRepost::TFrmItemCharsRepost;
  static bool ExecuteForRecs(const std::string& itemCode, const items::TCharRecs& added, TItemTransList& queue);
  // Shows the dialog for the item; the test hook answers it through the modal script.
  bool Setup(const std::string& itemCode, const items::TCharRecs& added, TItemTransList& queue);
  void btnUpdateClick() override;
  void UpdateState();

 private:
  std::vector<std::unique_ptr<items::TSerCharFormat>> formats_;
};

class TFrmItemCharsDel : public TFrmItemCharsRepost {
 public:
  using TFrmItemCharsRepost::TFrmItemCharsRepost;
  static bool Execute(const std::string& itemCode, const std::vector<std::string>& removed, TItemTransList& queue);
  bool Setup(const std::string& itemCode, const std::vector<std::string>& removed, TItemTransList& queue);
  void btnUpdateClick() override;

 private:
  std::vector<std::string> removed_;
};

// Installs both dialogs as the inventory area's re-posting dialogs.
void InstallCharRepostDialogs();

}  // namespace inventory
