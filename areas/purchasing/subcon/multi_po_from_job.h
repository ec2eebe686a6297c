#pragma once
// "Job Subcontracting": the candidate lines of one released job or of all of them in a grid, edited and
// tagged, then converted into purchase orders per supplier.
#include <memory>
#include <string>
#include <vector>

#include "areas/purchasing/subcon/subcon_convert.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TPopDrpSuppSrcItmLook;
}

namespace purchasing {

// The pictures of the "Material" column, one per issue status (0 N/A to 3 All).
ui::TImageList& MaterialStatusImages();

class TfrmMultiPOfromJob : public coreui::TVyxForm {
 public:
  explicit TfrmMultiPOfromJob(ui::TComponent* owner = nullptr);
  ~TfrmMultiPOfromJob() override;

  ui::TRadioButton *rbOneJob, *rbAllJobs;
  ui::TButtonEdit* edtJobNo;
  coreui::TPopDrpSuppSrcItmLook* SupplierLookup;
  ui::TDBGrid* grdLines;
  ui::TDBMemo* memNotes;
  ui::TButton *btnConvert, *btnConvertPrint, *btnSelectReady, *btnClose;
  std::unique_ptr<db::TMemData> mtLines;
  std::unique_ptr<db::TDataSource> dsLines;
  std::vector<TSubconRow> Rows;  // as loaded, in the grid's order; the grid's edits are applied to them

  void Setup(const std::string& jobNo);
  void LoadCandidates();
  void btnConvertClick(bool print);
  void btnSelectReadyClick();
  void JobLookupClick();
  void SupplierButtonClick();
  void MaterialClick();  // the job's issues, then the candidates again
  bool MaterialCellAt(int x, int y) const;

 private:
  void FillGrid();
  TSubconRow& CurrentRow();
  void ApplyEdit(db::TField& field);
  bool loading_ = false;
};

// Opens the screen, for one job when a number is given; a job that is not released gives a warning instead.
void ShowMultiPOFromJob(const std::string& jobNo);
void InstallSubcontractingCommands();

}  // namespace purchasing
