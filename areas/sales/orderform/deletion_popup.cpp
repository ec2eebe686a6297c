/*
 * Builds a small dialog in code and turns each attempt to close it into a check followed by a log
 * entry. A caller fills it through LoadReasons and SetJob, and the user then picks a reason and
 * may add a description. The chosen code is found by position, because codes_ runs parallel to the
 * entries of the combo box. FormCloseQuery refuses to close without a code and otherwise passes
 * what the form holds to LogJobDeletion.
 */
#include "areas/sales/orderform/deletion_popup.h"

#include "core/data/jobs/job_deletion.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Set by the constructor and cleared by the destructor, so Current() returns null when no dialog
// exists.
TfrmDeletionpopup* current = nullptr;

ui::TEdit* MakeEdit(ui::TForm* form, const std::string& name, int top) {
  auto* edit = ui::Create<ui::TEdit>(form);
  edit->SetName(name);
  edit->SetParent(form);
  edit->SetBounds(120, top, 300, 22);
  return edit;
}

}  // namespace

TfrmDeletionpopup::TfrmDeletionpopup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmDeletionpopup");
  SetCaption("Reason for Deletion");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(260);
  lblPrompt = coreui::MakeLabel(this, this, "lblPrompt", "", 8, 8, 420);
  lblJobNo = coreui::MakeLabel(this, this, "lblJobNo", "Job No", 8, 36);
  edtJobNo = MakeEdit(this, "edtJobNo", 32);
  lblCustomer = coreui::MakeLabel(this, this, "lblCustomer", "Customer", 8, 64);
  edtCustomer = MakeEdit(this, "edtCustomer", 60);
  lblValue = coreui::MakeLabel(this, this, "lblValue", "Value", 8, 92);
  edtValue = MakeEdit(this, "edtValue", 88);
  for (ui::TEdit* e : {edtJobNo, edtCustomer, edtValue}) e->SetReadOnly(true);
  lblReason = coreui::MakeLabel(this, this, "lblReason", "Reason", 8, 120);
  cboReason = ui::Create<ui::TComboBox>(this);
  cboReason->SetName("cboReason");
  cboReason->SetParent(this);
  cboReason->SetBounds(120, 116, 300, 22);
  cboReason->SetStyle(ui::TComboBoxStyle::csDropDownList);
  lblDescription = coreui::MakeLabel(this, this, "lblDescription", "Description", 8, 148);
  memDescription = ui::Create<ui::TMemo>(this);
  memDescription->SetName("memDescription");
  memDescription->SetParent(this);
  memDescription->SetBounds(120, 144, 300, 64);
  btnContinue = coreui::MakeButton(this, this, "btnContinue", "Contin&ue", "", 336, 224);
  btnContinue->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrOk); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  current = this;
}

TfrmDeletionpopup::~TfrmDeletionpopup() {
  // The comparison keeps an older dialog from clearing the pointer of one created after it.
  if (current == this) current = nullptr;
}

TfrmDeletionpopup* TfrmDeletionpopup::Current() { return current; }

// Both lists are emptied first and then filled in the same loop, so entry n of the combo box
// belongs to codes_[n]. Sorting or filtering only one of them would log the wrong code.
void TfrmDeletionpopup::LoadReasons(const std::string& moduleType) {
  codes_.clear();
  cboReason->Items().Clear();
  auto q = core::OpenRoutineQuery(
      "select REASONCODE, REASONDESC from DELETIONCODES where MODULETYPE = :MODULETYPE order by REASONCODE",
      {{"MODULETYPE", moduleType}});
  for (; !q->Eof(); q->Next()) {
    codes_.push_back(q->FieldByName("REASONCODE").AsString());
    cboReason->Items().Add(q->FieldByName("REASONCODE").AsString() + "  " + q->FieldByName("REASONDESC").AsString());
  }
}

void TfrmDeletionpopup::SetJob(const std::string& jobNo, const std::string& customer, double value) {
  edtJobNo->SetText(jobNo);
  edtCustomer->SetText(customer);
  // The number is kept apart from its display text: 1234.5 shows as "1,234.50", while the log
  // receives 1234.5.
  value_ = value;
  edtValue->SetText(base::FormatFloat("#,0.00", value));
}

std::string TfrmDeletionpopup::ReasonCode() const {
  // With no entry chosen the index is negative and the result is empty. A code consisting of
  // blanks is trimmed to empty too, so FormCloseQuery treats it as no choice.
  const int index = cboReason->ItemIndex();
  return index >= 0 && index < static_cast<int>(codes_.size()) ? base::Trim(codes_[index]) : std::string();
}

void TfrmDeletionpopup::FormCloseQuery(bool& canClose) {
  const std::string code = ReasonCode();
  if (code.empty()) {
    ui::MessageDlg("Sorry - A reason Code is Required to continue", ui::TMsgDlgType::mtInformation, ui::mbOK);
    canClose = false;
    return;
  }
  // Reached only with a code, so a refused close leaves no log entry.
  core::LogJobDeletion(edtJobNo->Text(), edtCustomer->Text(), code, memDescription->Text(), value_);
}

}  // namespace sales
