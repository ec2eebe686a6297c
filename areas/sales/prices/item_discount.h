#pragma once
// "Discounts": the discount lines of each discount code, one per item or item category, and the quantity or
// value breaks of each line, which the order-line pricing reads.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

class TfrmItemDiscount : public coreui::TVyxForm {
 public:
  explicit TfrmItemDiscount(ui::TComponent* owner = nullptr);
  ~TfrmItemDiscount() override;

  // The codes (read-only), the lines of the current code and the breaks of the current line.
  db::TTable tblDiscCode, tblItemCatDisc, tblItemCodeDisc, tblCategory;
  db::TQuery qryItems;
  db::TDataSource dsDiscCode, dsItemCatDisc, dsItemCodeDisc;
  ui::TPageControl* pcDiscount;
  ui::TTabSheet *tsDiscCodes, *tsCategories, *tsBreaks;
  ui::TDBGrid *dbgDiscCodes, *dbgItemCatDisc, *dbgItemCodeDisc;
  ui::TDBEdit *edtCode, *edtCategory, *edtItem, *edtBasis, *edtDiscount;
  ui::TPanel* pnlButtons;
  ui::TButton *btnNewBreak, *btnDelete, *btnCancel, *btnNewLine, *btnOutput, *btnClose;

  void btnNewLineClick();
  void btnNewBreakClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnOutputClick();
  // The buttons the shown page offers; "&Cancel" while that page's table is pending.
  void RefreshButtons();
  // The column buttons: the chosen code positions the list; category and item go into the current line.
  void PickDiscountCode();
  void PickCategory();
  void PickItem();
  // The grid the user was last in, which "&Delete" and "Out&put" act on; null before any.
  ui::TDBGrid* FocusedGrid() const { return focusedGrid_; }
  void FocusGrid(ui::TDBGrid* grid);

 private:
  void OpenTables();
  void LineBeforePost(db::TDataSet& line);
  void BreakBeforePost(db::TDataSet& brk);
  void ShowBreakFormat();
  // A failed post shows its text and takes the focus back to `back`; false then.
  bool PostOrReturn(db::TDataSet& data, ui::TDBGrid* back);
  ui::TDBGrid* focusedGrid_ = nullptr;
};

void ShowItemDiscounts();

}  // namespace sales
