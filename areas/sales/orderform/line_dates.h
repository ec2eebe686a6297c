#pragma once
// The date pop-ups of an order line: the required date, checked against the line's promise date, and the
// expected ship date; and the warning that a stock line's new date falls before its calculated target.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace sales {

struct TDateEditResult {
  bool saved = false;
  int leadDays = 0, jobDays = 0, extraDays = 0;
  base::TDateTime computedDate, startDate, newDate;
  bool early = false;
};

// What both pop-ups share: the current and the new date, the promise-date panels of a stock line.
class TfrmSODateEditPopupBase : public coreui::TVyxForm {
 public:
  explicit TfrmSODateEditPopupBase(ui::TComponent* owner = nullptr);
  // The load step: the line's promise date counted from its creation day, the panels a non-stock line hides.
  void LoadLine(const std::string& refId, const std::string& lineType, base::TDateTime current,
                base::TDateTime created);
  // The edited text as a date; raises EVyxError for no date or an empty text.
  base::TDateTime EditedDate() const;
  void UpdateSaveButton();

  ui::TLabel *lblItemType, *lblOrderPolicy, *lblLineCreation, *lblLeadDays, *lblJobDays, *lblExtraDays,
      *lblCalculatedTarget, *lblCurrent;
  ui::TPanel *pnlInfo, *pnlLeadDays, *pnlJobDays;
  ui::TEdit* edtNewDate;
  ui::TButton *btnSave, *btnCancel;
  TDateEditResult Result;
  bool StockLine = false;
  base::TDateTime Current;

 protected:
  std::string emptyMessage_;
};

class TfrmSOReqDateEditPopup : public TfrmSODateEditPopupBase {
 public:
  explicit TfrmSOReqDateEditPopup(ui::TComponent* owner = nullptr);
  static TDateEditResult Execute(const std::string& refId, const std::string& lineType, base::TDateTime reqDate,
                                 base::TDateTime created, int top = 0, int left = 0);
  void btnSaveClick();
};

class TfrmSOExpShipDateEditPopup : public TfrmSODateEditPopupBase {
 public:
  explicit TfrmSOExpShipDateEditPopup(ui::TComponent* owner = nullptr);
  static TDateEditResult Execute(const std::string& refId, const std::string& lineType, base::TDateTime shipDate,
                                 base::TDateTime reqDate, base::TDateTime created, int top = 0, int left = 0);
};

class TfrmSOReqDateChangeWarning : public coreui::TVyxForm {
 public:
  explicit TfrmSOReqDateChangeWarning(ui::TComponent* owner = nullptr);
  // True when the user chose to change the date anyway.
  static bool Execute();
  ui::TRadioButton *rbDoNotChange, *rbIgnore;
  ui::TButton* btnOK;
  ui::TImage* imgMatAllocHelp;
  ui::TPanel* pnlHelp;
};

}  // namespace sales
