// Quantities that follow from a line's dimensions, the sheet or bar it is cut from, or its descriptor's formula,
// whose elements the user gives values for; the formula's values may go into the line's notes.
#include <exception>

#include "areas/sales/orderform/flag_scope.h"
#include "areas/sales/orderform/garage.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sales/sales_formula.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/sales/formula_value_enter.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/eval/builtins.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

// FLENGTH and FWIDTH are validated but have no change handler, so entering a sheet size does not
// recalculate QTY by itself. The new size counts the next time the length, the width or CONSTANT
// changes.
void TfrmJobs::AttachFormulaFieldEvents() {
  db::TTable& line = tblJobdet;
  for (const char* field : {"QLENGTH", "CONSTANT"})
    line.FieldByName(field).OnChange = [this](db::TField&) { tblJobdet_QLENGTHChange(); };
  line.FieldByName("QWIDTH").OnChange = [this](db::TField&) { tblJobdet_QWIDTHChange(); };
  for (const char* field : {"QLENGTH", "FLENGTH", "FWIDTH", "QWIDTH", "CONSTANT"})
    line.FieldByName(field).OnValidate = [this](db::TField& f) { tblJobdet_DimensionValidate(f); };
}

// ---- Dimensions

double TfrmJobs::DimensionQty() {
  // The first case that fits wins: a sheet size counts whole sheets each way, else a positive
  // CFACTOR multiplies the dimensions, else the line keeps its QTY. A zero CONSTANT is left out of
  // the sheet case but makes the factor case 0.
  db::TTable& line = tblJobdet;
  const double length = line.FieldByName("QLENGTH").AsFloat(), width = line.FieldByName("QWIDTH").AsFloat();
  const double sheetLength = line.FieldByName("FLENGTH").AsFloat(), sheetWidth = line.FieldByName("FWIDTH").AsFloat();
  const double factor = line.FieldByName("CFACTOR").AsFloat(), proportion = line.FieldByName("CONSTANT").AsFloat();
  // A length of 2.5 on a sheet 2 long gives 1.25 + 0.49 = 1.74, rounded to 2. A width equal to the
  // sheet's gives 1.49, rounded to 1, so the line takes 2 sheets.
  if (sheetLength > 0 && sheetWidth > 0) {
    // A part of a sheet above about a hundredth counts as one sheet more.
    double q = eval::RoundHalfEven(length / sheetLength + 0.49) * eval::RoundHalfEven(width / sheetWidth + 0.49);
    if (proportion != 0) {
      q *= proportion;
      if (factor > 0) q *= factor;
    }
    return q;
  }
  if (factor > 0) return length * factor * width * proportion;
  return line.FieldByName("QTY").AsFloat();
}

void TfrmJobs::tblJobdet_QLENGTHChange() {
  // The rule runs only for the field the user is in. Values written while the line is being
  // filled, or as a result of another field, do not change the quantity.
  if (filling_ || (focusedLineField_ != "QLENGTH" && focusedLineField_ != "CONSTANT")) return;
  db::TTable& line = tblJobdet;
  if (line.FieldByName("QLENGTH").AsFloat() == 0 || line.FieldByName("QWIDTH").AsFloat() == 0) return;
  const double q = DimensionQty();
  // Quantities that are equal under the decimal settings are not written again, which also spares
  // the line's amounts a recalculation.
  if (core::GetDecimalSettings().CompareInvQuantities(q, line.FieldByName("QTY").AsFloat()) == 0) return;
  line.FieldByName("QTY").SetAsFloat(q);
  CalcLineAmounts();
}

void TfrmJobs::tblJobdet_QWIDTHChange() {
  if (filling_ || focusedLineField_ != "QWIDTH") return;
  db::TTable& line = tblJobdet;
  if (line.FieldByName("QLENGTH").AsFloat() == 0 || line.FieldByName("QWIDTH").AsFloat() == 0) return;
  line.FieldByName("QTY").SetAsFloat(DimensionQty());
  CalcLineAmounts();
}

void TfrmJobs::tblJobdet_DimensionValidate(db::TField& field) {
  if (!filling_ && field.AsFloat() < 0) throw core::EVyxError("Please enter a positive value here.");
}

// ---- The descriptor's quantity formula

