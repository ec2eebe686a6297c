#pragma once
// "Formula": the worksheet takes a number from one of the stored quantity formulas, evaluated with the values the
// user gives its elements.
#include <initializer_list>
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace reports {

class TfrmUseFormula : public ui::TForm {
 public:
  explicit TfrmUseFormula(ui::TComponent* owner = nullptr);
  ~TfrmUseFormula() override;
  std::string ClassName() const override { return "TfrmUseFormula"; }

  db::TTable tblFormulaList;
  db::TDataSource dsFormulaList;
  ui::TDBGrid* dxDBGrid1 = nullptr;
  ui::TButton *btnUse = nullptr, *btnCancel = nullptr;

  void btnUseClick();
  void btnCancelClick();
};

// Refuses (eval::EEvalError) a call of any function but the allowed ones: the evaluator knows more than the query
// tools offer.
void CheckAllowedFunctions(const std::string& expression, std::initializer_list<const char*> allowed);

// The value of an expression of the picker: PI and the element words (upper case) bound, and of the functions only
// RND, INT, ABS, SQRT, EXP and SIN, COS, TAN in degrees. Raises eval::EEvalError for anything else.
double EvaluatePickedFormula(const std::string& expression);

// The picked formula's value as text (up to 15 significant digits); empty when cancelled or when it failed.
std::string PickFormulaValue();
// The result of the last pick, kept between the dialog and its caller.
std::string& PickedFormulaValue();

}  // namespace reports
