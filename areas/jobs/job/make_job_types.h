#pragma once
// "Job Types": the job types of make jobs (JOBTYPE rows of class group 'Make Jobs' invoiced 'To-Stock') on a
// list and a details page, the company's default make-job type (SETUP.DEFJOBTYPE) and the way to a type's
// screen configuration of the order and job form.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace jobs {

class TfrmJobTypeDefMake : public ui::TForm {
 public:
  explicit TfrmJobTypeDefMake(ui::TComponent* owner = nullptr);
  ~TfrmJobTypeDefMake() override;

  db::TQuery qryJobType{"qryJobType"}, qryInvFormats{"qryInvFormats"};
  db::TDataSource dsJobType;
  ui::TPageControl* pcTypes = nullptr;
  ui::TTabSheet *tsList = nullptr, *tsDetails = nullptr;
  ui::TDBGrid* grdTypes = nullptr;
  ui::TLabel *lblDefaultCaption = nullptr, *lblDefault = nullptr, *lblInUse = nullptr;
  ui::TGroupBox* gbxGeneral = nullptr;
  ui::TDBEdit *dbeJobType = nullptr, *dbePrefix = nullptr, *dbeDescript = nullptr;
  ui::TDBCheckBox *dbcInactive = nullptr, *dbcRouting = nullptr, *dbcOperation = nullptr, *dbcScheduling = nullptr;
  ui::TButton *btnNew = nullptr, *btnDelete = nullptr, *btnCancel = nullptr, *btnSetDefault = nullptr,
             *btnClose = nullptr, *btnScreenConfig = nullptr;

  void btnNewClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnSetDefaultClick();
  void btnCloseClick();
  void btnScreenConfigClick();
  void tsDetailsShow();
  // A pending change posted; false when it was refused (its warning shown).
  bool PostPending();
  std::string CurrentType() const;
  std::string DefaultType() const { return lblDefault->Caption(); }

 private:
  void BeforePost();
  void AfterPost();
  void NewRecord();
  void InactiveClick();
  void ReopenAt(const std::string& type);
  void PageChanged();
  bool InActiveMrpLevel(const std::string& type);
  std::string oldKey_;
  bool adding_ = false, reloading_ = false, creating_ = true;
};

// Creates the screen, shows it modally and frees it.
void ShowMakeJobTypes();

}  // namespace jobs
