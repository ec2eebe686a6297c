/*
 * Each dialog is paired with a plain result struct that its static entry methods fill through a
 * reference. The instance side is split into Setup, a handler for a chosen supplier or
 * manufacturer, and a save click, all sharing the private item and adding state and the result_
 * that Result() exposes. The supplier dialog also carries a stock unit and a price-entry flag,
 * which the manufacturer dialog does not have.
 */
#pragma once
// The plan screen's line-card dialogs: they collect and check a supplier or manufacturer line card of an
// item and hand it back; the caller saves it.
#include <string>

#include "areas/items/master/item_records.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace coreui {
// Forward declarations are enough here because the forms hold only pointers; code that calls the
// lookups must include their headers.
class TFrmPopDrpSuppActiveOnly;
class TFrmPopDrpMfgLook;
}  // namespace coreui

namespace mrp {

struct TMRPSupplierLineCard {
  bool saved = false;
  std::string supplier;
  bool isDefault = false;
  std::string partNo, description, UM;
  double multiplier = 1;
  double price = 0;
  // Kept apart from price because 0 is also the default price, so the number alone cannot tell an
  // entered zero from no entry.
  bool priceEntered = false;
  items::TSupplierLineCardRec loaded;  // the card as the popup read it (HasSource false: a new card)
};

struct TMRPMfgrLineCard {
  bool saved = false;
  std::string manufacturer, partNo;
  bool isDefault = false;
  bool loaded = false;      // an existing card was read
  // Held next to partNo so that the value read and the value typed can be compared after the
  // dialog ends.
  std::string loadedPartNo;  // its part number as read
};

class TfrmMRPSupplierLineCardPopup : public ui::TForm {
 public:
  explicit TfrmMRPSupplierLineCardPopup(ui::TComponent* owner = nullptr);

  // Returns nothing, so the caller learns the outcome from result.saved, which starts false.
  static void EditLineCard(const std::string& item, const std::string& supplier, TMRPSupplierLineCard& result,
                           const std::string& stockUM);
  static void EditLineCardPrice(const std::string& item, const std::string& supplier, TMRPSupplierLineCard& result,
                                const std::string& stockUM);

  bool Setup(const std::string& item, const std::string& supplier, const std::string& stockUM);  // false: not shown
  void SupplierChosen(const std::string& supplier);
  void btnMultiplierClick();
  void btnSaveClick();
  void StartNewPrice();
  bool Adding() const { return adding_; }
  bool PriceEntry() const { return priceEntry_; }
  const TMRPSupplierLineCard& Result() const { return result_; }

  // These pointers have no initialiser, unlike SuppLookup, so the constructor must assign them
  // before anything reads them.
  ui::TEdit *edtItemID, *edtSupplier, *edtPartNo, *edtDescription, *edtUM, *edtMultiplier, *edtPrice, *edtFormula;
  ui::TCheckBox* chkDefault;
  ui::TButton *btnMultiplier, *btnSave, *btnCancel;
  ui::TLabel *lblNoPrior, *lblAddingNew;
  ui::TPanel* pnlFX;
  ui::TLabel *lblFXCode, *lblFXDescription, *lblFXRate, *lblFXInverse, *lblFXNote;
  coreui::TFrmPopDrpSuppActiveOnly* SuppLookup = nullptr;

 private:
  void NewCardDefaults();
  void ShowPrice(const items::TSupplierLineCardRec& card);
  std::string item_, stockUM_;
  bool adding_ = true, priceEntry_ = false;
  TMRPSupplierLineCard result_;
};

class TfrmMRPMfgrLineCardPopup : public ui::TForm {
 public:
  explicit TfrmMRPMfgrLineCardPopup(ui::TComponent* owner = nullptr);

  static void EditLineCard(const std::string& item, const std::string& manufacturer, TMRPMfgrLineCard& result);

  void Setup(const std::string& item, const std::string& manufacturer);
  void ManufacturerChosen(const std::string& manufacturer);
  void btnSaveClick();
  const TMRPMfgrLineCard& Result() const { return result_; }

  ui::TEdit *edtItemID, *edtManufacturer, *edtPartNo;
  ui::TCheckBox* chkDefault;
  ui::TButton *btnSave, *btnCancel;
  coreui::TFrmPopDrpMfgLook* MfgLookup = nullptr;

 private:
  void NewCardDefaults();
  std::string item_;
  bool adding_ = true;
  TMRPMfgrLineCard result_;
};

}  // namespace mrp
