#pragma once
// "Cycle Count Codes": the cycle codes with their member items, kept in mode 0; chosen from in mode 1 (a
// lookup) and mode 2 (the code of a new stock count); and the dialog that starts a stock count from a code.
// The read checks and the deletion of a code run in the screen's own transaction on the second connection,
// membership and code changes in a transaction of the company database.
#include <string>
#include <utility>
#include <vector>

#include "areas/inventory/counts/stock_count.h"
#include "areas/items/master/item_records.h"
#include "core/ui/screens/code_members_form.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpRepeaterItemLookup;
}
namespace ui {
class TImageList;
}

namespace inventory {

class TfrmCycleCount : public coreui::TfrmCodeMembers {
 public:
  static constexpr int cmMaintain = 0, cmLookup = 1, cmSelectForCount = 2;
  // Links of a code: 1 a count in process, 2 an active code a count can start from, 0 neither.
  static constexpr int lnNone = 0, lnInProcess = 1, lnStartCount = 2;

  explicit TfrmCycleCount(ui::TComponent* owner = nullptr);
  ~TfrmCycleCount() override;

  static TfrmCycleCount* Instance();

  const std::string Noun = "Cycle Count Code";
  ui::TLabel* lblStatus;
  ui::TCheckBox *chxActive, *chxInactive;
  ui::TButton *btnAddMaster, *btnEditMaster, *btnDeleteMaster, *btnSearch, *btnHistoryMaster, *btnOutputMaster,
      *btnRefreshMaster, *btnClose, *btnStatusDetail, *btnHistoryDetail, *btnOutputDetail;
  coreui::TFrmPopDrpRepeaterItemLookup* ItemLookup = nullptr;
  // The pictures of the Links column by link value.
  ui::TImageList* LinkImages() const { return linkImages_; }

  void InitScreen(int mode);
  int Mode() const { return mode_; }
  double CurrentCycleId() const { return cycleId_; }
  // Whether the user may open stock counts, which the links of mode 0 do; read when the screen is made.
  bool CountLinks() const { return countLinks_; }

  // ---- Checks in the screen's transaction; a failure raises EVyxError with the routine's message.
  bool CountsExist(double cycleId);
  double GetActiveCountSTNOforCycle(double cycleId);
  bool DetailRecExists(const std::string& itemCode, double cycleId);

  // ---- Lists.
  void LoadCodeList(double keepCycleId);
  void LoadMemberPage(const std::string& keepItem) override;
  void UpdateActions() override;
  double SelectedCycleId();
  // The hint over a Links cell of the value, and whether the cursor is the hand.
  std::string LinkHint(int linkValue, bool& hand) const;

  // ---- Membership.
  // False, after the warning or error, when the item may not be added or already is a member.
  bool AddMember(const std::string& itemCode);
  void DeleteMember(double memberId) override;
  // The message refusing the item as a member, empty when it may be one.
  static std::string MemberRefusal(const std::string& itemCode);

  // ---- Actions.
  void actAddMasterExecute();
  void actEditMasterExecute();
  void actDeleteMasterExecute();
  void actSearchExecute();
  void actHistoryMasterExecute();
  void actOutputMasterExecute();
  void actRefreshMasterExecute() { LoadCodeList(SelectedCycleId()); }
  void actAddDetailExecute() override;
  void actStockStatusDetailExecute();
  void actItemHistoryDetailExecute();
  void actOutputDetailExecute();
  // A click on the focused Links cell of the code list.
  void LinksClick();
  // Enter or a double-click on a code.
  void CodeChosen();
  void chxStatusMouseDown(ui::TCheckBox& pressed);
  void chxStatusMouseUp() { LoadCodeList(SelectedCycleId()); }

 private:
  void BuildLayout();
  void SaveCode(const items::TCycleCountRec& rec, bool insert);

  int mode_ = cmMaintain;
  double cycleId_ = 0;
  std::string cycleCode_, cycleDesc_;
  bool countLinks_ = false;
  ui::TImageList* linkImages_ = nullptr;
};

// The maintenance screen, not modal; an open one of mode 0 is brought to the front, one of another mode closed.
void ShowCycleCountCodes();
// The modal lookup (mode 1) or selection for a stock count (mode 2) over the active codes; 1 on OK, with the
// chosen code read again into rec; 0 at once when a screen of the mode is already open.
int SelectCycleCountCode(int mode, items::TCycleCountRec& rec);

// "Create New Stock Count from Cycle Code".
class TfrmCycleCountCreateNewStockCount : public coreui::TVyxForm {
 public:
  explicit TfrmCycleCountCreateNewStockCount(ui::TComponent* owner = nullptr);
  ui::TGroupBox* gbxCycleCode;
  ui::TLabel *lblCode, *lblDescription;
  ui::TEdit* edtDescription;
  ui::TCheckBox* chxZeroQty;
  ui::TButton *btnLookup, *btnCreate, *btnCancel;
  void SetCycle(const items::TCycleCountRec& rec);
  double CycleId() const { return cycleId_; }
  void btnLookupClick();
  void btnCreateClick();

 private:
  double cycleId_ = 0;
};

// Shows the new-count dialog for the code; on OK (1) the code is read again and out is filled.
int AskNewStockCountFromCycleCode(const items::TCycleCountRec& rec, TNewSCfromCycleCountRec& out, bool showLookup);

// The cycle-code screens' share of the Stock Counts screen ("Cycle Code" of its "New" menu); run at start-up.
void InstallCycleCounts();

}  // namespace inventory
