#pragma once
// "Beginning Balance": the stock items without stock history (optionally also those whose only history is
// beginning balances), their opening stock typed per location and characteristic values with an opening
// unit cost, and Update posting it as beginning-balance transactions in one transaction. An item that has
// beginning balances already has them reversed first and its average cost cleared, so the new balance
// replaces the old one.
#include <set>
#include <string>

#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/entry/inv_type_list.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace inventory {

class TFrmItemBegBal : public ui::TForm {
 public:
  explicit TFrmItemBegBal(ui::TComponent* owner = nullptr);
  ~TFrmItemBegBal() override;
  std::string ClassName() const override { return "TFrmItemBegBal"; }

  static constexpr const char* BalanceRef = "Beginning Balance";
  static constexpr const char* ReverseRef = "Beg Bal Reverse";

  ui::TCheckBox* chkIncludeExisting;
  TFraItemFromTo* fraFromTo;
  ui::TButton *btnUpdate, *btnCancel;
  db::TQuery qtyItemsNoHist;

  TInvTypeList& TypeList() const { return *fraFromTo->TypeListAs<TInvTypeList>(); }
  bool Unsaved() const { return btnUpdate->Enabled(); }
  bool Loaded() const { return loaded_; }
  bool IsTouched(const TFromCombo* from) const { return touched_.count(from) > 0; }
  // The items' statement, with or without the items whose only history is beginning balances.
  static std::string ItemsSql(bool includeExisting);

  void LoadItems();
  void chkIncludeExistingClick();
  // True when something was posted.
  bool btnUpdateClick();
  void btnCancelClick();

 private:
  void FormShow();
  void Touch(TFromCombo* from);
  void TargetsChanged(TFromCombo* from);
  void AddItem(const std::string& item, const std::string& description, double avgCost, double onHand);
  // False, with the failing entry and its message, at the first failing check.
  bool QueueBalances(TItemTransList& queue, TFldCombo*& failing, std::string& problem);
  std::set<const TFromCombo*> touched_;
  bool loaded_ = false, loading_ = false;
};

// The screen, one at a time, kept for the next call; it loads when first shown.
void ShowBeginningBalances();

}  // namespace inventory
