/*
 * Shows small modal popups that change one date of a sales line and hand the outcome back as a
 * TDateEditResult. Both popups share a base that loads the line, shows how its calculated target
 * date came about and parses the typed date; each supplies its own Save handler and empty-date
 * message. LoadLine has to run before the form is shown, because the Save button and the
 * early-date check compare against values it stores. The required date popup also asks for
 * confirmation through a warning dialog when a stock line's date falls before the target.
 */
#include "areas/sales/orderform/line_dates.h"

#include "areas/items/master/item_utils.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/job/job_pricing.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"

namespace sales {

namespace {

// Returns only the value label, which starts blank for LoadLine to fill. The caption label gets
// the suffix "Caption" so that the two names differ. It ends at 128 (8 + 120), leaving a gap of 8
// before the value at 136.
ui::TLabel* InfoLabel(ui::TForm* form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                      int top) {
  coreui::MakeLabel(form, parent, name + "Caption", caption, 8, top, 120);
  return coreui::MakeLabel(form, parent, name, "", 136, top, 120);
}

}  // namespace

TfrmSODateEditPopupBase::TfrmSODateEditPopupBase(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(280);
  SetClientHeight(260);
  pnlInfo = coreui::MakePanel(this, this, "pnlInfo", ui::TAlign::alTop, 160);
  lblItemType = InfoLabel(this, pnlInfo, "lblItemType", "Item Type", 4);
  lblOrderPolicy = InfoLabel(this, pnlInfo, "lblOrderPolicy", "Order Policy", 24);
  lblLineCreation = InfoLabel(this, pnlInfo, "lblLineCreation", "Line Creation", 44);
  // Lead days and job days each sit in a panel of their own, so LoadLine can hide caption and
  // value together. The rows have fixed positions, so hiding one does not move the others.
  pnlLeadDays = coreui::MakePanel(this, pnlInfo, "pnlLeadDays", ui::TAlign::alNone, 20);
  pnlLeadDays->SetBounds(0, 64, 280, 20);
  lblLeadDays = InfoLabel(this, pnlLeadDays, "lblLeadDays", "Lead Days", 0);
  pnlJobDays = coreui::MakePanel(this, pnlInfo, "pnlJobDays", ui::TAlign::alNone, 20);
  pnlJobDays->SetBounds(0, 84, 280, 20);
  lblJobDays = InfoLabel(this, pnlJobDays, "lblJobDays", "Job Days", 0);
  lblExtraDays = InfoLabel(this, pnlInfo, "lblExtraDays", "SO Extra Days", 108);
  lblCalculatedTarget = InfoLabel(this, pnlInfo, "lblCalculatedTarget", "Calculated Target", 132);
  lblCurrent = InfoLabel(this, this, "lblCurrent", "Current", 170);
  coreui::MakeLabel(this, this, "lblNewDate", "New Date", 8, 196, 120);
  edtNewDate = ui::Create<ui::TEdit>(this);
  edtNewDate->SetName("edtNewDate");
  edtNewDate->SetParent(this);
  edtNewDate->SetBounds(136, 192, 120, 22);
  edtNewDate->OnChange = [this](ui::TComponent*) { UpdateSaveButton(); };
  // An empty or invalid date keeps the focus in the edit.
  edtNewDate->OnExit = [this](ui::TComponent*) { EditedDate(); };
  // Save gets no handler here; each derived constructor assigns its own, while Cancel works the
  // same for both.
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 96, 226);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 188, 226);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Fills the labels and Result from a single date calculation, so the caller receives the same
// figures the user saw. Result is filled before any editing and therefore holds them after a
// cancel too.
void TfrmSODateEditPopupBase::LoadLine(const std::string& refId, const std::string& lineType, base::TDateTime current,
                                       base::TDateTime created) {
  Current = current;
  lblLineCreation->SetCaption(base::ShortDateText(created));
  jobs::TSODetlDateInfo info;
  jobs::TJobUtils::GetSODetlReqDate(refId, true, info, created);
  lblLeadDays->SetCaption(std::to_string(info.leadTime));
  lblJobDays->SetCaption(std::to_string(info.jobDays));
  lblExtraDays->SetCaption(std::to_string(info.daysSetting));
  lblCalculatedTarget->SetCaption(base::ShortDateText(info.resultDate));
  Result.leadDays = info.leadTime;
  Result.jobDays = info.jobDays;
  Result.extraDays = info.daysSetting;
  Result.computedDate = info.resultDate;
  Result.startDate = created;
  StockLine = base::Trim(lineType) == "Stock";
  if (!StockLine) {
    SetClientHeight(ClientHeight() - pnlInfo->Height());
    pnlInfo->SetVisible(false);
  } else {
    auto item = core::OpenRoutineQuery("select MORP, ITEM_ORDERPOLICY from ITEM where ITEMCODE = :ITEMCODE",
                                       {{"ITEMCODE", refId}});
    // An item that is not found counts as blank type and policy 0: the type label stays empty and
    // both day rows remain visible.
    const std::string morp = item->Eof() ? "" : base::Trim(item->FieldByName("MORP").AsString());
    const int policy = item->Eof() ? 0 : static_cast<int>(item->FieldByName("ITEM_ORDERPOLICY").AsFloat());
    lblItemType->SetCaption(morp == "M" ? "Manufactured" : morp == "P" ? "Purchased" : "");
    lblOrderPolicy->SetCaption(policy >= 1 && policy <= 3 ? "Stocking" : items::TItemUtils::GetOrderPolicyName(policy));
    const bool stocking = policy >= 1 && policy <= 3;
    // Policies 1 to 3 hide both day rows. A purchased item with policy 0 loses only the job days,
    // while a manufactured one with policy 0 keeps both.
    if (stocking) pnlLeadDays->SetVisible(false);
    if (stocking || (morp == "P" && policy == 0)) pnlJobDays->SetVisible(false);
  }
  // A date value of 0 means no date and is shown as blank rather than as a real day.
  lblCurrent->SetCaption(current.value == 0 ? "" : base::ShortDateText(current));
  edtNewDate->SetText(current.value == 0 ? "" : base::DateToStr(current));
  UpdateSaveButton();
}

