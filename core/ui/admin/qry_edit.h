#pragma once
// "Structured Query Maintenance": the list of saved queries over the QUERIES table of the screen that opens it,
// where a query is added (its name typed in the grid), deleted or chosen.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace coreui {

class TfrmQryEdit : public ui::TForm {
 public:
  TfrmQryEdit(ui::TComponent* owner, db::TTable& queries);
  ~TfrmQryEdit() override;
  std::string ClassName() const override { return "TfrmQryEdit"; }

  db::TTable& Queries() const { return queries_; }

  db::TDataSource dsQueries;
  ui::TGroupBox* gbQueries = nullptr;
  ui::TDBGrid* grdQueries = nullptr;
  ui::TButton *btnAdd = nullptr, *btnDelete = nullptr, *btnHelp = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

  void btnAddClick();
  void btnDeleteClick();
  void btnCancelClick();
  void FormKeyDown(int& key, ui::TShiftState shift);

 private:
  db::TTable& queries_;
};

}  // namespace coreui
