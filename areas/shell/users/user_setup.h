#pragma once
// "User Setup": the users of the company database, their passwords, administrator and active flags, menu
// rights, document groups, allowed order and job types and screen locks.
#include <set>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_view.h"

namespace shell {

class TfrmEmailUserSetup;

// The password new, copied and recreated users get and a reset proposes: [Users] DefaultPassword of the
// installation settings. None ships; while it is unset such users have no password and set one at their
// first login.
std::string DefaultUserPassword();
// What PWORD holds for a password: its salted hash, or empty for none.
std::string StoredUserPassword(const std::string& password);
// A password as the messages show it: "blank" for none.
std::string ShownPasswordText(const std::string& password);

// The lines of the places that record a user's history ("User created 1 Jobs/SO/Quotes"); empty when the
// user may be deleted.
std::vector<std::string> UserUsage(double userNumber, const std::string& userName);

class TfrmEditUsers : public coreui::TVyxForm {
 public:
  explicit TfrmEditUsers(ui::TComponent* owner);
  ~TfrmEditUsers() override;

  void FormCreate();
  void FormCloseQuery(bool& canClose);
  void FormClose(ui::TCloseAction& action);
  void UpdateButtons();
  void PostPendingEdits();
  // Posts them; a failure is shown in an error box and gives false.
  bool PostPendingEditsOrSay();
  void btnNewClick();
  void btnDeleteClick();
  void btnResetPWClick();
  void btnCopyUserClick();
  void btnCancelClick();
  void pcMainChanging(bool& allow);
  void pcMainChange();
  bool DeleteUser(const std::string& userName, double userNumber);
  std::string DefaultMenuList();
  void BuildMenuRightsTree();
  void SaveMenuRights();
  void FillJobTypes();
  void btnSaveJobTypesClick();
  // The edit button of "Document Group": the pick list of the row's group type.
  void GroupIdButtonClick();
  void RefreshScreenLocks();

  db::TTable tblUnames, tblUsetup, tblUgroup;
  db::TDataSource dsUnames, dsUsetup, dsUgroup;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsModules, *tsDefaults, *tsDocGroups, *tsJobTypes, *tsLocks, *tsEmail;
  ui::TDBGrid* grdUsers;
  ui::TDBEdit *edtUserName, *edtFirstName, *edtLastName;
  ui::TDBCheckBox *chkAdmin, *chkActive, *chkGridDef;
  ui::TRadioButton *rbActive, *rbInactive, *rbAll;
  ui::TCheckTree* tvRights;
  ui::TDBGrid* grdGroups;
  ui::TCheckListBox* lstJobTypes;
  ui::TButton* btnSaveJobTypes;
  ui::TCheckBox *chkLockGL = nullptr, *chkLockMRP = nullptr;
  ui::TLabel *lblLockGL, *lblLockMRP;
  ui::TButton *btnNew = nullptr, *btnClose = nullptr, *btnDelete = nullptr, *btnResetPW = nullptr,
              *btnCopyUser = nullptr, *btnCancel = nullptr;
  ui::TButton *btnCheckAll, *btnClearAll, *btnExpandAll, *btnCollapseAll;
  ui::TStatusBar* sbStatus;
  // The "Email" page's settings screen, once shown.
  TfrmEmailUserSetup* EmailSetup = nullptr;

 private:
  void UnamesBeforePost();
  void UnamesAfterPost();
  void UnamesAfterDelete();
  void UgroupBeforePost();
  void ForceUsetupValues();
  void ApplyFilter();
  void RollbackRename();
  bool adding_ = false, copying_ = false, rightsChanged_ = false, refreshingLocks_ = false;
  bool renameStarted_ = false, renaming_ = false;
  double newUserNum_ = 0;
  std::string editOldName_;
  int filter_ = 0;  // 0 active, 1 inactive, 2 all
  std::vector<ui::TMenuItem*> nodeItems_;
  // Nodes a click on an unticked node above them greyed; their own ticks stay.
  std::set<const ui::TTreeNode*> inactiveNodes_;
};

void ShowUserSetup();

}  // namespace shell