// Raises on blank or unreadable text, so callers must call it before they change any state. The
// time of day is dropped, and the message for blank text comes from the derived constructor.
base::TDateTime TfrmSODateEditPopupBase::EditedDate() const {
  const std::string text = base::Trim(edtNewDate->Text());
  if (text.empty()) throw core::EVyxError(emptyMessage_);
  base::TDateTime date;
  if (!base::TryStrToDateTime(text, date)) throw core::EVyxError("\"" + text + "\" is not a valid date.");
  return base::DateOf(date);
}

// Save is enabled only for a readable date on a different day from Current. Both sides are cut to
// whole days, so a Current of 3 May 14:30 with 3 May typed leaves it disabled.
void TfrmSODateEditPopupBase::UpdateSaveButton() {
  base::TDateTime date;
  const bool valid = base::TryStrToDateTime(base::Trim(edtNewDate->Text()), date);
  btnSave->SetEnabled(valid && base::DateOf(date).value != base::DateOf(Current).value);
}

TfrmSOReqDateEditPopup::TfrmSOReqDateEditPopup(ui::TComponent* owner) : TfrmSODateEditPopupBase(owner) {
  SetName("frmSOReqDateEditPopup");
  SetCaption("Required Date");
  emptyMessage_ = "Please enter the Required Date";
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
}

void TfrmSOReqDateEditPopup::btnSaveClick() {
  const base::TDateTime date = EditedDate();
  const bool beforeTarget = date.value < Result.computedDate.value;
  // The conditions are tested left to right, so the warning opens only for a stock line with a
  // date before the target. A date equal to the target is saved without asking.
  if (!StockLine || !beforeTarget || TfrmSOReqDateChangeWarning::Execute()) {
    Result.saved = true;
    Result.newDate = date;
    Result.early = false;
  }
  // Declining the warning also closes the popup, as a cancel, and newDate is not set.
  SetModalResult(Result.saved ? ui::mrOk : ui::mrCancel);
}

