#pragma once
// "MRP Analysis Codes": named, recurring reviews of the MRP settings of a set of M or P items. The List tab
// holds the codes, whose Action cell starts an analysis or continues, cancels or completes the one in
// progress; the Items tab holds the selected code's items, a page at a time. The item review itself happens in
// the MRP settings screen in its analysis mode. The duplicate-item test and the deletion of a code run in the
// screen's own transaction on the second connection, the other changes in a transaction of the company
// database.
#include <string>

#include "areas/items/master/item_records.h"
#include "core/ui/screens/code_members_form.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpRepeaterItemLookup;
}  // namespace coreui

namespace mrp {

class TfrmMRPAnalysisCodes : public coreui::TfrmCodeMembers {
 public:
  explicit TfrmMRPAnalysisCodes(ui::TComponent* owner = nullptr);

  // Brings the open screen to the front, or opens it on its list (not modal); it is freed when closed.
  static void ShowCodes();
  static TfrmMRPAnalysisCodes* Instance();

  ui::TButton *btnAddMaster, *btnEditMaster, *btnDeleteMaster, *btnSearchMaster, *btnHistoryMaster,
      *btnOutputMaster, *btnRefreshMaster, *btnCloseMaster, *btnMRPDetail, *btnStatusDetail, *btnHistoryDetail,
      *btnSearchDetail, *btnOutputDetail, *btnCloseDetail;
  ui::TPopupMenu* popAnalysis;
  ui::TMenuItem *miContinue, *miCancel, *miComplete;
  coreui::TFrmPopDrpRepeaterItemLookup *MItemLookup = nullptr, *PItemLookup = nullptr;
  const items::TMRPSetAnRec& WorkingCode() const { return work_; }
  const coreui::TPageState& Paging() const { return paging_; }

  // ---- Lists
  void LoadCodeList(double keepId);
  void LoadMemberPage(const std::string& keepItem) override;
  double SelectedCodeId();
  void UpdateActions() override;
  // The hint over an Action cell of a code with that status, and whether the cursor is the hand.
  static std::string ActionHint(int status, bool& hand);

  // ---- Items
  bool DetailRecExists(double codeId, const std::string& itemCode);
  // The warning that keeps the item out of the code, empty when it may join it.
  std::string ItemRefusal(const std::string& itemCode) const;
  // False, after the warning or error, when the item may not be added or already is in the code.
  bool AddItem(const std::string& itemCode);
  void DeleteMember(double memberId) override;

  // ---- Analyses of the focused code, as its Action cell starts them (the status it showed decides).
  void ActionClick();
  bool StartAnalysis();
  void ContinueAnalysis();
  bool CancelAnalysis();
  bool CompleteAnalysis();

  // ---- Actions
  void actAddMasterExecute();
  void actEditMasterExecute();
  void actDeleteMasterExecute();
  void actSearchExecute();
  void actHistoryMasterExecute();
  void actOutputMasterExecute();
  void actRefreshMasterExecute() { LoadCodeList(SelectedCodeId()); }
  void actAddDetailExecute() override;
  void actMRPDetailExecute();
  void actStockStatusDetailExecute();
  void actItemHistoryDetailExecute();
  void actOutputDetailExecute();
  void CodeChosen();

 protected:
  [[noreturn]] void RaiseListError(const std::string& message) override;

 private:
  void BuildLayout();
  // The code read again into the working record; false, with the message and a reload, when it is gone.
  bool ReadWorkingCode();
  void SaveCode(const items::TMRPSetAnRec& rec, bool insert);

  double codeId_ = 0;
  std::string code_, description_, kind_;
  int status_ = 0;
  items::TMRPSetAnRec work_;
  ui::TPoint mouse_{};  // where the mouse was last over the code grid: the analysis menu drops there
};

}  // namespace mrp
