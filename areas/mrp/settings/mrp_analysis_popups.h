#pragma once
// The pop-ups of the MRP analysis codes: "Add / Edit MRP Analysis Code", whose entries are checked and handed
// back to the caller, which writes the row, and "MRP Analysis Search Options", which chooses one of the
// search lists.
#include <cstdint>
#include <string>

#include "areas/items/master/item_records.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpItemLookup;
}

namespace mrp {

// The search chosen: 0 the codes of an item, 1 the items that have codes, 2 the items that have none; the
// kind 0 M, 1 P, 255 for the first option.
struct TMRPSetAnSearchOptionRec {
  uint8_t Accepted = 0;
  int32_t Option = 0;
  std::string ItemCode;
  uint8_t ItemKind = 255;
};

class TfrmMRPAnalysisEditPopup : public coreui::TVyxForm {
 public:
  static constexpr int fqWeekly = 0, fqMonthly = 1, fqQuarterly = 2, fqYearly = 3, fqCustom = 4;

  explicit TfrmMRPAnalysisEditPopup(ui::TComponent* owner = nullptr);
  // The entries of the code (0: a new one); Accepted only when "&Save" closed the pop-up. A code that is not
  // found closes it at once after the message.
  static items::TMRPSetAnRec Execute(double codeId);

  ui::TEdit *edtCode, *edtDescription;
  ui::TRadioGroup *rgItemType, *rgFrequency;
  ui::TLabel *lblDays, *lblLastDate;
  ui::TSpinEdit* edtDays;
  ui::TDateTimePicker *dtpLastDate, *dtpNextDate;
  ui::TButton *btnSave, *btnCancel;

  // False when the code was not found (after its message).
  bool LoadRecord(double codeId);
  void SetFrequency(int frequency);
  int Frequency() const { return rgFrequency->ItemIndex(); }
  // Raises EVyxError and keeps the pop-up open when an entry is refused.
  void btnSaveClick();
  const items::TMRPSetAnRec& Result() const { return result_; }

 private:
  void ProposeNextDate();
  double id_ = 0;
  items::TMRPSetAnRec stored_, result_;
  bool loading_ = false;
};

class TfrmMRPAnalysisSearchPopup : public coreui::TVyxForm {
 public:
  explicit TfrmMRPAnalysisSearchPopup(ui::TComponent* owner = nullptr);
  // The item offered and the kind of the current code ("M", "P" or empty).
  static TMRPSetAnSearchOptionRec Execute(const std::string& itemCode, const std::string& itemKind);

  ui::TRadioGroup* rgOptions;
  ui::TGroupBox* gbSelect;
  ui::TLabel* lblItem;
  ui::TEdit* edtItem;
  ui::TRadioButton *rbMItems, *rbPItems;
  ui::TButton *btnOK, *btnCancel;
  coreui::TFrmPopDrpItemLookup* ItemLookup;

  void Prepare(const std::string& itemCode, const std::string& itemKind);
  void rgOptionsClick();
  // Raises EVyxError when the option lacks its item or kind.
  void btnOKClick();
  const TMRPSetAnSearchOptionRec& Result() const { return result_; }

 private:
  TMRPSetAnSearchOptionRec result_;
  int shownOption_ = 0;
};

}  // namespace mrp
