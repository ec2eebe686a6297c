#pragma once
// The "Customer Order Value Discount Screen": per customer, dated periods of order value discounts and, in
// each, the discount from an order amount up. Nothing applies them to an order yet.
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

class TfrmCustValueDiscount : public coreui::TVyxForm {
 public:
  explicit TfrmCustValueDiscount(ui::TComponent* owner = nullptr);
  ~TfrmCustValueDiscount() override;

  db::TTable tblCust, tblCustDiscMaster, tblCustDiscDetail;
  db::TDataSource dsCustDiscMaster, dsCustDiscDetail;
  ui::TDBGrid *dbgMaster, *dbgDetail;
  ui::TPanel* pnlButtons;
  ui::TButton *btnAdd, *btnCancel, *btnDelete, *btnOK, *bbnPrintList;
  ui::TLabel* lblNote;

  void btnAddClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnOKClick();
  void bbnPrintListClick();
  // Deletes every break of the current period.
  void DeleteAllBreaks();
  // The grid the user is in or was last in, which the buttons act on: the periods at opening.
  ui::TDBGrid* FocusedGrid() const { return focusedGrid_; }
  void EnterGrid(ui::TDBGrid* grid);

 private:
  void PeriodBeforePost(db::TDataSet& period);
  void RefreshCancel();
  ui::TDBGrid* focusedGrid_ = nullptr;
  double currentMid_ = 0;
};

void ShowCustValueDiscounts();

}  // namespace sales
