#pragma once
// The MRP settings imports of existing items: manufactured items (type 16: job days, run size, minimum order,
// order multiple, whole-number rounding) and purchased items (type 17: lead days, minimum order, order multiple,
// whole-number rounding). The database recalculates lead days and bill levels while MRPSETUP's two switches are
// on, so a run turns them off and back on, and refuses its rows while another process has them off.
#include "core/ui/imports/import_gui.h"

namespace admin {

class TfrmImportItemMRPBase : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  // Whether the run found the switches already off (and so left them alone).
  bool SwitchesWereOff() const { return switchesOff_; }

 protected:
  // "Item ID" with the checks both imports share; the make-or-purchase flag the import takes.
  core::TImportField& DefineItemId(const std::string& morp);
  void BeforeImport() override;
  void AfterImport() override;
  // The minimum order field counts only when mapped and not skipped for the row.
  static bool MinOrderGiven(core::TImportField* minOrder) { return minOrder && !minOrder->SkipRules; }
  void AddMinOrderPolicyRule(core::TImportField& field);
  void AddPositiveRule(core::TImportField& field, const std::string& name, const std::string& message);

 private:
  bool switchesOff_ = false;
  bool switched_ = false;
};

class TfrmImportItemMRPMfg : public TfrmImportItemMRPBase {
 public:
  using TfrmImportItemMRPBase::TfrmImportItemMRPBase;
  std::string ClassName() const override { return "TfrmImportItemMRPMfg"; }
  enum TFieldId { fidItem = 0, fidMinOrder = 1, fidWholeNo = 2, fidMultiple = 3, fidJobDays = 4, fidRunSize = 5 };

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

class TfrmImportItemMRPPurch : public TfrmImportItemMRPBase {
 public:
  using TfrmImportItemMRPBase::TfrmImportItemMRPBase;
  std::string ClassName() const override { return "TfrmImportItemMRPPurch"; }
  enum TFieldId { fidItem = 0, fidLeadDays = 1, fidMinOrder = 2, fidMultiple = 3, fidWholeNo = 4 };

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

void ShowImportItemMRPMfg();
void ShowImportItemMRPPurch();

}  // namespace admin
