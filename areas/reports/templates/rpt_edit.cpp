/*
 * Runs the modal screen on which the templates of one report form are listed and changed.
 * EditReportClass creates the form, SetReportClass remembers the report form and opens the list,
 * and the buttons then work on the focused row of qryRTMs. New, Copy and Edit Name write nothing
 * at first: they open the input panel through StartMode, and btnSaveClick checks the name and
 * carries out what mode_ says. After a change RefreshList reads the rows again, and UpdateButtons
 * derives the button states from mode_ and the focused row.
 */
#include "areas/reports/templates/rpt_edit.h"

#include "areas/reports/templates/rpt_add_info.h"
#include "areas/reports/templates/rpt_designer.h"
#include "areas/reports/templates/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

namespace {

// Serves twice: SetReportClass compares the edited class with it to enter templates mode, and
// DoCreate limits the template lookup to it. It has to stay equal to the REPORTS_ID the generic
// templates are stored under.
constexpr const char* kTemplatesClass = "TRptTemplate";

void FocusWhenPossible(ui::TWinControl* control) {
  if (control->CanFocus()) control->SetFocus();
}

}  // namespace

// Builds the controls and wires them, but opens no query: the rows come with SetReportClass.
// Animator and RtmLookup stay null until DoCreate.
TfrmRptEdit::TfrmRptEdit(ui::TComponent* owner) : coreui::TVyxForm(owner), qryRTMs("qryRTMs") {
  SetName("frmRptEdit");
  SetCaption("Edit Report");
  SetBounds(0, 0, 640, 400);
  Constraints.MinWidth = 544;
  Constraints.MinHeight = 285;
  SetPosition(ui::TPosition::poScreenCenter);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 112);
  // The buttons of the bar share left 8 and width 96, which leaves 8 on the right of the 112 wide
  // panel. The handlers take no sender, so the member pointer is wrapped in a lambda that drops
  // it.
  auto button = [this](const std::string& name, const std::string& caption, int top, void (TfrmRptEdit::*click)()) {
    ui::TButton* b = coreui::MakeButton(this, pnlButtons, name, caption, "", 8, top, 96);
    b->OnClick = [this, click](ui::TComponent*) { (this->*click)(); };
    return b;
  };
  btnClose = button("btnClose", "Close", 8, &TfrmRptEdit::btnCloseClick);
  btnNew = button("btnNew", "New", 48, &TfrmRptEdit::btnNewClick);
  btnCopy = button("btnCopy", "Copy", 78, &TfrmRptEdit::btnCopyClick);
  btnEdit = button("btnEdit", "Edit", 108, &TfrmRptEdit::btnEditClick);
  btnEditName = button("btnEditName", "Edit Name", 138, &TfrmRptEdit::btnEditNameClick);
  btnAddInfo = button("btnAddInfo", "Additional Info", 168, &TfrmRptEdit::btnAddInfoClick);
  btnDelete = button("btnDelete", "Delete", 198, &TfrmRptEdit::btnDeleteClick);
  btnSetDefault = button("btnSetDefault", "Set as Default", 228, &TfrmRptEdit::btnSetDefaultClick);

  // The bar runs the full height beside the input panel and the list.
  pnlClient = coreui::MakePanel(this, this, "pnlClient", ui::TAlign::alClient, 0);
  // Height 0 keeps the input panel closed at the start; SetMode opens it through the Animator.
  pnlReqInput = coreui::MakePanel(this, pnlClient, "pnlReqInput", ui::TAlign::alTop, 0);
  pnlInputButtons = coreui::MakePanel(this, pnlReqInput, "pnlInputButtons", ui::TAlign::alRight, 96);
  btnCancel = coreui::MakeButton(this, pnlInputButtons, "btnCancel", "Cancel", "", 6, 6);
  btnSave = coreui::MakeButton(this, pnlInputButtons, "btnSave", "Save", "", 6, 34);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  lblNewReportName = coreui::MakeLabel(this, pnlReqInput, "lblNewReportName", "New Report Name", 8, 10, 120);
  edtNewName = coreui::PlaceControl<ui::TEdit>(this, pnlReqInput, "edtNewName", 130, 6, 280, 22);
  edtNewName->SetMaxLength(50);
  rbNewCustom = coreui::PlaceControl<ui::TRadioButton>(this, pnlReqInput, "rbNewCustom", 130, 38, 100, 20);
  rbNewCustom->SetCaption("Custom");
  rbNewTemplate = coreui::PlaceControl<ui::TRadioButton>(this, pnlReqInput, "rbNewTemplate", 240, 38, 120, 20);
  rbNewTemplate->SetCaption("From Template");
  // Checked before the two handlers below are assigned, so this first check cannot run rbNewClick
  // and switch the form to emNew.
  rbNewCustom->SetChecked(true);
  rbNewCustom->OnClick = [this](ui::TComponent*) { rbNewClick(); };
  rbNewTemplate->OnClick = [this](ui::TComponent*) { rbNewClick(); };
  // The template row sits below the 86 that "Custom" opens to, so only "From Template" (130) shows it.
  lblTempName = coreui::MakeLabel(this, pnlReqInput, "lblTempName", "Template Name", 8, 100, 120);
  edtTempName = coreui::PlaceControl<ui::TButtonEdit>(this, pnlReqInput, "edtTempName", 130, 96, 280, 22);
  edtTempName->SetMaxLength(50);
  edtTempName->ClearButtons();
  ui::TEditButton drop;
  drop.Kind = ui::TEditButtonKind::bkDown;
  edtTempName->AddButton(drop);
  edtTempName->ButtonsChanged();

  qryRTMs.DatabaseName = TRptUtils::DatabaseName;
  dsRTMs.SetDataSet(&qryRTMs);
  gridMain = coreui::PlaceControl<ui::TDBGrid>(this, pnlClient, "gridMain", 0, 0, 400, 200);
  gridMain->SetAlign(ui::TAlign::alClient);
  gridMain->ReadOnly = true;
  gridMain->CreateColumn("rtms_name", "Name", "gridMainName");
  gridMain->CreateColumn("sysdefined", "Source", "gridMainSource");
  ui::TGridColumn* isDefault = gridMain->CreateColumn("isdefault", "Default", "gridMainDefault");
  // The column compares text, so these values have to match the 'T' and 'F' that the query in
  // RefreshList computes for isdefault.
  isDefault->Kind = ui::TColumnKind::ckCheck;
  isDefault->CheckedValue = "T";
  isDefault->UncheckedValue = "F";
  gridMain->SetDataSource(&dsRTMs);
  // Moving between shipped and company rows changes what may be edited or deleted, so the buttons
  // are worked out again on every move.
  gridMain->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateButtons(); };
  gridMain->OnDblClick = [this](ui::TComponent*) { gridMainDblClick(); };

  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

