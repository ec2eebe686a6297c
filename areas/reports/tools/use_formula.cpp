/*
 * Lets the user pick a stored formula, asks for the values of its elements and evaluates it to a
 * text. The dialog and its caller share the static text of PickedFormulaValue: PickFormulaValue
 * empties it, shows the dialog and returns what the click on Use left there. Before an expression
 * reaches the evaluator, its function calls are checked against the list of functions the picker
 * offers. Cancelling and failing both end in an empty text.
 */
#include "areas/reports/tools/use_formula.h"

#include <cctype>
#include <exception>

#include "core/data/sales/sales_formula.h"
#include "core/ui/sales/formula_value_enter.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

std::string& PickedFormulaValue() {
  static std::string value;
  return value;
}

namespace {

// The cast matters for characters beyond ASCII: isalnum is undefined for a negative char.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Words of the formula language that may stand before a parenthesis without being a call.
bool IsOperatorWord(const std::string& word) {
  // Without this list an expression such as "NOT (X > 1)" would be refused as a call of a function
  // named NOT.
  for (const char* w : {"AND", "OR", "NOT", "XOR", "DIV", "MOD", "SHL", "SHR", "IF", "THEN", "ELSE", "IN", "DO"})
    if (base::SameText(word, w)) return true;
  return false;
}

}  // namespace

// Walks the text once and treats a word followed by an opening parenthesis as a call. "ROUND(X)"
// throws when ROUND is not on the list, while "X * WIDTH" passes, since an unknown plain word is
// left for the evaluator to reject.
void CheckAllowedFunctions(const std::string& expression, std::initializer_list<const char*> allowed) {
  size_t i = 0;
  while (i < expression.size()) {
    if (expression[i] == '\'' || expression[i] == '"') {
      // Quoted text is jumped over, so a word with a parenthesis inside it does not count as a
      // call. A quote that is never closed ends the scan.
      const size_t close = expression.find(expression[i], i + 1);
      i = close == std::string::npos ? expression.size() : close + 1;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(expression[i])) && expression[i] != '_') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < expression.size() && IsWordChar(expression[end])) ++end;
    const std::string word = expression.substr(i, end - i);
    // Blanks may stand between name and parenthesis, so "ROUND (X)" is caught as well.
    size_t next = end;
    while (next < expression.size() && std::isspace(static_cast<unsigned char>(expression[next]))) ++next;
    if (next < expression.size() && expression[next] == '(' && !IsOperatorWord(word)) {
      bool ok = false;
      for (const char* name : allowed) ok = ok || base::SameText(word, name);
      if (!ok) throw eval::EEvalError("Unknown function " + word);
    }
    i = end;
  }
}

double EvaluatePickedFormula(const std::string& expression) {
  CheckAllowedFunctions(expression, {"RND", "INT", "ABS", "SQRT", "EXP", "SIN", "COS", "TAN"});
  core::TSalesFormula formula;
  formula.UpperCaseWords = true;
  // The first element listed wins over later ones of the same name.
  const std::vector<coreui::TFormulaElementValue> elements = coreui::FormulaValueEnterElements();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) formula.SetWord(it->Element, it->Value);
  return formula.Evaluate(expression);
}

TfrmUseFormula::TfrmUseFormula(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmUseFormula");
  SetCaption("Formula");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 460, 320);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnUse = coreui::MakeButton(this, buttons, "btnUse", "&Use", "", 280, 8, 80);
  btnUse->SetDefault(true);
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel", "", 366, 8, 80);
  btnCancel->SetCancel(true);

  tblFormulaList.DatabaseName = "JOBDATA2";
  tblFormulaList.TableName = "FORMULALIST";
  tblFormulaList.SetIndexName("FORMULALISTFNAME");
  tblFormulaList.ReadOnly = true;
  tblFormulaList.Open();
  dsFormulaList.SetDataSet(&tblFormulaList);

  dxDBGrid1 = new ui::TDBGrid(this);
  dxDBGrid1->SetName("dxDBGrid1");
  dxDBGrid1->SetParent(this);
  dxDBGrid1->SetAlign(ui::TAlign::alClient);
  dxDBGrid1->ReadOnly = true;
  dxDBGrid1->SetDataSource(&dsFormulaList);
  dxDBGrid1->CreateColumn("FNAME", "Formula", "colFName");
  dxDBGrid1->CreateColumn("DESCRIPT", "Description", "colDescript");

  btnUse->OnClick = [this](ui::TComponent*) { btnUseClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { btnUseClick(); };
}

// The members are destroyed before the base class, which owns the grid as a component. The grid is
// therefore detached first, so it does not point at a data source that is already gone.
TfrmUseFormula::~TfrmUseFormula() {
  dxDBGrid1->SetDataSource(nullptr);
  dsFormulaList.SetDataSet(nullptr);
  tblFormulaList.Close();
}

void TfrmUseFormula::btnUseClick() {
  PickedFormulaValue().clear();
  // An empty list opens no value dialog. That case and cancelled values both skip the evaluation
  // and leave the text empty.
  if (!tblFormulaList.IsEmpty() &&
      coreui::ShowFormulaValueEnter(tblFormulaList.FieldByName("FNAME").AsString())) {
    try {
      PickedFormulaValue() =
          core::FormulaNumberText(EvaluatePickedFormula(tblFormulaList.FieldByName("QTYFORMULA").AsString()));
    } catch (const std::exception&) {
      PickedFormulaValue().clear();
      ui::InformationBox("Error");
    }
  }
  // Set after a failure too, so the modal result does not tell success from error; the text does.
  SetModalResult(ui::mrOk);
}

void TfrmUseFormula::btnCancelClick() {
  PickedFormulaValue().clear();
  SetModalResult(ui::mrCancel);
}

// Emptied before the showing, so a dialog closed without either button cannot return the value of
// an earlier pick.
std::string PickFormulaValue() {
  PickedFormulaValue().clear();
  ui::TOwned<TfrmUseFormula> form(ui::Create<TfrmUseFormula>(&ui::Application()));
  form->ShowModal();
  return PickedFormulaValue();
}

}  // namespace reports
