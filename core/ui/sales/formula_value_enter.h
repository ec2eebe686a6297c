#pragma once
// "Formula Value Enter": the elements of a quantity formula (FORMULADETAIL) listed for the user to give each a
// value before the formula is evaluated. The order form's line formulas and the formula picker open it.
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

struct TFormulaElementValue {
  std::string Element, Description;
  double Value = 0;
};

class TfrmFormulaValueEnter : public TVyxForm {
 public:
  explicit TfrmFormulaValueEnter(ui::TComponent* owner = nullptr);
  ~TfrmFormulaValueEnter() override;
  db::TMemData mdElements;
  db::TDataSource dsElements;
  ui::TDBGrid* grdElements;
  ui::TButton *btnOK, *btnCancel;
  // The formula's elements as rows, in the order read; "Sorry - The No Element" when it has none.
  void LoadFormula(const std::string& formulaName);
  std::vector<TFormulaElementValue> Elements();
};

// Shows the dialog for the formula modally; true when it was closed with OK. The dialog stays until the next call,
// so that its rows can be read.
bool ShowFormulaValueEnter(const std::string& formulaName);
// The rows of the last dialog, with the values entered; none before the first.
std::vector<TFormulaElementValue> FormulaValueEnterElements();

}  // namespace coreui
