#pragma once
// The "Action Listing Screen": the activity notes still to be acted on, for one user or every user, read only.
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace service {

class TfrmActionList : public coreui::TVyxForm {
 public:
  explicit TfrmActionList(ui::TComponent* owner = nullptr);
  ~TfrmActionList() override;

  ui::TPanel *pnlLeft, *pnlButtons;
  ui::TDBLookupComboBox* cmbUser;  // keyed by USERNAME
  ui::TRadioButton *rbAllUsers, *rbOneUser;
  ui::TDBGrid* grdActions;
  ui::TGroupBox* gbCurrent;
  ui::TPanel* pnlNotes;
  ui::TLabel* lblNotes;
  ui::TDBMemo* memNotes;
  ui::TButton *btnHelp, *btnOutput, *btnClose;
  db::TQuery qryActions, qryUsers;
  db::TDataSource dsActions, dsUsers;

  // The notes not closed; with "One User" only those of the user chosen in the drop-down.
  void LoadList();
  void rbAllUsersClick();
  void rbOneUserClick();
};

// An open list comes to the front; otherwise a new one is shown, centred on the main window.
void ShowActionList();

}  // namespace service
