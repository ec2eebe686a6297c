#pragma once
// The rules for changing a routing sequence's status by hand, which the job labour, scheduling and PO receipt
// screens share: what may change, which change is offered for each status, the confirmations, the close-short
// check and the recalculation of a job's sequence statuses; and the two choice dialogs.
#include <string>

#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace jobs {

// Change codes of the dialogs and of ChooseStatusChange.
enum TSeqStatusChange : int { scToReady = 0, scCloseShort = 1, scToStarted = 2, scReopen = 3, scNoChange = 4 };

class TSeqStatusUtils {
 public:
  static int ChooseStatusChange(const std::string& jobNo, const std::string& sequence, bool closeShortAllowed,
                                const std::string& currentStatus);
  static bool IsStatusEditable(const std::string& sequence, const std::string& status, const std::string& finished,
                               bool standardHoursGrid, bool unrestricted, double remainingQty);
  static bool CanCloseShort(const std::string& jobNo, const std::string& sequence, double qtyBeingAdded, double refNo);
  static bool ConfirmUndoStatusAction(const std::string& description);
  static bool ConfirmStatusChange(const std::string& status);
  static bool ConfirmReopen();
  static std::string GetPriorSequenceStatus(const std::string& jobNo, const std::string& sequence);
  static bool SequenceHasActivity(const std::string& jobNo, const std::string& sequence);
  // Runs in a transaction of its own when none is pending; a failure is shown and undoes only that one.
  static void RecalcJobSequenceStatuses(const std::string& jobNo);
};

class TfrmChangeStartedSeqStatus : public ui::TForm {
 public:
  explicit TfrmChangeStartedSeqStatus(ui::TComponent* owner);
  void SetReadyAllowed(bool allowed);
  void SetCloseShortAllowed(bool allowed);
  static int Execute(bool readyAllowed, bool closeShortAllowed);

  ui::TLabel *lblFrom, *lblFromStatus, *lblTo, *lblReadyWarning, *lblCloseShortWarning;
  ui::TRadioButton *rbReady, *rbCloseShort;
  ui::TButton *btnChange, *btnCancel;
  int Result = scNoChange;

 private:
  void Refresh();
  bool readyAllowed_ = true, closeShortAllowed_ = true;
};

class TfrmChangeNextSeqStatus : public ui::TForm {
 public:
  explicit TfrmChangeNextSeqStatus(ui::TComponent* owner);
  static int Execute();

  ui::TLabel *lblFrom, *lblFromStatus, *lblTo;
  ui::TRadioButton *rbReady, *rbStarted;
  ui::TButton *btnChange, *btnCancel;
  int Result = scNoChange;
};

}  // namespace jobs
