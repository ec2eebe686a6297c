/*
 * Runs a modal form that lists one template's extra fields in a read-only grid and edits the
 * current one in boxes beneath the buttons. SetTemplate stores the template's key and loads the
 * list; after that the query's cursor decides which row the boxes show and which row the buttons
 * act on. The mode, browse, add or edit, decides which controls are enabled, and UpdateControls
 * has to run after a change of mode, row or Allow Blank. Writes go through TRptUtils, after which
 * the query is reopened so that the grid shows what was stored.
 */
#include "areas/reports/templates/rpt_add_info.h"

#include "areas/reports/templates/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

namespace {

// CanFocus is asked first, so a control that can't take the focus at that moment is left alone.
void FocusOn(ui::TWinControl* control) {
  if (control->CanFocus()) control->SetFocus();
}

// The column shows a tick for the stored text "T" and none for "F"; ShowCurrentRow tests for the
// same "T" when it fills the check boxes.
ui::TGridColumn* FlagColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption) {
  ui::TGridColumn* column = grid->CreateColumn(field, caption);
  column->Kind = ui::TColumnKind::ckCheck;
  column->CheckedValue = "T";
  column->UncheckedValue = "F";
  return column;
}

}  // namespace

TfrmRptAddInfo::TfrmRptAddInfo(ui::TComponent* owner) : coreui::TVyxForm(owner), qryAddInfo("qryAddInfo") {
  SetName("frmRptAddInfo");
  SetCaption("Modify Additional Info Fields");
  SetBounds(0, 0, 640, 400);
  Constraints.MinWidth = 595;
  Constraints.MinHeight = 325;
  SetPosition(ui::TPosition::poScreenCenter);

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 48);
  lblReportType = coreui::MakeLabel(this, pnlTop, "lblReportType", "Report Type:", 8, 6, 90);
  lblReportTypeValue = coreui::MakeLabel(this, pnlTop, "lblReportTypeValue", "", 100, 6, 400);
  lblReportName = coreui::MakeLabel(this, pnlTop, "lblReportName", "Report Name:", 8, 26, 90);
  lblReportNameValue = coreui::MakeLabel(this, pnlTop, "lblReportNameValue", "", 100, 26, 400);

  pnlStrip = coreui::MakePanel(this, this, "pnlStrip", ui::TAlign::alTop, 34);
  auto button = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left, int top,
                       void (TfrmRptAddInfo::*click)()) {
    ui::TButton* b = coreui::MakeButton(this, parent, name, caption, "", left, top, 80);
    // Both this and click are captured by value, because the parameters of the button lambda are
    // gone by the time the user clicks.
    b->OnClick = [this, click](ui::TComponent*) { (this->*click)(); };
    return b;
  };
  btnAdd = button(pnlStrip, "btnAdd", "Add", 8, 4, &TfrmRptAddInfo::btnAddClick);
  btnEdit = button(pnlStrip, "btnEdit", "Edit", 92, 4, &TfrmRptAddInfo::btnEditClick);
  btnDelete = button(pnlStrip, "btnDelete", "Delete", 176, 4, &TfrmRptAddInfo::btnDeleteClick);
  btnSave = button(pnlStrip, "btnSave", "Save", 280, 4, &TfrmRptAddInfo::btnSaveClick);
  btnCancel = button(pnlStrip, "btnCancel", "Cancel", 364, 4, &TfrmRptAddInfo::btnCancelClick);

  pnlModify = coreui::MakePanel(this, this, "pnlModify", ui::TAlign::alTop, 86);
  lblPipelineName = coreui::MakeLabel(this, pnlModify, "lblPipelineName", "Pipeline Field Name:", 8, 8, 120);
  edtPipelineName = coreui::PlaceControl<ui::TEdit>(this, pnlModify, "edtPipelineName", 130, 4, 200, 22);
  edtPipelineName->SetMaxLength(50);
  lblHeading = coreui::MakeLabel(this, pnlModify, "lblHeading", "Heading:", 8, 34, 120);
  edtHeading = coreui::PlaceControl<ui::TEdit>(this, pnlModify, "edtHeading", 130, 30, 200, 22);
  edtHeading->SetMaxLength(50);
  lblDefault = coreui::MakeLabel(this, pnlModify, "lblDefault", "Default Value:", 8, 60, 120);
  edtDefault = coreui::PlaceControl<ui::TEdit>(this, pnlModify, "edtDefault", 130, 56, 300, 22);
  edtDefault->SetMaxLength(100);
  chkAllowBlank = coreui::PlaceControl<ui::TCheckBox>(this, pnlModify, "chkAllowBlank", 350, 4, 200, 20);
  chkAllowBlank->SetCaption("Allow Blank");
  chkAllowBlank->OnClick = [this](ui::TComponent*) { chkAllowBlankClick(); };
  chkShowHdrWhenBlank = coreui::PlaceControl<ui::TCheckBox>(this, pnlModify, "chkShowHdrWhenBlank", 350, 30, 220, 20);
  chkShowHdrWhenBlank->SetCaption("Show Heading When Blank");

  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnClose = button(pnlBottom, "btnClose", "Close", 8, 5, &TfrmRptAddInfo::btnCloseClick);

  pnlMove = coreui::MakePanel(this, this, "pnlMove", ui::TAlign::alRight, 40);
  btnMoveUp = button(pnlMove, "btnMoveUp", "^", 6, 8, &TfrmRptAddInfo::btnMoveUpClick);
  btnMoveUp->SetWidth(28);
  btnMoveDown = button(pnlMove, "btnMoveDown", "v", 6, 40, &TfrmRptAddInfo::btnMoveDownClick);
  btnMoveDown->SetWidth(28);

  qryAddInfo.DatabaseName = TRptUtils::DatabaseName;
  // Sorting by position makes the grid's row order the order that the move buttons change.
  qryAddInfo.SQL = "select * from addinfo where rtms_id = :ID order by addinfo_position";
  dsAddInfo.SetDataSet(&qryAddInfo);
  gridAddInfo = coreui::PlaceControl<ui::TDBGrid>(this, this, "gridAddInfo", 0, 0, 400, 200);
  gridAddInfo->SetAlign(ui::TAlign::alClient);
  gridAddInfo->ReadOnly = true;
  gridAddInfo->CreateColumn("ADDINFO_NAME", "Pipeline Field Name");
  gridAddInfo->CreateColumn("ADDINFO_HDR", "Heading");
  gridAddInfo->CreateColumn("ADDINFO_DEFAULT", "Default Value");
  FlagColumn(gridAddInfo, "ADDINFO_ALLOWBLANK", "Allow Blank");
  FlagColumn(gridAddInfo, "ADDINFO_SHOWHDRWHENBLANK", "Show Heading When Blank");
  for (const char* hidden : {"RTMS_ID", "ADDINFO_ID", "ADDINFO_POSITION"})
    gridAddInfo->CreateColumn(hidden)->SetVisible(false);
  gridAddInfo->SetDataSource(&dsAddInfo);
  // Moving to another row refreshes the boxes only in browse mode, so that a scroll while adding
  // or editing can't overwrite what the user has typed. The buttons are worked out again in either
  // case, since Up and Down depend on the row.
  qryAddInfo.AfterScroll = [this](db::TDataSet&) {
    if (mode_ == amBrowse) ShowCurrentRow();
    UpdateControls();
  };

  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  UpdateControls();
}