TDateEditResult TfrmSOReqDateEditPopup::Execute(const std::string& refId, const std::string& lineType,
                                                base::TDateTime reqDate, base::TDateTime created, int top, int left) {
  ui::TOwned<TfrmSOReqDateEditPopup> form(coreui::TVyxForm::CreateSingleInstance<TfrmSOReqDateEditPopup>());
  // With top and left both 0 the form keeps its own placement; one nonzero value is enough to
  // apply both.
  if (top != 0 || left != 0) form->SetBounds(left, top, form->Width(), form->Height());
  form->LoadLine(refId, lineType, reqDate, created);
  form->ShowModal();
  // The result is copied out before the owned form goes away. Callers tell a save from a cancel by
  // its saved flag, since the modal result is not passed on.
  return form->Result;
}

TfrmSOExpShipDateEditPopup::TfrmSOExpShipDateEditPopup(ui::TComponent* owner) : TfrmSODateEditPopupBase(owner) {
  SetName("frmSOExpShipDateEditPopup");
  SetCaption("Expected Ship Date");
  emptyMessage_ = "Please enter a date";
  btnSave->OnClick = [this](ui::TComponent*) {
    // Parsing comes first: if it raises, saved stays unset and the popup is not closed. There is
    // no comparison with the calculated target here.
    Result.newDate = EditedDate();
    Result.saved = true;
    SetModalResult(ui::mrOk);
  };
}

TDateEditResult TfrmSOExpShipDateEditPopup::Execute(const std::string& refId, const std::string& lineType,
                                                    base::TDateTime shipDate, base::TDateTime, base::TDateTime created,
                                                    int top, int left) {
  ui::TOwned<TfrmSOExpShipDateEditPopup> form(coreui::TVyxForm::CreateSingleInstance<TfrmSOExpShipDateEditPopup>());
  if (top != 0 || left != 0) form->SetBounds(left, top, form->Width(), form->Height());
  form->LoadLine(refId, lineType, shipDate, created);
  form->ShowModal();
  // Only the flag and the date are passed on; the day counts and calculated date that LoadLine
  // stored stay behind.
  TDateEditResult result;
  result.saved = form->Result.saved;
  result.newDate = form->Result.newDate;
  return result;
}

TfrmSOReqDateChangeWarning::TfrmSOReqDateChangeWarning(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSOReqDateChangeWarning");
  SetCaption("Req Date Change Warning");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(320);
  SetClientHeight(200);
  coreui::MakeLabel(this, this, "lblWarning", "WARNING!", 8, 8, 300);
  coreui::MakeLabel(this, this, "lblWarning2", "Req Date < Calculated Target", 8, 28, 300);
  coreui::MakeLabel(this, this, "lblAction", "Action", 8, 56, 300);
  rbDoNotChange = ui::Create<ui::TRadioButton>(this);
  rbIgnore = ui::Create<ui::TRadioButton>(this);
  int top = 76;
  for (ui::TRadioButton* rb : {rbDoNotChange, rbIgnore}) {
    rb->SetParent(this);
    rb->SetBounds(16, top, 290, 20);
    top += 24;
  }
  rbDoNotChange->SetName("rbDoNotChange");
  rbDoNotChange->SetCaption("Do not change");
  rbIgnore->SetName("rbIgnore");
  rbIgnore->SetCaption("Ignore warning and change date anyway");
  // Keeping the date is the preselected choice, so pressing OK straight away changes nothing.
  rbDoNotChange->SetChecked(true);
  const coreui::THoverNote help = jobs::MakeMaterialAllocationNote(this, 290, 8);
  imgMatAllocHelp = help.Image;
  pnlHelp = help.Note;
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 228, 164);
  btnOK->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrOk); };
}

bool TfrmSOReqDateChangeWarning::Execute() {
  ui::TOwned<TfrmSOReqDateChangeWarning> form(coreui::TVyxForm::CreateSingleInstance<TfrmSOReqDateChangeWarning>());
  // Both conditions are needed: closing the dialog without OK counts as a refusal even when the
  // ignore choice is marked.
  return form->ShowModal() == ui::mrOk && form->rbIgnore->Checked();
}

}  // namespace sales
