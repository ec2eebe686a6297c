#pragma once
// "Commission Codes": each code shares its commission among representatives; the shares of a code add up to
// exactly 100, or the code has none, before the screen moves on or closes.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

// The sum of the code's shares is 0 or exactly 100.
bool CommissionCodeBalanced(const std::string& code);

class TfrmSaleCode : public coreui::TVyxForm {
 public:
  explicit TfrmSaleCode(ui::TComponent* owner = nullptr);
  ~TfrmSaleCode() override;

  db::TTable tblSaleCode, tblRepCommission;
  db::TQuery qryPayTime, qryReps;
  db::TDataSource dsSaleCode, dsRepCommission;
  ui::TDBGrid *dbgSaleCode, *dbgRepCommission;
  ui::TPanel* pnlButtons;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnOutput, *btnClose;

  void btnNewClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnOutputClick();
  // The grid the user is in or was last in, which the buttons act on; null before any.
  ui::TDBGrid* FocusedGrid() const { return focusedGrid_; }
  void EnterGrid(ui::TDBGrid* grid);
  void LeaveGrid(ui::TDBGrid* grid);

 private:
  void SaleCodeBeforePost(db::TDataSet& code);
  void RepCommissionBeforePost(db::TDataSet& allocation);
  void RepChosen(db::TField& repsId);
  ui::TDBGrid* focusedGrid_ = nullptr;
  std::string codeAtEdit_, repAtEdit_;
  bool balanceChecked_ = false;  // off while the screen opens and while a code is deleted
};

void ShowCommissionCodes();

}  // namespace sales
