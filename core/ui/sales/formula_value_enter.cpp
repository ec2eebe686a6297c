/*
 * Asks the user for a number for each element of a formula and keeps the answers readable after
 * the dialog has closed. Showing it frees the previous dialog, creates a new one, copies the
 * FORMULADETAIL rows into an in-memory dataset bound to the grid and runs modally. A static
 * pointer to the last dialog links the show call, the later read of the rows and the destructor.
 */
#include "core/ui/sales/formula_value_enter.h"

#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

TfrmFormulaValueEnter*& LastDialog() {
  static TfrmFormulaValueEnter* dialog = nullptr;
  return dialog;
}

}  // namespace

TfrmFormulaValueEnter::TfrmFormulaValueEnter(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmFormulaValueEnter");
  SetCaption("Formula Value Enter");
  SetBounds(0, 0, 420, 300);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  auto* buttons = MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnOK = MakeButton(this, buttons, "btnOK", "&OK", "", 220, 8, 90);
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetDefault(true);
  btnCancel = MakeButton(this, buttons, "btnCancel", "&Cancel", "", 316, 8, 90);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);

  // These names are looked up again as text by the grid columns, LoadFormula and Elements, so the
  // spelling TestValus has to stay the same in all of them.
  mdElements.FieldDefs.Add("Elements", db::TFieldType::ftString, 10);
  mdElements.FieldDefs.Add("Description", db::TFieldType::ftString, 60);
  mdElements.FieldDefs.Add("TestValus", db::TFieldType::ftFloat);
  mdElements.CreateDataSet();
  dsElements.SetDataSet(&mdElements);
  grdElements = ui::Create<ui::TDBGrid>(this);
  grdElements->SetName("grdElements");
  grdElements->SetParent(this);
  grdElements->SetAlign(ui::TAlign::alClient);
  grdElements->SetDataSource(&dsElements);
  grdElements->CreateColumn("Elements", "Elements", "colElements")->SetVisible(false);
  ui::TGridColumn* description = grdElements->CreateColumn("Description", "Description", "colDescription");
  description->SetWidth(260);
  description->ReadOnly = true;
  grdElements->CreateColumn("TestValus", "Value", "colTestValus")->SetWidth(100);
  KeyPreview = true;
  // A key whose hook is not installed leaves through the return and goes on to the focused
  // control; one that was served is set to 0 so that nothing else handles it.
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    const TScreenHooks& hooks = ScreenHooks();
    if (key == ui::vk::F9 && shift == ui::ssShift && hooks.ShowPopMenuNow) hooks.ShowPopMenuNow(*this);
    else if (key == ui::vk::F9 && shift == 0 && hooks.ShowMeNow) hooks.ShowMeNow(*this);
    else if (key == ui::vk::F8 && hooks.SpeakActiveControl) hooks.SpeakActiveControl(*this);
    else return;
    key = 0;
  };
}

TfrmFormulaValueEnter::~TfrmFormulaValueEnter() {
  // The application owns the dialog and can destroy it too, so the pointer is cleared here;
  // otherwise the next show would free a dead form.
  if (LastDialog() == this) LastDialog() = nullptr;
}

void TfrmFormulaValueEnter::LoadFormula(const std::string& formulaName) {
  mdElements.Close();
  mdElements.CreateDataSet();
  auto elements = core::OpenRoutineQuery("Select * from FORMULADETAIL where FNAME = :FNAME order by UNIID",
                                         {{"FNAME", formulaName}});
  // This ends only the load: ShowFormulaValueEnter still opens the dialog, with an empty grid.
  if (elements->Eof()) {
    ui::InformationBox("Sorry - The No Element");
    return;
  }
  for (; !elements->Eof(); elements->Next()) {
    mdElements.Append();
    mdElements.FieldByName("Elements").SetAsString(elements->FieldByName("ELEMENTS").AsString());
    mdElements.FieldByName("Description").SetAsString(elements->FieldByName("DESCRIPT").AsString());
    mdElements.Post();
  }
  mdElements.First();
  if (ui::TGridColumn* value = grdElements->ColumnByFieldName("TestValus")) grdElements->SetFocusedColumn(value);
}

std::vector<TFormulaElementValue> TfrmFormulaValueEnter::Elements() {
  std::vector<TFormulaElementValue> rows;
  if (!mdElements.Active()) return rows;
  // A value still being edited is posted first, so that the walk over the rows includes it.
  if (mdElements.IsEditing()) mdElements.Post();
  for (mdElements.First(); !mdElements.Eof(); mdElements.Next())
    rows.push_back({mdElements.FieldByName("Elements").AsString(), mdElements.FieldByName("Description").AsString(),
                    mdElements.FieldByName("TestValus").AsFloat()});
  return rows;
}

bool ShowFormulaValueEnter(const std::string& formulaName) {
  // Rows of the earlier dialog are gone from here on. Its destructor resets LastDialog before the
  // new dialog is stored there.
  if (TfrmFormulaValueEnter* previous = LastDialog()) previous->Free();
  TfrmFormulaValueEnter* dialog = LastDialog() = ui::Create<TfrmFormulaValueEnter>(&ui::Application());
  dialog->LoadFormula(formulaName);
  return dialog->ShowModal() == ui::mrOk;
}

// The rows can be read after Cancel as well, so only the result of ShowFormulaValueEnter tells
// whether the user accepted them.
std::vector<TFormulaElementValue> FormulaValueEnterElements() {
  TfrmFormulaValueEnter* dialog = LastDialog();
  return dialog ? dialog->Elements() : std::vector<TFormulaElementValue>{};
}

}  // namespace coreui
