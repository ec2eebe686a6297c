#pragma once
// Task Templates: the templates (TASKNOTE) the tasks of a work-centre process are copied from.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace bom {

class TfrmJobTask : public ui::TForm {
 public:
  explicit TfrmJobTask(ui::TComponent* owner = nullptr);
  ~TfrmJobTask() override;
  static TfrmJobTask*& Instance();
  // Modal; a second call while it is open brings the open one to the front.
  static ui::TModalResult ShowTaskTemplates();

  ui::TDBGrid* grdTasks;
  ui::TPanel *pnlNotes, *pnlButtons;
  ui::TLabel* lblNotes;
  ui::TDBMemo* memNotes;
  ui::TButton *btnNew, *btnCancel, *btnDelete, *btnOutput, *btnHelp, *btnOk;
  db::TTable tblTaskNote;
  db::TDataSource dsTaskNote;
  int HelpContext = 0;

  void btnNewClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnOutputClick();
  void btnHelpClick();
  // Posts a pending edit: a blank template is dropped, a duplicate ID refused. False when refused.
  bool PostPending();
  const std::string& RememberedId() const { return remembered_; }

 private:
  void BeforePost();
  void Remember();
  void SetEditing(bool editing);
  std::string remembered_;
};

// A task template picked from the pop-up list of templates: its type, description and notes.
struct TTaskTemplate {
  std::string Type, Description, Notes;
};
// False when the list is cancelled.
bool PickTaskTemplate(TTaskTemplate& picked);

}  // namespace bom
