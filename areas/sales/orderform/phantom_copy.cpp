/*
 * Lets the user pick a phantom bill and insert its components into a job at a chosen quantity and
 * sequence. Execute creates the form, has Load fill it for the job and shows it modally, handing
 * back the modal result. Load must run before the form is shown, since it sets JobNo, the starting
 * multiplier, the sequence list and the phantom query. A move to another phantom goes through
 * PhantomChanged, which refits the multiplier; btnTransferClick then reads the current row and the
 * two edits and does the insert.
 */
#include "areas/sales/orderform/phantom_copy.h"

#include <cmath>

#include "areas/items/master/item_criteria_obj.h"
#include "areas/jobs/job/make_job.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace sales {

TfrmInsertPhant::TfrmInsertPhant(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmInsertPhant");
  SetCaption("Copy Phantom BOM");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(520);
  SetClientHeight(360);
  dsPhantoms.SetDataSet(&qryPhantoms);
  grdPhantoms = ui::Create<ui::TDBGrid>(this);
  grdPhantoms->SetName("grdPhantoms");
  grdPhantoms->SetParent(this);
  grdPhantoms->SetBounds(8, 8, 504, 240);
  grdPhantoms->SetDataSource(&dsPhantoms);
  grdPhantoms->CreateColumn("ITEMCODE", "Phantom Parent");
  grdPhantoms->CreateColumn("DESCRIPT", "Description");
  coreui::MakeLabel(this, this, "lblMultiplier", "Multiplier", 8, 262, 80);
  seMultiplier = ui::Create<ui::TSpinEdit>(this);
  seMultiplier->SetName("seMultiplier");
  seMultiplier->SetParent(this);
  seMultiplier->SetBounds(96, 258, 100, 22);
  coreui::MakeLabel(this, this, "lblSequence", "Sequence", 8, 292, 80);
  cboSequence = ui::Create<ui::TComboBox>(this);
  cboSequence->SetName("cboSequence");
  cboSequence->SetParent(this);
  cboSequence->SetBounds(96, 288, 300, 22);
  cboSequence->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cboSequence->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { cboSequenceKeyDown(key); };
  btnTransfer = coreui::MakeButton(this, this, "btnTransfer", "&Transfer", "", 336, 326);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "C&ancel", "", 428, 326);
  btnTransfer->OnClick = [this](ui::TComponent*) { btnTransferClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  qryPhantoms.AfterScroll = [this](db::TDataSet&) { PhantomChanged(); };
}

TfrmInsertPhant::~TfrmInsertPhant() {
  // The handler goes before Close, so that a scroll raised by closing can't call PhantomChanged on
  // a form already being destroyed.
  qryPhantoms.AfterScroll = nullptr;
  qryPhantoms.Close();
}

void TfrmInsertPhant::Load(const std::string& jobNo, db::TField* stageField) {
  JobNo = jobNo;
  // Float mode with four decimals comes first, because the output quantity read next may be a
  // fraction; PhantomChanged narrows it later if the phantom needs whole numbers.
  seMultiplier->ValueType = ui::TSpinValueType::vtFloat;
  seMultiplier->Decimals = 4;
  seMultiplier->SetValue(core::RoutineFirstFloat(
      "select O.QTY from SP_JOB_OUTPUTS(:JOBNO) O join JOBDETL D on D.JOBDETNO = O.JOBDETNO where D.PRIMOUT = 'T'",
      {{"JOBNO", jobNo}}, 1));
  cboSequence->Items().Clear();
  auto stages = core::OpenRoutineQuery(
      "select distinct STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, MACHINESID from STAGE where JOBNO = :JOBNO "
      "order by STAGE",
      {{"JOBNO", jobNo}});
  for (; !stages->Eof(); stages->Next()) cboSequence->Items().Add(base::Trim(stages->FieldByName("STAGE").AsString()));
  const std::string stage = stageField ? base::Trim(stageField->AsString()) : std::string();
  // A stage missing from the list gives index -1 and so no selection, which btnTransferClick
  // passes on as an empty sequence.
  cboSequence->SetItemIndex(cboSequence->Items().IndexOf(stage));

  items::TBomItemCritObj criteria;
  criteria.SetBomTypes(coreui::BomTypeBit(coreui::TBomType::bmtPhantom));
  const std::string from = criteria.GetFromText();
  const std::string where = criteria.GetWhereText();
  qryPhantoms.Close();
  qryPhantoms.DatabaseName = core::TJobUtils::Instance().DatabaseName();
  qryPhantoms.SQL.SetText("select I.ITEMCODE, I.ISINTEGER, I.DESCRIPT, BM.METHOD, BM.BOMMNO from " + from +
                          (where.empty() ? "" : " where " + where) + " order by 1");
  qryPhantoms.Open();
  // Called directly, so the multiplier fits the first phantom without relying on Open to raise
  // AfterScroll.
  PhantomChanged();
}

void TfrmInsertPhant::PhantomChanged() {
  if (!qryPhantoms.Active()) return;
  const bool whole = base::Trim(qryPhantoms.FieldByName("ISINTEGER").AsString()) == "T";
  seMultiplier->MaxValue = 9999999;
  if (whole) {
    // The fraction is cut off before the edit turns to integer mode: 12.75 becomes 12, not 13.
    seMultiplier->SetValue(std::trunc(seMultiplier->Value()));
    seMultiplier->ValueType = ui::TSpinValueType::vtInteger;
    seMultiplier->Decimals = 0;
    seMultiplier->MinValue = 1;
    seMultiplier->Increment = 1;
  } else {
    seMultiplier->ValueType = ui::TSpinValueType::vtFloat;
    seMultiplier->Decimals = 4;
    seMultiplier->MinValue = 0.0001;
  }
}

void TfrmInsertPhant::cboSequenceKeyDown(int& key) {
  // The csDropDownList style allows no typing, so these two keys are the way back to no sequence
  // once one is selected.
  if (key == ui::vk::Back || key == ui::vk::Delete) cboSequence->SetItemIndex(-1);
}

void TfrmInsertPhant::btnTransferClick() {
  if (!qryPhantoms.Active() || qryPhantoms.IsEmpty()) return;
  // Both calls must succeed before mrOk is set. On a failure the form stays open with Transfer
  // disabled, so the same insert can't be started again from it, and the error passed on names the
  // phantom type and the cause.
  try {
    jobs::TMakeJobAlter alter;
    const int index = cboSequence->ItemIndex();
    alter.InsertPhantom(JobNo, base::Trim(qryPhantoms.FieldByName("ITEMCODE").AsString()),
                        index < 0 ? std::string() : cboSequence->Items()[index], seMultiplier->Value(),
                        base::Trim(qryPhantoms.FieldByName("METHOD").AsString()));
    alter.SaveInsertedLines();
  } catch (const std::exception& e) {
    btnTransfer->SetEnabled(false);
    btnCancel->SetCaption("Close");
    throw core::EVyxError(coreui::TBomUtils::BomTypeName(coreui::TBomType::bmtPhantom) + " copy failed:\r\n" +
                          e.what());
  }
  SetModalResult(ui::mrOk);
}

ui::TModalResult TfrmInsertPhant::Execute(const std::string& jobNo, db::TField* stageField) {
  ui::TOwned<TfrmInsertPhant> form(coreui::TVyxForm::CreateSingleInstance<TfrmInsertPhant>());
  form->Load(jobNo, stageField);
  return form->ShowModal();
}

}  // namespace sales
