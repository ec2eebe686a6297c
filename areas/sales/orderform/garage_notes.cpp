// The activity notes of the open record on the order and job form: the JOBNOTES rows of source "Job" for its
// number, with the defaults of a new note and the range of its day count.
#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/app_db_dm.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

void TfrmJobs::BuildNotesData() {
  tblJobNotes.TableName = "JOBNOTES";
  tblJobNotes.IndexFieldNames = "JOBNO";
  tblJobNotes.MasterFields = "JOBNO";
  tblJobNotes.SetMasterSource(&dsJobs);
  dsJobNotes.SetDataSet(&tblJobNotes);
  // An item's or a customer's notes may carry the same reference: only the job's own are shown.
  tblJobNotes.OnFilterRecord = [](db::TDataSet& note, bool& accept) {
    accept = base::UpperCase(base::Trim(note.FieldByName("SOURCE").AsString())) == "JOB";
  };
  tblJobNotes.SetFiltered(true);
  tblJobNotes.OnNewRecord = [this](db::TDataSet&) { tblJobNotesNewRecord(); };
  for (auto* event : {&tblJobNotes.AfterInsert, &tblJobNotes.AfterEdit})
    *event = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  for (auto* event : {&tblJobNotes.AfterCancel, &tblJobNotes.AfterPost})
    *event = [this](db::TDataSet&) { bbnCancel->SetEnabled(false); };
  tblJobNotes.AfterOpen = [this](db::TDataSet&) {
    tblJobNotes.FieldByName("DAYFROM").OnValidate = [this](db::TField&) { tblJobNotesDAYFROMValidate(); };
  };
}

void TfrmJobs::tblJobNotesNewRecord() {
  db::TTable& note = tblJobNotes;
  // One number keys the note now and names it for the key it is moving to.
  const double key = shell::GetNextUniqueNo();
  note.FieldByName("UNIQNO").SetAsFloat(key);
  note.FieldByName("JOBNOTSID").SetAsFloat(key);
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  note.FieldByName("JOBNO").SetAsString(jobNo);
  note.FieldByName("REFERENCE").SetAsString(jobNo);
  note.FieldByName("SOURCE").SetAsString("Job");
  note.FieldByName("CDATE").SetAsDateTime(base::Date());
}

void TfrmJobs::tblJobNotesDAYFROMValidate() {
  const db::TField& days = tblJobNotes.FieldByName("DAYFROM");
  if (days.IsNull()) return;
  const int value = days.AsInteger();
  if (value >= -999 && value <= 999) return;
  ui::MessageDlg("Out of Range -999 to 999", ui::TMsgDlgType::mtWarning, ui::mbOK);
  base::Abort();
}

}  // namespace sales
