#pragma once
// The "Schedule" window: the follow-up schedules of one customer or supplier, each repeating at a frequency or
// due on fixed dates, each carrying an activity note or a letter to one of the contact's people; the letter
// is designed and printed from here. The program records the schedules only; nothing acts on them.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace rpt {
class TppReport;
}

namespace service {

class TfrmSchedule : public coreui::TVyxForm {
 public:
  explicit TfrmSchedule(ui::TComponent* owner = nullptr);
  ~TfrmSchedule() override;

  ui::TPageControl* PageControl1;
  ui::TTabSheet *tsList, *tsDetail, *tsNote, *tsLetter;
  ui::TPanel *pnlButtons, *pnlFrequency;
  ui::TButton *bbnAdd, *bbnOk, *btnDelete, *bbnCancel, *nfBtn1, *SpeedButton1;
  ui::TDBGrid *grdSchedules, *dxDBGrid2;  // the schedules; the fixed dates
  ui::TDBComboBox* cmbPeriod;
  ui::TDBEdit* edtNumber;
  ui::TDBLookupComboBox* cmbNoteType;
  ui::TDBEdit *edtRespons, *edtNoteDescript, *edtSubject, *edtLetterPath;
  ui::TDBMemo* memNote;
  ui::TDBLookupComboBox* cmbContact;

  db::TQuery tblSchedMain, tblSchedFreq, tblSchedFixed, tblSchedNotes, tblSchedLetters, qryContacts, qryNoteTypes,
      qryLetter;
  db::TDataSource dsSchedMain, dsSchedFreq, dsSchedFixed, dsSchedNotes, dsSchedLetters, dsContacts, dsNoteTypes,
      dsLetter;

  // Reads the schedules, contacts and letter data of the contact of the last request.
  void LoadContact();
  void bbnAddClick();
  void bbnOkClick();
  void bbnCancelClick();
  void btnDeleteClick();
  void nfBtn1Click();  // "&Edit": designs the letter
  void SpeedButton1Click();
  // Posts whatever of the five tables is pending; false after a refusal or an error box.
  bool PostPending();

 private:
  void PageControl1Changing(bool& allow);
  void PageControl1Change();
  void OpenDetails();
  void FollowAction();
  void StyleChanged();
  void FixedDateChanged();
  bool PostIfEditing(db::TQuery& table);
  void UpdateCancel();
  bool closing_ = false;
};

// The window for the customer or supplier ("Customer", "Supplier") and its name; an open window takes the
// new contact over, its pending rows posted first.
void ShowContactSchedule(const std::string& source, const std::string& name);
// The contact of the last request.
const std::string& ScheduleSource();
const std::string& ScheduleKey();

}  // namespace service
