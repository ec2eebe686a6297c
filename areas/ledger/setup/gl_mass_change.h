#pragma once
// "COA Conversion": the company's chart of accounts beside the standard chart; each existing account is assigned
// to a standard one (dragged onto it), added to the new chart or deleted, the work saved and resumed, and the
// decisions posted once. The "Add Standard Account" dialog takes an existing account into the new chart.
#include <functional>
#include <string>
#include <vector>

#include "areas/ledger/setup/coa_conversion.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/model/timer.h"

namespace ledger {

class TfrmGLMassChgAdd : public coreui::TVyxForm {
 public:
  TfrmGLMassChgAdd(const TCOAExistingLine& existing, ui::TComponent* owner = nullptr);
  ~TfrmGLMassChgAdd() override;
  ui::TEdit *edtOldAccount, *edtOldDesc, *edtOldType, *edtOldClass, *edtOldGroup;
  ui::TEdit *edtNewAccount, *edtNewDesc, *edtNewTypeShown, *edtNewClass, *edtNewGroup;
  ui::TComboBox* edtNewType;  // "type / class / group" lines of the standard chart
  ui::TButton *btnOK, *btnCancel;
  std::vector<TCOATypeClassGroup> Kinds;
  TCOATypeClassGroup Chosen;
  // Checks of OK against the standard lines; closes with mrOk when they pass.
  std::function<std::string(const std::string& account)> CheckAccount;
  void edtNewTypeChange();
  void btnOKClick();
};

class TfrmGLMassChange : public coreui::TVyxForm {
 public:
  explicit TfrmGLMassChange(ui::TComponent* owner = nullptr);
  ~TfrmGLMassChange() override;

  TCOAConversion Conversion;
  ui::TPanel *pnlOld, *pnlNew, *pnlBottom;
  ui::TTreeList *treeOld, *treeNew;
  ui::TButton *btnOldUndo, *btnOldDelete, *btnOldAdd, *btnNewDelete, *btnOutput2, *btnSave, *btnUpdate, *btnClose;
  ui::TPopupMenu *mnuOldPopup, *mnuNewPopup;
  ui::TMenuItem *pmiUndo, *pmiDelete, *pmiAdd, *pmiNewDelete;
  ui::TLabel *lblTotal, *lblProcessed, *lblProgDesc, *lblProgCount;
  ui::TLabel *lblOldBand, *lblNewBand;  // the band captions of the two lists
  ui::TProgressBar* pbProcessed;
  ui::TTimer* tmrFocus;  // marks the list that has the focus every 200 ms

  enum TOldColumn { ocStatus, ocAccount, ocDescription, ocType, ocClass, ocGroup, ocNewAcct, ocXRef, ocCanDelete, ocUniqueNo };
  enum TNewColumn { ncAccount, ncDescription, ncType, ncClass, ncGroup, ncOldAccount, ncOldDescription, ncOldCount, ncAdded };

  // The programs attached to the company database, this one counted once; the company module's count unless set.
  std::function<int()> ConnectionCount;

  // Opening: both lists read, the saved session resumed when asked, the buttons set. False when the user
  // abandoned the opening.
  bool Prepare();
  void LoadLists();
  void ShowLists(const std::string& focusStandard = {});
  void ShowCounters();
  // The existing line and the standard line of a node (-1: none).
  int ExistingIndex(ui::TTreeListNode* node) const;
  int StandardIndex(ui::TTreeListNode* node) const;

  void treeOldMouseDown(int x, int y);
  void treeNewDragDrop(ui::TComponent* source, int x, int y);
  void btnOldUndoClick(bool ask = true);
  void btnOldDeleteClick(bool ask = true);
  void btnOldAddClick();
  void btnNewDeleteClick(bool ask = true);
  void mnuOldPopupPopup();
  void mnuNewPopupPopup();
  void btnSaveClick();
  void btnUpdateClick();
  void btnOutput2Click();
  void tmrFocusTimer();
  void UpdateUpdateButton();
  void FormCloseQuery(bool& canClose);
  void FormResize();
  std::string DragText;  // the account being dragged
  bool Abandoned = false, Posting = false, Posted = false;

 private:
  int FocusedExisting(bool warn);
  void SaveSession();
  int OtherUsers();
};

// Opens the conversion, or brings the open one forward; a converted database only says so.
void ShowCOAConversion();

}  // namespace ledger