// qryRTMs and dsRTMs are members and are destroyed before the base class part of the form, so the
// grid has to let go of the source first.
TfrmRptEdit::~TfrmRptEdit() {
  gridMain->SetDataSource(nullptr);
  qryRTMs.Close();
}

void TfrmRptEdit::DoCreate() {
  coreui::TVyxForm::DoCreate();
  Animator = ui::Create<coreui::TPanelAnimator>(this, pnlReqInput, true, false, 0, -1, 10, 40);
  mode_ = emBrowse;
  RtmLookup = ui::Create<TFrmPopDrpRtmLook>(this);
  RtmLookup->BindEdit(edtTempName);
  RtmLookup->SetDropDownOnNoMatch(true);
  RtmLookup->SetShowAllAllowed(true);
  // New reports are copied from the generic templates whatever report form is being edited, so
  // this does not follow class_.
  RtmLookup->ReportsID = kTemplatesClass;
  UpdateButtons();
}

// SetReportClass already runs a query and can throw, so it stands inside the try: the form is
// freed on every way out and the exception goes on to the caller.
void TfrmRptEdit::EditReportClass(const TRptFormClass& reportClass) {
  TfrmRptEdit* form = CreateSingleInstance<TfrmRptEdit>();
  try {
    form->SetReportClass(reportClass);
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

void TfrmRptEdit::SetReportClass(const TRptFormClass& reportClass) {
  class_ = reportClass;
  // Has to be settled before RefreshList, whose call of UpdateButtons reads templatesMode_.
  templatesMode_ = class_.Name == kTemplatesClass;
  if (templatesMode_) {
    lblNewReportName->SetCaption("New Template Name");
    SetCaption("Edit Templates");
  } else {
    lblNewReportName->SetCaption("New Report Name");
    SetCaption("Edit Report - " + class_.Title);
  }
  RefreshList();
}

// Reads the list again and returns to the row that was focused. As an example of the default mark:
// when A is the shipped default and the company has chosen B, B shows T and A shows F; once the
// company's choice is gone, A shows T again.
void TfrmRptEdit::RefreshList() {
  // Taken before Close, while the old row can still be read; -1 stands for no row.
  const double current = qryRTMs.Active() && !qryRTMs.IsEmpty() ? qryRTMs.FieldByName("rtms_id").AsFloat() : -1;
  qryRTMs.Close();
  // The default mark follows the company's own choice, else the form's shipped
  // default while the company has chosen no other template of the form.
  qryRTMs.SQL =
      "select r.rtms_id, r.rtms_name, r.rtms_system, "
      "case r.rtms_system when 0 then 'System Defined' else 'User Defined' end "
      "sysdefined, "
      "case when exists (select 1 from rtmdef d where d.dbreg_id = :DBREG_ID "
      "and d.rtms_id = r.rtms_id) then 'T' "
      "when p.reports_defaultfilename is not null and "
      "p.reports_defaultfilename <> '' "
      "and p.reports_defaultfilename = r.rtms_filename and not exists (select "
      "1 from rtmdef d2 join rtms r2 on "
      "r2.rtms_id = d2.rtms_id where d2.dbreg_id = :DBREG_ID and r2.reports_id "
      "= r.reports_id and "
      "d2.rtms_id <> r.rtms_id) then 'T' else 'F' end isdefault "
      "from rtms r left join reports p on p.reports_id = r.reports_id "
      "where r.reports_id = :REPORTS_ID and (r.rtms_system = 0 or r.dbreg_id = "
      ":DBREG_ID) "
      "order by r.rtms_system, r.rtms_name";
  qryRTMs.ParamByName("DBREG_ID").SetAsFloat(core::GetSysDBObj().GetDBRegID());
  qryRTMs.ParamByName("REPORTS_ID").SetAsString(class_.Name);
  qryRTMs.Open();
  gridMain->BestFitAll();
  // A row that was deleted in the meantime is not found, and the focus then goes to the first row.
  // Shipped rows sort first, because rtms_system is 0 for them.
  if (current == -1 || qryRTMs.IsEmpty() || !qryRTMs.Locate("rtms_id", base::Variant(current))) qryRTMs.First();
  UpdateButtons();
}

double TfrmRptEdit::CurrentRtmID() {
  return qryRTMs.Active() && !qryRTMs.IsEmpty() ? qryRTMs.FieldByName("rtms_id").AsFloat() : -1;
}

// True on a template the company made itself (rtms_system 1). Shipped templates, with 0, can be
// copied or chosen as default but not designed, renamed or deleted here.
bool TfrmRptEdit::UserRow() {
  return qryRTMs.Active() && !qryRTMs.IsEmpty() && qryRTMs.FieldByName("rtms_system").AsInteger() == 1;
}

// Has to run after each change of mode_, of the focused row or of the rows themselves. While input
// is open the grid is disabled, so the row that Copy or Edit Name was started on stays the current
// one until Save or Cancel.
void TfrmRptEdit::UpdateButtons() {
  const bool browse = mode_ == emBrowse;
  const bool rows = qryRTMs.Active() && !qryRTMs.IsEmpty();
  const bool userRow = UserRow();
  gridMain->SetEnabled(browse);
  btnNew->SetEnabled(browse);
  btnCopy->SetEnabled(browse && rows);
  btnSetDefault->SetEnabled(browse && rows);
  btnEdit->SetEnabled(browse && userRow);
  btnEditName->SetEnabled(browse && userRow);
  btnDelete->SetEnabled(browse && userRow);
  btnAddInfo->SetEnabled(browse && !templatesMode_ && userRow);
  btnSave->SetEnabled(!browse);
  btnCancel->SetEnabled(!browse);
  edtNewName->SetEnabled(!browse);
  rbNewCustom->SetEnabled(mode_ == emNew && !templatesMode_);
  rbNewTemplate->SetEnabled(mode_ == emNew && !templatesMode_);
  // Stays false for a copy or rename too: StartMode checks rbNewCustom first, and the radio
  // buttons are enabled only in emNew.
  const bool fromTemplate = !browse && !templatesMode_ && rbNewTemplate->Checked();
  lblTempName->SetEnabled(fromTemplate);
  edtTempName->SetEnabled(fromTemplate);
}

// Sets the mode and the panel height that goes with it: 0 for browsing, 65 for a rename, a copy or
// a new generic template, 86 for a new custom report and 130 for one from a template. The template
// edit spans 96 to 118, so it needs the last of these.
void TfrmRptEdit::SetMode(int mode) {
  mode_ = mode;
  int height = 0;
  if (mode_ == emEditName || mode_ == emCopy || (mode_ == emNew && templatesMode_))
    height = 65;
  else if (mode_ == emNew)
    height = rbNewCustom->Checked() ? 86 : 130;
  // Null until DoCreate has run.
  if (Animator) Animator->SetHeight(height);
  UpdateButtons();
  // Comes after UpdateButtons, which enables edtNewName; before that the edit is still disabled
  // from browsing and could not take the focus.
  if (mode_ != emBrowse) FocusWhenPossible(edtNewName);
}

// Checking rbNewCustom can fire rbNewClick, which would turn a rename or copy into emNew.
// clearing_ holds that back, and it is reset on an exception as well, since otherwise the radio
// buttons would stop reacting.
void TfrmRptEdit::ClearInputs() {
  clearing_ = true;
  try {
    edtNewName->SetText("");
    edtTempName->SetText("");
    rbNewCustom->SetChecked(true);
  } catch (...) {
    clearing_ = false;
    throw;
  }
  clearing_ = false;
}

// The inputs are cleared first because SetMode reads rbNewCustom to choose the height; the other
// way round, a "From Template" left over from last time would open the panel to 130.
void TfrmRptEdit::StartMode(int mode) {
  ClearInputs();
  SetMode(mode);
}

void TfrmRptEdit::btnNewClick() { StartMode(emNew); }
void TfrmRptEdit::btnCopyClick() { StartMode(emCopy); }
void TfrmRptEdit::btnEditNameClick() { StartMode(emEditName); }

// Enters emNew again only to change the height between 86 and 130 and to enable or disable the
// template row.
void TfrmRptEdit::rbNewClick() {
  if (!clearing_) SetMode(emNew);
}

// Each failed check shows its message and returns with mode_ and the inputs unchanged, so the user
// can correct the entry and save again. Nothing is written before the checks have passed.
void TfrmRptEdit::btnSaveClick() {
  const std::string name = base::Trim(edtNewName->Text());
  if (name.empty()) {
    core::ShowErrorBox("You must specify a New " + Noun() + " Name.");
    FocusWhenPossible(edtNewName);
    return;
  }
  // A rename to the name the row already has must pass, although RtmNameExists would find that
  // very row. In the other modes the name has to be free.
  const bool ownName = mode_ == emEditName && name == qryRTMs.FieldByName("rtms_name").AsString();
  if (!ownName && TRptUtils::RtmNameExists(name, class_.Name)) {
    core::ShowErrorBox("A " + Noun() + " already exists with the name \"" + name + "\".  Please choose another " +
                       Noun() + " Name.");
    FocusWhenPossible(edtNewName);
    return;
  }
  if (mode_ == emCopy) {
    TRptUtils::CreateRTMCopy(name, class_.Name, CurrentRtmID());
  } else if (mode_ == emEditName) {
    TRptUtils::UpdateRTMName(name, CurrentRtmID());
  } else if (mode_ == emNew) {
    const bool fromTemplate = !templatesMode_ && rbNewTemplate->Checked();
    // 0 means no template found: the edit is blank, the lookup has no rows, or it stands on a
    // different name than the one typed.
    double sourceId = 0;
    if (fromTemplate) {
      const std::string templateName = base::Trim(edtTempName->Text());
      // The copy is made of the template the lookup stands on, which must be
      // the one named.
      if (!templateName.empty() && RtmLookup->HasRows() && RtmLookup->KeyEquals(templateName))
        sourceId = RtmLookup->GetRtmID();
      if (sourceId == 0) {
        core::ShowErrorBox("No Template specified.");
        FocusWhenPossible(edtTempName);
        return;
      }
    }
    const double dbRegId = core::GetSysDBObj().GetDBRegID();
    // Asked before the new row is inserted, which would otherwise count itself. When the company
    // saw no template of this form before, the new one becomes its default.
    const bool hadTemplates = TRptUtils::RtmsExist(class_.Name, dbRegId);
    const double newId = fromTemplate ? TRptUtils::CreateRTMCopy(name, class_.Name, sourceId)
                                      : TfrmRptDesigner::NewReportTemplate(class_.Name, name);
    if (!hadTemplates) TRptUtils::SetDefaultRtm(class_.Name, dbRegId, newId);
  }
  // Set directly so that UpdateButtons, called inside RefreshList, already sees browsing. SetMode
  // at the end closes the panel and works the buttons out for the row that Locate has moved to.
  mode_ = emBrowse;
  RefreshList();
  qryRTMs.Locate("rtms_name", base::Variant(name));
  SetMode(emBrowse);
}

// Designs the row on an instance of its own report form, so that the designer has that form's
// data. The factory may be empty, and calling an empty std::function throws, hence the check.
void TfrmRptEdit::btnEditClick() {
  if (!btnEdit->Enabled() || !class_.CreateSingleInstance) return;
  const double rtmId = CurrentRtmID();
  TRptForm* form = class_.CreateSingleInstance();
  try {
    form->DesignTemplate(rtmId);
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

// A double click on a shipped row does nothing, because btnEdit is disabled there.
void TfrmRptEdit::gridMainDblClick() {
  if (btnEdit->Enabled()) btnEditClick();
}

void TfrmRptEdit::btnAddInfoClick() { TfrmRptAddInfo::Execute(class_, CurrentRtmID()); }

void TfrmRptEdit::btnDeleteClick() {
  if (ui::MessageDlg("Are you sure you wish to delete this " + Noun() + "?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // Takes the additional information and any default choice of the template with it. RefreshList
  // cannot find the old row again and goes to the first one.
  TRptUtils::DeleteRTM(CurrentRtmID());
  RefreshList();
}

// Open to shipped rows as well, since the choice is kept per company in RTMDEF and the template
// row itself is not changed.
void TfrmRptEdit::btnSetDefaultClick() {
  TRptUtils::SetDefaultRtm(class_.Name, core::GetSysDBObj().GetDBRegID(), CurrentRtmID());
  RefreshList();
}

// Asks only while input is open; when browsing, canClose keeps the value it came with. The Close
// button gets here too, through Close.
void TfrmRptEdit::FormCloseQuery(bool& canClose) {
  if (mode_ == emBrowse) return;
  canClose = ui::MessageDlg("Exiting now will lose changes.  Are you sure you want to exit?",
                            ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) == ui::mrYes;
}

}  // namespace reports