TfrmRptAddInfo::~TfrmRptAddInfo() {
  // The handler is dropped before the query closes, so that no scroll event reaches a
  // half-destroyed form. The grid is detached here because the query and data source are members,
  // destroyed before the base class part of the form.
  qryAddInfo.AfterScroll = nullptr;
  gridAddInfo->SetDataSource(nullptr);
  qryAddInfo.Close();
}

// The form is freed on both paths: after the dialog closes, or when loading or showing it throws,
// in which case the exception goes on to the caller.
void TfrmRptAddInfo::Execute(const TRptFormClass& reportClass, double rtmId) {
  TfrmRptAddInfo* form = CreateSingleInstance<TfrmRptAddInfo>();
  try {
    form->SetTemplate(reportClass, rtmId);
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

// The key must be stored before LoadList, which binds it to the query's :ID parameter.
void TfrmRptAddInfo::SetTemplate(const TRptFormClass& reportClass, double rtmId) {
  rtmId_ = rtmId;
  lblReportTypeValue->SetCaption(reportClass.Title);
  lblReportNameValue->SetCaption(TRptUtils::RtmNameByRtmID(rtmId));
  LoadList();
}

// Active is tested first because the constructor calls UpdateControls before the query has been
// opened.
bool TfrmRptAddInfo::HasRows() { return qryAddInfo.Active() && !qryAddInfo.IsEmpty(); }

// Gives -1 when there is no current row; the move handlers test for that value and do nothing.
double TfrmRptAddInfo::CurrentID() { return HasRows() ? qryAddInfo.FieldByName("ADDINFO_ID").AsFloat() : -1; }

void TfrmRptAddInfo::LoadList() {
  qryAddInfo.Close();
  qryAddInfo.ParamByName("ID").SetAsFloat(rtmId_);
  qryAddInfo.Open();
  gridAddInfo->BestFitAll();
  ShowCurrentRow();
  UpdateControls();
}

// Works like LoadList but puts the cursor back on a chosen row, because reopening the query loses
// the current one. The boxes are filled after Locate so that they match the row finally selected.
void TfrmRptAddInfo::ReloadAt(const std::string& field, const base::Variant& value) {
  qryAddInfo.Close();
  qryAddInfo.ParamByName("ID").SetAsFloat(rtmId_);
  qryAddInfo.Open();
  gridAddInfo->BestFitAll();
  if (!qryAddInfo.IsEmpty()) qryAddInfo.Locate(field, value);
  ShowCurrentRow();
  UpdateControls();
}

void TfrmRptAddInfo::ShowCurrentRow() {
  const bool rows = HasRows();
  // Without a row each text is empty, which clears the edits and, as it isn't "T", unticks both
  // boxes.
  auto text = [&](const char* field) { return rows ? qryAddInfo.FieldByName(field).AsString() : std::string(); };
  edtPipelineName->SetText(text("ADDINFO_NAME"));
  edtHeading->SetText(text("ADDINFO_HDR"));
  edtDefault->SetText(text("ADDINFO_DEFAULT"));
  chkAllowBlank->SetChecked(text("ADDINFO_ALLOWBLANK") == "T");
  chkShowHdrWhenBlank->SetChecked(text("ADDINFO_SHOWHDRWHENBLANK") == "T");
}

void TfrmRptAddInfo::UpdateControls() {
  const bool browse = mode_ == amBrowse;
  const bool rows = HasRows();
  btnAdd->SetEnabled(browse);
  btnEdit->SetEnabled(browse && rows);
  btnDelete->SetEnabled(browse && rows);
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{btnSave, btnCancel, edtPipelineName, edtHeading, edtDefault, chkAllowBlank})
    c->SetEnabled(!browse);
  // Depends on the current tick of Allow Blank, so code that changes that tick must call this
  // method afterwards.
  chkShowHdrWhenBlank->SetEnabled(!browse && chkAllowBlank->Checked());
  // Positions start at 0. With fields at 0, 1 and 2, the row at 0 has Up disabled, the row at 2
  // equals the maximum and has Down disabled, and the row at 1 has both enabled. Without rows the
  // maximum isn't looked up, as the && stops earlier.
  const int position = rows ? qryAddInfo.FieldByName("ADDINFO_POSITION").AsInteger() : -1;
  btnMoveUp->SetEnabled(browse && rows && position != 0);
  btnMoveDown->SetEnabled(browse && rows && position != TRptUtils::GetMaxAddInfoPos(rtmId_));
  // Locking the grid keeps the cursor on the row being edited, which btnSaveClick relies on when
  // it takes CurrentID as the row to update.
  gridAddInfo->SetEnabled(browse);
  pnlModify->SetColor(browse ? ui::clGray : ui::clBtnFace);
}

void TfrmRptAddInfo::SetMode(int mode) {
  mode_ = mode;
  UpdateControls();
}

void TfrmRptAddInfo::btnAddClick() {
  SetMode(amAdd);
  edtPipelineName->SetText(TRptUtils::GeneratePipelineName(rtmId_));
  edtHeading->SetText("");
  edtDefault->SetText("");
  chkAllowBlank->SetChecked(true);
  chkShowHdrWhenBlank->SetChecked(true);
  // SetMode ran before Allow Blank was ticked, so the state of Show Heading When Blank is worked
  // out again from the new tick.
  UpdateControls();
  FocusOn(edtPipelineName);
}

void TfrmRptAddInfo::btnEditClick() {
  if (!HasRows()) return;
  // The boxes are filled before the mode changes, because SetMode enables Show Heading When Blank
  // according to this row's Allow Blank.
  ShowCurrentRow();
  SetMode(amEdit);
  FocusOn(edtPipelineName);
}

void TfrmRptAddInfo::btnCancelClick() {
  SetMode(amBrowse);
  // The query still holds the stored values, so showing the row again discards what was typed.
  ShowCurrentRow();
  UpdateControls();
}

// Checks the entry in order and stops at the first failure, with the message shown, the focus on
// the box at fault and the mode unchanged, so the user can correct it and save again. An empty
// default value is accepted.
void TfrmRptAddInfo::btnSaveClick() {
  const std::string name = base::UpperCase(base::Trim(edtPipelineName->Text()));
  const std::string heading = base::Trim(edtHeading->Text());
  const std::string defaultValue = base::Trim(edtDefault->Text());
  // The cleaned values go back into the boxes, so the user sees what is checked and stored: " abc1
  // " becomes "ABC1".
  edtPipelineName->SetText(name);
  edtHeading->SetText(heading);
  edtDefault->SetText(defaultValue);
  auto refuse = [](const std::string& message, ui::TWinControl* control) {
    core::ShowErrorBox(message);
    FocusOn(control);
  };
  if (name.empty()) return refuse("You must specify a Pipeline Field Name.", edtPipelineName);
  if (!TRptUtils::IsValidPipelineName(name))
    return refuse(
        "Invalid Pipeline Field Name.  The Pipeline\nField Name must "
        "start with a letter and only\ncontain numbers "
        "and letters.",
        edtPipelineName);
  // When editing, the row's own ID goes along with the name check, and the same ID selects the row
  // to update; when adding there is no row yet, so it is -1.
  const double editedId = mode_ == amEdit ? CurrentID() : -1;
  if (TRptUtils::PipelineExists(name, editedId, rtmId_))
    return refuse("The specified Pipeline Field Name already exists.", edtPipelineName);
  if (heading.empty()) return refuse("You must specify a Heading for this Additional Info Field.", edtHeading);
  if (mode_ == amAdd)
    TRptUtils::InsertAddInfo(name, heading, chkShowHdrWhenBlank->Checked(), chkAllowBlank->Checked(), defaultValue,
                             rtmId_);
  else
    TRptUtils::UpdateAddInfo(name, heading, chkShowHdrWhenBlank->Checked(), chkAllowBlank->Checked(), defaultValue,
                             editedId);
  // The mode changes only after the write, so an exception from it leaves the form in add or edit
  // mode with the text intact. ReloadAt then updates the controls, and finds the row by name
  // because no ID of a new row is kept here.
  mode_ = amBrowse;
  ReloadAt("ADDINFO_NAME", base::Variant(name));
}

void TfrmRptAddInfo::btnDeleteClick() {
  if (!HasRows()) return;
  if (ui::MessageDlg("Remember to remove any references to this Additional "
                     "Info\nfield off of the label.\n\nAre you "
                     "sure you want to delete this Additional Info field?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  TRptUtils::DeleteAddInfo(CurrentID(), rtmId_);
  // The deleted row can't be located again, so the list is loaded afresh without looking for a
  // row.
  LoadList();
}

void TfrmRptAddInfo::btnMoveUpClick() {
  const double id = CurrentID();
  if (id == -1) return;
  TRptUtils::MoveAddInfoPosUp(id, rtmId_);
  // The ID was read before the move, so the selection follows the field to its new place and the
  // button can be pressed repeatedly.
  ReloadAt("ADDINFO_ID", base::Variant(id));
}

void TfrmRptAddInfo::btnMoveDownClick() {
  const double id = CurrentID();
  if (id == -1) return;
  TRptUtils::MoveAddInfoPosDown(id, rtmId_);
  ReloadAt("ADDINFO_ID", base::Variant(id));
}

// In browse mode the form closes without a question. Otherwise Yes cancels the entry and lets the
// close go on, while No sets canClose to false and keeps the form open with the entry as it was.
void TfrmRptAddInfo::FormCloseQuery(bool& canClose) {
  if (mode_ == amBrowse) return;
  const std::string doing = mode_ == amAdd ? "adding" : "editing";
  if (ui::MessageDlg("Closing while adding a new Additional Info field "
                     "will\nabort the operation.  Do you want to "
                     "cancel " +
                         doing + " this field?",
                     ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) == ui::mrYes) {
    btnCancelClick();
  } else {
    canClose = false;
  }
}

}  // namespace reports
