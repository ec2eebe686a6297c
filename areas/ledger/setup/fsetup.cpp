#include "areas/ledger/setup/fsetup.h"

#include "areas/ledger/setup/gl_period.h"
#include "areas/ledger/setup/gl_period_rules.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

template <class T>
T* Add(ui::TForm& form, const std::string& name, int left, int top, int width, int height) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(&form);
  control->SetBounds(left, top, width, height);
  return control;
}

ui::TLabel* AddLabel(ui::TForm& form, const std::string& name, const std::string& caption, int left, int top,
                     int width = 496) {
  return coreui::MakeLabel(&form, &form, name, caption, left, top, width);
}

}  // namespace

TFrmFSetup::TFrmFSetup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("FrmFSetup");
  SetCaption("Financial Cutoff Date");
  SetBounds(0, 0, 520, 230);
  // The captions end where their boxes begin.
  lblFDate = AddLabel(*this, "lblFDate", "Financial Cutoff Date", 12, 16, 154);
  dxDBDateEditFDate = Add<ui::TDBDateEdit>(*this, "dxDBDateEditFDate", 170, 12, 110, 22);
  lblFDateHint = AddLabel(*this, "lblFDateHint",
                          "This prevents invoices or payments from being posted prior to this date.", 12, 40);
  lblForwardDays = AddLabel(*this, "lblForwardDays", "Forward Cutoff Days", 12, 72, 154);
  edtFORWARDDAYS = Add<ui::TSpinEdit>(*this, "edtFORWARDDAYS", 170, 68, 90, 22);
  lblForwardHint = AddLabel(*this, "lblForwardHint",
                            "This limits the number of days that invoices or payments can be forward dated.", 12, 96);
  lblNoPeriods1 = AddLabel(*this, "lblNoPeriods1", "You must define accounting periods", 12, 124);
  lblNoPeriods2 = AddLabel(*this, "lblNoPeriods2", "prior to setting your Financial Cutoff Date.", 12, 142);
  for (ui::TLabel* label : {lblNoPeriods1, lblNoPeriods2}) {
    ui::TFont font = label->Font();
    font.Color = ui::clRed;
    label->SetFont(font);
  }
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 330, 170, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 420, 170, 80);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  tblFSetup.DatabaseName = "JOBDATA2";
  tblFSetup.TableName = "FSETUP";
  tblFSetup.IndexFieldNames = "FSETUP_ID";
  dsFSetup.SetDataSet(&tblFSetup);
  tblFSetup.Open();
  if (tblFSetup.IsEmpty()) {
    // The first save makes the row.
    tblFSetup.Append();
    tblFSetup.FieldByName("FSETUP_ID").SetAsInteger(1);
  }
  dxDBDateEditFDate->SetDataSource(&dsFSetup);
  dxDBDateEditFDate->SetDataField("FDATE");
  const db::TField& days = tblFSetup.FieldByName("FORWARD_CUTOFF_DAYS");
  edtFORWARDDAYS->SetValue(days.IsNull() ? 0 : days.AsInteger());
  if (edtFORWARDDAYS->Text().empty() || days.IsNull()) edtFORWARDDAYS->SetText("");

  const bool noPeriods = !core::RoutineHasRow("select first 1 PERIODID from GLPERIODS");
  dxDBDateEditFDate->SetEnabled(!noPeriods);
  edtFORWARDDAYS->SetEnabled(!noPeriods);
  btnOK->SetEnabled(!noPeriods);
  lblNoPeriods1->SetVisible(noPeriods);
  lblNoPeriods2->SetVisible(noPeriods);
}

TFrmFSetup::~TFrmFSetup() {
  if (tblFSetup.Active()) {
    if (tblFSetup.IsEditing()) tblFSetup.Cancel();
    tblFSetup.Close();
  }
}

void TFrmFSetup::btnOKClick() {
  const base::TDateTime cutoff =
      dxDBDateEditFDate->IsNull() ? base::TDateTime() : dxDBDateEditFDate->Date();
  const std::string reason = CheckCutoffSave(cutoff, edtFORWARDDAYS->IntValue());
  if (!reason.empty()) {
    core::ShowErrorBox(reason);
    return;
  }
  if (!tblFSetup.IsEditing()) tblFSetup.Edit();
  db::TField& days = tblFSetup.FieldByName("FORWARD_CUTOFF_DAYS");
  if (edtFORWARDDAYS->Text().empty()) days.Clear();
  else days.SetAsInteger(edtFORWARDDAYS->IntValue());
  tblFSetup.Post();
  Close();
}

void TFrmFSetup::btnCancelClick() {
  if (tblFSetup.IsEditing()) tblFSetup.Cancel();
  Close();
}

void ShowFinancialCutoffDate() {
  if (coreui::TVyxForm::ActivateInstance<TFrmFSetup>()) return;
  ShowModalAndFree(coreui::TVyxForm::CreateSingleInstance<TFrmFSetup>());
}

}  // namespace ledger
