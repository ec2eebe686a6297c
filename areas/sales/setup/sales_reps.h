#pragma once
// "Sales Reps": the representatives who earn commission, listed and kept one at a time on the details page.
#include <string>

#include "core/data/tables/code_table_guard.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

class TfrmRepsEdit : public coreui::TVyxForm, private core::TCodeTableModule {
 public:
  explicit TfrmRepsEdit(ui::TComponent* owner = nullptr);
  ~TfrmRepsEdit() override;

  db::TTable tblReps, tblRepType, tblLocations;
  db::TDataSource dsReps, dsRepType;
  ui::TPageControl* pcReps;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TDBGrid* dbgReps;
  ui::TDBEdit* edtRepsID;
  ui::TDBLookupComboBox* cboRepType;
  ui::TDBMemo* memNotes;
  ui::TPanel* pnlButtons;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnOutput, *btnClose;

  void btnNewClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnOutputClick();
  void dbgRepsDblClick();
  // Entering the type list reads the types again; a double click opens the "Sales Rep Types" table.
  void cboRepTypeEnter();
  void cboRepTypeDblClick();

 private:
  ui::TDBEdit* FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption, int left,
                         int top, int width, int maxLength);
};

void ShowSalesReps();

}  // namespace sales
