#pragma once
// The two small dialogs of the editor's revisions: naming a new revision (with a pick list of the revision
// names the bill does not have yet) and choosing a revision's status, which checks a revision against the
// item, descriptor, work-centre and process masters before it may become Current.
#include <string>
#include <vector>

#include "core/ui/bom/bom_types.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/lookups/job_lookups.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/list_controls.h"

namespace bom {

using coreui::TBomMethodStatus;

// Revision names of BOMMDTYPE narrowed by a parent item and a list of names.
class TMemberMethCrit : public coreui::TBomMethodCrit {
 public:
  std::string ParentItem;
  std::vector<std::string> Members;

  void AssignTo(coreui::TLookupCriteria &dest) const override;
  bool SameFilters(const coreui::TLookupCriteria &other) const override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;

 protected:
  virtual void AddMemberFilter() = 0;
};

// The names the parent has not used and that are not in the list.
class TExclMembMethCrit : public coreui::TLookupCriteriaOf<TExclMembMethCrit, TMemberMethCrit> {
 public:
  // The conditions both searches get, joined by AND; empty when neither applies.
  std::string MemberCondition() const;

 protected:
  void AddMemberFilter() override;
};

class TPopDrpMemberMeth : public coreui::TFrmPopDrpBomMethod {
 public:
  using coreui::TFrmPopDrpBomMethod::TFrmPopDrpBomMethod;
  void InitForm() override;
  std::vector<std::string> &GetMemberList();
  void SetParentItem(const std::string &itemCode);

 protected:
  TMemberMethCrit &MemberCriteria();
};

class TPopDrpExclMembMeth : public TPopDrpMemberMeth {
 public:
  using TPopDrpMemberMeth::TPopDrpMemberMeth;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    return coreui::NewCriteria<TExclMembMethCrit>();
  }
};

class TPopDrpPickAddMeth : public TPopDrpExclMembMeth {
 public:
  explicit TPopDrpPickAddMeth(ui::TComponent *owner = nullptr);
};

class TNewMethDialog : public coreui::TVyxDialog {
 public:
  explicit TNewMethDialog(ui::TComponent *owner = nullptr);
  ui::TLabel *lblMethod;
  ui::TButtonEdit *edtMethod;
  TPopDrpPickAddMeth *PickList;

  // 1 when a new name was accepted; 2 when the name is one the parent already has (shown as an error).
  static ui::TModalResult Execute(const std::string &caption, const std::string &parentItem,
                                  const std::vector<std::string> &excluded, std::string &method,
                                  std::string &description);

 private:
  std::string parentItem_;
};

class TMethStatusDialog : public coreui::TVyxDialog {
 public:
  explicit TMethStatusDialog(ui::TComponent *owner = nullptr);
  ui::TLabel *lblStatus;
  ui::TListBox *lbxStatus;

  static ui::TModalResult Execute(db::TMemData &errors, TBomMethodStatus &status, double bomMno);
  // The status of a list position ("Pending", "Current", "Archived").
  static TBomMethodStatus StatusAt(int index);
  static int IndexOf(TBomMethodStatus status);
  // The user's click on a status.
  void StatusClicked();

 private:
  db::TMemData *errors_ = nullptr;
  TBomMethodStatus status_ = TBomMethodStatus::bmsPending;
  double bomMno_ = 0;
};

// Empties the table and fills it with the revision's lines and sequences that keep it from being Current;
// returns the number of rows. The table gets its fields on first use.
int CheckRevisionForCurrent(double bomMno, db::TMemData &errors);
void DefineErrorTable(db::TMemData &errors);

}  // namespace bom
