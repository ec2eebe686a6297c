#pragma once
// The two code screens of order pricing: "Price Levels" (PRICECODE: a percentage of the item price and a
// rounding step) and "Discount Codes" (DISCCODE: a code whose lines and breaks "Discounts" keeps).
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

// A grid over one code table with "&New", "&Delete", "&Cancel" and "Cl&ose"; "&Cancel" is enabled while a
// row is inserted or edited, closing posts a pending edit and stays open when that fails.
class TCodeGridForm : public coreui::TVyxForm {
 public:
  TCodeGridForm(ui::TComponent* owner, const std::string& tableName, const std::string& keyField);
  ~TCodeGridForm() override;
  db::TTable tbl;
  db::TDataSource ds;
  ui::TDBGrid* grid;
  ui::TPanel* pnlButtons;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnClose;
  bool PostPending();
  virtual void btnDeleteClick() = 0;

 protected:
  // Opens the table, binds the grid and wires the buttons and keys; the derived screen made its columns.
  void FinishForm();
  // "Sorry - ..." when another row (another UNIQNUM) holds the trimmed code exactly.
  bool CodeTakenElsewhere() const;
  std::string keyField_;
};

class TfrmPriceCode : public TCodeGridForm {
 public:
  explicit TfrmPriceCode(ui::TComponent* owner = nullptr);
  void btnDeleteClick() override;
};

class TfrmDiscCode : public TCodeGridForm {
 public:
  explicit TfrmDiscCode(ui::TComponent* owner = nullptr);
  void btnDeleteClick() override;
};

// "Price" and "Units", written into an empty DISCBASIS table.
void EnsureDiscountBases();

void ShowPriceLevels();
void ShowDiscountCodes();

}  // namespace sales