bool TfrmJobs::DescriptorHasQtyFormula(const std::string& id) {
  // The join with FORMULADETAIL means that a formula without any element counts as none, even if
  // its QTYFORMULA is filled.
  return core::RoutineHasRow(
      "Select FORMULADETAIL.ELEMENTS from FORMULADETAIL,FORMULALIST,DESCRIPT where FORMULADETAIL.FNAME = "
      "FORMULALIST.FNAME and FORMULALIST.FNAME = DESCRIPT.FNAME and  DESCRIPT.ID = :ID and  FORMULALIST.QTYFORMULA "
      "is not null",
      {{"ID", id}});
}

std::string TfrmJobs::GetDescriptorQtyFormula(const std::string& id) {
  return core::RoutineFirstText(
      "Select FORMULALIST.QTYFORMULA from FORMULALIST,DESCRIPT where FORMULALIST.FNAME = DESCRIPT.FNAME and  "
      "DESCRIPT.ID = :ID",
      {{"ID", id}});
}

std::string TfrmJobs::GetDescriptorFormulaName(const std::string& id) {
  return core::RoutineFirstText("Select FNAME from DESCRIPT where ID = :ID", {{"ID", id}});
}

bool TfrmJobs::FormulaAddsToNotes(const std::string& id) {
  return core::RoutineFirstText(
             "Select FORMULALIST.ADDTONOTES from FORMULALIST,DESCRIPT where FORMULALIST.FNAME = DESCRIPT.FNAME and  "
             "DESCRIPT.ID = :ID",
             {{"ID", id}}) == "T";
}

std::string TfrmJobs::BuildFormulaNotes(const std::vector<coreui::TFormulaElementValue>& elements) {
  base::TStringList notes;
  // The values are added below the notes already there, so using the formula twice on a line
  // leaves two blocks of values.
  const std::string current = tblJobdet.FieldByName("NOTES").AsString();
  if (!base::Trim(current).empty()) notes.Add(current);
  notes.Add("Formula Values:");
  for (const coreui::TFormulaElementValue& e : elements)
    notes.Add(e.Description + "\t" + core::FormulaNumberText(e.Value));
  return notes.Text();
}

void TfrmJobs::ApplyFormulaResult(double qty, const std::string* notes) {
  db::TTable& line = tblJobdet;
  // A null pointer leaves NOTES alone. The text is written with filling_ raised, which is then put
  // back before the quantity is written.
  if (notes) {
    TFlagScope fill(filling_);
    line.FieldByName("NOTES").SetAsString(*notes);
  }
  // The quantity's rules run on this write even while the line is being filled.
  const bool filling = filling_;
  filling_ = false;
  try {
    line.FieldByName("QTY").SetAsFloat(qty);
  } catch (...) {
    // The flag is restored here too, or a refused quantity would leave the caller's filling state
    // lost.
    filling_ = filling;
    throw;
  }
  filling_ = filling;
}

void TfrmJobs::ApplyDescriptorQtyFormula() {
  db::TTable& line = tblJobdet;
  if (!line.Active() || (line.IsEmpty() && !line.IsEditing())) return;
  const std::string id = line.FieldByName("REFID").AsString();
  if (!DescriptorHasQtyFormula(id)) return;
  if (ui::MessageDlg("Do you wish to use the associated Formula", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  // The row goes into edit only after the user has agreed. Leaving the value window afterwards
  // changes no field, but the row stays in edit.
  if (!line.IsEditing()) line.Edit();
  const std::string formula = GetDescriptorQtyFormula(id);
  if (!coreui::ShowFormulaValueEnter(GetDescriptorFormulaName(id))) return;
  const std::vector<coreui::TFormulaElementValue> elements = coreui::FormulaValueEnterElements();
  std::string notes;
  const bool addNotes = FormulaAddsToNotes(id);
  if (addNotes) notes = BuildFormulaNotes(elements);
  double qty = 0;
  try {
    core::TSalesFormula evaluator;
    // Each element must have its value before the formula is evaluated, since the formula refers
    // to elements by name.
    for (const coreui::TFormulaElementValue& e : elements) evaluator.SetWord(e.Element, e.Value);
    qty = evaluator.Evaluate(formula);
  } catch (const std::exception&) {
    // A formula that fails leaves both QTY and NOTES as they were, because the notes have so far
    // been built only in a local string.
    ui::InformationBox("Error Formula Setup");
    return;
  }
  ApplyFormulaResult(qty, addNotes ? &notes : nullptr);
}

}  // namespace sales
