#pragma once
// "Decrease Inventory" and "Increase Inventory": the stock lines of one item on the item inventory module's
// grid; Update only checks the lines, and Execute posts them after the dialog closed with OK, with the
// header's cost and reference on every transaction. Return and reversal hosts derive from the return
// variants, fill the preset location, maximum and source row, and post the lines themselves.
#include <memory>
#include <string>

#include "areas/inventory/posting/dm_item_inv.h"
#include "areas/inventory/posting/item_trans_obj.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace db {
class TDataSet;
}

namespace inventory {

class TItemTransList;

// The parts the two dialogs share: item details, the cost and reference header, the grid and the buttons.
class TFrmInvDialog : public ui::TForm {
 public:
  TFrmInvDialog(ui::TComponent* owner, int mode, const std::string& reference, TItemHistTransType type);
  ~TFrmInvDialog() override;

  ui::TPanel *pnlTop, *pnlEdit, *pnlButtons;
  ui::TLabel *lblItemCd, *lblDescript, *lblCost, *lblTrxnCost, *lblReference;
  ui::TEdit *edtItemCd, *edtDescript, *edtCost, *edtReference;
  ui::TCurrencyEdit* edtTrxnCost;
  ui::TDBGrid* grdLines = nullptr;
  ui::TButton *btnUpdate, *btnCancel;

  TDmItemInv& ItemInv() { return *itemInv_; }
  TItemTransList& TransList() { return *transList_; }
  TItemHistTransType TransType() const { return transType_; }
  const std::string& Reference() const { return reference_; }

  int ExecuteForItem(const std::string& itemCode);
  virtual void InitDialog() = 0;
  virtual void LoadForItem() = 0;
  // Whether the dialog may close now; verb names what closing does in the question.
  virtual bool CanClose(const std::string& verb);
  virtual void btnUpdateClick() = 0;
  void btnCancelClick();
  void SetUpdateEnabled(bool enabled);
  // Queues the lines with the header's cost and reference and posts them in one transaction; false after
  // the error was shown.
  bool PostLines();

  void AfterConstruction() override;

 protected:
  void LoadItemDetails();
  // The module's wording, which its grid captions and messages use.
  void SetWording(const std::string& verb, const std::string& past, const std::string& gerund);
  virtual void UpdateCancelCaption();
  std::string errorVerb_, errorPast_;

 private:
  std::unique_ptr<TDmItemInv> itemInv_;
  TItemTransList* transList_ = nullptr;
  TItemHistTransType transType_;
  std::string reference_;
};

// Shows the dialog for the item and posts its lines on OK; true when the posting succeeded.
bool RunExecute(TFrmInvDialog& dialog, const std::string& itemCode, const std::string& caption);

class TFrmInvIssue : public TFrmInvDialog {
 public:
  TFrmInvIssue(ui::TComponent* owner, const std::string& reference, TItemHistTransType type);
  template <class D = TFrmInvIssue>
  static bool Execute(const std::string& itemCode, TItemHistTransType type, const std::string& caption,
                      const std::string& reference) {
    ui::TOwned<D> dialog(ui::Create<D>(nullptr, reference, type));
    return RunExecute(*dialog, itemCode, caption);
  }
  void InitDialog() override;
  void LoadForItem() override;
  virtual bool CheckBeforeUpdate();
  void btnUpdateClick() override;
};

class TFrmInvIssueReturn : public TFrmInvIssue {
 public:
  using TFrmInvIssue::TFrmInvIssue;
  std::string PresetLocation;
  double MaxQty = 0;
  db::TDataSet* SourceRow = nullptr;
  void LoadForItem() override;
  bool CanClose(const std::string&) override { return true; }
  bool CheckBeforeUpdate() override;
};

class TFrmInvDecrease : public TFrmInvIssue {
 public:
  using TFrmInvIssue::TFrmInvIssue;
  void InitDialog() override;
};

class TFrmInvDecrHardRef : public TFrmInvDecrease {
 public:
  using TFrmInvDecrease::TFrmInvDecrease;
  void InitDialog() override;
};

class TFrmInvReceipt : public TFrmInvDialog {
 public:
  TFrmInvReceipt(ui::TComponent* owner, const std::string& reference, TItemHistTransType type);
  template <class D = TFrmInvReceipt>
  static bool Execute(const std::string& itemCode, TItemHistTransType type, const std::string& caption,
                      const std::string& reference) {
    ui::TOwned<D> dialog(ui::Create<D>(nullptr, reference, type));
    return RunExecute(*dialog, itemCode, caption);
  }

  ui::TPanel *pnlAddRemove, *pnlSerial;
  ui::TButton *btnAddLine, *btnRemoveLine;
  ui::TLabel* lblSerQty;
  ui::TButtonEdit* edtSerQty;

  void InitDialog() override;
  void LoadForItem() override;
  void btnUpdateClick() override;
  void AddLineClick();
  void RemoveLineClick();
  void SerQtyButtonClick();
  // A key typed into the serial-quantity edit: digits and backspace open the serialised receipt dialog.
  void SerQtyKeyPress(char32_t& key);
  // A first line at the item's receipt location, for items without serialised characteristics.
  void ApplyDefaultLocation();

 protected:
  void UpdateCancelCaption() override;

 private:
  void SerialDialogDone(int result);
  void FormShow();
};

class TFrmInvReceiptReturn : public TFrmInvReceipt {
 public:
  using TFrmInvReceipt::TFrmInvReceipt;
  double MaxQty = 0;
  db::TDataSet* SourceRow = nullptr;
  void LoadForItem() override;
  bool CanClose(const std::string&) override { return true; }
};

class TFrmInvIncrease : public TFrmInvReceipt {
 public:
  using TFrmInvReceipt::TFrmInvReceipt;
  void InitDialog() override;
};

class TFrmInvIncrHardRef : public TFrmInvIncrease {
 public:
  using TFrmInvIncrease::TFrmInvIncrease;
  void InitDialog() override;
};


}  // namespace inventory
